#pragma once
// A button that is only its text, in a colour, with no border or fill (a "try again" under a
// failure line, "see all" beside a heading).
#include <QColor>
#include <QFont>
#include <QString>

class QPushButton;

// `flat` as QPushButton::setFlat; the look is the same either way, the pages that set it keep it.
QPushButton* luxTextButton(const QString& text, const QFont& font, const QColor& colour, const QString& name,
                           bool flat = true);
