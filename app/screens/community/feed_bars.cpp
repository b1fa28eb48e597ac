/*
 * Draws the switch between the feed's tabs and the line that opens while someone is writing. A tap
 * on the switch only reports a tab's key; the choice moves when setTab is called, which gives the
 * slide a new target that every repaint then follows. The typing bar rebuilds its row on each
 * setText and lets a tween drive its height, while the row itself keeps its full size.
 */
#include "screens/community/feed_bars.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "core/ui/curves.h"
#include "core/ui/icon.h"
#include "core/ui/paint.h"
#include "screens/community/feed_card.h"
#include "screens/community/feed_screen.h"
#include "widgets/elided_line.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux/lux_page_parts.h"

// ---- tab bar --------------------------------------------------------------------------------------

FeedSegment::FeedSegment(const LuxColors& colors, const QString& tab,
                         std::function<void(const QString&)> onTap, QWidget* parent)
    : QWidget(parent), colors_(colors), selected_(indexOf(tab)), onTap_(std::move(onTap)) {
  setObjectName(QStringLiteral("feedSegment"));
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedHeight(kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setCursor(Qt::PointingHandCursor);
  // Start and target are equal, so the first tab shown does not slide in.
  slide_ =
      new LuxShownTween(this, kSlideMs, curves::easeOutCubic(), selected_, selected_, [this]() { update(); });
}

int FeedSegment::indexOf(const QString& tab) {
  const auto& all = FeedScreen::tabs();
  for (int i = 0; i < all.size(); ++i)
    if (all[i].key == tab) return i;
  return 0;
}

void FeedSegment::setTab(const QString& tab) {
  selected_ = indexOf(tab);
  slide_->setTarget(selected_);
  // The labels change colour with selected_ at once, without waiting for the highlight to arrive.
  update();
}

double FeedSegment::highlightAt() const { return slide_->value(); }

QRect FeedSegment::partRect(int index) const {
  // Takes 4 pixels off each end and splits the rest in three: 368 wide gives parts of 120, the
  // middle one starting at 124. paintEvent and partAt repeat this sum and must agree with it.
  const double w = (width() - 8) / 3.0;
  return QRectF(4 + index * w, 4, w, height() - 8).toRect();
}

QSize FeedSegment::sizeHint() const { return QSize(360, kHeight); }

void FeedSegment::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(colors_.border(), 1));
  p.setBrush(colors_.isDark ? withAlphaPct(Qt::white, 5) : QColor(Qt::white));
  p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
  const double w = (width() - 8) / 3.0;
  // Halfway between the first two parts the value is 0.5, which puts the left edge at 64 when a
  // part is 120 wide.
  const QRectF hl(4 + highlightAt() * w, 4, w, height() - 8);
  p.setPen(Qt::NoPen);
  p.setBrush(colors_.isDark ? withAlphaPct(colors_.accent(), 30) : withAlphaPct(colors_.accent(), 14));
  p.drawRoundedRect(hl, hl.height() / 2, hl.height() / 2);
  const QFont f = luxTextFont(13.5, 700);
  const QFontMetricsF fm(f);
  const auto& all = FeedScreen::tabs();
  for (int i = 0; i < all.size(); ++i) {
    const QRectF part(4 + i * w, 4, w, height() - 8);
    const bool on = i == selected_;
    const QColor ink = on ? colors_.text() : colors_.textMuted();
    const bool flame = all[i].key == QLatin1String("top");
    const double iconW = flame ? 15 + 4 : 0;
    // Keeps 8 pixels of the part free: in a part 120 wide, the label beside the flame gets at most
    // 93.
    const double textW = std::min(fm.horizontalAdvance(all[i].label), part.width() - iconW - 8);
    // Centres the icon and the label as one group.
    const double left = part.center().x() - (iconW + textW) / 2;
    if (flame)
      drawIcon(p, QRectF(left, part.center().y() - 7.5, 15, 15), QStringLiteral("local_fire_department"),
               on ? colors_.pink() : colors_.textMuted(), 15);
    p.setFont(f);
    p.setPen(ink);
    // The extra pixel keeps rounding from cutting a label that just fits.
    p.drawText(QRectF(left + iconW, part.top(), textW + 1, part.height()), Qt::AlignLeft | Qt::AlignVCenter,
               fm.elidedText(all[i].label, Qt::ElideRight, textW + 1));
  }
}

