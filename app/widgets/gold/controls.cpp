/*
 * Paints the gold lettering, the buttons and the search field directly with QPainter, reading the
 * current look from Lux::now() on every paint. Size hints and painting measure with the same fonts
 * and paddings, so a change to one has to be made in the other too. Setters that alter text or
 * font call updateGeometry() before update(), because the layout must ask for a new size as well
 * as a repaint. In the search field a real QLineEdit does the editing, while the parent paints the
 * box, the magnifier and the hint around it.
 */
#include "controls.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "core/ui/icon.h"
#include "core/ui/paint.h"
#include "kit_metrics.h"
#include "gold_shadow.h"
#include "palette.h"

namespace crm_lux {

namespace {
// Counted in the size hints but not in the painted box, so the strip under the box stays empty.
constexpr int kSearchGap = 12;   // below the search box
constexpr int kSearchIcon = 40;  // the magnifier's square at the left

// Corner radius is half the shorter side, capped at 30: a 100 × 32 box gets 16 and fully round
// ends, while a 200 × 80 box gets 30 and keeps a straight piece at its sides.
QPainterPath stadium(const QRectF& r) {
  QPainterPath path;
  const double rr = std::min(30.0, std::min(r.width(), r.height()) / 2);
  path.addRoundedRect(r, rr, rr);
  return path;
}
}  // namespace

// ---- LuxGoldText ----

LuxGoldText::LuxGoldText(const QString& text, double size, QWidget* parent)
    : PaintedWidget(parent), text_(text, luxFont(size, 900), 1.15), size_(size) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void LuxGoldText::setText(const QString& text) {
  text_.setText(text);
  updateGeometry();
  update();
}

void LuxGoldText::setSize(double size) {
  size_ = size;
  text_.setFont(luxFont(size, 900));
  updateGeometry();
  update();
}

// The line limit is passed on construction, so the text object is rebuilt with its present text
// and font.
void LuxGoldText::setMaxLines(int lines) {
  text_ = LuxText(text_.text(), text_.font(), 1.15, lines);
  updateGeometry();
  update();
}

QList<QColor> LuxGoldText::goldStops(bool isDark) {
  if (isDark) return {argb(0xFFFFF1C4), argb(0xFFE9C766), argb(0xFFB8902E)};
  return {argb(0xFF8C6D2C), argb(0xFF5E4614)};
}

// The height is asked for at the very width returned, which has one pixel to spare over the
// natural width.
QSize LuxGoldText::sizeHint() const {
  const int w = up(text_.naturalWidth()) + 1;
  return {w, heightForWidth(w)};
}

// Zero width lets a layout squeeze the text as far as it likes; the height still holds one line.
QSize LuxGoldText::minimumSizeHint() const { return {0, up(text_.lineBox())}; }

int LuxGoldText::heightForWidth(int w) const {
  return std::max(up(text_.lineBox()), up(text_.sizeFor(w).height()));
}

void LuxGoldText::paintEvent(QPaintEvent*) {
  const QSizeF box = text_.sizeFor(width());
  const QList<QColor> stops = goldStops(Lux::now().isDark);
  // At least 1 wide, so that an empty text does not yield a gradient of zero length.
  QLinearGradient g(0, 0, std::max(1.0, box.width()), 0);
  // Stops are spread evenly: three land at 0, 0.5 and 1, two at 0 and 1. A single stop would
  // divide by zero, so goldStops() has to return two or more.
  for (int i = 0; i < stops.size(); ++i) g.setColorAt(double(i) / (stops.size() - 1), stops[i]);
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setRenderHint(QPainter::Antialiasing);
  text_.paint(p, {0, (height() - box.height()) / 2}, width(), g);
}

// ---- LuxButton ----

LuxButton::LuxButton(const QString& label, const QString& icon, std::function<void()> onTap, bool filled,
                     QWidget* parent)
    : LuxTapWidget(parent), label_(label), icon_(icon), filled_(filled), shadow_(nullptr) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // The shadow list is computed from the current state: empty for an outlined button or a light
  // look, otherwise a gold glow whose strength follows opacity(), 30 percent with a tap and 13.5
  // without.
  shadow_ = new LuxShadowCaster(
      this,
      [this]() -> BoxShadows {
        if (!filled_ || !Lux::now().isDark) return {};
        return {BoxShadow{withAlphaPct(argb(0xFFD4AF37), 30 * opacity()), {0, 0}, 12, 0}};
      },
      {}, 30);
  if (onTap) setOnTap(std::move(onTap));
}

// The glow depends on the look, so the caster has to be synced along with the repaint.
void LuxButton::themeChanged() {
  shadow_->sync();
  update();
}

QFont LuxButton::font() const { return luxFont(11.8, 800); }

void LuxButton::setLabel(const QString& label) {
  if (label == label_) return;
  label_ = label;
  updateGeometry();
  update();
}

QSize LuxButton::sizeHint() const {
  const QFontMetricsF fm(font());
  // 15 for the icon and 6 for the gap. With an icon and a label 40 wide the button asks for 21 +
  // 40 + 28 = 89.
  const double content = (icon_.isEmpty() ? 0 : 15 + 6) + fm.horizontalAdvance(label_);
  const double h = std::max(lineOf(font()), icon_.isEmpty() ? 0.0 : 15.0);
  // Inner space 13 × 9 inside a 1-pixel rim.
  return {up(content + 28), up(h + 20)};
}

