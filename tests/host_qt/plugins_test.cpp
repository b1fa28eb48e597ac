// The plug-ins' Qt implementations of the app's platform interfaces.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPointer>
#include <QPushButton>
#include <QImage>
#include <QImageReader>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

#include "qt_platform.h"

namespace vellumo::plugins {
namespace {

template <typename T>
QCoro::Task<> storeInto(QCoro::Task<T> task, std::optional<T>* out) {
  *out = co_await std::move(task);
}

// Runs the task and, once a file dialog shows, lets `answer` deal with it.
template <typename T>
std::optional<T> withDialog(QCoro::Task<T> task, const std::function<void(QFileDialog*)>& answer) {
  std::optional<T> result;
  storeInto(std::move(task), &result);
  for (int i = 0; i < 200 && !result; ++i) {
    QCoreApplication::processEvents();
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog != nullptr && dialog->isVisible()) {
        answer(dialog);
        break;
      }
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return result;
}

QString writeImage(const QString& path, QSize size, bool alpha) {
  QImage image(size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  image.fill(alpha ? QColor::fromRgba(0x80FF0000) : QColor(Qt::darkBlue));
  image.save(path);
  return path;
}

TEST(DesktopUrlLauncher, OpensOnlyWebAndMailLinks) {
  struct Case {
    const char* url;
    bool launchable;
  };
  const Case cases[] = {
      {"https://vellumo.example/story?id=1", true},
      {"HTTP://vellumo.example", true},
      {"mailto:support@vellumo.example?subject=a%20b", true},
      {"http://", false},
      {"mailto:", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://vellumo.example/file", false},
      {"vellumo.example/no-scheme", false},
      {"", false},
  };
  DesktopUrlLauncher launcher;
  for (const Case& c : cases)
    EXPECT_EQ(launcher.canLaunch(QUrl(QString::fromUtf8(c.url))), c.launchable) << c.url;
  EXPECT_FALSE(
      launcher.launch(QUrl(QStringLiteral("file:///etc/passwd"))));  // refused before reaching the desktop
}

TEST(FolderPictureGallery, CopiesIntoTheAlbumWithoutOverwritingOrLeavingIt) {
  QTemporaryDir pictures, source;
  const QString picture = writeImage(source.filePath(QStringLiteral("cert.png")), QSize(4, 4), false);
  FolderPictureGallery gallery(pictures.path());
  EXPECT_TRUE(gallery.hasAccess());
  EXPECT_TRUE(gallery.requestAccess());

  EXPECT_TRUE(gallery.saveImage(picture, QStringLiteral("Vellumo")));
  EXPECT_TRUE(gallery.saveImage(picture, QStringLiteral("Vellumo")));
  EXPECT_EQ(QDir(pictures.filePath(QStringLiteral("Vellumo"))).entryList(QDir::Files),
            (QStringList{QStringLiteral("cert (2).png"), QStringLiteral("cert.png")}));

  QFile text(source.filePath(QStringLiteral("notes.txt")));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not a picture");
  text.close();
  EXPECT_FALSE(gallery.saveImage(text.fileName(), QStringLiteral("Vellumo")));
  EXPECT_FALSE(gallery.saveImage(source.filePath(QStringLiteral("missing.png")), QStringLiteral("Vellumo")));
  for (const char* album : {"..", "../outside", "a/b", "a\\b", "", "  "})
    EXPECT_FALSE(gallery.saveImage(picture, QString::fromUtf8(album))) << album;
  EXPECT_EQ(QDir(pictures.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"Vellumo"});
}

TEST(LimitPickedImage, ScalesDownOnlyWhatExceedsTheLimits) {
  QTemporaryDir source, temp;
  const QString photo = writeImage(source.filePath(QStringLiteral("photo.png")), QSize(2000, 1000), false);
  QFile original(photo);
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  const QByteArray originalBytes = original.readAll();

  // No limits, or limits it fits: the file as picked, its bytes read.
  for (const ImagePickOptions options : {ImagePickOptions{0, 0, 80}, ImagePickOptions{2000, 1000, 50}}) {
    const auto picked = limitPickedImage(photo, options, temp.path());
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->path, photo);
    EXPECT_EQ(picked->name, QStringLiteral("photo.png"));
    EXPECT_EQ(picked->bytes, originalBytes);
  }

  // Too big: scaled to fit with its proportions, as JPEG at the asked quality, in the temporary folder.
  const auto scaled = limitPickedImage(photo, ImagePickOptions{800, 800, 88}, temp.path());
  ASSERT_TRUE(scaled.has_value());
  EXPECT_TRUE(scaled->path.startsWith(temp.path()));
  EXPECT_EQ(scaled->name, QStringLiteral("photo.jpg"));
  EXPECT_EQ(QImage::fromData(scaled->bytes).size(), QSize(800, 400));
  EXPECT_EQ(QImageReader(scaled->path).format(), "jpeg");

  const auto wide = limitPickedImage(photo, ImagePickOptions{1400, 0, 85}, temp.path());
  ASSERT_TRUE(wide.has_value());
  EXPECT_EQ(QImage::fromData(wide->bytes).size(), QSize(1400, 700));

  // Transparency is kept as PNG.
  const QString logo = writeImage(source.filePath(QStringLiteral("logo.png")), QSize(300, 300), true);
  const auto transparent = limitPickedImage(logo, ImagePickOptions{100, 100, 80}, temp.path());
  ASSERT_TRUE(transparent.has_value());
  EXPECT_EQ(transparent->name, QStringLiteral("logo.png"));
  EXPECT_TRUE(QImage::fromData(transparent->bytes).hasAlphaChannel());

  EXPECT_FALSE(limitPickedImage(source.filePath(QStringLiteral("missing.jpg")), {}, temp.path()).has_value());
}

TEST(QtFileSelector, NameFiltersListTheExtensions) {
  EXPECT_EQ(nameFilters({}), QStringList{QStringLiteral("সব ফাইল (*)")});
  EXPECT_EQ(
      nameFilters({FileTypeFilter{QStringLiteral("Word"), {QStringLiteral("docx"), QStringLiteral(".doc")}},
                   FileTypeFilter{QStringLiteral("Empty"), {}}}),
      QStringList{QStringLiteral("Word (*.docx *.doc)")});
}

TEST(QtFileSelector, DialogsAnswerThePathOrNothingWhenCancelled) {
  QtFileSelector selector;
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("Vellumo_Emails_readers.csv"));

  const auto cancelled =
      withDialog(selector.openFile(QStringLiteral("খুলুন"), {}), [](QFileDialog* dialog) { dialog->reject(); });
  ASSERT_TRUE(cancelled.has_value());
  EXPECT_FALSE(cancelled->has_value());

  QString suggested;
  const auto saved =
      withDialog(selector.saveFile(QStringLiteral("ফাইলটা কোথায় সেভ করবেন?"),
                                   QStringLiteral("Vellumo_Emails_readers.csv"),
                                   {FileTypeFilter{QStringLiteral("CSV"), {QStringLiteral("csv")}}}),
                 [&](QFileDialog* dialog) {
                   EXPECT_EQ(dialog->windowTitle(), QStringLiteral("ফাইলটা কোথায় সেভ করবেন?"));
                   EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
                   dialog->setDirectory(dir.path());
                   dialog->selectFile(target);
                   static_cast<QDialog*>(dialog)->accept();  // what the dialog's own button does
                 });
  ASSERT_TRUE(saved.has_value());
  ASSERT_TRUE(saved->has_value());
  EXPECT_EQ(**saved, target);
  EXPECT_FALSE(QFile::exists(target));  // the caller writes the file
}

QFileDialog* openFileDialog() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog != nullptr && dialog->isVisible())
      return dialog;
  return nullptr;
}

