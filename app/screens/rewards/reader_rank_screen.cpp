/*
 * Fetches a leaderboard of reading time and the prize settings with two independent coroutines,
 * and builds the page from what they leave in the members. A chip or arrow changes the period or
 * offset and starts _load, whose reply ends up in board_ or message_. rebuild then clears the
 * column and makes the widgets anew from the current state, so a handler changes state first and
 * rebuilds after. Opening the prize card is the exception: it animates the widgets in place. The
 * static text functions work only on the arguments they are given, so they can be called for any
 * board, period and offset.
 */
#include "reader_rank_screen.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/bn_text.h"
#include "core/json_fields.h"
#include "core/place_medal.h"
#include "core/ui/back_arrow.h"
#include "core/ui/busy_arc.h"
#include "core/ui/fonts.h"
#include "core/ui/layouts.h"
#include "core/ui/max_width_column.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/paint.h"
#include "core/ui/scroll_list.h"
#include "reader_rank_parts.h"
#include "services/reader_prize_api.h"
#include "services/reader_rank_api.h"
#include "widgets/colour_label.h"

using namespace rank_ui;

namespace {

// An integer as the page reads one: a whole number or its text; nothing for anything else.
std::optional<qint64> rankWhole(const Json& v) {
  // Null leaves as "no value" instead of 0, which lets meTexts tell a reader without a rank from
  // one with a rank. Callers that need a number pick their own fallback with value_or.
  if (v.is_null()) return std::nullopt;
  return parseExactWholeNumber(asText(v));
}

QColor rankAccent() { return argb(kAccentGold); }

// The page's rows: as wide as they may be, each as tall as its content, placed again when a card
// inside opens.
const ColumnFit kRankFit{.policy = {QSizePolicy::Expanding, QSizePolicy::Preferred},
                         .hintFullWidth = true,
                         .childHeight = true,
                         .followChild = true};

}  // namespace

// ---- texts ----

QString ReaderRankScreen::_dur(qint64 seconds) {
  // Catches zero and negative times too, so the divisions below work on positive numbers only.
  if (seconds < 1) return QStringLiteral("০ মিনিট");
  const qint64 hours = seconds / 3600;
  // Whole minutes left after the hours; the odd seconds are dropped. 3725 gives 1 hour, then 125 /
  // 60 = 2 minutes, and the last 5 seconds are not shown.
  const qint64 minutes = (seconds % 3600) / 60;
  if (hours == 0) {
    // Seconds are named only below one minute, where the text would otherwise claim 0 minutes for
    // someone who did read.
    if (minutes == 0) return toBn(seconds) + QStringLiteral(" সেকেন্ড");
    return toBn(minutes) + QStringLiteral(" মিনিট");
  }
  // 7230 gives 2 hours and 30 / 60 = 0 minutes, so the hours stand alone.
  if (minutes == 0) return toBn(hours) + QStringLiteral(" ঘণ্টা");
  return toBn(hours) + QStringLiteral(" ঘণ্টা ") + toBn(minutes) + QStringLiteral(" মিনিট");
}

// Any word other than "day" and "week" reads as a month, here and in titleFor.
QString ReaderRankScreen::periodWord(const QString& period) {
  if (period == QLatin1String("day")) return QStringLiteral("দিন");
  if (period == QLatin1String("week")) return QStringLiteral("সপ্তাহ");
  return QStringLiteral("মাস");
}

QString ReaderRankScreen::titleFor(const QString& period, int offset) {
  const bool day = period == QLatin1String("day");
  const bool week = period == QLatin1String("week");
  // The running period and the one before it have names of their own; older ones are counted.
  if (offset == 0)
    return day ? QStringLiteral("আজ") : week ? QStringLiteral("এই সপ্তাহ") : QStringLiteral("এই মাস");
  if (offset == -1)
    return day ? QStringLiteral("গতকাল") : week ? QStringLiteral("গত সপ্তাহ") : QStringLiteral("গত মাস");
  // Offsets are negative for the past, so week with −3 reads "৩ সপ্তাহ আগে". The widening to
  // qint64 comes before abs, as the lowest int has no positive counterpart in int.
  return toBn(std::abs(qint64(offset))) + u' ' + periodWord(period) + QStringLiteral(" আগে");
}

