/*
 * Shows a header with a search box and a strip of sub-tabs above one list whose content follows
 * the page's state. rebuildBody() fills that list: search results while query_ is set, otherwise
 * the category grid, the exclusive hero with its feed, or a hero card with the tab's feed.
 * Handlers change query_, results_ or tab_ first and then call refreshPills() and rebuildBody().
 * buildAll() renews header and list when the theme changes, while the feeds, the search state and
 * the scroll offsets stay with the page.
 */
#include "browse_screen.h"
#include "core/ui/layouts.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "admin_categories_screen.h"
#include "book_slivers.h"
#include "browse_cards.h"
#include "browse_category_screen.h"
#include "categories_screen.h"
#include "core/ui/search_pause.h"
#include "core/ui/anim_driver.h"
#include "core/ui/busy_arc.h"
#include "core/ui/icon.h"
#include "core/ui/navigator.h"
#include "core/ui/paint.h"
#include "core/ui/page_guard.h"
#include "services/api_service.h"
#include "services/nav_requests.h"
#include "services/session.h"
#include "widgets/purchase/cart_button.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/press_feedback.h"
#include "widgets/colour_label.h"

// ---- sub-tab pill ----

SubTabPill::SubTabPill(const LuxColors& c, const QString& label, LuxGlyphType glyph,
                       const LuxGlyphPalette& palette, bool selected, std::function<void()> onTap,
                       QWidget* parent)
    : QWidget(parent),
      colors_(c),
      label_(label),
      palette_(palette),
      selected_(selected),
      onTap_(std::move(onTap)) {
  setAttribute(Qt::WA_TranslucentBackground);
  setCursor(Qt::PointingHandCursor);
  glyph_ =
      new LuxGlyph(glyph, palette, 16, false, selected, selected ? QColor(Qt::white) : palette.main, this);
  glyph_->setAttribute(Qt::WA_TransparentForMouseEvents);
  blend_ = new AnimDriver(this, 260, AnimDriver::Mode::Once);
  // Starts at the end of the blend, so a new pill is drawn settled in its state and only
  // setSelected() animates.
  blend_->setValue(1);
  setFixedSize(sizeHint());
}

// Adds up what paintEvent() draws: 8 before the circle, 26 for it, 8 to the text and 14 after it.
// The text is measured at weight 800, the heavier of the two used, so the fixed width still fits
// when the pill becomes selected. A label 60.2 wide gives 116.2, rounded up to 117.
QSize SubTabPill::sizeHint() const {
  const QFontMetricsF fm(luxTextFont(12.5, 800));
  return {int(std::ceil(8 + 26 + 8 + fm.horizontalAdvance(label_) + 14)), 46};
}

void SubTabPill::setSelected(bool on) {
  // Needed because refreshPills() calls this on every pill, and an unchanged one must not run its
  // blend again.
  if (on == selected_) return;
  selected_ = on;
  glyph_->setColor(on ? QColor(Qt::white) : palette_.main);
  glyph_->setAnimate(on);
  blend_->start();
  update();
}

void SubTabPill::resizeEvent(QResizeEvent*) {
  const QSize gs = glyph_->sizeHint();
  // 8 + 13 is the centre of the 26 wide circle that paintEvent() draws from x = 8.
  glyph_->setGeometry(8 + 13 - gs.width() / 2, height() / 2 - gs.height() / 2, gs.width(), gs.height());
}

// Draws the glass look and the coloured look over each other and fades between them, so a change
// of state never jumps.
void SubTabPill::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(1, 4, -1, -4);
  const double r = box.height() / 2;
  const double v = blend_->peek();
  // How selected it looks right now (ease-out cubic).
  const double e = 1 - std::pow(1 - v, 3);
  // The blend runs from 0 to 1 in both directions, so it is turned round for a pill being
  // deselected. Halfway, v = 0.5 gives e = 0.875: a pill being selected is 0.875 coloured, one
  // being deselected 0.125.
  const double sel = selected_ ? e : 1 - e;
  if (sel < 1) {
    p.setOpacity(1 - sel);
    p.setBrush(colors_.glass());
    p.setPen(QPen(colors_.border(), 1));
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), r, r);
  }
  if (sel > 0) {
    p.setOpacity(sel);
    paintBoxShadows(p, box, r, {BoxShadow{withAlphaPct(palette_.main, 45), QPointF(0, 3), 8, -2}});
    QLinearGradient g(box.topLeft(), box.bottomRight());
    g.setColorAt(0, palette_.main);
    g.setColorAt(1, palette_.second);
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(box, r, r);
  }
  p.setOpacity(1);
  const QRectF circle(8, height() / 2.0 - 13, 26, 26);
  p.setPen(Qt::NoPen);
  p.setBrush(
      lerpColor(withAlphaPct(palette_.main, colors_.isDark ? 18 : 10), withAlphaPct(Qt::white, 22), sel));
  p.drawEllipse(circle);
  // The weight switches at once, while the colours follow the blend.
  p.setFont(luxTextFont(12.5, selected_ ? 800 : 600));
  p.setPen(lerpColor(colors_.textSoft(), Qt::white, sel));
  p.drawText(QRectF(circle.right() + 8, 0, width() - circle.right() - 8, height()),
             Qt::AlignLeft | Qt::AlignVCenter, label_);
}

