#pragma once
// The sheets and dialogs of the review workspace's stage actions. Each closes through the overlay
// with what was chosen; the workspace sends the request and writes the change.
#include <QRgb>

#include "core/json.h"
#include "screens/review/review_detail_rules.h"
#include "widgets/review/review_ui.h"

class QWidget;

namespace review_detail {
inline constexpr QRgb kActionRed = 0xFFD23B3B;
inline constexpr QRgb kActionGreen = 0xFF0E8A5A;

// The extra tools the rules allow; closes with "selfEdit", "editInfo" or "deleteStory".
QWidget* moreSheet(const RvColors& colors, const ReviewRules& rules);
// The reason for a rejection; closes with the reason (never empty).
QWidget* rejectDialog(const RvColors& colors);
// Editor or writer and the message for them; closes with a map {target, message}.
QWidget* sendSheet(const RvColors& colors);
// Send to the content manager now or with a summary; closes with "send" or "summary".
QWidget* finalSheet(const RvColors& colors, const Json& ep);
}  // namespace review_detail
