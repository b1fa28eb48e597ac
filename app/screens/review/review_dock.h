#pragma once
// The review workspace's action dock: what the signed-in user may do with the episode at its stage,
// as buttons, or a note that says what the episode waits for.
#include <functional>

#include "screens/review/review_detail_rules.h"
#include "widgets/review/review_ui.h"

class QWidget;

namespace review_detail {
// What the dock's buttons do; the workspace runs each.
struct DockActions {
  std::function<void()> back;
  std::function<void()> editInfo;
  std::function<void()> reject;
  std::function<void()> deleteStory;
  std::function<void()> approve;
  std::function<void()> finalReview;
  std::function<void()> send;
  std::function<void()> more;
};

// The dock for the rules of now, or an empty box when nothing may be done here.
QWidget* dock(const RvColors& colors, const ReviewRules& rules, const DockActions& actions);
}  // namespace review_detail
