/*
 * Builds the category section and the gold hero card of the browse tab. The section's constructor
 * makes the fixed parts (header, search field, group pills), fills the list from the cache if
 * there is one, and then starts a load. Typing, choosing a group and a finished load each change a
 * little state and call rebuild, which replaces everything below the pills. What is shown is
 * derived afresh from categories_, group_ and query_ each time, so a change to these needs a
 * rebuild to be seen. The hero paints its own card and lets a repeating driver move a light band
 * across it.
 */
#include "categories_screen.h"

#include <QAction>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

#include "browse_cards.h"
#include "browse_links.h"
#include "core/ui/busy_arc.h"
#include "core/ui/layouts.h"
#include "core/ui/fonts.h"
#include "core/ui/icon.h"
#include "core/ui/paint.h"
#include "core/ui/page_guard.h"
#include "widgets/elided_line.h"
#include "widgets/icons/category_icons.h"
#include "widgets/lux/lux_icons.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/press_feedback.h"
#include "widgets/colour_label.h"

namespace categories {

// The serif family is registered before its name is used, with the text font as the fallback for
// glyphs it lacks.
LuxTextStyle serif(const QColor& colour) {
  registerLuxSerif();
  LuxTextStyle s;
  s.color = colour;
  s.size = 20;
  s.weight = 700;
  s.height = 1.3;
  s.families = {kLuxSerifFamily, fonts::kText};
  return s;
}

// Needs at least one entry in colors; there is no bounds check here. The tile's painting also
// reads the second entry.
QColor c1(const TaxCategory& c) { return argb(c.colors[0]); }

// Lowers only A to Z, by adding 32 to the code ('A' 65 becomes 'a' 97). Every other character,
// Bengali included, stays as it is, and the length does not change.
QString latinLower(const QString& s) {
  QString out = s;
  for (QChar& ch : out)
    if (ch >= u'A' && ch <= u'Z') ch = QChar(ch.unicode() + 32);
  return out;
}

}  // namespace categories

namespace {

// Runs from left to right only, so text painted with it keeps the same colours from top to bottom.
QLinearGradient goldGradient(const QRectF& r) {
  QLinearGradient g(r.topLeft(), r.topRight());
  g.setColorAt(0, argb(0xFFFDE68A));
  g.setColorAt(0.5, argb(0xFFD4AF37));
  g.setColorAt(1, argb(0xFFB48811));
  return g;
}

// A small pill of text on a fill.
class SmallChip : public QWidget {
 public:
  SmallChip(QString text, QFont font, QColor fg, QColor bg, QColor border = Qt::transparent)
      : text_(std::move(text)), font_(std::move(font)), fg_(fg), bg_(bg), border_(border) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override {
    const QFontMetricsF fm(font_);
    // Leaves 8 pixels on each side of the text and 2 above and below. The fixed size policy keeps
    // layouts from stretching the pill.
    return {int(std::ceil(fm.horizontalAdvance(text_))) + 16, int(std::ceil(fm.height())) + 4};
  }
  const QString& text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(bg_);
    // The default border is transparent, and its zero alpha means no outline is drawn.
    p.setPen(border_.alpha() ? QPen(border_, 1) : Qt::NoPen);
    // Half a pixel inwards puts the one-pixel outline on pixel centres, so it stays sharp and
    // inside the widget.
    const QRectF b = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawRoundedRect(b, b.height() / 2, b.height() / 2);
    p.setFont(font_);
    p.setPen(fg_);
    p.drawText(rect(), Qt::AlignCenter, text_);
  }

 private:
  QString text_;
  QFont font_;
  QColor fg_, bg_, border_;
};

// How a category card paints: its glow below, the gradient face rounded by 20, a soft light from a
// point of it (clipped to the face, fading out), and a one-pixel edge.
struct CategoryCardLook {
  BoxShadow shadow;
  QLinearGradient face;
  QPointF lightAt;
  double lightRadius = 0;
  QColor light;
  QColor edge;
};

// The order matters: the shadow lies under the face, the light over it, and the edge comes last.
// The clip is dropped before the edge is drawn, since otherwise the outer half of the line would
// be cut away.
void paintCategoryCard(QPainter& p, const QRectF& b, const CategoryCardLook& look) {
  paintBoxShadows(p, b, 20, {look.shadow});
  QPainterPath path;
  path.addRoundedRect(b, 20, 20);
  p.fillPath(path, look.face);
  p.save();
  p.setClipPath(path);
  QRadialGradient glow(look.lightAt, look.lightRadius);
  glow.setColorAt(0, look.light);
  glow.setColorAt(1, withAlphaPct(look.light, 0));
  p.fillRect(b, glow);
  p.restore();
  p.setPen(QPen(look.edge, 1));
  p.drawPath(path);
}

