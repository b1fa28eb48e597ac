#pragma once
// The editor of one story's social-media summary. Until the editor itself arrives this box stands
// in for it under its name and constructor: a card in the review look saying it is on its way. It
// loads and saves nothing; its hosts rely on nothing it returns.
#include <QWidget>

class SocialSummaryBox : public QWidget {
  Q_OBJECT
 public:
  SocialSummaryBox(qint64 storyId, bool showTitle = false, bool showPosted = false, bool reviewLook = false,
                   QWidget* parent = nullptr);
  qint64 storyId() const { return storyId_; }
  bool reviewLook() const { return reviewLook_; }

 private:
  qint64 storyId_;
  bool reviewLook_;
};
