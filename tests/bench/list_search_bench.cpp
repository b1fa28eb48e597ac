// Test tooling, not part of the program: how long the staff lists take to answer a keystroke in
// their search, a filter chip and a reload, at 20, 200 and 2 000 rows served by the fake service on
// loopback: the payment verification centre, the users page, the CRM readers tab, the mail log and
// the feed. A step is timed from its input to the end of the frame it causes: the page's work with
// the posted layout, deletions and the paints they bring ("work", what a person waits for), then
// with a full repaint of the window on top ("frame"); a key's cell also counts its paints, a chip's
// the longest the page held the event loop in one go ("^held": the reply's turn counted with the
// layouts and paints it leaves, not with the full repaint). A reload starts once what the chip started
// has run out and waits for the service: its cell is the whole reload and the longest the page held
// the event loop in one go meanwhile, counted the same way ("total/held"), then the longest turn in
// the 0.4 s after it ("after"); the fake service answers from bytes made beforehand.
// Usage: bench_list_search [--only NAME] [rows...]        (default 20 200 2000, every list)
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QString>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/json.h"
#include "core/ui/fonts.h"
#include "core/ui/navigator.h"
#include "fake_service/fake_service.h"
#include "screens/admin/user_management_screen.h"
#include "screens/community/feed_screen.h"
#include "screens/crm/crm_screen.h"
#include "screens/marketing/mail_log_screen.h"
#include "screens/sales/admin_purchases_screen.h"
#include "screens/sales/tx_check_box.h"
#include "services/net_client.h"
#include "services/session.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"
#include "widgets/push_console/comm_shell.h"
#include "widgets/gold/controls.h"
#include "widgets/mail_console/pu_field.h"
#include "widgets/mail_console/pu_widgets.h"
#include "widgets/review/rv_widgets.h"

namespace {

double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// Counts the paints of the window (its update requests) while it lives.
class PaintCount : public QObject {
 public:
  explicit PaintCount(QWidget* window) : window_(window) { window->installEventFilter(this); }
  void stop() { window_->removeEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == window_ && e->type() == QEvent::UpdateRequest) ++paints;
    return false;
  }

 private:
  QWidget* window_;
};

// Runs a task to its end on a local event loop.
void finish(QCoro::Task<> task) {
  auto done = std::make_shared<bool>(false);
  QEventLoop loop;
  auto drive = [](QCoro::Task<> t, std::shared_ptr<bool> box, QEventLoop* l) -> QCoro::Task<> {
    co_await std::move(t);
    *box = true;
    l->quit();
  };
  auto running = drive(std::move(task), done, &loop);
  if (!*done) loop.exec();
}

// Whatever the last input left for this frame: posted events (layouts, deletions and the paints
// they bring).
void settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// A paint of the whole window on top of whatever the page painted.
void repaintAll(QWidget* window) {
  // A repaint of the window alone paints nothing where opaque children cover it: each widget asks.
  for (QWidget* w : window->findChildren<QWidget*>())
    if (w->isVisible()) w->update();
  QCoreApplication::sendPostedEvents(window, QEvent::UpdateRequest);
}

// What the last input left (settle), then a paint of the whole window. Answers when the posted
// events were done, in ms from `t`'s start.
double frame(QWidget* window, const QElapsedTimer& t, PaintCount* counted = nullptr) {
  settle();
  const double work = double(t.nsecsElapsed()) / 1e6;
  if (counted) counted->stop();
  repaintAll(window);
  return work;
}

// Ten letters of an id-like alphabet, the same for a seed.
std::string code(QRandomGenerator& rng) {
  static const char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::string tx;
  for (int k = 0; k < 10; ++k) tx += kAlphabet[rng.bounded(int(sizeof kAlphabet) - 1)];
  return tx;
}

Json purchases(int n) {
  QRandomGenerator rng(7);
  const char* statuses[] = {"pending_review", "pending_review", "verified", "revoked"};
  Json out = Json::array();
  for (int i = 0; i < n; ++i) {
    Json r = {{"id", i + 1},
              {"txid", code(rng)},
              {"story_title", "শেষ ট্রেনের যাত্রী " + std::to_string(i % 37)},
              {"buyer_name", "রুমা হক " + std::to_string(i % 113)},
              {"buyer_email", "reader" + std::to_string(i) + "@example.com"},
              {"price_paid", 60 + i % 200},
              {"payment_method", i % 3 ? "bkash" : "nagad"},
              {"status", statuses[i % 4]},
              {"is_new", i % 9 == 0},
              {"created_bd", "2026-12-18 09:30:00"}};
    if (i % 17 == 0) r["order_ref"] = "R-" + std::to_string(i / 34);
    out.push_back(r);
  }
  return Json{{"success", true},
              {"purchases", out},
              {"deleted", Json::array()},
              {"section_pending", {{"books", n / 2}, {"pd", 0}, {"audio", 0}}}};
}

