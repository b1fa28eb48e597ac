/*
 * Shows a reader's certificate for one record, lets them choose its design and language, and
 * exports it as a PNG to the gallery or through sharing. The record and the two choices are
 * gathered into one set of inputs, from which the card on the page and the exported picture are
 * painted; the full view gets a card made from the same values. A choice updates the existing
 * widgets and is stored, while a theme change rebuilds the page around the kept stage and scroll
 * list. Exports pass through a busy state first, so that the spinner is on screen before the long
 * paint blocks the event loop.
 */
#include "certificate_screen.h"

#include <QApplication>
#include <QCoreApplication>
#include <QClipboard>
#include <QEvent>
#include <QGestureEvent>
#include <QNativeGestureEvent>
#include <QPinchGesture>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRect>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

#include "build_settings.h"
#include "widgets/certificate/cert_motion.h"
#include "widgets/certificate/cert_texts.h"
#include "core/ui/follow_theme.h"
#include "core/ui/hover_button.h"
#include "core/bn_text.h"
#include "core/clock.h"
#include "core/files.h"
#include "core/json_fields.h"
#include "core/prefs.h"
#include "core/ui/max_width_column.h"
#include "core/ui/anim_driver.h"
#include "core/ui/flow_layout.h"
#include "core/ui/curves.h"
#include "core/ui/fonts.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/navigator.h"
#include "core/ui/page_guard.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "core/ui/scroll_list.h"
#include "core/ui/share_fallback.h"
#include "platform/platform.h"
#include "services/session.h"
#include "theme/app_theme.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_icons.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/report/report_pdf.h"
#include "core/ui/toast.h"
#include "core/ui/tap_widget.h"