void SubTabPill::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return e->ignore();
  down_ = true;
  e->accept();
}

void SubTabPill::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !down_) return e->ignore();
  down_ = false;
  e->accept();
  // Releasing outside the pill cancels the tap, as with an ordinary button.
  if (rect().contains(e->position().toPoint()) && onTap_) onTap_();
}

// ---- page ----

namespace {

// The coloured card above a feed.
class FeedHeroCard : public QWidget {
 public:
  FeedHeroCard(const LuxGlyphPalette& colors) : colors_(colors) {
    setAttribute(Qt::WA_TranslucentBackground);
    aurora_ = new browse::Aurora(this);
    big_ = new LuxGlyph(LuxGlyphType::book, colors, 120, false, false, withAlphaPct(Qt::white, 18), this);
  }
  void setGlyph(LuxGlyphType t) { big_->setType(t); }
  // The visible card without its shadow margin. makeFeedHero() builds its content margins on the
  // same four insets.
  QRectF box() const { return QRectF(rect()).adjusted(16, 6, -16, -12); }

 protected:
  void resizeEvent(QResizeEvent*) override {
    const QRect b = box().toRect();
    aurora_->setGeometry(b);
    // The big glyph is cut by the card's bottom-right corner.
    const QSize s = big_->sizeHint();
    // Pushes the glyph past the corner. With the card's right edge at 315 and a hint 120 wide, x
    // is 225 and the glyph reaches about 30 beyond the edge.
    big_->setGeometry(b.right() - s.width() + 30, b.bottom() - s.height() + 34, s.width(), s.height());
    QPainterPath clip;
    // A child widget is clipped to its parent's rectangle, not to the rounded card the parent
    // paints, so the overhang has to be masked. The mask is in the glyph's own coordinates, hence
    // the shift by its position.
    clip.addRoundedRect(QRectF(b.translated(-big_->pos())), 26, 26);
    big_->setMask(QRegion(clip.toFillPolygon().toPolygon()));
    aurora_->lower();
    big_->stackUnder(aurora_);
    aurora_->stackUnder(big_);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF b = box();
    paintBoxShadows(p, b, 26, {BoxShadow{withAlphaPct(colors_.main, 40), QPointF(0, 8), 22, -6}});
    QLinearGradient g(b.topLeft(), b.bottomRight());
    g.setColorAt(0, lerpColor(colors_.main, Qt::black, 0.15));
    g.setColorAt(1, colors_.second);
    QPainterPath path;
    path.addRoundedRect(b, 26, 26);
    p.fillPath(path, g);
  }

 private:
  LuxGlyphPalette colors_;
  browse::Aurora* aurora_;
  LuxGlyph* big_;
};

// The results of a search as cards.
class ResultsView : public QWidget {
 public:
  // Each card is wrapped in a fade: cards_ keeps the cards for resultCard(), slots_ the wrappers
  // that are laid out. The form is fixed here, which is why the page rebuilds the results when the
  // list mode changes.
  ResultsView(const QList<Json>& rows, const LuxColors& c, bool listForm) : list_(listForm) {
    setAttribute(Qt::WA_TranslucentBackground);
    for (int i = 0; i < rows.size(); ++i) {
      auto* card = new browse::BrowseBookCard(rows[i], c, listForm);
      cards_ << card;
      // The step starts again after every six cards, so late cards in a long result do not wait
      // longer and longer.
      auto* fade = new LuxFade(card, i % 6, this);
      slots_ << fade;
    }
  }
  QList<browse::BrowseBookCard*> cards_;
  bool hasHeightForWidth() const override { return true; }
  // Uses the same geometry as resizeEvent(), so the height asked for always fits the rows that are
  // placed.
  int heightForWidth(int w) const override { return geometryAt(w).height(int(slots_.size()), w); }
  QSize sizeHint() const override { return {400, heightForWidth(400)}; }

 protected:
  // Borrows the sizes of the feed lists, so search results line up like the books of a sub-tab.
  GridGeometry geometryAt(int w) const {
    return list_ ? browse::BookSlivers::listAt(w) : browse::BookSlivers::gridAt(w);
  }
  void resizeEvent(QResizeEvent*) override {
    const GridGeometry g = geometryAt(width());
    const double cw = g.cellWidth(width());
    for (int i = 0; i < slots_.size(); ++i) {
      // Fills row by row. With two columns, card 5 lands in row 2, column 1, both counted from 0.
      const int row = i / g.columns, col = i % g.columns;
      slots_[i]->setGeometry(int(g.margins.left() + col * (cw + g.columnGap)),
                             int(g.margins.top() + row * (g.cellHeight + g.rowGap)), int(cw),
                             int(g.cellHeight));
    }
  }

