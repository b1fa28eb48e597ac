/*
 * Shows a writer's referral income from one report: the current rate, the rules, totals, and the
 * people and money of a chosen week, month, year or all time. The chosen period and the anchor
 * date make up the request; chips and arrows change one of them and call _load, which stores the
 * reply in report_ and moves the anchor to the date the reply names. _body then discards the old
 * content and builds a spinner, an error or the list anew from those fields. Widgets therefore
 * hold no lasting state: what must outlive them, such as whether the rules are open, is kept in
 * the page. buildUi has to come before the first _load, because it makes the holder that _body
 * fills.
 */
#include "writer_referral_screen.h"

#include <QAbstractButton>
#include <QHash>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/bn_text.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/json_fields.h"
#include "core/referral_text.h"
#include "core/ui/max_width_column.h"
#include "core/ui/busy_arc.h"
#include "core/ui/flat_icon_button.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/paint.h"
#include "core/ui/scroll_list.h"
#include "services/referral_api.h"
#include "theme/app_theme.h"
#include "widgets/colour_label.h"
#include "widgets/fit_text.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/lux/lux_ui.h"

namespace {

// Looked up at each call instead of being stored, so content rebuilt after a theme change gets the
// new green.
QColor referralGreen() { return LuxColors::current().green(); }

LuxTintBox* referralCard(const QColor& fill, const QColor& border, const char* name) {
  auto* box = new LuxTintBox(fill, border, 16);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

// The shift row's arrows: the icon in gold, faint while disabled, a soft disc under the pointer.
// A period arrow, in the theme's gold as it is when painted.
FlatIconButton* referralArrow(const QString& icon) {
  return new FlatIconButton(icon, []() {
    const AppColors c = AppColors::current();
    return FlatIconLook{.ink = c.gold(),
                        .off = withAlphaPct(c.textMuted(), 45),
                        .hoverPct = 12,
                        .pressPct = 22,
                        .discWhileDisabled = false,
                        .iconPx = 26};
  });
}

// A titled tile that opens and closes its text.
class ReferralRulesTile : public QWidget {
 public:
  // Takes over the body label by placing it in its own layout. The page passes in the starting
  // state and hears of later changes through onToggle, because the tile itself is thrown away at
  // each rebuild.
  ReferralRulesTile(const QString& title, QLabel* body, bool open, std::function<void(bool)> onToggle)
      : body_(body), onToggle_(std::move(onToggle)) {
    const AppColors c = AppColors::current();
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    header_ = new QPushButton;
    header_->setObjectName(QStringLiteral("rulesHeader"));
    header_->setCursor(Qt::PointingHandCursor);
    header_->setFlat(true);
    header_->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent}"));
    // The title is drawn by a child label and the button has no text of its own, so without this a
    // screen reader would find a nameless button.
    header_->setAccessibleName(title);
    auto* h = new QHBoxLayout(header_);
    h->setContentsMargins(14, 10, 10, 10);
    h->setSpacing(8);
    QLabel* t = luxLabel(title, 14, 700, c.text(), {.wrap = true, .name = "rulesTitle"});
    // The label covers most of the header. It has to let clicks through so that the button under
    // it gets them; the chevron does the same.
    t->setAttribute(Qt::WA_TransparentForMouseEvents);
    h->addWidget(t, 1);
    // Made without an icon name; the setOpen call at the end of the constructor supplies it.
    chevron_ = new Icon(QString(), 24, c.textMuted());
    chevron_->setAttribute(Qt::WA_TransparentForMouseEvents);
    h->addWidget(chevron_, 0, Qt::AlignVCenter);
    header_->setMinimumHeight(48);
    l->addWidget(header_);
    auto* inner = new QWidget;
    auto* il = new QVBoxLayout(inner);
    il->setContentsMargins(14, 0, 14, 14);
    il->addWidget(body_);
    inner_ = inner;
    l->addWidget(inner);
    QObject::connect(header_, &QPushButton::clicked, this, [this]() { setOpen(!open_, true); });
    // Comes last because setOpen uses inner_ and chevron_. It passes false for tell, so putting a
    // remembered state back is not reported as a tap.
    setOpen(open, false);
  }
  bool isOpen() const { return open_; }
  QPushButton* header() const { return header_; }

 private:
  // The one place where the state changes, so the flag, the text's visibility and the chevron stay
  // in step. With tell set the owner is informed last, when the tile already shows the new state.
  void setOpen(bool open, bool tell) {
    open_ = open;
    inner_->setVisible(open);
    chevron_->setName(open ? QStringLiteral("expand_less") : QStringLiteral("expand_more"));
    if (tell && onToggle_) onToggle_(open);
  }
  QLabel* body_;
  QWidget* inner_ = nullptr;
  QPushButton* header_ = nullptr;
  Icon* chevron_ = nullptr;
  bool open_ = false;
  std::function<void(bool)> onToggle_;
};

}  // namespace