void LuxButton::paintEvent(QPaintEvent*) {
  const Lux lux = Lux::now();
  const QRectF r(rect());
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // Set once for the whole painter, so fill, rim, icon and label fade together when there is no
  // tap.
  p.setOpacity(opacity());
  const QPainterPath shape = stadium(r);
  QColor fg;
  if (filled_) {
    QLinearGradient g(r.topLeft(), r.bottomRight());
    if (lux.isDark) {
      g.setColorAt(0, argb(0xFFF6DE9A));
      g.setColorAt(0.5, argb(0xFFD4AF37));
      g.setColorAt(1, argb(0xFF9A7A22));
    } else {
      g.setColorAt(0, argb(0xFFB8975A));
      g.setColorAt(1, argb(0xFF8C6D2C));
    }
    p.fillPath(shape, g);
    fg = lux.onGold();
  } else {
    p.fillPath(shape, withAlphaPct(lux.panel(), 60));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlphaPct(lux.gold(), 55), 1));
    // The half-pixel inset keeps the 1-pixel pen inside the widget; on the edge itself, half the
    // stroke would be clipped.
    p.drawPath(stadium(r.adjusted(0.5, 0.5, -0.5, -0.5)));
    fg = lux.goldText();
  }
  const QFontMetricsF fm(font());
  const double contentW = (icon_.isEmpty() ? 0 : 21) + fm.horizontalAdvance(label_);
  double x = (r.width() - contentW) / 2;
  if (!icon_.isEmpty()) {
    drawIcon(p, QRectF(x, r.center().y() - 7.5, 15, 15), icon_, fg, 15);
    x += 21;
  }
  // The label may run up to 14 from the right edge, plus one spare pixel. Without an icon, a label
  // 40 wide in a 68-wide button starts at x = 14 and gets 68 - 14 - 14 + 1 = 41.
  luxDrawLine(p, label_, font(), fg, {x, r.center().y() - lineOf(font()) / 2}, r.width() - 14 - x + 1, 0);
}

// ---- LuxSearch ----

LuxSearch::LuxSearch(const QString& hint, std::function<void(const QString&)> onChanged, QWidget* parent)
    : PaintedWidget(parent), hint_(hint), field_(new QLineEdit(this)) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  field_->setFrame(false);
  field_->setTextMargins(0, 0, 0, 0);
  field_->setFont(luxFont(13));
  field_->setAttribute(Qt::WA_MacShowFocusRect, false);
  restyle();
  // textChanged also fires when code sets the field's text, so onChanged hears of those changes as
  // well as typed ones.
  QObject::connect(field_, &QLineEdit::textChanged, this, [this, onChanged](const QString& text) {
    update();  // the hint shows only while the field is empty
    if (onChanged) onChanged(text);
  });
}

// The field's own backgrounds are made transparent because it lies over this widget and would
// otherwise cover the painted box.
void LuxSearch::restyle() {
  const Lux lux = Lux::now();
  QPalette pal = field_->palette();
  pal.setColor(QPalette::Base, Qt::transparent);
  pal.setColor(QPalette::Window, Qt::transparent);
  pal.setColor(QPalette::Text, lux.ink());
  pal.setColor(QPalette::PlaceholderText, lux.muted());
  pal.setColor(QPalette::Highlight, withAlphaPct(lux.gold(), 45));
  pal.setColor(QPalette::HighlightedText, lux.ink());
  field_->setPalette(pal);
  update();
}

void LuxSearch::themeChanged() { restyle(); }

int LuxSearch::boxHeight() const {
  // 12 above and below the text; never below the magnifier's square.
  return std::max(kSearchIcon, up(12 + lineOf(luxFont(13)) + 12));
}

QSize LuxSearch::sizeHint() const { return {320, boxHeight() + kSearchGap}; }

QSize LuxSearch::minimumSizeHint() const { return {kSearchIcon + 40, boxHeight() + kSearchGap}; }

void LuxSearch::resizeEvent(QResizeEvent*) {
  const int fieldH = std::min(boxHeight() - 2, field_->sizeHint().height());
  // Starts right of the magnifier and leaves 14 at the right for the rounded end: 320 wide gives
  // 266. The lower bound of 0 covers widgets narrower than those two margins.
  field_->setGeometry(kSearchIcon, (boxHeight() - fieldH) / 2, std::max(0, width() - kSearchIcon - 14),
                      fieldH);
}

void LuxSearch::paintEvent(QPaintEvent*) {
  const Lux lux = Lux::now();
  const QRectF box(0, 0, width(), boxHeight());
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.fillPath(stadium(box), withAlphaPct(lux.panel(), 85));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(lux.line(), 1));
  p.drawPath(stadium(box.adjusted(0.5, 0.5, -0.5, -0.5)));
  drawIcon(p, QRectF(0, (box.height() - kSearchIcon) / 2, kSearchIcon, kSearchIcon), QStringLiteral("search"),
           lux.gold(), 19);
  if (field_->text().isEmpty() && !hint_.isEmpty()) {
    // The hint is painted here: it is smaller than the text, which the field cannot do.
    const QFont hf = luxFont(12.5);
    const QRect fg = field_->geometry();
    luxDrawLine(p, hint_, hf, lux.muted(), {double(fg.left()) + 2, fg.center().y() + 0.5 - lineOf(hf) / 2},
                fg.width() - 2, 0);
  }
}

}  // namespace crm_lux
