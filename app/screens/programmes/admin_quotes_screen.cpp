/*
 * Keeps the staff page in step with the server's overview. Two rebuild paths matter: buildUi()
 * remakes the whole frame for a change of look, while refreshBody() remakes what lies below the
 * tab bar from loading_, error_, busy_ and overview_, so state is changed first and refreshBody()
 * called after it. The stack with the two lists holds the search and page of the staff member, so
 * both paths take it out of the layout before clearing; it is thrown away on an error or through
 * refresh(). Both lists report a change through _changed(), which loads the overview again.
 */
#include "admin_quotes_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextDocument>
#include <QVBoxLayout>

#include "core/bn_text.h"
#include "core/ui/max_width_column.h"
#include "core/ui/busy_arc.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/messenger.h"
#include "core/ui/overlay.h"
#include "core/ui/page_guard.h"
#include "screens/programmes/daily_line_lists.h"
#include "services/admin_quote_api.h"
#include "theme/app_theme.h"
#include "widgets/colour_label.h"
#include "widgets/push_console/comm_params.h"
#include "widgets/line_clamped_text.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/lux/lux_ui.h"
#include "core/ui/toast.h"

namespace {

const QColor kDailyAdminOrange = QColor::fromRgba(0xFFF59E0B);

}  // namespace

// The frame comes before the request: loading_ starts true, so buildUi() puts up the spinner and
// the reply finds body_ in place. The listener runs the same buildUi() on a change of look,
// without a new request.
AdminQuotesScreen::AdminQuotesScreen() {
  setObjectName(QStringLiteral("AdminQuotesScreen"));
  buildUi();
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) { buildUi(); });
  _loadOverview();
}

// Serves the first build and each rebuild. A rebuild makes the bar, the tab buttons and the header
// again from the members, so tab_, error_ and the last overview carry over.
void AdminQuotesScreen::buildUi() {
  const LuxColors c = LuxColors::current();
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, c.bg());
  setPalette(pal);
  // The tabs keep their state across a change of look: they restyle themselves.
  if (stack_) stack_->setParent(nullptr);
  // A widget holds one layout at a time, and Qt refuses a second while the first is set; the old
  // one is therefore emptied and deleted before the new QVBoxLayout is attached. The stack was
  // detached just above, or it would be cleared along with the old column.
  if (layout()) {
    clearLayout(layout());
    delete layout();
  }
  content_ = nullptr;
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  auto* bar = new QWidget;
  auto* bl = new QHBoxLayout(bar);
  bl->setContentsMargins(12, 8, 12, 4);
  bl->setSpacing(10);
  bl->addWidget(luxBackButton(c, this, QStringLiteral("arrow_back")));
  QLabel* title = luxLabel(kTitle, 18, 700, c.text(), {.name = "pageTitle"});
  title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  bl->addWidget(title, 1);
  LuxIconButtonOptions ro;
  ro.tooltip = QStringLiteral("রিফ্রেশ");
  auto* reload = new LuxIconButton(
      c, QStringLiteral("refresh"), [this]() { refresh(); }, ro);
  reload->setObjectName(QStringLiteral("refreshButton"));
  bl->addWidget(reload);
  root->addWidget(bar);

  // The tab bar belongs to the app bar: it shows in every state.
  auto* tabs = new QWidget;
  auto* tl = new QHBoxLayout(tabs);
  tl->setContentsMargins(12, 0, 12, 0);
  tl->setSpacing(0);
  tabButtons_.clear();
  const QString labels[] = {QStringLiteral("👥 জমাদাতা"), QStringLiteral("📜 সব লাইন")};
  for (int i = 0; i < 2; ++i) {
    auto* b = new QPushButton(labels[i]);
    b->setObjectName(QStringLiteral("tab%1").arg(i));
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(luxTextFont(14, 700));
    b->setMinimumHeight(42);
    connect(b, &QPushButton::clicked, this, [this, i]() { showTab(i); });
    tabButtons_ << b;
    tl->addWidget(b, 1);
  }
  root->addWidget(tabs);

  auto* column = new QWidget;
  body_ = new QVBoxLayout(column);
  body_->setContentsMargins(0, 0, 0, 0);
  body_->setSpacing(0);
  root->addLayout(centredRow(column, kMaxWidth), 1);
  showTab(tab_);
  refreshBody();
}

// Stores the choice even while no stack exists (spinner or error on show), so a tap made then
// decides which list comes up first in makeTabs().
void AdminQuotesScreen::showTab(int index) {
  tab_ = index;
  const LuxColors c = LuxColors::current();
  const QColor gold = AppColors::current().gold();
  for (int i = 0; i < tabButtons_.size(); ++i) {
    const bool on = i == tab_;
    // The chosen tab gets a 3 px gold line and the other a 1 px line in the border colour. HexArgb
    // keeps that colour's alpha, which the plain name() would leave out.
    tabButtons_[i]->setStyleSheet(
        QStringLiteral("QPushButton{color:%1;background:transparent;border:none;border-bottom:%2px solid %3;"
                       "padding:8px 6px}")
            .arg(on ? gold.name() : c.textMuted().name())
            .arg(on ? 3 : 1)
            .arg(on ? gold.name() : c.border().name(QColor::HexArgb)));
  }
  if (stack_) stack_->setCurrentIndex(tab_);
}