int FeedSegment::partAt(QPointF pos) const {
  if (!rect().contains(pos.toPoint())) return -1;
  const double w = (width() - 8) / 3.0;
  // The clamp gives the end margins to the nearest part: at 368 wide, x = 367 works out as 3 and
  // becomes 2.
  return std::clamp(int((pos.x() - 4) / w), 0, 2);
}

void FeedSegment::mousePressEvent(QMouseEvent* e) { pick_.press(e, partAt(e->position())); }

void FeedSegment::mouseReleaseEvent(QMouseEvent* e) {
  // A negative result picks nothing. Otherwise only the key goes out, and selected_ stays as it is
  // until setTab is called.
  const int i = pick_.release(e, partAt(e->position()));
  if (i >= 0 && onTap_) onTap_(FeedScreen::tabs()[i].key);
}

// ---- typing bar -----------------------------------------------------------------------------------

FeedTypingBar::FeedTypingBar(const LuxColors& colors) : colors_(colors) {
  setObjectName(QStringLiteral("typingBar"));
  setAttribute(Qt::WA_TranslucentBackground);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  grow_ = new LuxShownTween(this, kResizeMs, curves::easeOutCubic(), 0, 0, [this]() {
    setFixedHeight(int(std::lround(grow_->value())));
    // sizeHint reports the current height, so the layout has to be told at each step.
    updateGeometry();
  });
  setFixedHeight(0);
}

void FeedTypingBar::setText(const QString& text) {
  // The old row goes at once, so a closing bar shrinks empty. The pointer is cleared because
  // text() and resizeEvent test it.
  delete row_;
  row_ = nullptr;
  if (!text.isEmpty()) {
    row_ = new QWidget(this);
    row_->setAttribute(Qt::WA_TranslucentBackground);
    auto* lay = new QHBoxLayout(row_);
    lay->setContentsMargins(0, 6, 0, 6);
    lay->setSpacing(10);
    auto* pill = new LuxTintBox(colors_.surface2(), QColor(), 12);
    auto* pl = new QHBoxLayout(pill);
    pl->setContentsMargins(10, 8, 10, 8);
    pl->addWidget(new TypingDots(colors_));
    lay->addWidget(pill);
    // One muted line cut with an ellipsis, as tall as its row.
    auto* line = new ElidedLine(
        text, luxTextFont(13), colors_.textMuted(),
        LineFit{.height = LineFit::Height::exact, .hintWidth = 200, .down = QSizePolicy::Preferred});
    line->setObjectName(QStringLiteral("typingText"));
    line->setAccessibleName(text);
    lay->addWidget(line, 1);
    // Full height from the start, whatever the bar's height is now: the growing bar uncovers the
    // row instead of squeezing it.
    row_->setGeometry(0, 0, width(), kFull);
    // A child added to a parent that is already visible stays hidden until shown.
    row_->show();
  }
  grow_->setTarget(text.isEmpty() ? 0 : kFull);
  // With no slide running, no step would set the height, so it is taken from the tween here.
  if (!grow_->isRunning()) {
    setFixedHeight(int(std::lround(grow_->value())));
    updateGeometry();
  }
}

QString FeedTypingBar::text() const {
  // The text is kept only in the line itself; without a row the answer is empty.
  auto* line = row_ ? row_->findChild<ElidedLine*>() : nullptr;
  return line ? line->text() : QString();
}

void FeedTypingBar::resizeEvent(QResizeEvent*) {
  if (row_) row_->setGeometry(0, 0, width(), kFull);
}
