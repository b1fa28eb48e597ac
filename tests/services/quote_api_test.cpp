// The lines service: the exact bodies of every operation, replies passed through whatever the HTTP
// status, the one failure reply for anything that is not a JSON object, and the sample service's
// saved lines, highlights and the proposal sheet's form of the daily line.
#include <gtest/gtest.h>

#include "net_test_support.h"
#include "sample_fixture.h"
#include "services/api_service.h"
#include "services/quote_api.h"

namespace {

using nettest::Net;

// Drives QuoteApi through quoteCall, which starts an operation, runs it to its reply and puts an
// empty reply in place of a missing one. The first two tests script the service through Net and
// compare exact request bodies and reply text. The others sign in to the sample service and follow
// saved lines, highlights and proposals through several calls, each building on what the earlier
// ones left there. The session token and user are shared globals that decide whose data a call
// sees, so the order of sign-ins matters.
ApiReply quoteCall(const std::function<QCoro::Task<ApiReply>()>& op) {
  return nettest::run(op()).value_or(ApiReply());
}

TEST(QuoteApiBodies, EveryOperationSendsTokenThenItsKeysInOrder) {
  Net net;
  sessionToken = QStringLiteral("tok-9");
  const struct {
    const char* name;
    // The operation is kept as a callable, so its request goes out inside the loop, after the fake
    // has been reset for that case, and not while the table is being built.
    std::function<QCoro::Task<ApiReply>()> op;
    QString endpoint;
    QByteArray body;
  } cases[] = {
      {"saved list", [] { return QuoteApi::listSavedLines(0, QString()); }, QStringLiteral("saved_lines.php"),
       R"({"token":"tok-9","action":"list","page":0,"search":""})"},
      {"highlight list", [] { return QuoteApi::listHighlights(0, QString()); },
       QStringLiteral("reader_highlights.php"), R"({"token":"tok-9","action":"list","page":0,"search":""})"},
      {"highlight list, page 2 searched",
       [] { return QuoteApi::listHighlights(2, QStringLiteral("নদী \"ও\"")); },
       QStringLiteral("reader_highlights.php"),
       R"({"token":"tok-9","action":"list","page":2,"search":"নদী \"ও\""})"},
      {"delete saved", [] { return QuoteApi::deleteSavedLine(17); }, QStringLiteral("saved_lines.php"),
       R"({"token":"tok-9","action":"delete","id":17})"},
      {"delete highlight", [] { return QuoteApi::deleteHighlight(17); },
       QStringLiteral("reader_highlights.php"), R"({"token":"tok-9","action":"delete","id":17})"},
      {"save", [] { return QuoteApi::saveLine(1004, QStringLiteral("শেষ লাইন")); },
       QStringLiteral("saved_lines.php"),
       R"({"token":"tok-9","action":"save","episode_id":1004,"text":"শেষ লাইন"})"},
      {"get", [] { return QuoteApi::getHighlights(1004); }, QStringLiteral("reader_highlights.php"),
       R"({"token":"tok-9","action":"get","episode_id":1004})"},
      {"apply",
       [] { return QuoteApi::applyHighlight(1004, QStringLiteral(" শেষ \"লাইন\""), QStringLiteral("pink")); },
       QStringLiteral("reader_highlights.php"),
       R"({"token":"tok-9","action":"apply","episode_id":1004,"text":" শেষ \"লাইন\"","color":"pink"})"},
      {"clear", [] { return QuoteApi::clearHighlight(1004, QStringLiteral("শেষ লাইন\n")); },
       QStringLiteral("reader_highlights.php"),
       R"({"token":"tok-9","action":"clear","episode_id":1004,"text":"শেষ লাইন\n"})"},
      {"submit",
       [] {
         // The arguments run name, mode, story, text, while the body runs story_id, quote_text,
         // name_mode, display_name. Name and mode are both strings, so swapping them would
         // compile; the expected body catches it.
         return QuoteApi::submitQuote(QStringLiteral("মিতুল"), QStringLiteral("custom"), 113,
                                      QStringLiteral("নীল খাম"));
       },
       QStringLiteral("submit_daily_quote.php"),
       R"({"token":"tok-9","story_id":113,"quote_text":"নীল খাম","name_mode":"custom","display_name":"মিতুল"})"},
      {"the reader's own action",
       [] {
         // _post takes the caller's own fields and puts the token in front of them, so the caller
         // passes the action but no token.
         return QuoteApi::_post(QStringLiteral("reader_highlights.php"),
                                Json{{"action", "clear"}, {"episode_id", 7}});
       },
       QStringLiteral("reader_highlights.php"), R"({"token":"tok-9","action":"clear","episode_id":7})"},
  };
  // The id and total are text, and there are unknown keys and a fraction, so any conversion or
  // dropped key on the way back would show in the comparison.
  const QByteArray reply = R"({"success":true,"items":[{"id":"3","text":"x"}],"total":"1","extra":[1,2.5]})";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing the log for each case makes the count of one and first() refer to this operation
    // alone.
    net.fs.reset();
    // The fallback answers whatever endpoint is asked for, so a wrong path shows up in the path
    // check below and not as a failed call.
    net.fs.fallback([reply](const FakeRequest&) { return FakeResponse::json(reply); });
    const ApiReply r = quoteCall(c.op);
    ASSERT_EQ(net.fs.requests().size(), 1);
    const FakeRequest& req = net.fs.requests().first();
    EXPECT_EQ(req.path, QStringLiteral("/api/") + c.endpoint);
    // Comparing the bytes fixes the order of the keys and the escaping as well as the values.
    EXPECT_EQ(req.body, c.body);
    EXPECT_TRUE(req.header("content-type").startsWith("application/json"));
    EXPECT_EQ(json::dump(r.data), reply);  // returned whole, nothing read or reordered
  }
  // A guest's request goes out with a null token.
  sessionToken.reset();
  net.fs.reset();
  net.fs.fallback([reply](const FakeRequest&) { return FakeResponse::json(reply); });
  quoteCall([] { return QuoteApi::deleteHighlight(17); });
  ASSERT_EQ(net.fs.requests().size(), 1);
  // The token key stays in the body with a null value; it is not left out for a guest.
  EXPECT_EQ(net.fs.requests().first().body, R"({"token":null,"action":"delete","id":17})");
}

