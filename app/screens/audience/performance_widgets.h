#pragma once
// The performance tab's own widgets: the trend line painter and its strip, the hero card, the stat
// card, the pulsing glow of a reached badge, the grid that pairs cards, the centred column, one
// elided line of text and the two bar strips (reading hours, new followers).
#include <QList>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/ui/anim_driver.h"
#include "core/ui/paint_fx.h"
#include "core/ui/painted_widget.h"
#include "performance_figures.h"
#include "widgets/elided_line.h"
#include "widgets/lux/lux_icons.h"
#include "widgets/lux/lux_ui.h"

class LiftedFace;
class LuxShownTween;
class QLabel;

// The trend line: values spread over the width, a cubic curve through them, clipped to the
// revealed share, the area under it filled with a fading white, the end dot once nearly revealed.
struct SparkPainter {
  QList<qint64> values;
  double progress = 1;
  void paint(QPainter& p, const QSizeF& size) const;
  bool shouldRepaint(const SparkPainter& old) const;
  // The curve through the values for a size (empty when nothing is drawn).
  QPainterPath curve(const QSizeF& size) const;
};

// A strip that draws the trend line, revealing it over 1500 ms when first shown.
class SparkLine : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kRevealMs = 1500;
  SparkLine(QList<qint64> values, bool revealed, QWidget* parent = nullptr);
  double progress() const;
  const SparkPainter& painter() const { return painter_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  SparkPainter painter_;
  LuxShownTween* reveal_;
};

// The top card of the tab: this week's views, the change against the 30 days before, all views
// counting up, the published books, the trend line and the rank.
class PerformanceHero : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kCountMs = 1100;
  PerformanceHero(const LuxColors& c, const Json& totals, const perf::HeroFigures& f, double countFrom,
                  bool lineDrawn, QWidget* parent = nullptr);
  // The number the count-up shows right now.
  double shownViews() const;
  bool lineDrawn() const;
  QLabel* viewsLabel() const { return views_; }
  SparkLine* sparkLine() const { return spark_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  bool dark_;
  QLabel* views_;
  LuxShownTween* count_;
  QPointer<SparkLine> spark_;
};

// One figure of the stat grid.
struct Stat {
  LuxGlyphType glyph = LuxGlyphType::calendar;
  LuxGlyphPalette palette;
  QString label, value;
  std::optional<QString> sub;
  std::function<void()> onTap;
};

// A card 150 high showing one Stat; a stat with a tap action shows an arrow badge, shrinks to 96 %
// while pressed and runs the action on a click. Its glyphs move, the card stands: the tile and the
// watermark are painted from faces laid over the card (see LiftedFace), so a step repaints their
// boxes only and the card keeps its picture; Qt would grow each repaint of the card itself by the
// room of its shadow.
class StatCard : public PaintedWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 150;
  static constexpr int kPressMs = 140;
  StatCard(const LuxColors& c, Stat stat, QWidget* parent = nullptr);
  const Stat& stat() const { return stat_; }
  bool isPressed() const { return pressed_; }
  double scale() const;
  QSize sizeHint() const override { return {160, kHeight}; }
  // What a step of the glyphs' motion repaints: the tile with its shadow and the watermark.
  QRegion motionArea() const;
  // The parts the glyphs move in (the tile's box with its shadow, the watermark's); each paints
  // the card's face inside it, from a face over the card while the glyphs move.
  QWidget* tilePart() const;
  QWidget* watermarkPart() const;
  // The glyphs step every kStepMs (their pictures are kept per step), every other tick of the
  // slow loops, all cards on the same ticks: a step moves a tile's drawing under half a pixel and
  // the faint watermark under two, too little for the eye to tell from a finer rate. The step
  // shown now.
  static constexpr int kStepMs = 2 * AnimDriver::kSlowLoopFrameMs;
  int shownStep() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void showEvent(QShowEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  class Part;
  void setPressed(bool on);
  void step();
  // Paints the card as it looks now (card coordinates), clipped to `area`; `exposed` is what the
  // repaint asks for (lines of text outside it are not laid out).
  // `pose` is the glyphs' motion value to show (the motion's own value without).
  void paintFace(QPainter& p, const QRegion& area, const QRegion& exposed, std::optional<double> pose);
  static int stepsFor(int periodMs);
  static QRectF tileBox(const QRectF& box);
  static QRectF watermarkBox(const QRectF& box);
  LuxColors colors_;
  Stat stat_;
  bool pressed_ = false;
  AnimDriver* press_;
  AnimDriver* motion_;
  double scaleFrom_ = 1, scaleTo_ = 1;
  Part* tilePart_;
  Part* markPart_;
  StepFrames fillPicture_{1}, outlinePicture_{1};
};

