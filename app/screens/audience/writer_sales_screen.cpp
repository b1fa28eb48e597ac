/*
 * Shows a writer's sales report: totals, payments, the last months and the priced books. The
 * constructor builds the frame and starts the load; the answer lands in report_ or error_, and
 * buildBody() then chooses between skeleton, error and list. A theme change goes through build(),
 * which renews the frame and ends in the same buildBody(). The scroll list outlives these rebuilds
 * and must be parked before a layout is cleared. Tapping a bar takes a shorter path that replaces
 * just the month box. The static helpers turn report fields into figures and texts without
 * touching the page.
 */
#include "writer_sales_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "build_settings.h"
#include "core/bn_text.h"
#include "core/clock.h"
#include "core/sales_text.h"
#include "core/ui/centred_column.h"
#include "core/ui/max_width_column.h"
#include "core/ui/layouts.h"
#include "core/ui/navigator.h"
#include "core/ui/page_guard.h"
#include "core/ui/scroll_list.h"
#include "screens/audience/writer_sales_bars.h"
#include "services/api_service.h"
#include "widgets/colour_label.h"
#include "widgets/elided_line.h"
#include "widgets/fit_text.h"
#include "widgets/line_clamped_text.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux/lux_motion.h"
#include "core/json_fields.h"

namespace {

// The common frame of the payment, months and empty-books cards. Book cards use a slightly tighter
// frame of their own in _bookCard.
QWidget* salesGlass(const LuxColors& c, QWidget* child, const char* name) {
  LuxGlassOptions o;
  o.padding = QMargins(16, 16, 16, 16);
  o.radius = 22;
  o.shadow = true;
  auto* g = new LuxGlass(c, child, o);
  g->setObjectName(QString::fromLatin1(name));
  return g;
}

// Translates the tone names that statusOf() hands out. "muted" has no branch of its own and
// arrives at the last line together with any unknown name.
QColor toneColour(const LuxColors& c, const QString& tone) {
  if (tone == QLatin1String("green")) return c.green();
  if (tone == QLatin1String("amber")) return c.amber();
  return c.textMuted();
}

}  // namespace

// ---- texts and figures ----------------------------------------------------------------------------

QString WriterSalesScreen::_date(const QString& text) {
  // Reads fixed positions, the month from characters 5 and 6 and the day from 8 and 9, so anything
  // shorter than ten characters gives an empty text. The parts 03 and 05 give day 5 of the third
  // month.
  if (text.size() < 10) return {};
  bool ok = false;
  int month = text.mid(5, 2).toInt(&ok);
  // A part that is not a number becomes 1 instead of the 0 that a failed toInt() returns.
  if (!ok) month = 1;
  int day = text.mid(8, 2).toInt(&ok);
  if (!ok) day = 1;
  return luxBn(day) + QLatin1Char(' ') + bnMonthClamped(month);
}

// The writer's share of one copy, rounded to a whole amount with halves away from zero. A price of
// 155 at 45 percent is 69.75 and becomes 70. A missing percentage counts as 40, but a stored 0 is
// kept and gives a share of 0.
qint64 WriterSalesScreen::shareOf(const Json& book) {
  const Json& pct = json::at(book, "royalty_percent");
  const double percent = pct.is_null() ? 40.0 : double(asInt(pct));
  const double share = double(asInt(json::at(book, "book_price"))) * percent / 100.0;
  return qint64(std::llround(share));
}

// Differs from shareOf() in that a stored 0 is also replaced by 40, so the header does not
// announce a share of zero percent.
qint64 WriterSalesScreen::headerPercent(const Json& report) {
  const qint64 p = asInt(json::at(report, "royalty_percent"));
  return p == 0 ? 40 : p;
}

// Maps a selection to a column that exists. With twelve months, no selection, -1 and 12 all give
// 11, the last month; an empty list gives no index. The bars and the month box both use this rule,
// so they agree on the highlighted month even after a reload changes the number of months.
std::optional<int> WriterSalesScreen::shownIndex(std::optional<int> selected, int count) {
  if (count <= 0) return std::nullopt;
  if (!selected || *selected < 0 || *selected >= count) return count - 1;
  return *selected;
}

