#pragma once
// The review workspace of one episode: staff read the manuscript, the story's details and its
// evaluation, and act on it. A reviewer of an episode waiting at the reviewer's stage takes the
// story's review lock before the full episode loads. The page works on its own copy of the row and
// closes with nothing (nothing changed), the changed row, or a map holding only
// `deleted_story_id`; the row travels as a Json inside the page's result.
// Where its sections live: the stage actions and their dock in `ReviewStageActions`
// (review_detail_actions), the two bodies in review_detail_panes, the parts drawn from the record
// alone in review_detail_parts, the content in review_detail_content, the pricing in `ReviewPricing`
// (review_detail_pricing).
#include <QPointer>
#include <QScrollArea>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <memory>
#include <optional>

#include "core/in_flight.h"
#include "core/json.h"
#include "core/ui/page.h"
#include "services/api_reply.h"
#include "screens/review/pricing_policy.h"
#include "screens/review/review_detail_rules.h"
#include "widgets/community/social_summary_box.h"
#include "widgets/review/review_ui.h"
#include "widgets/review/rv_widgets.h"

class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QVBoxLayout;
class RvNumberedStoryBox;
class ReviewPricing;
class ReviewStageActions;
class RvSegmented;
class SocialSummaryBox;
class StoryLockSession;

class ReviewDetailScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kWideFrom = 1000;
  static constexpr int kRightPaneWidth = 470;
  static constexpr int kNarrowMaxWidth = 920;
  static constexpr int kNarrowManuscript = 520;
  static inline const QString kLoadFailed = QStringLiteral("গল্প আনা যায়নি।");

  explicit ReviewDetailScreen(Json episode, QWidget* parent = nullptr);
  ~ReviewDetailScreen() override;

  // The row the opener passed in (never changed).
  const Json& episode() const { return episode_; }

  // ---- state ----
  const Json& ep() const { return _ep; }
  bool isBusy() const { return _busy; }
  bool isLoaded() const { return _loaded; }
  bool loadFailed() const { return _loadFailed; }
  bool isChanged() const { return _changed; }
  bool lockLost() const { return _lockLost; }
  const QString& nowBd() const { return _nowBd; }
  int tab() const { return _tab; }
  const std::shared_ptr<StoryLockSession>& lock() const { return _lock; }

  // The rules over the current user, the row and the lock state.
  ReviewRules rules() const { return ReviewRules::current(_ep, _lockLost); }

  // ---- operations ----
  QCoro::Task<> _start();
  QCoro::Task<> _loadFull();
  void _onLockLost(const QString& holder);
  void _toast(const QString& text);
  // Leaves with the changed row, or with nothing when nothing changed.
  void _close();
  // Sets or clears the busy layer (an action's request is out).
  void setBusy(bool on);
  // Selects a content tab and rebuilds.
  void _setTab(int index);
  QCoro::Task<> _selfEdit();

  // The pricing: its mode, inputs, rules, save and card (review_detail_pricing).
  ReviewPricing* pricing() const { return pricing_; }
  // Builds the content again in the current layout and state.
  void rebuild() { build(); }
  // Rebuilds the pricing card alone, in its place (a price typed, a chip tapped).
  void refreshPricing();

  // ---- changes the stage actions write (their dock, sheets and requests: review_detail_actions) ----
  // Writes each field of `change` into the row; the page then closes with a changed row.
  void applyChange(const Json& change);
  // The row changed on the service (it is loaded again); the page closes with it.
  void markChanged() { _changed = true; }
  ReviewStageActions* actions() const { return actions_; }

  // The back gesture closes the way the back button does and never pops by itself.
  QCoro::Task<bool> confirmLeave() override;

  // ---- what the content shows ----
  bool isWide() const;
  // The manuscript box's height in the current layout.
  int manuscriptHeight() const;
  QStringList _tabLabels() const;
  // The tab shown: `_tab` clamped to the labels.
  int shownTab() const;
  bool _canWriteSocial() const;
  QString _timingTab() const;
  // Whether the evaluation card shows in the information views (the right pane, or the second tab
  // for a non-approver).
  bool evaluationBesideInfo() const;

  const RvColors& colors() const { return colors_; }
  RvSegmented* tabBar() const { return tabBar_; }
  RvNumberedStoryBox* storyBox() const { return storyBox_; }
  SocialSummaryBox* socialBox() const;
  QWidget* busyLayer() const { return busyLayer_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void build();
  // Takes the lasting inputs and boxes out of the content before it is rebuilt; they keep their
  // focus, caret and scroll.
  void parkInputs();
  // The summary box, made once per page (it loads when first shown).
  SocialSummaryBox* summaryBox();

  // Content (review_detail_content.cpp).
  QWidget* _topBar();
  QList<QWidget*> _headerNotes();
  QList<QWidget*> _editorNotes();
  QWidget* _manuscript(int height);
  QList<QWidget*> _tabContent(int manuscriptHeight);
  QList<QWidget*> _cmTab();
  QWidget* _evaluationCard();
  QWidget* loadStateView();

  Json episode_;
  Json _ep;
  bool _busy = false;
  InFlight selfEditing_;  // the edit lock is asked once per tap
  bool _loaded = false;
  bool _loadFailed = false;
  bool _changed = false;
  std::shared_ptr<StoryLockSession> _lock;
  bool _lockLost = false;
  QString _nowBd;
  int _tab = 0;

  RvColors colors_;
  ReviewStageActions* actions_ = nullptr;
  ReviewPricing* pricing_ = nullptr;
  QWidget* busyLayer_ = nullptr;
  QPointer<RvSegmented> tabBar_;
  QPointer<RvNumberedStoryBox> storyBox_;  // made anew only when the manuscript changes
  QString storyText_;                      // the manuscript the box shows
  QPointer<SocialSummaryBox> socialBox_;
  QPointer<QScrollArea> mainScroll_;
  QPointer<QScrollArea> rightScroll_;
  bool builtWide_ = false;
};

// The workspace's result as a page result, and back: nothing for any other value.
inline QVariant reviewResult(const Json& row) { return QVariant::fromValue(row); }
inline std::optional<Json> reviewResultOf(const QVariant& v) {
  if (v.metaType() != QMetaType::fromType<Json>()) return std::nullopt;
  return v.value<Json>();
}
