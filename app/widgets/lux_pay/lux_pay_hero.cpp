// The payment pages' order summary and the order-submitted dialog.
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <array>
#include <cmath>

#include "core/ui/anim_driver.h"
#include "core/ui/curves.h"
#include "core/ui/icon.h"
#include "core/ui/image_cache.h"
#include "core/ui/overlay.h"
#include "core/ui/paint_fx.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux/lux_loop.h"
#include "widgets/lux/lux_motion.h"
#include "widgets/lux/lux_pill_label.h"
#include "widgets/lux_pay/lux_pay.h"
#include "widgets/colour_label.h"
#include "widgets/line_clamped_text.h"

namespace {

// Draws the order card at the top of a payment page and the dialog shown once an order is in. The
// hero stacks a painted backdrop under an ordinary row of covers and texts; its loop asks just the
// backdrop to repaint, and the backdrop reads the loop's value back through the hero while
// painting. The covers start from cached pictures or a drawn face and repaint themselves as loads
// come in. The dialog half is a card that fades and grows in around a springing badge, and
// luxPaySuccess() waits until it is closed.
constexpr double kHeroPi = 3.14159265358979323846;
// Added to the row's margins, to the minimum height and to the backdrop's inset, so the three must
// keep using the same value or the texts slide off the painted card.
constexpr int kHeroGlowReach = 12;  // room kept around the card for the kit's glow

// The card's gradient and drifting glows at loop value t.
class HeroBackdrop : public QWidget {
 public:
  HeroBackdrop(LuxPayHero* hero, BoxShadows glow) : QWidget(hero), hero_(hero), glow_(std::move(glow)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The widget is larger than the card by the reach on each side, since a widget cannot paint
    // outside its own rectangle and the glow has to fall somewhere.
    const QRectF card =
        QRectF(rect()).adjusted(kHeroGlowReach, kHeroGlowReach, -kHeroGlowReach, -kHeroGlowReach);
    // Painted before the clip below is set; after it, the glow outside the card would be cut away.
    paintBoxShadows(p, card, 24, glow_);
    const double t = hero_->loop() ? hero_->loop()->t() : 0.0;
    // One full turn as t goes from 0 to 1, so the sway and both glows end where they began and the
    // loop restarts without a jump.
    const double a = 2 * kHeroPi * t;
    // The gradient's direction sways about the diagonal.
    const double angle = kHeroPi / 4 + 0.35 * std::sin(a);
    const QPointF c = card.center();
    // Half the card's diagonal, so the gradient line is as long as the diagonal at whatever angle.
    // A card of 336 by 172 gives about 189; at t = 0 the angle is 45° and d is about (133, 133).
    // The sway of 0.35 radians is about 20° either way, so the line stays between roughly 25° and
    // 65°.
    const double r = std::hypot(card.width(), card.height()) / 2;
    const QPointF d(std::cos(angle) * r, std::sin(angle) * r);
    QLinearGradient g(c - d, c + d);
    g.setColorAt(0, QColor::fromRgba(0xFF2A1B7A));
    g.setColorAt(0.55, QColor::fromRgba(0xFF5B2A9E));
    g.setColorAt(1, QColor::fromRgba(0xFF7A1F5C));
    QPainterPath shape;
    shape.addRoundedRect(card, 24, 24);
    // The glows below are filled as plain rectangles, and this clip is what keeps them inside the
    // rounded corners.
    p.setClipPath(shape);
    p.fillPath(shape, g);
    // Two soft glows circling once per loop.
    const double drift = std::min(card.width(), card.height()) * 0.12;
    // The second centre subtracts the offset that the first one adds, so the glows move in
    // opposite directions. With a card 172 high and wider than that, the offset is 0.12 * 172,
    // about 21 pixels.
    const std::array<std::pair<QPointF, QColor>, 2> glows = {
        std::pair{QPointF(card.right() - card.width() * 0.18 + drift * std::cos(a),
                          card.top() + card.height() * 0.12 + drift * std::sin(a)),
                  QColor::fromRgba(0x66FF5FA2)},
        std::pair{QPointF(card.left() + card.width() * 0.16 - drift * std::cos(a),
                          card.bottom() - card.height() * 0.1 - drift * std::sin(a)),
                  QColor::fromRgba(0x552FD3C0)}};
    const double radius = std::max(card.width(), card.height()) * 0.42;
    for (const auto& [centre, colour] : glows) {
      QRadialGradient rg(centre, radius);
      rg.setColorAt(0, colour);
      // Same hue with no alpha, so the glow thins out to nothing at its radius. Past the radius
      // the gradient goes on with this last, clear colour, which is why the whole card can be
      // filled.
      QColor rim = colour;
      rim.setAlpha(0);
      rg.setColorAt(1, rim);
      p.fillRect(card, rg);
    }
  }

