#pragma once
// Plays the person at the real plug-in's file dialog (offscreen): waits for it to show, types the chosen
// names into its name field and presses Enter there, or cancels it.
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

namespace testsupport {

inline QFileDialog* shownFileDialog() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QFileDialog*>(w); d != nullptr && d->isVisible()) return d;
  return nullptr;
}

// Waits (real time, at most `ms`) for the dialog and answers it with `paths` (all in one folder; none:
// cancel), pressing Enter `enters` times (a hurried second press reaches the closing dialog). False when
// no dialog showed.
inline bool answerFileDialog(const QStringList& paths, int enters = 1, int ms = 10'000) {
  QElapsedTimer t;
  t.start();
  QFileDialog* dialog = nullptr;
  while ((dialog = shownFileDialog()) == nullptr) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  if (paths.isEmpty()) {
    dialog->reject();
    return true;
  }
  dialog->setDirectory(QFileInfo(paths.first()).absolutePath());
  auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (name == nullptr) return false;
  QStringList names;
  for (const QString& p : paths)
    names << (paths.size() == 1 ? QFileInfo(p).fileName() : u'"' + QFileInfo(p).fileName() + u'"');
  name->setText(names.join(u' '));
  for (int i = 0; i < enters; ++i) QTest::keyClick(name, Qt::Key_Return);
  return true;
}

}  // namespace testsupport
