#pragma once
// The analysis of one story over a period.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class CrmStoryDetailScreen : public PlaceholderPage {
 public:
  CrmStoryDetailScreen(qint64 storyId, QString from, QString to, QString title)
      : PlaceholderPage(QStringLiteral("CrmStoryDetailScreen")),
        storyId_(storyId),
        from_(std::move(from)),
        to_(std::move(to)),
        title_(std::move(title)) {}
  qint64 storyId() const { return storyId_; }
  const QString& from() const { return from_; }
  const QString& to() const { return to_; }
  const QString& title() const { return title_; }

 private:
  qint64 storyId_;
  QString from_, to_, title_;
};
