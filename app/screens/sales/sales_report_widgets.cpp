/*
 * Draws the report's pills by hand and puts its small tiles, cards and labels together from shared
 * kit widgets. A pill's selected state is set in the constructor and has no setter, so a changed
 * choice needs a new pill that is told the earlier state and fades over from it. The free
 * functions hand back widgets without a parent, for the caller to place in a layout or parent
 * itself. Most set an object name or dynamic properties by which the finished widget can be found
 * and read.
 */
#include "sales_report_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/ui/anim_driver.h"
#include "core/ui/net_image.h"
#include "screens/sales/sales_report_text.h"
#include "theme/app_theme.h"
#include "widgets/colour_label.h"
#include "widgets/elided_line.h"
#include "widgets/fit_text.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_page_parts.h"

// ---- pill -----------------------------------------------------------------------------------------

SalesPill::SalesPill(const LuxColors& colors, const QString& label, bool selected, Look look,
                     std::function<void()> onTap, std::optional<bool> wasSelected, QWidget* parent)
    : TapWidget(std::move(onTap), parent), c_(colors), label_(label), selected_(selected), look_(look) {
  setCursor(Qt::PointingHandCursor);
  setProperty("selected", selected);
  setProperty("text", label);
  setFixedHeight(36);
  // The glow belongs to the selected gradient look alone; the tint look marks selection by fill,
  // border and text colour.
  if (selected && look == Look::gradient) setGraphicsEffect(new LuxShadowEffect(c_.glow(), 18, this));
  // Without an earlier state, or with the same one, `change_` stays null and the pill is drawn at
  // rest from its first frame.
  if (wasSelected && *wasSelected != selected) {
    change_ = new AnimDriver(this, 220, AnimDriver::Mode::Once);
    change_->start();
  }
}

double SalesPill::blend() const { return change_ && change_->isRunning() ? change_->value() : 1.0; }

// The colour of the look the pill ends in; during the fade it does not report the mixture on
// screen.
QColor SalesPill::labelColour() const {
  if (!selected_) return c_.textSoft();
  return look_ == Look::gradient ? QColor(Qt::white) : c_.accentText();
}

QSize SalesPill::sizeHint() const {
  // Measured at weight 700, the selected weight, even for an unselected pill drawn at 600, so
  // selecting it does not change its width. A label 40.6 wide gives 40 + 30 = 70.
  const double w = QFontMetricsF(luxTextFont(12.5, 700)).horizontalAdvance(label_);
  return {int(w) + 30, 36};
}

// Draws one complete look at the given opacity. `selected` is the look asked for, not the member,
// because paintEvent also asks for the opposite one.
void SalesPill::paintLook(QPainter& p, bool selected, double opacity) {
  if (opacity <= 0) return;
  p.setOpacity(opacity);
  // Half a pixel in, so that the 1-pixel border centred on this edge stays inside the widget. At a
  // height of 36 the box is 35 high and its ends have a radius of 17.5.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const double r = box.height() / 2;
  if (selected && look_ == Look::gradient) {
    p.setPen(Qt::NoPen);
    p.setBrush(c_.grad(box));
  } else if (selected) {
    p.setPen(QPen(withAlphaPct(c_.accent(), 40), 1));
    p.setBrush(withAlphaPct(c_.accent(), c_.isDark ? 28 : 14));
  } else {
    p.setPen(QPen(c_.border(), 1));
    p.setBrush(c_.glass());
  }
  p.drawRoundedRect(box, r, r);
  p.setPen(!selected ? c_.textSoft() : look_ == Look::gradient ? QColor(Qt::white) : c_.accentText());
  p.setFont(luxTextFont(12.5, selected ? 700 : 600));
  p.drawText(rect(), Qt::AlignCenter, label_);
}

void SalesPill::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The old look fades out under the new one. Halfway through, OutCubic turns 0.5 into 0.875, so
  // the old look is drawn at 0.125 and the new one at 0.875. At rest blend() is 1 and the first
  // call returns without drawing.
  const double t = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(blend());
  paintLook(p, !selected_, 1 - t);
  paintLook(p, selected_, t);
}

// ---- parts ----------------------------------------------------------------------------------------

namespace {

class SalesPillBox : public QWidget {
 public:
  SalesPillBox(const QString& text, const QColor& fill, const QColor& fg, double fs)
      : text_(text), fill_(fill), fg_(fg), font_(luxTextFont(fs, 800)) {
    setProperty("text", text);
    setProperty("colour", fg.name(QColor::HexArgb));
    const QFontMetricsF m(font_);
    // Fixed to the text with 7 pixels at either side and 3 above and below, measured in the same
    // font that paintEvent uses; the text cannot change after construction.
    setFixedSize(int(m.horizontalAdvance(text_) + 14), int(m.height() + 6));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill_);
    const QRectF r(rect());
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setPen(fg_);
    p.setFont(font_);
    p.drawText(r, Qt::AlignCenter, text_);
  }

