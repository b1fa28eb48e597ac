#pragma once
// The six highlight colours a reader marks passages with, in their fixed order: the reader paints
// with them and the lines page tints, filters and names by them.
#include <QColor>
#include <QList>
#include <QString>

struct HighlightColour {
  QString key;
  QColor colour;
  QString name;  // Bengali
};

class HighlightColours {
 public:
  // yellow, green, blue, pink, orange, purple.
  static const QList<HighlightColour>& all();
  static bool has(const QString& key);
  // The colour of a key; yellow for a missing or unknown one.
  static QColor colourOf(const QString& key);
  // The Bengali name of a key; empty for an unknown one.
  static QString nameOf(const QString& key);

  static inline const QString kDefaultKey = QStringLiteral("yellow");
};
