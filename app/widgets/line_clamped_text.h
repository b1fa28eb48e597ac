#pragma once
// A paragraph of plain text cut to a number of lines, the last one ending in an ellipsis.
#include <QFontMetrics>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "core/ui/paint_fx.h"

// A paragraph of at most maxLines lines, the last one ending in an ellipsis when text is left over.
class LineClampedText : public QWidget {
 public:
  LineClampedText(const QString& text, const QFont& font, const QColor& colour, int maxLines)
      : text_(text), font_(font), colour_(colour), maxLines_(maxLines) {
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
  }
  const QString& text() const { return text_; }
  // The lines shown at the current width.
  QStringList shownLines() const {
    QStringList out;
    for (const auto& l : wrapped(width()).lines) out << l.text;
    return out;
  }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override { return int(std::ceil(wrapped(w).size().height())) + 2; }
  QSize sizeHint() const override { return {200, heightForWidth(200)}; }
  QSize minimumSizeHint() const override { return {40, QFontMetrics(font_).height()}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    drawWrappedText(p, wrapped(width()), font_, colour_, QPointF(0, 0), width());
  }

 private:
  WrappedText wrapped(int w) const { return wrapText(text_, font_, std::max(10, w), 1.35, maxLines_); }
  QString text_;
  QFont font_;
  QColor colour_;
  int maxLines_;
};
