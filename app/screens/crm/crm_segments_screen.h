#pragma once
// The admin page of ready-made reader lists for e-mail campaigns: ten segments counted over a span
// of days (optionally only the readers who joined in one month), the joining-month table, and each
// segment's addresses copied or saved as a text, Word, Excel or CSV file. Only addresses leave it.
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/ui/page.h"
#include "widgets/lux/lux_ui.h"

class QScrollArea;

// The kit's palette with the page's gold for the accent (chips, counts, spinners).
class CrmSegmentsColors : public LuxColors {
 public:
  explicit CrmSegmentsColors(bool isDark) : LuxColors(isDark) {}
  QColor accent() const override;
  QColor accentText() const override;
};

struct _CrmSegmentsScreenState {
  qint64 _days = 30;
  QString _month;  // YYYY-MM as the cohort rows name it; empty for all readers
  bool _loading = true;
  std::optional<QString> _error;
  Json _counts = Json::object();
  qint64 _loyalMin = 5;
  qint64 _total = 0;
  QList<Json> _months;
  QString _busy;  // "key|format", "key|copy", or empty when idle
};

class CrmSegmentsScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 900;
  static inline const QString kTitle = QStringLiteral("📧 ইমেইল তালিকা ও সেগমেন্ট (অ্যাডমিন)");
  static inline const QString kAdminsOnly = QStringLiteral("এই তালিকা শুধু অ্যাডমিন দেখতে পারেন।");
  static inline const QString kEmpty = QStringLiteral("এই তালিকায় এখন কেউ নেই।");

  struct _Seg {
    QString key;
    QString emoji;
    QString title;
    std::function<QString(qint64 days, qint64 loyalMin)> describe;
    QString idea;
  };
  static const QList<_Seg>& _behaviour();
  static const QList<_Seg>& _money();
  static const QList<qint64>& spans();

  CrmSegmentsScreen();

  const _CrmSegmentsScreenState& state() const { return s_; }

  QCoro::Task<> _load(bool withCohorts);
  void _pickMonth(const QString& month);
  void _pickSpan(qint64 days);
  qint64 _count(const QString& key) const;
  QCoro::Task<std::optional<Json>> _fetch(QString key);
  QCoro::Task<> _copy(QString key);
  QCoro::Task<> _download(QString key, QString format);
  // "Vellumo_Readers_<key>_<days>d[_<month>]_<yyyy-MM-dd>" by the device's calendar.
  QString _fileBase(const QString& key) const;

  static QString _span(qint64 days);
  static QString _monthLabel(const QString& month);

  // Said while the page stands on its navigator; the downloads say theirs through it.
  void toast(const QString& text);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void rebuild();
  QWidget* body();
  QWidget* _segCard(const _Seg& seg);
  QWidget* _cohortCard();
  QWidget* _groupTitle(const QString& title, const QString& subtitle);
  QWidget* _chip(const QString& label, bool selected, std::function<void()> onTap, const QString& name);
  void setBusy(const QString& key);

  CrmSegmentsColors colors_;
  _CrmSegmentsScreenState s_;
  int countsSeq_ = 0;
  int cohortsSeq_ = 0;
  bool helpOpen_ = false;
  QPointer<QScrollArea> scroll_;
};
