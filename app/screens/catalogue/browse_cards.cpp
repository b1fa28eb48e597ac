/*
 * Builds and paints the book cards of the browse lists and the small controls around them. A card
 * assembles its body from clamped text, a cover with badges and a rating row, hands that body to a
 * press wrapper whose tap goes to openBook, and then lays the bookmark over an empty placeholder
 * in the body's layout. Bookmark and layout switch keep no truth of their own: a tap changes the
 * shared BrowseSaved or listMode state, and the watchers set in their constructors bring the
 * widgets up to date. Animated widgets start with their driver at 1, the settled look, and run it
 * again on a change. Sizes are computed by hand, so the paddings in a sizeHint and its paintEvent
 * have to change together.
 */
#include "browse_cards.h"

#include <QScrollArea>

#include <QEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/ui/anim_driver.h"
#include "core/ui/fonts.h"
#include "core/ui/icon.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/page_routes.h"
#include "core/ui/paint.h"
#include "services/browse_api.h"
#include "widgets/audio/audio_badge.h"
#include "widgets/browse_saved_toggle.h"
#include "widgets/lux/lux_icons.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/press_feedback.h"
#include "widgets/story_list/story_price.h"
#include "widgets/story_list/vl_ui.h"

namespace browse {

// A count below 1 counts as unknown and gives an empty string, which makes the card leave out its
// pages row; 12 gives "১২ পৃষ্ঠা".
QString pagesText(const Json& row) {
  const qint64 n = storyPages(row);
  if (n < 1) return {};
  return toBn(n) + QStringLiteral(" পৃষ্ঠা");
}

bool isExclusive(const Json& row) {
  const Json& v = json::at(row, "is_exclusive");
  return isTrue(v) || asText(v) == QLatin1String("1");
}

// The context widget only serves to find the navigator, so it has to sit inside one; without a
// navigator the call does nothing.
void openBook(QWidget* context, const Json& row) {
  const qint64 id = browseIdOf(row);
  if (id <= 0 || !context) return;
  if (Navigator* nav = Navigator::of(context))
    PageRoutes::push(nav, PageRoute::storyDetail, QVariant::fromValue(id));
}

LuxTextStyle serif(const QColor& colour, double size) {
  // Registered before the family is named below, so that the style can resolve to the serif face.
  registerLuxSerif();
  LuxTextStyle s;
  s.color = colour;
  s.size = size;
  s.weight = 700;
  s.height = 1.35;
  s.families = {kLuxSerifFamily, fonts::kText};
  return s;
}

// The shadow goes first so that the fill covers its inner part. The path is inset by 0.5 because a
// 1-wide pen is centred on it: half the stroke falls on each side, and the hairline stays inside
// box.
void paintGlass(QPainter& p, const LuxColors& colors, const QRectF& box, double radius) {
  paintBoxShadows(p, box, radius, colors.softShadow());
  QPainterPath path;
  path.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  p.fillPath(path, colors.glass());
  p.setPen(QPen(colors.border(), 1));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

// ---- ClampedText ----

ClampedText::ClampedText(QString text, const QFont& font, const QColor& colour, int maxLines,
                         double lineHeight, Qt::Alignment align, QWidget* parent)
    : QWidget(parent),
      text_(std::move(text)),
      font_(font),
      colour_(colour),
      maxLines_(std::max(1, maxLines)),
      lineHeight_(lineHeight),
      align_(align) {
  setAttribute(Qt::WA_TranslucentBackground);
  QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
  sp.setHeightForWidth(true);
  setSizePolicy(sp);
}

// Distance from one line's top to the next. A 12-pixel font with factor 1.55 asks for 18.6, but
// the font's own height wins when it is larger, so lines never overlap. A factor of 0 means the
// font's own height. The factor only works on fonts sized in pixels: for a point-sized font
// pixelSize() is -1 and the maximum falls back to the font height.
double ClampedText::lineStep() const {
  const QFontMetricsF fm(font_);
  return lineHeight_ > 0 ? std::max(fm.height(), font_.pixelSize() * lineHeight_) : fm.height();
}

// Breaks the text for a given width and is the single source for both measuring and painting, so
// the height asked for matches the lines drawn. With maxLines 2 and a long text, the first pass
// stores line one, the second stores a placeholder and remembers where line two starts, and
// everything from there on is elided into that placeholder.
QStringList ClampedText::linesAt(double width) const {
  QStringList out;
  // Leaves before any layout work for empty text or a width that can't hold a character, as before
  // the first resize; callers must cope with an empty list.
  if (text_.isEmpty() || width <= 1) return out;
  QTextLayout layout(text_, font_);
  QTextOption opt;
  opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(opt);
  layout.beginLayout();
  int lastStart = 0;
  while (true) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    // The last allowed line isn't taken from the layout: its wrapped text would end at a word
    // break with no sign that more follows. With maxLines 1 this already holds on the first pass.
    if (out.size() == maxLines_ - 1) {
      lastStart = line.textStart();
      out << QString();
      break;
    }
    out << text_.mid(line.textStart(), line.textLength()).trimmed();
    // Marks that the text has so far fitted, so if it runs out before the last allowed line the
    // eliding below is skipped.
    lastStart = -1;
  }
  layout.endLayout();
  if (lastStart >= 0 && !out.isEmpty()) {
    // Folds line breaks and runs of spaces in the remainder into single spaces, since it has to be
    // drawn as one line.
    const QString rest = text_.mid(lastStart).simplified();
    out.last() = QFontMetricsF(font_).elidedText(rest, Qt::ElideRight, width);
  }
  return out;
}

QStringList ClampedText::shownLines() const { return linesAt(width()); }

// Empty text still counts as one line, so a card with no author keeps the same row heights as its
// neighbours. The result is rounded up so that the last line isn't clipped.
int ClampedText::heightForWidth(int w) const {
  const qsizetype n = std::max<qsizetype>(1, linesAt(w).size());
  return int(std::ceil(n * lineStep()));
}

// The extra 1 keeps rounding from eliding a text that just fits. Long texts ask for at most 400:
// one 900 wide hints at 400 and the height it needs when wrapped there.
QSize ClampedText::sizeHint() const {
  const QFontMetricsF fm(font_);
  const int w = int(std::ceil(fm.horizontalAdvance(text_))) + 1;
  return {std::min(w, 400), heightForWidth(std::min(w, 400))};
}

// The small minimum width lets a layout squeeze the text, which then elides instead of forcing the
// card wider.
QSize ClampedText::minimumSizeHint() const { return {10, int(std::ceil(lineStep()))}; }

void ClampedText::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setFont(font_);
  p.setPen(colour_);
  const double step = lineStep();
  double y = 0;
  for (const QString& l : linesAt(width())) {
    // Each line is centred in its step, so extra line height is shared above and below the glyphs.
    p.drawText(QRectF(0, y, width(), step), int(align_ | Qt::AlignVCenter), l);
    y += step;
  }
}