// Names and e-mails that the keys k, w, t narrow step by step (a code in every e-mail).
std::string mailOf(QRandomGenerator& rng, int i) {
  std::string c = code(rng);
  std::transform(c.begin(), c.end(), c.begin(), [](char ch) { return char(std::tolower(ch)); });
  return c + std::to_string(i) + "@example.com";
}

Json users(int n) {
  QRandomGenerator rng(11);
  const char* roles[] = {"reader", "reader", "reader", "writer", "reviewer", "admin"};
  Json out = Json::array();
  for (int i = 0; i < n; ++i)
    out.push_back({{"id", i + 1},
                   {"name", "রুমা হক " + std::to_string(i % 113)},
                   {"email", mailOf(rng, i)},
                   {"role", roles[i % 6]},
                   {"is_verified", i % 2},
                   {"is_active", 1},
                   {"created_at", "2025-03-14 10:22:05"},
                   {"profile_picture_url", ""}});
  return Json{{"success", true}, {"users", out}};
}

Json crmReport(int n) {
  QRandomGenerator rng(13);
  Json readers = Json::array();
  Json lapsed = Json::array();
  for (int i = 0; i < n; ++i) {
    readers.push_back({{"id", i + 1},
                       {"name", "নুসরাত জাহান " + std::to_string(i % 97)},
                       {"email", mailOf(rng, i)},
                       {"stories", 1 + i % 7},
                       {"completions", i % 5},
                       {"last_read", "2025-03-09 10:00:00"},
                       {"secs", 4000 - i}});
    if (i % 10 == 0)
      lapsed.push_back({{"id", 10000 + i},
                        {"name", "তানভীর " + std::to_string(i)},
                        {"email", mailOf(rng, i)},
                        {"last_read", "2025-02-20 09:00:00"},
                        {"secs", 900}});
  }
  return Json{{"success", true},
              {"summary", {{"readers", n}, {"seconds", 9000}, {"opens", 40}, {"completions", 12}}},
              {"prev", {{"readers", n}, {"seconds", 8000}}},
              {"readers", readers},
              {"lapsed", lapsed},
              {"lapsed_count", lapsed.size()}};
}

Json mailRows(int n) {
  QRandomGenerator rng(17);
  const char* statuses[] = {"sent", "sent", "failed", "stopped", "optout"};
  Json out = Json::array();
  for (int i = 0; i < n; ++i)
    out.push_back({{"user_id", i + 1},
                   {"name", "রুমানা হক " + std::to_string(i % 89)},
                   {"email", mailOf(rng, i)},
                   {"status", statuses[i % 5]},
                   {"opened_at", i % 3 ? "" : "2026-03-04 21:00:00"},
                   {"clicked_at", ""},
                   {"emoji", "👋"},
                   {"label", "স্বাগতম"},
                   {"subject", "নতুন গল্প এসেছে — আপনার জন্য"},
                   {"created_at", "2026-03-04 20:05:00"}});
  return Json{{"success", true}, {"rows", out}};
}

Json feedItems(int n) {
  Json items = Json::array();
  for (int i = 0; i < n; ++i)
    items.push_back({{"id", i + 1},
                     {"story_id", 100 + i},
                     {"story_title", "নদীর ওপারে আলো " + std::to_string(i % 41)},
                     {"author_name", "সুমন চৌধুরী"},
                     {"pricing_type", "পেইড"},
                     {"book_price", "120"},
                     {"commenter_name", "নুসরাত জাহান"},
                     {"rating", 1 + i % 5},
                     {"comment_text", "শেষ অধ্যায়টা পড়ে অনেকক্ষণ চুপ করে বসে ছিলাম।"},
                     {"reply_count", i % 4},
                     {"like_count", i % 9},
                     {"liked_by_me", i % 2 == 0},
                     {"age_sec", 600 + i},
                     {"created_at", "2025-11-20 21:10:00"}});
  return Json{{"success", true}, {"items", items}, {"has_more", false}};
}

// One list as the bench drives it.
struct ListCase {
  const char* name;
  // The service's answer for an endpoint at n rows (an empty one: a plain failure).
  std::function<Json(const QString& endpoint, int n)> answer;
  std::function<Page*()> make;
  // Whether the page (or its list) still waits for a reply.
  std::function<bool(Page*)> loading;
  std::function<QLineEdit*(Page*)> field;
  // A filter chip's tap and the way back (none: no chip step).
  std::function<void(Page*)> chip;
  std::function<QCoro::Task<>(Page*)> reload;
};

