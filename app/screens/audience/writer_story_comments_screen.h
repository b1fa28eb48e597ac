#pragma once
// The comments of one of the writer's books, with replies and deletion. For now the shared
// placeholder page stands in for it; the comments tab opens it and reloads when it closes.
#include "screens/shell/placeholder_page.h"

class WriterStoryCommentsScreen : public PlaceholderPage {
 public:
  WriterStoryCommentsScreen(qint64 storyId, QString title, bool onlyUnreplied, QString coverUrl)
      : PlaceholderPage(QStringLiteral("WriterStoryCommentsScreen")),
        storyId_(storyId),
        title_(std::move(title)),
        onlyUnreplied_(onlyUnreplied),
        coverUrl_(std::move(coverUrl)) {}
  qint64 storyId() const { return storyId_; }
  const QString& title() const { return title_; }
  bool onlyUnreplied() const { return onlyUnreplied_; }
  const QString& coverUrl() const { return coverUrl_; }

 private:
  qint64 storyId_;
  QString title_;
  bool onlyUnreplied_;
  QString coverUrl_;
};
