/*
 * Lists stories in three pricing tabs with a search field, and lets the user price a story or
 * change its pricing type. Tab changes, searches, refreshes, retries and accepted changes all go
 * through _load, which fetches from the start and rebuilds the list; _loadMore appends further
 * pages. Price texts live in prices_ by story id, not in the cards, so they survive a rebuild.
 * Each wait for the service or the dialog is followed by a guard check before members are touched,
 * and pricing_ admits one change per story at a time.
 */
#include "pricing_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/ui/max_width_column.h"
#include "core/ui/busy_arc.h"
#include "core/bn_text.h"
#include "core/ui/search_pause.h"
#include "core/ui/anim_driver.h"
#include "core/ui/fonts.h"
#include "core/ui/icon.h"
#include "core/ui/messenger.h"
#include "core/ui/overlay.h"
#include "core/ui/paint.h"
#include "core/ui/scroll_list.h"
#include "core/ui/page_guard.h"
#include "services/subscription_api.h"
#include "services/workflow_api.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_page_parts.h"
#include "core/ui/toast.h"
#include "core/ui/press_pick.h"

namespace {
constexpr quint32 kPricingGold = 0xFFD4AF37;

// The gold arc of the list and of its foot: three quarters of a turn with round ends.
BusyArc* pricingSpinner(double diameter, double stroke) {
  // The arc gets the diameter less one stroke, 32 - 3 = 29 for the page spinner, so that a stroke
  // centred on it reaches 32 at its outer edge. The minimum size adds 4 pixels of room around
  // that.
  auto* arc = new BusyArc({.colour = argb(kPricingGold),
                           .stroke = stroke,
                           .diameter = diameter - stroke,
                           .sweep = 0.75,
                           .periodMs = 1000,
                           .roundCap = true});
  arc->setMinimumSize(int(diameter + 4), int(diameter + 4));
  return arc;
}
constexpr quint32 kPricingBlue = 0xFF2196F3;
constexpr quint32 kPricingRed = 0xFFE53935;
// The order is the tab index. The label names in tabLabel and the texts in hintBox follow the same
// order, and the keys are also sent to the service and used to read its counts, so a change here
// must be made in all of them.
const char* const kPricingTabKeys[] = {"free", "single", "paid"};

QColor titleGold(bool dark) { return argb(dark ? 0xFFF3D78A : 0xFFB8860B); }
}  // namespace

// ---- tab bar ----------------------------------------------------------------------------------------

PricingTabBar::PricingTabBar(QWidget* parent) : QWidget(parent) {
  setFixedHeight(44);
  setCursor(Qt::PointingHandCursor);
}

void PricingTabBar::setLabels(const QStringList& labels) {
  labels_ = labels;
  update();
}

void PricingTabBar::setCurrent(int index) {
  current_ = index;
  update();
}

void PricingTabBar::setColors(const AppColors& colors) {
  colors_ = colors;
  update();
}

// At least one tab is assumed so that the division holds before any labels are set. The division
// rounds down: 400 pixels for three tabs give 133 each, and the last pixel on the right belongs to
// none.
QRect PricingTabBar::tabRect(int index) const {
  const int n = std::max<qsizetype>(1, labels_.size());
  const int w = width() / n;
  return {index * w, 0, w, height()};
}

void PricingTabBar::mousePressEvent(QMouseEvent* e) {
  pick_.press(e, indexUnder(int(labels_.size()), e->position(), [this](int i) { return tabRect(i); }));
  QWidget::mousePressEvent(e);
}

// pick_ has seen both the press and the release and decides whether they make a tap; a negative
// index means they do not.
void PricingTabBar::mouseReleaseEvent(QMouseEvent* e) {
  const int i =
      pick_.release(e, indexUnder(int(labels_.size()), e->position(), [this](int i) { return tabRect(i); }));
  if (i >= 0) emit tapped(i);
}

void PricingTabBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The hairline is painted first so that the gold mark of the current tab covers it.
  p.fillRect(QRect(0, height() - 1, width(), 1), colors_.border());
  for (int i = 0; i < labels_.size(); ++i) {
    const QRect r = tabRect(i);
    p.setFont(fonts::textPx(12.5, 600));
    p.setPen(i == current_ ? titleGold(colors_.isDark) : colors_.textMuted());
    // The text area ends 3 pixels early, the height of the mark, so text and mark do not meet.
    p.drawText(r.adjusted(4, 0, -4, -3), Qt::AlignCenter, labels_[i]);
    if (i == current_) p.fillRect(QRect(r.left() + 8, height() - 3, r.width() - 16, 3), argb(kPricingGold));
  }
}

// ---- page -------------------------------------------------------------------------------------------

PricingScreen::PricingScreen()
    : colors_(ThemeNotifier::isDarkMode.value()),
      title_(new QLabel),
      tabs_(new PricingTabBar),
      column_(new QWidget),
      searchBox_(new QWidget),
      search_(new QLineEdit),
      clear_(new QToolButton),
      spinner_(pricingSpinner(32, 3)),
      list_(new ScrollList) {
  setObjectName(QStringLiteral("PricingScreen"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  // Top bar: title and tabs.
  auto* bar = new QWidget;
  auto* barLay = new QVBoxLayout(bar);
  barLay->setContentsMargins(16, 12, 16, 0);
  barLay->setSpacing(6);
  title_->setText(QStringLiteral("মূল্য নির্ধারণ"));
  title_->setTextFormat(Qt::PlainText);
  title_->setFont(fonts::textPx(16, 700));
  barLay->addWidget(title_);
  barLay->addWidget(tabs_);
  outer->addWidget(bar);
  // The body column, at most 960 wide, centred.
  outer->addLayout(centredRow(column_, 960), 1);
  auto* col = new QVBoxLayout(column_);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  auto* sl = new QHBoxLayout(searchBox_);
  sl->setContentsMargins(12, 0, 6, 0);
  sl->setSpacing(6);
  auto* searchIcon = new Icon(QStringLiteral("search"), 20);
  searchIcon->setObjectName(QStringLiteral("searchIcon"));
  sl->addWidget(searchIcon);
  search_->setPlaceholderText(QStringLiteral("গল্প বা লেখকের নাম খুঁজুন..."));
  search_->setFrame(false);
  search_->setFont(fonts::textPx(14, 400));
  sl->addWidget(search_, 1);
  clear_->setObjectName(QStringLiteral("clearButton"));
  clear_->setAutoRaise(true);
  clear_->setCursor(Qt::PointingHandCursor);
  clear_->setFixedSize(32, 32);
  sl->addWidget(clear_);
  searchBox_->setFixedHeight(46);
  col->addWidget(luxInset(searchBox_, 14, 12, 14, 4));
  // The spinner and the list both take the remaining height; rebuildList shows exactly one of them
  // at a time.
  col->addWidget(spinner_, 1);
  list_->setObjectName(QStringLiteral("pricingList"));
  col->addWidget(list_, 1);
  list_->setOnRefresh([this]() { return _load(); });
  list_->setPaging(kThreshold, [this]() { return _loadMore(); });

  connect(tabs_, &PricingTabBar::tapped, this, [this](int i) { setTab(i); });
  // textEdited fires for typing but not for changes made by code, so the clear() below does not
  // start another search pause.
  connect(search_, &QLineEdit::textEdited, this, [this](const QString& t) { _onSearchChanged(t); });
  searchPause_ = new SearchPause(kSearchPauseMs, this, [this]() { _load(); });
  // The running pause is stopped first, or its load would follow the one started here. The button
  // is hidden by hand because clear() does not reach _onSearchChanged.
  connect(clear_, &QToolButton::clicked, this, [this]() {
    searchPause_->stop();
    search_->clear();
    clear_->setVisible(false);
    _load();
  });
  clear_->setVisible(false);
  restyle();
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) { restyle(); });
  _load();
}

