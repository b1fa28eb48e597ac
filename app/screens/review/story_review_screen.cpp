/*
 * Builds the review desk's frame and chooses which view fills it. build() makes the header, search
 * box and empty list, and buildBody() then fills the switcher and the list from stats_, view_ and
 * the current role. _load() replaces stats_ and calls buildBody() again, while a theme change runs
 * build() from the start. Opening a list or a story waits for that page and then reloads the
 * figures. After each wait a PageGuard is checked before members are touched, since the page may
 * have closed meanwhile.
 */
#include "screens/review/story_review_screen.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/ui/follow_theme.h"
#include "core/bn_text.h"
#include "core/ui/busy_arc.h"
#include "core/ui/layouts.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "core/ui/scroll_list.h"
#include "screens/review/editor_task_parts.h"
#include "screens/review/review_detail_screen.h"
#include "screens/review/review_list_screen.h"
#include "services/review_episode.h"
#include "services/session.h"
#include "services/workflow_api.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/review/rv_widgets.h"
#include "core/ui/toast.h"

namespace {
// The role tag at the header's right end: white capitals on the accent gradient with its glow.
class RoleTag : public QWidget {
 public:
  RoleTag(const RvColors& c, const QString& text) : colors_(c), text_(text) {
    setObjectName(QStringLiteral("roleTag"));
    setProperty("text", text);
    const QFontMetrics fm(font());
    // The width is the text's advance, 12 pixels of padding at each end and an extra 1.2 per
    // character, cut to a whole number. "REVIEWER" has 8 characters: 8 × 1.2 = 9.6 gives 9, so the
    // tag is 24 + 9 = 33 pixels wider than the measured text.
    setFixedSize(fm.horizontalAdvance(text_) + 12 * 2 + int(text_.size() * 1.2), 26);
    if (!colors_.glow().empty()) setGraphicsEffect(new BoxShadowEffect(colors_.glow(), 13, this));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    QPainterPath path;
    path.addRoundedRect(r, r.height() / 2, r.height() / 2);
    p.fillPath(path, colors_.grad(r));
    p.setPen(Qt::white);
    p.setFont(font());
    p.drawText(r, Qt::AlignCenter, text_);
  }

 private:
  // Hides QWidget::font() on purpose of use: the constructor measures and paintEvent draws with
  // this same font, so the fixed width keeps fitting the text.
  QFont font() const {
    QFont f = luxTextFont(10.5, 800);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    return f;
  }
  RvColors colors_;
  QString text_;
};
}  // namespace

