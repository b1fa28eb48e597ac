/*
 * Shows the notification page: a glowing header card, then entry cards under day headings, with a
 * spinner while loading and a panel when the list is empty. `_load()` takes the list and fixes
 * `lastSeen_`, the border between new and old entries, before it marks the notifications read.
 * `buildUi()` then replaces the page's widgets with new ones made from `items_`, `loading_` and
 * `colors_`; a theme change and a confirmed clearing run it too. `_kind()` gives an entry a kind
 * name, which decides its icon and colours. The header and the new cards share one `glow_` driver
 * and read its value while painting. Code that resumes after a wait checks its PageGuard before it
 * touches the page.
 */
#include "notifications_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <cmath>

#include "core/ui/follow_theme.h"
#include "core/ui/busy_arc.h"
#include "core/ui/layouts.h"
#include "core/bn_text.h"
#include "core/clock.h"
#include "core/ui/max_width_column.h"
#include "theme/app_theme.h"
#include "core/ui/anim_driver.h"
#include "core/ui/icon.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/scroll_list.h"
#include "core/ui/page_guard.h"
#include "widgets/brand_art.h"
#include "services/notification_service.h"
#include "widgets/icons/profile_glyph.h"
#include "widgets/lux/lux_bell_glyph.h"
#include "widgets/lux/lux_icons.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/colour_label.h"
#include "core/ui/tap_widget.h"