// One category tile.
class CategoryTile : public QWidget {
 public:
  // The tile takes no taps itself; rebuild wraps it in a PressFeedback that opens the category.
  // The stretches above and below keep the badge, name and chip in the middle of the fixed tile
  // height.
  CategoryTile(const TaxCategory& cat, const LuxColors& c, int index) : cat_(cat), colors_(c) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(8, 12, 8, 10);
    v->setSpacing(5);
    v->addStretch(1);
    auto* badge = new CategoryIconBadge(cat.name, cat.icon, categories::c1(cat), 54, true, false);
    v->addWidget(new LuxLevitate(badge, index, 3), 0, Qt::AlignHCenter);
    v->addWidget(new ElidedLine(cat.name, luxTextFont(13, 700), c.text(), Qt::AlignHCenter));
    const QColor first = categories::c1(cat);
    // The chip's text is the category colour moved towards white on a dark theme and towards black
    // on a light one, so it stands out from the faint tint of the same colour behind it.
    const QColor chipFg = c.isDark ? lerpColor(first, Qt::white, 0.55) : lerpColor(first, Qt::black, 0.35);
    v->addWidget(new SmallChip(toBn(cat.count) + QStringLiteral("টি বই"), luxTextFont(10.5, 700), chipFg,
                               withAlphaPct(first, c.isDark ? 22 : 14)),
                 0, Qt::AlignHCenter);
    v->addStretch(1);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF b = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor first = categories::c1(cat_);
    // The second colour tints the lower right corner, so a category must carry two colours to be
    // painted as a tile.
    const QColor second = argb(cat_.colors[1]);
    QLinearGradient g(b.topLeft(), b.bottomRight());
    // Both ends are the surface colour with some of a category colour mixed in, and the middle is
    // the plain surface. The dark theme takes a larger share.
    g.setColorAt(0, lerpColor(colors_.surface(), first, colors_.isDark ? 0.30 : 0.16));
    g.setColorAt(0.55, colors_.surface());
    g.setColorAt(1, lerpColor(colors_.surface(), second, colors_.isDark ? 0.35 : 0.12));
    paintCategoryCard(
        p, b,
        {.shadow = BoxShadow{withAlphaPct(first, colors_.isDark ? 22 : 16), QPointF(0, 6), 14, -4},
         .face = g,
         .lightAt = QPointF(b.right() - 12, b.top() + 12),
         .lightRadius = 48,
         .light = withAlphaPct(first, 35),
         .edge = withAlphaPct(first, colors_.isDark ? 40 : 30)});
  }

 private:
  TaxCategory cat_;
  LuxColors colors_;
};

// One of the two biggest categories.
class SpotCard : public QWidget {
 public:
  // Keeps only the category, as the card looks the same on light and dark themes: its face, text
  // and edge use fixed colours besides the category's own.
  SpotCard(const TaxCategory& cat, const QString& label) : cat_(cat) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedHeight(124);
    setCursor(Qt::PointingHandCursor);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(14, 12, 14, 12);
    v->setSpacing(2);
    auto* top = new QHBoxLayout;
    auto* badge = new CategoryIconBadge(cat.name, cat.icon, categories::c1(cat), 44, true, true);
    top->addWidget(new LuxLevitate(badge, 0, 4), 0, Qt::AlignTop);
    top->addStretch(1);
    auto* chip = new SmallChip(label, luxTextFont(10, 800), argb(0xFF1A1508), argb(0xFFD4AF37));
    chip->setObjectName(QStringLiteral("spotLabel"));
    top->addWidget(chip, 0, Qt::AlignTop);
    v->addLayout(top);
    v->addStretch(1);
    v->addWidget(new ElidedLine(cat.name, luxTextFont(14, 800), Qt::white, Qt::AlignLeft));
    QString line = toBn(cat.count) + QStringLiteral("টি বই");
    // The subtitle is added only when the icon table knows the category; otherwise the line is
    // just the book count.
    if (const VlIconInfo* info = vlIconInfo(vlIconKeyFor(cat.name, cat.icon)))
      line += QStringLiteral(" · ") + info->subtitle;
    v->addWidget(new ElidedLine(line, luxTextFont(11), argb(0xFFB8B5C8), Qt::AlignLeft));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF b = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor first = categories::c1(cat_);
    QLinearGradient g(b.topLeft(), b.bottomRight());
    g.setColorAt(0, lerpColor(first, Qt::black, 0.45));
    g.setColorAt(1, argb(0xFF0E0B14));
    paintCategoryCard(p, b,
                      {.shadow = BoxShadow{withAlphaPct(first, 30), QPointF(0, 8), 18, -6},
                       .face = g,
                       .lightAt = QPointF(b.right() - 10, b.bottom() - 10),
                       .lightRadius = 70,
                       .light = withAlphaPct(argb(0xFFD4AF37), 28),
                       .edge = withAlphaPct(argb(0xFFD4AF37), 60)});
  }

 private:
  TaxCategory cat_;
};

