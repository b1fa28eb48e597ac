/*
 * Shows a writer's books with their reader comment counts and how many comments still await an
 * answer. A load stores the book rows and the unanswered total, then build() throws away the whole
 * widget tree and makes it again from those stored fields, so nothing is patched in place. A theme
 * change takes the same route through build(). Tapping a row or its pill pushes that story's
 * comments page, and the load runs again once the push finishes.
 */
#include "screens/audience/writer_comments_tab.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "core/clock.h"
#include "core/ui/max_width_column.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/navigator.h"
#include "core/ui/page_guard.h"
#include "core/ui/scroll_list.h"
#include "screens/audience/writer_profile_parts.h"
#include "screens/audience/writer_story_comments_screen.h"
#include "services/writer_analytics_api.h"
#include "widgets/colour_label.h"
#include "widgets/elided_line.h"
#include "widgets/gold/format.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux/lux_page_parts.h"
#include "core/json_fields.h"

WriterCommentsTab::WriterCommentsTab() : root_(new QVBoxLayout(this)) {
  setObjectName(QStringLiteral("WriterCommentsTab"));
  root_->setContentsMargins(0, 0, 0, 0);
  // Colours are handed to the widgets as they are made, so a theme switch needs a full rebuild,
  // not just a repaint.
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) { build(); });
  build();
  _load();
}

// Summed from the loaded rows, while unreplied_ comes as a ready total in the same reply; the
// summary card combines the two.
qint64 WriterCommentsTab::total() const {
  qint64 sum = 0;
  for (const Json& b : books_) sum += asInt(json::at(b, "total"));
  return sum;
}

// No comments gives no percentage, which also keeps the division away from zero. Otherwise it
// rounds to the nearest whole number: 8 comments with 3 unanswered is 62.5, shown as 63.
std::optional<qint64> WriterCommentsTab::answeredPercent(qint64 total, qint64 unreplied) {
  if (total == 0) return std::nullopt;
  return qint64(std::llround(double(total - unreplied) * 100.0 / double(total)));
}

QString WriterCommentsTab::_ago(const Json& stamp) {
  // Server stamps are Bangladesh time: the moment is compared with the app clock, whatever the
  // device's zone.
  const auto ms = crm_lux::lxStampMs(asText(stamp).trimmed());
  // A stamp that cannot be read gives an empty text.
  if (!ms) return {};
  const qint64 now = Clock::nowMs();
  // A stamp ahead of the app clock is clamped to zero and reads as "just now". The steps below
  // divide whole numbers, so 7199 seconds is still 1 hour.
  const qint64 seconds = std::max<qint64>(0, (now - *ms) / 1000);
  if (seconds < 60) return QStringLiteral("এইমাত্র");
  if (seconds < 3600) return luxBn(seconds / 60) + QStringLiteral(" মিনিট আগে");
  if (seconds < 86400) return luxBn(seconds / 3600) + QStringLiteral(" ঘণ্টা আগে");
  if (seconds < 7 * 86400) return luxBn(seconds / 86400) + QStringLiteral(" দিন আগে");
  // From seven days on a calendar date is shown. Adding six hours and reading the result as UTC
  // yields the Bangladesh date without asking the device's zone: 20:00 UTC on 31 December becomes
  // 1 January. Both dates are shifted alike, so the year comparison below holds around New Year.
  const QDate then = QDateTime::fromMSecsSinceEpoch(*ms + 6 * 3600 * 1000LL, Qt::UTC).date();
  const QDate today = QDateTime::fromMSecsSinceEpoch(now + 6 * 3600 * 1000LL, Qt::UTC).date();
  QString text = luxBn(then.day()) + QLatin1Char(' ') + bnMonthName(then.month());
  if (then.year() != today.year()) text += QLatin1Char(' ') + luxBn(then.year());
  return text;
}

QCoro::Task<> WriterCommentsTab::_load() {
  // The skeleton appears only when there are no rows to show; a refresh over a filled list leaves
  // the rows in place until the reply arrives.
  if (books_.isEmpty() && !loading_) {
    loading_ = true;
    build();
  }
  // Taken before the wait, because the tab can be destroyed while the request is running; no
  // member may be touched afterwards until the guard has been checked.
  const PageGuard guard(this);
  const ApiReply r = co_await WriterAnalyticsApi::commentBooks();
  if (!guard) co_return;
  loading_ = false;
  if (r.success()) {
    error_.clear();
    books_ = mapsOf(r["books"]);
    unreplied_ = asInt(r["unreplied_total"]);
  } else if (books_.isEmpty()) {
    // A failed refresh keeps the rows already loaded and shows no error; the message is stored
    // only when there is nothing else to show.
    const Json& m = r["message"];
    error_ = asText(m, kLoadFailed);
  }
  build();
}