 private:
  bool list_;
  QList<QWidget*> slots_;
};

// A glass box with one centred line.
class GlassNote : public QWidget {
 public:
  GlassNote(const LuxColors& c, const QString& text) : colors_(c) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(40, 40, 40, 40);
    auto* l = colourLabel(text, luxSerif(c.text(), 15).font(), c.text());
    l->setAlignment(Qt::AlignCenter);
    l->setObjectName(QStringLiteral("noResultsText"));
    v->addWidget(l);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The box is inset from the widget, and the 40 wide content margins keep the text well inside
    // it.
    browse::paintGlass(p, colors_, QRectF(rect()).adjusted(16, 8, -16, -8), 18);
  }

 private:
  LuxColors colors_;
};

// Draws an icon into a transparent pixmap for QAction, which needs a QIcon. With tile and c, the
// pixmap is a 30 by 30 gradient square holding a white icon of the given size, and colour is not
// used.
QPixmap iconPixmap(const QString& name, const QColor& colour, int size, bool tile = false,
                   const LuxColors* c = nullptr) {
  QPixmap pm(tile ? 30 : size, tile ? 30 : size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  if (tile && c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c->grad(QRectF(0, 0, 30, 30)));
    p.drawRoundedRect(QRectF(0, 0, 30, 30), 9, 9);
    drawIcon(p, QRectF(0, 0, 30, 30), name, Qt::white, size);
  } else {
    drawIcon(p, QRectF(0, 0, size, size), name, colour, size);
  }
  return pm;
}

}  // namespace

// The order is the order of the pills, and subTabKeys(), refreshPills() and tabButton() depend on
// it by index. "categories" and "exclusive" have no title or subtitle because rebuildBody() gives
// them bodies without the feed hero card.
const QList<BrowseScreen::SubTab>& BrowseScreen::subTabs() {
  static const QList<SubTab> t = {
      {QStringLiteral("categories"),
       QStringLiteral("ক্যাটাগরিগুলো"),
       {},
       {},
       LuxGlyphType::compass,
       LuxGlyphPalette::indigo},
      {QStringLiteral("exclusive"),
       QStringLiteral("✦ এক্সক্লুসিভ"),
       {},
       {},
       LuxGlyphType::crown,
       LuxGlyphPalette::gold},
      {QStringLiteral("audio"), QStringLiteral("অডিও বুক"), QStringLiteral("অডিও বুক"),
       QStringLiteral("চোখ বিশ্রামে, গল্প চলতে থাকে — শুনুন যেকোনো সময়"), LuxGlyphType::headphones,
       LuxGlyphPalette::violet},
      {QStringLiteral("new"), QStringLiteral("নতুন এসেছে"), QStringLiteral("নতুন এসেছে"),
       QStringLiteral("সদ্য প্রকাশিত রোমান্স, থ্রিলার ও গল্পগ্রন্থ"), LuxGlyphType::sparkle, LuxGlyphPalette::teal},
      {QStringLiteral("top_rated"), QStringLiteral("সেরা রেটিং"), QStringLiteral("পাঠকদের সেরা রেটিং"),
       QStringLiteral("রেটিংয়ে সবার উপরে থাকা বইগুলো"), LuxGlyphType::star, LuxGlyphPalette::amber},
      {QStringLiteral("budget"), QStringLiteral("স্বল্পদামী"), QStringLiteral("স্বল্পদামী সেরা সংগ্রহ"),
       QStringLiteral("মাত্র ৳২০ বা তার কম দামে জনপ্রিয় বই"), LuxGlyphType::bag, LuxGlyphPalette::green},
      {QStringLiteral("weekly"), QStringLiteral("সপ্তাহে জনপ্রিয়"), QStringLiteral("সপ্তাহে জনপ্রিয়"),
       QStringLiteral("এই সপ্তাহে পাঠকদের পছন্দের শীর্ষে থাকা বইগুলো"), LuxGlyphType::flame,
       LuxGlyphPalette::orange},
      {QStringLiteral("free"), QStringLiteral("সেরা ফ্রি বই"), QStringLiteral("সেরা ফ্রি বই"),
       QStringLiteral("কোনো খরচ ছাড়াই পড়ুন চমৎকার সব গল্প"), LuxGlyphType::heart, LuxGlyphPalette::pink},
  };
  return t;
}

const QStringList& BrowseScreen::subTabKeys() {
  static const QStringList keys = [] {
    QStringList k;
    for (const SubTab& t : subTabs()) k << t.key;
    return k;
  }();
  return keys;
}

BrowseScreen::SubTab BrowseScreen::subTabOf(const QString& key) {
  for (const SubTab& t : subTabs())
    if (t.key == key) return t;
  // An unknown key still gives a usable tab, with the key itself as its label and empty hero
  // texts.
  return SubTab{key, key, {}, {}, LuxGlyphType::book, LuxGlyphPalette::indigo};
}