// ---- texts and figures --------------------------------------------------------------------------

QString WriterReferralScreen::_ymd(const QDate& date) {
  // The leading colons are needed: without them the name would resolve to this member, which takes
  // a single date.
  return ::_ymd(refYearOf(date), date.month(), date.day());
}

// Moves the anchor by d periods. Month and year go to the first day of the target, so a day the
// target month lacks cannot arise: 31 January plus one month is asked for as 1 February.
QDate WriterReferralScreen::shiftedAnchor(const QString& period, const QDate& from, int d) {
  const qint64 y = refYearOf(from);
  // The day may leave its month and relies on refDate to carry it: 29 January plus a week is
  // passed as day 36, 3 March minus a week as day -4. Widening before the multiplication keeps it
  // from overflowing an int.
  if (period == QLatin1String("week")) return refDate(y, from.month(), qint64(from.day()) + 7 * qint64(d));
  // The month may likewise run out of its year: December plus one is passed as month 13.
  if (period == QLatin1String("month")) return refDate(y, qint64(from.month()) + d, 1);
  return refDate(y + d, 1, 1);
}

// Tells whether there is nothing later to step to. All time has no neighbours, so it is at its end
// by definition.
bool WriterReferralScreen::atEndOf(const QString& period, const Json& report) {
  if (period == QLatin1String("all")) return true;
  const QString to = asText(json::at(json::at(report, "range"), "to"));
  const QString today = asText(json::at(report, "today"));
  // Compares the dates as text, which matches their order in time as long as both are zero-padded
  // year-month-day. A range up to 2024-05-10 is at the end when today is 2024-05-10 or earlier,
  // and not when today is 2024-05-11.
  return !(to < today);
}

QString WriterReferralScreen::_rangeLabel() const {
  if (period_ == QLatin1String("all")) return QStringLiteral("সব সময়");
  // The week's two ends are taken from the report and not worked out here, so this label changes
  // when the reply arrives. The month and year labels come from the anchor and change as soon as
  // an arrow is tapped.
  if (period_ == QLatin1String("week")) {
    const Json& range = json::at(report_, "range");
    return refDay(asText(json::at(range, "from"))) + QStringLiteral(" — ") +
           refDay(asText(json::at(range, "to")));
  }
  // Today stands in while there is no anchor, that is, until a reply has set one or an arrow has
  // been tapped.
  const QDate a = anchor_.value_or(crmToday());
  if (period_ == QLatin1String("month")) return bnMonthName(a.month()) + u' ' + luxBn(refYearOf(a));
  return luxBn(refYearOf(a));
}

// The form of the key follows the period: a year for all time, year and month for a year, a full
// date for a week or a month.
QString WriterReferralScreen::seriesLabelFor(const QString& period, const QString& key) {
  if (period == QLatin1String("all")) return luxBn(key);
  if (period == QLatin1String("year")) {
    // A key too short, not a number or out of range is named like January.
    bool ok = false;
    // Reads the two digits after the first dash: "2024-03" gives 3. The length test comes first
    // and leaves ok false for a short key, so "2024" and "2024-13" both end up at 1.
    const int month = key.size() < 7 ? 0 : key.mid(5, 2).toInt(&ok, 10);
    return bnMonthName(ok && month >= 1 && month <= 12 ? month : 1);
  }
  // A full date gets weekday, day and month: 2024-03-09 is shown as a Saturday, ৯ and the name of
  // March.
  const QDate d = refParse(key);
  return bnWeekday(Qt::DayOfWeek(d.dayOfWeek()), DayForm::short_) + QStringLiteral(", ") + luxBn(d.day()) +
         u' ' + bnMonthName(d.month());
}

