#pragma once
// The large rotating card at the top of the home list: one slide per story on a swipe pager,
// advancing by itself every 5 s, page dots for more than one story, and a cover that floats on a
// 2600 ms loop. It knows nothing of where its stories come from.
#include <QCache>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QVector>
#include <QWidget>
#include <functional>

#include "core/json.h"
#include "core/ui/idle_slices.h"
#include "core/ui/paint_fx.h"
#include "widgets/lux/lux_ui.h"

class AnimDriver;
class ClockTimer;
class QPainter;
class HeroCarousel;
class SwipePager;

// The page dots: the current one a white bar 20 wide, the others white at 40 % and 6 wide, all 6
// high; width and colour blend over 350 ms when the current dot changes.
class HeroDots : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kOn = 20, kOff = 6, kHeight = 6, kGap = 5;
  static constexpr int kBlendMs = 350;
  HeroDots(int count, int current, QWidget* parent = nullptr);
  void setCurrent(int current);
  int count() const { return count_; }
  int current() const { return current_; }
  // Width of dot i right now.
  double dotWidth(int i) const;
  QRectF dotRect(int i) const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  double weightOf(int i) const;  // 1 for the current dot, 0 for the others, blended
  int count_;
  int current_;
  int previous_;
  AnimDriver* blend_;
};

// The floating cover of a slide, drawn lifted by 7 v and turned about its centre by (2 v − 4)
// degrees, v being the carousel's float value. It repaints only when its pose moves visibly.
class HeroFloatingCover : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kWidth = 110, kHeight = 162, kRadius = 12, kPad = 22;
  HeroFloatingCover(HeroCarousel* carousel, const Json& story, QWidget* parent = nullptr);
  ~HeroFloatingCover() override;
  // Lift in pixels and turn in degrees for a float value.
  static double liftFor(double v) { return 7 * v; }
  static double turnFor(double v) { return 2 * v - 4; }
  bool hasPicture() const { return !picture_.isNull(); }
  // The cover's box inside the widget, before the float moves it.
  QRectF coverBox() const { return QRectF(kPad, kPad, kWidth, kHeight); }
  // Paints the pose on screen at the cover's place in its parent's coordinates, only over `area`
  // (there too): the slide draws it itself while the cover is hidden for a page change.
  void paintInParent(QPainter& p, const QRect& area);
  // Draws one pose not drawn yet (out of view it then waits with the spare ones); false once every
  // pose is drawn.
  bool drawPoseAhead();

 protected:
  void paintEvent(QPaintEvent*) override;
  void hideEvent(QHideEvent*) override;

 private:
  struct Pose {
    QImage image;
    QRect bounds;  // where it has pixels
  };
  // The poses of covers out of view, within a bound: the carousel comes back to each slide every
  // few seconds, and each pose drawn again is a turned image.
  static QCache<const HeroFloatingCover*, QVector<Pose>>& sparePoses();
  int currentStep() const;
  void follow();
  // The pose of a step, drawn at first use; null for a step out of range.
  const Pose* poseAt(int step);
  QRect poseBounds(int step);
  void rebuildSprite();
  // Out of view the poses wait in the bounded spare cache.
  void parkPoses();
  QPointer<HeroCarousel> carousel_;
  QString title_;
  QImage picture_;
  QImage sprite_;  // the cover on its shadow, unturned
  QPointF spriteOrigin_;
  QVector<Pose> poses_;
  int step_ = 0;  // the pose on screen
};

// One slide: gradient, blurred cover backdrop, shade, the floating cover and the text column. A
// click anywhere on it (the pill included) is one tap.
class HeroSlide : public QWidget {
  Q_OBJECT
 public:
  static inline const QString kReadNow = QStringLiteral("এখনই পড়ুন");
  static constexpr quint32 kMint = 0xFF6EE7B7;
  // Device lines of the bands a corner is filled in (the raster engine shares out 96 spans and up).
  static constexpr int kCornerBandLines = 16;
  HeroSlide(HeroCarousel* carousel, const Json& story, int index, QWidget* parent = nullptr);
  const Json& story() const { return story_; }
  QString address() const { return address_; }
  bool hasBackdrop() const { return !backdrop_.isNull(); }
  HeroFloatingCover* cover() const { return cover_; }
  QWidget* labelChip() const { return chip_; }
  QWidget* titleWidget() const { return title_; }
  QLabel* priceLabel() const { return price_; }
  QWidget* readPill() const { return pill_; }
  QColor priceColour() const;
  // While the slide moves in a page change its text and cover are hidden: it paints from a picture
  // of itself kept for the change and the cover's pose on screen, one copy each per frame.
  void setTurning(bool on);
  bool isTurning() const { return turning_; }
  // While turning: paints the slide's frame with its top-left at `at` (painter coordinates), only
  // over `area` (there too).
  void paintTurnFrame(QPainter& p, QPoint at, const QRect& area);
  // What a frame copies inside the card: the ground, with the text on it while turning.
  const QPixmap& shownGround() const;
  // Draws the picture a page change moves when it is not drawn yet; false when there is nothing to
  // draw.
  bool drawTurnPictureAhead();

