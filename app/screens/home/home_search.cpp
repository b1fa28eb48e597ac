/*
 * Turns the text of the page's search field into a request and draws the outcome from active_,
 * searching_ and results_. A change of text only restarts the pause; when that ends, run() sets
 * the state, calls rebuild(), awaits the reply and calls rebuild() again. rebuild() derives the
 * whole list from that state, so a change of state must be followed by a call to it.
 */
#include "home_search.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QWidget>

#include "core/bn_text.h"
#include "core/ui/busy_arc.h"
#include "core/ui/icon.h"
#include "core/ui/page_guard.h"
#include "core/ui/scroll_list.h"
#include "core/ui/search_pause.h"
#include "home_cards.h"
#include "home_parts.h"
#include "home_screen.h"
#include "services/api_reply.h"
#include "services/api_service.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_kit.h"

// The pause callback reads the field when it fires, not at each keystroke, so the search gets the
// text as it finally stands.
HomeSearch::HomeSearch(HomeScreen* page, QStackedLayout* stack, ScrollList* sections)
    : QObject(page),
      page_(page),
      stack_(stack),
      sections_(sections),
      list_(new ScrollList),
      pause_(new SearchPause(HomeScreen::kSearchMs, this, [this]() { run(page_->searchField()->text()); })) {
  list_->setObjectName(QStringLiteral("homeSearch"));
}

HomeSearch::~HomeSearch() { pause_->stop(); }

void HomeSearch::restartPause() { pause_->restart(); }

// The pause must stop, or a pending one would start a search after the reset. Raising seq_ makes
// the guard of a run() still awaiting its reply go stale, so that reply cannot refill results_.
void HomeSearch::clear() {
  pause_->stop();
  ++seq_;
  active_ = false;
  searching_ = false;
  results_ = Json::array();
  rebuild();
}

void HomeSearch::rebuild() {
  list_->clear();
  QString title = searching_ ? QStringLiteral("খোঁজা হচ্ছে...") : QStringLiteral("সার্চ ফলাফল");
  // Three finished results add " (3)" in vlBn's digits; a running search or an empty result leaves
  // the title bare.
  if (!searching_ && !results_.empty())
    title += QStringLiteral(" (") + vlBn(qint64(results_.size())) + QStringLiteral(")");
  auto* t = paletteLabel(title, luxSerif(page_->colors().text(), 18).font(), page_->colors().text());
  t->setObjectName(QStringLiteral("searchTitle"));
  t->setBackgroundRole(QPalette::Window);
  title_ = t;
  t->setContentsMargins(16, 8, 16, 8);
  list_->addWidget(t);
  if (searching_) {
    auto* ring = new BusyArc(page_->colors().accent(), 4, 36);
    ring->setObjectName(QStringLiteral("searchRing"));
    ring->setMinimumHeight(120);
    list_->addWidget(ring, true);
  } else if (results_.empty()) {
    auto* none = new QWidget;
    none->setObjectName(QStringLiteral("noResults"));
    none->setBackgroundRole(QPalette::Window);
    auto* l = new QVBoxLayout(none);
    l->addStretch(1);
    auto* icon = new Icon(QStringLiteral("search_off"), 40, page_->colors().textMuted());
    l->addWidget(icon, 0, Qt::AlignHCenter);
    auto* a = paletteLabel(QStringLiteral("কিছু পাওয়া যায়নি"), luxSerif(page_->colors().text(), 16).font(),
                           page_->colors().text());
    a->setAlignment(Qt::AlignCenter);
    l->addWidget(a);
    auto* b = paletteLabel(QStringLiteral("অন্য নাম বা লেখকের নাম দিয়ে চেষ্টা করুন"), luxTextFont(12.5),
                           page_->colors().textMuted());
    b->setAlignment(Qt::AlignCenter);
    l->addWidget(b);
    l->addStretch(1);
    list_->addWidget(none, true);
  } else {
    QPointer<HomeScreen> self(page_);
    auto* grid = new BookGrid(
        page_->colors(), results_,
        [self](const Json& id) {
          if (self) HomeScreen::_openStory(self, id);
        },
        180);
    QWidget* block = home_parts::block({grid}, 24, 16);
    block->setBackgroundRole(QPalette::Window);
    list_->addWidget(block);
  }
  // After clear() the hidden list holds the "nothing found" note, since results_ is empty, but
  // active_ is false and the sections come to the front.
  stack_->setCurrentWidget(active_ ? list_ : sections_);
}

QCoro::Task<> HomeSearch::run(QString text) {
  // Taken before the blank check, so even a text of spaces supersedes a request still waiting.
  const PageGuard guard = PageGuard::newLoad(this, seq_);
  const QString q = text.trimmed();
  if (q.isEmpty()) {
    active_ = false;
    searching_ = false;
    results_ = Json::array();
    rebuild();
    co_return;
  }
  active_ = true;
  searching_ = true;
  rebuild();
  const ApiReply r = co_await ApiService::searchStories(q);
  // Only the newest query's reply is applied: an older one arriving late is dropped.
  if (!guard) co_return;
  searching_ = false;
  if (r.success() && r["stories"].is_array()) results_ = r["stories"];
  rebuild();
}
