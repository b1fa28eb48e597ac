#pragma once
// The review kit's widgets. Each is built from its inputs and holds no state of the workflow; an
// action is a callback of the screen that uses it, which rebuilds the widget when its inputs change.
#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/json.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/review/review_ui.h"
#include "core/ui/press_pick.h"

class QLineEdit;
class QToolButton;
class QLabel;
class AnimDriver;
class VlCover;

// A small tinted capsule: bold (800) or semi-bold (700) text in the given colour, else in rvInk
// of the capsule's colour.
class RvPill : public QWidget {
  Q_OBJECT
 public:
  RvPill(const QString& text, const QColor& colour, bool bold = false, std::optional<QColor> textColour = {},
         QWidget* parent = nullptr);
  const QString& text() const { return text_; }
  QColor colour() const { return colour_; }
  QColor textColour() const { return textColour_; }
  bool isBold() const { return bold_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void setLook(const QString& text, const QColor& colour);

 private:
  QFont font() const;
  QString text_;
  QColor colour_;
  bool bold_;
  std::optional<QColor> given_;
  QColor textColour_;
};

// What a derived pill says and in which hue.
struct RvPillLook {
  QString text;
  QColor colour;
};

// Where an episode stands, by status, then stage, then the editor's completion.
class RvStageChip : public RvPill {
  Q_OBJECT
 public:
  explicit RvStageChip(const Json& record, QWidget* parent = nullptr);
  static RvPillLook look(const Json& record);
};

// The price of a story: free, a single sale with its price (or "মূল্য বাকি"), or paid without price.
class RvPriceBadge : public RvPill {
  Q_OBJECT
 public:
  RvPriceBadge(const QString& pricingType, qint64 price, std::optional<bool> singleSale = {},
               QWidget* parent = nullptr);
  static RvPillLook look(const QString& pricingType, qint64 price, std::optional<bool> singleSale = {});
};

// Who holds a story's lock: an editor editing (teal) or someone reviewing (orange).
class RvLockBadge : public RvPill {
  Q_OBJECT
 public:
  RvLockBadge(const QString& holder, const QString& kind, QWidget* parent = nullptr);
  static RvPillLook look(const QString& holder, const QString& kind);
};

// A small capsule with wide-spaced bold text, optionally led by a glowing dot of its colour.
class RvTagPill : public QWidget {
  Q_OBJECT
 public:
  RvTagPill(const QString& text, const QColor& colour, bool dot = false, QWidget* parent = nullptr);
  QColor textColour() const { return ink_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QFont font() const;
  QString text_;
  QColor colour_;
  QColor ink_;
  QColor accentText_;
  bool dot_;
};

// A small chip of a figure: violet and bold when highlighted, neutral otherwise.
class RvMetric : public QWidget {
  Q_OBJECT
 public:
  RvMetric(const QString& text, bool highlight, const RvColors& colors, QWidget* parent = nullptr);
  const QString& text() const { return text_; }
  bool isHighlighted() const { return highlight_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QFont font() const;
  QString text_;
  bool highlight_;
  QColor fill_, border_, ink_;
};

// A small square glass button with a rounded left chevron.
class RvSquareButton : public LuxInk {
  Q_OBJECT
 public:
  RvSquareButton(const RvColors& colors, std::function<void()> action, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {40, 40}; }

 protected:
  QPainterPath inkShape() const override;
  void paintEvent(QPaintEvent*) override;

 private:
  RvColors colors_;
};

// A text in the serif face followed by a second part in the accent gradient, bottoms aligned; the
// second part goes to its own line when both do not fit.
class RvSerifTitle : public QWidget {
  Q_OBJECT
 public:
  RvSerifTitle(const RvColors& colors, const QString& text, const QString& goldText,
               QWidget* parent = nullptr);
  bool wraps(int width) const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_, gold_;
  QFont font_;
  QColor colour_;
};

// A screen's header: the square back button, the serif title over its subtitle, then the trailing
// widget.
class RvHeaderRow : public QWidget {
  Q_OBJECT
 public:
  RvHeaderRow(const RvColors& colors, const QString& title, const QString& subtitle,
              std::function<void()> onBack, QWidget* trailing = nullptr, bool large = false,
              QWidget* parent = nullptr);
  RvSquareButton* backButton() const { return back_; }
  QLabel* titleLabel() const { return title_; }
  QLabel* subtitleLabel() const { return subtitle_; }

