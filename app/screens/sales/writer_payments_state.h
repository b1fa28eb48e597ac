#pragma once
// The state of one month of the writer payout ledger: the month as the service last sent it, the
// load's progress, the filter and the name search. The tab draws it and redraws on `changed`.
// Loads drop the reply of a load that a newer one replaced.
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"

struct ApiReply;
class LuxColors;
class QWidget;

namespace payouts {
// "2025-03" → "মার্চ ২০২৫" (year 0 and month 1 where they do not read; the month clamped).
QString _ymLabel(const QString& ym);
// "2025-03-05…" → "৫ মার্চ ২০২৫"; "" for a text shorter than ten characters.
QString _bnDate(const QString& text);
}  // namespace payouts

class WriterPaymentsTabState : public QObject {
  Q_OBJECT
 public:
  WriterPaymentsTabState(int year, int month, QObject* parent = nullptr);

  const int year;
  const int month;

  bool loading = true;
  std::optional<QString> error;
  QString status = QStringLiteral("running");
  bool mayEdit = false;
  // Method key to label, in the service's order.
  QList<QPair<QString, QString>> methods;
  Json summary = Json::object();
  Json rows = Json::array();
  Json olderUnpaid = Json::array();
  QString filter = QStringLiteral("all");
  QString query;
  // Writers whose save is on its way: their check box and edit button wait.
  QSet<qint64> saving;

  // Sets the loading flag, asks for the month and applies the answer while this state lives and
  // no newer load began.
  QCoro::Task<> _load();
  // Applies a month reply (of a load or a successful save).
  void _apply(const ApiReply& reply);
  bool _running() const { return status == QLatin1String("running"); }
  // Rows may be marked: the service allows it and the month is over.
  bool editable() const { return mayEdit && !_running(); }
  bool hasMethod(const QString& key) const;
  QString methodLabel(const QString& key) const;
  // Whether a row passes a filter ("all", "unpaid", "paid") and a query (trimmed, any case).
  static bool passes(const Json& row, const QString& filter, const QString& query);
  QList<Json> visibleRows() const;
  void setFilter(const QString& key);
  void setQuery(const QString& text);
  // The filter chip of a key: selected while the filter is that key; a tap (again) selects it.
  QWidget* _chip(const LuxColors& colors, const QString& key, const QString& label);
  // "পরের মাসে (মাস শেষের ৫ দিন পরে)" and the like; "" without a delay object.
  static QString _delayText(const Json& delay);
  // Tells the tab to redraw.
  void notify() { emit changed(); }

 signals:
  // The whole month changed (a load or a save applied, the loading flag moved).
  void changed();
  // Only the filter or the query changed: the rows are filtered anew.
  void filterChanged();

 private:
  int loadSeq_ = 0;
};
