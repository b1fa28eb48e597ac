#pragma once
// Private pieces of the sign-in page: its palette, the drifting backdrop, the floating logo, the
// Google bar with its turning ring and painted G, the gradient sign-in bar, small text buttons and
// the folding container of the e-mail form.
#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <array>
#include <functional>

#include "core/ui/ink_surface.h"

class AnimDriver;

namespace auth {

inline constexpr quint32 kCoral = 0xFFE0604E;
inline constexpr quint32 kPlum = 0xFF8E2E4A;
inline constexpr quint32 kDeepPlum = 0xFF4A1638;
inline constexpr quint32 kPeach = 0xFFFFB199;

struct Palette {
  bool dark;
  QColor bg, text, muted, accent, card, emailCard, inputFill;
  static Palette of(bool dark);
};

// A circle of `diameter` at `topLeft`, the colour at its centre fading to clear at the edge.
void paintBlob(QPainter& p, const QPointF& topLeft, double diameter, const QColor& color);
// The four-colour G mark for a square of side s at the origin.
void paintGoogleG(QPainter& p, double s);
// A turning arc (busy spinner) in a square.
void paintSpinner(QPainter& p, const QRectF& box, const QColor& color, double turn, double width = 2.5);
// A Material icon as a QIcon (for line-edit actions).
QIcon fontIcon(const QString& name, const QColor& color, int size = 20);

// Paints the page background and the two drifting blobs; it owns the page's 7-second driver. The
// driver ticks ten times a second (the blobs drift at most 36 pixels a second, soft as they are);
// each tick repaints the blobs' boxes when they moved a whole pixel, not the page. The logo and the
// Google bar follow the same ticks (see watch()).
class Backdrop : public QWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kLoopMs = 7000;
  static constexpr qint64 kStepMs = 100;

  explicit Backdrop(QWidget* parent);
  AnimDriver* driver() const { return a_; }
  double t() const;  // 0..1 of the current period
  // Background and blobs for a page at `page` in the painter's coordinates, within its clip.
  void paintScene(QPainter& p, const QRectF& page) const;
  // The two blobs' boxes at t for a page at `page`.
  static std::array<QRectF, 2> blobBoxes(double t, const QRectF& page);
  // Calls fn on each of the driver's ticks for as long as receiver lives.
  void watch(QObject* receiver, std::function<void()> fn) const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void follow();

  AnimDriver* a_;
  // Where the blobs were last asked to paint, in the window's coordinates.
  QRect shown_[2];
  // Each blob drawn once per colour, size and pixel ratio, then copied to whole pixels.
  mutable QImage blobs_[2];
  mutable QRgb blobColours_[2] = {0, 0};
};

// The app logo, floating up and down with the page's driver, on a coral glow.
class Logo : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSide = 104;
  static constexpr int kRoom = 34;  // around the picture, for the glow and the float
  Logo(const Backdrop* clock, QWidget* parent = nullptr);
  bool hasPicture() const { return !picture_.isNull(); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  // How far the float has lifted it now, in whole device pixels.
  double lift() const;

  QPointer<const Backdrop> clock_;
  QImage picture_;
  double shownLift_ = 0;
};

// A rounded button that shows a spinner while busy and ignores taps and keys meanwhile.
class BusyInkButton : public InkSurface {
  Q_OBJECT
 public:
  void setBusy(bool busy);
  bool busy() const { return busy_; }

 protected:
  BusyInkButton(double radius, QWidget* parent);
  QPainterPath inkShape() const override;
  void mousePressEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

  AnimDriver* spin_;
  bool busy_ = false;

 private:
  double radius_;
};

// The full-width Google bar; shows a spinner while busy and then ignores taps.
class GoogleButton : public BusyInkButton {
  Q_OBJECT
 public:
  GoogleButton(const Backdrop* clock, QWidget* parent = nullptr);
  QString shownText() const;
  QSize sizeHint() const override;
  // What a step of the ring repaints: the rim and the four corners.
  QRegion ringArea() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  static constexpr int kRim = 3;      // the ring is 1.6 wide; the card's smoothed edge ends inside 3
  static constexpr int kCorner = 18;  // the outer radius
  // 0: the card's inside across, 1: down (both clear of the corners).
  QRect cardInside(int which) const;

  QPointer<const Backdrop> clock_;
};

// The coral-to-plum sign-in bar; a white spinner while busy, when it ignores taps.
class SignInButton : public BusyInkButton {
  Q_OBJECT
 public:
  explicit SignInButton(QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
};

// Icon and text in one colour, tappable (the form toggle).
class TextButton : public InkSurface {
  Q_OBJECT
 public:
  TextButton(const QString& icon, const QString& text, QWidget* parent = nullptr);
  void setIcon(const QString& icon);
  void setColour(const QColor& c);
  const QString& text() const { return text_; }
  const QString& icon() const { return icon_; }
  QSize sizeHint() const override;

 protected:
  QPainterPath inkShape() const override;
  void paintEvent(QPaintEvent*) override;

 private:
  QString icon_;
  QString text_;
  QColor colour_;
};

// A round back button in the page's text colour.
class BackButton : public InkSurface {
  Q_OBJECT
 public:
  explicit BackButton(QWidget* parent = nullptr);

 protected:
  QPainterPath inkShape() const override;
  void paintEvent(QPaintEvent*) override;
};

// "অথবা" between two thin plum lines.
class OrDivider : public QWidget {
  Q_OBJECT
 public:
  explicit OrDivider(QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
};

// Holds one child and animates its height between folded (0) and the child's height.
class Fold : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMs = 260;
  Fold(QWidget* child, QWidget* parent = nullptr);
  void setOpen(bool open);
  bool isOpen() const { return open_; }
  bool isMoving() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return false; }

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  int fullHeight() const;
  double level() const;
  QWidget* child_;
  AnimDriver* drv_;
  bool open_ = false;
  double from_ = 0, to_ = 0;
};

}  // namespace auth