// Stops a waiting search so that its _load is not started on a page that is being destroyed.
PricingScreen::~PricingScreen() { searchPause_->stop(); }

QString PricingScreen::_tab() const { return QString::fromLatin1(kPricingTabKeys[std::clamp(tab_, 0, 2)]); }

// A tap on the current tab does nothing, not even a reload. tab_ must be set before _load, which
// reads it through _tab() for the request.
void PricingScreen::setTab(int index) {
  if (index < 0 || index > 2 || index == tab_) return;
  tab_ = index;
  tabs_->setCurrent(index);
  _load();
}

QString PricingScreen::tabLabel(int index) const {
  static const char* const names[] = {"ফ্রি (", "একক বিক্রয় (", "দাম বাকি ("};
  const QString key = QString::fromLatin1(kPricingTabKeys[std::clamp(index, 0, 2)]);
  return QString::fromUtf8(names[std::clamp(index, 0, 2)]) + toBn(counts_.value(key)) + QStringLiteral(")");
}

// Reads an optional minus and the digits 0 to 9. Anything else gives 0, as does empty text: " 20 "
// is 20, "-5" is -5 and "12.5" is 0. Callers refuse values below 1, so unreadable input never
// reaches the service as a price.
qint64 PricingScreen::wholePrice(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return 0;
  qsizetype i = t.startsWith(QLatin1Char('-')) ? 1 : 0;
  // A lone minus has no digits to read.
  if (i == t.size()) return 0;
  qint64 v = 0;
  for (; i < t.size(); ++i) {
    const QChar c = t.at(i);
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return 0;
    // Checked before the multiplication: a v within this bound leaves room for v * 10 plus any
    // digit up to 9, so the sum cannot overflow.
    if (v > (std::numeric_limits<qint64>::max() - 9) / 10) return 0;
    v = v * 10 + (c.unicode() - '0');
  }
  return t.startsWith(QLatin1Char('-')) ? -v : v;
}

// Offers the types a story does not have yet: both from the "paid" tab, one from each of the
// others.
QList<QPair<QString, QString>> PricingScreen::menuEntries(const QString& tab) {
  QList<QPair<QString, QString>> out;
  if (tab != QLatin1String("free")) out.append({QStringLiteral("🆓 ফ্রি করুন"), kFreeType});
  if (tab != QLatin1String("single")) out.append({QStringLiteral("💰 একক বিক্রয় করুন"), kSingleType});
  return out;
}

// No value means the story has no entry in prices_; an emptied field gives an empty string
// instead.
std::optional<QString> PricingScreen::priceText(qint64 storyId) const {
  auto it = prices_.find(storyId);
  if (it == prices_.end()) return std::nullopt;
  return *it;
}

// The map is written first because a card with a price field exists only on the "single" tab.
// Where there is one, setText fires textChanged, which stores the same text again.
void PricingScreen::setPriceText(qint64 storyId, const QString& text) {
  prices_[storyId] = text;
  if (QWidget* c = card(storyId))
    if (auto* f = c->findChild<QLineEdit*>(QStringLiteral("priceField"))) f->setText(text);
}

QWidget* PricingScreen::card(qint64 storyId) const {
  // The newest card of the story: replaced ones may still wait for their deletion.
  QWidget* found = nullptr;
  for (QWidget* w : list_->content()->findChildren<QWidget*>(QStringLiteral("storyCard")))
    if (w->property("storyId").toLongLong() == storyId) found = w;
  return found;
}

void PricingScreen::_toast(const QString& text) { pages::_toast(this, text, {.whileOpen = false}); }

void PricingScreen::_onSearchChanged(const QString& text) {
  searchPause_->restart();
  clear_->setVisible(!text.isEmpty());
}

// Adds only stories without an entry, so a price typed but not yet saved outlives reloads and
// further pages. To take over the service's price again, the entry must be removed first, as
// _changeType does.
void PricingScreen::_syncControllers() {
  for (const Json& s : stories_) {
    const qint64 id = storyIdOf(s);
    if (prices_.contains(id)) continue;
    const Json& price = json::at(s, "book_price");
    prices_.insert(id, price.is_null() ? QStringLiteral("0") : textForm(price));
  }
}

