/*
 * Draws the dashboard's cards, filter pills, avatar and floating child with plain painter calls
 * and geometry changes. The panel and the pill hand their tap action to TapWidget and paint from
 * values fixed in the constructor, so a pill whose choice changes is built anew and told its
 * earlier state. Animation runs through AnimDriver: each tick repaints the pill, while the float
 * moves its child instead. The avatar and the float hold child widgets and place them again
 * whenever they are resized.
 */
#include "writer_dashboard_widgets.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "core/ui/anim_driver.h"
#include "core/ui/paint.h"
#include "core/ui/curves.h"
#include "core/ui/net_image.h"
#include "widgets/studio/studio_kit.h"

// ---- panel ------------------------------------------------------------------------------------------

namespace {
constexpr int kDashGlowMargin = 0;
}

DashPanel::DashPanel(DashPanelLook look, std::function<void()> onTap, QWidget* parent)
    : TapWidget(std::move(onTap), parent), look_(std::move(look)) {
  if (hasTap()) setCursor(Qt::PointingHandCursor);
}

// The margin narrows the left and right sides only; at 0 the box is the whole widget. Painting
// starts from this box too, so a new margin moves the drawn card with it.
QRectF DashPanel::box() const { return QRectF(rect()).adjusted(kDashGlowMargin, 0, -kDashGlowMargin, 0); }

void DashPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // A pen is centred on its path, so the box shrinks by half the border width to keep the outer
  // half of the stroke inside the widget: 0.5 pixels a side for a width of 1.
  const QRectF b = box().adjusted(look_.borderWidth / 2, look_.borderWidth / 2, -look_.borderWidth / 2,
                                  -look_.borderWidth / 2);
  const double r = look_.radius;
  if (look_.glow) {
    p.setPen(Qt::NoPen);
    // Five layers go from faint to strong. At i = 5 the box is 4 pixels narrower on each side, 6
    // lower, and has 4.4% of the glow's own alpha; at i = 1 it has full width, sits 2 lower and
    // has 22%. The card is painted over them afterwards.
    for (int i = 5; i >= 1; --i) {
      QColor g = *look_.glow;
      g.setAlphaF(g.alphaF() * 0.22 * (6 - i) / 5.0);
      p.setBrush(g);
      p.drawRoundedRect(b.adjusted(i - 1, i + 1, -(i - 1), i + 1), r, r);
    }
  }
  if (look_.gradient)
    p.setBrush(*look_.gradient);
  else
    p.setBrush(look_.fill);
  if (look_.border.alpha() > 0 && look_.borderWidth > 0)
    p.setPen(QPen(look_.border, look_.borderWidth));
  else
    p.setPen(Qt::NoPen);
  p.drawRoundedRect(b, r, r);
}

// ---- count-up ---------------------------------------------------------------------------------------

LuxCountUp* dashFigure(qint64 value, const QFont& font, const QColor& colour, QWidget* parent) {
  auto* figure = new LuxCountUp(value, font, colour, QString(), luxBnComma, parent);
  figure->setDuration(1100);
  return figure;
}

// ---- pill -------------------------------------------------------------------------------------------

DashPill::DashPill(const LuxColors& colors, const QString& label, qint64 count, bool selected,
                   std::optional<QColor> accent, std::function<void()> onTap, QWidget* parent,
                   std::optional<bool> wasSelected)
    : TapWidget(std::move(onTap), parent),
      colors_(colors),
      text_(label + QStringLiteral("  ") + luxBn(count)),
      selected_(selected),
      was_(wasSelected.value_or(!selected)),
      accent_(accent) {
  setCursor(Qt::PointingHandCursor);
  setFont(luxTextFont(13, 700));
  blend_ = new AnimDriver(this, 200, AnimDriver::Mode::Once);
  blend_->onTick([this]() { update(); });
  // With no earlier state given, was_ is the opposite of selected_, so the blend plays. When both
  // agree there is nothing to blend and the driver is set straight to its end.
  if (was_ != selected_)
    blend_->start();
  else
    blend_->setValue(1);
}

// Runs from the old state to the new one. A pill losing the choice has from = 1 and to = 0, so at
// t = 0.25 it still shows 0.75 of the chosen look.
double DashPill::chosenAmount() const {
  const double t = std::clamp(blend_->peek(), 0.0, 1.0);
  const double from = was_ ? 1 : 0, to = selected_ ? 1 : 0;
  return from + (to - from) * t;
}

QColor DashPill::outline() const { return accent_ ? withAlphaPct(*accent_, 50) : colors_.border2(); }

// The gradient's ends are the corners of the given box in widget coordinates, so it has to be made
// again for each box painted.
QLinearGradient DashPill::fillGradient(const QRectF& box) const {
  if (accent_) {
    QLinearGradient g(box.topLeft(), box.bottomRight());
    g.setColorAt(0, *accent_);
    g.setColorAt(1, colors_.pink());
    return g;
  }
  return colors_.grad(box);
}

