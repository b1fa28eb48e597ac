#pragma once
// Opening the category page of a category or a tag from anywhere.
// For now both open the shared placeholder page in the category page's place.
#include <QString>

#include "core/ui/navigator.h"
#include "screens/shell/placeholder_page.h"
#include "services/taxonomy_api.h"

inline void openTaxCategory(QWidget* context, const TaxCategory& /*category*/) {
  if (Navigator* nav = Navigator::of(context))
    nav->open(new PlaceholderPage(QStringLiteral("BrowseCategoryPage")));
}

inline void openTagBrowse(QWidget* context, const QString& /*tag*/) {
  if (Navigator* nav = Navigator::of(context))
    nav->open(new PlaceholderPage(QStringLiteral("BrowseCategoryPage")));
}
