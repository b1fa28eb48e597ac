/*
 * Provides form pieces: a field whose label floats onto its frame, a scroll area as tall as its
 * content, a switch, a running progress line, and buttons that float or carry a busy ring. The
 * field wraps one of three editors; its size hint, the editor's place and the painting take their
 * heights from the same helpers and so agree. Setters store a new look or state, then ask for
 * layout or repaint. Placing the floating button also leaves a follower on the column, which
 * repeats the placing when the column moves or changes size.
 */
#include "programme_parts.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMargins>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QResizeEvent>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

#include "core/ui/css_colour.h"
#include "core/ui/editor_text.h"
#include "core/ui/anim_driver.h"
#include "core/ui/busy_arc.h"
#include "core/ui/icon.h"
#include "core/ui/overlay.h"
#include "core/ui/paint.h"

namespace {

// Used both for the editor's geometry and in paintEvent(), so that the resting label and the typed
// text start at the same point.
constexpr int kProgrammeFieldPadX = 12;
constexpr int kProgrammeFieldPadY = 8;
constexpr double kProgrammeFieldRadius = 10;

}  // namespace

ProgrammeField::ProgrammeField(const QString& label, const QString& hint, const ProgrammeFieldLook& look,
                               QWidget* parent)
    : QWidget(parent), label_(label), hint_(hint), look_(look) {
  line_ = new QLineEdit(this);
  line_->setFrame(false);
  // textChanged also fires when code sets the text, so the label moves out of the way then too.
  connect(line_, &QLineEdit::textChanged, this, [this]() {
    syncHint();
    update();
  });
  setUp(line_);
}

// The limits are put in order here: fewest 0 and most 5 become 1 and 5, fewest 3 and most 2 become
// 3 and 3. shownLines() relies on this, as std::clamp needs its low bound not above its high one.
ProgrammeField::ProgrammeField(const QString& label, const QString& hint, const ProgrammeFieldLook& look,
                               int fewest, int most, QWidget* parent)
    : QWidget(parent),
      label_(label),
      hint_(hint),
      look_(look),
      fewest_(std::max(1, fewest)),
      most_(std::max(std::max(1, fewest), most)) {
  multi_ = new QPlainTextEdit(this);
  multi_->setFrameShape(QFrame::NoFrame);
  multi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Without the document's own margin the first line starts at the editor's edge, where the
  // resting label is drawn.
  multi_->document()->setDocumentMargin(0);
  // The viewport stays clear so that the rounded fill from paintEvent() shows through.
  multi_->viewport()->setAutoFillBackground(false);
  // The box follows the text's lines once the editor knows its width.
  connect(multi_->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
          [this]() {
            updateGeometry();
            place();
          });
  connect(multi_, &QPlainTextEdit::textChanged, this, [this]() {
    syncHint();
    update();
  });
  setUp(multi_);
}

// The button must not be null: it is used at once. The field becomes its parent and so deletes it.
ProgrammeField::ProgrammeField(const QString& label, QAbstractButton* button, const ProgrammeFieldLook& look,
                               QWidget* parent)
    : QWidget(parent), label_(label), look_(look), button_(button) {
  button_->setParent(this);
  setUp(button_);
}

// Comes last in each constructor, because restyle() and syncHint() work through editor(), which
// needs its pointer set. The fixed vertical policy makes the height follow sizeHint().
void ProgrammeField::setUp(QWidget* editor) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAttribute(Qt::WA_TranslucentBackground);
  setCursor(button_ ? Qt::PointingHandCursor : Qt::IBeamCursor);
  // Focus events go to the editor, not to this widget, so the filter is how the field learns to
  // repaint its rim and label.
  editor->installEventFilter(this);
  restyle();
  syncHint();
}

// Each constructor sets just one of the three pointers, so the order of the tests does not matter.
QWidget* ProgrammeField::editor() const {
  if (line_) return line_;
  if (multi_) return multi_;
  return button_;
}

QString ProgrammeField::text() const {
  if (line_) return line_->text();
  if (multi_) return editorText(multi_);
  return button_->text();
}

bool ProgrammeField::isFocused() const { return editor()->hasFocus(); }

// A button's label floats permanently, since the button's own text takes the resting place.
bool ProgrammeField::labelFloats() const { return button_ || isFocused() || !text().isEmpty(); }