bool pumpFor(const std::function<bool()>& done, int ms = 5'000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

// A page's window, shown and made the active one, for a dialog to stand over.
QWidget* shownActiveWindow() {
  auto* window = new QWidget;
  window->resize(400, 300);
  window->show();
  QApplication::setActiveWindow(window);
  return window;
}

// Counts how often the caller of a save dialog is resumed, and with what.
QCoro::Task<> countResumes(QtFileSelector* selector, QString dir, int* resumes, std::optional<QString>* got) {
  // Named first: g++ 12 mishandles a braced argument inside the await.
  const QString title = QStringLiteral("ফাইলটা কোথায় সেভ করবেন?");
  const QString name = QStringLiteral("readers.csv");
  const QList<FileTypeFilter> csv{FileTypeFilter{QStringLiteral("CSV"), {QStringLiteral("csv")}}};
  const std::optional<QString> chosen = co_await selector->saveFile(title, name, csv);
  ++*resumes;
  *got = chosen;
}

TEST(QtFileSelector, ResumesItsCallerOnceWhateverTheDialogEmits) {
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("readers.csv"));
  struct Case {
    const char* what;
    std::function<void(QFileDialog*)> close;
    bool chosen;
  };
  const auto pick = [target](QFileDialog* d) { d->selectFile(target); };
  const Case cases[] = {
      {"finished twice",
       [&](QFileDialog* d) {
         pick(d);
         emit d->finished(QDialog::Accepted);
         emit d->finished(QDialog::Accepted);
       },
       true},
      {"accepted, then rejected",
       [&](QFileDialog* d) {
         pick(d);
         emit d->finished(QDialog::Accepted);
         d->reject();
       },
       true},
      {"accepted, then deleted at once",
       [&](QFileDialog* d) {
         pick(d);
         static_cast<QDialog*>(d)->accept();
         delete d;
       },
       true},
      {"Enter in the name field",
       [&](QFileDialog* d) {
         auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
         ASSERT_NE(name, nullptr);
         d->setDirectory(dir.path());
         name->setText(QStringLiteral("readers.csv"));
         QTest::keyClick(name, Qt::Key_Return);
         QTest::keyClick(name, Qt::Key_Return);
       },
       true},
      {"rejected twice",
       [](QFileDialog* d) {
         d->reject();
         emit d->finished(QDialog::Rejected);
       },
       false},
  };
  for (const Case& c : cases) {
    QtFileSelector selector;
    int resumes = 0;
    std::optional<QString> got;
    countResumes(&selector, dir.path(), &resumes, &got);
    ASSERT_TRUE(pumpFor([] { return openFileDialog() != nullptr; })) << c.what;
    c.close(openFileDialog());
    EXPECT_TRUE(pumpFor([&] { return resumes > 0; })) << c.what;
    // Everything the dialog queued runs: still one resumption, and nothing touched what is gone.
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(resumes, 1) << c.what;
    EXPECT_EQ(got.has_value(), c.chosen) << c.what;
    if (c.chosen && got) {
      EXPECT_EQ(*got, target) << c.what;
    }
    EXPECT_EQ(openFileDialog(), nullptr) << c.what;
  }
}