namespace {

// A kind name with its two gradient colours as opaque ARGB. NotifIcon paints `second` at the top
// left and `first` at the bottom right; the frame of a new card starts with `first` at the top
// left.
struct NotifKindRow {
  const char* name;
  QRgb first;
  QRgb second;
};

// This table decides which kinds are known. A kind used by the emoji or keyword table must have a
// row here, or its entry gets the brand tile. A new row also needs a glyph, from notifGlyphType()
// or from a branch in NotifIcon, or its tile stays blank.
const NotifKindRow kNotifKinds[] = {
    {"book", 0xFF6D5BFF, 0xFFA06BFF},  {"moon", 0xFF3B3FD8, 0xFF7C83FF},    {"pen", 0xFFB04BFF, 0xFFE48BFF},
    {"spark", 0xFFC8901A, 0xFFF6CF5A}, {"trophy", 0xFFF59E0B, 0xFFFFC75F},  {"heart", 0xFFF0457E, 0xFFFF8BB0},
    {"chat", 0xFF2F7BFF, 0xFF6BB7FF},  {"bag", 0xFFFF6A3D, 0xFFFFA26B},     {"flame", 0xFFFF6A3D, 0xFFFFA26B},
    {"time", 0xFFF59E0B, 0xFFFFC75F},  {"stats", 0xFF0FB5A4, 0xFF3FD6C6},   {"loop", 0xFF0E9F6E, 0xFF34D399},
    {"eye", 0xFF2F7BFF, 0xFF6BB7FF},   {"compass", 0xFF0FB5A4, 0xFF3FD6C6}, {"audio", 0xFF0FB5A4, 0xFF3FD6C6},
};

// `points` only refers to its array and does not own it, so rows belong in a braced static table
// like the one below, where the arrays live as long as the table.
struct NotifEmojiRow {
  const char* kind;
  std::initializer_list<char32_t> points;
};

// No code point appears twice, so the order of the rows does not matter: the emoji that comes
// first in the text decides. A point must also lie in a range of _kEmojiRe(), since one outside
// them would never be looked up here.
const NotifEmojiRow kNotifEmoji[] = {
    {"book", {0x1F4DA, 0x1F4D6, 0x1F4D5, 0x1F4D7, 0x1F4D8, 0x1F4D9, 0x1F195, 0x1F4F0, 0x1F3AD}},
    {"moon", {0x1F319, 0x1F31B, 0x1F31C, 0x1F4A4, 0x1F634, 0x2615}},
    {"pen", {0x270D, 0x2712, 0x1F58B, 0x1F58A, 0x1F4DD}},
    {"spark", {0x1F389, 0x1F38A, 0x2728, 0x1F31F, 0x2B50, 0x1F680, 0x1F4AB}},
    {"trophy", {0x1F3C6, 0x1F3C5, 0x1F947, 0x1F451, 0x2705}},
    {"heart", {0x1F49B, 0x2764, 0x1F496, 0x1F495, 0x1F49C, 0x1F338, 0x1F91D, 0x1F970}},
    {"chat", {0x1F4AC, 0x1F5E8, 0x1F4AD, 0x2709, 0x1F4E9}},
    {"bag", {0x1F6CD, 0x1F6D2, 0x1F48E, 0x1F381}},
    {"flame", {0x1F525}},
    {"time", {0x23F3, 0x231B, 0x23F0, 0x26A0}},
    {"stats", {0x1F4CA, 0x1F4C8}},
    {"loop", {0x1F501, 0x1F504}},
    {"eye", {0x1F440, 0x1F441}},
    {"compass", {0x1F6AA, 0x1F4F2, 0x1F9ED}},
    {"audio", {0x1F3A7, 0x1F399}},
};

// Here the order does matter: the first row whose word occurs anywhere in the text wins, wherever
// it stands. A text with both "অর্ডার" and "বই" becomes "bag", because that row comes earlier.
// Words match inside longer words too, so a very short one catches more than it seems to.
const std::pair<const char*, const char*> kNotifKeywords[] = {
    {"কেনা", "bag"},       {"পেমেন্ট", "bag"}, {"অর্ডার", "bag"},     {"৳", "bag"},          {"কার্ট", "bag"},
    {"অডিও", "audio"},     {"শুন", "audio"},   {"পুরস্কার", "trophy"}, {"অভিনন্দন", "trophy"}, {"জিত", "trophy"},
    {"মাইলফলক", "trophy"}, {"মন্তব্য", "chat"}, {"রিভিউ", "chat"},    {"উত্তর", "chat"},      {"লেখক", "pen"},
    {"পর্ব", "book"},       {"গল্প", "book"},   {"বই", "book"},
};

// Gives no value for "moon", "pen" and "stats" although they are known kinds: NotifIcon paints the
// moon itself and takes the other two from ProfileGlyph. "logo" and unknown names get none either.
std::optional<LuxGlyphType> notifGlyphType(const QString& kind) {
  static const QHash<QString, LuxGlyphType> map = {
      {"book", LuxGlyphType::book},   {"spark", LuxGlyphType::sparkle},   {"trophy", LuxGlyphType::medal},
      {"heart", LuxGlyphType::heart}, {"chat", LuxGlyphType::chat},       {"bag", LuxGlyphType::bag},
      {"flame", LuxGlyphType::flame}, {"time", LuxGlyphType::hourglass},  {"loop", LuxGlyphType::loop},
      {"eye", LuxGlyphType::eye},     {"compass", LuxGlyphType::compass}, {"audio", LuxGlyphType::headphones},
  };
  auto it = map.find(kind);
  if (it == map.end()) return std::nullopt;
  return *it;
}

// Milliseconds since the epoch, read through a double. Present-day values are around 1.7e12, far
// below 2^53, so no millisecond is lost on the way.
qint64 notifTime(const Json& entry) { return qint64(asDouble(json::at(entry, "time"))); }

// The header card: violet gradient, border and a shadow that breathes with the glow.
class NotifHeroCard : public QWidget {
 public:
  NotifHeroCard(const LuxColors& c, AnimDriver* glow) : glow_(glow) {
    // The second gradient colour tints the shadow, the border and the halo; a palette with fewer
    // than two colours falls back to the accent.
    edge_ = c.gradColors().value(1, c.accent());
    setAttribute(Qt::WA_OpaquePaintEvent, false);
  }
  // The driver is held by a QPointer, so a card painted after the driver is gone reads 0 and
  // simply shows no glow.
  double glowValue() const { return glow_ ? glow_->value() : 0; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double g = glowValue();
    // The inset leaves room for the shadow inside the widget. The widest layer (i = 6) reaches 6
    // pixels past the box at the sides and 12 below it, within the 10 and 14 kept free.
    const QRectF box = QRectF(rect()).adjusted(10, 6, -10, -14);
    // Soft shadow: a few widening rounded rectangles.
    for (int i = 6; i >= 1; --i) {
      QColor s = edge_;
      // The weights 7 - i run from 1 outside to 6 inside and add up to 21, which 6 * 3.5 cancels.
      // The six alphas therefore sum to 0.18 at rest and 0.36 at full glow, with the strongest
      // layer next to the card.
      s.setAlphaF((0.18 + 0.18 * g) / 6.0 * (7 - i) / 3.5);
      p.setPen(Qt::NoPen);
      p.setBrush(s);
      p.drawRoundedRect(box.adjusted(-i, -i + 6, i, i + 6), 24 + i, 24 + i);
    }
    QLinearGradient bg(box.topLeft(), box.bottomRight());
    bg.setColorAt(0, QColor::fromRgba(0xFF2A1B5E));
    bg.setColorAt(0.55, QColor::fromRgba(0xFF3B1F78));
    bg.setColorAt(1, QColor::fromRgba(0xFF1A1240));
    p.setBrush(bg);
    p.setPen(QPen(withAlphaPct(edge_, 35), 1));
    p.drawRoundedRect(box, 24, 24);
    // The halo behind the bell.
    const QPointF centre(box.left() + 20 + 29, box.center().y());
    QRadialGradient halo(centre, 29);
    QColor h = edge_;
    // The clamp keeps the alpha valid even if the driver's value leaves 0 to 1; within that range
    // it runs from 0.35 to 0.55.
    h.setAlphaF(std::clamp(0.35 + 0.2 * g, 0.0, 1.0));
    halo.setColorAt(0, h);
    QColor h0 = edge_;
    h0.setAlpha(0);
    halo.setColorAt(1, h0);
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(centre, 29, 29);
  }

