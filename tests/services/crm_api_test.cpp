// The CRM clients: the exact bodies of every operation, the replies that are not JSON objects, and
// the sample service's lifecycle groups with its staff gate.
#include <limits>

#include <gtest/gtest.h>

#include <QSet>

#include "crm_sample.h"
#include "endpoints.h"
#include "net_test_support.h"
#include "sample_fixture.h"
#include "services/crm_api.h"
#include "services/crm_segments_api.h"
#include "services/session.h"

using nettest::Net;

namespace {

// Two texts for two kinds of failure. The first is for replies that cannot be read as JSON and for
// a dead network, and has netErrorHint added; the second stands alone and is for valid JSON that
// is no object.
const QString kCrmOffline = QStringLiteral("সংযোগ করা যাচ্ছে না। ইন্টারনেট চেক করুন।");
const QString kCrmNotObject = QStringLiteral("সার্ভার থেকে সঠিক উত্তর আসেনি।");

// A call that does not finish yields an object with the single key "unfinished". It matches
// neither the reply expected in the body test nor the two keys expected in the failure test, so it
// cannot pass there for a real answer.
ApiReply crmCall(const std::function<QCoro::Task<ApiReply>()>& op) {
  return nettest::run(op()).value_or(ApiReply(Json{{"unfinished", true}}));
}

// Sets both the token and the user, as a real session has both. The literal is known to parse, so
// the result is dereferenced without a check.
void crmSignIn() {
  sessionToken = QStringLiteral("tok-c");
  sessionUser = SessionUser(*json::parse(R"({"id":9,"name":"দিলরুবা","role":"admin"})"));
}

TEST(CrmApiBodies, EveryOperationSendsItsFieldsInOrder) {
  // Holds the operation as a function, so each request is made inside the loop, after the fake
  // service has been emptied and prepared.
  struct Case {
    QString endpoint;
    std::function<QCoro::Task<ApiReply>()> op;
    QByteArray body;
  };
  const QString f = QStringLiteral("2025-03-01");
  const QString t = QStringLiteral("2025-03-07");
  const QList<Case> cases = {
      {"get_crm_report.php", [=] { return CrmApi::getReport(f, t); },
       R"({"token":"tok-c","from":"2025-03-01","to":"2025-03-07","sort":"secs"})"},
      {"get_crm_report.php", [=] { return CrmApi::getReport(f, t, true); },
       R"({"token":"tok-c","from":"2025-03-01","to":"2025-03-07","sort":"secs","full":true})"},
      {"get_crm_growth.php", [=] { return CrmApi::getGrowth(f, t); },
       R"({"token":"tok-c","from":"2025-03-01","to":"2025-03-07","full":true})"},
      {"crm_v2.php", [=] { return CrmApi::v2(QStringLiteral("segments"), Json::object(), f, t); },
       R"({"token":"tok-c","action":"segments","from":"2025-03-01","to":"2025-03-07"})"},
      // The live strip: the period as empty texts, never left out.
      {"crm_v2.php", [] { return CrmApi::v2(QStringLiteral("live"), Json::object(), QString(), QString()); },
       R"({"token":"tok-c","action":"live","from":"","to":""})"},
      {"crm_v2.php",
       [=] {
         // The extra fields are appended behind action, from and to, in the order given. The empty
         // tag is kept as an empty text and not dropped.
         return CrmApi::v2(QStringLiteral("segment_list"), Json{{"segment", "cart"}, {"tag", ""}}, f, t);
       },
       R"({"token":"tok-c","action":"segment_list","from":"2025-03-01","to":"2025-03-07","segment":"cart","tag":""})"},
      {"crm_v2.php",
       [=] {
         return CrmApi::v2(QStringLiteral("tag"),
                           Json{{"user_id", 1007}, {"tag", "no_contact"}, {"remove", true}}, f, t);
       },
       R"({"token":"tok-c","action":"tag","from":"2025-03-01","to":"2025-03-07","user_id":1007,"tag":"no_contact","remove":true})"},
      {"crm_v2.php",
       [=] {
         // _post adds the token and nothing else, so unlike the v2 rows this body has no period.
         // In the segment rows that follow, an empty month leaves its key out, while "2025-03" is
         // sent as the last key.
         return CrmApi::_post(QStringLiteral("crm_v2.php"), Json{{"action", "reader"}});
       },
       R"({"token":"tok-c","action":"reader"})"},
      {"crm_segments.php", [] { return CrmSegmentsApi::counts(30, QString()); },
       R"({"token":"tok-c","action":"counts","days":30})"},
      {"crm_segments.php", [] { return CrmSegmentsApi::counts(90, QStringLiteral("2025-03")); },
       R"({"token":"tok-c","action":"counts","days":90,"month":"2025-03"})"},
      {"crm_segments.php", [] { return CrmSegmentsApi::list(QStringLiteral("loyal"), 7, QString()); },
       R"({"token":"tok-c","action":"list","segment":"loyal","days":7})"},
      {"crm_segments.php",
       [] { return CrmSegmentsApi::list(QStringLiteral("loyal"), 7, QStringLiteral("2024-12")); },
       R"({"token":"tok-c","action":"list","segment":"loyal","days":7,"month":"2024-12"})"},
      {"crm_segments.php", [] { return CrmSegmentsApi::cohorts(365); },
       R"({"token":"tok-c","action":"cohorts","days":365})"},
  };
  Net net;
  crmSignIn();
  // A refusal with an additional key x, so the comparison at the end of the loop shows that
  // neither a false success nor an unknown field changes what the caller gets.
  const QByteArray reply = R"({"success":false,"message":"অনুমতি নেই","x":[1]})";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body.toStdString());
    // Empties the request log, so that the count of one and first() below refer to this row alone.
    // The fallback is installed after the reset, ready for the call.
    net.fs.reset();
    net.fs.fallback([reply](const FakeRequest&) { return FakeResponse::json(reply); });
    const ApiReply r = crmCall(c.op);
    // Shows that the operation sends one request and no repeat, and stops the test before first()
    // could be called on an empty list.
    ASSERT_EQ(net.fs.requests().size(), 1);
    const FakeRequest& req = net.fs.requests().first();
    EXPECT_EQ(req.path, QStringLiteral("/api/") + c.endpoint);
    // Compares the raw bytes without parsing them, so spacing and key order are both fixed here.
    EXPECT_EQ(req.body, c.body);
    EXPECT_EQ(req.header("content-type"), "application/json; charset=utf-8");
    // Handed back as it came, whatever its success.
    EXPECT_EQ(json::dump(r.data), reply);
  }

  // A guest sends a null token.
  sessionToken.reset();
  sessionUser.reset();
  net.fs.reset();
  net.fs.fallback([reply](const FakeRequest&) { return FakeResponse::json(reply); });
  crmCall([] { return CrmSegmentsApi::cohorts(30); });
  EXPECT_EQ(net.fs.requests().first().body, R"({"token":null,"action":"cohorts","days":30})");
}