// The tile grid: three columns, 12 apart, 140-high tiles, as tall as its rows.
class TileGrid : public QWidget {
 public:
  TileGrid() { setAttribute(Qt::WA_TranslucentBackground); }
  // Takes ownership through the parent. The position comes from the order of adding and is set at
  // the next resize, so tiles should be added before the grid is laid out.
  void add(QWidget* w) {
    w->setParent(this);
    items_ << w;
  }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int) const override {
    // Adding 2 before dividing rounds up to whole rows. Seven tiles give 9 / 3 = 3 rows, so 3 ×
    // 140 + 2 × 12 = 444 high. The width plays no part, and an empty grid has no height.
    const int rows = int((items_.size() + 2) / 3);
    return rows == 0 ? 0 : rows * CategoryGridSection::kTileHeight + (rows - 1) * CategoryGridSection::kGap;
  }
  QSize sizeHint() const override { return {300, heightForWidth(300)}; }

 protected:
  void resizeEvent(QResizeEvent*) override {
    // Both edges of a tile are rounded from the exact position rather than rounding one width for
    // all, so no error adds up across the row. At 328 wide a column is 101.33: the tiles span
    // 0–101, 113–215 and 227–328, and the last one ends exactly at the right edge.
    const double cw = (width() - 2.0 * CategoryGridSection::kGap) / 3.0;
    for (int i = 0; i < items_.size(); ++i) {
      const int r = i / 3, col = i % 3;
      const int x = int(std::lround(col * (cw + CategoryGridSection::kGap)));
      const int x2 = int(std::lround(col * (cw + CategoryGridSection::kGap) + cw));
      items_[i]->setGeometry(x, r * (CategoryGridSection::kTileHeight + CategoryGridSection::kGap), x2 - x,
                             CategoryGridSection::kTileHeight);
    }
  }

 private:
  QList<QWidget*> items_;
};

}  // namespace

// ---- gold text ----

GoldText::GoldText(QString text, const QFont& font, double letterSpacing, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), font_(font) {
  // Set on the stored font, so that sizeHint measures the same spacing that paintEvent draws.
  if (letterSpacing != 0) font_.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
  setAttribute(Qt::WA_TranslucentBackground);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize GoldText::sizeHint() const {
  const QFontMetricsF fm(font_);
  return {int(std::ceil(fm.horizontalAdvance(text_))) + 2, int(std::ceil(fm.height()))};
}

void GoldText::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setFont(font_);
  // Text is drawn with the pen, so a pen with a gradient brush colours the letters. The gradient
  // spans the widget, and the fixed size policy keeps that close to the text.
  p.setPen(QPen(QBrush(goldGradient(rect())), 1));
  p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text_);
}

QWidget* goldText(const QString& text, const QFont& font) { return new GoldText(text, font); }

// ---- grid section ----

const QList<CategoryGridSection::Group>& CategoryGridSection::groups() {
  // Two things rely on the order: groupPills_ is filled in parallel with this list, and rebuild
  // puts the count on the pill at index 0, which must therefore stay "all". The other keys are
  // compared with what vlGroupOf returns.
  static const QList<Group> g = {
      {QStringLiteral("all"), QStringLiteral("সব ক্যাটাগরি"), QStringLiteral("সকল ক্যাটাগরি")},
      {QStringLiteral("fiction"), QStringLiteral("ফিকশন ও গল্প"), QStringLiteral("ফিকশন ও গল্পের বিভাগ")},
      {QStringLiteral("nonfiction"), QStringLiteral("জ্ঞান ও নন-ফিকশন"),
       QStringLiteral("জ্ঞান, বিজ্ঞান ও নন-ফিকশন")},
      {QStringLiteral("classic"), QStringLiteral("ক্লাসিক ও কাব্য"), QStringLiteral("ক্লাসিক সাহিত্য ও কাব্য")},
  };
  return g;
}

