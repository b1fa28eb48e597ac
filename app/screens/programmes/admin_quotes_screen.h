#pragma once
// The staff page of the line of the day: the programme's state (running or paused, today's line,
// four counts), its pause switch, and two tabs, contributors and all lines. The refresh button
// makes both tabs anew (search, filter, rows and page back to the start).
#include <QPointer>
#include <QStackedWidget>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/ui/page.h"
#include "screens/programmes/daily_line_lists.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

class AdminQuotesScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 960;
  static inline const QString kTitle = QStringLiteral("আজকের এক লাইন ম্যানেজমেন্ট");
  static inline const QString kLoadFailed = QStringLiteral("লোড করা যায়নি");

  AdminQuotesScreen();

  QCoro::Task<> _loadOverview();
  QCoro::Task<> _togglePause(bool paused);
  // What both tabs call after a change: the overview loads again.
  void _changed();
  // The refresh button: both tabs anew and the overview again.
  void refresh();
  // Shows a tab (0 contributors, 1 lines).
  void showTab(int index);

  bool isLoading() const { return loading_; }
  bool isBusy() const { return busy_; }
  const QString& error() const { return error_; }
  const Json& overview() const { return overview_; }
  int generation() const { return generation_; }
  QuoteUsersTab* usersTab() const { return users_; }
  QuotesList* quotesTab() const { return quotes_; }

 private:
  void buildUi();
  void refreshBody();
  QWidget* _header();
  QWidget* _stat(const QString& label, const Json& value, const QColor& colour, const char* name);
  void makeTabs();
  void dropTabs();

  bool loading_ = true;
  QString error_;
  Json overview_ = Json::object();
  bool busy_ = false;
  int generation_ = 0;
  int tab_ = 0;

  QVBoxLayout* body_ = nullptr;
  QList<QPushButton*> tabButtons_;
  QPointer<QWidget> content_;
  QPointer<QStackedWidget> stack_;
  QPointer<QuoteUsersTab> users_;
  QPointer<QuotesList> quotes_;
  QVBoxLayout* headerSlot_ = nullptr;
};