// Runs every client against every kind of broken reply. They agree on unreadable answers and
// differ on valid JSON that is no object, which is what the strict flag records.
TEST(CrmApiFailures, ReplyOfAnotherKindPerClient) {
  struct Case {
    const char* name;
    std::optional<FakeResponse> response;  // none: the network is down
    QString crmV2Message;                  // empty: the offline text with the hint
  };
  // The first two replies parse as JSON and so have a text of their own. The HTML page and the cut
  // object do not parse, and together with the dead network they lead to the offline text.
  const QList<Case> cases = {
      {"an empty JSON list", FakeResponse::json("[]"), kCrmNotObject},
      {"a JSON number", FakeResponse::json("42"), kCrmNotObject},
      {"an HTML page", FakeResponse::text("<html>502 Bad Gateway</html>", 502), {}},
      {"cut JSON", FakeResponse::json(R"({"success":tr)"), {}},
      {"network down", std::nullopt, {}},
  };
  // The segments client is not strict: for it, "[]" and "42" give the same offline text as an HTML
  // page.
  const struct {
    const char* name;
    QString endpoint;
    std::function<QCoro::Task<ApiReply>()> op;
    bool strict;  // JSON of another kind has its own text
  } clients[] = {
      {"crm_v2", QStringLiteral("crm_v2.php"),
       [] {
         return CrmApi::v2(QStringLiteral("overview"), Json::object(), QStringLiteral("2025-03-01"),
                           QStringLiteral("2025-03-07"));
       },
       true},
      {"report", QStringLiteral("get_crm_report.php"),
       [] { return CrmApi::getReport(QStringLiteral("2025-03-01"), QStringLiteral("2025-03-07")); }, true},
      {"segments", QStringLiteral("crm_segments.php"), [] { return CrmSegmentsApi::counts(30, QString()); },
       false},
  };
  for (const auto& client : clients)
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(client.name) + ": " + c.name);
      // A new Net for each pair, so that a reply set earlier or a network switched off cannot
      // reach the next case.
      Net net;
      crmSignIn();
      if (c.response)
        net.fs.on(client.endpoint, *c.response);
      else
        net.networkDown();
      const ApiReply r = crmCall(client.op);
      // The reply is built by the client with exactly two keys, so nothing of the broken answer is
      // carried along. The one-key object from crmCall would fail here.
      EXPECT_EQ(r.data.size(), 2u);
      EXPECT_FALSE(r.success());
      // The number 42 shows both branches: the report client gives the text about a wrong answer,
      // while the segments client gives the offline text with the hint.
      if (client.strict && !c.crmV2Message.isEmpty())
        EXPECT_EQ(r.message(), c.crmV2Message);
      else
        EXPECT_EQ(r.message(), kCrmOffline + netErrorHint);
      if (!c.response) {
        // With the network down the hint must hold a reason, set off by one blank and a bracket,
        // because it is joined directly to the sentence before it.
        EXPECT_TRUE(netErrorHint.startsWith(QStringLiteral(" ["))) << netErrorHint.toStdString();
      }
    }
}