// The book is taken by value, so the coroutine owns its copy whatever happens to the tapped row.
QCoro::Task<> WriterCommentsTab::_open(Json book, bool onlyUnreplied) {
  const PageGuard guard(this);
  QPointer<Navigator> nav = Navigator::of(this);
  if (!nav) co_return;
  auto* page =
      new WriterStoryCommentsScreen(asInt(json::at(book, "story_id")), asText(json::at(book, "title")),
                                    onlyUnreplied, asText(json::at(book, "cover_url")));
  co_await nav->push(page);
  if (!guard) co_return;
  // Answers given on the pushed page can change the counts, so they are fetched again.
  co_await _load();
}

void WriterCommentsTab::build() {
  const LuxColors c = LuxColors::current();
  // The scroll position must be read before the layout is cleared, since that removes the old
  // list. It is put back at the end, once the new rows are in.
  const int kept = list_ ? list_->offset() : 0;
  clearLayout(root_);
  list_ = nullptr;
  // Loading is tested before the error, so a retry shows the skeleton although the old message is
  // still stored.
  if (loading_) {
    root_->addWidget(luxSkeletonStack(c, {.count = 5, .first = 150, .rest = 86, .radius = 20}));
    return;
  }
  if (!error_.isEmpty()) {
    root_->addWidget(luxErrorRetry(c, error_, [this]() { _load(); }));
    return;
  }
  auto* list = new ScrollList;
  list->setObjectName(QStringLiteral("commentBooks"));
  list->setIndicatorColour(c.accent());
  list->setOnRefresh([this]() { return _load(); });
  list_ = list;
  auto centred = [](QWidget* w, int top) {
    auto* holder = new QWidget;
    holder->setAttribute(Qt::WA_TranslucentBackground);
    // At most 860 wide, centred: the stretches take what the column leaves over.
    centredRow(w, kMaxWidth, {16, top, 16, 0}, {}, holder);
    return holder;
  };
  list->addWidget(centred(new LuxRise(summaryCard(c), 0), 8));
  if (books_.isEmpty()) {
    auto* inner = new QWidget;
    auto* l = new QVBoxLayout(inner);
    l->setContentsMargins(0, 0, 0, 0);
    auto* e = luxLabel(QStringLiteral("📚"), 30, 400, c.text());
    e->setAlignment(Qt::AlignCenter);
    l->addWidget(e);
    auto* t =
        luxLabel(QStringLiteral("এখনো কোনো প্রকাশিত বই নেই"), 13.5, 500, c.textMuted(), {.name = "emptyText"});
    t->setAlignment(Qt::AlignCenter);
    l->addWidget(t);
    LuxGlassOptions o;
    o.padding = QMargins(16, 28, 16, 28);
    list->addWidget(centred(new LuxGlass(c, inner, o), 14));
  } else {
    // The summary takes rise step 0 and the books follow from 1, capped at 7, so the seventh book
    // and those after it share one step.
    for (int i = 0; i < books_.size(); ++i)
      list->addWidget(centred(new LuxRise(_bookRow(c, books_[i]), std::min(i + 1, 7)), i == 0 ? 16 : 12));
  }
  auto* foot = new QWidget;
  foot->setFixedHeight(30);
  auto* fl = new QVBoxLayout(foot);
  fl->addSpacing(30);
  list->addWidget(foot);
  root_->addWidget(list);
  list->setOffset(kept);
}

