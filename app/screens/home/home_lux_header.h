#pragma once
// The animated controls of the home header: live avatar, greeting with its day glyph, the reader's
// name, the streak chip, the notifications bell and the cart bag. Each owns one repeating loop,
// started when first shown, paused while hidden or covered, and repaints only what moved.
#include <QImage>
#include <cmath>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "core/ui/idle_slices.h"
#include "core/ui/paint_fx.h"
#include "core/ui/painted_widget.h"
#include "screens/home/home_header_painters.h"
#include "widgets/lux/lux_bell_glyph.h"
#include "widgets/lux/lux_loop.h"
#include "widgets/lux/lux_ui.h"

class BoxShadowEffect;
class CornerBadge;

// The text of the count pill: the count in Bengali digits up to 9, then "৯+".
QString countBadgeText(int n);

// The count pill of the bell and the bag: at least 19 × 19, a ring in the page colour.
class HeaderCountBadge : public QWidget {
  Q_OBJECT
 public:
  HeaderCountBadge(const LuxColors& palette, int count, QWidget* parent = nullptr);
  QString text() const { return countBadgeText(count_); }
  int count() const { return count_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  int count_;
  QColor ring_;
};

// The count pill of n, or none below 1.
HeaderCountBadge* countBadge(const LuxColors& palette, int n);

// An animated control's shared parts: the palette it was given and its loop, made at first show.
class LuxLoopWidget : public PaintedWidget {
  Q_OBJECT
 public:
  LuxLoopWidget(const LuxColors& palette, qint64 periodMs, QWidget* parent = nullptr);
  LuxLoop* loop();
  bool hasLoop() const { return loop_ != nullptr; }
  // The loop's value, 0 before it exists.
  double t() const { return loop_ ? loop_->t() : 0.0; }
  const LuxColors& luxPalette() const { return palette_; }
  void setLuxPalette(const LuxColors& palette);

 protected:
  // What the control draws depends on t and its inputs; called on every tick and input change.
  virtual void follow() = 0;
  // The loop moves on the slow loops' shared ticks (AnimDriver::setOwnRate), or on every tick (0).
  void setLoopStepMs(qint64 ms);
  void showEvent(QShowEvent*) override;
  // The mode comes with the palette from the owner.
  void themeChanged() override {}
  LuxColors palette_;

 private:
  LuxLoop* loop_ = nullptr;
  qint64 period_;
  qint64 stepMs_ = 0;
};

// The 44 × 44 framed button of the bell and the bag: gradient frame, plate, drop shadow, an
// optional glow and count badge; the picture is the subclass's.
class HeaderBtn : public LuxLoopWidget {
  Q_OBJECT
 public:
  static constexpr int kSide = 44;
  HeaderBtn(const LuxColors& palette, qint64 periodMs, const QString& tooltip, std::function<void()> onTap,
            QWidget* parent = nullptr);
  double glow() const { return glow_; }
  // The glow as its shadow shows it: in steps of 1/64 of opacity (four colour levels), so the
  // blurred shadow is tinted once per step and reused, not made again on every tick.
  static double shownGlow(double g) { return std::round(g * 64) / 64; }
  HeaderCountBadge* badge() const;
  int paintCount() const { return paints_; }

 protected:
  // Whether the shadow changed (it then repainted the button and its room).
  bool setGlow(double g);
  void setBadgeCount(int n);
  // Repaints the content after a step: only the button when its shadow stayed as it was.
  void repaintContent(bool shadowMoved);
  virtual void paintContent(QPainter& p, const QRectF& box) = 0;
  // A key of what the content shows while it holds still, or -1 while it moves: a still content is
  // drawn once with the plate and copied (a glow step repaints the button).
  virtual int stillLook() const { return -1; }
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  bool applyShadows();

 private:
  std::function<void()> onTap_;
  BoxShadowEffect* shadow_;
  CornerBadge* corner_ = nullptr;
  double glow_ = 0;
  int badgeCount_ = 0;
  bool badgeDark_ = true;
  bool pressed_ = false;
  int paints_ = 0;
  // The frame and plate never move: drawn once per look and pixel ratio, then copied.
  QImage plate_;
  bool plateDark_ = false;
  StepFrames still_{1};
};

// The notifications bell: swings and glows while there are unread notifications.
class LuxBellButton : public HeaderBtn {
  Q_OBJECT
 public:
  static constexpr qint64 kPeriodMs = 4200;
  LuxBellButton(const LuxColors& palette, std::function<void()> onTap, QWidget* parent = nullptr);
  const BellPainter& bell() const { return bell_; }

