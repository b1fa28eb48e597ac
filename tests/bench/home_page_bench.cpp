// Test tooling, not part of the program: the home tab fed by the sample service on a loopback port,
// shown in a plain window so a benchmark can count its CPU while it idles.
// Usage: bench_home_page [dark|light] [data dir]
#include <QApplication>

#include "core/ui/fonts.h"
#include "core/ui/navigator.h"
#include "sample_service.h"
#include "screens/home/home_screen.h"
#include "services/net_client.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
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
