#pragma once
// Small parts of the staff sales report: the pill of its section row, sort row and period kinds,
// the framed statistics tile, the empty card, the change pill and the writer's avatar.
#include <QWidget>
#include <functional>
#include <optional>

#include "widgets/lux/lux_ui.h"
#include "core/ui/tap_widget.h"

class AnimDriver;
class QLabel;
class QPainter;

// A tappable pill. `gradient`: the kit gradient with its glow and a white label when selected;
// otherwise an accent tint and accent text when selected. Unselected: glass fill, border, soft text.
class SalesPill : public TapWidget {
  Q_OBJECT
 public:
  enum class Look { gradient, tint };
  // `wasSelected` differing from `selected`: the look changes over 220 ms.
  SalesPill(const LuxColors& colors, const QString& label, bool selected, Look look,
            std::function<void()> onTap, std::optional<bool> wasSelected = std::nullopt,
            QWidget* parent = nullptr);
  // How far the look has gone to the one of `selected` (1 when it stands still).
  double blend() const;
  bool isSelected() const { return selected_; }
  const QString& label() const { return label_; }
  QColor labelColour() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  LuxColors c_;
  QString label_;
  bool selected_;
  Look look_;
  AnimDriver* change_ = nullptr;
  void paintLook(QPainter& p, bool selected, double opacity);
};

// The change pill: "▲ ৫.৩%" in green or "▼ …" in rose; on the dark hero white on white at 16 %.
QWidget* salesDeltaPill(const LuxColors& c, double x, double fs = 11.5, bool onDark = false);
// A bordered tile: the value in the serif face in the colour over one muted, centred label.
QWidget* salesMiniStat(const LuxColors& c, const QString& label, const QString& value, const QColor& colour);
// A card with a large emoji and a centred text.
QWidget* salesEmptyCard(const LuxColors& c, const QString& emoji, const QString& text);
// An equal share of a row: the value in bold (shrunk to fit) over a small muted label.
QWidget* salesCell(const LuxColors& c, const QString& value, const QString& label,
                   std::optional<QColor> col = {});
// A 44-pixel round avatar: the photo when it loads, else the first letter on the kit gradient.
QWidget* salesAvatar(const LuxColors& c, const QString& url, const QString& name);
// A one-line label that shrinks its font to fit the width.
QWidget* salesFitText(const QString& text, const QFont& font, const QColor& colour,
                      Qt::Alignment align = Qt::AlignLeft);
// One line of text cut with an ellipsis at the widget's width.
QWidget* salesElided(const QString& text, const QFont& font, const QColor& colour,
                     const char* name = nullptr);