// The guard belongs to this load: once the page is gone or a newer load has begun, the reply is
// dropped. Quick tab changes therefore cannot show the stories of an earlier tab.
QCoro::Task<> PricingScreen::_load() {
  const PageGuard guard = PageGuard::newLoad(this, loadSeq_);
  loading_ = true;
  // With loading_ set, this clears the cards and shows only the spinner.
  rebuildList();
  const ApiReply r = co_await SubscriptionApi::getPricingStories(search_->text().trimmed(), _tab(), 0);
  if (!guard) co_return;
  loading_ = false;
  if (!r.success()) {
    const Json& m = r["message"];
    error_ = m.is_null() ? QStringLiteral("তালিকা আনা যায়নি") : textForm(m);
    // A failed load leaves no stories and no further pages, so the error box stands alone and
    // scrolling asks for nothing. The counts of the last good reply stay in the tab labels.
    stories_ = Json::array();
    hasMore_ = false;
  } else {
    error_.reset();
    stories_ = r["stories"].is_array() ? r["stories"] : Json::array();
    hasMore_ = isTrue(r["has_more"]);
    const Json& counts = r["counts"];
    if (counts.is_object())
      for (const char* key : kPricingTabKeys)
        counts_[QString::fromLatin1(key)] = wholeNumberOf(json::at(counts, key));
    // Must come before the cards are built, since they take their price text from prices_.
    _syncControllers();
  }
  // restyle rather than rebuildList alone, because the counts in the tab labels may have changed
  // too. loading_ is already false, so the cards are drawn.
  restyle();
  list_->setHasMore(hasMore_);
}

QCoro::Task<bool> PricingScreen::_loadMore() {
  // One page at a time, and none during a full load, which replaces the list the offset is counted
  // from.
  if (loadingMore_ || !hasMore_ || loading_) co_return hasMore_;
  const PageGuard guard = PageGuard::sameLoad(this, loadSeq_);
  loadingMore_ = true;
  showMoreSpinner(true);
  // The offset is the number of stories already held: with 20 in the list, the next page starts at
  // 20.
  const ApiReply r =
      co_await SubscriptionApi::getPricingStories(search_->text().trimmed(), _tab(), qint64(stories_.size()));
  // Two checks in this order. A page that is gone must not be touched at all. If it lives but a
  // newer load has taken over, loadingMore_ still has to be reset, or the check at the top would
  // block paging from then on; the reply itself is dropped.
  if (!guard.alive()) co_return false;
  loadingMore_ = false;
  if (!guard) co_return hasMore_;
  showMoreSpinner(false);
  if (r.success()) {
    // Remembers where the new stories start, so only their cards are built and the existing ones
    // stay as they are.
    const int before = int(stories_.size());
    for (const Json& s : asList(r["stories"])) stories_.push_back(s);
    hasMore_ = isTrue(r["has_more"]);
    _syncControllers();
    appendCards(before);
  }
  co_return hasMore_;
}

QCoro::Task<> PricingScreen::_savePrice(qint64 storyId) {
  // The ticket is held until the coroutine ends. A second press, or a type change of the same
  // story meanwhile, gets none and returns; other stories are not held up.
  const InFlight::Ticket ticket = pricing_.take(storyId);
  if (!ticket) co_return;
  // Reads the stored text, not the field, because textChanged keeps prices_ up to date. An empty,
  // unreadable or negative price ends in the message below without a request.
  const qint64 price = wholePrice(prices_.value(storyId, QString()));
  if (price <= 0) {
    _toast(QStringLiteral("একক বিক্রয়ের জন্য ০-এর বেশি মূল্য দিন"));
    co_return;
  }
  const PageGuard guard(this);
  const ApiReply r = co_await WorkflowApi::setStoryPricing(price, kSingleType, storyId);
  if (!guard) co_return;
  const Json& m = r["message"];
  // A reply without a message still says how it went.
  _toast(m.is_null() ? (r.success() ? QStringLiteral("হয়েছে") : QStringLiteral("হয়নি")) : textForm(m));
  // The reload rebuilds the cards, but the entry in prices_ stays, so the field goes on showing
  // the text that was saved.
  if (r.success()) _load();
}

