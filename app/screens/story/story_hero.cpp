/*
 * Builds the top of the story page: a blurred cover as backdrop and, in front of it, the floating
 * book, the exclusive banner, title, writer, tags, rating and price card. _hero() reads the page's
 * state and makes new widgets from it, so a changed flag or rating shows at the next build. What
 * has to survive a build is kept outside those widgets: the last follow state and the category
 * request flags in StoryHero, the blurred covers in a cache shared by all pages. Taps lead back to
 * the page or on to PageRoutes.
 */
#include "screens/story/story_hero.h"
#include "core/ui/layouts.h"

#include <QCache>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPaintEvent>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

#include "core/bn_text.h"
#include "core/ui/box_paint.h"
#include "core/ui/curves.h"
#include "core/ui/flow_layout.h"
#include "core/ui/icon.h"
#include "core/ui/page_routes.h"
#include "core/ui/paint.h"
#include "core/ui/image_cache.h"
#include "core/ui/paint_fx.h"
#include "screens/story/floating_book.h"
#include "screens/story/story_detail_screen.h"
#include "services/taxonomy_api.h"
#include "widgets/audio/audio_badge.h"
#include "widgets/icons/category_icons.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/people/verified_badge.h"
#include "widgets/story_list/story_price.h"
#include "widgets/colour_label.h"

namespace {

// The price badge on the cover: the accent gradient with a premium mark, or green with a gift.
class HeroPriceBadge : public QWidget {
 public:
  HeroPriceBadge(const LuxColors& colors, bool paid) : colors_(colors), paid_(paid) {
    setObjectName(QStringLiteral("priceBadge"));
    setProperty("text", text());
    setAttribute(Qt::WA_TranslucentBackground);
    const QFontMetricsF fm(font());
    // Room for 7 pixels of padding at both ends, the 12 pixel icon, a gap of 3 and 1 to spare.
    // With a text 40 wide the badge is 70 wide, and paintEvent() leaves the text the 41 pixels
    // from x = 22 to 63.
    resize(int(std::ceil(fm.horizontalAdvance(text()))) + 14 + 16, int(std::ceil(fm.height())) + 8);
  }
  QString text() const { return paid_ ? QStringLiteral("প্রিমিয়াম") : QStringLiteral("ফ্রি"); }
  QSize sizeHint() const override { return size(); }

 protected:
  // Hides QWidget::font(), so the constructor measures with the very font paintEvent() draws with.
  // A font set from outside has no effect on the badge.
  QFont font() const { return luxTextFont(11, 700); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF r(rect());
    if (paid_)
      p.setBrush(colors_.grad(r));
    else
      p.setBrush(colors_.green());
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    const double icon = 12;
    drawIcon(p, QRectF(7, (r.height() - icon) / 2, icon, icon),
             paid_ ? QStringLiteral("workspace_premium") : QStringLiteral("card_giftcard"), Qt::white, icon);
    p.setPen(Qt::white);
    p.setFont(font());
    p.drawText(r.adjusted(7 + icon + 3, 0, -7, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
  }

 private:
  LuxColors colors_;
  bool paid_;
};

// The writer's avatar: a teal-to-accent circle holding the picture or the initial.
class HeroAvatar : public QWidget {
 public:
  static constexpr int kSize = 30;
  HeroAvatar(const LuxColors& colors, const QString& name, const QString& picture) : colors_(colors) {
    setObjectName(QStringLiteral("writerAvatar"));
    setFixedSize(kSize, kSize);
    setAttribute(Qt::WA_TranslucentBackground);
    // paintEvent() reads the initial back from this property, so the property is its only store.
    setProperty("initial", nameInitial(name));
    if (!picture.isEmpty() && ImageCache::isFetchable(picture)) {
      // Decoded at 90 by 90 for a 30 pixel circle, which stays sharp up to a device pixel ratio of
      // 3.
      const QSize decode(kSize * 3, kSize * 3);
      image_ = ImageCache::instance().cached(picture, decode);
      // A picture already in memory is there for the first paint; the load runs only when the
      // cache has none.
      if (image_.isNull())
        ImageCache::instance().load(picture, decode, this, [this](const QImage& img) {
          image_ = img;
          update();
        });
    }
    // Set for any address given, even one that cannot be fetched. Such a writer gets the bare
    // circle, and the initial is kept for writers without an address.
    wantsPicture_ = !picture.isEmpty();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF r(rect());
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, colors_.teal());
    g.setColorAt(1, colors_.accent());
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(r);
    if (wantsPicture_) {
      // A picture that fails shows the bare circle.
      if (image_.isNull()) return;
      // The clip has to be set before the picture is drawn, or its square corners would cover the
      // circle.
      QPainterPath clip;
      clip.addEllipse(r);
      p.setClipPath(clip);
      p.drawImage(r, image_);
      return;
    }
    p.setPen(Qt::white);
    p.setFont(luxTextFont(13, 800));
    p.drawText(r, Qt::AlignCenter, property("initial").toString());
  }

 private:
  LuxColors colors_;
  QImage image_;
  bool wantsPicture_ = false;
};

// The price in large serif letters filled with the accent gradient.
class HeroGradientPrice : public QWidget {
 public:
  HeroGradientPrice(const LuxColors& colors, const QString& text)
      : colors_(colors), text_(text), font_(luxSerif(colors.text(), 32, {.weight = 800}).font()) {
    setObjectName(QStringLiteral("priceLine"));
    setAttribute(Qt::WA_TranslucentBackground);
    const QFontMetricsF fm(font_);
    // The text is drawn centred, so the extra 8 and 4 leave 4 pixels at the sides and 2 above and
    // below for strokes reaching past the measured box.
    setFixedSize(int(std::ceil(fm.horizontalAdvance(text_))) + 8, int(std::ceil(fm.height())) + 4);
    setProperty("text", text_);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient spans the widget's own box, which is cut to the text, so the whole run of
    // colours falls on the letters however short the price is.
    drawGradientText(p, QRectF(rect()), Qt::AlignCenter, text_, font_, QBrush(colors_.grad(QRectF(rect()))));
  }