QString ReaderRankScreen::rangeFor(const Json& board) {
  const QString from = asText(json::at(board, "from"));
  const QString to = asText(json::at(board, "to"));
  // Without a start date there is no range, and navRow then leaves the line out altogether.
  if (from.isEmpty()) return {};
  // A span of one day shows its date once instead of the same date on both sides of the dash.
  if (from == to) return bnLongDate(from);
  return bnLongDate(from) + QStringLiteral(" — ") + bnLongDate(to);
}

QString ReaderRankScreen::topHeading(const Json& board) {
  const qint64 listed = qint64(asList(json::at(board, "top")).size());
  // An unreadable total counts as 0, which is never more than the listed number, so the bracket
  // with the total stays away.
  const qint64 total = rankWhole(json::at(board, "total_readers")).value_or(0);
  QString text = QStringLiteral("শীর্ষ ") + toBn(listed) + QStringLiteral(" পাঠক");
  if (listed < total) text += QStringLiteral(" (মোট ") + toBn(total) + QStringLiteral(" জন পড়েছেন)");
  return text;
}

std::pair<QString, QString> ReaderRankScreen::meTexts(const Json& board, const QString& period, int offset) {
  const Json& me = json::at(board, "me");
  const Json& eligibleFlag = json::at(me, "eligible");
  const bool eligible = notFalse(eligibleFlag);
  const qint64 mine = rankWhole(json::at(me, "seconds")).value_or(0);
  const std::optional<qint64> rank = rankWhole(json::at(me, "rank"));
  // Tested before the rank, so a reader who is not counted gets this notice whatever rank or
  // seconds the board carries.
  if (!eligible) return {QStringLiteral("কর্মী/অ্যাডমিনরা র্যাংকে ধরা হন না"), QString()};
  // No rank is taken as no reading in this period. Only the running period adds the encouragement,
  // since reading now cannot change a past one.
  if (!rank) {
    if (offset != 0) return {QStringLiteral("এই সময়ে আপনি পড়েননি"), QString()};
    // The vowel sign is joined straight onto the period word: সপ্তাহ becomes সপ্তাহে. This works
    // because each word from periodWord ends in a consonant; a new word must do so too.
    return {QStringLiteral("এই ") + periodWord(period) + QStringLiteral("ে আপনি এখনো পড়েননি"),
            QStringLiteral("একটা পর্ব পড়লেই তালিকায় ঢুকে যাবেন 📖")};
  }
  const QString main = QStringLiteral("আপনি ") + toBn(*rank) + QStringLiteral(" নম্বরে — ") + _dur(mine) +
                       QStringLiteral(" পড়েছেন");
  const Json& top = asList(json::at(board, "top"));
  // The distance to the top ten makes sense only for a reader outside it, with ten readers listed
  // to measure against, in a period that is still running.
  if (*rank > 10 && top.size() >= 10 && offset == 0) {
    // Index 9 is taken as the tenth place, so this relies on the list being in rank order.
    const qint64 tenth = rankWhole(json::at(json::at(top, qsizetype(9)), "seconds")).value_or(0);
    // The extra second is what it takes to pass the tenth reader and not just draw level. With
    // 3600 for the tenth and 3000 for the reader the gap is 601, which _dur shows as 10 minutes. A
    // reader already ahead in seconds gets a gap of 0 or less and no hint.
    const qint64 gap = tenth - mine + 1;
    if (gap > 0)
      return {main, QStringLiteral("শীর্ষ ১০-এ ঢুকতে আরও প্রায় ") + _dur(gap) + QStringLiteral(" পড়তে হবে")};
    return {main, QString()};
  }
  // First place must be tested before the top ten, which would match it as well.
  if (*rank == 1) return {main, QStringLiteral("🎉 আপনিই এক নম্বরে!")};
  if (*rank <= 10) return {main, QStringLiteral("শীর্ষ ১০-এ আছেন — চালিয়ে যান!")};
  return {main, QString()};
}

QString ReaderRankScreen::placeLabel(const Json& rankNo) {
  // Bengali ordinal endings vary from number to number up to ten, so they are listed whole and not
  // put together.
  static const char* const kOrdinals[] = {"১ম", "২য়", "৩য়", "৪র্থ", "৫ম", "৬ষ্ঠ", "৭ম", "৮ম", "৯ম", "১০ম"};
  const qint64 place = rankWhole(rankNo).value_or(1);
  // The range check also guards the array: place 1 reads index 0 and place 10 reads index 9. Other
  // places, 0 and negatives included, fall through to plain digits.
  if (place >= 1 && place <= 10) return QString::fromUtf8(kOrdinals[place - 1]);
  return toBn(place);
}

