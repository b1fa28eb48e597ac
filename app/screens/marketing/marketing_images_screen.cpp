/*
 * Shows marketing cover images as a paged grid with search, two filter rows, multi-selection,
 * badge marking and downloads. The search text, the filters, the loaded records and the selected
 * keys are plain state; syncHeader, rebuildBody and syncCards redraw the widgets from it, so state
 * is changed first and one of them called after. A first page replaces the records and empties the
 * selection, a next page appends to them. Network work runs in coroutines that take a guard before
 * waiting and apply nothing when it no longer holds. Records are found again by id key after a
 * wait, since their positions may have changed.
 */
#include "marketing_images_screen.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <vector>
#include <QVBoxLayout>
#include <cmath>

#include "core/bn_text.h"
#include "core/ui/search_pause.h"
#include "core/ui/back_arrow.h"
#include "core/ui/busy_arc.h"
#include "core/ui/fonts.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/paint.h"
#include "core/ui/scroll_list.h"
#include "screens/marketing/marketing_image_parts.h"
#include "services/marketing_covers.h"
#include "services/workflow_api.h"
#include "widgets/colour_label.h"
#include "widgets/plain/plain_page_parts.h"
#include "core/ui/toast.h"

namespace {

// These two stand in when a failed reply brings no message of its own.
const QString kMiListFailed = QStringLiteral("তালিকা আনা যায়নি।");
const QString kMiBadgeFailed = QStringLiteral("ব্যাজ বদলানো যায়নি।");
const QString kMiQuotedUsed = QStringLiteral("\"ব্যবহৃত\"");
const QString kMiQuotedFolder = QStringLiteral("\"Vellumo\"");

// A count of the reply: a whole number or numeric text; nullopt when it does not read.
std::optional<qint64> miCount(const Json& v) {
  // The JSON type decides how the count is read, and text is cut towards zero, so text that parses
  // as 12.7 counts as 12. Nullopt lets the caller choose its own fallback.
  if (v.is_number_integer() || v.is_number_unsigned()) return asInt(v);
  // NaN and infinity have no whole value, so they count as unreadable instead of reaching asInt.
  if (v.is_number_float())
    return std::isfinite(v.get<double>()) ? std::optional<qint64>(asInt(v)) : std::nullopt;
  if (v.is_string()) {
    if (const std::optional<double> d = parseNumberText(asText(v))) return qint64(std::trunc(*d));
  }
  return std::nullopt;
}

QToolButton* miBarButton(const QString& icon, const QColor& colour, const QString& tip) {
  auto* b = new QToolButton;
  b->setAutoRaise(true);
  b->setCursor(Qt::PointingHandCursor);
  b->setToolTip(tip);
  b->setFixedSize(40, 40);
  b->setStyleSheet(
      QStringLiteral("QToolButton{border:none;background:transparent;border-radius:20px}"
                     "QToolButton:hover{background:rgba(128,128,128,40)}"));
  auto* l = new QHBoxLayout(b);
  l->setContentsMargins(0, 0, 0, 0);
  auto* glyph = new Icon(icon, 24, colour);
  // restyle finds the icon by this name to recolour it when the theme changes.
  glyph->setObjectName(QStringLiteral("glyph"));
  // Without this the icon would take the clicks and hovers meant for the button around it.
  glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
  l->addWidget(glyph, 0, Qt::AlignCenter);
  return b;
}

QIcon miWhiteIcon(const QString& name) {
  // A QPushButton takes a QIcon, not an Icon widget, so the glyph is drawn into a pixmap. At 40 px
  // it has twice the 20 px at which the floating button shows it.
  QPixmap pm(40, 40);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  drawIcon(p, QRectF(0, 0, 40, 40), name, Qt::white, 36);
  return QIcon(pm);
}

}  // namespace