// No value means the dialog was cancelled or closed; 0 means it was confirmed with text that is
// not a price. _changeType leaves silently on the first and shows a message on the second.
QCoro::Task<std::optional<qint64>> PricingScreen::askPrice() {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("priceDialog"));
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(20, 18, 20, 14);
  l->setSpacing(12);
  l->addWidget(colourLabel(QStringLiteral("একক বিক্রয়ের মূল্য"), fonts::textPx(16, 700), colors_.text()));
  auto* row = new QHBoxLayout;
  row->addWidget(colourLabel(QStringLiteral("৳ "), fonts::textPx(15, 700), colors_.gold()));
  auto* field = new QLineEdit;
  field->setObjectName(QStringLiteral("dialogPrice"));
  field->setPlaceholderText(QStringLiteral("যেমন ২০"));
  field->setInputMethodHints(Qt::ImhDigitsOnly);
  row->addWidget(field, 1);
  l->addLayout(row);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* cancel = new QPushButton(QStringLiteral("বাতিল"));
  cancel->setObjectName(QStringLiteral("dialogCancel"));
  auto* set = new QPushButton(QStringLiteral("সেট করুন"));
  set->setObjectName(QStringLiteral("dialogSet"));
  buttons->addWidget(cancel);
  buttons->addWidget(set);
  l->addLayout(buttons);
  // Carries the text past the life of the dialog: the field may be gone by the time the await
  // returns, so its text is copied here before the dialog closes.
  auto typed = std::make_shared<QString>();
  connect(cancel, &QPushButton::clicked, box, [box]() { OverlayHost::close(box, false); });
  connect(set, &QPushButton::clicked, box, [box, field, typed]() {
    *typed = field->text();
    OverlayHost::close(box, true);
  });
  connect(field, &QLineEdit::returnPressed, set, &QPushButton::click);
  // The dialog is not shown until the await below, so the focus is set on the next turn of the
  // event loop. Naming the field as context drops the call if the field is gone by then.
  QTimer::singleShot(0, field, [field]() { field->setFocus(); });
  const QVariant result = co_await showAppDialog(this, box);
  // Cancel closes with false, and a dialog dismissed without a result gives an invalid value;
  // neither sets a price.
  if (!result.isValid() || !result.toBool()) co_return std::nullopt;
  co_return wholePrice(*typed);
}

// pricingType is taken by value because the coroutine outlives the call: a reference could point
// to a string that is gone after the first wait.
QCoro::Task<> PricingScreen::_changeType(qint64 storyId, QString pricingType) {
  // Taken before the dialog opens, so the same story cannot have a second dialog or a save running
  // beside it.
  const InFlight::Ticket ticket = pricing_.take(storyId);
  if (!ticket) co_return;
  const PageGuard guard(this);
  qint64 price = 0;
  if (pricingType == kSingleType) {
    const std::optional<qint64> asked = co_await askPrice();
    // The page may have gone while the dialog was open, so the guard is checked along with the
    // answer.
    if (!guard || !asked) co_return;
    if (*asked < 1) {
      _toast(QStringLiteral("সঠিক মূল্য দিন"));
      co_return;
    }
    price = *asked;
  }
  const ApiReply r = co_await WorkflowApi::setStoryPricing(price, pricingType, storyId);
  if (!guard) co_return;
  const Json& m = r["message"];
  _toast(m.is_null() ? (r.success() ? QStringLiteral("হয়েছে") : QStringLiteral("হয়নি")) : textForm(m));
  if (r.success()) {
    // Forgets the typed price so that the reload fills in the one the service now holds;
    // _syncControllers would otherwise keep the old text.
    prices_.remove(storyId);
    _load();
  }
}

