#pragma once
// What the review workspace lets the signed-in user do with one episode: fixed rules over the role,
// the episode's stage and status and whether the story's review lock was taken over. They only
// show, hide or disable actions; the service decides what a token may really do. Computed afresh
// on every use from the row, the lock state and the role.
#include <QString>

#include "core/json.h"

struct ReviewRules {
  const Json& ep;
  bool lockLost = false;
  QString role;

  // The rules for the signed-in user (currentRole).
  static ReviewRules current(const Json& ep, bool lockLost);

  QString _role() const { return role; }
  QString _stage() const;
  QString _status() const;
  bool _canApprove() const;
  bool _pendingNow() const;
  bool _reviewerSet() const;
  bool _editorStageAdmin() const;
  bool _canSelfEditNow() const;
  bool _canFinalNow() const;
  bool _canApproveNow() const;
  bool _canRejectNow() const;
  bool _canEditInfoNow() const;
  bool _hasEvaluation() const;
  bool _evalRequired() const;
  bool _needsLock() const;
  bool _actionsBlocked() const;

  // The pricing mode of a row: "ফ্রি" unless `pricing_type` is exactly "পেইড"; then "একক বিক্রি"
  // when the text form of `is_single_sale` is "1", else "পেইড".
  static QString _modeOf(const Json& row);
  // The price field's text: `book_price` as a whole number in ASCII digits when 1 or more, else empty.
  static QString priceText(const Json& row);
};
