#include "screens/admin/user_management_screen.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QVector>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "core/background.h"
#include "core/bn_text.h"
#include "core/ui/max_width_column.h"
#include "core/ui/idle_slices.h"
#include "core/ui/layouts.h"
#include "core/ui/rebuild_keep.h"
#include "core/ui/messenger.h"
#include "core/ui/overlay.h"
#include "core/ui/page_guard.h"
#include "core/ui/scroll_list.h"
#include "core/ui/swipe_pager.h"
#include "screens/admin/user_role_sheet.h"
#include "screens/admin/user_roles.h"
#include "screens/admin/user_tiles.h"
#include "services/api_service.h"
#include "widgets/colour_label.h"
#include "widgets/elided_line.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/review/review_ui.h"
#include "widgets/review/rv_widgets.h"
#include "core/ui/toast.h"
#include "core/ui/weak_reload.h"

namespace {

// The pager held at most so wide, centred.
class UsersPagerHolder : public QWidget {
 public:
  UsersPagerHolder(QWidget* pager, int maxWidth) {
    setAttribute(Qt::WA_TranslucentBackground);
    centredRow(pager, maxWidth, {}, {}, this);
  }
};

QWidget* usersGap(int height) {
  auto* w = new QWidget;
  w->setAttribute(Qt::WA_TranslucentBackground);
  w->setFixedHeight(height);
  return w;
}

}  // namespace

// Tile heights by what they stand on (UserTileFace::heightKey) at the widths the lists had, each
// measured once: a key in a search then measures nothing again, also when the list's scroll bar
// comes and goes with it, and a reload measures only the rows whose chips changed.
struct UsersTileHeights {
  static constexpr int kMaxKept = 20000;
  QHash<int, QHash<QString, int>> byWidth;
  int of(const Json& row, int w) {
    if (!byWidth.contains(w) && byWidth.size() >= 4) byWidth.clear();
    QHash<QString, int>& byKey = byWidth[w];
    // Rows come and go over many reloads: what is kept stays a few lists' worth.
    if (byKey.size() >= kMaxKept) byKey.clear();
    const QString key = UserTileFace::heightKey(row);
    auto it = byKey.find(key);
    if (it == byKey.end()) it = byKey.insert(key, UserTile::rowHeight(row, w));
    return *it;
  }
};

// A tab's rows, which of them the search lets in (a row left out takes no room) and their heights
// at the width last asked (the list asks for every row at each layout).
struct UsersRowHeights {
  QList<Json> rows;
  QVector<bool> in;
  std::shared_ptr<UsersTileHeights> tiles;
  // Per width, the heights asked so far (-1: not yet): a key that brings the list's scroll bar and
  // one that takes it away again each find the heights at their width.
  static constexpr int kWidthsKept = 4;
  QHash<int, QVector<int>> byWidth;
  // The search texts of the rows from the first on, read ahead between frames after the fill.
  QVector<users::SearchText> search;
  // Reads the search texts of up to n more rows; answers whether some are left.
  bool readSearch(qsizetype n) {
    const qsizetype to = std::min(rows.size(), search.size() + n);
    search.reserve(rows.size());
    for (qsizetype i = search.size(); i < to; ++i) search << users::searchTextOf(rows[i]);
    return search.size() < rows.size();
  }
  bool matches(int index, const QString& query) {
    readSearch(rows.size());
    return users::matches(search[index], query);
  }
  int at(int index, int w) {
    if (!in.value(index)) return 0;
    auto it = byWidth.find(w);
    if (it == byWidth.end() || it->size() != rows.size()) {
      if (it == byWidth.end() && byWidth.size() >= kWidthsKept) byWidth.clear();
      it = byWidth.insert(w, QVector<int>(rows.size(), -1));
    }
    int& h = (*it)[index];
    if (h < 0) h = tiles->of(rows[index], w);
    return h;
  }
};

