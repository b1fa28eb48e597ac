#pragma once
// The indigo kit's display widgets: glass cards, ghost and icon buttons, count badges, section
// headers, book covers, chips and tags, progress rings and bars, star rows, loading placeholders and
// the bottom-sheet handle. Each draws itself from its parameters and a LuxColors palette (resolved
// when it is made; pages rebuild kit widgets when the mode changes) and reports taps through the
// callbacks it is given. The animated members are in widgets/lux_kit_fx.h.
//
// The gold dashboard kit has its own LuxChip and LuxRing in namespace crm_lux; these are the
// indigo ones.
#include <QColor>
#include <QEasingCurve>
#include <QGradient>
#include <QMargins>
#include <QPointer>
#include <QSizeF>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/json.h"
#include "core/ui/corner_badge.h"
#include "core/ui/net_image.h"
#include "core/ui/painted_widget.h"
#include "lux_ui.h"
#include "core/ui/ink_surface.h"
#include "widgets/story_list/vl_ui.h"

class CategoryIconBadge;
class QGraphicsOpacityEffect;

// Runs a number from one value to another through a curve, starting when its widget is first
// shown, and from the value on screen to each new target afterwards. Jumps to the target while
// animations are off (reduce-motion or the global switch). Its driver ticks on a hidden child of
// the widget, so the widget decides on each frame whether it needs repainting.
class LuxShownTween : public QObject {
 public:
  LuxShownTween(QWidget* owner, qint64 durationMs, const QEasingCurve& curve, double from, double to,
                std::function<void()> onFrame);
  double value() const;
  double target() const { return to_; }
  bool isRunning() const;
  bool hasStarted() const { return started_; }
  void setTarget(double to);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void begin();
  QWidget* owner_;
  AnimDriver* driver_;
  QEasingCurve curve_;
  double from_;
  double to_;
  bool started_ = false;
  std::function<void()> onFrame_;
};

// An ink surface that is inert without a tap: no hover, no ripple, no pointer cursor, no focus.
class LuxInk : public InkSurface {
  Q_OBJECT
 public:
  explicit LuxInk(QWidget* parent = nullptr);
  void setTap(std::function<void()> onTap);
  bool hasTap() const { return hasTap_; }

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  bool hasTap_ = false;
};

// A tappable group or row without a look of its own: a press counts inside its rounded box.
class LuxTapArea : public LuxInk {
  Q_OBJECT
 public:
  explicit LuxTapArea(double radius = 12, std::function<void()> onTap = {}, QWidget* parent = nullptr);

 protected:
  QPainterPath inkShape() const override;
  void paintEvent(QPaintEvent*) override {}

 private:
  double radius_;
};

// ---- glass card ------------------------------------------------------------------------------------

struct LuxGlassOptions {
  QMargins padding{};
  std::optional<QMargins> margin{};  // outside the box
  double radius = 20;
  std::function<void()> onTap{};
  // Fills the box in place of the glass colour; logical coordinates are the box's own (or use
  // QGradient::ObjectMode, as alignedGradient does).
  std::optional<QLinearGradient> gradient{};
  std::optional<QColor> borderColor{};
  bool shadow = false;  // the palette's soft shadow
};

// A rounded glass box around child, with a hairline border and, on request, the soft shadow.
class LuxGlass : public LuxInk {
  Q_OBJECT
 public:
  LuxGlass(const LuxColors& colors, QWidget* child, LuxGlassOptions options = {}, QWidget* parent = nullptr);
  QWidget* child() const { return child_; }
  // The painted box (the widget less its margin).
  QRectF box() const;
  // The glass fill, or nothing when a gradient fills the box.
  std::optional<QColor> fill() const;
  QColor borderColour() const { return border_; }
  bool hasShadow() const;

 protected:
  QPainterPath inkShape() const override;
  void paintEvent(QPaintEvent*) override;

 private:
  QPointer<QWidget> child_;
  LuxGlassOptions o_;
  QColor glass_;
  QColor border_;
  QColor ink_;
};

