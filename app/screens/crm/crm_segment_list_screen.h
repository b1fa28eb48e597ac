#pragma once
// The readers of one lifecycle group or tag over a period.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class CrmSegmentListScreen : public PlaceholderPage {
 public:
  CrmSegmentListScreen(QString segment, QString from, QString to, QString tag)
      : PlaceholderPage(QStringLiteral("CrmSegmentListScreen")),
        segment_(std::move(segment)),
        from_(std::move(from)),
        to_(std::move(to)),
        tag_(std::move(tag)) {}
  const QString& segment() const { return segment_; }
  const QString& from() const { return from_; }
  const QString& to() const { return to_; }
  const QString& tag() const { return tag_; }

 private:
  QString segment_, from_, to_, tag_;
};