UserManagementScreen::UserManagementScreen() {
  setObjectName(QStringLiteral("UserManagementScreen"));
  for (int i = 0; i < users::kTabCount; ++i) searches_ << QString();
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  // A tab's first key finds its rows' search texts read: a few hundred rows a turn after a fill,
  // the tab shown first.
  searchAhead_ = new IdleSlices(this, [this]() {
    QList<int> order{pager_ ? pager_->currentIndex() : current_};
    for (int tab = 0; tab < tabRows_.size(); ++tab) order << tab;
    for (const int tab : order)
      if (UsersRowHeights* r = tabRows_.value(tab).get(); r && r->search.size() < r->rows.size()) {
        r->readSearch(kSearchAheadRows);
        return true;
      }
    return false;
  });
  // The tabs a load has not filled yet, one a turn after the frame that shows the tab in view: a
  // queued call would share that frame's turn.
  staleAhead_ = new IdleSlices(this, [this]() {
    // Only while no load is out: the load fills every tab again.
    const int tab = loading_ ? -1 : int(stale_.indexOf(true));
    if (tab < 0) return false;
    fillTab(tab, true);
    return stale_.contains(true);
  });
  build();
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) { build(); });
  _loadUsers();
}

UserManagementScreen::~UserManagementScreen() = default;

int UserManagementScreen::tabOf(const QString& key) { return int(users::tabKeys().indexOf(key)); }

SwipePager* UserManagementScreen::pager() const { return pager_; }

UserRoleStrip* UserManagementScreen::strip() const { return strip_; }

QWidget* UserManagementScreen::refreshButton() const { return refresh_; }

ScrollList* UserManagementScreen::tabList(int tab) const { return lists_.value(tab); }

RvSearchField* UserManagementScreen::searchField(int tab) const { return fields_.value(tab); }

ScrollList* UserManagementScreen::loadingView() const { return loading_ ? loadingView_.data() : nullptr; }

QList<UserTile*> UserManagementScreen::tiles(int tab) const {
  ScrollList* list = tabList(tab);
  if (!list) return {};
  QList<UserTile*> out;
  for (UserTile* t : list->content()->findChildren<UserTile*>())
    if (t->isVisibleTo(list->content())) out << t;
  std::sort(out.begin(), out.end(), [](UserTile* a, UserTile* b) { return a->y() < b->y(); });
  return out;
}

void UserManagementScreen::snack(const QString& text, qint64 ms) {
  pages::_toast(this, text, {.whileOpen = false, .ms = ms});
}

// ---- frame ------------------------------------------------------------------------------------------

QWidget* UserManagementScreen::header(const LuxColors& c) {
  auto* head = new QWidget;
  head->setObjectName(QStringLiteral("usersHeader"));
  head->setAttribute(Qt::WA_TranslucentBackground);
  auto* row = new QHBoxLayout(head);
  row->setContentsMargins(14, 10, 14, 8);
  row->setSpacing(12);
  row->addWidget(luxBackButton(c, this, QStringLiteral("arrow_back")));
  auto* titles = new QVBoxLayout;
  titles->setSpacing(0);
  auto* over = colourLabel(QStringLiteral("অ্যাডমিন"), luxTextFont(11.5, 800), c.accentText());
  titles->addWidget(over);
  auto* title = new ElidedLine(QStringLiteral("ইউজার ও রোল ব্যবস্থাপনা"),
                               luxSerif(c.text(), 21, {.weight = 800}).font(), c.text());
  title->setObjectName(QStringLiteral("usersTitle"));
  titles->addWidget(title);
  row->addLayout(titles, 1);
  QPointer<UserManagementScreen> self(this);
  auto* refresh = new LuxIconButton(c, QStringLiteral("refresh"),
                                    [self]() {
                                      if (self) self->_loadUsers();
                                    },
                                    {.tooltip = QStringLiteral("নতুন করে আনুন"), .size = 42});
  refresh->setObjectName(QStringLiteral("refreshButton"));
  refresh_ = refresh;
  row->addWidget(refresh);
  return head;
}