// Prefers the report's own time, so the month names match the figures even if the device clock is
// off. Without a readable stamp it adds six hours to UTC: 19:00 UTC is already 01:00 of the next
// day, which may be the next month.
std::pair<int, int> WriterSalesScreen::heroMonth(const Json& report) {
  const auto now = sales::parseBdStamp(asText(json::at(report, "now_bd")));
  const QDate d = now ? now->date() : Clock::nowUtc().addSecs(6 * 3600).date();
  return {d.year(), d.month()};
}

WriterSalesScreen::Status WriterSalesScreen::statusOf(const Json& m) {
  const bool running = isTrue(json::at(m, "running"));
  const bool paid = isTrue(json::at(m, "paid"));
  const qint64 royalty = asInt(json::at(m, "royalty"));
  Status s;
  // The order matters. A running month is reported as running before payment or royalty is looked
  // at, and a paid month is reported as paid even when its royalty is below 1.
  if (running) {
    s.text = QStringLiteral("⏳ এই মাস চলছে — মাস শেষ হলে টাকা পাঠানো হবে");
  } else if (paid) {
    s.text = QStringLiteral("✓ ") + sales::_tk(asInt(json::at(m, "paid_amount"))) +
             QStringLiteral(" পাঠানো হয়েছে");
    const QString at = asText(json::at(m, "paid_at"));
    // Date and method are each optional and bring their own separator, so a missing one leaves no
    // stray dot.
    if (!at.isEmpty()) s.text += QStringLiteral(" · ") + _date(at);
    const QString method = asText(json::at(m, "method"));
    if (!method.isEmpty()) s.text += QStringLiteral(" · ") + method;
  } else if (royalty < 1) {
    s.text = QStringLiteral("এই মাসে বিক্রি হয়নি");
  } else {
    s.text = QStringLiteral("⏳ টাকা এখনো পাঠানো হয়নি");
  }
  // Chosen separately from the text. An unpaid, finished month is amber with a royalty of 1 and
  // muted with 0, while a running month without sales is amber because its result is still open.
  s.tone = paid ? QStringLiteral("green")
                : (running || royalty > 0 ? QStringLiteral("amber") : QStringLiteral("muted"));
  return s;
}

// Reads from report_ at each call, so a new report is picked up without any cached list to
// refresh.
QList<Json> WriterSalesScreen::_months() const { return mapsOf(json::at(report_, "months")); }

QList<Json> WriterSalesScreen::_stories() const { return mapsOf(json::at(report_, "stories")); }

const Json& WriterSalesScreen::_mp(const char* key) const { return asMap(json::at(report_, key)); }

QString WriterSalesScreen::headerLine() const {
  return QStringLiteral("একক বই বিক্রি · প্রতি কপিতে আপনি পান ") + luxBn(headerPercent(report_)) +
         QStringLiteral("%");
}

// ---- page -----------------------------------------------------------------------------------------

WriterSalesScreen::WriterSalesScreen() : root_(new QVBoxLayout(this)) {
  setObjectName(QStringLiteral("WriterSalesScreen"));
  root_->setContentsMargins(0, 0, 0, 0);
  // Runs before the load starts, so content_ exists by the time an answer calls buildBody().
  build();
  // Colours are handed to the widgets when they are made, so a theme change has to rebuild them.
  // The report is kept and nothing is fetched again.
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) { build(); });
  _load();
}

QCoro::Task<> WriterSalesScreen::_load() {
  // No load counter: overlapping refreshes apply in the order their answers arrive.
  const PageGuard guard(this);
  const ApiReply r = co_await ApiService::getWriterSales();
  // The page may have been closed while the request was under way. No member may be touched before
  // this check, since the coroutine resumes whether or not the page still exists.
  if (!guard) co_return;
  // Nothing in this file sets the flag back, so a later refresh keeps the present content on
  // screen until its answer arrives instead of returning to the skeleton.
  loading_ = false;
  if (r.success()) {
    report_ = r.data;
    error_.reset();
  } else {
    // The server's message is used, with kLoadFailed as the fallback. The old report_ stays in
    // place but the error takes over the page until a load succeeds.
    error_ = asText(r["message"], kLoadFailed);
  }
  buildBody();
}

