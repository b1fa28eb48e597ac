/*
 * Paragraphs are laid out with a line pitch taken from the style alone, then measured or painted
 * from that same layout step, so heights and drawn lines agree. The free functions build the
 * layout afresh on each call and keep nothing. The widget on top of them therefore caches its last
 * height, its size hint and its picture. A change of text or style has to pass through
 * invalidate(), which drops all three and asks for a new layout and repaint.
 */
#include "onboarding_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

#include "core/ui/fonts.h"
#include "widgets/lux/lux_ui.h"

namespace onboarding {

namespace {

struct Laid {
  std::vector<std::unique_ptr<QTextLayout>> blocks;
  double height = 0;
};

// One QTextLayout per explicit line; each wraps to `width` (unbounded when width <= 0).
Laid layoutText(const QString& text, const ParaStyle& style, double width) {
  Laid out;
  // The pitch ignores the font's own metrics: 14 px at a factor of 1.7 gives 23.8 px a line,
  // whatever the face.
  const double lineH = style.font.pixelSize() * style.lineHeight;
  QTextOption opt;
  opt.setWrapMode(width > 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  // Lines are laid out flush left; paintParagraph places each one by the style's alignment.
  opt.setAlignment(Qt::AlignLeft);
  // An empty part still yields one line, so a blank line in the text keeps its full height.
  const QStringList parts = text.split(u'\n');
  for (const QString& part : parts) {
    auto layout = std::make_unique<QTextLayout>(part, style.font);
    layout->setTextOption(opt);
    layout->beginLayout();
    for (;;) {
      QTextLine line = layout->createLine();
      if (!line.isValid()) break;
      // Without a width, the next createLine() call closes this line with the whole part on it.
      if (width > 0) line.setLineWidth(width);
      line.setPosition(QPointF(0, out.height));
      out.height += lineH;
    }
    layout->endLayout();
    out.blocks.push_back(std::move(layout));
  }
  return out;
}

}  // namespace

// Sizes are rounded to the nearest pixel and kept at 1 or more, so 11.5 becomes 12; line heights
// are then computed from the rounded size.
QFont textFont(double size, int weight, bool serif, double letterSpacing) {
  QFont f = serif ? luxSerif(Qt::black, size, {.weight = weight}).font() : luxTextFont(size, weight);
  if (!serif) f.setFamilies({fonts::kText});
  // Whole pixels, as the kit's helpers round them.
  f.setPixelSize(std::max(1, int(std::lround(size))));
  f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
  return f;
}

double paragraphHeight(const QString& text, const ParaStyle& style, double width) {
  if (text.isEmpty()) return 0;
  return layoutText(text, style, width).height;
}

// Fractions are rounded up, so 99.2 gives 100. Code that wraps to this width adds a pixel of
// slack, or rounding could push the last word onto a second line.
double paragraphNaturalWidth(const QString& text, const ParaStyle& style) {
  double w = 0;
  Laid laid = layoutText(text, style, 0);
  for (const auto& b : laid.blocks)
    for (int i = 0; i < b->lineCount(); ++i) w = std::max(w, b->lineAt(i).naturalTextWidth());
  return std::ceil(w);
}

void paintParagraph(QPainter& p, const QRectF& box, const QString& text, const ParaStyle& style) {
  if (text.isEmpty()) return;
  Laid laid = layoutText(text, style, box.width());
  const QFontMetricsF fm(style.font);
  const double lineH = style.font.pixelSize() * style.lineHeight;
  // Glyphs sit in the middle of their line box, the way the design's line heights spread space.
  const double lead = (lineH - (fm.ascent() + fm.descent())) / 2.0;
  p.save();
  p.setPen(style.color);
  for (const auto& b : laid.blocks) {
    for (int i = 0; i < b->lineCount(); ++i) {
      QTextLine line = b->lineAt(i);
      double x = 0;
      if (style.align & Qt::AlignHCenter)
        x = (box.width() - line.naturalTextWidth()) / 2.0;
      else if (style.align & Qt::AlignRight)
        x = box.width() - line.naturalTextWidth();
      // The line adds its own stored y, which runs on across blocks, so only the alignment shift
      // and the lead are passed here.
      line.draw(&p, QPointF(box.left() + x, box.top() + lead));
    }
  }
  p.restore();
}

ParaText::ParaText(ParaStyle style, const QString& text, QWidget* parent)
    : QWidget(parent), style_(std::move(style)), text_(text) {
  setAttribute(Qt::WA_TranslucentBackground);
  QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
  sp.setHeightForWidth(true);
  setSizePolicy(sp);
}

void ParaText::invalidate() {
  picture_ = QImage();
  // No real width equals -1, so the next heightForWidth() measures again.
  hfwWidth_ = -1;
  hint_ = QSize();
  updateGeometry();
  update();
}

void ParaText::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  invalidate();
}

void ParaText::setStyle(const ParaStyle& style) {
  style_ = style;
  invalidate();
}

void ParaText::setHugWidth(bool hug) {
  hug_ = hug;
  QSizePolicy sp(hug ? QSizePolicy::Maximum : QSizePolicy::Preferred, QSizePolicy::Preferred);
  // A new policy starts without height-for-width; left out, the layout would stop asking for the
  // wrapped height.
  sp.setHeightForWidth(true);
  setSizePolicy(sp);
  invalidate();
}

int ParaText::heightForWidth(int w) const {
  if (w != hfwWidth_) {
    hfwWidth_ = w;
    hfwHeight_ = int(std::ceil(paragraphHeight(text_, style_, w)));
  }
  return hfwHeight_;
}

QSize ParaText::sizeHint() const {
  if (!hint_.isValid()) {
    const double w = paragraphNaturalWidth(text_, style_) + 1;
    hint_ = QSize(int(std::ceil(w)), int(std::ceil(paragraphHeight(text_, style_, w))));
  }
  return hint_;
}

QSize ParaText::minimumSizeHint() const {
  return {std::min(40, sizeHint().width()), int(std::ceil(style_.font.pixelSize() * style_.lineHeight))};
}

void ParaText::paintEvent(QPaintEvent*) {
  const qreal dpr = devicePixelRatioF();
  const QSize px = size() * dpr;
  // The null picture left by invalidate() fails this test just as a new size or screen scale does.
  // Other repaints only copy the picture.
  if (picture_.size() != px || picture_.devicePixelRatio() != dpr) {
    picture_ = QImage(px.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    picture_.setDevicePixelRatio(dpr);
    picture_.fill(Qt::transparent);
    QPainter q(&picture_);
    q.setRenderHint(QPainter::TextAntialiasing);
    paintParagraph(q, QRectF(rect()), text_, style_);
  }
  QPainter p(this);
  p.drawImage(QPointF(0, 0), picture_);
}

}  // namespace onboarding
