#pragma once
// The studio kit's wizard pieces and small members: the step heading and step indicator, the
// segmented switch, the dashed pick area, the floating bottom bar, sections, note boxes, counter
// tiles, the initial avatar and the two looping decorations (float and spinning ring).
#include <QGraphicsEffect>
#include <QImage>
#include <QMargins>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>
#include <functional>
#include <optional>

#include "core/ui/paint_fx.h"
#include "core/ui/painted_widget.h"
#include "widgets/lux/lux_ui.h"
#include "core/ui/press_pick.h"
#include "core/ui/tap_widget.h"

class QLabel;
class QHBoxLayout;
class LiftedFace;
class LuxGlass;

namespace studio {
// Draws its widget moved, turned and faded as a whole (children included), without touching the
// layout: the float, and the parts of the success dialog that spring and slide in.
class MotionEffect : public QGraphicsEffect {
  Q_OBJECT
 public:
  explicit MotionEffect(QObject* parent = nullptr);
  // About the widget's own centre: the transform applied to its picture.
  void setTransform(const QTransform& t);
  void setOpacity(double o);
  const QTransform& transform() const { return t_; }
  double opacity() const { return opacity_; }
  QRectF boundingRectFor(const QRectF& rect) const override;

 protected:
  void draw(QPainter* painter) override;

 private:
  QTransform t_;
  double opacity_ = 1;
};
}  // namespace studio

// The heading of a wizard step: `title` and the gradient `highlight` in the serif face (they wrap
// as one run, aligned at the bottom), the muted `subtitle` under them, 16 pixels of space after.
class StudioPaneTitle : public QWidget {
  Q_OBJECT
 public:
  StudioPaneTitle(const LuxColors& colors, QString title, QString highlight, QString subtitle,
                  double size = 24, QWidget* parent = nullptr);
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  QSize sizeHint() const override;
  // Lines of the heading at a width: title words then highlight words, each tagged highlighted or not.
  struct Word {
    QString text;
    bool highlight = false;
  };
  QList<QList<Word>> headingLines(double width) const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QFont headingFont() const;
  QFont subtitleFont() const;
  LuxColors colors_;
  QString title_, highlight_, subtitle_;
  double size_;
};

// The step indicator of the submission wizard (54 high): a track through the step columns, the
// gradient fill up to the current step and one dot with its label per step. A tap anywhere in a
// column reports its index.
class StudioStepDots : public PaintedWidget {
  Q_OBJECT
 public:
  enum class Dot { done, current, later };
  StudioStepDots(const LuxColors& colors, int current, QStringList labels, std::function<void(int)> onTap,
                 QWidget* parent = nullptr);
  // A new current step: the fill and the dots move to it.
  void setCurrent(int current);
  int current() const { return current_; }
  // The fill's progress: the target and what is shown now.
  double progress() const;
  double shownProgress() const;
  Dot dotOf(int i) const;
  // The track's and the fill's boxes, and the dot's circle, at the present width.
  QRectF trackRect() const;
  QRectF fillRect() const;
  QRectF dotRect(int i) const;
  int columnAt(QPointF pos) const;
  QSize sizeHint() const override { return {320, 54}; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  double progressOf(int current) const;
  double dotDiameter(int i, int current) const;
  LuxColors colors_;
  int current_;
  int previous_;
  QStringList labels_;
  std::function<void(int)> onTap_;
  double fromProgress_;
  AnimDriver* fill_;
  AnimDriver* dots_;
  PressPick pick_;
};

// A segmented switch: one equal segment per label, the selected one filled with the accent
// gradient; a tap on any segment (the selected one too) reports its index.
class StudioSegmented : public PaintedWidget {
  Q_OBJECT
 public:
  StudioSegmented(const LuxColors& colors, QStringList labels, int selected,
                  std::function<void(int)> onChanged, double height = 44, QWidget* parent = nullptr);
  void setSelected(int selected);
  int selected() const { return selected_; }
  // Whether a segment is shown selected (none when `selected` is outside the labels).
  bool isHighlighted(int i) const { return i == selected_ && i >= 0 && i < labels_.size(); }
  QRectF segmentRect(int i) const;
  // Where the highlight is drawn now (empty when none).
  QRectF highlightRect() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  LuxColors colors_;
  QStringList labels_;
  int selected_;
  int from_;
  std::function<void(int)> onChanged_;
  double height_;
  AnimDriver* move_;
  PressPick pick_;
};

// A tap area with a dashed outline around `child` on a faint accent-to-pink fill.
class StudioDashedBox : public TapWidget {
  Q_OBJECT
 public:
  // The dashed outline: laid by hand along each contour of the rounded box, 7 drawn, 5 open.
  struct DashPainter {
    QColor color;
    double radius = 16;
    static constexpr double kDash = 7;
    static constexpr double kGap = 5;
    // The dashes along every contour of a path, each a polyline.
    static QList<QPolygonF> dashes(const QPainterPath& path);
    QPainterPath outline(const QSizeF& size) const;
    void paint(QPainter& p, const QSizeF& size) const;
    bool shouldRepaint(const DashPainter& old) const { return old.color != color || old.radius != radius; }
  };