// An emoji that swells to 108 % and back, 2200 ms each way, for as long as it is shown.
class Glow : public PaintedWidget {
  Q_OBJECT
 public:
  static constexpr int kHalfMs = 2200;
  // A reached badge's emoji at full strength, pulsing slowly; one not yet reached at 35 %, still.
  Glow(QString emoji, double size, bool reached, QWidget* parent = nullptr);
  double scale() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString emoji_;
  double size_;
  double opacity_;
  AnimDriver* pulse_ = nullptr;
};

// Children in rows of columns(width) cells, each floor((width − gap × (n − 1)) / n) wide, aligned at
// the top of their row: the stat grid, the pairs of cards and the book rows.
class PerfGrid : public QWidget {
  Q_OBJECT
 public:
  using Columns = std::function<int(int width)>;
  PerfGrid(Columns columns, int hGap, int vGap, QWidget* parent = nullptr);
  void add(QWidget* w);
  int columnsAt(int width) const { return std::max(1, columns_(width)); }
  int cellWidth(int width) const;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return {0, 0}; }

 protected:
  void resizeEvent(QResizeEvent*) override;
  bool event(QEvent* e) override;

 private:
  int place(int width, bool apply) const;
  Columns columns_;
  int hGap_, vGap_;
  QList<QPointer<QWidget>> items_;
};

// The tab's column: at most 980 wide, centred, 16 from the sides, 6 from the top, 30 at the bottom,
// its children 12 apart.
class PerfColumn : public QWidget {
  Q_OBJECT
 public:
  explicit PerfColumn(QWidget* parent = nullptr);
  void add(QWidget* w);
  // The width of the column inside a list of that width.
  static int columnWidth(int width) { return std::min(width, perf::kMaxColumn); }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent*) override;
  bool event(QEvent* e) override;

 private:
  int place(int width, bool apply) const;
  QList<QPointer<QWidget>> items_;
};

// A round badge holding a short text: on the accent gradient (the colours given) or on one fill.
class RoundBadge : public QWidget {
  Q_OBJECT
 public:
  RoundBadge(QString text, double size, QList<QColor> fill, QColor ink, QWidget* parent = nullptr);
  const QString& text() const { return text_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
  double size_;
  QList<QColor> fill_;
  QColor ink_;
};

// The audience pages' one-line texts ask for the font's exact height (rounded up).
inline constexpr LineFit kAudienceLine{.height = LineFit::Height::exact};

// The 24 hour bars, 90 high, growing once from 0 to their share of the largest count.
class HoursBars : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 90;
  HoursBars(const LuxColors& c, QList<qint64> hours, QWidget* parent = nullptr);
  // Drawn grown at once: the page showed them grow before (a reload, a theme change).
  void showGrown();
  // The grown share of bar i right now (0..1 and past it while overshooting).
  double grown(int i) const;
  // Height of bar i when fully grown, and the colour it is painted in.
  double barHeight(int i, double grown) const;
  QColor barColour(int i) const;
  QSize sizeHint() const override { return {240, kHeight}; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent*) override;

 private:
  QList<qint64> hours_;
  qint64 largest_ = 0;
  QColor pink_, accent_;
  AnimDriver* grow_;
};

// New followers per day, 46 high, one bar each; not animated.
class FollowerBars : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 46;
  FollowerBars(const LuxColors& c, QList<qint64> days, QWidget* parent = nullptr);
  double barHeight(int i) const;
  QColor barColour(int i) const;
  int count() const { return int(days_.size()); }
  QSize sizeHint() const override { return {240, kHeight}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QList<qint64> days_;
  qint64 largest_ = 0;
  QColor pink_, raised_;
};