// ---- badges ----

namespace {
QFont heavyFont(double size) { return luxTextFont(size, 800); }
}  // namespace

ExclusiveBadge::ExclusiveBadge(QWidget* parent) : QWidget(parent) {
  // Taps on the badge fall through to what lies beneath it, so the cover under it still opens the
  // book.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QSize ExclusiveBadge::sizeHint() const {
  QFont f = heavyFont(9);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
  const QFontMetricsF fm(f);
  // The 14 is the 7 on each side that paintEvent leaves free, and the letter spacing must match
  // the one set there, or the text would be elided at its own preferred size.
  return {int(std::ceil(fm.horizontalAdvance(kText))) + 14, int(std::ceil(fm.height())) + 6};
}

QSize ExclusiveBadge::minimumSizeHint() const { return {24, sizeHint().height()}; }

void ExclusiveBadge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Inset by half the 0.8 pen, so the whole outline lands inside the widget.
  const QRectF box = QRectF(rect()).adjusted(0.4, 0.4, -0.4, -0.4);
  QLinearGradient g(box.topLeft(), box.bottomRight());
  g.setColorAt(0, argb(0xFF1A1508));
  g.setColorAt(1, argb(0xFF2B2108));
  p.setBrush(g);
  p.setPen(QPen(argb(0xFFD4AF37), 0.8));
  p.drawRoundedRect(box, 5, 5);
  QFont f = heavyFont(9);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
  p.setFont(f);
  p.setPen(argb(0xFFF3D78A));
  const QRectF inner = QRectF(rect()).adjusted(7, 0, -7, 0);
  // Elided because BrowseCover may give the badge less than its preferred width when the price
  // needs the room.
  p.drawText(inner, Qt::AlignCenter, QFontMetricsF(f).elidedText(kText, Qt::ElideRight, inner.width()));
}

