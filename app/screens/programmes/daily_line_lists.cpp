/*
 * Shows searchable, paged lists of contributors and of the lines they submitted, plus the page
 * that holds one contributor's lines. The shared base owns the search field, the paging flags and
 * rows_; the derived lists supply the request, the reply's key and the widget for a row. Data runs
 * from _load() through rows_ to refreshRows(), which redraws the body for the current state. A
 * theme change builds the widgets anew, so whatever must outlive them stays in fields. Coroutines
 * test their page guard after a wait before touching the object, because it may be gone by then.
 */
#include "daily_line_lists.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/bn_text.h"
#include "core/clock.h"
#include "core/ui/search_pause.h"
#include "core/ui/max_width_column.h"
#include "core/ui/busy_arc.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page_guard.h"
#include "core/ui/scroll_list.h"
#include "screens/programmes/programme_parts.h"
#include "services/admin_quote_api.h"
#include "theme/app_theme.h"
#include "widgets/colour_label.h"
#include "widgets/elided_line.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/lux/lux_ui.h"
#include "core/ui/toast.h"
#include "core/json_fields.h"

namespace {

// fromRgba() reads the value as alpha, red, green, blue, so the leading FF makes it opaque.
const QColor kDailyListOrange = QColor::fromRgba(0xFFF59E0B);

// A small rounded chip of tinted text.
QLabel* dailyListChip(const QString& text, const QColor& colour, const char* name) {
  // The tint below is written as HexArgb because plain name() leaves the alpha out and would give
  // a solid background.
  QLabel* l = luxLabel(text, 11.5, 700, colour, {.name = name});
  // A style sheet drops the palette's text colour: it names it again.
  l->setStyleSheet(QStringLiteral("QLabel{color:%1;background:%2;border-radius:8px;padding:2px 8px}")
                       .arg(colour.name(), withAlphaPct(colour, 16).name(QColor::HexArgb)));
  return l;
}

QString dailyListCount(const Json& v) { return toBn(wholeNumberOf(v)); }

}  // namespace

QString quoteRoleName(const Json& role) {
  static const std::pair<const char*, const char*> names[] = {
      {"admin", "অ্যাডমিন"},
      {"sub_admin", "সাব-অ্যাডমিন"},
      {"writer", "লেখক"},
      {"reviewer", "রিভিউয়ার"},
      {"editor", "এডিটর"},
      {"content_manager", "কনটেন্ট ম্যানেজার"},
      {"social_media", "সোশ্যাল মিডিয়া"},
  };
  // The match is exact and case matters: "Admin" would miss the table and take the reader label,
  // as would an empty text.
  const QString text = asText(role);
  for (const auto& [key, label] : names)
    if (text == QLatin1String(key)) return QString::fromUtf8(label);
  return QStringLiteral("পাঠক");
}

// ---- the shared list -------------------------------------------------------------------------

QuoteListBase::QuoteListBase(const QString& hint, const QString& emptyText)
    : hint_(hint), emptyText_(emptyText) {
  // Neither build() nor _load() is called in this constructor: both reach virtual methods whose
  // derived versions are not in place yet. Each derived constructor calls them itself.
  pause_ = new SearchPause(kSearchPauseMs, this, [this]() { _load(); });
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) { build(); });
}

