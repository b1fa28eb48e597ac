#pragma once
// Parts of the review workspace that draw from the episode record alone: its text fields, the hero
// card and the revision trail.
#include <QString>

#include "core/json.h"
#include "widgets/review/review_ui.h"

class QWidget;

namespace review_detail {
// A field of the episode record as text (empty when absent).
QString text(const Json& ep, const char* key);
// The story's cover, title, author, genre, price, stage and length; the line count once `loaded`.
QWidget* hero(const RvColors& colors, const Json& ep, bool loaded, qint64 words, int lines, qint64 price);
// The last revision request with the writer's reply and what to do with them.
QWidget* revisionTrail(const RvColors& colors, const Json& ep);
}  // namespace review_detail