// Leaves the bars and the list standing and renews just the month box, so neither the scroll
// position nor the growth of the bars is disturbed by a tap.
void WriterSalesScreen::select(int index) {
  selected_ = index;
  refreshMonthBox();
}

// Hides the list and makes it a direct child of the page, out of reach of the layout about to be
// cleared. A list whose parent is already the page is parked, so calling this twice is harmless,
// as happens when build() continues into buildBody().
void WriterSalesScreen::parkList() {
  if (!list_ || list_->parentWidget() == this) return;
  list_->hide();
  list_->setParent(this);
}

void WriterSalesScreen::build() {
  const LuxColors c = LuxColors::current();
  // Has to come before the root layout is cleared, because the list sits inside the widgets that
  // go with it.
  parkList();
  clearLayout(root_);
  auto* body = new QWidget;
  QVBoxLayout* col = centredColumn(body, kMaxWidth);
  const LuxPageHeader header = luxPageHeader(c, this, QStringLiteral("আমার বিক্রয় প্রতিবেদন"), headerLine());
  subtitle_ = header.subtitle;
  col->addWidget(header.widget);
  auto* holder = new QWidget;
  // Replaces the pointer to the content layout that went with the old frame. buildBody() fills
  // this new one at the end.
  content_ = new QVBoxLayout(holder);
  content_->setContentsMargins(0, 0, 0, 0);
  col->addWidget(holder, 1);
  root_->addWidget(new LuxAmbient(c, body));
  buildBody();
}

void WriterSalesScreen::buildBody() {
  if (!content_) return;
  const LuxColors c = LuxColors::current();
  // The share in the subtitle comes from the report, which may have arrived after the header was
  // built.
  if (subtitle_) subtitle_->setText(headerLine());
  // The list lives as long as the page: a reload or a theme change refills it where the writer was,
  // and what it has shown does not enter again.
  parkList();
  clearLayout(content_);
  // Both pointers refer to widgets inside the content just cleared. They are reset before the
  // early returns, so that refreshMonthBox() finds null while the skeleton or the error is shown.
  bars_ = nullptr;
  monthBoxHolder_ = nullptr;
  if (loading_) {
    content_->addWidget(luxSkeletonStack(c, {.count = 4, .first = 200, .rest = 110, .radius = 22}));
    return;
  }
  if (error_) {
    content_->addWidget(luxErrorRetry(c, *error_, [this]() { _load(); }));
    return;
  }
  // Created once, at the first successful load, and refilled afterwards. Its refresh handler
  // returns the load's task, so the list can follow the load to its end.
  if (!list_) {
    list_ = new ScrollList;
    list_->setObjectName(QStringLiteral("salesList"));
    list_->setOnRefresh([this]() { return _load(); });
  }
  ScrollList* list = list_;
  list->setIndicatorColour(c.accent());
  list->clear();
  // The record of what has already entered belongs to the list. As the list survives rebuilds, the
  // named cards below can be recognised and do not play their entrance again.
  Entrances* shown = list->entrances();
  list->addWidget(luxInset(new LuxRise(_hero(c), 0, shown, QStringLiteral("hero")), 16, 6, 16, 12));
  list->addWidget(luxInset(new LuxRise(_payCard(c), 1, shown, QStringLiteral("pay")), 16, 0, 16, 12));
  list->addWidget(luxInset(new LuxRise(_monthsCard(c), 2, shown, QStringLiteral("months")), 16, 0, 16, 16));
  auto* heading = new QWidget;
  auto* hl = new QHBoxLayout(heading);
  hl->setContentsMargins(18, 0, 18, 10);
  hl->addWidget(colourLabel(QStringLiteral("📚 আমার বই"), luxSerif(c.text(), 17).font(), c.text()));
  hl->addStretch(1);
  const QList<Json> books = _stories();
  hl->addWidget(luxLabel(luxBn(qint64(books.size())) + QStringLiteral("টি দাম-বসানো বই"), 12, 500,
                         c.textMuted(), {.name = "bookCount"}));
  list->addWidget(heading);
  if (books.isEmpty()) {
    list->addWidget(luxInset(emptyBooks(c), 16, 0, 16, 0));
  } else {
    const LuxColors cc = c;
    list->addGrid(
        int(books.size()),
        [](int width) {
          GridGeometry g;
          // The 32 is the left and right margin of 16 each, so the test is on the width the cards
          // really share: a list 400 wide offers 368.
          g.columns = width - 32 >= kTwoCardsFrom ? 2 : 1;
          g.cellHeight = 168;
          g.rowGap = 12;
          g.columnGap = 12;
          g.margins = QMargins(16, 0, 16, 0);
          return g;
        },
        [this, books, cc, shown](int i) -> QWidget* {
          // The builder may run later than this function, so it works on its own copy of the
          // books. value() gives an empty entry instead of failing for an index outside the list.
          const Json book = books.value(i);
          // Continues the numbering of the three cards above: book 0 takes place 3 and book 6
          // takes place 9. Later books stay at 9, so the entrance of a long list does not drag on.
          return new LuxRise(_bookCard(cc, book), std::min(i + 3, 9), shown,
                             QStringLiteral("book:") + asText(json::at(book, "story_title")));
        });
  }
  auto* foot = new QWidget;
  foot->setFixedHeight(28);
  list->addWidget(foot);
  content_->addWidget(list);
  // Needed because parkList() hid the list, and changing a widget's parent hides it as well.
  list->show();
  // Set after the months card is built, which reads it to decide on the growing bars. They grow at
  // the first display and stand at full height after later rebuilds.
  shownOnce_ = true;
}

