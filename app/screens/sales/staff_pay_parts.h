#pragma once
// What the staff payment pages share: the loose count reading.
#include <QString>

#include "core/json.h"

// A JSON value as a whole number: a number truncated toward zero, a text only when it is a whole
// number; anything else (absent, null, decimal or other text) 0.
inline qint64 _n(const Json& v) { return asCount(v); }
