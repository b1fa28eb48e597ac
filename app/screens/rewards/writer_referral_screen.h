#pragma once
// The writer's referral earnings: the rate per referral, the rules, all-time totals, this week,
// month and year, and for a chosen period (week, month, year or all time) the total, the buckets
// and the entries staff credited. The writer only reads; staff record everything.
#include <QDate>
#include <QPointer>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/ui/page.h"

class QVBoxLayout;
class QWidget;
class ScrollList;
class ScrollOffsetStore;

class WriterReferralScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 860;
  static inline const QString kTitle = QStringLiteral("🤝 আমার রেফারেল");
  static inline const QString kLoadFailed = QStringLiteral("লোড করা যায়নি।");
  static inline const QString kRetry = QStringLiteral("আবার চেষ্টা");

  WriterReferralScreen();

  // Asks for the report of the period around the anchor; the newest load wins.
  QCoro::Task<> _load();
  void _setPeriod(const QString& key);
  // One period back (−1) or forward (+1) from the anchor, or from today without one.
  void _shift(int d);
  // "2024-05-07": the year padded to four digits, month and day to two.
  static QString _ymd(const QDate& date);
  // The anchor one period away: a week, the first of a month, or 1 January of a year.
  static QDate shiftedAnchor(const QString& period, const QDate& from, int d);
  // Whether the period may not move forward: always for "all", else unless the report's range
  // ends before its today.
  static bool atEndOf(const QString& period, const Json& report);
  bool _atEnd() const { return atEndOf(period_, report_); }
  QString _rangeLabel() const;
  // One bucket's label for a period: a year, a month's name, or a day with its weekday.
  static QString seriesLabelFor(const QString& period, const QString& key);
  QString _seriesLabel(const QString& key) const { return seriesLabelFor(period_, key); }
  // summary's entry under the key, an empty map when absent.
  const Json& _sum(const char* key) const;
  // The period's figures worked out from its entries (an entry without `count` is one person).
  qint64 periodPeople() const;
  double periodMoney() const;

  const QString& period() const { return period_; }
  const std::optional<QDate>& anchor() const { return anchor_; }
  bool isLoading() const { return loading_; }
  const std::optional<QString>& error() const { return error_; }
  const Json& report() const { return report_; }
  ScrollList* list() const { return list_; }

 private:
  void buildUi();
  void _body();
  QWidget* loadingView();
  QWidget* errorView();
  void fillList();
  QWidget* rateCard();
  QWidget* rulesTile();
  QWidget* totalsCard();
  QWidget* _miniCard(const QString& label, const Json& bucket, const char* name);
  QWidget* miniRow();
  QWidget* chipRow();
  QWidget* shiftRow();
  QWidget* periodTotal();
  QWidget* seriesCard();
  QWidget* entryCard(const Json& entry);
  QList<Json> objectsUnder(const char* key) const;

  QString period_ = QStringLiteral("month");
  std::optional<QDate> anchor_;
  bool loading_ = true;
  std::optional<QString> error_;
  Json report_ = Json::object();
  // The rules tile's state while the list stands; it starts as the rules call for.
  std::optional<bool> rulesOpen_;

  QVBoxLayout* bodyHolder_ = nullptr;
  ScrollList* list_ = nullptr;
  ScrollOffsetStore* offsets_;
};