 private:
  LuxPayHero* hero_;
  BoxShadows glow_;
};

// Up to four covers fanned out, the first on top; pictures from the image cache, the kit's face
// while one loads or has none.
class HeroFan : public QWidget {
 public:
  static constexpr double kW = 92, kH = 132;
  // Built without a parent; the hero's row adopts it. The size is fixed here from the number of
  // covers and does not change when pictures arrive.
  explicit HeroFan(const QList<Json>& covers) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    for (int i = 0; i < covers.size() && i < LuxPayHero::kMaxCovers; ++i) {
      const Json& s = covers[i];
      Entry e;
      e.title = asText(json::at(s, "story_title"));
      e.url = LuxCover::addressOf(s);
      entries_.push_back(e);
    }
    // The decode size keeps the cover's proportions: 240 wide gives int(240 * 132 / 92) = 344
    // high. The same size is used for the cache lookup and for the load.
    const QSize decode(LuxPayHero::kCoverCacheWidth, int(LuxPayHero::kCoverCacheWidth * kH / kW));
    // Runs after the list is complete. The load callback keeps an index rather than a reference to
    // an entry, and checks it against the size before storing the picture.
    for (size_t i = 0; i < entries_.size(); ++i) {
      const QString url = entries_[i].url;
      // An entry skipped here keeps a null image, which paintEvent() takes as the sign to draw the
      // face with the title.
      if (!ImageCache::isFetchable(url)) continue;
      // Asking the cache first lets a picture that is already decoded show in the first paint,
      // without a moment of the drawn face.
      entries_[i].image = ImageCache::instance().cached(url, decode);
      if (entries_[i].image.isNull())
        ImageCache::instance().load(url, decode, this, [this, i](const QImage& img) {
          if (i < entries_.size()) entries_[i].image = img;
          update();
        });
    }
    const int n = int(entries_.size());
    // The 26 is a margin of 13 on each side for the tilt and the shadow, matched by the 13 in the
    // centres below. Four covers give 92 + 48 + 26 = 166 by 132 + 24 + 26 = 182; with no covers
    // the fan still takes 118 by 158.
    setFixedSize(int(kW + 16 * std::max(0, n - 1) + 26), int(kH + 8 * std::max(0, n - 1) + 26));
  }
  int count() const { return int(entries_.size()); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The last first, so the first lies on top.
    for (int i = int(entries_.size()) - 1; i >= 0; --i) {
      // Each cover is 92 % of the one before it: the fourth is 0.92³, about 0.78, so roughly 72 by
      // 103.
      const double k = std::pow(0.92, i);
      const QSizeF size(kW * k, kH * k);
      // Steps 16 right and 8 down per cover: the first is centred at (59, 79), the fourth at (107,
      // 103).
      const QPointF centre(13 + kW / 2 + 16 * i, 13 + kH / 2 + 8 * i);
      // The move, the turn and the clip belong to one cover; without the restore at the end they
      // would pile up on the next one.
      p.save();
      p.translate(centre);
      p.rotate(LuxPayHero::coverAngle(i));
      const QRectF box(-size.width() / 2, -size.height() / 2, size.width(), size.height());
      // The shadow goes down before the clip, which would otherwise hide the part of it outside
      // the cover.
      paintBoxShadows(p, box, 10, {BoxShadow{QColor::fromRgba(0x66000000), QPointF(0, 6), 14, 0}});
      QPainterPath clip;
      clip.addRoundedRect(box, 10, 10);
      p.setClipPath(clip);
      const Entry& e = entries_[size_t(i)];
      if (!e.image.isNull())
        p.drawImage(box, e.image);
      else
        LuxCover::paintFace(p, box, e.title);
      p.restore();
    }
  }