 private:
  QString text_;
  QColor fill_, fg_;
  QFont font_;
};

void salesAvatarFace(QPainter& p, const QRectF& box, const LuxColors& c, const QString& letter) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(c.grad(box));
  p.drawEllipse(box);
  p.setPen(Qt::white);
  p.setFont(luxTextFont(18.48, 800));
  p.drawText(box, Qt::AlignCenter, letter);
}

}  // namespace

QWidget* salesFitText(const QString& text, const QFont& font, const QColor& colour, Qt::Alignment align) {
  return new FitText(text, font, colour, align);
}

QWidget* salesDeltaPill(const LuxColors& c, double x, double fs, bool onDark) {
  Q_UNUSED(c);
  const bool up = salesrep::deltaPillUp(x);
  const QColor colour = QColor::fromRgba(up ? 0xFF34D399 : 0xFFFF7A8A);
  QColor fg, fill;
  // On the dark hero the colour no longer tells rise from fall; only the pill's text does.
  if (onDark) {
    fg = Qt::white;
    fill = withAlphaPct(QColor(Qt::white), 16);
  } else {
    fill = withAlphaPct(colour, 14);
    // The light theme takes the colour 35 % of the way to black so that the text stands out from
    // its own 14 % tint; the dark theme uses it as it is.
    fg = ThemeNotifier::isDarkMode.value() ? colour : lerpColor(colour, QColor(Qt::black), 0.35);
  }
  auto* w = new SalesPillBox(salesrep::deltaPillText(x), fill, fg, fs);
  w->setObjectName(QStringLiteral("deltaPill"));
  return w;
}

QWidget* salesMiniStat(const LuxColors& c, const QString& label, const QString& value, const QColor& colour) {
  auto* box = new LuxTintBox(c.glass(), c.border(), 18);
  box->setObjectName(QStringLiteral("miniStat"));
  box->setProperty("value", value);
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(10, 10, 10, 10);
  l->setSpacing(2);
  // Only the font is taken from the serif style; the colour goes to the label separately.
  l->addWidget(salesFitText(value, luxSerif(colour, 19).font(), colour, Qt::AlignHCenter));
  QLabel* t = colourLabel(label, luxTextFont(11, 500), c.textMuted());
  t->setAlignment(Qt::AlignCenter);
  l->addWidget(t);
  return box;
}

QWidget* salesEmptyCard(const LuxColors& c, const QString& emoji, const QString& text) {
  auto* inner = new QWidget;
  auto* l = new QVBoxLayout(inner);
  l->setContentsMargins(0, 10, 0, 10);
  l->setSpacing(8);
  QLabel* e = colourLabel(emoji, luxTextFont(34), c.text());
  e->setAlignment(Qt::AlignCenter);
  l->addWidget(e);
  QLabel* t = colourLabel(text, luxTextFont(13.5, 600), c.textSoft(), true);
  t->setObjectName(QStringLiteral("emptyText"));
  t->setAlignment(Qt::AlignCenter);
  l->addWidget(t);
  LuxGlassOptions o;
  o.padding = QMargins(16, 16, 16, 16);
  o.radius = 22;
  auto* g = new LuxGlass(c, inner, o);
  g->setObjectName(QStringLiteral("emptyCard"));
  return g;
}

QWidget* salesCell(const LuxColors& c, const QString& value, const QString& label,
                   std::optional<QColor> col) {
  auto* w = new QWidget;
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  // Without a colour of its own the value takes the palette's normal text colour.
  QWidget* v = salesFitText(value, luxTextFont(14, 800), col.value_or(c.text()));
  v->setObjectName(QStringLiteral("cellValue"));
  l->addWidget(v);
  l->addWidget(colourLabel(label, luxTextFont(10.5), c.textMuted()));
  return w;
}

QWidget* salesAvatar(const LuxColors& c, const QString& url, const QString& name) {
  const QString letter = salesrep::avatarText(name);
  const LuxColors cc = c;
  // The painter keeps copies of the palette and the letter, since it can run long after this
  // function and the caller's `c` are gone. The requested 132 pixels are three times the 44 shown.
  auto* img = new NetImage(url, QSize(132, 132), [cc, letter](QPainter& p, const QRectF& box) {
    salesAvatarFace(p, box, cc, letter);
  });
  // Half of the 44-pixel side, which makes the square a circle.
  img->setRadius(22);
  img->setFixedSize(44, 44);
  img->setObjectName(QStringLiteral("avatar"));
  img->setProperty("letter", letter);
  return img;
}

QWidget* salesElided(const QString& text, const QFont& font, const QColor& colour, const char* name) {
  auto* w = new ElidedLine(text, font, colour);
  // A null `name` leaves the widget without an object name.
  if (name) w->setObjectName(QString::fromLatin1(name));
  return w;
}
