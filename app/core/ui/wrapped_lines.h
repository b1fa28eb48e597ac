#pragma once
// How many lines a plain text takes when it wraps at a width, for boxes that grow with their text.
#include <QString>

class QFont;

// Lines `text` takes in `font` wrapped at `width` (words first, anywhere when a word is wider), each
// paragraph at least one. A width under `narrowest` wraps at `narrowest`.
int wrappedLineCount(const QString& text, const QFont& font, double width, double narrowest);