PriceBadge::PriceBadge(const Json& row, QWidget* parent)
    : QWidget(parent), text_(storyPriceLabel(row)), paid_(storyIsPaid(row)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize PriceBadge::sizeHint() const {
  const QFontMetricsF fm(heavyFont(10));
  return {int(std::ceil(fm.horizontalAdvance(text_))) + 16, int(std::ceil(fm.height())) + 6};
}

void PriceBadge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = rect();
  if (paid_) {
    QLinearGradient g(box.topLeft(), box.bottomRight());
    g.setColorAt(0, argb(0xFFF3D78A));
    g.setColorAt(1, argb(0xFFD4AF37));
    p.setBrush(g);
  } else {
    p.setBrush(argb(0xFF10B981));
  }
  p.setPen(Qt::NoPen);
  // Half the height gives fully round ends; a badge 18 high gets radius 9, and the cap of 20 only
  // matters above a height of 40.
  const double r = std::min(20.0, box.height() / 2);
  p.drawRoundedRect(box, r, r);
  p.setFont(heavyFont(10));
  p.setPen(argb(0xFF0B0B0F));
  p.drawText(box, Qt::AlignCenter, text_);
}

// ---- save button ----

SaveButton::SaveButton(const Json& row, const LuxColors& c, bool overlay, QWidget* parent)
    : PaintedWidget(parent), row_(row), id_(browseIdOf(row)), overlay_(overlay) {
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_TranslucentBackground);
  setToolTip(QStringLiteral("পরে পড়ুন"));
  savedColour_ = overlay ? argb(0xFFB3A6FF) : c.accent();
  idleColour_ = overlay ? argb(0xFFE5E7EB) : c.textMuted();
  if (overlay) {
    fill_ = argb(0xB30B0B14);
    outline_ = withAlphaPct(Qt::white, 18);
  } else {
    fill_ = c.isDark ? withAlphaPct(Qt::white, 6) : withAlphaPct(c.accent(), 8);
    outline_ = Qt::transparent;
  }
  fade_ = new AnimDriver(this, 200, AnimDriver::Mode::Once);
  saved_ = BrowseSaved::ids.count(id_) > 0;
  // Starts settled: at 1 paintEvent draws only the current icon, so a newly made card doesn't fade
  // in its bookmark.
  fade_->setValue(1);
  setFixedSize(sizeHint());
  // Any change of the saved set reaches the button this way, so two cards showing the same story
  // stay in step.
  watch(BrowseSaved::version, [this](const int&) { sync(); });
}

QSize SaveButton::sizeHint() const { return overlay_ ? QSize(32, 32) : QSize(34, 34); }

// The version tells that something changed, not which story, so each button looks up its own id
// and returns early when its state is the same. Only a button whose state flipped fades.
void SaveButton::sync() {
  const bool now = BrowseSaved::ids.count(id_) > 0;
  if (now == saved_) return;
  saved_ = now;
  fade_->start();
  update();
}

void SaveButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
  // The overlay's dark glow, kept inside the button's square.
  if (overlay_) {
    p.setPen(QPen(argb(0x40000000), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(box.adjusted(-0.5, -0.5, 0.5, 0.5));
  }
  p.setBrush(fill_);
  p.setPen(outline_.alpha() ? QPen(outline_, 1) : Qt::NoPen);
  p.drawEllipse(box);
  const double size = overlay_ ? 15 : 17;
  const double v = fade_->value();
  auto icon = [&](bool saved, double opacity) {
    if (opacity <= 0) return;
    p.setOpacity(opacity);
    drawIcon(p, box, saved ? QStringLiteral("bookmark") : QStringLiteral("bookmark_border"),
             saved ? savedColour_ : idleColour_, size);
  };
  // Cross-fade of the two icons: with v at 0.25 the former one is drawn at 0.75 and the new one at
  // 0.25. At 1 the former has opacity 0 and is skipped.
  icon(!saved_, 1 - v);
  icon(saved_, v);
}

// Accepting the press makes this widget receive the release too, and keeps the press from going on
// to the parent.
void SaveButton::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return e->ignore();
  down_ = true;
  e->accept();
}

