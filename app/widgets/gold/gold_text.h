#pragma once
// Painted text of the gold kit: a paragraph with a line height, an optional line limit and an
// ellipsis, laid out with QTextLayout (plain text only, Bengali shaped). The kit's widgets paint
// their texts through it so that service text can never be read as markup.
#include <QFont>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QTextLayout>
#include <memory>

class QPainter;
class QBrush;

namespace crm_lux {

class LuxText {
 public:
  // lineHeight is a multiple of the font size (0: the font's own line spacing); maxLines 0 means
  // no limit. A text cut at its last line ends with an ellipsis.
  LuxText(const QString& text = {}, const QFont& font = QFont(), double lineHeight = 0, int maxLines = 0);

  void setText(const QString& text);
  void setFont(const QFont& font);
  const QString& text() const { return text_; }
  const QFont& font() const { return font_; }

  // Width of the text on one unbroken line (its widest hard line).
  double naturalWidth() const;
  // Lays out for a width (cached per width) and answers the size taken.
  QSizeF sizeFor(double width) const;
  int lineCountFor(double width) const;
  // Height of one line.
  double lineBox() const;
  // Paints laid out for width with its top-left at pos; align is Qt::AlignLeft, AlignHCenter or
  // AlignRight within width.
  void paint(QPainter& p, QPointF pos, double width, const QBrush& brush,
             Qt::Alignment align = Qt::AlignLeft) const;

  // Layouts are shared by every text of the same content, font, line limit and width (in the
  // thread): a list's rows repeat their labels, and shaping them (a colour emoji's picture decoded
  // for each) is most of what a new row costs. For tests: how many were made, and a fresh start.
  static int layoutsMade();
  static void dropSharedLayouts();

 private:
  struct Line {
    QString text;  // set when the line was cut and ends with the ellipsis
    int start = 0;
    int length = 0;
    double width = 0;
  };
  struct Laid {
    double width = -1;  // -1: not laid out
    std::unique_ptr<QTextLayout> layout;
    QList<Line> lines;
  };
  // The layout for a width: a layout asks a label's natural size and its height at the width it
  // gets in turn, so the last two widths are kept (the latest first).
  const Laid& layoutFor(double width) const;
  std::shared_ptr<const Laid> makeLaid(double width) const;
  // The content, font and line limit, as the shared layouts know them.
  const QString& sharedKey() const;
  void forget();
  double baselineOffset() const;

  QString text_;
  QFont font_;
  double lineHeight_;
  int maxLines_;
  mutable std::shared_ptr<const Laid> laid_[2];
  mutable double natural_ = -1;
  mutable QString key_;
};

// A shared laid-out text for painting: widgets repaint far more often than their texts change (the
// aura under a page repaints everything above it), so shaping is kept between paints.
std::shared_ptr<const LuxText> luxTextFor(const QString& text, const QFont& font, double lineHeight = 0,
                                          int maxLines = 0);

// One line, cut with an ellipsis to width: what single-line labels paint.
QString luxElided(const QString& text, const QFont& font, double width);
// Draws one line of text with its top at y within [x, x + width], vertically placed in a box of
// the given line height the way the kit's paragraphs are.
void luxDrawLine(QPainter& p, const QString& text, const QFont& font, const QBrush& brush, QPointF topLeft,
                 double width, double lineHeight, Qt::Alignment align = Qt::AlignLeft);

}  // namespace crm_lux
