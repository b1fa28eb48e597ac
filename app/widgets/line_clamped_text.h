#pragma once
// A paragraph of plain text cut to a number of lines, the last one ending in an ellipsis: the text
// of every page where a Part says "at most N lines, cut with an ellipsis". Line breaks in the text
// stay line breaks.
#include <QColor>
#include <QFont>
#include <QSizePolicy>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "core/ui/kept_wraps.h"

// How the paragraph sizes itself in its row. The default suits a page's text; a kit whose cards
// were laid out on other hints passes its own, so its rows keep their geometry.
struct ClampFit {
  // The least height it asks for: one line of the font, or the text at its current width (before
  // it has one, at hintWidth), or the text at hintWidth.
  enum class Least { oneLine, atWidth, atHint };
  int hintWidth = 200;  // the width its size hint assumes
  int padHeight = 2;    // pixels kept under the last line
  int narrowest = 10;   // the least width it wraps to
  Least least = Least::oneLine;
  QSizePolicy::Policy across = QSizePolicy::Preferred;
};

class LineClampedText : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString text READ text)
 public:
  // `lineHeight` is a multiple of the font size (0: the font's own line spacing).
  LineClampedText(const QString& text, const QFont& font, const QColor& colour, int maxLines,
                  double lineHeight = 1.35, Qt::Alignment align = Qt::AlignLeft, QWidget* parent = nullptr);
  LineClampedText(const QString& text, const QFont& font, const QColor& colour, int maxLines,
                  double lineHeight, const ClampFit& fit, Qt::Alignment align = Qt::AlignLeft,
                  QWidget* parent = nullptr);
  const QString& text() const { return text_; }
  void setText(const QString& text);
  int maxLines() const { return maxLines_; }
  // The lines shown at the current width.
  QStringList shownLines() const;
  // Whether text is left over at the current width (the last line ends in an ellipsis).
  bool isClamped() const;
  // How many times the text was wrapped anew for its lines.
  int wraps() const { return kept_.wraps(); }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void changeEvent(QEvent* e) override;

 private:
  const WrappedText& wrapped(int w) const;
  QString text_;
  QFont font_;
  QColor colour_;
  int maxLines_;
  double lineHeight_;
  Qt::Alignment align_;
  ClampFit fit_;
  // The wraps at the widths a layout asks, over and over.
  mutable KeptWraps kept_;
};
