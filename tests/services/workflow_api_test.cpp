// The editorial workflow's service and its record: the exact request bodies of every operation,
// replies handed back as sent or as the failure reply, the writer's revision reply, the readers
// of a review record; then the pipeline and the story locks of the sample service.
#include <gtest/gtest.h>

#include "endpoints.h"
#include "net_test_support.h"
#include "sample_fixture.h"
#include "services/review_episode.h"
#include "services/revision_notes_api.h"
#include "services/session.h"
#include "services/story_info_api.h"
#include "services/workflow_api.h"

using nettest::Net;

namespace {

// The failure text of the workflow service. The revision notes service has a shorter one, so the
// failure test keeps a text for each service.
const QString kWfOffline = QStringLiteral("সংযোগ করা যাচ্ছে না। ইন্টারনেট চেক করুন।");

// Takes a function that makes the task, not the task itself: a QCoro task starts running as soon
// as it is created. The tables below can therefore be built without sending anything, and each
// request leaves only once the fake network and the session are ready. A call that gives no result
// comes back as an object with the key "unfinished", which matches none of the expected replies.
ApiReply wfCall(const std::function<QCoro::Task<ApiReply>()>& op) {
  return nettest::run(op()).value_or(ApiReply(Json{{"unfinished", true}}));
}

// Fills the two session globals directly. No login request is sent, so a test that counts requests
// sees only the one made by the operation.
void wfSignIn() {
  sessionToken = QStringLiteral("tok-w");
  sessionUser = SessionUser(*json::parse(R"({"id":4,"name":"আরিফ","role":"reviewer"})"));
}

// Each row pairs one operation with its endpoint and the exact bytes of its body. The order of the
// C++ arguments often differs from the order of the keys, so the rows are also the place to see
// which argument ends up where.
TEST(WorkflowApiBodies, EveryOperationSendsItsFieldsInOrder) {
  using W = WorkflowApi;
  struct Case {
    QString endpoint;
    std::function<QCoro::Task<ApiReply>()> op;
    QByteArray body;
  };
  // Whole scores are set on purpose: the body must show them as reals (6 goes out as 6.0, 10 as
  // 10.0), while the word count stays an integer (2400).
  ReviewEvaluation full;
  full.writtenQuality = 7.0;
  full.storyPlot = 8.5;
  full.originality = 6;
  full.readerEngagement = 9;
  full.readingExperience = 10;
  full.lengthWords = 2400;
  full.paidContent = false;
  full.reviewerNote = QStringLiteral("ভালো");
  // Optional values are treated in two ways. Some keys vanish when nothing is given, such as the
  // filter of the review list, the note and days of the timer or the whole evaluation; others are
  // always sent, such as an empty search or an empty price reason as "". A change from one way to
  // the other shows up as a different body.
  const QList<Case> cases = {
      {"get_review_list.php", [] { return W::getReviewList(0, QStringLiteral("reviewer")); },
       R"({"token":"tok-w","tab":"reviewer","page":0,"search":""})"},
      {"get_review_list.php",
       [] {
         // The page is the first argument but comes after the tab in the body. The filter, left
         // out in the row before, is added after the search.
         return W::getReviewList(2, QStringLiteral("approved"), QStringLiteral("নদী"),
                                 QStringLiteral("paid"));
       },
       R"({"token":"tok-w","tab":"approved","page":2,"search":"নদী","filter":"paid"})"},
      {"review_desk_stats.php", [] { return W::getReviewDeskStats(); }, R"({"token":"tok-w"})"},
      {"get_review_episode.php", [] { return W::getReviewEpisode(1009); },
       R"({"token":"tok-w","episode_id":1009})"},
      {"story_lock.php",
       [] { return W::storyLock(QStringLiteral("acquire"), QStringLiteral("review"), 106); },
       R"({"token":"tok-w","action":"acquire","story_id":106,"kind":"review"})"},
      {"revision_timer.php", [] { return W::revisionTimer(QStringLiteral("list")); },
       R"({"token":"tok-w","action":"list"})"},
      {"revision_timer.php",
       [] { return W::revisionTimer(QStringLiteral("extend"), 2005, QStringLiteral("অসুস্থ"), 7); },
       R"({"token":"tok-w","action":"extend","episode_id":2005,"note":"অসুস্থ","days":7})"},
      {"get_editor_tasks.php", [] { return W::getEditorTasks(); }, R"({"token":"tok-w"})"},
      {"workflow_action.php", [] { return W::editorDone(2003); },
       R"({"token":"tok-w","action":"editor_done","episode_id":2003})"},
      {"workflow_action.php", [] { return W::sendToEditor(1009, QStringLiteral("বানান দেখুন")); },
       R"({"token":"tok-w","action":"send_to_editor","episode_id":1009,"message":"বানান দেখুন"})"},
      {"workflow_action.php", [] { return W::sendToContentManager(1009); },
       R"({"token":"tok-w","action":"send_to_cm","episode_id":1009})"},
      {"workflow_action.php", [full] { return W::sendToContentManager(1009, full); },
       R"({"token":"tok-w","action":"send_to_cm","episode_id":1009,"written_quality":7.0,"story_plot":8.5,)"
       R"("originality":6.0,"reader_engagement":9.0,"reading_experience":10.0,"length_words":2400,)"
       R"("paid_content":false,"reviewer_note":"ভালো"})"},
      {"review_action.php",
       [] {
         // Price, reason and mode are passed in that order but sent as mode, price, reason. Reason
         // and mode are both texts, so the compiler would accept them swapped; only the body shows
         // the mix-up.
         return W::approveWithPricing(2004, 120, QStringLiteral("মানসম্পন্ন"), QStringLiteral("একক বিক্রি"));
       },
       R"({"token":"tok-w","action":"approve","episode_id":2004,"pricing_type":"একক বিক্রি","price":120,)"
       R"("price_reason":"মানসম্পন্ন"})"},
      {"set_story_pricing.php", [] { return W::setStoryPricing(90, QStringLiteral("একক বিক্রি"), 104); },
       R"({"token":"tok-w","story_id":104,"pricing_type":"একক বিক্রি","price":90,"price_reason":""})"},
      {"get_staff_work_report.php",
       [] {
         // The empty search still goes out as "", between the role and the period.
         return W::getStaffWorkReport(QStringLiteral("reviewer"), QString(), QStringLiteral("month"),
                                      QStringLiteral("2026-01"));
       },
       R"({"token":"tok-w","role":"reviewer","search":"","period":"month","date":"2026-01"})"},
      {"get_story_details.php", [] { return W::getStoryCardDetails(101); },
       R"({"token":"tok-w","story_id":101,"public_view":true})"},
      {"get_writer_dashboard.php", [] { return W::getWriterDashboard(); }, R"({"token":"tok-w"})"},
      {"get_marketing_images.php",
       [] {
         // Status and use are neighbouring texts as well. Different words are given for them, so
         // an exchange of the two would change the body.
         return W::getMarketingImages(1, QStringLiteral("বাঘ"), QStringLiteral("approved"),
                                      QStringLiteral("unused"));
       },
       R"({"token":"tok-w","page":1,"search":"বাঘ","status":"approved","used":"unused"})"},
      {"set_marketing_used.php",
       [] {
         return W::setMarketingUsed({101, 104}, true);
       },
       R"({"token":"tok-w","story_ids":[101,104],"used":true})"},
      {"social_summary.php", [] { return W::listSocialSummaries(QStringLiteral("pending"), 0, QString()); },
       R"({"token":"tok-w","action":"list","page":0,"search":"","filter":"pending"})"},
      {"social_summary.php",
       [] { return W::listSocialWrite(QStringLiteral("todo"), 3, QStringLiteral("চা")); },
       R"({"token":"tok-w","action":"write_list","page":3,"search":"চা","filter":"todo"})"},
      {"social_summary.php", [] { return W::getSocialSummary(101); },
       R"({"token":"tok-w","action":"get","story_id":101})"},
      {"social_summary.php", [] { return W::saveSocialSummary(101, QStringLiteral("নদীর গল্প")); },
       R"({"token":"tok-w","action":"save","story_id":101,"summary":"নদীর গল্প"})"},
      {"social_summary.php", [] { return W::markSocialPosted(false, 101); },
       R"({"token":"tok-w","action":"mark_posted","story_id":101,"posted":false})"},
      {"writer_revision_reply.php",
       [] { return RevisionNotesApi::reply(2005, QStringLiteral("  ঠিক করেছি \n")); },
       R"({"token":"tok-w","episode_id":2005,"reply":"ঠিক করেছি"})"},
  };
  Net net;
  wfSignIn();
  // Chosen to show that a reply is handed on unchanged: the nested list holds both 1 and 2.0, and
  // the dump must give 2.0 back, not 2.
  const QByteArray reply = R"({"success":true,"message":"হয়েছে","n":[1,2.0]})";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body.toStdString());
    // Clears the requests of the previous row, so the count below is exactly the number this
    // operation sent.
    net.fs.reset();
    net.fs.fallback([reply](const FakeRequest&) { return FakeResponse::json(reply); });
    const ApiReply r = wfCall(c.op);
    // Stops the test when nothing was sent, since taking the first element of an empty list is not
    // allowed. A count above one would mean that the operation repeated its request or made
    // another.
    ASSERT_EQ(net.fs.requests().size(), 1);
    const FakeRequest& req = net.fs.requests().first();
    EXPECT_EQ(req.path, QStringLiteral("/api/") + c.endpoint);
    EXPECT_EQ(req.body, c.body);  // byte for byte: order, integers, reals, booleans
    EXPECT_EQ(req.header("content-type"), "application/json; charset=utf-8");
    EXPECT_EQ(json::dump(r.data), reply);
  }

  // A guest sends a null token.
  sessionToken.reset();
  // Token and user are separate globals, so signing out by hand means clearing both.
  sessionUser.reset();
  net.fs.reset();
  net.fs.fallback([reply](const FakeRequest&) { return FakeResponse::json(reply); });
  wfCall([] { return WorkflowApi::getReviewDeskStats(); });
  EXPECT_EQ(net.fs.requests().first().body, R"({"token":null})");
}

