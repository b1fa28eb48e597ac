#pragma once
// Whole numbers read from typed or stored text.
#include <QString>
#include <optional>

// The text as a whole number: blanks around, one optional sign ("+" or "-") and ASCII digits only;
// nothing otherwise or out of range. Unlike parseWholeNumber, the smallest qint64 reads too.
std::optional<qint64> parseSignedWholeText(const QString& text);
