#pragma once
// A line of text (or its wrapped lines) laid out once and drawn as QPainter::drawText(rect, flags, text)
// draws it. Laying a text out measures its glyphs, and a colour emoji's glyph is decoded from its picture for
// each measurement: a label drawn on every paint (over an animated backdrop, say) keeps its layout.
#include <QFont>
#include <QRectF>
#include <QString>
#include <QTextLayout>
#include <memory>

class QPainter;

class KeptTextLine {
 public:
  // As p.drawText(rect, flags, text) in the painter's font and pen, for flags of alignment and word
  // wrap only. The layout is made again when the text, the font or the device's resolution changed
  // (and, wrapping, the width); a text that wraps past the rect's foot, or that holds a character
  // drawText treats on its own (a line break, a tab, a mnemonic, a trailing space), is drawn by
  // drawText itself.
  void draw(QPainter& p, const QRectF& rect, int flags, const QString& text);

  // For tests: how many times a kept line shaped a text, laying it out or handing it to drawText.
  static int textsShaped();

 private:
  bool lay(QPainter& p, const QString& text, qreal wrapWidth);

  QString text_;
  QFont font_;
  int dpi_ = 0;
  Qt::LayoutDirection direction_ = Qt::LeftToRight;
  bool leftToRight_ = true;              // the direction the line is laid out in
  qreal wrapWidth_ = -1;                 // the width a wrapping line was laid out for, -1 unwrapped
  bool plain_ = false;                   // laid out here (else drawn by drawText)
  std::unique_ptr<QTextLayout> layout_;  // held apart: a kept line moves
  qreal width_ = 0;
  qreal height_ = 0;
};