QString ReaderRankScreen::helpText(const Json& board) {
  const Json& cap = json::at(board, "daily_cap_hours");
  // Stays in force when the cap is missing, is text or is not a finite number.
  qint64 hours = kDefaultCapHours;
  if (cap.is_number_integer()) {
    hours = asInt(cap);
  } else if (cap.is_number()) {
    const double d = cap.get<double>();
    // The fraction is cut off, so 6.9 reads as 6. The clamp comes before the cast because
    // converting a double outside the range of qint64 is undefined.
    if (std::isfinite(d)) hours = qint64(std::clamp(std::trunc(d), -1e15, 1e15));
  }
  return QStringLiteral(
             "কীভাবে গোনা হয়: পর্ব খুলে পড়ার সময় ধরে সত্যিকারের পড়ার সময় যোগ হয়। একজনের একদিনে সর্বোচ্চ ") +
         toBn(hours) +
         QStringLiteral(
             " ঘণ্টা গোনা হয়। সপ্তাহ শুরু হয় শনিবার, শেষ হয় শুক্রবার (বাংলাদেশ সময়)। অ্যাডমিন ও কর্মীরা "
             "র্যাংকে ধরা হন না।");
}

// ---- prizes ----

bool ReaderRankScreen::_showPrize() const {
  // prizes_ starts as an empty object, so the board can show before the prize reply lands, just
  // without prizes; _loadPrize rebuilds the page when it does.
  return period_ == QLatin1String("month") && offset_ == 0 && isTrue(json::at(prizes_, "enabled"));
}

QList<Json> ReaderRankScreen::_prizes() const { return objectsOf(json::at(prizes_, "prizes")); }

std::optional<Json> ReaderRankScreen::_prizeFor(qint64 rank) const {
  // The same condition decides on the prize card, so a row cannot name a prize while the card is
  // hidden.
  if (!_showPrize()) return std::nullopt;
  // The first prize with the place wins when several share it. It goes back as a copy, because the
  // list from _prizes() is a temporary that ends with the loop.
  for (const Json& p : _prizes())
    if (rankWhole(json::at(p, "rank_no")).value_or(0) == rank) return p;
  return std::nullopt;
}

// ---- page ----

ReaderRankScreen::ReaderRankScreen() : colors_(AppColors::current()) {
  setObjectName(QStringLiteral("ReaderRankScreen"));
  setAutoFillBackground(true);
  // Belongs to the page and not to a list, so the scroll places outlive the lists that rebuild
  // replaces.
  offsets_ = new ScrollOffsetStore(this);
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  // Widgets take their colours when they are built, so a new theme needs new widgets and not just
  // a repaint.
  ThemeNotifier::isDarkMode.listen(this, [this](const bool& dark) {
    colors_ = AppColors(dark);
    rebuild();
  });
  rebuild();
  // Board and prizes load side by side; neither waits for the other.
  _load();
  _loadPrize();
}

ReaderRankScreen::~ReaderRankScreen() {
  // Moves both load numbers on, so a load still waiting for its reply no longer counts as the
  // newest.
  ++loadSeq_;
  ++prizeSeq_;
}

// Runs at once up to the co_await, so the spinner is already up when the caller goes on. Callers
// may drop the task; the result reaches the page through the members and rebuild.
QCoro::Task<> ReaderRankScreen::_load() {
  const PageGuard guard = newLoad();
  loading_ = true;
  // An old message must go before the rebuild: _body would show it again, once loading ends, in
  // place of a good board.
  message_.reset();
  rebuild();
  // Copies held by the coroutine, so a tap that changes the period during the wait does not touch
  // this request.
  const QString period = period_;
  const int offset = offset_;
  const ApiReply reply = co_await ReaderRankApi::getRank(period, offset);
  // An older load that lands late must not show its board, nor end the newer one's spinner.
  if (!guard) co_return;
  loading_ = false;
  // The switched-off state arrives inside a successful reply, so it has to be tested before the
  // plain success branch, which would take that reply for a board.
  if (reply.success() && isTrue(reply["disabled"])) {
    const QString text = reply.message();
    message_ = text.isEmpty() ? kDisabled : text;
  } else if (reply.success()) {
    board_ = reply.data;
  } else {
    const QString text = reply.message();
    message_ = text.isEmpty() ? kLoadFailed : text;
  }
  rebuild();
}

