// The rank and prize services: exact bodies in their key order, replies passed on whole, the server
// text for JSON that is not an object, the failure reply with its hint for anything else, and the
// prize picture's multipart form with its limits on virtual time.
#include <gtest/gtest.h>

#include <QDate>
#include <limits>

#include "net_test_support.h"
#include "sample_fixture.h"
#include "services/reader_prize_api.h"
#include "services/reader_rank_api.h"

namespace {

using nettest::Net;

// Exercises ReaderRankApi and ReaderPrizeApi at two levels. Scripted tests use a Net for each case
// to compare request bytes, multipart parts and the text of every kind of failure, with timeouts
// measured on the virtual clock. Sample tests then sign in as different accounts and check the
// boards, the prize list and the switch that turns the ranking off. rankCall runs each operation
// to its reply; the session token and netErrorHint are globals that the calls read or set, so the
// tests set them before a call and read them straight after it.
const QString kOffline = QStringLiteral("সংযোগ করা যাচ্ছে না। ইন্টারনেট চেক করুন।");
const QString kNotObject = QStringLiteral("সার্ভার থেকে সঠিক উত্তর আসেনি।");

// Runs an operation to its reply, with an empty reply when there is no result. The held condition
// goes on to nettest::run; just the upload timeouts pass one, and elsewhere it is left empty.
ApiReply rankCall(const std::function<QCoro::Task<ApiReply>()>& op, const std::function<bool()>& held = {}) {
  return nettest::run(op(), held).value_or(ApiReply());
}

TEST(ReaderRankServices, EveryOperationSendsTokenThenItsKeysInOrder) {
  Net net;
  sessionToken = QStringLiteral("tok-3");
  // The second prize has its keys in another order, lacks two of them and gives its rank as text.
  // It must be sent exactly so, since save passes the list on without rebuilding the entries.
  const Json prizes =
      Json::array({Json{{"rank_no", 1}, {"title", "বইয়ের সেট"}, {"details", ""}, {"image_url", ""}},
                   Json{{"title", "কলম"}, {"rank_no", "2"}}});
  const struct {
    const char* name;
    std::function<QCoro::Task<ApiReply>()> op;
    QString endpoint;
    QByteArray body;
  } cases[] = {
      {"week without an offset", [] { return ReaderRankApi::getRank(QStringLiteral("week")); },
       QStringLiteral("get_reader_rank.php"), R"({"token":"tok-3","period":"week","offset":0})"},
      {"two days back", [] { return ReaderRankApi::getRank(QStringLiteral("day"), -2); },
       QStringLiteral("get_reader_rank.php"), R"({"token":"tok-3","period":"day","offset":-2})"},
      {"prize settings", [] { return ReaderPrizeApi::get(); }, QStringLiteral("reader_prizes.php"),
       R"({"token":"tok-3","action":"get"})"},
      {"save",
       [prizes] {
         // The winners count is the last argument but comes third among the body's own fields,
         // before the heading, so the argument order says nothing about the order sent.
         return ReaderPrizeApi::save(true, QStringLiteral("বৈশাখের পুরস্কার"), QStringLiteral("নিয়ম \"এক\""),
                                     prizes, 4);
       },
       QStringLiteral("reader_prizes.php"),
       R"({"token":"tok-3","action":"save","enabled":true,"winners_count":4,"heading":"বৈশাখের পুরস্কার",)"
       R"("note":"নিয়ম \"এক\"","prizes":[{"rank_no":1,"title":"বইয়ের সেট","details":"","image_url":""},)"
       R"({"title":"কলম","rank_no":"2"}]})"},
      {"rank off", [] { return ReaderPrizeApi::setRank(false); }, QStringLiteral("reader_prizes.php"),
       R"({"token":"tok-3","action":"set_rank","rank_enabled":false})"},
      {"own fields",
       [] {
         // _post adds the token and keeps the other fields as given, including one such as month
         // that get() does not send.
         return ReaderPrizeApi::_post(Json{{"action", "get"}, {"month", "2026-04"}});
       },
       QStringLiteral("reader_prizes.php"), R"({"token":"tok-3","action":"get","month":"2026-04"})"},
  };
  // The rank is text and there are extra keys, so reading or tidying the reply on the way would
  // change the dump compared below.
  const QByteArray reply =
      R"({"success":true,"top":[{"rank":"1","name":"x"}],"extra":[1,2.5],"message":"ঠিক"})";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptying the log for each case ties the single request counted below to this operation.
    net.fs.reset();
    net.fs.fallback([reply](const FakeRequest&) { return FakeResponse::json(reply); });
    const ApiReply r = rankCall(c.op);
    ASSERT_EQ(net.fs.requests().size(), 1);
    const FakeRequest& req = net.fs.requests().first();
    EXPECT_EQ(req.path, QStringLiteral("/api/") + c.endpoint);
    EXPECT_EQ(req.body, c.body);
    EXPECT_TRUE(req.header("content-type").startsWith("application/json"));
    EXPECT_EQ(json::dump(r.data), reply);
  }
  // A guest's request goes out with a null token.
  sessionToken.reset();
  net.fs.reset();
  net.fs.fallback([reply](const FakeRequest&) { return FakeResponse::json(reply); });
  rankCall([] { return ReaderRankApi::getRank(QStringLiteral("month")); });
  ASSERT_EQ(net.fs.requests().size(), 1);
  // With no offset given, 0 is still sent, and the guest's token is sent as null and not dropped.
  EXPECT_EQ(net.fs.requests().first().body, R"({"token":null,"period":"month","offset":0})");
}