// ---- view -------------------------------------------------------------------------------------------

void PricingScreen::restyle() {
  colors_ = AppColors(ThemeNotifier::isDarkMode.value());
  title_->setStyleSheet(QStringLiteral("color:%1").arg(titleGold(colors_.isDark).name()));
  tabs_->setColors(colors_);
  tabs_->setCurrent(tab_);
  tabs_->setLabels({tabLabel(0), tabLabel(1), tabLabel(2)});
  searchBox_->setStyleSheet(QStringLiteral("QWidget{background:%1;border-radius:10px}QLineEdit{color:%2;"
                                           "background:transparent}")
                                .arg(colors_.card().name(), colors_.text().name()));
  // The stylesheet above sets only the colour of typed text; the placeholder gets its own from the
  // palette.
  QPalette pal = search_->palette();
  pal.setColor(QPalette::PlaceholderText, colors_.textMuted());
  search_->setPalette(pal);
  if (auto* icon = searchBox_->findChild<Icon*>(QStringLiteral("searchIcon")))
    icon->setColor(colors_.textMuted());
  clear_->setIcon(QIcon());
  clear_->setText(QStringLiteral("✕"));
  clear_->setStyleSheet(QStringLiteral("QToolButton{color:%1;border:none;background:transparent}")
                            .arg(colors_.textMuted().name()));
  list_->setIndicatorColour(argb(kPricingGold));
  // Cards take their colours when they are built, so a new theme needs new cards. Typed prices
  // come back from prices_.
  rebuildList();
  update();
}

QWidget* PricingScreen::hintBox() const {
  static const char* const hints[] = {
      "ফ্রি গল্প সবাই পড়তে পারে। ⋮ থেকে এটাকে পেইড বা একক বিক্রয়ে নেওয়া যায়।",
      "একক বিক্রয়ের গল্পে এখানে মূল্য বসে — পাঠক এই দামে বইটি কিনে পড়েন।",
      "★ সাবস্ক্রিপশন বন্ধ — এই পেইড বইগুলোর দাম এখনো বসেনি, তাই কেউ কিনতে পারছেন না। ⋮ থেকে "
      "\"একক বিক্রয়\" করে দাম দিন।"};
  auto* box = new LuxTintBox(withAlphaPct(argb(kPricingBlue), 8), QColor(), 8);
  box->setObjectName(QStringLiteral("hintBox"));
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(10, 10, 10, 10);
  QLabel* t = colourLabel(QString::fromUtf8(hints[std::clamp(tab_, 0, 2)]), fonts::textPx(11.5, 400),
                          argb(kPricingBlue), true);
  t->setObjectName(QStringLiteral("hintText"));
  l->addWidget(t);
  return box;
}

void PricingScreen::rebuildList() {
  spinner_->setVisible(loading_);
  list_->setVisible(!loading_);
  // Clearing also removes the foot spinner, so its index must be forgotten; appendCards would
  // otherwise cut the new list at a stale position.
  list_->clear();
  moreSection_ = -1;
  if (loading_) return;
  list_->addWidget(luxInset(hintBox(), 14, 14, 14, 12));
  // An error also leaves stories_ empty, so it is tested first; a failed load must not read as a
  // tab without stories.
  if (error_) {
    auto* box = new LuxTintBox(withAlphaPct(argb(kPricingRed), 10), withAlphaPct(argb(kPricingRed), 50), 10);
    box->setObjectName(QStringLiteral("errorBox"));
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(12, 12, 12, 12);
    QLabel* msg = colourLabel(*error_, fonts::textPx(12, 400), argb(kPricingRed), true);
    msg->setObjectName(QStringLiteral("errorText"));
    l->addWidget(msg);
    auto* retry = new QPushButton(QStringLiteral("আবার চেষ্টা"));
    retry->setObjectName(QStringLiteral("retryButton"));
    retry->setFlat(true);
    retry->setCursor(Qt::PointingHandCursor);
    retry->setStyleSheet(
        QStringLiteral("QPushButton{color:%1;border:none;background:transparent;padding:4px 8px}")
            .arg(argb(kPricingRed).name()));
    connect(retry, &QPushButton::clicked, this, [this]() { _load(); });
    l->addWidget(retry, 0, Qt::AlignLeft);
    list_->addWidget(luxInset(box, 14, 0, 14, 10));
  } else if (stories_.empty()) {
    // The words depend on the search field: an empty tab and a search without a match are told
    // apart.
    QLabel* empty = colourLabel(search_->text().trimmed().isEmpty() ? QStringLiteral("এই ট্যাবে কোনো গল্প নেই")
                                                                    : QStringLiteral("কিছু পাওয়া যায়নি"),
                                fonts::textPx(13, 400), colors_.textMuted());
    empty->setObjectName(QStringLiteral("emptyText"));
    empty->setAlignment(Qt::AlignCenter);
    list_->addWidget(luxInset(empty, 14, 60, 14, 0));
  }
  appendCards(0);
}