QFont ProgrammeField::labelFont() const {
  QFont f = look_.font;
  // pixelSize() is -1 for a font set in points, which is then converted at 96 dots per inch: 12 pt
  // gives 16 px, and 0.82 of that rounds to 13. The floor of 11 keeps small fonts readable.
  const double px = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF() * 96.0 / 72.0;
  f.setPixelSize(std::max(11, int(std::lround(px * 0.82))));
  f.setWeight(QFont::Medium);
  return f;
}

// Half the label's height, rounded up, is kept free above the frame so that the label sits centred
// on the top rim: a height of 17 gives 9.
int ProgrammeField::labelRoom() const { return int(std::ceil(QFontMetricsF(labelFont()).height() / 2)); }

int ProgrammeField::lineHeight() const { return QFontMetrics(look_.font).lineSpacing(); }

int ProgrammeField::shownLines() const {
  if (!multi_) return 1;
  // The plain text layout measures its document in lines.
  const int used = int(std::lround(multi_->document()->documentLayout()->documentSize().height()));
  // With limits 2 and 5, one line of text still shows 2 and eight lines show 5, the rest being
  // reached by scrolling.
  return std::clamp(used, fewest_, most_);
}

int ProgrammeField::boxHeight() const {
  const int editorHeight = multi_ ? shownLines() * lineHeight() + 4 : lineHeight() + 6;
  return 2 * kProgrammeFieldPadY + editorHeight;
}

QSize ProgrammeField::sizeHint() const { return {240, labelRoom() + boxHeight() + 1}; }

// Only the width may shrink; the height equals the hint's, so a layout cannot squeeze the editor
// out of its frame.
QSize ProgrammeField::minimumSizeHint() const { return {80, sizeHint().height()}; }

// A new font changes the line and label heights, so the layout is told and the editor placed again
// before the repaint.
void ProgrammeField::setLook(const ProgrammeFieldLook& look) {
  look_ = look;
  restyle();
  updateGeometry();
  place();
  update();
}

void ProgrammeField::restyle() {
  QWidget* e = editor();
  e->setFont(look_.font);
  const QString text = cssRgba(look_.text);
  const QString selection = cssRgba(withAlphaPct(look_.focus, 45));
  if (line_) {
    line_->setStyleSheet(QStringLiteral("QLineEdit{background:transparent;border:none;padding:0;color:%1;"
                                        "selection-background-color:%2}")
                             .arg(text, selection));
  } else if (multi_) {
    multi_->setStyleSheet(
        QStringLiteral("QPlainTextEdit{background:transparent;border:none;padding:0;color:%1;"
                       "selection-background-color:%2}")
            .arg(text, selection));
  } else {
    button_->setStyleSheet(QStringLiteral("QAbstractButton{background:transparent;border:none;padding:0;"
                                          "color:%1;text-align:left}")
                               .arg(text));
  }
  // Hints and placeholders in the muted colour of the page.
  QPalette pal = e->palette();
  pal.setColor(QPalette::PlaceholderText, look_.muted);
  e->setPalette(pal);
}

void ProgrammeField::syncHint() {
  // The hint shows only once the label has moved out of its way.
  const QString want = labelFloats() && !button_ ? hint_ : QString();
  // This runs on every text change, so the placeholder is written only when it differs.
  if (line_ && line_->placeholderText() != want) line_->setPlaceholderText(want);
  if (multi_ && multi_->placeholderText() != want) multi_->setPlaceholderText(want);
}

// At a width of 240 with 9 for the label, the editor starts at 12, 17 and is 216 wide. The lower
// bound of 1 covers a field narrower than its padding.
void ProgrammeField::place() {
  const int top = labelRoom();
  const QRect inner(kProgrammeFieldPadX, top + kProgrammeFieldPadY,
                    std::max(1, width() - 2 * kProgrammeFieldPadX),
                    std::max(1, boxHeight() - 2 * kProgrammeFieldPadY));
  editor()->setGeometry(inner);
}

void ProgrammeField::resizeEvent(QResizeEvent*) { place(); }

// Presses arrive here from the padding, the frame or the label; they are passed on so that the
// whole field acts as its editor.
void ProgrammeField::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
  if (button_)
    button_->click();
  else
    editor()->setFocus(Qt::MouseFocusReason);
}

bool ProgrammeField::eventFilter(QObject* watched, QEvent* e) {
  if (watched == editor() && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
    syncHint();
    update();
  }
  // The base result lets the event through, so the editor still handles its own focus change.
  return QWidget::eventFilter(watched, e);
}