MarketingImagesScreen::MarketingImagesScreen() : colors_(ThemeNotifier::isDarkMode.value()) {
  setObjectName(QStringLiteral("MarketingImagesScreen"));
  // Fills the page with the palette's window colour, which restyle sets from the theme.
  setAutoFillBackground(true);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  // The app bar: leading button, title, the selection's actions.
  bar_ = new QWidget;
  bar_->setObjectName(QStringLiteral("appBar"));
  bar_->setFixedHeight(56);
  auto* barLay = new QHBoxLayout(bar_);
  barLay->setContentsMargins(6, 0, 8, 0);
  barLay->setSpacing(4);
  back_ = pageBackArrow(colors_.text(), this);
  barLay->addWidget(back_);
  closeSel_ = miBarButton(QStringLiteral("close"), colors_.text(), QStringLiteral("বাতিল"));
  closeSel_->setObjectName(QStringLiteral("closeSelection"));
  connect(closeSel_, &QToolButton::clicked, this, [this]() { _clearSelection(); });
  barLay->addWidget(closeSel_);
  title_ = colourLabel(QStringLiteral("মার্কেটিং ইমেজ"), fonts::textPx(17, 700), colors_.text());
  title_->setObjectName(QStringLiteral("pageTitle"));
  // The title takes all spare width, which keeps the selection's actions at the right edge.
  barLay->addWidget(title_, 1);
  selectAll_ = new QPushButton(QStringLiteral("সব"));
  selectAll_->setObjectName(QStringLiteral("selectAll"));
  selectAll_->setFlat(true);
  selectAll_->setCursor(Qt::PointingHandCursor);
  selectAll_->setFont(fonts::textPx(14, 700));
  connect(selectAll_, &QPushButton::clicked, this, [this]() { _selectAll(); });
  barLay->addWidget(selectAll_);
  markSel_ = miBarButton(QStringLiteral("verified"), argb(mimg::kTeal),
                         QStringLiteral("সিলেক্টেডগুলোতে ") + kMiQuotedUsed + QStringLiteral(" ব্যাজ বসান"));
  markSel_->setObjectName(QStringLiteral("markSelected"));
  // The keys are copied into a list of their own, since selection_ can change or be emptied while
  // the request is out.
  connect(markSel_, &QToolButton::clicked, this,
          [this]() { _setUsed(QStringList(selection_.begin(), selection_.end()), true); });
  barLay->addWidget(markSel_);
  unmarkSel_ =
      miBarButton(QStringLiteral("remove_done"), colors_.textMuted(), QStringLiteral("ব্যাজ তুলে নিন"));
  unmarkSel_->setObjectName(QStringLiteral("unmarkSelected"));
  connect(unmarkSel_, &QToolButton::clicked, this,
          [this]() { _setUsed(QStringList(selection_.begin(), selection_.end()), false); });
  barLay->addWidget(unmarkSel_);
  downloadSel_ =
      miBarButton(QStringLiteral("download"), argb(mimg::kGold), QStringLiteral("সিলেক্টেডগুলো নামান"));
  downloadSel_->setObjectName(QStringLiteral("downloadSelected"));
  connect(downloadSel_, &QToolButton::clicked, this, [this]() { _downloadSelected(); });
  barLay->addWidget(downloadSel_);
  outer->addWidget(bar_);

  // Under the title: the search field and the two chip rows.
  auto* head = new QWidget;
  auto* headLay = new QVBoxLayout(head);
  headLay->setContentsMargins(12, 2, 12, 8);
  headLay->setSpacing(8);
  searchBox_ = new QWidget;
  searchBox_->setObjectName(QStringLiteral("searchBox"));
  // Has the style sheet's background and border painted on this plain container.
  searchBox_->setAttribute(Qt::WA_StyledBackground);
  searchBox_->setFixedHeight(44);
  auto* sl = new QHBoxLayout(searchBox_);
  sl->setContentsMargins(12, 0, 4, 0);
  sl->setSpacing(6);
  auto* searchIcon = new Icon(QStringLiteral("search"), 20, colors_.textMuted());
  searchIcon->setObjectName(QStringLiteral("searchIcon"));
  sl->addWidget(searchIcon);
  searchField_ = new QLineEdit;
  searchField_->setObjectName(QStringLiteral("searchField"));
  searchField_->setPlaceholderText(QStringLiteral("গল্পের নাম, লেখক বা জেনরা খুঁজুন..."));
  searchField_->setFrame(false);
  searchField_->setFont(fonts::textPx(14, 400));
  sl->addWidget(searchField_, 1);
  clear_ = miBarButton(QStringLiteral("close"), colors_.textMuted(), QStringLiteral("মুছুন"));
  clear_->setObjectName(QStringLiteral("clearSearch"));
  clear_->setFixedSize(34, 34);
  clear_->setVisible(false);
  sl->addWidget(clear_);
  headLay->addWidget(searchBox_);
  statusRow_ = new QWidget;
  auto* statusLay = new QHBoxLayout(statusRow_);
  statusLay->setContentsMargins(0, 0, 0, 0);
  statusLay->setSpacing(8);
  headLay->addWidget(statusRow_);
  usedRow_ = new QWidget;
  auto* usedLay = new QHBoxLayout(usedRow_);
  usedLay->setContentsMargins(0, 0, 0, 0);
  usedLay->setSpacing(8);
  headLay->addWidget(usedRow_);
  outer->addWidget(head);

  // The body: spinner, error block or the grid.
  spinner_ = plain_page::goldSpinner();
  // The spinner, the error block and the list share the body with equal stretch; rebuildBody shows
  // one of them at a time, and that one fills the space.
  outer->addWidget(spinner_, 1);
  errorBox_ = plain_page::messageWithRetry(colors_, QStringLiteral("তালিকা আনা যায়নি"),
                                           QStringLiteral("আবার চেষ্টা করুন"), [this]() { _loadFirst(); });
  errorBox_->setObjectName(QStringLiteral("errorBox"));
  outer->addWidget(errorBox_, 1);
  list_ = new ScrollList;
  list_->setObjectName(QStringLiteral("imageGrid"));
  list_->setIndicatorColour(argb(mimg::kGold));
  outer->addWidget(list_, 1);
  // The same load serves pull-to-refresh; _loadFirst asks the list whether a pull is running and
  // then leaves the grid in place.
  list_->setOnRefresh([this]() { return _loadFirst(); });
  list_->setPaging(kNearEndPx, [this]() { return _loadNext(); });
  connect(list_, &ScrollList::offsetChanged, this, [this](int) {
    // A failed next page asks again on the next scroll near the end.
    if (!pagingPaused_) return;
    // The failure left hasMore_ untouched, so handing it to the list again is enough to resume
    // paging. The flag is cleared first, so later offset changes return at the check above.
    pagingPaused_ = false;
    list_->setHasMore(hasMore_);
  });

  // A direct child of the page outside its layout, so that it can float over the grid;
  // placeFloating positions it.
  floating_ = new QPushButton(this);
  floating_->setObjectName(QStringLiteral("floatingDownload"));
  floating_->setCursor(Qt::PointingHandCursor);
  floating_->setIcon(miWhiteIcon(QStringLiteral("download")));
  floating_->setIconSize(QSize(20, 20));
  floating_->setFont(fonts::textPx(14, 700));
  floating_->setFixedHeight(48);
  floating_->setStyleSheet(
      QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:24px;"
                     "padding:0 20px}")
          .arg(argb(mimg::kGold).name()));
  connect(floating_, &QPushButton::clicked, this, [this]() { _downloadSelected(); });
  floating_->hide();

  connect(searchField_, &QLineEdit::textChanged, this, [this](const QString& t) { _onSearchChanged(t); });
  // Runs after the pause that _onSearchChanged restarts on each edit, so quick typing leads to one
  // request. The trimmed text is compared with the last search: going from "abc" to "abc " loads
  // nothing.
  searchPause_ = new SearchPause(kSearchPauseMs, this, [this]() {
    const QString t = searchField_->text().trimmed();
    if (t == search_) return;
    search_ = t;
    _loadFirst();
  });
  // Emptying the field fires textChanged, so the button hides and the reload follows by the same
  // path as typing.
  connect(clear_, &QToolButton::clicked, this, [this]() { searchField_->clear(); });

  // The colours are replaced first because both calls read them. The body is rebuilt since the
  // cards receive their colours only when they are made.
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) {
    colors_ = AppColors::current();
    restyle();
    rebuildBody();
  });
  // Needs every widget above to exist, as it styles them and then syncs the header. The load comes
  // last because it switches the body to the spinner.
  restyle();
  _loadFirst();
}

