/*
 * Dresses the shared console settings row and variable chips in the gold look. commParamLook()
 * collects factories, colours and painters into a ConsoleParamLook, which CommParamRow passes to
 * ConsoleParamRow; commVarChips() and commInsertVar() hand their gold parts to shared code in the
 * same way. CommSwitch keeps the value it was given: a tap or key reports the opposite, and the
 * knob moves once the owner calls setValue(). The number dialog is built on the same one-line
 * field that text rows use, so both edit through a CommTextController.
 */
#include "comm_params.h"
#include "core/ui/layouts.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "comm_feedback.h"
#include "comm_kit.h"
#include "widgets/console/console_text.h"
#include "core/ui/curves.h"
#include "core/ui/icon.h"
#include "core/ui/paint.h"
#include "widgets/console/console_feedback.h"
#include "widgets/gold/controls.h"
#include "widgets/gold/kit_metrics.h"
#include "widgets/gold/gold_tap.h"
#include "widgets/gold/gold_tween.h"
#include "widgets/gold/palette.h"

using crm_lux::Lux;
using crm_lux::luxFont;

// ---- switch ----

CommSwitch::CommSwitch(bool value, std::function<void(bool)> onChanged, QWidget* parent)
    : TapOn<PaintedWidget>(parent),
      value_(value),
      onChanged_(std::move(onChanged)),
      tween_(new crm_lux::LuxTween(this, 160, curves::easeOut(), value ? 1 : 0, value ? 1 : 0)) {
  // Taps and keys both go through report(), so they ask for the same thing: the opposite of the
  // current value.
  setOnTap([this]() { report(); });
  setFixedSize(sizeHint());
  setCursor(Qt::PointingHandCursor);
  // Focus comes by Tab alone, so clicking the switch does not take the caret out of a field being
  // edited.
  setFocusPolicy(Qt::TabFocus);
  setObjectName(QStringLiteral("commSwitch"));
}

// Never calls onChanged_, so an owner can set the value from inside its own change handler without
// starting a loop. An equal value returns early and leaves a running slide alone.
void CommSwitch::setValue(bool value) {
  if (value == value_) return;
  value_ = value;
  tween_->setTarget(value ? 1 : 0);
  update();
}

void CommSwitch::setColor(const QColor& color) {
  color_ = color;
  update();
}

// Resolved at each call rather than stored, so the default gold follows a change of look.
QColor CommSwitch::color() const { return color_.isValid() ? color_ : Lux::now().gold(); }

// The handler is copied first, so it stays alive for the whole call even if it leads to this
// switch being deleted. value_ is not touched: a switch that is off reports true and stays off
// until setValue(true).
void CommSwitch::report() {
  auto fn = onChanged_;
  if (fn) fn(!value_);
}

void CommSwitch::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    report();
    return;
  }
  PaintedWidget::keyPressEvent(e);
}

void CommSwitch::paintEvent(QPaintEvent*) {
  const Lux lux = Lux::now();
  const double t = tween_->value();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // A slim track under a knob that stands out of it on both sides.
  const QRectF track(4, (height() - 16) / 2.0, width() - 8, 16);
  // Both track ends are translucent and are blended channel by channel, alpha included: it runs
  // from 35 to 50 percent, so a half-way track (t = 0.5) has 42.5.
  const QColor offTrack = withAlphaPct(lux.muted(), 35);
  const QColor accent = color();
  const QColor onTrack = withAlphaPct(accent, 50);
  QColor trackColour;
  trackColour.setRgbF(float(offTrack.redF() + (onTrack.redF() - offTrack.redF()) * t),
                      float(offTrack.greenF() + (onTrack.greenF() - offTrack.greenF()) * t),
                      float(offTrack.blueF() + (onTrack.blueF() - offTrack.blueF()) * t),
                      float(offTrack.alphaF() + (onTrack.alphaF() - offTrack.alphaF()) * t));
  QPainterPath path;
  path.addRoundedRect(track, track.height() / 2, track.height() / 2);
  p.fillPath(path, trackColour);
  const double d = 22;
  // The knob travels the width left beside it: 44 - 22 = 22, so x is 0 when off, 11 half-way and
  // 22 when on.
  const double x = (width() - d) * t;
  const QRectF knob(x, (height() - d) / 2, d, d);
  p.setPen(Qt::NoPen);
  p.setBrush(withAlphaPct(Qt::black, 22));
  p.drawEllipse(knob.translated(0, 1));
  // The knob does not blend like the track; it changes to the accent at the half-way point.
  p.setBrush(t >= 0.5 ? accent : (lux.isDark ? argb(0xFFBDB6A6) : argb(0xFFFAFAFA)));
  p.drawEllipse(knob);
}

