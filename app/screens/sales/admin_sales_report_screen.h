#pragma once
// The admin sales report and its payouts section (the month bar over the payout ledger of the month
// shown).
#include <QPointer>

#include "core/ui/page.h"
#include "widgets/lux/lux_ui.h"
#include "core/json.h"
#include "screens/sales/sales_chart_card.h"
#include "screens/sales/sales_report_text.h"
#include <optional>

#include "screens/sales/writer_payments_tab.h"
class QLabel;
class QVBoxLayout;

// The payouts section: a bar that steps through months (never past the current one) over a fresh
// ledger tab for each month shown, keyed "pay-<year>-<month>".
class AdminPayoutsSection : public QWidget {
  Q_OBJECT
 public:
  explicit AdminPayoutsSection(QWidget* parent = nullptr);
  int payYear() const { return payYear_; }
  int payMonth() const { return payMonth_; }
  // Steps the month by delta; a month after today's is ignored.
  void shift(int delta);
  bool isCurrentMonth() const;
  WriterPaymentsTab* tab() const { return tab_; }
  QWidget* prevButton() const { return prev_; }
  QWidget* nextButton() const { return next_; }
  QString monthText() const;
  QString captionText() const;
  // Today's year and month on the device clock, in its own zone.
  static std::pair<int, int> todayYm();

 private:
  void buildBar();
  void showMonth();

  int payYear_;
  int payMonth_;
  QWidget* bar_;
  QWidget* prev_ = nullptr;
  QWidget* next_ = nullptr;
  QVBoxLayout* body_;
  QPointer<WriterPaymentsTab> tab_;
};

class ScrollList;
class QLineEdit;

// The admin's report of single-book sales for a month, a year or all time, in five sections:
// overview, books, writers, analysis and the payouts of one month. One reply per period; a newer
// load drops older replies; a failed reload keeps the held report but shows the failure view.
class AdminSalesReportScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 1040;
  static constexpr int kMaxRows = 300;
  static inline const QString kLoadFailed = QStringLiteral("প্রতিবেদন আনা যায়নি।");

  explicit AdminSalesReportScreen(int initialSection = 0);
  int initialSection() const { return initialSection_; }
  AdminPayoutsSection* payouts() const { return payouts_; }

  QCoro::Task<> _load();
  void _shift(int delta);
  void _setMode(const QString& mode);
  bool _isFuture() const;
  void setSection(int sec);
  void setBookSort(const QString& key);

  int section() const { return sec_; }
  const salesrep::Period& period() const { return period_; }
  bool isLoading() const { return loading_; }
  const std::optional<QString>& errorText() const { return error_; }
  const Json& report() const { return data_; }
  bool chartCopies() const { return chartCopies_; }
  std::optional<int> selBar() const { return selBar_; }
  const QString& bookSort() const { return bookSort_; }
  QLineEdit* bookSearch() const { return bookSearch_; }
  QLineEdit* writerSearch() const { return writerSearch_; }
  ScrollList* list() const { return list_; }
  // Key figures in three columns from 760 pixels of width, else two.
  static int kpiColumns(int width) { return width >= 760 ? 3 : 2; }
  SalesChartCard* chartCard() const { return chart_; }
  QString subtitleText() const;
  // The books or writers shown now (filtered, sorted, at most 300).
  QList<Json> shownBookRows() const;
  QList<Json> shownWriterRows() const;
  // Today's year and month on the device clock, in its own zone.
  static std::pair<int, int> todayYm() { return AdminPayoutsSection::todayYm(); }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void build();
  void rebuild();
  void buildChips();
  void buildPeriodBar();
  void buildBody();
  QWidget* detachable(QWidget* w);
  void addOverview(const LuxColors& c);
  void addBooks(const LuxColors& c);
  void addWriters(const LuxColors& c);
  QCoro::Task<> openCentre();
  void fillBookRows();
  void fillWriterRows();

  int initialSection_;
  int sec_;
  int shownSec_ = -1;  // the section whose chip was drawn selected last
  salesrep::Period period_;
  bool loading_ = true;
  std::optional<QString> error_;
  Json data_ = Json::object();
  int payYear_ = 0, payMonth_ = 0;
  QString bookSort_ = QStringLiteral("revenue");
  bool chartCopies_ = false;
  std::optional<int> selBar_;
  bool loadedOnce_ = false;
  // The period and money the hero last counted to: the count starts again only when they change.
  QString heroKey_;

  QVBoxLayout* root_;
  QLabel* subtitle_ = nullptr;
  QWidget* chipsHolder_ = nullptr;
  QWidget* periodHolder_ = nullptr;
  QVBoxLayout* content_ = nullptr;
  ScrollList* list_ = nullptr;
  int rowsSection_ = -1;
  QPointer<SalesChartCard> chart_;
  QPointer<AdminPayoutsSection> payouts_;
  QPointer<QLineEdit> bookSearch_;
  QPointer<QLineEdit> writerSearch_;
  QPointer<QWidget> bookSearchHolder_;
  QPointer<QWidget> writerSearchHolder_;
};
