// The writer contest's service against the fake service (request bodies of both scripts, the offer
// flag) and its three text helpers; then a writer and an admin against the sample service. Replies
// that are not whole objects: hostile_replies_test.
#include <gtest/gtest.h>

#include "core/place_medal.h"
#include "net_test_support.h"
#include "sample_fixture.h"
#include "services/contest_api.h"

namespace {

// Reads the literal as UTF-8, which the Bengali texts need. fromLatin1 would turn each byte of a
// letter into a character of its own.
QString u(const char* s) { return QString::fromUtf8(s); }

using ContestApiTest = nettest::ApiTest;

// Each row pairs a call with the script it must reach and the exact JSON text it must send. The
// comparison is byte for byte, so key order, spacing and filled-in defaults all count.
TEST_F(ContestApiTest, BodiesCarryTheirFieldsInOrder) {
  // The handler ignores the request it is given, so both scripts get the same successful reply and
  // the rows differ just in what they send.
  net.fs.fallback([](const FakeRequest&) { return FakeResponse::json(R"({"success":true})"); });
  // Must be set before the loop runs, as the expected body of each row carries this token.
  sessionToken = QStringLiteral("tok");
  using Call = std::function<QCoro::Task<ApiReply>()>;
  // The rows hold lambdas rather than started tasks, so building the table sends nothing. Each
  // request goes out when the loop calls its lambda.
  const std::vector<std::tuple<Call, const char*, const char*>> cases = {
      {[] { return ContestApi::overview(); }, "writer_contest.php", R"({"token":"tok","action":"overview"})"},
      {[] { return ContestApi::candidates(4); }, "writer_contest.php",
       R"({"token":"tok","action":"candidates","contest_id":4})"},
      {[] {
         // The ids are out of numeric order on purpose of the check: 102 must stay ahead of 7, so
         // a sorted list would fail. The next row shows that an empty choice is sent as [] and the
         // key is not dropped.
         return ContestApi::setStories(4, {102, 7});
       },
       "writer_contest.php", R"({"token":"tok","action":"set_stories","contest_id":4,"story_ids":[102,7]})"},
      {[] { return ContestApi::setStories(4, {}); }, "writer_contest.php",
       R"({"token":"tok","action":"set_stories","contest_id":4,"story_ids":[]})"},
      {[] { return ContestApi::join(4); }, "writer_contest.php",
       R"({"token":"tok","action":"join","contest_id":4})"},
      {[] { return ContestApi::leave(4); }, "writer_contest.php",
       R"({"token":"tok","action":"leave","contest_id":4})"},
      {[] { return ContestApi::adminSettings(); }, "admin_writer_contest.php",
       R"({"token":"tok","action":"settings"})"},
      {[] { return ContestApi::setEnabled(false); }, "admin_writer_contest.php",
       R"({"token":"tok","action":"set_settings","enabled":false})"},
      {[] { return ContestApi::setRules(u("১. নিয়ম")); }, "admin_writer_contest.php",
       R"({"token":"tok","action":"set_settings","rules_text":"১. নিয়ম"})"},
      {[] { return ContestApi::list(); }, "admin_writer_contest.php", R"({"token":"tok","action":"list"})"},
      {[] { return ContestApi::detail(9); }, "admin_writer_contest.php",
       R"({"token":"tok","action":"detail","contest_id":9})"},
      {[] {
         // With id 0 the body has no id key, and the row with -3 further down behaves the same,
         // while id 7 is sent. Fields left unset still go out: prize_2 and prize_3 as empty texts,
         // allow_late as false and, in the later rows, max_stories as 10. Designated initialisers
         // must follow the order in which the struct declares its fields.
         return ContestApi::save({.id = 0,
                                  .title = u("শীত"),
                                  .startAt = QStringLiteral("2026-12-01 10:00"),
                                  .endAt = QStringLiteral("2026-12-31 23:59"),
                                  .prize1 = u("৫০০০"),
                                  .maxStories = 3});
       },
       "admin_writer_contest.php",
       R"({"token":"tok","action":"save","title":"শীত","start_at":"2026-12-01 10:00","end_at":"2026-12-31 23:59","prize_1":"৫০০০","prize_2":"","prize_3":"","max_stories":3,"allow_late":false})"},
      {[] { return ContestApi::save({.id = 7, .title = QStringLiteral("t"), .allowLate = true}); },
       "admin_writer_contest.php",
       R"({"token":"tok","action":"save","id":7,"title":"t","start_at":"","end_at":"","prize_1":"","prize_2":"","prize_3":"","max_stories":10,"allow_late":true})"},
      {[] { return ContestApi::save({.id = -3, .title = QStringLiteral("t")}); }, "admin_writer_contest.php",
       R"({"token":"tok","action":"save","title":"t","start_at":"","end_at":"","prize_1":"","prize_2":"","prize_3":"","max_stories":10,"allow_late":false})"},
      {[] { return ContestApi::delete_(7); }, "admin_writer_contest.php",
       R"({"token":"tok","action":"delete","id":7})"},
      {[] { return ContestApi::removeEntry(4, 42); }, "admin_writer_contest.php",
       R"({"token":"tok","action":"remove_entry","contest_id":4,"user_id":42})"},
  };
  for (const auto& [call, endpoint, want] : cases) {
    // Puts the expected body into a failure message, which tells the rows apart, as many share one
    // endpoint.
    SCOPED_TRACE(want);
    EXPECT_TRUE(go(call()).success());
    // The body is looked up by endpoint, so the row also checks which of the two scripts was
    // called.
    EXPECT_EQ(lastBody(QString::fromLatin1(endpoint)), QByteArray(want));
    // Compares just the start of the header, because a charset may follow the media type.
    EXPECT_TRUE(net.fs.requests().last().header("Content-Type").startsWith("application/json"));
  }
  // A guest still sends the token key, as null.
  sessionToken.reset();
  // The reply is dropped here, since the body alone matters. One call per script is enough to show
  // that both send the null token.
  go(ContestApi::join(4));
  EXPECT_EQ(lastBody(QStringLiteral("writer_contest.php")),
            R"({"token":null,"action":"join","contest_id":4})");
  go(ContestApi::list());
  EXPECT_EQ(lastBody(QStringLiteral("admin_writer_contest.php")), R"({"token":null,"action":"list"})");
}

// The flag counts only if success and visible are both the JSON value true. The number 1, the text
// "1", a missing key and a success sent as the text "true" all hide the contest, and so does a
// reply that is a list.
TEST_F(ContestApiTest, IsVisibleOnlyForExactlyTrue) {
  sessionToken = QStringLiteral("tok");
  const std::pair<const char*, bool> cases[] = {
      {R"({"success":true,"visible":true})", true},    {R"({"success":true,"visible":1})", false},
      {R"({"success":true,"visible":"1"})", false},    {R"({"success":true})", false},
      {R"({"success":"true","visible":true})", false}, {R"(["visible"])", false},
  };
  for (const auto& [body, want] : cases) {
    // Each round sets the reply of the same path again, so the expectation relies on the newest
    // one replacing the one before.
    net.fs.on(QStringLiteral("writer_contest.php"), FakeResponse::json(body));
    EXPECT_EQ(go(ContestApi::isVisible()), want) << body;
  }
  // A failed connection must come back as a plain false too, so a caller needs no separate error
  // path for the flag.
  net.networkDown();
  EXPECT_FALSE(go(ContestApi::isVisible()));
}

TEST(ContestTexts, WhenReadsContestTimes) {
  // The rows sit on the edges of the parts of the day: 03:59 is still night and 04:00 morning,
  // 11:59 morning and 12:00 noon, 15:59 noon and 16:00 afternoon, 19:00 evening and 20:00 night
  // again. Hours turn to a 12-hour clock without a leading zero, so 00:30 reads 12:30 and 15:59
  // reads 3:59, while minutes keep two digits. Seconds are dropped, and the +06:00 offset does not
  // shift the hour: 23:09 stays 11:09.
  const std::pair<const char*, const char*> cases[] = {
      {"2025-03-07 18:05:00", "৭ মার্চ ২০২৫, সন্ধ্যা ৬:০৫"},
      {"2025-03-07T00:30", "৭ মার্চ ২০২৫, রাত ১২:৩০"},
      {"2025-03-07 12:00", "৭ মার্চ ২০২৫, দুপুর ১২:০০"},
      {"2025-03-07 03:59", "৭ মার্চ ২০২৫, রাত ৩:৫৯"},
      {"2025-03-07 04:00", "৭ মার্চ ২০২৫, সকাল ৪:০০"},
      {"2025-03-07 11:59", "৭ মার্চ ২০২৫, সকাল ১১:৫৯"},
      {"2025-03-07 15:59", "৭ মার্চ ২০২৫, দুপুর ৩:৫৯"},
      {"2025-03-07 16:00", "৭ মার্চ ২০২৫, বিকেল ৪:০০"},
      {"2025-03-07 19:00", "৭ মার্চ ২০২৫, সন্ধ্যা ৭:০০"},
      {"2025-12-31 20:00", "৩১ ডিসেম্বর ২০২৫, রাত ৮:০০"},
      {"2026-01-01 23:09+06:00", "১ জানুয়ারি ২০২৬, রাত ১১:০৯"},
      // Not a contest time: unchanged.
      {"2025-03-07", "2025-03-07"},
      {"2025-00-07 10:00", "2025-00-07 10:00"},
      {"2025-13-07 10:00", "2025-13-07 10:00"},
      {"২০২৫-০৩-০৭ ১৮:০৫", "২০২৫-০৩-০৭ ১৮:০৫"},
      {" 2025-03-07 18:05", " 2025-03-07 18:05"},
      {"2025-3-7 18:05", "2025-3-7 18:05"},
      {"", ""},
  };
  // The input goes through u() as well, because one row has Bengali digits, which must come back
  // unchanged.
  for (const auto& [in, want] : cases) EXPECT_EQ(wcWhen(u(in)), u(want)) << in;
}

TEST(ContestTexts, StateAndMedal) {
  EXPECT_EQ(wcStateText(QStringLiteral("running")), u("🟢 চলছে"));
  EXPECT_EQ(wcStateText(QStringLiteral("upcoming")), u("🕒 শুরু হয়নি"));
  // The match is exact, so "Running" with a capital, an empty state and an unknown one all fall
  // through to the text for an ended contest.
  for (const char* other : {"ended", "", "Running", "paused"})
    EXPECT_EQ(wcStateText(QString::fromLatin1(other)), u("🏁 শেষ")) << other;
  // Tests both sides of the range 1 to 3. Any place outside it, zero and negative ones included,
  // gives an empty text, not a placeholder.
  const std::pair<qint64, const char*> medals[] = {{1, "🥇"}, {2, "🥈"}, {3, "🥉"}, {0, ""},
                                                   {4, ""},     {-1, ""},    {99, ""}};
  for (const auto& [place, want] : medals) EXPECT_EQ(placeMedal(place), u(want)) << place;
}

// ---- the sample service ----

TEST(ContestSample, AWriterJoinsPicksAndLeaves) {
  // The steps below build on each other: the sample service keeps what each call changed, so
  // joining, picking and leaving must stay in this order.
  nettest::SampleFixture s;
  ASSERT_TRUE(s.login(QStringLiteral("writer@vellumo.test"), QStringLiteral("writer123")).success());
  // run may come back without a value. That case is read as false here and as a default ApiReply
  // below, so the checks that expect success fail instead of reading an empty result.
  EXPECT_TRUE(nettest::run(ContestApi::isVisible()).value_or(false));
  ApiReply r = nettest::run(ContestApi::overview()).value_or(ApiReply());
  ASSERT_TRUE(r.success());
  const Json c = r["contest"];
  ASSERT_TRUE(c.is_object());
  EXPECT_EQ(asText(json::at(c, "state")), QStringLiteral("running"));
  EXPECT_EQ(json::at(c, "joined"), Json(false));
  EXPECT_EQ(json::at(c, "can_select"), Json(true));
  // Null until the writer has joined. The same key is checked again after the stories are picked
  // and must then hold a value.
  EXPECT_TRUE(json::at(c, "my_rank").is_null());
  EXPECT_FALSE(asList(r["past"]).empty());
  const qint64 id = asInt(json::at(c, "id"));

  EXPECT_TRUE(nettest::run(ContestApi::join(id)).value_or(ApiReply()).success());
  EXPECT_FALSE(nettest::run(ContestApi::join(id)).value_or(ApiReply()).success());  // once only
  r = nettest::run(ContestApi::candidates(id)).value_or(ApiReply());
  ASSERT_TRUE(r.success());
  QList<qint64> ids;
  for (const Json& st : asList(r["stories"])) {
    EXPECT_GT(asInt(json::at(st, "book_price")), 0);
    // Nothing has been picked yet, so each offered story starts unselected. The same list is read
    // again after setStories and must then show the opposite.
    EXPECT_EQ(json::at(st, "selected"), Json(false));
    ids << asInt(json::at(st, "id"));
  }
  // Published and priced only: the book in review (152) is not offered.
  ASSERT_EQ(ids, QList<qint64>{102});
  // One story that may not enter makes the whole list fail, even though 102 alone is accepted on
  // the next line.
  EXPECT_FALSE(nettest::run(ContestApi::setStories(id, {102, 152})).value_or(ApiReply()).success());
  EXPECT_TRUE(nettest::run(ContestApi::setStories(id, ids)).value_or(ApiReply()).success());
  EXPECT_FALSE(nettest::run(ContestApi::setStories(id, {ids[0], 999})).value_or(ApiReply()).success());
  r = nettest::run(ContestApi::candidates(id)).value_or(ApiReply());
  // Read after the refused list with 999, so this also shows that a refusal does not clear the
  // picks saved before it.
  for (const Json& st : asList(r["stories"])) EXPECT_EQ(json::at(st, "selected"), Json(true));
  r = nettest::run(ContestApi::overview()).value_or(ApiReply());
  const Json mine = r["contest"];
  EXPECT_EQ(json::at(mine, "joined"), Json(true));
  // A single story, so neither 152 nor 999 slipped in through the two refused calls.
  EXPECT_EQ(asList(json::at(mine, "my_stories")).size(), 1u);
  EXPECT_GT(asInt(json::at(mine, "my_sold")), 0);
  EXPECT_FALSE(json::at(mine, "my_rank").is_null());
  int own = 0;
  // The comparison adds 0 or 1 per row. The writer must appear on the board exactly once, so a
  // missing row and a doubled one both fail.
  for (const Json& row : asList(json::at(mine, "leaderboard"))) own += json::at(row, "is_me") == Json(true);
  EXPECT_EQ(own, 1);

  EXPECT_TRUE(nettest::run(ContestApi::leave(id)).value_or(ApiReply()).success());
  r = nettest::run(ContestApi::overview()).value_or(ApiReply());
  EXPECT_EQ(json::at(r["contest"], "joined"), Json(false));
  // Staff actions are not a writer's.
  EXPECT_FALSE(nettest::run(ContestApi::list()).value_or(ApiReply()).success());
}

// The order matters: the number of contests is taken before one is saved, and the new one is
// looked up before it is deleted. The settings are changed at the end.
TEST(ContestSample, AnAdminRunsTheContests) {
  nettest::SampleFixture s;
  ASSERT_TRUE(s.login(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")).success());
  ApiReply r = nettest::run(ContestApi::adminSettings()).value_or(ApiReply());
  ASSERT_TRUE(r.success());
  EXPECT_EQ(r["enabled"], Json(true));
  r = nettest::run(ContestApi::list()).value_or(ApiReply());
  ASSERT_TRUE(r.success());
  const qsizetype before = asList(r["contests"]).size();
  ASSERT_GE(before, 2);
  // The row is picked by its position in the list. Once the contest starting in 2030 is saved,
  // that one stands first instead, so the id has to be kept now.
  const qint64 running = asInt(json::at(asList(r["contests"])[0], "id"));

  r = nettest::run(ContestApi::detail(running)).value_or(ApiReply());
  ASSERT_TRUE(r.success());
  // Everything needed from board is read before r takes its next reply, as board may refer into r.
  const Json& board = r["leaderboard"];
  ASSERT_FALSE(asList(board).empty());
  EXPECT_EQ(asInt(json::at(board[0], "rank")), 1);
  EXPECT_TRUE(json::at(board[0], "email").is_string());
  const qint64 userId = asInt(json::at(board[0], "user_id"));
  EXPECT_TRUE(nettest::run(ContestApi::removeEntry(running, userId)).value_or(ApiReply()).success());
  // The entry is already gone, so the same call is refused the second time and does not count as a
  // quiet success.
  EXPECT_FALSE(nettest::run(ContestApi::removeEntry(running, userId)).value_or(ApiReply()).success());

  // No id is given, so the call creates a contest and does not change an existing one.
  EXPECT_TRUE(nettest::run(ContestApi::save({.title = u("নতুন প্রতিযোগিতা"),
                                             .startAt = QStringLiteral("2030-01-01 10:00"),
                                             .endAt = QStringLiteral("2030-01-31 22:00"),
                                             .maxStories = 2}))
                  .value_or(ApiReply())
                  .success());
  // The end before the start is refused.
  EXPECT_FALSE(nettest::run(ContestApi::save({.title = u("উল্টো"),
                                              .startAt = QStringLiteral("2030-02-01 10:00"),
                                              .endAt = QStringLiteral("2030-01-01 10:00")}))
                   .value_or(ApiReply())
                   .success());
  r = nettest::run(ContestApi::list()).value_or(ApiReply());
  // Exactly one more: the refused contest with the reversed dates must not have been stored. The
  // assertion also ensures that the list has a first row to read below.
  ASSERT_EQ(asList(r["contests"]).size(), before + 1);
  const Json fresh = asList(r["contests"])[0];
  EXPECT_EQ(asText(json::at(fresh, "state")), QStringLiteral("upcoming"));
  EXPECT_TRUE(nettest::run(ContestApi::delete_(asInt(json::at(fresh, "id")))).value_or(ApiReply()).success());

  r = nettest::run(ContestApi::setEnabled(false)).value_or(ApiReply());
  EXPECT_EQ(r["enabled"], Json(false));
  EXPECT_TRUE(nettest::run(ContestApi::setRules(u("নতুন নিয়ম"))).value_or(ApiReply()).success());
  r = nettest::run(ContestApi::adminSettings()).value_or(ApiReply());
  // setRules sends the text alone, without the enabled key, so the switch must still be off after
  // it. Read together with the next line, this shows that saving one setting leaves the other as
  // it was.
  EXPECT_EQ(r["enabled"], Json(false));
  EXPECT_EQ(asText(r["rules_text"]), u("নতুন নিয়ম"));
}

}  // namespace
