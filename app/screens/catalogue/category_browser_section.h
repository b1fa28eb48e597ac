#pragma once
// What a category page is about, and the book count of an item in the per-genre count rows.
#include <QColor>
#include <QString>
#include <array>
#include <optional>

#include "core/json.h"

struct BrowseItem {
  QString name;  // a category's name, "#" and a tag, or "সব ধরন"
  QString icon;  // an icon key of the category icon table, or an emoji
  std::array<QColor, 2> colors;
  bool all = false;
  std::optional<qint64> count{};
  qint64 taxId = 0;
  QString tag{};
};

// The sum of `c` over the rows (every row for the all-kinds item, else only rows whose trimmed
// `genre` is empty).
qint64 browseCount(const BrowseItem& item, const Json& rows);