// Runs both services against all four answers, eight runs in total. A JSON object is returned as
// it came, whatever its status; an array, a page of HTML or no answer at all gives the service's
// own failure reply.
TEST(WorkflowApiFailures, RepliesAsSentOrTheirOwnFailureReply) {
  struct Case {
    const char* name;
    std::optional<FakeResponse> response;  // none: the network is down
    QByteArray answer;                     // as sent; empty: the failure reply
  };
  const QList<Case> cases = {
      {"a 500 with a JSON object", FakeResponse::json(R"({"success":false,"message":"সার্ভারে সমস্যা"})", 500),
       R"({"success":false,"message":"সার্ভারে সমস্যা"})"},
      {"a JSON array", FakeResponse::json("[1,2]"), ""},
      {"an HTML page", FakeResponse::text("<html>502</html>", 200), ""},
      {"network down", std::nullopt, ""},
  };
  const struct {
    const char* name;
    QString endpoint;
    std::function<QCoro::Task<ApiReply>()> op;
    QString offline;
  } services[] = {
      {"workflow", QStringLiteral("story_lock.php"),
       [] { return WorkflowApi::storyLock(QStringLiteral("heartbeat"), QStringLiteral("edit"), 103); },
       kWfOffline},
      {"revision notes", QStringLiteral("writer_revision_reply.php"),
       [] { return RevisionNotesApi::reply(2005, QStringLiteral("ঠিক করেছি")); },
       QStringLiteral("সংযোগ করা যাচ্ছে না।")},
  };
  for (const auto& s : services)
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(s.name) + ": " + c.name);
      // A new network for each pair, so taking it down in one run does not reach into the next.
      Net net;
      wfSignIn();
      if (c.response)
        net.fs.on(s.endpoint, *c.response);
      else
        net.networkDown();
      const ApiReply r = wfCall(s.op);
      if (!c.answer.isEmpty()) {
        // The success flag of this object is false too, so comparing the whole dump is what tells
        // the server's own reply from one made up on this side.
        EXPECT_EQ(json::dump(r.data), c.answer);
        continue;
      }
      // The failure reply holds just two keys, the flag and the message. A caller that looks for
      // other data in it finds none.
      EXPECT_EQ(r.data.size(), 2u);
      EXPECT_FALSE(r.success());
      // The hint is a global that changes with each failure, so it must be read after the call, as
      // here.
      EXPECT_EQ(r.message(), s.offline + netErrorHint);
      if (!c.response) {
        // The hint brings its own leading space and bracket, which is why it can be joined
        // straight to the offline text.
        EXPECT_TRUE(netErrorHint.startsWith(QStringLiteral(" ["))) << netErrorHint.toStdString();
      }
    }
}

