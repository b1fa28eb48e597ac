/*
 * Shows a paragraph cut to a number of lines and answers a layout's questions about its height.
 * Height, shown lines and painting take their wrap from wrapped(), which keeps results by width,
 * so a width asked again needs no new wrap. A new text or a font change drops what is kept.
 */
#include "widgets/line_clamped_text.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "core/ui/paint_fx.h"

LineClampedText::LineClampedText(const QString& text, const QFont& font, const QColor& colour, int maxLines,
                                 double lineHeight, Qt::Alignment align, QWidget* parent)
    : LineClampedText(text, font, colour, maxLines, lineHeight, ClampFit{}, align, parent) {}

LineClampedText::LineClampedText(const QString& text, const QFont& font, const QColor& colour, int maxLines,
                                 double lineHeight, const ClampFit& fit, Qt::Alignment align, QWidget* parent)
    : QWidget(parent),
      text_(text),
      font_(font),
      colour_(colour),
      maxLines_(maxLines),
      lineHeight_(lineHeight),
      align_(align),
      fit_(fit) {
  setAttribute(Qt::WA_TranslucentBackground);
  QSizePolicy sp(fit.across, QSizePolicy::Preferred);
  sp.setHeightForWidth(true);
  setSizePolicy(sp);
}

void LineClampedText::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  // The kept wraps are looked up by width alone, so the old text would still be drawn without
  // this.
  kept_.clear();
  updateGeometry();
  update();
}

const WrappedText& LineClampedText::wrapped(int w) const {
  // Widths below the floor share one wrap: with narrowest at 10, both 0 and 7 wrap at 10.
  const int width = std::max(fit_.narrowest, w);
  return kept_.at(width, [&]() { return wrapText(text_, font_, width, lineHeight_, maxLines_); });
}

QStringList LineClampedText::shownLines() const {
  QStringList out;
  for (const auto& l : wrapped(width()).lines) out << l.text;
  return out;
}

// Wraps once more without a line limit, outside the kept wraps, and compares: 5 lines against a
// maxLines_ of 3 is clamped. A maxLines_ of 0 or less is not.
bool LineClampedText::isClamped() const {
  const WrappedText all = wrapText(text_, font_, std::max(fit_.narrowest, width()), lineHeight_, 0);
  return maxLines_ > 0 && all.lines.size() > maxLines_;
}

int LineClampedText::heightForWidth(int w) const {
  // Rounded up so the last line keeps its full height: 48.6 with a padHeight of 2 gives 51.
  return int(std::ceil(wrapped(w).size().height())) + fit_.padHeight;
}

QSize LineClampedText::sizeHint() const { return {fit_.hintWidth, heightForWidth(fit_.hintWidth)}; }

QSize LineClampedText::minimumSizeHint() const {
  switch (fit_.least) {
    case ClampFit::Least::oneLine:
      break;
    case ClampFit::Least::atWidth:
      return {40, heightForWidth(width() > 0 ? width() : fit_.hintWidth)};
    case ClampFit::Least::atHint:
      return {40, heightForWidth(fit_.hintWidth)};
  }
  return {40, QFontMetrics(font_).height()};
}

void LineClampedText::resizeEvent(QResizeEvent*) {
  // The least height follows the width: the row asks again.
  if (fit_.least == ClampFit::Least::atWidth) updateGeometry();
}

void LineClampedText::changeEvent(QEvent* e) {
  // A font left partly unset resolves against the application's: a new one wraps anew.
  if (e->type() == QEvent::FontChange) kept_.clear();
  QWidget::changeEvent(e);
}

void LineClampedText::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  drawWrappedText(p, wrapped(width()), font_, colour_, QPointF(0, 0), width(), align_);
}