// layout_ starts with the last known layout, so staff rights and the exclusive count can show
// before _loadLayout() has its answer. The pause callback reads the box when it fires, not when it
// was started, so it picks up the latest text and the search_ of the current header.
BrowseScreen::BrowseScreen()
    : layout_(BrowseApi::lastLayout),
      pause_(new SearchPause(kSearchPauseMs, this,
                             [this]() { _runSearch(search_ ? search_->text().trimmed() : QString()); })),
      offsets_(new ScrollOffsetStore(this)) {
  setObjectName(QStringLiteral("BrowseScreen"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  buildAll();
  _loadLayout();
  BrowseSaved::seed();
  NavRequests::browseSubTab.listen(this, [this](const std::optional<QString>&) { _onSubTabRequest(); });
  // Picks up a request that was set before this page existed and that the listener therefore
  // missed.
  _onSubTabRequest();
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) { buildAll(); });
  browse::listMode.listen(this, [this](const bool&) {
    // Only the results view is given its form when it is made, so only an active search needs a
    // rebuild here.
    if (!query_.isEmpty()) rebuildBody();
  });
}

BrowseScreen::~BrowseScreen() {
  // Stopped first so that no search starts while the page is being taken down.
  pause_->stop();
  for (auto& [key, feed] : feeds_) feed->dispose();
}

// "exclusive" and "audio" are mode "new" with an extra restriction. The map uses the tab's key, so
// these two and the "new" tab have three separate feeds, each with its own books.
Feed* BrowseScreen::_feed(const QString& key) {
  if (auto it = feeds_.find(key); it != feeds_.end()) return it->second;
  FeedQuery q;
  QString mode = key;
  if (key == QLatin1String("exclusive")) {
    mode = QStringLiteral("new");
    q.exclusiveOnly = true;
  } else if (key == QLatin1String("audio")) {
    mode = QStringLiteral("new");
    q.audioOnly = true;
  }
  auto* f = new Feed(mode, q, this);
  feeds_[key] = f;
  return f;
}

Feed* BrowseScreen::feedIfMade(const QString& key) const {
  auto it = feeds_.find(key);
  return it == feeds_.end() ? nullptr : it->second;
}

// Either source is enough: a layout that does not grant the right cannot take it from an admin or
// sub_admin.
bool BrowseScreen::_canManage() const {
  if (layout_ && isTrue(json::at(*layout_, "can_manage"))) return true;
  const QString role = sessionUser ? sessionUser->role() : QString();
  return role == QLatin1String("admin") || role == QLatin1String("sub_admin");
}

SubTabPill* BrowseScreen::tabButton(const QString& key) const {
  const qsizetype i = subTabKeys().indexOf(key);
  return i >= 0 && i < pills_.size() ? pills_[i] : nullptr;
}

QWidget* BrowseScreen::staffBar() const {
  // Asks about visibility relative to the holder, so the answer depends on the right to manage and
  // not on whether the page itself is on screen.
  return staffBar_ && staffBar_->isVisibleTo(staffHolder_) ? staffBar_ : nullptr;
}

browse::BrowseBookCard* BrowseScreen::resultCard(int i) const {
  // The section is -1 unless results are in the list, which rules out the other tabs, the spinner
  // and the no-results note.
  if (resultsSection_ < 0 || !list_) return nullptr;
  auto* v = dynamic_cast<ResultsView*>(list_->itemWidget(resultsSection_, 0));
  return v && i >= 0 && i < v->cards_.size() ? v->cards_[i] : nullptr;
}

// Runs from the constructor and from a pull to refresh on the categories tab.
QCoro::Task<> BrowseScreen::_loadLayout() {
  const PageGuard guard(this);
  const ApiReply r = co_await BrowseApi::getLayout();
  if (!guard) co_return;
  if (r.success()) {
    layout_ = r.data;
    // The staff bar is only shown or hidden in place, so the grid below it is not rebuilt.
    updateStaffBar();
    // The exclusive hero takes its count when it is made, so a new count needs a new body. During
    // a search the hero is not shown, and the next rebuild reads layout_ anyway.
    if (tab_ == QLatin1String("exclusive") && query_.isEmpty()) rebuildBody();
    co_return;
  }
  co_await BrowseApi::getCounts();
}

