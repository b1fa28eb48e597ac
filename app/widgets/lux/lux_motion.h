#pragma once
// The indigo kit's shared motion: a number that counts to its new value, a child that bobs gently
// for ever, and a child that fades in once. Include it through widgets/lux_icons.h.
#include <QFont>
#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "core/ui/anim_driver.h"

class Entrances;
class QGraphicsOpacityEffect;
struct LuxTextStyle;

// A number that counts from the previous target to its value over 900 ms (ease-out cubic) each time
// the value changes; shows formatter(n) followed directly by suffix, as plain text.
class LuxCountUp : public QLabel {
  Q_OBJECT
 public:
  using Formatter = std::function<QString(qint64)>;
  LuxCountUp(qint64 value, const LuxTextStyle& style, const QString& suffix, Formatter formatter,
             QWidget* parent = nullptr);
  LuxCountUp(qint64 value, const QFont& font, const QColor& color, const QString& suffix, Formatter formatter,
             QWidget* parent = nullptr);

  // A different value starts a fresh count from the old target; the same value changes nothing.
  void setValue(qint64 value);
  void setSuffix(const QString& suffix);
  void setFormatter(Formatter formatter);
  // How long a count runs (900 ms unless set).
  void setDuration(qint64 ms) { tween_->setDuration(ms); }
  qint64 duration() const { return tween_->duration(); }
  // Counts on from the figure the page showed under key (a count-up made anew by a rebuild): the
  // same figure stands still, another one counts from there; the first showing counts from 0.
  // Every value shown from now on is remembered there under key.
  void keepFigure(Entrances* shown, const QString& key);
  void setTextStyle(const LuxTextStyle& style);
  void setTextStyle(const QFont& font, const QColor& color);

  qint64 value() const { return value_; }
  qint64 previous() const { return previous_; }
  // The number on screen right now.
  qint64 shown() const;
  bool isCounting() const { return tween_->isRunning(); }
  ~LuxCountUp() override;

 private:
  void refresh();

  qint64 value_;
  qint64 previous_ = 0;
  QString suffix_;
  Formatter formatter_;
  AnimDriver* tween_;
  QPointer<Entrances> memory_;
  QString key_;
};

// The layout place of a wrapped child. The child itself lives beside the slot in the slot's parent,
// over the slot's rectangle, so that what it paints past its edges (a soft shadow, a glow, a lifted
// position) is not cut off by a wrapper. It follows the slot's geometry, visibility and stacking,
// and dies with it; the slot takes the child's size hints and limits.
class LuxSlot : public QWidget {
  Q_OBJECT
 public:
  ~LuxSlot() override;
  QWidget* child() const { return child_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;

 protected:
  LuxSlot(QWidget* child, QWidget* parent);
  // The widget standing over the slot (the child, or a frame holding it) and how far it reaches past
  // the slot on each side.
  virtual QWidget* placed() const { return child_; }
  virtual QMargins placedMargins() const { return {}; }
  // How many pixels the placed widget is lifted above the slot.
  virtual int lift() const { return 0; }
  // Puts the placed widget over the slot (its parent, geometry, visibility and stacking).
  void place();

  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

  QPointer<QWidget> child_;

 private:
  void mirror();

  QPointer<QWidget> host_;
  bool placing_ = false;
  QSize lastHint_, lastMin_, lastMax_;
  QSizePolicy lastPolicy_;
};

// A slot whose child first fades in: meanwhile the child sits in a see-through frame, wide enough
// for the child's own effect (a shadow), that carries the opacity; afterwards the child stands
// beside the slot again and is drawn directly.
class LuxFadingSlot : public LuxSlot {
  Q_OBJECT
 public:
  ~LuxFadingSlot() override;

 protected:
  LuxFadingSlot(QWidget* child, QWidget* parent) : LuxSlot(child, parent) {}
  // Puts the child into a frame at opacity 0.
  void openFrame(QWidget* parent);
  // Ends the fade: the frame goes, the child is placed itself.
  void closeFrame();
  void setFrameOpacity(double opacity);
  bool framed() const { return frame_ != nullptr; }

  QWidget* placed() const override;
  QMargins placedMargins() const override { return frameMargins_; }

 private:
  QPointer<QWidget> frame_;
  QGraphicsOpacityEffect* effect_ = nullptr;
  QMargins frameMargins_;
};

// Shows child bobbing up by amplitude × ease-in-out(v) and back for ever, v running 0 → 1 → 0 with a
// period and start phase set by index, so that a row of them never moves in step. The slot keeps the
// child's place in layout; the child moves over it in whole pixels and takes its clicks where it is.
class LuxLevitate : public LuxSlot {
  Q_OBJECT
 public:
  LuxLevitate(QWidget* child, qint64 index, double amplitude, QWidget* parent = nullptr);

  // 3000 ms + (index mod 5) × 380 ms, the modulo taken as non-negative.
  static int periodFor(qint64 index);
  // (index × 0.37) mod 1, taken as non-negative.
  static double phaseFor(qint64 index);

  // A rebuild with another amplitude; the period and phase stay as they were made.
  void setAmplitude(double amplitude);
  double amplitude() const { return amplitude_; }
  const AnimDriver* motion() const { return motion_; }
  // How far the child rises above its place right now, in logical pixels.
  double rise() const;

 protected:
  int lift() const override;

 private:
  double amplitude_;
  AnimDriver* motion_;
};

// Shows child fading in once, over 380 ms + 60 ms × index (index clamped to 0..6) on the ease-out
// curve. Hiding and showing again (a covered page) does not replay it. While it fades, the child sits
// in a see-through frame wide enough for its own effect's reach; a child that fills its background
// opaquely shows that background over an unpainted backdrop until the fade ends (a limit of Qt's
// opacity effect).
class LuxFade : public LuxFadingSlot {
  Q_OBJECT
 public:
  LuxFade(QWidget* child, int index, QWidget* parent = nullptr);
  // Fades in only the first time the page shows key (see Entrances); else it stands in place.
  LuxFade(QWidget* child, int index, Entrances* shown, const QString& key, QWidget* parent = nullptr);

  static int durationFor(int index);

  // The child's opacity right now (1 once the fade has finished).
  double opacity() const;
  bool isFading() const { return framed(); }
  // Whether this wrapper played its entrance (motion off, it jumped to the end of it).
  bool entered() const { return entered_; }

 private:
  void finish();
  bool entered_ = true;

  AnimDriver* tween_;
};