 private:
  QPointer<AnimDriver> glow_;
  QColor edge_;
};

// An entry card: the frame (gradient and glow when new), the card colour, and the tap.
class NotifCard : public TapWidget {
 public:
  // An empty `onTap` makes a card that only informs: hasTap() is then false and the cursor stays
  // an arrow.
  NotifCard(const LuxColors& c, bool fresh, QColor first, QColor second, AnimDriver* glow,
            std::function<void()> onTap)
      : TapWidget(std::move(onTap)), c_(c), fresh_(fresh), first_(first), second_(second), glow_(glow) {
    if (hasTap()) setCursor(Qt::PointingHandCursor);
  }
  bool isFresh() const { return fresh_; }
  bool opens() const { return hasTap(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(6, 4, -6, -8);
    const double r = 20;
    p.setPen(Qt::NoPen);
    // Drop shadow.
    for (int i = 4; i >= 1; --i) {
      p.setBrush(QColor(0, 0, 0, c_.isDark ? 14 : 6));
      p.drawRoundedRect(box.adjusted(-i + 2, -i + 5, i - 2, i + 5), r + i, r + i);
    }
    // Only new cards read the glow, which is why _card() registers only those with the driver.
    if (fresh_) {
      const double g = glow_ ? glow_->value() : 0;
      for (int i = 7; i >= 1; --i) {
        QColor s = first_;
        // The same falling weights as in the header card. At rest the innermost ring has alpha
        // 0.12 / 7 * 7 / 2 = 0.06 and the outermost about 0.009; at full glow both are two and a
        // half times as strong.
        s.setAlphaF((0.12 + 0.18 * g) / 7.0 * (8 - i) / 2.0);
        p.setBrush(s);
        p.drawRoundedRect(box.adjusted(-i + 2, -i + 2, i - 2, i - 2), r + i, r + i);
      }
    }
    // This brush stays set for both branches below, so a single drawRoundedRect() fills the card
    // over the shadow layers and strokes its frame.
    p.setBrush(c_.isDark ? QColor::fromRgba(0xFF15131E) : QColor(Qt::white));
    if (fresh_) {
      QLinearGradient frame(box.topLeft(), box.bottomRight());
      frame.setColorAt(0, first_);
      frame.setColorAt(0.5, second_);
      // The third gradient colour ends the frame; with fewer than three colours in the palette the
      // entry's own second colour is repeated.
      frame.setColorAt(1, c_.gradColors().value(2, second_));
      p.setPen(QPen(QBrush(frame), 1.4));
      // A pen is centred on its path, so the inset is half its width: 0.7 for the 1.4 frame here
      // and 0.5 for the 1-pixel border of an old card.
      p.drawRoundedRect(box.adjusted(0.7, 0.7, -0.7, -0.7), r, r);
    } else {
      p.setPen(QPen(c_.border(), 1));
      p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), r, r);
    }
  }

 private:
  LuxColors c_;
  bool fresh_;
  QColor first_, second_;
  QPointer<AnimDriver> glow_;
};

// The small gradient pill of a new entry.
class NotifNewPill : public QWidget {
 public:
  explicit NotifNewPill(const LuxColors& c) : c_(c) {
    // The font is set first because the fixed width is measured with it, and paintEvent() draws
    // with the same one. The extra 16 pixels leave 8 on each side of the text.
    font_ = luxTextFont(10.5, 700);
    setFixedSize(QFontMetrics(font_).horizontalAdvance(NotificationsScreen::kNewPill) + 16, 20);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, width(), 0);
    const QList<QColor> gc = c_.gradColors();
    g.setColorAt(0, gc.value(0, c_.accent()));
    g.setColorAt(1, gc.value(1, c_.accent()));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    p.setPen(Qt::white);
    p.setFont(font_);
    p.drawText(rect(), Qt::AlignCenter, NotificationsScreen::kNewPill);
  }

 private:
  LuxColors c_;
  QFont font_;
};

// Dot, label, and a line fading to the right.
class NotifDayRule : public QWidget {
 public:
  // The widget has no content to give it a size, so the minimum height keeps room for the line.
  // Its width comes from the stretch it gets in dayHeading().
  explicit NotifDayRule(const LuxColors& c) : c_(c) { setMinimumHeight(2); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QLinearGradient g(0, 0, width(), 0);
    g.setColorAt(0, c_.border());
    QColor e = c_.border();
    e.setAlpha(0);
    g.setColorAt(1, e);
    p.fillRect(QRectF(0, height() / 2.0, width(), 1), g);
  }

 private:
  LuxColors c_;
};

// A 6-pixel disc in the first two gradient colours, each replaced by the accent when the palette
// lacks it.
class NotifDayDot : public QWidget {
 public:
  explicit NotifDayDot(const LuxColors& c) : c_(c) { setFixedSize(6, 6); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 6, 6);
    const QList<QColor> gc = c_.gradColors();
    g.setColorAt(0, gc.value(0, c_.accent()));
    g.setColorAt(1, gc.value(1, c_.accent()));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QRectF(0, 0, 6, 6));
  }

 private:
  LuxColors c_;
};

}  // namespace

// ---- NotifIcon -----------------------------------------------------------------------------------

NotifIcon::NotifIcon(const QString& kind, double side, QWidget* parent)
    : QWidget(parent), kind_(kind), side_(side) {
  // The extra size is the shadow's margin: 6 pixels left and right, 4 above and 12 below the tile.
  // For a side of 42 the widget is 54 by 58. paintEvent() uses the same offset of (6, 4), so the
  // two must change together.
  const int s = int(std::ceil(side_));
  setFixedSize(s + 12, s + 16);
  const QRectF tile(6, 4, side_, side_);
  const double g = side_ * 0.58;
  // Centres the glyph on the tile in whole pixels. With a side of 42 the glyph measures 24.36 and
  // the tile's centre is (27, 25), which gives a box of 24 by 24 at (14, 12).
  const QRect glyphBox(int(tile.center().x() - g / 2), int(tile.center().y() - g / 2), int(g), int(g));
  // Most glyphs are child widgets, which Qt paints on top of the tile. "moon" and the brand
  // picture match neither branch and are drawn in paintEvent().
  if (auto type = notifGlyphType(kind_)) {
    auto* glyph =
        new LuxGlyph(*type, LuxGlyphPalette{QColor::fromRgba(0xFF6D5BFF), QColor::fromRgba(0xFFA06BFF)}, g,
                     false, false, QColor(Qt::white), this);
    glyph->setGeometry(glyphBox);
  } else if (kind_ == QLatin1String("pen") || kind_ == QLatin1String("stats")) {
    auto* glyph = new ProfileGlyph(kind_ == QLatin1String("pen") ? PGlyph::quill : PGlyph::insight, g,
                                   {Qt::white, Qt::white}, this);
    glyph->setGeometry(glyphBox);
  }
}