  StudioDashedBox(const LuxColors& colors, QWidget* child, double radius = 16,
                  QMargins inset = {16, 16, 16, 16}, std::function<void()> onTap = {},
                  QWidget* parent = nullptr);
  const DashPainter& dashPainter() const { return dash_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  LuxColors colors_;
  DashPainter dash_;
};

// The floating bar at the foot of the editor pages: the page behind it blurred, a translucent fill,
// a hairline outline and `child` inside. Place it with place() over the page it floats on.
class StudioBottomBar : public QWidget {
  Q_OBJECT
 public:
  StudioBottomBar(const LuxColors& colors, QWidget* child, QWidget* parent = nullptr);
  // Lays the bar at the foot of its parent: 12 from the sides, 10 above the bottom inset, at most
  // maxWidth wide (0: no limit).
  void place(int bottomInset = 0, int maxWidth = 0);
  QColor fill() const;
  // Off: the fill alone, without the blurred page behind it.
  void setBlurBehind(bool on);
  bool blursBehind() const { return blur_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QImage backdrop() const;
  LuxColors colors_;
  bool blur_ = true;
  mutable bool grabbing_ = false;
};

// A glass section card: the emoji and title heading row (with an optional trailing widget) and
// `child` under it.
class StudioSection : public QWidget {
  Q_OBJECT
 public:
  StudioSection(const LuxColors& colors, const QString& title, const QString& emoji, QWidget* child,
                QWidget* trailing = nullptr, QMargins margin = {0, 0, 0, 12}, QWidget* parent = nullptr);
  LuxGlass* card() const { return card_; }
  QLabel* titleLabel() const { return title_; }

 private:
  LuxGlass* card_;
  QLabel* title_;
};

// `child` gently rising and untilting, then sinking back, every 4 seconds.
class StudioFloat : public PaintedWidget {
  Q_OBJECT
 public:
  StudioFloat(QWidget* child, double tilt = 0, double lift = 5, QWidget* parent = nullptr);
  // The child's picture at the eased position s (0 rest, 1 top of the rise), about its centre.
  static QTransform transformAt(double s, const QSizeF& size, double tilt, double lift);
  double eased() const;
  studio::MotionEffect* effect() const { return fx_; }

 private:
  void frame();
  QWidget* child_;
  double tilt_, lift_;
  studio::MotionEffect* fx_;
  AnimDriver* rise_;
};

// A ring of the accent colours turning once every 6 seconds around `child`, clipped to a circle.
class StudioSpinRing : public PaintedWidget {
  Q_OBJECT
 public:
  StudioSpinRing(const LuxColors& colors, double size, QWidget* child, QWidget* parent = nullptr);
  // A turn is cut into 90 steps (15 a second, 4° each: the sweep's colours move under a twentieth
  // of a band a step), each frame drawn once and then copied on every later turn. It steps on the
  // slow loops' shared ticks, in the window updates of the page's other slow loops.
  static constexpr int kSteps = 90;
  // The ring's turn now, in radians.
  double turn() const;
  // The step of the turn the ring shows now.
  int step() const;
  QSize sizeHint() const override { return {int(size_), int(size_)}; }
  // Inside a card that keeps its picture the ring turns on a face of its own laid over the card
  // (see LiftedFace), clear over the child: a step repaints the ring's box, never the card.
  const LiftedFace* face() const { return face_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void showEvent(QShowEvent*) override;

 private:
  void paintRing(QPainter& p);
  LuxColors colors_;
  double size_;
  QWidget* child_;
  AnimDriver* spin_;
  LiftedFace* face_;
  int shownStep_ = -1;
  StepFrames frames_{kSteps};
};

// ---- decorations and contents --------------------------------------------------------------------

// A full-width note box: the sign and the text on a faint tint.
class StudioNote : public QWidget {
  Q_OBJECT
 public:
  StudioNote(const LuxColors& colors, const QString& text, const QString& icon,
             std::optional<QColor> color = {}, QWidget* parent = nullptr);
  QColor tint() const { return tint_; }
  QColor fillColour() const;
  QLabel* textLabel() const { return text_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  bool dark_;
  QColor tint_;
  QLabel* text_;
};
StudioNote* studioNote(const LuxColors& colors, const QString& text, const QString& icon,
                       std::optional<QColor> color = {});

// A counter tile taking an equal share of its row: the value painted with the accent gradient, the
// caption under it.
class StudioCounter : public QWidget {
  Q_OBJECT
 public:
  StudioCounter(const LuxColors& colors, QString value, QString caption, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {80, 64}; }
  QSize minimumSizeHint() const override { return {40, 64}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  LuxColors colors_;
  QString value_, caption_;
};
StudioCounter* studioCounter(const LuxColors& colors, const QString& value, const QString& caption);

// The first letter of a name on the accent-to-pink gradient, filling whatever box it is given.
class StudioInitialAvatar : public QWidget {
  Q_OBJECT
 public:
  StudioInitialAvatar(const LuxColors& colors, const QString& name, QWidget* parent = nullptr);
  // The first user-perceived character of the trimmed name (a consonant with its vowel signs, a whole
  // conjunct), or "✎" for a blank name.
  static QString initialOf(const QString& name);
  const QString& initial() const { return initial_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  LuxColors colors_;
  QString initial_;
  KeptDrawing drawn_;
};
StudioInitialAvatar* studioInitialAvatar(const LuxColors& colors, const QString& name);