// A hero card: a rounded box on the accent gradient with the palette's glow under it, as wide and
// soft as its corners are round. Its layout holds what stands on it.
class LuxGradientCard : public QWidget {
 public:
  LuxGradientCard(const LuxColors& colors, double radius, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  LuxColors colors_;
  double radius_;
};

// ---- buttons ---------------------------------------------------------------------------------------

struct LuxGhostButtonOptions {
  QString icon{};  // Material icon name
  std::function<void()> onTap{};
  double height = 46;
  std::optional<QColor> colour{};  // of icon and label; default the palette's text
  QWidget* leading = nullptr;      // shown in place of the icon
};

// The kit's secondary button: a rounded surface2 box with an outline, icon (or leading) and label.
// Without a tap it is drawn at 55 % and reacts to nothing.
class LuxGhostButton : public LuxInk {
  Q_OBJECT
 public:
  LuxGhostButton(const LuxColors& colors, const QString& label, LuxGhostButtonOptions options = {},
                 QWidget* parent = nullptr);
  const QString& label() const { return label_; }
  QColor contentColour() const { return colour_; }
  // 1, or 0.55 without a tap.
  double drawnOpacity() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  QPainterPath inkShape() const override;
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  double contentWidth() const;
  double labelWidth() const;
  QString label_;
  QString icon_;
  QColor fill_;
  QColor outline_;
  QColor colour_;
  QPointer<QWidget> leading_;
  QGraphicsOpacityEffect* dim_ = nullptr;
};

class LuxCountBadge;

struct LuxIconButtonOptions {
  QString tooltip{};
  LuxCountBadge* badge = nullptr;  // sits 4 pixels beyond the top-right corner, unclipped
  std::optional<QColor> colour{};  // of the icon
  bool onImage = false;            // dark see-through look for buttons over a cover picture
  double size = 42;
};

// A rounded-square icon button with a tooltip and an optional count badge. The badge lives beside
// the button in the same parent (so nothing clips it) and follows it.
class LuxIconButton : public LuxInk {
  Q_OBJECT
 public:
  LuxIconButton(const LuxColors& colors, const QString& icon, std::function<void()> onTap,
                LuxIconButtonOptions options = {}, QWidget* parent = nullptr);
  ~LuxIconButton() override;
  LuxCountBadge* badge() const;
  QColor fillColour() const { return fill_; }
  QColor outlineColour() const { return outline_; }
  QColor iconColour() const { return iconColour_; }
  double radius() const { return 0.34 * size_; }

 protected:
  QPainterPath inkShape() const override;
  void paintEvent(QPaintEvent*) override;

 private:
  QString icon_;
  double size_;
  QColor fill_;
  QColor outline_;
  QColor iconColour_;
  CornerBadge* corner_ = nullptr;
};

// ---- badge, tag, chip ------------------------------------------------------------------------------

// A pink pill with a count in Bengali digits, ringed in the page colour; at least 18 × 18.
class LuxCountBadge : public QWidget {
  Q_OBJECT
 public:
  LuxCountBadge(const LuxColors& colors, qint64 count, QWidget* parent = nullptr);
  void setCount(qint64 count);
  qint64 count() const { return count_; }
  QString text() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  qint64 count_;
  QColor fill_;
  QColor ring_;
};

// A small pill of text (and an optional icon) in given colours.
class LuxTag : public QWidget {
  Q_OBJECT
 public:
  LuxTag(const QString& text, const QColor& background, const QColor& foreground, const QString& icon = {},
         QWidget* parent = nullptr);
  const QString& text() const { return text_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
  QColor background_;
  QColor foreground_;
  QString icon_;
};

// A stadium-shaped filter chip: filled with the text colour when selected, glass otherwise.
// A change of selection blends over 200 ms.
class LuxChip : public LuxInk {
  Q_OBJECT
 public:
  LuxChip(const LuxColors& colors, const QString& label, bool selected, std::function<void()> onTap = {},
          QWidget* leading = nullptr, QWidget* parent = nullptr);
  void setSelected(bool selected);
  bool isSelected() const { return selected_; }
  const QString& label() const { return label_; }
  // The colours drawn right now (blended while the selection changes).
  QColor fillColour() const;
  QColor outlineColour() const;
  QColor labelColour() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  QPainterPath inkShape() const override;
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  double leftInset() const;
  QString label_;
  bool selected_;
  QPointer<QWidget> leading_;
  QColor selFill_, selLabel_, fill_, outline_, labelCol_;
  LuxShownTween* blend_;  // 0 = unselected look, 1 = selected look
};

// ---- section header --------------------------------------------------------------------------------

struct LuxSectionHeaderOptions {
  QString subtitle{};  // empty: no second line
  std::optional<QString> actionText{};
  std::function<void()> onTap{};  // without it there is no action
  CategoryIconBadge* badge = nullptr;
  QMargins padding{};
};

// A section title in the serif face with an optional subtitle, leading badge and trailing action
// ("সব দেখুন" unless named otherwise).
class LuxSectionHeader : public QWidget {
  Q_OBJECT
 public:
  LuxSectionHeader(const LuxColors& colors, const QString& title, LuxSectionHeaderOptions options = {},
                   QWidget* parent = nullptr);
  QString title() const;
  QString subtitle() const;
  bool showsSubtitle() const;
  // The action's text, or "" when there is none.
  QString actionText() const;
  QWidget* action() const { return action_; }

