#pragma once
// The audiobook studio's pages inside the whole app on the fake service: replies are scripted per
// studio action (JSON bodies by `action`, the multipart forms by their action field), a file
// selector hands out the pictures and audio files a test prepared, and helpers tap, type and read
// what the pages show.
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "fake_service/fake_service.h"
#include "platform/platform.h"
#include "support/fake_platform.h"
#include "services/audiobook_api.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"

namespace abtest {

using testsupport::u8;

inline const QString kAdminEp = QStringLiteral("audiobook_admin.php");

class StudioFiles : public FileSelector {
 public:
  std::optional<QString> imagePath;  // the picture file the person picks
  QTemporaryDir scaled;
  QStringList files;
  std::optional<QString> file;
  int imagePicks = 0;
  int filesPicks = 0;
  QString lastFilesTitle;
  QCoro::Task<std::optional<QString>> openFile(QString, QList<FileTypeFilter>) override {
    std::optional<QString> copy = file;  // co_return would move the member away
    co_return copy;
  }
  QCoro::Task<QStringList> openFiles(QString title, QList<FileTypeFilter>) override {
    ++filesPicks;
    lastFilesTitle = title;
    QStringList copy = files;
    co_return copy;
  }
  QCoro::Task<std::optional<QString>> saveFile(QString, QString, QList<FileTypeFilter>) override {
    co_return std::nullopt;
  }
  QCoro::Task<std::optional<PickedImage>> pickImage(ImagePickOptions options) override {
    ++imagePicks;
    if (!imagePath) co_return std::nullopt;
    co_return testsupport::fakePickedImage(*imagePath, options, scaled.path());
  }
};

// The action a request to the studio endpoint names (multipart forms: their "action" field).
inline QString actionOf(const FakeRequest& r) {
  const Json body = r.jsonBody();
  if (body.is_object()) return asText(json::at(body, "action"));
  const QByteArray key = "name=\"action\"\r\n\r\n";
  const qsizetype at = r.body.indexOf(key);
  if (at < 0) return {};
  const qsizetype from = at + key.size();
  return QString::fromUtf8(r.body.mid(from, r.body.indexOf("\r\n", from) - from));
}

// The parts of a multipart body, (name, file name or "") in order.
inline QList<QPair<QString, QString>> partsOf(const QByteArray& body) {
  QList<QPair<QString, QString>> out;
  qsizetype pos = 0;
  const QByteArray head = "Content-Disposition: form-data; name=\"";
  while ((pos = body.indexOf(head, pos)) >= 0) {
    pos += head.size();
    const qsizetype end = body.indexOf('"', pos);
    QString file;
    const qsizetype lineEnd = body.indexOf("\r\n", end);
    const qsizetype fn = body.indexOf("filename=\"", end);
    if (fn >= 0 && fn < lineEnd)
      file = QString::fromUtf8(body.mid(fn + 10, body.indexOf('"', fn + 10) - fn - 10));
    out.append({QString::fromUtf8(body.mid(pos, end - pos)), file});
    pos = end;
  }
  return out;
}

// The value of a text part.
inline QString partValue(const QByteArray& body, const QString& name) {
  const QByteArray key = "name=\"" + name.toUtf8() + "\"\r\n\r\n";
  const qsizetype at = body.indexOf(key);
  if (at < 0) return {};
  const qsizetype from = at + key.size();
  return QString::fromUtf8(body.mid(from, body.indexOf("\r\n--", from) - from));
}

inline FakeResponse reply(const Json& j, int delayMs = 0) {
  FakeResponse f = FakeResponse::json(QByteArray::fromStdString(j.dump()));
  f.delayMs = delayMs;
  return f;
}

inline Json ok(Json extra = Json::object()) {
  Json j = Json::object();
  j["success"] = true;
  for (auto it = extra.begin(); it != extra.end(); ++it) j[it.key()] = it.value();
  return j;
}

inline Json refused(const char* message) {
  Json j = Json::object();
  j["success"] = false;
  if (message) j["message"] = message;
  return j;
}

class StudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AnimDriver::setAnimationsDisabled(true);
    NetClient::setTransportForTests(fake.baseUrl() + QStringLiteral("/api/"));
    files = std::make_shared<StudioFiles>();
    Platform::setFileSelector(files);
    sessionToken = QStringLiteral("tok");
    sessionUser = SessionUser(Json{{"id", 5}, {"name", "মাহবুবা"}, {"role", "content_manager"}});
    ThemeNotifier::isDarkMode.set(true);
    fake.fallback([this](const FakeRequest& r) {
      if (r.endpoint != kAdminEp) return FakeResponse::json(R"({"success":false})", 404);
      QList<FakeResponse>& queue = script[actionOf(r)];
      if (queue.isEmpty()) return reply(refused("unscripted"));
      return queue.size() > 1 ? queue.takeFirst() : queue.first();
    });
  }
  void TearDown() override {
    if (app) {
      app->overlays()->closeAll();
      app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    }
    testsupport::settleAndReap();
    app.reset();
    Platform::setFileSelector(nullptr);
    NetClient::resetTransportForTests();
    sessionToken.reset();
    sessionUser.reset();
    ThemeNotifier::isDarkMode.set(true);
  }
  void on(const QString& action, QList<FakeResponse> replies) { script[action] = std::move(replies); }
  void on(const QString& action, const Json& j, int delayMs = 0) { script[action] = {reply(j, delayMs)}; }
  QList<FakeRequest> sent(const QString& action) const {
    QList<FakeRequest> out;
    for (const FakeRequest& r : fake.requestsTo(kAdminEp))
      if (actionOf(r) == action) out << r;
    return out;
  }
  void start(int width = 480, int height = 900) {
    app = std::make_unique<VellumoApp>();
    app->resize(width, height);
    app->show();
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  }
  // Pushes the page over an empty root page; its result lands in `result`.
  template <class P>
  P* push(P* page, int width = 480, int height = 900) {
    if (!app) start(width, height);
    result = std::make_shared<testsupport::Box<QVariant>>();
    testsupport::storeInto<QVariant>(app->navigator()->push(page, Navigator::Transition::None), result);
    testsupport::settle();
    return page;
  }
  bool until(const std::function<bool()>& done) {
    return testsupport::pumpUntil(done) && testsupport::waitForReplies();
  }
  void tap(QWidget* w) {
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->isVisibleTo(w->window())) << w->objectName().toStdString();
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
    testsupport::settle();
  }
  static QString label(const QWidget* in, const char* name) {
    auto* l = in ? in->findChild<QLabel*>(QString::fromLatin1(name)) : nullptr;
    return l ? l->text() : QString();
  }
  static QStringList labels(const QWidget* in, const char* name) {
    QStringList out;
    if (!in) return out;
    for (QLabel* l : in->findChildren<QLabel*>(QString::fromLatin1(name)))
      if (l->isVisibleTo(in)) out << l->text();
    return out;
  }
  // Every snack bar text shown since the last call, in order (the one showing and those waiting).
  QString snack() const { return app->messenger()->currentText(); }
  // Takes down the snack bar showing and every one waiting.
  void clearSnacks() {
    for (int i = 0; i < 20 && app->messenger()->isShowing(); ++i) app->messenger()->hideCurrent();
  }
  QWidget* top() const { return app->navigator()->top(); }
  QWidget* sheet() const { return app->overlays()->topContent(); }
  // A file of `size` bytes (the start given, the rest zero) in the test's folder.
  QString fileOf(const QString& name, const QByteArray& start, qint64 size = -1) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(start);
    if (size > start.size()) {
      f.seek(size - 1);
      f.write("", 1);
    }
    f.close();
    return path;
  }

  testsupport::Isolation iso;
  QTemporaryDir dir;
  FakeService fake;
  std::shared_ptr<StudioFiles> files;
  std::unique_ptr<VellumoApp> app;
  QMap<QString, QList<FakeResponse>> script;
  std::shared_ptr<testsupport::Box<QVariant>> result;
};

}  // namespace abtest