void UserManagementScreen::build() {
  const LuxColors c = LuxColors::current();
  if (pager_) current_ = pager_->currentIndex();
  QBoxLayout* col = nullptr;
  auto* column = layoutBox(&col, true, 0);
  col->addWidget(header(c));

  QPointer<UserManagementScreen> self(this);
  auto* strip = new UserRoleStrip([self](int i) {
    if (self && self->pager_) self->pager_->animateTo(i);
  });
  strip_ = strip;
  col->addWidget(strip);
  col->addSpacing(6);

  auto* body = new QWidget;
  body->setAttribute(Qt::WA_TranslucentBackground);
  auto* stack = new QStackedLayout(body);
  stack->setContentsMargins(0, 0, 0, 0);
  bodyStack_ = stack;
  auto* pager = new SwipePager;
  pager->setObjectName(QStringLiteral("usersPager"));
  pager_ = pager;
  lists_.clear();
  fields_.clear();
  for (int i = 0; i < users::kTabCount; ++i) {
    auto* list = new ScrollList;
    list->setObjectName(QStringLiteral("usersTab"));
    list->setProperty("tab", i);
    list->setIndicatorColour(c.accent());
    list->setIndicatorBackground(c.surface());
    list->setStyleSheet(luxScrollBarCss(c));
    list->setOnRefresh(weakReload(this, &UserManagementScreen::_loadUsers));
    lists_ << list;
    fields_ << nullptr;
    pager->addPage(list);
  }
  pager->setCurrentIndex(current_);
  strip->pills()->setPosition(current_);
  connect(pager, &SwipePager::positionChanged, strip->pills(), &UserRolePills::setPosition);
  connect(pager, &SwipePager::currentChanged, this, [self](int i) {
    if (self) self->current_ = i;
  });
  // A tab a load has not filled yet is filled as it comes into view.
  connect(pager, &SwipePager::positionChanged, this, [self](double position) {
    if (!self) return;
    for (const int tab : {int(std::floor(position)), int(std::ceil(position))}) self->fillIfStale(tab);
  });
  stack->addWidget(new UsersPagerHolder(pager, kMaxWidth));
  col->addWidget(body, 1);

  QWidget* old = ambient_;
  loadingView_ = nullptr;  // it went with the old frame
  auto* ambient = new LuxAmbient(c, column);
  ambient->setObjectName(QStringLiteral("usersAmbient"));
  layout()->addWidget(ambient);
  ambient_ = ambient;
  if (old) retireWidget(old);
  fillAll();
  showBody();
}

void UserManagementScreen::showBody() {
  if (!bodyStack_) return;
  if (!loading_) {
    if (loadingView_) retireWidget(loadingView_);
    bodyStack_->setCurrentIndex(0);
    return;
  }
  if (loadingView_) return;
  const LuxColors c = LuxColors::current();
  auto* view = new ScrollList;
  view->setObjectName(QStringLiteral("usersLoading"));
  auto* first = new LuxSkeleton(c, std::nullopt, 150, 24);
  first->setObjectName(QStringLiteral("skeleton"));
  view->addWidget(luxInset(first, 14, 14, 14, 12));
  for (int i = 0; i < 5; ++i) {
    auto* block = new LuxSkeleton(c, std::nullopt, 84, 20);
    block->setObjectName(QStringLiteral("skeleton"));
    view->addWidget(luxInset(block, 14, 0, 14, 10));
  }
  loadingView_ = view;
  bodyStack_->addWidget(view);
  bodyStack_->setCurrentWidget(view);
}

// ---- tabs -------------------------------------------------------------------------------------------

void UserManagementScreen::fillAll() {
  QList<int> counts;
  const QHash<QString, int> byRole = users::roleCounts(users_);
  for (const QString& key : users::tabKeys())
    counts << (key.isEmpty() ? int(users_.size()) : byRole.value(key));
  if (strip_) strip_->pills()->setCounts(counts);
  // The tab shown is filled now; the others as they come into view, or one a turn after this one.
  stale_ = QVector<bool>(users::kTabCount, true);
  fillTab(pager_ ? pager_->currentIndex() : current_, true);
  fillStaleLater();
}

