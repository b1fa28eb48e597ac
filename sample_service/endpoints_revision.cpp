// The revision timer: stories sent back to their writers, each with its deadline clock across the
// colour bands (one paused with a reason, one ever published, one with a failed reminder), and the
// staff actions on them. What the demo staff change lives in memory for the run.
#include <QDateTime>
#include <map>

#include "core/bn_text.h"
#include "core/clock.h"
#include "endpoints.h"
#include "ledger.h"

namespace sample {
namespace {

// Answers the staff's timer requests from a fixed table, kEntries, and one in-memory TimerRun that
// holds what has changed. The first call to timerRun turns the table's ages into absolute send
// times, and from then on the time left falls with the app clock. secondsLeft works out that time,
// timerRow builds an episode's row from it, and the actions in revisionTimer change the maps that
// the next reading picks up. The mail log is put together on each request from kMailSeeds and the
// test mails staff have added. resetRevisionState drops all changes, and the next call starts from
// the table again.
constexpr qint64 kDay = 86400;
constexpr qint64 kWindow = 14 * kDay;

// Seed data that stays constant; changes go into TimerRun under episodeId. writerName is only a
// fallback for timerWriter, and an empty writerEmail keeps the address blank even where the
// records hold one.
struct TimerEntry {
  qint64 episodeId;
  qint64 storyId;
  const char* subtitle;
  const char* content;
  // An age counted back from the start of the run, not a date: 12 days 5 hours leaves 1 day 19
  // hours of the 14-day window.
  qint64 sentSecsAgo;
  bool everPublished;
  const char* sentBy;
  const char* comment;
  const char* pauseNote;  // non-null: paused
  const char* writerName;
  const char* writerEmail;
};

const TimerEntry kEntries[] = {
    {3001, 106, "চতুর্থ পর্ব: ভোরের মিছিল",
     "ভোরের আলো তখনো পুরো ফোটেনি। শহরের মোড়ে মোড়ে মানুষের ভিড় জমতে শুরু করেছে।", 12 * kDay + 5 * 3600, false,
     "মাহবুবা রহমান", "শেষ অনুচ্ছেদে সময়ের হিসাব মিলছে না — একবার দেখে নিন।", nullptr, "সুমন চৌধুরী",
     "suman.writer@vellumo.test"},
    {3002, 111, "দ্বিতীয় পর্ব: রাত তিনটার কল", "ফোনটা বাজল ঠিক তিনটায়। ওপাশে কেউ কথা বলল না, শুধু নিঃশ্বাসের শব্দ।",
     9 * kDay + 2 * 3600, false, "দিলরুবা ইসলাম", "সংলাপগুলো একটু বেশি লম্বা; পাঠকের দম বন্ধ হয়ে আসে।", nullptr,
     "রফিকুল ইসলাম", "rafiq.islam@lekhok.example"},
    {3003, 113, "পঞ্চম পর্ব: নীল খামের রহস্য", "মিতুল খামটা আলোর দিকে ধরল। ভেতরে একটা পুরোনো ছবি আর একটা চাবি।",
     4 * kDay, true, "মাহবুবা রহমান", "", nullptr, "অনন্যা দাস", "ananya.das@lekhok.example"},
    {3004, 112, "তৃতীয় পর্ব: কাঁটাতারের গান", "সীমান্তের কাঁটাতারে বাতাস লেগে অদ্ভুত এক সুর ওঠে।", 9 * kDay, false,
     "দিলরুবা ইসলাম", "বানানের ভুলগুলো ঠিক করে আবার পাঠান।", "লেখক অসুস্থ — ইমেইলে জানিয়েছেন", "মেহেরুন নেসা",
     "meherun.nesa@lekhok.example"},
    {3005, 114, "প্রথম পর্ব: লালবাগের গলি",
     "লালবাগের সরু গলিতে সন্ধ্যা নামে তাড়াতাড়ি। সেখানেই প্রথম লাশটা পাওয়া যায়।", 12 * kDay + 20 * 3600, false,
     "মাহবুবা রহমান", "শুরুটা জোরালো, কিন্তু খুনির ইঙ্গিত খুব আগেই দিয়ে ফেলেছেন।", nullptr, "Rafiqul Islam",
     "RAFIQ.DHAKA@lekhok.example"},
    {3006, 108, "দ্বিতীয় পর্ব: জানালার চিঠি", "জানালার কার্নিশে রাখা চিঠিটা কেউ ছোঁয়নি তিন দিন।", 8 * kDay, false,
     "দিলরুবা ইসলাম", "", nullptr, "মেহেরুন নেসা", ""},
};

// An id in pausedLeft is what makes an episode paused, and pausedAt and pauseNotes must be filled
// and erased along with it. A missing id in extraSecs or returned reads as zero or false, so those
// two need no seeding.
struct TimerRun {
  bool started = false;
  qint64 startSecs = 0;                                 // the app clock when the run began, in seconds
  std::map<qint64, qint64> sentSecs;                    // episode → when it was sent (seconds)
  std::map<qint64, qint64> extraSecs;                   // episode → deadline pushed back by
  std::map<qint64, qint64> pausedLeft;                  // episode → seconds left when paused
  std::map<qint64, qint64> pausedAt;                    // episode → when paused (seconds)
  std::map<qint64, QString> pauseNotes;                 // episode → reason
  std::map<qint64, bool> returned;                      // episode → back with the reviewer
  std::map<qint64, std::pair<QString, QString>> texts;  // episode → corrected subtitle and text
  std::vector<Json> testMails;                          // test mails staff sent themselves, newest first
};

qint64 timerNowSecs() { return Clock::nowMs() / 1000; }

// Gives the state without seeding it. The reset uses this one, since timerRun would first fill the
// state that is about to be dropped.
TimerRun& timerRunState() {
  static TimerRun run;
  return run;
}

// Seeds the run on first use and again after a reset. Reads of the state must come through here:
// with sentSecs still empty, a send time would read as 0 and put the deadline in January 1970.
TimerRun& timerRun() {
  TimerRun& run = timerRunState();
  if (!run.started) {
    run.started = true;
    run.startSecs = timerNowSecs();
    for (const TimerEntry& e : kEntries) {
      run.sentSecs[e.episodeId] = run.startSecs - e.sentSecsAgo;
      if (e.pauseNote) {
        // Episode 3004 was sent back 9 days before the run starts, so it is frozen with 14 - 9 = 5
        // days left.
        run.pausedLeft[e.episodeId] = kWindow - e.sentSecsAgo;
        run.pausedAt[e.episodeId] = run.startSecs - 2 * kDay;
        run.pauseNotes[e.episodeId] = QString::fromUtf8(e.pauseNote);
      }
    }
  }
  return run;
}

// The six-hour shift is for display only; all sums in this code stay in unshifted epoch seconds.
QString timerStamp(qint64 secs) {
  return QDateTime::fromSecsSinceEpoch(secs, Qt::UTC)
      .addSecs(6 * 3600)
      .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Who the story's writer is, and the address mail reaches them at: the records' person (the entry's
// address is kept blank where the writer left none).
std::pair<QString, QString> timerWriter(SampleContext& ctx, const TimerEntry& e) {
  // The table's own name and address are used only if the story or its writer is not found in the
  // records.
  for (const Json& s : sampleStories(ctx))
    if (idOf(s) == e.storyId)
      if (const auto p = ledger::person(ctx, asInt(json::at(s, "writer_user_id"))))
        return {p->name, QString::fromUtf8(e.writerEmail).isEmpty() ? QString() : p->email};
  return {QString::fromUtf8(e.writerName), QString::fromUtf8(e.writerEmail)};
}

// The pointer leads into the static table, so it stays valid for the whole run. Null means the id
// is not one of the timer's.
const TimerEntry* timerEntry(qint64 episodeId) {
  for (const TimerEntry& e : kEntries)
    if (e.episodeId == episodeId) return &e;
  return nullptr;
}

// A paused episode returns its frozen figure, untouched by the clock and by extraSecs. Otherwise
// episode 3002, sent 9 days 2 hours ago, has 4 days 22 hours left, and an extension of 3 days
// makes that 7 days 22 hours. Past the deadline the result is negative.
qint64 secondsLeft(const TimerEntry& e) {
  TimerRun& run = timerRun();
  if (auto p = run.pausedLeft.find(e.episodeId); p != run.pausedLeft.end()) return p->second;
  return run.sentSecs[e.episodeId] + kWindow + run.extraSecs[e.episodeId] - timerNowSecs();
}

Json timerRow(SampleContext& ctx, const TimerEntry& e) {
  TimerRun& run = timerRun();
  Json story = Json::object();
  for (const Json& s : sampleStories(ctx))
    if (idOf(s) == e.storyId) story = s;
  const qint64 left = secondsLeft(e);
  const bool paused = run.pausedLeft.count(e.episodeId) > 0;
  const qint64 sent = run.sentSecs[e.episodeId];
  Json row = Json::object();
  row["episode_id"] = e.episodeId;
  row["story_id"] = e.storyId;
  row["story_title"] = json::at(story, "story_title");
  row["genre"] = json::at(story, "genre");
  row["cover_url"] = json::at(story, "cover_url");
  row["author_name"] = json::at(story, "author_name");
  const auto [writerName, writerEmail] = timerWriter(ctx, e);
  row["writer_name"] = json::of(writerName);
  row["writer_email"] = json::of(writerEmail);
  row["paused"] = paused;
  row["ever_published"] = e.everPublished;
  // In days, 1 day 19 hours shows as 2. An episode one hour overdue shows 0, because integer
  // division cuts toward zero, and one 25 hours overdue shows -1.
  row["seconds_left"] = left;
  // Whole days, rounded up while time is left.
  row["days_left"] = left > 0 ? (left + kDay - 1) / kDay : left / kDay;
  row["sent_at"] = json::of(timerStamp(sent));
  row["last_revision_by"] = json::of(QString::fromUtf8(e.sentBy));
  // For a running clock this is a fixed moment; for a paused one it moves forward with the present
  // time.
  row["deadline_at"] = json::of(timerStamp(timerNowSecs() + left));
  if (paused) {
    row["paused_at"] = json::of(timerStamp(run.pausedAt[e.episodeId]));
    row["revision_pause_note"] = json::of(run.pauseNotes[e.episodeId]);
  }
  row["review_comment"] = json::of(QString::fromUtf8(e.comment));
  Json mails = Json::array();
  const qint64 since = timerNowSecs() - sent;
  // The mail entries are worked out from the clock on each call, not stored. Episode 3005 is
  // marked as failed here, in step with its seven-day entry in kMailSeeds.
  if (since > 7 * kDay) mails.push_back(Json{{"kind", "mail7"}, {"ok", e.episodeId != 3005}});
  // Since it depends on the time left now, an extension that lifts it above three days takes this
  // entry away again.
  if (!paused && left <= 3 * kDay) mails.push_back(Json{{"kind", "mail3"}, {"ok", true}});
  row["mails"] = mails;
  return row;
}

SampleReply timerList(SampleContext& ctx) {
  Json items = Json::array();
  qint64 urgent = 0, week = 0, paused = 0;
  for (const TimerEntry& e : kEntries) {
    // Episodes handed back to the reviewer drop out of the list and of all its figures.
    if (timerRun().returned[e.episodeId]) continue;
    const Json row = timerRow(ctx, e);
    const qint64 left = asInt(json::at(row, "seconds_left"));
    const bool isPaused = json::at(row, "paused").get<bool>();
    if (isPaused) ++paused;
    // Urgent is a part of week, overdue episodes fall in both, and paused ones in neither. The
    // untouched table gives a total of 6 at the start, with 2 urgent, 4 within the week and 1
    // paused.
    if (!isPaused && left <= 3 * kDay) ++urgent;
    if (!isPaused && left <= 7 * kDay) ++week;
    items.push_back(row);
  }
  Json summary = {{"total", qint64(items.size())}, {"urgent", urgent}, {"week", week}, {"paused", paused}};
  return SampleReply::ok(
      Json{{"items", items}, {"summary", summary}, {"now_bd", json::of(timerStamp(timerNowSecs()))}});
}

// ---- the reminder mail log --------------------------------------------------------------------------

// "২৪ ডিসেম্বর ২০২৬" in Bangladesh time.
QString mailDate(qint64 secs) {
  static const char* const kMonths[] = {"জানুয়ারি", "ফেব্রুয়ারি", "মার্চ",     "এপ্রিল",  "মে",     "জুন",
                                        "জুলাই",    "আগস্ট",     "সেপ্টেম্বর", "অক্টোবর", "নভেম্বর", "ডিসেম্বর"};
  // The shift must come before the date is taken: 20:00 UTC on 24 December is already 25 December
  // in Bangladesh. Months count from 1, hence the minus one in the array lookup below.
  const QDate d = QDateTime::fromSecsSinceEpoch(secs, Qt::UTC).addSecs(6 * 3600).date();
  return toBn(qint64(d.day())) + QLatin1Char(' ') + QString::fromUtf8(kMonths[d.month() - 1]) +
         QLatin1Char(' ') + toBn(qint64(d.year()));
}

QString mailSubject(bool three, const QString& title) {
  return three
             ? QStringLiteral("শেষ সুযোগ: \u201c") + title + QStringLiteral("\u201d ৩ দিন পর মুছে যাবে")
             : QStringLiteral("মনে করিয়ে দিচ্ছি: \u201c") + title + QStringLiteral("\u201d সংশোধনের অপেক্ষায়");
}

// Both reminders share the greeting and the closing; "three" switches the paragraph between them.
// The deadline arrives already formatted, and an empty comment leaves its paragraph out, as for
// episode 3006.
QString mailBody(bool three, const QString& name, const QString& title, const QString& deadline,
                 const QString& comment) {
  QString text = QStringLiteral("প্রিয় ") + name + QStringLiteral(",\n\n");
  if (three)
    text += QStringLiteral("আপনার গল্প \u201c") + title + QStringLiteral("\u201d সংশোধনের সময় প্রায় শেষ। ") +
            deadline + QStringLiteral(" এর মধ্যে সংশোধন করে না পাঠালে পর্বটি নিজে থেকেই মুছে যাবে।\n\n");
  else
    text += QStringLiteral("আপনার গল্প \u201c") + title +
            QStringLiteral("\u201d এক সপ্তাহ ধরে আপনার কাছে সংশোধনের অপেক্ষায় আছে। শেষ দিন: ") + deadline +
            QStringLiteral("।\n\n");
  if (!comment.isEmpty()) text += QStringLiteral("রিভিউয়ারের মন্তব্য: ") + comment + QStringLiteral("\n\n");
  text += QStringLiteral(
      "লেখকের পাতা থেকে পর্বটি খুলে সংশোধন করুন। কোনো প্রশ্ন থাকলে এই ইমেইলের উত্তর দিন।\n\n"
      "শুভেচ্ছা,\nভেলুমান সম্পাদনা দল");
  return text;
}

// episodeId must exist in kEntries, because mailRow uses the entry it finds without a null check.
struct MailSeed {
  qint64 episodeId;
  bool three;
  // Must agree with the entry's sentSecsAgo. Episode 3001 was sent back 12 days 5 hours ago, so
  // its seven-day mail is 5 days 5 hours old, and its last warning, due on day 11, is 1 day 5
  // hours old.
  qint64 secsAgo;     // when it was logged
  qint64 openedAgo;   // -1: not opened
  const char* error;  // non-null: did not go out
  bool old;           // an old record: no subject or body kept
};

// Each mail went out when its rule says: seven days after the story was sent back, and three days
// before the deadline.
const MailSeed kMailSeeds[] = {
    {3005, true, kDay + 20 * 3600, -1, nullptr, false},
    {3001, true, kDay + 5 * 3600, 5 * 3600, nullptr, false},
    {3005, false, 5 * kDay + 20 * 3600, -1, "প্রাপকের মেইল সার্ভার সাড়া দেয়নি (SMTP 421) — পরে আবার চেষ্টা হবে",
     false},
    {3002, false, 2 * kDay + 2 * 3600, 2 * kDay, nullptr, false},
    {3001, false, 5 * kDay + 5 * 3600, 4 * kDay + 6 * 3600, nullptr, false},
    {3004, false, 2 * kDay, -1, nullptr, true},
    {3006, false, kDay, -1, "লেখকের প্রোফাইলে ইমেইল ঠিকানা নেই", false},
};

Json mailRow(SampleContext& ctx, const MailSeed& m) {
  const TimerEntry* e = timerEntry(m.episodeId);
  Json story = Json::object();
  for (const Json& s : sampleStories(ctx))
    if (idOf(s) == e->storyId) story = s;
  const QString title = asText(json::at(story, "story_title"));
  const auto [name, email] = timerWriter(ctx, *e);
  const qint64 now = timerNowSecs();
  Json row = Json::object();
  row["kind"] = m.three ? "mail3" : "mail7";
  row["is_test"] = false;
  // Success is read from the missing error text, so the two cannot disagree.
  row["ok"] = m.error == nullptr;
  row["status"] = m.old ? "old" : "logged";
  row["story_title"] = json::of(title);
  row["label"] =
      json::of(m.three ? QStringLiteral("মোছার ৩ দিন আগের ইমেইল") : QStringLiteral("৭ দিন পরের ইমেইল"));
  row["to_name"] = json::of(name);
  row["to_email"] = json::of(email);
  row["created_bd"] = json::of(timerStamp(now - m.secsAgo));
  // An age of zero would still count as opened; only a negative one gives null, which mailLog
  // tests to count the opened mails.
  row["opened_bd"] = m.openedAgo >= 0 ? json::of(timerStamp(now - m.openedAgo)) : Json(nullptr);
  row["error"] = json::of(m.error ? QString::fromUtf8(m.error) : QString());
  // Old records keep both keys with empty text, so all rows have the same shape.
  if (m.old) {
    row["subject"] = "";
    row["body"] = "";
  } else {
    // The story's own deadline: fourteen days after it was sent back.
    const QString deadline =
        mailDate(timerRun().sentSecs[m.episodeId] + kWindow + timerRun().extraSecs[m.episodeId]);
    row["subject"] = json::of(mailSubject(m.three, title));
    row["body"] = json::of(mailBody(m.three, name, title, deadline, QString::fromUtf8(e->comment)));
  }
  return row;
}

// Builds the same keys as mailRow, so mailLog can count both kinds alike. The sample deadline is
// set from now, 3 days ahead for the last warning and 7 for the first reminder. The caller passes
// ok, because the log also shows a test that failed.
Json testMail(const Json& user, bool three, bool ok) {
  const QString title = QStringLiteral("নমুনা গল্প: বৃষ্টির দিনের ডাকঘর");
  Json row = Json::object();
  row["kind"] = three ? "mail3" : "mail7";
  row["is_test"] = true;
  row["ok"] = ok;
  row["status"] = "logged";
  row["story_title"] = json::of(title);
  row["label"] = json::of(three ? QStringLiteral("নমুনা — মোছার ৩ দিন আগের ইমেইল")
                                : QStringLiteral("নমুনা — ৭ দিন পরের ইমেইল"));
  row["to_name"] = json::at(user, "name");
  row["to_email"] = json::at(user, "email");
  row["created_bd"] = json::of(timerStamp(timerNowSecs()));
  row["opened_bd"] = nullptr;
  row["error"] = "";
  row["subject"] = json::of(QStringLiteral("[নমুনা] ") + mailSubject(three, title));
  row["body"] = json::of(mailBody(three, asText(json::at(user, "name")), title,
                                  mailDate(timerNowSecs() + (three ? 3 : 7) * kDay),
                                  QStringLiteral("এটি নমুনা মন্তব্য — আসল ইমেইলে রিভিউয়ারের কথা থাকবে।")));
  return row;
}

SampleReply mailLog(SampleContext& ctx, const Json& user) {
  Json rows = Json::array();
  qint64 total = 0, sent = 0, failed = 0, opened = 0, tests = 0;
  // Counts and appends in one step. Test rows go to tests only, so total is sent plus failed: the
  // seeds give 7, with 5 sent, 2 failed and 3 opened.
  auto count = [&](const Json& row) {
    const bool test = json::at(row, "is_test").get<bool>();
    const bool ok = json::at(row, "ok").get<bool>();
    if (test)
      ++tests;
    else
      ++total, ok ? ++sent : ++failed;
    if (!json::at(row, "opened_bd").is_null()) ++opened;
    rows.push_back(row);
  };
  // The tests belong to the run, not to a user, so staff see each other's. Rows are not sorted by
  // time: new tests come first, then the seeds, then the old test.
  for (const Json& t : timerRun().testMails) count(t);
  for (const MailSeed& m : kMailSeeds) count(mailRow(ctx, m));
  // One older test mail that did not go out, from before the mail setup was finished.
  Json oldTest = testMail(user, false, false);
  oldTest["created_bd"] = json::of(timerStamp(timerNowSecs() - 40 * kDay));
  oldTest["error"] = "SMTP লগইন মেলেনি — mail_config.php-র পাসওয়ার্ড দেখুন";
  count(oldTest);
  return SampleReply::ok(
      Json{{"rows", rows},
           {"summary",
            Json{{"total", total}, {"sent", sent}, {"failed", failed}, {"opened", opened}, {"test", tests}}},
           {"admin_email", json::at(user, "email")},
           {"config_found", true}});
}

// Uses the same subject and body builders as the log, so a change of wording shows in both. It is
// tied to the first table entry, so reordering kEntries changes the preview.
SampleReply mailPreview(SampleContext& ctx) {
  // The mails as the first story waiting with its writer would get them.
  const TimerEntry& e = kEntries[0];
  QString title;
  for (const Json& s : sampleStories(ctx))
    if (idOf(s) == e.storyId) title = asText(json::at(s, "story_title"));
  const QString name = timerWriter(ctx, e).first;
  const QString comment = QString::fromUtf8(e.comment);
  // Extensions are included, so the preview's date moves when this episode's deadline is extended.
  const QString deadline =
      mailDate(timerRun().sentSecs[e.episodeId] + kWindow + timerRun().extraSecs[e.episodeId]);
  Json items = Json::array();
  items.push_back(Json{{"kind", "mail7"},
                       {"when", "লেখকের কাছে পাঠানোর ৭ দিন পর, একবার"},
                       {"subject", json::of(mailSubject(false, title))},
                       {"text", json::of(mailBody(false, name, title, deadline, comment))}});
  items.push_back(Json{{"kind", "mail3"},
                       {"when", "মোছার ৩ দিন আগে, একবার (থামানো থাকলে যায় না)"},
                       {"subject", json::of(mailSubject(true, title))},
                       {"text", json::of(mailBody(true, name, title, deadline, comment))}});
  return SampleReply::ok(Json{{"items", items}});
}

// Adds two rows to the run's log, addressed to the user who asked; no mail leaves from here.
SampleReply mailTest(const Json& user) {
  const QString email = asText(json::at(user, "email")).trimmed();
  if (email.isEmpty()) return SampleReply::fail(QStringLiteral("আপনার প্রোফাইলে ইমেইল নেই।"));
  std::vector<Json>& mails = timerRun().testMails;
  // Inserting at the front keeps the newest first. The last warning goes in second and so ends up
  // on top.
  mails.insert(mails.begin(), testMail(user, false, true));
  mails.insert(mails.begin(), testMail(user, true, true));
  return SampleReply::ok({}, QStringLiteral("দুটো নমুনা ইমেইল পাঠানো হয়েছে: ") + email);
}

}  // namespace

// Clears "started" along with the maps, so the next timerRun call seeds again and counts the
// table's ages from that moment.
void resetRevisionState() { timerRunState() = TimerRun(); }

// Extends the timer's row with the id, the text and the stage. An empty result means the id is not
// in the table.
std::optional<Json> revisionTimerEpisode(SampleContext& ctx, qint64 episodeId) {
  const TimerEntry* e = timerEntry(episodeId);
  if (!e) return std::nullopt;
  Json episode = timerRow(ctx, *e);
  episode["id"] = episodeId;
  // Looked up with find because operator[] would store an empty edit, which would then hide the
  // table's subtitle and text.
  const auto edited = timerRun().texts.find(episodeId);
  const bool hasEdit = edited != timerRun().texts.end();
  episode["episode_subtitle"] = json::of(hasEdit ? edited->second.first : QString::fromUtf8(e->subtitle));
  episode["content"] = json::of(hasEdit ? edited->second.second : QString::fromUtf8(e->content));
  episode["workflow_stage"] = "writer";
  return episode;
}

bool revisionTimerEditText(qint64 episodeId, const QString& subtitle, const QString& text) {
  // The table check comes first, so an unknown id adds nothing to the returned map.
  if (!timerEntry(episodeId) || timerRun().returned[episodeId]) return false;
  // A later edit replaces both parts together. The subtitle is trimmed, while the text is kept
  // exactly as given.
  timerRun().texts[episodeId] = {subtitle.trimmed(), text};
  return true;
}

SampleReply revisionTimer(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return needLogin();
  if (!sampleIsStaff(*user)) return notAllowed();
  const QString action = asText(json::at(body, "action"));
  // These four actions concern no single episode, so they must come before the episode lookup,
  // which would refuse them for lack of an id.
  if (action == QLatin1String("list")) return timerList(ctx);
  if (action == QLatin1String("mail_log")) return mailLog(ctx, *user);
  if (action == QLatin1String("mail_preview")) return mailPreview(ctx);
  if (action == QLatin1String("mail_test")) return mailTest(*user);
  const qint64 id = asInt(json::at(body, "episode_id"));
  const TimerEntry* e = timerEntry(id);
  TimerRun& run = timerRun();
  // A returned episode is refused for each action below, including a second return; only a reset
  // brings it back.
  if (!e || run.returned[id]) return SampleReply::fail(QStringLiteral("গল্পটি লেখকের কাছে আর নেই।"));
  const bool paused = run.pausedLeft.count(id) > 0;
  if (action == QLatin1String("to_reviewer")) {
    run.returned[id] = true;
    return SampleReply::ok({}, QStringLiteral("গল্পটি রিভিউয়ারের কাছে ফেরত গেছে।"));
  }
  if (action == QLatin1String("pause")) {
    if (paused) return SampleReply::fail(QStringLiteral("সময় আগে থেকেই থামানো আছে।"));
    // The right side of an assignment is evaluated first since C++17, and this line needs that. If
    // the map entry were created first, secondsLeft would find it and return 0 instead of the
    // running time.
    run.pausedLeft[id] = secondsLeft(*e);
    run.pausedAt[id] = timerNowSecs();
    run.pauseNotes[id] = asText(json::at(body, "note")).left(250);
    return SampleReply::ok({}, QStringLiteral("সময় থামানো হয়েছে।"));
  }
  // Turns the frozen time into an extension that gives the same time left. Episode 3004 is frozen
  // at 5 days; resumed one day into the run it would have 4 by the plain window, so extraSecs
  // becomes 1 day. Earlier extensions are replaced, not added to, because the frozen figure
  // already includes them. The sum needs pausedLeft, so the erasing comes after it.
  if (action == QLatin1String("resume")) {
    if (!paused) return SampleReply::fail(QStringLiteral("সময় থামানো ছিল না।"));
    // The days left stay as they were: the clock starts again from them.
    run.extraSecs[id] = run.pausedLeft[id] - (run.sentSecs[id] + kWindow - timerNowSecs());
    run.pausedLeft.erase(id);
    run.pausedAt.erase(id);
    run.pauseNotes.erase(id);
    return SampleReply::ok({}, QStringLiteral("সময় আবার চালু হয়েছে।"));
  }
  if (action == QLatin1String("extend")) {
    const qint64 days = asInt(json::at(body, "days"));
    if (days != 3 && days != 7 && days != 14 && days != 30)
      return badRequest(QStringLiteral("দিনের সংখ্যা ঠিক নেই।"));
    // While paused, the days must go to the frozen figure: extraSecs is not read then, and resume
    // would overwrite it.
    if (paused)
      run.pausedLeft[id] += days * kDay;
    else
      run.extraSecs[id] += days * kDay;
    return SampleReply::ok({}, QStringLiteral("মোছার দিন ") + toBn(days) + QStringLiteral(" দিন পিছিয়েছে।"));
  }
  return badRequest(QStringLiteral("অজানা কাজ।"));
}

}  // namespace sample
