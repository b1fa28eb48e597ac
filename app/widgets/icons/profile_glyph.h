#pragma once
// Fifteen small painted glyphs of the profile and the staff work items, stroked and filled with a
// top-left to bottom-right gradient of two colours.
#include <QColor>
#include <QList>
#include <QWidget>

// The order matters: the painter picks the drawing by position.
enum class PGlyph {
  quill,
  crown,
  key,
  shield,
  lens,
  pen,
  megaphone,
  scroll,
  clipboard,
  spark,
  studio,
  insight,
  ledger,
  referral,
  trophy,
};
inline constexpr int kPGlyphCount = 15;

// Draws the glyph of a kind in a square box (strokes scale with the box width).
void paintProfileGlyph(QPainter& p, const QRectF& box, PGlyph kind, const QList<QColor>& colors);

// A four-pointed star of eight points, the first straight above the centre, turning clockwise.
void paintProfileStar(QPainter& p, const QPointF& centre, double radius);

class ProfileGlyph : public QWidget {
  Q_OBJECT
 public:
  ProfileGlyph(PGlyph kind, double size, QList<QColor> colors, QWidget* parent = nullptr);

  PGlyph kind() const { return kind_; }
  double glyphSize() const { return size_; }
  const QList<QColor>& colors() const { return colors_; }

  // Repaints only when the kind changes; new colours alone show at the next repaint.
  void setKind(PGlyph kind);
  void setColors(QList<QColor> colors) { colors_ = std::move(colors); }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  PGlyph kind_;
  double size_;
  QList<QColor> colors_;
};
