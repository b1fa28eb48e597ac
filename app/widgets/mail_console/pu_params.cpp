/*
 * Dresses the shared console settings row, number dialog and variable chips in this kit's widgets
 * and colours. puParamLook fills a structure of sizes, colours and factory functions that the
 * row's base class receives at construction, and its number question is the coroutine puAskNumber.
 * Both the row and that dialog get their text input from puParamField, which ties a controller to
 * its field.
 */
#include "pu_params.h"
#include "core/ui/box_paint.h"
#include "core/ui/layouts.h"

#include <QFontDatabase>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/ui/icon.h"
#include "core/ui/paint.h"
#include "pu_feedback.h"
#include "pu_field.h"
#include "widgets/console/console_text.h"
#include "pu_look.h"
#include "pu_widgets.h"
#include "widgets/console/console_feedback.h"
#include "widgets/gold/kit_metrics.h"

namespace {

QWidget* puParamLabel(const QString& label, const QString& help) {
  QBoxLayout* col = nullptr;
  auto* box = layoutBox(&col, true, 2);
  auto* title = new PuLabel(label, [](const Pu& pu) { return pu.h(13.5, {.w = 700}); });
  title->setObjectName(QStringLiteral("paramLabel"));
  col->addWidget(title);
  if (!help.isEmpty()) {
    auto* line = new PuLabel(help, [](const Pu& pu) { return pu.small(); });
    line->setObjectName(QStringLiteral("paramHelp"));
    col->addWidget(line);
  }
  return box;
}

// A one-line kit field on a controller of its own; each change of text is reported.
QWidget* puParamField(const QString& text, std::function<void(const QString&)> onEdit, QWidget** editor,
                      std::optional<PuKeyboard> keyboard = std::nullopt) {
  // The field needs the controller in its constructor, so the controller is made first without a
  // parent and then handed to the field, which deletes it along with itself.
  auto* controller = new PuTextController(text);
  auto* field = new PuField(controller, {}, 1, {.keyboard = keyboard});
  controller->setParent(field);
  if (field->layout()) field->layout()->setContentsMargins(0, 0, 0, 0);
  // Holds the last reported text, shared so the handler can update it. A changed signal that
  // leaves the text as it was is dropped, and the new text is stored before onEdit runs, so an
  // edit made inside onEdit is compared with the current value.
  auto last = std::make_shared<QString>(text);
  QObject::connect(controller, &PuTextController::changed, field, [controller, last, onEdit]() {
    if (controller->text() == *last) return;
    *last = controller->text();
    if (onEdit) onEdit(*last);
  });
  // Callers that need the inner line edit pass a pointer; null skips it.
  if (editor) *editor = field->lineEdit();
  return field;
}

QCoro::Task<std::optional<QString>> puAskNumber(const QWidget* context, const QString& title,
                                                const QString& typed, const QString& rangeLine) {
  ConsoleNumberDialog parts;
  parts.card = new ConsoleDialogCard(puDialogLook());
  parts.title = new PuLabel(title, [](const Pu& pu) { return pu.h(16, {.w = 700}); });
  QWidget* editor = nullptr;
  // The cast holds because puParamField returns a PuField under its QWidget type. No edit callback
  // is passed: the dialog reads the text through parts.typed when it wants it.
  auto* field = static_cast<PuField*>(puParamField(typed, {}, &editor, PuKeyboard::number));
  parts.field = field;
  parts.editor = editor;
  parts.rangeLine = new PuLabel(rangeLine, [](const Pu& pu) { return pu.small(); });
  parts.typed = [field]() { return field->controller() ? field->controller()->text() : QString(); };
  parts.makeButton = [](std::function<void()> onTap) {
    return new PuButton(QStringLiteral("ঠিক আছে"), {}, std::move(onTap), {.primary = true});
  };
  co_return co_await consoleAskNumber(context, std::move(parts));
}

// Colours are functions of the dark flag they are given, so they are worked out per call and not
// frozen when the look is built.
ConsoleParamLook puParamLook() {
  ConsoleParamLook look;
  look.defaultMax = 9999;
  look.labelMaxWidth = 420;
  look.textWidth = 300;
  look.hasChoice = true;
  look.makeLabel = puParamLabel;
  look.makeSwitch = [](bool on, std::function<void(bool)> onToggle) -> QWidget* {
    return new PuSwitch(on, std::move(onToggle));
  };
  look.setSwitch = [](QWidget* sw, bool on) {
    // Any widget that is not a PuSwitch is left alone.
    if (auto* s = qobject_cast<PuSwitch*>(sw)) s->setValue(on);
  };
  look.makeTextField = [](const QString& text, std::function<void(const QString&)> onEdit, QWidget** editor) {
    return puParamField(text, std::move(onEdit), editor);
  };
  look.dropdown.fill = [](bool dark) { return Pu(dark).surface(); };
  look.dropdown.rim = [](bool dark) { return Pu(dark).strongLine(); };
  look.dropdown.text = [](bool dark) { return Pu(dark).text(); };
  look.dropdown.menu = [](bool dark) { return Pu(dark).surface(); };
  // The colour is left empty because font() reads just the size, weight and letter spacing.
  look.dropdown.font = PuTextStyle{{}, 13, 500}.font();
  look.dropdown.radius = 10;
  look.stepper.paintButton = [](QPainter& p, const QRectF& box, bool plus, bool dark) {
    const Pu pu(dark);
    // A 1 pixel pen is centred on its path, so the half pixel inset makes the rim cover the box's
    // outermost pixels instead of straddling the edge.
    const QRectF r = box.adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath path = boxOutline(r, 8);
    p.fillPath(path, pu.sunken());
    p.setPen(QPen(pu.strongLine(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    drawIcon(p, box, plus ? QStringLiteral("add") : QStringLiteral("remove"), pu.text(), 18);
  };
  look.stepper.text = [](bool dark) { return Pu(dark).text(); };
  // The mode does not affect a font, so either flag would do here.
  look.stepper.font = Pu(false).num(14).font();
  look.askNumber = puAskNumber;
  return look;
}

// "{key}" in a small rounded box with a thin grey rim; ink on tap.
class PuVarChip : public PuInk {
 public:
  PuVarChip(const MailVar& var, std::function<void()> onTap) : PuInk(std::move(onTap)), text_(var.token()) {
    setToolTip(var.tooltip());
    setObjectName(QStringLiteral("varChip"));
    // The text is set in the initialiser list above, which this needs: the size is measured from
    // it.
    setFixedSize(sizeHint());
  }
  const QString& text() const { return text_; }
  QSize sizeHint() const override {
    // 16 is 8 of padding on each side of the token.
    return {crm_lux::up(QFontMetricsF(chipFont()).horizontalAdvance(text_) + 16), 26};
  }
  static QFont chipFont() {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Converts 11.8 pixels at 96 per inch to points: 11.8 × 72 / 96 = 8.85.
    f.setPointSizeF(11.8 * 72.0 / 96.0);
    return f;
  }

 protected:
  // The fill, the rim and the tap ink share this outline, so a change here moves them together.
  QPainterPath inkShape() const override {
    return boxOutline(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7);
  }
  void paintEvent(QPaintEvent*) override {
    const Pu pu = Pu::now();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QPainterPath path = inkShape();
    p.fillPath(path, pu.sunken());
    p.setPen(QPen(pu.strongLine(), 1));
    p.drawPath(path);
    p.setFont(chipFont());
    p.setPen(pu.accentInk());
    p.drawText(QRectF(rect()), Qt::AlignCenter, text_);
    // Painted last so the ink lies over the fill and the text.
    paintInkNow(p);
  }

 private:
  QString text_;
};

}  // namespace

PuParamRow::PuParamRow(const ParamSpec& spec, const Json& value, OnChanged onChanged, QWidget* parent)
    : ConsoleParamRow(spec, value, std::move(onChanged), puParamLook(), parent) {}

// The shared chip container does the wrapping and reporting; this supplies just the function that
// makes one chip from a variable and its tap handler.
ConsoleVarChips* puVarChips(const QList<MailVar>& vars, std::function<void(const QString&)> onInsert,
                            QWidget* parent) {
  return new ConsoleVarChips(
      vars,
      [](const MailVar& var, std::function<void()> onTap) { return new PuVarChip(var, std::move(onTap)); },
      std::move(onInsert), parent);
}

void puInsertVar(const QWidget* context, PuTextController* field, const QString& key) {
  consoleInsertVar(context, field, key, puToast);
}
