#pragma once
// The editorial review desk: the staff member's own stages first, the others after, the flow of a
// story through the stages with today's totals, and for admins and sub-admins the team at work.
// Every tile opens the list of its stage; a search opens the first stage whose list holds a match.
#include <QPointer>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/ui/page.h"
#include "widgets/lux/lux_motion.h"
#include "widgets/review/review_ui.h"

class LuxCountUp;
class QLabel;
class QVBoxLayout;
class RvSearchField;
class RvSegmented;
class ScrollList;

class StoryReviewScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 960;
  static constexpr int kHeroCountMs = 1100;
  static constexpr int kSwitchMs = 240;
  static inline const QString kViewDesk = QStringLiteral("desk");
  static inline const QString kViewFlow = QStringLiteral("flow");
  static inline const QString kViewTeam = QStringLiteral("team");

  StoryReviewScreen();

  // ---- what the role decides ----
  static QString _heroKey(const QString& role);
  static QStringList _mine(const QString& role);
  static QString _roleTag(const QString& role);

  // ---- the figures ----
  qint64 _count(const QString& tab) const;
  const Json& _tile(const QString& tab) const;
  const Json& _today() const;
  // A tile's sub-line and its bar's share (0..1) from its sub-counts and the tab's count.
  static QString _tileSub(const QString& tab, const Json& tile);
  static double _tileFill(const QString& tab, qint64 count, const Json& tile);
  // A team member's second line: the story they work on while live, else their last work.
  static QString memberLine(const Json& member, const QString& verb);
  static bool isLive(const Json& member);

  // ---- operations ----
  QCoro::Task<> _load();
  QCoro::Task<> _openTab(QString tab, QString search = {});
  QCoro::Task<> _openMine(Json row);
  QCoro::Task<> _search(QString text);
  void setView(const QString& view);
  // Its rail entry tapped again: the figures are loaded again, as a pull down does.
  void chosenAgain() override { _load(); }

  const Json& stats() const { return stats_; }
  bool isLoading() const { return loading_; }
  bool isSearching() const { return searching_; }
  const QString& view() const { return view_; }
  RvSearchField* searchField() const { return search_; }
  RvSegmented* switcher() const { return switcher_; }
  ScrollList* body() const { return body_; }
  LuxCountUp* heroCount() const { return heroCount_; }

 private:
  void build();
  void buildBody();
  void updateSearchTrailing();
  // Builders of the body.
  QWidget* _desk(const RvColors& c);
  QWidget* _flow(const RvColors& c);
  QWidget* _team(const RvColors& c);
  QWidget* _grid(const RvColors& c, const QStringList& tabs, bool own, int firstIndex);
  QWidget* _tileCard(const RvColors& c, const QString& tab, bool own);
  QWidget* _secTitle(const RvColors& c, const QString& first, const QString& second, const QString& note);
  QWidget* _skeleton(const RvColors& c);
  QWidget* heroCard(const RvColors& c);
  QWidget* mineCard(const RvColors& c, const Json& mine);

  RvColors colors_;
  Json stats_ = Json::object();
  bool loading_ = true;
  bool searching_ = false;
  QString view_ = kViewDesk;
  RvSearchField* search_ = nullptr;
  QWidget* searchTrailing_ = nullptr;
  RvSegmented* switcher_ = nullptr;
  ScrollList* body_ = nullptr;
  // Kept across rebuilds so that a reload counts on from the number shown.
  QPointer<LuxCountUp> heroCount_;
};
