/*
 * Draws the report pages' controls by hand and builds their shared bar, loading and error widgets.
 * Each painted control keeps its look in a few members: a setter changes them and asks for a
 * repaint, and paintEvent reads them back. A tap is only reported, by signal or callback, and
 * leaves the control's own state alone, so the owner answers it with setPosition, setCurrent or
 * setBusy. The builder functions return objects without a parent; the caller has to put them into
 * a layout or parent, which then owns them.
 */
#include "work_report_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "core/ui/back_arrow.h"
#include "core/ui/busy_arc.h"
#include "core/ui/fonts.h"
#include "core/ui/icon.h"
#include "core/ui/navigator.h"
#include "core/ui/paint.h"
#include "widgets/colour_label.h"
#include "core/ui/press_pick.h"

namespace {
// Opaque gold for fills, outlines and the outlined button's spinner, the same in the light and
// dark looks. Text and icon ink uses the theme's gold() instead.
constexpr quint32 kWorkReportGold = 0xFFD4AF37;
}  // namespace

// ---- tab bar ----

WorkReportTabBar::WorkReportTabBar(QStringList labels, const AppColors& c, QWidget* parent)
    : QWidget(parent), labels_(std::move(labels)), colors_(c) {
  setFixedHeight(46);
  setCursor(Qt::PointingHandCursor);
}

void WorkReportTabBar::setPosition(double position) {
  position_ = position;
  update();
}

// Equal integer columns shared by painting and hit testing, so a tap lands on the tab that is
// drawn there. 360 wide with 3 labels gives 120 each, tab 2 starting at 240. The lower bound of 1
// avoids dividing by zero when there are no labels.
QRect WorkReportTabBar::tabRect(int index) const {
  const int n = std::max<int>(1, int(labels_.size()));
  const int w = width() / n;
  return {index * w, 0, w, height()};
}

void WorkReportTabBar::mousePressEvent(QMouseEvent* e) {
  pick_.press(e, indexUnder(int(labels_.size()), e->position(), [this](int i) { return tabRect(i); }));
  QWidget::mousePressEvent(e);
}

void WorkReportTabBar::mouseReleaseEvent(QMouseEvent* e) {
  const int i =
      pick_.release(e, indexUnder(int(labels_.size()), e->position(), [this](int i) { return tabRect(i); }));
  // A negative index means the press and release picked no tab, so nothing is emitted.
  if (i >= 0) emit tapped(i);
}

void WorkReportTabBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(QRect(0, height() - 1, width(), 1), colors_.border());
  // The position may lie between two tabs during a swipe; the bold gold label changes at the
  // halfway point. 0.4 rounds to tab 0, 0.5 to tab 1.
  const int current = int(std::lround(position_));
  for (int i = 0; i < labels_.size(); ++i) {
    p.setFont(fonts::textPx(14, i == current ? 700 : 500));
    p.setPen(i == current ? colors_.gold() : colors_.textMuted());
    p.drawText(tabRect(i).adjusted(4, 0, -4, -3), Qt::AlignCenter, labels_[i]);
  }
  // The line moves with the unrounded position, inset 12 at each side. At 360 wide with 2 labels
  // and position 0.5, w is 180 and the line runs from 102 for 156. It is painted last so that it
  // covers the border below it.
  const double w = width() / double(std::max<qsizetype>(1, labels_.size()));
  p.fillRect(QRectF(position_ * w + 12, height() - 3, w - 24, 3), argb(kWorkReportGold));
}

// ---- period chip ----

WorkReportPeriodChip::WorkReportPeriodChip(const QString& text, bool selected, const AppColors& c,
                                           QWidget* parent)
    : QAbstractButton(parent), selected_(selected), colors_(c) {
  setText(text);
  setCursor(Qt::PointingHandCursor);
  setFont(fonts::textPx(13.5, selected ? 700 : 500));
}

void WorkReportPeriodChip::setSelected(bool selected) {
  selected_ = selected;
  // The weight has to change here as well as in the constructor, because sizeHint measures with
  // the current font.
  setFont(fonts::textPx(13.5, selected ? 700 : 500));
  update();
}

QSize WorkReportPeriodChip::sizeHint() const {
  // 16 of padding on each side of the text: a 60 wide text asks for 92.
  return {QFontMetrics(font()).horizontalAdvance(text()) + 32, 36};
}