void SaveButton::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !down_) return e->ignore();
  down_ = false;
  e->accept();
  // Sliding off the button before letting go cancels the tap, and a row without a usable id can't
  // be saved.
  if (!rect().contains(e->position().toPoint()) || id_ <= 0) return;
  // saved_ isn't touched here; it changes in sync() once BrowseSaved reports the new state, so the
  // icon shows the shared state and not the tap.
  toggleBrowseSaved(this, row_);
}

// ---- cover block ----

BrowseCover::BrowseCover(const Json& row, bool listStyle, QWidget* parent)
    : QWidget(parent), list_(listStyle) {
  setAttribute(Qt::WA_TranslucentBackground);
  auto* cover = new LuxCover(row, {.radius = 14, .cacheWidth = 380, .shadow = true});
  coverSlot_ = new LuxLevitate(cover, browseIdOf(row), listStyle ? 0 : 3, this);
  // Stays null for other books, so each use of exclusive_ has to check it.
  if (isExclusive(row)) exclusive_ = new ExclusiveBadge(this);
  price_ = new PriceBadge(row, this);
  audio_ = new AudioBadge(json::at(row, "id"), listStyle, this);
  audio_->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QRect BrowseCover::pictureRect() const {
  if (list_) return rect();
  // A grid tile much wider than a book's page (two columns on a wide window) shows the whole cover
  // at its own proportions, at the left edge its title and author lines start from, not a band
  // cut across it that hides the printed title. A tile
  // near the proportions (a phone's) is filled, losing a sliver of the cover at most.
  const int w = int(std::lround(height() * kCoverAspect));
  if (width() <= w * kFillSlack) return rect();
  return {0, 0, w, height()};
}

// Places everything against the picture and not the widget, as the two differ in a wide grid tile.
// The price badge is measured first because the exclusive badge only gets the width it leaves.
void BrowseCover::resizeEvent(QResizeEvent*) {
  const QRect pic = pictureRect();
  coverSlot_->setGeometry(pic);
  const QSize ps = price_->sizeHint();
  // QRect::right() is the last column inside the rectangle, hence the + 1. For a picture 140 wide
  // and a badge 40 wide, x is 140 - 8 - 40 = 92.
  price_->setGeometry(pic.right() + 1 - 8 - ps.width(), 8, ps.width(), ps.height());
  if (exclusive_) {
    const QSize es = exclusive_->sizeHint();
    // Takes off the 8 at both sides, the price badge and a gap of 4. With 140 and 40 that leaves
    // 80, so the badge ends at 88, 4 short of the price at 92; on a very narrow picture it shrinks
    // to 0.
    const int room = std::max(0, pic.width() - 16 - ps.width() - 4);
    exclusive_->setGeometry(pic.x() + 8, 8, std::min(es.width(), room), es.height());
  }
  const QSize as = audio_->sizeHint();
  audio_->setGeometry(pic.x() + 8, height() - 8 - as.height(), as.width(), as.height());
  // What the card lays on the cover (the bookmark) keeps to the picture's edges too.
  if (QLayout* l = layout()) {
    const QMargins m = l->contentsMargins();
    // In a tile 300 wide with a picture 140 wide the margin becomes 168, which puts the bookmark's
    // right edge 8 inside the picture. When the picture fills the tile it is the plain 8. The list
    // form gives its cover no layout and skips this.
    const int right = width() - (pic.right() + 1) + 8;
    if (m.right() != right) l->setContentsMargins(m.left(), m.top(), right, m.bottom());
  }
  price_->raise();
  if (exclusive_) exclusive_->raise();
  audio_->raise();
}

void BrowseCover::paintEvent(QPaintEvent*) {
  // The soft strip under the cover, reaching 6 below it.
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool dark = ThemeNotifier::isDarkMode.value();
  const QColor c = dark ? withAlphaPct(Qt::black, 55) : withAlphaPct(argb(0xFF281E5A), 18);
  const QRect pic = pictureRect();
  QPainterPath strip;
  strip.addRoundedRect(QRectF(pic.x() + 10, height() + 6 - 14, pic.width() - 20, 14), 7, 7);
  paintBlurredPath(p, strip, c, blurSigma(14));
}

// ---- card ----

namespace {
// A rounded pill of text in given colours (the list card's price chip).
class TextPill : public QWidget {
 public:
  TextPill(QString text, QFont font, QColor fg, QColor bg, double radius)
      : text_(std::move(text)), font_(std::move(font)), fg_(fg), bg_(bg), radius_(radius) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setObjectName(QStringLiteral("priceChip"));
    // The text is painted and not held by a label, so assistive tools need it as the accessible
    // name.
    setAccessibleName(text_);
  }
  QSize sizeHint() const override {
    const QFontMetricsF fm(font_);
    // The 20 leaves 10 at each side of the centred text.
    return {int(std::ceil(fm.horizontalAdvance(text_))) + 20, int(std::ceil(fm.height())) + 6};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(bg_);
    p.drawRoundedRect(rect(), radius_, radius_);
    p.setFont(font_);
    p.setPen(fg_);
    p.drawText(rect(), Qt::AlignCenter, text_);
  }

 private:
  QString text_;
  QFont font_;
  QColor fg_, bg_;
  double radius_;
};

// The list card's glass box.
class GlassBox : public QWidget {
 public:
  GlassBox(const LuxColors& c, double radius) : colors_(c), radius_(radius) {
    setAttribute(Qt::WA_TranslucentBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintGlass(p, colors_, QRectF(rect()), radius_);
  }

 private:
  LuxColors colors_;
  double radius_;
};

// A line height of 0 means the font's own; text that doesn't fit ends in an ellipsis.
QWidget* oneLine(const QString& text, const QFont& font, const QColor& colour) {
  return new ClampedText(text, font, colour, 1);
}
}  // namespace

// The order matters: the body is filled first, then handed to the press wrapper, and only then
// does the bookmark become a child of the card and get raised over the wrapper. The final loop
// climbs from the placeholder through its parents to the card, so it can only run once the body
// hangs below the card.
BrowseBookCard::BrowseBookCard(const Json& row, const LuxColors& c, bool listStyle, QWidget* parent)
    : QWidget(parent), list_(listStyle) {
  setAttribute(Qt::WA_TranslucentBackground);
  setObjectName(QStringLiteral("browseBookCard"));
  const QString title = asText(json::at(row, "story_title"));
  const QString author = asText(json::at(row, "author_name"));
  const QString pages = pagesText(row);
  const QColor star = c.isDark ? argb(0xFFFFC75F) : argb(0xFFE59A0B);
  save_ = new SaveButton(row, c, !listStyle);
  anchor_ = new QWidget;
  anchor_->setFixedSize(save_->size());
  anchor_->setAttribute(Qt::WA_TranslucentBackground);

  auto pagesRow = [&](double size, bool withDot) -> QWidget* {
    // Null for an unknown count, so both forms check pages_ before adding it; a layout must not be
    // given a null widget.
    if (pages.isEmpty()) return nullptr;
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("pagesText"));
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(5);
    if (withDot) l->addWidget(oneLine(QStringLiteral("•"), luxTextFont(size), c.textMuted()));
    l->addWidget(oneLine(pages, luxTextFont(size), c.textMuted()), 1);
    return w;
  };

  if (listStyle) {
    body_ = new GlassBox(c, 22);
    auto* rowLay = new QHBoxLayout(body_);
    rowLay->setContentsMargins(12, 12, 12, 12);
    rowLay->setSpacing(12);
    cover_ = new BrowseCover(row, true);
    cover_->setFixedSize(92, 132);
    rowLay->addWidget(cover_, 0, Qt::AlignTop);
    auto* col = new QVBoxLayout;
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    titleRow->addWidget(
        new ClampedText(title, luxSerif(c.text(), 15.5, {.weight = 800}).font(), c.text(), 2, 1.3), 1);
    // Being part of the title row, the placeholder makes the title wrap before it reaches the
    // bookmark.
    titleRow->addWidget(anchor_, 0, Qt::AlignTop);
    col->addLayout(titleRow);
    col->addWidget(oneLine(author, luxTextFont(12), c.textMuted()));
    const QString summary = asText(json::at(row, "summary")).trimmed();
    // A blank summary gets no widget at all, so it leaves neither an empty line nor its spacing.
    if (!summary.isEmpty()) {
      summary_ = new ClampedText(summary, luxTextFont(12), c.textSoft(), 2, 1.55);
      summary_->setObjectName(QStringLiteral("summary"));
      col->addWidget(summary_);
    }
    // Takes up the spare height, which keeps the rating and price row at the bottom however many
    // lines stand above.
    col->addStretch(1);
    auto* last = new QHBoxLayout;
    last->setSpacing(6);
    last->addWidget(new VlRating(row, c, {.size = 11, .showCount = true, .starColour = star}));
    pages_ = pagesRow(11, true);
    if (pages_) last->addWidget(pages_, 0);
    // Pushes the price chip to the right end, with or without a pages text.
    last->addStretch(1);
    chip_ = new TextPill(storyPriceLabel(row), heavyFont(11.5), c.accentText(),
                         withAlphaPct(c.accent(), c.isDark ? 20 : 10), 10);
    last->addWidget(chip_);
    col->addLayout(last);
    rowLay->addLayout(col, 1);
  } else {
    body_ = new QWidget;
    body_->setAttribute(Qt::WA_TranslucentBackground);
    auto* col = new QVBoxLayout(body_);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(3);
    cover_ = new BrowseCover(row, false);
    cover_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The bookmark's place: 8 from the cover's right and bottom edges.
    auto* coverLay = new QVBoxLayout(cover_);
    coverLay->setContentsMargins(0, 0, 8, 8);
    coverLay->addStretch(1);
    coverLay->addWidget(anchor_, 0, Qt::AlignRight);
    // The cover is the only stretching item of the column, so it gets whatever height the text
    // lines leave in the tile.
    col->addWidget(cover_, 1);
    col->addSpacing(6);
    col->addWidget(
        oneLine(title, luxSerif(c.text(), 14.5, {.weight = 800, .height = 1.25}).font(), c.text()));
    col->addWidget(oneLine(author, luxTextFont(11.5), c.textMuted()));
    auto* last = new QHBoxLayout;
    last->setSpacing(6);
    last->addWidget(new VlRating(row, c, {.size = 11, .showCount = true, .starColour = star}));
    pages_ = pagesRow(10.8, false);
    if (pages_) last->addWidget(pages_, 1);
    last->addStretch(0);
    col->addLayout(last);
  }
  press_ = new PressFeedback(
      body_, [this, row]() { openBook(this, row); }, c.bg(), this);
  // The button was made without a parent; this gives it an owner and keeps it from being a window
  // of its own.
  save_->setParent(this);
  save_->raise();
  // The bookmark follows its place whenever anything between it and the card moves.
  for (QWidget* w = anchor_; w && w != this; w = w->parentWidget()) w->installEventFilter(this);
}

