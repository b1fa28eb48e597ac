#include "widgets/line_clamped_text.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "core/ui/paint_fx.h"

LineClampedText::LineClampedText(const QString& text, const QFont& font, const QColor& colour, int maxLines,
                                 double lineHeight, Qt::Alignment align, QWidget* parent)
    : QWidget(parent),
      text_(text),
      font_(font),
      colour_(colour),
      maxLines_(maxLines),
      lineHeight_(lineHeight),
      align_(align) {
  setAttribute(Qt::WA_TranslucentBackground);
  QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
  sp.setHeightForWidth(true);
  setSizePolicy(sp);
}

void LineClampedText::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  updateGeometry();
  update();
}

WrappedText LineClampedText::wrapped(int w) const {
  return wrapText(text_, font_, std::max(10, w), lineHeight_, maxLines_);
}

QStringList LineClampedText::shownLines() const {
  QStringList out;
  for (const auto& l : wrapped(width()).lines) out << l.text;
  return out;
}

bool LineClampedText::isClamped() const {
  const WrappedText all = wrapText(text_, font_, std::max(10, width()), lineHeight_, 0);
  return maxLines_ > 0 && all.lines.size() > maxLines_;
}

int LineClampedText::heightForWidth(int w) const { return int(std::ceil(wrapped(w).size().height())) + 2; }

QSize LineClampedText::sizeHint() const { return {200, heightForWidth(200)}; }

QSize LineClampedText::minimumSizeHint() const { return {40, QFontMetrics(font_).height()}; }

void LineClampedText::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  drawWrappedText(p, wrapped(width()), font_, colour_, QPointF(0, 0), width(), align_);
}