 private:
  LuxColors colors_;
  QString text_;
  QFont font_;
};

// The exclusive banner's pill: the accent gradient with its glow.
class HeroExclusivePill : public QWidget {
 public:
  // Paints the gradient body alone. The glow is a graphics effect that _exclusiveBanner() sets,
  // and the content is laid out there too.
  explicit HeroExclusivePill(const LuxColors& colors) : colors_(colors) {
    setAttribute(Qt::WA_TranslucentBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF r(rect());
    p.setBrush(colors_.grad(r));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
  }

 private:
  LuxColors colors_;
};

// A white circle at 22 % holding the sparkle.
class HeroSparkle : public QWidget {
 public:
  HeroSparkle() {
    setFixedSize(30, 30);
    setAttribute(Qt::WA_TranslucentBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlphaPct(Qt::white, 22));
    p.drawEllipse(QRectF(rect()));
    // Centred: (30 - 16) / 2 = 7. A change of the circle's size has to be carried over to this
    // offset.
    drawIcon(p, QRectF(7, 7, 16, 16), QStringLiteral("auto_awesome"), Qt::white, 16);
  }
};

// The hero: the backdrop filling it, the column in front.
class HeroStack : public QWidget {
 public:
  // Takes the backdrop as a child and puts it at the bottom of the stacking order, so the widgets
  // the column adds later lie in front of it.
  explicit HeroStack(StoryHeroBackdrop* backdrop) : backdrop_(backdrop) {
    setAttribute(Qt::WA_TranslucentBackground);
    backdrop_->setParent(this);
    backdrop_->lower();
  }

 protected:
  // The backdrop is in no layout, as the column must not make room for it. This is the one place
  // that sizes it.
  void resizeEvent(QResizeEvent*) override { backdrop_->setGeometry(rect()); }

