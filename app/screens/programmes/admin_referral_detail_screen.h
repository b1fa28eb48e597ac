#pragma once
// One referrer's credits: the week's, month's, year's and all-time totals and every entry, each of
// which can be corrected or deleted; more credits are added through the add sheet for this writer.
// Replies are applied in the order they arrive while the page lives.
#include <QList>
#include <QPointer>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/in_flight.h"
#include "core/json.h"
#include "core/ui/page.h"

class QVBoxLayout;
class ScrollList;

class AdminReferralDetailScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 860;
  static inline const QString kLoadFailed = QStringLiteral("লোড করা যায়নি।");
  static inline const QString kCountTooLow = QStringLiteral("কতজন — সংখ্যা অন্তত ১ হতে হবে।");

  AdminReferralDetailScreen(qint64 id, QString name, double rate);

  QCoro::Task<> _load();
  QCoro::Task<> _edit(Json entry);
  QCoro::Task<> _delete(Json entry);
  QCoro::Task<> _add();
  // The period object of the summary; empty when absent.
  Json _sum(const QString& key) const;
  // People of an entry: `count` truncated, 1 when absent.
  static qint64 entryCount(const Json& entry);
  // The heading: every entry's people summed.
  QString heading() const;
  // The name lines of an entry shown under it: "• " and each line that is not blank.
  static QStringList nameLines(const Json& entry);
  static QString dateLine(const Json& entry);

  qint64 referrerId() const { return id_; }
  const QString& referrerName() const { return name_; }
  double rate() const { return rate_; }
  bool isLoading() const { return loading_; }
  const std::optional<QString>& error() const { return error_; }
  const Json& detail() const { return detail_; }
  QWidget* addButton() const { return addButton_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void refresh();
  QWidget* _mini(const QString& label, const Json& period);
  QWidget* entryCard(const Json& entry);
  void _snack(const QString& text);
  void placeAddButton();

  qint64 id_;
  QString name_;
  double rate_;
  bool loading_ = true;
  InFlight writes_;  // entries whose edit or delete is asked or out
  bool applied_ = false;
  std::optional<QString> error_;
  Json detail_ = Json::object();
  ScrollList* list_ = nullptr;
  QVBoxLayout* body_ = nullptr;
  QWidget* addButton_ = nullptr;
};
