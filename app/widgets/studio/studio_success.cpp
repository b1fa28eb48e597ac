/*
 * Shows a card whose entrance hangs on one 2.2-second timeline. Each tick calls frame(), which
 * turns the timeline's value into an icon scale and a content fade through the functions in
 * namespace studio, then asks the confetti layer to repaint; that layer reads its pieces back from
 * the dialog. Content, veil and confetti are stacked in that order, and the last two ignore the
 * mouse so the button stays reachable. showStudioSuccess builds the dialog and waits for the
 * overlay to finish.
 */
#include "studio_success.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "core/ui/curves.h"
#include "core/ui/icon.h"
#include "core/ui/overlay.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/studio/studio_kit.h"
#include "widgets/studio/studio_text.h"

namespace {
// Empty margin around the card for its glow. The layout margins, the card's rectangle and the
// confetti origin are all built on it, so a change here moves them together.
constexpr double kSuccessShadowRoom = 14;

// Used for both the card and the veil: if the two differed, the veil would show as a patch over
// the content.
QColor successCard(bool dark) { return dark ? argb(0xFF111320) : argb(0xFFFFFFFF); }

// The gradient disc of the badge with its icon.
class SuccessIconDisc : public QWidget {
 public:
  SuccessIconDisc(const LuxColors& colors, QString icon) : colors_(colors), icon_(std::move(icon)) {
    setFixedSize(62, 62);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(colors_.grad(r));
    p.drawEllipse(r);
    drawIcon(p, r, icon_, Qt::white, 34);
  }

 private:
  LuxColors colors_;
  QString icon_;
};

// The card's own colour laid over the content while it fades in: the content shows through as if its
// opacity rose (an effect on the content would fight the effects of the widgets inside it).
class ContentVeil : public QWidget {
 public:
  explicit ContentVeil(QWidget* parent, QColor card) : QWidget(parent), card_(card) {
    // The veil lies over the button, so taps have to pass through it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  void setShown(double u) {
    if (u == shown_) return;
    shown_ = u;
    update();
  }
  double shown() const { return shown_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (shown_ >= 1) return;
    QPainter p(this);
    p.fillRect(rect(), withOpacity(card_, 1 - shown_));
  }

 private:
  QColor card_;
  double shown_ = 0;
};

// The confetti over the card, taking no taps.
class ConfettiLayer : public QWidget {
 public:
  explicit ConfettiLayer(StudioSuccess* owner) : QWidget(owner), owner_(owner) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const auto pieces = owner_->confettiNow();
    if (pieces.isEmpty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The origin is in the dialog's coordinates, which match this layer's because resizeEvent
    // gives it the dialog's whole rectangle.
    const QPointF o = owner_->confettiOrigin();
    for (const auto& c : pieces) {
      const QRectF r = c.rect.translated(o);
      p.save();
      // Moving the origin to the piece's centre makes it spin in place; save and restore keep its
      // turn and opacity from reaching the next piece.
      p.translate(r.center());
      p.rotate(qRadiansToDegrees(c.angle));
      p.setOpacity(c.opacity);
      p.setBrush(c.color);
      p.drawRoundedRect(QRectF(-r.width() / 2, -r.height() / 2, r.width(), r.height()), 2, 2);
      p.restore();
    }
  }

 private:
  StudioSuccess* owner_;
};

QString spansHtml(const QList<StudioSpan>& spans) {
  QString html;
  for (const StudioSpan& s : spans) {
    QString style;
    if (s.weight > 0) style += QStringLiteral("font-weight:%1;").arg(s.weight);
    if (s.color) style += QStringLiteral("color:%1;").arg(s.color->name(QColor::HexRgb));
    // Escape first, then turn newlines into breaks; the other way round the break tags would be
    // escaped and shown as text.
    QString text = s.text.toHtmlEscaped();
    text.replace(u'\n', QStringLiteral("<br>"));
    // The two-argument arg() fills both places in one pass, so a percent sign followed by a digit
    // in the text is not taken for a placeholder.
    html += style.isEmpty() ? text : QStringLiteral("<span style=\"%1\">%2</span>").arg(style, text);
  }
  return html;
}
}  // namespace

// ---- timeline maths -------------------------------------------------------------------------------

