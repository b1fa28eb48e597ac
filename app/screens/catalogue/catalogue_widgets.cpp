/*
 * Paints and lays out the small widgets the catalogue pages share: a turning arc, a round back
 * button, a holder that centres a child of limited width, and a line of text that ends in an
 * ellipsis when cut. Each one works from its constructor values and its present size, and none
 * shares state with another. The arc takes its angle from a repeating driver that its constructor
 * starts.
 */
#include "catalogue_widgets.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "core/ui/anim_driver.h"
#include "core/ui/icon.h"
#include "core/ui/paint_fx.h"

BusyArc::BusyArc(const QColor& colour, double stroke, double diameter, QWidget* parent)
    : QWidget(parent),
      colour_(colour),
      stroke_(stroke),
      diameter_(diameter),
      spin_(new AnimDriver(this, 1333, AnimDriver::Mode::Repeat)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setObjectName(QStringLiteral("busyArc"));
  spin_->start();
}

double BusyArc::turn() const { return spin_->value(); }

QSize BusyArc::sizeHint() const {
  // A diameter of zero or less means unset: 36 is hinted, and painting fills the widget. A
  // diameter of 32 with a 2.5 stroke gives 34.5, rounded up to 35.
  const int d = int(std::ceil((diameter_ > 0 ? diameter_ : 36) + stroke_));
  return {d, d};
}

void BusyArc::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The pen straddles the outline, so a whole stroke width comes off to leave half a stroke of
  // room on each side.
  double d = std::min(width(), height()) - stroke_;
  if (diameter_ > 0) d = std::min(d, diameter_);
  if (d <= 0) return;
  const QRectF box(QPointF(width() / 2.0 - d / 2, height() / 2.0 - d / 2), QSizeF(d, d));
  QPen pen(colour_, stroke_);
  pen.setCapStyle(Qt::SquareCap);
  p.setPen(pen);
  // With motion off the arc stands still at three quarters of a turn.
  p.drawPath(clockwiseArc(box, -M_PI / 2 + turn() * 2 * M_PI, 1.5 * M_PI));
}

BackArrow::BackArrow(const QColor& colour, QWidget* parent) : QAbstractButton(parent), colour_(colour) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  setObjectName(QStringLiteral("backArrow"));
  setFixedSize(40, 40);
}

void BackArrow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (underMouse() || isDown()) {
    QColor hover = colour_;
    hover.setAlphaF(isDown() ? 0.16 : 0.08);
    p.setPen(Qt::NoPen);
    p.setBrush(hover);
    p.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
  }
  drawIcon(p, rect(), QStringLiteral("arrow_back"), colour_, 24);
}

MaxWidthColumn::MaxWidthColumn(QWidget* child, int maxWidth, QWidget* parent)
    : QWidget(parent), child_(child), maxWidth_(maxWidth) {
  child->setParent(this);
}

int MaxWidthColumn::heightForWidth(int w) const {
  // The QPointer turns null once the child is destroyed, so the layout methods check it first.
  if (!child_) return 0;
  const int cw = std::min(w, maxWidth_);
  return child_->hasHeightForWidth() ? child_->heightForWidth(cw) : child_->sizeHint().height();
}

QSize MaxWidthColumn::sizeHint() const {
  return child_ ? QSize(std::min(child_->sizeHint().width(), maxWidth_), heightForWidth(maxWidth_)) : QSize();
}

void MaxWidthColumn::resizeEvent(QResizeEvent*) {
  if (!child_) return;
  // The same limit as in heightForWidth, so the height asked for fits the width given. At 1000
  // wide with a limit of 600, the child sits at x = 200.
  const int cw = std::min(width(), maxWidth_);
  child_->setGeometry((width() - cw) / 2, 0, cw, height());
}

ElidedLine::ElidedLine(QString text, const QFont& font, const QColor& colour, Qt::Alignment align,
                       QWidget* parent)
    : QWidget(parent), text_(std::move(text)), font_(font), colour_(colour), align_(align) {
  // Ignored lets a layout make the line narrower than its text, and shownText then cuts the text
  // to the width it got.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QString ElidedLine::shownText() const {
  return QFontMetrics(font_).elidedText(text_, Qt::ElideRight, std::max(0, width()));
}

QSize ElidedLine::sizeHint() const {
  const QFontMetrics fm(font_);
  return {fm.horizontalAdvance(text_), fm.height()};
}

QSize ElidedLine::minimumSizeHint() const { return {0, QFontMetrics(font_).height()}; }

void ElidedLine::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setFont(font_);
  p.setPen(colour_);
  p.drawText(rect(), int(align_ | Qt::AlignVCenter), shownText());
}