  // The blurred copy of a cover address's picture, made once per address and kept for the run.
  static QImage blurredBackdrop(const QString& address, const QImage& picture);
  static int backdropCacheSize();
  static void clearBackdropCache();

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  // The card's box in this slide's coordinates.
  QRect cardBox() const;
  // Gradient, backdrop and shade at the current size, drawn when missing.
  void ensureBackground();
  // Copies the ground over the part of `area` that lies in the card's middle.
  void paintPlainGround(QPainter& p, const QRegion& area);
  // Under the parts, over the card's middle at rest: opaque, so a step of the cover or of a part
  // repaints neither the slide nor what lies under it (the page, the list, the carousel).
  class Ground;
  Ground* ground_;
  // The picture a page change moves, drawn when missing; whether it was drawn now.
  bool ensureTurnPicture();
  QPointer<HeroCarousel> carousel_;
  Json story_;
  QString address_;
  QImage backdrop_;
  QPixmap background_;     // gradient, backdrop and shade at the current size
  QPixmap turnPicture_;    // the background with the text on it, for page changes
  qint64 turnGround_ = 0;  // the background it was drawn on
  QSize placedAt_;         // the size the parts were laid out for
  bool turning_ = false;
  HeroFloatingCover* cover_;
  QWidget* chip_;
  QWidget* title_;
  QWidget* author_;
  QWidget* rating_;
  QLabel* price_;
  QWidget* pill_;
  bool pressed_ = false;
};

class HeroCarousel : public QWidget {
  Q_OBJECT
 public:
  using LabelFor = std::function<QString(int)>;
  using OnTap = std::function<void(const Json&)>;
  static constexpr int kHeight = 252, kRadius = 28;
  static constexpr int kAdvanceMs = 5000, kPageMs = 750, kFloatMs = 2600;

  HeroCarousel(const LuxColors& colors, Json stories, LabelFor labelFor, OnTap onTap,
               QWidget* parent = nullptr);
  ~HeroCarousel() override;

  // A new story list: the slide in view stays when it still exists, else slide 0 (view and index).
  void setStories(Json stories);
  const Json& stories() const { return stories_; }
  int count() const { return int(stories_.size()); }
  int index() const { return index_; }
  const LuxColors& colors() const { return colors_; }
  QString labelFor(int i) const { return labelFor_ ? labelFor_(i) : QString(); }
  void tap(const Json& story) const;

  SwipePager* pager() const { return pager_; }
  HeroDots* dots() const { return dots_; }
  HeroSlide* slide(int i) const;
  // While the slides turn, the face over the middle of the card (all but its corner squares)
  // that paints them from their pictures; null or hidden otherwise.
  QWidget* turnFace() const;
  ClockTimer* autoTimer() const { return timer_; }
  // The float value v (0 → 1 → 0 over 2 × 2600 ms); made at first read.
  double floatValue() const;
  AnimDriver* floatDriver() const { return float_; }
  // The card inside the widget (the rest is room for its shadow).
  QRect cardRect() const;
  // A card's box less its four corner squares (kRadius wide): what the slides cover opaquely.
  static QRegion cardMiddle(const QRect& card);
  static QMargins shadowRoom(const LuxColors& colors);
  // After the first frame, between frames, the slide in view and the next kAheadSlides have their
  // covers' poses and their page-change pictures drawn ahead: no frame of a float or a turn draws
  // them. Asked again when a slide comes into view or a picture arrives.
  static constexpr int kAheadSlides = 2;
  void drawAhead();
  bool isDrawingAhead() const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void rebuild();
  void advance();
  // The slides between which the pager stands turn; the others, and all at a page, rest.
  void followPosition(double position);
  bool drawAheadStep();

  LuxColors colors_;
  Json stories_;
  LabelFor labelFor_;
  OnTap onTap_;
  int index_ = 0;
  SwipePager* pager_ = nullptr;
  HeroDots* dots_ = nullptr;
  ClockTimer* timer_;
  mutable AnimDriver* float_ = nullptr;
  QPointer<QWidget> face_;  // a child of the pager
  StepFrames shadow_{1};    // the card's shadow at the current size
  IdleSlices* ahead_;
  bool painted_ = false;
  bool aheadPending_ = false;  // asked while hidden or before the first frame
};
