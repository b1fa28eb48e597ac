#pragma once
// The review workspace's stage actions: its dock, the sheet or dialog each button opens, the request
// each leads to, the change each success writes into the page's row, and how the page then closes.
// Owned by the page; reads and changes it through its public members.
#include <QObject>
#include <qcoro/qcorotask.h>

#include "core/in_flight.h"
#include "core/json.h"
#include "services/api_reply.h"

class QWidget;
class ReviewDetailScreen;

class ReviewStageActions : public QObject {
 public:
  explicit ReviewStageActions(ReviewDetailScreen* page);

  // The action dock, or an empty box when nothing may be done here.
  QWidget* dock();

  QCoro::Task<> showMoreSheet();
  QCoro::Task<> editStoryInfo();
  QCoro::Task<> deleteStory();
  QCoro::Task<> showRejectDialog();
  QCoro::Task<> showSendSheet();
  QCoro::Task<> finalReview();
  QCoro::Task<> openEvaluationForm(bool mandatory);
  QCoro::Task<> approve();

 private:
  // Shows the reply's message; on success writes the change into the row and closes with it.
  void finish(const ApiReply& reply, const Json& change);

  ReviewDetailScreen* page_;
  InFlight deleting_;  // the story's delete runs without the busy layer
};