// Does nothing while a stack exists, so refreshBody() may call it each time without losing the
// lists. The object names carry generation_ (after one refresh: tabs_1, u1, q1), which tells a new
// set from the one before.
void AdminQuotesScreen::makeTabs() {
  if (stack_) return;
  stack_ = new QStackedWidget;
  stack_->setObjectName(QStringLiteral("tabs_%1").arg(generation_));
  users_ = new QuoteUsersTab([this]() { _changed(); });
  users_->setObjectName(QStringLiteral("u%1").arg(generation_));
  quotes_ = new QuotesList(0, [this]() { _changed(); });
  quotes_->setObjectName(QStringLiteral("q%1").arg(generation_));
  stack_->addWidget(users_);
  stack_->addWidget(quotes_);
  stack_->setCurrentIndex(tab_);
}

// The stack leaves the page at once but is deleted from the event loop, so a call still running
// inside a list can finish. stack_ is set to null by hand because the QPointer clears itself no
// sooner than the deletion, and until then makeTabs() would keep the old stack.
void AdminQuotesScreen::dropTabs() {
  if (!stack_) return;
  stack_->setParent(nullptr);
  stack_->deleteLater();
  stack_ = nullptr;
}

// Shows one of three faces, tested in this order: spinner, error with retry, or header and tabs.
// loading_ is true just until the first reply, so later reloads leave the old content up until
// their answer is in.
void AdminQuotesScreen::refreshBody() {
  if (!body_) return;
  const LuxColors c = LuxColors::current();
  if (stack_) stack_->setParent(nullptr);
  clearLayout(body_);
  headerSlot_ = nullptr;
  if (loading_) {
    dropTabs();
    auto* spin = busyBox(new BusyArc(c.accent(), 3, 34), QStringLiteral("pageSpinner"));
    body_->addWidget(spin, 1);
    return;
  }
  if (!error_.isEmpty()) {
    // The lists go with the body; they start over when the overview comes back.
    dropTabs();
    body_->addWidget(luxErrorRetry(c, error_, [this]() { _loadOverview(); }), 1);
    return;
  }
  auto* headerBox = new QWidget;
  headerSlot_ = new QVBoxLayout(headerBox);
  headerSlot_->setContentsMargins(16, 12, 16, 0);
  headerSlot_->addWidget(_header());
  body_->addWidget(headerBox);
  makeTabs();
  body_->addWidget(stack_, 1);
}

QWidget* AdminQuotesScreen::_stat(const QString& label, const Json& value, const QColor& colour,
                                  const char* name) {
  const LuxColors c = LuxColors::current();
  auto* box = new QWidget;
  box->setObjectName(QString::fromLatin1(name));
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(2);
  QLabel* v = luxLabel(toBn(wholeNumberOf(value)), 24, 800, colour, {.name = "statValue"});
  v->setAlignment(Qt::AlignCenter);
  l->addWidget(v);
  QLabel* t = luxLabel(label, 12, 600, c.textMuted(), {.wrap = true, .name = "statLabel"});
  t->setAlignment(Qt::AlignCenter);
  l->addWidget(t);
  return box;
}

