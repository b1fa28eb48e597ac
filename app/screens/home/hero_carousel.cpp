#include "hero_carousel.h"

#include <QCache>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegion>
#include <QStyle>
#include <QHash>
#include <cmath>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/curves.h"
#include "core/ui/icon.h"
#include "core/ui/image_cache.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "core/ui/swipe_pager.h"
#include "home_cards.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/people/verified_badge.h"
#include "widgets/story_list/story_price.h"
#include "widgets/story_list/vl_ui.h"

namespace {

// The fixed slide gradient: deep indigo through violet to plum.
constexpr quint32 kHeroIndigo = 0xFF14113A, kHeroViolet = 0xFF3B1F78, kHeroPlum = 0xFF5A1E4F;
// The backdrop is blurred on a copy this wide, as if the slide were kHeroNominalWidth wide.
constexpr int kHeroBlurWidth = 100;
constexpr double kHeroNominalWidth = 400, kHeroSigma = 26;
constexpr int kHeroSide = 18;
// Pose steps per float cycle: the cover repaints only when its step changes.
constexpr int kHeroPoseSteps = 32;

void paintHeroGradient(QPainter& p, const QRectF& box) {
  QLinearGradient g(box.topLeft(), box.bottomRight());
  g.setColorAt(0, argb(kHeroIndigo));
  g.setColorAt(0.55, argb(kHeroViolet));
  g.setColorAt(1, argb(kHeroPlum));
  p.fillRect(box, g);
}

QCache<QString, QImage>& heroBackdrops() {
  static QCache<QString, QImage> cache(32);
  return cache;
}

// The serif title of a slide, at most two lines.
class HeroTitle : public QWidget {
 public:
  HeroTitle(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  int heightFor(int w) const {
    const LuxTextStyle st = style();
    return int(std::ceil(wrapText(text_, st.font(), w, st.height, 2).size().height()));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    // Wrapped and drawn once per size: a swipe repaints the title on every frame.
    drawn_.paintOn(this, [this](QPainter& p) {
      p.setRenderHint(QPainter::Antialiasing);
      p.setRenderHint(QPainter::TextAntialiasing);
      const LuxTextStyle st = style();
      const QFont f = st.font();
      drawWrappedText(p, wrapText(text_, f, width(), st.height, 2), f, st.color, QPointF(0, 0), width());
    });
  }

 private:
  static LuxTextStyle style() { return luxSerif(Qt::white, 20, {.weight = 700, .height = 1.25}); }
  QString text_;
  KeptDrawing drawn_;
};

// The white "এখনই পড়ুন" pill with its arrow.
class HeroReadPill : public QWidget {
 public:
  explicit HeroReadPill(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("readPill"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  QSize sizeHint() const override {
    const QFontMetricsF fm(font12());
    return QSize(int(std::ceil(14 + fm.horizontalAdvance(HeroSlide::kReadNow) + 4 + 16 + 12)), 30);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    // Drawn once per size: a swipe repaints the pill on every frame.
    drawn_.paintOn(this, [this](QPainter& p) {
      p.setRenderHint(QPainter::Antialiasing);
      QPainterPath path;
      path.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
      p.fillPath(path, Qt::white);
      const QColor ink = argb(0xFF16142A);
      p.setFont(font12());
      p.setPen(ink);
      const QFontMetricsF fm(font12());
      const double tw = fm.horizontalAdvance(HeroSlide::kReadNow);
      p.drawText(QRectF(14, 0, tw + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, HeroSlide::kReadNow);
      drawIcon(p, QRectF(14 + tw + 4, 0, 16, height()), QStringLiteral("arrow_forward"), ink, 15);
    });
  }

 private:
  static QFont font12() { return luxTextFont(12.5, 700); }
  KeptDrawing drawn_;
};

// The price beside the pill, drawn once per text, look and size and then copied: a swipe repaints
// it on every frame.
class HeroPriceLabel : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent*) override {
    const qreal dpr = devicePixelRatioF();
    const QColor ink = palette().color(foregroundRole());
    const int look = int(qHash(text()) ^ qHash(font().key()) ^ ink.rgba() ^ (isEnabled() ? 0 : 1));
    const QImage& line =
        drawn_.frame(0, (size() * dpr).expandedTo(QSize(1, 1)), dpr, look, [this](QPainter& p) {
          // As the label draws plain text itself.
          p.setFont(font());
          const int flags = int(QStyle::visualAlignment(layoutDirection(), alignment())) |
                            (text().isRightToLeft() ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
          style()->drawItemText(&p, contentsRect(), flags, palette(), isEnabled(), text(), foregroundRole());
        });
    QPainter(this).drawImage(0, 0, line);
  }

 private:
  StepFrames drawn_{1};
};

}  // namespace

// ---- dots ---------------------------------------------------------------------------------------

HeroDots::HeroDots(int count, int current, QWidget* parent)
    : QWidget(parent),
      count_(count),
      current_(current),
      previous_(current),
      blend_(new AnimDriver(this, kBlendMs, AnimDriver::Mode::Once)) {
  setObjectName(QStringLiteral("heroDots"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFixedSize(sizeHint());
}

void HeroDots::setCurrent(int current) {
  if (current == current_) return;
  previous_ = current_;
  current_ = current;
  blend_->start();
  update();
}

double HeroDots::weightOf(int i) const {
  const double t = blend_->isRunning() || blend_->elapsed() > 0 || AnimDriver::animationsDisabled()
                       ? std::clamp(blend_->value(), 0.0, 1.0)
                       : 1.0;
  if (i == current_) return previous_ == current_ ? 1.0 : t;
  if (i == previous_) return 1.0 - t;
  return 0.0;
}

double HeroDots::dotWidth(int i) const { return kOff + (kOn - kOff) * weightOf(i); }

QRectF HeroDots::dotRect(int i) const {
  double x = 0;
  for (int k = 0; k < i; ++k) x += dotWidth(k) + kGap;
  return QRectF(x, 0, dotWidth(i), kHeight);
}

QSize HeroDots::sizeHint() const {
  const double w = count_ > 0 ? kOn + (count_ - 1) * (kOff + kGap) : 0;
  return QSize(int(std::ceil(w)), int(kHeight));
}

void HeroDots::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  // Right-aligned: the row keeps its total width while the bars trade widths.
  double used = 0;
  for (int i = 0; i < count_; ++i) used += dotWidth(i) + (i ? kGap : 0);
  double x = width() - used;
  for (int i = 0; i < count_; ++i) {
    const double w = dotWidth(i);
    p.setBrush(withOpacity(Qt::white, 0.4 + 0.6 * weightOf(i)));
    p.drawRoundedRect(QRectF(x, 0, w, kHeight), kHeight / 2, kHeight / 2);
    x += w + kGap;
  }
}

// ---- floating cover -----------------------------------------------------------------------------

HeroFloatingCover::HeroFloatingCover(HeroCarousel* carousel, const Json& story, QWidget* parent)
    : QWidget(parent), carousel_(carousel), title_(asText(json::at(story, "story_title"))) {
  setObjectName(QStringLiteral("heroCover"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFixedSize(int(kWidth + 2 * kPad), int(kHeight + 2 * kPad));
  const QString url = LuxCover::addressOf(story);
  if (!url.isEmpty()) {
    QPointer<HeroFloatingCover> self(this);
    ImageCache::instance().load(url, QSize(320, 0), this, [self](const QImage& img) {
      if (!self || img.isNull()) return;
      self->picture_ = img;
      self->sprite_ = QImage();
      self->poses_.clear();
      sparePoses().remove(self.data());
      self->update();
      if (self->carousel_) self->carousel_->drawAhead();
    });
  }
  carousel->floatValue();  // the float starts with the first slide
  step_ = currentStep();
  if (AnimDriver* d = carousel->floatDriver()) d->watch(this, [this]() { follow(); });
}

HeroFloatingCover::~HeroFloatingCover() { sparePoses().remove(this); }

QCache<const HeroFloatingCover*, QVector<HeroFloatingCover::Pose>>& HeroFloatingCover::sparePoses() {
  static QCache<const HeroFloatingCover*, QVector<Pose>> cache(16 * 1024);  // cost in KiB
  return cache;
}

int HeroFloatingCover::currentStep() const {
  const double raw = carousel_ && carousel_->floatDriver() ? carousel_->floatDriver()->peek() : 0.0;
  return std::clamp(int(std::lround(raw * kHeroPoseSteps)), 0, kHeroPoseSteps);
}

void HeroFloatingCover::follow() {
  const int step = currentStep();
  if (step == step_) return;
  if (!isVisible()) {
    step_ = step;
    return;
  }
  // Only where the old or the new pose has pixels: the text beside the cover stays as drawn.
  QRect dirty = poseBounds(step_);
  step_ = step;
  dirty |= poseBounds(step_);
  update(dirty);
}

QRect HeroFloatingCover::poseBounds(int step) {
  const Pose* pose = poseAt(step);
  return pose ? pose->bounds : rect();
}

namespace {
const BoxShadows& heroCoverShadow() {
  static const BoxShadows shadow{BoxShadow{withAlphaPct(Qt::black, 32), QPointF(0, 10), 18, -6}};
  return shadow;
}

// The smallest rectangle (in logical pixels) that holds every pixel of a pose that shows. The
// shadow's faintest tail (under 6/255 of black, less than two colour levels on the slide's dark
// ground) is left out, so a pose does not reach the text beside the cover, which would be repainted
// with each step of the float.
constexpr int kShownAlpha = 6;
QRect heroPoseBounds(const QImage& img) {
  int left = img.width(), right = -1, top = img.height(), bottom = -1;
  for (int y = 0; y < img.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      if (qAlpha(line[x]) < kShownAlpha) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return {};
  const double dpr = img.devicePixelRatio();
  return QRectF(QPointF(left / dpr, top / dpr), QPointF((right + 1) / dpr, (bottom + 1) / dpr))
      .toAlignedRect();
}
}  // namespace

void HeroFloatingCover::rebuildSprite() {
  // The cover on its shadow, unturned: each pose turns this one image.
  const qreal dpr = devicePixelRatioF();
  const QMarginsF reach = boxShadowReach(heroCoverShadow());
  const QRectF box(reach.left(), reach.top(), kWidth, kHeight);
  const QSizeF whole = box.size().grownBy(reach);
  QImage img(QSize(int(std::ceil(whole.width() * dpr)), int(std::ceil(whole.height() * dpr))),
             QImage::Format_ARGB32_Premultiplied);
  img.setDevicePixelRatio(dpr);
  img.fill(Qt::transparent);
  QPainter p(&img);
  paintBoxShadows(p, box, kRadius, heroCoverShadow());
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath shape;
  shape.addRoundedRect(box, kRadius, kRadius);
  p.setClipPath(shape);
  if (!picture_.isNull()) {
    const QSizeF pic = picture_.size();
    const double k = std::max(box.width() / pic.width(), box.height() / pic.height());
    const QSizeF drawn = pic * k;
    p.drawImage(QRectF(box.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn), picture_);
  } else {
    LuxCover::paintFace(p, box, title_);
  }
  QLinearGradient spine(box.topLeft(), box.topLeft() + QPointF(7, 0));
  spine.setColorAt(0, withAlphaPct(Qt::black, 28));
  spine.setColorAt(1, withAlphaPct(Qt::black, 0));
  p.fillRect(QRectF(box.left(), box.top(), 7, kHeight), spine);
  p.end();
  sprite_ = img;
  spriteOrigin_ = QPointF(-reach.left(), -reach.top());
}

const HeroFloatingCover::Pose* HeroFloatingCover::poseAt(int step) {
  if (step < 0 || step > kHeroPoseSteps) return nullptr;
  const qreal dpr = devicePixelRatioF();
  if (poses_.isEmpty())
    if (QVector<Pose>* kept = sparePoses().take(this)) {
      poses_ = std::move(*kept);
      delete kept;
    }
  if (sprite_.isNull() || sprite_.devicePixelRatio() != dpr) {
    rebuildSprite();
    poses_.clear();
  }
  // Each pose is drawn once (turn, smooth scaling) and then only copied: the loop costs a blit per
  // step.
  if (poses_.size() != kHeroPoseSteps + 1) poses_ = QVector<Pose>(kHeroPoseSteps + 1);
  Pose& pose = poses_[step];
  if (pose.image.isNull()) {
    const double v = double(step) / kHeroPoseSteps;
    QImage img(size() * dpr, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    QPainter q(&img);
    // In short bands: the turned copy of the whole sprite would wake the paint engine's worker
    // threads for each new pose, which costs more than the copy.
    paintInBands(
        q, QRectF(rect()),
        [&](QPainter& b) {
          b.setRenderHint(QPainter::Antialiasing);
          b.setRenderHint(QPainter::SmoothPixmapTransform);
          b.translate(coverBox().center() + QPointF(0, -liftFor(v)));
          b.rotate(turnFor(v));
          b.drawImage(QPointF(-kWidth / 2, -kHeight / 2) + spriteOrigin_, sprite_);
        },
        24);
    q.end();
    pose.image = img;
    pose.bounds = heroPoseBounds(img);
  }
  return &pose;
}

void HeroFloatingCover::paintEvent(QPaintEvent* e) {
  const Pose* pose = poseAt(step_);
  if (!pose) return;
  QPainter p(this);
  const qreal dpr = pose->image.devicePixelRatio();
  for (const QRect& band : bandsOf(e->region() & pose->bounds, dpr))
    p.drawImage(band, pose->image, QRectF(QPointF(band.topLeft()) * dpr, QSizeF(band.size()) * dpr));
}

void HeroFloatingCover::paintInParent(QPainter& p, const QRect& area) {
  const Pose* pose = poseAt(step_);
  if (!pose) return;
  const QRect r = area & pose->bounds.translated(pos());
  if (r.isEmpty()) return;
  const qreal dpr = pose->image.devicePixelRatio();
  p.drawImage(r, pose->image, QRectF(QPointF(r.topLeft() - pos()) * dpr, QSizeF(r.size()) * dpr));
}

bool HeroFloatingCover::drawPoseAhead() {
  int missing = 0;
  if (poseAt(0) && poses_.size() == kHeroPoseSteps + 1) {
    missing = -1;
    for (int i = 0; i <= kHeroPoseSteps && missing < 0; ++i)
      if (poses_[i].image.isNull()) missing = i;
  }
  if (missing > 0) poseAt(missing);
  if (!isVisible()) parkPoses();
  return missing >= 0;
}

void HeroFloatingCover::hideEvent(QHideEvent*) { parkPoses(); }

void HeroFloatingCover::parkPoses() {
  qint64 bytes = 0;
  for (const Pose& pose : poses_) bytes += pose.image.sizeInBytes();
  if (bytes > 0)
    sparePoses().insert(this, new QVector<Pose>(std::move(poses_)), int(std::max<qint64>(1, bytes / 1024)));
  poses_.clear();
}

// ---- slide --------------------------------------------------------------------------------------

QImage HeroSlide::blurredBackdrop(const QString& address, const QImage& picture) {
  if (QImage* hit = heroBackdrops().object(address)) return *hit;
  if (picture.isNull()) return {};
  QImage small = picture.scaledToWidth(kHeroBlurWidth, Qt::SmoothTransformation)
                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  gaussianBlur(small, kHeroSigma * kHeroBlurWidth / kHeroNominalWidth);
  heroBackdrops().insert(address, new QImage(small));
  return small;
}

int HeroSlide::backdropCacheSize() { return heroBackdrops().size(); }
void HeroSlide::clearBackdropCache() { heroBackdrops().clear(); }

class HeroSlide::Ground : public QWidget {
 public:
  explicit Ground(HeroSlide* slide) : QWidget(slide), slide_(slide) {
    setObjectName(QStringLiteral("heroSlideGround"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  void place() {
    setGeometry(slide_->rect());
    setMask(HeroCarousel::cardMiddle(rect()));
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    slide_->paintPlainGround(p, e->region());
  }

 private:
  HeroSlide* slide_;
};

HeroSlide::HeroSlide(HeroCarousel* carousel, const Json& story, int index, QWidget* parent)
    : QWidget(parent), carousel_(carousel), story_(story), address_(LuxCover::addressOf(story)) {
  setObjectName(QStringLiteral("heroSlide"));
  setCursor(Qt::PointingHandCursor);
  const LuxColors& c = carousel->colors();
  ground_ = new Ground(this);  // first: under every part
  cover_ = new HeroFloatingCover(carousel, story, this);
  auto* chip = new HomeCoverPill(QStringLiteral("✦ ") + carousel->labelFor(index), 10.5, 700, this);
  chip->setObjectName(QStringLiteral("heroLabel"));
  chip->setFill(withAlphaPct(Qt::white, 18));
  chip_ = chip;
  title_ = new HeroTitle(asText(json::at(story, "story_title")), this);
  title_->setObjectName(QStringLiteral("heroTitle"));
  AuthorNameStyle st;
  st.size = 12.5;
  st.color = withAlphaPct(Qt::white, 85);
  author_ = new AuthorNameWithBadge(asText(json::at(story, "author_name")),
                                    isTruthy(json::at(story, "is_verified")), st, this);
  rating_ = new VlRating(story, c,
                         {.size = 11.5,
                          .showCount = true,
                          .colour = QColor(Qt::white),
                          .mutedColour = withAlphaPct(Qt::white, 70),
                          .suffix = QStringLiteral("টি রেটিং")},
                         this);
  price_ = new HeroPriceLabel(this);
  price_->setObjectName(QStringLiteral("heroPrice"));
  price_->setTextFormat(Qt::PlainText);
  price_->setText(storyPriceLabel(story));
  price_->setFont(luxTextFont(15, 800));
  QPalette pal = price_->palette();
  pal.setColor(QPalette::WindowText, priceColour());
  price_->setPalette(pal);
  pill_ = new HeroReadPill(this);
  for (QWidget* w :
       {static_cast<QWidget*>(chip), title_, author_, rating_, static_cast<QWidget*>(price_), pill_})
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
  if (!address_.isEmpty()) {
    const QString key = address_;
    if (QImage* hit = heroBackdrops().object(key)) {
      backdrop_ = *hit;
    } else {
      QPointer<HeroSlide> self(this);
      ImageCache::instance().load(key, QSize(200, 0), this, [self, key](const QImage& img) {
        if (!self || img.isNull()) return;
        self->backdrop_ = blurredBackdrop(key, img);
        self->background_ = QPixmap();
        if (self->turning_) {
          self->setTurning(false);  // the kept picture is drawn again on the new ground
          self->setTurning(true);
        }
        self->update();
        if (self->carousel_) self->carousel_->drawAhead();
      });
    }
  }
}

QColor HeroSlide::priceColour() const { return storyIsPaid(story_) ? QColor(Qt::white) : argb(kMint); }

QRect HeroSlide::cardBox() const {
  // In this slide's coordinates: the slide moves while swiping.
  const QWidget* view = parentWidget();
  return view ? QRect(QPoint(0, 0), view->size()).translated(-pos()) : rect();
}

namespace {
// The card's rounded outline within those of its corner squares that `area` reaches, each piece
// closed along its square's inner sides. The arcs are the ones QPainterPath::addRoundedRect draws
// (same ellipses and angles), so inside the squares the pieces cover what the whole outline covers;
// a whole outline would be scanned over every line of the card.
QPainterPath heroCornerPieces(const QRect& card, const QRegion& area) {
  const int k = HeroCarousel::kRadius, d = 2 * k;
  const int x = card.x(), y = card.y(), w = card.width(), h = card.height();
  struct Corner {
    QRect square;
    QPointF inner;
    QRectF ellipse;
    double start;
  };
  const Corner corners[] = {
      {QRect(x, y, k, k), QPointF(x + k, y + k), QRectF(x, y, d, d), 180},
      {QRect(x + w - k, y, k, k), QPointF(x + w - k, y + k), QRectF(x + w - d, y, d, d), 90},
      {QRect(x + w - k, y + h - k, k, k), QPointF(x + w - k, y + h - k), QRectF(x + w - d, y + h - d, d, d),
       0},
      {QRect(x, y + h - k, k, k), QPointF(x + k, y + h - k), QRectF(x, y + h - d, d, d), 270}};
  QPainterPath pieces;
  for (const Corner& c : corners) {
    if (!area.intersects(c.square)) continue;
    pieces.moveTo(c.inner);
    pieces.arcTo(c.ellipse, c.start, -90);
    pieces.closeSubpath();
  }
  return pieces;
}
}  // namespace

void HeroSlide::resizeEvent(QResizeEvent*) {
  // A hidden slide placed by the pager gets its resize when it shows, at the size it had: the ground
  // (drawn again when the size differs) and the page-change picture stay.
  if (size() == placedAt_) return;
  placedAt_ = size();
  ground_->place();
  const int h = height(), w = width();
  cover_->move(int(kHeroSide - HeroFloatingCover::kPad),
               int(h - kHeroSide - HeroFloatingCover::kHeight - HeroFloatingCover::kPad));
  const int x0 = kHeroSide + int(HeroFloatingCover::kWidth) + 16;
  const int colW = std::max(0, w - x0 - kHeroSide);
  int y = h - kHeroSide;
  const QSize pillHint = pill_->sizeHint();
  const QSize priceHint = price_->sizeHint();
  const int rowH = std::max(pillHint.height(), priceHint.height());
  y -= rowH;
  price_->setGeometry(x0, y + (rowH - priceHint.height()) / 2, std::min(priceHint.width(), colW),
                      priceHint.height());
  pill_->setGeometry(x0 + std::min(priceHint.width(), colW) + 12, y + (rowH - pillHint.height()) / 2,
                     pillHint.width(), pillHint.height());
  const QSize rh = rating_->sizeHint();
  y -= 10 + rh.height();
  rating_->setGeometry(x0, y, std::min(rh.width(), colW), rh.height());
  y -= 4 + 18;
  author_->setGeometry(x0, y, colW, 18);
  const int th = static_cast<HeroTitle*>(title_)->heightFor(colW);
  y -= 6 + th;
  title_->setGeometry(x0, y, colW, th);
  const QSize ch = chip_->sizeHint();
  y -= 8 + ch.height();
  chip_->setGeometry(x0, y, std::min(ch.width(), colW), ch.height());
  if (turning_) {
    // The kept picture shows the text where it was: drawn again at the new size.
    setTurning(false);
    setTurning(true);
  }
}

void HeroSlide::setTurning(bool on) {
  if (on == turning_) return;
  turning_ = on;
  const QList<QWidget*> parts{chip_, title_, author_, rating_, price_, pill_};
  if (on) {
    // Drawn while the text still shows, then hidden: a frame of the change is a copy of this
    // picture and of the cover's pose, not a paint of six widgets.
    ensureTurnPicture();
    for (QWidget* w : parts) w->hide();
    cover_->hide();
    ground_->hide();  // the slide moves: its corners are no longer the card's
  } else {
    for (QWidget* w : parts) w->show();
    cover_->show();
    ground_->show();
  }
  update();
}

bool HeroSlide::ensureTurnPicture() {
  // Kept for the next change while the ground it was drawn on stays.
  ensureBackground();
  if (!turnPicture_.isNull() && turnGround_ == background_.cacheKey()) return false;
  const qreal dpr = devicePixelRatioF();
  turnPicture_ = background_.copy();
  turnPicture_.setDevicePixelRatio(dpr);
  turnGround_ = background_.cacheKey();
  QPainter p(&turnPicture_);
  for (QWidget* w : {chip_, title_, author_, rating_, static_cast<QWidget*>(price_), pill_})
    if (w->isVisibleTo(this)) w->render(&p, w->pos(), QRegion(), QWidget::DrawChildren);
  return true;
}

bool HeroSlide::drawTurnPictureAhead() {
  // While turning the text is hidden: the picture is drawn when the turn starts.
  if (turning_ || size().isEmpty()) return false;
  return ensureTurnPicture();
}

const QPixmap& HeroSlide::shownGround() const {
  return turning_ && turnGround_ == background_.cacheKey() ? turnPicture_ : background_;
}

void HeroSlide::paintTurnFrame(QPainter& p, QPoint at, const QRect& area) {
  const QRect r = area & QRect(at, size());
  if (r.isEmpty()) return;
  const QPixmap& ground = shownGround();
  const qreal dpr = ground.devicePixelRatio();
  p.drawPixmap(r, ground, QRectF(QPointF(r.topLeft() - at) * dpr, QSizeF(r.size()) * dpr).toRect());
  p.save();
  p.translate(at);
  cover_->paintInParent(p, r.translated(-at));
  p.restore();
}

void HeroSlide::ensureBackground() {
  const qreal dpr = devicePixelRatioF();
  if (!background_.isNull() && background_.size() == size() * dpr) return;
  // Gradient, backdrop and shade change only with the size and the backdrop: drawn once.
  QPixmap pm(size() * dpr);
  pm.setDevicePixelRatio(dpr);
  QPainter p(&pm);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF box = rect();
  paintHeroGradient(p, box);
  if (!backdrop_.isNull()) {
    // Cover the slide; a small overscan hides the blur's soft rim.
    const QSizeF img = backdrop_.size();
    const double k = std::max(box.width() / img.width(), box.height() / img.height()) * 1.12;
    const QSizeF drawn = img * k;
    p.setOpacity(0.8);
    p.drawImage(QRectF(box.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn), backdrop_);
    p.setOpacity(1);
  }
  QLinearGradient shade(box.topLeft(), box.bottomLeft());
  shade.setColorAt(0, withAlphaPct(Qt::black, 5));
  shade.setColorAt(1, withAlphaPct(Qt::black, 66));
  p.fillRect(box, shade);
  p.end();
  background_ = pm;
}

void HeroSlide::paintPlainGround(QPainter& p, const QRegion& area) {
  const qreal dpr = devicePixelRatioF();
  ensureBackground();
  const QPixmap& ground = shownGround();
  const QRegion plain = area & HeroCarousel::cardMiddle(cardBox());
  for (const QRect& r : bandsOf(plain, dpr))
    p.drawPixmap(r, ground, QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr).toRect());
}

void HeroSlide::paintEvent(QPaintEvent* e) {
  const qreal dpr = devicePixelRatioF();
  QPainter p(this);
  // Away from its rounded corners the card is a plain copy of its ground (a swipe repaints all of
  // it on every frame): only the corners are filled along the outline. At rest the ground widget
  // covers the middle and this paints only the corners.
  paintPlainGround(p, e->region());
  const QRect card = cardBox();
  const QRegion round = (e->region() & card) - HeroCarousel::cardMiddle(card);
  if (!round.isEmpty()) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QBrush(shownGround()));
    // A few lines of one corner at a time: a whole corner's antialiased edge gives more spans than
    // the raster engine fills on this thread, and waking its workers on every float step costs more
    // than the fill. The pieces do not touch, so each pixel is filled as in one pass.
    for (const QRect& band : bandsOf(round, dpr, kCornerBandLines)) {
      p.setClipRect(band);
      p.drawPath(heroCornerPieces(card, band));
    }
    p.restore();
  }
  // The cover as it paints itself, over the corner too (its shadow reaches past the card's edge).
  if (turning_)
    for (const QRect& band : bandsOf(e->region(), dpr)) cover_->paintInParent(p, band);
}

void HeroSlide::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
  pressed_ = true;
  e->accept();
}

void HeroSlide::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
  const bool wasPressed = pressed_;
  pressed_ = false;
  e->accept();
  // A swipe that started here ends with a release far outside: no tap.
  if (wasPressed && rect().contains(e->position().toPoint()) && carousel_) carousel_->tap(story_);
}

// ---- carousel -----------------------------------------------------------------------------------

namespace {
// Over the card while the slides turn, all but its corner squares: each frame copies the two
// slides' pictures and their covers' poses. It is opaque, so nothing under it (the page, the list,
// the card's shadow, the slides) paints there: only the four corner squares, beside it.
class HeroTurnFace : public QWidget {
 public:
  static constexpr int kBandLines = 24;
  HeroTurnFace(HeroCarousel* carousel, QWidget* pager) : QWidget(pager), carousel_(carousel) {
    setObjectName(QStringLiteral("heroTurnFace"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    if (!carousel_) return;
    QPainter p(this);
    QList<HeroSlide*> turning;
    for (int i = 0; i < carousel_->count(); ++i)
      if (HeroSlide* s = carousel_->slide(i); s && s->isVisible() && s->isTurning()) turning << s;
    // In bands fewer lines high than the raster engine shares out to its worker threads: waking
    // them for each copy of a frame costs more than the copy.
    for (const QRect& strip : bandsOf(e->region(), devicePixelRatioF(), kBandLines))
      for (HeroSlide* s : turning) s->paintTurnFrame(p, s->pos() - pos(), strip);
  }

 private:
  QPointer<HeroCarousel> carousel_;
};
}  // namespace

HeroCarousel::HeroCarousel(const LuxColors& colors, Json stories, LabelFor labelFor, OnTap onTap,
                           QWidget* parent)
    : QWidget(parent),
      colors_(colors),
      stories_(stories.is_array() ? std::move(stories) : Json::array()),
      labelFor_(std::move(labelFor)),
      onTap_(std::move(onTap)),
      timer_(new ClockTimer(this)),
      ahead_(new IdleSlices(this, [this]() { return drawAheadStep(); })) {
  setObjectName(QStringLiteral("heroCarousel"));
  QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Fixed);
  sp.setHeightForWidth(true);
  setSizePolicy(sp);
  connect(timer_, &ClockTimer::timeout, this, [this]() { advance(); });
  rebuild();
  timer_->start(kAdvanceMs, true);
}

HeroCarousel::~HeroCarousel() { timer_->stop(); }

QMargins HeroCarousel::shadowRoom(const LuxColors& colors) {
  const QMarginsF m = boxShadowReach(colors.softShadow());
  return QMargins(int(std::ceil(m.left())), int(std::ceil(m.top())), int(std::ceil(m.right())),
                  int(std::ceil(m.bottom())));
}

QRect HeroCarousel::cardRect() const { return rect().marginsRemoved(shadowRoom(colors_)); }

QRegion HeroCarousel::cardMiddle(const QRect& card) {
  const int k = kRadius;
  return QRegion(card.adjusted(k, 0, -k, 0)) + QRegion(card.adjusted(0, k, 0, -k));
}

int HeroCarousel::heightForWidth(int) const {
  const QMargins m = shadowRoom(colors_);
  return kHeight + m.top() + m.bottom();
}

QSize HeroCarousel::sizeHint() const { return QSize(400, heightForWidth(400)); }

HeroSlide* HeroCarousel::slide(int i) const {
  return pager_ ? qobject_cast<HeroSlide*>(pager_->page(i)) : nullptr;
}

double HeroCarousel::floatValue() const {
  if (!float_) {
    auto* self = const_cast<HeroCarousel*>(this);
    float_ = new AnimDriver(self, kFloatMs, AnimDriver::Mode::Reverse);
    // The covers watch the ticks and repaint only when their pose moves, on the slow loops' shared
    // ticks (a pose lasts longer than one of their steps).
    float_->setRepaintOnTick(false);
    float_->setOwnRate(AnimDriver::kSlowLoopFrameMs);
    float_->start();
  }
  return float_->peek();
}

void HeroCarousel::tap(const Json& story) const {
  if (onTap_) onTap_(story);
}

void HeroCarousel::setStories(Json stories) {
  stories_ = stories.is_array() ? std::move(stories) : Json::array();
  // The slide in view may no longer exist: index and view both go back to the first slide.
  if (index_ >= count()) index_ = 0;
  rebuild();
}

void HeroCarousel::rebuild() {
  delete pager_;
  delete dots_;
  pager_ = nullptr;
  dots_ = nullptr;
  if (count() == 0) return;
  pager_ = new SwipePager(this);
  pager_->setObjectName(QStringLiteral("heroPager"));
  for (int i = 0; i < count(); ++i) pager_->addPage(new HeroSlide(this, stories_[size_t(i)], i));
  pager_->setCurrentIndex(index_);
  connect(pager_, &SwipePager::currentChanged, this, [this](int i) {
    index_ = i;
    if (dots_) dots_->setCurrent(i);
    drawAhead();
  });
  connect(pager_, &SwipePager::positionChanged, this, &HeroCarousel::followPosition);
  if (count() > 1) dots_ = new HeroDots(count(), index_, this);
  resizeEvent(nullptr);
  pager_->show();
  if (dots_) {
    dots_->show();
    dots_->raise();
  }
  drawAhead();
}

void HeroCarousel::drawAhead() {
  // A window unmapped or minimised draws nothing ahead: its next paint asks again.
  if (painted_ && isOnScreen(this))
    ahead_->start();
  else
    aheadPending_ = true;
}

bool HeroCarousel::isDrawingAhead() const { return ahead_->isRunning(); }

bool HeroCarousel::drawAheadStep() {
  // One pose or one picture a slice: the covers' poses first (the float needs them soonest).
  if (!isOnScreen(this)) {
    aheadPending_ = true;
    return false;
  }
  const int n = std::min(count(), 1 + kAheadSlides);
  for (int k = 0; k < n; ++k)
    if (HeroSlide* s = slide((index_ + k) % count()); s && s->cover()->drawPoseAhead()) return true;
  // One slide never turns.
  for (int k = 0; k < n && count() > 1; ++k)
    if (HeroSlide* s = slide((index_ + k) % count()); s && s->drawTurnPictureAhead()) return true;
  return false;
}

void HeroCarousel::advance() {
  if (!isVisible() || count() < 2 || !pager_ || !pager_->isVisible()) return;
  pager_->animateTo((index_ + 1) % count(), kPageMs, curves::easeInOutCubic());
}

QWidget* HeroCarousel::turnFace() const { return face_; }

void HeroCarousel::followPosition(double position) {
  // A turn by itself, a swipe or a wheel: whatever moves the slides, they move as pictures.
  const int lo = int(std::floor(position)), hi = int(std::ceil(position));
  const bool turning = lo != hi && slide(lo) && slide(hi);
  for (int i = 0; i < count(); ++i)
    if (HeroSlide* s = slide(i)) s->setTurning(turning && (i == lo || i == hi));
  if (!turning) {
    if (face_) face_->hide();
    return;
  }
  if (!face_) face_ = new HeroTurnFace(this, pager_);
  if (face_->geometry() != pager_->rect()) {
    face_->setGeometry(pager_->rect());
    face_->setMask(cardMiddle(face_->rect()));
  }
  // Raised and shown once a turn: its own shown state, whatever a covering page does to its ancestors.
  if (!face_->isHidden()) return;
  face_->raise();
  face_->show();
}

void HeroCarousel::resizeEvent(QResizeEvent*) {
  const QRect card = cardRect();
  if (pager_) pager_->setGeometry(card);
  if (dots_) {
    const QSize d = dots_->sizeHint();
    dots_->setGeometry(card.right() + 1 - 16 - d.width(), card.top() + 16, d.width(), d.height());
  }
}

void HeroCarousel::paintEvent(QPaintEvent* e) {
  if (!painted_ || aheadPending_) {
    // After the first frame: the slices come between the next ones.
    painted_ = true;
    aheadPending_ = false;
    ahead_->start();
  }
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF card = cardRect();
  // The card's shadow lies under every repaint of a slide: drawn once per size and then copied,
  // only where the repaint reaches (a floating cover's step repaints a small box of the card).
  const qreal dpr = devicePixelRatioF();
  const QImage& shadow = shadow_.frame(0, size() * dpr, dpr, 0, [&](QPainter& sp) {
    sp.setRenderHint(QPainter::Antialiasing);
    paintBoxShadows(sp, card, kRadius, colors_.softShadow());
  });
  // Inside the card, away from its rounded corners, the slides cover every pixel opaquely (the
  // pager lays them edge to edge): the shadow is copied only around them. A swipe repaints the
  // whole card on every frame.
  QRegion area = e->region() & rect();
  if (pager_ && pager_->isVisible()) area -= cardMiddle(cardRect());
  for (const QRect& r : bandsOf(area, dpr))
    p.drawImage(r, shadow, QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr));
  if (count() == 0) {
    QPainterPath path;
    path.addRoundedRect(card, kRadius, kRadius);
    p.setClipPath(path);
    paintHeroGradient(p, card);
  }
}