// True for "logo" and also for any name without a row in the kind table, including an empty one.
bool NotifIcon::showsBrand() const { return !NotificationsScreen::isKnownKind(kind_); }

QSize NotifIcon::sizeHint() const { return size(); }

// Cuts a shifted smaller circle out of a disc to leave a crescent, then adds a star at the lower
// right. Positions are fractions of the box; every radius comes from the width, so the circles
// stay round in a box that is not square.
void paintNotifCrescent(QPainter& p, const QRectF& box) {
  const double w = box.width(), h = box.height();
  const QPointF o = box.topLeft();
  QPainterPath disc;
  disc.addEllipse(o + QPointF(0.48 * w, 0.52 * h), 0.34 * w, 0.34 * w);
  QPainterPath bite;
  bite.addEllipse(o + QPointF(0.66 * w, 0.38 * h), 0.28 * w, 0.28 * w);
  QPainterPath star;
  const QPointF c = o + QPointF(0.82 * w, 0.78 * h);
  // Eight corners, 45 degrees apart and starting at the top, alternate between a long and a short
  // radius, which makes a star with four points. In a box 100 wide the radii are 8 and 3.04.
  for (int k = 0; k < 8; ++k) {
    const double a = (-90.0 + k * 45.0) * M_PI / 180.0;
    const double r = k % 2 == 0 ? 0.08 * w : 0.08 * w * 0.38;
    const QPointF pt = c + QPointF(r * std::cos(a), r * std::sin(a));
    if (k == 0)
      star.moveTo(pt);
    else
      star.lineTo(pt);
  }
  star.closeSubpath();
  p.fillPath(disc.subtracted(bite), Qt::white);
  p.fillPath(star, Qt::white);
}

// Paints from the back to the front: shadow, tile, then shine and moon. The offset and the size of
// the tile repeat those of the constructor, which placed the glyph by them.
void NotifIcon::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF tile(6, 4, side_, side_);
  const double r = 0.32 * side_;
  const auto [first, second] = NotificationsScreen::kindColours(kind_);
  const QColor shadow =
      showsBrand() ? withAlphaPct(QColor::fromRgba(0xFFCF574B), 35) : withAlphaPct(first, 38);
  p.setPen(Qt::NoPen);
  for (int i = 5; i >= 1; --i) {
    QColor s = shadow;
    // The weights 6 - i add up to 15, which 5 * 3 cancels, so the five layers together carry
    // exactly the alpha chosen above, 35 or 38 percent.
    s.setAlphaF(shadow.alphaF() / 5.0 * (6 - i) / 3.0);
    p.setBrush(s);
    p.drawRoundedRect(tile.adjusted(-i + 1, -i + 5, i - 1, i + 3), r + i, r + i);
  }
  QPainterPath clip;
  clip.addRoundedRect(tile, r, r);
  if (showsBrand()) {
    // The picture is requested in device pixels to stay sharp on scaled screens: a side of 42 at a
    // ratio of 1.5 asks for 63.
    const qreal dpr = devicePixelRatioF();
    const QImage img = splash::loadAsset(splash::kBrandIconAsset, int(std::ceil(side_ * dpr)));
    p.setClipPath(clip);
    // When the picture cannot be loaded, the fallback colours of kindColours() fill the tile, so
    // it is not left empty.
    if (img.isNull()) {
      QLinearGradient g(tile.topLeft(), tile.bottomRight());
      g.setColorAt(0, second);
      g.setColorAt(1, first);
      p.fillRect(tile, g);
    } else {
      // Cover: the shorter side fills the tile.
      const QSizeF src = img.size();
      // Taking the larger factor covers the tile without distortion. A picture of 100 by 50 on a
      // 42-pixel tile has factors 0.42 and 0.84; 0.84 makes it 84 by 42, and the clip cuts 21
      // pixels off each side.
      const double scale = std::max(tile.width() / src.width(), tile.height() / src.height());
      const QSizeF drawn = src * scale;
      p.drawImage(QRectF(tile.center().x() - drawn.width() / 2, tile.center().y() - drawn.height() / 2,
                         drawn.width(), drawn.height()),
                  img);
    }
    // The brand picture gets no shine, and the clip set for it would still be active below.
    return;
  }
  QLinearGradient g(tile.topLeft(), tile.bottomRight());
  g.setColorAt(0, second);
  g.setColorAt(1, first);
  p.fillPath(clip, g);
  // A soft highlight in the upper left of the tile. The gradient fades out at half the width of
  // the rectangle, so its rounded outline hardly shows.
  const QRectF shine(tile.left() + 0.08 * side_, tile.top() + 0.06 * side_, 0.62 * side_, 0.5 * side_);
  QRadialGradient hl(shine.center(), shine.width() / 2);
  hl.setColorAt(0, withAlphaPct(QColor(Qt::white), 30));
  hl.setColorAt(1, QColor(255, 255, 255, 0));
  p.setBrush(hl);
  p.drawRoundedRect(shine, shine.height() / 2, shine.height() / 2);
  if (kind_ == QLatin1String("moon")) {
    const double gs = side_ * 0.58;
    paintNotifCrescent(p, QRectF(tile.center().x() - gs / 2, tile.center().y() - gs / 2, gs, gs));
  }
}