void ProgrammeField::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const int top = labelRoom();
  const bool focused = isFocused();
  const double rim = focused ? 1.6 : 1.0;
  // The frame is inset by half the pen so that the stroke stays inside the widget: at width 240
  // and rim 1.6 it runs from 0.8 to 239.2.
  const QRectF box(rim / 2, top + rim / 2, width() - rim, boxHeight() - rim);
  QPainterPath shape;
  shape.addRoundedRect(box, kProgrammeFieldRadius, kProgrammeFieldRadius);
  p.fillPath(shape, look_.fill);

  const QFont lf = labelFont();
  const QFontMetricsF fm(lf);
  const bool floats = labelFloats();
  // The extra 8 is the gap's 4 on either side of the label. A longer label is elided to this room.
  const double room = std::max(0.0, width() - 2.0 * kProgrammeFieldPadX - 8);
  const double labelW = std::min(fm.horizontalAdvance(label_), room);
  // The clip must last for the rim only. The fill is already drawn whole, and restore() has to
  // come before the label, which lies inside the cut-out area.
  p.save();
  if (floats && !label_.isEmpty()) {
    // The rim is broken where the floating label sits on it.
    QPainterPath clip;
    clip.addRect(QRectF(rect()));
    QPainterPath gap;
    // A label 60 wide starting at 12 gives a gap from 8 to 76. It reaches 3 below the frame's top
    // edge to take in the thicker focused rim.
    gap.addRect(QRectF(kProgrammeFieldPadX - 4, 0, labelW + 8, top + 3));
    p.setClipPath(clip.subtracted(gap));
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(focused ? look_.focus : look_.rim, rim));
  p.drawPath(shape);
  p.restore();

  if (label_.isEmpty()) return;
  if (floats) {
    p.setFont(lf);
    p.setPen(focused ? look_.focus : look_.muted);
    // The text box starts at 0 and is one label height tall, which puts its middle on the rim at
    // labelRoom().
    const QRectF at(kProgrammeFieldPadX, 0, labelW + 1, fm.height());
    p.drawText(at, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(label_, Qt::ElideRight, room));
  } else {
    // At rest the label stands where the first line of text goes.
    p.setFont(look_.font);
    p.setPen(look_.muted);
    const QFontMetricsF tm(look_.font);
    const double w = std::max(0.0, width() - 2.0 * kProgrammeFieldPadX);
    const QRectF at(kProgrammeFieldPadX, top + kProgrammeFieldPadY, w,
                    multi_ ? lineHeight() : lineHeight() + 6);
    // A single line is centred in the same height the editor gets; a text box has its label on the
    // first line.
    p.drawText(at, Qt::AlignLeft | (multi_ ? Qt::AlignTop : Qt::AlignVCenter),
               tm.elidedText(label_, Qt::ElideRight, w));
  }
}

// ---- ProgrammeFitScroll ----

ProgrammeFitScroll::ProgrammeFitScroll(QWidget* parent) : QScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Qt's own hint for a scroll area is capped at a size based on the font; this one asks for the
// full content, so scrolling starts only when the parent gives less.
QSize ProgrammeFitScroll::sizeHint() const {
  QWidget* w = widget();
  if (!w) return QScrollArea::sizeHint();
  const int f = 2 * frameWidth();
  QSize s = w->sizeHint();
  if (w->hasHeightForWidth()) s.setHeight(w->heightForWidth(s.width()));
  return s + QSize(f, f);
}

bool ProgrammeFitScroll::eventFilter(QObject* watched, QEvent* e) {
  // The base goes first so that the scroll area has handled the content's change before a new size
  // is asked for.
  const bool handled = QScrollArea::eventFilter(watched, e);
  if (watched == widget() && e->type() == QEvent::LayoutRequest) {
    updateGeometry();
    // After this turn, once the layouts inside have settled.
    QMetaObject::invokeMethod(
        this,
        [this]() {
          // Only the nearest overlay host above is laid out again; with none, nothing happens. The
          // queued call is bound to this object and is dropped if it is deleted first.
          for (QWidget* p = parentWidget(); p; p = p->parentWidget())
            if (auto* host = qobject_cast<OverlayHost*>(p)) {
              host->relayout();
              break;
            }
        },
        Qt::QueuedConnection);
  }
  return handled;
}

int ProgrammeFitScroll::heightForWidth(int width) const {
  QWidget* w = widget();
  if (!w) return QScrollArea::heightForWidth(width);
  const int f = 2 * frameWidth();
  // The content is measured without the frame, whose thickness is added back to the height.
  const int inner = std::max(1, width - f);
  return (w->hasHeightForWidth() ? w->heightForWidth(inner) : w->sizeHint().height()) + f;
}