 private:
  StoryHeroBackdrop* backdrop_;
};

}  // namespace

// ---- chip -------------------------------------------------------------------------------------------

StoryHeroChip::StoryHeroChip(const LuxColors& colors, const QString& text, bool strong,
                             std::function<void()> action, QWidget* badge)
    : colors_(colors), text_(text), strong_(strong) {
  setObjectName(QStringLiteral("heroChip"));
  setAttribute(Qt::WA_TranslucentBackground);
  // An empty action leaves the chip without a tap handler, which is how the plain genre chips are
  // made.
  if (action) setTap(std::move(action));
  auto* row = new QHBoxLayout(this);
  // A round badge sits closer to the pill's rounded end than text may, so the left inset drops
  // from 12 to 5 when there is one.
  row->setContentsMargins(badge ? 5 : 12, 5, 12, 5);
  row->setSpacing(6);
  if (badge) row->addWidget(badge, 0, Qt::AlignVCenter);
  auto* label = colourLabel(text, luxTextFont(12.5, strong ? 700 : 500),
                            strong ? colors.accentText() : colors.textSoft());
  label->setObjectName(QStringLiteral("chipText"));
  row->addWidget(label);
}

QPainterPath StoryHeroChip::inkShape() const { return pillOutline(QRectF(rect())); }

void StoryHeroChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // A 1 pixel pen is centred on its path. The half pixel inset keeps the whole stroke inside the
  // widget; without it the outer half would be cut off.
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  if (strong_) {
    p.setBrush(withAlphaPct(colors_.accent(), 16));
    p.setPen(QPen(withAlphaPct(colors_.accent(), 40), 1));
  } else {
    p.setBrush(colors_.surface());
    p.setPen(QPen(colors_.border(), 1));
  }
  p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
}

// ---- backdrop -------------------------------------------------------------------------------------

namespace {
// Counts the blurs really computed; a picture served from the cache does not add to it.
int heroBlurs = 0;
QCache<QString, QImage>& heroBlurCache() {
  // Each picture is inserted at the default cost of 1, so the cache holds up to 12 and drops the
  // least recently used. It lives for the whole run, so a story opened again can skip the blur.
  static QCache<QString, QImage> cache(12);
  return cache;
}
}  // namespace

int StoryHeroBackdrop::blursDone() { return heroBlurs; }

// Takes the cover from memory if it is there and otherwise starts a load. Until the cover arrives,
// or when there is none, the backdrop shows the gradient alone. It lets mouse events through,
// since it lies behind the hero's controls.
StoryHeroBackdrop::StoryHeroBackdrop(const LuxColors& colors, bool dark, const QString& coverUrl,
                                     QWidget* parent)
    : QWidget(parent), colors_(colors), dark_(dark), url_(coverUrl) {
  setObjectName(QStringLiteral("heroBackdrop"));
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  if (!url_.isEmpty() && ImageCache::isFetchable(url_)) {
    const QSize decode(kDecodeWidth, 0);
    cover_ = ImageCache::instance().cached(url_, decode);
    if (cover_.isNull())
      ImageCache::instance().load(url_, decode, this, [this](const QImage& img) {
        cover_ = img;
        // paintEvent() composes anew only when the size differs. Emptying the picture makes the
        // size differ, so the cover that just arrived is drawn in.
        picture_ = QImage();
        update();
      });
  }
}

// Returns the cover cropped, dimmed and blurred at a quarter of the device size. The caller scales
// it up and must have a cover loaded, because the fit below divides by the cover's size. For a
// device size of 1000 by 1200 the result is 250 by 300.
QImage StoryHeroBackdrop::blurredCover(QSize device) const {
  // Blurred at a quarter of the size: the blur leaves nothing a full-size pass would show.
  constexpr double kScale = 0.25;
  // Kept by width only: the height moves while the page settles, and the blurred picture fills a
  // somewhat taller or shorter box without a visible change.
  const QString key = QStringLiteral("%1|%2|%3").arg(url_).arg(device.width()).arg(dark_);
  // A hit may have been made for another height, so the caller must not count on the proportions
  // it asked for.
  if (QImage* kept = heroBlurCache().object(key)) return *kept;
  // The blur radius shrinks with the picture, so that it looks the same once scaled back up. The
  // pixel ratio is included because the size is in device pixels.
  const double sigma = kSigma * devicePixelRatioF() * kScale;
  // A Gaussian has almost no weight beyond three sigmas, so this margin keeps the layer's
  // transparent outside from reaching the part that is kept. With a sigma of 10 the pad is 30, and
  // a 250 by 300 picture is blurred as 310 by 360.
  const int pad = int(std::ceil(sigma * 3));
  const QSize small(std::max(1, int(std::ceil(device.width() * kScale))),
                    std::max(1, int(std::ceil(device.height() * kScale))));
  QImage layer(small + QSize(2 * pad, 2 * pad), QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  {
    QPainter p(&layer);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Cropped to fill, reaching past the edges so the blur does not fade them.
    const QSizeF area(layer.size());
    const QSizeF img(cover_.size());
    // The larger ratio fills the layer and crops the rest. A 200 by 300 cover on a 310 by 360
    // layer gives max(1.55, 1.2) = 1.55, so it is drawn 310 by 465 and loses 52.5 at the top and
    // at the bottom.
    const double k = std::max(area.width() / img.width(), area.height() / img.height());
    const QSizeF drawn = img * k;
    // The strength differs between the dark and light themes, which is why dark_ is part of the
    // cache key.
    p.setOpacity(dark_ ? 0.75 : 0.55);
    p.drawImage(
        QRectF(QPointF((area.width() - drawn.width()) / 2, (area.height() - drawn.height()) / 2), drawn),
        cover_);
  }
  gaussianBlur(layer, sigma);
  ++heroBlurs;
  // Cuts the margin off again, leaving the size the caller's scaling expects.
  QImage out = layer.copy(QRect(QPoint(pad, pad), small));
  // The cache takes ownership of the new QImage. The returned value stays valid even if the entry
  // is dropped later, as QImage shares its data by reference count.
  heroBlurCache().insert(key, new QImage(out));
  return out;
}

// Composes gradient, blurred cover and fade into one picture per size, then just copies that
// picture on later paints. The floating book in front can cause many repaints, and this keeps the
// blur and blending out of them.
void StoryHeroBackdrop::paintEvent(QPaintEvent* e) {
  const qreal dpr = devicePixelRatioF();
  // Whole device pixels, rounded up so no edge stays bare: 333 by 401 at a ratio of 1.5 gives 500
  // by 602.
  const QSize device(int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr)));
  if (device.isEmpty()) return;
  // QImage::size() counts raw pixels whatever ratio is set on the image, so it compares directly
  // with the device size. An empty picture_ never matches and is always composed.
  if (picture_.size() != device) {
    ++composed_;
    QImage img(device, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF all(QPointF(0, 0), QSizeF(device));
    const QList<QColor> grad = colors_.gradColors();
    QLinearGradient g(all.topLeft(), all.bottomRight());
    g.setColorAt(0, withAlphaPct(grad.value(0), 55));
    // The end colour is the third of the gradient's colours, or the last one when there are fewer
    // than three.
    g.setColorAt(1, withAlphaPct(grad.value(2, grad.value(grad.size() - 1)), 35));
    p.fillRect(all, g);
    if (!cover_.isNull()) {
      const QImage blurred = blurredCover(device);
      const QSizeF b(blurred.size());
      // Fitted to fill once more, because the blurred picture is small and may come from another
      // height. A 250 by 300 picture in a box of 1000 by 1320 gives max(4, 4.4) = 4.4, so it is
      // drawn 1100 wide and loses 50 at either side.
      const double k = std::max(all.width() / b.width(), all.height() / b.height());
      const QSizeF drawn = b * k;
      p.drawImage(
          QRectF(QPointF((all.width() - drawn.width()) / 2, (all.height() - drawn.height()) / 2), drawn),
          blurred);
    }
    QLinearGradient fade(0, 0, 0, all.height());
    fade.setColorAt(0, Qt::black);
    fade.setColorAt(kFadeFrom, Qt::black);
    fade.setColorAt(kFadeTo, Qt::transparent);
    fade.setColorAt(1, Qt::transparent);
    // DestinationIn multiplies what is already painted by the alpha of the fade; its black is
    // never seen. The gradient and cover stay whole down to kFadeFrom and are gone from kFadeTo,
    // where the page behind shows through. It has to come after both of them, or they would not
    // fade.
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.fillRect(all, fade);
    p.end();
    // Set after composing, since the steps above count in device pixels. The final drawImage()
    // needs the ratio to place the picture at its logical size.
    img.setDevicePixelRatio(dpr);
    picture_ = img;
  }
  QPainter p(this);
  p.setClipRegion(e->region());
  p.drawImage(QPointF(0, 0), picture_);
}

// ---- follow pill ------------------------------------------------------------------------------------

StoryHeroFollowPill::StoryHeroFollowPill(const LuxColors& colors, bool wasFollowing, bool following,
                                         std::function<void()> onTap)
    : colors_(colors), following_(following) {
  setObjectName(QStringLiteral("followPill"));
  setAttribute(Qt::WA_TranslucentBackground);
  setTap(std::move(onTap));
  const QFontMetricsF fm(luxTextFont(12, 700));
  // Measured from the label of the new state, so the pill takes its new width at once while the
  // colours are still blending.
  setFixedSize(int(std::ceil(fm.horizontalAdvance(label()))) + 24, int(std::ceil(fm.height())) + 10);
  // The pill is made anew at each build and cannot remember its old look, so the caller passes it
  // in. When both states are the same, the tween starts at its goal and nothing is seen to move.
  tween_ = new LuxShownTween(this, kBlendMs, curves::easeOutCubic(), wasFollowing ? 1 : 0, following ? 1 : 0,
                             [this]() { update(); });
}

QString StoryHeroFollowPill::label() const {
  return following_ ? QStringLiteral("✓ অনুসরণ করছেন") : QStringLiteral("+ অনুসরণ");
}

// 0 is the look of a writer not followed, 1 of one followed. The clamp keeps the colour blends
// within their two ends.
double StoryHeroFollowPill::look() const { return std::clamp(tween_->value(), 0.0, 1.0); }

QPainterPath StoryHeroFollowPill::inkShape() const { return pillOutline(QRectF(rect())); }

void StoryHeroFollowPill::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double k = look();
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const QColor border = colors_.border2();
  // The border fades to its own colour at alpha 0. Qt::transparent is black at alpha 0 and would
  // darken the line halfway through.
  p.setPen(QPen(lerpColor(border, QColor(border.red(), border.green(), border.blue(), 0), k), 1));
  p.setBrush(lerpColor(colors_.surface(), colors_.text(), k));
  p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
  p.setPen(lerpColor(colors_.text(), colors_.bg(), k));
  // Has to stay the font the constructor measured with, or the label no longer fits the fixed
  // size.
  p.setFont(luxTextFont(12, 700));
  p.drawText(QRectF(rect()), Qt::AlignCenter, label());
}

