#pragma once
// The console's stories tab (stories ranked by a chosen measure, searched here, 30 cards at a time)
// and its categories tab (reading by category and by kind of story).
#include <QPointer>
#include <QString>
#include <QStringList>

#include "core/json.h"
#include "screens/crm/crm_v2_widgets.h"

class ScrollOffsetStore;

namespace crm {

struct _CrmStoriesPlusState {
  static constexpr int kFirstShown = 30;
  static constexpr int kMoreStep = 30;
  QString _sort = QStringLiteral("readers");
  QString _query;
  int _shown = kFirstShown;
};

class CrmStoriesPlus : public QWidget {
  Q_OBJECT
 public:
  // The sort keys in the order of their chips.
  static const QStringList& sortKeys();
  // Medal colours of the first three places: gold, silver, bronze.
  static QColor medal(int position);

  CrmStoriesPlus(QString from, QString to, QWidget* parent = nullptr);
  void setPeriod(QString from, QString to);
  const QString& from() const { return from_; }
  const QString& to() const { return to_; }
  _V2Loader* loader() const { return loader_; }
  const _CrmStoriesPlusState& state() const { return state_; }
  // A new sort: the first 30 cards of the new order, loaded under the busy line.
  void setSort(const QString& key);
  void setQuery(const QString& query);
  void showMore();

 private:
  QWidget* content(const crm_lux::Lux& lux, const Json& reply, _V2Loader::Reload reload);
  void fillCards();
  QWidget* _storyCard(const crm_lux::Lux& lux, const Json& story, int position);

  QString from_, to_;
  _CrmStoriesPlusState state_;
  _V2Loader* loader_;
  ScrollOffsetStore* offsets_;
  QPointer<QWidget> cards_;
};

struct _CrmCategoriesPlusState {
  QString _mode = QStringLiteral("all");
  QString _measure = QStringLiteral("secs");
  bool _showEmpty = false;
};

class CrmCategoriesPlus : public QWidget {
  Q_OBJECT
 public:
  CrmCategoriesPlus(QString from, QString to, QWidget* parent = nullptr);
  void setPeriod(QString from, QString to);
  const QString& from() const { return from_; }
  const QString& to() const { return to_; }
  _V2Loader* loader() const { return loader_; }
  const _CrmCategoriesPlusState& state() const { return state_; }
  void setMode(const QString& mode);
  void setMeasure(const QString& measure);
  void toggleEmpty();
  // The measure of a category entry for the chosen measure.
  qint64 val(const Json& entry) const;

 private:
  QWidget* content(const crm_lux::Lux& lux, const Json& reply, _V2Loader::Reload reload);

  QString from_, to_;
  _CrmCategoriesPlusState state_;
  _V2Loader* loader_;
  ScrollOffsetStore* offsets_;
};

}  // namespace crm
