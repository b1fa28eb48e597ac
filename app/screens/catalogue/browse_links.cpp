#include "browse_links.h"

#include "browse_category_screen.h"
#include "core/ui/navigator.h"
#include "core/ui/paint.h"
#include "services/taxonomy_api.h"

BrowseItem taxCategoryItem(const TaxCategory& c) {
  BrowseItem item;
  item.name = c.name;
  item.icon = c.icon;
  item.colors = {argb(c.colors[0]), argb(c.colors[1])};
  item.all = false;
  item.count = c.count;
  item.taxId = c.id;
  return item;
}

BrowseItem tagItem(const QString& tag) {
  BrowseItem item;
  item.name = u'#' + tag;
  item.icon = QStringLiteral("🏷️");
  item.colors = {argb(0xFF6B5638), argb(0xFF1A140C)};
  item.tag = tag;
  return item;
}

void openTaxCategory(QWidget* context, const TaxCategory& category) {
  if (Navigator* nav = context ? Navigator::of(context) : nullptr)
    nav->push(new BrowseCategoryPage(taxCategoryItem(category)));
}

void openTagBrowse(QWidget* context, const QString& tag) {
  if (Navigator* nav = context ? Navigator::of(context) : nullptr)
    nav->push(new BrowseCategoryPage(tagItem(tag)));
}