WorkReportPeriodChipRow::WorkReportPeriodChipRow(QList<Period> periods, const QString& current,
                                                 const AppColors& c, const QMargins& margins,
                                                 std::function<void(const QString& key)> onPick,
                                                 QWidget* parent)
    : QWidget(parent), periods_(std::move(periods)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(margins);
  row->setSpacing(8);
  for (const Period& period : periods_) {
    // Periods keep bare char pointers that setCurrent and chip read again later, so the strings
    // must outlive the row; literals do. The callback gets its own QString copy.
    const QString key = QLatin1String(period.key);
    auto* chip = new WorkReportPeriodChip(QString::fromUtf8(period.name), key == current, c);
    chip->setObjectName(QStringLiteral("periodChip_") + key);
    connect(chip, &QAbstractButton::clicked, this, [onPick, key]() {
      if (onPick) onPick(key);
    });
    row->addWidget(chip);
    chips_ << chip;
  }
  row->addStretch(1);
}

void WorkReportPeriodChipRow::setCurrent(const QString& key) {
  // chips_ and periods_ run in step by index. A key that matches no period leaves every chip
  // unselected.
  for (int i = 0; i < chips_.size(); ++i) chips_[i]->setSelected(key == QLatin1String(periods_[i].key));
}

WorkReportPeriodChip* WorkReportPeriodChipRow::chip(const QString& key) const {
  for (int i = 0; i < chips_.size(); ++i)
    if (key == QLatin1String(periods_[i].key)) return chips_[i];
  return nullptr;
}

void WorkReportPeriodChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Half a pixel of inset keeps the 1 wide outline inside the widget and on pixel centres. The
  // radius of half the height makes a pill: 36 high gives 17.5.
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const QColor gold = argb(kWorkReportGold);
  p.setPen(selected_ ? QPen(gold, 1) : QPen(colors_.isDark ? argb(0x33FFFFFF) : argb(0x22000000), 1));
  p.setBrush(selected_ ? withAlphaPct(gold, 22) : colors_.card());
  p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
  p.setPen(selected_ ? colors_.gold() : colors_.textMuted());
  p.drawText(rect(), Qt::AlignCenter, text());
}

// ---- range arrow ----

WorkReportIconButton::WorkReportIconButton(const QString& icon, const AppColors& c, QWidget* parent)
    : FlatIconButton(icon,
                     FlatIconLook{.ink = c.gold(),
                                  .hoverPct = 14,
                                  .pressPct = 14,
                                  .discWhileDisabled = false,
                                  .disabledOpacity = 0.4,
                                  .iconPx = 26},
                     parent) {}

// ---- busy button ----

WorkReportBusyButton::WorkReportBusyButton(const QString& text, const QString& busyText, const QString& icon,
                                           bool filled, const AppColors& c, QWidget* parent)
    : QAbstractButton(parent),
      busyText_(busyText),
      icon_(icon),
      filled_(filled),
      colors_(c),
      arc_(shortBusyArc(filled ? QColor(Qt::black) : argb(kWorkReportGold), 18, 2, this)) {
  setText(text);
  setCursor(Qt::PointingHandCursor);
  setFont(fonts::textPx(14, 700));
  setMinimumHeight(46);
  // An explicitly hidden child stays hidden when the button is shown, so the spinner waits for
  // setBusy.
  arc_->hide();
}

// Disabling the button is what stops taps during the work. Setting busy to false enables it
// whatever its state was before, so a page with another reason to disable it must do so
// afterwards.
void WorkReportBusyButton::setBusy(bool busy) {
  busy_ = busy;
  setEnabled(!busy);
  arc_->setVisible(busy);
  // The button's size has not changed but its text has, which moves the centred content. The
  // handler ignores its argument, so it can be called directly to place the spinner again.
  resizeEvent(nullptr);
  update();
}

QSize WorkReportBusyButton::sizeHint() const {
  const QFontMetrics fm(font());
  // The wider of the two texts counts, so going busy does not change the wanted width. Texts of 80
  // and 100 ask for 164.
  return {std::max(fm.horizontalAdvance(text()), fm.horizontalAdvance(busyText_)) + 64, 46};
}

// The centred group of a 20 wide icon slot, a gap of 8 and the shown text. At 164 wide, a text of
// 80 makes the group 108 wide, starting at 28. Painting and spinner placement both use it, so icon
// and spinner share one slot.
QRectF WorkReportBusyButton::contentBox() const {
  const QFontMetricsF fm(font());
  const double w = 20 + 8 + fm.horizontalAdvance(shownText());
  return {(width() - w) / 2, 0, w, double(height())};
}

void WorkReportBusyButton::resizeEvent(QResizeEvent*) {
  const QRectF box = contentBox();
  // An 18 spinner in the 20 wide slot, hence the offset of 1.
  arc_->setGeometry(int(box.left()) + 1, (height() - 18) / 2, 18, 18);
}

void WorkReportBusyButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor gold = argb(kWorkReportGold);
  // Half of the 1.5 wide pen, so the outline is not cut off at the widget's edge.
  const QRectF r = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
  const QColor ink = filled_ ? QColor(Qt::black) : colors_.gold();
  if (filled_) {
    p.setPen(Qt::NoPen);
    p.setBrush(busy_ ? withAlphaPct(gold, 60) : gold);
  } else {
    p.setPen(QPen(withAlphaPct(gold, busy_ ? 45 : 90), 1.5));
    p.setBrush(Qt::NoBrush);
  }
  p.drawRoundedRect(r, 12, 12);
  const QRectF box = contentBox();
  if (!busy_) drawIcon(p, QRectF(box.left(), (height() - 20) / 2.0, 20, 20), icon_, ink, 20);
  p.setFont(font());
  p.setPen(ink);
  p.drawText(QRectF(box.left() + 28, 0, box.width() - 28, height()), Qt::AlignVCenter | Qt::AlignLeft,
             shownText());
}

QWidget* workReportLoadingBox(const AppColors& c) {
  auto* holder = new QWidget;
  holder->setObjectName(QStringLiteral("loadingSpinner"));
  auto* lay = new QVBoxLayout(holder);
  // Stretches of 1 above and 2 below set the spinner higher than the middle: 300 of spare height
  // splits into 100 and 200.
  lay->addStretch(1);
  auto* arc = new BusyArc(c.gold(), 3, 30);
  arc->setFixedSize(36, 36);
  lay->addWidget(arc, 0, Qt::AlignHCenter);
  lay->addStretch(2);
  return holder;
}

QWidget* workReportErrorBox(const AppColors& c, const QString& message, std::function<void()> onRetry) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("errorBox"));
  auto* lay = new QVBoxLayout(box);
  lay->setContentsMargins(24, 24, 24, 24);
  lay->setSpacing(14);
  lay->addStretch(1);
  QLabel* text = colourLabel(message, fonts::textPx(14.5, 500), c.text(), true);
  text->setObjectName(QStringLiteral("errorText"));
  text->setAlignment(Qt::AlignCenter);
  lay->addWidget(text);
  auto* retry = new QPushButton(QStringLiteral("আবার চেষ্টা করুন"));
  retry->setObjectName(QStringLiteral("retryButton"));
  retry->setCursor(Qt::PointingHandCursor);
  retry->setFont(fonts::textPx(14, 700));
  // The argument fills both the text and the border colour. name() writes it without alpha.
  retry->setStyleSheet(
      QStringLiteral("QPushButton{color:%1;background:transparent;border:1.5px solid %1;border-radius:12px;"
                     "padding:9px 22px}")
          .arg(c.gold().name()));
  // The box is the context, so the callback goes when the box does. It is run unchecked and must
  // not be empty.
  QObject::connect(retry, &QPushButton::clicked, box, std::move(onRetry));
  lay->addWidget(retry, 0, Qt::AlignHCenter);
  lay->addStretch(2);
  return box;
}

WorkReportBar workReportBar(QWidget* page, const AppColors& c, const QString& title) {
  WorkReportBar bar;
  bar.row = new QHBoxLayout;
  bar.row->setContentsMargins(8, 6, 8, 0);
  bar.row->setSpacing(6);
  bar.back = new BackArrowButton(c.text());
  bar.back->setObjectName(QStringLiteral("backButton"));
  // The navigator is looked up at the tap, so the bar can be built before the page has been
  // pushed.
  QObject::connect(bar.back, &QAbstractButton::clicked, page, [page]() {
    if (Navigator* nav = Navigator::of(page)) nav->maybePop();
  });
  bar.row->addWidget(bar.back);
  QLabel* label = colourLabel(title, fonts::textPx(18, 700), c.text());
  label->setObjectName(QStringLiteral("pageTitle"));
  // The stretch gives the title the spare width and pushes buttons added later to the right end.
  bar.row->addWidget(label, 1);
  return bar;
}

WorkReportIconButton* workReportRefresh(const AppColors& c, QObject* context, std::function<void()> onTap) {
  auto* refresh = new WorkReportIconButton(QStringLiteral("refresh"), c);
  refresh->setObjectName(QStringLiteral("refreshButton"));
  refresh->setToolTip(QStringLiteral("রিফ্রেশ"));
  // As with the retry button, onTap is called without a check and must hold a function.
  QObject::connect(refresh, &QAbstractButton::clicked, context, std::move(onTap));
  return refresh;
}