// The result may refer into report_, so use it while building and do not hold it across a load,
// which replaces the report.
const Json& WriterReferralScreen::_sum(const char* key) const {
  return asMap(json::at(json::at(report_, "summary"), key));
}

QList<Json> WriterReferralScreen::objectsUnder(const char* key) const {
  return objectsOf(json::at(report_, key));
}

namespace {
// An entry without a count stands for one person, while a count of 0 stays 0. The period total and
// the entry cards both go through here, so they agree.
qint64 referralPeopleOf(const Json& entry) {
  const Json& count = json::at(entry, "count");
  return count.is_null() ? 1 : asInt(count);
}
}  // namespace

// Added up from the listed entries instead of being read from the report, so the figure matches
// the cards below it. Two entries, one with count 3 and one without a count, make 4 people.
qint64 WriterReferralScreen::periodPeople() const {
  qint64 sum = 0;
  for (const Json& e : objectsUnder("entries")) sum += referralPeopleOf(e);
  return sum;
}

// Sums the same amount field that each entry card prints, without working it out again from people
// and rate.
double WriterReferralScreen::periodMoney() const {
  double sum = 0;
  for (const Json& e : objectsUnder("entries")) sum += asDouble(json::at(e, "amount"));
  return sum;
}

// ---- page -----------------------------------------------------------------------------------------

WriterReferralScreen::WriterReferralScreen() : offsets_(new ScrollOffsetStore(this)) {
  setObjectName(QStringLiteral("WriterReferralScreen"));
  buildUi();
  // Labels and cards take their colours when they are made, so a theme change rebuilds the whole
  // page. The report is kept and no request is sent.
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) { buildUi(); });
  _load();
}

void WriterReferralScreen::buildUi() {
  const AppColors c = AppColors::current();
  fillGround(this, c.bg());
  // Runs again at each theme change. A widget accepts a new layout just when the old one is gone,
  // and deleting a layout does not delete the widgets it placed, so these are cleared out first.
  if (layout()) {
    clearLayout(layout());
    delete layout();
  }
  // The old list went with the old layout. bodyHolder_ is equally stale from here on and is set
  // again below, before _body reads it.
  list_ = nullptr;
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);

  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("appBar"));
  auto* bl = new QHBoxLayout(bar);
  bl->setContentsMargins(12, 8, 12, 8);
  bl->setSpacing(10);
  const LuxColors lux = LuxColors::current();
  bl->addWidget(luxBackButton(lux, this, QStringLiteral("arrow_back")));
  bl->addWidget(luxLabel(kTitle, 18, 700, c.text(), {.name = "pageTitle"}), 1);
  LuxIconButtonOptions ro;
  ro.tooltip = QStringLiteral("রিফ্রেশ");
  ro.size = 42;
  auto* refresh = new LuxIconButton(
      lux, QStringLiteral("refresh"), [this]() { _load(); }, ro);
  refresh->setObjectName(QStringLiteral("refreshButton"));
  bl->addWidget(refresh);
  root->addWidget(bar);

  auto* column = new QWidget;
  column->setObjectName(QStringLiteral("referralColumn"));
  bodyHolder_ = new QVBoxLayout(column);
  bodyHolder_->setContentsMargins(0, 0, 0, 0);
  bodyHolder_->setSpacing(0);
  // The column is limited to kMaxWidth, and the stretch gives it all the height the bar leaves.
  root->addLayout(centredRow(column, kMaxWidth), 1);
  _body();
}

QCoro::Task<> WriterReferralScreen::_load() {
  // Taken before the wait and tested right after it. If it no longer holds, the coroutine ends
  // without touching a member.
  const PageGuard guard = newLoad();
  loading_ = true;
  error_.reset();
  // Draws the waiting state before the request: the large spinner if there is no report yet, else
  // the list with a small spinner in place of the period's details.
  _body();
  // Both values are copied into the coroutine because a tap may change the members while it waits.
  // Without an anchor the date is sent empty.
  const QString period = period_;
  const QString date = anchor_ ? _ymd(*anchor_) : QString();
  const ApiReply r = co_await ReferralApi::myReferrals(period, date);
  if (!guard) co_return;
  loading_ = false;
  if (r.success()) {
    report_ = r.data;
    // Later steps count from the date the reply names, not from the one that was asked for. This
    // also gives the first load, which has no anchor, a starting point.
    anchor_ = refParse(asText(r["date"]));
  } else {
    // A failure leaves report_, period_ and anchor_ as they are, so the retry button asks for the
    // same period again.
    const QString message = r.message();
    error_ = message.isEmpty() ? kLoadFailed : message;
  }
  _body();
}