// The section starts in the loading state only when there is no cached list. With a cache, the
// tiles are there at once and the load that follows replaces them when it ends.
CategoryGridSection::CategoryGridSection(const LuxColors& colors, QWidget* parent)
    : QWidget(parent), colors_(colors), loading_(!TaxonomyApi::cache) {
  setObjectName(QStringLiteral("CategoryGridSection"));
  setAttribute(Qt::WA_TranslucentBackground);
  const bool cached = TaxonomyApi::cache.has_value();
  if (cached) categories_ = *TaxonomyApi::cache;
  lay_ = new QVBoxLayout(this);
  lay_->setContentsMargins(16, 12, 16, 16);
  lay_->setSpacing(12);

  // Header row.
  auto* head = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->setSpacing(2);
  auto* brandRow = new QHBoxLayout;
  brandRow->setSpacing(6);
  QFont brandFont = luxTextFont(11, 700);
  brandFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
  brandRow->addWidget(colourLabel(QStringLiteral("ভেলুমান"), brandFont, colors_.textMuted()));
  brandRow->addWidget(
      new SmallChip(QStringLiteral("সংগ্রহ"), luxTextFont(9.5, 800), argb(0xFF1A1508), argb(0xFFD4AF37)));
  brandRow->addStretch(1);
  left->addLayout(brandRow);
  auto* title = colourLabel(QStringLiteral("বইয়ের ক্যাটাগরিসমূহ"), categories::serif(colors_.text()).font(),
                            colors_.text());
  left->addWidget(title);
  head->addLayout(left, 1);
  // An empty holder with its own layout; rebuild fills it, because the total may become known only
  // after a load.
  totalBox_ = new QWidget;
  totalBox_->setAttribute(Qt::WA_TranslucentBackground);
  auto* tb = new QVBoxLayout(totalBox_);
  tb->setContentsMargins(0, 0, 0, 0);
  tb->setSpacing(0);
  head->addWidget(totalBox_, 0, Qt::AlignBottom);
  lay_->addLayout(head);

  // Search.
  search_ = new QLineEdit;
  search_->setObjectName(QStringLiteral("categorySearch"));
  search_->setPlaceholderText(kHint);
  search_->setFont(luxTextFont(13));
  search_->setMinimumHeight(46);
  search_->setStyleSheet(QStringLiteral("QLineEdit{background:%1;border:1px solid %2;border-radius:16px;"
                                        "padding:0 8px;color:%3;selection-background-color:%4}")
                             .arg(colors_.glass().name(QColor::HexArgb),
                                  colors_.border().name(QColor::HexArgb), colors_.text().name(),
                                  withAlphaPct(argb(0xFFD4AF37), 40).name(QColor::HexArgb)));
  QPalette sp = search_->palette();
  sp.setColor(QPalette::PlaceholderText, colors_.textMuted());
  search_->setPalette(sp);
  {
    QPixmap pm(18, 18);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    drawIcon(p, QRectF(0, 0, 18, 18), QStringLiteral("search"), colors_.textMuted(), 18);
    // Painting ends before the pixmap is copied into the icon, as a pixmap should not be copied
    // while a painter is still open on it.
    p.end();
    search_->addAction(QIcon(pm), QLineEdit::LeadingPosition);
  }
  {
    QPixmap pm(18, 18);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    drawIcon(p, QRectF(0, 0, 18, 18), QStringLiteral("close"), colors_.textMuted(), 18);
    p.end();
    auto* clear = search_->addAction(QIcon(pm), QLineEdit::TrailingPosition);
    clear->setObjectName(QStringLiteral("clearSearch"));
    clear->setVisible(false);
    connect(clear, &QAction::triggered, this, [this]() { _clear(); });
    // Runs at every change of the text, typed or set by code. The query is trimmed, so a field of
    // blanks counts as empty: no clear button, and all categories match.
    connect(search_, &QLineEdit::textChanged, this, [this, clear](const QString& t) {
      query_ = t.trimmed();
      clear->setVisible(!query_.isEmpty());
      rebuild();
    });
  }
  lay_->addWidget(search_);

  // Group pills.
  QBoxLayout* pl = nullptr;
  auto* strip = layoutBox(&pl, false, 0);
  for (const Group& g : groups()) {
    // The key is copied into the callback, so the pill does not depend on the loop variable. Only
    // the pill whose key equals group_ starts selected.
    auto* pill =
        new browse::GradientPill(colors_, g.pill, g.key == group_, 200, [this, k = g.key]() { setGroup(k); });
    pill->setObjectName(QStringLiteral("group_") + g.key);
    groupPills_ << pill;
    pl->addWidget(pill);
  }
  pl->addStretch(1);
  QScrollArea* scroller = browse::stripScroller(strip);
  // The height is taken after all pills are in the strip, since the hint depends on them.
  scroller->setFixedHeight(strip->sizeHint().height());
  lay_->addWidget(scroller);

  // Drawn first with what is at hand, either the cached tiles or the spinner, so the section is
  // not blank while the load runs. The load is asked to refresh only if a cache was there.
  rebuild();
  reload(cached);
}

browse::GradientPill* CategoryGridSection::groupPill(const QString& key) const {
  // Stops at the shorter of the two lists, so an index is valid in both. An unknown key gives
  // null.
  for (qsizetype i = 0; i < groups().size() && i < groupPills_.size(); ++i)
    if (groups()[i].key == key) return groupPills_[i];
  return nullptr;
}

// The guard is taken before the wait and tested right after it, before any member is touched,
// because the section may be gone or a newer load may have begun by then. Nothing is redrawn until
// the reply arrives, so a retry leaves the present panel up meanwhile.
QCoro::Task<> CategoryGridSection::reload(bool refresh) {
  const PageGuard guard = PageGuard::newLoad(this, loadSeq_);
  const QList<TaxCategory> list = co_await TaxonomyApi::categories({.all = false, .refresh = refresh});
  if (!guard) co_return;
  categories_ = list;
  loading_ = false;
  // An empty reply counts as a failure and leads to the retry panel, not to the "no match" one.
  failed_ = list.isEmpty();
  rebuild();
}