 private:
  struct Entry {
    QString title;
    QString url;
    QImage image;
  };
  std::vector<Entry> entries_;
};

}  // namespace

LuxPayHero::LuxPayHero(const LuxColors& colors, const QList<Json>& covers, qint64 amount,
                       const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Kept out of the layout: resizeEvent() gives it its size and lower() puts it under the rest. It
  // must exist before the loop, whose callback updates it.
  background_ = new HeroBackdrop(this, colors.glow());
  background_->setObjectName(QStringLiteral("heroBackground"));
  // The loop moves the background only; covers and texts stay as built.
  loop_ = new LuxLoop(this, kLoopMs, [this]() { background_->update(); });

  auto* row = new QHBoxLayout(this);
  // These come to 26, 26, 30 and 28: the glow's reach plus the padding inside the painted card.
  row->setContentsMargins(kHeroGlowReach + 14, kHeroGlowReach + 14, kHeroGlowReach + 18, kHeroGlowReach + 16);
  row->setSpacing(14);
  auto* fan = new HeroFan(covers);
  fan->setObjectName(QStringLiteral("heroFan"));
  // Held as a plain QWidget because HeroFan is local to this source; shownCovers() casts it back,
  // so nothing but a HeroFan may be stored here.
  fan_ = fan;
  row->addWidget(fan, 0, Qt::AlignVCenter);

  auto* col = new QVBoxLayout;
  col->setSpacing(4);
  // White text on a see-through white pill.
  auto* chip = new LuxPillLabel(QStringLiteral("✦ আপনার অর্ডার"),
                                {.font = luxTextFont(11.5, 700),
                                 .padding = QMargins(10, 3, 10, 3),
                                 .fill = [](const QRectF&) { return QBrush(withAlphaPct(Qt::white, 16)); },
                                 .edge = withAlphaPct(Qt::white, 28)});
  col->addWidget(chip, 0, Qt::AlignLeft);
  col->addSpacing(2);
  // The texts take the row's spare width; each asks at least for its lines at the hinted width.
  const ClampFit fit{
      .padHeight = 0, .narrowest = 1, .least = ClampFit::Least::atHint, .across = QSizePolicy::Expanding};
  auto* t = new LineClampedText(title, luxSerif(Qt::white, 19, {.weight = 800, .height = 1.25}).font(),
                                Qt::white, 2, 0, fit);
  t->setObjectName(QStringLiteral("heroTitle"));
  col->addWidget(t);
  title_ = title;
  subtitle_ = subtitle;
  // An empty subtitle gets no label at all, so it leaves no gap. showsSubtitle() depends on this,
  // as it looks for a child with the object name set below.
  if (!subtitle.isEmpty()) {
    auto* sub = new LineClampedText(subtitle, luxTextFont(12.5), withAlphaPct(Qt::white, 78), 1, 0, fit);
    sub->setObjectName(QStringLiteral("heroSubtitle"));
    col->addWidget(sub);
  }
  col->addSpacing(4);
  col->addWidget(colourLabel(QStringLiteral("মোট"), luxTextFont(11.5), withAlphaPct(Qt::white, 70)));
  // The amount goes in as a number with a function that formats it, so the steps of the count can
  // be written with the same sign and digits as the final value.
  amount_ = new LuxCountUp(amount, luxSerif(Qt::white, 30, {.weight = 800, .height = 1.1}), QString(),
                           [](qint64 n) { return QStringLiteral("৳") + luxBn(n); });
  amount_->setObjectName(QStringLiteral("heroAmount"));
  col->addWidget(amount_);
  auto* promise = new QHBoxLayout;
  promise->setSpacing(4);
  promise->addWidget(new Icon(QStringLiteral("bolt"), 16, QColor::fromRgba(0xFFFFD36B)));
  promise->addWidget(colourLabel(QStringLiteral("জমা দিলেই সঙ্গে সঙ্গে পড়া শুরু"), luxTextFont(11.5),
                                 withAlphaPct(Qt::white, 85)),
                     1);
  col->addLayout(promise);
  row->addLayout(col, 1);
  // Keeps the backdrop beneath the fan and the texts, whatever order the children were added in.
  background_->lower();
}

