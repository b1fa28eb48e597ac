/*
 * Supplies the kit's palette, shadows, fonts, labels and scroll area. A colour role is worked out
 * from isDark at each call and nothing is cached; the gradient and the glow are built on the
 * virtual roles, so a derived palette that changes those changes them as well. Titles pass through
 * luxSerif, which makes sure the serif family is registered and returns a style whose font()
 * yields the QFont, while body text uses luxTextFont directly. The label helpers join these fonts
 * with colourLabel.
 */
#include "lux_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QWidget>
#include <cmath>

#include "core/ui/fonts.h"
#include "core/ui/paint.h"

// ---------------------------------------------------------------------------------------------
// Palette

namespace {
// The dark value comes first and the light one second. Literals are 0xAARRGGBB, so a leading FF
// means opaque.
QColor pick(bool dark, quint32 d, quint32 l) { return argb(dark ? d : l); }
}  // namespace

QColor LuxColors::bg() const { return pick(isDark, 0xFF07080F, 0xFFF5F4FA); }
QColor LuxColors::surface() const { return pick(isDark, 0xFF121420, 0xFFFFFFFF); }
// On the dark look this is a thin veil of white whose result depends on what lies beneath; on the
// light look it is solid.
QColor LuxColors::glass() const { return isDark ? withAlphaPct(Qt::white, 4.5) : argb(0xFFFFFFFF); }
QColor LuxColors::surface2() const { return isDark ? withAlphaPct(Qt::white, 7.5) : argb(0xFFF3F1FB); }
QColor LuxColors::navFill() const {
  return isDark ? withAlphaPct(argb(0xFF12141F), 94) : withAlphaPct(Qt::white, 96);
}
QColor LuxColors::border() const {
  return isDark ? withAlphaPct(Qt::white, 8) : withAlphaPct(argb(0xFF141228), 8);
}
QColor LuxColors::border2() const {
  return isDark ? withAlphaPct(Qt::white, 14) : withAlphaPct(argb(0xFF141228), 12);
}
QColor LuxColors::text() const { return pick(isDark, 0xFFF5F3FF, 0xFF16142A); }
QColor LuxColors::textSoft() const { return pick(isDark, 0xFFC4C2DA, 0xFF55526E); }
QColor LuxColors::textMuted() const { return pick(isDark, 0xFF9C9AB8, 0xFF6E6B88); }
QColor LuxColors::accent() const { return pick(isDark, 0xFF8B7CFF, 0xFF5B4BFF); }
QColor LuxColors::accentText() const { return pick(isDark, 0xFFB3A6FF, 0xFF4A3AE8); }
QColor LuxColors::pink() const { return pick(isDark, 0xFFFF6B9A, 0xFFF0457E); }
QColor LuxColors::green() const { return pick(isDark, 0xFF34D399, 0xFF12A26B); }
QColor LuxColors::amber() const { return pick(isDark, 0xFFFFC75F, 0xFFE59A0B); }
QColor LuxColors::teal() const { return pick(isDark, 0xFF3FD6C6, 0xFF0FB5A4); }
QList<QColor> LuxColors::gradColors() const {
  if (isDark) return {argb(0xFF8B7CFF), argb(0xFFC66BFF), argb(0xFFFF6B9A)};
  return {argb(0xFF5B4BFF), argb(0xFFA24BFF), argb(0xFFF0457E)};
}

QLinearGradient LuxColors::grad(const QRectF& box) const {
  QLinearGradient g(box.topLeft(), box.bottomRight());
  const QList<QColor> cs = gradColors();
  // Three colours get the stops 0, 0.5 and 1. A single colour would divide 0 by 0, so it is pinned
  // to 0.
  for (qsizetype i = 0; i < cs.size(); ++i)
    g.setColorAt(cs.size() == 1 ? 0.0 : double(i) / double(cs.size() - 1), cs[i]);
  return g;
}

BoxShadows LuxColors::glow() const {
  const QList<QColor> cs = gradColors();
  // gradColors is virtual and an override may return an empty list, where first() must not be
  // called; the accent stands in.
  const QColor first = cs.isEmpty() ? accent() : cs.first();
  return {BoxShadow{withAlphaPct(first, isDark ? 45 : 35), QPointF(0, 10), 26, -8}};
}