// The pills do not switch themselves here: each is told whether its key is the chosen one, which
// leaves one selected. A key outside the table would leave none selected.
void CategoryGridSection::setGroup(const QString& key) {
  group_ = key;
  for (qsizetype i = 0; i < groupPills_.size() && i < groups().size(); ++i)
    groupPills_[i]->setSelected(groups()[i].key == group_);
  rebuild();
}

// If the field held text, clearing it already fires textChanged, which empties the query and
// rebuilds. The last two lines give the same end state when the field was empty and no signal
// came.
void CategoryGridSection::_clear() {
  search_->clear();
  search_->clearFocus();
  query_.clear();
  rebuild();
}

QString CategoryGridSection::_groupOf(const TaxCategory& c) const { return vlGroupOf(c.name, c.icon); }

bool CategoryGridSection::_match(const TaxCategory& c) const {
  if (query_.isEmpty()) return true;
  // Names are compared without regard to Latin letter case, so "SCI" finds "Science". The subtitle
  // below is compared exactly as typed.
  if (categories::latinLower(c.name).contains(categories::latinLower(query_))) return true;
  const VlIconInfo* info = vlIconInfo(vlIconKeyFor(c.name, c.icon));
  return info && info->subtitle.contains(query_);
}

QList<TaxCategory> CategoryGridSection::active() const {
  QList<TaxCategory> out;
  for (const TaxCategory& c : categories_)
    if (c.active) out << c;
  return out;
}

// A category must be active, belong to the chosen group and match the query. The received order is
// kept.
QList<TaxCategory> CategoryGridSection::shown() const {
  QList<TaxCategory> out;
  for (const TaxCategory& c : active())
    if ((group_ == QLatin1String("all") || _groupOf(c) == group_) && _match(c)) out << c;
  return out;
}

// The two biggest categories, offered only on the plain view: no query, the "all" group and at
// least four active categories. Ones without books are left out, so counts of 3, 0, 0, 0 give a
// single entry, and rebuild then shows no spot cards as it wants exactly two.
QList<TaxCategory> CategoryGridSection::top() const {
  QList<TaxCategory> a = active();
  if (!query_.isEmpty() || group_ != QLatin1String("all") || a.size() < 4) return {};
  // Equal counts keep the received order.
  std::stable_sort(a.begin(), a.end(),
                   [](const TaxCategory& x, const TaxCategory& y) { return x.count > y.count; });
  QList<TaxCategory> out;
  // The size check above makes the first two entries certain to exist.
  for (int i = 0; i < 2; ++i)
    if (a[i].count > 0) out << a[i];
  return out;
}

// The stored title outlives its panel, so empty_, which rebuild resets, decides whether it still
// applies.
QString CategoryGridSection::emptyTitle() const { return empty_ ? emptyTitle_ : QString(); }

QWidget* CategoryGridSection::tile(int i) const {
  return i >= 0 && i < tiles_.size() ? tiles_[i].data() : nullptr;
}

// Builds the panel and records its title and action button in members as it goes. The caller adds
// it to the layout and sets empty_ itself.
QWidget* CategoryGridSection::makeEmpty(const QString& title, const QString& hint, const QString& action,
                                        std::function<void()> fn) {
  auto* w = new QWidget;
  w->setAttribute(Qt::WA_TranslucentBackground);
  w->setObjectName(QStringLiteral("gridEmpty"));
  auto* v = new QVBoxLayout(w);
  v->setContentsMargins(0, 24, 0, 24);
  v->setSpacing(8);
  auto* box = new QWidget;
  box->setFixedSize(64, 64);
  box->setStyleSheet(QStringLiteral("background:%1;border-radius:20px")
                         .arg(withAlphaPct(argb(0xFFD4AF37), 14).name(QColor::HexArgb)));
  auto* bl = new QVBoxLayout(box);
  bl->setContentsMargins(0, 0, 0, 0);
  bl->addWidget(new Icon(QStringLiteral("search"), 30, argb(0xFFD4AF37)), 0, Qt::AlignCenter);
  v->addWidget(box, 0, Qt::AlignHCenter);
  auto* t = colourLabel(title, luxTextFont(15, 700), colors_.text());
  t->setAlignment(Qt::AlignCenter);
  v->addWidget(t);
  auto* h = colourLabel(hint, luxTextFont(12), colors_.textMuted());
  h->setAlignment(Qt::AlignCenter);
  h->setWordWrap(true);
  v->addWidget(h);
  auto* chip = new SmallChip(action, luxTextFont(12.5, 700), argb(0xFFD4AF37),
                             withAlphaPct(argb(0xFFD4AF37), 14), withAlphaPct(argb(0xFFD4AF37), 40));
  chip->setObjectName(QStringLiteral("emptyAction"));
  chip->setMinimumHeight(32);
  auto* press = new PressFeedback(chip, std::move(fn), colors_.bg());
  emptyAction_ = press;
  v->addWidget(press, 0, Qt::AlignHCenter);
  emptyTitle_ = title;
  return w;
}

