/*
 * Lays out plain text with QTextLayout and paints it, keeping the shaping between uses. A LuxText
 * first looks at its own last two widths, then at a pool shared by the thread, and only then
 * shapes the text anew; luxTextFor keeps whole LuxText objects on top of that. Measuring and
 * painting both go through layoutFor, so lines break in the same places in both. A change of text
 * or font must end in forget(), since the key and the layouts derive from them.
 */
#include "gold_text.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QScreen>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <utility>

namespace crm_lux {

namespace {

// QFont answers -1 for the pixel size of a font set in points; those are converted at 96 dots an
// inch, so 12 points give 16.
double pixelSizeOf(const QFont& f) {
  return f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF() * 96.0 / 72.0;
}

// Line breaks in service text become spaces on a one-line label.
QString oneLine(const QString& s) {
  QString out = s;
  out.replace(u'\n', u' ').replace(u'\r', u' ').replace(QChar::LineSeparator, u' ');
  return out;
}

}  // namespace

LuxText::LuxText(const QString& text, const QFont& font, double lineHeight, int maxLines)
    : text_(text), font_(font), lineHeight_(lineHeight), maxLines_(std::max(0, maxLines)) {}

void LuxText::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  forget();
}

void LuxText::setFont(const QFont& font) {
  font_ = font;
  forget();
}

void LuxText::forget() {
  // Only this text lets go of its layouts; the shared pool keeps them for other texts with the
  // same key.
  for (auto& l : laid_) l.reset();
  natural_ = -1;
  key_.clear();
}

namespace {

// Shared layouts and natural widths by content, font, line limit (and width), in this thread.
struct SharedTexts {
  // Held as void because the layout type is private to LuxText; layoutFor casts it back, so
  // nothing else may be put in this map.
  QHash<QString, std::shared_ptr<const void>> laid;
  QHash<QString, double> natural;
  int made = 0;
};

SharedTexts& sharedTexts() {
  // One pool for each thread, so no lock is needed.
  thread_local SharedTexts shared;
  return shared;
}

// Kept for as many rows as a few screens show; past that a new screenful starts over (a layout
// still held by a text lives on).
constexpr int kSharedUpTo = 2048;

// 17 significant digits tell any two doubles apart, so two widths that differ never share a
// layout.
QString widthKey(double width) { return QString::number(width, 'g', 17); }

}  // namespace

int LuxText::layoutsMade() { return sharedTexts().made; }

void LuxText::dropSharedLayouts() {
  SharedTexts& shared = sharedTexts();
  shared.laid.clear();
  shared.natural.clear();
}

const QString& LuxText::sharedKey() const {
  // Everything of the font that moves a glyph, the resolution a layout without a device measures
  // at, and the text's own line limit.
  if (key_.isEmpty()) {
    // primaryScreen() needs a QGuiApplication; without one the key records a resolution of 0.
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    // The line height is left out on purpose: it moves lines only when they are painted, so texts
    // that differ in it alone can share a layout. Anything new that changes shaping or breaking
    // has to be added here.
    key_ = text_ + QChar(0) + font_.toString() + u'|' + font_.families().join(u',') + u'|' +
           QString::number(int(font_.hintingPreference())) + u'|' +
           QString::number(screen ? screen->logicalDotsPerInchY() : 0) + u'|' + QString::number(maxLines_) +
           QChar(0);
  }
  return key_;
}

double LuxText::lineBox() const {
  const QFontMetricsF fm(font_);
  if (lineHeight_ > 0) return pixelSizeOf(font_) * lineHeight_;
  return fm.ascent() + fm.descent();
}

double LuxText::baselineOffset() const {
  // The extra room of a tall line is shared above and below in the ratio of ascent to descent.
  const QFontMetricsF fm(font_);
  const double natural = fm.ascent() + fm.descent();
  if (natural <= 0) return 0;
  // With ascent 15, descent 5 and a line box of 30 the baseline lies at 15 × 30 / 20 = 22.5.
  return fm.ascent() * lineBox() / natural;
}

double LuxText::naturalWidth() const {
  if (natural_ >= 0) return natural_;
  SharedTexts& shared = sharedTexts();
  if (const auto it = shared.natural.constFind(sharedKey()); it != shared.natural.cend())
    return natural_ = *it;
  const QFontMetricsF fm(font_);
  double w = 0;
  for (const QString& part : text_.split(u'\n')) w = std::max(w, fm.horizontalAdvance(part));
  // Rounded up so that a widget of this whole-pixel width holds the line. An empty text gives 0,
  // which counts as known; only -1 means not measured.
  natural_ = std::ceil(w);
  if (shared.natural.size() >= kSharedUpTo) shared.natural.clear();
  shared.natural.insert(sharedKey(), natural_);
  return natural_;
}

const LuxText::Laid& LuxText::layoutFor(double width) const {
  width = std::max(0.0, width);
  if (laid_[0] && laid_[0]->width == width) return *laid_[0];
  // After widths A then B the slots hold B, A. Asking for A swaps it to the front and finds it;
  // asking for C swaps too, then overwrites A, the older of the two.
  std::swap(laid_[0], laid_[1]);
  if (laid_[0] && laid_[0]->width == width) return *laid_[0];
  SharedTexts& shared = sharedTexts();
  const QString key = sharedKey() + widthKey(width);
  if (const auto it = shared.laid.constFind(key); it != shared.laid.cend()) {
    laid_[0] = std::static_pointer_cast<const Laid>(*it);
  } else {
    laid_[0] = makeLaid(width);
    ++shared.made;
    if (shared.laid.size() >= kSharedUpTo) shared.laid.clear();
    shared.laid.insert(key, laid_[0]);
  }
  return *laid_[0];
}

