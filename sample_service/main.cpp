// vellumo_sample_service [--port N] [--data DIR]: serves the sample data on 127.0.0.1.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

#include "sample_service.h"

// Returns 2 for a bad port and 1 if listening fails. service is declared after app, so its sockets
// are destroyed while the application object still exists.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser cli;
  cli.setApplicationDescription(QStringLiteral("Loopback stand-in of the Vellumo service"));
  cli.addHelpOption();
  cli.addOption({QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (default 8787)."),
                 QStringLiteral("N"), QStringLiteral("8787")});
  cli.addOption({QStringLiteral("data"), QStringLiteral("Folder of the sample data."), QStringLiteral("DIR"),
                 SampleService::defaultDataDir()});
  cli.process(app);

  bool ok = false;
  const uint port = cli.value(QStringLiteral("port")).toUInt(&ok);
  // toUInt also accepts 70000, which quint16 would cut down to 4464. Port 0 passes and lets the
  // system choose.
  if (!ok || port > 65535) {
    std::fprintf(stderr, "bad port\n");
    return 2;
  }
  SampleService service(cli.value(QStringLiteral("data")));
  service.setLogging(true);
  if (!service.listen(quint16(port))) {
    std::fprintf(stderr, "cannot listen on 127.0.0.1:%u: %s\n", port, qPrintable(service.errorString()));
    return 1;
  }
  std::printf("sample service on http://127.0.0.1:%u/api/\n", unsigned(service.port()));
  // exec does not return while the service runs, so without the flush a piped stdout could hold
  // this line back.
  std::fflush(stdout);
  return app.exec();
}