int BrowseBookCard::heightForWidth(int w) const { return press_->heightForWidth(w); }

QSize BrowseBookCard::sizeHint() const { return press_->sizeHint(); }

// Resizing the wrapper may move the placeholder only later, when the inner layouts run; the event
// filter then places the bookmark again.
void BrowseBookCard::resizeEvent(QResizeEvent*) {
  press_->setGeometry(rect());
  placeSave();
}

// Watches the placeholder and each widget between it and the card, since a move of any of them
// shifts the bookmark's place. The event is passed on, so the watched widgets still handle it.
bool BrowseBookCard::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::Move || e->type() == QEvent::Resize) placeSave();
  return QWidget::eventFilter(watched, e);
}

void BrowseBookCard::placeSave() {
  // Maps the placeholder's corner into card coordinates; mapTo needs the card to be an ancestor of
  // anchor_.
  save_->move(anchor_->mapTo(this, QPoint(0, 0)));
  save_->raise();
}

// ---- view toggle ----

ViewToggleButton::ViewToggleButton(const LuxColors& c, bool pill, QWidget* parent)
    : PaintedWidget(parent), colors_(c), pill_(pill) {
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_TranslucentBackground);
  setObjectName(QStringLiteral("viewToggle"));
  turn_ = new AnimDriver(this, 250, AnimDriver::Mode::Once);
  turn_->setValue(1);
  setFixedSize(sizeHint());
  setToolTip(label());
  // Runs for every switch on screen, whichever was tapped. The size is set again because the
  // pill's width depends on its label, which changes with the mode.
  watch(listMode, [this](const bool&) {
    setFixedSize(sizeHint());
    setToolTip(label());
    turn_->start();
    update();
  });
}