// ---- the sample service ----

TEST(CrmSample, LifecycleGroupsForStaffOnly) {
  nettest::SampleFixture sample;
  // The same call is repeated under whichever account is signed in at that moment, so the
  // differences below come from the role and not from the request.
  const auto segments = [] {
    return crmCall([] {
      return CrmApi::v2(QStringLiteral("segments"), Json::object(), QStringLiteral("2025-12-01"),
                        QStringLiteral("2025-12-31"));
    });
  };
  // Guests and readers are turned away.
  EXPECT_FALSE(segments().success());
  ASSERT_TRUE(sample.login(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")).success());
  const ApiReply refused = segments();
  EXPECT_FALSE(refused.success());
  EXPECT_EQ(refused.message(), QStringLiteral("এই কাজের অনুমতি আপনার নেই।"));

  // Each login takes over from the one before, so the loop needs no sign-out. The last account is
  // the admin, which the unknown action after the loop relies on.
  for (const char* staff : {"content_manager", "sub_admin", "admin"}) {
    SCOPED_TRACE(staff);
    const QString who = QString::fromLatin1(staff);
    const QString password = who == QLatin1String("content_manager") ? QStringLiteral("content123")
                             : who == QLatin1String("sub_admin")     ? QStringLiteral("subadmin123")
                                                                     : QStringLiteral("admin123");
    ASSERT_TRUE(sample.login(who + QStringLiteral("@vellumo.test"), password).success());
    const ApiReply r = segments();
    ASSERT_TRUE(r.success()) << r.message().toStdString();
    EXPECT_EQ(asText(r["to"]), QStringLiteral("2025-12-31"));
    QStringList keys;
    qint64 exclusive = 0;
    for (const Json& s : asList(r["segments"])) {
      keys << asText(json::at(s, "key"));
      EXPECT_FALSE(asText(json::at(s, "name")).isEmpty());
      EXPECT_FALSE(asText(json::at(s, "desc")).isEmpty());
      const QString key = keys.last();
      // The groups paying and cart overlap with the others, so a reader can be counted there a
      // second time. Leaving them out makes the sum comparable with the number of readers.
      if (key != QLatin1String("paying") && key != QLatin1String("cart"))
        exclusive += asInt(json::at(s, "count"));
      // Every group has members on this day of the sample.
      EXPECT_GT(asInt(json::at(s, "count")), 0) << key.toStdString();
    }
    // Compares the order as well as the set of keys, so moving a group in the reply fails here.
    EXPECT_EQ(keys, (QStringList{"new", "active", "regular", "reactivated", "at_risk", "inactive", "paying",
                                 "cart", "never"}));
    // Every reader who had joined by then is in exactly one of the exclusive groups and never.
    qint64 joined = 0;
    const QDate asOf(2025, 12, 31);
    // The readers are generated again from the default data, apart from the running service. The
    // sums can match because the generator gives the same readers each time.
    SampleContext ctx(SampleService::defaultDataDir());
    // joinedDaysAgo counts back from the sample's today, so the end of the period is turned into
    // the same measure. If today were 10 days after it, a reader who joined 10 days ago would
    // count and one who joined 9 days ago would not.
    for (const auto& reader : sample::crm::readers(ctx))
      if (reader.joinedDaysAgo >= int(asOf.daysTo(sample::crm::today()))) ++joined;
    EXPECT_EQ(exclusive, joined);
  }

  // An action the sample does not know is refused in Bengali.
  const ApiReply unknown =
      crmCall([] { return CrmApi::v2(QStringLiteral("nonsense"), Json::object(), QString(), QString()); });
  // The admin is still signed in, so this refusal is about the action itself. Its message differs
  // from the one a reader gets for lacking permission.
  EXPECT_FALSE(unknown.success());
  EXPECT_EQ(unknown.message(), QStringLiteral("অনুরোধটি সঠিক নয়।"));
}

TEST(CrmSample, GeneratorShapesAndMasks) {
  SampleContext ctx(SampleService::defaultDataDir());
  const auto& readers = sample::crm::readers(ctx);
  EXPECT_GE(readers.size(), 55);
  int noContact = 0;
  int optedOut = 0;
  QSet<QString> addresses;
  for (const auto& r : readers) {
    noContact += r.tags.contains(QStringLiteral("no_contact"));
    optedOut += r.optedOut;
    // One address per reader.
    EXPECT_FALSE(addresses.contains(r.email.toLower())) << r.email.toStdString();
    // Stored in lower case, like the lookup above, so two addresses that differ just in capitals
    // count as the same one.
    addresses.insert(r.email.toLower());
    EXPECT_LE(r.joinedDaysAgo, 14 * 31);
    // No reading may lie before the day of joining: more days ago means earlier, so daysAgo must
    // not exceed joinedDaysAgo.
    for (const auto& d : r.reads) EXPECT_LE(d.daysAgo, r.joinedDaysAgo);
  }
  EXPECT_EQ(noContact, 2);
  // Ten of the crowd asked for no marketing e-mail (the mail console's opt-out list).
  EXPECT_EQ(optedOut, 10);

  const Json admin{{"role", "admin"}};
  const Json manager{{"role", "content_manager"}};
  // An admin sees the address as it is. A content manager sees the first letter, three stars and
  // the domain, and the number of stars does not tell the length of the name.
  EXPECT_EQ(sample::crm::shownEmail(admin, QStringLiteral("rafi.khan@gmail.com")),
            QStringLiteral("rafi.khan@gmail.com"));
  EXPECT_EQ(sample::crm::shownEmail(manager, QStringLiteral("rafi.khan@gmail.com")),
            QStringLiteral("r***@gmail.com"));

  // The groups follow the guide's day counts.
  using sample::crm::Reader;
  const QDate today = sample::crm::today();
  // Builds a reader from the days on which something was read, counted back from today. Joining is
  // set 400 days back, before all the days used below, and the other values of a reading are the
  // same throughout, so the groups depend on the days alone.
  const auto reading = [](std::initializer_list<int> days) {
    Reader r;
    r.joinedDaysAgo = 400;
    for (int d : days) r.reads.append({d, 101, 600, 20});
    return r;
  };
  EXPECT_EQ(sample::crm::lifecycleOf(reading({}), today), QStringLiteral("never"));
  // Compare with the reader of days 2, 10 and 40 further down: the added reading from 40 days ago
  // turns "new" into "active".
  EXPECT_EQ(sample::crm::lifecycleOf(reading({2, 10}), today), QStringLiteral("new"));
  EXPECT_EQ(sample::crm::lifecycleOf(reading({1, 3, 9, 20, 100}), today), QStringLiteral("regular"));
  // Read this week, but with nothing between day 30 and day 2, so the reader counts as come back.
  EXPECT_EQ(sample::crm::lifecycleOf(reading({2, 30}), today), QStringLiteral("reactivated"));
  EXPECT_EQ(sample::crm::lifecycleOf(reading({2, 10, 40}), today), QStringLiteral("active"));
  // Nothing was read this week, so the age of the latest reading decides: 12 days ago is at risk,
  // and 25 days ago on the next line is inactive.
  EXPECT_EQ(sample::crm::lifecycleOf(reading({12, 40}), today), QStringLiteral("at_risk"));
  EXPECT_EQ(sample::crm::lifecycleOf(reading({25, 60}), today), QStringLiteral("inactive"));
  // Seen from ten days back, the reading of this week has not happened yet.
  EXPECT_EQ(sample::crm::lifecycleOf(reading({2, 35}), today.addDays(-10)), QStringLiteral("inactive"));
  // Moving the view ten days back drops the reading of day 2 and makes day 30 a reading 20 days
  // old, which is at risk. In the line above, day 35 becomes 25 days old and so inactive, in step
  // with the reader of days 25 and 60.
  EXPECT_EQ(sample::crm::lifecycleOf(reading({2, 30}), today.addDays(-10)), QStringLiteral("at_risk"));
}

TEST(CrmSample, ThePdfReportAndGrowthAddUp) {
  nettest::SampleFixture sample;
  // Both ends belong to the period, so 29 days back gives 30 days, the length expected of the
  // trend below.
  const QString from = sample::crm::today().addDays(-29).toString(QStringLiteral("yyyy-MM-dd"));
  const QString to = sample::crm::today().toString(QStringLiteral("yyyy-MM-dd"));
  const auto growth = [&] { return crmCall([&] { return CrmApi::getGrowth(from, to); }); };
  ASSERT_TRUE(sample.login(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")).success());
  EXPECT_FALSE(growth().success());
  ASSERT_TRUE(sample.login(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")).success());
  const ApiReply g = growth();
  ASSERT_TRUE(g.success());
  const Json& readers = g["readers"];
  const qint64 total = asInt(json::at(readers, "total"));
  EXPECT_GT(total, 0);
  // The three groups must split the active readers without overlap or remainder. The list and the
  // figure in "now" are then held to the same total, so the list may not be cut short.
  EXPECT_EQ(asInt(json::at(readers, "regular")) + asInt(json::at(readers, "returned")) +
                asInt(json::at(readers, "fresh")),
            total);
  EXPECT_EQ(qint64(asList(json::at(readers, "list")).size()), total);
  EXPECT_EQ(asInt(json::at(g["now"], "active_readers")), total);
  EXPECT_EQ(asList(g["trend"]).size(), 30u);
  EXPECT_LE(asList(g["top_stories"]).size(), 5u);
  EXPECT_TRUE(g["retention"].is_number());

  // The full report carries what the PDF prints: stories by reading time, categories and types
  // whose reading time adds up to the stories'.
  const ApiReply r = crmCall([&] { return CrmApi::getReport(from, to, true); });
  ASSERT_TRUE(r.success());
  EXPECT_EQ(asText(r["sort"]), QStringLiteral("secs"));
  // The period before ends on the day before from: from is 29 days back, so this is 30 days back.
  EXPECT_EQ(asText(r["prev_to"]), sample::crm::today().addDays(-30).toString(QStringLiteral("yyyy-MM-dd")));
  const Json& stories = asList(r["stories"]);
  ASSERT_FALSE(stories.empty());
  EXPECT_EQ(asInt(json::at(r["summary"], "stories")), qint64(stories.size()));
  // last starts at the largest value so that the first story passes the order check whatever its
  // reading time.
  qint64 secs = 0, last = std::numeric_limits<qint64>::max();
  for (const Json& st : stories) {
    EXPECT_FALSE(asText(json::at(st, "story_title")).isEmpty());
    EXPECT_LE(asInt(json::at(st, "secs")), last);
    last = asInt(json::at(st, "secs"));
    // last already holds the current story's time here, so this adds up the stories themselves.
    // Equal neighbours are allowed by the order check above.
    secs += last;
  }
  for (const char* key : {"categories", "types"}) {
    qint64 sum = 0;
    // Each grouping must give the stories' total again. A story counted in two categories would
    // raise the sum, and one left out would lower it.
    for (const Json& c : asList(r[key])) sum += asInt(json::at(c, "secs"));
    EXPECT_EQ(sum, secs) << key;
  }
  // Without the flag the lists stay out.
  const ApiReply brief = crmCall([&] { return CrmApi::getReport(from, to); });
  // The lists are expected to be absent altogether, read here as null, and not sent as empty
  // lists.
  EXPECT_TRUE(brief["stories"].is_null());
}

}  // namespace