 private:
  class Titles;
  Titles* titles_;
  QWidget* action_ = nullptr;
  QString actionText_;
};

// ---- cover -----------------------------------------------------------------------------------------

struct LuxCoverOptions {
  std::optional<double> width{};  // absent: the size the layout gives
  std::optional<double> height{};
  double radius = 12;
  int cacheWidth = 300;  // pixels wide the picture is decoded at
  bool shadow = false;
  std::optional<QString> coverUrl{};  // given: used as is, in place of the story's addresses
};

// The kit's book cover: the picture from the network image cache, or a gradient face with the
// title (or an open book) while it loads, when it fails and when there is no address; a spine shade
// and a faint border over it.
class LuxCover : public NetImage {
  Q_OBJECT
 public:
  explicit LuxCover(const Json& story, LuxCoverOptions options = {}, QWidget* parent = nullptr);
  // coverUrl when given; else "cover_thumb_url" when it holds a value, else "cover_url".
  static QString addressOf(const Json& story, const std::optional<QString>& coverUrl = std::nullopt);
  // The fallback face for a title ("" shows the open book).
  static void paintFace(QPainter& p, const QRectF& box, const QString& title);
  const QString& title() const { return title_; }
  bool hasShadow() const;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QString title_;
};

// ---- ring, bar, stars, skeleton --------------------------------------------------------------------

// A progress ring: a track circle and a clockwise gradient arc from 12 o'clock, animating to its
// value (clamped to 0..1) over 1400 ms; child, when given, sits in the middle.
class LuxRing : public QWidget {
  Q_OBJECT
 public:
  // What the ring paints; repainted only when progress, track or stroke change.
  struct Painter {
    double progress = 0;
    QColor track;
    QList<QColor> colours;
    double stroke = 8;
    void paint(QPainter& p, const QSizeF& size) const;
    bool shouldRepaint(const Painter& old) const;
  };

  LuxRing(const LuxColors& colors, double value, double size, double stroke, QWidget* child = nullptr,
          QWidget* parent = nullptr);
  void setValue(double value);
  double value() const { return tween_->target(); }
  double shownValue() const { return tween_->value(); }
  Painter painter() const;
  QWidget* child() const { return child_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void frame();
  double size_;
  double stroke_;
  QColor track_;
  QList<QColor> colours_;
  QPointer<QWidget> child_;
  LuxShownTween* tween_;
  Painter painted_;
  bool hasPainted_ = false;
};

// A rounded progress bar: surface2 track, and a fill (colour, or the accent gradient) animating to
// the value (clamped to 0..1) over 1300 ms.
class LuxProgressBar : public QWidget {
  Q_OBJECT
 public:
  LuxProgressBar(const LuxColors& colors, double value, double height, std::optional<QColor> colour = {},
                 QWidget* parent = nullptr);
  void setValue(double value);
  double value() const { return tween_->target(); }
  double shownValue() const { return tween_->value(); }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  double height_;
  QColor track_;
  std::optional<QColor> colour_;
  QList<QColor> grad_;
  LuxShownTween* tween_;
};

// Five stars for a rating: full from i + 0.75, half from i + 0.25, else outlined.
class LuxStars : public QWidget {
  Q_OBJECT
 public:
  enum class Star { full, half, outline };
  LuxStars(double rating, double size, const QColor& colour, std::optional<QColor> emptyColour = {},
           QWidget* parent = nullptr);
  static Star starAt(double rating, int i);
  // The Material icon name of each kind.
  static QString iconOf(Star s);
  QColor colourOf(Star s) const;
  double rating() const { return rating_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  double rating_;
  double size_;
  QColor colour_;
  QColor empty_;
};

// One line of text filled with the kit gradient over the text's own bounds (a figure, a rating).
class LuxGradientText : public QWidget {
  Q_OBJECT
 public:
  LuxGradientText(const LuxColors& colors, const QString& text, const QFont& font, QWidget* parent = nullptr);
  const QString& text() const { return text_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  LuxColors colors_;
  QString text_;
  QFont font_;
};

// A loading placeholder in surface2 whose opacity rises once from 50 % to full over 900 ms.
class LuxSkeleton : public QWidget {
  Q_OBJECT
 public:
  LuxSkeleton(const LuxColors& colors, std::optional<double> width, double height, double radius,
              QWidget* parent = nullptr);
  // The opacity factor right now (0.5 → 1).
  double factor() const { return tween_->value(); }
  QColor fillNow() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::optional<double> width_;
  double height_;
  double radius_;
  QColor fill_;
  LuxShownTween* tween_;
};

// The loading view of a page of cards: `count` skeletons of the full width, the first `first` tall
// and the others `rest`, 12 apart, 16 from the sides and `top` under the top, standing at the top.
struct LuxSkeletonStack {
  int count;
  double first;
  double rest;
  double radius;
  int top = 8;
};
QWidget* luxSkeletonStack(const LuxColors& colors, const LuxSkeletonStack& stack);

// The drag handle of bottom sheets: a centred 42 × 4.5 bar in border2 on a full-width strip; a sheet
// whose handle has its own size gives it.
QWidget* luxSheetHandle(const LuxColors& colors, QWidget* parent = nullptr,
                        std::optional<QSizeF> size = std::nullopt);
