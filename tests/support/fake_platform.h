#pragma once
// Fakes of the platform plug-ins that keep the real ones' promises (the contract suites run both): the
// test says what the person picks at each coming dialog, whether a share sheet opens, whether the
// desktop opens a link; the fakes record what they were asked. Header only, on the platform interfaces
// and Qt alone, so the plug-ins' own tests can run the same suites.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QUrl>
#include <coroutine>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "platform/file_selector.h"
#include "platform/picture_gallery.h"
#include "platform/share_sheet.h"
#include "platform/url_launcher.h"

namespace testsupport {

// Open or shut; `co_await gate` passes an open gate at once and waits at a shut one until it opens,
// then goes on from the event loop.
class Gate {
 public:
  void shut() { s_->open = false; }
  void open() {
    s_->open = true;
    std::vector<std::coroutine_handle<>> waiting;
    waiting.swap(s_->waiters);
    for (std::coroutine_handle<> h : waiting)
      QMetaObject::invokeMethod(
          QCoreApplication::instance(), [h]() { h.resume(); }, Qt::QueuedConnection);
  }
  bool isOpen() const { return s_->open; }
  int waiting() const { return int(s_->waiters.size()); }

  struct Awaiter {
    std::shared_ptr<void> keep;
    bool* open;
    std::vector<std::coroutine_handle<>>* waiters;
    bool await_ready() const noexcept { return *open; }
    void await_suspend(std::coroutine_handle<> h) { waiters->push_back(h); }
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() const { return Awaiter{s_, &s_->open, &s_->waiters}; }

 private:
  struct State {
    bool open = true;
    std::vector<std::coroutine_handle<>> waiters;
  };
  std::shared_ptr<State> s_ = std::make_shared<State>();
};

// The picture at `path` as the image picker hands it: its bytes read; scaled into `tempDir` when it
// decodes and exceeds a limit (PNG when it has transparency, else JPEG at the quality); nothing when it
// cannot be read.
inline std::optional<PickedImage> fakePickedImage(const QString& path, const ImagePickOptions& options,
                                                  const QString& tempDir) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  PickedImage picked{path, QFileInfo(path).fileName(), file.readAll()};
  if (options.maxWidth <= 0 && options.maxHeight <= 0) return picked;
  QImage image = QImage::fromData(picked.bytes);
  if (image.isNull()) return picked;
  const int w = options.maxWidth > 0 ? options.maxWidth : image.width();
  const int h = options.maxHeight > 0 ? options.maxHeight : image.height();
  if (image.width() <= w && image.height() <= h) return picked;
  image = image.scaled(w, h, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  const bool png = image.hasAlphaChannel();
  const QString suffix = png ? QStringLiteral("png") : QStringLiteral("jpg");
  QTemporaryFile out(QDir(tempDir).filePath(QStringLiteral("fake_pick_XXXXXX.") + suffix));
  out.setAutoRemove(false);
  if (!out.open()) return std::nullopt;
  QImageWriter writer(&out, png ? "png" : "jpeg");
  writer.setQuality(qBound(1, options.quality, 100));
  if (!writer.write(image)) return std::nullopt;
  out.close();
  QFile written(out.fileName());
  if (!written.open(QIODevice::ReadOnly)) return std::nullopt;
  return PickedImage{out.fileName(), QFileInfo(path).completeBaseName() + u'.' + suffix, written.readAll()};
}

class FakeFileSelector : public FileSelector {
 public:
  enum class Kind { open, openMany, save, image };
  struct Asked {
    Kind kind;
    QString title;
    QString suggestedName;
    QList<FileTypeFilter> filters;
    ImagePickOptions options;
  };
  QList<Asked> asked;
  // Shut: every dialog stays open until it opens again (a page can close meanwhile).
  Gate gate;

  // What the person does at the coming dialogs, in order: the paths chosen, or an empty list to cancel.
  // A dialog with nothing queued is cancelled.
  void choose(const QStringList& paths) { answers_.push_back(paths); }
  void choose(const QString& path) { answers_.push_back(QStringList{path}); }
  void cancel() { answers_.push_back({}); }
  // Chosen at every dialog that finds nothing queued (the person picks that file each time), until
  // alwaysCancel().
  void alwaysChoose(const QString& path) { standing_ = QStringList{path}; }
  void alwaysCancel() { standing_.clear(); }
  // Writes `bytes` as `name` into a folder of the fake's own and chooses that file; answers its path.
  QString chooseFile(const QString& name, const QByteArray& bytes) {
    const QString path = writeFile(name, bytes);
    choose(path);
    return path;
  }
  QString writeFile(const QString& name, const QByteArray& bytes) {
    QDir(files_.path()).mkpath(QStringLiteral("."));
    const QString path = QDir(files_.path()).filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    return path;
  }
  int count(Kind kind) const {
    int n = 0;
    for (const Asked& a : asked) n += a.kind == kind ? 1 : 0;
    return n;
  }
  const Asked* last() const { return asked.isEmpty() ? nullptr : &asked.last(); }