QWidget* WriterCommentsTab::summaryCard(const LuxColors& c) {
  const qint64 sum = total();
  const auto pct = answeredPercent(sum, unreplied_);
  auto* card = new LuxGradientCard(c, 22);
  card->setObjectName(QStringLiteral("commentsSummary"));
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(18, 18, 18, 18);
  row->setSpacing(16);
  QBoxLayout* il = nullptr;
  auto* inside = layoutBox(&il, true, 0);
  auto* pctLabel = luxLabel(pct ? luxBn(*pct) + QStringLiteral("%") : QStringLiteral("—"), 17, 800,
                            QColor(Qt::white), {.name = "answeredPercent"});
  pctLabel->setAlignment(Qt::AlignCenter);
  il->addWidget(pctLabel);
  auto* word = luxLabel(QStringLiteral("উত্তর"), 10.5, 500, withAlphaPct(Qt::white, 80));
  word->setAlignment(Qt::AlignCenter);
  il->addWidget(word);
  // The ring gets the unrounded share, 0.625 where the label says 63%, and stays at zero when
  // there are no comments.
  const double value = sum == 0 ? 0.0 : double(sum - unreplied_) / double(sum);
  auto* ring = new LuxRing(LuxColors(true), value, 76, 7, inside);
  ring->setObjectName(QStringLiteral("answeredRing"));
  row->addWidget(ring, 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  texts->addWidget(luxLabel(luxBnComma(sum) + QStringLiteral("টি পাঠকের মন্তব্য"), 17, 800, QColor(Qt::white),
                            {.wrap = true, .name = "totalLine"}));
  QString state;
  // Nothing unanswered has two meanings: everything is answered, or no comment has come yet. The
  // sum tells them apart.
  if (unreplied_ < 1)
    state = sum != 0 ? QStringLiteral("🎉 সবার উত্তর দেওয়া হয়ে গেছে") : QStringLiteral("প্রথম মন্তব্যের অপেক্ষায়…");
  else
    state = luxBn(unreplied_) + QStringLiteral(" জন পাঠক আপনার উত্তরের অপেক্ষায়");
  texts->addWidget(luxLabel(state, 13, 600, QColor(Qt::white), {.wrap = true, .name = "stateLine"}));
  texts->addWidget(luxLabel(QStringLiteral("উত্তর দেওয়া লেখককে পাঠক বেশি মনে রাখেন 💜"), 11, 400,
                            withAlphaPct(Qt::white, 80), {.wrap = true}));
  row->addLayout(texts, 1);
  return card;
}

QWidget* WriterCommentsTab::_bookRow(const LuxColors& c, const Json& book) {
  const qint64 total = asInt(json::at(book, "total"));
  const qint64 unreplied = asInt(json::at(book, "unreplied"));
  QBoxLayout* row = nullptr;
  auto* inner = layoutBox(&row, false, 12);
  LuxCoverOptions co;
  co.width = 44;
  co.height = 64;
  co.radius = 8;
  co.shadow = true;
  co.cacheWidth = 140;
  co.coverUrl = asText(json::at(book, "cover_url"));
  // The cover is given the title under the key story_title, while the book row carries it as
  // title.
  Json face = Json::object();
  face["story_title"] = json::at(book, "title");
  auto* cover = new LuxCover(face, co);
  cover->setFixedSize(44, 64);
  row->addWidget(cover);
  auto* col = new QVBoxLayout;
  col->setSpacing(4);
  auto* title = new ElidedLine(asText(json::at(book, "title")), luxTextFont(14.5, 700), c.text());
  title->setObjectName(QStringLiteral("bookTitle"));
  col->addWidget(title);
  QString line;
  if (total != 0) {
    line = QStringLiteral("💬 ") + luxBnComma(total) + QStringLiteral("টি মন্তব্য");
    if (!json::at(book, "last_at").is_null())
      line += QStringLiteral(" · সর্বশেষ ") + _ago(json::at(book, "last_at"));
  } else {
    line = QStringLiteral("এখনো কোনো মন্তব্য নেই");
  }
  auto* sub = new ElidedLine(line, luxTextFont(12), c.textMuted());
  sub->setObjectName(QStringLiteral("countLine"));
  col->addWidget(sub);
  QPointer<WriterCommentsTab> self(this);
  // The pill is a tap target of its own inside the card: it opens the page with only unanswered
  // comments, the rest of the card opens it with all.
  if (unreplied > 0) {
    auto* pill = new LuxTapArea(11, [self, book]() {
      if (self) self->_open(book, true);
    });
    pill->setObjectName(QStringLiteral("unrepliedPill"));
    auto* pl = new QHBoxLayout(pill);
    pl->setContentsMargins(0, 0, 0, 0);
    auto* face2 = new LuxTintBox(withAlphaPct(c.amber(), 16), withAlphaPct(c.amber(), 45), 11);
    // Lets the press through to the tap area underneath, which holds the handler.
    face2->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* fl = new QHBoxLayout(face2);
    fl->setContentsMargins(8, 3, 10, 3);
    fl->setSpacing(6);
    fl->addWidget(new LuxLiveDot(c.amber(), 6));
    fl->addWidget(luxLabel(luxBn(unreplied) + QStringLiteral("টির উত্তর বাকি"), 11.5, 700, c.amber(),
                           {.name = "unrepliedText"}));
    pl->addWidget(face2);
    col->addWidget(pill, 0, Qt::AlignLeft);
  }
  row->addLayout(col, 1);
  // A book without comments gets no tick, as there was nothing to answer.
  if (unreplied == 0 && total >= 1) {
    auto* check = new Icon(QStringLiteral("check_circle"), 20, c.green());
    check->setObjectName(QStringLiteral("answeredCheck"));
    row->addWidget(check);
  }
  row->addWidget(new Icon(QStringLiteral("chevron_right"), 22, c.textMuted()));
  LuxGlassOptions o;
  o.padding = QMargins(12, 12, 12, 12);
  o.radius = 18;
  if (unreplied >= 1) o.borderColor = withAlphaPct(c.amber(), 50);
  o.onTap = [self, book]() {
    if (self) self->_open(book, false);
  };
  auto* card = new LuxGlass(c, inner, o);
  card->setObjectName(QStringLiteral("bookRow"));
  return card;
}