TEST(ReaderRankServices, RepliesThatAreNotObjects) {
  const struct {
    const char* name;
    std::optional<FakeResponse> response;  // none: the network is down
    QByteArray answer;                     // as passed on; "server": the server text; "": the failure reply
  } cases[] = {
      {"a 403 with an object", FakeResponse::json(R"({"success":false,"message":"অনুমতি নেই"})", 403),
       R"({"success":false,"message":"অনুমতি নেই"})"},
      {"a list", FakeResponse::json("[]"), "server"},
      {"a number", FakeResponse::json("42"), "server"},
      {"an HTML page", FakeResponse::text("<html>বন্ধ</html>", 200), ""},
      {"an empty body", FakeResponse::text("", 200), ""},
      {"network down", std::nullopt, ""},
  };
  // The same cases run through the rank service and both kinds of prize call, because all three
  // must treat a bad reply alike.
  const std::function<QCoro::Task<ApiReply>()> ops[] = {
      [] { return ReaderRankApi::getRank(QStringLiteral("day")); },
      [] { return ReaderPrizeApi::get(); },
      [] { return ReaderPrizeApi::setRank(true); },
  };
  for (const auto& c : cases) {
    for (const auto& op : ops) {
      SCOPED_TRACE(c.name);
      // A new Net for every pair of case and operation keeps a dead network or an earlier fallback
      // out of the next run.
      Net net;
      sessionToken = QStringLiteral("tok-3");
      if (c.response)
        net.fs.fallback([r = *c.response](const FakeRequest&) { return r; });
      else
        net.networkDown();
      const ApiReply r = rankCall(op);
      // Valid JSON of the wrong kind, such as [] or 42, gets the server text without a hint. An
      // HTML page or an empty body is not JSON at all and gets the offline text with its hint.
      if (c.answer == "server") {
        EXPECT_EQ(json::dump(r.data),
                  json::dump(Json{{"success", false}, {"message", kNotObject.toStdString()}}));
      } else if (!c.answer.isEmpty()) {
        EXPECT_EQ(json::dump(r.data), c.answer);
      } else {
        EXPECT_FALSE(r.success());
        EXPECT_EQ(r.message(), kOffline + netErrorHint);
        // Without this check the line above would also pass with an empty hint, when the reason
        // had been lost.
        EXPECT_FALSE(netErrorHint.isEmpty());
      }
    }
  }
}

