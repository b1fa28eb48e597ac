/*
 * Runs the contest page: a title and tab bar above a stack that shows a spinner, an error box or
 * three scrolled tabs. _load fetches the overview and rebuilds the tabs from it, then fetches the
 * candidate stories if the writer has joined. Joining, leaving and saving share busy_, so one runs
 * at a time, and each reloads the overview after success. Ticks change only chosen_ until
 * _saveStories sends it.
 */
#include "writer_contest_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/bn_text.h"
#include "core/ui/fonts.h"
#include "core/ui/icon.h"
#include "core/ui/overlay.h"
#include "core/ui/page_guard.h"
#include "core/ui/paint.h"
#include "core/ui/scroll_list.h"
#include "services/contest_api.h"
#include "widgets/colour_label.h"
#include "widgets/plain/plain_page_parts.h"
#include "core/ui/toast.h"

namespace {

// The order is fixed by code that uses bare indexes: rebuildTab builds join, stories and rank as
// 0, 1 and 2, and _join moves to tab 1.
const char* const kContestTabNames[] = {"অংশগ্রহণ", "আমার গল্প", "র্যাংক"};

}  // namespace

// ---- candidate row ------------------------------------------------------------------------------------

ContestPickRow::ContestPickRow(const AppColors& c, const QString& title, const QString& price, bool ticked,
                               QWidget* parent)
    : QAbstractButton(parent), colors_(c), ticked_(ticked) {
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(title);
  auto* l = new QHBoxLayout(this);
  l->setContentsMargins(12, 10, 14, 10);
  l->setSpacing(10);
  // The tick is fixed when the row is made; _toggle rebuilds the stories tab to show a change.
  auto* box = new Icon(ticked ? QStringLiteral("check_box") : QStringLiteral("check_box_outline_blank"), 24,
                       ticked ? argb(WriterContestScreen::kGold) : c.textMuted());
  box->setObjectName(QStringLiteral("tickBox"));
  // Icon and labels let the mouse through, so the whole row acts as one button.
  box->setAttribute(Qt::WA_TransparentForMouseEvents);
  l->addWidget(box, 0, Qt::AlignVCenter);
  auto* text = new QVBoxLayout;
  text->setSpacing(2);
  QLabel* t = colourLabel(title, fonts::textPx(14, 600), c.text(), true);
  t->setObjectName(QStringLiteral("candTitle"));
  QLabel* p = colourLabel(price, fonts::textPx(12, 400), c.textMuted());
  p->setObjectName(QStringLiteral("candPrice"));
  for (QLabel* label : {t, p}) {
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    text->addWidget(label);
  }
  l->addLayout(text, 1);
}

QSize ContestPickRow::sizeHint() const { return layout() ? layout()->sizeHint() : QSize(300, 60); }

// Draws only the card and its outline, gold and thicker when ticked; the child widgets paint the
// content on top.
void ContestPickRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(ticked_ ? argb(WriterContestScreen::kGold) : colors_.border(), ticked_ ? 1.5 : 1));
  p.setBrush(colors_.card());
  p.drawRoundedRect(r, 12, 12);
}

// ---- page -----------------------------------------------------------------------------------------------

WriterContestScreen::WriterContestScreen() : colors_(AppColors::current()) {
  setObjectName(QStringLiteral("WriterContestScreen"));
  setAutoFillBackground(true);
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* column = new QWidget;
  column->setMaximumWidth(kMaxWidth);
  outer->addWidget(column, 1);
  auto* col = new QVBoxLayout(column);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  // A slot of its own lets buildChrome replace the title and tab bar while the stack below keeps
  // its widgets.
  chromeSlot_ = new QVBoxLayout;
  chromeSlot_->setContentsMargins(0, 0, 0, 0);
  col->addLayout(chromeSlot_);

  body_ = new QStackedWidget;
  spinner_ = plain_page::goldSpinner();
  body_->addWidget(spinner_);
  tabs_ = new QStackedWidget;
  tabs_->setObjectName(QStringLiteral("contestTabs"));
  for (int i = 0; i < 3; ++i) {
    tabLists_[i] = new ScrollList;
    tabLists_[i]->setObjectName(QStringLiteral("contestTab%1").arg(i));
    tabs_->addWidget(tabLists_[i]);
  }
  body_->addWidget(tabs_);
  col->addWidget(body_, 1);

  // Comes after tabs_ is created, because buildChrome sets its current index.
  buildChrome();
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) {
    colors_ = AppColors::current();
    buildChrome();
    rebuild();
  });
  _load();
}

