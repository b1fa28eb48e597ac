// Test tooling, not part of the program: how long the payment verification centre takes to answer a
// keystroke in its TxID box and a reload, at 20, 200 and 2 000 purchases served by the fake service
// on loopback. A keystroke is timed from the key to the end of the frame it causes: the page's work
// with the posted layout and deletions ("work"), then with a full repaint of the window ("frame").
// Usage: bench_list_search [rows...]        (default 20 200 2000)
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QString>
#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/json.h"
#include "core/ui/fonts.h"
#include "core/ui/navigator.h"
#include "fake_service/fake_service.h"
#include "screens/sales/admin_purchases_screen.h"
#include "screens/sales/tx_check_box.h"
#include "services/net_client.h"
#include "services/session.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"

namespace {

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

// Whatever the last input left for this frame: posted events (layouts, deletions), then a paint of
// the whole window. Answers when the posted events were done, in ms from `t`'s start.
double frame(QWidget* window, const QElapsedTimer& t) {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  const double work = double(t.nsecsElapsed()) / 1e6;
  window->repaint();
  return work;
}

Json rows(int n) {
  QRandomGenerator rng(7);
  static const char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  const char* statuses[] = {"pending_review", "pending_review", "verified", "revoked"};
  Json out = Json::array();
  for (int i = 0; i < n; ++i) {
    std::string tx;
    for (int k = 0; k < 10; ++k) tx += kAlphabet[rng.bounded(int(sizeof kAlphabet) - 1)];
    Json r = {{"id", i + 1},
              {"txid", tx},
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

double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::max(1, QString::fromUtf8(argv[i]).toInt()));
  if (sizes.empty()) sizes = {20, 200, 2000};
  fonts::registerAll(QStringLiteral(VELLUMO_DATA_DIR_PATH));
  ThemeNotifier::isDarkMode.set(true);
  FakeService fake;
  NetClient::setTransportForTests(fake.baseUrl() + QStringLiteral("/api/"));
  sessionToken = QStringLiteral("tok");
  VellumoApp root;
  root.resize(1280, 900);
  root.show();
  std::printf("ms, work/frame\n%-6s %-12s %-10s %-10s %-10s %-10s %-10s %-10s %s\n", "rows", "open", "k",
              "kw", "kwt", "bksp", "bksp", "bksp", "reload");
  for (const int n : sizes) {
    const QByteArray body = QByteArray::fromStdString(rows(n).dump());
    fake.reset();
    fake.fallback([body](const FakeRequest&) { return FakeResponse::json(body); });
    QElapsedTimer t;
    t.start();
    auto* page = new AdminPurchasesScreen;
    root.navigator()->replaceAll(page, Navigator::Transition::None);
    while (page->isLoading()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double openWork = frame(&root, t);
    const double open = ms(t);
    // Whatever the entrance started runs out before the keys are timed.
    QElapsedTimer rest;
    rest.start();
    while (rest.elapsed() < 1500) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QLineEdit* field = page->txBox()->field();
    field->setFocus();
    std::vector<std::pair<double, double>> keys;
    // Letters no e-mail of the rows holds: each narrows the list by the ids alone, then the field is
    // emptied again key by key.
    for (const Qt::Key key :
         {Qt::Key_K, Qt::Key_W, Qt::Key_T, Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace}) {
      t.restart();
      QTest::keyClick(field, key);
      const double work = frame(&root, t);
      keys.emplace_back(work, ms(t));
    }
    t.restart();
    finish(page->_load());
    const double reloadWork = frame(&root, t);
    const double reload = ms(t);
    auto cell = [](double work, double all) { return QString::asprintf("%.1f/%.1f", work, all); };
    std::printf("%-6d %-12s", n, qPrintable(cell(openWork, open)));
    for (const auto& [work, all] : keys) std::printf(" %-10s", qPrintable(cell(work, all)));
    std::printf(" %s\n", qPrintable(cell(reloadWork, reload)));
    std::fflush(stdout);
  }
  root.navigator()->replaceAll(new Page, Navigator::Transition::None);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  NetClient::resetTransportForTests();
  return 0;
}
