/*
 * Shows an admin the sales figures in sections chosen by chips, for a month, a year or all time. A
 * tap changes period_ or sec_; a new period goes on to _load(), while a new section goes straight
 * to rebuild(), which redraws subtitle, chips, period bar and body from the held state. build()
 * makes the frame anew at each change of theme and has to run before rebuild(), since it creates
 * the holders that rebuild() fills. The payouts section keeps a month and a ledger tab of its own
 * and does not depend on the sales reply.
 */
#include "admin_sales_report_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

#include "core/ui/centred_column.h"
#include "core/ui/max_width_column.h"
#include "core/bn_text.h"
#include "core/ui/scroll_list.h"
#include "core/ui/page_guard.h"
#include "screens/sales/admin_purchases_screen.h"
#include "screens/sales/sales_analysis.h"
#include "screens/sales/sales_overview.h"
#include "screens/sales/sales_report_text.h"
#include "screens/sales/sales_chart_card.h"
#include "screens/sales/sales_report_widgets.h"
#include "services/subscription_api.h"
#include "core/clock.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/navigator.h"
#include "screens/sales/writer_payments_state.h"
#include "screens/sales/writer_payments_tab.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "core/ui/tap_widget.h"

namespace {

// A bar arrow: a bare chevron of size 26 in the accent text colour on a 36-pixel target; disabled,
// muted at 35 % and inert.
class SalesChevron : public TapWidget {
 public:
  SalesChevron(const QString& icon, const QColor& colour, std::function<void()> onTap)
      : icon_(icon), colour_(colour) {
    setOnTap(std::move(onTap));
    setFixedSize(36, 36);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    drawIcon(p, QRectF(rect()), icon_, colour_, 26);
  }

 private:
  QString icon_;
  QColor colour_;
};

// Makes one arrow for either bar. A disabled arrow gets an empty handler as well as the disabled
// state. The result has no parent; the layout it is added to takes it over.
QWidget* salesArrow(const LuxColors& c, const QString& icon, bool enabled, std::function<void()> onTap,
                    const QString& name) {
  auto* b = new SalesChevron(icon, enabled ? c.accentText() : withAlphaPct(c.textMuted(), 35),
                             enabled ? std::move(onTap) : std::function<void()>());
  b->setObjectName(name);
  b->setEnabled(enabled);
  // Undoes the pointing hand set by the constructor, which would invite a tap.
  if (!enabled) b->setCursor(Qt::ArrowCursor);
  return b;
}

// The report's failure view: "📡", the error text and the retry button with its refresh icon.
QWidget* salesErrorView(const LuxColors& c, const QString& message, std::function<void()> onRetry) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("errorView"));
  auto* l = new QVBoxLayout(box);
  l->setAlignment(Qt::AlignCenter);
  l->setContentsMargins(24, 24, 24, 24);
  l->setSpacing(16);
  QLabel* icon = colourLabel(QStringLiteral("📡"), luxTextFont(34), c.text());
  icon->setObjectName(QStringLiteral("errorIcon"));
  icon->setAlignment(Qt::AlignCenter);
  l->addWidget(icon);
  QLabel* msg = colourLabel(message, luxTextFont(13, 400), c.textSoft(), true);
  // The message can come from the server's reply, so markup in it is shown as typed and not
  // rendered.
  msg->setTextFormat(Qt::PlainText);
  msg->setObjectName(QStringLiteral("errorText"));
  msg->setAlignment(Qt::AlignCenter);
  l->addWidget(msg);
  LuxGradientButtonOptions o;
  o.height = 46;
  o.icon = QStringLiteral("refresh");
  o.onTap = std::move(onRetry);
  auto* retry = new LuxGradientButton(c, QStringLiteral("আবার চেষ্টা করুন"), o);
  retry->setObjectName(QStringLiteral("retryButton"));
  retry->setFixedWidth(200);
  l->addWidget(retry, 0, Qt::AlignCenter);
  return box;
}

}  // namespace

// ---- payouts section ------------------------------------------------------------------------------

