/*
 * Loads a section's purchases and deleted rows, shows them as filterable, searchable cards and
 * sends an admin's verdicts on them back to the service. A reply enters through _load, keepCards
 * carries unchanged cards over, and redraw picks between a whole rebuild and a lighter redrawList,
 * which ends in syncCards. Rows, search fields and column items are parallel lists joined by
 * index, so they must be replaced together. Cards are built lazily, while idle turns measure
 * sample heights and prepare what the other chips would show. Actions take a key per purchase or
 * order, run under the busy layer and finish with a reload.
 */
#include "admin_purchases_screen.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QChildEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QSizePolicy>
#include <QTimer>
#include <QVBoxLayout>
#include <QDateTime>
#include <QSet>
#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "core/json_fields.h"
#include "core/ui/follow_theme.h"
#include "core/ui/idle_slices.h"
#include "core/ui/max_width_column.h"
#include "core/bn_text.h"
#include "core/ui/busy_arc.h"
#include "core/ui/kept_column.h"
#include "core/ui/layouts.h"
#include "core/ui/dialog_buttons.h"
#include "core/ui/overlay.h"
#include "core/ui/page_guard.h"
#include "core/ui/paint.h"
#include "core/ui/scroll_list.h"
#include "screens/sales/purchase_cards.h"
#include "screens/sales/purchase_rows.h"
#include "screens/sales/tx_check_box.h"
#include "services/api_service.h"
#include "services/book_api.h"
#include "widgets/audio/audio_text.h"
#include "widgets/busy_layer.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_back_row.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/review/rv_time.h"
#include "core/ui/toast.h"

namespace {

// These keys do three jobs: they name the switch's segments, index the pending counts in
// sectionPending_, and the first two are sent to the service as the section to load. Changing one
// therefore changes what is asked for and what is read back.
const QString kBooks = QStringLiteral("books");
const QString kPd = QStringLiteral("pd");
const QString kAudio = QStringLiteral("audio");
// kWarn and kCart have to stand above the sentences that begin with them, since strings at
// namespace scope in one file are built from top to bottom.
const QString kWarn = QStringLiteral("⚠️ ");
const QString kCart = QStringLiteral("🛒 ");
const QString kDeleteVerified =
    kWarn + QStringLiteral("এটা নিশ্চিত করা কেনা — মুছলে পাঠকের এই বই পড়ার অনুমতি চলে যাবে।");
// The sentence is cut in two because the number of books goes between the halves; _delete joins
// them around toBn(count).
const QString kDeleteOrder = kCart + QStringLiteral("একসাথে কেনা অর্ডার — একই অর্ডারের ");
const QString kDeleteOrderEnd = QStringLiteral("টি বই-ই মুছে যাবে।");
const QString kNothingFound = QStringLiteral("কিছু পাওয়া যায়নি");

// A measured card's place among the samples' heights: its kind and the width.
quint64 sampleKey(int kind, int width) { return quint64(quint32(kind)) << 32 | quint32(width); }

// The card of an empty list: the emoji over the serif text.
QWidget* emptyCard(const LuxColors& c, const QString& emoji, const QString& text) {
  QBoxLayout* l = nullptr;
  auto* box = layoutBox(&l, true, 8);
  QLabel* e = colourLabel(emoji, luxTextFont(34), c.text());
  e->setObjectName(QStringLiteral("emptyEmoji"));
  e->setAlignment(Qt::AlignCenter);
  l->addWidget(e);
  QLabel* t = colourLabel(text, luxSerif(c.textSoft(), 16).font(), c.textSoft(), true);
  t->setObjectName(QStringLiteral("emptyText"));
  t->setAlignment(Qt::AlignCenter);
  l->addWidget(t);
  LuxGlassOptions o;
  o.padding = QMargins(20, 30, 20, 30);
  o.radius = 20;
  auto* glass = new LuxGlass(c, box, o);
  glass->setObjectName(QStringLiteral("emptyCard"));
  return glass;
}

// The delete question in the palette of the moment, with a pink border.
class DeleteCard : public QWidget {
 public:
  explicit DeleteCard(const LuxColors& c) : c_(c) {
    setObjectName(QStringLiteral("deleteDialog"));
    // The widget's own background stays clear, so the corners outside the rounded box painted
    // below don't show as a filled rectangle.
    setAttribute(Qt::WA_TranslucentBackground);
    setMaximumWidth(440);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    paintTintBox(p, rect(), c_.surface(), withAlphaPct(c_.pink(), 40), 22);
  }

 private:
  // A copy of the palette: the question keeps the colours it opened with, even if the screen
  // changes its own while it is up.
  LuxColors c_;
};

QPushButton* dialogButton(const QString& text, const QColor& colour, int weight, const char* name) {
  auto* b = new QPushButton(text);
  b->setObjectName(QString::fromLatin1(name));
  b->setFlat(true);
  b->setCursor(Qt::PointingHandCursor);
  b->setFont(luxTextFont(14, weight));
  b->setStyleSheet(QStringLiteral("QPushButton{color:%1;border:none;background:transparent;padding:8px 14px}")
                       .arg(colour.name()));
  return b;
}

}  // namespace