namespace studio {
// Zero up to t = 0.5, then a springing rise that passes 1 and settles there at t = 0.85, which is
// 1.1 s to 1.87 s. The curve is static because its setup is the same for each call.
double successIconScale(double t) {
  static const QEasingCurve elastic = [] {
    QEasingCurve c(QEasingCurve::OutElastic);
    c.setAmplitude(1.0);
    c.setPeriod(0.4);
    return c;
  }();
  return elastic.valueForProgress(std::clamp((t - 0.5) / 0.35, 0.0, 1.0));
}

double successContentShown(double t) { return curves::apply(curves::easeOut(), (t - 0.55) / 0.35); }

// At the end 1.0 is returned outright: (1 - 0.55) / 0.45 can round to just under 1, and
// studioConfetti would then still return pieces on the final frame.
double successConfettiFlight(double t) { return t >= 1 ? 1.0 : std::clamp((t - 0.55) / 0.45, 0.0, 1.0); }
}  // namespace studio

QList<StudioConfettiPiece> studioConfetti(double b, const LuxColors& colors) {
  QList<StudioConfettiPiece> out;
  // Written as a negated range so that a NaN yields an empty list too.
  if (!(b > 0 && b < 1)) return out;
  const QList<QColor> g = colors.gradColors();
  const QColor accent = colors.accent();
  const QList<QColor> hues = {g.value(0, accent), g.value(1, accent), g.value(2, accent), colors.teal(),
                              colors.amber()};
  const double eased = curves::apply(curves::easeOut(), b);
  // Pieces leave 22.5 degrees apart, with reaches of 70, 92, 114 and 136 in turn, and drop by 60 *
  // b * b. At b = 0.5 piece 1 is out by 92 times the eased value, has fallen 15, turned 3 radians
  // further and is half transparent.
  for (int i = 0; i < 16; ++i) {
    const double a = i / 16.0 * 2 * M_PI;
    const double r = ((i % 4) * 22 + 70) * eased;
    const QSizeF size = i % 2 ? QSizeF(5, 5) : QSizeF(7, 11);
    out << StudioConfettiPiece{QRectF(QPointF(std::cos(a) * r, std::sin(a) * r + 60 * b * b), size),
                               a + 6 * b, 1 - b, hues[i % 5]};
  }
  return out;
}

// ---- steps ----------------------------------------------------------------------------------------

StudioSuccessSteps::StudioSuccessSteps(const LuxColors& colors, QStringList steps, int current,
                                       QWidget* parent)
    : QWidget(parent), colors_(colors), steps_(std::move(steps)), current_(current) {
  setFixedHeight(50);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// A current_ at or past the step count makes each step done, and a negative one makes each step
// later, so neither needs a check.
StudioSuccessSteps::Step StudioSuccessSteps::stepOf(int i) const {
  return i < current_ ? Step::done : (i == current_ ? Step::current : Step::later);
}

// Circles sit in the middle of equal columns: at width 300 with 3 steps a column is 100, so step 1
// spans x 137 to 163. The max(1, ...) avoids dividing by zero for an empty list.
QRectF StudioSuccessSteps::circleRect(int i) const {
  const double col = width() / double(std::max<qsizetype>(1, steps_.size()));
  return {col * (i + 0.5) - 13, 0, 26, 26};
}

// Centred on the border between two columns: with 100-pixel columns bar 0 spans x 91 to 109. Its y
// of 12 to 14 is the middle of the 26-pixel circles.
QRectF StudioSuccessSteps::barRect(int i) const {
  const double col = width() / double(std::max<qsizetype>(1, steps_.size()));
  return {col * (i + 1) - 9, 12, 18, 2};
}

QColor StudioSuccessSteps::barColour(int i) const {
  return stepOf(i) == Step::done ? colors_.green() : colors_.surface2();
}

void StudioSuccessSteps::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const qsizetype n = steps_.size();
  const double col = width() / double(std::max<qsizetype>(1, n));
  for (int i = 0; i + 1 < n; ++i) {
    p.setPen(Qt::NoPen);
    p.setBrush(barColour(i));
    p.drawRoundedRect(barRect(i), 2, 2);
  }
  for (int i = 0; i < n; ++i) {
    const QRectF c = circleRect(i);
    // Reset on each pass, because the label below leaves a text pen set that would outline the
    // next circle.
    p.setPen(Qt::NoPen);
    switch (stepOf(i)) {
      case Step::done:
        p.setBrush(colors_.green());
        p.drawEllipse(c);
        drawIcon(p, c, QStringLiteral("check"), Qt::white, 14);
        break;
      case Step::current:
        p.setBrush(alignedGradient({-1, -1}, {1, 1}, evenStops(colors_.gradColors())));
        p.drawEllipse(c);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(c.center() - QPointF(4, 4), QSizeF(8, 8)));
        break;
      case Step::later:
        p.setBrush(colors_.surface2());
        p.drawEllipse(c);
        p.setFont(luxTextFont(11, 800));
        p.setPen(colors_.textMuted());
        p.drawText(c, Qt::AlignCenter, luxBn(i + 1));
        break;
    }
    const QFont f = luxTextFont(10.5, 700);
    p.setFont(f);
    p.setPen(i <= current_ ? colors_.text() : colors_.textMuted());
    const QRectF label(col * i + 2, c.bottom() + 5, col - 4, height() - c.bottom() - 5);
    p.drawText(label, Qt::AlignHCenter | Qt::AlignTop,
               QFontMetricsF(f).elidedText(steps_[i], Qt::ElideRight, label.width()));
  }
}