QCoro::Task<> ReaderRankScreen::_loadPrize() {
  // Counts on a number of its own, so changing the period, which starts a new board load, does not
  // discard a prize reply on its way.
  const PageGuard guard = PageGuard::newLoad(this, prizeSeq_);
  const ApiReply reply = co_await ReaderPrizeApi::get();
  if (!guard) co_return;
  prizes_ = reply.success() ? reply.data : Json::object();
  rebuild();
}

void ReaderRankScreen::_setPeriod(const QString& period) {
  // A tap on the current chip does nothing, even while an older period is shown; it does not lead
  // back to offset 0.
  if (period == period_) return;
  period_ = period;
  // The offset counts in units of the period: −3 means three months back for one chip and three
  // days back for another, so it cannot be carried over.
  offset_ = 0;
  _load();
}

void ReaderRankScreen::_shift(int step) {
  // Offset 0 is the running period, so −1 with step 1 passes and 0 with step 1 is refused. Going
  // back has no limit here.
  if (offset_ + step > 0) return;
  offset_ += step;
  _load();
}

QCoro::Task<> ReaderRankScreen::_showImage(QString url) {
  co_await showSheet(this, new RankPictureView(url));
}

void ReaderRankScreen::rebuild() {
  QPalette pal = palette();
  pal.setColor(QPalette::Window, colors_.bg());
  setPalette(pal);
  clearLayout(column_);
  // Only the board branch of _body sets this again, so list() gives null while the spinner or a
  // message is showing.
  list_ = nullptr;
  column_->addWidget(topBar());
  column_->addWidget(new MaxWidthColumn(chipsRow(), kMaxWidth, kRankFit));
  column_->addWidget(new MaxWidthColumn(navRow(), kMaxWidth, kRankFit));
  // The stretch gives the body all the height the bar, chips and arrows leave over.
  column_->addWidget(_body(), 1);
}

QWidget* ReaderRankScreen::topBar() {
  auto* bar = new QWidget;
  bar->setFixedHeight(56);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(6, 0, 12, 0);
  row->setSpacing(6);
  BackArrowButton* back = pageBackArrow(colors_.text(), this);
  showBackOnlyWhenItCanPop(back, this);
  row->addWidget(back);
  QLabel* title = colourLabel(kTitle, fonts::textPx(19, 700), colors_.gold());
  title->setObjectName(QStringLiteral("pageTitle"));
  row->addWidget(title, 1);
  return bar;
}

QWidget* ReaderRankScreen::chipsRow() {
  auto* box = new QWidget;
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(16, 4, 16, 4);
  row->setSpacing(8);
  // The keys are stored in period_, sent to the API and compared in periodWord, titleFor and
  // _showPrize, so a change here has to be made there too. Only the labels are free text.
  const std::pair<const char*, QString> chips[] = {{"day", QStringLiteral("দৈনিক")},
                                                   {"week", QStringLiteral("সাপ্তাহিক")},
                                                   {"month", QStringLiteral("মাসিক")}};
  for (const auto& [key, label] : chips) {
    const QString period = QString::fromLatin1(key);
    auto* chip =
        new RankChip(label, period == period_, colors_.card(), colors_.border(), colors_.textMuted());
    chip->setObjectName(QStringLiteral("chip_") + period);
    // The key is captured by value, as the click comes long after the loop variable is gone.
    connect(chip, &QAbstractButton::clicked, this, [this, period]() { _setPeriod(period); });
    row->addWidget(chip, 1);
  }
  return box;
}