// The busy layer comes before buildFrame, which colours and raises it. The timer and the idle
// slices are also ready before any rows can arrive, because indexCounts starts both without
// checking them.
AdminPurchasesScreen::AdminPurchasesScreen() : colors_(ThemeNotifier::isDarkMode.value()) {
  setObjectName(QStringLiteral("AdminPurchasesScreen"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  busyLayer_ = new BusyLayer(this);
  measure_ = new QTimer(this);
  measure_->setSingleShot(true);
  measure_->setInterval(0);
  connect(measure_, &QTimer::timeout, this, [this]() { measureAhead(); });
  chipsAhead_ = new IdleSlices(this, [this]() { return makeChipCardsAhead(); });
  buildFrame();
  followTheme(this, colors_, [this]() { buildFrame(); });
  _load();
}

AdminPurchasesScreen::~AdminPurchasesScreen() { ++loadSeq_; }

// The busy layer lies over the page and is in no layout, so it has to be stretched by hand
// whenever the screen changes size.
void AdminPurchasesScreen::resizeEvent(QResizeEvent* e) {
  Page::resizeEvent(e);
  busyLayer_->setGeometry(rect());
}

// Runs once at construction and again on each theme change, since widgets take their colours when
// they are made. Only widgets are thrown away: section, view, filter, search text and rows live in
// members, and rebuild draws them again. The old pointers are nulled right after the layout is
// cleared so nothing reaches into the former page.
void AdminPurchasesScreen::buildFrame() {
  auto* lay = static_cast<QVBoxLayout*>(layout());
  clearLayout(lay);
  list_ = nullptr;
  top_ = nullptr;
  txBox_ = nullptr;
  static_cast<BusyLayer*>(busyLayer_)->setColour(colors_.accent());

  auto* page = new QWidget;
  auto* col = new QVBoxLayout(page);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);

  QHBoxLayout* header = luxBackRow(colors_, this);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(0);
  QLabel* kicker = audioLabel(QStringLiteral("অ্যাডমিন · TxID মিলিয়ে কেনা নিশ্চিত করুন"), luxTextFont(11.5, 600),
                              colors_.textMuted(), true);
  kicker->setObjectName(QStringLiteral("headerKicker"));
  titles->addWidget(kicker);
  QLabel* title = audioLabel(QStringLiteral("পেমেন্ট যাচাই কেন্দ্র"),
                             luxSerif(colors_.text(), 20, {.weight = 800}).font(), colors_.text(), true);
  title->setObjectName(QStringLiteral("headerTitle"));
  titles->addWidget(title);
  header->addLayout(titles, 1);
  LuxIconButtonOptions o;
  o.tooltip = QStringLiteral("নতুন করে আনুন");
  auto* refresh = new LuxIconButton(
      colors_, QStringLiteral("refresh"), [this]() { _load(); }, o);
  refresh->setObjectName(QStringLiteral("refreshButton"));
  refresh_ = refresh;
  header->addWidget(refresh);
  col->addLayout(header);

  auto* column = new QWidget;
  auto* cl = new QVBoxLayout(column);
  cl->setContentsMargins(0, 0, 0, 0);
  auto* list = new ScrollList;
  list->setObjectName(QStringLiteral("purchasesList"));
  list->setIndicatorColour(colors_.accent());
  list->setOnRefresh([this]() { return _load(); });
  list_ = list;
  cl->addWidget(list);
  col->addLayout(centredRow(column, kMaxWidth), 1);
  lay->addWidget(new LuxAmbient(colors_, page));
  rebuild();
  // The new page was added after the busy layer and would otherwise cover it.
  busyLayer_->raise();
}

// Refills only the head: the section switch, the note for public domain and the view switch. The
// hero and the tiles stand beside the head in the same box and are updated in place by
// syncSummaries, so a reload doesn't make them again. It does nothing while the skeletons show, as
// head_ is null then.
void AdminPurchasesScreen::fillTop() {
  if (!head_) return;
  auto* l = static_cast<QVBoxLayout*>(head_->layout());
  clearLayout(l);
  auto pendingOf = [this](const QString& key) { return asCount(json::at(sectionPending_, key)); };
  const QList<purchase_check::SectionSwitch::Segment> segments = {
      {kBooks, QStringLiteral("লেখকের বই"), QStringLiteral("menu_book"), pendingOf(kBooks)},
      {kPd, QStringLiteral("পাবলিক ডোমেইন"), QStringLiteral("workspace_premium"), pendingOf(kPd)},
      {kAudio, QStringLiteral("অডিও বুক"), QStringLiteral("headphones"), pendingOf(kAudio)},
  };
  l->addWidget(new purchase_check::SectionSwitch(colors_, segments, section_,
                                                 [this](const QString& key) { selectSection(key); }));
  if (section_ == kPd) {
    QLabel* note = colourLabel(
        QStringLiteral(
            "পাবলিক ডোমেইন বইয়ের টাকা পুরোটা কোম্পানির — কোনো লেখকের ভাগ নেই, তাই এগুলো আলাদা খাতায়।"),
        luxTextFont(12), colors_.textMuted(), true);
    note->setObjectName(QStringLiteral("pdNote"));
    l->addWidget(note);
  }
  if (section_ != kAudio) {
    l->addWidget(new purchase_check::ViewSwitch(
        colors_, view_, asCount(json::at(stats_, "pending")), [this](const QString& v) { setView(v); },
        switchShown_));
    // Moved on only after the new switch has been built with the old value. The switch is made
    // afresh each time, so this is how it learns which view its predecessor showed; set earlier,
    // both views it gets would be equal.
    switchShown_ = view_;
  }
  syncSummaries();
}

// Both pointers are null outside the verify view and in the audio section, so callers may call
// this at any time. The tiles are also told whether an exact TxID is picked, which is why changes
// to exactTx_ are followed by a call here.
void AdminPurchasesScreen::syncSummaries() {
  if (hero_)
    hero_->setCounts(asCount(json::at(stats_, "pending")), asCount(json::at(stats_, "pending_amount")),
                     asCount(json::at(stats_, "new_24h")));
  if (tiles_) tiles_->setState(stats_, filter_, !exactTx_.isEmpty());
}

// The box starts with searchText_, so text typed before a rebuild is still there afterwards. It
// also sets txBox_, which redraw uses to tell whether the verify view is standing.
QWidget* AdminPurchasesScreen::_txBox() {
  purchase_check::TxCheckBox::Handlers h;
  h.edited = [this](const QString& t) { onSearchEdited(t); };
  h.cleared = [this]() { clearSearch(); };
  h.picked = [this](const Json& row) { onPicked(row); };
  auto* box = new purchase_check::TxCheckBox(colors_, searchText_, std::move(h));
  txBox_ = box;
  return box;
}

// Empties the list and builds it anew for the current section and view. While loading_ is set it
// stops at the skeletons and leaves top_ null, which makes the next redraw come back here once the
// rows have arrived.
void AdminPurchasesScreen::rebuild() {
  if (!list_) return;
  dropCards();
  list_->clear();
  top_ = nullptr;
  head_ = nullptr;
  hero_ = nullptr;
  tiles_ = nullptr;
  audioPanel_ = nullptr;
  txBox_ = nullptr;
  listFrom_ = 0;
  if (loading_) {
    for (const double h : {150.0, 90.0, 170.0, 170.0, 170.0}) {
      auto* block = new LuxSkeleton(colors_, std::nullopt, h, 20);
      block->setObjectName(QStringLiteral("skeleton"));
      list_->addWidget(luxSideInset(block, 6, 6));
    }
    return;
  }
  auto* topBox = new QWidget;
  topBox->setObjectName(QStringLiteral("centreTop"));
  topBox->setAttribute(Qt::WA_TranslucentBackground);
  auto* tl = new QVBoxLayout(topBox);
  tl->setContentsMargins(16, 8, 16, 4);
  tl->setSpacing(10);
  top_ = topBox;
  QBoxLayout* hl = nullptr;
  auto* head = layoutBox(&hl, true, 10);
  head_ = head;
  tl->addWidget(head);
  hero_ = nullptr;
  tiles_ = nullptr;
  audioPanel_ = nullptr;
  if (section_ == kAudio) {
    // A fresh ledger each time the section is entered: it starts again at pending.
    audioPanel_ = new AudioSalesPanel(colors_, [this]() { _load(); });
    tl->addWidget(audioPanel_);
  } else if (view_ == QLatin1String("verify")) {
    hero_ = new purchase_check::PendingHero(colors_, [this]() { pickTile(QStringLiteral("pending")); });
    tiles_ = new purchase_check::StatGrid(colors_, [this](const QString& key) { pickTile(key); });
    tl->addWidget(riseNext_ ? static_cast<QWidget*>(new LuxRise(hero_, 0)) : hero_);
    tl->addWidget(riseNext_ ? static_cast<QWidget*>(new LuxRise(tiles_, 1)) : tiles_);
  }
  fillTop();
  list_->addWidget(topBox);
  if (section_ != kAudio && view_ == QLatin1String("verify")) {
    QWidget* box = _txBox();
    list_->addWidget(luxInset(riseNext_ ? static_cast<QWidget*>(new LuxRise(box, 2)) : box, 4, 0, 4, 0));
  }
  // Marks where the results begin. Everything above, the top box and in the verify view the TxID
  // box, survives redrawList, which truncates the list back to this count before it puts in other
  // content.
  listFrom_ = list_->sectionCount();
  redrawList();
  // The entrance is played once. The skeleton branch returns before this line, so a section's wish
  // to rise lasts until its first real rebuild. Cards made lazily later still know of it, because
  // insertCard captured the flag by value.
  riseNext_ = false;
}

// Keeps the frame when it still fits, so the search field holds its text and focus across a
// reload. A whole rebuild is needed only when there is no top yet, or when the presence of the
// TxID box doesn't match what the section and view call for.
void AdminPurchasesScreen::redraw() {
  const bool wantsBox = !loading_ && section_ != kAudio && view_ == QLatin1String("verify");
  if (!list_ || loading_ || !top_ || wantsBox != bool(txBox_)) {
    rebuild();
    return;
  }
  fillTop();
  redrawList();
}

// Brings the part below the top up to date. Indexing comes first because the suggestions and the
// cards read the search fields. The audio section and the dashboard have no cards, so there the
// results are dropped; elsewhere one column stays and only its contents change.
void AdminPurchasesScreen::redrawList() {
  if (!list_) return;
  if (!indexed_) indexRows();
  if (txBox_) txBox_->present(exactTx_, _suggestions());
  if (section_ == kAudio || view_ == QLatin1String("dash")) {
    // The references go first, then truncate takes the widgets they pointed to. The index goes
    // with them and is built again on the next redraw.
    dropCards();
    list_->truncate(listFrom_);
    if (section_ != kAudio)
      for (QWidget* item :
           purchase_check::_dashboard(colors_, dash_, selMonth_, [this](int i) { selMonth_ = i; }))
        list_->addWidget(luxSideInset(item, 6, 6));
    auto* end = new QWidget;
    end->setFixedHeight(30);
    list_->addWidget(end);
    return;
  }
  // A new column joins the list with its cards in: the list then keeps its place across a reload.
  const bool fresh = !results_;
  if (fresh) makeResults();
  // Everything the chips show, as one string: with the filter at pending, 12 purchases and empty
  // stats it is "pending|12{}". While it stays the same, a keystroke in the search leaves the chip
  // row untouched.
  const QString chipsKey =
      filter_ + QLatin1Char('|') + QString::number(purchases_.size()) + QString::fromStdString(stats_.dump());
  if (chipsKey != filtersKey_) {
    filtersKey_ = chipsKey;
    // Made once per column; a tap or a reload only moves the selection and the counts.
    if (filterRow_) {
      purchase_check::_refilter(filterRow_, filter_, stats_, purchases_.size());
    } else {
      auto* fl = static_cast<QVBoxLayout*>(filtersBox_->layout());
      clearLayout(fl);
      filterRow_ = purchase_check::_filters(colors_, filter_, stats_, purchases_.size(),
                                            [this](const QString& key) { setFilter(key); });
      fl->addWidget(luxInset(filterRow_, 16, 4, 16, 4));
    }
  }
  // With an exact TxID picked the chips leave the column; they stay in memory and return when
  // exactTx_ is emptied.
  static_cast<KeptColumn*>(results_.data())->setIn(filtersBox_, exactTx_.isEmpty());
  syncCards();
  if (fresh) {
    list_->addWidget(results_);
    static_cast<KeptColumn*>(results_.data())->changed();
  }
}

// Sets up the order the rest of the code counts on: the chips are item 0 and the spacer is the
// last item. Purchase cards go between them, then deleted cards, then empty cards. syncCards
// starts inserting at 1, emptyCardFor inserts just before the spacer, and keepCards refuses a
// column with fewer than two items.
void AdminPurchasesScreen::makeResults() {
  list_->truncate(listFrom_);
  auto* column = new KeptColumn(list_);
  column->setObjectName(QStringLiteral("centreResults"));
  // A key or a chip that lets many cards in shows those in view first.
  column->setMakeAheadLater(true);
  auto* chips = new QWidget;
  chips->setAttribute(Qt::WA_TranslucentBackground);
  auto* cl = new QVBoxLayout(chips);
  cl->setContentsMargins(0, 0, 0, 0);
  column->insert(0, chips);
  auto* end = new QWidget;
  end->setFixedHeight(30);
  column->insert(1, end);
  results_ = column;
  filtersBox_ = chips;
  filterRow_ = nullptr;
  filtersKey_.clear();
}

void AdminPurchasesScreen::dropCards() {
  // The widgets go with the list's sections they sit in; only the references are let go here.
  results_ = nullptr;
  filtersBox_ = nullptr;
  filterRow_ = nullptr;
  empty_ = nullptr;
  emptyCards_.clear();
  filtersKey_.clear();
  emptyKey_.clear();
  purchaseItems_.clear();
  deletedItems_.clear();
  madeAhead_.clear();
  // The samples are hidden children of the screen and not part of the list, so nothing else
  // removes them when the list is emptied. Ids, samples and heights must be cleared together,
  // since the last two are keyed by the ids.
  for (const QPointer<QWidget>& w : samples_)
    if (w) w->deleteLater();
  samples_.clear();
  sampleHeights_.clear();
  kindIds_.clear();
  rowKinds_.clear();
  toMeasure_.clear();
  indexed_ = false;
}

// Swaps in the rows of a new reply and keeps the cards whose content is the same, so a reload
// doesn't rebuild what is on screen. A card is kept when its row compares equal and its TxID and
// order counts are unchanged. Without a usable column or index it just stores the rows and drops
// all cards. The caller must redraw afterwards: syncCards makes the items left null here.
void AdminPurchasesScreen::keepCards(QList<Json> purchases, QList<Json> deleted) {
  auto* column = static_cast<KeptColumn*>(results_.data());
  if (!column || !indexed_ || column->count() < 2) {
    purchases_ = std::move(purchases);
    deletedRows_ = std::move(deleted);
    dropCards();
    return;
  }
  // What else than its row a card shows: the uses of its TxID and the size of its order.
  const auto madeFrom = [this](const Json& row, bool isDeleted) {
    // A deleted card depends on nothing but its row, so its pair is constant and equal rows are
    // enough to keep it.
    if (isDeleted) return std::pair(0, 1);
    const int orders = purchase_check::_isOrder(row) ? orderCounts_.value(textAt(row, "order_ref"), 1) : 1;
    return std::pair(txUse_.value(purchase_check::txKey(textAt(row, "txid")), 0), orders);
  };
  const auto keyOf = [](const Json& row, bool isDeleted) {
    return QLatin1Char(isDeleted ? 'd' : 'p') + asText(json::at(row, "id"));
  };
  // The old lists move out whole, so rows can be compared after the members hold the new ones. The
  // closing timer shares these lists instead of copying their rows, and so becomes their last
  // owner when this method returns.
  QList<Json> before[2] = {std::move(purchases_), std::move(deletedRows_)};
  QList<purchase_check::SearchFields> fieldsBefore[2] = {std::move(purchaseFields_),
                                                         std::move(deletedFields_)};
  const QVector<KeptColumn::Item*> itemsBefore[2] = {purchaseItems_, deletedItems_};
  // Only the cards on show and those made ahead for the chips are kept: those far from the viewport
  // are made again if ever needed.
  QHash<int, std::pair<int, int>> shownFrom[2];
  QHash<QString, int> at[2];
  for (const int d : {0, 1}) {
    at[d].reserve(before[d].size());
    for (int i = 0; i < before[d].size(); ++i) {
      at[d].insert(keyOf(before[d][i], d), i);
      KeptColumn::Item* item = itemsBefore[d].value(i);
      QWidget* w = KeptColumn::widgetOf(item);
      // Hidden widgets are normally skipped, but those in madeAhead_ are hidden on purpose,
      // waiting for a chip. Without the second test each reload would throw that work away.
      if (w && (!w->isHidden() || madeAhead_.contains(item)))
        shownFrom[d].insert(i, madeFrom(before[d][i], d));
    }
  }
  const QSet<const KeptColumn::Item*> aheadBefore = std::exchange(madeAhead_, {});
  purchases_ = std::move(purchases);
  deletedRows_ = std::move(deleted);
  // A row that came back as it was keeps what was read of it.
  QVector<int> same[2];
  for (const int d : {0, 1}) {
    const QList<Json>& rows = d ? deletedRows_ : purchases_;
    QList<purchase_check::SearchFields>& fields = d ? deletedFields_ : purchaseFields_;
    fields.clear();
    fields.reserve(rows.size());
    same[d] = QVector<int>(rows.size(), -1);
    for (int i = 0; i < rows.size(); ++i) {
      int j = -1;
      if (const auto found = at[d].constFind(keyOf(rows[i], d)); found != at[d].cend()) {
        j = *found;
        // An old row can be claimed once only. If two new rows carry the same id, the second finds
        // nothing and gets a new card, so no item ends up at two places in the column.
        at[d].erase(found);
      }
      const bool kept = j >= 0 && before[d][j] == rows[i];
      if (kept) same[d][i] = j;
      fields << (kept ? std::move(fieldsBefore[d][j]) : purchase_check::searchFields(rows[i]));
    }
  }
  // Falls between the two uses of madeFrom on purpose: shownFrom holds pairs from the old counts,
  // the loop below compares them with the new. If a TxID used once now appears on a second
  // purchase, the pair of the first goes from (1, 1) to (2, 1) and its card is made again though
  // its row is the same. The call also resizes the item lists, so it must precede filling them.
  indexCounts();
  std::vector<KeptColumn::Item*> order{column->item(0)};
  const QDateTime now = rvNowBd();
  for (const int d : {0, 1}) {
    const QList<Json>& rows = d ? deletedRows_ : purchases_;
    QVector<KeptColumn::Item*>& items = d ? deletedItems_ : purchaseItems_;
    for (int i = 0; i < rows.size(); ++i) {
      const int j = same[d][i];
      const auto from = j < 0 ? shownFrom[d].cend() : shownFrom[d].constFind(j);
      if (from == shownFrom[d].cend() || *from != madeFrom(rows[i], d)) continue;
      items[i] = itemsBefore[d][j];
      if (aheadBefore.contains(items[i])) madeAhead_.insert(items[i]);
      order.push_back(items[i]);
      // A kept card was built against an earlier clock, so it is handed the present time; the rest
      // of it stays as it was.
      purchase_check::_retime(KeptColumn::widgetOf(items[i]), rows[i], now);
    }
  }
  // The empty cards and the end stay after the cards.
  QSet<const QWidget*> empties;
  for (const QPointer<QWidget>& w : emptyCards_)
    if (w) empties.insert(w);
  for (int pos = 1; pos < column->count(); ++pos)
    if (KeptColumn::Item* item = column->item(pos);
        pos == column->count() - 1 || empties.contains(KeptColumn::widgetOf(item)))
      order.push_back(item);
  column->retain(order);
  // The old rows are let go in a turn of their own: freeing thousands is no part of this frame.
  QTimer::singleShot(
      0, this,
      [rows = std::array{before[0], before[1]}, fields = std::array{fieldsBefore[0], fieldsBefore[1]}]() {});
}

// Builds one finished card with its side inset. The ref is an index into the present lists and
// isn't checked, so it must not outlive a change of rows. The handlers hold copies of the row and
// the TxID, and therefore go on working after the lists have been replaced.
QWidget* AdminPurchasesScreen::makeCard(const purchase_check::RowRef& ref, const QDateTime& now, int position,
                                        bool rise) {
  const Json& row = ref.deleted ? deletedRows_[ref.index] : purchases_[ref.index];
  const QString tx = textAt(row, "txid");
  auto copy = [this, tx]() { copyTx(tx); };
  QWidget* card = nullptr;
  if (ref.deleted) {
    // The mark goes on a copy. The stored row must stay as the service sent it, or keepCards would
    // find it different from the same row in the next reply.
    Json marked = asMap(row);
    marked[purchase_check::kDeletedMark] = true;
    card = purchase_check::_deletedCard(colors_, marked, now, copy);
  } else {
    purchase_check::CardActions a;
    a.act = [this, row](const QString& action) { _act(row, action); };
    a.remove = [this, row]() { _delete(row); };
    a.copy = copy;
    const int orders = purchase_check::_isOrder(row) ? orderCounts_.value(textAt(row, "order_ref"), 1) : 1;
    card = purchase_check::_card(colors_, row, txUse_.value(purchase_check::txKey(tx), 0), orders, now,
                                 std::move(a));
  }
  // Steps 0 to 2 belong to the hero, the tiles and the TxID box, so the first card takes 3 and the
  // fifth 7. All later cards share step 8, which keeps a long list from rising ever later.
  if (rise) card = new LuxRise(card, position < 5 ? 3 + position : 8);
  return luxSideInset(card, 6, 6);
}

// Names the group of cards that share one measured height: a pending order that is new gives
// "pendingon", a pending single purchase that isn't new gives "pending--". Something new that
// changes a card's height should be added here, or cards of different heights would share a
// sample.
QString AdminPurchasesScreen::kindOf(const purchase_check::RowRef& ref) const {
  if (ref.deleted) return QStringLiteral("deleted");
  const Json& row = purchases_[ref.index];
  return textAt(row, "status") + QLatin1Char(purchase_check::_isOrder(row) ? 'o' : '-') +
         QLatin1Char(purchase_check::isNewRow(row) ? 'n' : '-');
}

// Numbers the kinds in the order they are first met: 0, then 1 and so on. The number is remembered
// per purchase, with −1 for not yet asked, so the string is put together once per row and index.
// Deleted rows have a single kind and skip that cache.
int AdminPurchasesScreen::kindIdOf(const purchase_check::RowRef& ref) {
  int* known = !ref.deleted && ref.index < rowKinds_.size() ? &rowKinds_[ref.index] : nullptr;
  if (known && *known >= 0) return *known;
  const QString kind = kindOf(ref);
  auto id = kindIds_.constFind(kind);
  if (id == kindIds_.cend()) id = kindIds_.insert(kind, int(kindIds_.size()));
  if (known) *known = *id;
  return *id;
}

// Measures one sample per turn so that no single frame pays for all kinds. The first turn only
// lists the first row of each kind, later ones measure until the list is empty. If the column has
// no width yet it simply stops; a kind not reached here is measured when cardHeight is first asked
// for it.
void AdminPurchasesScreen::measureAhead() {
  auto* column = static_cast<KeptColumn*>(results_.data());
  if (!column || !indexed_ || column->width() <= 0) return;
  if (!kindsListed_) {
    // The listing takes a turn of its own.
    kindsListed_ = true;
    toMeasure_.clear();
    QSet<int> seen;
    for (int i = 0; i < purchases_.size(); ++i)
      if (const int kind = kindIdOf({false, i}); !seen.contains(kind)) {
        seen.insert(kind);
        toMeasure_ << purchase_check::RowRef{false, i};
      }
    if (!deletedRows_.isEmpty()) toMeasure_ << purchase_check::RowRef{true, 0};
    measure_->start();
    return;
  }
  const int width = column->width();
  while (!toMeasure_.isEmpty()) {
    const purchase_check::RowRef ref = toMeasure_.takeFirst();
    // Kinds already known at this width cost nothing, so the loop passes over them and ends its
    // turn only after a real measurement.
    if (sampleHeights_.contains(sampleKey(kindIdOf(ref), width))) continue;
    cardHeight(ref, rvNowBd(), width);
    break;
  }
  if (!toMeasure_.isEmpty()) measure_->start();
}

// Gives the height of the sample of the ref's kind, not of the row's own card, so a height is
// available before that card exists. A new width asks the same sample again without building
// another. Kind 2 at width 800 is stored under 2 · 2^32 + 800 = 8589935392, so no two pairs
// collide.
int AdminPurchasesScreen::cardHeight(const purchase_check::RowRef& ref, const QDateTime& now, int width) {
  const int kind = kindIdOf(ref);
  const quint64 key = sampleKey(kind, width);
  const auto known = sampleHeights_.constFind(key);
  if (known != sampleHeights_.cend()) return *known;
  QPointer<QWidget>& sample = samples_[kind];
  if (!sample) {
    sample = makeCard(ref, now, 0, false);
    // Hidden and owned by the screen, the sample never appears as a window of its own.
    sample->setParent(this);
    sample->hide();
  }
  const int h = sample->hasHeightForWidth() ? sample->heightForWidth(width) : sample->sizeHint().height();
  sampleHeights_.insert(key, h);
  return h;
}

void AdminPurchasesScreen::indexRows() {
  purchaseFields_ = purchase_check::searchFields(purchases_);
  deletedFields_ = purchase_check::searchFields(deletedRows_);
  indexCounts();
}

// Expects purchaseFields_ to match purchases_ row for row. Besides the counts it empties the item
// lists, so a caller that wants to keep cards must save them first, as keepCards does.
void AdminPurchasesScreen::indexCounts() {
  indexed_ = true;
  purchaseItems_ = QVector<KeptColumn::Item*>(purchases_.size());
  deletedItems_ = QVector<KeptColumn::Item*>(deletedRows_.size());
  txUse_ = purchase_check::_txUse(purchaseFields_);
  orderCounts_.clear();
  // An "o" at the front of buyer marks an order, and the rest is its reference: two rows with
  // "oA7" give orderCounts_["A7"] = 2, the size both cards are made with.
  for (const purchase_check::SearchFields& f : purchaseFields_)
    if (f.buyer.startsWith(QLatin1Char('o'))) ++orderCounts_[f.buyer.mid(1)];
  rowKinds_ = QVector<int>(purchases_.size(), -1);
  // A zero timer, not a posted call: its turns come after the frame's paint.
  kindsListed_ = false;
  toMeasure_.clear();
  measure_->start();
  chipsAhead_->start();
}

// Lets in the cards that pass the filter and search, and leaves the others out without deleting
// them, so going back to a chip reuses its cards. Items are made only for rows wanted for the
// first time. The column must exist and the rows must be indexed, which redrawList sees to.
void AdminPurchasesScreen::syncCards() {
  const QList<purchase_check::RowRef> refs = purchase_check::_visibleRefs(
      purchases_, purchaseFields_, deletedFields_, filter_, searchText_, exactTx_);
  QVector<bool> shown[2] = {QVector<bool>(purchases_.size()), QVector<bool>(deletedRows_.size())};
  for (const purchase_check::RowRef& r : refs) shown[r.deleted ? 1 : 0][r.index] = true;
  auto* column = static_cast<KeptColumn*>(results_.data());
  std::optional<QDateTime> now;
  int at = 1;  // after the chips
  int position = 0;
  for (const bool deleted : {false, true}) {
    QVector<KeptColumn::Item*>& items = deleted ? deletedItems_ : purchaseItems_;
    const QVector<bool>& want = shown[deleted ? 1 : 0];
    for (int i = 0; i < items.size(); ++i) {
      if (want[i] && !items[i]) {
        // Made when it first comes near the view, rising only if it belongs to the list's entrance.
        if (!now) now = rvNowBd();
        items[i] = insertCard({deleted, i}, at, *now, position, riseNext_);
      }
      if (!items[i]) continue;
      column->setIn(items[i], want[i]);
      position += want[i];
      // Counts items that are left out too, because they still hold a place in the column. With
      // items for rows 0 and 2, a first wish for row 1 inserts it at 2: the chips are 0, row 0 is
      // 1, and row 2 moves on to 3.
      ++at;
    }
  }
  // The empty card's look: the emoji and the text, or nothing while cards show.
  QString emoji, text;
  // "Nothing waiting" is said only for the pending filter with a blank search; with text typed, an
  // empty result means that nothing matched.
  if (refs.isEmpty()) {
    emoji = emptyEmoji();
    text = filter_ == QLatin1String("pending") && searchText_.trimmed().isEmpty()
               ? QStringLiteral("যাচাই বাকি কিছু নেই")
               : kNothingFound;
  }
  const QString emptyKey = emoji + text;
  if (emptyKey != emptyKey_) {
    emptyKey_ = emptyKey;
    // Left out, not deleted: the key that takes a letter back most often brings it again.
    if (empty_) column->setIn(empty_, false);
    empty_ = emptyKey.isEmpty() ? nullptr : emptyCardFor(emoji, text);
    if (empty_) column->setIn(empty_, true);
  }
  column->changed();
}

QString AdminPurchasesScreen::emptyEmoji() const {
  return filter_ == QLatin1String("pending") ? QStringLiteral("🎉") : QStringLiteral("🔍");
}

// One card per emoji and text, made at its first need and then reused. makeChipCardsAhead looks it
// up under the same joined key, so both must build that key alike.
QWidget* AdminPurchasesScreen::emptyCardFor(const QString& emoji, const QString& text) {
  QPointer<QWidget>& card = emptyCards_[emoji + text];
  if (!card) {
    auto* column = static_cast<KeptColumn*>(results_.data());
    card = luxSideInset(emptyCard(colors_, emoji, text), 6, 6);
    // After the cards, before the end; left out until a filter or a search finds nothing.
    column->setIn(column->insert(column->count() - 1, card), false);
  }
  return card;
}

KeptColumn::Item* AdminPurchasesScreen::insertCard(const purchase_check::RowRef& ref, int at,
                                                   const QDateTime& now, int position, bool rise) {
  // The column holds these closures and may call them much later, so they reach the screen through
  // a QPointer and answer with a bare widget or zero height if it is gone. The caller picks the
  // place and must store the returned item under the row's index.
  QPointer<AdminPurchasesScreen> self(this);
  return static_cast<KeptColumn*>(results_.data())
      ->insertLazy(
          at,
          [self, ref, now, position, rise]() -> QWidget* {
            return self ? self->makeCard(ref, now, position, rise) : new QWidget;
          },
          [self, ref, now](int width) { return self ? self->cardHeight(ref, now, width) : 0; });
}

// Does one piece of work per call and returns true to be called again, false when nothing is left.
// Each call scans from the start, so it follows whatever the filter and rows are by then. For
// every chip but the current one it makes the cards that fill a viewport: with room 800 and cards
// of 170, y reaches 850 after the fifth and the chip is done.
bool AdminPurchasesScreen::makeChipCardsAhead() {
  auto* column = static_cast<KeptColumn*>(results_.data());
  if (!column || !list_ || !indexed_ || column->width() <= 0) return false;
  // First the card a key that finds nothing shows.
  if (!emptyCards_.value(emptyEmoji() + kNothingFound)) {
    emptyCardFor(emptyEmoji(), kNothingFound);
    return true;
  }
  // The chips' lists would be narrowed by the search, so nothing is prepared while one is active.
  // onSearchEdited and clearSearch start the slices again when the field is empty.
  if (!exactTx_.isEmpty() || !searchText_.trimmed().isEmpty()) return false;
  const int width = column->width();
  const int room = list_->viewport()->height();
  std::optional<QDateTime> now;
  for (const purchase_check::FilterDef& f : purchase_check::filters()) {
    if (f.key == filter_) continue;
    int y = 0;
    for (const purchase_check::RowRef& ref : purchase_check::_visibleRefs(
             purchases_, purchaseFields_, deletedFields_, f.key, searchText_, exactTx_)) {
      if (y >= room) break;
      if (!now) now = rvNowBd();
      KeptColumn::Item*& item = (ref.deleted ? deletedItems_ : purchaseItems_)[ref.index];
      if (!item) {
        // Its place among the items made so far, left out until a chip lets it in.
        int at = 1;
        // Counts the items standing before this one, after the chips. For deleted row 1 with three
        // purchase items and deleted row 0 in the column, the place is 1 + 3 + 1 = 5.
        for (int i = 0; i < purchaseItems_.size() && (ref.deleted || i < ref.index); ++i)
          at += purchaseItems_[i] != nullptr;
        for (int i = 0; ref.deleted && i < ref.index; ++i) at += deletedItems_[i] != nullptr;
        item = insertCard(ref, at, *now, 0, false);
        column->setIn(item, false);
      }
      if (!KeptColumn::widgetOf(item)) {
        // One card a turn.
        column->make(item);
        // Remembered so that keepCards spares this hidden card at the next reload.
        madeAhead_.insert(item);
        return true;
      }
      y += cardHeight(ref, *now, width);
    }
  }
  return false;
}

bool AdminPurchasesScreen::isMakingAhead() const { return chipsAhead_->isRunning(); }

QList<QWidget*> AdminPurchasesScreen::cards() const {
  QList<QWidget*> out;
  auto* column = static_cast<KeptColumn*>(results_.data());
  if (!list_ || !column) return out;
  // The cards let in, in the lists' order, also those the viewport is far from (made when asked).
  for (const QVector<KeptColumn::Item*>* items : {&purchaseItems_, &deletedItems_})
    for (KeptColumn::Item* item : *items) {
      if (!item || !column->isIn(item)) continue;
      // Asking forces the build of every card let in, however far down it lies, so on a long list
      // this call is expensive.
      QWidget* w = column->make(item);
      if (!w) continue;
      for (const char* name : {"purchaseCard", "deletedCard"})
        if (auto* card = w->findChild<QWidget*>(QString::fromLatin1(name))) out << card;
    }
  return out;
}

// ---- state -----------------------------------------------------------------------------------------

QList<Json> AdminPurchasesScreen::_visible() const {
  return purchase_check::_visible(purchases_, deletedRows_, filter_, searchText_, exactTx_);
}

QHash<QString, int> AdminPurchasesScreen::_txUse() const { return purchase_check::_txUse(purchases_); }

QList<Json> AdminPurchasesScreen::_suggestions() const {
  if (indexed_)
    return purchase_check::_suggestions(purchases_, deletedRows_, purchaseFields_, deletedFields_,
                                        searchText_, exactTx_);
  return purchase_check::_suggestions(purchases_, deletedRows_, searchText_, exactTx_);
}

// Resets filter, search and rows before anything is drawn. The audio section starts no load here,
// since its panel is made by rebuild; the others show skeletons first and play the entrance when
// their rows arrive.
void AdminPurchasesScreen::selectSection(const QString& key) {
  if (key == section_) return;
  section_ = key;
  filter_ = QStringLiteral("pending");
  exactTx_.clear();
  searchText_.clear();
  // The new section starts empty: a failed load must not leave the old section's rows under it.
  purchases_.clear();
  deletedRows_.clear();
  stats_ = Json::object();
  dash_ = Json::object();
  const bool loads = key != kAudio;
  if (loads) {
    loading_ = true;
    riseNext_ = true;
  }
  rebuild();
  if (loads) _load();
}

void AdminPurchasesScreen::setFilter(const QString& key) {
  filter_ = key;
  syncSummaries();
  redrawList();
}

// Unlike the chips, the tiles stay on screen while an exact TxID is picked, so a tap on one has to
// release it before the filter can take effect. The typed text stays in searchText_.
void AdminPurchasesScreen::pickTile(const QString& key) {
  filter_ = key;
  exactTx_.clear();
  syncSummaries();
  redrawList();
}

// The hero, the tiles and the TxID box exist in the verify view only, so a change of view needs
// the full rebuild.
void AdminPurchasesScreen::setView(const QString& view) {
  if (view == view_) return;
  view_ = view;
  rebuild();
}

// Typing turns an exact pick back into an ordinary search. The tiles are refreshed only if there
// was a pick, as plain text doesn't change what they show.
void AdminPurchasesScreen::onSearchEdited(const QString& text) {
  searchText_ = text;
  const bool wasExact = !exactTx_.isEmpty();
  exactTx_.clear();
  if (wasExact) syncSummaries();
  redrawList();
  if (text.trimmed().isEmpty()) chipsAhead_->start();
}

void AdminPurchasesScreen::onPicked(const Json& row) {
  // Copied out first, because the redraw below presents new suggestions and nothing after this
  // line should depend on the row handed in.
  const QString tx = textAt(row, "txid");
  exactTx_ = tx;
  searchText_ = tx;
  if (txBox_) {
    txBox_->setText(tx);
    txBox_->field()->clearFocus();
  }
  syncSummaries();
  redrawList();
}

void AdminPurchasesScreen::clearSearch() {
  searchText_.clear();
  exactTx_.clear();
  if (txBox_) txBox_->setText(QString());
  syncSummaries();
  redrawList();
  chipsAhead_->start();
}

void AdminPurchasesScreen::copyTx(const QString& txid) {
  QGuiApplication::clipboard()->setText(txid);
  pages::_toast(this, QStringLiteral("TxID কপি হয়েছে"), {.whileOpen = false});
}

void AdminPurchasesScreen::showBusy(bool on) {
  busy_ = on;
  busyLayer_->setGeometry(rect());
  busyLayer_->setVisible(on);
  if (on) busyLayer_->raise();
}

// ---- service ---------------------------------------------------------------------------------------

QCoro::Task<> AdminPurchasesScreen::_load() {
  const PageGuard guard = newLoad();
  // The audio section asks for books as well; what it shows of the reply are the pending counts on
  // the section switch, while its sales come from its own panel.
  const QString sent = section_ == kPd ? kPd : kBooks;
  ApiReply r = co_await ApiService::getAllPurchases(sent);
  if (!guard) co_return;
  // Cleared on failure too, so the skeletons give way. Rows already shown stay, since only a
  // successful reply replaces them.
  loading_ = false;
  if (r["section_pending"].is_object()) sectionPending_ = r["section_pending"];
  const bool ok = r.success();
  if (ok) {
    // Taken out of the reply, not copied: a busy section is thousands of rows.
    const auto take = [&r](const char* key, QList<Json>& into) {
      into.clear();
      Json& list = r.data[key];
      if (!list.is_array()) return;
      into.reserve(qsizetype(list.size()));
      for (Json& p : list)
        if (p.is_object()) into << std::move(p);
      // The objects have been moved out and left empty shells, so the array is replaced to keep
      // them from being read as rows.
      list = Json::array();
    };
    QList<Json> purchases, deleted;
    take("purchases", purchases);
    take("deleted", deleted);
    // The fallback counts from the local lists, so it has to run before keepCards moves them away.
    stats_ = r["stats"].is_object() ? r["stats"] : purchase_check::_localStats(purchases, deleted);
    dash_ = asMap(r["dash"]);
    keepCards(std::move(purchases), std::move(deleted));
    // An empty queue would greet the admin with an empty list, so pending turns into all. It
    // happens before redraw, which then draws once with the final filter.
    if (filter_ == QLatin1String("pending") && asCount(json::at(stats_, "pending")) == 0)
      filter_ = QStringLiteral("all");
  }
  redraw();
  if (!ok) {
    const QString m = r.message();
    pages::_toast(this, m.isEmpty() ? kLoadFailed : m, {.whileOpen = false});
  }
}

// The leading letter keeps the two number spaces apart: an order with reference 42 gives "o42", a
// single purchase with id 42 gives "p42".
QString AdminPurchasesScreen::actKey(const Json& row) {
  // The cards of one order act on the whole order: they share one key.
  if (purchase_check::_isOrder(row)) return QStringLiteral("o") + asText(json::at(row, "order_ref"));
  return QStringLiteral("p") + QString::number(asCount(json::at(row, "id")));
}

// Row and action are taken by value: the coroutine outlives the tap that started it, and a reload
// may delete the card and its handler while it waits. The ticket is held through the closing
// _load, and the screen is touched after the reply only if the guard says it is still alive.
QCoro::Task<> AdminPurchasesScreen::_act(Json row, QString action) {
  // One action per purchase until the list shows what became of it: a second tap, the other card of
  // the same order, or a key pressed again before the reload finds the key taken.
  const InFlight::Ticket ticket = acts_.take(actKey(row));
  if (!ticket) co_return;
  const PageGuard guard(this);
  // An order is also addressed by the id of the tapped purchase, not by its order_ref.
  const qint64 id = asCount(json::at(row, "id"));
  showBusy(true);
  ApiReply r;
  if (purchase_check::_isOrder(row))
    r = co_await BookApi::reviewOrder(action, id);
  else
    r = co_await ApiService::reviewPurchase(id, action);
  if (!guard.alive()) co_return;
  showBusy(false);
  const QString m = r.message();
  if (r.success()) {
    if (!m.isEmpty()) pages::_toast(this, m, {.whileOpen = false});
    co_await _load();
  } else {
    pages::_toast(this, m.isEmpty() ? kActionFailed : m, {.whileOpen = false});
  }
}

// Asks first, then hands over to _act. The key is only looked at here and not taken, so the open
// question blocks no one; if another action on the same purchase starts meanwhile, _act finds the
// key taken and ends.
QCoro::Task<> AdminPurchasesScreen::_delete(Json row) {
  if (acts_.busy(actKey(row))) co_return;
  const PageGuard guard(this);
  const bool verified =
      json::at(row, "status").is_string() && asText(json::at(row, "status")) == purchase_check::kVerified;
  const int count = purchase_check::_orderCount(row, purchases_);

  auto* card = new DeleteCard(colors_);
  auto* l = new QVBoxLayout(card);
  l->setContentsMargins(22, 20, 22, 14);
  l->setSpacing(12);
  QLabel* title = colourLabel(QStringLiteral("🗑 রেকর্ড মুছে ফেলবেন?"),
                              luxSerif(colors_.text(), 18).font(), colors_.text(), true);
  title->setObjectName(QStringLiteral("deleteTitle"));
  l->addWidget(title);
  QLabel* subject = colourLabel(
      QStringLiteral("\"") + textAt(row, "story_title") + QStringLiteral("\" — TxID ") + textAt(row, "txid"),
      luxTextFont(13.5, 800), colors_.text(), true);
  subject->setObjectName(QStringLiteral("deleteSubject"));
  l->addWidget(subject);
  QStringList paragraphs = {
      QStringLiteral("রেকর্ডটি তালিকা থেকে চিরতরে মুছে যাবে (একটা কপি \"মুছে ফেলা\" তালিকায় থাকবে)।")};
  if (verified) paragraphs << kDeleteVerified;
  // Deleting one book of an order removes them all, so the question says how many: a count of 3
  // adds the paragraph, a single purchase with count 1 doesn't.
  if (count > 1) paragraphs << kDeleteOrder + toBn(count) + kDeleteOrderEnd;
  QLabel* body =
      colourLabel(paragraphs.join(QStringLiteral("\n\n")), luxTextFont(13), colors_.textSoft(), true);
  body->setObjectName(QStringLiteral("deleteBody"));
  l->addWidget(body);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  QPushButton* no = dialogButton(QStringLiteral("না"), colors_.textMuted(), 600, "deleteNo");
  QPushButton* yes = dialogButton(QStringLiteral("হ্যাঁ, মুছুন"), colors_.pink(), 800, "deleteYes");
  // Named before the await: g++ 12 destroys a temporary made inside a co_await expression twice.
  const std::function<QVariant()> yesAnswer = []() { return QVariant(true); };
  const QVariant noAnswer(false);
  const QVariant answer = co_await showWithButtons(this, card, l, buttons, no, yes, yesAnswer, noAnswer);
  // Only a true bool goes on. Any other answer, whatever its type, counts as no and leaves the
  // record alone.
  if (!guard.alive() || answer.typeId() != QMetaType::Bool || !answer.toBool()) co_return;
  // The deletion runs as an ordinary action, so it gets the same key, busy layer, message and
  // reload as the others.
  co_await _act(row, QStringLiteral("delete"));
}