// ---- the pure pieces -----------------------------------------------------------------------------

bool NotificationsScreen::isKnownKind(const QString& kind) {
  // "logo" has no row and counts as unknown, so _kind() has to accept it by name.
  for (const auto& row : kNotifKinds)
    if (kind == QLatin1String(row.name)) return true;
  return false;
}

std::pair<QColor, QColor> NotificationsScreen::kindColours(const QString& kind) {
  for (const auto& row : kNotifKinds)
    if (kind == QLatin1String(row.name)) return {QColor::fromRgba(row.first), QColor::fromRgba(row.second)};
  // These colours serve "logo" and unknown names. NotifIcon uses the first one for the shadow of
  // the brand tile as well.
  return {QColor::fromRgba(0xFFCF574B), QColor::fromRgba(0xFF5A1E3A)};
}

// Besides the pictographs this removes the variation selector, the zero-width joiner and the
// keycap mark. Without them, stripping a composed emoji would leave invisible characters in the
// text.
const QRegularExpression& NotificationsScreen::_kStripRe() {
  static const QRegularExpression re(
      QStringLiteral("[\\x{1F000}-\\x{1FAFF}\\x{2600}-\\x{27BF}\\x{2B00}-\\x{2BFF}\\x{2300}-\\x{23FF}\\x{"
                     "FE0F}\\x{200D}\\x{20E3}]"));
  return re;
}

// Leaves out the three joining marks that _kStripRe() has, so each match is one code point that
// can be compared with the emoji table.
const QRegularExpression& NotificationsScreen::_kEmojiRe() {
  static const QRegularExpression re(
      QStringLiteral("[\\x{1F000}-\\x{1FAFF}\\x{2600}-\\x{27BF}\\x{2B00}-\\x{2BFF}\\x{2300}-\\x{23FF}]"));
  return re;
}

QString NotificationsScreen::_clean(const Json& value) { return _clean(asText(value)); }

// Removes emoji and repairs the gaps they leave: "নতুন পর্ব 📚 !" first has two blanks before the
// mark, then one, and ends as "নতুন পর্ব!". Runs of blanks and tabs are reduced to one space
// first, because the second pattern looks only for spaces before a mark.
QString NotificationsScreen::_clean(const QString& raw) {
  QString s = raw;
  s.remove(_kStripRe());
  static const QRegularExpression blanks(QStringLiteral("[ \\t]{2,}"));
  static const QRegularExpression beforeMark(QStringLiteral(" +([!?।,.])"));
  s.replace(blanks, QStringLiteral(" "));
  s.replace(beforeMark, QStringLiteral("\\1"));
  s = s.trimmed();
  // A text made only of emoji would end up empty, so it is shown as it came.
  return s.isEmpty() ? raw : s;
}

// Looks for the kind in falling order of certainty: the icon named in `data`, the first emoji with
// a row in the table, a keyword, and at last "logo". An icon name that is not known is ignored and
// the search goes on.
QString NotificationsScreen::_kind(const Json& entry) {
  const Json& data = json::at(entry, "data");
  if (data.is_object()) {
    const QString icon = asText(json::at(data, "icon"));
    if (isKnownKind(icon) || icon == QLatin1String("logo")) return icon;
  }
  // Uses the raw texts, since _clean() would remove the emoji searched for here. The title stands
  // first, so its emoji win over those of the body.
  const QString text = asText(json::at(entry, "title")) + QLatin1Char(' ') + asText(json::at(entry, "body"));
  auto it = _kEmojiRe().globalMatch(text);
  while (it.hasNext()) {
    const QString m = it.next().captured(0);
    // Most emoji take two UTF-16 units in a QString; toUcs4() joins them into the single code
    // point the table holds. An emoji without a row is passed over and the next match is tried.
    const char32_t cp = m.toUcs4().value(0);
    for (const auto& row : kNotifEmoji)
      for (char32_t p : row.points)
        if (p == cp) return QString::fromLatin1(row.kind);
  }
  for (const auto& [word, kind] : kNotifKeywords)
    if (text.contains(QString::fromUtf8(word))) return QString::fromLatin1(kind);
  return QStringLiteral("logo");
}

