/*
 * Keeps one fixed table of highlight colours, built on first use, and answers lookups from it.
 * Keys are compared exactly, case included.
 */
#include "highlight_colours.h"

#include "core/ui/paint.h"

const QList<HighlightColour>& HighlightColours::all() {
  static const QList<HighlightColour> table = {
      {QStringLiteral("yellow"), argb(0xFFFFD84D), QStringLiteral("হলুদ")},
      {QStringLiteral("green"), argb(0xFF6FD66F), QStringLiteral("সবুজ")},
      {QStringLiteral("blue"), argb(0xFF6BB8FF), QStringLiteral("নীল")},
      {QStringLiteral("pink"), argb(0xFFFF8FB8), QStringLiteral("গোলাপি")},
      {QStringLiteral("orange"), argb(0xFFFFA64D), QStringLiteral("কমলা")},
      {QStringLiteral("purple"), argb(0xFFC08BFF), QStringLiteral("বেগুনি")},
  };
  return table;
}

namespace {

// The pointer leads into the static table, which is never altered, so it stays valid after the
// call; null means an unknown key.
const HighlightColour* findColour(const QString& key) {
  for (const HighlightColour& c : HighlightColours::all())
    if (c.key == key) return &c;
  return nullptr;
}

}  // namespace

bool HighlightColours::has(const QString& key) { return findColour(key) != nullptr; }

QColor HighlightColours::colourOf(const QString& key) {
  const HighlightColour* c = findColour(key);
  // The fallback is whatever entry stands first, so yellow must stay at the head of the table to
  // agree with kDefaultKey.
  return c ? c->colour : all().front().colour;
}

QString HighlightColours::nameOf(const QString& key) {
  const HighlightColour* c = findColour(key);
  return c ? c->name : QString();
}
