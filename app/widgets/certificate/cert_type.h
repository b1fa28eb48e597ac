#pragma once
// Type of the certificate card: one-line texts with a line height of their own, and the body
// paragraph with emphasised and underlined parts, cut after a number of lines with "…".
#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTextLayout>
#include <memory>

#include "widgets/lux/lux_ui.h"

class QPainter;

namespace cert {

// One line of text in one style: its font, colour and line box.
struct CertLine {
  QString text;
  QFont font;
  QColor colour;
  double width = 0;     // advance of the text
  double box = 0;       // line box height
  double baseline = 0;  // from the top of the line box
  double scale = 1;     // the font is set this many times larger and drawn scaled back (half sizes)

  // Paints the line with the line box's top-left at `at`, in its colour or in `brush` when given.
  void paint(QPainter& p, QPointF at) const;
  void paint(QPainter& p, QPointF at, const QBrush& brush) const;
};
// A line of `text` in `style`; a style height of 0 or less keeps the font's own ascent and descent.
CertLine certLine(const LuxTextStyle& style, const QString& text, bool italic = false);

// Plain text wrapped to a width (no line limit), each line aligned in that width.
struct CertBlock {
  QList<CertLine> lines;
  double width = 0;
  double height() const;
  void paint(QPainter& p, QPointF at, Qt::Alignment align) const;
};
CertBlock certBlock(const LuxTextStyle& style, const QString& text, double width);

// One part of a paragraph in its own look.
struct CertSpan {
  QString text;
  QFont font;
  QColor colour;
  bool underline = false;  // drawn by the paragraph, in its underline colour and thickness
};

// A paragraph of spans wrapped to a width, at most maxLines lines with a fixed line box; when text is
// left over, the last line ends in "…".
class CertParagraph {
 public:
  CertParagraph(const QList<CertSpan>& spans, double width, double lineBox, int maxLines,
                const QColor& underlineColour, double underlineWidth);
  int lineCount() const;
  bool cut() const { return cut_; }
  double height() const { return lineCount() * lineBox_; }
  QStringList lineTexts() const;
  void paint(QPainter& p, QPointF at) const;

 private:
  std::unique_ptr<QTextLayout> layOut(int keep) const;

  QString text_;
  QList<QTextLayout::FormatRange> formats_;
  QList<QPair<int, int>> underlined_;  // [start, end) of each underlined span
  QFont baseFont_;
  double width_;
  double lineBox_;
  int maxLines_;
  QColor underlineColour_;
  double underlineWidth_;
  bool cut_ = false;
  std::unique_ptr<QTextLayout> layout_;
};

}  // namespace cert
