#pragma once
// The home's search: a pause in typing starts it, only the newest query's reply is shown, and the
// result grid (with its title, the ring while it runs and the "nothing found" note) takes the
// place of the sections while a query stands in the field.
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"

class ClockTimer;
class HomeScreen;
class QLabel;
class QStackedLayout;
class ScrollList;

class HomeSearch : public QObject {
 public:
  // Adds its result list to stack, beside the page's list of sections.
  HomeSearch(HomeScreen* page, QStackedLayout* stack, ScrollList* sections);
  ~HomeSearch() override;

  // The field's text changed: the search runs once the typing has paused.
  void restartPause();
  // Forgets the query and its results and shows the sections again.
  void clear();
  // Shows the results (or the ring, or the note) and the list the state asks for.
  void rebuild();

  bool active() const { return active_; }
  bool searching() const { return searching_; }
  const Json& results() const { return results_; }
  ScrollList* list() const { return list_; }
  QLabel* title() const { return title_; }

 private:
  QCoro::Task<> run(QString text);

  HomeScreen* page_;
  QStackedLayout* stack_;
  ScrollList* sections_;
  ScrollList* list_;
  QLabel* title_ = nullptr;
  ClockTimer* pause_;
  bool active_ = false;
  bool searching_ = false;
  Json results_ = Json::array();
  int seq_ = 0;
};
