/*
 * Provides the widgets of a payment form: numbered steps joined by a line, selectable method
 * tiles, an entry field, a tinted note and a bar with the amount and the pay button. They paint
 * their own boxes in paintEvent and leave text to child widgets, except the tile, which paints its
 * text and marks itself. State comes in through constructors and setters, and user actions go out
 * through the callbacks the page supplies. These widgets do not call one another, so the page has
 * to keep them in step, for instance by selecting one tile and clearing the rest.
 */
#include "widgets/lux_pay/lux_pay.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

#include "core/bn_text.h"
#include "core/ui/curves.h"
#include "core/ui/fonts.h"
#include "core/ui/icon.h"
#include "core/ui/paint_fx.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/colour_label.h"

namespace {}  // namespace

// ---- step -----------------------------------------------------------------------------------------

LuxPayStep::LuxPayStep(const LuxColors& colors, int number, const QString& title, const QString& hint,
                       QWidget* child, bool last, QWidget* parent)
    : QWidget(parent), colors_(colors), number_(number), last_(last), child_(child) {
  auto* col = new QVBoxLayout(this);
  // The left margin keeps the texts clear of the circle, which paintEvent draws and the layout
  // knows nothing of. The 22 at the bottom is room for the joining line to run on to the next
  // step; the last step has no line and needs none.
  col->setContentsMargins(int(kCircle) + 14, 4, 0, last ? 0 : 22);
  col->setSpacing(3);
  title_ = colourLabel(title, luxTextFont(15.5, 700), colors.text(), true);
  title_->setObjectName(QStringLiteral("stepTitle"));
  col->addWidget(title_);
  hint_ = colourLabel(hint, luxTextFont(12.5), colors.textMuted(), true);
  hint_->setObjectName(QStringLiteral("stepHint"));
  // A hidden label takes no room in the layout, so an empty hint leaves no gap. setHint keeps the
  // same rule.
  hint_->setVisible(!hint.isEmpty());
  col->addWidget(hint_);
  // The child may be null for a step that is only text; otherwise the layout makes it a child of
  // this step.
  if (child) {
    col->addSpacing(9);
    col->addWidget(child);
  }
}

void LuxPayStep::setHint(const QString& hint) {
  hint_->setText(hint);
  hint_->setVisible(!hint.isEmpty());
}

QString LuxPayStep::hint() const { return hint_->text(); }
// isHidden reports the label's own flag. isVisible would also be false whenever the step itself is
// not on screen yet.
bool LuxPayStep::showsHint() const { return !hint_->isHidden(); }
QString LuxPayStep::title() const { return title_->text(); }
QRectF LuxPayStep::circleBox() const { return QRectF(0, 0, kCircle, kCircle); }

void LuxPayStep::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF c = circleBox();
  // The line can reach only this widget's bottom edge, so steps must be stacked without spacing
  // for it to meet the next circle. It starts 4 below the circle, and its length is held at 0 when
  // the widget is too short.
  if (!last_) {
    // The line joins this circle to the next step's.
    const QRectF line(c.center().x() - 1, c.bottom() + 4, 2, std::max(0.0, height() - c.bottom() - 4));
    QLinearGradient g(line.topLeft(), line.bottomLeft());
    g.setColorAt(0, withAlphaPct(colors_.accent(), 60));
    g.setColorAt(1, withAlphaPct(colors_.accent(), 5));
    p.fillRect(line, g);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(colors_.grad(c));
  p.drawEllipse(c);
  p.setPen(Qt::white);
  p.setFont(luxTextFont(14, 800));
  p.drawText(c, Qt::AlignCenter, luxBn(qint64(number_)));
}

// ---- method tile ----------------------------------------------------------------------------------

