// Word documents and public-domain authors on the wire: the file picker's verdicts by name, the
// extraction's one multipart send and its three failure texts, and the author list's body and its
// failure reply for anything that is not a JSON object.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "net_test_support.h"
#include "platform/platform.h"
#include "services/docx_api.h"
#include "services/pd_author_api.h"
#include "services/story_form_api.h"

namespace {

// Expected where the reply is valid JSON but not an object, both for the extraction and for the
// author list.
const QString kDocxOffline = QStringLiteral("সংযোগ করা যাচ্ছে না। ইন্টারনেট চেক করুন।");

// A picker that answers openFile() with `next` and records the filters it was given. The other
// dialogs act as cancelled, since these tests choose one file at a time.
class OneFile : public FileSelector {
 public:
  std::optional<QString> next;
  QList<FileTypeFilter> asked;
  QCoro::Task<std::optional<QString>> openFile(QString, QList<FileTypeFilter> filters) override {
    asked = filters;
    // `next` is copied and not cleared, so the same choice is given again until a test changes it.
    std::optional<QString> copy = next;
    co_return copy;
  }
  QCoro::Task<QStringList> openFiles(QString, QList<FileTypeFilter>) override { co_return {}; }
  QCoro::Task<std::optional<QString>> saveFile(QString, QString, QList<FileTypeFilter>) override {
    co_return std::nullopt;
  }
  QCoro::Task<std::optional<PickedImage>> pickImage(ImagePickOptions) override { co_return std::nullopt; }
};

TEST(DocxApiTest, PickerJudgesByTheNameAndReadsOnlyWhatFits) {
  QTemporaryDir dir;
  auto files = std::make_shared<OneFile>();
  Platform::setFileSelector(files);
  // Writes the four opening bytes and then stretches the file to `size`, which gives an exact
  // length without building the content. The file closes when `f` goes out of scope, before the
  // picker's path is read.
  const auto make = [&dir](const QString& name, qint64 size) {
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray("PK\x03\x04", 4));
    f.resize(size);
    return f.fileName();
  };
  // Cancelled: nothing, and no message.
  files->next.reset();
  DocxPick pick = *testsupport::run(pickDocxFile());
  EXPECT_FALSE(pick.file || pick.error);
  EXPECT_TRUE(files->asked.isEmpty()) << "any type of file";
  // The capitals show that the extension is matched without regard to case, while the name is
  // handed on unchanged.
  files->next = make(QStringLiteral("Story.DOCX"), 4096);
  pick = *testsupport::run(pickDocxFile());
  ASSERT_TRUE(pick.file.has_value());
  EXPECT_EQ(pick.file->name, QStringLiteral("Story.DOCX"));
  EXPECT_EQ(pick.file->bytes.size(), 4096);
  EXPECT_TRUE(pick.file->bytes.startsWith("PK"));
  // Over the limit: its size, no bytes read.
  files->next = make(QStringLiteral("big.docx"), 5000);
  // 5000 bytes against a limit of 4999 is over by one. The result is still a file and not an
  // error: its size and empty bytes let the caller see that it was too large.
  pick = *testsupport::run(pickDocxFile(4999));
  ASSERT_TRUE(pick.file.has_value());
  EXPECT_EQ(pick.file->size, 5000);
  EXPECT_TRUE(pick.file->bytes.isEmpty());
  // A path that is gone cannot be read.
  files->next = dir.filePath(QStringLiteral("gone.docx"));
  pick = *testsupport::run(pickDocxFile());
  ASSERT_TRUE(pick.error.has_value());
  EXPECT_EQ(pick.error->message, QStringLiteral("ফাইলটা পড়া যায়নি। আবার চেষ্টা করুন।"));
  // The selector is shared by the whole process, so it is taken away here; that also sets up the
  // last case, which must look like a cancelled dialog.
  Platform::setFileSelector(nullptr);
  // Without a picker nothing is chosen.
  pick = *testsupport::run(pickDocxFile());
  EXPECT_FALSE(pick.file || pick.error);
}