// Runs from the derived constructor and again on each theme change. Only widgets are replaced;
// rows_, page_ and the flags stay, so the closing refreshRows() redraws the same state in the new
// colours without a request.
void QuoteListBase::build() {
  const LuxColors c = LuxColors::current();
  // Read before the old field is cleared; on the first build search_ is still null and the text is
  // empty.
  const QString typed = search_ ? search_->text() : QString();
  if (layout()) {
    clearLayout(layout());
    // Qt refuses a second layout on a widget that still has one, so the old one must be gone
    // before root is made.
    delete layout();
  }
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  auto* top = new QVBoxLayout;
  top->setContentsMargins(16, 12, 16, 8);
  top->setSpacing(10);
  // The kept text is handed over at creation, before restartOnTyping() is attached, so putting it
  // back does not count as typing.
  search_ = luxSearchField(c, hint_, typed, true);
  search_->setObjectName(QStringLiteral("searchField"));
  // Every change waits for a pause in typing before the first page loads.
  restartOnTyping(search_, pause_);
  top->addWidget(search_);
  addFilters(top);
  root->addLayout(top);
  list_ = new ScrollList;
  list_->setObjectName(QStringLiteral("quoteList"));
  list_->setIndicatorColour(c.accent());
  list_->setOnRefresh([this]() { return pulled(); });
  // Rows live in their own box, so refreshRows() can empty body_ without touching the search
  // field, its text or its focus.
  auto* box = new QWidget;
  body_ = new QVBoxLayout(box);
  body_->setContentsMargins(16, 4, 16, 24);
  body_->setSpacing(10);
  list_->addWidget(box);
  root->addWidget(list_, 1);
  refreshRows();
}

QCoro::Task<> QuoteListBase::pulled() {
  // Pulling refreshes only rows that are shown.
  if (rows_.isEmpty()) co_return;
  co_await _load();
}

void QuoteListBase::snack(const QString& text) { pages::_toast(this, text, {.whileOpen = false}); }

// Example of overlap: first page A is out when a search starts first page B. B takes a new number
// in loadSeq_, so A's reply fails the guard and returns without changing rows or flags, which by
// then describe B.
QCoro::Task<> QuoteListBase::_load(bool more) {
  const PageGuard guard = more ? PageGuard::sameLoad(this, loadSeq_) : PageGuard::newLoad(this, loadSeq_);
  if (more) {
    loadingMore_ = true;
    // Advanced before the request because request() is given page_; a failure takes the step back.
    ++page_;
  } else {
    loading_ = true;
    page_ = 0;
  }
  refreshRows();
  const QString search = search_ ? search_->text().trimmed() : QString();
  const ApiReply r = co_await request(page_, search);
  // Must stay ahead of any field access: the load may be outdated or the widget destroyed.
  if (!guard) co_return;
  // Both flags are cleared whatever kind of load this was. A first page that overtook a next page
  // has to reset loadingMore_ too, since the dropped load returns above without doing so.
  loading_ = false;
  loadingMore_ = false;
  if (r.success()) {
    // Old rows go only once the new first page has arrived; a next page is appended to them.
    if (!more) rows_.clear();
    rows_ << objectsOf(r[rowsKey()]);
    hasMore_ = isTrue(r["has_more"]);
    error_.clear();
  } else {
    const QString message = r.message();
    // A failure without a message still needs some text, because refreshRows() takes an empty
    // error_ as no error.
    error_ = message.isEmpty() ? kLoadFailed : message;
    // With pages 0 to 2 loaded, a failed request for page 3 brings page_ back to 2, the last page
    // held in rows_.
    if (more) --page_;
  }
  refreshRows();
}

