#pragma once
// One line of text laid out once and drawn as QPainter::drawText(rect, flags, text) draws it. Laying
// a text out measures its glyphs, and a colour emoji's glyph is decoded from its picture for each
// measurement: a label drawn on every paint (over an animated backdrop, say) keeps its layout.
#include <QFont>
#include <QRectF>
#include <QString>
#include <QTextLayout>
#include <memory>

class QPainter;

class KeptTextLine {
 public:
  // As p.drawText(rect, flags, text) in the painter's font and pen, for flags of alignment only. The
  // layout is made again when the text, the font or the device's resolution changed; a text that
  // would not fit in rect, or that holds a character drawText treats on its own (a line break, a tab,
  // a mnemonic, a trailing space), is drawn by drawText itself.
  void draw(QPainter& p, const QRectF& rect, int flags, const QString& text);

 private:
  bool lay(QPainter& p, const QString& text);

  QString text_;
  QFont font_;
  int dpi_ = 0;
  Qt::LayoutDirection direction_ = Qt::LeftToRight;
  bool plain_ = false;                   // laid out here (else drawn by drawText)
  std::unique_ptr<QTextLayout> layout_;  // held apart: a kept line moves
  qreal width_ = 0;
  qreal height_ = 0;
};
