#pragma once
// Small helpers the audio widgets and pages share.
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

#include "core/ui/layouts.h"  // retireWidget, clearLayout: the audio pages rebuild their slots

// A plain-text label (service text never renders as HTML) in a font and colour; elided when asked.
QLabel* audioLabel(const QString& text, const QFont& font, const QColor& colour, bool elide = false);
// Sets a label's text cut with an ellipsis to its width (kept as it is resized).
void setElidedText(QLabel* label, const QString& text);