// Redraws the body from the fields alone, in order of precedence: spinner, then error or empty
// text, then rows with the button for more. _load() calls it before and after its wait.
void QuoteListBase::refreshRows() {
  if (!body_) return;
  const LuxColors c = LuxColors::current();
  clearLayout(body_);
  if (loading_) {
    auto* spin =
        busyBox(new BusyArc(c.accent(), 2.5, 26), QStringLiteral("listSpinner"), QMargins(0, 24, 0, 24));
    body_->addWidget(spin);
    body_->addStretch(1);
    return;
  }
  // An error hides rows already held, also after a failed next page. They stay in rows_, which is
  // what lets pulled() load again.
  if (!error_.isEmpty() || rows_.isEmpty()) {
    QLabel* text = luxLabel(error_.isEmpty() ? emptyText_ : error_, 14, 500, c.textMuted(),
                            {.wrap = true, .name = error_.isEmpty() ? "emptyText" : "errorText"});
    text->setAlignment(Qt::AlignCenter);
    text->setContentsMargins(0, 24, 0, 0);
    body_->addWidget(text);
    body_->addStretch(1);
    return;
  }
  for (const Json& row : rows_) body_->addWidget(makeRow(row));
  // The button is disabled while a next page is out, so it cannot start two at once; during a
  // first page load the spinner branch returns before it is made.
  if (hasMore_) {
    auto* more = new QPushButton(loadingMore_ ? QString() : QStringLiteral("আরও দেখুন"));
    more->setObjectName(QStringLiteral("moreButton"));
    more->setEnabled(!loadingMore_);
    more->setCursor(Qt::PointingHandCursor);
    more->setFont(luxTextFont(14, 700));
    more->setMinimumHeight(40);
    more->setStyleSheet(
        QStringLiteral("QPushButton{color:%1;border:1px solid %2;border-radius:12px;"
                       "background:transparent;padding:6px 18px}")
            .arg(c.accentText().name(), withAlphaPct(c.accentText(), 45).name(QColor::HexArgb)));
    if (loadingMore_) {
      auto* ring = new BusyArc(c.accent(), 2, 18, more);
      ring->setObjectName(QStringLiteral("moreSpinner"));
      auto* ml = new QHBoxLayout(more);
      ml->addWidget(ring, 0, Qt::AlignCenter);
    }
    connect(more, &QPushButton::clicked, this, [this]() { _load(true); });
    body_->addWidget(more, 0, Qt::AlignHCenter);
  }
  body_->addStretch(1);
}

// ---- contributors ----------------------------------------------------------------------------

QuoteUsersTab::QuoteUsersTab(std::function<void()> onChange)
    : QuoteListBase(kHint, kEmpty), onChange_(std::move(onChange)) {
  setObjectName(QStringLiteral("QuoteUsersTab"));
  // build() has to come first: _load() reads the search field and draws into body_. From here the
  // virtual calls reach this class's own versions.
  build();
  _load();
}

QCoro::Task<ApiReply> QuoteUsersTab::request(int page, QString search) {
  return AdminQuoteApi::users(page, std::move(search));
}

QWidget* QuoteUsersTab::makeRow(const Json& r) {
  const LuxColors c = LuxColors::current();
  auto* row = new QPushButton;
  row->setObjectName(QStringLiteral("contributorRow"));
  row->setCursor(Qt::PointingHandCursor);
  row->setStyleSheet(
      QStringLiteral("QPushButton#contributorRow{background:%1;border:1px solid %2;border-radius:14px}")
          .arg(c.surface().name(QColor::HexArgb), c.border().name(QColor::HexArgb)));
  const QString name = asText(json::at(r, "name"));
  row->setAccessibleName(name);
  auto* l = new QVBoxLayout(row);
  l->setContentsMargins(14, 10, 10, 10);
  l->setSpacing(4);
  auto* head = new QHBoxLayout;
  head->setSpacing(8);
  // One line, cut with an ellipsis before the role chip.
  auto* nameLabel = new ElidedLine(name, luxTextFont(14.5, 700), c.text());
  nameLabel->setObjectName(QStringLiteral("rowName"));
  head->addWidget(nameLabel, 1);
  head->addWidget(dailyListChip(quoteRoleName(json::at(r, "role")), c.accentText(), "rowRole"));
  head->addWidget(new Icon(QStringLiteral("chevron_right"), 22, c.textMuted()));
  l->addLayout(head);
  l->addWidget(luxLabel(asText(json::at(r, "email")), 11.5, 400, c.textMuted(), {.name = "rowEmail"}));
  auto* chips = new QHBoxLayout;
  chips->setSpacing(6);
  chips->addWidget(dailyListChip(QStringLiteral("মোট ") + dailyListCount(json::at(r, "total")),
                                 AppColors::current().gold(), "chipTotal"));
  chips->addWidget(dailyListChip(QStringLiteral("⏳ অপেক্ষায় ") + dailyListCount(json::at(r, "pending")),
                                 kDailyListOrange, "chipPending"));
  chips->addWidget(dailyListChip(QStringLiteral("✅ প্রকাশিত ") + dailyListCount(json::at(r, "shown")),
                                 c.green(), "chipShown"));
  chips->addStretch(1);
  l->addLayout(chips);
  QString dates = QStringLiteral("শেষ জমা: ") + bnLongDate(json::at(r, "last_submitted"));
  const Json& lastShown = json::at(r, "last_shown");
  // When last_shown is null the second date is left out rather than formatted.
  if (!lastShown.is_null()) dates += QStringLiteral("  ·  শেষ প্রকাশ: ") + bnLongDate(lastShown);
  l->addWidget(luxLabel(dates, 11.5, 400, c.textMuted(), {.name = "rowDates"}));
  // A button does not grow to what its layout holds.
  row->setMinimumHeight(l->sizeHint().height());
  // Presses on the labels fall through to the row button under them.
  for (QLabel* lab : row->findChildren<QLabel*>()) lab->setAttribute(Qt::WA_TransparentForMouseEvents);
  // r refers into rows_, which the next load replaces, so the click handler keeps a copy.
  const Json copy = r;
  connect(row, &QPushButton::clicked, this, [this, copy]() { _open(copy); });
  return row;
}

