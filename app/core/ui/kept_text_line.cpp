#include "core/ui/kept_text_line.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLine>
#include <QTextOption>

namespace {
// What QPainter::drawText lays out as it stands: one line of characters it does not rewrite.
bool plainLine(const QString& text) {
  if (text.isEmpty() || text.back().isSpace()) return false;
  for (const QChar c : text)
    if (c == u'\n' || c == u'\r' || c == u'\t' || c == u'&' || c == QChar(0x9c) || c == QChar::LineSeparator)
      return false;
  return true;
}
}  // namespace

bool KeptTextLine::lay(QPainter& p, const QString& text) {
  const int dpi = p.device() ? p.device()->logicalDpiY() : 0;
  if (text == text_ && p.font() == font_ && dpi == dpi_ && p.layoutDirection() == direction_) return plain_;
  text_ = text;
  font_ = p.font();
  dpi_ = dpi;
  direction_ = p.layoutDirection();
  plain_ = plainLine(text);
  layout_.reset();
  if (!plain_) return false;
  // The layout drawText makes: the painter's font, its direction, aligned left (drawText places the
  // line itself), one line as wide as any text.
  layout_ = std::make_unique<QTextLayout>(text, font_);
  QTextOption option;
  option.setTextDirection(direction_);
  option.setAlignment(Qt::AlignLeft);
  layout_->setTextOption(option);
  layout_->setCacheEnabled(true);
  layout_->beginLayout();
  QTextLine line = layout_->createLine();
  line.setLineWidth(0x01000000);
  line.setPosition(QPointF(0, 0));
  layout_->endLayout();
  width_ = line.naturalTextWidth();
  height_ = line.ascent() + line.descent();
  return true;
}

void KeptTextLine::draw(QPainter& p, const QRectF& r, int flags, const QString& text) {
  // Left to right, placed at the left or in the middle: the placements drawText works out from the
  // line's own width. Anything else is drawText's.
  const int horizontal = flags & Qt::AlignHorizontal_Mask;
  const bool placed = horizontal == 0 || horizontal == Qt::AlignLeft || horizontal == Qt::AlignHCenter;
  if (!placed || (flags & ~Qt::AlignVertical_Mask & ~Qt::AlignHorizontal_Mask) != 0 || !lay(p, text) ||
      direction_ != Qt::LeftToRight) {
    p.drawText(r, flags, text);
    return;
  }
  qreal yoff = 0;
  if (flags & Qt::AlignBottom)
    yoff = r.height() - height_;
  else if (flags & Qt::AlignVCenter)
    yoff = (r.height() - height_) / 2;
  const qreal xoff = horizontal == Qt::AlignHCenter ? (r.width() - width_) / 2 : 0;
  // drawText clips a text that does not fit: left to it.
  if (!r.contains(QRectF(r.x() + xoff, r.y() + yoff, width_, height_))) {
    p.drawText(r, flags, text);
    return;
  }
  const QTextLine line = layout_->lineAt(0);
  const qreal lineOff = horizontal == Qt::AlignHCenter ? (r.width() - line.horizontalAdvance()) / 2 : 0;
  line.draw(&p, QPointF(r.x() + lineOff, r.y() + yoff));
}
