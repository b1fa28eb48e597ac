#pragma once
// The staff console of the stories waiting with their writers for a revision: each story's deadline
// clock, and the actions that take it back to the reviewer, pause or resume the clock, or push the
// deadline back. A second segment shows the reminder mail log. The service applies every rule; the
// page shows what it sends and sends the staff member's actions.
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include "core/json.h"
#include "core/ui/page.h"
#include "screens/review/revision_mail_log.h"
#include "widgets/review/review_ui.h"

class BusyLayer;
class QLineEdit;
class ScrollList;

// One waiting story as the list sends it, with what the console derives from it.
namespace revision_row {
// Not paused, and at most three days left (zero, negative and absent count as none left).
bool urgent(const Json& row);
bool paused(const Json& row);
// Teal while paused; else orange above 7 days, amber above 3 days, rose at 3 days or less.
QColor statusColour(const Json& row);
// The trimmed, lower-cased query found in the title, author, e-mail or writer name (a blank query
// finds every row).
bool matches(const Json& row, const QString& query);
}  // namespace revision_row

class RevisionTimerScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 920;
  // 0 opens on the stories, 1 on the mail log.
  explicit RevisionTimerScreen(int firstSegment = 0);

  QCoro::Task<> _load();
  // The rows the current filter and search let through, in the reply's order.
  QList<Json> _visible() const;
  QCoro::Task<> _run(QString action, Json row, qint64 days = 0, QString note = {});
  QCoro::Task<bool> _confirm(QString title, QString body);
  QCoro::Task<> _returnDirect(Json row);
  QCoro::Task<> _editAndReturn(Json row);
  QCoro::Task<> _extend(Json row);
  QCoro::Task<> _pause(Json row);

  bool isLoading() const { return loading_; }
  bool isBusy() const { return busy_; }
  int segment() const { return seg_; }
  const QString& filter() const { return filter_; }
  void setFilter(const QString& key);
  void setSegment(int seg);
  QLineEdit* searchField() const { return search_; }
  ScrollList* list() const { return list_; }
  BusyLayer* busyLayer() const { return busyLayer_; }
  // The mail log while its segment shows.
  RevisionMailLogView* mailLog() const { return mailLog_; }
  // The row cards in order (object name "timerCard").
  QList<QWidget*> cards() const;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void build();
  // `whole`: everything again; otherwise only the chips and the rows under the search field.
  void fillList(bool whole);
  void setBusy(bool on);
  void snack(const QString& text);
  QWidget* rules();
  QWidget* summary();
  QWidget* chips();
  QWidget* card(const Json& row, int index);

  RvColors colors_;
  bool loading_ = true;
  bool busy_ = false;
  QList<Json> rows_;
  Json summary_ = Json::object();
  QString nowBd_;
  QString filter_ = QStringLiteral("all");
  // The filter the chip row last showed: a new row eases from it.
  QString chipsShown_ = QStringLiteral("all");
  int seg_ = 0;
  QString query_;
  bool filling_ = false;
  QPointer<QLineEdit> search_;
  ScrollList* list_ = nullptr;
  QList<QPointer<QWidget>> cards_;
  BusyLayer* busyLayer_ = nullptr;
  QPointer<RevisionMailLogView> mailLog_;
};