// A pause still running would otherwise call back into a page being torn down, read its search
// field and start a load.
MarketingImagesScreen::~MarketingImagesScreen() { searchPause_->stop(); }

// ---- looks --------------------------------------------------------------------------------------

void MarketingImagesScreen::restyle() {
  QPalette pal = palette();
  pal.setColor(QPalette::Window, colors_.bg());
  setPalette(pal);
  title_->setStyleSheet(colourRule(colors_.text()));
  if (auto* arrow = qobject_cast<BackArrowButton*>(back_)) {
    // The arrow keeps its colour from birth: a new one follows the theme.
    BackArrowButton* fresh = pageBackArrow(colors_.text(), this);
    bar_->layout()->replaceWidget(arrow, fresh);
    arrow->hide();
    arrow->deleteLater();
    back_ = fresh;
  }
  // Only these two bar glyphs use theme colours; the mark and download glyphs keep fixed teal and
  // gold.
  for (QToolButton* b : {closeSel_, unmarkSel_})
    if (auto* g = b->findChild<Icon*>(QStringLiteral("glyph")))
      g->setColor(b == closeSel_ ? colors_.text() : colors_.textMuted());
  selectAll_->setStyleSheet(
      QStringLiteral("QPushButton{color:%1;border:none;padding:4px 10px;background:transparent}")
          .arg(colors_.gold().name()));
  // The id selector keeps the fill and border on the box itself; a bare QWidget rule would also
  // reach the widgets inside it.
  searchBox_->setStyleSheet(
      QStringLiteral("QWidget#searchBox{background:%1;border:1px solid %2;border-radius:12px}")
          .arg(colors_.card().name(), colors_.border().name(QColor::HexArgb)));
  searchField_->setStyleSheet(
      QStringLiteral("QLineEdit{background:transparent;color:%1;border:none}").arg(colors_.text().name()));
  list_->setIndicatorBackground(colors_.card());
  // The chips and the total label get their colours at construction, so the header is synced to
  // make them anew.
  syncHeader();
}