TEST(QtFileSelector, AWindowClosedDuringTheWaitEndsItWithNothing) {
  QWidget* window = shownActiveWindow();
  ASSERT_TRUE(pumpFor([window] { return QApplication::activeWindow() == window; }));
  QtFileSelector selector;
  QTemporaryDir dir;
  int resumes = 0;
  std::optional<QString> got;
  countResumes(&selector, dir.path(), &resumes, &got);
  ASSERT_TRUE(pumpFor([] { return openFileDialog() != nullptr; }));
  EXPECT_EQ(openFileDialog()->parentWidget(), window);
  delete window;  // the dialog goes with it
  EXPECT_TRUE(pumpFor([&] { return resumes > 0; }));
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(resumes, 1);
  EXPECT_FALSE(got.has_value());
}

// Opens a second save dialog straight after the first ends, as "pick another" does. The platform may
// leave the first, closed but not yet deleted, as the active window: it is made so here.
QCoro::Task<> twoInARow(QtFileSelector* selector, QPointer<QFileDialog>* first, int* ended,
                        std::optional<QString>* second) {
  const QString name = QStringLiteral("a.csv");
  co_await selector->saveFile({}, name, {});
  if (*first) QApplication::setActiveWindow(*first);
  *second = co_await selector->saveFile({}, name, {});
  ++*ended;
}

TEST(QtFileSelector, ADialogOpenedAsTheLastOneClosesOutlivesIt) {
  QWidget* window = shownActiveWindow();
  ASSERT_TRUE(pumpFor([window] { return QApplication::activeWindow() == window; }));
  QtFileSelector selector;
  QPointer<QFileDialog> first;
  int ended = 0;
  std::optional<QString> second;
  twoInARow(&selector, &first, &ended, &second);
  ASSERT_TRUE(pumpFor([] { return openFileDialog() != nullptr; }));
  first = openFileDialog();
  first->reject();
  ASSERT_TRUE(pumpFor([&] { return first.isNull() && openFileDialog() != nullptr; }) || ended > 0);
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  QFileDialog* open = openFileDialog();
  ASSERT_NE(open, nullptr) << "the second dialog went with the first";
  EXPECT_EQ(open->parentWidget(), window);
  EXPECT_EQ(ended, 0);
  open->reject();
  EXPECT_TRUE(pumpFor([&] { return ended > 0; }));
  EXPECT_FALSE(second.has_value());
  delete window;
}

