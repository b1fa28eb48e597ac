#pragma once
// The audiobook sales ledger of the verification centre's audio section: totals, a status choice
// and one card per sale with confirm and revoke. Audiobook money is the company's alone, so the
// ledger stands apart from the book lists. After every change it tells its owner, whose counts
// (the section badges) follow. Only the newest load's reply is applied.
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

#include <qcoro/qcorotask.h>

#include "core/in_flight.h"
#include "core/json.h"
#include "widgets/lux/lux_ui.h"

class QVBoxLayout;

class AudioSalesPanel : public QWidget {
  Q_OBJECT
 public:
  static inline const QString kLoadFailed = QStringLiteral("লোড করা যায়নি");
  static inline const QString kSetFailed = QStringLiteral("হলো না");

  AudioSalesPanel(const LuxColors& colors, std::function<void()> onChanged, QWidget* parent = nullptr);
  ~AudioSalesPanel() override;

  QCoro::Task<> _load();
  QCoro::Task<> _set(qint64 purchaseId, QString status);
  // A tap on a status chip: that status, and a load (also for the chosen one).
  void pick(const QString& status);

  // A loose JSON value as a whole number: whole numbers (also 1500.0) and whole-number text;
  // anything else (1500.5, "1500.5", "x", null) 0.
  static qint64 wholeOf(const Json& v);
  // The status label ("" for a status outside the table: the raw text is shown then).
  static QString statusLabel(const QString& status);

  bool isLoading() const { return loading_; }
  const QString& status() const { return status_; }
  const QList<Json>& sales() const { return sales_; }
  qint64 totalCount() const { return totalCount_; }
  qint64 totalTaka() const { return totalTaka_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void build();
  QWidget* saleCard(const Json& sale);
  QWidget* _pill(const QString& label, const QColor& colour);
  void toast(const QString& text);

  LuxColors c_;
  std::function<void()> onChanged_;
  bool loading_ = true;
  bool started_ = false;
  QString status_ = QStringLiteral("pending_review");
  QList<Json> sales_;
  qint64 totalCount_ = 0;
  qint64 totalTaka_ = 0;
  int loadSeq_ = 0;
  InFlight setting_;  // sales whose change is out or not yet shown
  QVBoxLayout* body_;
};