// The row is taken by value: the coroutine then keeps its own copy, while a reference could dangle
// during the wait.
QCoro::Task<> QuoteUsersTab::_open(Json row) {
  Navigator* nav = Navigator::of(this);
  if (!nav) co_return;
  const PageGuard guard(this);
  // The opened page hands its list an empty change callback, so the steps after this wait are what
  // bring its deletions back to this tab. They run whether or not something was deleted.
  co_await nav->push(
      new AdminUserQuotesScreen(wholeNumberOf(json::at(row, "id")), asText(json::at(row, "name"))));
  if (!guard.alive()) co_return;
  if (onChange_) onChange_();
  // Asked again because the callback could itself have removed this tab.
  if (!guard.alive()) co_return;
  _load();
}

// ---- lines -----------------------------------------------------------------------------------

QuotesList::QuotesList(qint64 userId, std::function<void()> onChange)
    : QuoteListBase(kHint, kEmpty), userId_(userId), onChange_(std::move(onChange)) {
  setObjectName(QStringLiteral("QuotesList"));
  // status_ already holds "all" here, since member initialisers run before the constructor body,
  // so the chips and the first request agree.
  build();
  _load();
}

// Reads status_ at the time of the call, so _filter() must set it before loading.
QCoro::Task<ApiReply> QuotesList::request(int page, QString search) {
  return AdminQuoteApi::list(status_, userId_, std::move(search), page);
}

void QuotesList::addFilters(QVBoxLayout* top) {
  // On a rebuild the old buttons have just been cleared with the layout; their pointers must go
  // before restyleChips() walks the list.
  chips_.clear();
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  const std::pair<const char*, const char*> statuses[] = {
      {"all", "সব"}, {"pending", "⏳ অপেক্ষায়"}, {"shown", "✅ প্রকাশিত"}};
  for (const auto& [key, label] : statuses) {
    auto* chip = new QPushButton(QString::fromUtf8(label));
    chip->setObjectName(QStringLiteral("chip_") + QLatin1String(key));
    // restyleChips() compares this with status_ to find the chosen chip, so it must be the same
    // key that the click passes to _filter().
    chip->setProperty("status", QLatin1String(key));
    chip->setCursor(Qt::PointingHandCursor);
    chip->setFont(luxTextFont(13, 600));
    // The handler runs after the loop's variables are gone, so it captures a QString of its own.
    const QString status = QLatin1String(key);
    connect(chip, &QPushButton::clicked, this, [this, status]() { _filter(status); });
    chips_ << chip;
    row->addWidget(chip);
  }
  row->addStretch(1);
  top->addLayout(row);
  restyleChips();
}