void WriterContestScreen::buildChrome() {
  QPalette pal = palette();
  pal.setColor(QPalette::Window, colors_.bg());
  setPalette(pal);
  // Read before chrome_ is deleted, as the tab bar goes with it; this is how the open tab survives
  // a theme change.
  const int tab = tabBar_ ? tabBar_->currentIndex() : 0;
  delete chrome_;
  chrome_ = new QWidget;
  chrome_->setObjectName(QStringLiteral("contestChrome"));
  auto* l = new QVBoxLayout(chrome_);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);

  QToolButton* refresh = plain_page::refreshButton([this]() { _load(); });
  // A bar rebuilt in the middle of a load must start disabled; rebuild() enables it again when the
  // load ends.
  refresh->setEnabled(!loading_);
  refresh_ = refresh;
  l->addWidget(new plain_page::TitleBar(colors_, colourLabel(kTitle, fonts::textPx(17, 700), colors_.gold()),
                                        refresh));

  tabBar_ = new QTabBar;
  tabBar_->setObjectName(QStringLiteral("contestTabBar"));
  tabBar_->setExpanding(true);
  tabBar_->setDrawBase(false);
  tabBar_->setDocumentMode(true);
  tabBar_->setCursor(Qt::PointingHandCursor);
  // A click picks a tab without taking the keyboard focus; the gold underline marks the tab, so the
  // style's own focus frame is not drawn over it.
  tabBar_->setFocusPolicy(Qt::TabFocus);
  tabBar_->setFont(fonts::textPx(13.5, 600));
  for (const char* name : kContestTabNames) tabBar_->addTab(QString::fromUtf8(name));
  tabBar_->setStyleSheet(
      QStringLiteral("QTabBar{background:%1;border-bottom:1px solid %2;outline:none}"
                     "QTabBar::tab{background:transparent;color:%3;padding:10px 8px;border:none;"
                     "border-bottom:3px solid transparent}"
                     "QTabBar::tab:selected{color:%4;border-bottom:3px solid %5}")
          .arg(colors_.bg().name(), colors_.border().name(QColor::HexArgb), colors_.textMuted().name(),
               colors_.gold().name(), argb(kGold).name()));
  // The index is restored before the signal is connected, so the handler does not run and the tab
  // stack is set by hand.
  tabBar_->setCurrentIndex(tab);
  tabs_->setCurrentIndex(tab);
  // QTabBar reports -1 when it has no current tab, which is no page of the stack.
  connect(tabBar_, &QTabBar::currentChanged, this, [this](int i) {
    if (i >= 0) tabs_->setCurrentIndex(i);
  });
  l->addWidget(tabBar_);
  chromeSlot_->addWidget(chrome_);
}

int WriterContestScreen::tabIndex() const { return tabs_->currentIndex(); }

// The stack is set as well as the bar because the bar sends no signal when it already stands on
// that index.
void WriterContestScreen::selectTab(int index) {
  if (index < 0 || index > 2) return;
  tabBar_->setCurrentIndex(index);
  tabs_->setCurrentIndex(index);
}

QWidget* WriterContestScreen::tabBody(int index) const {
  return index >= 0 && index < 3 ? tabBodies_[index] : nullptr;
}

QWidget* WriterContestScreen::currentBody() const { return body_->currentWidget(); }

// Gives the caller its own Json, so an action can go on using the contest after an await even if a
// reload has replaced overview_. Empty when the overview holds no contest object.
std::optional<Json> WriterContestScreen::_c() const {
  const Json& c = json::at(overview_, "contest");
  if (!c.is_object()) return std::nullopt;
  return c;
}

// Falls back to 10 when the limit does not read as a whole number; a limit of 0 is kept and lets
// no story be picked.
qint64 WriterContestScreen::storyLimit(const Json& contest) {
  const std::optional<qint64> n = parseWholeNumber(json::at(contest, "max_stories"));
  return n ? *n : 10;
}

void WriterContestScreen::_toast(const QString& text) { pages::_toast(this, text); }

void WriterContestScreen::setBusy(bool on) {
  busy_ = on;
  // The buttons that depend on it live in the join and my-stories tabs.
  rebuildTab(0);
  rebuildTab(1);
}

void WriterContestScreen::rebuild() {
  if (refresh_) refresh_->setEnabled(!loading_);
  // The old error box goes first, whatever is shown next. It is removed with deleteLater because
  // its own retry button can lead here through _load, and a button must not be destroyed during
  // its click.
  if (errorBox_) {
    body_->removeWidget(errorBox_);
    errorBox_->deleteLater();
    errorBox_ = nullptr;
  }
  if (loading_) {
    body_->setCurrentWidget(spinner_);
    return;
  }
  if (error_) {
    errorBox_ =
        plain_page::messageWithRetry(colors_, *error_, QStringLiteral("আবার চেষ্টা"), [this]() { _load(); });
    errorBox_->setObjectName(QStringLiteral("errorBox"));
    body_->addWidget(errorBox_);
    body_->setCurrentWidget(errorBox_);
    return;
  }
  for (int i = 0; i < 3; ++i) rebuildTab(i);
  body_->setCurrentWidget(tabs_);
}

// Does nothing during a load or an error; the rebuild() that ends a successful load builds all
// three tabs anyway. The scroll offset is read before the clear and put back after the new body is
// in, so a tick does not throw the writer to the top.
void WriterContestScreen::rebuildTab(int index) {
  if (loading_ || error_) return;
  ScrollList* list = tabLists_[index];
  const int offset = list->offset();
  list->clear();
  QWidget* body = index == 0 ? _joinTab() : index == 1 ? _storiesTab() : _rankTab();
  tabBodies_[index] = body;
  list->addWidget(body);
  list->setOffset(offset);
}