// Updates the count and the total, then throws away the old lower part and builds a new one: spot
// cards if top gives two, the section title, and one of spinner, retry panel, tiles or "no match"
// panel. The header, search field and pills are left in place, so typing keeps its focus and
// cursor.
void CategoryGridSection::rebuild() {
  // The "all" pill counts the active categories whatever the query.
  if (!groupPills_.isEmpty())
    groupPills_[0]->setLabel(groups()[0].pill + QStringLiteral(" (") + toBn(qint64(active().size())) + u')');
  // The total beside the title.
  clearLayout(totalBox_->layout());
  if (TaxonomyApi::totalBooks > 0) {
    auto* l = colourLabel(QStringLiteral("মোট সংগ্রহ"), luxTextFont(10.5), colors_.textMuted());
    l->setAlignment(Qt::AlignRight);
    totalBox_->layout()->addWidget(l);
    totalBox_->layout()->addWidget(
        new GoldText(toBn(TaxonomyApi::totalBooks) + QStringLiteral("+ বই"), luxTextFont(18, 800)));
    totalBox_->layout()->setAlignment(Qt::AlignRight);
  }

  // Hidden at once so the layout stops giving it room, but deleted later: a rebuild can be started
  // by a button inside this very widget, which must live until its callback has returned.
  if (dynamic_) {
    dynamic_->hide();
    dynamic_->deleteLater();
  }
  // The id lists and widget pointers describe the part just retired, so all are reset before the
  // new one is filled. Tile i and id i then belong to the same category.
  spotIds_.clear();
  tileIds_.clear();
  tiles_.clear();
  empty_ = nullptr;
  emptyAction_ = nullptr;
  spinner_ = nullptr;
  dynamic_ = new QWidget;
  dynamic_->setAttribute(Qt::WA_TranslucentBackground);
  auto* v = new QVBoxLayout(dynamic_);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(12);

  const QList<TaxCategory> topList = top();
  if (topList.size() == 2) {
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    line->addWidget(new Icon(QStringLiteral("star"), 16, argb(0xFFD4AF37)));
    line->addWidget(
        colourLabel(QStringLiteral("জনপ্রিয় ও ট্রেন্ডিং ক্যাটাগরি"), luxTextFont(13, 700), colors_.text()));
    line->addStretch(1);
    line->addWidget(colourLabel(QStringLiteral("সবচেয়ে বেশি বই"), luxTextFont(11), colors_.textMuted()));
    v->addLayout(line);
    auto* cards = new QHBoxLayout;
    cards->setSpacing(12);
    const QStringList labels = {QStringLiteral("🔥 হট"), QStringLiteral("জনপ্রিয়")};
    for (int i = 0; i < 2; ++i) {
      // Copied, because the callback keeps the category long after the local list is gone.
      const TaxCategory cat = topList[i];
      auto* card = new SpotCard(cat, labels[i]);
      auto* press = new PressFeedback(
          card, [this, cat]() { openTaxCategory(this, cat); }, colors_.bg());
      press->setObjectName(QStringLiteral("spotCard"));
      cards->addWidget(press, 1);
      spotIds_ << cat.id;
    }
    v->addLayout(cards);
  }

  const QList<TaxCategory> list = shown();
  auto* titleRow = new QHBoxLayout;
  QString sectionTitle;
  // The title follows the group alone; a query changes the count beside it, not the title.
  for (const Group& g : groups())
    if (g.key == group_) sectionTitle = g.title;
  titleRow->addWidget(colourLabel(sectionTitle, luxSerif(colors_.text(), 16).font(), colors_.text()));
  titleRow->addStretch(1);
  if (!list.isEmpty())
    titleRow->addWidget(colourLabel(toBn(qint64(list.size())) + QStringLiteral("টি বিভাগ"), luxTextFont(11.5),
                                    colors_.textMuted()));
  v->addLayout(titleRow);

  // The order of the cases matters. While loading or after a failure the list is usually empty
  // too, so testing it first would claim that nothing matched.
  if (loading_) {
    auto* arc = new BusyArc(colors_.accent(), 2.5, 32);
    arc->setFixedHeight(80);
    arc->setObjectName(QStringLiteral("gridSpinner"));
    spinner_ = arc;
    v->addWidget(arc);
  } else if (failed_) {
    v->addWidget(makeEmpty(kFailedTitle, QStringLiteral("ইন্টারনেট দেখে আবার চেষ্টা করুন"),
                           QStringLiteral("আবার চেষ্টা করুন"), [this]() { reload(); }));
    // The panel was added just above, so it is the last item of the layout.
    empty_ = v->itemAt(v->count() - 1)->widget();
  } else if (!list.isEmpty()) {
    auto* grid = new TileGrid;
    grid->setObjectName(QStringLiteral("tileGrid"));
    for (int i = 0; i < list.size(); ++i) {
      const TaxCategory cat = list[i];
      auto* t = new CategoryTile(cat, colors_, i);
      auto* press = new PressFeedback(
          t, [this, cat]() { openTaxCategory(this, cat); }, colors_.bg());
      // The index handed to the fade wraps after seven: tiles 0 to 6 get 0 to 6, and tile 7 gets 0
      // again, so the value stays small in a long list.
      auto* fade = new LuxFade(press, i % 7);
      grid->add(fade);
      // The pressable widget is kept for tile(i), not the fade around it.
      tiles_ << press;
      tileIds_ << cat.id;
    }
    v->addWidget(grid);
  } else {
    v->addWidget(makeEmpty(kNoMatchTitle, QStringLiteral("অন্য কোনো নাম লিখে আবার চেষ্টা করুন"),
                           QStringLiteral("সব ক্যাটাগরি দেখুন"), [this]() {
                             // Both steps are needed, as either the query or the group can be what
                             // hides the categories.
                             _clear();
                             setGroup(QStringLiteral("all"));
                           }));
    empty_ = v->itemAt(v->count() - 1)->widget();
  }
  lay_->addWidget(dynamic_);
  // The height depends on the new content, so the parent layout is told to ask for it again.
  updateGeometry();
}

