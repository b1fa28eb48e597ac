#pragma once
// The writer's own report of single-sale books: earnings since the start, this month and last
// month, what has been paid out and what is owed, twelve months of bars with each month's payout
// state, and one card per priced book. It only reads; a reload keeps the report on screen.
#include <QPointer>
#include <QWidget>
#include <optional>

#include "core/json.h"
#include "core/ui/page.h"
#include "core/ui/scroll_list.h"
#include "widgets/lux/lux_ui.h"

class ScrollList;
class QLabel;
class QVBoxLayout;
#include "screens/audience/writer_sales_bars.h"

class WriterSalesScreen : public Page {
  Q_OBJECT
 public:
  static inline const QString kLoadFailed = QStringLiteral("লোড করা যায়নি।");
  static constexpr int kMaxWidth = 920;
  static constexpr int kTwoCardsFrom = 720;

  WriterSalesScreen();

  QCoro::Task<> _load();

  // The status line of a month and its colour role ("green", "amber", "muted").
  struct Status {
    QString text;
    QString tone;
  };
  static Status statusOf(const Json& month);
  // A payout date "2025-03-05…" as "৫ মার্চ"; "" for a text shorter than ten characters.
  static QString _date(const QString& text);
  // The writer's share of one copy: price × percent ÷ 100, halves away from zero; the percent is
  // the book's own, 40 when it has none.
  static qint64 shareOf(const Json& book);
  // The header's percentage: the report's, 40 when it reads 0.
  static qint64 headerPercent(const Json& report);
  // The month shown in the box: the selected one when it fits, else the last; none without months.
  static std::optional<int> shownIndex(std::optional<int> selected, int count);
  // The year and month the hero names as "this month": the report's `now_bd`, else UTC + 6 h.
  static std::pair<int, int> heroMonth(const Json& report);
  // Short month name of the bars (the month clamped to 1..12).

  bool isLoading() const { return loading_; }
  std::optional<QString> errorText() const { return error_; }
  const Json& report() const { return report_; }
  std::optional<int> selected() const { return selected_; }
  void select(int index);
  ScrollList* list() const { return list_; }
  WriterSalesBars* bars() const { return bars_; }
  QString headerLine() const;

 private:
  void build();
  void buildBody();
  void parkList();
  QWidget* _hero(const LuxColors& c);
  QWidget* _heroBox(const LuxColors& c, const QString& label, const Json& figures, bool live);
  QWidget* _payCard(const LuxColors& c);
  QWidget* _payBox(const LuxColors& c, const QString& label, qint64 amount, const QColor& colour);
  QWidget* _monthsCard(const LuxColors& c);
  QWidget* monthBox(const LuxColors& c);
  QWidget* _bookCard(const LuxColors& c, const Json& book);
  QWidget* emptyBooks(const LuxColors& c);
  QList<Json> _months() const;
  QList<Json> _stories() const;
  const Json& _mp(const char* key) const;
  void refreshMonthBox();

  bool loading_ = true;
  std::optional<QString> error_;
  Json report_ = Json::object();
  std::optional<int> selected_;
  bool shownOnce_ = false;

  QVBoxLayout* root_;
  QLabel* subtitle_ = nullptr;
  QVBoxLayout* content_ = nullptr;
  QPointer<ScrollList> list_;
  QPointer<WriterSalesBars> bars_;
  QPointer<QWidget> monthBoxHolder_;
};
