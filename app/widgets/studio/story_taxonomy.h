#pragma once
// Small helpers the story forms of the writer studio and the review screens share.
#include <QStringList>
#include <optional>

#include "core/json.h"

// story_type (only withType), genre and sub_genre of a story, the non-empty ones joined by " › ".
QString genreLine(const Json& story, bool withType = false);
// The options, followed by the current value when it is neither empty nor among them.
QStringList withCurrent(const QStringList& options, const std::optional<QString>& current);