void BrowseScreen::_onSubTabRequest() {
  const std::optional<QString> key = NavRequests::browseSubTab.value();
  if (!key) return;
  // Taken out before it is handled, so one request is acted on once. If this write calls the
  // listener again, it finds no value and returns.
  NavRequests::browseSubTab.set(std::nullopt);
  // An unknown key is dropped, but it has been used up all the same.
  if (!subTabKeys().contains(*key)) return;
  // After the current frame: the request may come while the page is being built.
  QTimer::singleShot(0, this, [this, k = *key]() {
    if (!query_.isEmpty() || (search_ && !search_->text().isEmpty())) {
      pause_->stop();
      // Without the blocker, clear() would reach _onSearch(), which starts the pause again and
      // rebuilds the body a second time.
      const QSignalBlocker block(search_);
      search_->clear();
      query_.clear();
      results_.clear();
      // Makes a search still on its way out of date, so its reply cannot bring results back after
      // the tab has changed.
      ++searchSeq_;
      searching_ = false;
    }
    // The list shown until now returns to its top.
    if (list_) list_->setOffset(0);
    // Set after the offset reset, while the list still belongs to the old tab. Unlike _setTab(),
    // there is no early return: a request for the current tab also goes to the top.
    tab_ = k;
    refreshPills();
    rebuildBody();
  });
}

void BrowseScreen::_setTab(const QString& key) {
  if (key == tab_) return;
  tab_ = key;
  refreshPills();
  rebuildBody();
}

// Each keystroke starts the pause afresh, so the search runs only once typing rests.
void BrowseScreen::_onSearch(const QString& text) {
  pause_->restart();
  if (clear_) clear_->setVisible(!query_.isEmpty() || !text.isEmpty());
  // An emptied box, or one with only spaces, ends the search at once instead of after the pause.
  // When the pause then fires, _runSearch() finds no active query and skips the rebuild.
  if (text.trimmed().isEmpty() && !query_.isEmpty()) {
    query_.clear();
    results_.clear();
    refreshPills();
    rebuildBody();
  }
}

// The text is taken by value because the coroutine needs it after suspending, and _refresh()
// passes query_, which this method assigns and which may be cleared meanwhile.
QCoro::Task<> BrowseScreen::_runSearch(QString text) {
  if (text.isEmpty()) {
    const bool wasActive = !query_.isEmpty();
    query_.clear();
    results_.clear();
    searching_ = false;
    // The button stays as long as the box holds anything, even spaces that count as no query.
    if (clear_) clear_->setVisible(search_ && !search_->text().isEmpty());
    if (wasActive) {
      refreshPills();
      rebuildBody();
    }
    co_return;
  }
  // Tied to searchSeq_, so a newer search ends an older one: a slow reply for "ab" cannot replace
  // the results for "abc".
  const PageGuard guard = PageGuard::newLoad(this, searchSeq_);
  // Setting query_ is what switches the body to search and leaves all pills unselected. With
  // searching_ set, this first rebuild shows the spinner.
  query_ = text;
  searching_ = true;
  if (clear_) clear_->setVisible(true);
  refreshPills();
  rebuildBody();
  const ApiReply r = co_await ApiService::searchStories(text);
  if (!guard) co_return;
  searching_ = false;
  results_.clear();
  const Json& stories = r["stories"];
  // Entries that are not objects are skipped and not counted in the result line. A reply without
  // success or without an array leaves results_ empty, which gives the no-results note.
  if (r.success() && stories.is_array())
    for (const Json& s : stories)
      if (s.is_object()) results_ << s;
  rebuildBody();
}

// Repeats whatever the list shows now: the search, the layout and grid, or the tab's feed. The
// list gets the task back from its refresh callback.
QCoro::Task<> BrowseScreen::_refresh() {
  const PageGuard guard(this);
  if (!query_.isEmpty()) {
    co_await _runSearch(query_);
    co_return;
  }
  if (tab_ == QLatin1String("categories")) {
    // The grid may be replaced while the layout loads, for example by a theme change, so it is
    // held by a pointer that turns null with it.
    QPointer<CategoryGridSection> g = grid_;
    co_await _loadLayout();
    if (!guard) co_return;
    if (g) co_await g->reload();
    co_return;
  }
  QPointer<Feed> f = _feed(tab_);
  co_await f->load(true);
}

QCoro::Task<> BrowseScreen::_openManager() {
  const PageGuard guard(this);
  Navigator* nav = Navigator::of(this);
  if (!nav) co_return;
  // Continues only when the pushed page is done, and by then this page may be gone too, hence the
  // guard.
  co_await nav->push(new AdminCategoriesScreen);
  if (!guard) co_return;
  // Changed or not, the grid asks again.
  if (grid_) grid_->reload();
}

// Pairs pills_ with the tab keys by index. While a search is active no pill is selected, though
// tab_ still remembers where to return.
void BrowseScreen::refreshPills() {
  for (qsizetype i = 0; i < pills_.size(); ++i)
    pills_[i]->setSelected(query_.isEmpty() && subTabKeys()[i] == tab_);
}

// One key per tab, such as "browse_audio", so each tab has its own saved scroll position.
QString BrowseScreen::storageKey() const {
  if (tab_ == QLatin1String("categories")) return QStringLiteral("browse_categories");
  if (tab_ == QLatin1String("exclusive")) return QStringLiteral("browse_exclusive");
  return QStringLiteral("browse_") + tab_;
}

