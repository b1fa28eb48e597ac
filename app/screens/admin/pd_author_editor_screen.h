#pragma once
// One public-domain author: edited, or created when none is given. In pick mode it closes, after a
// successful save, with the stored record as its JSON text (a QString); in every other case without a
// result. For now the shared placeholder page stands in for it.
#include <optional>

#include "core/json.h"
#include "screens/shell/placeholder_page.h"

class PdAuthorEditorScreen : public PlaceholderPage {
 public:
  PdAuthorEditorScreen(std::optional<Json> author_, bool pickMode_)
      : PlaceholderPage(QStringLiteral("PdAuthorEditorScreen")),
        author(std::move(author_)),
        pickMode(pickMode_) {}
  const std::optional<Json> author;
  const bool pickMode;
};