QWidget* WriterSalesScreen::_hero(const LuxColors& c) {
  auto* card = new LuxGradientCard(c, 24);
  card->setObjectName(QStringLiteral("hero"));
  auto* l = new QVBoxLayout(card);
  l->setContentsMargins(20, 18, 20, 18);
  l->setSpacing(8);
  auto* badge = new LuxTag(QStringLiteral("শুরু থেকে আমার মোট প্রাপ্য"), QColor(255, 255, 255, 46), Qt::white);
  l->addWidget(badge, 0, Qt::AlignLeft);
  auto* total = new LuxCountUp(asInt(json::at(report_, "grand_total_royalty")), luxTextFont(34, 800),
                               Qt::white, QString(), [](qint64 n) { return sales::_tk(n); });
  // From the figure shown: a reload with the same total changes nothing.
  if (list_) total->keepFigure(list_->entrances(), QStringLiteral("total"));
  total->setObjectName(QStringLiteral("heroTotal"));
  total->setStyleSheet(colourRule(Qt::white));
  l->addWidget(total);
  l->addWidget(
      luxLabel(luxBnComma(asInt(json::at(report_, "total_copies"))) + QStringLiteral(" কপি বই বিক্রি হয়েছে"),
               13, 500, QColor(255, 255, 255, 220), {.name = "heroCopies"}));
  const auto [year, month] = heroMonth(report_);
  Q_UNUSED(year);
  // January has to wrap round to 12; plain subtraction would give month 0.
  const int before = month == 1 ? 12 : month - 1;
  auto* boxes = new QHBoxLayout;
  boxes->setSpacing(10);
  boxes->addWidget(_heroBox(c, QStringLiteral("এই মাস (") + bnMonthClamped(month) + QStringLiteral(")"),
                            _mp("this_month"), true),
                   1);
  boxes->addWidget(_heroBox(c, QStringLiteral("গত মাস (") + bnMonthClamped(before) + QStringLiteral(")"),
                            _mp("last_month"), false),
                   1);
  l->addSpacing(4);
  l->addLayout(boxes);
  return card;
}