// ---- the builders -----------------------------------------------------------------------------------

StoryHero::StoryHero(StoryDetailScreen* page, std::function<void()> rebuild)
    : QObject(page), page_(page), rebuild_(std::move(rebuild)) {}

const StoryDetailState* StoryHero::st() const { return page_->state(); }

// Without a vote the average is ignored, so a leftover number is never shown as a rating.
QString StoryHero::ratingText(double avg, qint64 votes) {
  if (votes < 1) return kNoRatings;
  return bnRating(avg) + QStringLiteral(" · ") + vlBn(votes) + QStringLiteral("টি রেটিং");
}

void StoryHero::askCategories() {
  // Once per page load, and a rebuild only for a list that came: offline, failures must not
  // rebuild and ask again without end.
  if (TaxonomyApi::cache || asked_ || asking_) return;
  asked_ = true;
  asking_ = true;
  // Counts the requests really sent; calls turned away above are not included.
  ++categoryRequests_;
  QPointer<StoryHero> self(this);
  // The guarded pointer is passed as a parameter, not captured. Parameters are copied into the
  // coroutine's frame, while captures live in the lambda object, a temporary that is gone by the
  // time the coroutine resumes.
  [](QPointer<StoryHero> hero) -> QCoro::Task<> {
    co_await TaxonomyApi::categories();
    // The hero may have been deleted during the wait, so this test must come before any of its
    // members are touched.
    if (!hero) co_return;
    hero->asking_ = false;
    if (TaxonomyApi::cache && hero->page_ && hero->rebuild_) hero->rebuild_();
  }(self);
}