// Makes the whole tree again with the current colours. offsets_ belongs to the page, so the new
// list can take up the saved place of its tab.
void BrowseScreen::buildAll() {
  const LuxColors c = LuxColors::current();
  // Must be read before makeHeader() replaces search_ with an empty box.
  const QString text = search_ ? search_->text() : QString();
  if (root_) {
    // The old tree lives on until the event loop runs, so it is hidden to keep it from showing
    // beside the new one.
    root_->hide();
    root_->deleteLater();
    list_ = nullptr;
  }
  pills_.clear();
  QBoxLayout* col = nullptr;
  auto* column = layoutBox(&col, true, 0);
  col->addWidget(makeHeader(c));
  if (!text.isEmpty()) {
    // search_ is the new box by now and already connected. Unblocked, setting the text would count
    // as typing and start another search.
    const QSignalBlocker block(search_);
    search_->setText(text);
  }
  list_ = new ScrollList;
  list_->setObjectName(QStringLiteral("browseList"));
  list_->setIndicatorColour(c.accent());
  list_->setStyleSheet(luxScrollBarCss(c));
  list_->setOnRefresh([this]() { return _refresh(); });
  col->addWidget(list_, 1);
  root_ = new LuxAmbient(c, column);
  layout()->addWidget(root_);
  slivers_ = nullptr;
  rebuildBody();
}

QWidget* BrowseScreen::makeHeader(const LuxColors& c) {
  QBoxLayout* v = nullptr;
  auto* header = layoutBox(&v, true, 12, QMargins(16, 12, 16, 6));
  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  row->addWidget(new LuxGlyph(LuxGlyphType::compass, LuxGlyphPalette::indigo, 46, true, true));
  auto* titles = new QVBoxLayout;
  titles->setSpacing(0);
  titles->addWidget(
      colourLabel(QStringLiteral("ব্রাউজ"), luxSerif(c.text(), 25, {.height = 1.1}).font(), c.text()));
  titles->addWidget(
      colourLabel(QStringLiteral("গল্পের অসীম জগৎ ঘুরে দেখুন"), luxTextFont(11.5, 600), c.textMuted()));
  row->addLayout(titles, 1);
  row->addWidget(new CartButton(c));
  v->addLayout(row);

  search_ = new QLineEdit;
  search_->setObjectName(QStringLiteral("browseSearch"));
  search_->setPlaceholderText(QStringLiteral("বই, লেখক বা ক্যাটাগরি খুঁজুন..."));
  search_->setFont(luxTextFont(13.5));
  search_->setMinimumHeight(50);
  const QString fill =
      c.isDark ? withAlphaPct(Qt::white, 6).name(QColor::HexArgb) : QStringLiteral("#ffffff");
  search_->setStyleSheet(
      QStringLiteral("QLineEdit{background:%1;border:1px solid %2;border-radius:18px;padding:0 8px;color:%3}"
                     "QLineEdit:focus{border:1.4px solid %4}")
          .arg(fill, c.border().name(QColor::HexArgb), c.text().name(),
               withAlphaPct(c.accent(), 60).name(QColor::HexArgb)));
  QPalette sp = search_->palette();
  sp.setColor(QPalette::PlaceholderText, c.textMuted());
  search_->setPalette(sp);
  // The 30 pixel gradient tile takes its colours from the theme, so it is drawn again with each
  // header.
  search_->addAction(QIcon(iconPixmap(QStringLiteral("search"), Qt::white, 17, true, &c)),
                     QLineEdit::LeadingPosition);
  clear_ = search_->addAction(QIcon(iconPixmap(QStringLiteral("close"), c.textMuted(), 18)),
                              QLineEdit::TrailingPosition);
  clear_->setObjectName(QStringLiteral("clearSearch"));
  clear_->setVisible(!query_.isEmpty());
  connect(clear_, &QAction::triggered, this, [this]() {
    // A running pause would only repeat the empty search that is started by hand below.
    pause_->stop();
    {
      const QSignalBlocker block(search_);
      search_->clear();
    }
    search_->clearFocus();
    _runSearch(QString());
  });
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& t) { _onSearch(t); });
  connect(search_, &QLineEdit::returnPressed, this, [this]() {
    // Return searches at once. Without the stop, the pause would fire afterwards and search for
    // the same text again.
    pause_->stop();
    _runSearch(search_->text().trimmed());
  });
  v->addWidget(search_);

  QBoxLayout* sl = nullptr;

  auto* strip = layoutBox(&sl, false, 8);
  for (const SubTab& t : subTabs()) {
    QString label = t.label;
    // The star and the space are two characters, and the pill shows its own crown glyph in their
    // place.
    if (label.startsWith(QStringLiteral("✦ "))) label = label.mid(2);
    auto* pill =
        new SubTabPill(c, label, t.glyph, t.colors, query_.isEmpty() && t.key == tab_, [this, k = t.key]() {
          // A tap first ends an active search.
          if (!query_.isEmpty() || !search_->text().isEmpty()) {
            pause_->stop();
            {
              const QSignalBlocker block(search_);
              search_->clear();
            }
            // This rebuilds the body for the old tab_ and selects its pill again. If that is the
            // tapped tab, _setTab() then has nothing left to do.
            _runSearch(QString());
          }
          _setTab(k);
        });
    pill->setObjectName(QStringLiteral("tab_") + t.key);
    pills_ << pill;
    sl->addWidget(pill);
  }
  sl->addStretch(1);
  QScrollArea* scroller = browse::stripScroller(strip);
  // The same 46 as the height in SubTabPill::sizeHint().
  scroller->setFixedHeight(46);
  v->addWidget(scroller);
  return header;
}

