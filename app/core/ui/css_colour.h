#pragma once
// A colour written for a style sheet.
#include <QColor>
#include <QString>

// "rgba(r,g,b,a)" with the alpha in 0..255, as the style sheets of the plain widgets take it.
inline QString cssRgba(const QColor& c) {
  return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}
// "#AARRGGBB", the alpha first, as the style sheets take a colour by name.
inline QString cssHexArgb(const QColor& c) { return c.name(QColor::HexArgb); }