// Finds the first active category of an automatic kind, such as "pd" or "type:" followed by the
// story type. It returns nothing while the list is not loaded, so callers must do without; the
// rebuild after askCategories() gives them a second chance.
std::optional<TaxCategory> StoryHero::_autoCat(const QString& key) {
  if (!TaxonomyApi::cache) return std::nullopt;
  for (const TaxCategory& c : *TaxonomyApi::cache)
    if (c.autoKind == key && c.active) return c;
  return std::nullopt;
}

StoryHeroChip* StoryHero::_chip(const LuxColors& c, const QString& text, bool strong) {
  return new StoryHeroChip(c, text, strong, {});
}

StoryHeroChip* StoryHero::_tapChip(const LuxColors& c, const QString& text, std::function<void()> action) {
  return new StoryHeroChip(c, text, false, std::move(action));
}

// A story with categories gets them first, the leading one strong, then its type, the classic chip
// and the tags. Without categories it falls back to genre and sub-genre, and type, classic mark
// and tags are left out. A story with neither gets an empty row.
QWidget* StoryHero::_tagRow(const LuxColors& c) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("tagRow"));
  row->setAttribute(Qt::WA_TranslucentBackground);
  auto* flow = new FlowLayout(row, 8, 8, Qt::AlignHCenter | Qt::AlignVCenter);
  // The chips' taps hold a guarded pointer and do nothing once the page is gone.
  QPointer<StoryDetailScreen> page = page_;
  const Json& cats = st()->at("categories");
  QList<TaxCategory> list;
  if (cats.is_array())
    for (const Json& v : cats)
      if (v.is_object()) list << TaxCategory::fromJson(v);
  if (!list.isEmpty()) {
    // The category chips come from the story itself; the full list is needed for the type and
    // classic lookups below. This build goes on without waiting for it.
    askCategories();
    for (qsizetype i = 0; i < list.size(); ++i) {
      const TaxCategory cat = list[i];
      auto* badge =
          new CategoryIconBadge(cat.name, cat.icon, QColor::fromRgba(cat.colors[0]), 18, false, false);
      flow->addWidget(new StoryHeroChip(
          c, cat.name, i == 0,
          [page, cat]() {
            if (page) PageRoutes::open(page, PageRoute::taxCategory, QVariant::fromValue(cat));
          },
          badge));
    }
    const QString type = st()->text("story_type").trimmed();
    if (!type.isEmpty())
      if (auto typeCat = _autoCat(QStringLiteral("type:") + type)) {
        const TaxCategory cat = *typeCat;
        flow->addWidget(_tapChip(c, cat.name, [page, cat]() {
          if (page) PageRoutes::open(page, PageRoute::taxCategory, QVariant::fromValue(cat));
        }));
      }
    const Json& managed = st()->at("is_managed_author");
    // Three signs count as a classic: the referral mark, a managed flag that reads as "1", or a
    // true flag. The text test is there because the flag may come as a number or a string.
    const bool classic = st()->text("referral") == QLatin1String("PUBLIC-DOMAIN") ||
                         textForm(managed) == QLatin1String("1") || isTrue(managed);
    if (classic) {
      // Stays empty when the category is not found; the classic chip is then shown all the same,
      // but cannot be tapped.
      std::function<void()> action;
      if (auto pd = _autoCat(QStringLiteral("pd"))) {
        const TaxCategory cat = *pd;
        action = [page, cat]() {
          if (page) PageRoutes::open(page, PageRoute::taxCategory, QVariant::fromValue(cat));
        };
      }
      flow->addWidget(_tapChip(c, kClassic, action));
    }
    const Json& tags = st()->at("tags");
    if (tags.is_array())
      for (const Json& t : tags) {
        // The "#" is added for display only; the tag page is opened with the bare tag.
        const QString tag = asText(t);
        if (tag.isEmpty()) continue;
        flow->addWidget(_tapChip(c, QStringLiteral("#") + tag, [page, tag]() {
          if (page) PageRoutes::open(page, PageRoute::tagBrowse, tag);
        }));
      }
  } else {
    const QString genre = st()->text("genre").trimmed();
    const QString sub = st()->text("sub_genre").trimmed();
    if (!genre.isEmpty()) flow->addWidget(_chip(c, genre, true));
    if (!sub.isEmpty()) flow->addWidget(_chip(c, sub));
  }
  return row;
}

