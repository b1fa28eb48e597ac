#pragma once
// The growth tab and the carts-and-sales tab: each one page-form loader over the console period
// with a few choices of its own, which redraw the held reply without a new request.
#include <QColor>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/json.h"
#include "screens/crm/crm_v2_widgets.h"

class ScrollOffsetStore;

namespace crm {

// The four reader types of the growth tab, in the order of the donut, the legend and the chips.
struct CrmReaderType {
  QString key;
  QString name;
  QString desc;
};
const QList<CrmReaderType>& crmReaderTypes();
// The colour of a reader type: amber, green and blue for the first three, grey for every other key.
QColor _tc(const crm_lux::Lux& lux, const QString& key);
// The active readers: the sum over every key of `reader_types`, the four types or not.
qint64 crmActiveReaders(const Json& readerTypes);
// A whole-percent share, halves away from zero; nothing while the total is below 1.
std::optional<qint64> crmShare(qint64 count, qint64 total);
// How long an unbought cart has waited: "২৩ ঘণ্টা" up to 23 hours, then whole days ("২ দিন").
QString crmCartAge(qint64 hours);

struct _CrmGrowthPlusState {
  static constexpr int kFirstShown = 30;
  static constexpr int kMoreStep = 40;
  QString _typeFilter = QStringLiteral("all");  // the reader type listed
  int _shown = kFirstShown;                     // readers listed
  QString _series = QStringLiteral("all");      // "views", "readers", "seconds", "sales" or "all"
};

// The chart series of the growth tab's chips, in their order.
const QStringList& crmGrowthSeriesKeys();

class CrmGrowthPlus : public QWidget {
  Q_OBJECT
 public:
  CrmGrowthPlus(QString from, QString to, QWidget* parent = nullptr);
  void setPeriod(QString from, QString to);

  const QString& from() const { return from_; }
  const QString& to() const { return to_; }
  _V2Loader* loader() const { return loader_; }
  const _CrmGrowthPlusState& state() const { return state_; }
  // Changes a choice and draws the held reply again.
  void update(const std::function<void(_CrmGrowthPlusState&)>& change);
  // The tab's content for a held "growth" reply (crm_growth.cpp); the loader's builder.
  QWidget* content(const crm_lux::Lux& lux, const Json& reply, _V2Loader::Reload reload);

 private:
  QString from_;
  QString to_;
  _CrmGrowthPlusState state_;
  _V2Loader* loader_;
  ScrollOffsetStore* offsets_;
};

struct _CrmCartTabState {
  static constexpr int kFirstShown = 15;
  static constexpr int kMoreStep = 30;
  QString _topList = QStringLiteral("added");  // "added", "removed", "abandoned" or "bought"
  int _shown = kFirstShown;                    // idle carts listed
};

class CrmCartTab : public QWidget {
  Q_OBJECT
 public:
  CrmCartTab(QString from, QString to, QWidget* parent = nullptr);
  void setPeriod(QString from, QString to);

  const QString& from() const { return from_; }
  const QString& to() const { return to_; }
  _V2Loader* loader() const { return loader_; }
  const _CrmCartTabState& state() const { return state_; }
  void update(const std::function<void(_CrmCartTabState&)>& change);
  // The tab's content for a held "cart" reply (crm_cart.cpp); the loader's builder.
  QWidget* content(const crm_lux::Lux& lux, const Json& reply, _V2Loader::Reload reload);

 private:
  QString from_;
  QString to_;
  _CrmCartTabState state_;
  _V2Loader* loader_;
  ScrollOffsetStore* offsets_;
};

}  // namespace crm
