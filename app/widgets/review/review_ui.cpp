/*
 * Gives the review screens their theme-dependent colours, gradients, tab looks and painted boxes.
 * Colour functions without a palette argument read the current theme at each call, so a stored
 * result keeps the old look until it is asked for again; those given a palette follow that
 * palette. A decoration is a plain value that the rv… builders fill and RvBox keeps: its paint
 * draws fill and border, while its shadows go to a graphics effect. Gradients are stretched over
 * the rectangle handed in, so the same colours fit a box or a run of text.
 */
#include "widgets/review/review_ui.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

#include "core/ui/paint.h"

namespace {

QLinearGradient rvCornerGradient(const QRectF& box, const QList<QColor>& colours) {
  QLinearGradient g(box.topLeft(), box.bottomRight());
  g.setStops(evenStops(colours));
  return g;
}
}  // namespace

// Moves each channel 45 % of the way to black on the light look, so a channel of 200 becomes 110.
QColor rvInk(const QColor& c) {
  return ThemeNotifier::isDarkMode.value() ? c : lerpColor(c, QColor(Qt::black), 0.45);
}
QColor rvTabInk(const QColor& c) {
  return ThemeNotifier::isDarkMode.value() ? c : lerpColor(c, QColor(Qt::black), 0.42);
}

QList<QColor> rvGoldColors() {
  return ThemeNotifier::isDarkMode.value()
             ? QList<QColor>{argb(0xFF8B7CFF), argb(0xFFC66BFF), argb(0xFFFF6B9A)}
             : QList<QColor>{argb(0xFF5B4BFF), argb(0xFFA24BFF), argb(0xFFF0457E)};
}

QList<QColor> rvEmeraldColors() {
  return ThemeNotifier::isDarkMode.value() ? QList<QColor>{argb(0xFF0E8A5A), argb(0xFF34D399)}
                                           : QList<QColor>{argb(0xFF0B7A4F), argb(0xFF16A86E)};
}

QLinearGradient rvGoldGrad(const QRectF& box) { return rvCornerGradient(box, rvGoldColors()); }
QLinearGradient rvEmeraldGrad(const QRectF& box) { return rvCornerGradient(box, rvEmeraldColors()); }

QLinearGradient RvTabStyle::gradient(const QRectF& box) const {
  return rvCornerGradient(box, {gradientColors[0], gradientColors[1]});
}

// Built once at the first call and returned by reference, so a reference to an entry may be kept.
// The palette does not enter into it: accents and gradients are the same in both looks.
const std::map<QString, RvTabStyle>& rvTabStyles() {
  static const std::map<QString, RvTabStyle> styles = {
      {QStringLiteral("reviewer"),
       {QStringLiteral("Reviewer"),
        QStringLiteral("রিভিউয়ের অপেক্ষায়"),
        QStringLiteral("🔍"),
        argb(0xFF8B7CFF),
        {argb(0xFF8B7CFF), argb(0xFFC66BFF)}}},
      {QStringLiteral("editor"),
       {QStringLiteral("Editor-এর কাছে"),
        QStringLiteral("Editor-এর কাছে"),
        QStringLiteral("✎"),
        argb(0xFF3FD6C6),
        {argb(0xFF169C8F), argb(0xFF3FD6C6)}}},
      {QStringLiteral("cm"),
       {QStringLiteral("Approve-এর অপেক্ষায়"),
        QStringLiteral("Approve-এর অপেক্ষায়"),
        QStringLiteral("★"),
        argb(0xFFFFB547),
        {argb(0xFFD98A00), argb(0xFFFFC75F)}}},
      {QStringLiteral("writer"),
       {QStringLiteral("লেখকের কাছে"),
        QStringLiteral("লেখকের কাছে"),
        QStringLiteral("✍️"),
        argb(0xFFFF9F5A),
        {argb(0xFFE8661E), argb(0xFFFF9F5A)}}},
      {QStringLiteral("approved"),
       {QStringLiteral("প্রকাশিত"),
        QStringLiteral("প্রকাশিত"),
        QStringLiteral("✓"),
        argb(0xFF34D399),
        {argb(0xFF0E8A5A), argb(0xFF34D399)}}},
      {QStringLiteral("rejected"),
       {QStringLiteral("বাতিল"),
        QStringLiteral("বাতিল"),
        QStringLiteral("✕"),
        argb(0xFFFF7A7A),
        {argb(0xFFC93030), argb(0xFFFF7A7A)}}},
  };
  return styles;
}

const RvTabStyle& rvTabStyle(const QString& key) {
  const auto& all = rvTabStyles();
  const auto it = all.find(key);
  // The fallback uses at(), which throws if the "reviewer" entry is ever removed or renamed, so
  // that key must stay in the table.
  return it != all.end() ? it->second : all.at(QStringLiteral("reviewer"));
}

// ---- decorations -----------------------------------------------------------------------------------