namespace {

QWidget* commParamLabel(const QString& label, const QString& help) {
  QBoxLayout* col = nullptr;
  auto* box = layoutBox(&col, true, 2);
  auto* title = new CommText(label, luxFont(13, 800), [](const Lux& l) { return l.ink(); });
  title->setObjectName(QStringLiteral("paramLabel"));
  col->addWidget(title);
  if (!help.isEmpty()) {
    auto* line = new CommText(
        help, luxFont(11), [](const Lux& l) { return l.muted(); }, 1.45);
    line->setObjectName(QStringLiteral("paramHelp"));
    col->addWidget(line);
  }
  return box;
}

// A one-line kit field on a controller of its own; each change of text is reported.
QWidget* commParamField(const QString& text, std::function<void(const QString&)> onEdit, QWidget** editor) {
  // The field needs its controller at construction, so the controller starts without a parent and
  // is given to the field afterwards, to be deleted with it.
  auto* controller = new CommTextController(text);
  auto* field = new CommField(controller, {}, 1);
  controller->setParent(field);
  // The last reported text outlives this function inside the lambda. A signal that leaves the text
  // as it was is dropped: "5" to "50" is reported, "50" to "50" is not.
  auto last = std::make_shared<QString>(controller->text());
  QObject::connect(controller, &CommTextController::changed, field, [controller, last, onEdit]() {
    if (controller->text() == *last) return;
    *last = controller->text();
    if (onEdit) onEdit(*last);
  });
  // A field of one line has a QLineEdit as its editor; callers that don't need it pass null.
  if (editor) *editor = field->lineEdit();
  return field;
}

// The texts arrive as references, so they are read into widgets before the co_await; after a
// suspension the caller's strings may be gone.
QCoro::Task<std::optional<QString>> commAskNumber(const QWidget* context, const QString& title,
                                                  const QString& typed, const QString& rangeLine) {
  ConsoleNumberDialog parts;
  parts.card = new ConsoleDialogCard(commDialogLook());
  parts.title = new crm_lux::LuxGoldText(title, 16);
  QWidget* editor = nullptr;
  // The cast holds because commParamField() always builds a CommField. The edit callback is empty,
  // as the dialog reads the text through parts.typed instead.
  auto* field = static_cast<CommField*>(commParamField(typed, {}, &editor));
  // A hint for on-screen keyboards; it does not filter what a hardware keyboard types, so the text
  // may hold more than digits.
  if (field->lineEdit()) field->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
  parts.field = field;
  parts.editor = editor;
  parts.rangeLine = new CommText(rangeLine, luxFont(11), [](const Lux& l) { return l.muted(); });
  parts.typed = [field]() { return field->controller() ? field->controller()->text() : QString(); };
  parts.makeButton = [](std::function<void()> onTap) {
    return new crm_lux::LuxButton(QStringLiteral("ঠিক আছে"), QStringLiteral("check"), std::move(onTap), true);
  };
  co_return co_await consoleAskNumber(context, std::move(parts));
}

// The colour callbacks receive the dark flag and build their own Lux from it, so the shared row
// needs no knowledge of this palette.
ConsoleParamLook commParamLook() {
  ConsoleParamLook look;
  look.defaultMax = 999;
  look.labelMaxWidth = 380;
  look.textWidth = 260;
  look.hasChoice = false;
  look.makeLabel = commParamLabel;
  look.makeSwitch = [](bool on, std::function<void(bool)> onToggle) -> QWidget* {
    return new CommSwitch(on, std::move(onToggle));
  };
  look.setSwitch = [](QWidget* sw, bool on) {
    // A widget of another type is passed over. setValue() does not report, so syncing the switch
    // from here causes no new change.
    if (auto* s = qobject_cast<CommSwitch*>(sw)) s->setValue(on);
  };
  look.makeTextField = commParamField;
  look.dropdown.fill = [](bool dark) { return Lux(dark).panel(); };
  look.dropdown.rim = [](bool dark) { return withAlphaPct(Lux(dark).gold(), 40); };
  look.dropdown.text = [](bool dark) { return Lux(dark).ink(); };
  look.dropdown.menu = [](bool dark) { return Lux(dark).panel(); };
  look.dropdown.font = luxFont(12.5, 600);
  look.dropdown.radius = 12;
  look.stepper.paintButton = [](QPainter& p, const QRectF& box, bool plus, bool dark) {
    const Lux lux(dark);
    // Inset by half of the 1.5 pen, so the whole rim falls inside the box.
    const QRectF r = box.adjusted(0.75, 0.75, -0.75, -0.75);
    p.setBrush(lux.panel());
    p.setPen(QPen(lux.gold(), 1.5));
    p.drawEllipse(r);
    drawIcon(p, box, plus ? QStringLiteral("add") : QStringLiteral("remove"), lux.goldText(), 17);
  };
  look.stepper.text = [](bool dark) { return Lux(dark).ink(); };
  look.stepper.font = luxFont(14, 800);
  look.askNumber = commAskNumber;
  return look;
}

// "{key} · label" on a gold pill; a plain tap.
class CommVarChip : public crm_lux::LuxTapWidget {
 public:
  CommVarChip(const MailVar& var, std::function<void()> onTap)
      : text_(QStringLiteral("{") + var.key + QStringLiteral("} · ") + var.label) {
    setToolTip(var.tooltip());
    setObjectName(QStringLiteral("varChip"));
    setCursor(Qt::PointingHandCursor);
    setOnTap(std::move(onTap));
    // The text never changes after construction, so the width is set once. It must be measured in
    // chipFont(), the font paintEvent draws with, or the label would not fit its pill.
    setFixedSize(crm_lux::up(QFontMetricsF(chipFont()).horizontalAdvance(text_) + 22), 26);
  }
  const QString& text() const { return text_; }
  static QFont chipFont() { return luxFont(10.8, 700); }