std::pair<int, int> AdminPayoutsSection::todayYm() {
  // The device clock's day, in the device's own zone.
  const QDate d = Clock::nowUtc().toLocalTime().date();
  return {d.year(), d.month()};
}

AdminPayoutsSection::AdminPayoutsSection(QWidget* parent)
    : QWidget(parent), bar_(new QWidget), body_(nullptr) {
  // Opens on the last finished month: in March 2025 that is February 2025, in January 2025 it is
  // December 2024.
  const auto [y, m] = todayYm();
  payYear_ = m == 1 ? y - 1 : y;
  payMonth_ = m == 1 ? 12 : m - 1;
  setObjectName(QStringLiteral("payoutsSection"));
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  bar_->setObjectName(QStringLiteral("payMonthBar"));
  // buildBar() casts this layout to QHBoxLayout, so the type has to stay the same in both places.
  new QHBoxLayout(bar_);
  l->addWidget(bar_);
  body_ = new QVBoxLayout;
  body_->setContentsMargins(0, 0, 0, 0);
  l->addLayout(body_, 1);
  // A change of theme redraws the bar only; the ledger tab is not replaced.
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) { buildBar(); });
  showMonth();
}

// Reads the clock at each call, so a bar rebuilt after the turn of the month is compared with the
// new month.
bool AdminPayoutsSection::isCurrentMonth() const {
  const auto [y, m] = todayYm();
  return payYear_ == y && payMonth_ == m;
}

QString AdminPayoutsSection::monthText() const {
  return bnMonthClamped(payMonth_) + QLatin1Char(' ') + luxBn(payYear_);
}

QString AdminPayoutsSection::captionText() const {
  return isCurrentMonth() ? QStringLiteral("এই মাস চলছে")
                          : QStringLiteral("এই মাসের বিক্রির ৪০% লেখকদের প্রাপ্য");
}

void AdminPayoutsSection::shift(int delta) {
  int m = payMonth_ + delta;
  int y = payYear_;
  // Carries whole years either way, so delta may exceed twelve. January 2025 with -1 gives month
  // 0, which becomes December 2024; December 2024 with 2 gives 14, which becomes February 2025.
  while (m < 1) {
    m += 12;
    --y;
  }
  while (m > 12) {
    m -= 12;
    ++y;
  }
  // Checked before the fields are written, so a refused step leaves month, bar and tab as they
  // were.
  const auto [ty, tm] = todayYm();
  if (y > ty || (y == ty && m > tm)) return;
  payYear_ = y;
  payMonth_ = m;
  showMonth();
}

// Refills the bar from payYear_ and payMonth_, which must already hold the month to show. The
// arrows are made anew too, so a pointer from prevButton() or nextButton() must not be kept across
// a step.
void AdminPayoutsSection::buildBar() {
  const LuxColors c = LuxColors::current();
  auto* row = static_cast<QHBoxLayout*>(bar_->layout());
  clearLayout(row);
  row->setContentsMargins(14, 8, 14, 4);
  row->setSpacing(8);
  prev_ = salesArrow(
      c, QStringLiteral("chevron_left"), true, [this]() { shift(-1); }, QStringLiteral("payPrev"));
  row->addWidget(prev_);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  QLabel* month = colourLabel(monthText(), luxTextFont(16, 700), c.text());
  month->setObjectName(QStringLiteral("payMonth"));
  month->setAlignment(Qt::AlignCenter);
  QLabel* caption =
      colourLabel(captionText(), luxTextFont(11.5, 500), isCurrentMonth() ? c.amber() : c.textMuted());
  caption->setObjectName(QStringLiteral("payCaption"));
  caption->setAlignment(Qt::AlignCenter);
  texts->addWidget(month);
  texts->addWidget(caption);
  row->addLayout(texts, 1);
  next_ = salesArrow(
      c, QStringLiteral("chevron_right"), !isCurrentMonth(), [this]() { shift(1); },
      QStringLiteral("payNext"));
  row->addWidget(next_);
}

void AdminPayoutsSection::showMonth() {
  buildBar();
  // tab_ is still null on the first call, from the constructor.
  if (tab_) retireWidget(tab_);
  tab_ = new WriterPaymentsTab(payYear_, payMonth_);
  body_->addWidget(tab_, 1);
}

