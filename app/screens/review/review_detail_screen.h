#pragma once
// The review workspace of one episode. For now the shared placeholder page stands in for it; it
// closes with no result. The workspace closes with nothing (nothing changed), the changed row, or a
// map holding only `deleted_story_id`; the row travels as a Json inside the page's result.
#include <QVariant>
#include <optional>

#include "core/json.h"
#include "screens/shell/placeholder_page.h"

class ReviewDetailScreen : public PlaceholderPage {
 public:
  explicit ReviewDetailScreen(Json episode)
      : PlaceholderPage(QStringLiteral("ReviewDetailScreen")), episode_(std::move(episode)) {}
  const Json& episode() const { return episode_; }

 private:
  Json episode_;
};

// The workspace's result as a page result, and back: nothing for any other value.
inline QVariant reviewResult(const Json& row) { return QVariant::fromValue(row); }
inline std::optional<Json> reviewResultOf(const QVariant& v) {
  if (v.metaType() != QMetaType::fromType<Json>()) return std::nullopt;
  return v.value<Json>();
}