TEST(QtFileSelector, DialogsSpeakBengaliAndLeaveTheReplaceQuestionToTheCaller) {
  struct Case {
    const char* what;
    std::function<QCoro::Task<>(QtFileSelector&)> call;
    const char* title;
    const char* accept;
    const char* firstFilter;
    bool save;
  };
  const auto drop = [](auto task) -> QCoro::Task<> { co_await std::move(task); };
  const Case cases[] = {
      {"open without a title", [&](QtFileSelector& s) { return drop(s.openFile({}, {})); }, "ফাইল খুলুন", "খুলুন",
       "সব ফাইল (*)", false},
      {"open many", [&](QtFileSelector& s) { return drop(s.openFiles({}, {})); }, "ফাইল বেছে নিন", "খুলুন",
       "সব ফাইল (*)", false},
      {"open with a title",
       [&](QtFileSelector& s) {
         return drop(
             s.openFile(QStringLiteral("অডিও ফাইল"), {FileTypeFilter{QStringLiteral("অডিও"), {"mp3"}}}));
       },
       "অডিও ফাইল", "খুলুন", "অডিও (*.mp3)", false},
      {"save", [&](QtFileSelector& s) { return drop(s.saveFile({}, QStringLiteral("a.pdf"), {})); },
       "ফাইল সেভ করুন", "সেভ করুন", "সব ফাইল (*)", true},
      {"picture", [&](QtFileSelector& s) { return drop(s.pickImage({})); }, "ছবি বেছে নিন", "খুলুন",
       "ছবি (*.jpg *.jpeg *.png *.bmp *.webp *.gif *.tif *.tiff *.apng)", false},
  };
  // A folder of the test's own to type in: the shared temporary folder changes all the time under
  // other runs, and the dialog follows what it lists.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  for (const Case& c : cases) {
    QtFileSelector selector;
    bool done = false;
    [](QCoro::Task<> task, bool* flag) -> QCoro::Task<> {
      co_await std::move(task);
      *flag = true;
    }(c.call(selector), &done);
    ASSERT_TRUE(pumpFor([] { return openFileDialog() != nullptr; })) << c.what;
    QFileDialog* d = openFileDialog();
    EXPECT_EQ(d->windowTitle(), QString::fromUtf8(c.title)) << c.what;
    EXPECT_EQ(d->labelText(QFileDialog::Accept), QString::fromUtf8(c.accept)) << c.what;
    EXPECT_EQ(d->labelText(QFileDialog::Reject), QStringLiteral("বাতিল")) << c.what;
    EXPECT_EQ(d->labelText(QFileDialog::FileName), QStringLiteral("ফাইলের নাম:")) << c.what;
    EXPECT_EQ(d->labelText(QFileDialog::FileType), QStringLiteral("ফাইলের ধরন:")) << c.what;
    EXPECT_EQ(d->labelText(QFileDialog::LookIn), QStringLiteral("ফোল্ডার:")) << c.what;
    EXPECT_EQ(d->nameFilters().value(0), QString::fromUtf8(c.firstFilter)) << c.what;
    EXPECT_EQ(d->testOption(QFileDialog::DontConfirmOverwrite), c.save) << c.what;
    // Qt's own words in it: the columns, and the warning about a name that is not there.
    auto* list = d->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(list, nullptr) << c.what;
    EXPECT_EQ(list->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("নাম")) << c.what;
    EXPECT_EQ(list->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("বদলের তারিখ"))
        << c.what;
    EXPECT_TRUE(QCoreApplication::translate(
                    "QFileDialog", "%1\nFile not found.\nPlease verify the correct file name was given.")
                    .contains(QStringLiteral("পাওয়া যায়নি")))
        << c.what;
    // The buttons as shown: as opened, after Qt retranslates the dialog (as it does when words are
    // installed while it stands), and, for an open dialog, while a folder is chosen.
    const auto buttons = [d]() {
      QStringList out;
      if (auto* box = d->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
        for (QAbstractButton* b : box->buttons()) out << b->text().remove(u'&');
      out.sort();
      return out;
    };
    QStringList want{QString::fromUtf8(c.accept), QStringLiteral("বাতিল")};
    want.sort();
    EXPECT_EQ(buttons(), want) << c.what << ": as opened";
    QEvent retranslate(QEvent::LanguageChange);
    QCoreApplication::sendEvent(d, &retranslate);
    EXPECT_EQ(buttons(), want) << c.what << ": retranslated";
    if (!c.save) {
      auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(name, nullptr) << c.what;
      name->setText(folder.path());
      QCoreApplication::processEvents();
      EXPECT_EQ(buttons(), want) << c.what << ": a folder chosen";
    }
    d->reject();
    EXPECT_TRUE(pumpFor([&] { return done; })) << c.what;
  }
}

TEST(NoShareSheet, ReportsThatItCannotShare) {
  NoShareSheet sheet;
  std::optional<ShareOutcome> text, files;
  storeInto(sheet.shareText(QStringLiteral("লেখা"), QStringLiteral("বিষয়")), &text);
  storeInto(sheet.shareFiles({QStringLiteral("/tmp/a.pdf")}, QStringLiteral("application/pdf"), {}, {}),
            &files);
  ASSERT_TRUE(text.has_value() && files.has_value());
  EXPECT_FALSE(text->shared);
  EXPECT_FALSE(files->shared);
  EXPECT_FALSE(text->error.isEmpty());
}

}  // namespace
}  // namespace vellumo::plugins