void UserManagementScreen::fillIfStale(int tab) {
  if (tab >= 0 && tab < stale_.size() && stale_[tab]) fillTab(tab, true);
}

void UserManagementScreen::fillStaleLater() {
  if (stale_.contains(true)) staleAhead_->start();
}

QWidget* UserManagementScreen::emptyCard(const QString& text) const {
  const LuxColors c = LuxColors::current();
  auto* body = new QWidget;
  body->setAttribute(Qt::WA_TranslucentBackground);
  auto* col = new QVBoxLayout(body);
  col->setSpacing(6);
  auto* icon = colourLabel(QStringLiteral("🔍"), luxTextFont(30), c.text());
  icon->setAlignment(Qt::AlignCenter);
  col->addWidget(icon);
  auto* label = colourLabel(text, luxTextFont(14, 700), c.textSoft(), true);
  label->setObjectName(QStringLiteral("emptyText"));
  label->setAlignment(Qt::AlignCenter);
  col->addWidget(label);
  auto* card = new LuxGlass(c, body, {.padding = QMargins(20, 24, 20, 24), .radius = 22, .shadow = true});
  card->setObjectName(QStringLiteral("emptyCard"));
  return luxInset(card, 14, 10, 14, 0);
}

UserTile* UserManagementScreen::makeTile(const Json& row, int index) {
  Q_UNUSED(index);
  const LuxColors c = LuxColors::current();
  QPointer<UserManagementScreen> self(this);
  const bool sendable = users::idToSend(row).has_value();
  std::function<void()> onVerify;
  if (sendable)
    onVerify = [self, row]() {
      if (self) self->_setVerified(row, !users::isOn(json::at(row, "is_verified")));
    };
  auto* face = new UserTileFace(
      c, row,
      [self, row]() {
        if (self) self->copyId(row);
      },
      onVerify);
  std::function<void()> onTap;
  if (sendable)
    onTap = [self, row]() {
      if (self) self->_showRoleChangeSheet(row);
    };
  return new UserTile(c, face, onTap);
}

namespace {

constexpr int kHeadSections = 3;  // the card, the gap and the search field
constexpr int kCountSection = kHeadSections;
constexpr int kRowsSection = kHeadSections + 1;

// What a tab's card shows: a reload that leaves it as it was keeps the card on screen.
QString cardShows(const QList<Json>& all, const QString& key, int count) {
  QString out = QString::number(count);
  if (key.isEmpty())
    for (const auto& [role, n] : users::presentRoles(all)) out += u' ' + role.key + u'=' + QString::number(n);
  return out;
}

}  // namespace

QWidget* UserManagementScreen::tabCard(int tab, const QList<Json>& rows) {
  ScrollList* list = tabList(tab);
  const LuxColors c = LuxColors::current();
  const QString key = users::tabKeys().value(tab);
  QPointer<UserManagementScreen> self(this);
  while (cardShown_.size() <= tab) cardShown_ << QString();
  cardShown_[tab] = cardShows(users_, key, int(rows.size()));
  QWidget* card = key.isEmpty() ? userTotalCard(
                                      c, users_,
                                      [self](const QString& k) {
                                        if (self && self->pager_) self->pager_->animateTo(tabOf(k));
                                      },
                                      list->entrances())
                                : userRoleHero(c, users::roleInfo(key), int(rows.size()));
  return new LuxRise(card, 0, list->entrances(), QStringLiteral("hero"));
}

