#pragma once
// The admin's page of every account, grouped by role: one load of the whole list, eleven tabs on a
// swipe pager (every user, then one per role), each with its summary card, its own search and one
// tile per user. A tile opens the role sheet; writers' tiles carry the verify switch. A successful
// change reloads the list. Loads are not numbered: each reply is applied when it arrives, while the
// page lives.
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/in_flight.h"
#include "core/json.h"
#include "core/ui/page.h"
#include "widgets/lux/lux_ui.h"

struct ApiReply;
class QLabel;
class QStackedLayout;
class QVBoxLayout;
class IdleSlices;
class RvSearchField;
class ScrollList;
class SwipePager;
class UserRoleStrip;
class UserTile;
struct UsersRowHeights;
struct UsersTileHeights;

class UserManagementScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 960;
  static inline const QString kLoadFailed = QStringLiteral("ইউজার তালিকা আনা যায়নি।");

  UserManagementScreen();
  ~UserManagementScreen() override;

  QCoro::Task<> _loadUsers();
  // The role sheet for a row; a choice sends the change.
  QCoro::Task<> _showRoleChangeSheet(Json row);
  QCoro::Task<> _changeRole(Json row, QString key);
  QCoro::Task<> _setVerified(Json row, bool verified);
  void copyId(const Json& row);

  // The tab of a key ("" for every user), or -1.
  static int tabOf(const QString& key);
  bool isLoading() const { return loading_; }
  const QList<Json>& userRows() const { return users_; }
  QString searchText(int tab) const { return searches_.value(tab); }
  SwipePager* pager() const;
  UserRoleStrip* strip() const;
  ScrollList* tabList(int tab) const;
  RvSearchField* searchField(int tab) const;
  // The loading view while a load runs, else null.
  ScrollList* loadingView() const;
  // The tiles made so far on a tab, top to bottom.
  QList<UserTile*> tiles(int tab) const;
  QWidget* refreshButton() const;

 private:
  void build();
  QWidget* header(const LuxColors& c);
  void showBody();
  // The tab's list: everything anew, or (after a search edit) only what follows the search field.
  void fillTab(int tab, bool whole);
  // A whole fill over the tab's last one with the same people in the same order: the head stays (a
  // new card only if what it shows changed), the tiles of rows that came back equal stay where they
  // are, the others are made anew. Answers false, doing nothing, where that does not hold.
  bool refillInPlace(int tab, const QList<Json>& rows, const QVector<bool>& in, const QString& countText);
  // The tab's card in its entrance, noting what it shows.
  QWidget* tabCard(int tab, const QList<Json>& rows);
  // The empty card when nothing is found, and the gap under the list.
  void addTail(int tab, int found, const QString& query);
  // The empty card's text for what was found (empty: none).
  static QString tailText(int found, const QString& query);
  void fillAll();
  void fillIfStale(int tab);
  // The tabs the last load has not filled, one a turn from the next on.
  void fillStaleLater();
  QWidget* emptyCard(const QString& text) const;
  UserTile* makeTile(const Json& row, int index);
  // One change of a user: sent once at a time for that user; its message is said and, when it
  // succeeded, the users load again.
  QCoro::Task<> sendChange(Json row, std::function<QCoro::Task<ApiReply>(qint64)> send);
  void snack(const QString& text, qint64 ms = 4000);

  static constexpr int kSearchAheadRows = 250;
  IdleSlices* searchAhead_ = nullptr;
  IdleSlices* staleAhead_ = nullptr;
  bool loading_ = true;
  InFlight changing_;  // users whose role or tick change is out or not yet shown
  QList<Json> users_;
  QStringList searches_;
  int current_ = 0;
  QVector<bool> stale_;  // per tab: not filled since the last load

  QPointer<QWidget> ambient_;
  QPointer<QStackedLayout> bodyStack_;
  QPointer<ScrollList> loadingView_;
  QPointer<SwipePager> pager_;
  QPointer<UserRoleStrip> strip_;
  QPointer<QWidget> refresh_;
  QList<QPointer<ScrollList>> lists_;
  QList<QPointer<RvSearchField>> fields_;
  std::shared_ptr<UsersTileHeights> tileHeights_;
  QList<std::shared_ptr<UsersRowHeights>> tabRows_;  // per tab, from its last whole fill
  QList<QPointer<QLabel>> countLines_;
  QStringList cardShown_;  // per tab, what its card shows (see cardShows)
  // Per tab, the empty card's text under the rows (empty: only the gap) and the sections the list
  // had with it, as the last addTail left them.
  QStringList tailShown_;
  QVector<int> tailEnd_;
};
