#pragma once
// What the staff payment pages share: the loose count reading and the snack bar they show their
// messages in.
#include <QString>

#include "core/json.h"

class QLabel;
class QWidget;

// A JSON value as a whole number: a number truncated toward zero, a text only when it is a whole
// number; anything else (absent, null, decimal or other text) 0.
inline qint64 _n(const Json& v) { return asCount(v); }

// Replaces the snack bar of the page's window by one with the text (the default time).
void _toast(const QWidget* page, const QString& text);

// Names a label (tests find it by the name) and hands it back.
QLabel* salesNamed(QLabel* l, const char* name);
