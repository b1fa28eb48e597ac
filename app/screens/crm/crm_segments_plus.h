#pragma once
// The lifecycle groups panel of the readers tab: the groups the service counts over the period, in
// its order, each opening its reader list.
#include <QString>

#include "core/json.h"
#include "widgets/gold/gold_tap.h"
#include "widgets/gold/gold_text.h"

namespace crm_lux {
class LuxCount;
}

namespace crm {

class _V2Loader;

// One group: tinted icon tile, name and description, the count counting up, a chevron.
class CrmSegmentRow : public crm_lux::LuxTapWidget {
  Q_OBJECT
 public:
  CrmSegmentRow(const QString& key, const QString& name, const QString& desc, qint64 count,
                std::function<void()> onTap, QWidget* parent = nullptr);

  const QString& key() const { return key_; }
  const QString& name() const { return name_.text(); }
  const QString& desc() const { return desc_.text(); }
  qint64 count() const { return count_; }
  crm_lux::LuxCount* counter() const { return counter_; }
  // The tile around the icon, in the row's coordinates.
  QRectF tileRect() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  double textWidth(double w) const;
  double textHeight(double w) const;
  double counterWidth() const;

  QString key_;
  crm_lux::LuxText name_;
  crm_lux::LuxText desc_;
  qint64 count_;
  crm_lux::LuxCount* counter_;
};

class CrmSegmentsPlus : public QWidget {
  Q_OBJECT
 public:
  static inline const QString kTitle = QStringLiteral("পাঠকের ভাগ");
  static inline const QString kHint = QStringLiteral("চাপ দিলে তালিকা, প্রোফাইল ও করণীয়");

  CrmSegmentsPlus(QString from, QString to, QWidget* parent = nullptr);
  // A new console period: the groups load again under the busy line.
  void setPeriod(QString from, QString to);

  const QString& from() const { return from_; }
  const QString& to() const { return to_; }
  _V2Loader* loader() const { return loader_; }

  // The title's description for the reply's `to`: "<date> ধরে · <hint>", the hint alone without a date.
  static QString describe(const Json& to);

 private:
  QWidget* build(const Json& reply);
  void open(const QString& key);

  QString from_;
  QString to_;
  _V2Loader* loader_;
};

}  // namespace crm
