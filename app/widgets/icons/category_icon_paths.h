#pragma once
// The icon path language of the category icons, with the caches that parse each text and
// measure each length once per run, and the partial drawing of draw-on strokes.
//
// A text is a run of tokens: the command letters M L C Q A Z and decimal numbers; anything else
// only separates tokens (so lower-case letters are no relative commands). All coordinates are
// absolute. A letter stays in force for the numbers after it, and M turns into L after its
// first pair. A text outside these rules never loops or throws: an incomplete command and
// numbers after Z are dropped.
#include <QPainterPath>
#include <QString>

namespace vlicon {

// Parses a text without touching the cache.
QPainterPath parsePathText(const QString& text);

// The parsed path of a text, from the path cache or parsed and stored there. The reference
// stays valid for the run.
const QPainterPath& parse(const QString& text);

// The total length of `path` (every contour along its curves, closing segments included),
// from the length cache under `text` or measured and stored there.
double len(const QString& text, const QPainterPath& path);

// Length without the cache.
double measure(const QPainterPath& path);

// The leading part of `path` whose length is `fraction` of the total; each contour it reaches
// becomes a sub-path of its own, so the strokes of a text appear one after the other.
QPainterPath trim(const QString& text, const QPainterPath& path, double fraction);

// Entries in the two caches (for tests and diagnostics).
int pathCacheSize();
int lenCacheSize();

}  // namespace vlicon