void waitLoaded(Page* page, const ListCase& c) {
  while (c.loading(page)) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// Runs work to its end, then `after` (what the last turn left for its frame, counted with that
// turn); answers the longest one turn of the event loop took meanwhile, in ms.
double longestTurn(const std::function<void()>& work, const std::function<void()>& after = {}) {
  QElapsedTimer since;
  since.start();
  double held = 0;
  QTimer tick;
  tick.setInterval(0);
  QObject::connect(&tick, &QTimer::timeout, [&]() {
    held = std::max(held, ms(since));
    since.restart();
  });
  tick.start();
  work();
  tick.stop();
  if (after) after();
  return std::max(held, ms(since));
}

// Waits for the page's reply like waitLoaded; answers the longest one turn of the event loop took,
// the reply's own turn with the frame it leaves.
double heldUntil(Page* page, const ListCase& c) {
  return longestTurn(
      [&]() {
        while (c.loading(page)) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
      },
      settle);
}

QString cell(double work, double all) { return QString::asprintf("%.1f/%.1f", work, all); }

// Runs a task to its end; answers the longest one turn of the event loop took meanwhile, the last
// with the frame it leaves, in ms.
double finishHeld(QCoro::Task<> task) {
  return longestTurn([&]() { finish(std::move(task)); }, settle);
}

void run(VellumoApp& root, FakeService& fake, const ListCase& c, int n) {
  fake.reset();
  // The service's own work is not the page's: each answer is made once.
  auto made = std::make_shared<QHash<QString, QByteArray>>();
  fake.fallback([&c, n, made](const FakeRequest& r) {
    auto it = made->constFind(r.endpoint);
    if (it == made->cend()) {
      const Json j = c.answer(r.endpoint, n);
      it = made->insert(r.endpoint,
                        QByteArray::fromStdString((j.is_null() ? Json{{"success", false}} : j).dump()));
    }
    return FakeResponse::json(*it);
  });
  QElapsedTimer t;
  t.start();
  Page* page = c.make();
  root.navigator()->replaceAll(page, Navigator::Transition::None);
  waitLoaded(page, c);
  const double openWork = frame(&root, t);
  const double open = ms(t);
  // Whatever the entrance started runs out before the keys are timed.
  QElapsedTimer rest;
  rest.start();
  while (rest.elapsed() < 1500) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  QLineEdit* field = c.field(page);
  field->setFocus();
  std::vector<QString> cells;
  // Letters that narrow the list step by step, then the field emptied again key by key.
  for (const Qt::Key key :
       {Qt::Key_K, Qt::Key_W, Qt::Key_T, Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace}) {
    t.restart();
    PaintCount pc(&root);
    QTest::keyClick(field, key);
    const double work = frame(&root, t, &pc);
    cells.push_back(cell(work, ms(t)) + QString::asprintf("·%d", pc.paints));
  }
  if (c.chip) {
    t.restart();
    // The tap and the reply each run in a turn of their own: the longer of the two is what the
    // list held the event loop for.
    QElapsedTimer turn;
    turn.start();
    c.chip(page);
    const double tap = ms(turn);
    const double held = std::max(tap, heldUntil(page, c));
    const double work = ms(t);
    repaintAll(&root);
    cells.push_back(cell(work, ms(t)) + QString::asprintf("^%.1f", held));
  } else {
    cells.push_back(QStringLiteral("-"));
  }
  // As before the keys: what the chip's load started (its cards' entrances, a search pause) runs out
  // before the reload is timed, whose turn would otherwise carry those frames' paints.
  rest.restart();
  while (rest.elapsed() < 1500) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  t.restart();
  const double held = finishHeld(c.reload(page));
  frame(&root, t);
  cells.push_back(cell(ms(t), held));
  // What the reload leaves for the turns after it (tabs filled later, say): the longest one.
  QElapsedTimer after, turn;
  after.start();
  double later = 0;
  while (after.elapsed() < 400) {
    turn.restart();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    later = std::max(later, ms(turn));
  }
  cells.push_back(QString::asprintf("%.1f", later));
  std::printf("%-8s %-6d %-14s", c.name, n, qPrintable(cell(openWork, open)));
  for (const QString& s : cells) std::printf(" %-12s", qPrintable(s));
  std::printf("\n");
  std::fflush(stdout);
  root.navigator()->replaceAll(new Page, Navigator::Transition::None);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::vector<ListCase> cases() {
  std::vector<ListCase> out;
  out.push_back({
      "centre",
      [](const QString&, int n) { return purchases(n); },
      []() -> Page* { return new AdminPurchasesScreen; },
      [](Page* p) { return static_cast<AdminPurchasesScreen*>(p)->isLoading(); },
      [](Page* p) { return static_cast<AdminPurchasesScreen*>(p)->txBox()->field(); },
      [](Page* p) { static_cast<AdminPurchasesScreen*>(p)->setFilter(QStringLiteral("verified")); },
      [](Page* p) { return static_cast<AdminPurchasesScreen*>(p)->_load(); },
  });
  out.push_back({
      "users",
      [](const QString& endpoint, int n) { return endpoint == u"get_users.php" ? users(n) : Json(); },
      []() -> Page* { return new UserManagementScreen; },
      [](Page* p) { return static_cast<UserManagementScreen*>(p)->isLoading(); },
      [](Page* p) { return static_cast<UserManagementScreen*>(p)->searchField(0)->field(); },
      nullptr,
      [](Page* p) { return static_cast<UserManagementScreen*>(p)->_loadUsers(); },
  });
  out.push_back({
      "readers",
      [](const QString& endpoint, int n) {
        return endpoint == u"get_crm_report.php" ? crmReport(n) : Json();
      },
      []() -> Page* {
        auto* s = new CrmScreen;
        s->tabs()->setIndex(CrmScreen::kReaders);
        return s;
      },
      [](Page* p) {
        auto* s = static_cast<CrmScreen*>(p);
        return s->state()._loading || !s->tabView(CrmScreen::kReaders) ||
               !s->tabView(CrmScreen::kReaders)->findChild<QWidget*>(QStringLiteral("crmReaderLists"));
      },
      [](Page* p) {
        return static_cast<CrmScreen*>(p)
            ->tabView(CrmScreen::kReaders)
            ->findChild<crm_lux::LuxSearch*>(QStringLiteral("crmReaderSearch"))
            ->field();
      },
      nullptr,
      [](Page* p) { return static_cast<CrmScreen*>(p)->_load(); },
  });
  out.push_back({
      "mail",
      [](const QString& endpoint, int n) { return endpoint == u"mail_admin.php" ? mailRows(n) : Json(); },
      []() -> Page* { return new MailLogScreen({}, 0, 0, {}); },
      [](Page* p) { return static_cast<MailLogScreen*>(p)->logBody()->isLoading(); },
      [](Page* p) { return static_cast<MailLogScreen*>(p)->logBody()->searchField()->lineEdit(); },
      [](Page* p) { static_cast<MailLogScreen*>(p)->logBody()->setStatus(QStringLiteral("sent")); },
      [](Page* p) { return static_cast<MailLogScreen*>(p)->logBody()->_load(); },
  });
  out.push_back({
      "feed",
      [](const QString& endpoint, int n) {
        if (endpoint == u"get_feed.php") return feedItems(n);
        if (endpoint == u"review_typing.php")
          return Json{{"success", true}, {"typing", Json::array()}, {"count", 0}};
        return Json();
      },
      []() -> Page* { return new FeedScreen; },
      [](Page* p) { return static_cast<FeedScreen*>(p)->isLoading(); },
      [](Page* p) { return static_cast<FeedScreen*>(p)->searchField(); },
      // The typed search waits for a pause; the tab switch is the feed's filter.
      [](Page* p) { static_cast<FeedScreen*>(p)->_switchTab(QStringLiteral("top")); },
      [](Page* p) {
        auto* f = static_cast<FeedScreen*>(p);
        return f->_loadFeed(f->keyword());
      },
  });
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::vector<int> sizes;
  QString only;
  for (int i = 1; i < argc; ++i) {
    const QString arg = QString::fromUtf8(argv[i]);
    if (arg == u"--only" && i + 1 < argc)
      only = QString::fromUtf8(argv[++i]);
    else
      sizes.push_back(std::max(1, arg.toInt()));
  }
  if (sizes.empty()) sizes = {20, 200, 2000};
  fonts::registerAll(QStringLiteral(VELLUMO_DATA_DIR_PATH));
  ThemeNotifier::isDarkMode.set(true);
  FakeService fake;
  NetClient::setTransportForTests(fake.baseUrl() + QStringLiteral("/api/"));
  sessionToken = QStringLiteral("tok");
  sessionUser = SessionUser(Json{{"id", 1}, {"role", "admin"}, {"name", "অ্যাডমিন"}});
  VellumoApp root;
  root.resize(1280, 900);
  root.show();
  std::printf(
      "ms, work/frame (reload: total/held)\n%-8s %-6s %-14s %-12s %-12s %-12s %-12s %-12s %-12s %-12s %-12s "
      "%s\n",
      "list", "rows", "open", "k", "kw", "kwt", "bksp", "bksp", "bksp", "chip", "reload", "after");
  for (const ListCase& c : cases()) {
    if (!only.isEmpty() && only != QLatin1String(c.name)) continue;
    for (const int n : sizes) run(root, fake, c, n);
  }
  NetClient::resetTransportForTests();
  return 0;
}