// Whole units, rounded down: 59 minutes and 59 seconds still reads as 59 minutes, and 23 hours and
// 59 minutes as 23 hours. From seven days on it shows the local date as day/month/year without
// leading zeros. `nowAt` replaces the clock when given.
QString NotificationsScreen::_timeAgo(qint64 ms, std::optional<QDateTime> nowAt) {
  const QDateTime now = nowAt.value_or(QDateTime::fromMSecsSinceEpoch(Clock::nowMs()));
  const QDateTime at = QDateTime::fromMSecsSinceEpoch(ms);
  const qint64 diff = at.msecsTo(now);
  const qint64 minutes = diff / 60000;
  // A time in the future gives a negative difference and also ends here.
  if (minutes < 1) return QStringLiteral("এইমাত্র");
  if (minutes < 60) return luxBn(minutes) + QStringLiteral(" মিনিট আগে");
  const qint64 hours = diff / 3600000;
  if (hours < 24) return luxBn(hours) + QStringLiteral(" ঘণ্টা আগে");
  const qint64 days = diff / 86400000;
  if (days < 7) return luxBn(days) + QStringLiteral(" দিন আগে");
  const QDate d = at.date();
  return luxBn(d.day()) + QLatin1Char('/') + luxBn(d.month()) + QLatin1Char('/') + luxBn(d.year());
}

// Groups by calendar date and not by elapsed time: at 00:10 an entry from 23:50 belongs to
// yesterday, while _timeAgo() says 20 minutes.
QString NotificationsScreen::_dayGroup(qint64 ms, std::optional<QDateTime> nowAt) {
  const QDateTime now = nowAt.value_or(QDateTime::fromMSecsSinceEpoch(Clock::nowMs()));
  const QDate at = QDateTime::fromMSecsSinceEpoch(ms).date();
  const QDate today = now.date();
  // Midnight to midnight in real time, so a day of a clock change still counts as one.
  const qint64 us = QDateTime(at, QTime(0, 0)).msecsTo(QDateTime(today, QTime(0, 0))) * 1000;
  const qint64 days = us / 86400000000LL;
  // A date after today gives a negative count and is put under today. Two to six days back is this
  // week, and anything older falls into the last group.
  if (days < 1) return QStringLiteral("আজ");
  if (days == 1) return QStringLiteral("গতকাল");
  if (days > 6) return QStringLiteral("আগের");
  return QStringLiteral("এই সপ্তাহে");
}

bool NotificationsScreen::opensTarget(const Json& data) {
  // No page is named for a subscription notice yet: it shows as plain news.
  if (asText(json::at(data, "type")) == QLatin1String("subscription")) return false;
  return NotificationService::canOpen(data);
}

// ---- the page ------------------------------------------------------------------------------------

NotificationsScreen::NotificationsScreen() : colors_(ThemeNotifier::isDarkMode.value()) {
  setObjectName(QStringLiteral("NotificationsScreen"));
  glow_ = new AnimDriver(this, kGlowMs, AnimDriver::Mode::Reverse);
  glow_->start();
  // The layout has to be in place before the first buildUi(), which fetches it through layout()
  // and casts it without a check.
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  buildUi();
  followTheme(this, colors_, [this]() { buildUi(); });
  // A QCoro task runs at once up to its first wait, so the list is read and marked read while the
  // constructor is still running; the page is filled later.
  _load();
}

NotificationsScreen::~NotificationsScreen() {
  // Changing the serial makes a load that is still waiting count as outdated, so it ends without
  // filling the page.
  ++loadSerial_;
  if (glow_) glow_->stop();
}

int NotificationsScreen::newCount() const {
  int n = 0;
  // Strictly later than `lastSeen_`, the same test that _card() uses; if they differed, the number
  // in the header would not match the marked cards.
  for (const Json& e : items_)
    if (notifTime(e) > lastSeen_) ++n;
  return n;
}

QString NotificationsScreen::heroTitle() const {
  const int n = newCount();
  // _hero() builds the same text for its label, so a change in wording belongs in both places.
  return n == 0 ? kAllRead : luxBn(n) + QStringLiteral("টি নতুন খবর");
}

QCoro::Task<> NotificationsScreen::_load() {
  // Each load takes a new serial, so when two overlap only the latest one fills the page.
  const PageGuard guard = PageGuard::newLoad(this, loadSerial_);
  QList<Json> list = NotificationService::getAll();
  // Done on the first load only. Later refreshes keep the border, so entries already marked as new
  // stay marked and ones that arrive meanwhile are marked too.
  if (lastSeen_ == 0) {
    lastSeen_ = Clock::nowMs() - 1;
    const int n = NotificationService::unreadCount.value();
    // Counts on the newest entry being first: with n unread, list[n - 1] is the oldest unread one.
    // For times 500, 400, 300 and two unread, the border becomes 399, so 500 and 400 are new.
    // Without unread entries, or with a count larger than the list, the border stays just before
    // now and older entries count as read.
    if (n > 0 && list.size() >= n) lastSeen_ = notifTime(list[n - 1]) - 1;
  }
  // Must come after the unread count has been used above, because that count fixes the border.
  NotificationService::markAllRead();
  // Let the page finish opening before it is filled.
  co_await Clock::delay(0);
  // The page may have been closed or loaded again during the wait, so no member is touched before
  // this check.
  if (!guard) co_return;
  items_ = std::move(list);
  loading_ = false;
  buildUi();
}

QCoro::Task<> NotificationsScreen::_confirmClear() {
  const PageGuard guard(this);
  const bool yes = co_await askConfirm(this, QStringLiteral("সব মুছে ফেলবেন?"),
                                       QStringLiteral("তালিকার সব নোটিফিকেশন মুছে যাবে।"),
                                       QStringLiteral("মুছুন"), QStringLiteral("না"), true);
  // The page can go away while the question is open, so the guard is checked together with the
  // answer.
  if (!guard || !yes) co_return;
  NotificationService::clearAll();
  co_await Clock::delay(0);
  if (!guard) co_return;
  // Outdates a load that is still waiting; otherwise it would put the old entries back after the
  // list was cleared.
  ++loadSerial_;
  items_.clear();
  // A load dropped by the new serial never resets this flag, so it is done here, or the spinner
  // could stay.
  loading_ = false;
  buildUi();
}