// ---- page -----------------------------------------------------------------------------------------

namespace {

// The index is the section number held in sec_. The tests for 1, 2 and 4, the switch in
// buildBody() and the loop to five in buildChips() all rely on this order.
const char* const kSalesSections[] = {"📊 সারসংক্ষেপ", "📚 বই", "✍️ লেখক",
                                      "🧭 বিশ্লেষণ", "💸 পরিশোধ"};

}  // namespace

AdminSalesReportScreen::AdminSalesReportScreen(int initialSection)
    : initialSection_(initialSection), sec_(initialSection), root_(new QVBoxLayout(this)) {
  setObjectName(QStringLiteral("AdminSalesReportScreen"));
  root_->setContentsMargins(0, 0, 0, 0);
  // Year and month must be set before build(), because the period bar reads them at once.
  const auto [y, m] = todayYm();
  period_.year = y;
  period_.month = m;
  build();
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) { build(); });
}

void AdminSalesReportScreen::showEvent(QShowEvent* e) {
  Page::showEvent(e);
  if (loadedOnce_) return;
  // Set before the load starts, so another show event during the wait sends no second request.
  // Later shows keep the report held.
  loadedOnce_ = true;
  _load();
}

QString AdminSalesReportScreen::subtitleText() const {
  return QStringLiteral("শুধু একক বই বিক্রি · লেখক ") + luxBn(salesrep::writersPercent(data_)) +
         QStringLiteral("%");
}

bool AdminSalesReportScreen::_isFuture() const {
  const auto [y, m] = todayYm();
  return salesrep::isFuture(period_, y, m);
}

// Stepping quickly from May to April to March starts three loads. The guards of the first two fail
// when their replies arrive, so neither touches loading_, data_ or error_, and only March is
// drawn.
QCoro::Task<> AdminSalesReportScreen::_load() {
  const PageGuard guard = newLoad();
  const bool wasLoading = loading_;
  // The skeleton is for a page without a report. With one held, loading_ stays false and the old
  // figures remain until the reply.
  loading_ = data_.empty();
  const bool hadSelection = selBar_.has_value();
  selBar_.reset();
  // The first load finds loading_ already true and the skeleton already built, so nothing is
  // redrawn. A retry after a failed first load turns loading_ from false to true, and the rebuild
  // swaps the failure view for the skeleton.
  if (loading_ != wasLoading || (loading_ && error_)) {
    rebuild();
  } else if (hadSelection && chart_) {
    // Without a rebuild the old chart stays on screen, so its mark has to go to match the reset of
    // selBar_.
    chart_->clearSelection();
  }
  const ApiReply r = co_await SubscriptionApi::getSalesDashboard(period_.mode, period_.year, period_.month);
  // The page may have gone during the wait, so no member may be touched before this test.
  if (!guard) co_return;
  loading_ = false;
  if (isTrue(r["success"])) {
    data_ = r.data;
    error_.reset();
  } else {
    error_ = asText(r["message"], kLoadFailed);
  }
  rebuild();
}

void AdminSalesReportScreen::_shift(int delta) {
  period_ = salesrep::shifted(period_, delta);
  // The label follows the tap at once, while the body waits for the reply.
  buildPeriodBar();
  _load();
}

void AdminSalesReportScreen::_setMode(const QString& mode) {
  // Tapping the mode already set sends no request.
  if (mode == period_.mode) return;
  const auto [y, m] = todayYm();
  period_.mode = mode;
  // A new mode goes back to today: from March 2023, choosing the year mode shows the current year
  // and not 2023.
  period_.year = y;
  period_.month = m;
  buildPeriodBar();
  _load();
}

void AdminSalesReportScreen::setSection(int sec) {
  if (sec == sec_) return;
  sec_ = sec;
  // Forgets what the hero last counted to, so its count can run again when the overview is opened.
  heroKey_.clear();
  rebuild();
}

void AdminSalesReportScreen::setBookSort(const QString& key) {
  bookSort_ = key;
  // The key is kept in any case. Under the skeleton or the failure view rowsSection_ is -1 and
  // there are no rows to refill.
  if (sec_ == 1 && list_ && rowsSection_ > 0) fillBookRows();
}

