/*
 * Builds a page of two swipeable tabs and keeps the switch above them in step with the pager.
 * Control runs one way: a tap asks the pager to animate, the pager reports its position, and
 * setPosition stores it and repaints, so a tap never moves the highlight directly. Highlight and
 * label colours both derive from that one stored position. buildChrome runs in the constructor and
 * again on a theme change: it makes a new header and background but carries the column, and so
 * both tabs with their state, over.
 */
#include "writer_insights_screen.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "core/ui/layouts.h"
#include "core/ui/navigator.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "core/ui/swipe_pager.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux/lux_page_parts.h"
#include "writer_comments_tab.h"
#include "writer_performance_tab.h"

// ---- switch -------------------------------------------------------------------------------------

InsightsTabSwitch::InsightsTabSwitch(std::function<void(int)> onTap, QWidget* parent)
    : PaintedWidget(parent), onTap_(std::move(onTap)) {
  setObjectName(QStringLiteral("insightsTabSwitch"));
  setFixedHeight(kHeight);
  setMaximumWidth(kMaxWidth);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setCursor(Qt::PointingHandCursor);
}

void InsightsTabSwitch::setPosition(double position) {
  // The value is kept as it came, even outside 0..1; highlightRect and labelWhiteness clamp it
  // when they read it. An equal value costs no repaint.
  if (position == position_) return;
  position_ = position;
  update();
}

QRectF InsightsTabSwitch::highlightRect() const {
  const double half = width() / 2.0;
  // At width 520 and position 0.5 the half is 260 wide and starts at 130; the inset of 4 leaves a
  // box at 134, 4 of 252 x 40.
  return QRectF(std::clamp(position_, 0.0, 1.0) * half, 0, half, height()).adjusted(4, 4, -4, -4);
}

QRectF InsightsTabSwitch::tabRect(int segment) const {
  return QRectF(segment * width() / 2.0, 0, width() / 2.0, height());
}

QString InsightsTabSwitch::tabText(int segment) const {
  return segment == 0 ? QStringLiteral("📈 পারফরম্যান্স") : QStringLiteral("💬 কমেন্ট");
}

double InsightsTabSwitch::labelWhiteness(int segment) const {
  const double v = std::clamp(position_, 0.0, 1.0);
  // The two values add up to 1: at position 0.25 the left label is 0.75 white and the right 0.25.
  return segment == 0 ? 1.0 - v : v;
}

void InsightsTabSwitch::paintEvent(QPaintEvent*) {
  const LuxColors c = LuxColors::current();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(c.border(), 1));
  p.setBrush(c.glass());
  p.drawRoundedRect(box, 16, 16);
  const QRectF hl = highlightRect();
  p.setPen(Qt::NoPen);
  p.setBrush(c.grad(hl));
  p.drawRoundedRect(hl, 12, 12);
  p.setFont(luxTextFont(14, 800));
  for (int i = 0; i < 2; ++i) {
    p.setPen(lerpColor(c.text(), Qt::white, labelWhiteness(i)));
    p.drawText(tabRect(i), Qt::AlignCenter, tabText(i));
  }
}

int InsightsTabSwitch::segmentAt(QPointF pos) const {
  // Without this check a point beyond the right edge would count as segment 1.
  if (!rect().contains(pos.toPoint())) return -1;
  return pos.x() < width() / 2.0 ? 0 : 1;
}

void InsightsTabSwitch::mousePressEvent(QMouseEvent* e) { pick_.press(e, segmentAt(e->position())); }

void InsightsTabSwitch::mouseReleaseEvent(QMouseEvent* e) {
  const int i = pick_.release(e, segmentAt(e->position()));
  if (i >= 0 && onTap_) onTap_(i);
}

// ---- page ---------------------------------------------------------------------------------------

WriterInsightsScreen::WriterInsightsScreen(int initialTab) {
  setObjectName(QStringLiteral("WriterInsightsScreen"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  column_ = new QWidget;
  column_->setObjectName(QStringLiteral("insightsColumn"));
  columnLay_ = new QVBoxLayout(column_);
  columnLay_->setContentsMargins(0, 0, 0, 0);
  columnLay_->setSpacing(0);
  // pager_ is assigned further down; the lambda reads it through this when a tap comes, and by
  // then it is set.
  switch_ = new InsightsTabSwitch([this](int i) { pager_->animateTo(i); });
  switch_->setGraphicsEffect(new KeptPictureEffect(switch_));  // as the header, over the glows
  auto* switchRow = new QHBoxLayout;
  switchRow->setContentsMargins(16, 4, 16, 10);
  switchRow->addWidget(switch_);
  pager_ = new SwipePager;
  pager_->setObjectName(QStringLiteral("insightsPager"));
  performance_ = new WriterPerformanceTab;
  comments_ = new WriterCommentsTab;
  pager_->addPage(performance_);
  pager_->addPage(comments_);
  const int start = std::clamp(initialTab, 0, 1);
  pager_->setCurrentIndex(start);
  // The signal is connected after this, so the switch does not hear of the start index from the
  // pager and has to be given it by hand.
  switch_->setPosition(start);
  connect(pager_, &SwipePager::positionChanged, switch_, &InsightsTabSwitch::setPosition);
  columnLay_->addSpacing(0);  // the header goes at index 0
  columnLay_->addLayout(switchRow);
  columnLay_->addWidget(pager_, 1);
  buildChrome();
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) { buildChrome(); });
}

WriterInsightsScreen::~WriterInsightsScreen() = default;

void WriterInsightsScreen::buildChrome() {
  const LuxColors c = LuxColors::current();
  // The header row: back, title, line.
  auto* header = new QWidget;
  header->setObjectName(QStringLiteral("insightsHeader"));
  // The glows drift under the header: it is laid on them from a picture of itself, not by
  // shaping its lines again on every step of theirs.
  header->setGraphicsEffect(new KeptPictureEffect(header));
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(16, 10, 16, 8);
  row->setSpacing(12);
  auto* backButton = luxBackButton(c, this, QStringLiteral("arrow_back"));
  row->addWidget(backButton);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(0);
  auto* title = colourLabel(QStringLiteral("পারফরম্যান্স ও কমেন্ট"),
                            luxSerif(c.text(), 21, {.weight = 800}).font(), c.text());
  title->setObjectName(QStringLiteral("insightsTitle"));
  titles->addWidget(title);
  titles->addWidget(
      colourLabel(QStringLiteral("আপনার গল্প পাঠকের মনে কতটা জায়গা নিল"), luxTextFont(12), c.textMuted()));
  row->addLayout(titles, 1);
  if (header_) {
    columnLay_->replaceWidget(header_, header);
    retireWidget(header_);
  } else {
    // On the first run the empty spacer still holds index 0. takeAt hands the item over to the
    // caller, so it is deleted here.
    delete columnLay_->takeAt(0);
    columnLay_->insertWidget(0, header);
  }
  header_ = header;
  switch_->update();

  // The ambient background is made for a look: a new one takes the column over.
  QWidget* old = ambient_;
  // The column is a child of the old background and has to leave it before that one is retired, or
  // the tabs would go with it. Changing the parent of a widget hides it, hence the show() below.
  column_->setParent(nullptr);
  auto* ambient = new LuxAmbient(c, column_);
  ambient->setObjectName(QStringLiteral("insightsAmbient"));
  layout()->addWidget(ambient);
  column_->show();
  ambient_ = ambient;
  if (old) retireWidget(old);
}