// ---- ProgrammeSwitch ----

ProgrammeSwitch::ProgrammeSwitch(const QColor& accent, bool dark, QWidget* parent)
    : QAbstractButton(parent), accent_(accent), dark_(dark) {
  setCheckable(true);
  setCursor(Qt::PointingHandCursor);
  setFixedSize(48, 28);
}

void ProgrammeSwitch::setLook(const QColor& accent, bool dark) {
  accent_ = accent;
  dark_ = dark;
  update();
}

void ProgrammeSwitch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool on = isChecked();
  const double trackH = 14;
  // At 48 by 28 the track runs from 7 to 41 and is 14 high, so the larger knob overhangs it at
  // both ends.
  const QRectF track(7, (height() - trackH) / 2, width() - 14, trackH);
  const QColor offTrack = dark_ ? QColor::fromRgba(0x4DFFFFFF) : QColor::fromRgba(0x61000000);
  p.setPen(Qt::NoPen);
  p.setBrush(on ? withAlphaPct(accent_, 50) : offTrack);
  p.drawRoundedRect(track, trackH / 2, trackH / 2);
  const double d = 22;
  // The knob spans 2 to 24 when off and 24 to 46 when on, keeping 2 free at either side for the
  // shadow.
  const QRectF knob(on ? width() - d - 2 : 2, (height() - d) / 2, d, d);
  // A soft shadow all round, deeper below, keeps a light knob apart from a light card.
  p.setBrush(QColor::fromRgba(0x1F000000));
  p.drawEllipse(knob.adjusted(-1, -1, 1, 1));
  p.setBrush(QColor::fromRgba(0x33000000));
  p.drawEllipse(knob.translated(0, 1.2));
  p.setBrush(on ? accent_ : dark_ ? QColor::fromRgba(0xFFBDBDBD) : QColor::fromRgba(0xFFFAFAFA));
  p.setPen(QPen(QColor::fromRgba(0x3D000000), 1));
  // The half pixel inset keeps the 1 px outline within the knob's circle.
  p.drawEllipse(knob.adjusted(0.5, 0.5, -0.5, -0.5));
}

// ---- ProgrammeProgressLine ----

ProgrammeProgressLine::ProgrammeProgressLine(const QColor& colour, QWidget* parent)
    : QWidget(parent), colour_(colour), run_(new AnimDriver(this, 1400, AnimDriver::Mode::Repeat)) {
  setObjectName(QStringLiteral("progressLine"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(3);
  run_->start();
}

void ProgrammeProgressLine::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), withAlphaPct(colour_, 22));
  // A stretch of 40 % of the width running from beyond the left edge to beyond the right one.
  const double w = width();
  const double stretch = w * 0.4;
  // At width 300 the stretch is 120: value 0 puts it at -120, 0.5 at 90 and 1 at 300, so it is out
  // of sight where the run repeats.
  const double x = -stretch + run_->value() * (w + stretch);
  p.fillRect(QRectF(x, 0, stretch, height()), colour_);
}

// ---- the floating button ----

namespace {

// Places the button again whenever the column moves or changes size: a rebuilt page lays its new
// column out only once the new widgets show, after the page has placed its button.
class ProgrammeFloatingFollow : public QObject {
 public:
  // The column is both the parent and the watched widget, so the follower goes when the column
  // does.
  explicit ProgrammeFloatingFollow(QWidget* column) : QObject(column) {
    setObjectName(QStringLiteral("programmeFloatingFollow"));
    column->installEventFilter(this);
  }
  // Called on every placing, so a rebuilt page's new button replaces the earlier one.
  void follow(QWidget* page, QWidget* button) {
    page_ = page;
    button_ = button;
  }
  bool eventFilter(QObject* watched, QEvent* e) override {
    // Page and button may be deleted before the column; their QPointers then turn null and the
    // event is ignored. Returning false leaves the event to the column.
    if (watched == parent() && (e->type() == QEvent::Move || e->type() == QEvent::Resize) && page_ && button_)
      placeProgrammeFloatingButton(page_, button_, static_cast<QWidget*>(parent()));
    return false;
  }

 private:
  QPointer<QWidget> page_;
  QPointer<QWidget> button_;
};

}  // namespace

