/*
 * Makes a category page for a category or a tag and pushes it; without a context or a navigator no
 * page is made at all.
 */
#include "browse_links.h"

#include "browse_category_screen.h"
#include "core/ui/navigator.h"
#include "services/taxonomy_api.h"

void openTaxCategory(QWidget* context, const TaxCategory& category) {
  if (Navigator* nav = context ? Navigator::of(context) : nullptr)
    nav->push(new BrowseCategoryPage(taxCategoryItem(category)));
}

void openTagBrowse(QWidget* context, const QString& tag) {
  if (Navigator* nav = context ? Navigator::of(context) : nullptr)
    nav->push(new BrowseCategoryPage(tagItem(tag)));
}