bool UserManagementScreen::refillInPlace(int tab, const QList<Json>& rows, const QVector<bool>& in,
                                         const QString& countText) {
  ScrollList* list = tabList(tab);
  UsersRowHeights* last = tabRows_.value(tab).get();
  QLabel* count = countLines_.value(tab);
  QWidget* head = list ? list->itemWidget(0, 0) : nullptr;
  // Only over the tab's own last fill whose rows are the same people in the same order: a row
  // that came or went moves the rows under it, and those are handed back by id instead.
  if (!last || !count || !head || !head->layout() || !fields_.value(tab) ||
      list->sectionCount() <= kRowsSection || list->itemWidget(kCountSection, 0) != count->parentWidget() ||
      list->count(kRowsSection) != last->rows.size() || last->rows.size() != rows.size())
    return false;
  for (int i = 0; i < rows.size(); ++i)
    if (json::at(rows[i], "id") != json::at(last->rows[i], "id")) return false;
  const QString key = users::tabKeys().value(tab);
  if (cardShown_.value(tab) != cardShows(users_, key, int(rows.size()))) {
    // A new card in the old one's place: its entrance has played, its total counts on from the shown.
    QLayout* lay = head->layout();
    QWidget* old = lay->count() > 0 ? lay->itemAt(0)->widget() : nullptr;
    lay->addWidget(tabCard(tab, rows));
    if (old) retireWidget(old);
  }
  count->setText(countText);
  for (int i = 0; i < rows.size(); ++i) {
    if (rows[i] == last->rows[i]) continue;
    // A changed row's tile is made anew when it is near the viewport, and measured anew at each width.
    retireWidget(list->takeItem(kRowsSection, i));
    for (QVector<int>& heights : last->byWidth)
      if (i < heights.size()) heights[i] = -1;
  }
  // The rows shown before are freed on the worker: thousands of small objects.
  background::release(std::exchange(last->rows, rows));
  last->search.clear();
  last->in = in;
  for (int i = 0; i < in.size(); ++i)
    if (QWidget* w = list->itemWidget(kRowsSection, i)) w->setVisible(in[i]);
  list->truncate(kRowsSection + 1);
  list->setCount(kRowsSection, int(rows.size()));
  return true;
}

