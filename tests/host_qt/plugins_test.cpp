// The plug-ins' Qt implementations of the app's platform interfaces.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QImageReader>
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

  // No limits, or limits it fits: the file as picked; without limits it is not even read (the caller
  // streams it).
  for (const ImagePickOptions options : {ImagePickOptions{0, 0, 80}, ImagePickOptions{2000, 1000, 50}}) {
    const auto picked = limitPickedImage(photo, options, temp.path());
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->path, photo);
    EXPECT_EQ(picked->name, QStringLiteral("photo.png"));
    EXPECT_EQ(picked->bytes, options.maxWidth > 0 ? originalBytes : QByteArray());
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
  EXPECT_EQ(nameFilters({}), QStringList{QStringLiteral("* (*)")});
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