// Asks the layout for the whole height, margins included, so rows of tiles and wrapped text are
// counted at the real width.
int CategoryGridSection::heightForWidth(int w) const { return layout()->totalHeightForWidth(w); }

QSize CategoryGridSection::sizeHint() const { return {360, heightForWidth(360)}; }

// ---- exclusive hero ----

namespace {
QWidget* statBox(const QString& value, const QString& label) {
  auto* w = new QWidget;
  w->setAttribute(Qt::WA_TranslucentBackground);
  w->setStyleSheet(QStringLiteral("background:%1;border:1px solid %2;border-radius:14px")
                       .arg(withAlphaPct(Qt::black, 25).name(QColor::HexArgb),
                            withAlphaPct(argb(0xFFD4AF37), 30).name(QColor::HexArgb)));
  // Makes the plain widget paint the background and border of its style sheet.
  w->setAttribute(Qt::WA_StyledBackground);
  auto* v = new QVBoxLayout(w);
  v->setContentsMargins(6, 8, 6, 8);
  v->setSpacing(0);
  auto* g = new GoldText(value, luxTextFont(20, 800));
  g->setObjectName(QStringLiteral("statValue"));
  v->addWidget(g, 0, Qt::AlignHCenter);
  auto* l = colourLabel(label, luxTextFont(10.5), argb(0xFFCFC7A8));
  // The box's rule has no selector and so reaches its children too. The label turns the border and
  // fill off again, and repeats its colour because a new style sheet replaces the one it had.
  l->setStyleSheet(colourRule(argb(0xFFCFC7A8)) + QStringLiteral(";border:none;background:transparent"));
  l->setAlignment(Qt::AlignCenter);
  v->addWidget(l);
  return w;
}

// The light band, drawn over the card; ignores the pointer.
class ShineBand : public QWidget {
 public:
  explicit ShineBand(ExclusiveHero* hero) : QWidget(hero), hero_(hero) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double v = hero_->shine();
    const double w = width(), h = height();
    // Start along x = 4v − 2.1, end along x = 4v − 0.9 (in card widths), diagonally.
    QLinearGradient g(QPointF((4 * v - 2.1) * w, 0), QPointF((4 * v - 0.9) * w, h));
    g.setColorAt(0.35, Qt::transparent);
    g.setColorAt(0.5, withAlphaPct(argb(0xFFFDE68A), 13));
    g.setColorAt(0.65, Qt::transparent);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 24, 24);
    p.fillPath(path, g);
  }

 private:
  ExclusiveHero* hero_;
};
}  // namespace

