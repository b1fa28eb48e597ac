#pragma once
// The profile tab. A member sees the member card, the workspace of their staff or writer role, the
// daily goal, the week's reading, achievements, the night-mode card, two menus, the logout button
// and the version line; a guest sees an invitation to sign in with a short menu. The page is made
// anew each time the tab is shown; its loads apply their results only while it lives.
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/in_flight.h"
#include "core/json.h"
#include "core/ui/page.h"
#include "screens/profile/profile_blocks.h"
#include "widgets/lux/lux_ui.h"

class AnimDriver;
class FollowersLiveCard;
class LuxIconButton;
class MemberCard;
class ReadingSections;
class ScrollList;
class QTimer;

// One entry of a role workspace: what it shows and what it opens. An entry that opens a page names
// the page class and the arguments it is made with; the share entry opens none.
struct WorkspaceEntry {
  QString label;
  QString icon;
  std::optional<PGlyph> glyph{};
  QString page{};       // the class of the page it pushes, empty for an action
  QVariantList args{};  // the arguments that page is made with
  std::function<QWidget*()> make{};
  std::function<void(QWidget* context)> action{};
};

class ProfileScreen : public Page {
  Q_OBJECT
 public:
  static constexpr qint64 kSpinMs = 700;
  static inline const QString kLoggedOut = QStringLiteral("অ্যাকাউন্ট থেকে লগআউট করা হয়েছে");
  static inline const QString kReloadFailed = QStringLiteral("রিলোড করা যায়নি।");
  static inline const QString kSynced = QStringLiteral("✅ প্রোফাইল ও নতুন রোল সিঙ্ক হয়েছে");
  static inline const QString kRoleChanged = QStringLiteral("✅ আপনার রোল আপডেট হয়েছে: ");

  ProfileScreen();
  ~ProfileScreen() override;

  // ---- the tables --------------------------------------------------------------------------------
  // The role text of the session user, "reader" when absent.
  static QString roleText();
  static QString _roleLabel(const QString& code);
  // The workspace title of a role, empty for roles without a workspace.
  static QString workspaceTitle(const QString& role);
  // The role's entries in order; the writer's contest entry only when contestVisible.
  static QList<WorkspaceEntry> workspaceEntries(const QString& role, bool contestVisible);

  // ---- the page's actions ------------------------------------------------------------------------
  QCoro::Task<> _loadStats();
  QCoro::Task<> _checkContest();
  QCoro::Task<> _reloadProfile(bool silent = false);
  QCoro::Task<> _loadFollowerInfoIfWriter();
  QCoro::Task<> _handleLogout();
  QCoro::Task<> _showEditNameSheet();
  QCoro::Task<> _handleChangeProfilePicture();

  // ---- what it shows (tests) ---------------------------------------------------------------------
  bool isMemberView() const { return member_; }
  bool _rankOn() const;
  qint64 followerCount() const { return followerCount_; }
  bool uploadingPicture() const { return uploadingPicture_; }
  bool reloading() const { return reloading_; }
  bool contestVisible() const { return contestVisible_; }
  const QString& version() const { return version_; }
  const std::optional<Json>& summary() const { return summary_; }
  std::optional<qint64> monthRank() const { return monthRank_; }
  int dailyGoal() const { return dailyGoal_; }
  int buildCount() const { return builds_; }
  AnimDriver* spin() const { return spin_; }
  ScrollList* list() const { return list_; }
  MemberCard* memberCard() const;
  ReadingSections* readingSections() const;
  QWidget* reloadButton() const { return reloadButton_; }
  QWidget* settingsButton() const { return settingsButton_; }
  QWidget* logoutButton() const { return logoutButton_; }
  QWidget* progressBar() const { return progress_; }
  QWidget* workspaceBox() const { return workspace_; }
  // The two member menus (or the guest menu), in their order.
  const QList<QList<MenuRow>>& menus() const { return menus_; }
  QString versionTextShown() const;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void start();
  void markNeedsBuild();
  void build();
  QWidget* _memberView(const LuxColors& colors, bool dark);
  QWidget* _guestView(const LuxColors& colors, bool dark);
  QList<MenuRow> readerMenu();
  QList<MenuRow> accountMenu();
  QList<MenuRow> guestMenu();
  void openPage(QWidget* page);
  void showSnack(const QString& text, qint64 ms = 4000);

  bool member_ = false;
  bool started_ = false;
  qint64 followerCount_ = 0;
  bool uploadingPicture_ = false;
  InFlight renaming_;
  bool reloading_ = false;
  bool contestVisible_ = false;
  QString version_;
  std::optional<Json> summary_;
  std::optional<qint64> monthRank_;
  int dailyGoal_ = 30;
  int builds_ = 0;
  bool entered_ = false;
  bool buildQueued_ = false;
  int alive_ = 0;  // bumped at close: replies that outlive the page are dropped
  AnimDriver* spin_ = nullptr;
  QWidget* root_ = nullptr;
  ScrollList* list_ = nullptr;
  QPointer<MemberCard> card_;
  QPointer<ReadingSections> reading_;
  // Kept across builds in one look: its faces are asked for once.
  QPointer<FollowersLiveCard> followers_;
  bool followersDark_ = false;
  QPointer<QWidget> reloadButton_;
  QPointer<QWidget> settingsButton_;
  QPointer<QWidget> logoutButton_;
  QPointer<QWidget> progress_;
  QPointer<QWidget> workspace_;
  QList<QList<MenuRow>> menus_;
};
