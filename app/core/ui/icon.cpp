/*
 * Draws an icon by writing its name as text in an icon font, whose ligatures turn the name into
 * one glyph. Icon stores what drawIcon needs and passes it on at each paint.
 */
#include "icon.h"

#include <QFont>

#include "fonts.h"

void drawIcon(QPainter& p, const QRectF& rect, const QString& name, const QColor& color, double size,
              bool outlined) {
  QFont f(outlined ? fonts::kIconsOutlined : fonts::kIcons);
  f.setPixelSize(std::max(1, int(std::lround(size))));
  // Without merging, a name the icon font cannot draw is not taken from another font.
  f.setStyleStrategy(QFont::NoFontMerging);
  p.save();
  p.setFont(f);
  p.setPen(color);
  p.drawText(rect, Qt::AlignCenter, name);
  p.restore();
}

Icon::Icon(const QString& name, double size, QColor color, QWidget* parent)
    : QWidget(parent), name_(name), size_(size), color_(color) {
  setAttribute(Qt::WA_TranslucentBackground);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setFixedSize(sizeHint());
}

void Icon::setName(const QString& n) {
  name_ = n;
  update();
}
void Icon::setColor(const QColor& c) {
  color_ = c;
  update();
}
void Icon::setIconSize(double s) {
  size_ = s;
  setFixedSize(sizeHint());
  update();
}
void Icon::setOutlined(bool o) {
  outlined_ = o;
  update();
}

QSize Icon::sizeHint() const {
  // Rounded up: size 18.4 gives a 19 pixel box, while drawIcon sets the font to 18.
  const int s = int(std::ceil(size_));
  return {s, s};
}

void Icon::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  drawIcon(p, rect(), name_, color_, size_, outlined_);
}