QString ViewToggleButton::iconName() const {
  return listMode.value() ? QStringLiteral("grid_view") : QStringLiteral("view_agenda");
}

QString ViewToggleButton::label() const {
  return listMode.value() ? QStringLiteral("গ্রিড") : QStringLiteral("লিস্ট");
}

QSize ViewToggleButton::sizeHint() const {
  if (!pill_) return {42, 42};
  const QFontMetricsF fm(heavyFont(11.5));
  // Left padding 12, icon 14, gap 5, label and right padding 12; paintEvent starts the label at 12
  // + 14 + 5 = 31.
  return {int(std::ceil(12 + 14 + 5 + fm.horizontalAdvance(label()) + 12)), 32};
}

void ViewToggleButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const double v = turn_->value();
  if (pill_) {
    p.setBrush(withAlphaPct(Qt::white, 16));
    p.setPen(QPen(withAlphaPct(Qt::white, 25), 1));
    p.drawRoundedRect(box, 20, 20);
    // Saved so that the turn and fade apply to the icon alone; the label after restore() stays
    // upright and opaque.
    p.save();
    const QRectF ib(12, (height() - 14) / 2.0, 14, 14);
    p.translate(ib.center());
    // Turns the new icon into place around its centre: at v = 0.5 it stands at -135 degrees with
    // half opacity, at 1 it is upright and solid.
    p.rotate(-270 * (1 - v));
    p.setOpacity(v);
    drawIcon(p, QRectF(-7, -7, 14, 14), iconName(), Qt::white, 14);
    p.restore();
    p.setFont(heavyFont(11.5));
    p.setPen(Qt::white);
    p.drawText(QRectF(31, 0, width() - 31 - 10, height()), Qt::AlignVCenter | Qt::AlignLeft, label());
    return;
  }
  p.setBrush(colors_.isDark ? withAlphaPct(Qt::white, 6) : QColor(Qt::white));
  p.setPen(QPen(colors_.isDark ? withAlphaPct(Qt::white, 10) : colors_.border(), 1));
  p.drawRoundedRect(box, 14, 14);
  p.translate(box.center());
  p.rotate(-270 * (1 - v));
  p.setOpacity(v);
  drawIcon(p, QRectF(-9, -9, 18, 18), iconName(), colors_.accentText(), 18);
}