 protected:
  void follow() override;
  void paintContent(QPainter& p, const QRectF& box) override;
  int stillLook() const override;

 private:
  BellPainter bell_;
};

// The cart bag: bobs and glows while the cart holds something.
class LuxBagButton : public HeaderBtn {
  Q_OBJECT
 public:
  static constexpr qint64 kPeriodMs = 3600;
  LuxBagButton(const LuxColors& palette, std::function<void()> onTap, QWidget* parent = nullptr);
  const BagPainter& bag() const { return bag_; }
  double bob() const { return bob_; }

 protected:
  void follow() override;
  void paintContent(QPainter& p, const QRectF& box) override;
  int stillLook() const override;

 private:
  BagPainter bag_;
  double bob_ = 0;
};

// The day-part glyph as a widget of its own. A period of its loop is cut into kSteps frames, each
// drawn once and then copied: it repaints when the step changes, not on every tick.
class DayGlyphView : public QWidget {
  Q_OBJECT
 public:
  // From one step to the next (15 a second) a ray moves a fifth of a pixel and a pixel's colour a
  // few levels at most, below what the eye sees at this size.
  static constexpr int kSteps = 120;
  explicit DayGlyphView(QWidget* parent = nullptr);
  // The painter's t is taken down to the start of its step.
  void setPainter(const DayGlyphPainter& painter);
  const DayGlyphPainter& painter() const { return painter_; }
  int step() const;
  int paintCount() const { return paints_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  const QImage& frameAt(int step);
  // After a paint the frames not drawn yet are drawn ahead between frames: no step draws one.
  bool drawFrameAhead();
  DayGlyphPainter painter_;
  bool set_ = false;
  int paints_ = 0;
  // The frames drawn so far for the current part, look and size.
  StepFrames frames_{kSteps};
  IdleSlices* ahead_;
};

// The greeting: the day glyph, then the text in the day part's colours. The day part is read when
// the control is made (or given), never by a timer.
class LuxGreeting : public LuxLoopWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kPeriodMs = 8000;
  LuxGreeting(const LuxColors& palette, const QString& text, QWidget* parent = nullptr);
  void setDayPart(DayPart part);
  DayPart dayPart() const { return part_; }
  DayGlyphView* glyph() const { return glyph_; }
  QString text() const { return text_; }
  QFont textFont() const;
  QSize sizeHint() const override;
  // How often the text was drawn.
  int paintCount() const { return paints_; }

 protected:
  void follow() override;
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
  DayPart part_;
  DayGlyphView* glyph_;
  int paints_ = 0;
  // The text as last drawn: shaping it again on every repaint beneath a neighbour's glow is waste.
  QImage textImg_;
  DayPart textPart_ = DayPart::noon;
  bool textDark_ = false;
};

// The reader's name on one line in the serif face, a light band sweeping across it early in each
// period.
class LuxPremiumName : public LuxLoopWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kPeriodMs = 5200;
  // Half the band's width, as a share of the line.
  static constexpr double kBandHalf = 0.12;
  LuxPremiumName(const LuxColors& palette, const QString& name, QWidget* parent = nullptr);
  QString name() const { return name_; }
  // The line as shown in the current width (ending in an ellipsis when it does not fit).
  QString shownText() const;
  // The stops of the text gradient at the current t: five while the band sweeps, three otherwise.
  QGradientStops stops() const;
  QFont nameFont() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void follow() override;
  void paintEvent(QPaintEvent*) override;

 private:
  QString name_;
  // The band's place, or −1 when none. Short of the letters or past them the band changes nothing
  // shown: it is held at their edge there, so those steps ask for no repaint.
  double band_ = -1;
  bool dark_ = false;
  QImage shadowImg_;
  QString shadowText_;
  bool shadowDark_ = false;
  // The whole line without the band (most of each period), kept so a repaint only copies it.
  QImage restImg_;
  bool restDark_ = false;
  // The line's coverage (its glyphs in white), shaped once: each frame of the sweep fills the
  // gradient through it instead of shaping the text again.
  QImage glyphMask_;
  QString glyphMaskText_;
  QImage sweepImg_;
  mutable QString shownText_;
  mutable QString shownFor_;
  mutable double shownAdvance_ = 0;
  mutable int shownWidth_ = -1;
  void drawLine(QPainter& p);
  void drawLineShadow(QPainter& p, const QString& shown);
  // Where a step of the sweep changes pixels: the letters' box (the shadow under them stays).
  QRect sweepArea() const;
  mutable QRect sweepArea_;
  mutable QString sweepAreaFor_;
};