void WriterReferralScreen::_setPeriod(const QString& key) {
  // A tap on the chosen chip sends nothing. On a real change the anchor is kept, so the new period
  // is asked for with the same date.
  if (key == period_) return;
  period_ = key;
  _load();
}

// Does not check for the end of the range itself; it relies on shiftRow disabling the forward
// arrow there.
void WriterReferralScreen::_shift(int d) {
  anchor_ = shiftedAnchor(period_, anchor_.value_or(crmToday()), d);
  _load();
}

void WriterReferralScreen::_body() {
  if (!bodyHolder_) return;
  // Everything below the bar is dropped, so pointers to its widgets die here, which is why list_
  // is reset at once.
  clearLayout(bodyHolder_);
  list_ = nullptr;
  // The large spinner is just for a page with no report. Once there is one, the list stays up
  // during a reload, so the chips and the cards above them do not vanish.
  if (loading_ && report_.empty()) {
    // Forgets the open state whenever the list is not shown, so the next list decides from its
    // rules text again. A reload that keeps the list keeps the writer's choice.
    rulesOpen_.reset();
    bodyHolder_->addWidget(loadingView());
  } else if (error_) {
    rulesOpen_.reset();
    bodyHolder_->addWidget(errorView());
  } else {
    fillList();
  }
}

QWidget* WriterReferralScreen::loadingView() {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("loadingView"));
  auto* l = new QVBoxLayout(box);
  l->addWidget(new BusyArc(LuxColors::current().accent(), 3, 36), 0, Qt::AlignCenter);
  return box;
}

QWidget* WriterReferralScreen::errorView() {
  const AppColors c = AppColors::current();
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("errorView"));
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(24, 24, 24, 24);
  l->setSpacing(14);
  l->addStretch(1);
  // Dereferences error_, so this may run just while an error is set; _body tests that before
  // calling.
  QLabel* text = luxLabel(*error_, 14, 500, c.text(), {.wrap = true, .name = "errorText"});
  text->setAlignment(Qt::AlignCenter);
  l->addWidget(text);
  auto* retry = new QPushButton(kRetry);
  retry->setObjectName(QStringLiteral("retryButton"));
  retry->setCursor(Qt::PointingHandCursor);
  retry->setFont(luxTextFont(14, 600));
  retry->setStyleSheet(QStringLiteral("QPushButton{color:%1;border:1px solid %2;border-radius:10px;"
                                      "background:transparent;padding:8px 22px}"
                                      "QPushButton:hover{background:%3}")
                           .arg(c.gold().name(), withAlphaPct(c.gold(), 60).name(QColor::HexArgb),
                                withAlphaPct(c.gold(), 10).name(QColor::HexArgb)));
  connect(retry, &QPushButton::clicked, this, [this]() { _load(); });
  l->addWidget(retry, 0, Qt::AlignHCenter);
  // Twice the stretch used above the text, so the block sits above the middle: of 300 px to spare,
  // 100 go over it and 200 under it.
  l->addStretch(2);
  return box;
}