QWidget* AdminQuotesScreen::_header() {
  const LuxColors c = LuxColors::current();
  const Json& paused = json::at(overview_, "paused");
  const bool isPaused = isTrue(paused);
  const QColor gold = AppColors::current().gold();
  auto* card = new LuxTintBox(c.surface(), isPaused ? kDailyAdminOrange : gold, 16);
  card->setObjectName(isPaused ? QStringLiteral("overviewCardPaused") : QStringLiteral("overviewCard"));
  auto* l = new QVBoxLayout(card);
  l->setContentsMargins(16, 14, 16, 12);
  l->setSpacing(10);
  auto* stats = new QHBoxLayout;
  stats->addWidget(_stat(QStringLiteral("মোট লাইন"), json::at(overview_, "total"), c.text(), "statTotal"), 1);
  stats->addWidget(
      _stat(QStringLiteral("⏳ অপেক্ষায়"), json::at(overview_, "pending"), kDailyAdminOrange, "statPending"),
      1);
  stats->addWidget(_stat(QStringLiteral("✅ প্রকাশিত"), json::at(overview_, "shown"), c.green(), "statShown"),
                   1);
  stats->addWidget(
      _stat(QStringLiteral("👥 জমাদাতা"), json::at(overview_, "contributors"), c.text(), "statContributors"),
      1);
  l->addLayout(stats);
  const Json& today = json::at(overview_, "today");
  // Without a line for today there is no object here and the row is left out.
  if (today.is_object()) {
    const QString text = QStringLiteral("আজকের লাইন: “") + asText(json::at(today, "quote_text")) +
                         QStringLiteral("” — ") + asText(json::at(today, "display_name"));
    QFont italic = luxTextFont(13, 500);
    italic.setItalic(true);
    // At most two lines as they wrap; the rest is cut with an ellipsis.
    auto* line = new LineClampedText(text, italic, c.textSoft(), 2);
    line->setObjectName(QStringLiteral("todayLine"));
    // The whole line on hover; reader text is never read as markup.
    line->setToolTip(Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal));
    l->addWidget(line);
  }
  auto* divider = new QWidget;
  divider->setFixedHeight(1);
  divider->setAutoFillBackground(true);
  QPalette dp = divider->palette();
  dp.setColor(QPalette::Window, c.border());
  divider->setPalette(dp);
  l->addWidget(divider);
  auto* state = new QHBoxLayout;
  state->setSpacing(8);
  const QColor stateColour = isPaused ? kDailyAdminOrange : c.textSoft();
  state->addWidget(new Icon(isPaused ? QStringLiteral("pause_circle") : QStringLiteral("play_circle"), 20,
                            isPaused ? kDailyAdminOrange : c.green()));
  state->addWidget(luxLabel(isPaused ? QStringLiteral("পজ করা আছে — হোমে দেখানো ও নতুন লাইন নেওয়া বন্ধ")
                                     : QStringLiteral("চালু আছে — ইউজাররা জমা দিচ্ছে ও হোমে দেখা যাচ্ছে"),
                            13, 600, stateColour, {.wrap = true, .name = "stateText"}),
                   1);
  // While setPause() is out the ring takes the switch's place, so a second request cannot be
  // started from here.
  if (busy_) {
    auto* ring = new BusyArc(c.accent(), 2, 20);
    ring->setObjectName(QStringLiteral("pauseSpinner"));
    state->addWidget(ring);
  } else {
    // The switch means "paused": on while the line above reads paused, off while it runs. Its caption
    // says so, or an off switch beside "running" reads as if the programme were off.
    state->addWidget(luxLabel(QStringLiteral("পজ"), 12, 600, c.textMuted(), {.name = "pauseSwitchLabel"}));
    auto* sw = new CommSwitch(isPaused, [this](bool v) { _togglePause(v); });
    sw->setObjectName(QStringLiteral("pauseSwitch"));
    sw->setAccessibleName(QStringLiteral("পজ"));
    sw->setColor(kDailyAdminOrange);
    state->addWidget(sw);
  }
  l->addLayout(state);
  return card;
}

void AdminQuotesScreen::_changed() { _loadOverview(); }

// The order counts: generation_ must move on before refreshBody(), where makeTabs() reads it, and
// the old stack must be gone, or makeTabs() would keep it. If an error is on show, no lists are
// made until the overview has loaded.
void AdminQuotesScreen::refresh() {
  ++generation_;
  dropTabs();
  refreshBody();
  _loadOverview();
}

// A failed reply replaces the body with the error, even on a page that was already filled, and the
// lists are dropped; overview_ keeps its last value meanwhile. The guard is tested after the wait
// and before members are touched, as the page may have closed in between.
QCoro::Task<> AdminQuotesScreen::_loadOverview() {
  const PageGuard guard(this);
  const ApiReply r = co_await AdminQuoteApi::overview();
  if (!guard) co_return;
  loading_ = false;
  if (r.success()) {
    error_.clear();
    overview_ = r.data;
  } else {
    const QString message = r.message();
    error_ = message.isEmpty() ? kLoadFailed : message;
  }
  refreshBody();
}

// overview_ is not changed here. After a refusal the header is drawn again from the old value, so
// the switch shows the state from before; after a success the new state comes with the reload.
QCoro::Task<> AdminQuotesScreen::_togglePause(bool paused) {
  const PageGuard guard(this);
  // The question is chosen first and awaited once: an await in each branch of a conditional is
  // what GCC 12 has miscompiled here before.
  const QString title =
      paused ? QStringLiteral("আজকের এক লাইন পজ করবেন?") : QStringLiteral("আবার চালু করবেন?");
  const QString body = paused ? QStringLiteral(
                                    "পজ করলে হোমে \"আজকের এক লাইন\" দেখানো বন্ধ থাকবে এবং কেউ নতুন লাইন "
                                    "জমা দিতে পারবে না। জমা থাকা লাইনগুলো ঠিক থাকবে; চালু করলে আগের "
                                    "মতো সারি অনুযায়ী চলবে।")
                              : QStringLiteral(
                                    "হোমে আবার আজকের এক লাইন দেখানো শুরু হবে এবং সবাই নতুন লাইন জমা দিতে "
                                    "পারবে।");
  const QString confirm = paused ? QStringLiteral("হ্যাঁ, পজ করুন") : QStringLiteral("হ্যাঁ, চালু করুন");
  const bool yes = co_await askConfirm(this, title, body, confirm, QStringLiteral("না"));
  if (!guard || !yes) co_return;
  busy_ = true;
  refreshBody();
  const ApiReply r = co_await AdminQuoteApi::setPause(paused);
  if (!guard) co_return;
  busy_ = false;
  pages::_toast(this, r.message(), {.whileOpen = false});
  refreshBody();
  if (r.success()) _loadOverview();
}