QWidget* ReaderRankScreen::navRow() {
  auto* box = new QWidget;
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(10, 2, 10, 2);
  row->setSpacing(4);
  auto* left = new RankArrow(true, colors_.gold(), colors_.border());
  left->setObjectName(QStringLiteral("olderButton"));
  // Both arrows rest during a load, so quick taps cannot run through several periods. The chips
  // stay live: a tap there simply starts a newer load that replaces the waiting one.
  left->setEnabled(!loading_);
  connect(left, &QAbstractButton::clicked, this, [this]() { _shift(-1); });
  auto* right = new RankArrow(false, colors_.gold(), colors_.border());
  right->setObjectName(QStringLiteral("newerButton"));
  right->setEnabled(!loading_ && offset_ < 0);
  connect(right, &QAbstractButton::clicked, this, [this]() { _shift(1); });

  auto* middle = new QWidget;
  auto* col = new QVBoxLayout(middle);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  QLabel* title = colourLabel(_title(), fonts::textPx(16, 700), colors_.text());
  title->setObjectName(QStringLiteral("periodTitle"));
  title->setAlignment(Qt::AlignCenter);
  col->addWidget(title);
  const QString range = _rangeText();
  if (!range.isEmpty()) {
    QLabel* line = colourLabel(range, fonts::textPx(12, 400), colors_.textMuted());
    line->setObjectName(QStringLiteral("rangeText"));
    line->setAlignment(Qt::AlignCenter);
    col->addWidget(line);
  }
  row->addWidget(left);
  row->addWidget(middle, 1);
  row->addWidget(right);
  return box;
}

QWidget* ReaderRankScreen::_body() {
  // The order matters: loading hides everything else, a message comes next, and the board shows
  // only when neither applies.
  if (loading_) {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    auto* spinner = new BusyArc(rankAccent(), 2.5, 32);
    spinner->setObjectName(QStringLiteral("loadingSpinner"));
    spinner->setFixedSize(40, 40);
    col->addStretch(1);
    col->addWidget(spinner, 0, Qt::AlignCenter);
    col->addStretch(1);
    return box;
  }
  if (message_) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("messageView"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(24, 0, 24, 0);
    col->setSpacing(10);
    QLabel* text = colourLabel(*message_, fonts::textPx(14, 400), colors_.textMuted(), true);
    text->setObjectName(QStringLiteral("messageText"));
    text->setAlignment(Qt::AlignCenter);
    auto* retry = new QPushButton(kRetry);
    retry->setObjectName(QStringLiteral("retryButton"));
    retry->setCursor(Qt::PointingHandCursor);
    retry->setFont(fonts::textPx(14, 700));
    // The border colour is written as HexArgb because name() without a format leaves the alpha
    // out, and the border would come out solid.
    retry->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:1px solid %2;"
                                        "border-radius:10px;padding:6px 18px}")
                             .arg(rankAccent().name(), withAlphaPct(rankAccent(), 60).name(QColor::HexArgb)));
    // Fetches only the board again; the prize settings stay as they are.
    connect(retry, &QPushButton::clicked, this, [this]() { _load(); });
    col->addStretch(1);
    col->addWidget(text);
    col->addWidget(retry, 0, Qt::AlignHCenter);
    col->addStretch(1);
    return box;
  }

  auto* content = new QWidget;
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(16, 8, 16, 28);
  col->setSpacing(10);
  // Prizes may be switched on with none entered; the second test avoids a card that opens onto
  // nothing.
  if (_showPrize() && !_prizes().isEmpty()) col->addWidget(_prizeCard());
  col->addWidget(_meCard());
  const Json& top = asList(json::at(board_, "top"));
  if (top.empty()) {
    col->addWidget(emptyBoard());
  } else {
    QLabel* heading = colourLabel(topHeading(board_), fonts::textPx(15, 700), colors_.text(), true);
    heading->setObjectName(QStringLiteral("topHeading"));
    col->addSpacing(4);
    col->addWidget(heading);
    for (const Json& entry : top) col->addWidget(_row(entry));
  }
  col->addSpacing(4);
  col->addWidget(helpBox());

  auto* list = new ScrollList;
  list->setObjectName(QStringLiteral("rankList"));
  list->setIndicatorColour(rankAccent());
  list->setOnRefresh([this]() -> QCoro::Task<> {
    // Started and left to run by itself; only the board's task is returned to the list, so a slow
    // prize reply does not hold up the refresh.
    _loadPrize();
    return _load();
  });
  list->addWidget(new MaxWidthColumn(content, kMaxWidth, kRankFit));
  // The board of a period keeps its place across rebuilds (a late prize reply, a reload, the theme).
  list->setStorage(offsets_, period_ + QLatin1Char('/') + QString::number(offset_));
  list_ = list;
  return list;
}

