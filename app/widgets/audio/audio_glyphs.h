#pragma once
// The small painted marks of audio: an open book, headphones, and four bouncing level bars that
// mark what is playing. All drawn in code.
#include <QColor>
#include <QSizeF>
#include <QWidget>

#include "core/ui/painted_widget.h"

class QPainter;

// Painters into a w × h box at the painter's origin.
void paintEbookGlyph(QPainter& p, const QSizeF& box, const QColor& color);
void paintHeadphoneGlyph(QPainter& p, const QSizeF& box, const QColor& color);
// phase 0..1 while playing; negative: the bars at rest.
void paintSoundBars(QPainter& p, const QSizeF& box, const QColor& color, double phase);
// Height fraction of bar i (0..3) at a phase.
double soundBarFraction(int i, double phase);

// A size × size glyph drawn by one of the painters above; repaints only when its colour changes.
class AudioGlyph : public QWidget {
  Q_OBJECT
 public:
  using Painter = void (*)(QPainter&, const QSizeF&, const QColor&);
  AudioGlyph(Painter paint, double size, const QColor& color, QWidget* parent = nullptr);
  void setColor(const QColor& color);
  QColor color() const { return color_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  Painter paint_;
  double size_;
  QColor color_;
};

class EbookGlyph : public AudioGlyph {
  Q_OBJECT
 public:
  EbookGlyph(double size, const QColor& color, QWidget* parent = nullptr)
      : AudioGlyph(paintEbookGlyph, size, color, parent) {}
};

class HeadphoneGlyph : public AudioGlyph {
  Q_OBJECT
 public:
  HeadphoneGlyph(double size, const QColor& color, QWidget* parent = nullptr)
      : AudioGlyph(paintHeadphoneGlyph, size, color, parent) {}
};

// Four level bars: while playing, one 900-ms controller moves them (made at first use, then only
// started and stopped; it ticks only while the bars are shown); otherwise they rest.
class SoundBars : public PaintedWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kPeriodMs = 900;
  SoundBars(bool playing, const QColor& color, double size, QWidget* parent = nullptr);
  // A rebuild with new parameters.
  void setPlaying(bool playing);
  void setColor(const QColor& color);
  bool isPlaying() const { return playing_; }
  QColor color() const { return color_; }
  // The controller's value while playing, else -1.
  double phase() const;
  // The one controller; null until the bars first play.
  const AnimDriver* controller() const { return a_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  bool playing_;
  QColor color_;
  double size_;
  AnimDriver* a_ = nullptr;
};