// The width is measured with the font set in the constructor, the same one paintEvent draws with.
// Of the 32 extra pixels, 4 go to the painted box's inset, leaving 14 on each side of the text.
QSize DashPill::sizeHint() const {
  const QFontMetrics fm(font());
  return {fm.horizontalAdvance(text_) + 32, 36};
}

void DashPill::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
  const double r = box.height() / 2;
  const double on = chosenAmount();
  if (on > 0) {
    QColor glow = accent_ ? *accent_ : colors_.gradColors().value(0, colors_.accent());
    p.setPen(Qt::NoPen);
    for (int i = 3; i >= 1; --i) {
      // The alpha is set afresh on each pass, replacing the colour's own: 0.04, 0.08, then 0.12
      // when fully chosen, and half of that at on = 0.5.
      glow.setAlphaF(0.12 * on * (4 - i) / 3.0);
      p.setBrush(glow);
      p.drawRoundedRect(box.adjusted(-i, -i + 1, i, i + 1), r + i, r + i);
    }
  }
  // Fade the unchosen look out as the chosen one comes in, keeping each colour's own alpha.
  const auto faded = [on](QColor c) {
    c.setAlphaF(c.alphaF() * (1.0 - on));
    return c;
  };
  p.setPen(QPen(faded(outline()), 1));
  p.setBrush(faded(colors_.glass()));
  p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), r, r);
  if (on > 0) {
    p.setOpacity(on);
    p.setPen(Qt::NoPen);
    p.setBrush(fillGradient(box));
    p.drawRoundedRect(box, r, r);
    // Full opacity must be back before the label is drawn, or the text would fade along with the
    // fill.
    p.setOpacity(1);
  }
  const QColor plainInk = accent_ ? *accent_ : colors_.textSoft();
  const QColor ink = on >= 1   ? QColor(Qt::white)
                     : on <= 0 ? plainInk
                               : lerpColor(plainInk, QColor(Qt::white), on);
  p.setPen(ink);
  p.setFont(font());
  p.drawText(box, Qt::AlignCenter, text_);
}

// ---- avatar -----------------------------------------------------------------------------------------

DashAvatar::DashAvatar(const LuxColors& colors, const QString& name, const QString& pictureUrl,
                       QWidget* parent)
    : QWidget(parent) {
  // Made before the picture, since later siblings stack on top in Qt.
  initial_ = studioInitialAvatar(colors, name);
  initial_->setParent(this);
  initial_->setObjectName(QStringLiteral("initialAvatar"));
  // The picture, decoded at 200 pixels, covers the initial once it has arrived; nothing shows of it
  // while it loads, when it fails and when there is none.
  auto* picture = new NetImage(
      pictureUrl, QSize(200, 200), [](QPainter&, const QRectF&) {}, this);
  picture->setObjectName(QStringLiteral("avatarPicture"));
  picture_ = picture;
}

void DashAvatar::resizeEvent(QResizeEvent*) {
  initial_->setGeometry(rect());
  picture_->setGeometry(rect());
}

// ---- float ------------------------------------------------------------------------------------------

DashFloat::DashFloat(QWidget* child, double lift, QWidget* parent)
    : QWidget(parent), child_(child), lift_(lift) {
  // The child must not be null. From here on this widget is its Qt parent and deletes it.
  child_->setParent(this);
  rise_ = new AnimDriver(this, 4000, AnimDriver::Mode::Reverse);
  // A tick only shifts the child, so this widget needs no repaint of its own.
  rise_->setRepaintOnTick(false);
  rise_->onTick([this]() { place(); });
  rise_->start();
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

double DashFloat::rise() const {
  return lift_ * curves::easeInOut().valueForProgress(std::clamp(rise_->peek(), 0.0, 1.0));
}

// The lift is reserved as extra height, rounded up (4.2 gives 5), so the surrounding layout stays
// still while the child moves.
QSize DashFloat::sizeHint() const {
  const QSize c = child_->sizeHint().expandedTo(child_->minimumSize());
  return {c.width(), c.height() + int(std::ceil(lift_))};
}

void DashFloat::resizeEvent(QResizeEvent*) { place(); }

void DashFloat::place() {
  const QSize c = child_->sizeHint().expandedTo(child_->minimumSize());
  const int room = int(std::ceil(lift_));
  // At rest the child sits at the bottom of the reserved room, and rising lowers its y: with a
  // lift of 5, y goes from 5 at rest to 0 at the top. Any spare width is split evenly on both
  // sides.
  child_->setGeometry((width() - c.width()) / 2, room - int(std::lround(rise())), c.width(), c.height());
}
