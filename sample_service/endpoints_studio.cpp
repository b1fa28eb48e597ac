// The writer studio's two uploads: a new story with its cover and first episode, and changes to a
// submitted story's information (the exclusivity choice only once). What they add lives in memory
// for the run, where the story lists and the writer's dashboard see it.
#include <QDateTime>

#include "endpoints.h"

namespace sample {
namespace {

// Turns a writer's form into a story record with its first episode, or into a set of changed
// fields for an existing story. Both entry points check the user and the input first and touch the
// stored data only after that, so a refused request changes nothing. submitStory stores the cover,
// builds both records and adds them together; writerUpdateStoryInfo gathers its changes in one
// object and applies them with a single call. They share the exclusivity answer: one given at
// submission closes the question for later updates.
const QStringList kStudioPdRoles = {"pd_curator", "sub_admin", "admin"};
// These roles may change any writer's story; everyone else only their own.
const QStringList kStudioStaff = {"admin", "sub_admin", "content_manager", "editor"};

// Uses a fixed offset of six hours, so the result doesn't depend on the machine's time zone: 20:30
// UTC becomes 02:30 on the next day.
QString studioNow() {
  return QDateTime::currentDateTimeUtc().toOffsetFromUtc(6 * 3600).toString(
      QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Suits fields where blank and spaces mean the same. Where a missing field must differ from a
// blank one, the callers test json::at for null first.
QString studioField(const Json& body, const char* key) { return asText(json::at(body, key)).trimmed(); }

// "লেখক বদলেছেন: শিরোনাম, সারসংক্ষেপ" for the story's details in a change; empty for none.
QString studioChangeNote(const Json& changes) {
  // The order here is the order in the note. A field is named because it is among the changes, not
  // because its value differs from the old one. Exclusivity has no row, so a change of that alone
  // gives an empty note.
  static const std::pair<const char*, const char*> names[] = {{"story_title", "শিরোনাম"},
                                                              {"summary", "সারসংক্ষেপ"},
                                                              {"author_name", "লেখকের নাম"},
                                                              {"author_bio", "লেখক পরিচিতি"},
                                                              {"referral", "রেফারেল কোড"},
                                                              {"story_type", "ধরন"},
                                                              {"genre", "জেনরা"},
                                                              {"sub_genre", "সাব-জেনরা"},
                                                              {"is_series", "সিরিজ"},
                                                              {"core_idea", "মূলভাব"},
                                                              {"pricing_type", "মূল্যের ধরন"}};
  QStringList changed;
  for (const auto& [key, name] : names)
    if (changes.contains(key)) changed << QString::fromUtf8(name);
  if (changed.isEmpty()) return {};
  return QStringLiteral("লেখক বদলেছেন: ") + changed.join(QStringLiteral(", "));
}

// The story's exclusivity answer was given: its own flag (this run's choice, or the sample data's),
// else, for a story that carries no flag, whether it is marked exclusive.
bool exclusiveChosen(const Json& story) {
  // When the flag is present it decides alone, even if it says no; is_exclusive is consulted only
  // when the flag is null.
  const Json& chosen = json::at(story, "exclusive_chosen");
  return !chosen.is_null() ? truthy(chosen) : isTruthy(json::at(story, "is_exclusive"));
}

// Pricing texts of the studio as the story record keeps them.
std::optional<Json> pricingChanges(const QString& mode, const QString& coreIdea) {
  // Three modes are kept in two fields: single sale is the paid type with is_single_sale at 1.
  // Each mode writes both fields, so moving from single sale to paid or free also resets the old
  // 1.
  Json c = Json::object();
  if (mode == QStringLiteral("ফ্রি")) {
    c["pricing_type"] = "ফ্রি";
    c["is_single_sale"] = 0;
  } else if (mode == QStringLiteral("একক বিক্রি")) {
    c["pricing_type"] = "পেইড";
    c["is_single_sale"] = 1;
  } else if (mode == QStringLiteral("পেইড")) {
    c["pricing_type"] = "পেইড";
    c["is_single_sale"] = 0;
  } else {
    // An unknown mode gives no value, which the caller turns into an error before anything is
    // stored.
    return std::nullopt;
  }
  c["core_idea"] = json::of(coreIdea);
  return c;
}

}  // namespace

// Refusals come in a fixed order: login, permission, text fields, cover. A public-domain story is
// approved at once, and any other waits as pending.
SampleReply submitStory(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return needLogin();
  // Either sign is enough, the referral code or a positive author id, and both lead to the same
  // role check.
  const bool pd = studioField(body, "referral") == QLatin1String("PUBLIC-DOMAIN") ||
                  asInt(json::at(body, "pd_author_id")) > 0;
  if (pd && !kStudioPdRoles.contains(roleOf(*user)))
    return SampleReply::fail(QStringLiteral("চিরায়ত গল্প জমা দেওয়ার অনুমতি আপনার নেই।"), 403);
  if (studioField(body, "story_title").isEmpty()) return badRequest(QStringLiteral("গল্পের শিরোনাম দিন।"));
  if (studioField(body, "author_name").isEmpty()) return badRequest(QStringLiteral("লেখকের নাম দিন।"));
  if (studioField(body, "first_episode_content").isEmpty())
    return badRequest(QStringLiteral("গল্পের লেখা দিন।"));
  const Json& cover = json::at(body, "cover_image");
  const Json& bytes = json::at(cover, "bytes");
  // The type tests must come before the size test, since get_binary throws on a value that isn't
  // binary.
  if (!cover.is_object() || !bytes.is_binary() || bytes.get_binary().empty())
    return badRequest(QStringLiteral("কভার ছবি ছাড়া গল্প জমা দেওয়া যায় না।"));
  // The limit is 2 × 1024 × 1024 bytes; a picture of exactly that size is accepted.
  if (bytes.get_binary().size() > 2'097'152) return badRequest(QStringLiteral("ছবির সাইজ ২ MB-এর বেশি।"));
  const auto& raw = bytes.get_binary();
  // Runs after the last check, so a refused submission leaves no stored cover behind.
  const QString coverPath =
      keepUploadedCover(QByteArray(reinterpret_cast<const char*>(raw.data()), qsizetype(raw.size())));

  QList<qint64> ids;
  // The list arrives as JSON text inside a field. Text that doesn't parse leaves the ids empty,
  // and the genre can then stand in as the category.
  if (const auto parsed = json::parse(studioField(body, "category_ids").toUtf8()))
    for (const Json& v : asList(*parsed)) ids << asInt(v);
  QStringList cats = sampleCategoryNames(ctx, ids);
  QStringList tags;
  // Tags are trimmed before the comparison, so " নদী" and "নদী" count as one. Blank ones are
  // dropped, and after ten the rest are ignored without an error.
  if (const auto parsed = json::parse(studioField(body, "tags").toUtf8()))
    for (const Json& v : asList(*parsed))
      if (const QString t = asText(v).trimmed(); !t.isEmpty() && !tags.contains(t) && tags.size() < 10)
        tags << t;
  const QString genre = studioField(body, "genre");
  if (cats.isEmpty() && !genre.isEmpty()) cats << genre;

  const QString now = studioNow();
  // The story and its first episode both take this status, so the two start out in agreement.
  const QString status = pd ? QStringLiteral("approved") : QStringLiteral("pending");
  Json s = Json::object();
  s["story_title"] = json::of(studioField(body, "story_title"));
  s["author_name"] = json::of(studioField(body, "author_name"));
  s["writer_user_id"] = asInt(json::at(*user, "id"));
  s["is_verified"] = false;
  s["genre"] = json::of(genre);
  s["sub_genre"] = json::of(studioField(body, "sub_genre"));
  s["story_type"] = json::of(studioField(body, "story_type"));
  s["summary"] = json::of(studioField(body, "summary"));
  s["core_idea"] = json::of(studioField(body, "core_idea"));
  s["pricing_type"] = json::of(studioField(body, "pricing_type"));
  s["is_single_sale"] = isTruthy(json::at(body, "is_single_sale")) ? 1 : 0;
  // A negative price becomes 0, and the number is stored as text: -5 ends up as "0".
  s["book_price"] = json::of(QString::number(std::max<qint64>(0, asInt(json::at(body, "book_price")))));
  s["cover_url"] = json::of(coverPath);
  s["cover_thumb_url"] = json::of(coverPath);
  s["avg_rating"] = 0;
  s["rating_count"] = 0;
  s["view_count"] = 0;
  s["total_pages"] = 1;
  s["status"] = json::of(status);
  s["created_at"] = json::of(now);
  if (pd) s["approved_at"] = json::of(now);
  s["is_serial"] = false;
  s["is_series"] = isTruthy(json::at(body, "is_series"));
  const Json& exclusive = json::at(body, "exclusive");
  s["is_exclusive"] = !exclusive.is_null() && isTruthy(exclusive);
  // Set only when an answer was sent, even if it was no. Without an answer the flag stays absent
  // and is_exclusive is false, so exclusiveChosen still lets the writer decide later.
  if (!exclusive.is_null()) s["exclusive_chosen"] = true;
  s["referral"] = json::of(studioField(body, "referral"));
  s["author_bio"] = json::of(studioField(body, "author_bio"));
  s["cats"] = json::ofList(cats);
  s["tags"] = json::ofList(tags);
  s["is_pd"] = pd ? 1 : 0;
  if (pd) s["pd_author_id"] = asInt(json::at(body, "pd_author_id"));
  s["can_buy_alone"] = 0;

  Json e = Json::object();
  e["sort_order"] = 1;
  const QString title = studioField(body, "first_episode_title");
  e["episode_subtitle"] = json::of(title.isEmpty() ? QStringLiteral("প্রথম পর্ব") : title);
  // The emptiness check used trimmed text, but the text is stored as sent, keeping its leading
  // spaces and line breaks.
  e["content"] = json::of(asText(json::at(body, "first_episode_content")));
  e["status"] = json::of(status);
  e["view_count"] = 0;
  e["edit_count"] = 0;
  e["review_comment"] = "";
  e["writer_days_left"] = nullptr;
  e["writer_deadline_at"] = nullptr;
  e["revision_paused"] = false;

  // Both records are moved from here and must not be read afterwards.
  const qint64 id = addSampleStory(std::move(s), std::move(e));
  Json f = Json::object();
  f["story_id"] = id;
  f["published"] = pd;
  return SampleReply::ok(std::move(f), pd ? QStringLiteral("চিরায়ত গল্পটি প্রকাশিত হয়েছে।")
                                          : QStringLiteral("গল্পটি পর্যালোচনার জন্য জমা হয়েছে।"));
}

// Handles only the fields that were sent. Each check returns before editStory is called, so a
// request with one bad field applies none of its good ones.
SampleReply writerUpdateStoryInfo(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return needLogin();
  const qint64 id = asInt(json::at(body, "story_id"));
  const auto story = sampleStory(ctx, id);
  if (!story) return SampleReply::fail(QStringLiteral("গল্পটি পাওয়া যায়নি।"), 404);
  if (asInt(json::at(*story, "writer_user_id")) != asInt(json::at(*user, "id")) &&
      !kStudioStaff.contains(roleOf(*user)))
    return notAllowed();
  Json changes = Json::object();
  QString message = QStringLiteral("গল্পের তথ্য সংরক্ষণ হয়েছে।");
  if (const Json& exclusive = json::at(body, "exclusive"); !exclusive.is_null()) {
    // Any earlier answer blocks a new one, even the same one again, and the 409 also stops the
    // other changes in the request.
    if (exclusiveChosen(*story))
      return SampleReply::fail(
          QStringLiteral("এক্সক্লুসিভ সিদ্ধান্ত একবারই নেওয়া যায়। বদলাতে চাইলে সাপোর্টে ইমেইল করুন।"), 409);
    changes["exclusive_chosen"] = true;
    changes["is_exclusive"] = isTruthy(exclusive);
    message = isTruthy(exclusive) ? QStringLiteral("গল্পটি এখন ভেলুমান এক্সক্লুসিভ।")
                                  : QStringLiteral("সিদ্ধান্ত সংরক্ষণ হয়েছে: গল্পটি এক্সক্লুসিভ নয়।");
  }
  if (!json::at(body, "pricing_mode").is_null()) {
    const QString mode = studioField(body, "pricing_mode");
    const QString idea = studioField(body, "core_idea");
    // Single sale is the one mode that requires a core idea; the others accept an empty one.
    if (mode == QStringLiteral("একক বিক্রি") && idea.isEmpty())
      return badRequest(QStringLiteral("একক বিক্রির জন্য গল্পের মূলভাব লিখুন।"));
    const auto pricing = pricingChanges(mode, idea);
    if (!pricing) return badRequest(QStringLiteral("মূল্যের ধরন সঠিক নয়।"));
    for (auto it = pricing->begin(); it != pricing->end(); ++it) changes[it.key()] = it.value();
  }
  // A missing title leaves the old one in place, while a blank one is refused. The other text
  // fields below may be sent blank to clear them.
  if (!json::at(body, "story_title").is_null() && studioField(body, "story_title").isEmpty())
    return badRequest(QStringLiteral("গল্পের শিরোনাম দিন।"));
  for (const char* key : {"story_title", "summary", "author_name", "author_bio", "referral", "story_type",
                          "genre", "sub_genre"})
    if (!json::at(body, key).is_null()) changes[key] = json::of(studioField(body, key));
  if (!json::at(body, "is_series").is_null()) changes["is_series"] = isTruthy(json::at(body, "is_series"));
  if (changes.empty()) return badRequest(QStringLiteral("বদলানোর মতো কিছু পাঠানো হয়নি।"));
  // The writer's own changes reach the review workspace as a short note of what changed.
  if (asInt(json::at(*story, "writer_user_id")) == asInt(json::at(*user, "id"))) {
    // Written only when the user is the story's own writer, so a staff edit of someone else's
    // story leaves the earlier note and its time untouched.
    if (const QString note = studioChangeNote(changes); !note.isEmpty()) {
      changes["writer_change_note"] = json::of(note);
      changes["writer_changed_at"] = json::of(studioNow());
    }
  }
  editStory(id, changes);
  return SampleReply::ok(Json::object(), message);
}

}  // namespace sample
