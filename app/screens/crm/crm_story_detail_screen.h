#pragma once
// The analysis of one story over a period: completion, clicks, readers and time, new against
// returning readers, the story's funnel, cart and sales of a paid story, the drop-off from part to
// part, the days and the readers who read most of it.
#include <QList>
#include <QString>

#include "core/json.h"
#include "widgets/gold/gold_page.h"

namespace crm {
class _V2Loader;
// The drop of a part's readers against the part before it, in whole percents (halves away from
// zero; negative when readers grew); 0 after a part with fewer than one reader.
qint64 crmPartDrop(qint64 previous, qint64 readers);
// A real with exactly one decimal in Bengali digits, halves away from zero on the decimal value
// (2.456 → ২.৫, 5.25 → ৫.৩).
QString crmOneDecimal(double value);
}  // namespace crm

class CrmStoryDetailScreen : public crm_lux::LuxPage {
  Q_OBJECT
 public:
  static inline const QString kTitle = QStringLiteral("গল্পের বিশ্লেষণ");

  CrmStoryDetailScreen(qint64 storyId, QString from, QString to, QString title, QWidget* parent = nullptr);
  qint64 storyId() const { return storyId_; }
  const QString& from() const { return from_; }
  const QString& to() const { return to_; }
  const QString& title() const { return title_; }
  crm::_V2Loader* loader() const { return loader_; }

 private:
  QList<QWidget*> content(const Json& reply);

  qint64 storyId_;
  QString from_, to_, title_;
  crm::_V2Loader* loader_;
};
