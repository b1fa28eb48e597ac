/*
 * Draws the months as evenly wide columns and reports which one was tapped. The constructor fixes
 * the scale from the largest royalty, and each paint works out bar heights from that scale and
 * from the growth animation's current value. A tap moves the widget's own selection and then tells
 * the owner, which keeps a separate copy for the next time the bars are built.
 */
#include "writer_sales_bars.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "core/ui/bar_path.h"
#include "core/ui/anim_driver.h"
#include "core/ui/curves.h"
#include "screens/audience/writer_sales_screen.h"
#include "core/ui/press_pick.h"

WriterSalesBars::WriterSalesBars(const LuxColors& colors, QList<Json> months, std::optional<int> selected,
                                 bool animate, std::function<void(int)> onTap, QWidget* parent)
    : QWidget(parent), c_(colors), months_(std::move(months)), selected_(selected), onTap_(std::move(onTap)) {
  setObjectName(QStringLiteral("salesBars"));
  setFixedHeight(kHeight);
  setCursor(Qt::PointingHandCursor);
  for (const Json& m : months_) scale_ = std::max(scale_, asInt(json::at(m, "royalty")));
  if (animate && !months_.isEmpty()) {
    // Lasts as long as the slowest column, the last one: 500 + 30 * 11 = 830 ms for twelve months.
    grow_ = new AnimDriver(this, growMs(int(months_.size()) - 1), AnimDriver::Mode::Once);
    grow_->start();
  }
}

// The zero check avoids a division by zero when no month earned anything. A value of 500 on a
// scale of 2000 at progress 0.875 gives 96 * 0.25 * 0.875 = 21.
double WriterSalesBars::barHeight(qint64 value, qint64 scale, double progress) {
  const double fraction = scale == 0 ? 0.0 : double(value) / double(scale);
  const double h = kMaxBar * fraction * progress;
  return std::clamp(h, value > 0 ? 3.0 : 2.0, kMaxBar);
}

// All columns start together and the later ones take longer. Halfway through 830 ms, at 415 ms,
// column 0 is at 0.83 of its time and column 11 at 0.5, which the easing turns into 0.875.
double WriterSalesBars::progressOf(int index) const {
  if (!grow_) return 1.0;
  const double elapsed = grow_->value() * double(grow_->duration());
  const double t = std::clamp(elapsed / double(growMs(index)), 0.0, 1.0);
  return QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t);
}

double WriterSalesBars::shownHeight(int index) const {
  const qint64 v = asInt(json::at(months_.value(index), "royalty"));
  return barHeight(v, scale_, progressOf(index));
}

QRectF WriterSalesBars::columnRect(int index) const {
  const double w = months_.isEmpty() ? 0 : double(width()) / months_.size();
  return {index * w, 0, w, double(height())};
}

QRectF WriterSalesBars::barRect(int index) const {
  const QRectF col = columnRect(index);
  const double bottom = 14 + kMaxBar;
  const double h = shownHeight(index);
  // At a width of 600 twelve columns are 50 wide and the bar stops at 26; at 360 they are 30 wide
  // and it is 16.8.
  const double bw = std::min(26.0, col.width() * 0.56);
  return {col.center().x() - bw / 2, bottom - h, bw, h};
}

void WriterSalesBars::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const int shown = WriterSalesScreen::shownIndex(selected_, count()).value_or(-1);
  const QList<QColor> grad = c_.gradColors();
  for (int i = 0; i < count(); ++i) {
    const Json& m = months_[i];
    const QRectF col = columnRect(i);
    const bool sel = i == shown;
    const Json& paid = json::at(m, "paid");
    if (isTrue(paid)) {
      p.setPen(c_.green());
      p.setFont(luxTextFont(11, 800));
      p.drawText(QRectF(col.left(), 0, col.width(), 14), Qt::AlignCenter, QStringLiteral("✓"));
    }
    const QRectF bar = barRect(i);
    // The radius may not exceed half the height: a bar of 2 gets a radius of 1.
    const QPainterPath path = topRoundedBar(bar, std::min(4.0, bar.height() / 2));
    p.setPen(Qt::NoPen);
    if (asInt(json::at(m, "royalty")) != 0) {
      QLinearGradient g(bar.bottomLeft(), bar.topLeft());
      const QColor a = sel ? c_.accent() : withAlphaPct(c_.accent(), 38);
      const QColor b = sel ? grad.value(1, c_.accent()) : withAlphaPct(grad.value(1, c_.accent()), 38);
      g.setColorAt(0, a);
      g.setColorAt(1, b);
      p.setBrush(g);
    } else {
      p.setBrush(c_.surface2());
    }
    p.drawPath(path);
    const QString name = bnMonthClamped(int(asInt(json::at(m, "month"))), MonthForm::clipped);
    QFont f = luxTextFont(10.5, sel ? 700 : 500);
    const double tw = QFontMetricsF(f).horizontalAdvance(name);
    // Shrinks a name that is too wide. With 28 free and a width of 35, 10.5 becomes 8.4; the size
    // stops at 6.
    if (tw > col.width() - 2 && tw > 0)
      f = luxTextFont(std::max(6.0, 10.5 * (col.width() - 2) / tw), sel ? 700 : 500);
    p.setFont(f);
    p.setPen(sel ? c_.accentText() : c_.textMuted());
    p.drawText(QRectF(col.left(), 14 + kMaxBar + 6, col.width(), 24), Qt::AlignHCenter | Qt::AlignTop, name);
  }
}

void WriterSalesBars::mousePressEvent(QMouseEvent* e) {
  pick_.press(e, evenColumnAt(rect(), count(), e->position()));
  QWidget::mousePressEvent(e);
}

void WriterSalesBars::mouseReleaseEvent(QMouseEvent* e) {
  const int i = pick_.release(e, evenColumnAt(rect(), count(), e->position()));
  // A negative index means that no column was picked, so the selection stays.
  if (i < 0) return;
  selected_ = i;
  update();
  if (onTap_) onTap_(i);
}
