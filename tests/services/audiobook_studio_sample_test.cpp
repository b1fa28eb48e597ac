// The sample service's audiobook studio against the real client: the list by role (the reviewer
// hears only what was sent to her), an audio-only book made and found as a draft, its chapters
// uploaded, renamed, moved and deleted, the sale and review steps, publishing into the published
// list, the studio stream by role, and the e-book text that ends the audio-only state.
#include <QNetworkReply>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <qcoro/qcoronetworkreply.h>

#include "audio_length.h"
#include "net_test_support.h"
#include "sample_fixture.h"
#include "services/audiobook_api.h"

namespace {

// Signs in and drives the studio calls for the tests below. The client's audiobook state is
// cleared on both sides of a test: the constructor body runs once the sample fixture is up, and
// the destructor body runs before that fixture is torn down, so no cached list passes from one
// test to the next.
struct StudioSample : nettest::SampleFixture {
  StudioSample() { AudiobookApi::resetForTests(); }
  ~StudioSample() { AudiobookApi::resetForTests(); }
  // A fatal assertion only leaves this helper, not the calling test: after a failed login the test
  // goes on and its later checks fail too.
  void as(const char* email, const char* password) { ASSERT_TRUE(login(email, password).success()); }
  // A call that ends without a value becomes a default ApiReply, so the tests can read its fields
  // without testing an optional first.
  ApiReply act(const char* action, Json params = Json::object()) {
    return nettest::run(AudiobookApi::admin(QString::fromLatin1(action), params)).value_or(ApiReply());
  }
  Json getBook(qint64 id) {
    Json p = Json::object();
    p["id"] = id;
    return act("get", p).data;
  }
};

// Keeps the service's order, so comparing the result with a list checks order and count as well as
// membership.
QList<qint64> studioIds(const ApiReply& list) {
  QList<qint64> out;
  for (const Json& r : asList(list["audiobooks"])) out << asInt(json::at(r, "id"));
  return out;
}

// MPEG 1 layer III frames at 128 kbit/s and 44.1 kHz (417 bytes each), after an ID3v2 tag.
QByteArray cbrMp3(int frames) {
  // The explicit length keeps the zero bytes, at which a plain C string would end. The last byte
  // gives a tag body of 10 bytes, so the first frame starts at offset 20.
  QByteArray out("ID3\x04\x00\x00\x00\x00\x00\x0A", 10);
  out += QByteArray(10, '\0');
  for (int i = 0; i < frames; ++i) {
    // 144 * 128000 / 44100 is 417.96, cut to 417 because the padding bit is not set. A frame of
    // another size would put the next header where a parser does not look for it.
    QByteArray frame(417, '\0');
    frame[0] = char(0xFF);
    frame[1] = char(0xFB);
    frame[2] = char(0x90);
    out += frame;
  }
  return out;
}

// Most significant byte first, as MP4 boxes and the MP3 Info header store their numbers:
// be32(1000) gives 00 00 03 E8.
QByteArray be32(quint32 v) {
  QByteArray b(4, '\0');
  for (int i = 0; i < 4; ++i) b[i] = char((v >> (24 - 8 * i)) & 0xFF);
  return b;
}

// An M4A's ftyp and moov boxes, the movie header of version 0 or 1 telling the length.
QByteArray m4a(int version, quint32 scale, quint32 length) {
  // The size counts its own four bytes and the name (8), version and flags (4), two dates, the
  // time scale (4) and the length. Version 1 widens the dates and the length to 64 bits, so the
  // box is 40 bytes instead of 28.
  QByteArray mvhd = be32(version == 1 ? 8 + 4 + 16 + 4 + 8 : 8 + 4 + 8 + 4 + 4) + "mvhd";
  mvhd += QByteArray(1, char(version)) + QByteArray(3, '\0');
  mvhd += QByteArray(version == 1 ? 16 : 8, '\0') + be32(scale);
  // In version 1 the length takes eight bytes; the upper half is zero because the parameter has
  // only 32 bits.
  mvhd += version == 1 ? be32(0) + be32(length) : be32(length);
  QByteArray out = be32(16) + "ftypM4A " + be32(0);
  // A 16 byte "free" box stands before the movie header, so a reader has to step over a box by its
  // size to find mvhd. The moov size is its own 8 bytes, those 16 and the header.
  out += be32(quint32(8 + 16 + mvhd.size())) + "moov" + be32(16) + "free" + QByteArray(8, '\0') + mvhd;
  return out;
}

TEST(AudiobookStudioSample, UploadedAudioIsMeasuredByItsFramesOrItsMovieHeader) {
  // A variable rate file whose Info header counts 1000 frames of 1152 samples at 44.1 kHz.
  QByteArray vbr = cbrMp3(3);
  // Offset 56 is the tag (20), the frame header (4) and the 32 bytes of stereo side information.
  // Flag 1 says that a frame count follows. Twelve bytes replace twelve, so later frames keep
  // their places, and 1000 * 1152 / 44100 gives 26 s although only three frames are present.
  vbr.replace(20 + 4 + 32, 12, QByteArray("Info") + be32(1) + be32(1000));
  const struct {
    const char* name;
    QByteArray bytes;
    // 460 frames of 1152 samples last 12.02 s, and 12400 units at 1000 per second last 12.4 s;
    // both count as 12. A zero time scale must give 0 instead of a division by zero, and the cut
    // file ends two bytes into its first frame header.
    qint64 seconds;
  } cases[] = {{"12 s at a constant rate", cbrMp3(460), 12},
               {"counted frames", vbr, 26},
               {"movie header v0", m4a(0, 1000, 12'400), 12},
               {"movie header v1", m4a(1, 44'100, 44'100 * 75), 75},
               {"no time scale", m4a(0, 0, 5), 0},
               {"cut header", cbrMp3(1).left(22), 0},
               {"not audio", QByteArray(2000, 'a'), 0}};
  for (const auto& k : cases) EXPECT_EQ(sample::audioLengthSeconds(k.bytes), k.seconds) << k.name;
}

// Fetches the address directly and returns only the HTTP status. The await ends when the reply
// finishes, also with an error status, so a refusal comes back as 403. Reading the attribute after
// deleteLater() is fine because the deletion waits for the event loop.
QCoro::Task<int> studioStatus(QString url) {
  QNetworkReply* reply = NetClient::_client()->get(QNetworkRequest{QUrl(url)});
  co_await reply;
  reply->deleteLater();
  co_return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// One studio is seen through three logins in turn. The reviewer's decision comes after the check
// of her list, since it moves book 37 from "requested" to "changes".
TEST(AudiobookStudioSample, TheListFollowsTheRole) {
  StudioSample s;
  s.as("content_manager@vellumo.test", "content123");
  const ApiReply staff = s.act("list");
  ASSERT_TRUE(staff.success());
  EXPECT_EQ(staff["can_upload"], Json(true));
  const QList<qint64> all = studioIds(staff);
  // Only membership is checked, so further sample books do not break the test; the reviewer's list
  // below must match exactly.
  for (const qint64 id : {31, 32, 33, 36, 37, 38, 39, 40}) EXPECT_TRUE(all.contains(id)) << id;
  EXPECT_EQ(json::at(staff["summary"], "hidden"), Json(1));
  EXPECT_EQ(json::at(staff["summary"], "review"), Json(1));

  s.as("reviewer@vellumo.test", "reviewer123");
  const ApiReply heard = s.act("list");
  EXPECT_EQ(heard["can_upload"], Json(false));
  EXPECT_EQ(studioIds(heard), QList<qint64>{37});
  const Json got = s.getBook(37);
  EXPECT_EQ(json::at(got, "can_upload"), Json(false));
  EXPECT_EQ(json::at(json::at(got, "audiobook"), "review_state"), Json("requested"));
  Json review = Json::object();
  review["id"] = 37;
  review["decision"] = "changes";
  review["note"] = "আওয়াজ বাড়ান";
  EXPECT_TRUE(s.act("review", review).success());
  // The book is fetched again, which shows that the decision was stored and not merely accepted.
  EXPECT_EQ(json::at(json::at(s.getBook(37), "audiobook"), "review_state"), Json("changes"));

  s.as("reader@vellumo.test", "reader123");
  EXPECT_FALSE(s.act("list").success());
}

// The steps build on each other: the draft has no audio when publishing is first refused, the
// uploads supply the chapters to move and stream, and the e-book text is added only after
// publishing.
TEST(AudiobookStudioSample, AnAudioOnlyBookIsMadeFilledAndPublished) {
  StudioSample s;
  s.as("content_manager@vellumo.test", "content123");
  Json fields = Json::object();
  fields["story_title"] = "পৌষের গল্প";
  fields["summary"] = "শীতের সন্ধ্যার গল্প";
  fields["story_type"] = "ছোট গল্প";
  fields["category_ids"] = "3,7";
  fields["tags"] = "শীত,গল্প";
  fields["pricing_type"] = "পেইড";
  // Numbers and flags travel as text here, since these are form fields sent along with the cover
  // image.
  fields["book_price"] = "40";
  fields["exclusive"] = "0";
  fields["chaptered"] = "1";
  fields["owner_id"] = "21";
  const ApiReply made = *nettest::run(AudiobookApi::createStandalone("png-bytes", "c.png", fields));
  ASSERT_TRUE(made.success());
  const qint64 id = asInt(made["id"]);
  ASSERT_GT(id, 0);
  bool listed = false;
  const ApiReply list = s.act("list");
  for (const Json& r : asList(list["audiobooks"]))
    if (asInt(json::at(r, "id")) == id) {
      listed = true;
      EXPECT_EQ(json::at(r, "status"), Json("draft"));
      // The request named the owner only by id 21; the service looked up the name shown in the
      // list.
      EXPECT_EQ(json::at(r, "author_name"), Json("অনন্যা দাস"));
      EXPECT_EQ(json::at(r, "kind"), Json("standalone"));
    }
  EXPECT_TRUE(listed);
  Json p = Json::object();
  p["id"] = id;
  EXPECT_FALSE(s.act("publish", p).success()) << "no audio yet";

  QTemporaryDir dir;
  for (const char* name : {"one.mp3", "two.mp3"}) {
    QFile f(dir.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(2000, 'a'));
    // Closing writes out the buffered bytes before the upload reads the file by its path.
    f.close();
    ASSERT_TRUE(nettest::run(AudiobookApi::upload(id, f.fileName(), QString::fromLatin1(name),
                                                  QString::fromLatin1(name), {}))
                    ->success());
  }
  Json got = s.getBook(id);
  // This copy keeps the original order. The later steps take chapter ids from it, so chapters[0]
  // stays "one.mp3" even after the move.
  QList<Json> chapters;
  for (const Json& c : asList(json::at(got, "chapters"))) chapters << c;
  ASSERT_EQ(chapters.size(), 2);
  EXPECT_EQ(json::at(chapters[0], "size_bytes"), Json(2000));
  // A chapter of twelve seconds is measured as such.
  QFile twelve(dir.filePath(QStringLiteral("twelve.mp3")));
  ASSERT_TRUE(twelve.open(QIODevice::WriteOnly));
  twelve.write(cbrMp3(460));
  twelve.close();
  ASSERT_TRUE(nettest::run(AudiobookApi::upload(id, twelve.fileName(), QStringLiteral("twelve.mp3"),
                                                QStringLiteral("twelve"), {}))
                  ->success());
  // Fetches the book again, because the copy above was taken before the third upload.
  const QList<Json> measured = [&]() {
    QList<Json> out;
    for (const Json& c : asList(json::at(s.getBook(id), "chapters"))) out << c;
    return out;
  }();
  ASSERT_EQ(measured.size(), 3);
  EXPECT_EQ(json::at(measured[2], "duration_sec"), Json(12));
  // The first file holds 2000 letters and no MPEG frame, so its length is 0 and the upload is
  // still accepted.
  EXPECT_EQ(json::at(measured[0], "duration_sec"), Json(0));
  // Removing the measured chapter leaves the two original ones for the move.
  Json drop = Json::object();
  drop["id"] = id;
  drop["chapter_id"] = json::at(measured[2], "id");
  ASSERT_TRUE(s.act("chapter_delete", drop).success());
  Json move = Json::object();
  move["id"] = id;
  move["chapter_id"] = json::at(chapters[1], "id");
  // -1 moves a chapter one place towards the start: "two.mp3" goes from second to first, and the
  // numbering follows, so its n becomes 1.
  move["dir"] = -1;
  EXPECT_TRUE(s.act("chapter_move", move).success());
  got = s.getBook(id);
  EXPECT_EQ(json::at(asList(json::at(got, "chapters"))[0], "title"), Json("two.mp3"));
  EXPECT_EQ(json::at(asList(json::at(got, "chapters"))[0], "n"), Json(1));

  // The studio stream: staff and reviewers hear it, a reader does not.
  const QString url = NetClient::apiUrl(QStringLiteral("audio_stream.php")) + QStringLiteral("?ch=") +
                      textForm(json::at(chapters[0], "id")) + QStringLiteral("&t=") + *sessionToken;
  EXPECT_EQ(*nettest::run(studioStatus(url)), 200);
  s.as("reader@vellumo.test", "reader123");
  EXPECT_EQ(*nettest::run(studioStatus(NetClient::apiUrl(QStringLiteral("audio_stream.php")) +
                                       QStringLiteral("?ch=") + textForm(json::at(chapters[0], "id")) +
                                       QStringLiteral("&t=") + *sessionToken)),
            403);

  s.as("content_manager@vellumo.test", "content123");
  Json update = Json::object();
  update["id"] = id;
  update["free_minutes"] = 2;
  update["narrator"] = "নুসরাত";
  EXPECT_TRUE(s.act("update", update).success());
  // The same request that was refused before the uploads now succeeds.
  EXPECT_TRUE(s.act("publish", p).success());
  got = s.getBook(id);
  EXPECT_EQ(json::at(json::at(got, "audiobook"), "status"), Json("published"));
  EXPECT_EQ(json::at(json::at(got, "audiobook"), "free_minutes"), Json(2));
  // Publishing was the latest change and is expected at index 0, so the log runs from newest to
  // oldest.
  EXPECT_EQ(asText(json::at(asList(json::at(got, "log"))[0], "action")), QStringLiteral("publish"));

  Json ebook = Json::object();
  ebook["id"] = id;
  ebook["content"] = std::string(60, 'x');
  ebook["title"] = "";
  EXPECT_TRUE(s.act("add_ebook", ebook).success());
  // The kind was "standalone" in the draft list; adding the text turns the same entry into "book"
  // under the same id.
  EXPECT_EQ(json::at(json::at(s.getBook(id), "audiobook"), "kind"), Json("book"));
  EXPECT_TRUE(s.act("delete", p).success());
  EXPECT_FALSE(studioIds(s.act("list")).contains(id));
}

// Story 102 already has audiobook 31, so creating returns that id and makes no second one. Story
// 101 has none and gets a new id, above the sample ids that end at 40.
TEST(AudiobookStudioSample, CreatingUnderABookThatHasOneAnswersItsAudiobook) {
  StudioSample s;
  s.as("content_manager@vellumo.test", "content123");
  Json q = Json::object();
  q["q"] = "শেষ ট্রেনের";
  const ApiReply found = s.act("stories", q);
  ASSERT_FALSE(asList(found["stories"]).empty());
  EXPECT_EQ(json::at(asList(found["stories"])[0], "ab_id"), Json(31));
  Json c = Json::object();
  c["story_id"] = 102;
  EXPECT_EQ(s.act("create", c)["id"], Json(31));
  c["story_id"] = 101;
  const ApiReply made = s.act("create", c);
  ASSERT_TRUE(made.success());
  EXPECT_GT(asInt(made["id"]), 40);
  Json a = Json::object();
  a["q"] = "রবীন্দ্র";
  // Part of a name is enough for the search, and it must match exactly one author.
  EXPECT_EQ(asList(s.act("authors", a)["authors"]).size(), 1u);
}

}  // namespace