  QCoro::Task<std::optional<QString>> openFile(QString title, QList<FileTypeFilter> filters) override {
    asked.append(Asked{Kind::open, title, {}, filters, {}});
    const QStringList chosen = co_await answer();
    if (chosen.isEmpty()) co_return std::nullopt;
    co_return chosen.first();
  }
  QCoro::Task<QStringList> openFiles(QString title, QList<FileTypeFilter> filters) override {
    asked.append(Asked{Kind::openMany, title, {}, filters, {}});
    co_return co_await answer();
  }
  QCoro::Task<std::optional<QString>> saveFile(QString title, QString suggestedName,
                                               QList<FileTypeFilter> filters) override {
    asked.append(Asked{Kind::save, title, suggestedName, filters, {}});
    const QStringList chosen = co_await answer();
    if (chosen.isEmpty()) co_return std::nullopt;
    co_return chosen.first();
  }
  QCoro::Task<std::optional<PickedImage>> pickImage(ImagePickOptions options) override {
    asked.append(Asked{Kind::image, {}, {}, {}, options});
    const QStringList chosen = co_await answer();
    if (chosen.isEmpty()) co_return std::nullopt;
    co_return fakePickedImage(chosen.first(), options, scaled_.path());
  }

 private:
  QCoro::Task<QStringList> answer() {
    const Gate held = gate;
    co_await held;
    if (answers_.empty()) {
      QStringList again = standing_;  // co_return of a member would move it out
      co_return again;
    }
    QStringList next = answers_.front();
    answers_.pop_front();
    co_return next;
  }
  std::deque<QStringList> answers_;
  QStringList standing_;
  QTemporaryDir files_;
  QTemporaryDir scaled_;
};

// A share sheet that opens or not (a desktop's never does, and says why).
class FakeShareSheet : public ShareSheet {
 public:
  bool opens = false;
  QString error = QStringLiteral("এই কম্পিউটারে শেয়ার করার ব্যবস্থা নেই");
  struct Text {
    QString text;
    QString subject;
  };
  struct Files {
    QStringList paths;
    QString mimeType;
    QString subject;
    QString text;
  };
  QList<Text> texts;
  QList<Files> files;
  // Shut: the sheet stays open until it opens again.
  Gate gate;

  QCoro::Task<ShareOutcome> shareText(QString text, QString subject) override {
    texts.append(Text{text, subject});
    co_return co_await outcome();
  }
  QCoro::Task<ShareOutcome> shareFiles(QStringList paths, QString mimeType, QString subject,
                                       QString text) override {
    files.append(Files{paths, mimeType, subject, text});
    co_return co_await outcome();
  }

 private:
  QCoro::Task<ShareOutcome> outcome() {
    const Gate held = gate;
    co_await held;
    co_return opens ? ShareOutcome{true, {}} : ShareOutcome{false, error};
  }
};

// Web and mail links only, as the desktop launcher; `opens` is whether the desktop took a link it was
// handed.
class FakeUrlLauncher : public UrlLauncher {
 public:
  bool opens = true;
  QList<QUrl> launched;
  bool canLaunch(const QUrl& url) override {
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) return !url.host().isEmpty();
    if (scheme == QLatin1String("mailto")) return !url.path().isEmpty();
    return false;
  }
  bool launch(const QUrl& url) override {
    if (!canLaunch(url)) return false;
    launched.append(url);
    return opens;
  }
};

// Albums held in memory; takes only picture files and plain album names, as the folder gallery.
class FakePictureGallery : public PictureGallery {
 public:
  bool access = true;  // granted already
  bool grants = true;  // granted when asked
  int requests = 0;
  struct Saved {
    QString path;
    QString album;
  };
  QList<Saved> saved;
  bool hasAccess() override { return access; }
  bool requestAccess() override {
    ++requests;
    if (grants) access = true;
    return access;
  }
  bool saveImage(QString filePath, QString album) override {
    const bool plain = !album.trimmed().isEmpty() && album != QLatin1String(".") &&
                       album != QLatin1String("..") && !album.contains(u'/') && !album.contains(u'\\') &&
                       !album.contains(QChar(0));
    if (!access || !plain || !QFileInfo(filePath).isFile() || !QImageReader(filePath).canRead()) return false;
    saved.append(Saved{filePath, album});
    return true;
  }
};

}  // namespace testsupport