void QuotesList::restyleChips() {
  const LuxColors c = LuxColors::current();
  const QColor gold = AppColors::current().gold();
  for (QPushButton* chip : chips_) {
    const bool on = chip->property("status").toString() == status_;
    chip->setChecked(on);
    // One arg() fills every %1, which gives the chosen chip the same gold for background and
    // border.
    chip->setStyleSheet(
        on ? QStringLiteral("QPushButton{color:#1A1A1A;background:%1;border:1px solid %1;border-radius:14px;"
                            "padding:5px 14px}")
                 .arg(gold.name())
           : QStringLiteral(
                 "QPushButton{color:%1;background:transparent;border:1px solid %2;border-radius:14px;"
                 "padding:5px 14px}")
                 .arg(c.textSoft().name(), c.border2().name(QColor::HexArgb)));
  }
}

// The search text stays in force. A load still out for the old status is dropped once the new one
// takes its number.
void QuotesList::_filter(const QString& status) {
  if (status == status_) return;
  status_ = status;
  restyleChips();
  _load();
}

// Compares the day as text in local time. startsWith() accepts a bare day as well as one followed
// by a time; a line that is not "shown" is refused whatever its shown_date holds.
bool QuotesList::isTodaysLine(const Json& row) {
  const QString today = Clock::nowUtc().toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
  return asText(json::at(row, "status")) == QLatin1String("shown") &&
         asText(json::at(row, "shown_date")).startsWith(today);
}

QWidget* QuotesList::makeRow(const Json& q) {
  const LuxColors c = LuxColors::current();
  // This flag settles the colour, the chip's text and the dates: any status other than "shown" is
  // drawn as waiting, with its place in the queue.
  const bool shown = asText(json::at(q, "status")) == QLatin1String("shown");
  const QColor tone = shown ? c.green() : kDailyListOrange;
  auto* card = new LuxTintBox(c.surface(), withAlphaPct(tone, 60), 14);
  card->setObjectName(QStringLiteral("quoteCard"));
  auto* l = new QVBoxLayout(card);
  l->setContentsMargins(14, 10, 8, 12);
  l->setSpacing(5);
  auto* head = new QHBoxLayout;
  head->addWidget(dailyListChip(shown
                                    ? QStringLiteral("✅ প্রকাশিত")
                                    : QStringLiteral("⏳ অপেক্ষায় (সারিতে ") +
                                          dailyListCount(json::at(q, "queue_pos")) + QStringLiteral(" নম্বর)"),
                                tone, "statusChip"));
  head->addStretch(1);
  LuxIconButtonOptions del;
  del.tooltip = QStringLiteral("মুছুন");
  const Json copy = q;
  auto* remove = new LuxIconButton(
      c, QStringLiteral("delete_outline"), [this, copy]() { _delete(copy); }, del);
  remove->setObjectName(QStringLiteral("deleteButton"));
  head->addWidget(remove);
  l->addLayout(head);
  QLabel* text = luxLabel(QStringLiteral("“") + asText(json::at(q, "quote_text")) + QStringLiteral("”"), 15,
                          500, c.text(), {.wrap = true, .name = "quoteText"});
  QFont italic = text->font();
  italic.setItalic(true);
  text->setFont(italic);
  l->addWidget(text);
  l->addWidget(luxLabel(QStringLiteral("— ") + asText(json::at(q, "display_name")) + QStringLiteral(" · ") +
                            asText(json::at(q, "story_title")),
                        12.5, 600, c.textSoft(), {.wrap = true, .name = "quoteSource"}));
  l->addWidget(luxLabel(QStringLiteral("👤 ") + asText(json::at(q, "user_name")) + QStringLiteral(" (") +
                            quoteRoleName(json::at(q, "user_role")) + QStringLiteral(") · ") +
                            asText(json::at(q, "user_email")),
                        11.5, 400, c.textMuted(), {.wrap = true, .name = "quoteUser"}));
  QString dates = QStringLiteral("জমা: ") + bnLongDate(json::at(q, "created_at"));
  if (shown) {
    dates += QStringLiteral("  ·  প্রকাশ: ") + bnLongDate(json::at(q, "shown_date"));
    // The count is added only above zero, so a line without reactions does not show a 0.
    const qint64 reactions = wholeNumberOf(json::at(q, "reaction_total"));
    if (reactions > 0) dates += QStringLiteral("  ·  রিয়েক্ট ") + toBn(reactions);
  }
  l->addWidget(luxLabel(dates, 11.5, 400, c.textMuted(), {.wrap = true, .name = "quoteDates"}));
  return card;
}