void MarketingImagesScreen::syncHeader() {
  // Brings the whole header in line with the selection, filters and counts. It can be called at
  // any time after construction and has to follow each change to that state, as nothing here
  // updates by itself.
  const bool selecting = isSelecting();
  title_->setText(selecting ? toBn(qint64(selection_.size())) + QStringLiteral("টি সিলেক্টেড")
                            : QStringLiteral("মার্কেটিং ইমেজ"));
  // From the rail there is nothing to go back to.
  back_->setVisible(!selecting && Navigator::canGoBackFrom(this));
  closeSel_->setVisible(selecting);
  for (QWidget* w : {static_cast<QWidget*>(selectAll_), static_cast<QWidget*>(markSel_),
                     static_cast<QWidget*>(unmarkSel_), static_cast<QWidget*>(downloadSel_)})
    w->setVisible(selecting);
  floating_->setText(toBn(qint64(selection_.size())) + QStringLiteral("টি নামান"));
  floating_->setVisible(selecting);
  // Comes after the new text, because the button's width, and with it its left edge, depends on
  // the number shown.
  placeFloating();

  // Both chip rows are emptied and refilled on each sync, so pointers to earlier chips or to an
  // earlier total label must not be kept.
  clearLayout(statusRow_->layout());
  auto* statusLay = static_cast<QHBoxLayout*>(statusRow_->layout());
  const QList<QPair<QString, QString>> statuses = {{QStringLiteral("প্রকাশিত"), QStringLiteral("approved")},
                                                   {QStringLiteral("সব গল্প"), QStringLiteral("all")}};
  for (const auto& [text, key] : statuses) {
    // The handler copies the key by an init capture, since it outlives the loop and the local list
    // the key comes from.
    auto* chip = new mimg::FilterChip(text, argb(mimg::kGold), key == status_, colors_,
                                      [this, key = key]() { _setStatusFilter(key); });
    chip->setProperty("filterKey", key);
    statusLay->addWidget(chip);
    // A child added to a parent already on screen stays hidden until it is shown; the explicit
    // call makes it visible at once.
    chip->show();
  }
  statusLay->addStretch(1);
  totalLabel_ = colourLabel(QStringLiteral("মোট ") + toBn(total_) + QStringLiteral("টি"),
                            fonts::textPx(12.5, 600), colors_.textMuted());
  totalLabel_->setObjectName(QStringLiteral("totalLabel"));
  statusLay->addWidget(totalLabel_);
  totalLabel_->show();

  clearLayout(usedRow_->layout());
  auto* usedLay = static_cast<QHBoxLayout*>(usedRow_->layout());
  const QList<QPair<QString, QString>> useds = {
      {QStringLiteral("সব"), QStringLiteral("all")},
      {QStringLiteral("✔ ব্যবহৃত (") + toBn(usedCount_) + QStringLiteral(")"), QStringLiteral("used")},
      {QStringLiteral("অব্যবহৃত (") + toBn(unusedCount_) + QStringLiteral(")"), QStringLiteral("unused")}};
  for (const auto& [text, key] : useds) {
    auto* chip = new mimg::FilterChip(text, argb(mimg::kTeal), key == used_, colors_,
                                      [this, key = key]() { _setUsedFilter(key); });
    chip->setProperty("filterKey", key);
    usedLay->addWidget(chip);
    chip->show();
  }
  usedLay->addStretch(1);

  // The spacer exists only while the grid is up. While selecting it is 90 high: the floating
  // button takes 48 plus its 20 margin, 68 in all, so the last row can scroll 22 clear of it.
  if (QWidget* room = list_->findChild<QWidget*>(QStringLiteral("bottomRoom")))
    room->setFixedHeight(selecting ? 90 : 24);
}

QList<QWidget*> MarketingImagesScreen::chips(const QString& row) const {
  // Every name other than "status" gives the used row.
  QWidget* holder = row == QLatin1String("status") ? statusRow_ : usedRow_;
  QList<QWidget*> out;
  for (auto* c : holder->findChildren<mimg::FilterChip*>(QString(), Qt::FindDirectChildrenOnly))
    if (c->parentWidget() == holder) out << c;
  return out;
}

void MarketingImagesScreen::rebuildBody() {
  // The order decides: loading hides an earlier error, and an error hides the empty text. When a
  // reload fails with records still in hand, error_ stays false and the grid comes back.
  const QString kind = loading_           ? QStringLiteral("loading")
                       : error_           ? QStringLiteral("error")
                       : items_.isEmpty() ? QStringLiteral("empty")
                                          : QStringLiteral("grid");
  bodyKind_ = kind;
  spinner_->setVisible(kind == QLatin1String("loading"));
  errorBox_->setVisible(kind == QLatin1String("error"));
  list_->setVisible(kind == QLatin1String("empty") || kind == QLatin1String("grid"));
  // Clearing the list makes the old section number meaningless, so it is reset to -1, the value by
  // which card, syncCards and _loadNext know that there is no grid.
  list_->clear();
  gridSection_ = -1;
  gridCount_ = 0;
  if (kind == QLatin1String("empty")) {
    const QString text = search_.isEmpty()
                             ? QStringLiteral("কভার ইমেজসহ কোনো গল্প নেই")
                             : QStringLiteral("\"") + search_ + QStringLiteral("\" পাওয়া যায়নি");
    list_->addWidget(plain_page::centredLine(colors_, text), true);
  } else if (kind == QLatin1String("grid")) {
    // A rebuild during a next-page load keeps one extra cell at the end for its spinner.
    gridCount_ = int(items_.size()) + (loadingMore_ ? 1 : 0);
    gridSection_ = list_->addGrid(
        gridCount_,
        [](int width) {
          GridGeometry g;
          g.cellHeight = kCellHeight;
          if (width >= kWideFrom) {
            g.margins = QMargins(12, 4, 12, 0);
            g.rowGap = g.columnGap = 12;
            // With n columns of width w and gaps of 12, n * (w + 12) equals the width less 24 of
            // margins plus one gap. Rounding up keeps cells at 230 or narrower: for a width of
            // 1000, room is 988, 988 / 242 is about 4.08, so 5 columns of about 185 result.
            const double room = width - 24 + 12;
            g.columns = std::max(1, int(std::ceil(room / (230.0 + 12))));
          } else {
            g.margins = QMargins(10, 4, 10, 0);
            g.rowGap = g.columnGap = 10;
            g.columns = 2;
          }
          return g;
        },
        [this](int i) { return makeCard(i); });
    auto* room = new QWidget;
    // syncHeader looks the spacer up by this name to change its height without rebuilding the
    // list.
    room->setObjectName(QStringLiteral("bottomRoom"));
    room->setFixedHeight(isSelecting() ? 90 : 24);
    list_->addWidget(room);
  }
  // After a failed next page the list is told there is no more, so a rebuild does not itself set
  // off another request; the next scroll lifts the pause.
  list_->setHasMore(hasMore_ && !pagingPaused_);
}