std::shared_ptr<const LuxText::Laid> LuxText::makeLaid(double width) const {
  auto made = std::make_shared<Laid>();
  Laid& laid = *made;
  laid.width = width;
  QList<Line>& lines = laid.lines;
  lines.clear();
  QString shown = text_;
  // QTextLayout breaks at a line separator, not at a newline. The swap is one character for one,
  // so line positions still index the text.
  shown.replace(u'\n', QChar::LineSeparator);
  laid.layout = std::make_unique<QTextLayout>(shown, font_);
  QTextLayout* layout = laid.layout.get();
  QTextOption opt;
  opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout->setTextOption(opt);
  // Keeps the shaped glyphs after endLayout, so that painting does not shape them again.
  layout->setCacheEnabled(true);
  layout->beginLayout();
  while (true) {
    QTextLine line = layout->createLine();
    if (!line.isValid()) break;
    // The width must be set before the line is asked for its length: it decides where the line
    // breaks.
    line.setLineWidth(width);
    Line l;
    l.start = line.textStart();
    l.length = line.textLength();
    l.width = line.naturalTextWidth();
    // With a limit of 2 this holds on the second line, when one is already stored, and only if
    // text remains after it; a text that just fits gets no ellipsis.
    if (maxLines_ > 0 && lines.size() == maxLines_ - 1 && l.start + l.length < shown.size()) {
      // The last line allowed: the rest of the text on it, cut with an ellipsis.
      l.text = luxElided(shown.mid(l.start), font_, width);
      l.width = QFontMetricsF(font_).horizontalAdvance(l.text);
      lines << l;
      break;
    }
    lines << l;
  }
  layout->endLayout();
  return made;
}

QSizeF LuxText::sizeFor(double width) const {
  if (text_.isEmpty()) return {0, 0};
  const QList<Line>& lines = layoutFor(width).lines;
  double w = 0;
  for (const Line& l : lines) w = std::max(w, l.width);
  // The width is whole pixels but never more than was offered; three lines of 17.5 make a height
  // of 53.
  return {std::min(std::ceil(w), std::max(0.0, width)), std::ceil(lines.size() * lineBox())};
}

int LuxText::lineCountFor(double width) const {
  if (text_.isEmpty()) return 0;
  return int(layoutFor(width).lines.size());
}

void LuxText::paint(QPainter& p, QPointF pos, double width, const QBrush& brush, Qt::Alignment align) const {
  if (text_.isEmpty()) return;
  const Laid& laid = layoutFor(width);
  const QList<Line>& lines = laid.lines;
  p.save();
  // Text is drawn with the pen's brush, so a gradient works as well as a plain colour.
  p.setPen(QPen(brush, 0));
  p.setFont(font_);
  const double box = lineBox();
  const double base = baselineOffset();
  for (int i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    double x = pos.x();
    if (align & Qt::AlignHCenter) x += (width - l.width) / 2;
    if (align & Qt::AlignRight) x += width - l.width;
    const double y = pos.y() + i * box;
    // Only a cut line carries its own text; the layout's line at that index lacks the ellipsis.
    if (!l.text.isNull()) {
      p.drawText(QPointF(x, y + base), l.text);
      continue;
    }
    // Draw the laid out line itself: its shaping is what was measured.
    const QTextLine tl = laid.layout->lineAt(i);
    // draw() adds the line's own position in the layout, where lines are stacked at the font's
    // spacing. Taking x and y off again, and the ascent, puts the baseline exactly at y + base.
    tl.draw(&p, QPointF(x - tl.x(), y + base - tl.ascent() - tl.y()));
  }
  p.restore();
}

std::shared_ptr<const LuxText> luxTextFor(const QString& text, const QFont& font, double lineHeight,
                                          int maxLines) {
  // One map for the whole program without a lock, unlike the pool above, so all calls must come
  // from one thread. Callers get a shared pointer, which outlives a clearing of the map.
  static QHash<QString, std::shared_ptr<const LuxText>> cache;
  const QString key = text + QChar(0) + font.key() + QChar(0) + QString::number(lineHeight) + u'/' +
                      QString::number(maxLines);
  if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
  if (cache.size() >= 2048) cache.clear();  // counting figures make new texts every frame
  auto made = std::make_shared<const LuxText>(text, font, lineHeight, maxLines);
  cache.insert(key, made);
  return made;
}

QString luxElided(const QString& text, const QFont& font, double width) {
  // Breaks go first, so that the elision measures a single line.
  return QFontMetricsF(font).elidedText(oneLine(text), Qt::ElideRight, std::max(0.0, width));
}

void luxDrawLine(QPainter& p, const QString& text, const QFont& font, const QBrush& brush, QPointF topLeft,
                 double width, double lineHeight, Qt::Alignment align) {
  // The text is already cut to width; the limit of one line keeps a rounding difference from
  // wrapping it.
  luxTextFor(luxElided(text, font, width), font, lineHeight, 1)->paint(p, topLeft, width, brush, align);
}

}  // namespace crm_lux