QCoro::Task<> QuotesList::_delete(Json row) {
  // The ticket stays in the coroutine through the question and the request, so a second tap on the
  // same line finds its id taken and ends here. Other lines are not blocked.
  const InFlight::Ticket ticket = deleting_.take(wholeNumberOf(json::at(row, "id")));
  if (!ticket) co_return;
  const PageGuard guard(this);
  // Left without its closing danda so that the sentence about today's line can follow; the danda
  // added last closes either form.
  QString body = QStringLiteral("“") + asText(json::at(row, "quote_text")) +
                 QStringLiteral("”\n\nমুছলে এটা আর ফেরত আনা যাবে না");
  if (isTodaysLine(row))
    body += QStringLiteral("। এটা আজকের লাইন — মুছলে সারির পরের লাইনটি আজকের জায়গায় আসবে");
  body += QStringLiteral("।");
  const bool yes = co_await askConfirm(this, QStringLiteral("এই লাইনটি মুছবেন?"), body,
                                       QStringLiteral("হ্যাঁ, মুছুন"), QStringLiteral("না"), true);
  if (!guard.alive() || !yes) co_return;
  const qint64 id = wholeNumberOf(json::at(row, "id"));
  const ApiReply r = co_await AdminQuoteApi::deleteQuote(id);
  if (!guard.alive()) co_return;
  snack(programmeReplyText(r.message(), r.success(), QStringLiteral("মোছা যায়নি।")));
  if (!r.success()) co_return;
  // Removed by id and not by position, since rows_ may have been reloaded or extended during the
  // waits.
  rows_.removeIf([id](const Json& q) { return wholeNumberOf(json::at(q, "id")) == id; });
  refreshRows();
  // May be empty, as for the list inside AdminUserQuotesScreen.
  if (onChange_) onChange_();
}

// ---- one contributor -------------------------------------------------------------------------

AdminUserQuotesScreen::AdminUserQuotesScreen(qint64 id, const QString& name) : id_(id), name_(name) {
  setObjectName(QStringLiteral("AdminUserQuotesScreen"));
  // Made once, outside buildUi(), so a theme change keeps the loaded rows, the status and the
  // search text.
  list_ = new QuotesList(id_, {});
  buildUi();
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) { buildUi(); });
}

void AdminUserQuotesScreen::buildUi() {
  const LuxColors c = LuxColors::current();
  fillGround(this, c.bg());
  if (layout()) {
    // Unparenting the list also takes it out of the layout, so clearLayout() cannot remove it with
    // the rest; the new root gives it its parent back.
    list_->setParent(nullptr);
    clearLayout(layout());
    delete layout();
  }
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  auto* bar = new QWidget;
  auto* bl = new QHBoxLayout(bar);
  bl->setContentsMargins(12, 8, 12, 8);
  bl->setSpacing(10);
  bl->addWidget(luxBackButton(c, this, QStringLiteral("arrow_back")));
  QLabel* title = luxLabel(name_ + QStringLiteral("-এর লাইন"), 18, 700, c.text(), {.name = "pageTitle"});
  // Ignored makes the layout disregard the title's own width, so a long name cannot widen the
  // page.
  title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  bl->addWidget(title, 1);
  root->addWidget(bar);
  root->addLayout(centredRow(list_, kMaxWidth), 1);
}
