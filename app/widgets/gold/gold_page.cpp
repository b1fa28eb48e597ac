/*
 * Builds a page as a fixed-height bar stacked over a backdrop that takes the remaining height and
 * holds the body inside a width-limited column. The constructor makes this frame once; later calls
 * swap only the title, the body or the actions within it. A tap on the arrow asks the enclosing
 * navigator to pop, and syncBack shows the arrow only while there is something to go back to. A
 * change of dark mode repaints the page and then calls the lookChanged hook.
 */
#include "gold_page.h"

#include <QAbstractScrollArea>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>

#include "backdrops.h"
#include "controls.h"
#include "core/ui/icon.h"
#include "core/ui/max_width_column.h"
#include "core/ui/navigator.h"
#include "gold_tap.h"
#include "palette.h"
#include "theme/app_theme.h"

namespace crm_lux {

// The page bar's background; its children follow the look on their own.
class LuxPage::Bar : public PaintedWidget {
 public:
  using PaintedWidget::PaintedWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Lux::now().bg());
  }
};

namespace {

// The bar's back arrow.
class BackArrow : public LuxTapWidget {
 public:
  explicit BackArrow(QWidget* parent = nullptr) : LuxTapWidget(parent) {
    // Named and labelled like every other page's back control.
    setObjectName(QStringLiteral("backButton"));
    setToolTip(QStringLiteral("ফিরে যান"));
    setAccessibleName(QStringLiteral("ফিরে যান"));
    setFixedSize(LuxPage::kBarHeight, LuxPage::kBarHeight);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath ink;
    // Centred in the 56-pixel square: 4 + 48 + 4.
    ink.addEllipse(QRectF(4, 4, 48, 48));
    paintInk(p, ink);
    drawIcon(p, QRectF(rect()), QStringLiteral("arrow_back"), Lux::now().goldText(), 24);
  }
};

}  // namespace

LuxPage::LuxPage(const QString& title, QWidget* body, const QList<QWidget*>& actions, QWidget* parent)
    : BackFollowing<Page>(parent) {
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);

  bar_ = new Bar(this);
  bar_->setFixedHeight(kBarHeight);
  auto* row = new QHBoxLayout(bar_);
  row->setContentsMargins(0, 0, 8, 0);
  row->setSpacing(0);
  auto* arrow = new BackArrow(bar_);
  arrow->setOnTap([this]() { goBack(); });
  back_ = arrow;
  row->addWidget(back_);
  row->addSpacing(16);
  title_ = new LuxGoldText(title, 17, bar_);
  title_->setMaxLines(1);
  title_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  row->addWidget(title_, 1, Qt::AlignVCenter);
  actionsBox_ = new QWidget(bar_);
  auto* actionsRow = new QHBoxLayout(actionsBox_);
  actionsRow->setContentsMargins(0, 0, 0, 0);
  actionsRow->setSpacing(4);
  row->addWidget(actionsBox_, 0, Qt::AlignVCenter);
  lay->addWidget(bar_);

  // The body centred at the top, at most kMaxBodyWidth wide, over the whole height.
  column_ = new MaxWidthColumn(nullptr, kMaxBodyWidth, {.followChild = true, .childHints = true});
  backdrop_ = new LuxBackdrop(column_, this);
  lay->addWidget(backdrop_, 1);

  // These calls need column_, actionsBox_ and back_, so they come after the whole frame is built.
  setBody(body);
  setActions(actions);
  syncBack();
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) {
    update();  // the page and everything on it repaint in the new palette
    lookChanged();
  });
}

void LuxPage::setTitle(const QString& title) { title_->setText(title); }

void LuxPage::setBody(QWidget* body) {
  // Setting the current body again must not delete it. body_ is a QPointer, so a body destroyed
  // elsewhere reads as null here.
  if (body_ == body) return;
  if (body_) body_->deleteLater();
  body_ = body;
  if (auto* scroll = qobject_cast<QAbstractScrollArea*>(body)) {
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget turns the content's background fill on, so content set after this
    // call would hide the backdrop again.
    if (auto* area = qobject_cast<QScrollArea*>(body); area && area->widget())
      area->widget()->setAutoFillBackground(false);
  }
  column_->setChild(body);
}

void LuxPage::setActions(const QList<QWidget*>& actions) {
  QLayout* row = actionsBox_->layout();
  // takeAt hands over the layout item but leaves its widget a child of the box, so the two are
  // deleted separately. An action that is also in the new list survives and is added again below.
  while (QLayoutItem* item = row->takeAt(0)) {
    if (QWidget* w = item->widget(); w && !actions.contains(w)) w->deleteLater();
    delete item;
  }
  for (QWidget* a : actions)
    if (a) row->addWidget(a);
}

// isHidden reads the arrow's own flag, so the answer holds even before the page is shown.
bool LuxPage::showsBack() const { return !back_->isHidden(); }

void LuxPage::syncBack() { back_->setHidden(!Navigator::canGoBackFrom(this)); }

void LuxPage::goBack() {
  if (Navigator* nav = Navigator::of(this)) (void)nav->maybePop();
}

void LuxPage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Lux::now().bg());
}

}  // namespace crm_lux