// Used for both months, with the live dot marking the running one. The colours are translucent
// whites because the box lies on the gradient card, which is also why the theme colours go unused.
QWidget* WriterSalesScreen::_heroBox(const LuxColors& c, const QString& label, const Json& figures,
                                     bool live) {
  Q_UNUSED(c);
  auto* box = new LuxTintBox(QColor(255, 255, 255, 36), QColor(255, 255, 255, 60), 16);
  box->setObjectName(live ? QStringLiteral("heroThisMonth") : QStringLiteral("heroLastMonth"));
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(12, 10, 12, 10);
  l->setSpacing(4);
  auto* top = new QHBoxLayout;
  top->setSpacing(6);
  if (live) top->addWidget(new LuxLiveDot(QColor::fromRgba(0xFF34D399), 7));
  auto* name = new ElidedLine(label, luxTextFont(11.5, 600), QColor(255, 255, 255, 225));
  name->setObjectName(QStringLiteral("heroBoxLabel"));
  top->addWidget(name, 1);
  l->addLayout(top);
  // The amount is fitted to the box, as two boxes share the width of the card and a total can be
  // long.
  auto* amount =
      new FitText(sales::_tk(asInt(json::at(figures, "royalty"))), luxTextFont(20, 800), Qt::white);
  amount->setObjectName(QStringLiteral("heroBoxAmount"));
  l->addWidget(amount);
  l->addWidget(luxLabel(luxBnComma(asInt(json::at(figures, "copies"))) + QStringLiteral(" কপি"), 11.5, 500,
                        QColor(255, 255, 255, 200)));
  return box;
}

QWidget* WriterSalesScreen::_payBox(const LuxColors& c, const QString& label, qint64 amount,
                                    const QColor& colour) {
  // Fill, border and text all derive from the one colour passed in, so the caller sets the mood of
  // the box with a single value.
  Q_UNUSED(c);
  auto* box = new LuxTintBox(withAlphaPct(colour, 12), withAlphaPct(colour, 30), 16);
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(12, 10, 12, 10);
  l->setSpacing(4);
  l->addWidget(luxLabel(label, 12, 600, colour));
  auto* a = new FitText(sales::_tk(amount), luxTextFont(20, 800), colour);
  a->setObjectName(QStringLiteral("payAmount"));
  l->addWidget(a);
  return box;
}

QWidget* WriterSalesScreen::_payCard(const LuxColors& c) {
  auto* inner = new QWidget;
  auto* l = new QVBoxLayout(inner);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(8);
  l->addWidget(colourLabel(QStringLiteral("💸 টাকা পাওয়ার হিসাব"), luxSerif(c.text(), 16).font(), c.text()));
  l->addWidget(luxLabel(QStringLiteral("প্রতি মাস শেষ হওয়ার পর ভেলুমান আপনাকে টাকা পাঠায়"), 12, 400,
                        c.textMuted(), {.wrap = true}));
  auto* boxes = new QHBoxLayout;
  boxes->setSpacing(10);
  const qint64 unpaid = asInt(json::at(report_, "unpaid_total"));
  QWidget* got = _payBox(c, QStringLiteral("✓ পেয়েছেন"), asInt(json::at(report_, "paid_total")), c.green());
  got->setObjectName(QStringLiteral("paidBox"));
  // Amber draws attention to money still owed; with nothing owed the box fades to the muted
  // colour.
  QWidget* owed = _payBox(c, QStringLiteral("⏳ এখনো বাকি"), unpaid, unpaid >= 1 ? c.amber() : c.textMuted());
  owed->setObjectName(QStringLiteral("unpaidBox"));
  boxes->addWidget(got, 1);
  boxes->addWidget(owed, 1);
  l->addLayout(boxes);
  // The note on when the running month is added and whom to write to appears just while something
  // is unpaid.
  if (unpaid > 0)
    l->addWidget(luxLabel(QStringLiteral("চলতি মাসের প্রাপ্য মাস শেষ হলে এই হিসাবে যোগ হবে। কোনো প্রশ্ন থাকলে ") +
                              QString::fromUtf8(BuildSettings::supportEmail) + QStringLiteral("-এ লিখুন।"),
                          11.5, 400, c.textMuted(), {.wrap = true, .name = "payNote"}));
  return salesGlass(c, inner, "payCard");
}

