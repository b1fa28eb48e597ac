/*
 * Builds the page for one category, one tag or all kinds, and keeps it in step with the theme, the
 * chosen pill and the book count. build() throws the widget tree away and makes a new one from
 * item_, filter_, feeds_ and count_, which outlive it, so a theme change loses neither the pill
 * nor the loaded books. _setFilter() keeps the tree and swaps the feed under the same list. The
 * count takes its own path: the constructor or loadCounts() sets count_, then applyCount() shows
 * it in the header and the spotlight.
 */
#include "browse_category_screen.h"
#include "core/ui/layouts.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "book_slivers.h"
#include "browse_cards.h"
#include "core/ui/navigator.h"
#include "core/ui/paint.h"
#include "core/ui/page_guard.h"
#include "services/browse_api.h"
#include "services/taxonomy_api.h"
#include "widgets/icons/category_icons.h"
#include "widgets/lux/lux_icons.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/colour_label.h"

namespace {

// The header's count chip: the count-up on the accent gradient.
class CountChip : public QWidget {
 public:
  CountChip(const LuxColors& c, qint64 count) : colors_(c) {
    setObjectName(QStringLiteral("countChip"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(9, 2, 9, 2);
    label_ = new LuxCountUp(count, luxTextFont(11, 800), Qt::white, QStringLiteral("টি বই"),
                            [](qint64 n) { return luxBn(n); });
    lay->addWidget(label_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  // Public so that applyCount() can set a new number on a chip that already exists.
  LuxCountUp* label_;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colors_.grad(rect()));
    p.drawRoundedRect(rect(), height() / 2.0, height() / 2.0);
  }

 private:
  LuxColors colors_;
};

// The spotlight card: the item's colour darkened into near-black violet, its border and shadow,
// with the drifting light behind the content.
class SpotlightCard : public QWidget {
 public:
  SpotlightCard(const QColor& first, bool dark) : first_(first), dark_(dark) {
    setAttribute(Qt::WA_TranslucentBackground);
    aurora_ = new browse::Aurora(this);
  }

 protected:
  // The visible card inside the widget. The margin around it leaves room for the shadow, and
  // makeSpotlight() repeats the same 16, 8, 16 and 10 in its content margins, so change both
  // together.
  QRectF box() const { return QRectF(rect()).adjusted(16, 8, -16, -10); }
  void resizeEvent(QResizeEvent*) override { aurora_->setGeometry(box().toRect()); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF b = box();
    paintBoxShadows(p, b, 24, {BoxShadow{withAlphaPct(first_, dark_ ? 40 : 22), QPointF(0, 8), 22, -6}});
    QLinearGradient g(b.topLeft(), b.bottomRight());
    g.setColorAt(0, lerpColor(first_, Qt::black, 0.35));
    g.setColorAt(1, argb(0xFF120E22));
    QPainterPath path;
    path.addRoundedRect(b, 24, 24);
    p.fillPath(path, g);
    p.setPen(QPen(withAlphaPct(first_, 50), 1));
    p.drawPath(path);
  }

 private:
  QColor first_;
  bool dark_;
  browse::Aurora* aurora_;
};

}  // namespace

// The order here is the order of the pills on screen. pills_ is filled in the same order, and
// pill() and _setFilter() match the two lists by index.
const QList<BrowseCategoryPage::Pill>& BrowseCategoryPage::pills() {
  static const QList<Pill> p = {
      {QStringLiteral("all"), QStringLiteral("সবগুলো")},
      {QStringLiteral("weekly"), QStringLiteral("সপ্তাহে জনপ্রিয়")},
      {QStringLiteral("bestseller"), QStringLiteral("বেস্ট সেলার")},
      {QStringLiteral("free"), QStringLiteral("সেরা ফ্রি বই")},
      {QStringLiteral("budget"), QStringLiteral("স্বল্পদামী")},
  };
  return p;
}

BrowseCategoryPage::BrowseCategoryPage(BrowseItem item) : item_(std::move(item)) {
  setObjectName(QStringLiteral("BrowseCategoryPage"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  BrowseSaved::seed();
  // A count that came with the item wins, even if it is 0. Only the item for all kinds, with
  // neither category id nor tag, works its count out from the count rows; a tag without a count
  // gets no chip.
  if (item_.count) {
    count_ = item_.count;
  } else if (item_.taxId == 0 && item_.tag.isEmpty()) {
    if (BrowseApi::countRows) count_ = browseCount(item_, *BrowseApi::countRows);
    // This starts before build(), so applyCount() has to cope with a header and spotlight that do
    // not exist yet; its null checks do that, and build() calls it again at its end.
    loadCounts();
  }
  build();
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) { build(); });
}

BrowseCategoryPage::~BrowseCategoryPage() {
  for (auto& [key, feed] : feeds_) feed->dispose();
}

// The map is keyed by the pill, not by the feed's mode: "all" is stored as "all" but asks for mode
// "new". The category id and the tag go into the query of each feed, so a pill filters within this
// item.
Feed* BrowseCategoryPage::_feed(const QString& key) {
  if (auto it = feeds_.find(key); it != feeds_.end()) return it->second;
  FeedQuery q;
  q.taxId = item_.taxId;
  q.tag = item_.tag;
  auto* f = new Feed(key == QLatin1String("all") ? QStringLiteral("new") : key, q, this);
  feeds_[key] = f;
  return f;
}

Feed* BrowseCategoryPage::feedIfMade(const QString& key) const {
  auto it = feeds_.find(key);
  return it == feeds_.end() ? nullptr : it->second;
}

// Both lengths are checked because pills_ is empty until the header has been made and is emptied
// again at each rebuild.
browse::GradientPill* BrowseCategoryPage::pill(const QString& key) const {
  for (qsizetype i = 0; i < pills().size() && i < pills_.size(); ++i)
    if (pills()[i].key == key) return pills_[i];
  return nullptr;
}

QCoro::Task<> BrowseCategoryPage::loadCounts() {
  const PageGuard guard(this);
  const Json rows = co_await BrowseApi::getCounts();
  if (!guard) co_return;
  // An empty answer keeps the count that was taken from the saved rows instead of wiping it.
  if (asList(rows).empty()) co_return;
  count_ = browseCount(item_, rows);
  applyCount();
}

QCoro::Task<> BrowseCategoryPage::refreshCurrent() {
  QPointer<Feed> f = _feed(filter_);
  co_await f->load(true);
}

// Empty for a tag, which makes makeSpotlight() use the item's own icon instead of one looked up by
// name.
QString BrowseCategoryPage::iconKey() const {
  if (!item_.tag.isEmpty()) return {};
  return vlIconKeyFor(item_.name, item_.icon);
}

QString BrowseCategoryPage::chipText() const {
  if (!item_.tag.isEmpty()) return kTagChip;
  const auto info = vlIconInfo(iconKey());
  return info ? info->subtitle : kEditorsPick;
}

QString BrowseCategoryPage::description() const {
  if (!item_.tag.isEmpty())
    return u'"' + item_.tag + u'"' + QStringLiteral(" ট্যাগ দেওয়া সব গল্প ও বই এক জায়গায়।");
  const auto info = vlIconInfo(iconKey());
  // The icon's own text needs both a category id and known icon info. With taxId 0 and all set,
  // the sentence about all kinds is used even if the icon is known; otherwise the name is put into
  // a general sentence.
  if (item_.taxId < 1 || !info) {
    if (item_.all) return QStringLiteral("সব ধরনের সেরা সৃজনশীল গল্পগুলো — অ্যাপে পড়ুন, ডাউনলোড করে অফলাইনেও।");
    return item_.name + QStringLiteral("-এর সেরা সৃজনশীল গল্পগুলো — অ্যাপে পড়ুন, অফলাইনেও।");
  }
  return info->blurb;
}

// Runs once from the constructor and again at each theme change, because the colours are handed to
// the widgets when they are made.
void BrowseCategoryPage::build() {
  const LuxColors c = LuxColors::current();
  const int oldOffset = list_ ? list_->offset() : 0;
  if (root_) {
    // deleteLater() leaves the old tree alive until the event loop runs, so it is hidden at once
    // to keep two trees from showing together.
    root_->hide();
    root_->deleteLater();
  }
  // These pointers lead into the old tree and must go before makeHeader() adds the new pills.
  pills_.clear();
  QBoxLayout* col = nullptr;
  auto* column = layoutBox(&col, true, 0);
  col->addWidget(makeHeader(c));
  list_ = new ScrollList;
  list_->setObjectName(QStringLiteral("categoryList"));
  list_->setIndicatorColour(c.accent());
  list_->setStyleSheet(luxScrollBarCss(c));
  list_->setOnRefresh([this]() { return refreshCurrent(); });
  col->addWidget(list_, 1);
  list_->addWidget(makeSpotlight(c));
  // The slivers are made with the page, not the tree, as their last argument, so they are deleted
  // by hand. The old list they were bound to still exists at this point.
  delete slivers_;
  slivers_ = new browse::BookSlivers(list_, 1, c, kEmptyText, this);
  Feed* f = _feed(filter_);
  f->ensureStarted();
  slivers_->setFeed(f);
  root_ = new LuxAmbient(c, column);
  layout()->addWidget(root_);
  applyCount();
  // Last, because the list has to hold its content before it can be scrolled back to the old
  // place.
  if (oldOffset > 0) list_->setOffset(oldOffset);
}

QWidget* BrowseCategoryPage::makeHeader(const LuxColors& c) {
  QBoxLayout* v = nullptr;
  auto* header = layoutBox(&v, true, 6, QMargins(16, 12, 16, 2));
  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  row->addWidget(luxBackButton(c, this, {.icon = QStringLiteral("arrow_back"), .onlyWhenItCanPop = false}));
  auto* titles = new QVBoxLayout;
  titles->setSpacing(0);
  auto* nameRow = new QHBoxLayout;
  nameRow->setSpacing(8);
  auto* name = new browse::ClampedText(item_.name, luxSerif(c.text(), 20).font(), c.text(), 1, 1.3);
  name->setObjectName(QStringLiteral("pageTitle"));
  name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  nameRow->addWidget(name, 1);
  // An empty place kept in the row, so that applyCount() can add or remove the chip later without
  // rebuilding the header.
  chipHolder_ = new QWidget;
  chipHolder_->setAttribute(Qt::WA_TranslucentBackground);
  auto* holderLay = new QHBoxLayout(chipHolder_);
  holderLay->setContentsMargins(0, 0, 0, 0);
  nameRow->addWidget(chipHolder_, 0, Qt::AlignVCenter);
  titles->addLayout(nameRow);
  titles->addWidget(paletteLabel(kSubtitle, luxTextFont(11.5), c.textMuted()));
  row->addLayout(titles, 1);
  row->addWidget(new browse::ViewToggleButton(c, false));
  v->addLayout(row);

  QBoxLayout* pl = nullptr;

  auto* strip = layoutBox(&pl, false, 0);
  for (const Pill& p : pills()) {
    auto* w =
        new browse::GradientPill(c, p.label, p.key == filter_, 180, [this, k = p.key]() { _setFilter(k); });
    w->setObjectName(QStringLiteral("pill_") + p.key);
    pills_ << w;
    pl->addWidget(w);
  }
  pl->addStretch(1);
  QScrollArea* scroller = browse::stripScroller(strip);
  // Read after all pills are in the strip, otherwise the height would be too small.
  scroller->setFixedHeight(strip->sizeHint().height());
  v->addWidget(scroller);
  return header;
}

QWidget* BrowseCategoryPage::makeSpotlight(const LuxColors& c) {
  // The item must bring at least one colour; there is no fallback here.
  const QColor first = item_.colors[0];
  auto* card = new SpotlightCard(first, c.isDark);
  card->setObjectName(QStringLiteral("spotlight"));
  spotlight_ = card;
  auto* row = new QHBoxLayout(card);
  // The first number of each pair is the card's inset from SpotlightCard::box(), the second the
  // padding inside it.
  row->setContentsMargins(16 + 18, 8 + 18, 16 + 18, 10 + 18);
  row->setSpacing(16);
  const QString key = iconKey();
  auto* badge = key.isEmpty() ? new CategoryIconBadge(QString(), item_.icon, first, 72, true, true)
                              : new CategoryIconBadge(item_.name, key, first, 72, true, true);
  badge->setObjectName(QStringLiteral("spotlightBadge"));
  badge_ = badge;
  row->addWidget(new LuxLevitate(badge, 0, 5), 0, Qt::AlignVCenter);
  auto* col = new QVBoxLayout;
  col->setSpacing(4);
  chipRow_ = new QHBoxLayout;
  chipRow_->setSpacing(8);
  auto* chip = new LuxTag(chipText(), withAlphaPct(c.accent(), 28), argb(0xFFF3D78A));
  chip->setObjectName(QStringLiteral("spotChip"));
  chipRow_->addWidget(chip);
  chipRow_->addStretch(1);
  col->addLayout(chipRow_);
  auto* name = new browse::ClampedText(item_.name, browse::serif(Qt::white, 21).font(), Qt::white, 1, 1.35);
  name->setObjectName(QStringLiteral("spotName"));
  col->addWidget(name);
  auto* desc = new browse::ClampedText(description(), luxTextFont(12.5), withAlphaPct(Qt::white, 78), 2, 1.5);
  desc->setObjectName(QStringLiteral("spotDescription"));
  col->addWidget(desc);
  row->addLayout(col, 1);
  return card;
}

// Brings both count displays in line with count_. An unknown count and a count of 0 are treated
// alike: neither display is shown.
void BrowseCategoryPage::applyCount() {
  const LuxColors c = LuxColors::current();
  const bool show = count_ && *count_ > 0;
  if (chipHolder_) {
    if (show && countChip_) {
      // The cast holds because countChip_ is only ever given a CountChip, just below. The header
      // keeps it as a QWidget since the class is local to this file.
      static_cast<CountChip*>(countChip_.data())->label_->setValue(*count_);
    } else if (show) {
      countChip_ = new CountChip(c, *count_);
      chipHolder_->layout()->addWidget(countChip_);
    } else if (countChip_) {
      // The QPointer turns null by itself when the chip is deleted.
      delete countChip_;
    }
  }
  if (chipRow_) {
    // The line is made anew each time. Deleting it also takes it out of the row, which leaves the
    // tag at index 0 and the stretch at 1.
    delete countLine_;
    if (show) {
      countLine_ = paletteLabel(toBn(*count_) + QStringLiteral("টি বই"), luxTextFont(11.5, 600),
                                withAlphaPct(Qt::white, 80));
      countLine_->setObjectName(QStringLiteral("spotCount"));
      // Index 1 puts the line between the tag and the stretch, so it stays beside the tag.
      chipRow_->insertWidget(1, countLine_);
    }
  }
}

void BrowseCategoryPage::_setFilter(const QString& key) {
  // Tapping the selected pill again does nothing, so the reader keeps the scroll position.
  if (key == filter_) return;
  filter_ = key;
  for (qsizetype i = 0; i < pills_.size() && i < pills().size(); ++i)
    pills_[i]->setSelected(pills()[i].key == filter_);
  Feed* f = _feed(key);
  f->ensureStarted();
  slivers_->setFeed(f);
  // The list is shared by all pills, so without this the new feed would open at the old one's
  // offset.
  list_->setOffset(0);
}

BrowseItem taxCategoryItem(const TaxCategory& c) {
  BrowseItem item;
  item.name = c.name;
  item.icon = c.icon;
  item.colors = {argb(c.colors[0]), argb(c.colors[1])};
  item.all = false;
  // Carrying the count along spares the page from loading the count rows.
  item.count = c.count;
  item.taxId = c.id;
  return item;
}

BrowseItem tagItem(const QString& tag) {
  BrowseItem item;
  // Only the shown name gets the '#'. For the tag "x" the title is "#x", while item.tag stays "x"
  // for the feed query and the description.
  item.name = u'#' + tag;
  item.icon = QStringLiteral("🏷️");
  item.colors = {argb(0xFF6B5638), argb(0xFF1A140C)};
  item.tag = tag;
  return item;
}