 protected:
  void paintEvent(QPaintEvent*) override {
    const Lux lux = Lux::now();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath pill;
    pill.addRoundedRect(r, r.height() / 2, r.height() / 2);
    p.fillPath(pill, withAlphaPct(lux.gold(), 14));
    p.setPen(QPen(withAlphaPct(lux.gold(), 60), 1));
    p.drawPath(pill);
    p.setFont(chipFont());
    p.setPen(lux.goldText());
    p.drawText(QRectF(rect()), Qt::AlignCenter, text_);
  }

 private:
  QString text_;
};

}  // namespace

CommParamRow::CommParamRow(const ParamSpec& spec, const Json& value, OnChanged onChanged, QWidget* parent)
    : ConsoleParamRow(spec, value, std::move(onChanged), commParamLook(), parent) {}

ConsoleVarChips* commVarChips(const QList<MailVar>& vars, std::function<void(const QString&)> onInsert,
                              QWidget* parent) {
  return new ConsoleVarChips(
      vars,
      [](const MailVar& var, std::function<void()> onTap) { return new CommVarChip(var, std::move(onTap)); },
      std::move(onInsert), parent);
}

void commInsertVar(const QWidget* context, CommTextController* field, const QString& key) {
  consoleInsertVar(context, field, key, commToast);
}
