#pragma once
// The staff ledger of one month's writer payouts: notes on the month, earlier months still owed,
// the summary, filter chips and the name search over the writer rows; staff whom the service lets
// edit record a payment in the pay form or take a wrong mark back. Figures are the service's.
#include <QDate>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "screens/sales/writer_payments_state.h"
#include "widgets/lux/lux_ui.h"

class ScrollList;
class QLineEdit;
class QStackedLayout;

// What the pay form sends.
struct PayFormResult {
  QString method;
  QString account;
  QString note;
  QString amountText;
  QDate date;
};

class WriterPaymentsTab : public QWidget {
  Q_OBJECT
 public:
  static inline const QString kRunningNote = QStringLiteral(
      "এই মাস এখনো চলছে — মাস শেষ হলে এখানে লেখকদের টাকা দেওয়ার চিহ্ন দিতে পারবেন। নিচের অঙ্কগুলো এখন পর্যন্ত "
      "আনুমানিক।");
  static inline const QString kViewOnlyNote =
      QStringLiteral("টাকা দেওয়ার চিহ্ন শুধু অ্যাডমিন দিতে পারেন — আপনি শুধু দেখতে পারবেন।");
  static inline const QString kPickMethod = QStringLiteral("কোন মাধ্যমে দিয়েছেন সেটা বেছে নিন");

  WriterPaymentsTab(int year, int month, QWidget* parent = nullptr);

  WriterPaymentsTabState* state() const { return state_; }
  ScrollList* list() const { return list_; }
  QLineEdit* searchField() const { return search_; }
  // The card of a writer among the rows shown (null when it is not shown).
  QWidget* rowCard(qint64 writerId) const;

  // The pay form for a row, then its save; completes when done.
  QCoro::Task<> _openPayForm(Json row);
  // The unmark question, then its save.
  QCoro::Task<> _unpay(Json row);
  // Amount text read for the save: ASCII digits only, else nothing is sent.
  static std::optional<qint64> amountOf(const QString& text);
  // The pay form's date when the row has none: today in Bangladesh.
  static QDate todayBd();

 private:
  void build();
  void buildRows();
  QWidget* _summaryCard(const LuxColors& c);
  QWidget* _olderCard(const LuxColors& c);
  QWidget* _note(const QString& text, const QColor& colour);
  QWidget* _rowCard(const LuxColors& c, const Json& row);
  QWidget* errorView(const LuxColors& c);
  QCoro::Task<std::optional<PayFormResult>> askPayForm(const Json& row);
  void toast(const QString& text, qint64 ms = 4000);

  WriterPaymentsTabState* state_;
  QStackedLayout* stack_;
  QWidget* spinnerPage_;
  QWidget* errorPage_;
  ScrollList* list_;
  QPointer<QLineEdit> search_;
  int rowsSection_ = -1;
};