TEST(DocxApiTest, ExtractSendsOneFormAndNamesEachFailure) {
  struct Case {
    const char* name;
    FakeResponse response;
    bool success;
    // The start of the expected message, not all of it; the check uses startsWith.
    QString message;
  };
  // Sent with status 500 to show that a JSON object in the body counts for more than the status.
  // The extra "code" key is there for the check at the end that nothing of the reply is lost.
  const QByteArray refusal = R"({"success":false,"message":"ফাইল খোলা যায়নি","code":3})";
  // The text depends on how the answer fails: a JSON object speaks for itself, a body that is not
  // JSON gives the busy text with its status (502), a JSON array gives the offline text, and
  // silence gives the slow-upload text.
  const Case cases[] = {
      {"text", FakeResponse::json(R"({"success":true,"text":"লেখা","words":1,"paragraphs":1})"), true,
       QString()},
      {"JSON refusal under 500", FakeResponse::json(refusal, 500), false, QStringLiteral("ফাইল খোলা যায়নি")},
      {"HTML under 502", FakeResponse::text("<html>bad gateway</html>", 502), false,
       QStringLiteral("সার্ভার এখন ব্যস্ত বা ফাইল নেওয়া যাচ্ছে না। একটু পরে আবার চেষ্টা করুন। [কোড: 502]")},
      {"JSON array", FakeResponse::json("[1]"), false, kDocxOffline},
      {"no answer", nettest::stall(), false,
       QStringLiteral("ফাইল পাঠাতে অনেক সময় লাগছে। নেট চেক করে আবার চেষ্টা করুন।")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nettest::Net net;
    net.fs.fallback([r = c.response](const FakeRequest&) { return r; });
    const qint64 start = Clock::nowMs();
    const ApiReply r =
        nettest::run(DocxApi::extract(QByteArray("PK\x03\x04body", 8), QStringLiteral("গল্প.docx")),
                     net.allHeld())
            .value_or(ApiReply());
    EXPECT_EQ(r.success(), c.success);
    if (!c.success) {
      EXPECT_TRUE(r.message().startsWith(c.message)) << r.message().toStdString();
    }
    if (c.response.stall) {
      // The call may give up on a silent server only after the full upload time has passed on the
      // clock.
      EXPECT_GE(Clock::nowMs() - start, kStudioUploadMs);
    }
    // One send for every outcome, the 500, the 502 and the stall included: a failed upload is not
    // repeated.
    ASSERT_EQ(net.fs.requests().size(), 1);
    const FakeRequest& sent = net.fs.requests().first();
    EXPECT_EQ(sent.endpoint, QStringLiteral("extract_docx.php"));
    EXPECT_TRUE(sent.header("content-type").startsWith("multipart/form-data"));
    // The name line is followed at once by the blank line that ends the part's headers, then by an
    // empty value. The field is therefore present for a guest, and carries no type line either.
    EXPECT_TRUE(sent.body.contains("name=\"token\"\r\n\r\n\r\n")) << "a guest sends the empty token";
    // The Bangla file name goes out as plain UTF-8 bytes inside the quotes, without any escaping.
    EXPECT_TRUE(sent.body.contains(QStringLiteral("name=\"docx\"; filename=\"গল্প.docx\"").toUtf8()));
    EXPECT_FALSE(sent.body.contains("Content-Type: application")) << "the file part has no type of its own";
  }
  // The refusal object comes back whole.
  nettest::Net net;
  net.fs.fallback([refusal](const FakeRequest&) { return FakeResponse::json(refusal, 500); });
  const ApiReply r = nettest::run(DocxApi::extract("PK", QStringLiteral("a.docx"))).value_or(ApiReply());
  // Byte equality means that the key order and the unused "code" have to survive parsing.
  EXPECT_EQ(json::dump(r.data), refusal);
}

TEST(PdAuthorApiTest, ListBodyAndFailureReply) {
  nettest::Net net;
  net.fs.fallback([](const FakeRequest&) { return FakeResponse::json("[]"); });
  // Emptied first because the message below is compared whole, where the extraction test compares
  // only its start.
  netErrorHint.clear();
  ApiReply r = nettest::run(PdAuthorApi::list(QStringLiteral("রবি"), 20)).value_or(ApiReply());
  EXPECT_FALSE(r.success());
  EXPECT_EQ(r.message(), kDocxOffline);
  ASSERT_FALSE(net.fs.requests().isEmpty());
  const Json body = net.fs.requests().last().jsonBody();
  // Here a guest's token is null, while the upload form sends it as empty text. The second
  // argument, 20, goes out as the offset.
  EXPECT_EQ(json::dump(body), QByteArray(R"({"token":null,"action":"list","q":"রবি","offset":20})"));
  net.fs.fallback([](const FakeRequest&) {
    return FakeResponse::json(
        R"({"success":true,"authors":[{"id":"17","name":"x"}],"has_more":false,"total":"1"})");
  });
  sessionToken = QStringLiteral("tok");
  // A null QString is sent as "" and not as null, and the offset left out becomes 0.
  r = nettest::run(PdAuthorApi::list(QString())).value_or(ApiReply());
  EXPECT_TRUE(r.success());
  EXPECT_EQ(json::dump(net.fs.requests().last().jsonBody()),
            QByteArray(R"({"token":"tok","action":"list","q":"","offset":0})"));
  // The token is global, so it is taken back once the signed-in case is done.
  sessionToken.reset();
  struct Id {
    Json value;
    qint64 id;
  };
  // An id may come as a number or as text. Text that is not a whole number gives 0: "17.5" is not
  // cut to 17. A negative number passes through unchanged, so 0 is the only value that means "no
  // id".
  for (const Id& c : {Id{17, 17}, Id{"17", 17}, Id{"x", 0}, Id{nullptr, 0}, Id{"17.5", 0}, Id{-3, -3}})
    EXPECT_EQ(PdAuthorApi::idOf(Json{{"id", c.value}}), c.id) << c.value.dump();
  EXPECT_EQ(PdAuthorApi::idOf(Json::object()), 0);
}

}  // namespace