// ---- dialog ---------------------------------------------------------------------------------------

StudioSuccess::StudioSuccess(QString badge, QString title, QList<StudioSpan> body, QStringList steps,
                             int current, QString button, QString icon, QWidget* parent)
    : PaintedWidget(parent), colors_(LuxColors::current()) {
  const LuxColors& c = colors_;
  auto* lay = new QVBoxLayout(this);
  const int room = int(kSuccessShadowRoom);
  // Each margin is padding inside the card plus the glow's room outside it, so 22 becomes 36.
  lay->setContentsMargins(22 + room, 28 + room, 22 + room, 20 + room);
  lay->setSpacing(0);

  iconDisc_ = new SuccessIconDisc(c, icon);
  iconFx_ = new studio::MotionEffect(this);
  iconDisc_->setGraphicsEffect(iconFx_);
  auto* ring = new LuxRing(c, 1, 92, 6, iconDisc_);
  lay->addWidget(ring, 0, Qt::AlignHCenter);

  content_ = new QWidget;
  auto* col = new QVBoxLayout(content_);
  col->setContentsMargins(0, 26, 0, 0);
  col->setSpacing(0);
  auto* chip = studio::textLabel(badge, 11, 800, c.accentText(), 0, false);
  QFont cf = chip->font();
  cf.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
  chip->setFont(cf);
  chip->setObjectName(QStringLiteral("successBadge"));
  // The selector matches the object name set just before, so the two must change together. HexArgb
  // keeps the alpha of the tints, which a plain RGB name would drop.
  chip->setStyleSheet(
      QStringLiteral("#successBadge{color:%1;background:%2;border:1px solid %3;border-radius:10px;"
                     "padding:3px 12px;}")
          .arg(c.accentText().name(QColor::HexArgb), withAlphaPct(c.accent(), 14).name(QColor::HexArgb),
               withAlphaPct(c.accent(), 35).name(QColor::HexArgb)));
  col->addWidget(chip, 0, Qt::AlignHCenter);
  col->addSpacing(10);
  auto* titleLabel = new QLabel;
  titleLabel->setTextFormat(Qt::PlainText);
  titleLabel->setText(title);
  titleLabel->setWordWrap(true);
  titleLabel->setAlignment(Qt::AlignCenter);
  titleLabel->setFont(luxSerif(c.text(), 21).font());
  titleLabel->setStyleSheet(
      QStringLiteral("color:%1;background:transparent").arg(c.text().name(QColor::HexArgb)));
  titleLabel->setObjectName(QStringLiteral("successTitle"));
  col->addWidget(titleLabel);
  col->addSpacing(8);
  auto* bodyLabel = new QLabel;
  bodyLabel->setObjectName(QStringLiteral("successBody"));
  bodyLabel->setTextFormat(Qt::RichText);
  bodyLabel->setTextInteractionFlags(Qt::NoTextInteraction);
  bodyLabel->setWordWrap(true);
  bodyLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  bodyLabel->setFont(luxTextFont(12.5));
  bodyLabel->setStyleSheet(
      QStringLiteral("color:%1;background:transparent").arg(c.textMuted().name(QColor::HexArgb)));
  bodyLabel->setText(QStringLiteral("<div align=\"center\" style=\"line-height:20px\">") + spansHtml(body) +
                     QStringLiteral("</div>"));
  col->addWidget(bodyLabel);
  col->addSpacing(16);
  steps_ = new StudioSuccessSteps(c, std::move(steps), current);
  col->addWidget(steps_);
  col->addSpacing(18);
  button_ = new LuxGradientButton(
      c, button, {.onTap = [this]() { OverlayHost::close(this); }, .height = 50, .fontSize = 15});
  col->addWidget(button_);
  lay->addWidget(content_);

  // Created after the content so they stack above it, and before the timeline is watched, since
  // frame() uses both.
  veil_ = new ContentVeil(this, successCard(c.isDark));
  confetti_ = new ConfettiLayer(this);
  timeline_ = driver(2200, AnimDriver::Mode::Once);
  // The card drawn by paintEvent does not change with time, so ticks need not repaint it; frame()
  // refreshes the moving parts.
  timeline_->setRepaintOnTick(false);
  timeline_->watch(this, [this]() { frame(); });
  timeline_->start();
  frame();
}