void UserManagementScreen::fillTab(int tab, bool whole) {
  ScrollList* list = tabList(tab);
  if (!list) return;
  // A tab not filled since the load holds the rows before it: it is filled whole.
  if (stale_.value(tab)) whole = true;
  if (tab < stale_.size()) stale_[tab] = false;
  const LuxColors c = LuxColors::current();
  const QString key = users::tabKeys().value(tab);
  const users::RoleInfo role = users::roleInfo(key);
  const QList<Json> rows = users::rowsOf(users_, key);
  const QString query = users::normalQuery(searches_.value(tab));
  // A key searches the rows of the tab's last whole fill (the users have not changed since: a load
  // fills every tab whole), whose texts are read once.
  UsersRowHeights* searched = whole ? nullptr : tabRows_.value(tab).get();
  if (searched && searched->rows.size() != rows.size()) searched = nullptr;
  QVector<bool> in(rows.size());
  int found = 0;
  for (int i = 0; i < rows.size(); ++i) {
    in[i] = query.isEmpty() || (searched ? searched->matches(i, query) : users::matches(rows[i], query));
    found += in[i];
  }
  QString countText;
  if (!query.isEmpty())
    countText = toBn(qint64(found)) + QStringLiteral(" জন পাওয়া গেছে (মোট ") + toBn(qint64(rows.size())) +
                QStringLiteral(" জনের মধ্যে)");
  else
    countText = QStringLiteral("মোট ") + toBn(qint64(rows.size())) + QStringLiteral(" জন ") +
                (key.isEmpty() ? QStringLiteral("ইউজার") : role.label);
  // A reload over the tab shown keeps what came back as it was: the card, the search and the tiles.
  if (whole && refillInPlace(tab, rows, in, countText)) {
    addTail(tab, found, query);
    searchAhead_->start();
    return;
  }

  QPointer<UserManagementScreen> self(this);
  // The tiles made for the rows of the last whole fill, by id: a row that comes back unchanged gets
  // its tile back (a reload after a role change remakes only the changed one).
  struct KeptTile {
    QPointer<QWidget> widget;
    Json row;
  };
  auto keptTiles = std::make_shared<QHash<QString, KeptTile>>();
  if (whole || list->sectionCount() < kHeadSections) {
    if (const UsersRowHeights* last = tabRows_.value(tab).get();
        last && list->sectionCount() > kRowsSection && list->count(kRowsSection) == last->rows.size())
      for (int i = 0; i < last->rows.size(); ++i)
        if (QWidget* w = list->takeItem(kRowsSection, i))
          keptTiles->insert(asText(json::at(last->rows[i], "id")), {w, last->rows[i]});
    // The search field outlives the rebuild (a reload after a role change) with its text, caret and
    // focus; the list keeps its place and what it has shown stands still.
    RvSearchField* kept = fields_.value(tab);
    if (kept) {
      keepFocus(kept);
      kept->hide();
      kept->setParent(this);
    }
    list->clear();
    list->addWidget(luxInset(tabCard(tab, rows), 14, 8, 14, 0));
    list->addWidget(usersGap(12));
    const QString hint = key.isEmpty() ? QStringLiteral("নাম, ইমেইল বা আইডি দিয়ে খুঁজুন…")
                                       : role.label + QStringLiteral(" খুঁজুন (নাম, ইমেইল বা আইডি)…");
    RvSearchField* field = kept;
    if (!field) {
      field = new RvSearchField(
          RvColors(c.isDark), hint,
          [self, tab](const QString& text) {
            if (!self) return;
            self->searches_[tab] = text;
            self->fillTab(tab, false);
          },
          [self, tab]() {
            if (!self) return;
            self->searches_[tab].clear();
            self->fillTab(tab, false);
          });
      field->setObjectName(QStringLiteral("tabSearch"));
      field->field()->setText(searches_.value(tab));
      fields_[tab] = field;
    }
    list->addWidget(luxInset(field, 14, 0, 14, 0));
    field->show();
  }

  // The count line and every row of the tab stand from the whole fill on; a key lets rows in or
  // leaves them out in place (the tiles made stay), and only the end of the list follows anew.
  auto* heights = tabRows_.value(tab).get();
  QLabel* count = countLines_.value(tab);
  if (count && list->itemWidget(kCountSection, 0) != count->parentWidget()) count = nullptr;
  if (whole || !heights || !count || list->sectionCount() <= kRowsSection) {
    list->truncate(kHeadSections);
    count = colourLabel(countText, luxTextFont(12.5, 700), c.textMuted());
    count->setObjectName(QStringLiteral("countLine"));
    list->addWidget(luxInset(count, 18, 10, 18, 0));
    while (countLines_.size() <= tab) countLines_ << nullptr;
    countLines_[tab] = count;
    auto made = std::make_shared<UsersRowHeights>();
    made->rows = rows;
    made->in = in;
    if (!tileHeights_) tileHeights_ = std::make_shared<UsersTileHeights>();
    made->tiles = tileHeights_;
    while (tabRows_.size() <= tab) tabRows_ << nullptr;
    tabRows_[tab] = made;
    searchAhead_->start();
    list->addRows(
        int(rows.size()), [made](int i, int width) { return made->at(i, width); },
        [self, made, tab, keptTiles](int i) -> QWidget* {
          // A row left out is made when the search lets it in.
          if (!self || !made->in.value(i)) return nullptr;
          const Json row = made->rows.value(i);
          if (!keptTiles->isEmpty()) {
            const auto it = keptTiles->find(asText(json::at(row, "id")));
            if (it != keptTiles->end()) {
              const KeptTile kept = *it;
              keptTiles->erase(it);
              if (kept.widget && kept.row == row) return kept.widget;
              retireWidget(kept.widget);
            }
          }
          ScrollList* at = self->tabList(tab);
          return new LuxRise(self->makeTile(row, i), std::min(i + 1, 6), at ? at->entrances() : nullptr,
                             QStringLiteral("user:") + asText(json::at(row, "id")));
        });
  } else {
    count->setText(countText);
    heights->in = in;
    // The tail under the rows stays when a key leaves it showing the same: the gap, or the same
    // empty card (made anew, its picture would be drawn again).
    const bool sameTail =
        tailShown_.value(tab) == tailText(found, query) && tailEnd_.value(tab) == list->sectionCount();
    if (!sameTail) list->truncate(kRowsSection + 1);
    for (int i = 0; i < in.size(); ++i)
      if (QWidget* w = list->itemWidget(kRowsSection, i)) w->setVisible(in[i]);
    list->setCount(kRowsSection, int(rows.size()));
    if (sameTail) return;
  }
  addTail(tab, found, query);
  // Tiles the fill did not place now are made anew if they come near later.
  for (const KeptTile& kept : std::as_const(*keptTiles)) retireWidget(kept.widget);
  keptTiles->clear();
}