TEST(ReaderPrizeUpload, SendsTheTokenAndTheImagePartUnderACleanName) {
  // The file name is cut down to its last path part, line breaks are removed and quotes are
  // escaped: dir/a"b, a line break and c.jpg become a\"bc.jpg. An unescaped quote or a line break
  // would otherwise end the name or the header early.
  const struct {
    const char* name;
    // A form field can't hold null, so a guest's token part is still sent but with an empty body,
    // unlike the null in the JSON requests.
    std::optional<QString> token;
    QString fileName;
    QByteArray tokenField;
    QByteArray disposition;
  } cases[] = {
      {"member", QStringLiteral("tok-7"), QStringLiteral("/home/a/পুরস্কার.jpg"), "tok-7",
       R"(form-data; name="image"; filename="পুরস্কার.jpg")"},
      {"guest", std::nullopt, QStringLiteral("ছবি.png"), "",
       R"(form-data; name="image"; filename="ছবি.png")"},
      {"quotes and a line break", QStringLiteral("t"), QStringLiteral("dir/a\"b\r\nc.jpg"), "t",
       R"(form-data; name="image"; filename="a\"bc.jpg")"},
  };
  // The length is given, and the 204 bytes are compared whole on arrival, so any text conversion
  // of the picture would be noticed.
  const QByteArray bytes = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(200, 'p');
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Net net;
    sessionToken = c.token;
    net.fs.on(
        QStringLiteral("upload_prize_image.php"),
        FakeResponse::json(R"({"success":true,"url":"http://x.test/p/1.jpg","message":"আপলোড হয়েছে"})"));
    const QString fileName = c.fileName;
    const ApiReply r = rankCall([bytes, fileName] { return ReaderPrizeApi::uploadImage(bytes, fileName); });
    EXPECT_TRUE(r.success());
    EXPECT_EQ(asText(r["url"]), QStringLiteral("http://x.test/p/1.jpg"));
    ASSERT_EQ(net.fs.count(QStringLiteral("upload_prize_image.php")), 1);
    const FakeRequest req = net.fs.requestsTo(QStringLiteral("upload_prize_image.php")).first();
    EXPECT_TRUE(req.header("content-type").startsWith("multipart/form-data"));
    const QList<nettest::Part> parts = nettest::multipartParts(req);
    // Exactly two parts, the token before the image; the checks below go by position.
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0].disposition, R"(form-data; name="token")");
    EXPECT_EQ(parts[0].body, c.tokenField);
    EXPECT_EQ(parts[1].disposition, c.disposition);
    // The image part names no content type of its own.
    EXPECT_TRUE(parts[1].contentType.isEmpty());
    EXPECT_EQ(parts[1].body, bytes);
  }
}