LuxMethodTile::LuxMethodTile(const LuxColors& colors, const QString& label, const QString& note,
                             const QColor& colour, bool selected, bool enabled, std::function<void()> onTap,
                             QWidget* parent)
    : TapWidget({}, parent),
      colors_(colors),
      label_(label),
      note_(note),
      colour_(colour),
      selected_(selected),
      enabled_(enabled) {
  setOnTap(std::move(onTap));
  setAttribute(Qt::WA_TranslucentBackground);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  const double at = selected ? 1 : 0;
  // look_ goes from 0 for plain to 1 for chosen and drives fill, edge and shadow. Both ends start
  // at the present state, so a tile built as selected has nothing to animate. The callbacks only
  // ask for a repaint; paintEvent reads the values.
  look_ = new LuxShownTween(this, 240, curves::easeOutCubic(), at, at, [this]() { update(); });
  mark_ = new LuxShownTween(this, 250, curves::easeOutCubic(), 1, 1, [this]() { update(); });
  setFocusPolicy(enabled ? Qt::StrongFocus : Qt::NoFocus);
  setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
  // The painted label is cut with an ellipsis when it is too long, so the tooltip carries it in
  // full.
  setToolTip(label);
}

void LuxMethodTile::setSelected(bool selected) {
  // Leaving early lets a page set every tile after a tap without restarting the animation of those
  // that did not change.
  if (selected == selected_) return;
  selected_ = selected;
  look_->setTarget(selected ? 1 : 0);
  // The end mark swaps and grows back into place.
  mark_->setTarget(0.4);
  mark_->setTarget(1);
  // paintEvent picks the kind of end mark from selected_ itself and not from a tween, so a repaint
  // is due at once.
  update();
}

// enabled_ is the tile's own flag, apart from QWidget's enabled state, so focus policy and cursor
// have to be switched by hand here.
void LuxMethodTile::setEnabledTile(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  setFocusPolicy(enabled ? Qt::StrongFocus : Qt::NoFocus);
  setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
  update();
}

QString LuxMethodTile::firstCharacter(const QString& label) {
  // One visible character can span several QChars, as a Bengali consonant with its vowel sign
  // does, so taking the first QChar could split it.
  return nameInitial(label, InitialBy::grapheme, QString());
}

QColor LuxMethodTile::fillNow() const {
  const QColor plain = colors_.surface();
  // The chosen tile's fill is the surface with 18 percent of the method's colour on the dark look
  // and 10 on the light. Halfway through the change, at 0.5, the dark fill holds about 9 percent.
  const QColor tinted = lerpColor(plain, colour_, colors_.isDark ? 0.18 : 0.10);
  return lerpColor(plain, tinted, std::clamp(look_->value(), 0.0, 1.0));
}

QColor LuxMethodTile::borderNow() const {
  return lerpColor(colors_.border(), colour_, std::clamp(look_->value(), 0.0, 1.0));
}

// The vertical size policy is Fixed, so this 80 is the real height. Less the 6 above and 10 below,
// the card is 64 high, and the fixed offsets in paintEvent are made for that.
QSize LuxMethodTile::sizeHint() const { return {180, 80}; }
QSize LuxMethodTile::minimumSizeHint() const { return {120, 80}; }

void LuxMethodTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(drawnOpacity());
  const double t = std::clamp(look_->value(), 0.0, 1.0);
  // Room around the card for its soft shadow, which the widget's edge would cut.
  const QRectF card = QRectF(rect()).adjusted(8, 6, -8, -10);
  // The shadow strengthens with the selection up to 26 percent and is skipped while it would be
  // all but invisible.
  if (t > 0.01) paintBoxShadows(p, card, 16, {BoxShadow{withAlphaPct(colour_, 26 * t), QPointF(0, 2), 6, 0}});
  // The edge grows from 1 to 1.8 pixels. Insetting the box by half the pen keeps its outer side on
  // the card's border at both widths, so the tile does not seem to swell.
  const double bw = 1 + 0.8 * t;
  p.setPen(QPen(borderNow(), bw));
  p.setBrush(fillNow());
  p.drawRoundedRect(card.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2), 16, 16);

  // The coloured square with the label's first character.
  const QRectF sq(card.left() + 12, card.center().y() - 17, 34, 34);
  p.setPen(Qt::NoPen);
  p.setBrush(colour_);
  p.drawRoundedRect(sq, 10, 10);
  p.setPen(Qt::white);
  p.setFont(luxTextFont(16, 800));
  p.drawText(sq, Qt::AlignCenter, firstCharacter(label_));

  // The end mark: a filled check circle, or an empty radio circle.
  const double markSide = 22 * std::clamp(mark_->value(), 0.0, 1.5);
  // The centre lies 12 plus half of the full 22 from the card's right side and does not depend on
  // markSide, so the mark scales about a fixed point.
  const QPointF mc(card.right() - 12 - 11, card.center().y());
  const QRectF mark(mc.x() - markSide / 2, mc.y() - markSide / 2, markSide, markSide);
  if (selected_) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour_);
    p.drawEllipse(mark);
    drawIcon(p, mark, QStringLiteral("check"), Qt::white, markSide * 0.72);
  } else {
    p.setPen(QPen(colors_.textMuted(), 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(mark.adjusted(1, 1, -1, -1));
  }

  // Label above note, each one line.
  const double left = sq.right() + 10;
  // Room is kept for the mark at its full 22, so the text does not shift while the mark grows. In
  // a tile 180 wide the card ends at 172, the text runs from 64 to 130, and w is 66.
  const double right = card.right() - 12 - 22 - 8;
  // The width comes to the tile's width less 114, so a tile narrower than that would turn it
  // negative without this bound.
  const double w = std::max(0.0, right - left);
  const QFont lf = luxTextFont(15, 700);
  const QFont nf = luxTextFont(11.5);
  p.setPen(colors_.text());
  p.setFont(lf);
  // The two rows meet one pixel below the card's centre: the label spans −21 to +1 and the note +1
  // to +20.
  p.drawText(QRectF(left, card.center().y() - 21, w, 22), Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetricsF(lf).elidedText(label_, Qt::ElideRight, w));
  p.setPen(colors_.textMuted());
  p.setFont(nf);
  p.drawText(QRectF(left, card.center().y() + 1, w, 19), Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetricsF(nf).elidedText(note_, Qt::ElideRight, w));
}

void LuxMethodTile::fire() {
  // The flag is tested here too, because a changed focus policy does not take focus from a tile
  // that already has it, and keys would still arrive.
  if (enabled_) tap();
}

void LuxMethodTile::keyPressEvent(QKeyEvent* e) {
  // Key_Return is the main key and Key_Enter the one on the keypad. Other keys go to QWidget,
  // which ignores them so that a parent can handle them.
  if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
    fire();
  else
    QWidget::keyPressEvent(e);
}

// ---- TxID field -----------------------------------------------------------------------------------

LuxTxidField::LuxTxidField(const LuxColors& colors, QLineEdit* edit,
                           std::function<void(const QString&)> onChanged, QWidget* parent)
    : QWidget(parent), colors_(colors), edit_(edit) {
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedHeight(54);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(14, 0, 14, 0);
  row->setSpacing(10);
  auto* icon = new Icon(QStringLiteral("receipt_long"), 20, colors.textMuted());
  row->addWidget(icon);
  QFont f = luxTextFont(16, 700);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
  // The line edit is the caller's and must not be null; it is restyled here, and the layout below
  // makes it a child of this field.
  edit->setFont(f);
  edit->setPlaceholderText(kHint);
  // These are only hints to an input method. The text is not converted here, so the value can
  // still hold lower-case letters.
  edit->setInputMethodHints(Qt::ImhPreferUppercase | Qt::ImhNoPredictiveText);
  // The frame goes because this widget paints the outline itself, around the icon as well as the
  // text.
  edit->setFrame(false);
  edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; border: none; }")
                          .arg(colors.text().name(QColor::HexArgb)));
  QPalette pal = edit->palette();
  pal.setColor(QPalette::PlaceholderText, colors.textMuted());
  pal.setColor(QPalette::Text, colors.text());
  edit->setPalette(pal);
  // Focus events go to the line edit and not to this widget, so without the filter the outline
  // would not follow them.
  edit->installEventFilter(this);
  row->addWidget(edit, 1);
  // textEdited fires for the user's typing but not for setText, so a page that fills the field
  // itself does not get its own value back.
  QObject::connect(edit, &QLineEdit::textEdited, this, [onChanged](const QString& t) {
    if (onChanged) onChanged(t);
  });
}