void WriterReferralScreen::fillList() {
  const AppColors c = AppColors::current();
  auto* list = new ScrollList;
  list->setObjectName(QStringLiteral("referralList"));
  list->setIndicatorColour(c.gold());
  // Hands the task back instead of dropping it, so the list can follow the reload to its end.
  list->setOnRefresh([this]() { return _load(); });
  // The offset store belongs to the page and is shared by the successive lists under one key, so a
  // scroll position need not be lost with the list that had it.
  list->setStorage(offsets_, QStringLiteral("referrals"));
  list_ = list;
  list->addWidget(luxSideInset(rateCard(), 12, 12));
  list->addWidget(luxSideInset(rulesTile(), 0, 12));
  list->addWidget(luxSideInset(totalsCard(), 0, 12));
  list->addWidget(luxSideInset(miniRow(), 0, 16));
  list->addWidget(luxSideInset(chipRow(), 0, 8));
  if (period_ != QLatin1String("all")) list->addWidget(luxSideInset(shiftRow(), 0, 8));
  // While a reload runs, report_ may still hold the previous period. Its total, series and entries
  // are therefore replaced by a spinner, so old figures do not stand under a newly chosen chip.
  if (loading_) {
    auto* spin = new QWidget;
    spin->setObjectName(QStringLiteral("periodSpinner"));
    auto* sl = new QVBoxLayout(spin);
    sl->setContentsMargins(0, 24, 0, 24);
    sl->addWidget(new BusyArc(LuxColors::current().accent(), 2.5, 22), 0, Qt::AlignCenter);
    list->addWidget(spin);
  } else {
    list->addWidget(luxSideInset(periodTotal(), 4, 16));
    if (!objectsUnder("series").isEmpty()) {
      // Built once and looked up by the period key, so a new period needs an entry here as well as
      // a chip.
      static const QHash<QString, QString> headings{
          {QStringLiteral("week"), QStringLiteral("দিন অনুযায়ী")},
          {QStringLiteral("month"), QStringLiteral("যেসব দিনে রেফারেল হয়েছে")},
          {QStringLiteral("year"), QStringLiteral("মাস অনুযায়ী")},
          {QStringLiteral("all"), QStringLiteral("বছর অনুযায়ী")}};
      list->addWidget(luxSideInset(
          luxLabel(headings.value(period_), 15, 700, c.text(), {.name = "seriesHeading"}), 0, 8));
      list->addWidget(luxSideInset(seriesCard(), 0, 16));
    }
    // Counts people, not cards: one entry can stand for several people.
    list->addWidget(luxSideInset(
        luxLabel(QStringLiteral("কারা এসেছেন (") + luxBn(periodPeople()) + QStringLiteral(" জন)"), 15, 700,
                 c.text(), {.name = "entriesHeading"}),
        0, 8));
    const QList<Json> entries = objectsUnder("entries");
    if (entries.isEmpty()) {
      QLabel* none = luxLabel(QStringLiteral("এই সময়ে কোনো রেফারেল নেই"), 13.5, 500, c.textMuted(),
                              {.wrap = true, .name = "noEntries"});
      none->setAlignment(Qt::AlignCenter);
      list->addWidget(luxSideInset(none, 12, 12));
    } else {
      for (const Json& e : entries) list->addWidget(luxSideInset(entryCard(e), 0, 10));
    }
  }
  QLabel* footer = luxLabel(
      QStringLiteral(
          "ℹ️ রেফারেলের হিসাব অ্যাডমিন বসান; "
          "এখানে "
          "আপনি "
          "শুধু "
          "দেখতে "
          "পারবেন। "
          "কোনো তথ্য ভুল মনে হলে অ্যাডমিনের সাথে যোগাযোগ করুন।"),
      12, 400, c.textMuted(), {.wrap = true, .name = "footer"});
  list->addWidget(luxSideInset(footer, 8, 28));
  bodyHolder_->addWidget(list);
}