// Widgets take their colours when made, so a change of theme replaces the whole frame. What has to
// survive is moved out or read first, then root_ is cleared, and rebuild() comes last because it
// fills the new holders.
void AdminSalesReportScreen::build() {
  const LuxColors c = LuxColors::current();
  // The payouts section and the search fields outlive a change of look: their month and texts stay.
  if (payouts_) payouts_->setParent(this);
  if (payouts_) payouts_->hide();
  for (QWidget* h : {bookSearchHolder_.data(), writerSearchHolder_.data()})
    if (h) retireWidget(detachable(h));
  // Read before searchHolder() points bookSearch_ and writerSearch_ at new fields; the new fields
  // start with these texts, so a search under way carries on.
  const QString bookText = bookSearch_ ? bookSearch_->text() : QString();
  const QString writerText = writerSearch_ ? writerSearch_->text() : QString();
  auto searchHolder = [&](const QString& hint, const QString& text, const char* name,
                          QPointer<QLineEdit>& field) {
    QLineEdit* f = luxSearchField(c, hint, text, true);
    f->setObjectName(QString::fromLatin1(name));
    field = f;
    // Typing refills the rows and does not call rebuild(), which would take the field out of the
    // list in mid-word.
    connect(f, &QLineEdit::textChanged, this, [this]() {
      if (!list_ || rowsSection_ < 0) return;
      if (sec_ == 1) fillBookRows();
      if (sec_ == 2) fillWriterRows();
    });
    auto* holder = luxInset(f, 16, 0, 16, 10);
    holder->setParent(this);
    holder->hide();
    return holder;
  };
  bookSearchHolder_ =
      searchHolder(QStringLiteral("বই বা লেখকের নাম খুঁজুন…"), bookText, "bookSearch", bookSearch_);
  writerSearchHolder_ =
      searchHolder(QStringLiteral("লেখকের নাম খুঁজুন…"), writerText, "writerSearch", writerSearch_);

  clearLayout(root_);
  // The old list went with the layout. rebuild() below reaches detachable(), which calls through
  // list_, so no stale pointer may remain.
  list_ = nullptr;
  auto* body = new QWidget;
  QVBoxLayout* col = centredColumn(body, kMaxWidth);
  const LuxPageHeader header = luxPageHeader(c, this, QStringLiteral("বিক্রি প্রতিবেদন"), subtitleText());
  subtitle_ = header.subtitle;
  LuxIconButtonOptions ro;
  ro.tooltip = QStringLiteral("নতুন করে আনুন");
  auto* refresh = new LuxIconButton(
      c, QStringLiteral("refresh"),
      [this]() {
        if (sec_ == 4)
          rebuild();
        else
          _load();
      },
      ro);
  refresh->setObjectName(QStringLiteral("refreshButton"));
  static_cast<QHBoxLayout*>(header.widget->layout())->addWidget(refresh);
  col->addWidget(header.widget);
  chipsHolder_ = new QWidget;
  chipsHolder_->setObjectName(QStringLiteral("sectionRow"));
  new QHBoxLayout(chipsHolder_);
  auto* chipScroll = new QScrollArea;
  chipScroll->setWidget(chipsHolder_);
  chipScroll->setWidgetResizable(true);
  chipScroll->setFrameShape(QFrame::NoFrame);
  // With both scroll bars off the row keeps its full 46 pixels for the chips and scrolls sideways
  // when the page is narrow.
  chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  chipScroll->setFixedHeight(46);
  chipScroll->setStyleSheet(QStringLiteral("background: transparent;"));
  chipScroll->viewport()->setAutoFillBackground(false);
  chipsHolder_->setAutoFillBackground(false);
  col->addWidget(chipScroll);
  periodHolder_ = new QWidget;
  periodHolder_->setObjectName(QStringLiteral("periodBar"));
  new QHBoxLayout(periodHolder_);
  col->addWidget(periodHolder_);
  auto* holder = new QWidget;
  content_ = new QVBoxLayout(holder);
  content_->setContentsMargins(0, 0, 0, 0);
  col->addWidget(holder, 1);
  root_->addWidget(new LuxAmbient(c, body));
  rebuild();
}

