// Reading progress of the sample service: each report is a reading session of the records (see
// ledger.h) that raises the percent of one user's part and adds its seconds; a repeated report id is
// answered again without counting twice. The report that finishes a book earns its certificate,
// sent in that reply. Continue-reading entries, percents and certificates are read from the same
// sessions, the data's and this run's alike.
#include <QUrlQuery>
#include <algorithm>
#include <map>
#include <set>

#include "core/bn_text.h"
#include "endpoints.h"
#include "ledger.h"

namespace sample {
namespace {

// Takes in reading reports and answers three reads drawn from them: a part's percent, the
// continue-reading shelf and the certificates. A report is checked, written to the ledger as a
// session, and then the ledger is asked again for the percent and the finished state, so progress
// is not worked out here. The state kept for the run holds the replies by report id, the
// certificates by user and the count of accepted reports. The certificate page stands apart from
// that state and looks its code up in the ledger.
struct ReadingState {
  std::map<QString, Json> answered;            // report id → the reply sent
  std::map<qint64, QList<Json>> certificates;  // user → earned in this run
  int accepted = 0;
};

ReadingState& readingState() {
  static ReadingState s;
  return s;
}

// Home's shelf: books being read, put down no longer ago than this, and books finished in the last
// few days.
constexpr qint64 kOpenShelfDays = 90;
constexpr qint64 kFinishedShelfDays = 5;
constexpr int kShelfSize = 6;

}  // namespace

// Forgets the replies, the certificates and the count; the ledger's sessions are not touched here.
void resetReadingState() { readingState() = ReadingState(); }
int acceptedReports() { return readingState().accepted; }

std::optional<qint64> recordedPercent(SampleContext& ctx, qint64 userId, qint64 episodeId) {
  return ledger::partPercent(ctx, userId, episodeId);
}

// The lookup by operator[] adds an empty list for a user who has earned nothing, so the result is
// then an empty list.
QList<Json> earnedCertificates(qint64 userId) { return readingState().certificates[userId]; }

QList<Json> progressContinueItems(SampleContext& ctx, qint64 userId) {
  QList<Json> items;
  const QDateTime now = ledger::nowBd();
  for (const ledger::BookProgress& p : ledger::booksOf(ctx, userId)) {
    // The limit counts items already added, so books skipped below take no place, and the order of
    // booksOf decides which six are shown.
    if (items.size() >= kShelfSize) break;
    // A finished book is timed from its finish and an open one from its last session. Exactly 5
    // days, 432000 seconds, still shows; one second more drops the book.
    if (p.finished ? p.finishedAt.secsTo(now) > kFinishedShelfDays * 86400
                   : p.lastAt.secsTo(now) > kOpenShelfDays * 86400)
      continue;
    const auto story = sampleStory(ctx, p.story);
    if (!story || !approved(*story)) continue;
    Json item = Json::object();
    item["story_id"] = p.story;
    // A nextPart of zero means there is no part to go on to, and the first part is offered
    // instead; parts must not be empty then.
    item["next_episode_id"] = p.nextPart ? p.nextPart : p.parts.front();
    item["last_read_percent"] = p.overall;
    item["is_finished"] = p.finished;
    for (const char* key : {"story_title", "author_name", "cover_url", "cover_thumb_url"})
      item[key] = json::at(*story, key);
    items << item;
  }
  return items;
}

SampleReply readingProgress(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return needLogin();
  const QString reportId = asText(json::at(body, "report_id")).trimmed();
  if (reportId.isEmpty() || reportId.size() > 64) return badRequest(QStringLiteral("রিপোর্ট আইডি সঠিক নয়।"));
  auto& st = readingState();
  // This comes before the episode is looked at, so a repeated id gets the first reply whatever
  // else the body says. Refused reports are not stored, and their id can be sent again.
  if (const auto it = st.answered.find(reportId); it != st.answered.end()) {
    SampleReply again;
    again.body = it->second;
    return again;
  }
  const qint64 episodeId = asInt(json::at(body, "episode_id"));
  const qint64 storyId = asInt(json::at(body, "story_id"));
  if (!episodeId || ledger::storyOfEpisode(ctx, episodeId) != storyId)
    return badRequest(QStringLiteral("পর্বটি পাওয়া যায়নি।"));
  // Values out of range are pulled in, not refused: 130 percent counts as 100 and -5 as 0; seconds
  // stop at one day, 86400.
  const qint64 percent = std::clamp<qint64>(asInt(json::at(body, "percent")), 0, 100);
  const qint64 seconds = std::clamp<qint64>(asInt(json::at(body, "seconds")), 0, 24 * 3600);
  const qint64 uid = idOf(*user);

  // Must be read before addSession, because the certificate depends on the book going from
  // unfinished to finished through this very report.
  const bool wasFinished = ledger::progressOf(ctx, uid, storyId).value_or(ledger::BookProgress()).finished;
  ledger::addSession({uid, storyId, episodeId, ledger::nowBd(), seconds, percent});
  ++st.accepted;
  const auto now = ledger::progressOf(ctx, uid, storyId);

  Json f = Json::object();
  // The reply carries the ledger's percent for the part, which can differ from the one reported;
  // the reported one is the fallback.
  f["percent"] = ledger::partPercent(ctx, uid, episodeId).value_or(percent);
  if (!wasFinished && now && now->finished) {
    // Each certificate is taken as a copy, since the reply's form drops story_id and adds the
    // reader's name.
    for (Json cert : ledger::certificatesOf(ctx, uid)) {
      if (asInt(json::at(cert, "story_id")) != storyId) continue;
      cert.erase("story_id");
      cert["reader_name"] = json::at(*user, "name");
      st.certificates[uid] << cert;
      f["certificate"] = std::move(cert);
    }
  }
  SampleReply r = SampleReply::ok(std::move(f), QStringLiteral("পড়ার হিসাব রাখা হয়েছে।"));
  // Stored last, so that a repeat of the finishing report carries the certificate too.
  st.answered[reportId] = r.body;
  return r;
}

}  // namespace sample