QWidget* WriterReferralScreen::rateCard() {
  const AppColors c = AppColors::current();
  const QColor green = referralGreen();
  LuxTintBox* card = referralCard(withAlphaPct(green, 10), withAlphaPct(green, 30), "rateCard");
  auto* l = new QHBoxLayout(card);
  l->setContentsMargins(16, 14, 16, 14);
  l->setSpacing(14);
  l->addWidget(luxLabel(QStringLiteral("💰"), 28, 400, c.text()), 0, Qt::AlignTop);
  auto* col = new QVBoxLayout;
  col->setSpacing(4);
  col->addWidget(
      luxLabel(QStringLiteral("প্রতি রেফারেলে আপনি পাবেন"), 13, 500, c.textMuted(), {.wrap = true}));
  const Json& rate = json::at(report_, "rate");
  const double amount = asDouble(json::at(rate, "amount"));
  // A rate of zero or less is shown as not yet set. The start date belongs to a real rate, so it
  // is read just in this branch.
  if (amount > 0) {
    col->addWidget(luxLabel(refMoney(amount), 24, 800, green, {.name = "rateAmount"}));
    const QString since = asText(json::at(rate, "since"));
    if (!since.isEmpty())
      col->addWidget(luxLabel(refDay(since) + QStringLiteral(" থেকে এই রেট চালু"), 12, 500, c.textMuted(),
                              {.wrap = true, .name = "rateSince"}));
  } else {
    col->addWidget(luxLabel(QStringLiteral("এখনো নির্ধারণ হয়নি"), 18, 700, c.textMuted(),
                            {.wrap = true, .name = "rateAmount"}));
  }
  col->addWidget(luxLabel(QStringLiteral("রেট বদলালে নতুন রেফারেল থেকে নতুন রেট প্রযোজ্য হবে; আগের রেফারেলের "
                                         "টাকা যা ছিল তাই থাকবে।"),
                          11.5, 400, c.textMuted(), {.wrap = true, .name = "rateNote"}));
  l->addLayout(col, 1);
  return card;
}

QWidget* WriterReferralScreen::rulesTile() {
  const AppColors c = AppColors::current();
  const QString rules = asText(json::at(report_, "rules")).trimmed();
  QLabel* body = rules.isEmpty() ? luxLabel(QStringLiteral("এখনো নিয়ম লেখা হয়নি। অ্যাডমিন শিগগিরই জানাবেন।"),
                                            13, 400, c.textMuted(), {.wrap = true, .name = "rulesText"})
                                 : luxLabel(rules, 13, 400, c.text(), {.wrap = true, .name = "rulesText"});
  body->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Decides once per shown list: open if there are rules to read, closed if there is just the
  // placeholder. After that the optional holds a value, and rebuilds keep what the writer last
  // did.
  if (!rulesOpen_) rulesOpen_ = !rules.isEmpty();
  auto* tile = new ReferralRulesTile(QStringLiteral("📜 রেফারেলের নিয়ম — কীভাবে কাজ করে"), body, *rulesOpen_,
                                     [this](bool open) { rulesOpen_ = open; });
  LuxTintBox* card = referralCard(c.card(), c.border(), "rulesTile");
  auto* l = new QVBoxLayout(card);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(tile);
  return card;
}

QWidget* WriterReferralScreen::totalsCard() {
  const AppColors c = AppColors::current();
  LuxTintBox* card = referralCard(withAlphaPct(c.gold(), 12), withAlphaPct(c.gold(), 40), "totalsCard");
  auto* l = new QHBoxLayout(card);
  l->setContentsMargins(16, 14, 16, 14);
  l->setSpacing(12);
  // The all-time bucket of the summary, whichever period is chosen below.
  const Json& all = _sum("all");
  // The helper captures the layout and colours by reference, so it may be used just inside this
  // function. Both columns get the same stretch and share the width equally.
  auto figure = [&](const QString& label, QWidget* value) {
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    col->addWidget(luxLabel(label, 12.5, 600, c.gold(), {.wrap = true}));
    col->addWidget(value);
    l->addLayout(col, 1);
  };
  figure(QStringLiteral("মোট রেফারেল সম্পন্ন"),
         luxLabel(luxBn(asInt(json::at(all, "count"))) + QStringLiteral(" জন"), 22, 800, c.text(),
                  {.name = "totalPeople"}));
  figure(QStringLiteral("মোট পেয়েছেন"), luxLabel(refMoney(asDouble(json::at(all, "amount"))), 22, 800,
                                                 referralGreen(), {.name = "totalMoney"}));
  return card;
}

QWidget* WriterReferralScreen::_miniCard(const QString& label, const Json& bucket, const char* name) {
  const AppColors c = AppColors::current();
  LuxTintBox* card = referralCard(c.card(), c.border(), name);
  auto* l = new QVBoxLayout(card);
  l->setContentsMargins(12, 10, 12, 10);
  l->setSpacing(2);
  l->addWidget(luxLabel(label, 12, 600, c.textMuted()));
  l->addWidget(luxLabel(luxBn(asInt(json::at(bucket, "count"))) + QStringLiteral(" জন"), 16, 800, c.text(),
                        {.name = "miniCount"}));
  auto* money =
      new FitText(refMoney(asDouble(json::at(bucket, "amount"))), luxTextFont(14, 700), referralGreen());
  money->setObjectName(QStringLiteral("miniMoney"));
  l->addWidget(money);
  return card;
}

