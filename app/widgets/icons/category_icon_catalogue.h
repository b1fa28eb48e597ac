#pragma once
// The built-in category icons: for each icon key its layers (drawn by the painter in
// category_icon_painter.h), its texts and colour, and the mapping from a category to a key.
// Pure data and lookups; nothing here needs a widget.
#include <QColor>
#include <QList>
#include <QString>
#include <utility>

// One drawing layer of an icon, in the 48 by 48 design box.
struct VlIconLayer {
  // Kinds 0 to 8: a path text of the icon path language; kind 9: "x y size" of a sparkle.
  QString path;
  // 0 gold fill, 1 gold stroke, 2 dark fill, 3 dark stroke, 4 cream fill, 5 cream stroke,
  // 6 tint fill, 7 tint stroke, 8 blurred gold glow, 9 sparkle.
  int kind = 0;
  double strokeWidth = 2.0;
  double opacity = 1.0;
  QList<double> motion;       // empty: no motion of its own
  QList<double> groupMotion;  // shared by several layers; applied outside `motion`
};

struct VlIconInfo {
  QString label;
  QString group;  // "fiction", "nonfiction" or "classic"
  QString subtitle;
  QString blurb;
  QColor color;
};

// The 32 keys in table order; every call gives a fresh list the caller may change.
QList<QString> kVlIconKeys();

// The layers of a key, or nullptr when the text is not a key.
const QList<VlIconLayer>* vlIconLayers(const QString& key);
// The texts and colour of a key, or nullptr for the empty text and for texts that are not keys.
const VlIconInfo* vlIconInfo(const QString& key);

// Exact Bengali category name → key, in table order.
const QList<std::pair<QString, QString>>& kVlIconNames();
// (keyword, key) pairs in scan order.
const QList<std::pair<QString, QString>>& kVlIconKeywords();

// The icon key of a category, or the empty text when none fits. The icon text wins over the
// name, an exact name over every keyword, an earlier keyword over a later one.
QString vlIconKeyFor(const QString& name, const QString& icon);
// The group of vlIconKeyFor's key, "fiction" when there is none.
QString vlGroupOf(const QString& name, const QString& icon);