void BrowseScreen::updateStaffBar() {
  // Both are null unless the categories body is shown; on other tabs the right is read when that
  // body is next built.
  if (!staffHolder_ || !staffBar_) return;
  staffBar_->setVisible(_canManage());
  // The holder's height changes with the bar, so its layout has to ask for it again.
  staffHolder_->updateGeometry();
}

QWidget* BrowseScreen::makeFeedHero(const LuxColors& c, const SubTab& t) {
  auto* card = new FeedHeroCard(t.colors);
  card->setGlyph(t.glyph);
  card->setObjectName(QStringLiteral("feedHero"));
  auto* row = new QHBoxLayout(card);
  // The first number of each pair is the inset from FeedHeroCard::box(), the second the padding
  // inside the card.
  row->setContentsMargins(16 + 16, 6 + 18, 16 + 16, 12 + 18);
  row->setSpacing(12);
  auto* box = new QWidget;
  box->setFixedSize(54, 54);
  box->setStyleSheet(QStringLiteral("background:%1;border:1px solid %2;border-radius:16px")
                         .arg(withAlphaPct(Qt::white, 20).name(QColor::HexArgb),
                              withAlphaPct(Qt::white, 30).name(QColor::HexArgb)));
  auto* bl = new QVBoxLayout(box);
  bl->setContentsMargins(0, 0, 0, 0);
  bl->addWidget(new LuxGlyph(t.glyph, t.colors, 30, false, true, QColor(Qt::white)), 0, Qt::AlignCenter);
  row->addWidget(box);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(colourLabel(t.title, luxSerif(Qt::white, 18, {.weight = 800}).font(), Qt::white));
  auto* sub = new browse::ClampedText(t.subtitle, luxTextFont(12), withAlphaPct(Qt::white, 85), 2, 1.4);
  texts->addWidget(sub);
  row->addLayout(texts, 1);
  row->addWidget(new browse::ViewToggleButton(c, true), 0, Qt::AlignVCenter);
  return card;
}

