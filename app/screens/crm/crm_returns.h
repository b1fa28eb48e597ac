#pragma once
// Readers who came back after days without reading: the gap bars both views share, the returns
// card of the summary and the full returns page with its gap, bucket and message filters.
#include <QColor>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "core/json.h"
#include "screens/crm/crm_v2_widgets.h"
#include "widgets/gold/gold_page.h"

namespace crm {

// The colour of a gap bucket: key "1" grey, then by `min`: up to 3 green, to 7 teal, to 14 amber,
// above orange.
QColor crmBucketColor(const Json& bucket, const crm_lux::Lux& lux);
// One bar per bucket (objects only) in list order, against the largest `n` (at least 1); with a
// selected key the other bars are at 45 %; bars react to taps only with onTap.
QWidget* _returnBuckets(const crm_lux::Lux& lux, const Json& buckets, const std::optional<QString>& selected,
                        std::function<void(const QString&)> onTap);

class CrmReturnsPanel : public CrmPeriodPanel {
  Q_OBJECT
 public:
  CrmReturnsPanel(QString from, QString to, QWidget* parent = nullptr);

 private:
  QWidget* build(const crm_lux::Lux& lux, const Json& reply) override;
};

struct _CrmReturnsScreenState {
  static constexpr int kFirstShown = 40;
  static constexpr int kMoreStep = 50;
  int _minGap = 2;
  std::optional<QString> _bucket;
  bool _nudgedOnly = false;
  int _shown = kFirstShown;
};

// The returns that pass the bucket and message filters, in reply order (objects only).
QList<Json> crmReturnsShown(const Json& reply, const _CrmReturnsScreenState& s);

class CrmReturnsScreen : public crm_lux::LuxPage {
  Q_OBJECT
 public:
  CrmReturnsScreen(QString from, QString to, QWidget* parent = nullptr);
  const _CrmReturnsScreenState& state() const { return s_; }
  _V2Loader* loader() const { return loader_; }
  void setMinGap(int gap);
  void tapBucket(const QString& key);
  void setNudgedOnly(bool on);
  void showMore();

 protected:
  void lookChanged() override;

 private:
  QWidget* content(const crm_lux::Lux& lux, const Json& reply, _V2Loader::Reload reload);
  QWidget* returnRow(const crm_lux::Lux& lux, const Json& event);

  QString from_;
  QString to_;
  _CrmReturnsScreenState s_;
  _V2Loader* loader_;
};

}  // namespace crm