void ViewToggleButton::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return e->ignore();
  down_ = true;
  e->accept();
}

void ViewToggleButton::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !down_) return e->ignore();
  down_ = false;
  e->accept();
  if (!rect().contains(e->position().toPoint())) return;
  const bool toList = !listMode.value();
  QPointer<ViewToggleButton> self(this);
  // Looked up before the mode changes, because the watchers of listMode may rebuild the widgets
  // around this button. After the set() only locals and static texts are used.
  Messenger* m = Messenger::of(this);
  listMode.set(toList);
  if (m) {
    // Drops the message still on screen, so quick taps show the latest mode at once.
    m->hideCurrent();
    m->show(toList ? kListOn : kGridOn, 1200);
  }
}

// ---- pill ----

GradientPill::GradientPill(const LuxColors& c, QString label, bool selected, int durationMs,
                           std::function<void()> onTap, QWidget* parent)
    : PaintedWidget(parent),
      colors_(c),
      label_(std::move(label)),
      selected_(selected),
      onTap_(std::move(onTap)) {
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_TranslucentBackground);
  blend_ = new AnimDriver(this, durationMs, AnimDriver::Mode::Once);
  blend_->setValue(1);
  setFixedSize(sizeHint());
}

void GradientPill::setLabel(const QString& label) {
  label_ = label;
  // The fixed size comes from the label, so a new text needs a new size or it would be cut off.
  setFixedSize(sizeHint());
  update();
}

// Changes only the look and doesn't call onTap_. A tap in turn doesn't select the pill; whoever
// handles it has to call this.
void GradientPill::setSelected(bool on) {
  if (on == selected_) return;
  selected_ = on;
  blend_->start();
  update();
}

QSize GradientPill::sizeHint() const {
  // Measured in the heavier weight of the selected state, so the pill keeps its width and its
  // neighbours don't shift when the selection changes.
  const QFontMetricsF fm(luxTextFont(12.5, 700));
  // Room around the pill for the selected one's glow.
  return {int(std::ceil(fm.horizontalAdvance(label_))) + 32 + 12, 36 + 12};
}