void placeProgrammeFloatingButton(QWidget* page, QWidget* button, QWidget* column) {
  if (!page || !button) return;
  // The column's place is the one the page's layout gives it now, also right after a rebuild.
  if (QLayout* top = page->layout()) top->activate();
  // The size must be settled first, as both coordinates are counted back from the page's far
  // edges.
  button->adjustSize();
  const int x = page->width() - button->width() - 20;
  const int y = page->height() - button->height() - 20;
  button->move(x, y);
  button->raise();
  QLayout* holder = column ? column->layout() : nullptr;
  if (!holder || column->parentWidget() == nullptr) return;
  // The follower has no Q_OBJECT, so it cannot be looked up by type. Its name alone justifies the
  // cast: no other direct child of the column may carry it.
  auto* follow = static_cast<ProgrammeFloatingFollow*>(
      column->findChild<QObject*>(QStringLiteral("programmeFloatingFollow"), Qt::FindDirectChildrenOnly));
  if (!follow) follow = new ProgrammeFloatingFollow(column);
  follow->follow(page, button);
  const int left = column->mapTo(page, QPoint()).x();
  // Tests whether the horizontal spans overlap; edges that merely touch do not count. A button
  // beside the column needs no band under the content.
  const bool over = x < left + column->width() && x + button->width() > left;
  // The button's height, its 20 below and 8 above it.
  const int band = over ? page->height() - y + 8 : 0;
  // For a page 600 high and a button 48 high, y is 532 and the band 76. The bottom margin belongs
  // to this function: a value set elsewhere is overwritten, with 0 when nothing overlaps.
  QMargins m = holder->contentsMargins();
  // This ends the circle: a new margin can resize the column, whose event calls this function
  // again, and the second pass finds the margin already right.
  if (m.bottom() == band) return;
  m.setBottom(band);
  holder->setContentsMargins(m);
}

// ---- ProgrammeIconButton ----

namespace {
// setSheet() uses this as padding and place() as the start of the text's room, so the two must
// stay equal.
constexpr int kProgrammeMarkRoom = 30;
}  // namespace

ProgrammeIconButton::ProgrammeIconButton(const QString& icon, const QColor& ink, QWidget* parent)
    : QPushButton(parent) {
  setCursor(Qt::PointingHandCursor);
  auto* mark = new Icon(icon, 20, ink, this);
  mark->setObjectName(QStringLiteral("buttonIcon"));
  mark->setAttribute(Qt::WA_TransparentForMouseEvents);
  mark->adjustSize();
  icon_ = mark;
  // Icon and ring share one spot; setState() shows one and hides the other.
  ring_ = shortBusyArc(ink, 18, 2, this);
  ring_->setObjectName(QStringLiteral("buttonRing"));
  ring_->hide();
}

void ProgrammeIconButton::setSheet(const QString& css) {
  // The padding rule is appended so that it wins over an equally specific rule before it. The
  // sheet passed in must therefore consist of whole rules, not bare declarations.
  setStyleSheet(css + QStringLiteral("QPushButton{padding-left:%1px}").arg(kProgrammeMarkRoom));
}

// Placing again is needed because the mark's position depends on the text's width. Busy changes
// only the look here; the button is not disabled.
void ProgrammeIconButton::setState(const QString& text, bool busy) {
  setText(text);
  busy_ = busy;
  icon_->setVisible(!busy);
  ring_->setVisible(busy);
  place();
}

// The cast holds because the constructor stores an Icon in icon_.
void ProgrammeIconButton::setMark(const QString& icon) { static_cast<Icon*>(icon_)->setName(icon); }

void ProgrammeIconButton::resizeEvent(QResizeEvent* e) {
  QPushButton::resizeEvent(e);
  place();
}

void ProgrammeIconButton::place() {
  // The text is centred in the room right of the mark's room; the mark stands just left of it.
  const int textW = QFontMetrics(font()).horizontalAdvance(text());
  // At width 200 with text 80 wide the text starts at 75, the mark at 49; a 20 px icon then ends 6
  // before the text. Text too wide for its room starts at 30.
  const int textLeft = kProgrammeMarkRoom + std::max(0, (width() - kProgrammeMarkRoom - textW) / 2);
  // The lower bound of 6 keeps the mark off the button's edge when the text fills the room.
  const int x = std::max(6, textLeft - 26);
  icon_->move(x, (height() - icon_->height()) / 2);
  // The ring is 2 narrower than the icon, so 1 more to the right puts both on the same centre.
  ring_->move(x + 1, (height() - ring_->height()) / 2);
}