 private:
  RvSquareButton* back_;
  QLabel* title_;
  QLabel* subtitle_;
};

// A rounded one-line search input: search icon, the field, and a clear icon while it holds text.
class RvSearchField : public QWidget {
  Q_OBJECT
 public:
  RvSearchField(const RvColors& colors, const QString& hint, std::function<void(const QString&)> onChange,
                std::function<void()> onClear, QWidget* parent = nullptr);
  QLineEdit* field() const { return field_; }
  QToolButton* clearButton() const { return clear_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  RvColors colors_;
  QLineEdit* field_;
  QToolButton* clear_;
};

// The cover of a story record: its picture when it has an address, else a violet face with the
// brand, the title and the genre.
class RvMiniCover : public QWidget {
  Q_OBJECT
 public:
  // `angle` turns the cover about its centre (radians, clockwise).
  RvMiniCover(const Json& story, int width, int height, const QString& title, const QString& genre,
              double angle = 0, QWidget* parent = nullptr);
  bool hasPicture() const { return picture_ != nullptr; }
  double angle() const { return angle_; }
  const QString& title() const { return title_; }
  const QString& genre() const { return genre_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void paintPicture(QPainter& p, const QRectF& box) const;
  VlCover* picture_ = nullptr;
  QString title_, genre_;
  double angle_ = 0;
};

// A message box in an accent colour: a bar at the left, the emoji in a tinted circle, the title,
// and, when the text is not blank, the text in an inner box (after a muted lead label when given).
class RvBanner : public QWidget {
  Q_OBJECT
 public:
  RvBanner(const RvColors& colors, const QString& title, const QString& text, const QColor& colour,
           const QString& emoji, const QString& leadLabel = {}, QWidget* parent = nullptr);
  QLabel* titleLabel() const { return title_; }
  // The inner text box, or nullptr when the text is blank.
  QLabel* textLabel() const { return text_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor colour_;
  QLabel* title_;
  QLabel* text_ = nullptr;
};

// Equal segments on a glass track; the selected one is filled with the accent gradient. A tap
// reports the segment's position (also when it is selected already).
class RvSegmented : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMoveMs = 180;
  RvSegmented(const RvColors& colors, const QStringList& labels, int selected,
              std::function<void(int)> onChange, QWidget* parent = nullptr);
  // The screen's new selection; the fill slides over to it.
  void setSelected(int index);
  int selected() const { return selected_; }
  // A page that gives the switch its own look: how long the fill slides, and the accent gradient
  // with its glow in place of the gold.
  void setMoveMs(int ms);
  int moveMs() const;
  void setAccentFill(bool on);
  const QStringList& labels() const { return labels_; }
  QRectF segmentRect(int index) const;
  // Where the fill is drawn right now.
  QRectF fillRect() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  RvColors colors_;
  QStringList labels_;
  int selected_;
  double from_;
  std::function<void(int)> onChange_;
  AnimDriver* move_;
  bool accentFill_ = false;
  PressPick pick_;
};

// A card's header row over a hairline: the emoji (or a small accent dot), the title, the trailing.
class RvCardHead : public QWidget {
  Q_OBJECT
 public:
  RvCardHead(const RvColors& colors, const QString& title, const QString& emoji = {},
             QWidget* trailing = nullptr, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor line_;
};

// A small button: primary on the accent gradient, else violet-tinted; without an action it is
// drawn at 45 % and does nothing.
class RvSmallGoldButton : public LuxInk {
  Q_OBJECT
 public:
  RvSmallGoldButton(const QString& label, std::function<void()> action, bool primary, const RvColors& colors,
                    QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  QPainterPath inkShape() const override;
  void paintEvent(QPaintEvent*) override;

 private:
  QString label_;
  bool primary_;
  bool active_;
  RvColors colors_;
};

// A button of the action dock in one of the tones.
class RvDockButton : public LuxInk {
  Q_OBJECT
 public:
  RvDockButton(const RvColors& colors, const QString& label, const QString& emoji, RvTone tone,
               std::function<void()> action, bool compact = false, QWidget* parent = nullptr);
  // What the content row shows: the emoji, then (with a label) a space and the label.
  QString content() const;
  QColor labelColour() const { return ink_; }
  RvTone tone() const { return tone_; }
  bool isFilled() const { return tone_ == RvTone::emerald || tone_ == RvTone::gold; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  QPainterPath inkShape() const override;
  void paintEvent(QPaintEvent*) override;

 private:
  RvColors colors_;
  QString label_, emoji_;
  RvTone tone_;
  bool compact_;
  QColor ink_;
};

// A clear box that paints behind its layout with the function it is given (smoothed).
class RvPaintedBox : public QWidget {
 public:
  using PaintFn = std::function<void(QPainter&, const QRectF&)>;
  explicit RvPaintedBox(PaintFn paint, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  PaintFn paint_;
};

// A bottom sheet's panel: rounded top corners (the box runs on below its lower edge, so only the
// top ones show) in the surface colour and a thin accent line along them.
struct RvSheetLook {
  double radius = 28;
  double inset = 0;    // the outline's distance in from the sides and the top
  double below = 30;   // how far the rounded box runs on below the panel
  int accentPct = 35;  // the accent line's strength
};
class RvSheetPanel : public QWidget {
 public:
  RvSheetPanel(const RvColors& colors, const RvSheetLook& look, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  RvColors colors_;
  RvSheetLook look_;
};

// A full-width row of a bottom-sheet menu; rose-tinted when dangerous.
class RvSheetItem : public LuxInk {
  Q_OBJECT
 public:
  RvSheetItem(const RvColors& colors, const QString& emoji, const QString& title, const QString& subtitle,
              bool danger, std::function<void()> action, QWidget* parent = nullptr);
  QColor titleColour() const { return titleInk_; }

 protected:
  QPainterPath inkShape() const override;
  void paintEvent(QPaintEvent*) override;

 private:
  RvColors colors_;
  bool danger_;
  QColor titleInk_;
};

// The manuscript with line numbers on a light paper look in both modes: a read-only text view, one
// paragraph per line of storyLines, the numbers painted in a gutter. Rows are laid out only as they
// come into view, so a long manuscript opens and scrolls without laying out the whole text.
class RvStoryView;
class RvNumberedStoryBox : public QWidget {
  Q_OBJECT
 public:
  RvNumberedStoryBox(const RvColors& colors, const QString& text, int height, QWidget* parent = nullptr);
  // Another look (a theme change): the paper is drawn again, the text and its scroll stay.
  void setColors(const RvColors& colors);
  const QStringList& lines() const { return lines_; }
  bool isEmpty() const { return lines_.isEmpty(); }
  // The text view, or nullptr without lines ("লেখা নেই" is shown).
  QPlainTextEdit* view() const;
  static QColor paper(bool dark);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  RvColors colors_;
  QStringList lines_;
  RvStoryView* view_ = nullptr;
};