// The layout has to be installed before build(), which casts layout() to it. As loading_ starts
// true, the first build shows the skeleton; _load() is started without being awaited and swaps in
// the figures later.
StoryReviewScreen::StoryReviewScreen() : colors_(RvColors::current()) {
  setObjectName(QStringLiteral("StoryReviewScreen"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  build();
  followTheme(this, colors_, [this]() { build(); });
  _load();
}

// ---- the role -----------------------------------------------------------------------------------------

QString StoryReviewScreen::_heroKey(const QString& role) {
  return role == QLatin1String("reviewer") ? rv::kStageReviewer : rv::kStageCm;
}

// The order matters: _search() tries these stages first and in this sequence. Admins, sub-admins
// and unknown roles fall through to the last line and get both stages.
QStringList StoryReviewScreen::_mine(const QString& role) {
  if (role == QLatin1String("reviewer")) return {rv::kStageReviewer, rv::kTabWriter};
  if (role == QLatin1String("content_manager")) return {rv::kStageCm};
  return {rv::kStageCm, rv::kStageReviewer};
}

QString StoryReviewScreen::_roleTag(const QString& role) {
  if (role == QLatin1String("admin")) return QStringLiteral("EDITORIAL ADMIN");
  if (role == QLatin1String("sub_admin")) return QStringLiteral("SUB ADMIN");
  if (role == QLatin1String("content_manager")) return QStringLiteral("CONTENT MANAGER");
  if (role == QLatin1String("reviewer")) return QStringLiteral("REVIEWER");
  return QStringLiteral("EDITORIAL");
}

// ---- the figures --------------------------------------------------------------------------------------

qint64 StoryReviewScreen::_count(const QString& tab) const {
  return asCount(json::at(json::at(stats_, "counts"), tab));
}

// The reference may point into stats_, so it should not be kept across a reload, which replaces
// stats_.
const Json& StoryReviewScreen::_tile(const QString& tab) const {
  return asMap(json::at(json::at(stats_, "tiles"), tab));
}

const Json& StoryReviewScreen::_today() const { return asMap(json::at(stats_, "today")); }

QString StoryReviewScreen::_tileSub(const QString& tab, const Json& tile) {
  // Reached when the figures came from the fallback in _load(), which carries counts but no tiles:
  // the line then just says that a tap opens the list.
  if (!tile.is_object() || tile.empty()) return QStringLiteral("চাপলে তালিকা খুলবে");
  const auto n = [&tile](const char* key) { return toBn(asCount(json::at(tile, key))); };
  if (tab == rv::kStageReviewer)
    return n("in_review") + QStringLiteral("টি রিভিউ চলছে · ") + n("editor_back") +
           QStringLiteral("টি এডিট শেষে ফেরত");
  if (tab == rv::kStageEditor)
    return n("editing_now") + QStringLiteral("টি এডিট চলছে · আজ ") + n("done_today") +
           QStringLiteral("টি শেষ");
  if (tab == rv::kStageCm)
    return n("single_sale") + QStringLiteral("টি একক বিক্রি · ") + n("price_pending") +
           QStringLiteral("টির দাম বাকি");
  if (tab == rv::kTabWriter) {
    QString s = n("urgent") + QStringLiteral("টির মোছার ৩ দিন বা কম বাকি");
    // The paused part is added only from one upwards, so a zero is never spelled out.
    if (asCount(json::at(tile, "paused")) >= 1)
      s += QStringLiteral(" · ") + n("paused") + QStringLiteral("টি থামানো");
    return s;
  }
  if (tab == rv::kApproved)
    return n("free") + QStringLiteral(" ফ্রি · ") + n("paid") + QStringLiteral(" পেইড");
  // Whatever tab is left over is described by its total for this month.
  return QStringLiteral("এই মাসে ") + n("this_month") + QStringLiteral("টি");
}

// Each tab divides one or two of its sub-counts by a whole. For the reviewer stage, 2 in review
// and 1 back from the editor out of a count of 4 give 3 / 4 = 0.75.
double StoryReviewScreen::_tileFill(const QString& tab, qint64 count, const Json& tile) {
  const auto n = [&tile](const char* key) { return asCount(json::at(tile, key)); };
  const auto share = [](qint64 part, qint64 whole) {
    // An empty tab gives 0 instead of dividing by zero, and the clamp holds the bar at 1 when the
    // sub-counts exceed the count, such as 5 of 4.
    return whole < 1 ? 0.0 : std::clamp(double(part) / double(whole), 0.0, 1.0);
  };
  if (tab == rv::kStageReviewer) return share(n("in_review") + n("editor_back"), count);
  // Stories finished today are added to the count to form the whole: with 6 in the tab and 2 done
  // today the share is 2 / (6 + 2) = 0.25.
  if (tab == rv::kStageEditor) return share(n("done_today"), count + n("done_today"));
  if (tab == rv::kStageCm) return share(n("single_sale"), count);
  if (tab == rv::kTabWriter) return share(n("urgent"), count);
  if (tab == rv::kApproved) return share(n("paid"), count);
  return share(n("this_month"), count);
}

bool StoryReviewScreen::isLive(const Json& member) {
  const Json& a = json::at(member, "active");
  return isTrue(a);
}

// A live member without a story title is treated like one who is not live and gets the last-work
// line.
QString StoryReviewScreen::memberLine(const Json& member, const QString& verb) {
  const QString story = asText(json::at(member, "story_title"));
  if (isLive(member) && !story.isEmpty()) return story + QStringLiteral(" ") + verb;
  const QString last = asText(json::at(member, "last_work_at"));
  // Sixteen characters is the length of a "YYYY-MM-DD HH:MM" stamp. Anything shorter, an empty
  // value included, reads as no work recorded; anything longer is cut there, which drops seconds.
  if (last.size() < 16) return QStringLiteral("এখনো কোনো কাজের হিসাব নেই");
  return QStringLiteral("শেষ কাজ: ") + toBn(last.left(16));
}

// ---- operations ---------------------------------------------------------------------------------------

QCoro::Task<> StoryReviewScreen::_load() {
  // Loads carry no counter: each applies its result when it arrives.
  const PageGuard guard(this);
  const ApiReply stats = co_await WorkflowApi::getReviewDeskStats();
  if (!guard.open()) co_return;
  if (stats.success()) {
    stats_ = stats.data;
    loading_ = false;
    buildBody();
    co_return;
  }
  // When the desk figures fail, the list request is made for its per-tab counts alone. stats_ then
  // holds only "counts", without tiles or today's totals. If this fails too, the earlier stats_
  // stays and the body is still built, so the skeleton does not remain.
  const ApiReply list = co_await WorkflowApi::getReviewList(0, _heroKey(currentRole()), QString());
  if (!guard.open()) co_return;
  loading_ = false;
  if (list.success() && list["counts"].is_object()) stats_ = Json{{"counts", list["counts"]}};
  buildBody();
}

// The arguments are taken by value because the coroutine outlives the call that started it. The
// current stats_ goes along to the list page, and the desk reloads after the push completes, as
// work done there can change the counts.
QCoro::Task<> StoryReviewScreen::_openTab(QString tab, QString search) {
  Navigator* nav = Navigator::of(this);
  if (!nav) co_return;
  const PageGuard guard(this);
  co_await nav->push(new ReviewListScreen(tab, search, stats_));
  if (guard.open()) _load();
}

QCoro::Task<> StoryReviewScreen::_openMine(Json row) {
  Navigator* nav = Navigator::of(this);
  if (!nav) co_return;
  if (!row.is_object()) row = Json::object();
  // The two defaults fill only missing keys; a status or stage the row already carries is left as
  // it is.
  if (!row.contains("episode_status")) row["episode_status"] = "pending";
  if (!row.contains("workflow_stage")) row["workflow_stage"] = "reviewer";
  const PageGuard guard(this);
  co_await nav->push(new ReviewDetailScreen(row));
  if (guard.open()) _load();
}

QCoro::Task<> StoryReviewScreen::_search(QString text) {
  const QString q = text.trimmed();
  // A blank query is ignored, and so is a second search while one is running, so two replies can't
  // both open a list.
  if (q.isEmpty() || searching_) co_return;
  searching_ = true;
  updateSearchTrailing();
  const PageGuard guard(this);
  const ApiReply reply = co_await WorkflowApi::getReviewList(0, _heroKey(currentRole()), q);
  if (!guard.open()) co_return;
  searching_ = false;
  updateSearchTrailing();
  const Json& counts = asMap(reply["counts"]);
  // The role's own stages come first, then the remaining tabs in their usual order without
  // repeats. For a reviewer whose own stage has 0 matches and whose writer tab has 2, the writer
  // tab opens, even if later tabs have more.
  QStringList order = _mine(currentRole());
  for (const QString& key : rv::kTabKeys)
    if (!order.contains(key)) order << key;
  for (const QString& key : order)
    if (asCount(json::at(counts, key)) > 0) {
      _openTab(key, q);
      co_return;
    }
  pages::_toast(this, QStringLiteral("\"") + q + QStringLiteral("\" কোনো ট্যাবেই পাওয়া যায়নি"),
                {.whileOpen = false});
}

// Redraws from the stats_ already in hand; no request is sent.
void StoryReviewScreen::setView(const QString& view) {
  if (view == view_) return;
  view_ = view;
  buildBody();
}

// ---- the frame ----------------------------------------------------------------------------------------

void StoryReviewScreen::build() {
  auto* lay = static_cast<QVBoxLayout*>(layout());
  const QString typed = search_ ? search_->field()->text() : QString();
  // These are plain pointers, not QPointers: they are cleared before the old widgets go, so that
  // the null checks in updateSearchTrailing() and buildBody() can be relied on.
  search_ = nullptr;
  searchTrailing_ = nullptr;
  switcher_ = nullptr;
  body_ = nullptr;
  // Moved out of the tree that is about to be cleared, or the counter would go with it and lose
  // the number it shows.
  if (heroCount_) heroCount_->setParent(this);
  clearLayout(lay);

  QBoxLayout* col = nullptr;
  auto* page = layoutBox(&col, true, 0);

  QBoxLayout* tl = nullptr;
  auto* top = layoutBox(&tl, true, 12, {16, 14, 16, 8});
  auto* header = new RvHeaderRow(
      colors_, QStringLiteral("গল্প পর্যালোচনা"), QStringLiteral("ভেলুমান সম্পাদকীয় ডেস্ক"),
      [this]() { goBackFrom(this); }, new RoleTag(colors_, _roleTag(currentRole())), true);
  header->setObjectName(QStringLiteral("header"));
  showBackOnlyWhenItCanPop(header->backButton(), this);
  tl->addWidget(header);

  search_ = new RvSearchField(colors_, QStringLiteral("গল্পের নাম, লেখক বা জেনরা খুঁজুন…"), nullptr, nullptr);
  // The desk's box ends in its own element (spinner or arrow), not in a clear button.
  QObject::disconnect(search_->field(), &QLineEdit::textChanged, search_, nullptr);
  search_->clearButton()->hide();
  // Set before the handlers below are connected, so restoring the text triggers none of them; the
  // explicit updateSearchTrailing() call then brings the trailing element in line.
  search_->field()->setText(typed);
  searchTrailing_ = new QWidget;
  searchTrailing_->setObjectName(QStringLiteral("searchTrailing"));
  searchTrailing_->setAttribute(Qt::WA_TranslucentBackground);
  auto* trl = new QHBoxLayout(searchTrailing_);
  trl->setContentsMargins(0, 0, 0, 0);
  if (auto* box = qobject_cast<QBoxLayout*>(search_->layout())) box->addWidget(searchTrailing_);
  connect(search_->field(), &QLineEdit::textChanged, this, [this]() { updateSearchTrailing(); });
  connect(search_->field(), &QLineEdit::returnPressed, this, [this]() { _search(search_->field()->text()); });
  updateSearchTrailing();
  tl->addWidget(search_);

  body_ = new ScrollList;
  body_->setObjectName(QStringLiteral("deskBody"));
  body_->setIndicatorColour(colors_.accent());
  body_->setOnRefresh([this]() { return _load(); });

  // The switcher is made by buildBody, which knows whether the team segment is offered.
  auto* switchHolder = new QWidget;
  // buildBody() finds this holder by its object name, so the two strings must stay the same.
  switchHolder->setObjectName(QStringLiteral("switchHolder"));
  switchHolder->setAttribute(Qt::WA_TranslucentBackground);
  auto* shl = new QVBoxLayout(switchHolder);
  shl->setContentsMargins(0, 0, 0, 0);
  tl->addWidget(switchHolder);
  col->addWidget(editorCentred(top, kMaxWidth));
  col->addWidget(body_, 1);
  lay->addWidget(new LuxAmbient(colors_, page));
  // Has to come after the page is added to the layout: findChild() sees the switch holder only
  // once it is a descendant of this screen.
  buildBody();
}

// Shows one of three states: a spinner while a search runs, an arrow while there is text, or
// nothing. It is called after each change of searching_ or of the text.
void StoryReviewScreen::updateSearchTrailing() {
  if (!searchTrailing_) return;
  clearLayout(searchTrailing_->layout());
  if (searching_) {
    auto* spin = new BusyArc(colors_.accent(), 2.2, 16);
    spin->setObjectName(QStringLiteral("searchSpinner"));
    spin->setFixedSize(22, 22);
    searchTrailing_->layout()->addWidget(spin);
  } else if (search_ && !search_->field()->text().isEmpty()) {
    QPointer<StoryReviewScreen> self(this);
    auto* go = new LuxIconButton(colors_, QStringLiteral("arrow_forward"),
                                 [self]() {
                                   // The text is read at the moment of the click, and search_ is
                                   // checked again because build() replaces the field.
                                   if (self && self->search_) self->_search(self->search_->field()->text());
                                 },
                                 {.size = 32});
    go->setObjectName(QStringLiteral("searchGo"));
    searchTrailing_->layout()->addWidget(go);
  }
}

// Safe to call whenever stats_, view_ or loading_ changes; before build() has made the list it
// does nothing.
void StoryReviewScreen::buildBody() {
  if (!body_) return;
  const QString role = currentRole();
  // The team is for the desk bosses only: after a role change the desk shows.
  if (view_ == kViewTeam && !isDeskBossRole(role)) view_ = kViewDesk;

  if (auto* holder = findChild<QWidget*>(QStringLiteral("switchHolder"))) {
    QStringList labels{QStringLiteral("📋 ডেস্ক"), QStringLiteral("🔀 কর্মপ্রবাহ")};
    QStringList keys{kViewDesk, kViewFlow};
    if (isDeskBossRole(role)) {
      labels << QStringLiteral("👥 টিম 🔐");
      keys << kViewTeam;
    }
    // A view missing from the keys gives -1, which max turns into the first segment; the flow view
    // gives 1.
    const int index = std::max<int>(0, int(keys.indexOf(view_)));
    // The switch stays while its segments do, so the fill slides to the new view.
    if (switcher_ && switcher_->labels() == labels) {
      switcher_->setSelected(index);
    } else {
      clearLayout(holder->layout());
      QPointer<StoryReviewScreen> self(this);
      // The keys are captured by value, so the callback keeps the list that matches its own labels
      // after this call returns.
      switcher_ = new RvSegmented(colors_, labels, index, [self, keys](int i) {
        if (self && i >= 0 && i < keys.size()) self->setView(keys[i]);
      });
      switcher_->setObjectName(QStringLiteral("viewSwitcher"));
      switcher_->setMoveMs(kSwitchMs);
      switcher_->setAccentFill(true);
      holder->layout()->addWidget(switcher_);
    }
  }

  // Taken out of the list before clear(), for the same reason as in build(), and hidden so that it
  // doesn't float over the page while no view holds it.
  if (heroCount_) heroCount_->setParent(this);
  if (heroCount_) heroCount_->hide();
  body_->clear();
  // Loading wins over the chosen view. Since loading_ is never set back to true here, the skeleton
  // shows only before the first load ends; later reloads keep the old figures on screen until new
  // ones arrive.
  QWidget* content = loading_             ? _skeleton(colors_)
                     : view_ == kViewFlow ? _flow(colors_)
                     : view_ == kViewTeam ? _team(colors_)
                                          : _desk(colors_);
  auto* box = new QWidget;
  box->setAttribute(Qt::WA_TranslucentBackground);
  auto* bl = new QVBoxLayout(box);
  bl->setContentsMargins(16, 8, 16, 32);
  bl->addWidget(content);
  body_->addWidget(editorCentred(box, kMaxWidth));
}
