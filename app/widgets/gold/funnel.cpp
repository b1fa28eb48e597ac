/*
 * Draws a funnel as centred bars, one row per step, each as wide as its share of the widget, with
 * an optional line above a row telling what percentage went on. New steps go through funnelSteps()
 * and then rebuild(), which gives each row its own tween; painting takes the bar widths from those
 * tweens. steps_ and shares_ run in parallel by row index, so steps_ must be replaced before
 * rebuild() is called. The heights used in contentHeight(), rowGeometry() and paintEvent() have to
 * stay in step.
 */
#include "funnel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "core/bn_text.h"
#include "core/ui/curves.h"
#include "core/ui/paint.h"
#include "gold_paint.h"
#include "gold_tween.h"
#include "palette.h"

namespace crm_lux {

namespace {
constexpr int kRowHeight = 38;
constexpr double kBarHeight = 34;
constexpr double kBarRadius = 10;
constexpr double kPad = 10;

QFont dropFont() { return luxFont(9.8, 700); }

// The radius shrinks with the bar: while a bar is only 6 wide during its growth, the corners use 3
// instead of 10.
QPainterPath roundedBar(const QRectF& r, double radius) {
  QPainterPath path;
  const double rr = std::min({radius, r.width() / 2, r.height() / 2});
  path.addRoundedRect(r, rr, rr);
  return path;
}
}  // namespace

LuxFunnel::LuxFunnel(const Json& steps, const QColor& color, QWidget* parent)
    : PaintedWidget(parent), color_(color) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  steps_ = funnelSteps(steps);
  rebuild();
}

void LuxFunnel::setSteps(const Json& steps) {
  steps_ = funnelSteps(steps);
  rebuild();
}

// An invalid colour is allowed; painting then uses the look's gold.
void LuxFunnel::setColor(const QColor& color) {
  color_ = color;
  update();
}

QString LuxFunnel::dropText(qint64 pct) {
  return QStringLiteral("↓ ") + toBn(pct) + QStringLiteral("% এগিয়েছেন");
}

void LuxFunnel::rebuild() {
  // Bars carry over the width they show, so new data runs on from there.
  QList<double> shown;
  // Values are read before the tweens are deleted, since they are the starting widths of the new
  // ones.
  for (LuxTween* t : shares_) shown << t->value();
  qDeleteAll(shares_);
  shares_.clear();
  // Each row runs 120 longer than the one above: row 0 takes 900, row 3 takes 1260. Rows that did
  // not exist before start from 0.
  for (int i = 0; i < steps_.size(); ++i)
    shares_ << new LuxTween(this, 900 + 120 * qint64(i), curves::easeOutCubic(), steps_[i].share,
                            i < shown.size() ? shown[i] : 0.0);
  updateGeometry();
  update();
}

// Two pixels above and two below the text, rounded up; paintEvent() takes the same 4 off again
// when placing it.
int LuxFunnel::dropHeight() const {
  const QFontMetricsF fm(dropFont());
  return int(std::ceil(2 + fm.ascent() + fm.descent() + 2));
}

// With three steps, a drop line of 16 on the last two gives 3 × 38 + 2 × 16 = 146.
int LuxFunnel::contentHeight() const {
  int h = 0;
  for (const FunnelStep& s : steps_) h += (s.dropPct ? dropHeight() : 0) + kRowHeight;
  return h;
}

QSize LuxFunnel::sizeHint() const { return {320, contentHeight()}; }

QSize LuxFunnel::minimumSizeHint() const { return {0, contentHeight()}; }

QStringList LuxFunnel::dropTexts() const {
  QStringList out;
  for (const FunnelStep& s : steps_)
    if (s.dropPct) out << dropText(*s.dropPct);
  return out;
}

// The share as it stands in the running animation, not the step's final one; a row outside the
// list gives 0.
double LuxFunnel::shownShare(int row) const {
  if (row < 0 || row >= shares_.size()) return 0;
  return shares_[row]->value();
}

