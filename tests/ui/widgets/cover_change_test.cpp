// The staff cover change with a fake picture picker: who gets a picker, every check's snack bar, the
// upload's parts, the reply's message, no connection, and a page closed during the upload; then
// against the sample service, which serves the new cover on the story's next details.
#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <gtest/gtest.h>

#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/page.h"
#include "fake_service/fake_service.h"
#include "platform/platform.h"
#include "support/fake_platform.h"
#include "support/real_file_dialog.h"
#include "services/net_client.h"
#include "services/session.h"
#include "services/workflow_api.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "vellumo_app.h"
#include "widgets/studio/cover_change.h"
#include "qt_platform.h"
#include "support/app_page_test.h"

namespace {

using CoverPicker = testsupport::FakeFileSelector;

// Builds a flat one-colour picture, so the size and the format are what set one test file apart
// from another.
QByteArray pngOf(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(QColor::fromRgb(0x2E, 0x2A, 0x78));
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return bytes;
}

// A GIF of that size, written by hand (Qt reads GIF but does not write it): one colour, no pixels
// coded, so the reader fills the picture with its background.
QByteArray gifOf(int w, int h) {
  QByteArray g("GIF89a");
  // Writes a number low byte first, as GIF stores its sizes: 1024 is 0x0400 and goes out as 00 04.
  const auto le16 = [&g](int v) {
    g.append(char(v & 0xFF));
    g.append(char((v >> 8) & 0xFF));
  };
  le16(w);
  le16(h);
  g.append(char(0x80)).append(char(0)).append(char(0));
  // The length is given because the data holds zero bytes; without it QByteArray would stop at the
  // first one and keep three bytes instead of six.
  g.append(QByteArray("\x2E\x2A\x78\x00\x00\x00", 6));
  g.append(char(0x2C));
  le16(0);
  le16(0);
  le16(w);
  le16(h);
  g.append(char(0)).append(char(2)).append(QByteArray("\x01\x2C\x00", 3)).append(char(0x3B));
  return g;
}

// The parts of a multipart body: (name, filename or "") in order.
QList<QPair<QString, QString>> partsOf(const QByteArray& body) {
  QList<QPair<QString, QString>> out;
  qsizetype pos = 0;
  while ((pos = body.indexOf("Content-Disposition: form-data; name=\"", pos)) >= 0) {
    // The searched text is 38 characters long, so pos now stands on the first character of the
    // name.
    pos += 38;
    const qsizetype end = body.indexOf('"', pos);
    const QString name = QString::fromUtf8(body.mid(pos, end - pos));
    QString file;
    // A filename counts only if it comes before the end of this header line. Otherwise the token
    // part, which has none, would pick up the filename of the picture part further down.
    const qsizetype lineEnd = body.indexOf("\r\n", end);
    const qsizetype fn = body.indexOf("filename=\"", end);
    if (fn >= 0 && fn < lineEnd) {
      // The opening filename=" is 10 characters long. A quote after a backslash belongs to the
      // name, so the search goes on to the next one. The backslash stays in the result, as the
      // name is cut out of the body unchanged.
      qsizetype fnEnd = body.indexOf('"', fn + 10);
      while (fnEnd > 0 && body.at(fnEnd - 1) == '\\') fnEnd = body.indexOf('"', fnEnd + 1);
      file = QString::fromUtf8(body.mid(fn + 10, fnEnd - fn - 10));
    }
    out.append({name, file});
    pos = end;
  }
  return out;
}

// Keeps two outcomes apart: the returned true says that the cover change ran to its end, while out
// says whether it gave a reply. The shared pointer is a by-value parameter, so the coroutine holds
// its own share of the result while it is suspended.
QCoro::Task<bool> coverFinished(QWidget* ctx, qint64 id, std::shared_ptr<std::optional<ApiReply>> out) {
  *out = co_await adminChangeCover(ctx, id);
  co_return true;
}

class CoverChangeTest : public testsupport::AppPageTest {
 protected:
  void SetUp() override {
    AppPageTest::SetUp();
    sessionToken.reset();
    ThemeNotifier::isDarkMode.set(false);
    picker = std::make_shared<CoverPicker>();
    Platform::setFileSelector(picker);
    startApp(600, 700);
    page = new Page;
    app->navigator()->replaceAll(page, Navigator::Transition::None);
  }
  void TearDown() override {
    AppPageTest::TearDown();
    Platform::reset();
  }
  void signInAs(const char* role) {
    sessionToken = QStringLiteral("tok");
    sessionUser = SessionUser(Json{{"id", 9}, {"name", "কর্মী"}, {"role", role}});
  }
  // An empty result means that the change ended without a reply to hand back, whether through a
  // missing role, a cancel, a failed check or a refusal. Not finishing at all is reported
  // separately by the EXPECT.
  std::optional<ApiReply> change(qint64 id = 101) {
    auto out = std::make_shared<std::optional<ApiReply>>();
    EXPECT_TRUE(testsupport::run(coverFinished(page, id, out)).value_or(false));
    return *out;
  }
  // Empty text stands for no bar showing, so a table row can ask for a message or for silence with
  // the same field.
  QString snack() const {
    return app->messenger()->isShowing() ? app->messenger()->currentText() : QString();
  }