// Cards go in front of the foot spinner, so it is cut off first. That works because the spinner is
// the last entry, and truncate drops everything from its index on.
void PricingScreen::appendCards(int from) {
  if (moreSection_ >= 0) {
    list_->truncate(moreSection_);
    moreSection_ = -1;
  }
  for (int i = from; i < int(stories_.size()); ++i)
    list_->addWidget(luxInset(storyCard(stories_[size_t(i)]), 14, 0, 14, 10));
  // Puts the spinner back if a page is still on its way, for example when the theme changes during
  // _loadMore.
  showMoreSpinner(loadingMore_);
}

// moreSection_ is the spinner's index in the list, or -1 without one, so repeated calls with the
// same value change nothing. During a full load none is added, as the large spinner is showing.
void PricingScreen::showMoreSpinner(bool on) {
  if (on && moreSection_ < 0 && !loading_) {
    auto* s = pricingSpinner(18, 2);
    s->setObjectName(QStringLiteral("moreSpinner"));
    s->setFixedHeight(18 + 24);
    moreSection_ = list_->addWidget(s);
  } else if (!on && moreSection_ >= 0) {
    list_->truncate(moreSection_);
    moreSection_ = -1;
  }
}

// The lambdas capture the id and not the story, because a reload replaces stories_ while an old
// card may still exist.
QWidget* PricingScreen::storyCard(const Json& story) {
  const qint64 id = storyIdOf(story);
  const QString tab = _tab();
  auto* card = new LuxTintBox(colors_.isDark ? argb(0xFF16161C) : QColor(Qt::white), colors_.border(), 12);
  card->setObjectName(QStringLiteral("storyCard"));
  // card() finds the card of a story by this property together with the object name.
  card->setProperty("storyId", id);
  auto* l = new QVBoxLayout(card);
  l->setContentsMargins(12, 10, 4, 12);
  l->setSpacing(0);
  auto* first = new QHBoxLayout;
  auto* names = new QVBoxLayout;
  names->setSpacing(2);
  QLabel* title =
      colourLabel(asText(json::at(story, "story_title")), fonts::textPx(13.5, 600), colors_.text(), true);
  title->setObjectName(QStringLiteral("storyTitle"));
  names->addWidget(title);
  names->addWidget(colourLabel(QStringLiteral("✍️ ") + asText(json::at(story, "author_name")),
                               fonts::textPx(11, 400), colors_.textMuted()));
  first->addLayout(names, 1);
  auto* menuButton = new QToolButton;
  menuButton->setObjectName(QStringLiteral("menuButton"));
  menuButton->setToolTip(QStringLiteral("ধরন বদলান"));
  menuButton->setText(QStringLiteral("⋮"));
  menuButton->setAutoRaise(true);
  menuButton->setPopupMode(QToolButton::InstantPopup);
  menuButton->setStyleSheet(
      QStringLiteral("QToolButton{color:%1;border:none;background:transparent;font-size:20px}"
                     "QToolButton::menu-indicator{image:none;width:0}")
          .arg(colors_.textMuted().name()));
  // The button is the menu's parent, so the menu goes away with the card; setMenu alone would not
  // take ownership.
  auto* menu = new QMenu(menuButton);
  for (const auto& [text, value] : menuEntries(tab)) {
    QAction* a = menu->addAction(text);
    a->setData(value);
    // A copy of its own for the lambda, since the list the loop runs over is gone when the menu is
    // used.
    const QString v = value;
    connect(a, &QAction::triggered, this, [this, id, v]() { _changeType(id, v); });
  }
  menuButton->setMenu(menu);
  first->addWidget(menuButton, 0, Qt::AlignTop);
  l->addLayout(first);
  // Only this tab sells at a price of the story's own, so only its cards have a price field and a
  // save button; the others carry a short note.
  if (tab == QLatin1String("single")) {
    const QString idea = asText(json::at(story, "core_idea")).trimmed();
    if (!idea.isEmpty()) {
      l->addSpacing(6);
      auto* ideaBox = new LuxTintBox(withAlphaPct(argb(kPricingGold), 10), QColor(), 8);
      ideaBox->setObjectName(QStringLiteral("ideaBox"));
      auto* il = new QVBoxLayout(ideaBox);
      il->setContentsMargins(8, 8, 8, 8);
      il->addWidget(colourLabel(QStringLiteral("🏷️ মূলভাব: ") + idea,
                                fonts::textPx(11.5, 400), colors_.text(), true));
      auto* wrap = new QHBoxLayout;
      wrap->setContentsMargins(0, 0, 8, 0);
      wrap->addWidget(ideaBox);
      l->addLayout(wrap);
    }
    l->addSpacing(8);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 8, 0);
    row->setSpacing(0);
    row->addWidget(colourLabel(QStringLiteral("৳"), fonts::textPx(16, 700), argb(kPricingGold)));
    row->addSpacing(6);
    // Starts from the stored text, so unsaved typing reappears after a rebuild. The signal is
    // connected afterwards, and the initial text is not written back.
    auto* field = new QLineEdit(prices_.value(id, QStringLiteral("0")));
    field->setObjectName(QStringLiteral("priceField"));
    field->setInputMethodHints(Qt::ImhDigitsOnly);
    field->setStyleSheet(
        QStringLiteral("QLineEdit{background:%1;color:%2;border:none;border-radius:6px;padding:6px 8px}")
            .arg(colors_.isDark ? QStringLiteral("#22222a") : QStringLiteral("#f2f0ea"),
                 colors_.text().name()));
    // Stores each change at once; _savePrice reads prices_ and would miss text kept only in the
    // field.
    connect(field, &QLineEdit::textChanged, this, [this, id](const QString& t) { prices_[id] = t; });
    row->addWidget(field, 1);
    row->addSpacing(8);
    auto* save = new QPushButton(QStringLiteral("সেভ"));
    save->setObjectName(QStringLiteral("saveButton"));
    save->setCursor(Qt::PointingHandCursor);
    save->setStyleSheet(
        QStringLiteral("QPushButton{background:#d4af37;color:#1a1400;border:none;border-radius:8px;"
                       "padding:7px 16px;font-weight:700}"));
    connect(save, &QPushButton::clicked, this, [this, id]() { _savePrice(id); });
    row->addWidget(save);
    l->addLayout(row);
  } else {
    l->addSpacing(4);
    QLabel* note =
        colourLabel(tab == QLatin1String("free") ? QStringLiteral("সবার জন্য ফ্রি")
                                                 : QStringLiteral("দাম বাকি — একক বিক্রয়ে নিয়ে দাম দিন"),
                    fonts::textPx(11, 400), colors_.textMuted());
    note->setObjectName(QStringLiteral("tabNote"));
    l->addWidget(note);
  }
  return card;
}

void PricingScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), colors_.bg());
}