QWidget* MarketingImagesScreen::makeCard(int index) {
  // The one index past the records is the cell added while a next page loads; it gets a spinner in
  // place of a card.
  if (index < 0 || index >= items_.size()) {
    auto* cell = new QWidget;
    cell->setObjectName(QStringLiteral("moreSpinner"));
    auto* l = new QVBoxLayout(cell);
    l->addWidget(shortBusyArc(argb(mimg::kGold), 28, 2.5), 0, Qt::AlignCenter);
    return cell;
  }
  const Json& rec = items_[index];
  // The handlers are stored in the card, so they hold a guarded pointer and do nothing once the
  // page is gone.
  QPointer<MarketingImagesScreen> self(this);
  mimg::ImageCard::Handlers h;
  h.tap = [self](const QString& key) {
    if (!self) return;
    // While something is selected a tap extends or shrinks the selection; otherwise it opens the
    // preview.
    if (self->isSelecting())
      self->_toggleSelect(key);
    else
      self->_showPreview(key);
  };
  h.toggle = [self](const QString& key) {
    if (self) self->_toggleSelect(key);
  };
  h.download = [self](const QString& key) {
    if (self) self->_downloadOne(key);
  };
  return new mimg::ImageCard(rec, selection_.contains(mimg::idKey(rec)), colors_, std::move(h));
}

mimg::ImageCard* MarketingImagesScreen::card(const QString& key) const {
  if (gridSection_ < 0) return nullptr;
  // Both bounds are needed: the grid has one cell more than items_ while a next page loads. With
  // duplicate ids the first match wins.
  for (int i = 0; i < items_.size() && i < list_->count(gridSection_); ++i)
    if (mimg::idKey(items_[i]) == key)
      return qobject_cast<mimg::ImageCard*>(list_->itemWidget(gridSection_, i));
  return nullptr;
}

void MarketingImagesScreen::syncCards() {
  if (gridSection_ < 0) return;
  // Updates the cards in place, which spares reloading their covers. This relies on cell i still
  // showing items_[i]; after records are removed or replaced, rebuildBody is needed instead.
  for (int i = 0; i < items_.size() && i < list_->count(gridSection_); ++i)
    if (auto* c = qobject_cast<mimg::ImageCard*>(list_->itemWidget(gridSection_, i)))
      c->setRecord(items_[i], selection_.contains(mimg::idKey(items_[i])));
}

void MarketingImagesScreen::placeFloating() {
  // The size is settled first, since the position is counted from the right and bottom edges, 20
  // px in from each. Raising keeps the button above the list.
  floating_->adjustSize();
  floating_->move(width() - floating_->width() - 20, height() - floating_->height() - 20);
  floating_->raise();
}

void MarketingImagesScreen::showEvent(QShowEvent* e) {
  Page::showEvent(e);
  // Whether a back arrow belongs in the bar depends on the page's place in the navigator, so the
  // header is synced on showing and again through this callback.
  followNavigator(this, watchedNavigator_, [this]() { syncHeader(); });
  syncHeader();
}

void MarketingImagesScreen::resizeEvent(QResizeEvent* e) {
  Page::resizeEvent(e);
  placeFloating();
}

void MarketingImagesScreen::toast(const QString& text) { pages::_toast(this, text, {.whileOpen = false}); }

const Json* MarketingImagesScreen::record(const QString& key) const {
  // The pointer leads into items_ and is good only until that list changes; coroutines copy the
  // record before they wait.
  for (const Json& r : items_)
    if (mimg::idKey(r) == key) return &r;
  return nullptr;
}

QList<Json> MarketingImagesScreen::selectedRecords() const {
  // Returns copies in grid order, not in the order of selection; a selected key with no loaded
  // record is left out.
  QList<Json> out;
  for (const Json& r : items_)
    if (selection_.contains(mimg::idKey(r))) out << r;
  return out;
}

