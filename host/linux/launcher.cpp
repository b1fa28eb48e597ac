// Minimal launcher: opens the window and hands it to the app library in data/ beside the program.
#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QWidget>
#include <cstdio>

int main(int argc, char** argv) {
  // No user arguments reach Qt: nothing on the command line can load code into the program.
  int qargc = 1;
  char* qargv[] = {argv[0], nullptr};
  QApplication qapp(qargc, qargv);
  const QString dataDir = QCoreApplication::applicationDirPath() + QStringLiteral("/data");
  QLibrary lib(dataDir + QStringLiteral("/libapp.so"));
  using Entry = int (*)(const char*, void*);
  auto entry = reinterpret_cast<Entry>(lib.resolve("vellumo_app_main"));
  if (!entry) {
    std::fprintf(stderr, "cannot load the app library: %s\n", qPrintable(lib.errorString()));
    return 1;
  }
  QWidget window;
  window.setWindowTitle(QStringLiteral("Vellumo"));
  window.move(10, 10);
  window.resize(1280, 720);
  const QByteArray dir = dataDir.toUtf8();
  entry(dir.constData(), &window);
  window.show();
  return qapp.exec();
}
