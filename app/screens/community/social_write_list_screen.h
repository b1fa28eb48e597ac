#pragma once
// The staff list of stories for writing social-media summaries: whether each has one yet, where the
// story stands in the review workflow, and a tap that opens the write page. Returning from it
// reloads the list quietly, so a story just written moves under "done".
#include "screens/community/social_list_frame.h"

class SocialWriteListScreen : public SocialListFrame {
  Q_OBJECT
 public:
  SocialWriteListScreen();

  QString emptyText() const override;
  // The story's place in the review workflow, from its episode's status and stage.
  static QString _stateLabel(const Json& item);
  // Pushes the write page; when it closes, however it closes, the list reloads without the spinner.
  QCoro::Task<> _open(Json item);

 protected:
  QCoro::Task<ApiReply> request(QString filter, qint64 page, QString search) override;
  QWidget* card(const Json& item) override;
};
