#pragma once
// What the staff payment pages share: the loose count reading and the named label.
#include <QString>

#include "core/json.h"

class QLabel;
class QWidget;

// A JSON value as a whole number: a number truncated toward zero, a text only when it is a whole
// number; anything else (absent, null, decimal or other text) 0.
inline qint64 _n(const Json& v) { return asCount(v); }

// Names a label (tests find it by the name) and hands it back.
QLabel* salesNamed(QLabel* l, const char* name);