// The reading-streak chip: the flame and the number of days.
class LuxStreakChip : public LuxLoopWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kPeriodMs = 2600;
  // A period is cut into frames 66 ms apart (15 a second, on the slow loops' shared ticks), each
  // drawn once and then copied on every later period. From one to the next the flame's tip moves
  // under a pixel and a spark a third of one: a flicker reads the same at this rate.
  static constexpr int kSteps = 39;
  // The outline and the warm glow follow the pulse in this many levels. A level moves the glow's
  // brightest shown pixel (just outside the chip) by about 2.5 of 255 and the 1-pixel outline by
  // about 6, the least a slow breath shows; a step between levels moves the flame alone.
  static constexpr int kGlowLevels = 8;
  static int levelOf(int step);
  // The part of the chip a step repaints while the level holds: where the flame draws.
  QRect flameArea() const;
  LuxStreakChip(const LuxColors& palette, int days, QWidget* parent = nullptr);
  int days() const { return days_; }
  QString daysText() const { return luxBn(days_); }
  QSize sizeHint() const override;
  int step() const { return step_; }
  int paintCount() const { return paints_; }

 protected:
  void follow() override;
  void paintEvent(QPaintEvent*) override;

 private:
  QFont digitFont() const;
  int days_;
  BoxShadowEffect* shadow_;
  int step_ = -1;
  bool stepDark_ = false;
  int paints_ = 0;
  StepFrames frames_{kSteps};
};

// The reader's picture in a turning gradient ring, breathing, with a presence dot.
class LuxLiveAvatar : public LuxLoopWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kPeriodMs = 7000;
  // The breathing glow and the presence dot take this many levels: their blurred shadows are
  // made once per level and then reused, not blurred again on every frame. A level of the glow
  // moves its brightest pixel outside the control by about 3 of 255, the least a slow breath shows;
  // a step between levels repaints the control alone, not the glow's room around it.
  static constexpr int kGlowLevels = 8;
  static constexpr int kDotLevels = 16;
  // A picture widget is rendered again after kPictureMs, then less and less often (doubling, up to
  // kPictureMs << kPictureBackoff) while it stays the same: a render lays out the whole window. A
  // NetImage says when its face changes and is rendered again at once.
  static constexpr qint64 kPictureMs = 500;
  static constexpr int kPictureBackoff = 4;
  // Everything the control draws follows the ring's turn: a turn is cut into this many frames,
  // each drawn once and then copied on every later turn (under 3.5° a step, 15 a second on the slow
  // loops' shared ticks: the ring's colours run smoothly round it, a quarter turn from one to the
  // next, so a step shifts them by a 26th of that, below what the eye sees; the picture drifts a
  // 20th of a pixel).
  static constexpr int kTurnSteps = 105;
  int turnStep() const { return step_; }
  LuxLiveAvatar(const LuxColors& palette, QWidget* picture, double size, std::function<void()> onTap,
                QWidget* parent = nullptr);
  double side() const { return size_; }
  QWidget* picture() const { return picture_; }

 protected:
  void follow() override;
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  // Device lines of the bands a frame is drawn in (fewer than the paint engine shares out).
  static constexpr double kFrameBandLines = 24;
  void paintFrame(QPainter& p, int step) const;
  const QImage& frameAt(int step);
  // After the first paint the frames of the turn are drawn ahead between frames, so no step of
  // the first turn draws one.
  bool drawFrameAhead();
  IdleSlices* ahead_;
  QPointer<QWidget> picture_;
  double size_;
  std::function<void()> onTap_;
  BoxShadowEffect* glow_;
  bool pressed_ = false;
  int step_ = -1;
  int lastLevel_ = -1;
  // The frames of a turn drawn so far; dropped when the picture, size or look changes.
  StepFrames frames_{kTurnSteps};
  // The picture as last rendered; rendered again when its size changes, when it says it changed,
  // or after a wait that grows while it stays the same.
  QImage pictureCache_;
  qint64 pictureAt_ = 0;
  int pictureSame_ = 0;  // renders in a row that found the same picture
  bool pictureStale_ = true;
};
