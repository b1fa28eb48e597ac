#pragma once
// The page of one review tab: its title with the live count, the writer tab's way to the revision
// timer for the desk bosses, a search that settles after a pause, and the tab's paged list with the
// desk's figures for the tab above the rows.
#include <QColor>
#include <QList>
#include <QPointer>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/ui/page.h"
#include "widgets/review/review_ui.h"

class ClockTimer;
class QLabel;
class ReviewTabList;
class RvSearchField;

struct RvStatItem {
  QString label;
  QString value;
  QColor colour;
};
// A glass strip of equal columns, each a label over its value in Bengali digits.
QWidget* rvStatStrip(const RvColors& colors, const QList<RvStatItem>& items);

class ReviewListScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kSettleMs = 450;
  ReviewListScreen(QString tab, QString initialSearch = {}, Json deskData = Json::object());

  // The strip's items for a tab; none with a search, on the approved tab, or without the tab's tile.
  static QList<RvStatItem> statItems(const RvColors& c, const QString& tab, const QString& settledSearch,
                                     const Json& deskData, qint64 count);

  // The live count when the list has reported one, else the desk's count of the tab.
  qint64 shownCount() const;
  const QString& tab() const { return tab_; }
  const QString& settledSearch() const { return settled_; }
  int refreshNumber() const { return refresh_; }
  std::optional<qint64> liveCount() const { return live_; }
  ReviewTabList* tabList() const { return list_; }
  RvSearchField* searchField() const { return search_; }
  // The revision timer card (writer tab, desk bosses), or null.
  QWidget* timerCard() const { return timerCard_; }
  QLabel* countLabel() const { return countLabel_; }

 private:
  void onTyped();
  void onCleared();
  void settle();
  void applySettled(const QString& text);
  void refreshCount();
  QWidget* stripHolder();
  void fillStrip();
  QWidget* headerTrailing();
  QWidget* revisionTimerCard();
  // A row left the list: the strip's figures beside the count are the desk's, asked again.
  QCoro::Task<> refreshTiles();

  RvColors colors_;
  QString tab_;
  Json desk_;
  QString settled_;
  int refresh_ = 0;
  std::optional<qint64> live_;
  ClockTimer* debounce_;
  RvSearchField* search_ = nullptr;
  ReviewTabList* list_ = nullptr;
  QWidget* timerCard_ = nullptr;
  QLabel* countLabel_ = nullptr;
  QPointer<QWidget> strip_;
  int tilesSeq_ = 0;
};
