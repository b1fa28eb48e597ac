#pragma once
// Painted marks of the first-run pages: fourteen small two-colour line icons (language switch,
// footer, and the onboarding illustrations).
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <optional>

class QPainter;

namespace onboarding {

// The icon kinds, in this order.
enum class G {
  book,
  headphones,
  quill,
  star,
  scroll,
  globe,
  shield,
  aa,
  moon,
  page,
  marker,
  download,
  pen,
  heartHand
};
inline constexpr int kGlyphCount = 14;

// "_G." followed by the kind's name.
QString toString(G kind);

// The colour every use passes.
inline constexpr quint32 kGlyphColor = 0xFF8E2F4E;

// Paints one glyph into a box; the accent parts use `accent`.
class GlyphPainter {
 public:
  GlyphPainter(G kind, QColor color, QColor accent) : kind_(kind), color_(color), accent_(accent) {}
  void paint(QPainter& p, const QRectF& box) const;
  bool shouldRepaint(const GlyphPainter& old) const {
    return old.kind_ != kind_ || old.color_ != color_ || old.accent_ != accent_;
  }
  G kind() const { return kind_; }
  QColor color() const { return color_; }
  QColor accent() const { return accent_; }

 private:
  G kind_;
  QColor color_;
  QColor accent_;
};

// Convenience for painters that place glyphs themselves; the accent defaults to the colour.
void paintGlyph(QPainter& p, const QRectF& box, G kind, const QColor& color,
                const std::optional<QColor>& accent = std::nullopt);

// A square glyph of `size` logical pixels.
class Glyph : public QWidget {
  Q_OBJECT
 public:
  Glyph(G kind, double size, QColor color = QColor::fromRgba(kGlyphColor),
        std::optional<QColor> accent = std::nullopt, QWidget* parent = nullptr);
  // Repaints only when kind, colour or accent differ.
  void setGlyph(G kind, QColor color, std::optional<QColor> accent = std::nullopt);
  const GlyphPainter& painter() const { return painter_; }
  double glyphSize() const { return size_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  double size_;
  GlyphPainter painter_;
};

}  // namespace onboarding
