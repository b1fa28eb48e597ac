/*
 * Encodes a text with libqrencode and turns the resulting grid into one fillable path; a failed or
 * empty symbol passes through qrPath() as an empty path.
 */
#include "cert_qr.h"

#include <qrencode.h>

namespace cert {

QrSymbol qrSymbol(const QString& text) {
  QrSymbol out;
  const QByteArray data = text.toUtf8();
  if (data.isEmpty()) return out;
  // Version 0 lets the library pick the smallest that fits; the explicit length keeps the data
  // from being read as a C string.
  QRcode* code = QRcode_encodeData(int(data.size()), reinterpret_cast<const unsigned char*>(data.constData()),
                                   0, QR_ECLEVEL_L);
  if (!code) return out;
  out.size = code->width;
  out.modules.resize(qsizetype(code->width) * code->width);
  // Only the lowest bit tells dark from light; libqrencode uses the others as flags.
  for (qsizetype i = 0; i < out.modules.size(); ++i) out.modules[i] = char(code->data[i] & 1);
  QRcode_free(code);
  return out;
}

QPainterPath qrPath(const QrSymbol& symbol, const QRectF& box) {
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
  if (symbol.size <= 0) return path;
  const double m = box.width() / symbol.size, n = box.height() / symbol.size;
  // Runs of dark modules in a row become one rectangle: fewer edges, and no seams between modules.
  for (int y = 0; y < symbol.size; ++y) {
    int x = 0;
    while (x < symbol.size) {
      if (!symbol.dark(x, y)) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < symbol.size && symbol.dark(x, y)) ++x;
      // With modules 10 wide, dark ones at 2, 3 and 4 give a rectangle from 20 to 50.
      path.addRect(QRectF(box.left() + start * m, box.top() + y * n, (x - start) * m, n));
    }
  }
  return path;
}

}  // namespace cert
