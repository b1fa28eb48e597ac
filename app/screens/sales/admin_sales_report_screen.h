#pragma once
// The admin sales report, opened on a section. For now it shows its payouts section: the month bar
// over the payout ledger of the month shown.
#include <QPointer>

#include "core/ui/page.h"
#include "widgets/lux/lux_ui.h"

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
  // Today's year and month on the app clock, in Bangladesh.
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

class AdminSalesReportScreen : public Page {
  Q_OBJECT
 public:
  explicit AdminSalesReportScreen(int initialSection = 0);
  int initialSection() const { return initialSection_; }
  AdminPayoutsSection* payouts() const { return payouts_; }

 private:
  void build();
  int initialSection_;
  QVBoxLayout* root_;
  QPointer<AdminPayoutsSection> payouts_;
};
