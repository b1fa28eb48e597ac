/*
 * Builds one tab of the lines page as sections of a single scroll list: a frame slot, the search
 * box, then a body that is cut off and made again on each change. PagedLoad drives the fetching
 * and calls back into the tab: fetch asks QuoteApi with the current search, take stores the
 * entries and the total, and show refills the body. Typed text waits for a pause before it becomes
 * the search and starts a fresh load. The colour filter and the grouping ask the service for
 * nothing and only rearrange the entries already held.
 */
#include "lines_tab.h"
#include "core/ui/layouts.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/bn_text.h"
#include "core/ui/search_pause.h"
#include "core/ui/busy_arc.h"
#include "core/ui/icon.h"
#include "core/ui/net_image.h"
#include "core/ui/paged_load.h"
#include "core/ui/paint.h"
#include "core/ui/scroll_list.h"
#include "services/quote_api.h"
#include "widgets/audio/audio_text.h"
#include "widgets/colour_label.h"
#include "widgets/highlight_colours.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/lux/lux_text_button.h"
#include "core/ui/tap_widget.h"

namespace {

// One colour of the highlight filter: a 34-pixel disc, a check mark and a thicker ring when chosen.
class ColourDisc : public TapWidget {
 public:
  static constexpr int kSize = 34;
  ColourDisc(const HighlightColour& c, bool chosen, const QColor& ring, std::function<void()> onTap)
      : colour_(c.colour), ring_(ring), chosen_(chosen) {
    setOnTap(std::move(onTap));
    setFixedSize(kSize, kSize);
    setCursor(Qt::PointingHandCursor);
    setToolTip(c.name);
    setAccessibleName(c.name);
    setProperty("chosen", chosen);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double ringWidth = chosen_ ? 3 : 1.2;
    // A pen is centred on the outline it draws, so the box shrinks by half the ring's width: 1.5
    // pixels for the chosen ring of 3, 0.6 for the thin one. Without this the outer half of the
    // ring would be cut off at the widget's edge.
    const QRectF r = QRectF(rect()).adjusted(ringWidth / 2, ringWidth / 2, -ringWidth / 2, -ringWidth / 2);
    p.setPen(QPen(chosen_ ? ring_ : withAlphaPct(ring_, 25), ringWidth));
    p.setBrush(colour_);
    p.drawEllipse(r);
    if (chosen_) drawIcon(p, QRectF(rect()), QStringLiteral("check"), argb(0xFF1B1526), 18);
  }

 private:
  QColor colour_;
  QColor ring_;
  // Fixed for the disc's life: there is no setter, because toolsRow makes new discs whenever the
  // filter changes.
  bool chosen_;
};

// A row that runs an action when tapped.
class TapRow : public TapWidget {
 public:
  explicit TapRow(std::function<void()> onTap) {
    setOnTap(std::move(onTap));
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
  }
};

}  // namespace