QWidget* WriterReferralScreen::miniRow() {
  const AppColors c = AppColors::current();
  auto* box = new QWidget;
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(8);
  auto* row = new QHBoxLayout;
  row->setSpacing(10);
  // The three sums come ready from the report and equal stretches make the cards equally wide. No
  // week is worked out here, so the note below has to agree with how the report counts its weeks.
  row->addWidget(_miniCard(QStringLiteral("এই সপ্তাহ"), _sum("week"), "miniWeek"), 1);
  row->addWidget(_miniCard(QStringLiteral("এই মাস"), _sum("month"), "miniMonth"), 1);
  row->addWidget(_miniCard(QStringLiteral("এই বছর"), _sum("year"), "miniYear"), 1);
  l->addLayout(row);
  l->addWidget(luxLabel(QStringLiteral("সপ্তাহ = শনিবার থেকে শুক্রবার। তারিখ বদলালে এই তিনটা ঘরও ওই তারিখের "
                                       "সপ্তাহ-মাস-বছর দেখায়।"),
                        11.5, 400, c.textMuted(), {.wrap = true, .name = "weekNote"}));
  return box;
}

QWidget* WriterReferralScreen::chipRow() {
  const LuxColors lux = LuxColors::current();
  auto* box = new QWidget;
  auto* l = new QHBoxLayout(box);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(8);
  // These keys are compared as text throughout the page and sent with the request, so they must
  // stay spelled alike everywhere.
  const std::pair<const char*, const char*> chips[] = {
      {"week", "সপ্তাহ"}, {"month", "মাস"}, {"year", "বছর"}, {"all", "সব"}};
  for (const auto& [key, label] : chips) {
    const QString k = QLatin1String(key);
    // The handler holds its own copy of the key, since the loop's variables are gone by the time
    // of a tap.
    auto* chip = new LuxChip(lux, QString::fromUtf8(label), k == period_, [this, k]() { _setPeriod(k); });
    chip->setObjectName(QStringLiteral("chip_") + k);
    l->addWidget(chip);
  }
  l->addStretch(1);
  return box;
}

QWidget* WriterReferralScreen::shiftRow() {
  const AppColors c = AppColors::current();
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("shiftRow"));
  auto* l = new QHBoxLayout(box);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(6);
  auto* back = referralArrow(QStringLiteral("chevron_left"));
  back->setObjectName(QStringLiteral("backArrow"));
  back->setToolTip(QStringLiteral("আগের"));
  // Both arrows are off during a load, so steps cannot pile up while a reply is awaited. The
  // forward arrow is also off at the end of the range.
  back->setEnabled(!loading_);
  connect(back, &QAbstractButton::clicked, this, [this]() { _shift(-1); });
  auto* forward = referralArrow(QStringLiteral("chevron_right"));
  forward->setObjectName(QStringLiteral("forwardArrow"));
  forward->setToolTip(QStringLiteral("পরের"));
  forward->setEnabled(!loading_ && !_atEnd());
  connect(forward, &QAbstractButton::clicked, this, [this]() { _shift(1); });
  QLabel* label = luxLabel(_rangeLabel(), 14.5, 700, c.text(), {.wrap = true, .name = "rangeLabel"});
  label->setAlignment(Qt::AlignCenter);
  l->addWidget(back);
  l->addWidget(label, 1);
  l->addWidget(forward);
  return box;
}

QWidget* WriterReferralScreen::periodTotal() {
  const AppColors c = AppColors::current();
  LuxTintBox* card = referralCard(c.card(), c.border(), "periodTotal");
  auto* l = new QHBoxLayout(card);
  l->setContentsMargins(16, 12, 16, 12);
  l->setSpacing(12);
  // All time has its own wording here; the other periods use the same label as the row between the
  // arrows.
  const QString name = period_ == QLatin1String("all") ? QStringLiteral("সব সময়ে") : _rangeLabel();
  l->addWidget(luxLabel(name + QStringLiteral(": ") + luxBn(periodPeople()) + QStringLiteral(" জন"), 14, 700,
                        c.text(), {.wrap = true, .name = "periodTotalLabel"}),
               1);
  l->addWidget(luxLabel(refMoney(periodMoney()), 17, 800, referralGreen(), {.name = "periodTotalMoney"}));
  return card;
}