// ---- loading ------------------------------------------------------------------------------------

QCoro::Task<> MarketingImagesScreen::_loadFirst() {
  const PageGuard guard = newLoad();
  // A pull keeps the grid on screen; every other first page shows the spinner.
  const bool pulled = list_->isRefreshing();
  // Also makes _loadNext refuse, so no next page can start while a first page is out. It is set
  // before rebuildBody, which picks the spinner by it.
  loading_ = true;
  error_ = false;
  if (!pulled) rebuildBody();
  // The request works on copies held by the coroutine, since a chip or the search may change the
  // members during the wait.
  const QString search = search_, status = status_, used = used_;
  const ApiReply r = co_await WorkflowApi::getMarketingImages(0, search, status, used);
  if (!guard) co_return;
  loading_ = false;
  // A next page overtaken by this load returns at its guard without clearing its flag. Left set,
  // it would block paging and keep a spinner cell in the grid.
  loadingMore_ = false;
  if (r.success()) {
    items_.clear();
    // Selected keys may not be in the new list, and the title would go on counting them.
    selection_.clear();
    for (const Json& rec : asList(r["images"])) items_ << rec;
    page_ = 0;
    // Without a readable total, the number of records received stands in; the two badge counts
    // below keep their former values instead.
    total_ = miCount(r["total"]).value_or(qint64(items_.size()));
    if (const auto n = miCount(r["used_count"])) usedCount_ = *n;
    if (const auto n = miCount(r["unused_count"])) unusedCount_ = *n;
    hasMore_ = isTrue(r["has_more"]);
    error_ = false;
    pagingPaused_ = false;
  } else {
    // The error block is only for an empty page. With records still loaded they stay visible and
    // the toast alone reports the failure.
    error_ = items_.isEmpty();
    const QString m = asText(r["message"]);
    toast(m.isEmpty() ? kMiListFailed : m);
  }
  syncHeader();
  rebuildBody();
}

QCoro::Task<bool> MarketingImagesScreen::_loadNext() {
  // The checks come before newLoad, so a refused call does not begin a load of its own.
  if (loading_ || loadingMore_ || !hasMore_) co_return false;
  const PageGuard guard = newLoad();
  loadingMore_ = true;
  // This is the index of the spinner's cell and later of the first new card. With 20 records the
  // spinner is cell 20; after 20 more arrive the count is 40 and only cell 20 needs remaking.
  const int before = int(items_.size());
  if (gridSection_ >= 0) {
    gridCount_ = int(items_.size()) + 1;
    list_->setCount(gridSection_, gridCount_);
  }
  // page_ moves on only after success, so a retry asks for the same page again.
  const int asked = page_ + 1;
  const QString search = search_, status = status_, used = used_;
  const ApiReply r = co_await WorkflowApi::getMarketingImages(asked, search, status, used);
  if (!guard) co_return false;
  loadingMore_ = false;
  const bool ok = r.success();
  if (ok) {
    for (const Json& rec : asList(r["images"])) items_ << rec;
    page_ = asked;
    total_ = miCount(r["total"]).value_or(qint64(items_.size()));
    if (const auto n = miCount(r["used_count"])) usedCount_ = *n;
    if (const auto n = miCount(r["unused_count"])) unusedCount_ = *n;
    hasMore_ = isTrue(r["has_more"]);
  } else {
    // has more stays: the next scroll near the end asks again.
    pagingPaused_ = true;
    const QString m = asText(r["message"]);
    toast(m.isEmpty() ? kMiListFailed : m);
  }
  if (gridSection_ >= 0) {
    gridCount_ = int(items_.size());
    list_->setCount(gridSection_, gridCount_);
    list_->remake(gridSection_, before);  // the spinner's cell becomes a card
  } else {
    rebuildBody();
  }
  syncHeader();
  // True only when the page arrived and the reply says more follow; a failure gives false even
  // though hasMore_ is still set.
  co_return ok&& hasMore_;
}

// ---- search and filters ---------------------------------------------------------------------------

void MarketingImagesScreen::_onSearchChanged(const QString& text) {
  // The button follows the text at once, while the search itself waits for the pause.
  clear_->setVisible(!text.isEmpty());
  searchPause_->restart();
}

void MarketingImagesScreen::_setStatusFilter(const QString& status) {
  if (status == status_) return;
  status_ = status;
  // Highlights the tapped chip right away instead of when the reply comes.
  syncHeader();
  _loadFirst();
}

void MarketingImagesScreen::_setUsedFilter(const QString& used) {
  if (used == used_) return;
  used_ = used;
  syncHeader();
  _loadFirst();
}

// ---- selection ----------------------------------------------------------------------------------

void MarketingImagesScreen::_toggleSelect(const QString& key) {
  // QSet::remove returns true when the key was present, so one call both tests and deselects.
  if (!selection_.remove(key)) selection_.insert(key);
  syncHeader();
  syncCards();
}