namespace {

// The first gold is for text, icons and tints on the page, the second marks the selected design
// tile, and the brown is the ink used on gold fills.
const QColor kPageGold = argb(0xFFD4AF37);
const QColor kPickGold = argb(0xFFE0B23C);
const QColor kDarkBrown = argb(0xFF3B2606);

// The colours of one tile's miniature: start and end form its gradient, ink draws the border and
// the marks on it. They are plain numbers and a UTF-8 pointer so that the table can be constexpr;
// conversion to QColor and QString happens when painting.
struct EditionLook {
  CertEdition edition;
  const char* name;
  quint32 start, end, ink;
};
// Tiles appear in this order, but a choice is carried by the edition field and not by the
// position. A design whose enum value lies above 2 would also need the bound in _loadPrefs raised,
// or the stored choice would come back as 2.
constexpr EditionLook kEditionLooks[] = {
    {CertEdition::obsidian, "রয়্যাল অবসিডিয়ান", 0xFF0B0B10, 0xFF2A2318, 0xFFD4AF37},
    {CertEdition::ivory, "আইভরি ও নেভি", 0xFFFBF6EA, 0xFFEDE3C8, 0xFF1E3A8A},
    {CertEdition::emerald, "এমেরাল্ড ও গোল্ড", 0xFF053B2C, 0xFF0E6B4E, 0xFFD4AF37},
};

// Runs from the top left to the bottom right corner of the given box, so the share button and the
// language segment get the same gold at their own sizes.
QLinearGradient certGoldGradient(const QRectF& box) {
  QLinearGradient g(box.topLeft(), box.bottomRight());
  g.setStops(evenStops({argb(0xFFF6CF5A), argb(0xFFE0A82E), argb(0xFFC8901A)}));
  return g;
}

// The card on its stage, in three layers: the glow behind, the card scaled to the width (never up) and
// entering once, the sparkles over it. Children paint over their parent, so the card is a layer of
// its own between the two. A tap on the card opens the full view.
class CertStage : public TapWidget {
 public:
  // The layers are created from back to front, since later siblings are painted over earlier ones.
  // The glow must also exist before the card, because the card's entrance reports back to
  // coverGlow, which talks to the glow.
  CertStage(CertificateInputs in, std::function<void()> onTap) : TapWidget(std::move(onTap)) {
    setObjectName(QStringLiteral("certStage"));
    setCursor(Qt::PointingHandCursor);
    breath_ = new certmotion::GoldBreath(this);
    breath_->setObjectName(QStringLiteral("certGlow"));
    card_ = new CardLayer(this, std::move(in));
    sparkles_ = new certmotion::Sparkles(this);
    sparkles_->setObjectName(QStringLiteral("certSparkles"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  void setInputs(CertificateInputs in) { card_->setInputs(std::move(in)); }
  int picturesMade() const { return card_->made; }
  bool hasHeightForWidth() const override { return true; }
  // Room around the card for its shadow: kSide on the sides, kTop above, kBottom below.
  static constexpr int kSide = 20, kTop = 12, kBottom = 40;
  // The scale is the free width over the card's width, at most 1. At w = kWidth + 40 it reaches 1
  // and the height is kHeight + 52; a wider stage stays that high.
  int heightForWidth(int w) const override {
    const double s = std::min(1.0, (w - 2 * kSide) / double(CertificateCard::kWidth));
    return int(std::ceil(s * CertificateCard::kHeight)) + kTop + kBottom;
  }
  QSize sizeHint() const override {
    return QSize(CertificateCard::kWidth + 16, heightForWidth(CertificateCard::kWidth + 16));
  }
  // The one place that says where the card stands: painting, tapping and the cover of the glow all
  // ask here. It uses the same scale as heightForWidth, so the card and its margins fit the height
  // the layout was told.
  QRectF cardRect() const {
    const double s = std::min(1.0, (width() - 2 * kSide) / double(CertificateCard::kWidth));
    const QSizeF size(CertificateCard::kWidth * s, CertificateCard::kHeight * s);
    return QRectF(QPointF((width() - size.width()) / 2, kTop), size);
  }

 protected:
  // All layers fill the stage, so a rectangle in the stage's coordinates is valid in each of them
  // unchanged. The cover has to be worked out again because the card has moved or been scaled.
  void resizeEvent(QResizeEvent*) override {
    for (QWidget* layer :
         {static_cast<QWidget*>(breath_), static_cast<QWidget*>(card_), static_cast<QWidget*>(sparkles_)})
      layer->setGeometry(rect());
    coverGlow();
  }
  // Limits taps to the card itself; the margins that hold its shadow and the glow do not react.
  bool tapHits(QPoint pos) const override { return cardRect().contains(QPointF(pos)); }

 private:
  // The card with its shadow, entering over 900 ms.
  class CardLayer : public QWidget {
   public:
    // The layer lets mouse events through, so that the stage below it receives the tap. When the
    // entrance ends, the stage is told to take the card's inside out of the glow's repainting.
    CardLayer(CertStage* stage, CertificateInputs in) : QWidget(stage), stage_(stage), in_(std::move(in)) {
      setObjectName(QStringLiteral("certCardLayer"));
      setAttribute(Qt::WA_TransparentForMouseEvents);
      enter_ = new AnimDriver(this, 900, AnimDriver::Mode::Once);
      enter_->onFinished([this]() { stage_->coverGlow(); });
      enter_->start();
    }
    // Asks for the plain progress of the entrance and not for the curved value used in painting,
    // since that curve goes above 1 before the animation is over.
    bool atRest() const { return enter_->peek() >= 1; }
    // Dropping the picture is enough to have everything redone: the next paint makes a new one,
    // whose different cache key makes restPicture rebuild its copy as well. The entrance animation
    // is not touched.
    void setInputs(CertificateInputs in) {
      in_ = std::move(in);
      picture_ = QImage();
      update();
    }
    // Counts how often the card was really painted, as opposed to copied from the stored picture.
    int made = 0;

   protected:
    // There are two ways to draw. While the card enters, shadow and picture are painted with the
    // current opacity and scale; from a curved value of 1 on, a finished image is copied.
    void paintEvent(QPaintEvent* e) override {
      const double v = curves::apply(curves::cubic(0.175, 0.885, 0.32, 1.275), enter_->value());
      const QRectF box = stage_->cardRect();
      if (v >= 1) {
        // At rest the glow's steps repaint the strips around the card: the shadow and the card are
        // one picture then, copied pixel for pixel over each strip (stretching the shadow's edges
        // anew on every step would share the work out to the raster engine's threads).
        const QImage& still = restPicture(box);
        const qreal dpr = still.devicePixelRatio();
        QPainter p(this);
        // The source rectangle is given in the image's own pixels, so it is multiplied by the
        // pixel ratio. At ratio 2, a strip at (0, 40) of 300 by 10 is taken from (0, 80) at 600 by
        // 20.
        for (const QRect& r : e->region())
          p.drawImage(r, still, QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr).toAlignedRect());
        return;
      }
      QPainter p(this);
      p.setRenderHint(QPainter::Antialiasing);
      p.setOpacity(std::clamp(v, 0.0, 1.0));
      // The card grows from 90% to full size around its own centre: at v = 0.5 it stands at 95%
      // and half opacity. The two translations keep the centre fixed; without them it would grow
      // out of the layer's corner.
      const double k = 0.9 + 0.1 * v;
      p.translate(box.center());
      p.scale(k, k);
      p.translate(-box.center());
      paintBoxShadows(p, box, 8, cardShadow());
      const QImage& card = picture(box.size());
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      p.drawImage(box, card);
    }

   private:
    // Both ways of drawing use this one shadow, so it does not change when the entrance hands over
    // to the image at rest.
    static const BoxShadows& cardShadow() {
      static const BoxShadows shadow{BoxShadow{withAlphaPct(Qt::black, 40), QPointF(0, 12), 28, -6}};
      return shadow;
    }
    // The layer at rest: the shadow, then the card picture copied pixel for pixel; made again when
    // the stage's size, the pixel ratio or the card changes.
    const QImage& restPicture(const QRectF& box) {
      const qreal dpr = devicePixelRatioF();
      // This comes before the comparison because it may itself repaint the card. The check of the
      // cache key below then sees the new picture.
      const QImage& card = picture(box.size());
      if (rest_.isNull() || rest_.size() != size() * dpr || rest_.devicePixelRatio() != dpr ||
          restBox_ != box || restCard_ != card.cacheKey()) {
        // At least one pixel in each direction, as a QPainter cannot work on an image without
        // size.
        rest_ = QImage((size() * dpr).expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        rest_.setDevicePixelRatio(dpr);
        rest_.fill(Qt::transparent);
        QPainter rp(&rest_);
        rp.setRenderHint(QPainter::Antialiasing);
        paintBoxShadows(rp, box, 8, cardShadow());
        // The card is placed on whole units to be copied without blurring: a left edge of 20.5
        // becomes 21. The shadow is soft anyway and keeps the exact box.
        rp.drawImage(QPointF(std::round(box.left()), std::round(box.top())), card);
        restBox_ = box;
        restCard_ = card.cacheKey();
      }
      return rest_;
    }
    QImage rest_;
    QRectF restBox_;
    qint64 restCard_ = 0;
    // The card painted once per size and choice: the glow and the sparkles repaint the stage on
    // every frame, and painting the whole card each time would cost far more than copying it.
    const QImage& picture(QSizeF logical) {
      const qreal dpr = devicePixelRatioF();
      // The picture has the size of the real screen pixels, so a card shown at half scale on a
      // display of ratio 2 is painted at its full design size.
      const QSize px = (logical * dpr).toSize();
      if (picture_.isNull() || picture_.size() != px) {
        picture_ = QImage(px.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        picture_.fill(Qt::transparent);
        {
          // The inner block ends the painter before the image is changed again below. The
          // certificate is drawn in its own design units, and this scale maps them to the pixels
          // of the picture.
          QPainter cp(&picture_);
          cp.scale(px.width() / double(CertificateCard::kWidth),
                   px.height() / double(CertificateCard::kHeight));
          paintCertificate(cp, in_);
        }
        // Set only after painting. With the ratio already on the image the painter would apply it
        // by itself, on top of the scale that contains it.
        picture_.setDevicePixelRatio(dpr);
        ++made;
      }
      return picture_;
    }
    CertStage* stage_;
    CertificateInputs in_;
    QImage picture_;
    AnimDriver* enter_;
  };

  // Once the card stands opaque at rest, the glow's steps leave its inside alone (its rounded
  // corners are left out of the cover).
  void coverGlow() {
    if (!card_) return;  // the card's entrance may end while it is being made (no motion)
    // During the entrance the card is partly transparent and smaller than its final box, so the
    // glow has to be drawn behind all of it. An empty rectangle means that nothing is covered.
    if (!card_->atRest()) {
      breath_->setCovered(QRect());
      return;
    }
    const QRectF box = cardRect();
    // The corner radius of 12 is in design units and shrinks with the card. At half scale that is
    // 6, and 1 more for the smoothed edge, so 7 are left out on each side.
    const double corner = std::ceil(12 * box.width() / CertificateCard::kWidth) + 1;
    const QRectF inner = box.adjusted(corner, corner, -corner, -corner);
    // Rounded inwards so that no half-covered pixel counts as covered. A QRect made from two
    // points includes both, hence the - 1: an inside from 27.4 to 312.6 becomes 28 to 311. If
    // nothing is left between the corners, the cover is empty.
    breath_->setCovered(
        inner.width() > 0 && inner.height() > 0
            ? QRect(QPoint(int(std::ceil(inner.left())), int(std::ceil(inner.top()))),
                    QPoint(int(std::floor(inner.right())) - 1, int(std::floor(inner.bottom())) - 1))
            : QRect());
  }

  certmotion::GoldBreath* breath_;
  CardLayer* card_ = nullptr;
  certmotion::Sparkles* sparkles_;
};

// A choice that blends to its new state: 0 = plain, 1 = selected, between while the change plays.
class BlendedChoice {
 public:
  // Start and end are both the initial state, so shown() gives the right value before the
  // animation has ever run, whatever the driver reports.
  BlendedChoice(QWidget* owner, qint64 ms, bool selected)
      : selected_(selected),
        from_(selected),
        to_(selected),
        blend_(new AnimDriver(owner, ms, AnimDriver::Mode::Once)) {}
  bool selected() const { return selected_; }
  // False when nothing changes.
  bool set(bool on) {
    if (on == selected_) return false;
    // The value on screen becomes the new start, and it must be read before the target and the
    // driver change. If a tile is deselected while it stands at 0.6, it fades from 0.6 to 0 and
    // does not jump to 1 first.
    from_ = shown();
    to_ = on ? 1 : 0;
    selected_ = on;
    blend_->start();
    return true;
  }
  double shown() const { return from_ + (to_ - from_) * blend_->value(); }

 private:
  bool selected_;
  double from_, to_;
  AnimDriver* blend_;
};

// One design tile: a mini preview in the design's colours and its Bengali name.
class EditionTile : public TapWidget {
 public:
  EditionTile(const LuxColors& c, const EditionLook& look, bool selected, std::function<void()> onTap)
      : c_(c), look_(look), choice_(this, 220, selected) {
    setOnTap(std::move(onTap));
    // The name carries the number of the edition. refreshChoices builds the same string to find
    // out which tile is selected, so the two formats have to stay alike.
    setObjectName(QStringLiteral("editionTile%1").arg(int(look.edition)));
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(112);
  }
  bool selected() const { return choice_.selected(); }
  // The border and glow move to the new state over 220 ms.
  void setSelected(bool on) {
    if (choice_.set(on)) update();
  }
  // 0 = plain, 1 = selected; between while the change plays.
  double shown() const { return choice_.shown(); }
  bool hasHeightForWidth() const override { return true; }
  // Above the name lies a preview with the proportions 1.42 to 1; 16 is its margin on both sides
  // and 26 the room for the name. For w = 159 that is 143 / 1.42, cut to 100, and 142 in all.
  int heightForWidth(int w) const override { return int((w - 16) / 1.42) + 16 + 26; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double t = shown();
    if (t > 0) {
      QColor glow = kPickGold;
      // The glow grows with the blend up to an alpha of 89, about 35%. A plain tile skips the
      // shadow altogether.
      glow.setAlpha(int(std::lround(89 * t)));
      paintBoxShadows(p, box, 16, {BoxShadow{glow, QPointF(0, 4), 14, 0}});
    }
    // The border turns from the normal colour to gold and from 1 to 2 wide along with the same
    // blend value.
    p.setPen(QPen(lerpColor(c_.border2(), kPickGold, t), 1 + t));
    p.setBrush(c_.glass());
    p.drawRoundedRect(box, 16, 16);
    const double pw = box.width() - 16;
    const QRectF preview(box.left() + 8, box.top() + 8, pw, pw / 1.42);
    QLinearGradient g(preview.topLeft(), preview.bottomRight());
    g.setColorAt(0, argb(look_.start));
    g.setColorAt(1, argb(look_.end));
    p.setBrush(g);
    p.setPen(QPen(withOpacity(argb(look_.ink), 0.9), 2));
    p.drawRoundedRect(preview.adjusted(1, 1, -1, -1), 12, 12);
    const QPointF mid = preview.center();
    // The height of the small drawing: a bar of 3, a gap, a bar of 2, a gap and a disc of 12, 25
    // together. Starting half of that above the middle centres the stack; a changed mark has to be
    // changed here too.
    const double total = 3 + 4 + 2 + 4 + 12;
    double y = mid.y() - total / 2;
    p.setPen(Qt::NoPen);
    p.fillRect(QRectF(mid.x() - 13, y, 26, 3), argb(look_.ink));
    y += 3 + 4;
    p.fillRect(QRectF(mid.x() - 20, y, 40, 2), withOpacity(argb(look_.ink), 0.6));
    y += 2 + 4;
    p.setBrush(argb(look_.ink));
    p.drawEllipse(QRectF(mid.x() - 6, y, 12, 12));
    QFont f = luxTextFont(11.5, 800);
    const QString name = QString::fromUtf8(look_.name);
    const QRectF label(box.left() + 4, preview.bottom() + 4, box.width() - 8,
                       box.bottom() - preview.bottom() - 6);
    const double w = QFontMetricsF(f).horizontalAdvance(name);
    p.save();
    // A name that is too wide is shrunk around the label's centre instead of being cut: 125 of
    // text in a label of 100 is drawn at 0.8.
    if (w > label.width()) {
      const double s = label.width() / w;
      p.translate(label.center());
      p.scale(s, s);
      p.translate(-label.center());
    }
    p.setFont(f);
    p.setPen(lerpColor(c_.textMuted(), c_.text(), t));
    // The rectangle is widened equally on both sides, so the centre stays where it is. The text is
    // laid out at full size before the scale applies, and the narrow label would clip it.
    p.drawText(label.adjusted(-200, 0, 200, 0), Qt::AlignCenter, name);
    p.restore();
  }

 private:
  LuxColors c_;
  EditionLook look_;
  BlendedChoice choice_;
};

// One segment of the language switch.
class LangSegment : public TapWidget {
 public:
  // The initial state is set without an animation; a later setSelected blends over 200 ms.
  LangSegment(const LuxColors& c, const QString& text, bool selected, std::function<void()> onTap)
      : c_(c), text_(text), choice_(this, 200, selected) {
    setOnTap(std::move(onTap));
    setFixedHeight(38);
    setCursor(Qt::PointingHandCursor);
  }
  bool selected() const { return choice_.selected(); }
  const QString& text() const { return text_; }
  // The gold fill and the text colour move to the new state over 200 ms.
  void setSelected(bool on) {
    if (choice_.set(on)) update();
  }
  double shown() const { return choice_.shown(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(3, 3, -3, -3);
    const double t = shown();
    if (t > 0) {
      // The opacity applies to the gold fill alone. Restoring the painter before the text keeps
      // the label readable in the middle of the blend.
      p.save();
      p.setOpacity(t);
      p.setPen(Qt::NoPen);
      p.setBrush(certGoldGradient(box));
      p.drawRoundedRect(box, 12, 12);
      p.restore();
    }
    p.setFont(luxTextFont(13.5, 700));
    p.setPen(lerpColor(c_.textMuted(), kDarkBrown, t));
    p.drawText(box, Qt::AlignCenter, text_);
  }

 private:
  LuxColors c_;
  QString text_;
  BlendedChoice choice_;
};

// The gold share button; a spinner and no taps while busy.
class ShareButton : public TapWidget {
 public:
  // Busy is fixed for the life of the button. The page changes it by putting in a new button, so
  // the spinner, cursor and tap rule need no switching here.
  ShareButton(bool busy, std::function<void()> onTap) : TapWidget(std::move(onTap)), busy_(busy) {
    setObjectName(QStringLiteral("shareButton"));
    setFixedHeight(54);
    setCursor(busy ? Qt::ArrowCursor : Qt::PointingHandCursor);
    if (busy_) {
      spin_ = new AnimDriver(this, 900, AnimDriver::Mode::Repeat);
      spin_->start();
    }
  }
  bool busy() const { return busy_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The bottom is inset by 6 rather than 2 to leave room for the shadow, which falls downwards
    // inside the widget's fixed height.
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -6);
    paintBoxShadows(p, box, 16, {BoxShadow{withAlphaPct(argb(0xFFE0A82E), 40), QPointF(0, 6), 18, -4}});
    p.setPen(Qt::NoPen);
    p.setBrush(certGoldGradient(box));
    p.drawRoundedRect(box, 16, 16);
    if (busy_) {
      const QRectF arc(box.center().x() - 10, box.center().y() - 10, 20, 20);
      p.setPen(QPen(kDarkBrown, 2.4, Qt::SolidLine, Qt::RoundCap));
      // Qt measures arcs in sixteenths of a degree, so 5760 is a full turn and the arc spans 90
      // degrees. The minus sign turns it clockwise: at 0.25 it starts at -1440, a quarter turn on.
      p.drawArc(arc, int(-spin_->value() * 5760), 90 * 16);
      return;
    }
    const QString label = QStringLiteral("সার্টিফিকেট শেয়ার করুন");
    const QFont f = luxTextFont(15, 800);
    const double tw = QFontMetricsF(f).horizontalAdvance(label), iw = 20, gap = 8;
    // Icon, gap and text are centred as one group. With a text 172 wide the group measures 200 and
    // starts 100 left of the middle.
    const double x = box.center().x() - (iw + gap + tw) / 2;
    drawIcon(p, QRectF(x, box.center().y() - iw / 2, iw, iw), QStringLiteral("ios_share"), kDarkBrown, iw);
    p.setFont(f);
    p.setPen(kDarkBrown);
    // The 4 extra units keep the end of the text from being clipped when the measured width is
    // slightly short.
    p.drawText(QRectF(x + iw + gap, box.top(), tw + 4, box.height()), Qt::AlignVCenter | Qt::AlignLeft,
               label);
  }
  // A busy button refuses taps here, so an export cannot be started again from it while one is
  // being painted.
  bool tapHits(QPoint pos) const override { return !busy_ && rect().contains(pos); }

 private:
  bool busy_;
  AnimDriver* spin_ = nullptr;
};

// The story title: at most two lines, the second ending in "…" when text is left over.
class CertTitle : public QWidget {
 public:
  CertTitle(QString text, QFont font, QColor colour)
      : text_(std::move(text)), font_(std::move(font)), colour_(std::move(colour)) {
    // The height depends on how the text wraps at the given width. The accessible name keeps the
    // full title even when the painted one ends in "…".
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAccessibleName(text_);
  }
  bool hasHeightForWidth() const override { return true; }
  // Height, painting and shownLines all wrap through lines(), so the space that is reserved
  // matches what is drawn.
  int heightForWidth(int w) const override { return int(std::ceil(lines(w).size().height())); }
  QSize sizeHint() const override { return QSize(240, heightForWidth(240)); }
  QStringList shownLines() const {
    QStringList out;
    for (const WrappedText::Line& l : lines(width()).lines) out << l.text;
    return out;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    drawWrappedText(p, lines(width()), font_, colour_, QPointF(0, 0), width());
  }

 private:
  // Wraps with a line height of 1.3 and at most 2 lines. The width is at least 1, since it can be
  // 0 before the first layout.
  WrappedText lines(int w) const { return wrapText(text_, font_, std::max(1, w), 1.3, 2); }
  QString text_;
  QFont font_;
  QColor colour_;
};

// The full view's close button: a pale gold close icon of 28 on the dark, no tile, in a 44 square
// to tap; a faint disc under the pointer.
class FullViewClose : public RepaintOnHover<TapWidget> {
 public:
  explicit FullViewClose(std::function<void()> onTap) {
    setOnTap(std::move(onTap));
    setObjectName(QStringLiteral("closeButton"));
    setFixedSize(44, 44);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("বন্ধ করুন"));
    setAccessibleName(QStringLiteral("বন্ধ করুন"));
    // Makes Qt repaint the button when the pointer enters or leaves, which the disc drawn under
    // the pointer depends on.
    setAttribute(Qt::WA_Hover);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (underMouse()) {
      p.setPen(Qt::NoPen);
      p.setBrush(withAlphaPct(argb(0xFFF3D78A), 14));
      p.drawEllipse(QRectF(rect()));
    }
    // An icon of 28 with 8 around it makes up the 44 of the button, so the tap area is larger than
    // what is visible.
    drawIcon(p, QRectF(8, 8, 28, 28), QStringLiteral("close"), argb(0xFFF3D78A), 28);
  }
};

}  // namespace

// ---- page -------------------------------------------------------------------------------------------

CertificateScreen::CertificateScreen(Json rec)
    : record(asMap(std::move(rec))), colors_(ThemeNotifier::isDarkMode.value()) {
  // The order matters: the layout has to exist before buildUi fills it, and the stored choices
  // must be loaded before the stage, tiles and switch are created from them.
  setObjectName(QStringLiteral("CertificateScreen"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  followTheme(this, colors_, [this]() { buildUi(); });
  _loadPrefs();
  buildUi();
}

CertificateScreen::~CertificateScreen() = default;

// Takes the name of the signed-in user, and the one in the record when that is null. A result that
// is blank after trimming becomes a general form of address, so the certificate never has an empty
// name line.
QString CertificateScreen::_readerName(const Json& rec) {
  Json name;
  if (sessionUser) name = json::at(sessionUser->data, "name");
  if (name.is_null()) name = json::at(rec, "reader_name");
  const QString text = textFormOrEmpty(name).trimmed();
  return text.isEmpty() ? QStringLiteral("প্রিয় পাঠক") : text;
}

QString CertificateScreen::exportFileName(const QString& code) {
  // A record without a code gets the current time in milliseconds, which still gives it a name of
  // its own. Otherwise the name depends on the code alone, and a code such as "AB/12:7" ends up as
  // "AB_12_7".
  QString safe = code.isEmpty() ? QString::number(Clock::nowMs()) : code;
  // Beyond the two separators, what Windows refuses in a name (":" would even write into a stream
  // of another file) and control characters become "_" too.
  for (QChar& ch : safe) {
    const char16_t u = ch.unicode();
    if (u < 0x20 || u == 0x7F || QStringLiteral("/\\:*?\"<>|").contains(ch)) ch = u'_';
  }
  return files::fitName(QStringLiteral("Vellumo_Certificate_") + safe + QStringLiteral(".png"));
}

QString CertificateScreen::exportFolder() {
  // The app's private temporary folder, shared with the reports: made for this user only, and a
  // fresh one of an unguessable name when someone else holds the usual name.
  return ReportPdf::_folder(nullptr);
}

// Collects the record, the name and the current choices into one value. The stage and the export
// both use it, so the file shows what the page shows.
CertificateInputs CertificateScreen::cardInputs() const {
  return CertificateInputs{record, _readerName(record), _chosenEdition, _english};
}

// The same values as in cardInputs, but as a widget for the full view. The caller takes it over
// and has to give it a parent.
CertificateCard* CertificateScreen::_card() const {
  return new CertificateCard(record, _readerName(record), _chosenEdition, _english);
}

void CertificateScreen::_loadPrefs() {
  const Prefs& prefs = Prefs::main();
  const qint64 index = prefs.getInt(kEditionKey).value_or(0);
  // Clamped before the cast, so a stored number that matches no design cannot become an invalid
  // enum value: 7 becomes 2 and -1 becomes 0. Nothing stored means design 0 and Bengali.
  _chosenEdition = CertEdition(std::clamp<qint64>(index, 0, 2));
  _english = prefs.getBool(kEnglishKey).value_or(false);
}

void CertificateScreen::_savePrefs() {
  Prefs& prefs = Prefs::main();
  prefs.setInt(kEditionKey, int(_chosenEdition));
  prefs.setBool(kEnglishKey, _english);
}

// Applies a choice without rebuilding the page, so the scroll position and the running animations
// survive. The choice is stored at once, and the next opening of the page starts with it.
void CertificateScreen::chooseEdition(CertEdition edition) {
  _chosenEdition = edition;
  refreshChoices();
  _savePrefs();
}

void CertificateScreen::chooseEnglish(bool english) {
  _english = english;
  refreshChoices();
  _savePrefs();
}

// Replaces one piece of the column in place and points the slot at the new one. It takes over
// fresh in every case: if the column or the old piece is gone, the new widget is deleted here, as
// nobody else would do it.
void CertificateScreen::swapIn(QPointer<QWidget>& slot, QWidget* fresh) {
  if (!column_ || !slot) {
    delete fresh;
    return;
  }
  column_->replaceWidget(slot, fresh);
  retireWidget(slot);
  slot = fresh;
  fresh->show();  // now, not on the layout's later turn: the busy buttons are drawn before a long paint
}

void CertificateScreen::refreshChoices() {
  // The stage keeps running (its entrance and sparkles play once); only the card's inputs change.
  if (auto* stage = static_cast<CertStage*>(stage_.data())) stage->setInputs(cardInputs());
  // The tiles and segments stay and blend to the new choice.
  if (picker_)
    for (EditionTile* tile : picker_->findChildren<EditionTile*>())
      tile->setSelected(tile->objectName() == QStringLiteral("editionTile%1").arg(int(_chosenEdition)));
  if (lang_) {
    // The two segments are found by the names given in _langToggle. Both are set on each change,
    // so that one fades out while the other fades in.
    if (auto* bn = lang_->findChild<LangSegment*>(QStringLiteral("langBn"))) bn->setSelected(!_english);
    if (auto* en = lang_->findChild<LangSegment*>(QStringLiteral("langEn"))) en->setSelected(_english);
  }
}

void CertificateScreen::copyNumber() {
  if (QClipboard* cb = QApplication::clipboard()) cb->setText(textFormAt(record, "cert_code"));
  pages::_toast(this, kCopied);
}

void CertificateScreen::_openFullView() {
  // The card is created only once a navigator has been found, so none is left without an owner;
  // the full view makes itself its parent.
  if (Navigator* nav = Navigator::of(this)) nav->open(new CertFullView(_card()), Navigator::Transition::Fade);
}

void CertificateScreen::setBusy(bool on) {
  // Asking for the state that already holds does nothing. Otherwise the flag has to change before
  // buttons() runs, since the new buttons read it while they are being made.
  if (_busy == on) return;
  _busy = on;
  swapIn(buttons_, buttons());
}

void CertificateScreen::showBusyNow() {
  // The picture takes a moment to paint and holds the event loop meanwhile: the new buttons are laid
  // out and the spinner drawn first, or nothing would show until the picture is done.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  // repaint() draws immediately. update() would only queue a paint event, which would wait until
  // the picture is finished.
  if (buttons_ && buttons_->isVisible()) buttons_->repaint();
}

void CertificateScreen::buildUi() {
  // A theme change draws the page again around the same stage (its entrance and sparkles played
  // once) and the same list, which keeps its place.
  for (QWidget* w : {stage_.data(), static_cast<QWidget*>(scroll_.data())}) {
    // On the first build both are null. On a rebuild they still sit inside the old page, and
    // moving them under the screen here saves them from being deleted with it.
    if (!w || w->parentWidget() == this) continue;
    w->hide();
    w->setParent(this);
  }
  auto* lay = static_cast<QVBoxLayout*>(layout());
  clearLayout(lay);
  // The old column goes away with the old page. Clearing the pointer keeps swapIn from touching it
  // before the new column exists.
  column_ = nullptr;

  auto* page = new QWidget;
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  // The header has its margins of 16 inside its width, the column below has them outside. The
  // extra 32 makes the contents of both line up.
  outer->addLayout(centredRow(header(), kMaxWidth + 32));

  if (!scroll_) {
    scroll_ = new ScrollList;
    scroll_->setObjectName(QStringLiteral("certScroll"));
  }
  ScrollList* scroll = scroll_;
  // The list itself is kept, only its old contents are removed. This must come after the stage was
  // moved out above, as the stage was part of those contents.
  scroll->clear();
  auto* body = new QWidget;
  auto* centre = new QHBoxLayout(body);
  centre->setContentsMargins(16, 4, 16, 28);
  auto* column = new QWidget;
  column->setMaximumWidth(kMaxWidth);
  column_ = new QVBoxLayout(column);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(14);
  // The column takes the width until it reaches its maximum. Beyond that the spare width goes to
  // the stretches on both sides, which keeps it centred.
  centre->addStretch(0);
  centre->addWidget(column, 1);
  centre->addStretch(0);

  if (!stage_) stage_ = new CertStage(cardInputs(), [this]() { _openFullView(); });
  column_->addWidget(stage_);
  // A stage that was carried over was hidden at the start of the rebuild, so it has to be shown
  // again. The list gets the same treatment further down.
  stage_->show();
  auto* hint = new QWidget;
  auto* hl = new QHBoxLayout(hint);
  hl->setContentsMargins(0, 0, 0, 0);
  hl->setSpacing(6);
  hl->addStretch(1);
  hl->addWidget(new Icon(QStringLiteral("touch_app"), 16, colors_.textMuted()));
  hl->addWidget(colourLabel(QStringLiteral("ট্যাপ করে বড় করে দেখুন"), luxTextFont(12), colors_.textMuted()));
  hl->addStretch(1);
  column_->addWidget(hint);
  column_->addWidget(infoCard());
  const auto section = [this](const QString& title) {
    QLabel* l = colourLabel(title, luxSerif(colors_.text(), 16, {.weight = 800}).font(), colors_.text());
    column_->addWidget(l);
  };
  section(QStringLiteral("সনদের নকশা"));
  picker_ = _editionPicker();
  column_->addWidget(picker_);
  section(QStringLiteral("ভাষা"));
  lang_ = _langToggle();
  column_->addWidget(lang_);
  // Remembered in a member because setBusy replaces just this piece of the column later. The
  // picker and the switch are remembered for refreshChoices.
  buttons_ = buttons();
  column_->addWidget(buttons_);
  column_->addWidget(verifyNote());
  column_->addStretch(1);
  scroll->addWidget(body);
  outer->addWidget(scroll, 1);
  scroll->show();

  auto* ambient = new LuxAmbient(colors_, page);
  lay->addWidget(ambient);
}

QWidget* CertificateScreen::header() {
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(16, 8, 16, 6);
  h->setSpacing(12);
  h->addWidget(luxBackButton(colors_, this, QStringLiteral("arrow_back_ios_new")));
  auto* titles = new QVBoxLayout;
  titles->setSpacing(0);
  titles->addWidget(colourLabel(QStringLiteral("আমার সার্টিফিকেট"),
                                luxSerif(colors_.text(), 20, {.weight = 800}).font(), colors_.text()));
  titles->addWidget(
      colourLabel(QStringLiteral("পাঠ সম্পন্ন সম্মাননা সনদ"), luxTextFont(12), colors_.textMuted()));
  h->addLayout(titles, 1);
  auto* full = new LuxIconButton(colors_, QStringLiteral("fullscreen"), [this]() { _openFullView(); },
                                 {.tooltip = QStringLiteral("পূর্ণ পর্দায় দেখুন")});
  full->setObjectName(QStringLiteral("fullViewButton"));
  h->addWidget(full);
  return row;
}

QWidget* CertificateScreen::infoCard() {
  auto* inner = new QWidget;
  auto* h = new QHBoxLayout(inner);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(14);
  h->addWidget(new LuxGlyph(LuxGlyphType::medal, LuxGlyphPalette::gold, 48, true, true), 0, Qt::AlignTop);
  auto* col = new QVBoxLayout;
  col->setSpacing(8);
  const QString title = textFormAt(record, "story_title");
  auto* titleLabel =
      new CertTitle(title, luxSerif(colors_.text(), 17, {.weight = 800}).font(), colors_.text());
  titleLabel->setObjectName(QStringLiteral("certStoryTitle"));
  col->addWidget(titleLabel);

  // The chips wrap onto a second line in a narrow window; each stays whole.
  auto* chipsBox = new QWidget;
  chipsBox->setObjectName(QStringLiteral("certInfoChips"));
  auto* chips = new FlowLayout(chipsBox, 10, 6, Qt::AlignLeft | Qt::AlignVCenter);
  // Adds one chip with icon and text. Its label gets the chip's name with "Text" added, so both
  // can be found separately.
  const auto chip = [this, chips](LuxGlyphType glyph, const QString& text, const QString& name) {
    auto* w = new QWidget;
    w->setObjectName(name);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    l->addWidget(new LuxGlyph(glyph, LuxGlyphPalette::gold, 18, true, false));
    QLabel* t = colourLabel(text, luxTextFont(12, 600), colors_.textSoft());
    t->setObjectName(name + QStringLiteral("Text"));
    l->addWidget(t);
    chips->addWidget(w);
  };
  chip(LuxGlyphType::sparkle,
       certThemeFor(textFormAt(record, "genre"), textFormAt(record, "sub_genre")).label,
       QStringLiteral("genreChip"));
  chip(LuxGlyphType::calendar, bnLongDate(textFormAt(record, "completed_at")), QStringLiteral("dateChip"));
  const qint64 seconds = asInt(json::at(record, "reading_seconds"));
  // A record without a reading time, or with zero, gets no time chip at all rather than one that
  // says zero.
  if (seconds > 0) chip(LuxGlyphType::hourglass, certTimeShort(seconds), QStringLiteral("timeChip"));
  col->addWidget(chipsBox);

  // The whole row copies the number, not just the small icon. The content is built by a lambda
  // that is called right here, while the second one is kept for the tap.
  auto* number = new certmotion::Tap(
      [this]() {
        auto* w = new QWidget;
        auto* l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(6);
        QLabel* t = colourLabel(QStringLiteral("সনদ নং ") + textFormAt(record, "cert_code"),
                                luxTextFont(13, 800), kPageGold);
        t->setObjectName(QStringLiteral("certNumber"));
        l->addWidget(t);
        l->addWidget(new Icon(QStringLiteral("content_copy"), 14, kPageGold));
        l->addStretch(1);
        return w;
      }(),
      [this]() { copyNumber(); });
  number->setObjectName(QStringLiteral("numberRow"));
  number->setMinimumHeight(24);
  col->addWidget(number);
  h->addLayout(col, 1);
  return new LuxGlass(colors_, inner, {.padding = QMargins(16, 16, 16, 16), .radius = 24, .shadow = true});
}

QWidget* CertificateScreen::_editionPicker() {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("editionPicker"));
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(10);
  for (const EditionLook& look : kEditionLooks) {
    const CertEdition e = look.edition;
    // The edition is copied into the callback for each tile. The equal stretch gives all tiles the
    // same width.
    h->addWidget(new EditionTile(colors_, look, e == _chosenEdition, [this, e]() { chooseEdition(e); }), 1);
  }
  return row;
}

QWidget* CertificateScreen::_langToggle() {
  auto* box = new LuxTintBox(colors_.glass(), colors_.border2(), 16);
  box->setObjectName(QStringLiteral("langToggle"));
  auto* h = new QHBoxLayout(box);
  h->setContentsMargins(2, 2, 2, 2);
  h->setSpacing(0);
  auto* bn = new LangSegment(colors_, QStringLiteral("বাংলা"), !_english, [this]() { chooseEnglish(false); });
  // refreshChoices looks for these two names; with another name a segment would no longer follow
  // the choice.
  bn->setObjectName(QStringLiteral("langBn"));
  auto* en = new LangSegment(colors_, QStringLiteral("English"), _english, [this]() { chooseEnglish(true); });
  en->setObjectName(QStringLiteral("langEn"));
  h->addWidget(bn, 1);
  h->addWidget(en, 1);
  return box;
}

// Builds both buttons for the current value of _busy. They do not change afterwards: setBusy calls
// this again and swaps the result in.
QWidget* CertificateScreen::buttons() {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("exportButtons"));
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(0, 4, 0, 0);
  v->setSpacing(10);
  v->addWidget(new ShareButton(_busy, [this]() { _share(); }));
  LuxGhostButtonOptions o;
  o.icon = QStringLiteral("download");
  o.height = 50;
  // While busy the save button is left without an action, just as the share button refuses taps.
  if (!_busy) o.onTap = [this]() { _saveToGallery(); };
  auto* save = new LuxGhostButton(colors_, QStringLiteral("গ্যালারিতে সেভ করুন"), o);
  save->setObjectName(QStringLiteral("saveButton"));
  v->addWidget(save);
  return box;
}

QWidget* CertificateScreen::verifyNote() {
  auto* box = new LuxTintBox(withAlphaPct(kPageGold, 8), withAlphaPct(kPageGold, 25), 14);
  box->setObjectName(QStringLiteral("verifyNote"));
  auto* h = new QHBoxLayout(box);
  h->setContentsMargins(14, 12, 14, 12);
  h->setSpacing(10);
  h->addWidget(new Icon(QStringLiteral("qr_code_2"), 22, kPageGold), 0, Qt::AlignTop);
  // The address shown comes from the same build setting as the one at the end of the shared text,
  // so both point readers to one place.
  h->addWidget(colourLabel(QStringLiteral("সনদের QR কোড স্ক্যান করে যে কেউ ") +
                               QString::fromUtf8(BuildSettings::certWebDomain) +
                               QStringLiteral("-এ এটি আসল কিনা যাচাই করতে পারবেন।"),
                           luxTextFont(12.5), colors_.textSoft(), true),
               1);
  return box;
}

// ---- export -----------------------------------------------------------------------------------------

QString CertificateScreen::shareText() const {
  return QStringLiteral("📖 আমি Vellumo-এ “") + textFormAt(record, "story_title") +
         QStringLiteral(
             "” পড়ে শেষ করেছি! 🏅\nআপনিও পড়ুন "
             "হাজারো "
             "বাংলা "
             "গল্প "
             "— ") +
         QString::fromUtf8(BuildSettings::certWebDomain);
}

// Paints the certificate anew at the export width, independent of the size on screen, and writes
// it as a PNG. It gives the path, or nothing when the picture, the folder or the file could not be
// made. This blocks the event loop, so callers go through enterBusy first.
std::optional<QString> CertificateScreen::_renderToFile() {
  ++renders_;
  const QImage img = paintCertificateImage(cardInputs(), kExportWidth);
  if (img.isNull()) return std::nullopt;
  const QString folder = exportFolder();
  if (folder.isEmpty()) return std::nullopt;
  const QString path = folder + u'/' + exportFileName(textFormAt(record, "cert_code"));
  // The result counts as true when writing failed, which is why this branch returns nothing. The
  // same certificate code leads to the same path, so a repeated export replaces the earlier file.
  if (files::writeAtomically(path, [&img](QIODevice& out) { return img.save(&out, "PNG"); }))
    return std::nullopt;
  return path;
}

// The gate in front of both exports. It refuses when one is already running, switches the buttons,
// draws them and gives the event loop one turn. False also means that the page was destroyed
// during that turn, so a caller must then leave without touching its members.
QCoro::Task<bool> CertificateScreen::enterBusy() {
  if (_busy) co_return false;
  setBusy(true);
  showBusyNow();
  // Taken before the wait, because afterwards it is the only way to tell whether the page still
  // exists.
  QPointer<CertificateScreen> self(this);
  co_await Clock::delay(0);
  co_return bool(self);
}

QCoro::Task<> CertificateScreen::_saveToGallery() {
  // Past this point there is no further wait, and each branch below leads to the setBusy(false) at
  // the end. The checks go from cheap to costly: the picture is painted only when there is a
  // gallery and access to it.
  if (!co_await enterBusy()) co_return;
  const std::shared_ptr<PictureGallery> gallery = Platform::pictureGallery();
  if (!gallery) {
    pages::_toast(this, kSaveFailed);
  } else if (!gallery->hasAccess() && !gallery->requestAccess()) {
    pages::_toast(this, kNoAccess);
  } else if (const std::optional<QString> file = _renderToFile(); !file) {
    pages::_toast(this, kNoPicture);
  } else if (!gallery->saveImage(*file, kAlbum)) {
    pages::_toast(this, kSaveFailed);
  } else {
    pages::_toast(this, kSaved);
  }
  setBusy(false);
}

QCoro::Task<> CertificateScreen::_share() {
  QPointer<CertificateScreen> self(this);
  if (!co_await enterBusy()) co_return;
  const std::optional<QString> file = _renderToFile();
  // Busy covers the painting only. The buttons return to normal before the share dialog opens, so
  // they do not spin for as long as it stays open.
  setBusy(false);
  if (!file) {
    pages::_toast(this, kNoPicture);
    co_return;
  }
  const QString text = shareText();
  const SaveInstead save{QStringLiteral("ছবিটা কোথায় সেভ করবেন?"), QStringLiteral("png"),
                         QStringLiteral("PNG ছবি")};
  const ShareEnd end = co_await shareFileOrSave(this, *file, kPngType, kShareSubject, text, save);
  // The page can be closed while the dialog is open; then there is nothing left to show a message
  // on.
  if (!self) co_return;
  if (end.way == ShareEnd::Way::Cancelled || end.way == ShareEnd::Way::Failed)
    pages::_toast(this, kShareFailed);
}

// ---- full view --------------------------------------------------------------------------------------

CertFullView::CertFullView(CertificateCard* card) : card_(card) {
  setObjectName(QStringLiteral("CertFullView"));
  // The view owns the card but uses it only as a holder of the inputs. Painting from them keeps
  // the certificate sharp at any zoom, where a scaled picture would blur.
  card_->setParent(this);
  card_->hide();  // painted scaled by the view
  setCursor(Qt::OpenHandCursor);
  grabGesture(Qt::PinchGesture);
  auto* close = new FullViewClose([this]() {
    if (Navigator* nav = Navigator::of(this)) nav->pop();
  });
  close->setParent(this);
  close_ = close;
}

// In a view that is higher than wide the card is drawn turned by a quarter, so its long side uses
// the long side of the view.
bool CertFullView::turned() const { return height() > width(); }

QRectF CertFullView::cardRect() const {
  // The 24 leaves 12 free on each side, in card units. For a turned card width and height change
  // places, so the box describes the card as it is seen.
  const QSizeF cardSize = turned() ? QSizeF(CertificateCard::kHeight + 24, CertificateCard::kWidth + 24)
                                   : QSizeF(CertificateCard::kWidth + 24, CertificateCard::kHeight + 24);
  // The smaller of the two ratios lets the whole card fit. Unlike on the page it is not limited to
  // 1, so a large view enlarges the card.
  const double s = std::min(width() / cardSize.width(), height() / cardSize.height());
  const QSizeF fitted = cardSize * s;
  return QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

void CertFullView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), argb(0xFF050507));
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = cardRect();
  // The steps apply to the card from the last to the first: its centre is moved to the origin, it
  // is scaled and turned there, placed in the middle of the box, and then zoomed about the view's
  // centre and shifted by the pan. Because the pan comes outside the zoom, it is measured in view
  // units.
  p.translate(rect().center() + pan_);
  p.scale(zoom_, zoom_);
  p.translate(-rect().center());
  p.translate(box.center());
  if (turned()) p.rotate(90);
  // Recovers the scale chosen in cardRect from the width of the box, so the divisor must be the
  // same one that was used there.
  const double s = box.width() / (turned() ? CertificateCard::kHeight + 24 : CertificateCard::kWidth + 24);
  p.scale(s, s);
  p.translate(-CertificateCard::kWidth / 2.0, -CertificateCard::kHeight / 2.0);
  paintCertificate(p, card_->inputs());
}

// One notch of a usual wheel is 120. One notch forward zooms by 1.15, two by about 1.32, and one
// back by 1 / 1.15; the fractions sent by finer wheels and touchpads work as well.
void CertFullView::wheelEvent(QWheelEvent* e) { zoomBy(std::pow(1.15, e->angleDelta().y() / 120.0)); }

void CertFullView::zoomBy(double factor) {
  // A factor that is zero, negative or not a number is dropped, since it would spoil the zoom and
  // with it the limits of the pan.
  if (!std::isfinite(factor) || factor <= 0) return;
  zoom_ = std::clamp(zoom_ * factor, 1.0, 5.0);
  // A smaller zoom leaves less room to pan: the card's edge never comes inside the view's.
  const QPointF limit(width() * (zoom_ - 1) / 2, height() * (zoom_ - 1) / 2);
  // In a view 400 wide the pan can reach 200 either way at zoom 2, and 0 at zoom 1. Zooming all
  // the way out therefore always brings the card back to the middle.
  pan_ = QPointF(std::clamp(pan_.x(), -limit.x(), limit.x()), std::clamp(pan_.y(), -limit.y(), limit.y()));
  update();
}

bool CertFullView::event(QEvent* e) {
  // Pinching: a touchpad's zoom gesture, or two fingers on a touch screen.
  if (e->type() == QEvent::NativeGesture) {
    auto* g = static_cast<QNativeGestureEvent*>(e);
    if (g->gestureType() == Qt::ZoomNativeGesture) {
      // The gesture reports the change since its last event, so 0.1 means a factor of 1.1. The
      // factors multiply up in zoom_ over the whole gesture.
      zoomBy(1 + g->value());
      return true;
    }
  } else if (e->type() == QEvent::Gesture) {
    auto* g = static_cast<QGestureEvent*>(e);
    if (auto* pinch = static_cast<QPinchGesture*>(g->gesture(Qt::PinchGesture))) {
      // Applied only when the scale has changed in this step. A pinch also reports movement and
      // rotation, and a factor left from before would otherwise count again.
      if (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged) zoomBy(pinch->scaleFactor());
      g->accept(pinch);
      return true;
    }
  }
  return Page::event(e);
}

// Remembers the pointer's place without the current pan, so a new drag goes on from where the card
// is. With a pan of 30, a press at x = 100 stores 70, and moving to 120 gives a pan of 50.
void CertFullView::mousePressEvent(QMouseEvent* e) { dragFrom_ = e->position() - pan_; }

void CertFullView::mouseMoveEvent(QMouseEvent* e) {
  // At zoom 1 there is no room to pan, so the drag is ignored. The limits below are the same as in
  // zoomBy and have to stay that way, or the card would jump at the next zoom.
  if (!(e->buttons() & Qt::LeftButton) || zoom_ <= 1) return;
  const QPointF limit(width() * (zoom_ - 1) / 2, height() * (zoom_ - 1) / 2);
  const QPointF want = e->position() - dragFrom_;
  pan_ = QPointF(std::clamp(want.x(), -limit.x(), limit.x()), std::clamp(want.y(), -limit.y(), limit.y()));
  update();
}

void CertFullView::resizeEvent(QResizeEvent*) {
  // The icon itself 8 from the top and right edges.
  if (close_) close_->move(width() - close_->width(), 0);
}