void NotificationsScreen::buildUi() {
  auto* lay = static_cast<QVBoxLayout*>(layout());
  // The members set back here and below point to widgets of the old tree, so none of them may be
  // used across a rebuild.
  clearLayout(lay);
  cards_.clear();
  headings_.clear();
  list_ = nullptr;

  auto* page = new QWidget;
  auto* col = new QVBoxLayout(page);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);

  // Top bar.
  QHBoxLayout* top = luxTitleBar(colors_, this, kTitle);
  // Stays null while there is nothing to clear, so users of this pointer must check it.
  clearButton_ = nullptr;
  if (!items_.isEmpty()) {
    LuxIconButtonOptions clear;
    clear.tooltip = kClearTip;
    clear.size = 42;
    auto* cb = new LuxIconButton(
        colors_, QStringLiteral("delete_sweep"), [this]() { _confirmClear(); }, clear);
    cb->setObjectName(QStringLiteral("clearButton"));
    clearButton_ = cb;
    top->addWidget(cb);
  }
  col->addLayout(top);

  if (loading_) {
    auto* spinBox = new QWidget;
    auto* sl = new QVBoxLayout(spinBox);
    sl->addStretch(1);
    auto* spinner = new BusyArc(colors_.accent(), 2.5, 32);
    spinner->setObjectName(QStringLiteral("loadingSpinner"));
    sl->addWidget(spinner, 0, Qt::AlignCenter);
    sl->addStretch(1);
    col->addWidget(spinBox, 1);
  } else {
    list_ = new ScrollList;
    list_->setObjectName(QStringLiteral("notificationsList"));
    list_->setIndicatorColour(colors_.accent());
    list_->setOnRefresh([this]() { return _load(); });
    list_->addWidget(new MaxWidthColumn(_hero(newCount()), kMaxWidth));
    // A heading is added whenever the label differs from that of the entry before. This relies on
    // entries sorted by time; in a mixed order the same heading would appear more than once.
    QString previous;
    for (int i = 0; i < items_.size(); ++i) {
      const QString label = _dayGroup(notifTime(items_[i]));
      if (label != previous) {
        list_->addWidget(new MaxWidthColumn(dayHeading(label), kMaxWidth));
        headings_ << label;
        previous = label;
      }
      list_->addWidget(new MaxWidthColumn(_card(items_[i], i), kMaxWidth));
    }
    if (items_.isEmpty()) list_->addWidget(new MaxWidthColumn(_empty(), kMaxWidth));
    auto* end = new QWidget;
    end->setFixedHeight(30);
    list_->addWidget(end);
    col->addWidget(list_, 1);
  }
  lay->addWidget(new LuxAmbient(colors_, page));
}

QWidget* NotificationsScreen::_hero(int newEntries) {
  auto* card = new NotifHeroCard(colors_, glow_);
  card->setObjectName(QStringLiteral("heroCard"));
  auto* row = new QHBoxLayout(card);
  // Measured from the widget's edge, so the inset of the painted box is included: the content
  // keeps 20 pixels on the left and 18 at the top inside the visible card.
  row->setContentsMargins(30, 24, 28, 30);
  row->setSpacing(14);
  // Always the dark palette, because the card behind the bell is dark violet in both themes.
  auto* bell = new LuxBellGlyph(LuxColors(true), 32, newEntries > 0);
  bell->setObjectName(QStringLiteral("heroBell"));
  auto* bellBox = new QWidget;
  bellBox->setFixedSize(58, 58);
  auto* bl = new QVBoxLayout(bellBox);
  bl->setContentsMargins(0, 0, 0, 0);
  bl->addWidget(bell, 0, Qt::AlignCenter);
  row->addWidget(bellBox, 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  auto* title = colourLabel(newEntries == 0 ? kAllRead : luxBn(newEntries) + QStringLiteral("টি নতুন খবর"),
                            luxSerif(Qt::white, 17, {.weight = 800}).font(), Qt::white);
  title->setObjectName(QStringLiteral("heroTitle"));
  title->setWordWrap(true);
  texts->addWidget(title);
  const QString line = items_.isEmpty() ? QStringLiteral("নতুন গল্প, পর্ব আর খবর এলেই এখানে জানাব")
                                        : QStringLiteral("মোট ") + luxBn(qint64(items_.size())) +
                                              QStringLiteral("টি নোটিফিকেশন · টেনে নামালে নতুন করে আসবে");
  auto* sub = colourLabel(line, luxTextFont(12.5), withAlphaPct(QColor(Qt::white), 75));
  sub->setObjectName(QStringLiteral("heroLine"));
  sub->setWordWrap(true);
  texts->addWidget(sub);
  row->addLayout(texts, 1);
  // paintEvent() only reads the glow, so the card has to be asked to repaint when the driver moves
  // on.
  glow_->watch(card, [card]() { card->update(); });
  return card;
}

QWidget* NotificationsScreen::dayHeading(const QString& label) {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("dayHeading"));
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(22, 14, 22, 8);
  row->setSpacing(8);
  row->addWidget(new NotifDayDot(colors_), 0, Qt::AlignVCenter);
  row->addWidget(colourLabel(label, luxSerif(colors_.text(), 15, {.weight = 700}).font(), colors_.text()));
  row->addWidget(new NotifDayRule(colors_), 1);
  return w;
}