  testsupport::Isolation iso;
  std::shared_ptr<CoverPicker> picker;
  // A QPointer, because one test closes the page during an upload and this must turn null once the
  // page is gone.
  QPointer<Page> page;
};

TEST_F(CoverChangeTest, EveryCheckAndReplyTable) {
  fake.on(QStringLiteral("admin_update_cover.php"),
          FakeResponse::json(R"({"success":true,"cover_url":"http://x/c.png"})"));
  const QByteArray good = pngOf(1024, 1536);
  // Proves that the hand-written GIF is readable and of the right size, so its row below fails for
  // its format and not for a broken file.
  ASSERT_EQ(QImage::fromData(gifOf(1024, 1536)).size(), QSize(1024, 1536)) << "a GIF Qt itself reads";
  // The person picks a file of that name and content (no name: cancels).
  struct Case {
    const char* name;
    const char* role;
    QString file;
    QByteArray bytes;
    bool picker, upload, returned;
    QString snack;
  };
  // The size limit is 2 × 1024 × 1024 = 2,097,152 bytes, and the big file is one byte over. It is
  // no picture either, yet it gets the size message, so that check comes before the decoding; the
  // 5000 bytes of junk pass it and fail at the reading. The turned picture is reported with its
  // own width and height. The last name holds a quote and a line break, which would upset a header
  // line if sent as they are.
  const std::vector<Case> cases = {
      {"editor", "editor", "c.png", good, false, false, false, {}},
      {"sub_admin", "sub_admin", "c.png", good, false, false, false, {}},
      {"cancelled", "admin", {}, {}, true, false, false, {}},
      {"too big", "admin", "big.png", QByteArray(2'097'153, 'x'), true, false, false,
       QStringLiteral("ছবির সাইজ ২ MB-এর বেশি — ছোট করে আবার দিন")},
      {"junk", "admin", "j.png", QByteArray(5000, 'x'), true, false, false,
       QStringLiteral("ছবিটা পড়া যায়নি — JPG, PNG বা WEBP দিন")},
      // Only the three kinds its message names are read: a GIF of the right size is not.
      {"gif", "admin", "g.gif", gifOf(1024, 1536), true, false, false,
       QStringLiteral("ছবিটা পড়া যায়নি — JPG, PNG বা WEBP দিন")},
      {"png cut short", "admin", "cut.png", good.left(good.size() / 2), true, false, false,
       QStringLiteral("ছবিটা পড়া যায়নি — JPG, PNG বা WEBP দিন")},
      {"turned", "admin", "w.png", pngOf(1536, 1024), true, false, false,
       QStringLiteral("কভার ঠিক ১০২৪×১৫৩৬ পিক্সেল হতে হবে (আপনার ছবি: 1536×1024)")},
      {"right", "admin", "n\"a\nme.png", good, true, true, true, QStringLiteral("কভার বদলানো হয়েছে")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    signInAs(c.role);
    picker->asked.clear();
    // Cancelling is the base case, and a row with a file then overrides it. Clearing the record
    // above makes the count and last() speak of this row alone.
    picker->alwaysCancel();
    if (!c.file.isEmpty()) picker->alwaysChoose(picker->writeFile(c.file, c.bytes));
    // A bar left from the row before would otherwise be read as this row's answer.
    app->messenger()->hideCurrent();
    // The fake keeps counting over the whole table, so a row is judged by the difference.
    const int uploads = fake.count(QStringLiteral("admin_update_cover.php"));
    const auto r = change();
    EXPECT_EQ(picker->count(CoverPicker::Kind::image), c.picker ? 1 : 0);
    // last() gives null when no picker was opened, as in the editor and sub_admin rows.
    if (const auto* asked = picker->last()) {
      EXPECT_EQ(asked->options.maxWidth, 0);
      EXPECT_EQ(asked->options.maxHeight, 0);
    }
    EXPECT_EQ(fake.count(QStringLiteral("admin_update_cover.php")) - uploads, c.upload ? 1 : 0);
    EXPECT_EQ(r.has_value(), c.returned);
    EXPECT_EQ(snack(), c.snack);
    if (c.upload) {
      const FakeRequest req = fake.requestsTo(QStringLiteral("admin_update_cover.php")).last();
      const auto parts = partsOf(req.body);
      ASSERT_EQ(parts.size(), 3);
      EXPECT_EQ(parts[0], (QPair<QString, QString>{"token", ""}));
      EXPECT_EQ(parts[1], (QPair<QString, QString>{"story_id", ""}));
      EXPECT_EQ(parts[2].first, QStringLiteral("cover_image"));
      // The quote is sent with a backslash before it and the line break is dropped, so n"a, a line
      // break and me.png arrive as one name on one header line.
      EXPECT_EQ(parts[2].second, QStringLiteral("n\\\"ame.png"));
      EXPECT_TRUE(req.body.contains(c.bytes)) << "the picture as picked";
      EXPECT_TRUE(req.body.contains("\r\n\r\ntok\r\n"));
      EXPECT_TRUE(req.body.contains("\r\n\r\n101\r\n"));
      // The token travels only in the body.
      EXPECT_FALSE(req.header("authorization").contains("tok"));
      EXPECT_FALSE(req.target.contains(QStringLiteral("tok")));
    }
  }
}

// Through the real picker: a 1024×1536 PNG on disk, chosen in the real dialog, goes up as it is.
TEST_F(CoverChangeTest, ARealPictureOnDiskThroughTheRealPicker) {
  fake.on(QStringLiteral("admin_update_cover.php"), FakeResponse::json(R"({"success":true})"));
  // Takes the place of the fake picker that SetUp installed; TearDown's Platform::reset() clears
  // this one as well.
  Platform::setFileSelector(std::make_shared<vellumo::plugins::QtFileSelector>());
  signInAs("admin");
  QTemporaryDir disk;
  const QString path = disk.filePath(QStringLiteral("প্রচ্ছদ.png"));
  QImage cover(1024, 1536, QImage::Format_RGB32);
  cover.fill(QColor::fromRgba(0xFF2E2A78));
  ASSERT_TRUE(cover.save(path, "PNG"));
  // The bytes are read back from the disk, so the check further down compares the upload with the
  // file itself and would notice a picture that was encoded anew.
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray onDisk = file.readAll();
  app->messenger()->hideCurrent();
  auto out = std::make_shared<std::optional<ApiReply>>();
  auto done = std::make_shared<testsupport::Box<bool>>();
  // Started without waiting, because the dialog has to be answered while the coroutine is
  // suspended on it.
  testsupport::storeInto<bool>(coverFinished(page, 101, out), done);
  ASSERT_TRUE(testsupport::answerFileDialog({path}));
  ASSERT_TRUE(testsupport::pumpUntil([done]() { return done->done; }));
  EXPECT_TRUE(out->has_value());
  EXPECT_EQ(snack(), QStringLiteral("কভার বদলানো হয়েছে"));
  const QList<FakeRequest> sent = fake.requestsTo(QStringLiteral("admin_update_cover.php"));
  ASSERT_EQ(sent.size(), 1);
  EXPECT_TRUE(sent[0].body.contains(onDisk));
  EXPECT_TRUE(sent[0].body.contains(QStringLiteral("filename=\"প্রচ্ছদ.png\"").toUtf8()));
}

TEST_F(CoverChangeTest, RepliesOfflineAndAClosedPage) {
  signInAs("admin");
  picker->alwaysChoose(picker->writeFile(QStringLiteral("c.png"), pngOf(1024, 1536)));
  // success "1" with a message: the message, nothing returned.
  fake.on(QStringLiteral("admin_update_cover.php"),
          QList<FakeResponse>{FakeResponse::json(R"({"success":"1","message":"হয়ে গেছে"})"),
                              FakeResponse::json(R"({"success":false})")});
  // The two replies are used in order, one for each change(). The text "1" is not the boolean
  // true, so nothing is returned, but the service's message is still shown; the second reply has
  // no message and gets the fixed text.
  EXPECT_FALSE(change().has_value());
  EXPECT_EQ(snack(), QStringLiteral("হয়ে গেছে"));
  EXPECT_FALSE(change().has_value());
  EXPECT_EQ(snack(), QStringLiteral("কভার বদলানো যায়নি"));
  // No connection: the offline text.
  NetClient::setTransportForTests(QStringLiteral("http://127.0.0.1:%1/api/").arg(testsupport::closedPort()));
  EXPECT_FALSE(change().has_value());
  EXPECT_TRUE(snack().startsWith(QStringLiteral("সংযোগ করা যাচ্ছে না। ইন্টারনেট চেক করুন।")))
      << snack().toStdString();
  // The page closes while the upload is on its way: no snack bar, nothing returned.
  NetClient::setTransportForTests(fake.baseUrl() + QStringLiteral("/api/"));
  FakeResponse slow = FakeResponse::json(R"({"success":true,"message":"বদলেছে"})");
  slow.delayMs = 300;
  fake.on(QStringLiteral("admin_update_cover.php"), slow);
  app->messenger()->hideCurrent();
  auto out = std::make_shared<std::optional<ApiReply>>();
  auto done = std::make_shared<testsupport::Box<bool>>();
  testsupport::storeInto<bool>(coverFinished(page, 7, out), done);
  // The slow upload is the third to reach the fake: two were answered above, and the one without a
  // connection went to a closed port. Waiting for it makes sure the page closes after the request
  // has gone out and before its answer.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return fake.count("admin_update_cover.php") == 3; }));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  // If replaceAll() has already destroyed the page, the QPointer is null and the delete does
  // nothing.
  delete page.data();
  ASSERT_TRUE(testsupport::pumpUntil([done]() { return done->done; }));
  // The delayed reply is a success with a message, so the empty result comes from the closed page
  // and not from a refusal.
  EXPECT_FALSE(out->has_value());
  EXPECT_FALSE(app->messenger()->isShowing());
}

// Runs without the fixture, so it installs the fake picker itself and has to reset the platform at
// its end.
TEST(CoverChangeSampleTest, AdminChangesADemoCoverAndTheStoryCarriesIt) {
  testsupport::SampleOnLoopback sample;
  ASSERT_TRUE(sample.listening);
  auto picker = std::make_shared<CoverPicker>();
  Platform::setFileSelector(picker);
  picker->alwaysChoose(picker->writeFile(QStringLiteral("new.png"), pngOf(1024, 1536)));
  VellumoApp app;
  app.resize(600, 700);
  app.show();
  auto* page = new Page;
  app.navigator()->replaceAll(page, Navigator::Transition::None);
  // An editor never sees a picker.
  ASSERT_TRUE(sample.signIn(QStringLiteral("editor@vellumo.test"), QStringLiteral("editor123")));
  auto out = std::make_shared<std::optional<ApiReply>>();
  ASSERT_TRUE(testsupport::run(coverFinished(page, 101, out)).value_or(false));
  // The picker is ready with a valid picture, so a count of zero shows that the editor's role
  // stopped the change before any choice.
  EXPECT_EQ(picker->count(CoverPicker::Kind::image), 0);
  // The admin changes story 101's cover; its details then carry the new address, which serves it.
  ASSERT_TRUE(sample.signIn(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")));
  ASSERT_TRUE(testsupport::run(coverFinished(page, 101, out)).value_or(false));
  ASSERT_TRUE(out->has_value());
  EXPECT_EQ(app.messenger()->currentText(), QStringLiteral("কভার বদলানো হয়েছে।"));
  // The details are fetched anew after the upload, so the address checked is the one the service
  // now holds for the story.
  const ApiReply details = testsupport::run(WorkflowApi::getStoryCardDetails(101)).value_or(ApiReply());
  const QString url = asText(json::at(details["story"], "cover_url"));
  EXPECT_TRUE(url.contains(QStringLiteral("/static/uploads/s101_"))) << url.toStdString();
  EXPECT_EQ(asText(json::at(details["story"], "cover_thumb_url")), url);
  QNetworkAccessManager nam;
  QNetworkReply* reply = nam.get(QNetworkRequest(QUrl(url)));
  // The download is asynchronous, so a local event loop runs until finished arrives. The
  // connection is made before control returns to an event loop, so the signal cannot be missed.
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  loop.exec();
  QImage served;
  served.loadFromData(reply->readAll());
  reply->deleteLater();
  // Decoding the served bytes to the full size shows that the address leads to the uploaded
  // picture and not merely to some text.
  EXPECT_EQ(served.size(), QSize(1024, 1536));
  app.navigator()->replaceAll(new Page, Navigator::Transition::None);
  Platform::reset();
}

}  // namespace
