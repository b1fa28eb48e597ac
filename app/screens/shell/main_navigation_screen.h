#pragma once
// The frame readers, writers and staff spend the run in: five reader tabs and, in a wide window,
// a side rail with the work items of the user's role and a user footer. It follows the session by
// itself (a 700 ms check of the user record) and answers NavRequests from any page.
#include <QPointer>
#include <QString>
#include <array>
#include <vector>

#include "core/ui/page.h"
#include "work_items.h"

class ClockTimer;
class MainNavBottomBar;
class Navigator;
class MainNavRail;
class AudioMiniBar;
struct RailUser;

class MainNavigationScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kTabCount = 5;
  static constexpr int kProfileTab = 4;
  static constexpr int kLibraryTab = 3;
  static constexpr qint64 kUserPollMs = 700;

  explicit MainNavigationScreen(QWidget* parent = nullptr);
  ~MainNavigationScreen() override;

  // The five tabs in order: label and icons (the glyphs of the tabs are painted).
  static const std::array<NavItem, kTabCount>& tabs();
  // The Bengali name of a role text ("পাঠক" for anything not listed, guests too).
  static QString roleLabel(const QString& role);
  // id, role, name and profile_picture_url of the session user as text forms joined with "|";
  // "null" for each missing value and for every value of a guest.
  static QString userKey();

  // The selection: 0 to 4 the tabs, 5 and above work item index − 5.
  int index() const { return index_; }
  // Selects a tab or work item, as a tap does.
  void select(int index);
  bool isWideLayout() const { return wide_; }
  // The page shown now (a tab page or a work item's page).
  QWidget* currentPage() const { return page_; }
  // The side rail in the wide layout, the bottom bar in the narrow one (null otherwise).
  MainNavRail* rail() const;
  MainNavBottomBar* bottomBar() const;
  qint64 libraryKey() const { return libraryKey_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void showEvent(QShowEvent*) override;

 private:
  void onNavRequest();
  void onRankSwitch();
  void checkUser();
  // The session role ("" for a guest).
  static QString role();
  // Notes, on a page just put directly above the frame, the staff page selected in the rail then.
  void notePushedPages();
  // After a change of role: closes the pages above the frame that the role may not open, with
  // everything above them.
  void closePagesTheRoleMayNotOpen();
  // Asks for a build after the current event, once however often it is asked.
  void markNeedsBuild();
  void build();
  void clampToWorkItems();
  // The identity of the page for the current selection: while it stays, the shown page stays.
  QString pageIdentity(bool wide, const std::vector<WorkItem>& items) const;
  QWidget* makePage(bool wide, const std::vector<WorkItem>& items) const;
  void replaceRail(const std::vector<WorkItem>& items, const RailUser& user);
  void buildNarrow();
  void buildWide(const std::vector<WorkItem>& items);
  void clearChrome();

  int index_ = 0;
  ClockTimer* userPoll_ = nullptr;
  QString lastUserKey_;
  QString lastRole_;
  QPointer<Navigator> watched_;  // the navigator whose pushes are noted
  qint64 libraryKey_;
  int navListenId_ = 0;
  int rankListenId_ = 0;

  bool built_ = false;
  bool wide_ = false;
  bool buildPending_ = false;
  QPointer<QWidget> page_;
  QString pageIdentity_;
  QPointer<QWidget> pageHost_;
  QPointer<MainNavRail> rail_;
  QPointer<MainNavBottomBar> bar_;
  QString railSignature_;
  QPointer<QWidget> chrome_;
};