void MarketingImagesScreen::_selectAll() {
  // Takes in only the records loaded so far; pages fetched later arrive unselected.
  for (const Json& r : items_) selection_.insert(mimg::idKey(r));
  syncHeader();
  syncCards();
}

void MarketingImagesScreen::_clearSelection() {
  selection_.clear();
  syncHeader();
  syncCards();
}

QCoro::Task<bool> MarketingImagesScreen::confirmLeave() {
  // The first attempt to leave only ends the selection and stays; the next one goes.
  if (isSelecting()) {
    _clearSelection();
    co_return false;
  }
  co_return true;
}

// ---- the badge ----------------------------------------------------------------------------------

QCoro::Task<> MarketingImagesScreen::_setUsed(QStringList keys, bool used) {
  if (keys.isEmpty()) co_return;
  // Only records whose ids read as above 0 are acted on; the reply is applied to them alone, found
  // again by id, since a first page may have replaced the items meanwhile.
  const QSet<QString> asked(keys.begin(), keys.end());
  QList<qint64> ids;
  QSet<QString> sent;
  // A record whose change is still on its way is left out: a second tap sends it no second time.
  std::vector<InFlight::Ticket> held;
  bool waiting = false;
  for (const Json& rec : items_) {
    const QString key = mimg::idKey(rec);
    // A record that appears twice in the list, as overlapping pages can cause, is sent once.
    if (!asked.contains(key) || sent.contains(key)) continue;
    const std::optional<qint64> id = parseWholeNumber(json::at(rec, "story_id"));
    if (!id || *id <= 0) continue;
    InFlight::Ticket ticket = marking_.take(key);
    if (!ticket) {
      waiting = true;
      continue;
    }
    // Held until the coroutine ends, on failure as well as success, so each record stays marked as
    // under way for the whole request.
    held.push_back(std::move(ticket));
    ids << *id;
    sent.insert(key);
  }
  // Nothing to send has two causes: changes still on their way, which pass silently, or no usable
  // id, which is reported.
  if (ids.isEmpty()) {
    if (!waiting) toast(kMiBadgeFailed);
    co_return;
  }
  const PageGuard guard(this);
  const ApiReply r = co_await WorkflowApi::setMarketingUsed(ids, used);
  if (!guard) co_return;
  if (!r.success()) {
    const QString m = asText(r["message"]);
    toast(m.isEmpty() ? kMiBadgeFailed : m);
    co_return;
  }
  const QString by = asText(r["used_by_name"]);
  const QString at = asText(r["used_at"]);
  for (Json& rec : items_) {
    if (!sent.contains(mimg::idKey(rec))) continue;
    // Read before the write, so the counts move only for real changes. Marking three records of
    // which one is already used takes a used count of 10 to 12.
    const bool was = mimg::isUsed(rec);
    rec["marketing_used"] = used ? 1 : 0;
    if (used) {
      rec["marketing_used_by_name"] = json::of(by);
      rec["marketing_used_at"] = json::of(at);
    } else if (rec.is_object()) {
      // The name and time go with the badge, so an unmarked record names no earlier marker.
      rec.erase("marketing_used_by_name");
      rec.erase("marketing_used_at");
    }
    if (!was && used) {
      ++usedCount_;
      // The counts come from the server and may not match the records here, so they stop at 0
      // instead of going negative.
      unusedCount_ = std::max<qint64>(0, unusedCount_ - 1);
    } else if (was && !used) {
      usedCount_ = std::max<qint64>(0, usedCount_ - 1);
      ++unusedCount_;
    }
  }
  bool removed = false;
  // Under the "used" or "unused" filter the changed records no longer belong in the list. If 3 of
  // a total of 40 leave, the total shows 37.
  if ((used_ == QLatin1String("used") && !used) || (used_ == QLatin1String("unused") && used)) {
    const qsizetype before = items_.size();
    items_.removeIf([&sent](const Json& rec) { return sent.contains(mimg::idKey(rec)); });
    const qsizetype gone = before - items_.size();
    total_ = std::max<qint64>(0, total_ - gone);
    removed = gone > 0;
  }
  selection_.clear();
  const QString n = toBn(qint64(sent.size()));
  toast(used ? QStringLiteral("✔ ") + n + QStringLiteral("টিতে ") + kMiQuotedUsed +
                   QStringLiteral(" ব্যাজ বসানো হয়েছে")
             : n + QStringLiteral("টি থেকে ব্যাজ তুলে নেওয়া হয়েছে"));
  syncHeader();
  // Removal shifts the positions of the cards behind, so the grid is built anew; otherwise
  // refreshing the cards in place is enough.
  if (removed)
    rebuildBody();
  else
    syncCards();
}

// ---- downloads and links --------------------------------------------------------------------------

