#pragma once
// Fifteen small painted glyphs of the profile and the staff work items, stroked and filled with a
// top-left to bottom-right gradient of two colours.
#include <QColor>
#include <QList>
#include <QWidget>
#include <utility>

#include "widgets/lux/lux_ui.h"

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

// Stroke widths of a glyph in a box of width w: the outline and the thin lines.
struct PGlyphStrokes {
  double outline;
  double thin;
};
inline PGlyphStrokes profileGlyphStrokes(double w) { return {0.085 * w, 0.055 * w}; }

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

  // Each repaints when the value differs (colours too, so a mode switch shows at once).
  void setKind(PGlyph kind);
  void setColors(QList<QColor> colors);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  PGlyph kind_;
  double size_;
  QList<QColor> colors_;
};

// A role code (exact, case-sensitive) → its glyph and Bengali label; any other text → spark and
// the code itself.
std::pair<PGlyph, QString> profileRole(const QString& role);

// The member card's pill of a staff or writer role: a glyph disc and the role's label on a soft
// gradient with a tinted border and shadow.
class ProfileRolePill : public QWidget {
  Q_OBJECT
 public:
  ProfileRolePill(const LuxColors& colors, const QString& role, QWidget* parent = nullptr);
  PGlyph kind() const { return kind_; }
  const QString& label() const { return label_; }
  // The glyph disc's box in the pill's coordinates.
  QRectF disc() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QFont labelFont() const;
  LuxColors colors_;
  PGlyph kind_;
  QString label_;
};