void LuxPayHero::setAmount(qint64 amount) { amount_->setValue(amount); }
int LuxPayHero::shownCovers() const { return static_cast<HeroFan*>(fan_)->count(); }
QString LuxPayHero::title() const { return title_; }
bool LuxPayHero::showsSubtitle() const {
  return findChild<QWidget*>(QStringLiteral("heroSubtitle")) != nullptr;
}
QString LuxPayHero::subtitle() const { return subtitle_; }

QSize LuxPayHero::sizeHint() const {
  // The layout's height already includes the margins. The floor is 2 * 12 + 172 = 196, used when
  // the contents need less; four covers alone need 182 + 26 + 28 = 236.
  return {360, std::max(layout()->sizeHint().height(), 2 * kHeroGlowReach + 172)};
}
QSize LuxPayHero::minimumSizeHint() const { return {260, sizeHint().height()}; }

void LuxPayHero::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Covers the whole widget, margins included, so that the glow has its room.
  background_->setGeometry(rect());
}

// ---- order-submitted dialog -----------------------------------------------------------------------

namespace {

// The spring badge: a full ring around a green-to-teal disc with a white check, scaled by the
// elastic curve over 700 ms.
class SuccessBadge : public QWidget {
 public:
  static constexpr double kSide = 92;
  explicit SuccessBadge(const LuxColors& colors)
      : ring_{1.0, colors.surface2(), colors.gradColors(), 5}, green_(colors.green()), teal_(colors.teal()) {
    // Fixed, because the badge is scaled in the painter and the layout around it must not move
    // during the spring.
    setFixedSize(int(kSide), int(kSide));
    setAttribute(Qt::WA_TranslucentBackground);
    spring_ = new AnimDriver(this, 700, AnimDriver::Mode::Once);
    spring_->start();
  }
  // The elastic curve rises past 1 and swings back before it settles, so the badge is briefly
  // larger than its final size.
  double scaleNow() const {
    QEasingCurve c(QEasingCurve::OutElastic);
    return c.valueForProgress(spring_->value());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = scaleNow();
    // The spring starts from 0, where there is nothing to see and the scaling could not be
    // inverted.
    if (s <= 0.001) return;
    // Moving to the centre, scaling and moving back makes the badge grow from its middle instead
    // of its top left corner.
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(s, s);
    p.translate(-width() / 2.0, -height() / 2.0);
    ring_.paint(p, QSizeF(size()));
    // The inset of 14 leaves a disc of 92 - 28 = 64 inside the ring, and the check is 0.6 of that,
    // about 38.
    const QRectF disc = QRectF(rect()).adjusted(14, 14, -14, -14);
    QLinearGradient g(disc.topLeft(), disc.bottomRight());
    g.setColorAt(0, green_);
    g.setColorAt(1, teal_);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(disc);
    drawIcon(p, disc, QStringLiteral("check"), Qt::white, disc.width() * 0.6);
  }