void GradientPill::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(6, 6, -6, -6);
  const double r = box.height() / 2;
  const double v = blend_->value();
  // Just after being deselected, with v at 0.25, this gives 0.75: still mostly the gradient, with
  // the plain look drawn at 0.25. Both looks are painted while it lies between 0 and 1.
  const double sel = selected_ ? v : 1 - v;  // how selected it looks right now
  if (sel < 1) {
    p.setOpacity(1 - sel);
    p.setBrush(colors_.isDark ? withAlphaPct(Qt::white, 5) : withAlphaPct(Qt::white, 80));
    p.setPen(QPen(colors_.border(), 1));
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), r, r);
  }
  if (sel > 0) {
    p.setOpacity(sel);
    BoxShadows glow = colors_.glow();
    // Works on a copy of the theme's glow. A blur of 24 becomes 10 and a downward offset of 8
    // becomes 3, since the widget has only 6 around the pill and a wide glow would be cut at its
    // edge.
    for (BoxShadow& s : glow) s.blur = std::min(s.blur, 10.0), s.offset.ry() = std::min(s.offset.y(), 3.0);
    paintBoxShadows(p, box, r, glow);
    p.setBrush(colors_.grad(box));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(box, r, r);
  }
  p.setOpacity(1);
  // The weight switches at once while the colour blends, as the text colour follows sel.
  p.setFont(luxTextFont(12.5, selected_ ? 700 : 500));
  p.setPen(lerpColor(colors_.text(), Qt::white, sel));
  p.drawText(box, Qt::AlignCenter, label_);
}

void GradientPill::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return e->ignore();
  down_ = true;
  e->accept();
}

void GradientPill::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !down_) return e->ignore();
  down_ = false;
  e->accept();
  // The callback comes last, with no member used after it; an empty one is skipped.
  if (rect().contains(e->position().toPoint()) && onTap_) onTap_();
}

// ---- aurora ----

Aurora::Aurora(QWidget* parent) : PaintedWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_TranslucentBackground);
  driver(9000, AnimDriver::Mode::Repeat);
}

void Aurora::showEvent(QShowEvent* e) {
  PaintedWidget::showEvent(e);
  // Starts the loop on the first show and leaves a running one alone, so showing the widget again
  // doesn't throw the spots back to the start.
  if (!driver()->isRunning()) driver()->start();
}

// The cast is needed because driver() can't be called on a const object; only the value is read.
double Aurora::value() const { return const_cast<Aurora*>(this)->driver()->value(); }

// Depends on nothing but its arguments. Centres are fractions of the box while diameters are
// fixed, so the spots keep their size in any card. At v = 0 the first sits at 0.78 of the width
// and 0.35 of the height, the second at 0.3 and 0.9.
std::array<Aurora::Spot, 2> Aurora::spotsAt(QSizeF size, double v) {
  const double t = 2 * std::numbers::pi * v;
  const double w = size.width(), h = size.height();
  return {Spot{QPointF((0.78 + 0.12 * std::sin(t)) * w, (0.2 + 0.15 * std::cos(0.8 * t)) * h), 170, 0.20},
          Spot{QPointF((0.2 + 0.1 * std::cos(1.2 * t)) * w, (0.9 + 0.1 * std::sin(t)) * h), 140, 0.12}};
}

void Aurora::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  for (const Spot& s : spotsAt(size(), value())) {
    QRadialGradient g(s.centre, s.diameter / 2);
    g.setColorAt(0, withOpacity(Qt::white, s.opacity));
    // Fades to nothing exactly at the radius of the circle drawn below, so a spot shows no rim.
    g.setColorAt(1, withOpacity(Qt::white, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(s.centre, s.diameter / 2, s.diameter / 2);
  }
}

// The scroll area takes ownership of strip but is itself returned without a parent, so the caller
// has to place it.
QScrollArea* stripScroller(QWidget* strip) {
  auto* scroller = new QScrollArea;
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Lets the strip grow to the viewport when there is room; when its minimum width is larger, it
  // keeps that and scrolls.
  scroller->setWidgetResizable(true);
  scroller->setStyleSheet(QStringLiteral("background: transparent"));
  scroller->viewport()->setAutoFillBackground(false);
  scroller->setWidget(strip);
  return scroller;
}

}  // namespace browse