QString UserManagementScreen::tailText(int found, const QString& query) {
  if (found > 0) return {};
  return query.isEmpty() ? QStringLiteral("এই রোলে কেউ নেই") : QStringLiteral("কাউকে পাওয়া যায়নি");
}

void UserManagementScreen::addTail(int tab, int found, const QString& query) {
  ScrollList* list = tabList(tab);
  const QString text = tailText(found, query);
  if (!text.isEmpty()) list->addWidget(emptyCard(text));
  list->addWidget(usersGap(24));
  while (tailShown_.size() <= tab) {
    tailShown_ << QString();
    tailEnd_ << -1;
  }
  tailShown_[tab] = text;
  tailEnd_[tab] = list->sectionCount();
}

// ---- loads and changes ------------------------------------------------------------------------------

QCoro::Task<> UserManagementScreen::_loadUsers() {
  const PageGuard guard(this);
  // The loading view stands over the tabs while the load runs: a search field that held the focus
  // lets go of it quietly and takes it back when the tabs show again.
  QPointer<QLineEdit> focused;
  for (const QPointer<RvSearchField>& f : fields_)
    if (f && f->field()->hasFocus()) focused = f->field();
  if (focused) {
    const QSignalBlocker quiet(focused.data());
    focused->clearFocus();
  }
  loading_ = true;
  showBody();
  ApiReply reply = co_await ApiService::getUsers();
  if (!guard) co_return;
  loading_ = false;
  if (reply.success()) {
    QList<Json> rows;
    // Taken out of the reply, not copied; the list shown before is freed on the worker.
    Json list = std::move(reply)["users"];
    if (list.is_array()) {
      rows.reserve(qsizetype(list.size()));
      for (Json& r : list)
        if (r.is_object()) rows << std::move(r);
    }
    background::release(std::exchange(users_, std::move(rows)));
  } else {
    const QString message = reply.message();
    snack(message.isEmpty() ? kLoadFailed : message);
  }
  fillAll();
  showBody();
  if (focused && focused->isVisible()) focused->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<> UserManagementScreen::_showRoleChangeSheet(Json row) {
  const PageGuard guard(this);
  auto* sheet = new UserRoleSheet(LuxColors::current(), row);
  const QVariant chosen = co_await showSheet(this, sheet);
  if (!guard || chosen.typeId() != QMetaType::QString) co_return;
  const QString key = chosen.toString();
  co_await _changeRole(row, key);
}

QCoro::Task<> UserManagementScreen::_changeRole(Json row, QString key) {
  co_await sendChange(row, [key](qint64 userId) { return ApiService::updateUserRole(userId, key); });
}

QCoro::Task<> UserManagementScreen::_setVerified(Json row, bool verified) {
  co_await sendChange(row,
                      [verified](qint64 userId) { return ApiService::toggleVerified(userId, verified); });
}

QCoro::Task<> UserManagementScreen::sendChange(Json row, std::function<QCoro::Task<ApiReply>(qint64)> send) {
  const std::optional<qint64> id = users::idToSend(row);
  if (!id) co_return;
  const InFlight::Ticket ticket = changing_.take(*id);
  if (!ticket) co_return;
  const PageGuard guard(this);
  const ApiReply reply = co_await send(*id);
  if (!guard) co_return;
  snack(reply.message());
  // The tile shows the change only with the reload: until then the user stays busy.
  if (reply.success()) co_await _loadUsers();
}

void UserManagementScreen::copyId(const Json& row) {
  const QString id = users::idText(row);
  QGuiApplication::clipboard()->setText(id);
  snack(QStringLiteral("আইডি ") + toBn(id) + QStringLiteral(" কপি হয়েছে"), 1000);
}
