// The general endpoints: catalogue shelves and search, story details and comments, lists, follows,
// purchases, daily lines, writer pages, staff edits and reviews, user administration, the profile
// and usage events. Data come from data/stories.json and data/general.json; what the demo accounts
// change lives in memory for the run of the sample service.
#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

#include "core/bn_text.h"
#include "services/review_episode.h"
#include "endpoints.h"
#include "ledger.h"

#include <QDebug>
#include <QRegularExpression>

namespace sample {
namespace {

// The roles that pass isStaff. social_media, pd_curator and moderator are left out, so those
// accounts are refused wherever isStaff is the test, unless an endpoint admits them by name as
// editEpisodeContent does for the curator.
const QStringList kStaff = {"admin", "sub_admin", "content_manager", "editor", "reviewer"};
// The roles updateUserRole may assign. The comparison is exact, so the directory's "moderator "
// with its trailing blank is not one of them.
const QStringList kRoles = {"reader", "writer",   "admin",        "sub_admin",  "content_manager",
                            "editor", "reviewer", "social_media", "pd_curator", "moderator"};

// Everything the accounts change in a run. The loaded data are never written to: edits are kept
// apart as changed keys and laid over copies at each read. Replacing this one object, as
// resetGeneralState does, therefore brings this file's endpoints back to their starting data.
struct GeneralState {
  std::map<qint64, std::set<qint64>> saved, wishlist;  // user id → story ids
  // Holds only the keys that were changed. allStories lays them over the base row, so pricing,
  // cover and text edits made by different endpoints add up instead of replacing each other.
  std::map<qint64, Json> storyEdits;                   // story id → changed keys
  std::map<qint64, Json> episodeEdits;                 // episode id → changed keys
  std::set<qint64> deletedStories;
  std::map<qint64, qint64> episodeViews;
  std::map<qint64, QString> purchaseStatus;  // purchase id → status set by staff
  // A deleted purchase keeps its row in storedPurchases; an entry here only hides it from
  // allPurchases. The admin page needs the row for its deleted list and for the received counts.
  std::map<qint64, Json> deletedPurchases;   // purchase id → who deleted it, when, and its status then
  QList<Json> newPurchases;
  // Read first and raised afterwards, so the first purchase of a run gets 800. nextQuoteId works
  // the same way, while nextStoryId and nextEpisodeId are raised first and start giving out 901
  // and 9001.
  qint64 nextPurchaseId = 800;
  QList<Json> newQuotes;
  std::map<qint64, Json> quoteEdits;
  qint64 nextQuoteId = 400;
  // One entry per user, so choosing another reaction replaces the earlier one and withdrawing it
  // removes the entry.
  std::map<qint64, QString> dailyReactions;  // user id → reaction to the daily line
  std::optional<bool> dailyPaused;           // tests' override of the data's switch
  std::map<qint64, Json> userEdits;  // user id → changed keys (name, picture, role, is_verified, email)
  std::set<qint64> deletedUsers;     // accounts deleted this run
  // Written when a code is sent and removed when it is confirmed. Without an entry confirm_email
  // refuses, so the address that becomes valid is the one the code was requested for, not one sent
  // along with the confirmation.
  std::map<qint64, QString> pendingEmail;  // user id → the new address a code was sent for
  std::set<qint64> pendingDelete;          // users a deletion code was sent to
  // One counter for profile pictures and both kinds of cover. It is raised before each use, so no
  // two uploads of a run share a name and an old picture is not replaced under its own address.
  qint64 uploads = 0;
  std::map<QString, QByteArray> uploadedCovers;  // "/static/uploads/<name>.png" → bytes, this run only
  qint64 crmEvents = 0;
  bool listsSeeded = false;  // the demo readers' starting lists are in saved/wishlist
  QList<Json> newStories;    // submitted this run, with their first episodes below
  QList<Json> newEpisodes;
  qint64 nextStoryId = 900;
  qint64 nextEpisodeId = 9000;
};

// The state is created on first use and handed out by reference. References and iterators into its
// maps end with resetGeneralState, so take them afresh in each request and don't store them.
GeneralState& generalState() {
  static GeneralState s;
  return s;
}

SampleReply notFound(const QString& what) {
  return SampleReply::fail(what + QStringLiteral(" পাওয়া যায়নি।"), 404);
}

// A shallow merge: each changed key replaces the whole value, nested objects and arrays included,
// and a change to null writes null. Changes that are not an object leave the target as it is.
void overlay(Json& target, const Json& changes) {
  if (!changes.is_object()) return;
  for (auto it = changes.begin(); it != changes.end(); ++it) target[it.key()] = it.value();
}

// Declared ahead of its definition because seedLists, just below, already needs it.
const Json& listIn(SampleContext& ctx, const char* file, const char* key);

// The blue tick as staff set it this run, if they did.
std::optional<bool> verifiedEdit(qint64 userId) {
  auto it = generalState().userEdits.find(userId);
  // Empty means that staff did not touch the tick, which differs from false, meaning they took it
  // away. Callers keep the data's own value in the first case only.
  if (it == generalState().userEdits.end() || !it->second.contains("is_verified")) return std::nullopt;
  return isTruthy(it->second["is_verified"]);
}

// The demo readers start with some stories to read later and a wishlist (data/general.json).
void seedLists(SampleContext& ctx) {
  if (generalState().listsSeeded) return;
  // The flag allows the seeding once per run. If it ran again, a story the reader had taken off a
  // list would come back with the next request.
  generalState().listsSeeded = true;
  for (const Json& entry : listIn(ctx, "general", "reader_lists")) {
    const qint64 uid = asInt(json::at(entry, "user_id"));
    for (const Json& id : asList(json::at(entry, "saved"))) generalState().saved[uid].insert(asInt(id));
    for (const Json& id : asList(json::at(entry, "wishlist"))) generalState().wishlist[uid].insert(asInt(id));
  }
}

// The signed-in user with this run's changes; nullopt for guests and unknown tokens.
std::optional<Json> currentUser(SampleContext& ctx, const Json& body) {
  seedLists(ctx);
  auto user = ctx.userFor(body);
  if (!user) return std::nullopt;
  // The token of an account deleted in this run still resolves in ctx, so the deletion is enforced
  // here: from then on the user is treated as a guest.
  if (generalState().deletedUsers.count(asInt(json::at(*user, "id")))) return std::nullopt;
  // The edits are laid on before a caller looks at the role. A role changed by an admin therefore
  // counts from the user's next request on, without a new login.
  if (auto it = generalState().userEdits.find(asInt(json::at(*user, "id")));
      it != generalState().userEdits.end())
    overlay(*user, it->second);
  return user;
}

qint64 userId(const Json& user) { return asInt(json::at(user, "id")); }
bool isStaff(const Json& user) { return kStaff.contains(roleOf(user)); }
// Both admin roles pass. Endpoints meant for the full admin alone, such as updateUserRole,
// toggleVerified and adminUpdateCover, compare the role themselves, so don't replace their tests
// with this one.
bool isAdmin(const Json& user) {
  const QString r = roleOf(user);
  return r == QLatin1String("admin") || r == QLatin1String("sub_admin");
}

const Json& listIn(SampleContext& ctx, const char* file, const char* key) {
  return asList(json::at(ctx.data(QString::fromLatin1(file)), key));
}

// Every story that is not deleted, with this run's edits.
Json allStories(SampleContext& ctx) {
  Json out = Json::array();
  // begin() and end() come from two calls, which works only while listIn returns a reference to
  // the same stored list both times. If it ever returned a copy, the two iterators would belong to
  // different containers.
  QList<Json> all(listIn(ctx, "stories", "stories").begin(), listIn(ctx, "stories", "stories").end());
  all << generalState().newStories;
  for (const Json& s : all) {
    const qint64 id = asInt(json::at(s, "id"));
    if (generalState().deletedStories.count(id)) continue;
    Json story = s;
    // The order matters: staff edits first, then the writer's tick, then the figures. Views and
    // stars are written last, so a stored edit cannot override what the records say.
    if (auto it = generalState().storyEdits.find(id); it != generalState().storyEdits.end())
      overlay(story, it->second);
    if (auto tick = verifiedEdit(asInt(json::at(story, "writer_user_id")))) story["is_verified"] = *tick;
    // The figures come from the records: openings, stars.
    story["view_count"] = ledger::storyFigures(ctx, id).views;
    const StarSummary stars = storyStars(ctx, id);
    story["avg_rating"] = stars.average;
    story["rating_count"] = stars.count;
    out.push_back(std::move(story));
  }
  return out;
}

// Rebuilds the full list for each lookup and returns a copy with the edits in it; keep that in
// mind before calling it in a loop. Stories not yet approved are found too, so endpoints that
// serve readers have to test approved() themselves.
std::optional<Json> storyById(SampleContext& ctx, qint64 id) {
  for (const Json& s : allStories(ctx))
    if (asInt(json::at(s, "id")) == id) return s;
  return std::nullopt;
}

// The test runs on the edited copy, so approval follows the state of this run, not that of the
// loaded data.
Json approvedOf(SampleContext& ctx) {
  Json out = Json::array();
  for (const Json& s : allStories(ctx))
    if (approved(s)) out.push_back(s);
  return out;
}

// Sorts descending and works on its own copy, leaving the caller's list alone. As text it suits
// stamps such as "2025-03-09 10:00:00", where alphabetical order is also order in time. The sort
// is stable, so equal keys keep their order.
Json sortedBy(Json list, const char* key, bool numeric) {
  std::stable_sort(list.begin(), list.end(), [key, numeric](const Json& a, const Json& b) {
    if (numeric) return asDouble(json::at(a, key)) > asDouble(json::at(b, key));
    return asText(json::at(a, key)) > asText(json::at(b, key));
  });
  return list;
}

// The sample's episodes and those submitted this run.
QList<Json> everyEpisode(SampleContext& ctx) {
  // These are raw rows without this run's edits; episodesOf and episodeById add them. The same
  // rule as in allStories applies: begin() and end() must come from one and the same stored list.
  QList<Json> all(listIn(ctx, "stories", "episodes").begin(), listIn(ctx, "stories", "episodes").end());
  return all << generalState().newEpisodes;
}

// The story's parts in reading order, with edits, openings and deadline filled in. Unlike
// episodeById it also sets view_count, so use this one when the figures are to be shown.
Json episodesOf(SampleContext& ctx, qint64 storyId) {
  Json out = Json::array();
  for (const Json& e : everyEpisode(ctx)) {
    if (asInt(json::at(e, "story_id")) != storyId) continue;
    Json ep = e;
    const qint64 id = asInt(json::at(e, "id"));
    if (auto it = generalState().episodeEdits.find(id); it != generalState().episodeEdits.end())
      overlay(ep, it->second);
    {
      const ledger::StoryFigures f = ledger::storyFigures(ctx, storyId);
      // The openings are kept per part id inside the story's figures. A part nobody opened has no
      // entry there and gets 0 here, whatever number its row carried.
      const auto v = f.partViews.find(id);
      ep["view_count"] = v == f.partViews.end() ? 0 : v->second;
    }
    // A running revision clock ends that many days from now, in Bangladesh time.
    const Json& daysLeft = json::at(ep, "writer_days_left");
    // Reads the edited copy, and a deadline that is already set wins. With 3 days left and no
    // deadline, the reply names the moment exactly three days from this request.
    if (daysLeft.is_number_integer() && json::at(ep, "writer_deadline_at").is_null())
      ep["writer_deadline_at"] = json::of(ledger::stamp(ledger::nowBd().addDays(daysLeft.get<qint64>())));
    out.push_back(std::move(ep));
  }
  // The first element is then the story's first episode, which editSubmission relies on when it
  // replaces the opening text. Parts with equal sort_order stay in data order.
  std::stable_sort(out.begin(), out.end(), [](const Json& a, const Json& b) {
    return asInt(json::at(a, "sort_order")) < asInt(json::at(b, "sort_order"));
  });
  return out;
}

std::optional<Json> episodeById(SampleContext& ctx, qint64 id) {
  for (const Json& e : everyEpisode(ctx)) {
    if (asInt(json::at(e, "id")) != id) continue;
    Json ep = e;
    if (auto it = generalState().episodeEdits.find(id); it != generalState().episodeEdits.end())
      overlay(ep, it->second);
    return ep;
  }
  return std::nullopt;
}

// Follows the catalogue's order, not the order in which the reader added the books. Ids of deleted
// or unapproved stories are passed over but stay in the set, so such a book returns to the list
// once it is approved.
Json storiesWithIds(SampleContext& ctx, const std::set<qint64>& ids) {
  Json out = Json::array();
  for (const Json& s : approvedOf(ctx))
    if (ids.count(asInt(json::at(s, "id")))) out.push_back(s);
  return out;
}

// The writer's public record: a demo account or one of the sample writers.
std::optional<Json> writerById(SampleContext& ctx, qint64 id) {
  for (const Json& w : listIn(ctx, "stories", "writers"))
    if (asInt(json::at(w, "id")) == id) {
      Json out = w;
      // This run's edits are not laid over a sample writer's record as they are for the demo
      // accounts below; the tick is the one taken over here, and the follower count comes from the
      // ledger.
      if (auto tick = verifiedEdit(id)) out["is_verified"] = *tick;
      out["follower_count"] = qint64(ledger::followersOf(ctx, id).size());
      return out;
    }
  auto user = ctx.publicUser(id);
  if (!user || roleOf(*user) != QLatin1String("writer")) return std::nullopt;
  // A demo account can rename itself or change its picture, so its edits are applied before the
  // public fields are picked out of it below.
  if (auto it = generalState().userEdits.find(id); it != generalState().userEdits.end())
    overlay(*user, it->second);
  Json w = Json::object();
  w["id"] = id;
  w["name"] = json::at(*user, "name");
  w["profile_picture_url"] = json::at(*user, "profile_picture_url");
  w["bio"] = json::of(QStringLiteral("চট্টগ্রামের স্কুলশিক্ষক, অবসরে লেখেন।"));
  // A demo writer carries the tick unless staff decided otherwise in this run: no edit gives true,
  // an edit gives its own value.
  w["is_verified"] = verifiedEdit(id).value_or(true);
  w["follower_count"] = qint64(ledger::followersOf(ctx, id).size());
  return w;
}

QString nowBd() { return ledger::stamp(ledger::nowBd()); }

// Every purchase ever made with this run's reviews and additions, deleted ones included: the data's
// and the crowd's, then this run's. Sample rows that give their age in minutes get a stamp the first
// time they are read, which they keep for the run, so the lists always hold purchases of the last day.
QList<Json> storedPurchases(SampleContext& ctx) {
  // The order is crowd, data, then this run. Every change below is made on these copies, so a
  // status set by staff can be replaced later without losing the loaded one.
  QList<Json> out;
  for (const Json& p : ledger::crowdPurchases(ctx)) out << p;
  for (const Json& p : listIn(ctx, "general", "purchases")) out << p;
  out << generalState().newPurchases;
  for (Json& p : out) {
    if (!p.contains("created_at") && p.contains("ago_minutes")) {
      // The stamp is asked for under a key made of the purchase's id, which is how the ledger can
      // give the same one each time. An ago_minutes of 90 asks for a stamp 5400 seconds back.
      p["created_at"] = json::of(ledger::agoStamp(QStringLiteral("purchase/") + asText(json::at(p, "id")),
                                                  60 * asInt(json::at(p, "ago_minutes"))));
      p.erase("ago_minutes");
    }
    const qint64 id = asInt(json::at(p, "id"));
    if (auto it = generalState().purchaseStatus.find(id); it != generalState().purchaseStatus.end())
      p["status"] = json::of(it->second);
  }
  return out;
}

// All purchases with this run's reviews and additions.
QList<Json> allPurchases(SampleContext& ctx) {
  // What counts as a live purchase. Because deleted rows are missing here, deleting one also takes
  // the book away from its buyer in ownsBook and lets its transaction id be used again.
  QList<Json> kept;
  for (const Json& p : storedPurchases(ctx))
    if (!generalState().deletedPurchases.count(asInt(json::at(p, "id")))) kept << p;
  return kept;
}

// Collects one user's lines from the data and from this run, with edits applied. editDailyQuote
// looks lines up through this list, which is what keeps a user from changing somebody else's.
QList<Json> quotesOf(SampleContext& ctx, qint64 user) {
  QList<Json> out;
  QList<Json> all;
  for (const Json& q : listIn(ctx, "general", "quotes")) all << q;
  all << generalState().newQuotes;
  for (Json q : all) {
    if (asInt(json::at(q, "user_id")) != user) continue;
    if (auto it = generalState().quoteEdits.find(asInt(json::at(q, "id")));
        it != generalState().quoteEdits.end())
      overlay(q, it->second);
    out << q;
  }
  return out;
}

Json toArray(const QList<Json>& list) {
  Json out = Json::array();
  for (const Json& v : list) out.push_back(v);
  return out;
}

// JSON bodies send real booleans while forms send text, since formFields stores plain fields as
// strings. A boolean is taken as it is and the rest is judged by isTruthy.
bool boolOf(const Json& v) { return v.is_boolean() ? v.get<bool>() : isTruthy(v); }

}  // namespace

// Brings the state back to the start of a run. An endpoint group that keeps memory of its own has
// its reset function called here; a new group has to be added, or its changes leak from one run
// into the next.
void resetGeneralState() {
  generalState() = GeneralState();
  ledger::resetLedgerState();
  resetCatalogueState();
  resetBookFormatState();
  resetReadingState();
  resetCommentState();
  resetFeedState();
  resetWorkReportState();
  resetReviewState();
  resetPayoutsState();
  resetLinesState();
  resetRevisionState();
  resetSocialState();
  resetPdAuthorState();
  resetCoverMarkState();
  resetRankState();
  resetContestState();
  resetReferralState();
  resetCommsState();
  resetMailState();
  resetDailyLineAdminState();
  resetMarketingImagesState();
}

Json episodesOfStory(SampleContext& ctx, qint64 storyId) { return episodesOf(ctx, storyId); }

// Ids are assigned here and overwrite whatever the caller put in, and the episode is tied to the
// story through story_id. The first submission of a run becomes story 901 with episode 9001.
qint64 addSampleStory(Json story, Json firstEpisode) {
  const qint64 id = ++generalState().nextStoryId;
  story["id"] = id;
  firstEpisode["id"] = ++generalState().nextEpisodeId;
  firstEpisode["story_id"] = id;
  generalState().newStories << std::move(story);
  generalState().newEpisodes << std::move(firstEpisode);
  return id;
}

std::optional<Json> sampleStory(SampleContext& ctx, qint64 id) { return storyById(ctx, id); }

// Returns the path that serves as the cover's address. uploadedStatic finds the bytes by exactly
// this string, so store it unchanged in the story.
QString keepUploadedCover(const QByteArray& bytes) {
  const QString path = QStringLiteral("/static/uploads/new_%1.png").arg(++generalState().uploads);
  generalState().uploadedCovers[path] = bytes;
  return path;
}

// ---- shared with the catalogue endpoints ----

Json sampleStories(SampleContext& ctx) { return allStories(ctx); }

Json approvedStories(SampleContext& ctx) { return approvedOf(ctx); }

QList<Json> currentPurchases(SampleContext& ctx) { return allPurchases(ctx); }

std::optional<Json> sampleUser(SampleContext& ctx, const Json& body) { return currentUser(ctx, body); }

bool sampleIsStaff(const Json& user) { return isStaff(user); }

// Adds to the edits already stored for the story: changing cover_url leaves an earlier price in
// place. The id isn't checked, and edits for an unknown story simply have no row to be laid over.
void editStory(qint64 id, const Json& changes) { overlay(generalState().storyEdits[id], changes); }

// Doesn't fill the starting lists itself. The request must have passed through currentUser or
// listedBy before, or a demo reader's saved stories are not there yet.
bool savedBy(qint64 user, qint64 storyId) { return generalState().saved[user].count(storyId) > 0; }

qint64 listedBy(SampleContext& ctx, qint64 storyId, bool wishlist) {
  seedLists(ctx);
  qint64 n = 0;
  // A user's set holds a story once or not at all, so each list adds 0 or 1 and the sum is a
  // number of readers, not of clicks.
  for (const auto& [user, ids] : wishlist ? generalState().wishlist : generalState().saved)
    n += ids.count(storyId);
  return n;
}

bool followsWriter(SampleContext& ctx, qint64 user, qint64 writerId) {
  return ledger::isFollowing(ctx, user, writerId);
}

// Only the keys changed in this run, not the whole user. An untouched account gives an empty
// object, so the result can be laid over a record without a test.
Json sampleUserEdit(qint64 userId) {
  const auto it = generalState().userEdits.find(userId);
  return it == generalState().userEdits.end() ? Json::object() : it->second;
}

bool sampleUserDeleted(qint64 userId) { return generalState().deletedUsers.count(userId) > 0; }

// A purchase still waiting for review already counts, which is why the buyer can open the book
// right after paying. Revoking or deleting it takes the access back. Purchases of other sections
// don't count as books.
bool ownsBook(SampleContext& ctx, qint64 user, qint64 storyId) {
  for (const Json& p : allPurchases(ctx))
    if (asInt(json::at(p, "user_id")) == user && asInt(json::at(p, "story_id")) == storyId &&
        asText(json::at(p, "section")) == QLatin1String("books") &&
        asText(json::at(p, "status")) != QLatin1String("revoked"))
      return true;
  return false;
}

// ---- multipart forms ----

std::optional<Json> formFields(const QByteArray& body) {
  // Takes a multipart body apart. An empty result means the body isn't such a form or is cut off;
  // half a form is never returned. If a name comes twice, the later part wins.
  if (!body.startsWith("--")) return std::nullopt;
  const qsizetype lineEnd = body.indexOf("\r\n");
  if (lineEnd < 3) return std::nullopt;
  // The first line is the boundary with its two dashes; later ones also have a line break before
  // them. A first line "--abc" gives the delimiter "\r\n--abc", and that line break belongs to the
  // delimiter, not to the content before it.
  const QByteArray delimiter = "\r\n" + body.left(lineEnd);
  Json fields = Json::object();
  qsizetype pos = lineEnd + 2;
  while (pos < body.size()) {
    const qsizetype headEnd = body.indexOf("\r\n\r\n", pos);
    if (headEnd < 0) return std::nullopt;
    const qsizetype next = body.indexOf(delimiter, headEnd + 4);
    if (next < 0) return std::nullopt;
    const QByteArray head = body.mid(pos, headEnd - pos);
    // Everything between the blank line and the next delimiter, byte for byte, so line breaks
    // inside an image survive. The search for the delimiter starts at the content's first byte, so
    // an empty field gives length 0.
    const QByteArray content = body.mid(headEnd + 4, next - headEnd - 4);
    QByteArray name;
    // Whether this is set, not what it holds, decides between file and text: a file field sent
    // with an empty name still becomes a file object, with its size telling that nothing was
    // chosen.
    std::optional<QByteArray> fileName;
    // Splitting at the line feed leaves a carriage return at the end of each line; the trimming
    // below removes it. Header names are compared in lower case, as HTTP clients write them
    // differently.
    for (const QByteArray& line : head.split('\n')) {
      if (!line.trimmed().toLower().startsWith("content-disposition:")) continue;
      for (const QByteArray& param : line.split(';')) {
        const QByteArray p = param.trimmed();
        const auto value = [&p]() { return p.mid(p.indexOf('=') + 1).trimmed().replace("\"", ""); };
        // Tests the start of the parameter, so "filename=" isn't mistaken for "name=". The value
        // loses its quotes, and a part without a name is dropped further down.
        if (p.startsWith("name=")) name = value();
        if (p.startsWith("filename=")) fileName = value();
      }
    }
    if (!name.isEmpty()) {
      if (fileName) {
        Json file = Json::object();
        file["filename"] = QString::fromUtf8(*fileName).toStdString();
        file["size"] = qint64(content.size());
        // Kept as JSON binary since image bytes are not valid UTF-8 text. adminUpdateCover checks
        // for this type, which a plain text field cannot have.
        file["bytes"] = Json::binary(std::vector<std::uint8_t>(content.begin(), content.end()));
        fields[name.toStdString()] = std::move(file);
      } else {
        fields[name.toStdString()] = QString::fromUtf8(content).toStdString();
      }
    }
    pos = next + delimiter.size();
    // Two dashes directly after a delimiter mark the end of the form, and whatever follows is
    // ignored.
    if (body.mid(pos, 2) == "--") break;
    pos += 2;  // the line break after the delimiter
  }
  return fields;
}

// ---- catalogue ----

SampleReply getApprovedStories(SampleContext& ctx, const Json&) {
  Json f = Json::object();
  f["stories"] = sortedBy(approvedOf(ctx), "approved_at", false);
  return SampleReply::ok(std::move(f));
}

SampleReply getTopStories(SampleContext& ctx, const Json&) {
  Json f = Json::object();
  f["stories"] = sortedBy(approvedOf(ctx), "view_count", true);
  return SampleReply::ok(std::move(f));
}

SampleReply getNewStoriesThisWeek(SampleContext& ctx, const Json&) {
  Json newest = sortedBy(approvedOf(ctx), "approved_at", false);
  Json f = Json::object();
  f["stories"] = Json::array();
  // Takes the eight latest approvals whatever their dates, so the shelf stays filled when nothing
  // was approved for days. With fewer than eight stories it shows what there is.
  for (qsizetype i = 0; i < qsizetype(newest.size()) && i < 8; ++i) f["stories"].push_back(newest[size_t(i)]);
  return SampleReply::ok(std::move(f));
}

SampleReply getContinueReading(SampleContext& ctx, const Json& body) {
  const auto user = currentUser(ctx, body);
  if (!user) return needLogin();
  Json f = Json::object();
  f["items"] = toArray(progressContinueItems(ctx, userId(*user)));
  return SampleReply::ok(std::move(f));
}

// An empty value removes the override and lets the switch in the data decide again; true or false
// wins over the data until the next reset.
void setDailyQuotePaused(std::optional<bool> paused) { generalState().dailyPaused = paused; }

bool dailyQuotePaused(SampleContext& ctx) {
  return generalState().dailyPaused.value_or(
      truthy(json::at(ctx.data(QStringLiteral("general")), "daily_quote_paused")));
}

// Lines of all users, in data order with this run's behind them and edits applied. todaysLine
// depends on that order when two lines share a date.
QList<Json> runDailyQuotes(SampleContext& ctx) {
  QList<Json> all;
  for (const Json& q : listIn(ctx, "general", "quotes")) all << q;
  all << generalState().newQuotes;
  for (Json& q : all)
    if (auto it = generalState().quoteEdits.find(asInt(json::at(q, "id")));
        it != generalState().quoteEdits.end())
      overlay(q, it->second);
  return all;
}

namespace {
const QStringList kDailyReactionKeys = {QStringLiteral("love"), QStringLiteral("wow"),
                                        QStringLiteral("touch"), QStringLiteral("dislike")};

// The data's counts plus this run's reactions.
Json dailyReactionCounts(const Json& quote) {
  Json counts = Json::object();
  // Each of the four keys is written even when nobody used it, so the page can count on finding
  // them. With 12 "love" in the data and two members choosing it now, the result is 14.
  for (const QString& key : kDailyReactionKeys)
    counts[json::str(key)] = asInt(json::at(json::at(quote, "reactions"), key));
  for (const auto& [user, key] : generalState().dailyReactions) {
    Json& c = counts[json::str(key)];
    c = asInt(c) + 1;
  }
  return counts;
}
}  // namespace

namespace {
// Today's line: the line shown today, else the one shown last.
Json todaysLine(SampleContext& ctx) {
  std::optional<Json> best;
  for (const Json& q : runDailyQuotes(ctx)) {
    if (asText(json::at(q, "status")) != QLatin1String("shown")) continue;
    // Dates are compared as text, so shown_date has to be written the way ledger::ymd writes
    // today. With today 2025-03-10 and lines dated 03-08, 03-09 and 03-12, the future one is
    // skipped and 03-09 wins. On equal dates the earlier row stays.
    const QString on = asText(json::at(q, "shown_date"));
    if (on > ledger::ymd(ledger::todayBd())) continue;
    if (!best || on > asText(json::at(*best, "shown_date"))) best = q;
  }
  // Becomes JSON null, which is why both callers ask is_object() before they read a field of the
  // line.
  if (!best) return nullptr;
  Json quote = Json::object();
  quote["quote_id"] = json::at(*best, "id");
  for (const char* key : {"quote_text", "display_name", "story_title", "story_id", "reactions"})
    quote[key] = json::at(*best, key);
  return quote;
}
}  // namespace

SampleReply getDailyQuote(SampleContext& ctx, const Json& body) {
  const Json& general = ctx.data(QStringLiteral("general"));
  const bool paused = generalState().dailyPaused.value_or(truthy(json::at(general, "daily_quote_paused")));
  Json f = Json::object();
  f["paused"] = paused;
  // Leaves before a line is looked up. The reply still has the "quote" key, set to null, so the
  // page tells a pause from an ordinary day by "paused".
  if (paused) {
    f["quote"] = nullptr;
    return SampleReply::ok(std::move(f));
  }
  Json quote = todaysLine(ctx);
  if (quote.is_object()) {
    // The line arrives with the data's bare numbers; they are replaced by the sums that include
    // this run's reactions.
    quote["reactions"] = dailyReactionCounts(quote);
    const auto user = currentUser(ctx, body);
    // A guest gets the end iterator, just like a member who hasn't reacted, so both end up with
    // my_reaction null.
    const auto it =
        user ? generalState().dailyReactions.find(userId(*user)) : generalState().dailyReactions.end();
    quote["my_reaction"] =
        it != generalState().dailyReactions.end() ? Json(json::str(it->second)) : Json(nullptr);
  }
  f["quote"] = std::move(quote);
  return SampleReply::ok(std::move(f));
}

SampleReply reactDailyQuote(SampleContext& ctx, const Json& body) {
  const auto user = currentUser(ctx, body);
  if (!user) return needLogin();
  const Json quote = todaysLine(ctx);
  const Json& sentId = json::at(body, "quote_id");
  // The id must be that of the line on show at this moment. A page left open until the next line
  // appears is refused, so a reaction doesn't land on a line the reader never saw. An id sent as
  // text is refused as well.
  if (!quote.is_object() || !sentId.is_number_integer() ||
      asInt(sentId) != asInt(json::at(quote, "quote_id")))
    return badRequest(QStringLiteral("লাইনটি পাওয়া যায়নি।"));
  const QString reaction = asText(json::at(body, "reaction"));
  if (!reaction.isEmpty() && !kDailyReactionKeys.contains(reaction))
    return badRequest(QStringLiteral("এই রিয়েকশন চেনা যায়নি।"));
  // Empty text is the way to withdraw a reaction. It has passed the check above, which tests only
  // reactions that aren't empty against the known keys.
  if (reaction.isEmpty())
    generalState().dailyReactions.erase(userId(*user));
  else
    generalState().dailyReactions[userId(*user)] = reaction;
  Json f = Json::object();
  f["reactions"] = dailyReactionCounts(quote);
  f["my_reaction"] = reaction.isEmpty() ? Json(nullptr) : Json(json::str(reaction));
  return SampleReply::ok(std::move(f));
}

SampleReply searchStories(SampleContext& ctx, const Json& body) {
  const QString keyword = asText(json::at(body, "keyword")).trimmed();
  Json found = Json::array();
  // An empty search gives an empty list, not the whole catalogue. Only blanks count as empty,
  // since the keyword was trimmed.
  if (!keyword.isEmpty()) {
    for (const Json& s : approvedOf(ctx)) {
      for (const char* key : {"story_title", "author_name", "genre", "sub_genre", "summary"}) {
        if (asText(json::at(s, key)).contains(keyword, Qt::CaseInsensitive)) {
          found.push_back(s);
          // One matching field is enough. Without leaving the loop here, a story with the word in
          // both title and summary would be listed twice.
          break;
        }
      }
    }
  }
  Json f = Json::object();
  f["stories"] = std::move(found);
  return SampleReply::ok(std::move(f));
}

SampleReply getStoryDetails(SampleContext& ctx, const Json& body) {
  const auto user = currentUser(ctx, body);
  auto story = storyById(ctx, asInt(json::at(body, "story_id")));
  // Stories not yet approved are seen only by their writer and by staff.
  const bool mayView =
      story && (approved(*story) ||
                (user && (isStaff(*user) || asInt(json::at(*story, "writer_user_id")) == userId(*user))));
  // A hidden story gets the same answer as one that doesn't exist, so the reply doesn't reveal
  // that an unapproved text is there.
  if (!mayView) return notFound(QStringLiteral("গল্পটি"));
  const qint64 id = asInt(json::at(*story, "id"));
  const qint64 writer = asInt(json::at(*story, "writer_user_id"));
  // 0 stands for a guest. The tests of uid below come before the lookups, so a visit without login
  // neither asks the ledger about user 0 nor creates a wishlist entry for it.
  const qint64 uid = user ? userId(*user) : 0;
  *story = catalogueRow(ctx, *story, uid);
  (*story)["is_wishlisted"] = uid && generalState().wishlist[uid].count(id) > 0;
  (*story)["is_following"] = uid && ledger::isFollowing(ctx, uid, writer);
  addRatingFields(ctx, *story, uid);
  static const char* const portraits[] = {"/static/portraits/a901.png", "/static/portraits/a902.png",
                                          "/static/portraits/a903.png", "/static/portraits/a904.png"};
  // Writer 22 never uploaded a picture: the page shows the initial.
  constexpr qint64 kWriterWithoutPicture = 22;
  // The portrait follows from the writer's id, so a writer has the same face on each visit: writer
  // 6 gets portraits[2]. std::abs keeps the index from going negative.
  if (asText(json::at(*story, "writer_picture_url")).isEmpty() && writer != kWriterWithoutPicture)
    (*story)["writer_picture_url"] = portraits[std::abs(writer) % 4];
  // The page shows the story's type as a chip of its own: its category is left out here.
  Json plainCats = Json::array();
  for (const Json& c : asList(json::at(*story, "categories")))
    if (!asText(json::at(c, "auto")).startsWith(QLatin1String("type:"))) plainCats.push_back(c);
  (*story)["categories"] = std::move(plainCats);
  // The page reads the average under this name.
  if (!story->contains("average_rating")) (*story)["average_rating"] = json::at(*story, "avg_rating");
  // One story carries a tag an old editor left empty.
  if (id == 102 && (*story)["tags"].is_array()) (*story)["tags"].push_back("");
  const bool owned = uid && ownsBook(ctx, uid, id);
  (*story)["has_purchased"] = owned;
  // has_access is set here for paid books only: the owner, staff and the writer get in. For other
  // books the row keeps whatever catalogueRow delivered.
  if (asText(json::at(*story, "pricing_type")) == QStringLiteral("পেইড"))
    (*story)["has_access"] = owned || (user && (isStaff(*user) || writer == uid));
  (*story)["follower_count"] = qint64(ledger::followersOf(ctx, writer).size());
  Json episodes = episodesOf(ctx, id);
  // my_percent is left out, not set to 0, for guests and for parts without a record, so the page
  // can tell "not begun" from a stored percentage.
  for (Json& e : episodes)
    if (const auto p = uid ? ledger::partPercent(ctx, uid, asInt(json::at(e, "id"))) : std::nullopt)
      e["my_percent"] = *p;
  Json f = Json::object();
  f["story"] = std::move(*story);
  f["episodes"] = std::move(episodes);
  return SampleReply::ok(std::move(f));
}

SampleReply getComments(SampleContext& ctx, const Json& body) {
  const qint64 storyId = asInt(json::at(body, "story_id"));
  if (!storyById(ctx, storyId)) return notFound(QStringLiteral("গল্পটি"));
  Json f = Json::object();
  f["comments"] = storyComments(ctx, storyId);
  return SampleReply::ok(std::move(f));
}

namespace {

// The classic authors of the catalogue, whose pages the platform keeps: years of life and a short
// introduction of our own.
struct ProfileClassic {
  qint64 id;
  const char* lifespan;
  const char* bio;
};
// An entry counts only if nav_catalogue also lists the same id among its authors: name and picture
// come from there, years and introduction from here.
const ProfileClassic kProfileClassics[] = {
    {901, "১৮৬১–১৯৪১", "কবি, গল্পকার ও গীতিকার; নদী আর গ্রামের মানুষের সুখ-দুঃখ তাঁর গল্পে জীবন্ত হয়ে ওঠে।"},
    {902, "১৮৭৬–১৯৩৮", "মধ্যবিত্ত বাঙালি ঘরের টানাপোড়েন আর মানুষের মমতা সহজ ভাষায় লিখে গেছেন।"},
    {903, "১৮৩৮–১৮৯৪", "বাংলা উপন্যাসের পথিকৃৎ; ইতিহাস আর রোমাঞ্চ মিশিয়ে লেখা তাঁর বই আজও প্রিয়।"},
    {904, "১৮৯৯–১৯৭৬", "বিদ্রোহ, প্রেম আর সাম্যের কবি; তাঁর গান ও কবিতা মানুষের মুখে মুখে ফেরে।"},
};

// A writer of the platform, or a classic author of the catalogue (is_managed, lifespan).
std::optional<Json> profileWriter(SampleContext& ctx, qint64 id) {
  // Platform writers are looked up first, so an id in both lists opens the writer's page.
  // toggleFollow asks the same question, which is why the classic authors can be followed too.
  if (auto w = writerById(ctx, id)) return w;
  for (const ProfileClassic& c : kProfileClassics) {
    if (c.id != id) continue;
    for (const Json& a : asList(json::at(ctx.data(QStringLiteral("nav_catalogue")), "authors"))) {
      if (asInt(json::at(a, "id")) != id) continue;
      Json w = Json::object();
      w["id"] = id;
      w["name"] = json::at(a, "name");
      w["profile_picture_url"] = json::at(a, "profile_picture_url");
      w["bio"] = c.bio;
      w["lifespan"] = c.lifespan;
      w["is_verified"] = true;
      // Tells getWriterProfile to match books by pd_author_id, because a classic's books don't
      // name the author as their writer_user_id.
      w["is_managed"] = true;
      w["follower_count"] = qint64(ledger::followersOf(ctx, id).size());
      return w;
    }
  }
  return std::nullopt;
}

}  // namespace

SampleReply getWriterProfile(SampleContext& ctx, const Json& body) {
  const qint64 writerId = asInt(json::at(body, "writer_user_id"));
  const auto writer = profileWriter(ctx, writerId);
  if (!writer) return notFound(QStringLiteral("লেখক"));
  const bool classic = truthy(json::at(*writer, "is_managed"));
  const auto user = currentUser(ctx, body);
  Json stories = Json::array();
  std::set<qint64> ids;
  double ratingSum = 0;
  qint64 ratings = 0;
  std::map<QString, int> genreCounts;
  for (const Json& s : approvedOf(ctx)) {
    // Which field names the owner depends on the kind of author: the public-domain author's id for
    // a classic, the submitting account for everyone else.
    const qint64 owner = classic ? asInt(json::at(s, "pd_author_id")) : asInt(json::at(s, "writer_user_id"));
    if (owner != writerId) continue;
    ids.insert(asInt(json::at(s, "id")));
    // The writer's rating: every reader's stars over the writer's books.
    const StarSummary stars = storyStars(ctx, asInt(json::at(s, "id")));
    // The sum runs over readers, not over book averages. One book with 5, 5, 5 and another with 1
    // give 16 / 4 = 4.0, while averaging the two books would give 3.0.
    for (const auto& [who, n] : stars.byUser) ratingSum += n;
    ratings += stars.count;
    ++genreCounts[asText(json::at(s, "genre"))];
    stories.push_back(s);
  }
  // Bestsellers: the three most read books that passed 30 openings. Popularity is the openings,
  // written as a number for odd ids and as text for even ones (the service does both).
  Json byViews = sortedBy(stories, "view_count", true);
  std::set<qint64> best;
  for (const Json& s : byViews)
    if (best.size() < 3 && asInt(json::at(s, "view_count")) >= 30) best.insert(asInt(json::at(s, "id")));
  for (Json& s : stories) {
    const qint64 id = asInt(json::at(s, "id"));
    const qint64 popularity = asInt(json::at(s, "view_count"));
    s["is_bestseller"] = best.count(id) > 0;
    s["popularity"] = id % 2 ? Json(popularity) : Json(std::to_string(popularity));
  }
  std::vector<std::pair<int, QString>> genres;
  // Counts are stored negative so that a plain ascending sort puts the most frequent genre first
  // and orders equal counts by name. Blank genres are dropped here; the first three names are
  // sent.
  for (const auto& [g, n] : genreCounts)
    if (!g.trimmed().isEmpty()) genres.emplace_back(-n, g);
  std::sort(genres.begin(), genres.end());
  Json topGenres = Json::array();
  for (size_t i = 0; i < genres.size() && i < 3; ++i) topGenres.push_back(json::of(genres[i].second));
  Json reviews = Json::array();
  // Reviews only: the writer's own replies are not reviews of the writer.
  for (const Json& c : listIn(ctx, "stories", "comments")) {
    const qint64 storyId = asInt(json::at(c, "story_id"));
    // Drops comments on books that aren't this author's approved ones, and replies, which have a
    // parent. review_count further down is therefore a count of reviews only.
    if (!ids.count(storyId) || !json::at(c, "parent_comment_id").is_null()) continue;
    Json r = c;
    r["reviewer_name"] = json::at(c, "user_name");
    r["reviewer_picture_url"] = json::at(c, "profile_picture_url");
    if (const auto story = storyById(ctx, storyId)) r["story_title"] = json::at(*story, "story_title");
    const qint64 reviewer = asInt(json::at(c, "user_id"));
    // A reviewer is shown as a verified reader for owning the book, or for rating it 4 or more.
    r["verified_reader"] = ownsBook(ctx, reviewer, storyId) || asInt(json::at(c, "rating")) >= 4;
    reviews.push_back(std::move(r));
  }
  // The spotlight: the best rated review with the most to say.
  Json top = nullptr;
  for (const Json& r : reviews) {
    const auto score = [](const Json& x) {
      // Stars weigh a thousand each, so length decides only between equal ratings while comments
      // stay under 1000 characters: 5 stars with 40 characters score 5040 and beat 4 stars with
      // 900, which score 4900. On a tie the earlier review stays on top.
      return asInt(json::at(x, "rating")) * 1000 + asText(json::at(x, "comment_text")).size();
    };
    if (top.is_null() || score(r) > score(top)) top = r;
  }
  Json f = Json::object();
  f["writer"] = *writer;
  f["follower_count"] = qint64(ledger::followersOf(ctx, writerId).size());
  f["is_following"] = user && ledger::isFollowing(ctx, userId(*user), writerId);
  f["stories"] = std::move(stories);
  // Copied, not moved, because its size is still read for review_count below.
  f["reviews"] = reviews;
  f["top_review"] = top;
  f["top_genres"] = std::move(topGenres);
  // Rounded to one decimal by way of tens: 4.26 becomes 42.6, then 43, then 4.3. Without a rating
  // the answer is 0.0 and nothing is divided.
  f["author_rating"] = ratings ? std::round(ratingSum / double(ratings) * 10) / 10 : 0.0;
  f["rating_count"] = ratings;
  f["review_count"] = qint64(reviews.size());
  return SampleReply::ok(std::move(f));
}

// ---- the reader's lists and follows ----

namespace {
// The shared body of the saved list and the wishlist. The caller picks the map, the reply's key
// and the two messages. Each call flips the entry, so a request sent twice ends where it began.
SampleReply toggle(SampleContext& ctx, const Json& body, std::map<qint64, std::set<qint64>>& sets,
                   const char* flag, const QString& on, const QString& off) {
  const auto user = currentUser(ctx, body);
  if (!user) return needLogin();
  const qint64 storyId = asInt(json::at(body, "story_id"));
  if (!storyById(ctx, storyId)) return notFound(QStringLiteral("গল্পটি"));
  auto& set = sets[userId(*user)];
  const bool now = !set.count(storyId);
  if (now)
    set.insert(storyId);
  else
    set.erase(storyId);
  Json f = Json::object();
  f[flag] = now;
  return SampleReply::ok(std::move(f), now ? on : off);
}
}  // namespace

SampleReply toggleFollow(SampleContext& ctx, const Json& body) {
  const auto user = currentUser(ctx, body);
  if (!user) return needLogin();
  const qint64 writerId = asInt(json::at(body, "writer_user_id"));
  if (!profileWriter(ctx, writerId)) return notFound(QStringLiteral("লেখক"));
  // Checked after the writer is known to exist, so a writer gets this message for the own page and
  // an unknown id gets "not found".
  if (writerId == userId(*user)) return badRequest(QStringLiteral("নিজেকে ফলো করা যায় না।"));
  const bool now = !ledger::isFollowing(ctx, userId(*user), writerId);
  ledger::setFollowing(userId(*user), writerId, now);
  Json f = Json::object();
  f["following"] = now;
  return SampleReply::ok(std::move(f),
                         now ? QStringLiteral("লেখককে ফলো করছেন।") : QStringLiteral("আনফলো করা হয়েছে।"));
}

SampleReply toggleSaveStory(SampleContext& ctx, const Json& body) {
  return toggle(ctx, body, generalState().saved, "saved", QStringLiteral("\"পরে পড়ব\" তালিকায় রাখা হয়েছে।"),
                QStringLiteral("\"পরে পড়ব\" তালিকা থেকে সরানো হয়েছে।"));
}

SampleReply toggleWishlistStory(SampleContext& ctx, const Json& body) {
  return toggle(ctx, body, generalState().wishlist, "wishlisted", QStringLiteral("উইশলিস্টে যোগ হয়েছে।"),
                QStringLiteral("উইশলিস্ট থেকে সরানো হয়েছে।"));
}

SampleReply getMyLists(SampleContext& ctx, const Json& body) {
  const auto user = currentUser(ctx, body);
  if (!user) return needLogin();
  Json f = Json::object();
  // currentUser has filled the starting lists by now, so a demo reader's first visit already shows
  // them. A user without a list gets an empty one.
  f["saved"] = storiesWithIds(ctx, generalState().saved[userId(*user)]);
  f["wishlist"] = storiesWithIds(ctx, generalState().wishlist[userId(*user)]);
  return SampleReply::ok(std::move(f));
}

SampleReply getMyPurchasedBooks(SampleContext& ctx, const Json& body) {
  const auto user = currentUser(ctx, body);
  if (!user) return needLogin();
  Json books = Json::array();
  for (const Json& p : allPurchases(ctx)) {
    if (asInt(json::at(p, "user_id")) != userId(*user)) continue;
    if (asText(json::at(p, "section")) != QLatin1String("books")) continue;
    const QString status = asText(json::at(p, "status"));
    if (status == QLatin1String("revoked")) continue;
    // The book as it is now, edits included, with two fields then taken from the purchase:
    // "status" becomes that of the payment, and price_paid the amount at the time of buying even
    // if the price changed since.
    auto story = storyById(ctx, asInt(json::at(p, "story_id")));
    if (!story) continue;
    (*story)["status"] = json::of(status);
    (*story)["price_paid"] = json::at(p, "amount");
    books.push_back(std::move(*story));
  }
  Json f = Json::object();
  f["books"] = std::move(books);
  return SampleReply::ok(std::move(f));
}

SampleReply getMyCertificates(SampleContext& ctx, const Json& body) {
  const auto user = currentUser(ctx, body);
  if (!user) return needLogin();
  // One per finished book, newest first; the name on it is the reader's as it is now.
  Json certificates = Json::array();
  QList<Json> mine = ledger::certificatesOf(ctx, userId(*user));
  // Turns the list around so that the latest comes first, which relies on certificatesOf returning
  // the oldest first.
  std::reverse(mine.begin(), mine.end());
  for (Json c : mine) {
    c.erase("story_id");
    c["reader_name"] = json::at(*user, "name");
    certificates.push_back(std::move(c));
  }
  Json f = Json::object();
  f["certificates"] = std::move(certificates);
  return SampleReply::ok(std::move(f));
}

SampleReply submitBookPurchase(SampleContext& ctx, const Json& body) {
  const auto user = currentUser(ctx, body);
  if (!user) return needLogin();
  const auto story = storyById(ctx, asInt(json::at(body, "story_id")));
  if (!story || !approved(*story)) return notFound(QStringLiteral("বইটি"));
  if (asText(json::at(*story, "pricing_type")) != QStringLiteral("পেইড"))
    return badRequest(QStringLiteral("এই বইটি ফ্রি, কেনার দরকার নেই।"));
  const QString method = asText(json::at(body, "payment_method"));
  if (method != QLatin1String("bkash") && method != QLatin1String("nagad"))
    return badRequest(QStringLiteral("পেমেন্টের মাধ্যম বেছে নিন।"));
  const QString txid = asText(json::at(body, "txid")).trimmed();
  if (txid.size() < 6) return badRequest(QStringLiteral("সঠিক ট্রানজ্যাকশন আইডি দিন।"));
  const qint64 storyId = asInt(json::at(*story, "id"));
  // Both rules are checked over everyone's live purchases: a transaction id may be used once,
  // ignoring case, and a user may have one open or confirmed purchase of a book. A revoked one
  // doesn't block buying again.
  for (const Json& p : allPurchases(ctx)) {
    if (asText(json::at(p, "txid")).compare(txid, Qt::CaseInsensitive) == 0)
      return badRequest(QStringLiteral("এই ট্রানজ্যাকশন আইডি আগেই ব্যবহার হয়েছে।"));
    if (asInt(json::at(p, "user_id")) == userId(*user) && asInt(json::at(p, "story_id")) == storyId &&
        asText(json::at(p, "status")) != QLatin1String("revoked"))
      return badRequest(QStringLiteral("এই বইটির জন্য আপনার একটি অনুরোধ আগেই জমা আছে।"));
  }
  Json p = Json::object();
  p["id"] = generalState().nextPurchaseId++;
  p["user_id"] = userId(*user);
  p["user_name"] = json::at(*user, "name");
  p["story_id"] = storyId;
  p["story_title"] = json::at(*story, "story_title");
  p["section"] = "books";
  p["payment_method"] = json::of(method);
  p["txid"] = json::of(txid);
  // The price is copied at the moment of buying, so later price changes leave this record and the
  // sales sums alone.
  p["amount"] = asInt(json::at(*story, "book_price"));
  p["status"] = "pending_review";
  p["created_at"] = json::of(nowBd());
  generalState().newPurchases << p;
  return SampleReply::ok(Json::object(),
                         QStringLiteral("পেমেন্টের তথ্য জমা হয়েছে। বইটি আপনার লাইব্রেরিতে যোগ হয়েছে।"));
}

// A whole cart at once: one purchase per book under one order, the total checked against the
// prices of the moment; books already owned are skipped.
SampleReply submitCartPurchase(SampleContext& ctx, const Json& body) {
  const auto user = currentUser(ctx, body);
  if (!user) return needLogin();
  const QString method = asText(json::at(body, "payment_method"));
  if (method != QLatin1String("bkash") && method != QLatin1String("nagad"))
    return badRequest(QStringLiteral("পেমেন্টের মাধ্যম বেছে নিন।"));
  const QString txid = asText(json::at(body, "txid")).trimmed();
  if (txid.size() < 6) return badRequest(QStringLiteral("সঠিক ট্রানজ্যাকশন আইডি দিন।"));
  // Done once before the books are gone through. The purchases of this cart will all share the id,
  // so checking it book by book after storing would refuse the second one.
  for (const Json& p : allPurchases(ctx))
    if (asText(json::at(p, "txid")).compare(txid, Qt::CaseInsensitive) == 0)
      return badRequest(QStringLiteral("এই ট্রানজ্যাকশন আইডি আগেই ব্যবহার হয়েছে।"));
  Json skipped = Json::array();
  QList<Json> toBuy;
  qint64 cartTotal = 0;
  std::set<qint64> seen;
  for (const Json& v : asList(json::at(body, "story_ids"))) {
    const qint64 id = asInt(v);
    // An id sent twice is looked at once, so it is neither bought nor added to the total a second
    // time.
    if (!seen.insert(id).second) continue;
    const auto story = storyById(ctx, id);
    Json skip = Json::object();
    skip["id"] = id;
    if (!story || !approved(*story) || asText(json::at(*story, "pricing_type")) != QStringLiteral("পেইড") ||
        asInt(json::at(*story, "book_price")) <= 0) {
      skip["reason"] = "unavailable";
      skipped.push_back(std::move(skip));
    } else if (ownsBook(ctx, userId(*user), id)) {
      // The reader's cart priced it too: it counts in the checked total, and is not charged.
      cartTotal += asInt(json::at(*story, "book_price"));
      skip["reason"] = "owned";
      skipped.push_back(std::move(skip));
    } else {
      toBuy << *story;
      // The compared total covers new and owned books, though only new ones are stored. With 120
      // to buy and 80 already owned the cart must send 200, and purchases for 120 are recorded.
      // Unavailable books add nothing.
      cartTotal += asInt(json::at(*story, "book_price"));
    }
  }
  // Comes before the comparison of totals, so a cart with only owned or unavailable books hears
  // why it's empty, with the reasons in "skipped", and not that a price changed.
  if (toBuy.isEmpty()) {
    SampleReply r = badRequest(QStringLiteral("কেনার মতো কোনো বই কার্টে নেই।"));
    r.body["skipped"] = std::move(skipped);
    return r;
  }
  if (asInt(json::at(body, "expected_total")) != cartTotal) {
    SampleReply r = badRequest(QStringLiteral("কিছু বইয়ের দাম বদলেছে — কার্টটি আবার দেখে নিন।"));
    r.body["price_changed"] = true;
    return r;
  }
  Json bought = Json::array();
  // The order takes the id of its first purchase. Three books bought when the counter stands at
  // 800 become purchases 800, 801 and 802, each with order_id 800; reviewPurchase uses that number
  // to treat them together.
  const qint64 order = generalState().nextPurchaseId;
  for (const Json& story : toBuy) {
    Json p = Json::object();
    p["id"] = generalState().nextPurchaseId++;
    p["order_id"] = order;
    p["user_id"] = userId(*user);
    p["user_name"] = json::at(*user, "name");
    p["story_id"] = json::at(story, "id");
    p["story_title"] = json::at(story, "story_title");
    p["section"] = "books";
    p["payment_method"] = json::of(method);
    p["txid"] = json::of(txid);
    p["amount"] = asInt(json::at(story, "book_price"));
    p["status"] = "pending_review";
    p["created_at"] = json::of(nowBd());
    generalState().newPurchases << p;
    bought.push_back(asInt(json::at(story, "id")));
  }
  Json f = Json::object();
  f["bought"] = std::move(bought);
  f["skipped"] = std::move(skipped);
  f["price_changed"] = false;
  return SampleReply::ok(std::move(f),
                         QStringLiteral("পেমেন্টের তথ্য জমা হয়েছে। বইগুলো আপনার লাইব্রেরিতে যোগ হয়েছে।"));
}

SampleReply getBookDownload(SampleContext& ctx, const Json& body) {
  const auto user = currentUser(ctx, body);
  if (!user) return needLogin();
  const auto story = storyById(ctx, asInt(json::at(body, "story_id")));
  if (!story || !approved(*story)) return notFound(QStringLiteral("বইটি"));
  const qint64 id = asInt(json::at(*story, "id"));
  const bool paid = asText(json::at(*story, "pricing_type")) == QStringLiteral("পেইড");
  // A free book needs a login only. A paid one needs a live purchase, and staff may download
  // without one.
  if (paid && !ownsBook(ctx, userId(*user), id) && !isStaff(*user))
    return SampleReply::fail(QStringLiteral("বইটি কেনার পর ডাউনলোড করা যাবে।"), 403);
  Json f = Json::object();
  f["story"] = *story;
  // The saved layout travels inside the story, so every offline copy carries it.
  if (auto format = savedBookFormat(id)) f["story"]["book_format"] = *format;
  f["parts"] = episodesOf(ctx, id);
  f["downloaded_at"] = json::of(nowBd());
  return SampleReply::ok(std::move(f));
}

SampleReply setStoryPricing(SampleContext& ctx, const Json& body) {
  const auto user = currentUser(ctx, body);
  if (!user) return needLogin();
  const QString role = roleOf(*user);
  if (!isAdmin(*user) && role != QLatin1String("content_manager")) return notAllowed();
  const qint64 id = asInt(json::at(body, "story_id"));
  const auto story = storyById(ctx, id);
  if (!story) return notFound(QStringLiteral("গল্পটি"));
  const QString type = asText(json::at(body, "pricing_type"));
  const qint64 price = asInt(json::at(body, "price"));
  // A single sale stays inside the price range of its story type's policy.
  if (type == QStringLiteral("একক বিক্রি") && price > 0) {
    const Json& policies = asMap(json::at(ctx.data(QStringLiteral("review")), "price_policies"));
    const std::string storyType = json::str(asText(json::at(*story, "story_type")));
    // A story type without a policy of its own falls back to "default". A missing bound becomes 5
    // or 100, so a policy with only a maximum of 150 allows 5 to 150.
    const Json& policy = policies.contains(storyType) ? policies[storyType] : json::at(policies, "default");
    const qint64 low = json::at(policy, "min").is_null() ? 5 : asInt(json::at(policy, "min"));
    const qint64 high = json::at(policy, "max").is_null() ? 100 : asInt(json::at(policy, "max"));
    // Without any policy object there is no range to keep, and only the rule that the price is
    // above zero remains. A price of 0 or less skips this block and is refused further down.
    if (policy.is_object() && (price < low || price > high))
      return badRequest(QStringLiteral("দাম ৳") + luxBn(low) + QStringLiteral(" থেকে ৳") + luxBn(high) +
                        QStringLiteral(" এর মধ্যে হতে হবে।"));
  }
  Json changes = Json::object();
  if (type == QStringLiteral("ফ্রি")) {
    changes["pricing_type"] = "ফ্রি";
    changes["is_single_sale"] = 0;
    // Prices are stored as text in both branches, "0" here and for example "120" below. Readers of
    // the field use asInt or pass it on.
    changes["book_price"] = "0";
  } else if (type == QStringLiteral("পেইড") || type == QStringLiteral("একক বিক্রি")) {
    if (price <= 0) return badRequest(QStringLiteral("দাম ০-এর বেশি দিন।"));
    changes["pricing_type"] = "পেইড";
    changes["is_single_sale"] = type == QStringLiteral("একক বিক্রি") ? 1 : 0;
    changes["book_price"] = json::of(QString::number(price));
  } else {
    return badRequest(QStringLiteral("দামের ধরন সঠিক নয়।"));
  }
  // Written with every change of price, so a note from the previous price doesn't stay behind when
  // no new reason is given.
  changes["price_note"] = json::of(asText(json::at(body, "price_reason")).trimmed());
  overlay(generalState().storyEdits[id], changes);
  return SampleReply::ok(Json::object(), QStringLiteral("দাম সংরক্ষণ হয়েছে।"));
}

qint64 episodeViewsOf(qint64 episodeId) { return generalState().episodeViews[episodeId]; }

SampleReply registerEpisodeView(SampleContext& ctx, const Json& body) {
  const qint64 id = asInt(json::at(body, "episode_id"));
  if (!episodeById(ctx, id)) return notFound(QStringLiteral("পর্বটি"));
  // Two records are kept: this count is what episodeViewsOf returns, and the ledger is told
  // separately. An opening has to come through here to reach both.
  ++generalState().episodeViews[id];
  ledger::addEpisodeView(id);
  return SampleReply::ok();
}

SampleReply getReadingStats(SampleContext& ctx, const Json& body) {
  const auto user = currentUser(ctx, body);
  if (!user) return needLogin();
  QString month = asText(json::at(body, "month"));
  QDate first = QDate::fromString(month + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
  // A month that can't be read falls back to the current one instead of an error. "2025-02" gets
  // "-01" added and parses, while an empty text leaves only "-01" and takes this path.
  if (!first.isValid()) {
    const QDate today = ledger::todayBd();
    first = QDate(today.year(), today.month(), 1);
  }
  month = first.toString(QStringLiteral("yyyy-MM"));
  // One month on and one day back gives the last day whatever the month's length: from 2024-02-01
  // to 2024-03-01 to 2024-02-29. Both ends are included in the tests below.
  const QDate last = first.addMonths(1).addDays(-1);
  const qint64 uid = userId(*user);
  // The month's reading, books finished and certificates, from the user's sessions.
  Json days = Json::array();
  for (const QDate& d : ledger::readDays(ctx, uid))
    if (d >= first && d <= last) days.push_back(d.day());
  qint64 finished = 0;
  for (const Json& c : ledger::certificatesOf(ctx, uid)) {
    const QDate on = ledger::parseStamp(asText(json::at(c, "completed_at"))).date();
    finished += on >= first && on <= last;
  }
  Json f = Json::object();
  f["month"] = json::of(month);
  // Whole minutes, rounded down: 119 seconds of reading show as 1.
  f["total_minutes"] = ledger::secondsBetween(ctx, uid, first, last) / 60;
  f["completed_count"] = finished;
  f["certificate_count"] = finished;
  f["active_days"] = std::move(days);
  return SampleReply::ok(std::move(f));
}

// ---- daily lines ----

SampleReply getMyQuotes(SampleContext& ctx, const Json& body) {
  const auto user = currentUser(ctx, body);
  if (!user) return needLogin();
  Json f = Json::object();
  f["quotes"] = toArray(quotesOf(ctx, userId(*user)));
  return SampleReply::ok(std::move(f));
}

namespace {
// An empty result means the text is fine. It expects trimmed text, or blanks alone would pass.
// size() counts UTF-16 units, so a Bangla letter with its vowel sign takes two of the 300.
std::optional<SampleReply> badQuote(const QString& text) {
  if (text.isEmpty()) return badRequest(QStringLiteral("লাইনটি লিখুন।"));
  if (text.size() > 300) return badRequest(QStringLiteral("লাইনটি ৩০০ অক্ষরের মধ্যে রাখুন।"));
  return std::nullopt;
}
}  // namespace

SampleReply submitDailyQuote(SampleContext& ctx, const Json& body) {
  const auto user = currentUser(ctx, body);
  if (!user) return needLogin();
  const auto story = storyById(ctx, asInt(json::at(body, "story_id")));
  if (!story || !approved(*story)) return badRequest(QStringLiteral("একটি বই বেছে নিন।"));
  const QString text = asText(json::at(body, "quote_text")).trimmed();
  // The proposal sheet's form names whose name the line shows under and allows longer passages.
  const QString mode = asText(json::at(body, "name_mode"));
  // Whether name_mode is present tells the two forms apart: without it the limit is 300, with it
  // 600. The mode itself is checked only below, where an unknown one is refused.
  if (mode.isEmpty()) {
    if (auto bad = badQuote(text)) return *bad;
  } else if (text.isEmpty()) {
    return badRequest(QStringLiteral("লাইনটি লিখুন।"));
  } else if (text.size() > 600) {
    return badRequest(QStringLiteral("লাইনটি ৬০০ অক্ষরের মধ্যে রাখুন।"));
  }
  QString name = asText(json::at(body, "display_name")).trimmed();
  if (mode == QLatin1String("author")) {
    name = asText(json::at(*story, "author_name"));
  } else if (mode == QLatin1String("self")) {
    name = asText(json::at(*user, "name"));
  } else if (mode == QLatin1String("custom")) {
    if (name.isEmpty()) return badRequest(QStringLiteral("যে নামে দেখাতে চান সেটা লিখুন।"));
  } else if (!mode.isEmpty()) {
    return badRequest(QStringLiteral("নামের ধরন বোঝা যায়নি।"));
  }
  // Catches what is still empty: the short form sent without a display name, or a story that names
  // no author. The line then appears under the user's own name.
  if (name.isEmpty()) name = asText(json::at(*user, "name"));
  Json q = Json::object();
  q["id"] = generalState().nextQuoteId++;
  q["user_id"] = userId(*user);
  q["story_id"] = json::at(*story, "id");
  q["story_title"] = json::at(*story, "story_title");
  q["quote_text"] = json::of(text);
  q["display_name"] = json::of(name);
  if (!mode.isEmpty()) q["name_mode"] = json::of(mode);
  // A new line waits. todaysLine looks only at "shown" ones, so it can't appear on the page by
  // being submitted, and it stays editable by its owner while pending.
  q["status"] = "pending";
  q["shown_date"] = nullptr;
  q["reactions"] = Json{{"love", 0}, {"wow", 0}, {"touch", 0}, {"dislike", 0}};
  generalState().newQuotes << q;
  return SampleReply::ok(Json::object(),
                         QStringLiteral("আপনার লাইনটি জমা হয়েছে। সিরিয়াল অনুযায়ী দেখানো হবে।"));
}

SampleReply editDailyQuote(SampleContext& ctx, const Json& body) {
  const auto user = currentUser(ctx, body);
  if (!user) return needLogin();
  const qint64 id = asInt(json::at(body, "quote_id"));
  const QString text = asText(json::at(body, "quote_text")).trimmed();
  // Only the user's own lines are searched, so the id of another user's line ends in "not found"
  // like an unknown one.
  for (const Json& q : quotesOf(ctx, userId(*user))) {
    if (asInt(json::at(q, "id")) != id) continue;
    if (asText(json::at(q, "status")) != QLatin1String("pending"))
      return badRequest(QStringLiteral("দেখানো হয়ে যাওয়া লাইন আর বদলানো যায় না।"));
    if (auto bad = badQuote(text)) return *bad;
    QString name = asText(json::at(body, "display_name")).trimmed();
    if (name.isEmpty()) name = asText(json::at(*user, "name"));
    // The change is stored beside the line, also for lines submitted in this run, and is laid over
    // the row whenever the lines are read.
    Json& edit = generalState().quoteEdits[id];
    edit["quote_text"] = json::of(text);
    edit["display_name"] = json::of(name);
    return SampleReply::ok(Json::object(), QStringLiteral("লাইনটি ঠিক করা হয়েছে।"));
  }
  return notFound(QStringLiteral("লাইনটি"));
}

// ---- the writer's pages ----

namespace {
Json ownStories(SampleContext& ctx, qint64 writer) {
  Json out = Json::array();
  // New parts still in the review pipeline count with the catalogue's own: waiting, or sent back.
  std::set<qint64> catalogued;
  // A part can be known both to the catalogue and to the review pipeline. Leaving the catalogued
  // ones out here keeps them from being counted twice, as the loop over episodesOf counts them
  // again.
  for (const Json& e : everyEpisode(ctx)) catalogued.insert(asInt(json::at(e, "id")));
  std::map<qint64, QList<Json>> inReview;
  for (const Json& r : reviewEpisodes(ctx))
    if (!catalogued.count(asInt(json::at(r, "episode_id")))) inReview[asInt(json::at(r, "story_id"))] << r;
  for (Json s : allStories(ctx)) {
    if (asInt(json::at(s, "writer_user_id")) != writer) continue;
    qint64 pending = 0, revision = 0;
    for (const Json& r : inReview[asInt(json::at(s, "id"))]) {
      // tabKeyFor names whose desk the part is on. The writer's desk means sent back; reviewer,
      // editor and cm mean waiting. A part at another stage adds to neither count.
      const QString stage = tabKeyFor(r);
      if (stage == QLatin1String("writer")) {
        ++revision;
        if (!json::at(r, "writer_days_left").is_null())
          s["revision_days_left"] = json::at(r, "writer_days_left");
        s["revision_paused"] = isTruthy(json::at(r, "revision_paused"));
      } else if (stage == QLatin1String("reviewer") || stage == QLatin1String("editor") ||
                 stage == QLatin1String("cm")) {
        ++pending;
      }
    }
    // The catalogue's episodes come second, so where both hold a sent-back part, the clock and the
    // pause of the catalogued one are what the story ends up with.
    for (const Json& e : episodesOf(ctx, asInt(json::at(s, "id")))) {
      const QString st = asText(json::at(e, "status"));
      pending += st == QLatin1String("pending");
      if (st != QLatin1String("needs_revision")) continue;
      ++revision;
      // The story's revision clock is its sent-back episode's.
      if (!json::at(e, "writer_days_left").is_null())
        s["revision_days_left"] = json::at(e, "writer_days_left");
      s["revision_paused"] = isTruthy(json::at(e, "revision_paused"));
    }
    // A published story whose changes wait for review says so as the service writes it, in text.
    const Json& edits = json::at(s, "pending_edits");
    // Where a story brings its own pending_edits, that value replaces the number counted above and
    // keeps its type. The helper key is then removed from the reply.
    if (!edits.is_null())
      s["pending_count"] = edits;
    else
      s["pending_count"] = pending;
    s.erase("pending_edits");
    s["needs_revision_count"] = revision;
    // Only stories somebody has read carry a reader count: the distinct readers of its parts.
    if (const qint64 n = qint64(ledger::storyFigures(ctx, asInt(json::at(s, "id"))).readers.size()); n > 0)
      s["readers"] = n;
    // Stories without a flag of their own count a story marked exclusive as chosen.
    if (json::at(s, "exclusive_chosen").is_null())
      s["exclusive_chosen"] = isTruthy(json::at(s, "is_exclusive"));
    out.push_back(std::move(s));
  }
  return out;
}

// Whose stories the studio's dashboard shows: the writer's own; the sample's admin looks after the
// demo writer's, so that every state of the studio can be seen with the admin's tools.
qint64 deskOwner(const Json& user) {
  constexpr qint64 kDemoWriter = 2;
  return roleOf(user) == QLatin1String("admin") ? kDemoWriter : userId(user);
}

// Returns the refusal to send, or nothing when the user may go on. After an empty result the
// caller can read *user without another test, since the missing login was handled first.
std::optional<SampleReply> notWriter(const std::optional<Json>& user) {
  if (!user) return needLogin();
  const QString role = roleOf(*user);
  if (role != QLatin1String("writer") && role != QLatin1String("admin")) return notAllowed();
  return std::nullopt;
}
}  // namespace

SampleReply getMyStories(SampleContext& ctx, const Json& body) {
  const auto user = currentUser(ctx, body);
  if (auto refused = notWriter(user)) return *refused;
  Json f = Json::object();
  f["stories"] = ownStories(ctx, deskOwner(*user));
  return SampleReply::ok(std::move(f));
}

SampleReply getWriterStats(SampleContext& ctx, const Json& body) {
  const auto user = currentUser(ctx, body);
  if (auto refused = notWriter(user)) return *refused;
  qint64 total = 0, pending = 0, approvedCount = 0;
  // Readers: everyone who read any of the stories, once each (as the insights count them).
  std::set<qint64> readers;
  for (const Json& s : ownStories(ctx, deskOwner(*user))) {
    ++total;
    // Whatever isn't approved counts as pending here, rejected stories included, so the two
    // numbers add up to the total.
    approved(s) ? ++approvedCount : ++pending;
    // The ids go into one set over all stories: someone who read three of them counts once, so
    // this can be less than the sum of the stories' own reader counts.
    for (const qint64 r : ledger::storyFigures(ctx, asInt(json::at(s, "id"))).readers) readers.insert(r);
  }
  Json stats = Json::object();
  stats["total"] = total;
  stats["pending"] = pending;
  stats["approved"] = approvedCount;
  stats["readers"] = qint64(readers.size());
  Json f = Json::object();
  f["stats"] = std::move(stats);
  return SampleReply::ok(std::move(f));
}

// ---- edits and reviews ----

SampleReply editSubmission(SampleContext& ctx, const Json& body) {
  const auto user = currentUser(ctx, body);
  if (!user) return needLogin();
  if (!isStaff(*user)) return notAllowed();
  const qint64 storyId = asInt(json::at(body, "story_id"));
  if (!storyById(ctx, storyId)) return notFound(QStringLiteral("গল্পটি"));
  Json& edit = generalState().storyEdits[storyId];
  // A key is changed only when the form sends it as text; others keep their value. The two flags
  // below are written on each call, so a form has to send both every time.
  for (const char* key : {"referral", "author_name", "author_bio", "story_title", "summary", "genre",
                          "sub_genre", "story_type"})
    if (json::at(body, key).is_string()) edit[key] = json::at(body, key);
  edit["is_serial"] = boolOf(json::at(body, "is_serial"));
  edit["is_series"] = boolOf(json::at(body, "is_series"));
  const Json& content = json::at(body, "first_episode_content");
  const Json episodes = episodesOf(ctx, storyId);
  // episodesOf sorts by sort_order, so element 0 is the first episode. A story without catalogued
  // episodes skips this and may still be reached through the review pipeline below.
  if (content.is_string() && !episodes.empty())
    generalState().episodeEdits[asInt(json::at(episodes[0], "id"))]["content"] = content;
  // A submission known only to the review pipeline keeps its first episode's text there.
  if (content.is_string() && !asText(content).trimmed().isEmpty()) {
    std::optional<Json> first;
    // Looks for the lowest sort_order among the story's parts in review. The subtitle is handed
    // back as it was, because this form edits only the text.
    for (const Json& r : reviewEpisodes(ctx))
      if (asInt(json::at(r, "story_id")) == storyId &&
          (!first || asInt(json::at(r, "sort_order")) < asInt(json::at(*first, "sort_order"))))
        first = r;
    if (first)
      editReviewText(ctx, asInt(json::at(*first, "episode_id")), asText(json::at(*first, "episode_subtitle")),
                     asText(content));
  }
  return SampleReply::ok(Json::object(), QStringLiteral("জমা দেওয়া লেখাটি হালনাগাদ হয়েছে।"));
}

SampleReply writerEditEpisode(SampleContext& ctx, const Json& body) {
  const auto user = currentUser(ctx, body);
  if (!user) return needLogin();
  const qint64 episodeId = asInt(json::at(body, "episode_id"));
  const auto episode = episodeById(ctx, episodeId);
  if (!episode) return notFound(QStringLiteral("পর্বটি"));
  const qint64 storyId = asInt(json::at(*episode, "story_id"));
  const auto story = storyById(ctx, storyId);
  if (!story) return notFound(QStringLiteral("গল্পটি"));
  // Staff may use this endpoint too, but the effect is the same as for the writer: the part goes
  // back to pending and its edit count rises.
  if (asInt(json::at(*story, "writer_user_id")) != userId(*user) && !isStaff(*user)) return notAllowed();
  const QString content = asText(json::at(body, "content")).trimmed();
  if (content.isEmpty()) return badRequest(QStringLiteral("পর্বের লেখা দিন।"));
  Json& edit = generalState().episodeEdits[episodeId];
  edit["episode_subtitle"] = json::of(asText(json::at(body, "episode_subtitle")));
  edit["content"] = json::of(content);
  // Resubmitting puts the part back in the queue whatever its state was. editEpisodeContent stores
  // text without touching the status, so use that one for plain corrections.
  edit["status"] = "pending";
  edit["edit_count"] = asInt(json::at(*episode, "edit_count")) + 1;
  noteWriterResubmit(episodeId);
  // The story's own fields are saved only if a title comes along. All eight keys are then written
  // from the body, so a form that sends story_title has to send the other seven as well.
  if (json::at(body, "story_title").is_string()) {
    Json& storyEdit = generalState().storyEdits[storyId];
    for (const char* key : {"referral", "author_name", "author_bio", "story_title", "summary", "genre",
                            "sub_genre", "story_type"})
      storyEdit[key] = json::of(asText(json::at(body, key)));
    storyEdit["is_serial"] = boolOf(json::at(body, "is_serial"));
    storyEdit["is_series"] = boolOf(json::at(body, "is_series"));
  }
  return SampleReply::ok(Json::object(), QStringLiteral("পর্বটি আবার জমা দেওয়া হয়েছে।"));
}

SampleReply editEpisodeContent(SampleContext& ctx, const Json& body) {
  const auto user = currentUser(ctx, body);
  if (!user) return needLogin();
  const qint64 episodeId = asInt(json::at(body, "episode_id"));
  const auto episode = episodeById(ctx, episodeId);
  // No catalogued episode with this id: the text may still be in review. Two places are tried in
  // turn, the second only if the first didn't take the edit, and "not found" is the answer when
  // neither did.
  if (!episode) {
    // A submission still in review: the editors and reviewers correct it there.
    if (!isStaff(*user)) return notAllowed();
    const QString text = asText(json::at(body, "content"));
    if (text.trimmed().isEmpty()) return badRequest(QStringLiteral("পর্বের লেখা দিন।"));
    const QString subtitle = asText(json::at(body, "episode_subtitle"));
    if (!editReviewText(ctx, episodeId, subtitle, text) && !revisionTimerEditText(episodeId, subtitle, text))
      return notFound(QStringLiteral("পর্বটি"));
    return SampleReply::ok(Json::object(), QStringLiteral("পর্বের লেখা সংরক্ষণ হয়েছে।"));
  }
  // The public-domain curator corrects the texts of the public-domain books it lays out.
  const auto story = storyById(ctx, asInt(json::at(*episode, "story_id")));
  // Lets the curator in for books marked is_managed_author only. For the rest the staff rule below
  // applies, and pd_curator isn't a staff role.
  const bool curatorsBook =
      roleOf(*user) == QLatin1String("pd_curator") && story && truthy(json::at(*story, "is_managed_author"));
  if (!isStaff(*user) && !curatorsBook) return notAllowed();
  // Kept as sent: a layout's offsets count from the start of each line, leading blanks included.
  const QString content = asText(json::at(body, "content"));
  if (content.trimmed().isEmpty()) return badRequest(QStringLiteral("পর্বের লেখা দিন।"));
  Json& edit = generalState().episodeEdits[episodeId];
  edit["episode_subtitle"] = json::of(asText(json::at(body, "episode_subtitle")));
  edit["content"] = json::of(content);
  return SampleReply::ok(Json::object(), QStringLiteral("পর্বের লেখা সংরক্ষণ হয়েছে।"));
}

SampleReply reviewAction(SampleContext& ctx, const Json& body) {
  const auto user = currentUser(ctx, body);
  if (!user) return needLogin();
  if (!isStaff(*user)) return notAllowed();
  const QString action = asText(json::at(body, "action"));
  const QString comment = asText(json::at(body, "comment")).trimmed();
  // Deleting works on a whole story and reads story_id; the other actions work on one part and
  // read episode_id.
  if (action == QLatin1String("delete")) {
    const qint64 storyId = asInt(json::at(body, "story_id"));
    if (!storyById(ctx, storyId)) return notFound(QStringLiteral("গল্পটি"));
    // The row isn't removed, only marked. allStories passes it over from now on, and with it the
    // shelves, the lists, the details and the buying endpoints.
    generalState().deletedStories.insert(storyId);
    return SampleReply::ok(Json::object(), QStringLiteral("গল্পটি মুছে ফেলা হয়েছে।"));
  }
  if (action == QLatin1String("approve")) {
    SampleReply r = reviewApprove(ctx, *user, body);
    const qint64 episodeId = asInt(json::at(body, "episode_id"));
    // reviewApprove decides and its reply is passed on unchanged. The catalogue's episode follows
    // only if that succeeded, so a refused approval leaves its status alone.
    if (r.status == 200 && isTruthy(json::at(r.body, "success")) && episodeById(ctx, episodeId))
      generalState().episodeEdits[episodeId]["status"] = "approved";
    return r;
  }
  if (action != QLatin1String("reject") && action != QLatin1String("request_revision"))
    return badRequest(QStringLiteral("অনুরোধটি সঠিক নয়।"));
  const qint64 episodeId = asInt(json::at(body, "episode_id"));
  const bool catalogued = episodeById(ctx, episodeId).has_value();
  if (!catalogued && !reviewEpisode(ctx, episodeId)) return notFound(QStringLiteral("পর্বটি"));
  if (comment.isEmpty()) return badRequest(QStringLiteral("লেখকের জন্য মন্তব্য লিখুন।"));
  const bool reject = action == QLatin1String("reject");
  // A part known only to the review pipeline has no catalogue row to mark. The decision reaches
  // that side through noteReviewAction, which is called in both cases.
  if (catalogued) {
    Json& edit = generalState().episodeEdits[episodeId];
    edit["status"] = reject ? "rejected" : "needs_revision";
    edit["review_comment"] = json::of(comment);
  }
  noteReviewAction(*user, action, episodeId, comment);
  return SampleReply::ok(Json::object(),
                         reject ? QStringLiteral("পর্বটি বাতিল করা হয়েছে।")
                                : QStringLiteral("পর্বটি সংশোধনের জন্য লেখকের কাছে পাঠানো হয়েছে।"));
}

// ---- payments and users ----

SampleReply reviewPurchase(SampleContext& ctx, const Json& body) {
  const auto user = currentUser(ctx, body);
  if (!user) return needLogin();
  if (!isAdmin(*user)) return notAllowed();
  const qint64 id = asInt(json::at(body, "purchase_id"));
  const QString action = asText(json::at(body, "action"));
  if (action != QLatin1String("verify") && action != QLatin1String("revoke") &&
      action != QLatin1String("delete"))
    return badRequest(QStringLiteral("অনুরোধটি সঠিক নয়।"));
  // A snapshot taken before any change, without deleted purchases: a second delete of the same
  // record finds nothing and answers "not found".
  const QList<Json> all = allPurchases(ctx);
  std::optional<Json> target;
  for (const Json& p : all)
    if (asInt(json::at(p, "id")) == id) target = p;
  if (!target) return notFound(QStringLiteral("ক্রয়টি"));
  // A whole order: every purchase of the target's cart checkout.
  QList<Json> rows{*target};
  const Json& order = json::at(*target, "order_id");
  // Needs the JSON value true; a text or a number doesn't widen the action. Purchases made singly
  // have no order_id, so they are handled alone even when the flag is sent.
  if (json::at(body, "whole_order") == Json(true) && !order.is_null()) {
    rows.clear();
    for (const Json& p : all)
      if (json::at(p, "order_id") == order) rows << p;
  }
  // A second verify or revoke of what already stands so is told as such.
  if (action != QLatin1String("delete")) {
    const QString wanted =
        action == QLatin1String("verify") ? QStringLiteral("verified") : QStringLiteral("revoked");
    // Applies only if every row already has the wanted status. In an order with one verified and
    // two pending books the action goes on and sets all three.
    const bool already = std::all_of(rows.begin(), rows.end(), [&wanted](const Json& p) {
      return asText(json::at(p, "status")) == wanted;
    });
    if (already)
      return SampleReply::ok(Json::object(), action == QLatin1String("verify")
                                                 ? QStringLiteral("এই পেমেন্ট আগেই যাচাই করা হয়েছে।")
                                                 : QStringLiteral("এই ক্রয় আগেই বাতিল করা হয়েছে।"));
  }
  for (const Json& p : rows) {
    const qint64 rid = asInt(json::at(p, "id"));
    if (action == QLatin1String("delete")) {
      Json info = Json::object();
      // Taken from the row with this run's review in it, so a purchase verified a minute ago and
      // then deleted is listed with "verified" as its former status.
      info["prev_status"] = json::at(p, "status");
      info["deleted_by"] = json::at(*user, "name");
      info["deleted_at"] = json::of(nowBd());
      generalState().deletedPurchases[rid] = std::move(info);
    } else {
      generalState().purchaseStatus[rid] =
          action == QLatin1String("verify") ? QStringLiteral("verified") : QStringLiteral("revoked");
    }
  }
  const bool many = rows.size() > 1;
  if (action == QLatin1String("verify"))
    return SampleReply::ok(Json::object(), many ? QStringLiteral("পুরো অর্ডারের পেমেন্ট যাচাই করা হয়েছে।")
                                                : QStringLiteral("পেমেন্ট যাচাই করা হয়েছে।"));
  if (action == QLatin1String("revoke"))
    return SampleReply::ok(Json::object(), many ? QStringLiteral("পুরো অর্ডারটি বাতিল করা হয়েছে।")
                                                : QStringLiteral("ক্রয়টি বাতিল করা হয়েছে।"));
  return SampleReply::ok(Json::object(), many ? QStringLiteral("পুরো অর্ডারের রেকর্ড মুছে ফেলা হয়েছে।")
                                              : QStringLiteral("ক্রয়ের রেকর্ড মুছে ফেলা হয়েছে।"));
}

namespace {

// A purchase as the verification centre reads it.
Json purchaseRow(SampleContext& ctx, const Json& p, const QList<Json>& stored) {
  Json r = Json::object();
  r["id"] = json::at(p, "id");
  r["status"] = json::at(p, "status");
  r["txid"] = json::at(p, "txid");
  r["created_bd"] = json::at(p, "created_at");
  const QDateTime at =
      QDateTime::fromString(asText(json::at(p, "created_at")), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  const QDateTime now = QDateTime::fromString(nowBd(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  // New means less than 24 hours old: 86399 seconds qualify, 86400 don't. A stamp that can't be
  // read is never new.
  r["is_new"] = at.isValid() && at.secsTo(now) < 24 * 3600;
  r["story_id"] = json::at(p, "story_id");
  r["story_title"] = json::at(p, "story_title");
  r["buyer_name"] = json::at(p, "user_name");
  // The address stored with the purchase comes first; the account is asked only without one. If
  // neither has it the field stays null.
  Json email = json::at(p, "buyer_email");
  if (email.is_null())
    if (const auto u = ctx.publicUser(asInt(json::at(p, "user_id")))) email = json::at(*u, "email");
  r["buyer_email"] = email;
  r["price_paid"] = json::at(p, "amount");
  r["payment_method"] = json::at(p, "payment_method");
  const Json& order = json::at(p, "order_id");
  if (order.is_null()) {
    r["order_ref"] = "";
  } else {
    qint64 total = 0;
    // Sums over the stored list, deleted rows included, so the order's total doesn't shrink when
    // one of its books is deleted from the records. Order 800 is shown as "ORD-800".
    for (const Json& q : stored)
      if (json::at(q, "order_id") == order) total += asInt(json::at(q, "amount"));
    r["order_ref"] = json::of(QStringLiteral("ORD-") + asText(order));
    r["order_total"] = total;
  }
  return r;
}

}  // namespace

namespace {

// The dashboard's sold counts of one section: sold = confirmed and kept, received = any purchase.
Json purchasesDash(const QList<Json>& stored, const QString& section) {
  const QDateTime now = QDateTime::fromString(nowBd(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  const QDate today = now.date();
  // QDate moves to the month's last day where the day doesn't exist: from 31 March this gives 28
  // or 29 February, so the month before is always the right one.
  const QDate lastMonth = today.addMonths(-1);
  QStringList yms;
  // Twelve months, oldest first, ending with the current one: for a day in March 2025 they run
  // from 2024-04 to 2025-03.
  for (int i = 11; i >= 0; --i) yms << today.addMonths(-i).toString(QStringLiteral("yyyy-MM"));
  std::map<QString, std::array<qint64, 4>> months;  // ym → sold, received, pending, revoked
  std::map<int, std::array<qint64, 2>> years;       // year → sold, received
  qint64 sold24 = 0, received24 = 0, thisMonth = 0, prevMonth = 0, thisYear = 0, prevYear = 0, allTime = 0;
  for (const Json& p : stored) {
    if (asText(json::at(p, "section")) != section) continue;
    const QDateTime at =
        QDateTime::fromString(asText(json::at(p, "created_at")), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!at.isValid()) continue;
    // A deleted purchase was still received, so it stays in the received counts but drops out of
    // sold, pending and revoked.
    const bool kept = !generalState().deletedPurchases.count(asInt(json::at(p, "id")));
    const QString st = asText(json::at(p, "status"));
    const bool sold = kept && st == QLatin1String("verified");
    const QString ym = at.date().toString(QStringLiteral("yyyy-MM"));
    if (at.secsTo(now) < 24 * 3600) {
      sold24 += sold;
      ++received24;
    }
    if (ym == today.toString(QStringLiteral("yyyy-MM"))) thisMonth += sold;
    if (ym == lastMonth.toString(QStringLiteral("yyyy-MM"))) prevMonth += sold;
    if (at.date().year() == today.year()) thisYear += sold;
    if (at.date().year() == today.year() - 1) prevYear += sold;
    allTime += sold;
    // Older purchases don't get a month entry but still count in their year and in all_time_sold.
    if (yms.contains(ym)) {
      auto& m = months[ym];
      m[0] += sold;
      m[1] += 1;
      m[2] += kept && st == QLatin1String("pending_review");
      m[3] += kept && st == QLatin1String("revoked");
    }
    auto& y = years[at.date().year()];
    y[0] += sold;
    y[1] += 1;
  }
  Json d = Json::object();
  d["sold_24h"] = sold24;
  d["received_24h"] = received24;
  d["this_month_sold"] = thisMonth;
  d["last_month_sold"] = prevMonth;
  d["this_year_sold"] = thisYear;
  d["last_year_sold"] = prevYear;
  d["all_time_sold"] = allTime;
  Json list = Json::array();
  for (const QString& ym : yms) {
    // A month without purchases has no entry yet; asking for it creates one with four zeros, so
    // the list always has twelve entries.
    const auto m = months[ym];
    list.push_back(
        {{"ym", ym.toStdString()}, {"sold", m[0]}, {"received", m[1]}, {"pending", m[2]}, {"revoked", m[3]}});
  }
  d["months"] = std::move(list);
  Json ys = Json::array();
  // The years run newest first, and only years with at least one purchase of the section appear.
  for (auto it = years.rbegin(); it != years.rend(); ++it)
    ys.push_back({{"year", it->first}, {"sold", it->second[0]}, {"received", it->second[1]}});
  d["years"] = std::move(ys);
  return d;
}

}  // namespace

SampleReply getAllPurchases(SampleContext& ctx, const Json& body) {
  const auto user = currentUser(ctx, body);
  if (!user) return needLogin();
  if (!isAdmin(*user)) return notAllowed();
  const QString section = asText(json::at(body, "section"));
  if (section != QLatin1String("books") && section != QLatin1String("pd"))
    return badRequest(QStringLiteral("অনুরোধটি সঠিক নয়।"));
  const QList<Json> stored = storedPurchases(ctx);
  Json list = Json::array();
  Json deleted = Json::array();
  qint64 pending = 0, verified = 0, revoked = 0, amount = 0, pendingAmount = 0, fresh = 0;
  // Waiting purchases of all sections, whichever one is asked for, so each tab can show its
  // number. That is why the counting below comes before the section filter. Audio sales are
  // counted elsewhere and filled in here.
  Json sectionPending = {{"books", 0}, {"pd", 0}, {"audio", pendingAudioSales(ctx)}};
  for (const Json& p : sortedBy(toArray(stored), "created_at", false)) {
    const qint64 id = asInt(json::at(p, "id"));
    const QString sec = asText(json::at(p, "section"));
    const auto gone = generalState().deletedPurchases.find(id);
    const QString st = asText(json::at(p, "status"));
    if (gone == generalState().deletedPurchases.end() && st == QLatin1String("pending_review") &&
        sectionPending.contains(sec.toStdString()))
      sectionPending[sec.toStdString()] = asInt(sectionPending[sec.toStdString()]) + 1;
    if (sec != section) continue;
    Json row = purchaseRow(ctx, p, stored);
    // A deleted purchase goes to its own list, with the status moved to prev_status, and leaves
    // the loop before the sums. total, pending, verified and revoked therefore describe live
    // records only.
    if (gone != generalState().deletedPurchases.end()) {
      row.erase("status");
      row["prev_status"] = json::at(gone->second, "prev_status");
      row["deleted_by"] = json::at(gone->second, "deleted_by");
      row["deleted_bd"] = json::at(gone->second, "deleted_at");
      deleted.push_back(std::move(row));
      continue;
    }
    pending += st == QLatin1String("pending_review");
    // A refund is a purchase taken back: the three counts make up the whole list.
    revoked += st == QLatin1String("revoked") || st == QLatin1String("refunded");
    // Read before the row is moved into the list at the end of this round; after that the row is
    // empty.
    fresh += row["is_new"] == Json(true);
    if (st == QLatin1String("pending_review")) pendingAmount += asInt(json::at(p, "amount"));
    if (st == QLatin1String("verified")) {
      ++verified;
      amount += asInt(json::at(p, "amount"));
    }
    list.push_back(std::move(row));
  }
  // Records deleted before this run, newest first after this run's.
  for (const Json& d : listIn(ctx, "general", "deleted_purchases")) {
    if (asText(json::at(d, "section")) != section) continue;
    Json row = d;
    row.erase("section");
    // The age in minutes is only for the data's use. The copy loses it and gets a real stamp from
    // the untouched original instead.
    row.erase("deleted_ago_minutes");
    row["deleted_bd"] = json::of(ledger::agoStamp(QStringLiteral("deleted/") + asText(json::at(d, "id")),
                                                  60 * asInt(json::at(d, "deleted_ago_minutes"))));
    deleted.push_back(std::move(row));
  }
  Json stats = Json::object();
  // The sizes are read before both lists are moved into the reply below, so keep this block ahead
  // of it.
  stats["total"] = qint64(list.size());
  stats["pending"] = pending;
  stats["verified"] = verified;
  stats["revoked"] = revoked;
  stats["deleted"] = qint64(deleted.size());
  stats["new_24h"] = fresh;
  stats["pending_amount"] = pendingAmount;
  stats["verified_amount"] = amount;
  Json f = Json::object();
  f["purchases"] = std::move(list);
  f["deleted"] = std::move(deleted);
  f["stats"] = std::move(stats);
  f["section_pending"] = std::move(sectionPending);
  f["dash"] = purchasesDash(stored, section);
  return SampleReply::ok(std::move(f));
}

namespace {
// Forty accounts of our own beside the demo ones, so that the users page has a crowd to sort:
// every role (and one role text with a stray blank), inactive accounts written three ways, some
// pictures, join stamps with and without the time and a few too short to read. Their join days are
// written as of the data's day and move with the data.
std::vector<Json> makeDirectoryAccounts() {
  {
    struct Person {
      const char* name;
      const char* mail;
    };
    static const Person people[] = {
        {"অনিক রায়", "anik.roy"},          {"তৃষা সরকার", "trisha.sarkar"},
        {"রাফি আহমেদ", "rafi.ahmed"},      {"মৌমিতা দাস", "moumita.das"},
        {"সাকিব খান", "sakib.khan"},       {"নুসরাত জাহান", "nusrat.jahan"},
        {"ইমরান শেখ", "imran.sheikh"},     {"শর্মিলা বসু", "sharmila.basu"},
        {"তাহসিন আলম", "tahsin.alam"},     {"জারা মজুমদার", "zara.majumder"},
        {"রিয়াদ পাল", "riad.pal"},         {"পাপিয়া মিত্র", "papia.mitra"},
        {"সৌরভ ঘোষ", "sourav.ghosh"},      {"লাবণ্য চক্রবর্তী", "labanya.c"},
        {"মেহেদী হাসান", "mehedi.hasan"},  {"ঐশী তালুকদার", "oishi.talukder"},
        {"তানভীর রহমান", "tanvir.rahman"}, {"রুমানা আক্তার", "rumana.akter"},
        {"আসিফ ইকবাল", "asif.iqbal"},      {"সাদিয়া ইসলাম", "sadia.islam"},
        {"কৌশিক নন্দী", "koushik.nandi"},   {"ফারজানা ইয়াসমিন", "farzana.y"},
        {"প্রীতম সাহা", "pritom.saha"},     {"মাহিয়া চৌধুরী", "mahiya.c"},
        {"শুভ্র দেব", "shuvro.deb"},         {"নাবিলা হক", "nabila.haque"},
        {"রাশেদ করিম", "rashed.karim"},    {"দীপান্বিতা সেন", "dipanwita.sen"},
        {"জুবায়ের হোসেন", "zubair.h"},      {"তানিয়া বড়ুয়া", "tania.barua"},
        {"আরাফাত রনি", "arafat.rony"},     {"ইশরাত জেরিন", "ishrat.jerin"},
        {"মিঠুন কর", "mithun.kar"},         {"সুমাইয়া নূর", "sumaiya.noor"},
        {"বিপ্লব মণ্ডল", "biplob.mondal"},   {"অর্পিতা গুহ", "arpita.guha"},
        {"হাসিবুল হক", "hasibul.haque"},    {"লামিয়া সুলতানা", "lamia.s"},
        {"নাঈম উদ্দিন", "naim.uddin"},      {"ক্ষমা বিশ্বাস", "khoma.biswas"},
    };
    // Goes by position with the people above and has forty entries like them; the loop reads both
    // with the same index. Adding a person means adding a role and raising the loop's limit.
    static const char* const roles[] = {
        "reader",          "reader", "writer",    "reviewer",     "reader",    "editor",     "writer",
        "moderator",       "reader", "reader",    "social_media", "writer",    "pd_curator", "reader",
        "content_manager", "reader", "writer",    "reviewer",     "reader",    "moderator ", "reader",
        "writer",          "reader", "editor",    "reader",       "sub_admin", "reader",     "writer",
        "reviewer",        "reader", "moderator", "reader",       "writer",    "reader",     "reader",
        "social_media",    "reader", "writer",    "reader",       "reader"};
    static const char* const portraits[] = {"/static/portraits/f1.png", "/static/portraits/f2.png",
                                            "/static/portraits/a901.png", "/static/portraits/a903.png"};
    std::vector<Json> out;
    for (int i = 0; i < 40; ++i) {
      Json u = Json::object();
      // The accounts take the ids 501 to 540. getUsers finds them in the ledger's people by these
      // numbers.
      u["id"] = 501 + i;
      u["name"] = people[i].name;
      u["email"] = std::string(people[i].mail) + (i % 3 == 0 ? "@pathok.example" : "@mail.example");
      u["role"] = roles[i];
      if (std::string(roles[i]) == "writer")
        u["is_verified"] = i % 2 == 0 ? Json(1) : Json("0");
      else
        u["is_verified"] = 0;
      // Most accounts are active, written as the service does; a few are switched off.
      if (i % 9 == 4)
        u["is_active"] = 0;
      else if (i % 13 == 7)
        u["is_active"] = "0";
      else if (i == 31)
        u["is_active"] = false;
      else if (i % 4 != 3)
        u["is_active"] = 1;
      const int day = 1 + (i * 7) % 28;
      // Spreads the join days without chance, so each run builds the same list. For i = 2 the day
      // is 1 + 14 % 28 = 15 and the month 1 + 10 % 12 = 11, which puts it 10 * 31 + 14 = 324 days
      // after the start, before the shift.
      const int month = 1 + (i * 5) % 12;
      // Joined within the thirteen months before the data's day.
      const QString date = ledger::ymd(
          QDate(2024, 12, 1).addDays((month - 1) * 31 + day - 1).addDays(ledger::dataShiftDays()));
      if (i % 10 == 6)
        u["created_at"] = json::of(date.left(7));  // too short to read as a day
      else if (i % 3 == 1)
        u["created_at"] = json::of(date);
      else
        u["created_at"] =
            json::of(date + QStringLiteral(" %1:%2:05").arg(8 + i % 12).arg(10 + i, 2, 10, QLatin1Char('0')));
      // Every fifth account from i = 2 on has a picture, and the four are used in turn: i = 2, 7,
      // 12 and 17 take the first to the fourth, and 22 begins again.
      u["profile_picture_url"] = i % 5 == 2 ? portraits[(i / 5) % 4] : "";
      out.push_back(std::move(u));
    }
    return out;
  }
}

const std::vector<Json>& directoryAccounts() {
  static std::vector<Json> list;
  static std::optional<qint64> shift;
  // shift is empty at first and an empty optional equals no number, so the first call always
  // builds. Later ones rebuild only when the data's day has moved, which ends references into the
  // old list.
  if (shift != ledger::dataShiftDays()) {
    list = makeDirectoryAccounts();
    shift = ledger::dataShiftDays();
  }
  return list;
}

}  // namespace

const std::vector<Json>& sampleDirectoryAccounts() { return directoryAccounts(); }

namespace {
std::optional<Json> directoryAccount(qint64 id) {
  for (const Json& u : directoryAccounts())
    if (asInt(json::at(u, "id")) == id) return u;
  return std::nullopt;
}
}  // namespace

SampleReply getUsers(SampleContext& ctx, const Json& body) {
  const auto user = currentUser(ctx, body);
  if (!user) return needLogin();
  if (!isAdmin(*user)) return notAllowed();
  // Everyone of the platform: the demo accounts, the writers, the directory and the readers.
  std::map<qint64, Json> directory;
  for (const Json& d : directoryAccounts()) directory.emplace(userId(d), d);
  Json users = Json::array();
  for (const ledger::Person& p : ledger::people(ctx)) {
    Json u;
    // Three sources in order of preference: a demo account, the directory's own row with its odd
    // spellings kept, and otherwise a row made from the ledger's person.
    if (auto account = ctx.publicUser(p.id)) {
      u = *account;
      if (!u.contains("is_verified")) u["is_verified"] = roleOf(u) == QLatin1String("writer");
      if (p.joined.isValid()) u["created_at"] = json::of(ledger::stamp(p.joined));
    } else if (auto it = directory.find(p.id); it != directory.end()) {
      u = it->second;
    } else {
      u = Json::object();
      u["id"] = p.id;
      u["name"] = json::of(p.name);
      u["email"] = json::of(p.email);
      u["role"] = json::of(p.role);
      const auto w = writerById(ctx, p.id);
      u["is_verified"] = w && isTruthy(json::at(*w, "is_verified")) ? 1 : 0;
      u["is_active"] = 1;
      u["created_at"] = json::of(ledger::stamp(p.joined));
      u["profile_picture_url"] = json::of(p.picture);
    }
    // Laid on last, whichever source the row came from, so a new role, name or tick shows up for
    // everyone in the same way.
    if (auto it = generalState().userEdits.find(p.id); it != generalState().userEdits.end())
      overlay(u, it->second);
    users.push_back(std::move(u));
  }
  Json f = Json::object();
  f["users"] = std::move(users);
  return SampleReply::ok(std::move(f));
}

SampleReply updateUserRole(SampleContext& ctx, const Json& body) {
  const auto user = currentUser(ctx, body);
  if (!user) return needLogin();
  if (roleOf(*user) != QLatin1String("admin")) return notAllowed();
  const qint64 target = asInt(json::at(body, "user_id"));
  const QString role = asText(json::at(body, "new_role"));
  if (!ledger::person(ctx, target)) return notFound(QStringLiteral("ব্যবহারকারী"));
  if (!kRoles.contains(role)) return badRequest(QStringLiteral("ভূমিকাটি সঠিক নয়।"));
  // An admin can't give up the role by mistake. As only admins may change roles, at least the one
  // making the change remains.
  if (target == userId(*user)) return badRequest(QStringLiteral("নিজের ভূমিকা নিজে বদলানো যায় না।"));
  generalState().userEdits[target]["role"] = json::of(role);
  // Called once the edit is stored, so that the ledger doesn't get the signal while the old role
  // still stands. Name, tick, e-mail and account deletion do the same.
  ledger::touch();
  return SampleReply::ok(Json::object(), QStringLiteral("ভূমিকা বদলানো হয়েছে।"));
}

namespace {
// Every writer who can carry the tick: the sample writers and the demo writer accounts, with
// their e-mail, tick and number of published stories.
QList<Json> verifiableWriters(SampleContext& ctx) {
  std::map<qint64, qint64> published;
  for (const Json& story : approvedOf(ctx)) ++published[asInt(json::at(story, "writer_user_id"))];
  QList<Json> out;
  const auto add = [&](qint64 id, const Json& name, const QString& email) {
    // Goes through writerById so that the tick is the one the public pages show, this run's change
    // included. An id without a public writer record is left out.
    const auto w = writerById(ctx, id);
    if (!w) return;
    Json row = Json::object();
    row["id"] = id;
    row["name"] = name;
    row["email"] = json::of(email);
    row["is_verified"] = isTruthy(json::at(*w, "is_verified")) ? 1 : 0;
    row["approved_stories"] = published[id];
    out << row;
  };
  for (const Json& w : listIn(ctx, "stories", "writers"))
    add(idOf(w), json::at(w, "name"), QStringLiteral("writer%1@lekhok.example").arg(idOf(w)));
  for (const Json& a : ctx.accounts())
    if (roleOf(a) == QLatin1String("writer") && !generalState().deletedUsers.count(idOf(a)))
      add(idOf(a), json::at(a, "name"), asText(json::at(a, "email")));
  return out;
}
}  // namespace

SampleReply adminVerifiedWriters(SampleContext& ctx, const Json& body) {
  const auto user = currentUser(ctx, body);
  if (!user) return needLogin();
  if (!isAdmin(*user)) return notAllowed();
  const QString q = asText(json::at(body, "q")).trimmed();
  const QString filter = asText(json::at(body, "filter"));
  const QList<Json> all = verifiableWriters(ctx);
  Json writers = Json::array();
  qint64 verified = 0;
  for (const Json& w : all) {
    const bool on = isTruthy(json::at(w, "is_verified"));
    // Counted before the filters, as total is, so the two numbers describe all writers and don't
    // change while the admin searches.
    verified += on ? 1 : 0;
    if (filter == QLatin1String("verified") && !on) continue;
    if (filter == QLatin1String("unverified") && on) continue;
    if (!q.isEmpty() && !asText(json::at(w, "name")).contains(q, Qt::CaseInsensitive) &&
        !asText(json::at(w, "email")).contains(q, Qt::CaseInsensitive))
      continue;
    writers.push_back(w);
  }
  Json f = Json::object();
  f["total"] = json::of(QString::number(all.size()));  // the service sends the counts as text
  f["verified"] = json::of(QString::number(verified));
  f["writers"] = std::move(writers);
  return SampleReply::ok(std::move(f));
}

SampleReply toggleVerified(SampleContext& ctx, const Json& body) {
  const auto user = currentUser(ctx, body);
  if (!user) return needLogin();
  // Only an admin gives or takes the tick.
  if (roleOf(*user) != QLatin1String("admin")) return notAllowed();
  const qint64 target = asInt(json::at(body, "user_id"));
  // The target may come from any of three places: a demo account, a sample writer or the
  // directory. An id in none of them is refused, so no edit is stored for a person who doesn't
  // exist.
  if (!ctx.publicUser(target) && !writerById(ctx, target) && !directoryAccount(target))
    return notFound(QStringLiteral("ব্যবহারকারী"));
  const bool on = boolOf(json::at(body, "is_verified"));
  // One entry serves all readers of the tick: verifiedEdit takes it for stories and writer
  // records, and getUsers lays it over the user's row.
  generalState().userEdits[target]["is_verified"] = on;
  ledger::touch();
  return SampleReply::ok(Json::object(), on ? QStringLiteral("ভেরিফায়েড ব্যাজ দেওয়া হয়েছে।")
                                            : QStringLiteral("ভেরিফায়েড ব্যাজ সরানো হয়েছে।"));
}

// ---- profile ----

SampleReply updateProfileName(SampleContext& ctx, const Json& body) {
  const auto user = currentUser(ctx, body);
  if (!user) return needLogin();
  // Trims the ends and also shortens runs of blanks inside, so "  A   B " is stored as "A B". The
  // 60 characters are counted after that.
  const QString name = asText(json::at(body, "name")).simplified();
  if (name.isEmpty()) return badRequest(QStringLiteral("নাম লিখুন।"));
  if (name.size() > 60) return badRequest(QStringLiteral("নাম ৬০ অক্ষরের মধ্যে রাখুন।"));
  generalState().userEdits[userId(*user)]["name"] = json::of(name);
  ledger::touch();
  Json f = Json::object();
  f["name"] = json::of(name);
  return SampleReply::ok(std::move(f), QStringLiteral("নাম বদলানো হয়েছে।"));
}

SampleReply uploadProfilePicture(SampleContext& ctx, const Json& body) {
  const auto user = currentUser(ctx, body);
  if (!user) return needLogin();
  const Json& file = json::at(body, "profile_picture");
  // The size was measured by formFields from the received bytes, not stated by the client. Exactly
  // 5242880 bytes still pass, one more is refused.
  const qint64 size = asInt(json::at(file, "size"));
  if (!file.is_object() || size <= 0) return badRequest(QStringLiteral("একটি ছবি বেছে নিন।"));
  if (size > 5 * 1024 * 1024) return badRequest(QStringLiteral("ছবিটি ৫ এমবির চেয়ে ছোট হতে হবে।"));
  // The sample service keeps no files: the address is a relative one that no image loader fetches.
  const QString url =
      QStringLiteral("uploads/profile_%1_%2.jpg").arg(userId(*user)).arg(++generalState().uploads);
  generalState().userEdits[userId(*user)]["profile_picture_url"] = json::of(url);
  Json f = Json::object();
  f["profile_picture_url"] = json::of(url);
  return SampleReply::ok(std::move(f), QStringLiteral("প্রোফাইল ছবি বদলানো হয়েছে।"));
}

std::optional<QByteArray> uploadedStatic(const QString& path) {
  const auto& covers = generalState().uploadedCovers;
  // Looks the path up without creating an entry, so asking for unknown paths doesn't fill the map.
  // The caller gets its own copy of the bytes.
  auto it = covers.find(path);
  if (it == covers.end()) return std::nullopt;
  return it->second;
}

SampleReply adminUpdateCover(SampleContext& ctx, const Json& body) {
  const auto user = currentUser(ctx, body);
  if (!user) return needLogin();
  if (roleOf(*user) != QLatin1String("admin"))
    return SampleReply::fail(QStringLiteral("শুধু অ্যাডমিন কভার বদলাতে পারেন।"), 403);
  const qint64 id = asInt(json::at(body, "story_id"));
  if (!storyById(ctx, id)) return notFound(QStringLiteral("গল্পটি"));
  const Json& file = json::at(body, "cover_image");
  const Json& bytes = json::at(file, "bytes");
  if (!file.is_object() || !bytes.is_binary() || bytes.get_binary().empty())
    return badRequest(QStringLiteral("একটি ছবি বেছে নিন।"));
  // The limit is 2 * 1024 * 1024 bytes, and exactly that size is still accepted.
  if (bytes.get_binary().size() > 2'097'152) return badRequest(QStringLiteral("ছবির সাইজ ২ MB-এর বেশি।"));
  // Kept in memory for this run; the name is ours, never the uploaded file's.
  const auto& raw = bytes.get_binary();
  const QString path = QStringLiteral("/static/uploads/s%1_%2.png").arg(id).arg(++generalState().uploads);
  generalState().uploadedCovers[path] =
      QByteArray(reinterpret_cast<const char*>(raw.data()), qsizetype(raw.size()));
  Json changes = Json::object();
  changes["cover_url"] = json::of(path);
  // There is no smaller version, so the thumbnail points to the same upload. Leaving it unchanged
  // would keep the old cover in places that show the small one.
  changes["cover_thumb_url"] = json::of(path);
  overlay(generalState().storyEdits[id], changes);
  Json f = Json::object();
  f["cover_url"] = json::of(path);
  return SampleReply::ok(std::move(f), QStringLiteral("কভার বদলানো হয়েছে।"));
}

// ---- account security ----

std::optional<qint64> sampleLoginId(SampleContext& ctx, const QString& email) {
  for (const Json& a : ctx.accounts()) {
    const qint64 id = asInt(json::at(a, "id"));
    // A deleted account no longer answers to its address, so it can't log in with it and the
    // address is free for somebody else.
    if (generalState().deletedUsers.count(id)) continue;
    QString address = asText(json::at(a, "email"));
    // A changed address takes the place of the original: after the change the old one no longer
    // finds the account. The comparison ignores case.
    if (auto it = generalState().userEdits.find(id); it != generalState().userEdits.end())
      if (json::at(it->second, "email").is_string()) address = asText(json::at(it->second, "email"));
    if (address.compare(email, Qt::CaseInsensitive) == 0) return id;
  }
  return std::nullopt;
}

namespace {

// "ab•••@example.com": where a code went, without the whole address.
QString maskedAddress(const QString& email) {
  const qsizetype at = email.indexOf(u'@');
  // Text without an @, or starting with one, has no name part to hide and is returned as it is. A
  // one-letter name shows that letter before the dots.
  if (at <= 0) return email;
  return email.left(std::min<qsizetype>(2, at)) + QString(3, QChar(0x2022)) + email.mid(at);
}

void mailCode(qint64 user, const char* what) {
  // The sample mails nothing: the code goes to this console only, never into a reply.
  qInfo().noquote() << QStringLiteral("sample service: %1 code for account %2 is %3")
                           .arg(QString::fromLatin1(what))
                           .arg(user)
                           .arg(kSampleOtpCode);
}

}  // namespace

// Both actions take two steps: a send step records what is pending for the user, and a confirm
// step needs that record and the code. Confirming first is refused with the request to send a
// code.
SampleReply accountSecurity(SampleContext& ctx, const Json& body) {
  const auto user = currentUser(ctx, body);
  if (!user) return needLogin();
  const qint64 id = userId(*user);
  const QString action = asText(json::at(body, "action"));
  const QString code = asText(json::at(body, "code"));
  if (action == QLatin1String("send_email_otp")) {
    const QString email = asText(json::at(body, "new_email")).trimmed().toLower();
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    if (!pattern.match(email).hasMatch()) return badRequest(QStringLiteral("ইমেইল ঠিকানাটি সঠিক নয়।"));
    // An address that belongs to the same account is allowed, so only another user's address
    // blocks the change. sampleLoginId knows this run's edits and deletions.
    if (const auto owner = sampleLoginId(ctx, email); owner && *owner != id)
      return SampleReply::fail(QStringLiteral("এই ইমেইল দিয়ে আরেকটি অ্যাকাউন্ট আছে।"));
    // Asking again replaces the pending address, so the confirmation applies to the latest one.
    generalState().pendingEmail[id] = email;
    mailCode(id, "e-mail change");
    Json f = Json::object();
    f["sent_to"] = json::of(maskedAddress(email));
    return SampleReply::ok(std::move(f), QStringLiteral("নতুন ঠিকানায় যাচাই-কোড পাঠানো হয়েছে।"));
  }
  if (action == QLatin1String("confirm_email")) {
    auto it = generalState().pendingEmail.find(id);
    if (it == generalState().pendingEmail.end()) return SampleReply::fail(QStringLiteral("আগে কোড পাঠান।"));
    // A wrong code leaves the pending address in place, so the user can try again without asking
    // for a new code.
    if (code != kSampleOtpCode) return SampleReply::fail(QStringLiteral("কোডটি মেলেনি।"));
    // Copied out first, because erasing the entry ends both the iterator and the text it points
    // to.
    const QString email = it->second;
    generalState().pendingEmail.erase(it);
    generalState().userEdits[id]["email"] = json::of(email);
    ledger::touch();
    Json f = Json::object();
    f["email"] = json::of(email);
    return SampleReply::ok(std::move(f), QStringLiteral("ইমেইল বদলানো হয়েছে।"));
  }
  if (action == QLatin1String("send_delete_otp")) {
    generalState().pendingDelete.insert(id);
    mailCode(id, "deletion");
    Json f = Json::object();
    f["sent_to"] = json::of(maskedAddress(asText(json::at(*user, "email"))));
    return SampleReply::ok(std::move(f), QStringLiteral("মুছে ফেলার কোড পাঠানো হয়েছে।"));
  }
  if (action == QLatin1String("confirm_delete")) {
    if (!generalState().pendingDelete.count(id)) return SampleReply::fail(QStringLiteral("আগে কোড পাঠান।"));
    if (code != kSampleOtpCode) return SampleReply::fail(QStringLiteral("কোডটি মেলেনি।"));
    generalState().pendingDelete.erase(id);
    // From here on currentUser returns nothing for this account, so the same token can't do
    // anything more that needs a login. The record itself stays in the data and comes back with a
    // reset.
    generalState().deletedUsers.insert(id);
    ledger::touch();
    return SampleReply::ok(Json::object(), QStringLiteral("অ্যাকাউন্ট মুছে ফেলা হয়েছে।"));
  }
  return badRequest(QStringLiteral("অজানা কাজ।"));
}

// ---- usage events ----

SampleReply crmEvent(SampleContext&, const Json& body) {
  const Json& events = json::at(body, "events");
  if (!events.is_array()) return badRequest(QStringLiteral("অনুরোধটি সঠিক নয়।"));
  // Only the number of events is kept, not their content, and no login is needed. An empty array
  // is valid and answers with 0.
  generalState().crmEvents += qint64(events.size());
  Json f = Json::object();
  f["received"] = qint64(events.size());
  return SampleReply::ok(std::move(f));
}

}  // namespace sample