 private:
  LuxRing::Painter ring_;
  QColor green_, teal_;
  AnimDriver* spring_;
};

// The dialog's panel. One driver of 280 ms feeds both the opacity, through step(), and the size of
// the painted panel, through paintEvent(), on the same curve; the badge springs on a driver of its
// own.
class SuccessCard : public QWidget {
 public:
  explicit SuccessCard(const LuxColors& colors) : colors_(colors) {
    setObjectName(QStringLiteral("paySuccessCard"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 26, 24, 22);
    col->setSpacing(8);
    col->addWidget(new SuccessBadge(colors), 0, Qt::AlignHCenter);
    auto* party = colourLabel(QStringLiteral("🎉"), luxTextFont(26), colors.text());
    col->addWidget(party, 0, Qt::AlignHCenter);
    auto* title = colourLabel(QStringLiteral("অর্ডার জমা হয়েছে!"),
                              luxSerif(colors.text(), 21, {.weight = 800}).font(), colors.text());
    title->setObjectName(QStringLiteral("successTitle"));
    col->addWidget(title, 0, Qt::AlignHCenter);
    auto* body = colourLabel(
        QStringLiteral("বইগুলো এখনই পড়তে পারবেন — লাইব্রেরির \"কেনা বই\"-তে পাবেন। TxID পরে যাচাই করা হবে।"),
        luxTextFont(13.5), colors.textSoft());
    body->setWordWrap(true);
    body->setAlignment(Qt::AlignHCenter);
    col->addWidget(body);
    col->addSpacing(8);
    LuxGradientButtonOptions o;
    o.height = 50;
    // Closing through the overlay host is what lets the wait in luxPaySuccess() end.
    o.onTap = [this]() { OverlayHost::close(this, true); };
    auto* ok = new LuxGradientButton(colors, QStringLiteral("ঠিক আছে"), o);
    ok->setObjectName(QStringLiteral("successOk"));
    col->addWidget(ok);
    // The effect covers the card together with its children, so texts, badge and button fade in as
    // one. The widget owns it once it is set.
    fade_ = new QGraphicsOpacityEffect(this);
    fade_->setOpacity(0);
    setGraphicsEffect(fade_);
    enter_ = new AnimDriver(this, 280, AnimDriver::Mode::Once);
    enter_->onTick([this]() { step(); });
    enter_->onFinished([this]() {
      // Fully in: drawn directly from now on.
      setGraphicsEffect(nullptr);
      // Removing the effect deletes it, so the pointer is cleared at once; step() tests it and
      // does nothing from then on.
      fade_ = nullptr;
      update();
    });
    enter_->start();
    // Applies the starting values now instead of waiting for the first tick.
    step();
  }
  // The body text wraps, so the height depends on the width; the layout is asked for the height at
  // the preferred 360.
  QSize sizeHint() const override { return {360, layout()->heightForWidth(360)}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override { return layout()->heightForWidth(w); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Grows from 92 % to full size about the centre.
    const double v = curves::apply(curves::easeOutCubic(), enter_->value());
    // Halfway along the curve this is 0.92 + 0.04 = 0.96. The scale acts on this painter only: the
    // panel grows, while the labels and the button stay at their final places and sizes.
    const double k = 0.92 + 0.08 * v;
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(k, k);
    p.translate(-width() / 2.0, -height() / 2.0);
    p.setPen(QPen(colors_.border2(), 1));
    p.setBrush(colors_.surface());
    // Half a pixel in, so the one-pixel border lies fully inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 24, 24);
  }

 private:
  void step() {
    if (!fade_) return;
    fade_->setOpacity(curves::apply(curves::easeOutCubic(), enter_->value()));
    update();
  }
  LuxColors colors_;
  QGraphicsOpacityEffect* fade_;
  AnimDriver* enter_;
};

}  // namespace

QCoro::Task<> luxPaySuccess(QWidget* context) {
  // The mode of this moment: a later switch does not recolour the open dialog.
  const LuxColors colors(ThemeNotifier::isDarkMode.value());
  // The card is created without a parent and handed to the dialog. It keeps its own copy of the
  // colours, and whatever the dialog returns is dropped.
  co_await showAppDialog(context, new SuccessCard(colors));
}