QWidget* ReaderRankScreen::_meCard() {
  const auto [main, hint] = meTexts(board_, period_, offset_);
  auto* card = new RankFrame(withAlphaPct(rankAccent(), 10), withAlphaPct(rankAccent(), 55), 1.2, 16);
  card->setObjectName(QStringLiteral("meCard"));
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(16, 12, 16, 12);
  col->setSpacing(4);
  col->addWidget(colourLabel(QStringLiteral("আপনার অবস্থান"), fonts::textPx(12, 600), colors_.textMuted()));
  QLabel* mainLine = colourLabel(main, fonts::textPx(15, 700), colors_.text(), true);
  mainLine->setObjectName(QStringLiteral("meMain"));
  col->addWidget(mainLine);
  if (!hint.isEmpty()) {
    QLabel* hintLine = colourLabel(hint, fonts::textPx(13, 600), colors_.gold(), true);
    hintLine->setObjectName(QStringLiteral("meHint"));
    col->addWidget(hintLine);
  }
  return card;
}

QWidget* ReaderRankScreen::_row(const Json& row) {
  // An unreadable rank becomes 0, which lies outside the medal places 1 to 3.
  const qint64 rank = rankWhole(json::at(row, "rank")).value_or(0);
  const bool own = isTrue(json::at(row, "is_me"));
  QString name = asText(json::at(row, "name"));
  if (own) name += QStringLiteral("  (আপনি)");
  QString prizeLine;
  if (const std::optional<Json> prize = _prizeFor(rank)) {
    const QString title = asText(json::at(*prize, "title"));
    // A prize without a title leaves the line empty, so no lone gift sign appears under the name.
    if (!title.isEmpty()) prizeLine = QStringLiteral("🎁 ") + title;
  }
  const QString time = _dur(rankWhole(json::at(row, "seconds")).value_or(0));
  return new RankRowCard(
      rank, own, name, prizeLine, time,
      RankRowLook{colors_.card(), colors_.border(), colors_.text(), colors_.textMuted(), colors_.gold()});
}

QWidget* ReaderRankScreen::emptyBoard() {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("emptyBoard"));
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(16, 24, 16, 24);
  col->setSpacing(8);
  QLabel* book = colourLabel(QStringLiteral("📖"), fonts::textPx(40, 400), colors_.text());
  book->setAlignment(Qt::AlignCenter);
  col->addWidget(book);
  // Only the running period can still gain a first reader, so the invitation is kept for offset 0.
  const QString text = offset_ != 0 ? QStringLiteral("এই সময়ে কেউ পড়েননি")
                                    : QStringLiteral("এখনো কেউ পড়েননি — আপনিই প্রথম হতে পারেন!");
  QLabel* line = colourLabel(text, fonts::textPx(14, 500), colors_.textMuted(), true);
  line->setObjectName(QStringLiteral("emptyText"));
  line->setAlignment(Qt::AlignCenter);
  col->addWidget(line);
  return box;
}

QWidget* ReaderRankScreen::helpBox() {
  auto* box = new RankFrame(colors_.card(), colors_.border(), 1, 14);
  box->setObjectName(QStringLiteral("helpBox"));
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(14, 12, 14, 12);
  QLabel* text = colourLabel(helpText(board_), fonts::textPx(12.5, 400), colors_.textMuted(), true);
  text->setObjectName(QStringLiteral("helpText"));
  col->addWidget(text);
  return box;
}

QWidget* ReaderRankScreen::_prizeCard() {
  const Json& headingValue = json::at(prizes_, "heading");
  // The heading must be a non-empty string; a number or another type falls back to the default and
  // is not turned into text.
  const QString heading =
      headingValue.is_string() && !asText(headingValue).isEmpty() ? asText(headingValue) : kPrizeHeading;
  const QString note = asText(json::at(prizes_, "note"));

  auto* card = new RankFrame(colors_.card(), withAlphaPct(rankAccent(), 60), 1.4, 18);
  card->setObjectName(QStringLiteral("prizeCard"));
  auto* col = new QVBoxLayout(card);
  // No margins on the card itself, so the header's tap area reaches its edges; the list below
  // brings its own padding.
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  auto* header = new RankPrizeHeader(heading, prizeOpen_, colors_.gold(), colors_.textMuted());
  header->setObjectName(QStringLiteral("prizeHeader"));
  col->addWidget(header);

  auto* list = new QWidget;
  auto* lc = new QVBoxLayout(list);
  lc->setContentsMargins(12, 0, 12, 12);
  lc->setSpacing(8);
  for (const Json& prize : _prizes()) lc->addWidget(_prizeEntry(prize));
  if (!note.isEmpty()) {
    QLabel* noteLine = colourLabel(note, fonts::textPx(13, 400), colors_.text(), true);
    noteLine->setObjectName(QStringLiteral("prizeNote"));
    lc->addWidget(noteLine);
  }
  // The entries are built even while the card is closed. prizeOpen_ sets the starting state of
  // header and body alike, so a rebuild shows them in agreement.
  auto* reveal = new RankReveal(list, prizeOpen_);
  reveal->setObjectName(QStringLiteral("prizeBody"));
  col->addWidget(reveal);
  // No rebuild here, since that would replace both widgets and cut their animations short. The
  // plain pointers hold because header and body sit in the same card, and the connection ends with
  // the header.
  connect(header, &QAbstractButton::clicked, this, [this, header, reveal]() {
    // Kept on the page, so a reload or another period finds the card as it was left.
    prizeOpen_ = !prizeOpen_;
    header->setOpen(prizeOpen_);
    reveal->setOpen(prizeOpen_);
  });
  return card;
}