QRect LuxFunnel::rowGeometry(int row) const {
  if (row < 0 || row >= steps_.size()) return {};
  int y = 0;
  // A drop line sits above its own row, so the row's own line counts but its own height does not:
  // row 1 with a 16-pixel line starts at 38 + 16 = 54.
  for (int i = 0; i <= row; ++i) {
    if (steps_[i].dropPct) y += dropHeight();
    if (i < row) y += kRowHeight;
  }
  return {0, y, width(), kRowHeight};
}

void LuxFunnel::paintEvent(QPaintEvent*) {
  const Lux lux = Lux::now();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const double w = width();
  const QFont figFont = luxFont(12.5, 900);
  const QFont labelFont = luxFont(11.5, 800);
  const QFontMetricsF fm(figFont, this);
  const QFontMetricsF lm(labelFont, this);
  const int dropH = dropHeight();
  const QColor base = color_.isValid() ? color_ : lux.gold();
  double y = 0;
  for (int i = 0; i < steps_.size(); ++i) {
    const FunnelStep& step = steps_[i];
    if (step.dropPct) {
      p.setFont(dropFont());
      p.setPen(lux.muted());
      p.drawText(QRectF(0, y + 2, w, dropH - 4), Qt::AlignCenter, dropText(*step.dropPct));
      y += dropH;
    }
    // The bar, centred in its row.
    const double barW = w * std::clamp(shownShare(i), 0.0, 1.0);
    const QRectF bar((w - barW) / 2, y + (kRowHeight - kBarHeight) / 2, barW, kBarHeight);
    // A bar of no width is skipped, yet its label and figure are still drawn below.
    if (barW > 0) {
      const QPainterPath shape = roundedBar(bar, kBarRadius);
      // A one-pixel border inside the box, as a box border is drawn.
      const QPainterPath rim = roundedBar(bar.adjusted(0.5, 0.5, -0.5, -0.5), kBarRadius - 0.5);
      p.setBrush(Qt::NoBrush);
      if (step.tracked) {
        // The step's tint sets how far the bar's colour moves from the base toward red.
        const QColor c = lerpColor(base, lux.red(), step.tint);
        if (lux.isDark) paintBlurredPath(p, shape, withAlphaPct(c, 25), blurSigma(10));
        QLinearGradient fill(bar.topLeft(), bar.topRight());
        fill.setColorAt(0, withAlphaPct(c, 30));
        fill.setColorAt(0.5, withAlphaPct(c, 75));
        fill.setColorAt(1, withAlphaPct(c, 30));
        p.fillPath(shape, fill);
        p.setPen(QPen(withAlphaPct(c, 70), 1));
      } else {
        p.fillPath(shape, lux.line());
        p.setPen(QPen(lux.line(), 1));
      }
      // The rim is one pixel narrower than the bar, so at a width of 1 or less nothing would be
      // left to outline.
      if (bar.width() > 1) p.drawPath(rim);
    }
    // Label and figure over the bar, across the whole row.
    const QString figure = step.tracked ? lxCount(step.value) : QStringLiteral("শীঘ্রই");
    const double figW = fm.horizontalAdvance(figure);
    // The figure is measured first and the label gets the rest: 320 wide with a figure of 40
    // leaves 320 - 20 - 40 = 260, beyond which the label is elided.
    const double labelW = std::max(0.0, w - 2 * kPad - figW);
    const QString label = lm.elidedText(QString(step.label).replace(u'\n', u' '), Qt::ElideRight, labelW);
    p.setPen(lux.ink());
    p.setFont(labelFont);
    p.drawText(QRectF(kPad, y, labelW, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter, label);
    p.setFont(figFont);
    // One spare pixel in width keeps rounding from clipping the last digit.
    p.drawText(QRectF(w - kPad - figW, y, figW + 1, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter, figure);
    y += kRowHeight;
  }
}

}  // namespace crm_lux
