#pragma once
// Painted, animated category icons and the gold-edged tile that holds one beside a category name.
#include <QPainterPath>
#include <QWidget>
#include <optional>

#include "category_icon_catalogue.h"
#include "core/ui/paint_fx.h"
#include "core/ui/painted_widget.h"

// One icon key painted into a square of `size`, animated on the shared 3.2-second cycle of the
// wall clock, or still in the pose t = 0.15 when `animate` is off or animations are disabled.
// A key without layers leaves an empty square.
class LiftedFace;

class CategoryIcon : public PaintedWidget {
  Q_OBJECT
 public:
  explicit CategoryIcon(const QString& iconKey, double size = 48, bool animate = true,
                        std::optional<QColor> color = std::nullopt, QWidget* parent = nullptr);

  void setIconKey(const QString& key);
  void setIconSize(double size);
  void setAnimate(bool animate);
  void setColor(std::optional<QColor> color);

  const QString& iconKey() const { return iconKey_; }
  double iconSize() const { return size_; }
  bool animate() const { return animate_; }
  // The colour the icon is drawn in: its own, else its key's, else the default.
  QColor effectiveColor() const;
  // Whether the icon follows the clock (animate on and animations allowed).
  bool isAnimating() const { return animating_; }
  // The phase of the cycle now (the still pose's when not animating). A moving icon shows the
  // frame of the step this phase falls in (see kSteps).
  double time() const;
  // Steps of a cycle a moving icon shows, one per tick of the shared ticker; each step's frame is
  // drawn once and then copied (an icon's many vector layers cost far more than the copy).
  static constexpr int kSteps = 96;
  // A calm icon (no point of it moves faster than kCalmSpeed design units a second, under 1.4 of
  // its pixels a slow tick at a podium's size) shows half as many, one per slow tick of the app
  // clock, the ticks the other slow loops of a page move on.
  static constexpr double kCalmSpeed = 20;
  static constexpr int kCalmSteps = kSteps / 2;
  static bool isCalm(const QString& key);
  // The steps of this icon's cycle (kSteps, or kCalmSteps for a calm one).
  int steps() const { return isCalm(iconKey_) ? kCalmSteps : kSteps; }
  // The step a moving icon shows now (−1 when still).
  int step() const;
  // Frames ticked so far.
  int tickCount() const { return tick_; }

  // Paints only inside this outline (widget coordinates); the badge passes its rounded tile.
  void setClipOutline(const QPainterPath& outline);
  // Where its frames are painted from while a card around it keeps a picture of itself.
  LiftedFace* face() const { return face_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent*) override;
  void hideEvent(QHideEvent*) override;

 private:
  friend class CategoryIconBadge;
  void sync();
  void paintFrame(QPainter& p);
  // Draws the layers at phase t (widget coordinates).
  void paintLayers(QPainter& p, double t);
  // The look changed: kept frames are drawn again.
  void lookChanged();
  // Shows a change of look or pose: from the face while it is lifted.
  void repaintFrame();
  // Room around the icon's square that it may still paint into (glows reach past the design
  // box); the badge gives its icon the whole tile this way.
  void setPadding(double pad);
  int edgeLength() const;

  QString iconKey_;
  double size_;
  bool animate_;
  std::optional<QColor> color_;
  bool animating_ = false;
  int tick_ = 0;
  QPainterPath clip_;
  double pad_ = 0;
  LiftedFace* face_;
  StepFrames frames_{kSteps};
  int shownStep_ = -1;
};

// A rounded tile in the category's colour with its icon, or its emoji when no key fits.
class CategoryIconBadge : public QWidget {
  Q_OBJECT
 public:
  CategoryIconBadge(const QString& name, const QString& icon, std::optional<QColor> color = std::nullopt,
                    double size = 48, bool animate = true, bool glow = false, QWidget* parent = nullptr);

  const QString& iconKey() const { return key_; }
  QColor tileColor() const { return color_; }
  // The icon inside, or nullptr when the tile shows the emoji.
  CategoryIcon* icon() const { return iconWidget_; }
  // The text shown in place of an icon ("" when an icon is shown).
  QString fallbackText() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString key_;
  QString iconText_;
  QColor color_;
  double size_;
  bool glow_;
  CategoryIcon* iconWidget_ = nullptr;
};