QWidget* ReaderRankScreen::_prizeEntry(const Json& prize) {
  const Json& rankNo = json::at(prize, "rank_no");
  // Falls back to 1 just as placeLabel does, so the medal and the label beneath it speak of the
  // same place.
  const qint64 place = rankWhole(rankNo).value_or(1);
  auto* entry = new RankFrame(colors_.bg(), colors_.border(), 1, 12);
  entry->setObjectName(QStringLiteral("prizeEntry"));
  auto* row = new QHBoxLayout(entry);
  row->setContentsMargins(10, 8, 10, 8);
  row->setSpacing(10);

  auto* medalBox = new QWidget;
  medalBox->setFixedWidth(44);
  auto* mc = new QVBoxLayout(medalBox);
  mc->setContentsMargins(0, 0, 0, 0);
  mc->setSpacing(0);
  const QString won = placeMedal(place);
  // Places without a medal show the gift, so the column is never blank: place 4 gives 🎁 above
  // "৪র্থ".
  const QString medal = won.isEmpty() ? QStringLiteral("🎁") : won;
  QLabel* medalLabel = colourLabel(medal, fonts::textPx(22, 400), colors_.text());
  medalLabel->setAlignment(Qt::AlignCenter);
  mc->addWidget(medalLabel);
  QLabel* placeText = colourLabel(placeLabel(rankNo), fonts::textPx(12, 700), colors_.gold());
  placeText->setObjectName(QStringLiteral("prizePlace"));
  placeText->setAlignment(Qt::AlignCenter);
  mc->addWidget(placeText);
  mc->addStretch(1);
  row->addWidget(medalBox, 0, Qt::AlignTop);

  auto* texts = new QWidget;
  auto* tc = new QVBoxLayout(texts);
  tc->setContentsMargins(0, 0, 0, 0);
  tc->setSpacing(2);
  const QString title = asText(json::at(prize, "title"));
  const QString details = asText(json::at(prize, "details"));
  const QString image = asText(json::at(prize, "image_url"));
  if (!title.isEmpty()) {
    QLabel* l = colourLabel(title, fonts::textPx(14, 700), colors_.text(), true);
    l->setObjectName(QStringLiteral("prizeTitle"));
    tc->addWidget(l);
  }
  if (!details.isEmpty()) {
    QLabel* l = colourLabel(details, fonts::textPx(12.5, 400), colors_.textMuted(), true);
    l->setObjectName(QStringLiteral("prizeDetails"));
    tc->addWidget(l);
  }
  // The same test as for the thumbnail below, so the hint to tap appears only beside a picture.
  if (!image.isEmpty()) {
    QLabel* l = colourLabel(QStringLiteral("ছবিতে চাপলে বড় দেখাবে"), fonts::textPx(11, 400),
                            colors_.textMuted(), true);
    l->setObjectName(QStringLiteral("prizeImageHint"));
    tc->addWidget(l);
  }
  tc->addStretch(1);
  row->addWidget(texts, 1);
  if (!image.isEmpty()) {
    // The address is captured by value because the tap comes after this function and its locals
    // are gone.
    auto* thumb = new RankThumb(image, [this, image]() { _showImage(image); });
    thumb->setObjectName(QStringLiteral("prizeThumb"));
    row->addWidget(thumb, 0, Qt::AlignTop);
  }
  return entry;
}
