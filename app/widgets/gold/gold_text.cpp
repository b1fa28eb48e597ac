#include "gold_text.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QTextOption>
#include <cmath>

namespace crm_lux {

namespace {

double pixelSizeOf(const QFont& f) {
  return f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF() * 96.0 / 72.0;
}

// Line breaks in service text become spaces on a one-line label.
QString oneLine(const QString& s) {
  QString out = s;
  out.replace(u'\n', u' ').replace(u'\r', u' ').replace(QChar::LineSeparator, u' ');
  return out;
}

}  // namespace

LuxText::LuxText(const QString& text, const QFont& font, double lineHeight, int maxLines)
    : text_(text), font_(font), lineHeight_(lineHeight), maxLines_(std::max(0, maxLines)) {}

void LuxText::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  laidWidth_ = -1;
}

void LuxText::setFont(const QFont& font) {
  font_ = font;
  laidWidth_ = -1;
}

double LuxText::lineBox() const {
  const QFontMetricsF fm(font_);
  if (lineHeight_ > 0) return pixelSizeOf(font_) * lineHeight_;
  return fm.ascent() + fm.descent();
}

double LuxText::baselineOffset() const {
  // The extra room of a tall line is shared above and below in the ratio of ascent to descent.
  const QFontMetricsF fm(font_);
  const double natural = fm.ascent() + fm.descent();
  if (natural <= 0) return 0;
  return fm.ascent() * lineBox() / natural;
}

double LuxText::naturalWidth() const {
  const QFontMetricsF fm(font_);
  double w = 0;
  for (const QString& part : text_.split(u'\n')) w = std::max(w, fm.horizontalAdvance(part));
  return std::ceil(w);
}

void LuxText::layoutFor(double width) const {
  width = std::max(0.0, width);
  if (laidWidth_ == width && layout_) return;
  laidWidth_ = width;
  lines_.clear();
  QString shown = text_;
  shown.replace(u'\n', QChar::LineSeparator);
  layout_ = std::make_unique<QTextLayout>(shown, font_);
  QTextOption opt;
  opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout_->setTextOption(opt);
  layout_->setCacheEnabled(true);
  layout_->beginLayout();
  while (true) {
    QTextLine line = layout_->createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    Line l;
    l.start = line.textStart();
    l.length = line.textLength();
    l.width = line.naturalTextWidth();
    if (maxLines_ > 0 && lines_.size() == maxLines_ - 1 && l.start + l.length < shown.size()) {
      // The last line allowed: the rest of the text on it, cut with an ellipsis.
      l.text = luxElided(shown.mid(l.start), font_, width);
      l.width = QFontMetricsF(font_).horizontalAdvance(l.text);
      lines_ << l;
      break;
    }
    lines_ << l;
  }
  layout_->endLayout();
}

QSizeF LuxText::sizeFor(double width) const {
  if (text_.isEmpty()) return {0, 0};
  layoutFor(width);
  double w = 0;
  for (const Line& l : lines_) w = std::max(w, l.width);
  return {std::min(std::ceil(w), std::max(0.0, width)), std::ceil(lines_.size() * lineBox())};
}

int LuxText::lineCountFor(double width) const {
  if (text_.isEmpty()) return 0;
  layoutFor(width);
  return int(lines_.size());
}

void LuxText::paint(QPainter& p, QPointF pos, double width, const QBrush& brush, Qt::Alignment align) const {
  if (text_.isEmpty()) return;
  layoutFor(width);
  p.save();
  p.setPen(QPen(brush, 0));
  p.setFont(font_);
  const double box = lineBox();
  const double base = baselineOffset();
  for (int i = 0; i < lines_.size(); ++i) {
    const Line& l = lines_[i];
    double x = pos.x();
    if (align & Qt::AlignHCenter) x += (width - l.width) / 2;
    if (align & Qt::AlignRight) x += width - l.width;
    const double y = pos.y() + i * box;
    if (!l.text.isNull()) {
      p.drawText(QPointF(x, y + base), l.text);
      continue;
    }
    // Draw the laid out line itself: its shaping is what was measured.
    const QTextLine tl = layout_->lineAt(i);
    tl.draw(&p, QPointF(x - tl.x(), y + base - tl.ascent() - tl.y()));
  }
  p.restore();
}

std::shared_ptr<const LuxText> luxTextFor(const QString& text, const QFont& font, double lineHeight,
                                          int maxLines) {
  static QHash<QString, std::shared_ptr<const LuxText>> cache;
  const QString key = text + QChar(0) + font.key() + QChar(0) + QString::number(lineHeight) + u'/' +
                      QString::number(maxLines);
  if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
  if (cache.size() >= 2048) cache.clear();  // counting figures make new texts every frame
  auto made = std::make_shared<const LuxText>(text, font, lineHeight, maxLines);
  cache.insert(key, made);
  return made;
}

QString luxElided(const QString& text, const QFont& font, double width) {
  return QFontMetricsF(font).elidedText(oneLine(text), Qt::ElideRight, std::max(0.0, width));
}

void luxDrawLine(QPainter& p, const QString& text, const QFont& font, const QBrush& brush, QPointF topLeft,
                 double width, double lineHeight, Qt::Alignment align) {
  luxTextFor(luxElided(text, font, width), font, lineHeight, 1)->paint(p, topLeft, width, brush, align);
}

}  // namespace crm_lux