namespace sample {

namespace {

QString htmlEscaped(const QString& text) { return text.toHtmlEscaped(); }

}  // namespace

RawReply verifyCertificatePage(SampleContext& ctx, const QString& query) {
  const QString code = QUrlQuery(query).queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded).trimmed();
  const auto cert = ledger::certificateByCode(ctx, code);
  QString body;
  if (cert) {
    const QDate on = ledger::parseStamp(asText(json::at(*cert, "completed_at"))).date();
    body = QStringLiteral("<h1>✅ সার্টিফিকেটটি সঠিক</h1><p><b>") +
           htmlEscaped(asText(json::at(*cert, "reader_name"))) + QStringLiteral("</b> “") +
           htmlEscaped(asText(json::at(*cert, "story_title"))) +
           QStringLiteral("” বইটি পড়া শেষ করেছেন।</p><p>লেখক: ") +
           htmlEscaped(asText(json::at(*cert, "author_name"))) + QStringLiteral("<br>সম্পন্ন: ") +
           luxBn(on.day()) + u' ' + bnMonthName(on.month()) + u' ' + luxBn(on.year()) +
           QStringLiteral("<br>সার্টিফিকেট নম্বর: ") + htmlEscaped(code) + QStringLiteral("</p>");
  } else {
    body = QStringLiteral("<h1>এই নম্বরের কোনো সার্টিফিকেট পাওয়া যায়নি</h1><p>নম্বরটি আরেকবার মিলিয়ে দেখুন: ") +
           htmlEscaped(code) + QStringLiteral("</p>");
  }
  RawReply r;
  // An unknown code still gets a full page for the reader, but with status 404.
  r.status = cert ? 200 : 404;
  r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/html; charset=utf-8")));
  r.body = (QStringLiteral(
                "<!doctype html><html lang=\"bn\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
                "content=\"width=device-width\"><title>সার্টিফিকেট যাচাই</title></head><body "
                "style=\"font-family:sans-serif;max-width:32em;margin:2em auto;padding:0 1em\">") +
            body + QStringLiteral("</body></html>"))
               .toUtf8();
  return r;
}

}  // namespace sample