QWidget* WriterSalesScreen::_monthsCard(const LuxColors& c) {
  auto* inner = new QWidget;
  auto* l = new QVBoxLayout(inner);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(8);
  l->addWidget(colourLabel(QStringLiteral("📅 গত ১২ মাস"), luxSerif(c.text(), 16).font(), c.text()));
  l->addWidget(luxLabel(QStringLiteral("বারে ট্যাপ করে মাসের হিসাব দেখুন · ✓ = টাকা পেয়েছেন"), 11.5, 400,
                        c.textMuted(), {.wrap = true}));
  const QList<Json> months = _months();
  // The bars get the stored selection, so a rebuild keeps the chosen month. Their callback leads
  // to select(), which writes the tapped index back here.
  bars_ = new WriterSalesBars(c, months, selected_, !shownOnce_, [this](int i) { select(i); });
  l->addWidget(bars_);
  auto* holder = new QWidget;
  holder->setObjectName(QStringLiteral("monthBoxHolder"));
  auto* hl = new QVBoxLayout(holder);
  hl->setContentsMargins(0, 0, 0, 0);
  // Must be set before refreshMonthBox() is called below, which returns at once without a holder.
  monthBoxHolder_ = holder;
  l->addWidget(holder);
  refreshMonthBox();
  return salesGlass(c, inner, "monthsCard");
}

void WriterSalesScreen::refreshMonthBox() {
  if (!monthBoxHolder_) return;
  const LuxColors c = LuxColors::current();
  clearLayout(monthBoxHolder_->layout());
  // monthBox() returns null when the report has no months, and the holder then stays empty.
  if (QWidget* box = monthBox(c)) monthBoxHolder_->layout()->addWidget(box);
  if (bars_) bars_->update();
}

QWidget* WriterSalesScreen::monthBox(const LuxColors& c) {
  const QList<Json> months = _months();
  // Goes through shownIndex(), so before any tap the box describes the last month, the same one
  // the bars highlight.
  const std::optional<int> i = shownIndex(selected_, int(months.size()));
  if (!i) return nullptr;
  const Json& m = months[*i];
  auto* box = new LuxTintBox(c.surface2(), c.border(), 16);
  box->setObjectName(QStringLiteral("monthBox"));
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(14, 12, 14, 12);
  l->setSpacing(4);
  auto* top = new QHBoxLayout;
  top->addWidget(luxLabel(
      bnMonthClamped(int(asInt(json::at(m, "month")))) + QLatin1Char(' ') + luxBn(asInt(json::at(m, "year"))),
      14, 700, c.text(), {.name = "monthName"}));
  top->addStretch(1);
  top->addWidget(
      luxLabel(sales::_tk(asInt(json::at(m, "royalty"))), 15, 800, c.accentText(), {.name = "monthRoyalty"}));
  l->addLayout(top);
  l->addWidget(luxLabel(luxBnComma(asInt(json::at(m, "copies"))) + QStringLiteral(" কপি বিক্রি"), 12, 400,
                        c.textMuted(), {.name = "monthCopies"}));
  const Status s = statusOf(m);
  QLabel* status = luxLabel(s.text, 12.5, 600, toneColour(c, s.tone), {.wrap = true, .name = "monthStatus"});
  // Keeps the tone's name on the label next to the colour made from it, so the state can be read
  // without comparing colours.
  status->setProperty("tone", s.tone);
  l->addWidget(status);
  return box;
}

