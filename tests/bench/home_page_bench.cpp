// Test tooling, not part of the program: the home tab fed by the sample service on a loopback port,
// shown in a plain window so a benchmark can count its CPU while it idles.
// Usage: bench_home_page [dark|light] [data dir]
// With VELLUMO_BENCH_PAINTS set, it prints every 5 s which widgets painted and how much of them.
#include <QApplication>
#include <QHash>
#include <QPaintEvent>
#include <QTimer>
#include <cstdio>

#include "core/ui/fonts.h"
#include "core/ui/navigator.h"
#include "sample_service.h"
#include "screens/home/home_screen.h"
#include "services/net_client.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"

namespace {
// Paint events by widget class: how many, and how many logical pixels they asked for.
class PaintTally : public QObject {
 public:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      auto& [count, pixels] =
          tally_[QString::fromUtf8(o->metaObject()->className()) + u' ' + o->objectName()];
      ++count;
      for (const QRect& r : static_cast<QPaintEvent*>(e)->region()) pixels += qint64(r.width()) * r.height();
    }
    return false;
  }
  void print() {
    std::fprintf(stderr, "---- paints in 5 s\n");
    for (auto it = tally_.cbegin(); it != tally_.cend(); ++it)
      std::fprintf(stderr, "%6d %9lld  %s\n", it.value().first, it.value().second, qPrintable(it.key()));
    tally_.clear();
  }

 private:
  QHash<QString, std::pair<int, qint64>> tally_;
};
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  PaintTally tally;
  QTimer tallyTimer;
  if (qEnvironmentVariableIsSet("VELLUMO_BENCH_PAINTS")) {
    app.installEventFilter(&tally);
    QObject::connect(&tallyTimer, &QTimer::timeout, [&tally]() { tally.print(); });
    tallyTimer.start(5000);
  }
  fonts::registerAll(argc > 2 ? QString::fromUtf8(argv[2]) : QStringLiteral(VELLUMO_DATA_DIR_PATH));
  ThemeNotifier::isDarkMode.set(!(argc > 1 && QString::fromUtf8(argv[1]) == QStringLiteral("light")));
  SampleService service;
  if (!service.listen(0)) return 1;
  NetClient::setTransportForTests(QStringLiteral("http://127.0.0.1:%1/api/").arg(service.port()));
  VellumoApp root;
  root.resize(520, 1000);
  root.show();
  root.navigator()->replaceAll(new HomeScreen, Navigator::Transition::None);
  return app.exec();
}