QWidget* NotificationsScreen::_card(const Json& entry, int index) {
  // Must stay the same comparison as in newCount().
  const bool fresh = lastSeen_ < notifTime(entry);
  const Json& rawData = json::at(entry, "data");
  // A copy of its own, captured by the tap handler below, so that a tap does not depend on
  // `items_`, which a refresh or a clearing replaces.
  const Json data = rawData.is_object() ? rawData : Json();
  const bool opens = rawData.is_object() && opensTarget(data);
  const QString kind = _kind(entry);
  const auto [first, second] = kindColours(kind);
  const QString title = _clean(json::at(entry, "title"));
  const QString body = _clean(json::at(entry, "body"));

  // Left empty when the entry opens nothing; the card then takes no tap, and the chip at the
  // bottom is left out as well.
  std::function<void()> tap;
  if (opens) tap = [data]() { NotificationService::openFromData(data); };
  auto* card = new NotifCard(colors_, fresh, first, second, glow_, tap);
  card->setObjectName(QStringLiteral("notifCard"));
  // NotifCard is local to this source, so code outside it can read the state of a card only
  // through these properties.
  card->setProperty("fresh", fresh);
  card->setProperty("opens", opens);
  card->setProperty("kind", kind);
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(14, 12, 20, 20);
  row->setSpacing(8);
  auto* icon = new NotifIcon(kind, 42);
  row->addWidget(icon, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  texts->setContentsMargins(0, 6, 0, 0);
  // A new entry without a title still gets this row, since the pill needs a place.
  if (!title.isEmpty() || fresh) {
    auto* tr = new QHBoxLayout;
    tr->setSpacing(8);
    auto* tl = colourLabel(title, luxTextFont(14.5, 700), colors_.text());
    tl->setObjectName(QStringLiteral("cardTitle"));
    tl->setWordWrap(true);
    tr->addWidget(tl, 1);
    if (fresh) {
      auto* pill = new NotifNewPill(colors_);
      pill->setObjectName(QStringLiteral("newPill"));
      tr->addWidget(pill, 0, Qt::AlignTop);
    }
    texts->addLayout(tr);
  }
  if (!body.isEmpty()) {
    auto* bl = colourLabel(body, luxTextFont(13), colors_.textMuted());
    bl->setObjectName(QStringLiteral("cardBody"));
    bl->setWordWrap(true);
    texts->addWidget(bl);
  }
  auto* bottom = new QHBoxLayout;
  bottom->setSpacing(5);
  bottom->addWidget(new Icon(QStringLiteral("schedule"), 13, colors_.textMuted()));
  auto* age = colourLabel(_timeAgo(notifTime(entry)), luxTextFont(11.5), colors_.textMuted());
  age->setObjectName(QStringLiteral("cardAge"));
  bottom->addWidget(age);
  bottom->addStretch(1);
  if (opens) {
    auto* chip = new QWidget;
    chip->setObjectName(QStringLiteral("openChip"));
    auto* cl = new QHBoxLayout(chip);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(2);
    cl->addWidget(colourLabel(kOpenChip, luxTextFont(12, 700), colors_.accent()));
    cl->addWidget(new Icon(QStringLiteral("chevron_right"), 16, colors_.accent()));
    bottom->addWidget(chip);
  }
  texts->addLayout(bottom);
  row->addLayout(texts, 1);
  if (fresh) glow_->watch(card, [card]() { card->update(); });
  while (cards_.size() <= index) cards_.append(nullptr);
  // The list is padded with nulls first, so that a card's position in `cards_` equals the entry's
  // position in `items_`.
  cards_[index] = card;
  return card;
}

QWidget* NotificationsScreen::_empty() {
  auto* inner = new QWidget;
  auto* l = new QVBoxLayout(inner);
  l->setContentsMargins(24, 30, 24, 30);
  l->setSpacing(10);
  // Uses the page's own palette, unlike the bell in the header, because this glass panel follows
  // the theme.
  l->addWidget(new LuxBellGlyph(colors_, 46, false), 0, Qt::AlignHCenter);
  auto* t = colourLabel(QStringLiteral("এখনো কোনো নোটিফিকেশন নেই"), luxSerif(colors_.text(), 16).font(),
                        colors_.text());
  t->setObjectName(QStringLiteral("emptyTitle"));
  t->setAlignment(Qt::AlignCenter);
  l->addWidget(t);
  auto* s = colourLabel(QStringLiteral("নতুন গল্প, নতুন পর্ব আর গুরুত্বপূর্ণ খবর এখানে দেখতে পাবেন"), luxTextFont(13),
                        colors_.textMuted());
  s->setAlignment(Qt::AlignCenter);
  s->setWordWrap(true);
  l->addWidget(s);
  LuxGlassOptions o;
  o.radius = 24;
  o.shadow = true;
  auto* glass = new LuxGlass(colors_, inner, o);
  glass->setObjectName(QStringLiteral("emptyPanel"));
  auto* box = new QWidget;
  auto* bl = new QVBoxLayout(box);
  bl->setContentsMargins(16, 30, 16, 0);
  bl->addWidget(glass);
  return box;
}