// Hands the floating book a small record of its own, with just the two pictures and the title, so
// the swap below does not touch the story.
QWidget* StoryHero::_bookCover(const LuxColors& c, const Json& story, bool paid) {
  Json cover = Json::object();
  const QString full = asText(json::at(story, "cover_url"));
  // The thumbnail's place gets the full cover when there is one, as the book is shown large here.
  // The real thumbnail is used only when cover_url is empty.
  cover["cover_thumb_url"] =
      full.isEmpty() ? json::at(story, "cover_thumb_url") : json::at(story, "cover_url");
  cover["cover_url"] = json::at(story, "cover_url");
  cover["story_title"] = json::at(story, "story_title");
  auto* book =
      new FloatingBook(c, cover, new HeroPriceBadge(c, paid), new AudioBadge(Json(st()->storyId), false));
  book->setObjectName(QStringLiteral("floatingBook"));
  return book;
}

QWidget* StoryHero::_exclusiveBanner(const LuxColors& c) {
  auto* pill = new HeroExclusivePill(c);
  pill->setObjectName(QStringLiteral("exclusiveBanner"));
  pill->setMaximumWidth(320);
  auto* row = new QHBoxLayout(pill);
  row->setContentsMargins(8, 7, 18, 7);
  row->setSpacing(10);
  row->addWidget(new HeroSparkle);
  auto* lines = new QVBoxLayout;
  lines->setSpacing(0);
  lines->addWidget(colourLabel(QStringLiteral("ভেলুমান এক্সক্লুসিভ"), luxTextFont(13, 800), Qt::white));
  lines->addWidget(colourLabel(QStringLiteral("এই বই শুধু ভেলুমানেই পাবেন"), luxTextFont(11, 500),
                               withAlphaPct(Qt::white, 85)));
  // The stretch hands the text lines the width beside the sparkle, within the pill's limit of 320.
  row->addLayout(lines, 1);
  pill->setGraphicsEffect(new BoxShadowEffect(c.glow(), 30, pill));
  return pill;
}