void AdminSalesReportScreen::rebuild() {
  if (subtitle_) subtitle_->setText(subtitleText());
  buildChips();
  buildPeriodBar();
  buildBody();
}

void AdminSalesReportScreen::buildChips() {
  const LuxColors c = LuxColors::current();
  auto* row = static_cast<QHBoxLayout*>(chipsHolder_->layout());
  clearLayout(row);
  row->setContentsMargins(16, 4, 16, 6);
  row->setSpacing(8);
  // The last argument tells a chip whether it was selected when last drawn, and is unset on the
  // first draw. Going from section 0 to 1, chip 0 gets true and is now unselected, while chip 1
  // gets false and is now selected.
  for (int i = 0; i < 5; ++i) {
    auto* chip = new SalesPill(
        c, QString::fromUtf8(kSalesSections[i]), i == sec_, SalesPill::Look::gradient,
        [this, i]() { setSection(i); }, shownSec_ < 0 ? std::nullopt : std::optional<bool>(i == shownSec_));
    chip->setObjectName(QStringLiteral("section%1").arg(i));
    row->addWidget(chip);
  }
  // Has to follow the loop; set earlier, it would make each chip's old state equal its new one.
  shownSec_ = sec_;
  row->addStretch(1);
}

void AdminSalesReportScreen::buildPeriodBar() {
  const LuxColors c = LuxColors::current();
  auto* row = static_cast<QHBoxLayout*>(periodHolder_->layout());
  clearLayout(row);
  periodHolder_->setVisible(sec_ != 4);
  // The payouts section brings its own month bar, so this one stays empty and hidden there.
  if (sec_ == 4) return;
  row->setContentsMargins(16, 2, 16, 8);
  row->setSpacing(6);
  auto* segs = new QWidget;
  segs->setFixedWidth(190);
  auto* sl = new QHBoxLayout(segs);
  sl->setContentsMargins(0, 0, 0, 0);
  sl->setSpacing(4);
  // The first of each pair is the mode itself, compared with period_.mode and sent with the
  // request; the second is its label.
  const std::pair<const char*, const char*> modes[] = {{"month", "মাস"}, {"year", "বছর"}, {"all", "সব সময়"}};
  for (const auto& [key, label] : modes) {
    const QString k = QString::fromLatin1(key);
    auto* seg = new SalesPill(c, QString::fromUtf8(label), period_.mode == k, SalesPill::Look::tint,
                              [this, k]() { _setMode(k); });
    seg->setObjectName(QStringLiteral("mode-") + k);
    seg->setMinimumWidth(10);
    // Ignored makes the width independent of the label, so the three segments share the 190 pixels
    // evenly: less two gaps of 4, about 61 each.
    seg->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    sl->addWidget(seg, 1);
  }
  row->addWidget(segs);
  row->addStretch(1);
  // All time has no neighbour to step to, so arrows and live dot are left out.
  const bool all = period_.mode == QLatin1String("all");
  if (!all)
    row->addWidget(salesArrow(
        c, QStringLiteral("chevron_left"), true, [this]() { _shift(-1); }, QStringLiteral("periodPrev")));
  if (!all && isTrue(json::at(data_, "is_current"))) {
    auto* dot = new LuxLiveDot(c.green(), 8);
    dot->setObjectName(QStringLiteral("liveDot"));
    row->addWidget(dot);
  }
  QWidget* label =
      salesElided(salesrep::periodLabel(period_), luxTextFont(14.5, 700), c.text(), "periodLabel");
  label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  row->addWidget(label);
  if (!all)
    row->addWidget(salesArrow(
        c, QStringLiteral("chevron_right"), !_isFuture(), [this]() { _shift(1); },
        QStringLiteral("periodNext")));
  row->addStretch(1);
}

// Moves a search holder out of the list, which would otherwise delete it as a child when it goes.
// Call it while list_ still points to that list, so that the event filter can be removed; a null
// holder passes through.
QWidget* AdminSalesReportScreen::detachable(QWidget* w) {
  if (!w) return w;
  if (list_) w->removeEventFilter(list_);
  w->hide();
  w->setParent(this);
  return w;
}

