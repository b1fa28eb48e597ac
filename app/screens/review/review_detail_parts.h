#pragma once
// Parts of the review workspace that draw from the episode record alone: its text fields, the hero
// card and the revision trail; and its top bar and the view while the full episode loads.
#include <QString>
#include <functional>

#include "core/json.h"
#include "core/json_fields.h"
#include "widgets/review/review_ui.h"

class QWidget;

namespace review_detail {
// The story's cover, title, author, genre, price, stage and length; the line count once `loaded`.
QWidget* hero(const RvColors& colors, const Json& ep, bool loaded);
// The last revision request with the writer's reply and what to do with them.
QWidget* revisionTrail(const RvColors& colors, const Json& ep);

struct TopBarActions {
  std::function<void()> editInfo;
  std::function<void()> close;  // the back arrow
};
// The title and what the status makes the page (a live inspector, a rejected story, the workspace);
// a live tag for an approved story, else the edit button when `canEditInfo`.
QWidget* topBar(const RvColors& colors, const QString& status, bool canEditInfo,
                const TopBarActions& actions);
// The ring while the full episode loads; after a failure its text and a retry button.
QWidget* loadState(const RvColors& colors, bool failed, const std::function<void()>& onRetry);
}  // namespace review_detail