// Makes the pill and remembers the state it was made for. A first build has no earlier state, so
// it does not animate. If the reader then follows, the next build passes was = false and now =
// true and the pill blends once; the build after that passes true twice and stays still.
QWidget* StoryHero::_followPill(const LuxColors& c) {
  const bool now = st()->_following;
  const bool was = lastFollowing_.value_or(now);
  lastFollowing_ = now;
  QPointer<StoryDetailScreen> page = page_;
  return new StoryHeroFollowPill(c, was, now, [page]() {
    if (page) page->_handleFollowToggle();
  });
}

// With no votes the stars are empty and muted, whatever average the state holds. A tap anywhere on
// the row scrolls to the reviews.
QWidget* StoryHero::_starRow(const LuxColors& c) {
  const StoryDetailState* s = st();
  const bool none = s->_ratingVotes < 1;
  auto* row = new LuxTapArea(10);
  row->setObjectName(QStringLiteral("starRow"));
  auto* l = new QHBoxLayout(row);
  l->setContentsMargins(6, 4, 6, 4);
  l->setSpacing(8);
  auto* stars = new LuxStars(none ? 0.0 : s->_avgRating, 16, none ? c.textMuted() : c.amber(),
                             withAlphaPct(c.textMuted(), 50));
  stars->setObjectName(QStringLiteral("heroStars"));
  l->addWidget(stars);
  auto* text = colourLabel(ratingText(s->_avgRating, s->_ratingVotes), luxTextFont(13, none ? 500 : 700),
                           none ? c.textMuted() : c.text());
  text->setObjectName(QStringLiteral("ratingText"));
  l->addWidget(text);
  QPointer<StoryDetailScreen> page = page_;
  row->setTap([page]() {
    // The same text as StoryDetailScreen::kReviewsKey, which names the reviews anchor. The two
    // must stay equal, or the tap finds nothing to scroll to.
    if (page) page->_scrollToKey(QStringLiteral("_reviewsKey"));
  });
  return row;
}

// Placed for paid stories only. It shows the price and, below it, a pill telling readers who can
// already read the book why no purchase is needed.
QWidget* StoryHero::_priceCard(const LuxColors& c) {
  const StoryDetailState* s = st();
  QBoxLayout* col = nullptr;
  auto* content = layoutBox(&col, true, 6);
  const qint64 price = s->_price();
  // A story can be paid without having a price of its own yet, so a price below 1 shows the word
  // instead of a zero amount.
  col->addWidget(
      new HeroGradientPrice(c, price < 1 ? QStringLiteral("পেইড") : QStringLiteral("৳") + vlBn(price)), 0,
      Qt::AlignHCenter);
  const bool bought = s->_hasPurchased();
  // A purchase always shows its pill. Otherwise the pill needs an unlocked book that is not the
  // reader's own, so writers do not see an access note on their own story.
  if (bought || (!s->_locked() && !s->_isOwnStory())) {
    auto* pill = new LuxTag(bought ? QStringLiteral("✓ কেনা হয়েছে") : QStringLiteral("✓ পড়ার সুযোগ আছে"),
                            withAlphaPct(c.green(), 15), c.green());
    pill->setObjectName(QStringLiteral("accessPill"));
    col->addWidget(pill, 0, Qt::AlignHCenter);
  }
  LuxGlassOptions go;
  go.padding = QMargins(26, 12, 26, 14);
  go.radius = 20;
  auto* card = new LuxGlass(c, content, go);
  card->setObjectName(QStringLiteral("priceCard"));
  return card;
}