// ---- the record ----

Json wfRecord(const char* text) { return *json::parse(QByteArray(text)); }

// The status is looked at first: needs_revision, approved and rejected each name their tab
// whatever the stage, so an approved episode still at the editor stage is under "approved". For
// other statuses the stage decides, and only the exact texts "editor" and "cm" count. The rest
// falls to "reviewer", including missing keys, "CM" in capitals and a pending episode at the stage
// "writer", because the writer's tab is reached through the status alone.
TEST(ReviewEpisodeRecord, TabKeyForEveryStageAndStatus) {
  const struct {
    const char* record;
    const char* tab;
  } cases[] = {
      {R"({})", "reviewer"},
      {R"({"episode_status":null,"workflow_stage":null})", "reviewer"},
      {R"({"episode_status":"needs_revision","workflow_stage":"editor"})", "writer"},
      {R"({"episode_status":"approved","workflow_stage":"editor"})", "approved"},
      {R"({"episode_status":"approved","workflow_stage":"cm"})", "approved"},
      {R"({"episode_status":"rejected","workflow_stage":"cm"})", "rejected"},
      {R"({"episode_status":"pending","workflow_stage":"writer"})", "reviewer"},
      {R"({"episode_status":"pending","workflow_stage":"editor"})", "editor"},
      {R"({"workflow_stage":"cm"})", "cm"},
      {R"({"episode_status":"pending","workflow_stage":"CM"})", "reviewer"},
      {R"({"episode_status":"odd","workflow_stage":"editor"})", "editor"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(tabKeyFor(wfRecord(c.record)), QString::fromLatin1(c.tab)) << c.record;
}

TEST(ReviewEpisodeRecord, PricingModeFlagsAndNumbers) {
  // The single-sale flag matters only when the story is paid: a free story with the flag set stays
  // free. The number 1 and the text "1" both count, but JSON true does not, so that row remains
  // plain paid.
  const struct {
    const char* record;
    const char* mode;
  } modes[] = {
      {R"({})", "ফ্রি"},
      {R"({"pricing_type":"ফ্রি","is_single_sale":1})", "ফ্রি"},
      {R"({"pricing_type":"পেইড","is_single_sale":1})", "একক বিক্রি"},
      {R"({"pricing_type":"পেইড","is_single_sale":"1"})", "একক বিক্রি"},
      {R"({"pricing_type":"পেইড","is_single_sale":true})", "পেইড"},
      {R"({"pricing_type":"পেইড","is_single_sale":0})", "পেইড"},
      {R"({"pricing_type":"পেইড"})", "পেইড"},
  };
  for (const auto& c : modes)
    EXPECT_EQ(ReviewEpisode(wfRecord(c.record)).pricingMode(), QString::fromUtf8(c.mode)) << c.record;

  // A flag counts when its text is "1"; only the pause also takes true.
  const struct {
    // A raw JSON token, quotes included, pasted into the record below. This keeps 1, "1" and true
    // apart, which a C++ value would blur.
    const char* value;
    bool flag;
    bool paused;
  } flags[] = {{"1", true, true},           {R"("1")", true, true},   {"true", false, true},
               {R"("true")", false, false}, {"0", false, false},      {"null", false, false},
               {"1.0", false, false},       {R"(" 1")", false, false}};
  for (const auto& f : flags) {
    const QByteArray v(f.value);
    // The same token goes under both keys, so one record shows where the two readers differ: true
    // sets the pause but not the editor's flag, whereas the text "true" sets neither.
    const ReviewEpisode ep(*json::parse("{\"editor_done\":" + v + ",\"revision_paused\":" + v + "}"));
    EXPECT_EQ(ep.editorDone(), f.flag) << f.value;
    EXPECT_EQ(ep.revisionPaused(), f.paused) << f.value;
  }

  // The evaluation form is required unless the key says otherwise.
  EXPECT_TRUE(ReviewEpisode(wfRecord(R"({})")).evalRequired());
  // A missing key and 1 both require the form; the text "0" lifts it. A record without the key is
  // thus held to the stricter rule.
  EXPECT_TRUE(ReviewEpisode(wfRecord(R"({"eval_required":1})")).evalRequired());
  EXPECT_FALSE(ReviewEpisode(wfRecord(R"({"eval_required":"0"})")).evalRequired());
  // Presence decides here, not the number: a null id means no evaluation, an id of 0 means there
  // is one, and the story level alone is enough even without an id.
  EXPECT_FALSE(ReviewEpisode(wfRecord(R"({"evaluation_id":null})")).hasEvaluation());
  EXPECT_TRUE(ReviewEpisode(wfRecord(R"({"evaluation_id":0})")).hasEvaluation());
  EXPECT_TRUE(ReviewEpisode(wfRecord(R"({"eval_story_level":"1"})")).hasEvaluation());

  // Numbers come from their text; a price of 0, "0" or "" is no price.
  for (const char* price : {R"({"book_price":0})", R"({"book_price":"0"})", R"({"book_price":""})"})
    EXPECT_EQ(ReviewEpisode(wfRecord(price)).bookPrice(), 0) << price;
  // The same reader takes ids and prices written as text or as numbers, so "1009" and 106 both
  // come out as integers.
  const ReviewEpisode ids(wfRecord(R"({"episode_id":"1009","story_id":106,"book_price":"120"})"));
  EXPECT_EQ(ids.episodeId(), 1009);
  EXPECT_EQ(ids.storyId(), 106);
  EXPECT_EQ(ids.bookPrice(), 120);
  // The text is read as a whole number or not at all: nothing is truncated into another episode.
  const struct {
    // 7.9 gives 0 and not 7, both as a number and as text. Spaces around the digits are accepted
    // (" 12 " gives 12) and so is a minus sign, but Bengali digits are not read as an id and give
    // 0.
    const char* value;
    qint64 want;
  } numbers[] = {{R"("7.9")", 0}, {"7.9", 0},        {R"("12.5")", 0}, {R"("০৭")", 0}, {R"("")", 0},
                 {"null", 0},     {R"(" 12 ")", 12}, {R"("-3")", -3},  {"12", 12}};
  for (const auto& n : numbers) {
    const ReviewEpisode ep(*json::parse(QByteArray("{\"episode_id\":") + n.value + "}"));
    EXPECT_EQ(ep.episodeId(), n.want) << n.value;
  }
}

// The role is read from the shared session user at each call, so the test changes that global and
// asks again. With nobody signed in the role is empty, and all four checks must refuse it.
TEST(ReviewEpisodeRecord, RolesAndTheSignedOutRole) {
  sessionUser.reset();
  EXPECT_EQ(currentRole(), QString());
  for (const auto& check : {isApproverRole, isDeskBossRole, isReviewerRole, isContentManagerRole})
    EXPECT_FALSE(check(currentRole()));
  // A signed-in user whose role is null is treated like a guest: the role is empty, not the text
  // "null".
  sessionUser = SessionUser(wfRecord(R"({"id":1,"role":null})"));
  EXPECT_EQ(currentRole(), QString());
  const struct {
    // The checks overlap: a content manager is an approver like both admins, but not a desk boss.
    // Editor and writer pass none of the four, so a screen for them cannot be guarded by these
    // checks.
    const char* role;
    bool approver, boss, reviewer, cm;
  } roles[] = {{"admin", true, true, false, false},           {"sub_admin", true, true, false, false},
               {"content_manager", true, false, false, true}, {"reviewer", false, false, true, false},
               {"editor", false, false, false, false},        {"writer", false, false, false, false}};
  for (const auto& r : roles) {
    sessionUser = SessionUser(Json{{"id", 1}, {"role", r.role}});
    const QString role = currentRole();
    EXPECT_EQ(isApproverRole(role), r.approver) << r.role;
    EXPECT_EQ(isDeskBossRole(role), r.boss) << r.role;
    EXPECT_EQ(isReviewerRole(role), r.reviewer) << r.role;
    EXPECT_EQ(isContentManagerRole(role), r.cm) << r.role;
  }
  // The session outlives the test, so it is cleared here to keep the last role out of the tests
  // that run after this one.
  sessionUser.reset();
}

// ---- the sample service ----

struct WfSample : nettest::SampleFixture {
  // The lapse time is a process-wide setting. Restoring it in the destructor also covers a test
  // that an ASSERT ends early; otherwise later lock tests would run with the short time.
  ~WfSample() { sample::setStoryLockLapseMs(std::nullopt); }
  // Signs in through the sample service, so the following calls are made as this person. A fatal
  // failure in here ends only this function and not the calling test; the email in the message
  // tells which login was the cause.
  void as(const char* email, const char* password) {
    ASSERT_TRUE(login(QString::fromLatin1(email), QString::fromLatin1(password)).success()) << email;
  }
  // Reads the record straight from the sample data, past the API and its role checks, so a test
  // can look at it whoever is signed in. The context is made anew for each read, and an unknown
  // episode gives a null value.
  Json record(qint64 episodeId) {
    SampleContext ctx(SampleService::defaultDataDir());
    return sample::reviewEpisode(ctx, episodeId).value_or(Json());
  }
};

// Walks one lock through its life: taken by the reviewer, refused to the manager, lapsed, taken by
// the manager and then lost to the reviewer. Time moves only through the clock's advance, so the
// test never waits.
TEST(WorkflowSample, AReviewLockShowsItsHolderAndLapsesWithoutBeats) {
  WfSample s;
  // Story 106 is the one that episode 1009 belongs to: the lock is taken on the story, yet its
  // holder is read from the episode's record.
  const auto lock = [](const char* action) {
    return wfCall([action] {
      return WorkflowApi::storyLock(QString::fromLatin1(action), QStringLiteral("review"), 106);
    });
  };
  s.as("reviewer@vellumo.test", "reviewer123");
  const ApiReply mine = lock("acquire");
  EXPECT_TRUE(mine.success());
  EXPECT_EQ(asText(s.record(1009)["review_locked_by"]), QStringLiteral("আরিফ হোসেন"));
  EXPECT_EQ(asInt(s.record(1009)["review_locked_by_id"]), 4);

  s.as("content_manager@vellumo.test", "content123");
  const ApiReply refused = lock("acquire");
  EXPECT_FALSE(refused.success());
  // A refusal for a held lock carries more than a message: the flag and the holder's name let the
  // caller say who has the story.
  EXPECT_EQ(refused["locked"], Json(true));
  EXPECT_EQ(asText(refused["locked_by"]), QStringLiteral("আরিফ হোসেন"));
  // The edit lock of the same story is another lock.
  EXPECT_TRUE(wfCall([] {
                return WorkflowApi::storyLock(QStringLiteral("acquire"), QStringLiteral("edit"), 106);
              }).success());

  // Three minutes without a beat: the lock lapses and the manager may take the story.
  Clock::advance(3 * 60 * 1000 - 1000);
  EXPECT_EQ(asText(lock("acquire")["locked_by"]), QStringLiteral("আরিফ হোসেন"));
  Clock::advance(1000);
  EXPECT_TRUE(lock("acquire").success());

  // The reviewer's next beat finds the story taken.
  s.as("reviewer@vellumo.test", "reviewer123");
  // A beat only renews a lock that is still one's own. It does not win back one that has passed to
  // somebody else, and the reply names the new holder.
  const ApiReply beat = lock("heartbeat");
  EXPECT_FALSE(beat.success());
  EXPECT_EQ(beat["locked"], Json(true));
  EXPECT_EQ(asText(beat["locked_by"]), QStringLiteral("মাহবুবা রহমান"));
}

TEST(WorkflowSample, BeatsKeepALockAndAReleaseFreesIt) {
  WfSample s;
  // Two seconds instead of the usual three minutes, set before the lock is taken.
  sample::setStoryLockLapseMs(2'000);
  s.as("editor@vellumo.test", "editor123");
  const auto edit = [](const char* action) {
    return wfCall([action] {
      return WorkflowApi::storyLock(QString::fromLatin1(action), QStringLiteral("edit"), 103);
    });
  };
  ASSERT_TRUE(edit("acquire").success());
  // Each beat comes 1500 ms after the last, inside the limit of 2000. Together that is 4500 ms,
  // more than twice the limit, so the lock can only have survived because every beat started the
  // time again.
  for (int i = 0; i < 3; ++i) {
    Clock::advance(1'500);
    EXPECT_TRUE(edit("heartbeat").success()) << i;
  }
  s.as("admin@vellumo.test", "admin123");
  EXPECT_EQ(asText(edit("acquire")["locked_by"]), QStringLiteral("নাসরিন হক"));
  EXPECT_TRUE(edit("release").success());  // not the holder's: nothing changes
  // The release before this reported success to somebody who does not hold the lock. This attempt
  // shows that the editor's lock is nevertheless still in place.
  EXPECT_FALSE(edit("acquire").success());
  s.as("editor@vellumo.test", "editor123");
  EXPECT_TRUE(edit("release").success());
  // After the holder's own release the name is gone from the record at once, without waiting for
  // the lapse.
  EXPECT_EQ(asText(s.record(2003)["edit_locked_by"]), QString());
  s.as("admin@vellumo.test", "admin123");
  EXPECT_TRUE(edit("acquire").success());

  // Readers and writers take no locks; an unknown kind or story is refused.
  s.as("writer@vellumo.test", "writer123");
  EXPECT_FALSE(edit("acquire").success());
  s.as("reviewer@vellumo.test", "reviewer123");
  EXPECT_FALSE(wfCall([] {
                 return WorkflowApi::storyLock(QStringLiteral("acquire"), QStringLiteral("x"), 103);
               }).success());
  EXPECT_FALSE(wfCall([] {
                 return WorkflowApi::storyLock(QStringLiteral("acquire"), QStringLiteral("review"), 9);
               }).success());
}

TEST(WorkflowSample, TheSampleRecordsFillEveryTab) {
  WfSample s;
  SampleContext ctx(SampleService::defaultDataDir());
  // Counts the records under each tab. A tab without records has no entry, and the lookup then
  // gives 0, so an empty tab fails the check below instead of being passed over.
  QMap<QString, int> tabs;
  for (const Json& r : sample::reviewEpisodes(ctx)) {
    ++tabs[tabKeyFor(r)];
    EXPECT_FALSE(asText(json::at(r, "story_title")).isEmpty());
  }
  for (const QString& tab : rv::kTabKeys) EXPECT_GT(tabs.value(tab), 0) << tab.toStdString();
  const Json back = s.record(2001);
  EXPECT_TRUE(ReviewEpisode(back).editorDone());
  EXPECT_EQ(asText(json::at(back, "stage_since")).size(), 19);
}

// The steps build on each other and on the signed-in role. Episode 1009 goes from reviewer to
// editor, back, on to the content manager and to approval; 2002 takes the path with an evaluation
// and is then sent back to its writer. Moving a step changes the stage that the next one starts
// from.
TEST(WorkflowSample, StageActionsMoveAnEpisodeThroughThePipeline) {
  WfSample s;
  s.as("reviewer@vellumo.test", "reviewer123");
  EXPECT_TRUE(
      wfCall([] { return WorkflowApi::sendToEditor(1009, QStringLiteral("যতিচিহ্ন দেখুন")); }).success());
  EXPECT_EQ(tabKeyFor(s.record(1009)), QStringLiteral("editor"));
  s.as("editor@vellumo.test", "editor123");
  // The editor's work ends at the reviewer again, not at the content manager. The flag checked
  // below is what tells this second visit from the first, since the tab is the same.
  EXPECT_TRUE(wfCall([] { return WorkflowApi::editorDone(1009); }).success());
  EXPECT_EQ(tabKeyFor(s.record(1009)), QStringLiteral("reviewer"));
  EXPECT_TRUE(ReviewEpisode(s.record(1009)).editorDone());

  // A free story needs no evaluation: its bare final review goes through.
  s.as("reviewer@vellumo.test", "reviewer123");
  EXPECT_FALSE(ReviewEpisode(s.record(1009)).evalRequired());
  EXPECT_TRUE(wfCall([] { return WorkflowApi::sendToContentManager(1009); }).success());
  EXPECT_EQ(tabKeyFor(s.record(1009)), QStringLiteral("cm"));
  // A paid story's first summary needs one: a bare final review is refused, one with scores goes through,
  // its Q lifted over the floating-point edge (the weighted sum 7.575 lands at 7.57499… unnudged).
  EXPECT_TRUE(ReviewEpisode(s.record(2002)).evalRequired());
  EXPECT_FALSE(wfCall([] { return WorkflowApi::sendToContentManager(2002); }).success());
  // Scores may have halves. The story plot is read back as given, while the weighted value is
  // worked out by the service and rounded to two places.
  ReviewEvaluation e;
  e.writtenQuality = 7;
  e.storyPlot = 8;
  e.originality = 6.5;
  e.readerEngagement = 7.5;
  e.readingExperience = 9;
  e.paidContent = true;
  EXPECT_TRUE(wfCall([e] { return WorkflowApi::sendToContentManager(2002, e); }).success());
  const Json atCm = s.record(2002);
  EXPECT_EQ(tabKeyFor(atCm), QStringLiteral("cm"));
  EXPECT_DOUBLE_EQ(asDouble(json::at(atCm, "story_plot")), 8);
  EXPECT_DOUBLE_EQ(asDouble(json::at(atCm, "weighted_q")), 7.58);
  EXPECT_TRUE(ReviewEpisode(atCm).evalPaidContent());

  // Only approvers approve; the price and mode land on the record and the story.
  EXPECT_FALSE(wfCall([] {
                 return WorkflowApi::approveWithPricing(1009, 80, {}, QStringLiteral("একক বিক্রি"));
               }).success());
  s.as("content_manager@vellumo.test", "content123");
  // The manager has the right role, but a single sale with a price of 0 and no reason is turned
  // down. The episode must stay open, because the next call approves the same one.
  EXPECT_FALSE(wfCall([] {
                 return WorkflowApi::approveWithPricing(1009, 0, {}, QStringLiteral("একক বিক্রি"));
               }).success());
  EXPECT_TRUE(wfCall([] {
                return WorkflowApi::approveWithPricing(1009, 80, QStringLiteral("ভালো মান"),
                                                       QStringLiteral("একক বিক্রি"));
              }).success());
  // Read after the approval, as the wrapper holds the record it was given: one made earlier would
  // still show the old stage and price.
  const ReviewEpisode done(s.record(1009));
  EXPECT_EQ(tabKeyFor(done.data), QStringLiteral("approved"));
  EXPECT_EQ(done.pricingMode(), QStringLiteral("একক বিক্রি"));
  EXPECT_EQ(done.bookPrice(), 80);

  // Sent back to the writer, who answers the reviewer.
  s.as("reviewer@vellumo.test", "reviewer123");
  EXPECT_TRUE(wfCall([] {
                // The episode stands at the content manager's stage when the reviewer asks for the
                // revision. The tab still becomes the writer's, because the new status outranks
                // the stage.
                return ApiService::reviewAction(QStringLiteral("request_revision"), 2002, std::nullopt,
                                                QStringLiteral("শেষটা বদলান"));
              }).success());
  EXPECT_EQ(tabKeyFor(s.record(2002)), QStringLiteral("writer"));
  s.as("writer@vellumo.test", "writer123");
  EXPECT_FALSE(wfCall([] {
                 return RevisionNotesApi::reply(2002, QStringLiteral("বদলেছি"));
               }).success());  // not theirs
  // The spaces around the reply do not reach the record, so the text read back below is the bare
  // word.
  EXPECT_TRUE(wfCall([] { return RevisionNotesApi::reply(2005, QStringLiteral(" বদলেছি ")); }).success());
  EXPECT_EQ(asText(s.record(2005)["writer_reply"]), QStringLiteral("বদলেছি"));
  const ApiReply dash = wfCall([] { return WorkflowApi::getWriterDashboard(); });
  EXPECT_TRUE(dash.success());
  EXPECT_TRUE(dash["stats"].is_object());
  EXPECT_EQ(dash["stories"].size(), 6u);
}

TEST(WorkflowSample, TheFullEpisodeCarriesItsPolicyAndTheWritersChangeNote) {
  WfSample s;
  s.as("content_manager@vellumo.test", "content123");
  const ApiReply cm = wfCall([] { return WorkflowApi::getReviewEpisode(2004); });
  ASSERT_TRUE(cm.success());
  // A reference into the reply, not a copy, so the reply has to stay alive as long as the episode
  // is read.
  const Json& ep = cm["episode"];
  EXPECT_FALSE(asText(json::at(ep, "content")).isEmpty());
  EXPECT_EQ(asText(json::at(ep, "writer_change_note")).isEmpty(), false);
  EXPECT_EQ(asText(json::at(ep, "writer_changed_at")).size(), 19);
  EXPECT_EQ(asText(json::at(json::at(ep, "price_policy"), "type_label")), QStringLiteral("উপন্যাস"));
  EXPECT_EQ(asText(cm["now_bd"]).size(), 19);
  // An id that no episode has gives a reply without success, so the caller can treat it like any
  // other refusal.
  EXPECT_EQ(wfCall([] { return WorkflowApi::getReviewEpisode(999999); }).success(), false);

  // Another reviewer holds the lost manuscript's story for the whole run.
  s.as("reviewer@vellumo.test", "reviewer123");
  const ApiReply refused =
      wfCall([] { return WorkflowApi::storyLock(QStringLiteral("acquire"), QStringLiteral("review"), 110); });
  EXPECT_EQ(refused["locked"], Json(true));
  EXPECT_EQ(asText(refused["locked_by"]), QStringLiteral("রুমানা আক্তার"));

  // The writer's own change of the story's details reaches the workspace as a note; a reader's
  // request for the episode is refused.
  s.as("writer@vellumo.test", "writer123");
  EXPECT_FALSE(wfCall([] { return WorkflowApi::getReviewEpisode(2001); }).success());
  // Changes the title and the summary of story 101, whose episode is 2001. The note read back
  // below names exactly these two fields in this order, and it is written by the service, not sent
  // by the writer.
  EXPECT_TRUE(wfCall([] {
                return StoryInfoApi::update(
                    {{QStringLiteral("story_title"), QStringLiteral("নদীর ওপারে ভোর")},
                     {QStringLiteral("summary"), QStringLiteral("নতুন সারসংক্ষেপ")}},
                    101);
              }).success());
  const Json back = s.record(2001);
  EXPECT_EQ(asText(back["writer_change_note"]), QStringLiteral("লেখক বদলেছেন: শিরোনাম, সারসংক্ষেপ"));
  EXPECT_EQ(asText(back["writer_changed_at"]).size(), 19);
}

// Story 104 is priced through its own id, but the result is read from episode 2004. The refused
// attempt comes first, so that the price found after it must be the one from the sample data.
TEST(WorkflowSample, PricingKeepsTheReasonAndTheRangeOfThePolicy) {
  WfSample s;
  s.as("content_manager@vellumo.test", "content123");
  const ApiReply refused = wfCall([] {
    return WorkflowApi::setStoryPricing(150, QStringLiteral("একক বিক্রি"), 104, QStringLiteral("বড় বই"));
  });
  EXPECT_FALSE(refused.success());
  EXPECT_EQ(refused.message(), QStringLiteral("দাম ৳৫ থেকে ৳১০০ এর মধ্যে হতে হবে।"));
  // 150 lies above the upper end of 100, and the stored price is still 90: a refused price is
  // neither saved nor cut down to the limit.
  EXPECT_EQ(asInt(s.record(2004)["book_price"]), 90);
  EXPECT_TRUE(wfCall([] {
                return WorkflowApi::setStoryPricing(45, QStringLiteral("একক বিক্রি"), 104,
                                                    QStringLiteral("সিরিজ এখনো চলছে"));
              }).success());
  const ReviewEpisode after(s.record(2004));
  EXPECT_EQ(after.bookPrice(), 45);
  EXPECT_EQ(after.pricingMode(), QStringLiteral("একক বিক্রি"));
  // The reason is sent as "price_reason" but kept in the record as "price_note", so a reader of
  // the record has to ask for the second name.
  EXPECT_EQ(after.text("price_note"), QStringLiteral("সিরিজ এখনো চলছে"));
}

}  // namespace