TEST(ReaderPrizeUpload, FailuresCarryThisUploadsOwnHint) {
  // This answer never sends its head, while the next one stops inside the body. Both must end in
  // the same timeout text after the same limit.
  FakeResponse noHead = nettest::stall();
  FakeResponse stalledBody = FakeResponse::json(R"({"success":true,"url":"http://x.test/p.jpg"})");
  stalledBody.stallAfter = 5;  // the head and a few bytes, then silence with the connection open
  const struct {
    const char* name;
    FakeResponse response;
    QString message;  // "" : the server text
    qint64 afterMs;   // virtual time from the send to the answer; -1: not checked
  } cases[] = {
      {"no head", noHead, kOffline + QStringLiteral(" [কারণ: সময় শেষ (timeout)]"), 90'000},
      {"a body that stops", stalledBody, kOffline + QStringLiteral(" [কারণ: সময় শেষ (timeout)]"), 90'000},
      {"an HTML error page", FakeResponse::text("<html>502</html>", 502),
       kOffline + QStringLiteral(" [কোড: 502, JSON নয় — ফায়ারওয়াল/ভুল পাতা]"), -1},
      {"a list", FakeResponse::json("[1]"), kNotObject, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Net net;
    sessionToken = QStringLiteral("tok-7");
    // No case expects this text, so a message built from a leftover hint fails. The list case is
    // the strictest, as its message carries no hint at all.
    netErrorHint = QStringLiteral(" [কারণ: অন্য অনুরোধের]");  // left by an earlier request
    net.fs.on(QStringLiteral("upload_prize_image.php"), c.response);
    // Taken from the virtual clock before the send, so the wait is measured without the test
    // really lasting 90 seconds.
    const qint64 start = Clock::nowMs();
    const ApiReply r =
        rankCall([] { return ReaderPrizeApi::uploadImage(QByteArray(64, 'q'), QStringLiteral("p.jpg")); },
                 net.allHeld());
    EXPECT_FALSE(r.success());
    EXPECT_EQ(r.message(), c.message);
    // One request in the log: a failed upload is not sent again by itself.
    EXPECT_EQ(net.fs.count(QStringLiteral("upload_prize_image.php")), 1);
    if (c.afterMs >= 0) {
      // The virtual clock moves in steps while the service holds the request, and on a busy machine
      // also while the head is on its way (seen up to 12 s): the silence is counted from the head, so
      // the bound only tells one limit from two.
      EXPECT_GE(Clock::nowMs() - start, c.afterMs);
      // The upper bound is 135 seconds, well under the 180 that two limits in a row would take.
      EXPECT_LE(Clock::nowMs() - start, c.afterMs + 45'000);
    }
  }
}

}  // namespace

// ---- against the sample service ----

namespace {

TEST(ReaderRankSample, BoardsForEveryPeriodAndTheDemoReadersPlaces) {
  nettest::SampleFixture sample;
  ASSERT_TRUE(sample.login(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")).success());
  // The boards count the records' reading: the demo reader has read every day but today, so she has no
  // place on today's board and one on every other.
  const struct {
    // Offset 0 is the current period and a negative one counts back, so "week" with -3 is three
    // weeks ago.
    const char* period;
    int offset;
    bool placed;
  } cases[] = {{"month", 0, false}, {"week", 0, true},  {"day", 0, false},
               {"day", -1, true},   {"week", -3, true}, {"month", -5, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.period) + " " + std::to_string(c.offset));
    const QString period = QString::fromLatin1(c.period);
    const int offset = c.offset;
    const ApiReply r = rankCall([period, offset] { return ReaderRankApi::getRank(period, offset); });
    ASSERT_TRUE(r.success());
    const Json& top = asList(r["top"]);
    // The board shows ten rows at most; with seven readers in the period it would show seven.
    EXPECT_EQ(qint64(top.size()), std::min<qint64>(10, asInt(r["total_readers"])));
    // Starting from the largest value lets the first row pass; after that each row is compared
    // with the one above it.
    qint64 last = std::numeric_limits<qint64>::max();
    int mineListed = 0;
    for (size_t i = 0; i < top.size(); ++i) {
      // Ranks follow the position without gaps or shared places, so two readers with equal seconds
      // still get different ranks.
      EXPECT_EQ(asInt(json::at(top[i], "rank")), qint64(i + 1));
      EXPECT_LE(asInt(json::at(top[i], "seconds")), last);
      EXPECT_GT(asInt(json::at(top[i], "seconds")), 0);
      last = asInt(json::at(top[i], "seconds"));
      EXPECT_FALSE(asText(json::at(top[i], "name")).isEmpty());
      // When the signed-in reader is among the rows, her row and the separate "me" entry must
      // agree on both rank and seconds.
      if (json::at(top[i], "is_me") == Json(true)) {
        ++mineListed;
        EXPECT_EQ(asInt(json::at(r["me"], "rank")), qint64(i + 1));
        EXPECT_EQ(asInt(json::at(top[i], "seconds")), asInt(json::at(r["me"], "seconds")));
      }
    }
    // Zero is allowed: a reader without a place, or one ranked below the tenth row, is described
    // by "me" alone.
    EXPECT_LE(mineListed, 1);
    // No value here means that the rank does not read as a whole number, which is how a reader
    // without a place appears.
    const std::optional<qint64> mine = parseWholeNumber(json::at(r["me"], "rank"));
    EXPECT_EQ(mine.has_value(), c.placed);
    EXPECT_EQ(asInt(json::at(r["me"], "seconds")) > 0, c.placed);
    const QDate from = QDate::fromString(asText(r["from"]), Qt::ISODate);
    const QDate to = QDate::fromString(asText(r["to"]), Qt::ISODate);
    ASSERT_TRUE(from.isValid() && to.isValid());
    // Nobody counts more than four hours a day.
    if (!top.empty()) {
      // Four hours are 14,400 seconds. daysTo leaves out the first day, hence the +1: a week gives
      // 6 + 1 = 7 days and a bound of 100,800. Checking the top row is enough, because the seconds
      // never rise further down.
      EXPECT_LE(asInt(json::at(top[0], "seconds")), 4 * 3600 * (from.daysTo(to) + 1));
    }
    if (period == QLatin1String("day")) {
      EXPECT_EQ(from, to);
    }
    if (period == QLatin1String("week")) {
      // Qt numbers the days from Monday as 1, so 6 is Saturday.
      EXPECT_EQ(from.dayOfWeek(), 6);  // Saturday to Friday
      EXPECT_EQ(from.daysTo(to), 6);
    }
    if (period == QLatin1String("month")) {
      EXPECT_EQ(from.day(), 1);
    }
  }
}

TEST(ReaderRankSample, OnlyStaffChangePrizesAndTheSwitchWhichTheBoardsFollow) {
  nettest::SampleFixture sample;
  // Anyone reads the prizes: three of them to begin with.
  const ApiReply first = rankCall([] { return ReaderPrizeApi::get(); });
  // No one has signed in yet, so this also shows that a guest can read the prize settings.
  ASSERT_TRUE(first.success());
  EXPECT_EQ(first["enabled"], Json(true));
  EXPECT_EQ(first["rank_enabled"], Json(true));
  EXPECT_EQ(asList(first["prizes"]).size(), 3u);

  ASSERT_TRUE(sample.login(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")).success());
  // A plain reader is refused both the switch and the picture upload; the admin below makes the
  // same kinds of call and succeeds.
  EXPECT_FALSE(rankCall([] { return ReaderPrizeApi::setRank(false); }).success());
  EXPECT_FALSE(rankCall([] {
                 return ReaderPrizeApi::uploadImage(QByteArray(20, 'x'), QStringLiteral("a.jpg"));
               }).success());

  ASSERT_TRUE(sample.login(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")).success());
  const ApiReply up = rankCall(
      [] { return ReaderPrizeApi::uploadImage(QByteArray("\x89PNG", 4) + QByteArray(40, 'x'), "p.png"); });
  ASSERT_TRUE(up.success());
  const QString url = asText(up["url"]);
  // The port can differ from run to run, so the address is checked only as far as the colon before
  // it.
  EXPECT_TRUE(url.startsWith(QStringLiteral("http://127.0.0.1:"))) << url.toStdString();
  // Ten rows are sent: the first with a title in blanks and the uploaded picture, the second with
  // a title alone, and the other eight with neither title, details nor picture.
  Json prizes = Json::array();
  for (int place = 1; place <= 10; ++place)
    prizes.push_back(Json{{"rank_no", place},
                          {"title", place <= 2 ? (place == 1 ? " ঘড়ি " : "কলম") : ""},
                          {"details", ""},
                          {"image_url", place == 1 ? json::of(url) : Json("")}});
  const ApiReply saved = rankCall(
      [prizes] { return ReaderPrizeApi::save(true, QStringLiteral("শীতের পুরস্কার"), QString(), prizes, 4); });
  ASSERT_TRUE(saved.success());
  const ApiReply after = rankCall([] { return ReaderPrizeApi::get(); });
  EXPECT_EQ(asText(after["heading"]), QStringLiteral("শীতের পুরস্কার"));
  // The winners count is kept as sent, 4, even though two prizes remain; it is not cut to the
  // length of the list.
  EXPECT_EQ(asInt(after["winners_count"]), 4);
  // The eight empty rows are dropped on saving, leaving the two with a title. The first title
  // comes back without its blanks.
  ASSERT_EQ(asList(after["prizes"]).size(), 2u);
  EXPECT_EQ(asText(json::at(asList(after["prizes"])[0], "title")), QStringLiteral("ঘড়ি"));
  EXPECT_EQ(asText(json::at(asList(after["prizes"])[0], "image_url")), url);

  const ApiReply off = rankCall([] { return ReaderPrizeApi::setRank(false); });
  ASSERT_TRUE(off.success());
  EXPECT_EQ(off["rank_enabled"], Json(false));
  const ApiReply board = rankCall([] { return ReaderRankApi::getRank(QStringLiteral("week")); });
  EXPECT_TRUE(board.success());
  // A ranking that is switched off is not an error: the reply succeeds, marks itself as disabled
  // and carries a message to show.
  EXPECT_EQ(board["disabled"], Json(true));
  EXPECT_FALSE(board.message().isEmpty());
  EXPECT_EQ(rankCall([] { return ReaderPrizeApi::setRank(true); })["rank_enabled"], Json(true));
  // Once the switch is back on, the flag may be false or absent; the check rules out true alone.
  EXPECT_NE(rankCall([] { return ReaderRankApi::getRank(QStringLiteral("week")); })["disabled"], Json(true));
}

}  // namespace