QColor LuxTxidField::outlineNow() const { return edit_->hasFocus() ? colors_.accent() : colors_.border(); }

bool LuxTxidField::eventFilter(QObject* o, QEvent* e) {
  // The event is only watched and passed on, never consumed. update() merely schedules the
  // repaint, so hasFocus() is read once the focus change has been dealt with.
  if (o == edit_ && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) update();
  return QWidget::eventFilter(o, e);
}

void LuxTxidField::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool focused = edit_->hasFocus();
  const double bw = focused ? 1.6 : 1;
  p.setPen(QPen(outlineNow(), bw));
  p.setBrush(colors_.surface2());
  p.drawRoundedRect(QRectF(rect()).adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2), 14, 14);
}

// ---- note -----------------------------------------------------------------------------------------

LuxPayNote::LuxPayNote(const LuxColors& colors, const QString& text, QWidget* parent)
    : QWidget(parent), colors_(colors) {
  setAttribute(Qt::WA_TranslucentBackground);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 10, 12, 10);
  row->setSpacing(10);
  auto* icon = new Icon(QStringLiteral("verified_user"), 20, colors.teal());
  // Top alignment keeps the icon beside the first line when the text runs over several.
  row->addWidget(icon, 0, Qt::AlignTop);
  label_ = colourLabel(text, luxTextFont(12.5), colors.textSoft(), true);
  label_->setObjectName(QStringLiteral("noteText"));
  row->addWidget(label_, 1);
}

QString LuxPayNote::text() const { return label_->text(); }

void LuxPayNote::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintTintBox(p, rect(), withAlphaPct(colors_.teal(), colors_.isDark ? 12 : 8),
               withAlphaPct(colors_.teal(), 30), 12);
}

// ---- pay bar --------------------------------------------------------------------------------------

LuxPayBar::LuxPayBar(const LuxColors& colors, qint64 amount, const QString& label, bool busy,
                     std::function<void()> onPay, QWidget* parent)
    : QWidget(parent), colors_(colors), amount_(amount) {
  setAttribute(Qt::WA_TranslucentBackground);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(18, 10, 10, 10);
  row->setSpacing(14);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  auto* caption = colourLabel(QStringLiteral("পরিশোধ করবেন"), luxTextFont(11.5), colors.textMuted());
  texts->addWidget(caption);
  // amountText() reads amount_, which the initialiser list has already set by now.
  amountLabel_ = colourLabel(amountText(), luxSerif(colors.text(), 24, {.weight = 800, .height = 1.1}).font(),
                             colors.text());
  amountLabel_->setObjectName(QStringLiteral("payAmount"));
  texts->addWidget(amountLabel_);
  row->addLayout(texts);
  LuxGradientButtonOptions o;
  o.icon = QStringLiteral("lock");
  o.height = 50;
  o.busy = busy;
  o.onTap = std::move(onPay);
  button_ = new LuxGradientButton(colors, label, o);
  button_->setObjectName(QStringLiteral("payButton"));
  // The button takes the width the amount leaves, so a longer amount narrows the button.
  row->addWidget(button_, 1);
}

QString LuxPayBar::amountText() const { return QStringLiteral("৳") + luxBn(amount_); }

void LuxPayBar::setAmount(qint64 amount) {
  // The label is rewritten from amount_, so the field must change first or the old sum would stay
  // on show.
  amount_ = amount;
  amountLabel_->setText(amountText());
}

// The busy state and the callback live in the button; the bar keeps no copy of either.
void LuxPayBar::setBusy(bool busy) { button_->setBusy(busy); }
void LuxPayBar::setOnPay(std::function<void()> onPay) { button_->setOnTap(std::move(onPay)); }

void LuxPayBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  paintBoxShadows(p, box, 22, colors_.softShadow());
  p.setPen(QPen(colors_.border2(), 1));
  // The fill is slightly see-through, 94 percent on the dark look and 96 on the light, so whatever
  // lies under the bar shows faintly.
  p.setBrush(colors_.navFill());
  p.drawRoundedRect(box, 22, 22);
}