TEST(QuoteApiFailures, AnythingButAnObjectIsTheConnectionFailure) {
  const struct {
    const char* name;
    std::optional<FakeResponse> response;  // none: the network is down
    QByteArray answer;                     // as sent; empty: the failure reply
    // A JSON array arrives and parses, so the transport has nothing to blame and the hint stays
    // empty. The HTML page, the empty body and the dead network each leave a reason.
    bool hinted = true;                    // the transport names a reason (none after JSON)
  } cases[] = {
      {"a 500 with a JSON object", FakeResponse::json(R"({"success":false,"message":"সার্ভারে সমস্যা"})", 500),
       R"({"success":false,"message":"সার্ভারে সমস্যা"})"},
      {"a 404 with a JSON object", FakeResponse::json(R"({"success":false})", 404), R"({"success":false})"},
      {"an HTML page", FakeResponse::text("<html><b>502</b></html>", 200), ""},
      {"a JSON array", FakeResponse::json("[1,2]"), "", false},
      {"an empty body", FakeResponse::text("", 200), ""},
      {"network down", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own Net, so that networkDown or a scripted answer cannot carry over into
    // the next one.
    Net net;
    sessionToken = QStringLiteral("tok-9");
    if (c.response)
      net.fs.on(QStringLiteral("saved_lines.php"), *c.response);
    else
      net.networkDown();
    const ApiReply r = quoteCall([] { return QuoteApi::listSavedLines(0, QString()); });
    // With an expected answer, the body must come back untouched even under status 500 or 404: the
    // JSON object counts, not the HTTP status.
    if (!c.answer.isEmpty()) {
      EXPECT_EQ(json::dump(r.data), c.answer);
      continue;
    }
    EXPECT_FALSE(r.success());
    // Exactly two keys: nothing from the received body, such as the elements of the array, is
    // mixed into the failure reply.
    EXPECT_EQ(r.data.size(), 2u);
    // netErrorHint is a global that this call has just set, so it must be read before another
    // request changes it. For the array it is empty and the message is the bare text.
    EXPECT_EQ(r.message(), QStringLiteral("সংযোগ করা যাচ্ছে না। ইন্টারনেট চেক করুন।") + netErrorHint);
    EXPECT_EQ(netErrorHint.isEmpty(), !c.hinted);
  }
}

// ---- against the sample service ----

qint64 idAt(const ApiReply& r, qsizetype i) { return asInt(json::at(json::at(asList(r["items"]), i), "id")); }

// The steps depend on each other: the total read from the first page is the baseline for the later
// pages, the search and the delete, so a step that adds or removes lines can't be moved ahead of
// them.
TEST(QuoteApiSample, TheDemoReaderPagesSearchesDeletesAndSavesLines) {
  nettest::SampleFixture sample;
  ASSERT_TRUE(sample.login(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")).success());

  // Three pages of saved lines, newest first, 20 a page.
  const ApiReply p0 = quoteCall([] { return QuoteApi::listSavedLines(0, QString()); });
  ASSERT_TRUE(p0.success());
  const qint64 total = asInt(p0["total"]);
  // More than 40 lines guarantees that page 2, the third one, is not empty. With a total of 45,
  // pages 0 and 1 take 20 each and page 2 holds the remaining 5.
  EXPECT_GT(total, 40);
  EXPECT_EQ(asList(p0["items"]).size(), 20u);
  EXPECT_TRUE(PagedReply(p0).hasMore());
  const ApiReply p2 = quoteCall([] { return QuoteApi::listSavedLines(2, QString()); });
  EXPECT_EQ(qint64(asList(p2["items"]).size()), total - 40);
  EXPECT_FALSE(PagedReply(p2).hasMore());
  const Json& first = json::at(asList(p0["items"]), qsizetype(0));
  for (const char* key :
       {"id", "text", "story_id", "story_title", "author_name", "episode_title", "cover_url", "created_at"})
    EXPECT_FALSE(json::at(first, key).is_null()) << key;
  // The times are compared as text, which relies on a format whose text order is also time order.
  // Equal times are allowed.
  EXPECT_GE(asText(json::at(first, "created_at")),
            asText(json::at(json::at(asList(p0["items"]), qsizetype(1)), "created_at")));

  // A search by a book's title finds only that book's lines and counts them.
  const QString title = asText(json::at(first, "story_title"));
  const ApiReply found = quoteCall([title] { return QuoteApi::listSavedLines(0, title); });
  ASSERT_TRUE(found.success());
  EXPECT_GT(asInt(found["total"]), 0);
  // The total must shrink too: a service that filtered the items but still counted every line
  // would fail here.
  EXPECT_LT(asInt(found["total"]), total);
  for (const Json& l : asList(found["items"])) EXPECT_EQ(asText(json::at(l, "story_title")), title);

  // Deleting takes the line out; a second delete of it is refused.
  const qint64 id = idAt(p0, 0);
  EXPECT_TRUE(quoteCall([id] { return QuoteApi::deleteSavedLine(id); }).success());
  const ApiReply again = quoteCall([id] { return QuoteApi::deleteSavedLine(id); });
  EXPECT_FALSE(again.success());
  EXPECT_FALSE(again.message().isEmpty());
  // Exactly one less than the baseline: the refused second delete must not have taken another line
  // with it.
  EXPECT_EQ(asInt(quoteCall([] { return QuoteApi::listSavedLines(0, QString()); })["total"]), total - 1);

  // A line saved from an episode comes first.
  EXPECT_TRUE(
      quoteCall([] { return QuoteApi::saveLine(1004, QStringLiteral("  নতুন একটা লাইন  ")); }).success());
  // The line was sent with blanks around it and comes back trimmed. A line of blanks alone is left
  // with nothing after trimming, and is refused below.
  const ApiReply after = quoteCall([] { return QuoteApi::listSavedLines(0, QString()); });
  EXPECT_EQ(asText(json::at(json::at(asList(after["items"]), qsizetype(0)), "text")),
            QStringLiteral("নতুন একটা লাইন"));
  EXPECT_FALSE(quoteCall([] { return QuoteApi::saveLine(1004, QStringLiteral("  ")); }).success());
}

TEST(QuoteApiSample, HighlightsCoverEveryColourAndAnEpisodesOwnAreFetched) {
  nettest::SampleFixture sample;
  ASSERT_TRUE(sample.login(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")).success());
  const ApiReply all = quoteCall([] { return QuoteApi::listHighlights(0, QString()); });
  ASSERT_TRUE(all.success());
  // A set drops repeats, so the test does not depend on how many marks each colour has. The
  // comparison is exact, so a missing colour or a seventh one on the first page fails.
  QSet<QString> colours;
  for (const Json& h : asList(all["items"])) colours << asText(json::at(h, "color"));
  EXPECT_EQ(colours, (QSet<QString>{"yellow", "green", "blue", "pink", "orange", "purple"}));

  const Json& h0 = json::at(asList(all["items"]), qsizetype(0));
  // The episode is taken from the list itself, so it is known to have at least one highlight, and
  // the test needs no fixed id.
  const qint64 episode = asInt(json::at(h0, "episode_id"));
  const ApiReply got = quoteCall([episode] { return QuoteApi::getHighlights(episode); });
  ASSERT_TRUE(got.success());
  ASSERT_FALSE(asList(got["highlights"]).empty());
  for (const Json& h : asList(got["highlights"])) EXPECT_EQ(asInt(json::at(h, "episode_id")), episode);

  const qint64 id = asInt(json::at(h0, "id"));
  EXPECT_TRUE(quoteCall([id] { return QuoteApi::deleteHighlight(id); }).success());
  EXPECT_EQ(asInt(quoteCall([] { return QuoteApi::listHighlights(0, QString()); })["total"]),
            asInt(all["total"]) - 1);

  // Guests are asked to sign in; another account starts with no lines.
  sessionToken.reset();
  // Token and user are cleared together, as for a guest; the list request must then be refused and
  // not answered with an empty page.
  sessionUser.reset();
  EXPECT_FALSE(quoteCall([] { return QuoteApi::listSavedLines(0, QString()); }).success());
  ASSERT_TRUE(sample.login(QStringLiteral("writer@vellumo.test"), QStringLiteral("writer123")).success());
  const ApiReply none = quoteCall([] { return QuoteApi::listSavedLines(0, QString()); });
  // Having no lines is a successful reply with a total of 0, which sets it apart from the refusal
  // a guest gets.
  EXPECT_TRUE(none.success());
  EXPECT_EQ(asInt(none["total"]), 0);
}

TEST(QuoteApiSample, TheReadersMarksAreKeptPerReaderAndEpisodeByTheirText) {
  nettest::SampleFixture sample;
  ASSERT_TRUE(sample.login(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")).success());
  // Gives an episode's marks as sorted "text=color" strings, so that two lists can be compared
  // whatever order the service returns them in.
  auto texts = [](qint64 episode) {
    QStringList out;
    const ApiReply got = quoteCall([episode] { return QuoteApi::getHighlights(episode); });
    for (const Json& h : asList(got["highlights"]))
      out << asText(json::at(h, "text")) + u'=' + asText(json::at(h, "color"));
    out.sort();
    return out;
  };
  // The sample data may already hold marks for this episode, so later checks are made against this
  // list and not against an empty one.
  const QStringList before = texts(1010);
  // The trailing blank has to survive: marks are found again by their exact text, so trimming it
  // as saveLine's text is trimmed would break the comparisons below.
  const QString line = QStringLiteral("মা রান্নাঘরে দাঁড়িয়ে ");  // as selected, the blank included
  EXPECT_TRUE(
      quoteCall([line] { return QuoteApi::applyHighlight(1010, line, QStringLiteral("blue")); }).success());
  // Marked again: the same entry takes the new colour.
  EXPECT_TRUE(
      quoteCall([line] { return QuoteApi::applyHighlight(1010, line, QStringLiteral("pink")); }).success());
  // Two applies but one new entry: the text is the key, so "pink" replaces "blue" and no second
  // mark appears. The list is sorted again because texts() returns it sorted.
  QStringList want = before;
  want << line + QStringLiteral("=pink");
  want.sort();
  EXPECT_EQ(texts(1010), want);
  // The mark belongs to the episode it was made in, so another episode shows nothing.
  EXPECT_EQ(texts(1011), QStringList());

  // The lines page lists it first, with its book and episode.
  const ApiReply listed = quoteCall([] { return QuoteApi::listHighlights(0, QString()); });
  const Json& first = json::at(asList(listed["items"]), qsizetype(0));
  EXPECT_EQ(asText(json::at(first, "text")), line);
  // applyHighlight sends no story, so the service must have found 151 from the episode.
  EXPECT_EQ(asInt(json::at(first, "story_id")), 151);
  EXPECT_EQ(asInt(json::at(first, "episode_id")), 1010);
  EXPECT_FALSE(asText(json::at(first, "episode_title")).isEmpty());

  // Refused: a colour that is not one of the six, no text, an episode that does not exist.
  const struct {
    const char* what;
    std::function<QCoro::Task<ApiReply>()> op;
  } refused[] = {
      {"colour", [line] { return QuoteApi::applyHighlight(1010, line, QStringLiteral("red")); }},
      {"blank", [] { return QuoteApi::applyHighlight(1010, QStringLiteral("  "), QStringLiteral("blue")); }},
      {"episode", [line] { return QuoteApi::applyHighlight(999999, line, QStringLiteral("blue")); }},
      {"clear blank", [] { return QuoteApi::clearHighlight(1010, QString()); }},
  };
  for (const auto& r : refused) {
    const ApiReply got = quoteCall(r.op);
    EXPECT_FALSE(got.success()) << r.what;
    EXPECT_FALSE(got.message().isEmpty()) << r.what;
  }
  // None of the refused calls may leave a trace, neither a recoloured mark nor a new one.
  EXPECT_EQ(texts(1010), want);

  // Another reader sees none of it; cleared (twice: gone is gone) it leaves the first reader's list.
  ASSERT_TRUE(sample.login(QStringLiteral("writer@vellumo.test"), QStringLiteral("writer123")).success());
  EXPECT_EQ(texts(1010), QStringList());
  // The writer has no such mark, yet clearing succeeds. The check after the next sign-in shows
  // that it did not reach the reader's mark with the same text.
  EXPECT_TRUE(quoteCall([line] { return QuoteApi::clearHighlight(1010, line); }).success());
  ASSERT_TRUE(sample.login(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")).success());
  EXPECT_EQ(texts(1010), want);
  // The second round clears what is already gone and must still succeed, so a repeated clear does
  // no harm.
  for (int i = 0; i < 2; ++i)
    EXPECT_TRUE(quoteCall([line] { return QuoteApi::clearHighlight(1010, line); }).success());
  EXPECT_EQ(texts(1010), before);
}

TEST(QuoteApiSample, TheSheetsProposalShowsUnderTheChosenNameAndWaitsInTheQueue) {
  nettest::SampleFixture sample;
  ASSERT_TRUE(sample.login(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")).success());
  const QString reader = sessionUser->name();
  // The author's name is read from story 113 itself, so the expected value follows the sample
  // data.
  const QString author = asText(json::at(
      json::at(quoteCall([] { return ApiService::getStoryDetails(113); }).data, "story"), "author_name"));
  // 600 characters, or 1800 bytes in UTF-8, to show that a long passage is stored whole: it is
  // compared in full below.
  const QString passage = QString(600, QChar(u'ক'));
  // The mode decides whose name is shown. With "author" the typed name is ignored, with "self" it
  // may be empty, and with "custom" it is used after trimming.
  const struct {
    const char* mode;
    const char* typed;
    QString shownAs;
  } cases[] = {
      {"author", "মিতুল", author},
      {"self", "", reader},
      {"custom", " মিতুল ", QStringLiteral("মিতুল")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    const ApiReply r = quoteCall([&c, &passage] {
      return QuoteApi::submitQuote(QString::fromUtf8(c.typed), QString::fromUtf8(c.mode), 113, passage);
    });
    ASSERT_TRUE(r.success()) << r.message().toStdString();
    const Json quotes = quoteCall([] { return ApiService::getMyQuotes(); })["quotes"];
    // A new proposal is added at the end of this list, unlike saved lines, where the newest comes
    // first.
    const Json& last = json::at(quotes, qsizetype(asList(quotes).size() - 1));
    EXPECT_EQ(asText(json::at(last, "display_name")), c.shownAs);
    EXPECT_EQ(asText(json::at(last, "status")), QStringLiteral("pending"));
    EXPECT_EQ(asText(json::at(last, "quote_text")), passage);
  }
  // In custom mode the name can't be blank: two spaces trim to nothing and the proposal is
  // refused.
  EXPECT_FALSE(quoteCall([] {
                 return QuoteApi::submitQuote(QStringLiteral("  "), QStringLiteral("custom"), 113,
                                              QStringLiteral("লাইন"));
               }).success());
}

}  // namespace