// Three layers are made as children: a faint crown, the content and the light band. Their places
// are set in resizeEvent. The driver is set up last, and showEvent starts it.
ExclusiveHero::ExclusiveHero(qint64 count, QWidget* parent) : PaintedWidget(parent), count_(count) {
  setObjectName(QStringLiteral("ExclusiveHero"));
  setAttribute(Qt::WA_TranslucentBackground);
  crown_ = new CategoryIcon(QStringLiteral("crown"), 170, true, std::nullopt, this);
  // The crown is dimmed to a tenth through an effect that it owns, so the icon itself needs no
  // notion of opacity.
  auto* fx = new QGraphicsOpacityEffect(crown_);
  fx->setOpacity(0.1);
  crown_->setGraphicsEffect(fx);
  crown_->setAttribute(Qt::WA_TransparentForMouseEvents);
  content_ = new QWidget(this);
  content_->setAttribute(Qt::WA_TranslucentBackground);
  auto* v = new QVBoxLayout(content_);
  v->setContentsMargins(18, 16, 18, 16);
  v->setSpacing(12);
  auto* top = new QHBoxLayout;
  top->addWidget(new SmallChip(QStringLiteral("ভেলুমান অরিজিনালস"), luxTextFont(10.5, 800), argb(0xFF1A1508),
                               argb(0xFFD4AF37)));
  top->addStretch(1);
  top->addWidget(new GoldText(QStringLiteral("✦ EXCLUSIVE ✦"), luxTextFont(10.5, 800), 2.0));
  v->addLayout(top);
  auto* mid = new QHBoxLayout;
  mid->setSpacing(14);
  mid->addWidget(new CategoryIconBadge(QStringLiteral("বিশেষ সংগ্রহ"), QStringLiteral("crown"),
                                       argb(0xFF8A6A12), 74, true, true),
                 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  texts->addWidget(
      new GoldText(QStringLiteral("প্রিমিয়াম এক্সক্লুসিভ সংগ্রহ"), categories::serif(Qt::white).font()));
  auto* line = new browse::ClampedText(
      QStringLiteral("যে বই শুধু ভেলুমানেই পাবেন — অন্য কোনো অ্যাপ, ওয়েবসাইট বা দোকানে নয়।"), luxTextFont(12.5),
      argb(0xFFE9E2C8), 3, 1.5);
  texts->addWidget(line);
  mid->addLayout(texts, 1);
  v->addLayout(mid);
  auto* stats = new QHBoxLayout;
  stats->setSpacing(10);
  stats->addWidget(statBox(countText(), QStringLiteral("টি এক্সক্লুসিভ বই")), 1);
  stats->addWidget(statBox(QStringLiteral("১০০%"), QStringLiteral("শুধু এখানে")), 1);
  stats->addWidget(statBox(QStringLiteral("✓"), QStringLiteral("অফলাইনেও পড়ুন")), 1);
  v->addLayout(stats);
  band_ = new ShineBand(this);
  driver(4200, AnimDriver::Mode::Repeat);
}

// A count below 1 shows a star in place of a zero.
QString ExclusiveHero::countText() const { return count_ < 1 ? QStringLiteral("✦") : toBn(count_); }

// The cast only reaches the driver from a const method; its value is read, not changed.
double ExclusiveHero::shine() const { return const_cast<ExclusiveHero*>(this)->driver()->value(); }

void ExclusiveHero::showEvent(QShowEvent* e) {
  PaintedWidget::showEvent(e);
  // Checked because a widget can be shown many times; a driver still running keeps its place.
  if (!driver()->isRunning()) driver()->start();
}

int ExclusiveHero::heightForWidth(int w) const {
  // The card is inset by 16 at each side and 8 above and below, so 32 comes off the width and 16
  // goes onto the height. A width of 380 leaves 348 for the content. These numbers must match the
  // inset in resizeEvent.
  return content_->layout()->totalHeightForWidth(std::max(0, w - 32)) + 16;
}

QSize ExclusiveHero::sizeHint() const { return {380, heightForWidth(380)}; }

void ExclusiveHero::resizeEvent(QResizeEvent*) {
  const QRect box = rect().adjusted(16, 8, -16, -8);
  content_->setGeometry(box);
  band_->setGeometry(box);
  // The 170-pixel crown starts 150 left of the card's right edge and 140 above its bottom, so it
  // hangs over the corner by about 20 and 30. It is then put behind the content, and the band in
  // front.
  crown_->setGeometry(box.right() - 150, box.bottom() - 140, 170, 170);
  crown_->lower();
  band_->raise();
}

void ExclusiveHero::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The same inset as the children's box plus half a pixel, which keeps the one-pixel edge sharp.
  // The margin left around the card gives the shadow room.
  const QRectF b = QRectF(rect()).adjusted(16.5, 8.5, -16.5, -8.5);
  paintBoxShadows(p, b, 24, {BoxShadow{withAlphaPct(argb(0xFFD4AF37), 22), QPointF(0, 10), 26, -8}});
  QLinearGradient g(b.topLeft(), b.bottomRight());
  g.setColorAt(0, argb(0xFF2A2008));
  g.setColorAt(0.55, argb(0xFF15110A));
  g.setColorAt(1, argb(0xFF0B0906));
  QPainterPath path;
  path.addRoundedRect(b, 24, 24);
  p.fillPath(path, g);
  p.save();
  p.setClipPath(path);
  // Centred on the top edge with a radius of half the width, the glow fades out as it reaches the
  // upper corners; the clip keeps it inside the rounded face.
  QRadialGradient glow(QPointF(b.center().x(), b.top()), b.width() * 0.5);
  glow.setColorAt(0, withAlphaPct(argb(0xFFD4AF37), 22));
  glow.setColorAt(1, withAlphaPct(argb(0xFFD4AF37), 0));
  p.fillRect(b, glow);
  p.restore();
  p.setPen(QPen(withAlphaPct(argb(0xFFD4AF37), 55), 1));
  p.drawPath(path);
}