// ---- loads and actions -----------------------------------------------------------------------------------

QCoro::Task<> WriterContestScreen::_load() {
  const PageGuard guard = newLoad();
  loading_ = true;
  error_.reset();
  rebuild();
  const ApiReply r = co_await ContestApi::overview();
  if (!guard) co_return;
  // Must be cleared before rebuild(), which would otherwise show the spinner again and leave the
  // tabs unbuilt.
  loading_ = false;
  if (r.success()) {
    overview_ = r.data;
    rebuild();
    const std::optional<Json> c = _c();
    if (c && isTrue(json::at(*c, "joined"))) _loadCands();
  } else {
    const QString message = r.message();
    error_ = message.isEmpty() ? kLoadFailed : message;
    rebuild();
  }
}

QCoro::Task<> WriterContestScreen::_loadCands() {
  const std::optional<Json> c = _c();
  if (!c) co_return;
  // Candidates count their loads in candSeq_, apart from the overview's sequence.
  const PageGuard guard = PageGuard::newLoad(this, candSeq_);
  candsLoading_ = true;
  rebuildTab(1);
  const ApiReply r = co_await ContestApi::candidates(wholeNumberOf(json::at(*c, "id")));
  if (!guard) co_return;
  candsLoading_ = false;
  candsLoaded_ = true;
  // A reply replaces both lists, so ticks not yet saved give way to the server's selection. A
  // failure keeps the lists as they were, though candsLoaded_ is set either way.
  if (r.success()) {
    cands_.clear();
    chosen_.clear();
    for (const Json& s : asList(r["stories"])) {
      cands_ << s;
      if (isTrue(json::at(s, "selected"))) {
        const qint64 id = asInt(json::at(s, "id"));
        // A repeated id must not take two places, since the size of chosen_ is held against the
        // limit.
        if (!chosen_.contains(id)) chosen_ << id;
      }
    }
  }
  rebuildTab(1);
}

QCoro::Task<> WriterContestScreen::_join() {
  const std::optional<Json> c = _c();
  if (!c || busy_) co_return;
  const PageGuard guard(this);
  setBusy(true);
  const ApiReply r = co_await ContestApi::join(wholeNumberOf(json::at(*c, "id")));
  if (!guard) co_return;
  setBusy(false);
  _toast(r.message());
  if (!r.success()) co_return;
  // Awaited so the stories tab opens only after the reload has finished; the page may have gone
  // meanwhile, hence the second guard test.
  co_await _load();
  if (!guard) co_return;
  selectTab(1);
}

QCoro::Task<> WriterContestScreen::_leave() {
  const std::optional<Json> c = _c();
  if (!c || busy_) co_return;
  const PageGuard guard(this);
  const QString title = QStringLiteral("অংশগ্রহণ বাতিল করবেন?");
  const QString body = QStringLiteral("আপনার বাছাই করা গল্পের তালিকাও মুছে যাবে।");
  const QString yes = QStringLiteral("হ্যাঁ, বাতিল");
  const QString no = QStringLiteral("না");
  const bool sure = co_await askConfirm(this, title, body, yes, no, true);
  // busy_ is tested again because it is not set while the question is open, and another action may
  // have started by then.
  if (!guard || !sure || busy_) co_return;
  setBusy(true);
  const ApiReply r = co_await ContestApi::leave(wholeNumberOf(json::at(*c, "id")));
  if (!guard) co_return;
  setBusy(false);
  _toast(r.message());
  if (!r.success()) co_return;
  // Emptied here because the reload fetches candidates only for a writer who has joined, so the
  // old ticks would otherwise remain.
  cands_.clear();
  chosen_.clear();
  _load();
}

QCoro::Task<> WriterContestScreen::_saveStories() {
  const std::optional<Json> c = _c();
  if (!c || busy_) co_return;
  const PageGuard guard(this);
  setBusy(true);
  // Sends the whole selection, not just the changes. After a failure chosen_ is untouched and can
  // be sent again.
  const ApiReply r = co_await ContestApi::setStories(wholeNumberOf(json::at(*c, "id")), chosen_);
  if (!guard) co_return;
  setBusy(false);
  _toast(r.message());
  if (r.success()) _load();
}

void WriterContestScreen::_toggle(qint64 storyId) {
  const std::optional<Json> c = _c();
  if (!c) return;
  // Unticking is allowed even at or above the limit; only adding is checked. With a limit of 3 and
  // 3 chosen, a fourth tap shows the toast and changes nothing.
  if (chosen_.contains(storyId)) {
    chosen_.removeAll(storyId);
  } else {
    const qint64 limit = storyLimit(*c);
    if (chosen_.size() >= limit) {
      _toast(QStringLiteral("সর্বোচ্চ ") + toBn(limit) + QStringLiteral("টি গল্প বাছা যাবে।"));
      return;
    }
    chosen_ << storyId;
  }
  rebuildTab(1);
}
