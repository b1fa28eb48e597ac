#pragma once
// The review kit's palette, hues, gradients, tones, tab looks and decorations. The review screens
// (desk, lists, workspace, editor tasks, revision console) and the studio's story card draw with
// it; its widgets are in rv_widgets.h, the timing box in rv_timing_box.h.
#include <QColor>
#include <QLinearGradient>
#include <QList>
#include <QString>
#include <QWidget>
#include <array>
#include <map>
#include <optional>

#include "widgets/lux/lux_ui.h"

class QPainter;
class QScrollArea;

// The kit's palette: the indigo kit's roles for the look, nothing added or changed.
class RvColors : public LuxColors {
 public:
  explicit RvColors(bool isDark) : LuxColors(isDark) {}
  static RvColors current() { return RvColors(ThemeNotifier::isDarkMode.value()); }
};

// Status hues: the same in both looks.
namespace rvhue {
inline const QColor emerald = QColor::fromRgba(0xFF34D399);  // published, free, edit complete
inline const QColor teal = QColor::fromRgba(0xFF3FD6C6);     // at the editor, someone editing
inline const QColor amber = QColor::fromRgba(0xFFFFB547);    // awaiting approval, paid, messages
inline const QColor rose = QColor::fromRgba(0xFFFF7A8A);     // rejected, danger
inline const QColor orange = QColor::fromRgba(0xFFFF9F5A);   // at the writer, someone reviewing
inline const QColor violet = QColor::fromRgba(0xFF8B7CFF);   // at the reviewer, focus
}  // namespace rvhue

// Text in a hue, darkened on the light look so it stays readable: 45 % (rvInk) or 42 % (rvTabInk)
// of the way to black there, the hue itself on the dark look.
QColor rvInk(const QColor& c);
QColor rvTabInk(const QColor& c);

// The violet-to-pink accent ("gold") and the emerald gradients of the look, top-left to bottom-right.
QList<QColor> rvGoldColors();
QList<QColor> rvEmeraldColors();
QLinearGradient rvGoldGrad(const QRectF& box);
QLinearGradient rvEmeraldGrad(const QRectF& box);

// The tone of a dock button; emerald and gold are filled, the others tinted.
enum class RvTone { emerald, gold, sky, rose, amber, goldOutline, neutral };

// The look of one review tab.
struct RvTabStyle {
  QString label;
  QString phrase;
  QString glyph;
  QColor accent;
  std::array<QColor, 2> gradientColors;
  QLinearGradient gradient(const QRectF& box) const;
};
// The six tabs by key: reviewer, editor, cm, writer, approved, rejected.
const std::map<QString, RvTabStyle>& rvTabStyles();
// A tab's style; the reviewer's for an unknown key.
const RvTabStyle& rvTabStyle(const QString& key);

// ---- decorations -----------------------------------------------------------------------------------

// A painted box: fill (or gradient), hairline border, corner radius and shadows under it.
struct RvDecoration {
  QColor fill;
  std::optional<QLinearGradient> gradient;  // over the box, in place of the fill
  QColor border;                            // invalid: none
  double borderWidth = 1;
  double radius = 0;
  BoxShadows shadows;
  // Fill and border of the box (the shadows are the widget's effect).
  void paint(QPainter& p, const QRectF& box) const;
};

struct RvGlassOptions {
  double border = 0.22;
  double radius = 22;
  bool shadow = true;
};
// The standard card of the review screens.
RvDecoration rvGlass(const RvColors& c, RvGlassOptions o = {});
struct RvInsetOptions {
  std::optional<QColor> border{};
  double radius = 14;
};
// An inset panel inside a card: a faint fill and a hairline.
RvDecoration rvInset(const RvColors& c, RvInsetOptions o = {});
// The floating action dock at the foot of the review and editor screens.
RvDecoration rvDockDecoration(const RvColors& c);
// The workflow dialogs: rounded, a violet hairline at 35 %.
RvDecoration rvDialogShape(const RvColors& c);

// A widget that paints a decoration behind its own layout (and its shadows around it).
class RvBox : public QWidget {
  Q_OBJECT
 public:
  explicit RvBox(RvDecoration decoration, QWidget* parent = nullptr);
  const RvDecoration& decoration() const { return deco_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  RvDecoration deco_;
};

// A text painted with the accent gradient masked by its glyphs, on one line.
class RvGoldText : public QWidget {
  Q_OBJECT
 public:
  RvGoldText(const QString& text, const QFont& font, QWidget* parent = nullptr);
  const QString& text() const { return text_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
  QFont font_;
};
// Paints a text in the accent gradient within rect.
void rvGoldText(QPainter& p, const QRectF& rect, int flags, const QString& text, const QFont& font);

// A frameless vertical scroll area of the review pages: clear behind, the kit's bar, no sideways bar.
// The caller sets its widget.
QScrollArea* rvScrollArea(const LuxColors& c, const QString& objectName);
// A line one pixel high in the look's border colour, between the sections of a card.
QWidget* rvHairline(const LuxColors& c);