void RvDecoration::paint(QPainter& p, const QRectF& box) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // A pen is centred on its path, so half of the stroke would fall outside the box. Insetting by
  // half the width, 0.5 for a 1-pixel border, keeps it whole; without a border the fill uses the
  // full box.
  const double half = border.isValid() ? borderWidth / 2 : 0;
  const QRectF r = box.adjusted(half, half, -half, -half);
  QPainterPath path;
  path.addRoundedRect(r, radius, radius);
  if (gradient) {
    // Works on a copy and moves its ends to this box's corners, so only the stops of the stored
    // gradient matter, not the points it was made with.
    QLinearGradient g = *gradient;
    g.setStart(r.topLeft());
    g.setFinalStop(r.bottomRight());
    p.fillPath(path, g);
  } else if (fill.isValid()) {
    p.fillPath(path, fill);
  }
  if (border.isValid()) {
    p.setPen(QPen(border, borderWidth));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
  }
  p.restore();
}

RvDecoration rvGlass(const RvColors& c, RvGlassOptions o) {
  RvDecoration d;
  d.fill = c.glass();
  // The border option counts on the dark look only: the default 0.22 gives white at 0.22 × 0.15 +
  // 0.08 = 0.113 opacity. The light look takes the palette's border whatever the option says.
  d.border = c.isDark ? withOpacity(QColor(Qt::white), o.border * 0.15 + 0.08) : c.border();
  d.radius = o.radius;
  if (o.shadow) d.shadows = c.softShadow();
  return d;
}

RvDecoration rvInset(const RvColors& c, RvInsetOptions o) {
  RvDecoration d;
  d.fill = c.isDark ? withAlphaPct(QColor(Qt::white), 4) : withAlphaPct(argb(0xFF141228), 3);
  d.border =
      o.border.value_or(c.isDark ? withAlphaPct(QColor(Qt::white), 8) : withAlphaPct(argb(0xFF141228), 8));
  d.radius = o.radius;
  return d;
}

RvDecoration rvDockDecoration(const RvColors& c) {
  RvDecoration d;
  d.fill = withAlphaPct(c.surface(), 96);
  d.border = c.border2();
  d.radius = 24;
  d.shadows = {BoxShadow{withAlphaPct(QColor(Qt::black), c.isDark ? 45 : 14), QPointF(0, 14), 34, -6}};
  return d;
}

RvDecoration rvDialogShape(const RvColors& c) {
  RvDecoration d;
  d.fill = c.surface();
  d.border = withAlphaPct(rvhue::violet, 35);
  d.radius = 22;
  return d;
}

RvBox::RvBox(RvDecoration decoration, QWidget* parent) : QWidget(parent), deco_(std::move(decoration)) {
  setAttribute(Qt::WA_TranslucentBackground);
  // A widget holds one graphics effect at a time, so setting another on this box would remove its
  // shadows.
  if (!deco_.shadows.empty()) setGraphicsEffect(new BoxShadowEffect(deco_.shadows, deco_.radius, this));
}

void RvBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  deco_.paint(p, rect());
}

void rvGoldText(QPainter& p, const QRectF& rect, int flags, const QString& text, const QFont& font) {
  const QFontMetricsF fm(font);
  // The gradient covers the text's own width, not the whole rectangle: 80 pixels of text in a
  // 300-pixel box still show every colour. It is measured from the left edge, so it fits
  // left-aligned text.
  const QRectF ink(rect.topLeft(), QSizeF(std::min(rect.width(), fm.horizontalAdvance(text)), rect.height()));
  drawGradientText(p, rect, flags, text, font, rvGoldGrad(ink));
}

RvGoldText::RvGoldText(const QString& text, const QFont& font, QWidget* parent)
    : QWidget(parent), text_(text), font_(font) {
  setAttribute(Qt::WA_TranslucentBackground);
}

QSize RvGoldText::sizeHint() const {
  const QFontMetricsF fm(font_);
  return {int(std::ceil(fm.horizontalAdvance(text_))) + 2, int(std::ceil(fm.height() * 1.15))};
}

void RvGoldText::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  rvGoldText(p, rect(), Qt::AlignLeft | Qt::AlignBottom, text_, font_);
}

QScrollArea* rvScrollArea(const LuxColors& c, const QString& objectName) {
  auto* scroll = new QScrollArea;
  scroll->setObjectName(objectName);
  scroll->setFrameShape(QFrame::NoFrame);
  // The page follows the viewport's width. With the sideways bar off, a page whose minimum width
  // is larger gets cut at the side.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }") + luxScrollBarCss(c));
  scroll->viewport()->setAutoFillBackground(false);
  return scroll;
}

QWidget* rvHairline(const LuxColors& c) {
  auto* line = new QWidget;
  line->setFixedHeight(1);
  // HexArgb keeps the border's alpha, which the plain colour name would drop.
  line->setStyleSheet(QStringLiteral("background: %1;").arg(c.border().name(QColor::HexArgb)));
  return line;
}