QCoro::Task<> MarketingImagesScreen::_downloadOne(QString key) {
  const Json* found = record(key);
  if (!found) co_return;
  // A copy, because a reload during the save can replace items_ and leave the pointer dangling.
  const Json rec = *found;
  toast(QStringLiteral("নামানো হচ্ছে..."));
  const PageGuard guard(this);
  const std::optional<QString> error = co_await MarketingCovers::save(rec);
  if (!guard) co_return;
  // An empty optional means the save succeeded; otherwise it holds the text to show.
  toast(error ? *error
              : QStringLiteral("✅ নামানো হয়েছে — Downloads ফোল্ডারের ") + kMiQuotedFolder +
                    QStringLiteral(" ফোল্ডারে দেখুন"));
}

QCoro::Task<> MarketingImagesScreen::_downloadSelected() {
  // A snapshot taken before the first wait, so reloads and selection changes do not alter which
  // covers are saved.
  const QList<Json> records = selectedRecords();
  if (records.isEmpty()) co_return;
  const int count = int(records.size());
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("downloadProgress"));
  box->setMinimumWidth(300);
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(22, 20, 22, 20);
  l->setSpacing(12);
  l->addWidget(colourLabel(QStringLiteral("ইমেজ নামানো হচ্ছে"), fonts::textPx(16, 700), colors_.text()));
  auto* bar = new QProgressBar;
  bar->setObjectName(QStringLiteral("progressBar"));
  bar->setRange(0, count);
  bar->setValue(0);
  bar->setTextVisible(false);
  bar->setFixedHeight(8);
  bar->setStyleSheet(QStringLiteral("QProgressBar{background:%1;border:none;border-radius:4px}"
                                    "QProgressBar::chunk{background:%2;border-radius:4px}")
                         .arg(colors_.border().name(QColor::HexArgb), argb(mimg::kGold).name()));
  l->addWidget(bar);
  QLabel* counter = colourLabel(toBn(qint64(0)) + QStringLiteral(" / ") + toBn(qint64(count)),
                                fonts::textPx(13, 500), colors_.textMuted());
  counter->setObjectName(QStringLiteral("progressText"));
  l->addWidget(counter);
  // The dialog and its parts can be destroyed during any of the waits below; these pointers then
  // become null and are checked before use.
  const QPointer<QWidget> dialog(box);
  const QPointer<QProgressBar> barRef(bar);
  const QPointer<QLabel> counterRef(counter);
  showAppDialog(this, box, false);

  const PageGuard guard(this);
  int done = 0, saved = 0;
  QString firstError;
  for (const Json& rec : records) {
    // The covers are saved one after another, and a failed one does not stop the rest.
    const std::optional<QString> error = co_await MarketingCovers::save(rec);
    // Leaves by break and not by co_return, so that the dialog is still closed below.
    if (!guard.alive()) break;
    if (error) {
      if (firstError.isEmpty()) firstError = *error;
    } else {
      ++saved;
    }
    // Counts attempts, while saved counts successes: with one failure in five the bar still
    // reaches 5 and the final message says 4/5.
    ++done;
    if (barRef) barRef->setValue(done);
    if (counterRef) counterRef->setText(toBn(qint64(done)) + QStringLiteral(" / ") + toBn(qint64(count)));
  }
  // The dialog goes even when the page went: no one else could close it.
  if (dialog) OverlayHost::close(dialog);
  if (!guard) co_return;
  // The selection ends even when some covers failed; the message then adds the first error to the
  // numbers.
  selection_.clear();
  syncHeader();
  syncCards();
  toast(saved == count ? QStringLiteral("✅ ") + toBn(qint64(count)) +
                             QStringLiteral("টি ইমেজ নামানো হয়েছে (Downloads → ") + kMiQuotedFolder +
                             QStringLiteral(" ফোল্ডার)")
                       : toBn(qint64(saved)) + QStringLiteral("/") + toBn(qint64(count)) +
                             QStringLiteral("টি সেভ হয়েছে। ") + firstError);
}

void MarketingImagesScreen::_copyLink(const QString& key) {
  // Looked up at the moment of the tap, since the list may have been reloaded under the open
  // sheet. If the record is gone, nothing is copied and no message appears.
  const Json* rec = record(key);
  if (!rec) return;
  if (QClipboard* cb = QGuiApplication::clipboard()) cb->setText(asText(json::at(*rec, "cover_url")));
  toast(QStringLiteral("ইমেজের লিংক কপি হয়েছে"));
}

QCoro::Task<> MarketingImagesScreen::_showPreview(QString key) {
  const Json* found = record(key);
  if (!found) co_return;
  // The sheet is built from a copy, so it does not depend on items_ staying as it is.
  const Json rec = *found;
  QPointer<MarketingImagesScreen> self(this);
  auto* sheet = new mimg::PreviewSheet(rec, colors_, [self, key]() {
    if (self) self->_copyLink(key);
  });
  const PageGuard guard(this);
  const QVariant result = co_await showSheet(this, sheet);
  if (!guard.open()) co_return;
  // The follow-up starts only after the sheet has closed. A result other than these three words,
  // such as an empty one, does nothing.
  const QString what = result.toString();
  if (what == QLatin1String("download"))
    _downloadOne(key);
  else if (what == QLatin1String("mark"))
    _setUsed({key}, true);
  else if (what == QLatin1String("unmark"))
    _setUsed({key}, false);
}
