#pragma once
// The QR symbol of a text: error correction level L, the version chosen by the data's length.
#include <QByteArray>
#include <QPainterPath>
#include <QRectF>
#include <QString>

namespace cert {

struct QrSymbol {
  int size = 0;        // modules per side; 0 when there is no symbol
  QByteArray modules;  // size × size, row by row: 1 dark, 0 light
  bool dark(int x, int y) const { return modules.at(qsizetype(y) * size + x) != 0; }
};

// The symbol of the text's UTF-8 bytes; an empty symbol for empty text or when the encoder gives
// none (data too long for the largest version).
QrSymbol qrSymbol(const QString& text);
// The dark modules as one path filling `box` edge to edge (no quiet zone).
QPainterPath qrPath(const QrSymbol& symbol, const QRectF& box);

}  // namespace cert