QWidget* WriterReferralScreen::seriesCard() {
  const AppColors c = AppColors::current();
  LuxTintBox* card = referralCard(c.card(), c.border(), "seriesCard");
  auto* l = new QVBoxLayout(card);
  l->setContentsMargins(14, 6, 14, 6);
  l->setSpacing(0);
  bool first = true;
  for (const Json& bucket : objectsUnder("series")) {
    // The line goes before each row except the first, so none is left at the top or bottom: seven
    // days give six lines.
    if (!first) {
      auto* line = new QWidget;
      line->setFixedHeight(1);
      line->setAutoFillBackground(true);
      line->setStyleSheet(QStringLiteral("background:%1").arg(c.border().name(QColor::HexArgb)));
      l->addWidget(line);
    }
    first = false;
    const qint64 count = asInt(json::at(bucket, "count"));
    // A bucket without people keeps its row, with label and money muted, so a gap in the period
    // stays visible.
    const bool some = count > 0;
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("seriesRow"));
    auto* rl = new QHBoxLayout(row);
    rl->setContentsMargins(0, 8, 0, 8);
    rl->setSpacing(10);
    rl->addWidget(luxLabel(_seriesLabel(asText(json::at(bucket, "key"))), 13, 600,
                           some ? c.text() : c.textMuted(), {.name = "seriesLabel"}),
                  1);
    rl->addWidget(
        luxLabel(luxBn(count) + QStringLiteral(" জন"), 13, 500, c.textMuted(), {.name = "seriesCount"}));
    QLabel* money = luxLabel(refMoney(asDouble(json::at(bucket, "amount"))), 13, 700,
                             some ? referralGreen() : c.textMuted(), {.name = "seriesMoney"});
    money->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Right alignment and a common minimum width line the amounts up below each other, as long as
    // they fit in 96 px.
    money->setMinimumWidth(96);
    rl->addWidget(money);
    l->addWidget(row);
  }
  return card;
}

QWidget* WriterReferralScreen::entryCard(const Json& entry) {
  const AppColors c = AppColors::current();
  LuxTintBox* card = referralCard(c.card(), c.border(), "entryCard");
  auto* l = new QHBoxLayout(card);
  l->setContentsMargins(14, 12, 14, 12);
  l->setSpacing(12);
  auto* col = new QVBoxLayout;
  col->setSpacing(3);
  col->addWidget(luxLabel(luxBn(referralPeopleOf(entry)) + QStringLiteral(" জন এসেছেন"), 14, 700, c.text(),
                          {.name = "entryCount"}));
  const QString names = asText(json::at(entry, "name"));
  // One entry can name several people, one per line, and blank lines are skipped: "A", an empty
  // line and "B" give two bullets. The number of names is not checked against the count above.
  if (!names.trimmed().isEmpty()) {
    for (const QString& line : names.split(u'\n')) {
      if (line.trimmed().isEmpty()) continue;
      col->addWidget(
          luxLabel(QStringLiteral("• ") + line, 13, 400, c.text(), {.wrap = true, .name = "entryName"}));
    }
  }
  // The per-person figure is for information. The amount at the right is the entry's own and is
  // not multiplied out here, so three people at 50 show 150 just when the report says so.
  QString small = refDay(asText(json::at(entry, "date"))) + QStringLiteral(" · প্রতিজন ") +
                  refMoney(asDouble(json::at(entry, "per_person")));
  const QString note = asText(json::at(entry, "note"));
  if (!note.isEmpty()) small += QStringLiteral(" · ") + note;
  col->addWidget(luxLabel(small, 11.5, 400, c.textMuted(), {.wrap = true, .name = "entryLine"}));
  l->addLayout(col, 1);
  l->addWidget(luxLabel(refMoney(asDouble(json::at(entry, "amount"))), 16, 800, referralGreen(),
                        {.name = "entryMoney"}),
               0, Qt::AlignTop);
  return card;
}
