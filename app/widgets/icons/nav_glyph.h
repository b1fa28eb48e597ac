#pragma once
// The painted glyphs of the five main navigation tabs.
#include <QWidget>

#include "widgets/lux/lux_ui.h"

// In tab order: home, browse, feed, library, profile.
enum class NavKind { home, browse, feed, library, profile };
inline constexpr int kNavKindCount = 5;

// The kind of a tab index, clamped to the five kinds.
NavKind navKindOfTab(int index);

// Draws the glyph of a kind in a square box: gradient lines and a soft fill when active, muted
// lines otherwise.
void paintNavGlyph(QPainter& p, const QRectF& box, NavKind kind, bool active, const LuxColors& palette);

class NavGlyph : public QWidget {
  Q_OBJECT
 public:
  NavGlyph(NavKind kind, bool active, const LuxColors& palette, double size, QWidget* parent = nullptr);

  NavKind kind() const { return kind_; }
  bool isActive() const { return active_; }
  bool isDarkPalette() const { return dark_; }

  // Each repaints only when its input differs.
  void setKind(NavKind kind);
  void setActive(bool active);
  void setLuxPalette(const LuxColors& palette);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  NavKind kind_;
  bool active_;
  bool dark_;
  double size_;
};