// Empties the list and fills it for the current state. It reads only fields, so callers must set
// query_, searching_, results_ and tab_ before calling it.
void BrowseScreen::rebuildBody() {
  if (!list_) return;
  const LuxColors c = LuxColors::current();
  // The old sub-tab keeps the place it had; the new one comes back to its own.
  list_->setStorage(nullptr, {});
  list_->clear();
  // The slivers work on list_ and are not among its widgets, so clearing the list does not remove
  // them.
  delete slivers_;
  slivers_ = nullptr;
  list_->setPaging(0, {});
  // Everything these pointed to went with the list. Code that runs later, such as updateStaffBar()
  // or _openManager(), checks for null instead of touching a dead widget.
  grid_ = nullptr;
  staffHolder_ = nullptr;
  staffBar_ = nullptr;
  allKinds_ = nullptr;
  hero_ = nullptr;
  resultLine_ = nullptr;
  noResults_ = nullptr;
  // Back to "no results shown" until the search branch below sets a real section.
  resultsSection_ = -1;

  if (!query_.isEmpty()) {
    const QString quoted = u'"' + query_ + u'"';
    const QString line = searching_ ? quoted + QStringLiteral(" খোঁজা হচ্ছে…")
                                    : quoted + QStringLiteral(" এর জন্য ফলাফল (") +
                                          toBn(qint64(results_.size())) + QStringLiteral("টি)");
    auto* holder = new QWidget;
    holder->setAttribute(Qt::WA_TranslucentBackground);
    auto* hl = new QVBoxLayout(holder);
    hl->setContentsMargins(18, 6, 18, 8);
    resultLine_ = colourLabel(line, luxTextFont(12), c.textMuted());
    resultLine_->setObjectName(QStringLiteral("resultLine"));
    hl->addWidget(resultLine_);
    list_->addWidget(holder);
    if (searching_) {
      auto* arc = new BusyArc(c.accent(), 2.5, 32);
      arc->setObjectName(QStringLiteral("searchSpinner"));
      arc->setFixedHeight(120);
      list_->addWidget(arc);
    } else if (results_.isEmpty()) {
      noResults_ = new GlassNote(c, kNoResults);
      noResults_->setObjectName(QStringLiteral("noResults"));
      list_->addWidget(noResults_);
    } else {
      // resultCard() needs the section number to find the cards again.
      resultsSection_ = list_->addWidget(new ResultsView(results_, c, browse::listMode.value()));
    }
    // Leaves before setStorage(), so scrolling through results does not overwrite the saved place
    // of the tab underneath.
    return;
  }

  if (tab_ == QLatin1String("categories")) {
    staffHolder_ = new QWidget;
    staffHolder_->setAttribute(Qt::WA_TranslucentBackground);
    auto* sh = new QVBoxLayout(staffHolder_);
    sh->setContentsMargins(16, 6, 16, 0);
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("staffBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#staffBar{background:%1;border:1px solid %2;border-radius:14px}")
                           .arg(withAlphaPct(c.accent(), 10).name(QColor::HexArgb),
                                withAlphaPct(c.accent(), 40).name(QColor::HexArgb)));
    auto* bl = new QHBoxLayout(bar);
    bl->setContentsMargins(14, 10, 12, 10);
    bl->setSpacing(10);
    bl->addWidget(new Icon(QStringLiteral("tune"), 18, c.accentText()));
    bl->addWidget(colourLabel(kStaffBar, luxTextFont(12.5, 700), c.accentText()), 1);
    bl->addWidget(new Icon(QStringLiteral("chevron_right"), 18, c.accentText()));
    auto* press = new PressFeedback(
        bar, [this]() { _openManager(); }, c.bg());
    press->setObjectName(QStringLiteral("staffBarPress"));
    staffBar_ = press;
    sh->addWidget(press);
    // The bar is built for everyone and hidden without the right, so a later layout reply can show
    // it without a rebuild.
    press->setVisible(_canManage());
    list_->addWidget(staffHolder_);
    grid_ = new CategoryGridSection(c);
    list_->addWidget(grid_);
    auto* allHolder = new QWidget;
    allHolder->setAttribute(Qt::WA_TranslucentBackground);
    auto* al = new QVBoxLayout(allHolder);
    al->setContentsMargins(16, 4, 16, 24);
    auto* button = new LuxGradientButton(
        c, kAllKinds,
        {.icon = QStringLiteral("menu_book"), .onTap = [this]() {
           // Only name, icon, colours and the all flag are given. With no category id, tag or
           // count, the opened page shows books of every kind and loads the total itself.
           BrowseItem all{
               QStringLiteral("সব ধরন"), QStringLiteral("🌈"), {argb(0xFFC9A227), argb(0xFF3A2A00)}, true};
           if (Navigator* nav = Navigator::of(this)) nav->push(new BrowseCategoryPage(all));
         }});
    button->setObjectName(QStringLiteral("allKinds"));
    allKinds_ = button;
    al->addWidget(button);
    list_->addWidget(allHolder);
    // Comes after the content, since a saved offset can only be restored in a list that has
    // something to scroll.
    list_->setStorage(offsets_, storageKey());
    return;
  }

  Feed* feed = _feed(tab_);
  // The feed may have been started on an earlier visit; its books are kept, so coming back to a
  // tab shows them again.
  feed->ensureStarted();
  if (tab_ == QLatin1String("exclusive")) {
    // Without a layout the count is 0; _loadLayout() rebuilds this body when one arrives.
    const qint64 count = layout_ ? wholeNumberOf(json::of(asText(json::at(*layout_, "exclusive_count")))) : 0;
    hero_ = new ExclusiveHero(count);
    list_->addWidget(hero_);
    QBoxLayout* hl = nullptr;
    auto* heading = layoutBox(&hl, false, 10, QMargins(16, 10, 16, 8));
    auto* accentBar = new QWidget;
    accentBar->setFixedSize(4, 20);
    accentBar->setStyleSheet(QStringLiteral("background:%1;border-radius:2px").arg(c.accent().name()));
    hl->addWidget(accentBar);
    hl->addWidget(colourLabel(QStringLiteral("এক্সক্লুসিভ বইসমূহ"), browse::serif(c.text(), 16).font(), c.text()),
                  1);
    hl->addWidget(new browse::ViewToggleButton(c, false));
    list_->addWidget(heading);
    // The 2 matches the hero and the heading added above the books. The other tabs have only the
    // hero card, hence 1 there; a widget added above must raise the number.
    slivers_ = new browse::BookSlivers(list_, 2, c, QStringLiteral("এখনো কোনো এক্সক্লুসিভ বই নেই"), this);
  } else {
    list_->addWidget(makeFeedHero(c, subTabOf(tab_)));
    slivers_ = new browse::BookSlivers(list_, 1, c, browse::BookSlivers::kEmptyText, this);
  }
  slivers_->setFeed(feed);
  // As on the categories tab, the saved place is attached only once the books are in the list.
  list_->setStorage(offsets_, storageKey());
}
