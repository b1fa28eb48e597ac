#include "core/ui/kept_text_line.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLine>
#include <QTextOption>
#include <algorithm>
#include <atomic>
#include <cmath>

namespace {
// What QPainter::drawText lays out as it stands: one line of characters it does not rewrite.
bool plainLine(const QString& text) {
  if (text.isEmpty() || text.back().isSpace()) return false;
  for (const QChar c : text)
    if (c == u'\n' || c == u'\r' || c == u'\t' || c == u'&' || c == QChar(0x9c) || c == QChar::LineSeparator)
      return false;
  return true;
}

std::atomic_int shaped{0};

// drawText shapes the text again on every call.
void drawnStraight(QPainter& p, const QRectF& r, int flags, const QString& text) {
  ++shaped;
  p.drawText(r, flags, text);
}
}  // namespace

int KeptTextLine::textsShaped() { return shaped; }

bool KeptTextLine::lay(QPainter& p, const QString& text, qreal wrapWidth) {
  const int dpi = p.device() ? p.device()->logicalDpiY() : 0;
  if (text == text_ && p.font() == font_ && dpi == dpi_ && p.layoutDirection() == direction_ &&
      wrapWidth == wrapWidth_)
    return plain_;
  text_ = text;
  font_ = p.font();
  dpi_ = dpi;
  direction_ = p.layoutDirection();
  wrapWidth_ = wrapWidth;
  plain_ = plainLine(text);
  // A painter on an image reads the direction from the text, as drawText does.
  leftToRight_ =
      direction_ == Qt::LeftToRight || (direction_ == Qt::LayoutDirectionAuto && !text.isRightToLeft());
  layout_.reset();
  if (!plain_) return false;
  ++shaped;
  // The layout drawText makes: the painter's font, its direction, aligned left (drawText places the
  // line itself), one line as wide as any text, or as the rect when it wraps.
  layout_ = std::make_unique<QTextLayout>(text, font_);
  QTextOption option;
  option.setTextDirection(direction_);
  option.setAlignment(Qt::AlignLeft);
  option.setWrapMode(wrapWidth < 0 ? QTextOption::ManualWrap : QTextOption::WordWrap);
  layout_->setTextOption(option);
  layout_->setCacheEnabled(true);
  layout_->beginLayout();
  // As drawText stacks wrapped lines: each on a whole pixel, the font's leading between them.
  const qreal leading = QFontMetricsF(font_).leading();
  qreal height = -leading;
  width_ = 0;
  for (QTextLine line = layout_->createLine(); line.isValid(); line = layout_->createLine()) {
    line.setLineWidth(wrapWidth < 0 ? 0x01000000 : wrapWidth);
    height = std::ceil(height + leading);
    line.setPosition(QPointF(0, height));
    height += line.ascent() + line.descent();
    width_ = std::max(width_, line.naturalTextWidth());
  }
  layout_->endLayout();
  height_ = height;
  return true;
}

void KeptTextLine::draw(QPainter& p, const QRectF& r, int flags, const QString& text) {
  // Left to right, placed at either side or in the middle: the placements drawText works out from the
  // line's own width. Anything else is drawText's.
  const int horizontal = flags & Qt::AlignHorizontal_Mask;
  const bool placed = horizontal == 0 || horizontal == Qt::AlignLeft || horizontal == Qt::AlignHCenter ||
                      horizontal == Qt::AlignRight;
  const int beyond = flags & ~Qt::AlignVertical_Mask & ~Qt::AlignHorizontal_Mask & ~Qt::TextWordWrap;
  if (!placed || beyond != 0 ||
      !lay(p, text, (flags & Qt::TextWordWrap) ? std::max<qreal>(0, r.width()) : -1) || !leftToRight_) {
    drawnStraight(p, r, flags, text);
    return;
  }
  qreal yoff = 0;
  if (flags & Qt::AlignBottom)
    yoff = r.height() - height_;
  else if (flags & Qt::AlignVCenter)
    yoff = (r.height() - height_) / 2;
  // drawText lays no line past the rect's foot: the kept lines stop short of it only on one line.
  if (layout_->lineCount() > 1 && height_ > r.height()) {
    drawnStraight(p, r, flags, text);
    return;
  }
  // drawText clips a text that does not fit to the rect.
  const bool clip = width_ > r.width() || height_ > r.height();
  if (clip) {
    p.save();
    p.setClipRect(r, Qt::IntersectClip);
  }
  for (int i = 0; i < layout_->lineCount(); ++i) {
    const QTextLine line = layout_->lineAt(i);
    qreal xoff = 0;
    if (horizontal == Qt::AlignRight)
      xoff = r.width() - line.horizontalAdvance();
    else if (horizontal == Qt::AlignHCenter)
      xoff = (r.width() - line.horizontalAdvance()) / 2;
    line.draw(&p, QPointF(r.x() + xoff, r.y() + yoff));
  }
  if (clip) p.restore();
}