QWidget* WriterSalesScreen::_bookCard(const LuxColors& c, const Json& book) {
  auto* inner = new QWidget;
  inner->setObjectName(QStringLiteral("bookCard"));
  auto* h = new QHBoxLayout(inner);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(12);
  LuxCoverOptions co;
  co.width = 56;
  co.height = 82;
  co.radius = 9;
  // About three times the shown width of 56, so the thumbnail keeps its detail on dense screens.
  co.cacheWidth = 170;
  co.shadow = true;
  co.coverUrl = asText(json::at(book, "cover_thumb_url"));
  auto* cover = new LuxCover(book, co);
  cover->setFixedSize(56, 82);
  h->addWidget(cover, 0, Qt::AlignTop);
  auto* col = new QVBoxLayout;
  col->setSpacing(6);
  auto* title = new LineClampedText(asText(json::at(book, "story_title")), luxTextFont(14, 700), c.text(), 2);
  title->setObjectName(QStringLiteral("bookTitle"));
  col->addWidget(title);
  col->addWidget(luxLabel(QStringLiteral("দাম ") + sales::_tk(asInt(json::at(book, "book_price"))) +
                              QStringLiteral(" · প্রতি কপিতে আপনি ") + sales::_tk(shareOf(book)),
                          11.5, 500, c.textMuted(), {.wrap = true, .name = "bookPrice"}));
  auto* figures = new QHBoxLayout;
  figures->setSpacing(8);
  // Adds one figure with its caption to the row. Equal stretch gives the three figures the same
  // width whatever their length.
  auto figure = [&](const QString& value, const QString& label, const QColor& colour, const char* name) {
    auto* f = new QVBoxLayout;
    f->setSpacing(0);
    f->addWidget(luxLabel(value, 14, 800, colour, {.name = name}));
    f->addWidget(luxLabel(label, 10.5, 400, c.textMuted()));
    figures->addLayout(f, 1);
  };
  const qint64 sold = asInt(json::at(book, "copies_sold"));
  figure(luxBnComma(sold), QStringLiteral("মোট কপি"), c.text(), "bookCopies");
  figure(sales::_tk(asInt(json::at(book, "royalty_amount"))), QStringLiteral("আমার প্রাপ্য"), c.pink(),
         "bookRoyalty");
  figure(luxBnComma(asInt(json::at(book, "month_copies"))), QStringLiteral("এই মাসে"), c.text(), "bookMonth");
  col->addLayout(figures);
  // Chooses the footer by copies sold: the time of the last sale, or an encouragement to tell
  // readers about the book when there is none.
  if (sold != 0) {
    const Json& last = json::at(book, "last_sale_bd");
    // The age is measured against the report's own time, not the device clock. A null sale time
    // leaves the age empty.
    const QString age =
        last.is_null() ? QString() : sales::_agoBd(asText(last), asText(json::at(report_, "now_bd")));
    col->addWidget(luxLabel(QStringLiteral("🕒 শেষ বিক্রি ") + age, 11, 400, c.textMuted(),
                            {.wrap = true, .name = "bookFooter"}));
  } else {
    col->addWidget(luxLabel(QStringLiteral("এখনো বিক্রি হয়নি — বইটির কথা পাঠকদের জানান"), 11, 700, c.amber(),
                            {.wrap = true, .name = "bookFooter"}));
  }
  col->addStretch(1);
  h->addLayout(col, 1);
  LuxGlassOptions o;
  o.padding = QMargins(14, 14, 14, 14);
  o.radius = 20;
  o.shadow = true;
  return new LuxGlass(c, inner, o);
}

QWidget* WriterSalesScreen::emptyBooks(const LuxColors& c) {
  // Takes the place of the grid when no book has a price. The hint tells the writer how to offer
  // one for single sale, and the frame is the same as that of the cards above.
  auto* inner = new QWidget;
  inner->setObjectName(QStringLiteral("emptyBooks"));
  auto* l = new QVBoxLayout(inner);
  l->setContentsMargins(0, 8, 0, 8);
  l->setSpacing(8);
  QLabel* icon = luxLabel(QStringLiteral("📖"), 34, 400, c.text());
  icon->setAlignment(Qt::AlignCenter);
  l->addWidget(icon);
  QLabel* t = luxLabel(QStringLiteral("এখনো কোনো বিক্রির বই নেই"), 15, 700, c.text(), {.wrap = true});
  t->setAlignment(Qt::AlignCenter);
  l->addWidget(t);
  QLabel* hint =
      luxLabel(QStringLiteral("গল্প জমা দেওয়ার সময় বা পরে \"একক বিক্রি\" বেছে দাম দিলে এখানে হিসাব দেখাবে।"),
               12, 400, c.textMuted(), {.wrap = true});
  hint->setAlignment(Qt::AlignCenter);
  l->addWidget(hint);
  return salesGlass(c, inner, "emptyBooksCard");
}
