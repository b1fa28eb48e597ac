// The studio's two multipart uploads: the fields of a new story and of a story-info change in
// their order, the cover part, and the failure reply with the hint of the request that failed.
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "net_test_support.h"
#include "services/api_service.h"
#include "services/book_format_api.h"
#include "services/form_upload.h"
#include "services/story_form_api.h"
#include "services/story_info_api.h"

namespace {

// Failure replies in the last test are compared with this text plus a per-case hint, so a change
// of wording in the service has to be made here too.
const QString kOffline = QStringLiteral("সংযোগ করা যাচ্ছে না। ইন্টারনেট চেক করুন।");

// Takes the first quoted name in the disposition. The pattern also fits inside "filename=", so it
// relies on name standing before filename, as the cover part writes it. A part with no name gives
// empty bytes.
QByteArray partName(const nettest::Part& p) {
  static const QRegularExpression re(QStringLiteral("name=\"([^\"]*)\""));
  return re.match(QString::fromUtf8(p.disposition)).captured(1).toUtf8();
}

// Keeps order and repeats, so comparing the list with an expected one catches a field that is
// missing, sent twice or moved.
QList<QByteArray> partNames(const QList<nettest::Part>& parts) {
  QList<QByteArray> out;
  for (const auto& p : parts) out << partName(p);
  return out;
}

// Returns the body of the first part with that name. The marker keeps a field that was left out
// apart from one sent empty: a guest's token is "", an unset tag list is "<absent>".
QByteArray valueOf(const QList<nettest::Part>& parts, const QByteArray& name) {
  for (const auto& p : parts)
    if (partName(p) == name) return p.body;
  return "<absent>";
}

// These go out with every submission, even when their value is empty. The tests compare whole
// lists, so the order here is part of what is checked, and a new unconditional field must be added
// at its exact place.
const QList<QByteArray> kBaseFields = {"token",
                                       "referral",
                                       "author_name",
                                       "author_bio",
                                       "story_title",
                                       "summary",
                                       "first_episode_content",
                                       "first_episode_subtitle",
                                       "first_episode_title",
                                       "story_type",
                                       "genre",
                                       "sub_genre",
                                       "is_serial",
                                       "is_series",
                                       "pricing_type",
                                       "is_single_sale",
                                       "core_idea"};

// Leaves the subtitle, the sub-genre and the core idea unset on purpose: their parts are still
// expected in the body. Each call builds a fresh value, so an edit made by one case doesn't reach
// the next.
StorySubmission baseStory() {
  StorySubmission s;
  s.authorName = QStringLiteral("নীলা সেন");
  s.authorBio = QStringLiteral("নদীর ধারে লেখেন");
  s.referral = QStringLiteral("NILA7");
  s.storyTitle = QStringLiteral("কুয়াশার রাত");
  s.summary = QStringLiteral("এক রাতের গল্প");
  s.firstEpisodeContent = QStringLiteral("প্রথম পর্বের লেখা");
  s.storyType = QStringLiteral("ছোট গল্প");
  s.genre = QStringLiteral("রহস্য");
  s.pricingType = QStringLiteral("ফ্রি");
  return s;
}

// Each case edits a fresh base story, submits it to the fake server and takes the multipart body
// apart again. Names are compared as a full ordered list, values only where the case gives them.
TEST(StudioUploadTest, SubmissionFieldsTable) {
  struct Case {
    const char* name;
    // No token means a guest, whose token field is still sent, with an empty value.
    std::optional<QString> token;
    std::function<void(StorySubmission&)> edit;
    QList<QByteArray> extra;                      // fields after the base ones, in order
    QList<QPair<QByteArray, QByteArray>> values;  // expected values ("<absent>" when left out)
    QByteArray coverName;                         // empty: no cover part
  };
  const QList<Case> cases = {
      {"guest, nothing optional",
       std::nullopt,
       [](StorySubmission&) {},
       {},
       {{"token", ""},
        {"is_serial", "0"},
        {"first_episode_subtitle", ""},
        {"is_series", "0"},
        {"is_single_sale", "0"},
        {"exclusive", "<absent>"},
        {"pd_author_id", "<absent>"},
        {"book_price", "<absent>"},
        {"category_ids", "<absent>"},
        {"tags", "<absent>"}},
       {}},
      {"everything given",
       QStringLiteral("tok-1"),
       [](StorySubmission& s) {
         // An optional flag with three outcomes: unset leaves the field out, true sends "1" and
         // false sends "0". The plain flags below it are sent either way.
         s.exclusive = true;
         s.isSeries = true;
         s.isSingleSale = true;
         s.coreIdea = QStringLiteral("মূলভাব");
         s.pdAuthorId = 12;
         s.bookPrice = 150;
         // Ids travel as the text of a JSON array in one field, so 3 and 7 become "[3,7]" and not
         // two parts.
         s.categoryIds = {3, 7};
         // The quotes inside the second tag check that the list is written as real JSON: they must
         // come back escaped with a backslash.
         s.tags = {QStringLiteral("ভয়"), QStringLiteral("রাত \"১\"")};
         // The length is given because these are raw bytes, two above 0x7F and four letters. They
         // aren't valid UTF-8, so passing them through a string on the way would change the body
         // and fail the comparison.
         s.coverBytes = QByteArray("\xFF\xD8jpeg", 6);
         // Only the last path segment may reach the server: the expected file name is "cover.png",
         // without the folders.
         s.coverFileName = QStringLiteral("/home/u/ছবি/cover.png");
       },
       {"exclusive", "pd_author_id", "book_price", "category_ids", "tags"},
       {{"token", "tok-1"},
        {"exclusive", "1"},
        {"is_series", "1"},
        {"is_single_sale", "1"},
        {"core_idea", "মূলভাব"},
        {"pd_author_id", "12"},
        {"book_price", "150"},
        {"category_ids", "[3,7]"},
        {"tags", "[\"ভয়\",\"রাত \\\"১\\\"\"]"},
        {"cover_image", QByteArray("\xFF\xD8jpeg", 6)}},
       "cover.png"},
      {"a choice of no, one category, an unnamed cover",
       QStringLiteral("tok-2"),
       [](StorySubmission& s) {
         // A deliberate no must be sent as "0"; dropping it would look the same as no choice at
         // all.
         s.exclusive = false;
         s.categoryIds = {5};
         s.coverBytes = QByteArray("img");
         // A path with no last segment leaves no name to send, so the part falls back to
         // "cover.jpg".
         s.coverFileName = QStringLiteral("/");
       },
       {"exclusive", "category_ids"},
       {{"exclusive", "0"}, {"category_ids", "[5]"}, {"tags", "<absent>"}, {"pd_author_id", "<absent>"}},
       "cover.jpg"},
      {"cover given as empty bytes, negative ids",
       QStringLiteral("tok-3"),
       [](StorySubmission& s) {
         // Empty bytes count as no cover, so the part is left out instead of being sent with a
         // body of no length.
         s.coverBytes = QByteArray();
         // A negative id or price is treated as not given: the field disappears, and "-4" is not
         // sent.
         s.pdAuthorId = -4;
         s.bookPrice = -1;
       },
       {},
       {{"pd_author_id", "<absent>"}, {"book_price", "<absent>"}, {"cover_image", "<absent>"}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fake network for each case keeps the request count below at exactly one.
    nettest::Net net;
    sessionToken = c.token;
    net.fs.on(QStringLiteral("submit_story.php"),
              FakeResponse::json(R"({"success":true,"published":false})"));
    StorySubmission s = baseStory();
    c.edit(s);
    // An unfinished call gives an empty optional; the default reply stands in for it, so the
    // checks below can still run.
    const ApiReply r = nettest::run(StoryFormApi::submitStory(s)).value_or(ApiReply());
    EXPECT_TRUE(r.success());
    // Must stop the test on failure, because the next line takes element 0 of the request list.
    ASSERT_EQ(net.fs.count(QStringLiteral("submit_story.php")), 1);
    const FakeRequest req = net.fs.requestsTo(QStringLiteral("submit_story.php"))[0];
    EXPECT_TRUE(req.header("content-type").startsWith("multipart/form-data"));
    const auto parts = nettest::multipartParts(req);
    // Expected order: the fixed fields, then the optional ones the case names, then the cover as
    // the last part.
    QList<QByteArray> want = kBaseFields + c.extra;
    if (!c.coverName.isEmpty()) want << "cover_image";
    EXPECT_EQ(partNames(parts), want);
    for (const auto& v : c.values) EXPECT_EQ(valueOf(parts, v.first), v.second) << v.first.constData();
    for (const auto& p : parts) {
      const bool cover = partName(p) == "cover_image";
      EXPECT_TRUE(p.contentType.isEmpty()) << "no part carries a type of its own";
      if (cover) {
        EXPECT_EQ(p.disposition, "form-data; name=\"cover_image\"; filename=\"" + c.coverName + '"');
      }
    }
  }
}

// The name must stay inside one header line: the folder is dropped, each quote gets a backslash,
// the carriage return and line feed are removed, and the Bengali letters stay as plain UTF-8. What
// followed the line break simply joins on, giving "X-Evil: 1.jpg" within the quoted name.
TEST(StudioUploadTest, CoverNameWithQuoteLineBreakAndBengaliIsOneHeader) {
  nettest::Net net;
  net.fs.on(QStringLiteral("submit_story.php"), FakeResponse::json(R"({"success":true})"));
  StorySubmission s = baseStory();
  s.coverBytes = QByteArray("img");
  s.coverFileName = QStringLiteral("/tmp/রাতের \"গল্প\"\r\nX-Evil: 1.jpg");
  nettest::run(StoryFormApi::submitStory(s));
  // With no request recorded, value(0) gives an empty one; the search below then returns -1 and
  // the assertion ends the test cleanly.
  const FakeRequest req = net.fs.requestsTo(QStringLiteral("submit_story.php")).value(0);
  // The raw body is examined here, not the parsed parts, because the exact line ends are what is
  // being tested.
  const QByteArray body = req.body;
  const qsizetype at = body.indexOf("name=\"cover_image\"");
  ASSERT_GE(at, 0);
  // Cuts from the field name up to the next line break. Had a break survived inside the file name,
  // this slice would end early and differ from the expected text.
  const QByteArray headerLine = body.mid(at, body.indexOf("\r\n", at) - at);
  EXPECT_EQ(headerLine,
            QStringLiteral("name=\"cover_image\"; filename=\"রাতের \\\"গল্প\\\"X-Evil: 1.jpg\"").toUtf8());
  // The header block ends right after that one line: no injected header, no type line.
  EXPECT_EQ(body.mid(at + headerLine.size(), 4), "\r\n\r\n");
  EXPECT_FALSE(body.contains("\r\nX-Evil"));
}

// Fields are a list of pairs and not a map, so the order written by the caller can be compared
// with the order of the parts.
TEST(StudioUploadTest, StoryInfoFieldsFollowTokenAndIdInTheCallersOrder) {
  struct Case {
    const char* name;
    StoryInfoFields fields;
  };
  const auto t = [](const char* s) { return QString::fromUtf8(s); };
  const QList<Case> cases = {
      {"exclusivity", {{t("exclusive"), t("1")}}},
      {"pricing", {{t("pricing_mode"), t("একক বিক্রি")}, {t("core_idea"), t("এক নারীর ফিরে আসা")}}},
      {"info editor",
       {{t("story_title"), t("কুয়াশার রাত")},
        {t("summary"), t("সারাংশ")},
        {t("author_name"), t("নীলা")},
        {t("author_bio"), t("")},
        {t("referral"), t("R1")},
        {t("story_type"), t("উপন্যাস")},
        {t("genre"), t("রহস্য")},
        {t("sub_genre"), t("")},
        {t("is_series"), t("0")},
        {t("pricing_mode"), t("ফ্রি")},
        {t("core_idea"), t("")}}},
      // The caller's order holds even against the alphabet.
      {"reversed", {{t("z"), t("1")}, {t("a"), t("2")}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nettest::Net net;
    sessionToken = QStringLiteral("tok");
    net.fs.on(QStringLiteral("writer_update_story_info.php"), FakeResponse::json(R"({"success":true})"));
    const ApiReply r = nettest::run(StoryInfoApi::update(c.fields, 42)).value_or(ApiReply());
    EXPECT_TRUE(r.success());
    const auto parts =
        nettest::multipartParts(net.fs.requestsTo(QStringLiteral("writer_update_story_info.php"))[0]);
    // Token and story id come first; the loop below appends the caller's pairs unchanged,
    // including those with an empty value such as "sub_genre".
    QList<QPair<QByteArray, QByteArray>> got, want{{"token", "tok"}, {"story_id", "42"}};
    for (const auto& f : c.fields) want.append({f.first.toUtf8(), f.second.toUtf8()});
    for (const auto& p : parts) got.append({partName(p), p.body});
    EXPECT_EQ(got, want);
  }
  // The loop left the session token at "tok" and nothing in this test clears it, so the empty
  // token expected below relies on Net doing so.
  nettest::Net guest;
  guest.fs.on(QStringLiteral("writer_update_story_info.php"), FakeResponse::json(R"({"success":true})"));
  nettest::run(StoryInfoApi::update({{QStringLiteral("exclusive"), QStringLiteral("0")}}, 3));
  const auto parts =
      nettest::multipartParts(guest.fs.requestsTo(QStringLiteral("writer_update_story_info.php"))[0]);
  ASSERT_FALSE(parts.isEmpty());
  EXPECT_EQ(partName(parts[0]), "token");
  EXPECT_EQ(parts[0].body, "");
}

// Every form upload answers a body that is not an object, an error page and silence with the
// offline text followed by the hint of its own failure, never one left by an earlier request.
TEST(StudioUploadTest, FailuresCarryThisRequestsHint) {
  QTemporaryDir dir;
  const QString picture = dir.filePath(QStringLiteral("me.jpg"));
  {
    // The inner scope closes the file, which flushes the 300 bytes to disk before an upload reads
    // them.
    QFile f(picture);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(300, 'p'));
  }
  struct Op {
    const char* name;
    // A function and not a ready task, since each answer below needs a new request started after
    // its own fake network is set up.
    std::function<QCoro::Task<ApiReply>()> run;
    // The studio forms and the two picture uploads end at different limits, so each operation
    // carries its own.
    qint64 limitMs;  // the silence that ends it
  };
  const QList<Op> ops = {
      {"submitStory", [] { return StoryFormApi::submitStory(baseStory()); }, kStudioUploadMs},
      {"update",
       [] {
         return StoryInfoApi::update({{QStringLiteral("exclusive"), QStringLiteral("1")}}, 9);
       },
       kStudioUploadMs},
      {"uploadCover", [] { return BookFormatApi::uploadCover(9, "img", QStringLiteral("c.jpg")); },
       kFormUploadIdleMs},
      {"uploadProfilePicture", [&picture] { return ApiService::uploadProfilePicture(picture); },
       kFormUploadIdleMs},
  };
  struct Answer {
    const char* name;
    FakeResponse response;
    // Empty for the array: it parses as JSON, so there is no transport failure to describe and the
    // message must be the bare offline text.
    QString hint;
  };
  const QList<Answer> answers = {
      {"a JSON array", FakeResponse::json("[]"), QString()},
      {"an HTML page", FakeResponse::text("<html>502</html>", 502),
       QStringLiteral(" [কোড: 502, JSON নয় — ফায়ারওয়াল/ভুল পাতা]")},
      {"no answer", nettest::stall(), QStringLiteral(" [কারণ: সময় শেষ (timeout)]")},
  };
  for (const Op& op : ops) {
    for (const Answer& a : answers) {
      SCOPED_TRACE(std::string(op.name) + ", " + a.name);
      nettest::Net net;
      // A fallback answers whatever address is asked, which lets four operations with different
      // endpoints share one loop.
      net.fs.fallback([r = a.response](const FakeRequest&) { return r; });
      // Planted to prove the hint is cleared for each request. In the array case, which expects no
      // hint, a leftover would show up directly in the message.
      netErrorHint = QStringLiteral(" [কারণ: an earlier request]");
      const qint64 start = Clock::nowMs();
      const ApiReply r = nettest::run(op.run(), net.allHeld()).value_or(ApiReply());
      EXPECT_FALSE(r.success());
      EXPECT_EQ(r.message(), kOffline + a.hint);
      EXPECT_EQ(net.sends(), 1) << "sent once";
      if (a.response.stall) {
        // The whole exchange ends at its limit, not a moment before (and, on a busy machine, a few
        // virtual seconds after it while the network thread hands the end over).
        EXPECT_GE(Clock::nowMs() - start, op.limitMs);
        EXPECT_LT(Clock::nowMs() - start, op.limitMs + 5000);
      }
    }
    // A refusal is different from a failure: a JSON object passes through even with status 409.
    // The dump must match the sent bytes, so extra keys such as "code" and the key order survive.
    SCOPED_TRACE(op.name);
    nettest::Net net;
    const QByteArray refusal = R"({"success":false,"message":"এই গল্পের সিদ্ধান্ত আগেই নেওয়া হয়েছে।","code":7})";
    net.fs.fallback([refusal](const FakeRequest&) { return FakeResponse::json(refusal, 409); });
    const ApiReply r = nettest::run(op.run()).value_or(ApiReply());
    EXPECT_EQ(json::dump(r.data), refusal);
  }
}

}  // namespace