// Returns a layout without a parent. The caller has to add it to a layout of its own, which is
// also when the widgets in it get their parent.
QHBoxLayout* StoryHero::_writerRow(const LuxColors& c) {
  const StoryDetailState* s = st();
  auto* writerRow = new QHBoxLayout;
  writerRow->setSpacing(10);
  // This stretch and the equal one at the end keep the writer and the pill centred as a group.
  writerRow->addStretch(1);
  auto* writer = new LuxTapArea(16);
  writer->setObjectName(QStringLiteral("writerGroup"));
  auto* wl = new QHBoxLayout(writer);
  wl->setContentsMargins(2, 2, 6, 2);
  wl->setSpacing(8);
  const QString name = s->text("author_name").trimmed();
  wl->addWidget(new HeroAvatar(c, name, s->text("writer_picture_url")));
  AuthorNameStyle style;
  style.size = 14;
  style.weight = 600;
  style.color = c.textSoft();
  auto* nameW = new AuthorNameWithBadge(name, isTruthy(s->at("is_verified")), style);
  nameW->setObjectName(QStringLiteral("writerName"));
  // Limits a long name, so the follow pill beside it keeps its place in the row.
  nameW->setMaximumWidth(kNameMaxWidth);
  wl->addWidget(nameW);
  QPointer<StoryDetailScreen> page = page_;
  writer->setTap([page]() {
    if (page) page->_openWriter();
  });
  writerRow->addWidget(writer);
  // Writers cannot follow themselves, so their own story shows no pill.
  if (!s->_isOwnStory()) writerRow->addWidget(_followPill(c), 0, Qt::AlignVCenter);
  writerRow->addStretch(1);
  return writerRow;
}

// Puts the whole hero together from the state as it is now. It also works before a record is held:
// the texts are then empty and the story counts as free.
QWidget* StoryHero::_hero(const LuxColors& c, bool dark) {
  const StoryDetailState* s = st();
  const Json& coverJ = s->at("cover_url");
  // Prefers the full cover and falls back to the thumbnail, the same order as _bookCover(), so
  // backdrop and book show the same artwork.
  const QString coverUrl = asText(coverJ).isEmpty() ? s->text("cover_thumb_url") : asText(coverJ);
  auto* hero = new HeroStack(new StoryHeroBackdrop(c, dark, coverUrl));
  auto* col = new QVBoxLayout(hero);
  // The floating cover keeps room for its shadows around the book.
  col->setContentsMargins(20, std::max(0, kTopInset + kTopGap - 64), 20, 8);
  // No automatic spacing: the gaps around the banner are added by hand, so a story without a
  // banner leaves no empty band under the cover.
  col->setSpacing(0);
  const bool paid = s->_detail && storyIsPaid(*s->_detail);
  col->addWidget(_bookCover(c, s->_detail.value_or(Json::object()), paid), 0, Qt::AlignHCenter);
  if (s->_isExclusive()) {
    col->addSpacing(4);
    col->addWidget(_exclusiveBanner(c), 0, Qt::AlignHCenter);
    col->addSpacing(14);
  }
  // The still part: kept as a picture, so the moving cover and page glows do not redraw its text.
  auto* still = new QWidget;
  still->setObjectName(QStringLiteral("heroText"));
  still->setAttribute(Qt::WA_TranslucentBackground);
  auto* sl = new QVBoxLayout(still);
  sl->setContentsMargins(0, 0, 0, 0);
  sl->setSpacing(12);
  auto* title = colourLabel(s->text("story_title"), luxSerif(c.text(), 28, {.weight = 800}).font(), c.text());
  title->setObjectName(QStringLiteral("heroTitle"));
  // Together with the centred alignment, this lets a long title run over several lines instead of
  // forcing the page wider.
  title->setWordWrap(true);
  title->setAlignment(Qt::AlignHCenter);
  sl->addWidget(title);

  sl->addLayout(_writerRow(c));

  sl->addWidget(_tagRow(c));
  sl->addWidget(_starRow(c), 0, Qt::AlignHCenter);
  // A free story has no price card; the badge on its cover already says that it is free.
  if (paid) {
    sl->addSpacing(2);
    sl->addWidget(_priceCard(c), 0, Qt::AlignHCenter);
  }
  // The effect covers the widget with all its children, so anything that moves all the time should
  // be placed outside this group, as the cover is; inside, it would force the picture to be made
  // again and again.
  still->setGraphicsEffect(new KeptPictureEffect(still));
  col->addWidget(still);
  return hero;
}