LinesTab::LinesTab(bool highlightsTab, LoadedReport onLoaded, std::function<void(const QString&)> onRemoved,
                   QWidget* parent)
    : LinesTabState(highlightsTab, std::move(onRemoved), parent),
      onLoaded_(std::move(onLoaded)),
      colors_(ThemeNotifier::isDarkMode.value()) {
  setObjectName(highlightsTab ? QStringLiteral("highlightsTab") : QStringLiteral("savedTab"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  // The callbacks read search_ and items when they run, not when they are set here. Whoever
  // changes the search must therefore set search_ before calling _load, or the old text is asked
  // for again.
  paged_ = new PagedLoad(this, {.fetch =
                                    [this](qint64 page) {
                                      return highlights ? QuoteApi::listHighlights(page, search_)
                                                        : QuoteApi::listSavedLines(page, search_);
                                    },
                                .take = [this](const ApiReply& reply, const QList<Json>& entries,
                                               bool reset) { take(reply, entries, reset); },
                                .loaded =
                                    [this](const QList<Json>& entries) {
                                      if (search_.isEmpty() && onLoaded_) onLoaded_(total, entries);
                                    },
                                .empty = [this]() { return items.isEmpty(); },
                                .show = [this]() { fillBody(); },
                                .failed = [this](const QString& message) { _toast(message); }});
  list_ = new ScrollList;
  list_->setObjectName(QStringLiteral("linesList"));
  list_->setIndicatorColour(colors_.accent());
  list_->setOnRefresh([this]() { return _load(true, false); });
  paged_->attach(list_, kNearEnd);
  lay->addWidget(list_);
  slot_ = new QWidget;
  slot_->setObjectName(QStringLiteral("frameSlot"));
  slot_->setAttribute(Qt::WA_TranslucentBackground);
  auto* slotLayout = new QVBoxLayout(slot_);
  slotLayout->setContentsMargins(0, 0, 0, 0);
  list_->addWidget(slot_);
  list_->addWidget(searchBox());
  // Two sections stand before this point, the slot and the search box, so fillBody cuts from
  // section 2 on. The search field thus outlives every refill of the body and keeps its focus and
  // cursor while results come in.
  bodyFrom_ = list_->sectionCount();
  pause_ = new SearchPause(kSearchPauseMs, this, [this]() {
    // Trimming comes before the comparison, so outer spaces, or a letter typed and taken back
    // within the pause, start no load: with a search of "abc", typing "abc " ends at the return.
    const QString text = typed_.trimmed();
    if (text == search_) return;
    search_ = text;
    _load(true);
  });
  // The list, bodyFrom_, the loader and the pause must all be set by now, since filling the body
  // and loading use them.
  rebuildBody();
  _load(true);
}

LinesTab::~LinesTab() {
  // Both the loader and the pause hold callbacks into this tab, so they are halted before its
  // members go.
  paged_->cancel();
  pause_->stop();
}

void LinesTab::setColors(const LuxColors& colors) {
  colors_ = colors;
  list_->setIndicatorColour(colors_.accent());
  // The search box is made again with the text it holds; the list keeps its place.
  const int offset = list_->offset();
  // Only section 0, the frame slot, is kept, since the page's own widgets live in it. The search
  // box and the body carry the old colours. The new box takes the same place as the old one, so
  // bodyFrom_ stays right.
  list_->truncate(1);
  list_->addWidget(searchBox());
  rebuildBody();
  list_->setOffset(offset);
}

QWidget* LinesTab::searchBox() {
  // The field is filled from typed_, not search_, so text still waiting for the pause is not lost
  // when the box is made again.
  QLineEdit* field = luxSearchField(colors_, kSearchHint, typed_, true);
  field->setObjectName(QStringLiteral("linesSearch"));
  QAction* clear = luxSearchClearAction(field);
  connect(clear, &QAction::triggered, this, [this, field, clear]() {
    // An unblocked clear() would emit textChanged and start the pause through _onSearch, although
    // the load is started right here. As no signal goes out, typed_ and the clear action are
    // brought up to date by hand, and a pause already running is stopped.
    field->blockSignals(true);
    field->clear();
    field->blockSignals(false);
    typed_.clear();
    clear->setVisible(false);
    pause_->stop();
    search_.clear();
    _load(true);
  });
  connect(field, &QLineEdit::textChanged, this, &LinesTab::_onSearch);
  field_ = field;
  return luxInset(field, 16, 4, 16, 6);
}

void LinesTab::_onSearch(const QString& text) {
  typed_ = text;
  pause_->restart();
}

QList<Json> LinesTab::_visible() const {
  if (colour_.isEmpty()) return items;
  QList<Json> out;
  for (const Json& e : items)
    if (textForm(json::at(e, "color")) == colour_) out << e;
  return out;
}

// The entries of one book need not stand together: story ids A, B, A give group A with the first
// and third entry, then group B with the second. Entries whose id gives an empty key share one
// group.
QList<LinesTab::BookGroup> LinesTab::_grouped(const QList<Json>& visible) {
  QList<BookGroup> groups;
  for (const Json& e : visible) {
    const Json& id = json::at(e, "story_id");
    const QString key = textFormOrEmpty(id);
    auto it = std::find_if(groups.begin(), groups.end(), [&key](const BookGroup& g) { return g.key == key; });
    if (it == groups.end())
      groups.append({key, {e}});
    else
      it->items.append(e);
  }
  return groups;
}

// The search comes before the colour, and the colour before the tab's own hint, so with both a
// search and a colour set the text names only the search.
QString LinesTab::emptyText() const {
  if (!search_.isEmpty())
    return QLatin1Char('"') + search_ + QLatin1Char('"') + QStringLiteral(" পাওয়া যায়নি");
  if (!colour_.isEmpty()) return HighlightColours::nameOf(colour_) + QStringLiteral(" রঙে কোনো হাইলাইট নেই");
  if (highlights)
    return QStringLiteral(
        "এখনো কোনো হাইলাইট নেই।\nবই পড়তে পড়তে লাইন চেপে ধরে সিলেক্ট করুন, তারপর রং বেছে নিন।");
  return QStringLiteral(
      "এখনো কোনো লাইন সেভ করেননি।\nবই পড়তে পড়তে ভালো লাগা লাইন সিলেক্ট করে \"সেভ করুন\" চাপুন।");
}

QCoro::Task<> LinesTab::_load(bool reset, bool spinner) { return paged_->load(reset, spinner); }

void LinesTab::take(const ApiReply& reply, const QList<Json>& entries, bool reset) {
  // A reset replaces the entries, any other page is added behind them. The new ones must be in
  // before the count below: if the reply tells no whole number as its total, the entries held so
  // far stand in for it, so 20 followed by a page of 5 gives 25.
  if (reset) items.clear();
  items << entries;
  const std::optional<qint64> told = parseWholeNumber(reply["total"]);
  total = told ? *told : items.size();
}

void LinesTab::setColourFilter(const QString& key) {
  if (colour_ == key) return;
  colour_ = key;
  rebuildBody();
}

void LinesTab::setByBook(bool on) {
  if (byBook_ == on) return;
  byBook_ = on;
  rebuildBody();
}

QWidget* LinesTab::_empty(const LuxColors& colors, const QString& sign, const QString& text,
                          std::function<void()> action) {
  QBoxLayout* v = nullptr;
  auto* box = layoutBox(&v, true, 8);
  QLabel* s = colourLabel(sign, luxTextFont(34), colors.text());
  s->setAlignment(Qt::AlignCenter);
  v->addWidget(s);
  QLabel* t = colourLabel(text, luxTextFont(13.5, 600), colors.textSoft(), true);
  t->setObjectName(QStringLiteral("emptyText"));
  t->setAlignment(Qt::AlignCenter);
  v->addWidget(t);
  // fillBody passes an action only for the error panel, so the panels for an empty list carry no
  // button.
  if (action) {
    QPushButton* retry =
        luxTextButton(kRetry, luxTextFont(14, 700), colors.accentText(), QStringLiteral("retryButton"));
    connect(retry, &QPushButton::clicked, this, std::move(action));
    v->addWidget(retry, 0, Qt::AlignHCenter);
  }
  LuxGlassOptions o;
  o.padding = QMargins(20, 22, 20, 22);
  o.margin = QMargins(16, 10, 16, 10);
  o.radius = 20;
  auto* glass = new LuxGlass(colors, box, o);
  glass->setObjectName(QStringLiteral("emptyPanel"));
  return glass;
}

QWidget* LinesTab::toolsRow() {
  auto* tools = new QWidget;
  tools->setObjectName(QStringLiteral("linesTools"));
  tools->setAttribute(Qt::WA_TranslucentBackground);
  auto* v = new QVBoxLayout(tools);
  v->setContentsMargins(16, 2, 16, 6);
  v->setSpacing(8);
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  // This is the total of the load, not the number of cards below it: choosing a colour leaves it
  // unchanged.
  QLabel* count = colourLabel(QStringLiteral("মোট ") + toBn(total) + QStringLiteral("টি"),
                              luxTextFont(12.5, 700), colors_.textSoft());
  count->setObjectName(QStringLiteral("linesTotal"));
  row->addWidget(count);
  row->addStretch(1);
  // A tap on a chip or disc refills the body and so replaces this very row. The handlers hold the
  // tab itself through a guarded pointer and do nothing once it is gone.
  QPointer<LinesTab> self(this);
  auto* newest = new LuxChip(colors_, kNewest, !byBook_, [self]() {
    if (self) self->setByBook(false);
  });
  newest->setObjectName(QStringLiteral("newestChip"));
  auto* book = new LuxChip(colors_, kByBook, byBook_, [self]() {
    if (self) self->setByBook(true);
  });
  book->setObjectName(QStringLiteral("byBookChip"));
  row->addWidget(newest);
  row->addWidget(book);
  v->addLayout(row);
  if (highlights) {
    auto* colours = new QHBoxLayout;
    colours->setSpacing(8);
    auto* all = new LuxChip(colors_, kAllColours, colour_.isEmpty(), [self]() {
      if (self) self->setColourFilter(QString());
    });
    all->setObjectName(QStringLiteral("allColoursChip"));
    colours->addWidget(all);
    for (const HighlightColour& c : HighlightColours::all()) {
      const QString key = c.key;
      auto* disc = new ColourDisc(c, colour_ == key, colors_.text(), [self, key]() {
        // A second tap on the chosen colour clears the filter. The comparison uses the filter at
        // the time of the tap, and the key is copied because the handler outlives the loop.
        if (self) self->setColourFilter(self->colourFilter() == key ? QString() : key);
      });
      disc->setObjectName(QStringLiteral("colour_") + key);
      colours->addWidget(disc);
    }
    colours->addStretch(1);
    v->addLayout(colours);
  }
  return tools;
}

QWidget* LinesTab::groupHeader(const BookGroup& group) {
  // Needs a group with at least one entry, which _grouped ensures by making each group together
  // with its first one. Title, author, cover and the book to open are all taken from that entry.
  const Json& first = group.items.first();
  QPointer<LinesTab> self(this);
  auto* row = new TapRow([self, first]() {
    if (self) self->_openBook(first);
  });
  row->setObjectName(QStringLiteral("bookGroupHeader"));
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(16, 10, 16, 4);
  h->setSpacing(10);
  const QString cover = lineCoverAddress(first);
  if (!cover.isEmpty()) {
    auto* img = new NetImage(cover, QSize(68, 100), [](QPainter&, const QRectF&) {});
    img->setFixedSize(34, 50);
    img->setRadius(5);
    h->addWidget(img);
  }
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  QLabel* title = audioLabel(asText(json::at(first, "story_title")),
                             luxSerif(colors_.text(), 15, {.weight = 700}).font(), colors_.text(), true);
  title->setObjectName(QStringLiteral("groupTitle"));
  texts->addWidget(title);
  // Counts only entries that are loaded and pass the colour filter, so the number can grow as
  // further pages arrive.
  QLabel* sub = audioLabel(asText(json::at(first, "author_name")) + QStringLiteral(" · ") +
                               toBn(qint64(group.items.size())) + QStringLiteral("টি লাইন"),
                           luxTextFont(12), colors_.textMuted(), true);
  sub->setObjectName(QStringLiteral("groupCount"));
  texts->addWidget(sub);
  h->addLayout(texts, 1);
  h->addWidget(new Icon(QStringLiteral("chevron_right"), 22, colors_.textMuted()));
  return row;
}

void LinesTab::rebuildBody() { paged_->rebuild(); }

void LinesTab::fillBody() {
  // Read before the cut, which shortens the list, and put back only after the last section is in,
  // when the list is long enough again to hold it.
  const int offset = list_->offset();
  list_->truncate(bodyFrom_);
  // The tools stand above the spinner and the error panel too, so order and colour can be changed
  // in each state.
  list_->addWidget(toolsRow());
  if (paged_->isLoading()) {
    auto* spin = new BusyArc(colors_.accent(), 2.5, 30);
    spin->setObjectName(QStringLiteral("linesSpinner"));
    spin->setFixedHeight(120);
    list_->addWidget(spin);
  } else if (paged_->hasError()) {
    QPointer<LinesTab> self(this);
    list_->addWidget(_empty(colors_, QStringLiteral("⚠️"), PagedLoad::kFailedTitle, [self]() {
      if (self) self->_load(true);
    }));
  } else {
    const QList<Json> shown = _visible();
    if (shown.isEmpty()) {
      list_->addWidget(
          _empty(colors_, highlights ? QStringLiteral("🖍️") : QStringLiteral("🔖"), emptyText()));
    } else if (byBook_) {
      for (const BookGroup& g : _grouped(shown)) {
        list_->addWidget(groupHeader(g));
        for (const Json& e : g.items) list_->addWidget(luxInset(_card(colors_, e, true), 16, 5, 16, 5));
      }
    } else {
      for (const Json& e : shown) list_->addWidget(luxInset(_card(colors_, e), 16, 6, 16, 6));
    }
    // This is tested outside the branches above, because the empty panel may need it too: the
    // colour filter can hide every loaded entry while the next page is still on its way.
    if (paged_->isLoadingMore()) {
      auto* more = new BusyArc(colors_.accent(), 2.2, 22);
      more->setObjectName(QStringLiteral("moreSpinner"));
      more->setFixedHeight(48);
      list_->addWidget(more);
    }
  }
  auto* end = new QWidget;
  end->setFixedHeight(24);
  list_->addWidget(end);
  list_->setOffset(offset);
}