// Shows one view, tested in a fixed order. Payouts come first because they need no sales reply.
// Loading comes before the error because a retry keeps error_ until its reply arrives, and the
// failure view would otherwise stay in place of the skeleton.
void AdminSalesReportScreen::buildBody() {
  if (!content_) return;
  const LuxColors c = LuxColors::current();
  detachable(bookSearchHolder_);
  detachable(writerSearchHolder_);
  if (payouts_ && payouts_->parentWidget() != this) {
    payouts_->hide();
    payouts_->setParent(this);
  }
  // Whatever is still in content_ goes here, so the kept widgets must be back with the page by
  // now.
  clearLayout(content_);
  list_ = nullptr;
  chart_ = nullptr;
  rowsSection_ = -1;
  if (sec_ == 4) {
    // Made on the first visit and then reused, so the month chosen outlasts a look at other
    // sections.
    if (!payouts_) payouts_ = new AdminPayoutsSection;
    content_->addWidget(payouts_, 1);
    // The section was hidden explicitly when it was moved out, and adding it to a layout does not
    // undo that.
    payouts_->show();
    return;
  }
  if (loading_) {
    content_->addWidget(luxSkeletonStack(c, {.count = 4, .first = 190, .rest = 120, .radius = 24, .top = 4}));
    return;
  }
  if (error_) {
    content_->addWidget(salesErrorView(c, *error_, [this]() { _load(); }), 1);
    return;
  }
  auto* list = new ScrollList;
  list->setObjectName(QStringLiteral("reportList"));
  list->setIndicatorColour(c.accent());
  list->setOnRefresh([this]() { return _load(); });
  // Set before the switch, since the overview adds its cards through list_.
  list_ = list;
  switch (sec_) {
    case 0:
      addOverview(c);
      break;
    case 1:
      addBooks(c);
      break;
    case 2:
      addWriters(c);
      break;
    default:
      addSalesAnalysis(c, data_, list_);
      break;
  }
  content_->addWidget(list);
}

// ---- overview -------------------------------------------------------------------------------------

void AdminSalesReportScreen::addOverview(const LuxColors& c) {
  auto add = [this](QWidget* card, int index) {
    list_->addWidget(luxInset(new LuxRise(card, index), 16, 0, 16, 12));
  };
  add(sales_overview::hero(c, data_, period_, heroKey_), 0);
  add(sales_overview::splitCard(c, data_), 1);
  // Shares index 2 with the key figures, so the cards after it keep their numbers with or without
  // it.
  if (json::at(data_, "company_only").is_object()) add(sales_overview::companyOnlyCard(c, data_), 2);
  add(sales_overview::kpiGrid(c, data_), 2);
  SalesChartCard::Callbacks cb;
  // The callbacks store the chart's choices in the page, and the constructor call below hands them
  // back, so a rebuild gives a new chart with the same choices.
  cb.onCopies = [this](bool copies) { chartCopies_ = copies; };
  cb.onSelect = [this](std::optional<int> s) { selBar_ = s; };
  chart_ = new SalesChartCard(c, data_, period_, chartCopies_, selBar_, cb);
  add(chart_, 3);
  add(sales_overview::verifyCard(c, data_, [this]() { openCentre(); }), 4);
  add(sales_overview::topBooksCard(c, data_, [this]() { setSection(1); }), 5);
  add(sales_overview::adviceCard(c, data_, period_), 6);
  auto* foot = new QWidget;
  foot->setFixedHeight(16);
  list_->addWidget(foot);
}

QCoro::Task<> AdminSalesReportScreen::openCentre() {
  Navigator* nav = Navigator::of(this);
  if (!nav) co_return;
  // Taken before the wait: the page may be gone when push() finishes, and the reload must then not
  // run. The reload picks up purchases changed in the meantime.
  const PageGuard guard(this);
  co_await nav->push(new AdminPurchasesScreen);
  if (!guard.alive()) co_return;
  _load();
}
