// Test tooling, not part of the program: the push console frame (aura, turning crest, pulsing dot)
// with the channel chain on its first tab, shown in a plain window, or covered by another page, so
// a benchmark can read the CPU it takes while it idles.
// Usage: bench_comm_kit [shown|covered|bare|chain|crest] [data dir]
// "bare": the frame without the chain; "chain", "crest": that widget alone in a plain window.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "core/ui/fonts.h"
#include "core/ui/navigator.h"
#include "core/ui/page.h"
#include "theme/app_theme.h"
#include "widgets/push_console/comm_chain.h"
#include "widgets/push_console/comm_kit.h"
#include "widgets/push_console/comm_shell.h"
#include "widgets/console/console_tabs.h"
#include "widgets/gold/backdrops.h"
#include "widgets/gold/palette.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString kind = argc > 1 ? QString::fromUtf8(argv[1]) : QStringLiteral("shown");
  fonts::registerAll(argc > 2 ? QString::fromUtf8(argv[2]) : QStringLiteral(VELLUMO_DATA_DIR_PATH));
  ThemeNotifier::isDarkMode.set(true);
  const crm_lux::Lux lux = crm_lux::Lux::now();

  if (kind == QStringLiteral("chain") || kind == QStringLiteral("crest")) {
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    if (kind == QStringLiteral("chain"))
      l->addWidget(new CommChain(
          1, [] {}, {}, [] {}));
    else
      l->addWidget(new CommCrest(QStringLiteral("notifications_active")));
    w->resize(600, 300);
    w->show();
    return app.exec();
  }
  auto* tab = new QWidget;
  auto* col = new QVBoxLayout(tab);
  if (kind != QStringLiteral("bare"))
    col->addWidget(new CommChain(
        1, [] {}, {}, [] {}, QStringLiteral("পাঠক সাড়া না দিলে ইমেইল যায়")));
  col->addWidget(new CommLinkCard(QStringLiteral("history"), QStringLiteral("লগ"),
                                  QStringLiteral("কে কখন পেয়েছেন"), lux.blue(), QStringLiteral("দেখুন"),
                                  [] {}));
  col->addStretch(1);
  auto* tabs = new ConsoleTabController(2, 0, &app);
  auto* shell = new CommShell(QStringLiteral("নোটিফিকেশন"), QStringLiteral("পাঠকের ফোনে সঠিক সময়ে সঠিক কথা"),
                              QStringLiteral("notifications_active"), tabs,
                              {{QStringLiteral("ড্যাশবোর্ড"), QStringLiteral("dashboard")},
                               {QStringLiteral("ইতিহাস ও লগ"), QStringLiteral("history")}},
                              {tab, new QWidget}, {}, lux.amber());
  // Parts can be left out to see what each costs: COMM_BENCH_HIDE=crest,pulse,tabs
  const QString hide = qEnvironmentVariable("COMM_BENCH_HIDE");
  if (hide.contains(QStringLiteral("crest"))) shell->crest()->hide();
  if (hide.contains(QStringLiteral("pulse")))
    for (auto* w : shell->findChildren<crm_lux::LuxPulse*>()) w->hide();
  if (hide.contains(QStringLiteral("tabs"))) shell->tabBar()->hide();
  auto* page = new Page;
  auto* lay = new QVBoxLayout(page);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(shell);

  auto* nav = new Navigator;
  Navigator::setRoot(nav);
  nav->setWindowTitle(QStringLiteral("Bench"));
  nav->resize(1100, 800);
  nav->open(page, Navigator::Transition::None);
  if (kind == QStringLiteral("covered")) {
    auto* cover = new Page;
    auto* label = new QLabel(QStringLiteral("ঢাকা পাতা"), cover);
    label->setTextFormat(Qt::PlainText);
    nav->open(cover, Navigator::Transition::None);
  }
  nav->show();
  return app.exec();
}