BoxShadows LuxColors::softShadow() const {
  // The top byte is the shadow's strength: 0x59 is 89 of 255, about 35 percent, and the light
  // look's 0x1A is 26 of 255, about 10 percent.
  if (isDark) return {BoxShadow{argb(0x59000000), QPointF(0, 12), 24, -12}};
  return {BoxShadow{argb(0x1A281E5A), QPointF(0, 10), 24, -10}};
}

// ---------------------------------------------------------------------------------------------
// Text styles

QFont LuxTextStyle::font() const {
  QFont f;
  if (!families.isEmpty()) f.setFamilies(families);
  // QFont takes whole pixels above zero. A size of 12.5 rounds to 13, and 0.3 rounds to 0 and is
  // raised to 1.
  f.setPixelSize(std::max(1, int(std::lround(size))));
  // Weights outside the range are pulled to its ends, so 950 becomes 900.
  f.setWeight(QFont::Weight(std::clamp(weight, 100, 900)));
  if (letterSpacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

void registerLuxSerif() {
  static bool done = false;
  if (done) return;
  done = true;
  // When the family itself is not installed, Qt tries these substitutes in order: the serif, the
  // text face, then emoji.
  QFont::insertSubstitutions(kLuxSerifFamily, {fonts::kSerif, fonts::kText, fonts::kEmoji});
}

LuxTextStyle luxSerif(const QColor& color, double size, LuxSerifOptions options) {
  // Registering here means no caller has to remember it before building its first title.
  registerLuxSerif();
  LuxTextStyle s;
  s.color = color;
  s.size = size;
  s.weight = options.weight;
  s.height = options.height;
  s.letterSpacing = -0.2;
  s.families = {kLuxSerifFamily, fonts::kText};
  return s;
}

QLabel* luxLabel(const QString& text, double size, int weight, const QColor& colour, const LabelOpts& opts) {
  return colourLabel(text, luxTextFont(size, weight), colour, opts);
}

QLabel* luxSerifLabel(const QString& text, const QColor& colour, double size, LuxSerifOptions options) {
  return colourLabel(text, luxSerif(colour, size, options).font(), colour);
}

QFont luxTextFont(double size, int weight) {
  QFont f(fonts::kText);
  f.setPixelSize(std::max(1, int(std::lround(size))));
  f.setWeight(QFont::Weight(std::clamp(weight, 100, 900)));
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

QString luxScrollBarCss(const QColor& handle) {
  // The alpha is written out as its own channel, because a plain colour name would lose it and the
  // handle would turn opaque. Each arg call fills the lowest marker still open, so the order is
  // red, green, blue, alpha.
  const QString rgba = QStringLiteral("rgba(%1, %2, %3, %4)")
                           .arg(handle.red())
                           .arg(handle.green())
                           .arg(handle.blue())
                           .arg(handle.alpha());
  // The add-line and sub-line parts are the arrow buttons, removed by giving them no size; the
  // page parts are the track on both sides of the handle. The minimum of 28 keeps the handle large
  // enough to grab on long pages. One arg fills both uses of %1.
  return QStringLiteral(
             "QScrollBar:vertical { background: transparent; width: 8px; margin: 2px 2px 2px 0; }"
             "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 28px; }"
             "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
             "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"
             "QScrollBar:horizontal { background: transparent; height: 8px; margin: 0 2px 2px 2px; }"
             "QScrollBar::handle:horizontal { background: %1; border-radius: 3px; min-width: 28px; }"
             "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; }"
             "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: none; }")
      .arg(rgba);
}

QScrollArea* luxColumnScroll(QWidget* column, const LuxColors& c, const QString& objectName) {
  // The scroll area stretches its widget to the viewport. The holder takes that stretch, so a
  // column shorter than the view keeps its own height at the top.
  auto* holder = new QWidget;
  auto* hl = new QHBoxLayout(holder);
  hl->setContentsMargins(0, 0, 0, 0);
  hl->addWidget(column, 1, Qt::AlignTop);
  auto* scroll = new QScrollArea;
  scroll->setObjectName(objectName);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  // With no horizontal bar, a column whose minimum width exceeds the viewport is cut at the side,
  // so columns need to be able to shrink.
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(luxScrollBarCss(c));
  scroll->setWidget(holder);
  // This has to follow setWidget, which turns the widget's background filling on; set earlier, it
  // would be undone and hide the page's background.
  holder->setAutoFillBackground(false);
  scroll->viewport()->setAutoFillBackground(false);
  return scroll;
}