double StudioSuccess::progress() const { return timeline_->peek(); }

QList<StudioConfettiPiece> StudioSuccess::confettiNow() const {
  return studioConfetti(studio::successConfettiFlight(progress()), colors_);
}

QPointF StudioSuccess::confettiOrigin() const { return {width() / 2.0, kSuccessShadowRoom + 70}; }

void StudioSuccess::frame() {
  const double t = progress();
  const double s = studio::successIconScale(t);
  const QPointF c(31, 31);
  QTransform icon;
  // Scales about (31, 31), the centre of the 62-pixel disc; without the two translations it would
  // grow out of its top-left corner.
  icon.translate(c.x(), c.y());
  icon.scale(s, s);
  icon.translate(-c.x(), -c.y());
  iconFx_->setTransform(icon);
  // The scale is 0 for the first half of the timeline, and there the disc is hidden outright
  // instead of being drawn with a collapsed transform.
  iconFx_->setOpacity(s <= 0 ? 0 : 1);
  const double u = studio::successContentShown(t);
  static_cast<ContentVeil*>(veil_)->setShown(u);
  // Slides down into place; the room below shrinks as it moves, so the card keeps its height.
  const int shift = int(std::lround((1 - u) * 12));
  // The top and bottom margins go from 26 and 0 to 14 and 12. Their sum stays 26, so
  // heightForWidth() does not change during the entrance.
  content_->layout()->setContentsMargins(0, 14 + shift, 0, 12 - shift);
  // The veil is not in the layout, so it has to be fitted to the content by hand.
  veil_->setGeometry(content_->geometry());
  confetti_->update();
}

int StudioSuccess::heightForWidth(int w) const { return layout()->totalHeightForWidth(w); }

QSize StudioSuccess::sizeHint() const { return {420, heightForWidth(420)}; }

void StudioSuccess::resizeEvent(QResizeEvent*) {
  veil_->setGeometry(content_->geometry());
  // Raised in this order, the confetti ends up on top of the veil.
  veil_->raise();
  confetti_->setGeometry(rect());
  confetti_->raise();
}

double StudioSuccess::contentShown() const { return static_cast<ContentVeil*>(veil_)->shown(); }

void StudioSuccess::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF card = QRectF(rect()).adjusted(kSuccessShadowRoom, kSuccessShadowRoom, -kSuccessShadowRoom,
                                              -kSuccessShadowRoom);
  paintBoxShadows(p, card, 30, {BoxShadow{withAlphaPct(colors_.accent(), 30), {}, 50, -10}});
  p.setPen(QPen(withAlphaPct(colors_.accent(), 35), 1));
  p.setBrush(successCard(colors_.isDark));
  p.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 30, 30);
}

// The parameters stand in another order than the constructor's, and four of them are QStrings, so
// a mix-up would still compile.
QCoro::Task<> showStudioSuccess(const QWidget* context, QString badge, QList<StudioSpan> body,
                                QStringList steps, int current, QString title, QString button, QString icon) {
  auto* dialog = new StudioSuccess(std::move(badge), std::move(title), std::move(body), std::move(steps),
                                   current, std::move(button), std::move(icon));
  // The barrier's colour, black at 60 % (0x99 of 0xFF), travels as a property and is set before
  // the dialog is handed over.
  dialog->setProperty("barrierColor", QColor::fromRgba(0x99000000));
  co_await showAppDialog(context, dialog, false);
}
