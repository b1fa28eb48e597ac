#pragma once
// A writer's page of the current sales contest: three tabs over one overview reply, kept alive side
// by side. Join shows the contest, its prizes, the writer's participation and the rules; my stories
// lets a joined writer tick up to the contest's limit of published, priced stories while the choice
// is open, and shows their sales once it is closed; rank shows the writer's place, the leaderboard and
// the winners of past contests. Join, leave and save share one busy flag.
#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/ui/page.h"
#include "theme/app_theme.h"

class QStackedWidget;
class QTabBar;
class QVBoxLayout;
class ScrollList;

namespace plain_page {
class OutlinedBox;
}

// One candidate story: a card with a tick box, the title and the price; gold while ticked. It only
// reports taps: the page decides whether the tick is taken.
class ContestPickRow : public QAbstractButton {
  Q_OBJECT
 public:
  ContestPickRow(const AppColors& c, const QString& title, const QString& price, bool ticked,
                 QWidget* parent = nullptr);
  bool isTicked() const { return ticked_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  AppColors colors_;
  bool ticked_;
};

class WriterContestScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 860;
  static constexpr quint32 kGold = 0xFFD4AF37;
  static inline const QString kTitle = QStringLiteral("🏆 লেখক প্রতিযোগিতা");
  static inline const QString kLoadFailed = QStringLiteral("লোড করা যায়নি।");

  WriterContestScreen();

  // The overview's contest as a fresh copy when it is a JSON object.
  std::optional<Json> _c() const;
  // The most stories a writer may enter: `max_stories` read from its text, 10 when it is missing or
  // unreadable.
  static qint64 storyLimit(const Json& contest);

  QCoro::Task<> _load();
  QCoro::Task<> _loadCands();
  QCoro::Task<> _join();
  QCoro::Task<> _leave();
  QCoro::Task<> _saveStories();
  // A tap on a candidate: unticks it, or ticks it while the choice holds fewer than the limit.
  void _toggle(qint64 storyId);
  void selectTab(int index);

  bool loading() const { return loading_; }
  bool busy() const { return busy_; }
  const std::optional<QString>& error() const { return error_; }
  const Json& overview() const { return overview_; }
  const QList<Json>& candidates() const { return cands_; }
  const QList<qint64>& chosen() const { return chosen_; }
  bool candidatesLoading() const { return candsLoading_; }
  bool candidatesLoaded() const { return candsLoaded_; }
  int tabIndex() const;
  QTabBar* tabBar() const { return tabBar_; }
  QAbstractButton* refreshButton() const { return refresh_; }
  // The body of a tab as now built (tabs live while the page does; their bodies are rebuilt).
  QWidget* tabBody(int index) const;
  // What the page body shows: the spinner, the error or the tabs.
  QWidget* currentBody() const;

 private:
  void buildChrome();
  // Shows the spinner, the error or the tabs, and rebuilds every tab's body.
  void rebuild();
  void rebuildTab(int index);
  QWidget* _joinTab();
  QWidget* _storiesTab();
  QWidget* _rankTab();
  QWidget* _storySalesRow(const Json& story);
  QWidget* _noContest();
  QWidget* centredText(const QString& text);
  // The rounded card of every block: card fill, the given border (else the palette's).
  plain_page::OutlinedBox* _card(const QColor& border = QColor());
  QWidget* contestCard(const Json& c);
  QWidget* participationCard(const Json& c);
  QWidget* rulesCard();
  QWidget* standingRow(const Json& row);
  QWidget* pastCard(const Json& past);
  void _toast(const QString& text);
  void setBusy(bool on);

  AppColors colors_;
  bool loading_ = true;
  std::optional<QString> error_;
  Json overview_ = Json::object();
  bool busy_ = false;
  QList<Json> cands_;
  bool candsLoading_ = false;
  bool candsLoaded_ = false;
  QList<qint64> chosen_;
  int candSeq_ = 0;

  QVBoxLayout* chromeSlot_ = nullptr;
  QPointer<QWidget> chrome_;
  QTabBar* tabBar_ = nullptr;
  QAbstractButton* refresh_ = nullptr;
  QStackedWidget* body_ = nullptr;
  QWidget* spinner_ = nullptr;
  QWidget* errorBox_ = nullptr;
  QStackedWidget* tabs_ = nullptr;
  ScrollList* tabLists_[3] = {nullptr, nullptr, nullptr};
  QWidget* tabBodies_[3] = {nullptr, nullptr, nullptr};
};
