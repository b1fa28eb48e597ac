// The social-media summaries staff write for stories, kept for the run: half the sample stories
// start with one of our own. Only staff read or write them.
#include <map>

#include "endpoints.h"

namespace sample {
namespace {

struct SocialEntry {
  QString summary;
  QString writerName;
};

std::map<qint64, SocialEntry>& socialState() {
  static std::map<qint64, SocialEntry> s;
  return s;
}

const char* const kTeasers[] = {
    "নদীর ধারে ছোট্ট গ্রাম, সেখানে বাবার রেখে যাওয়া চিঠির খোঁজে ফেরে রাবেয়া। পুরোনো বাড়ির তালা খুলতেই "
    "বেরিয়ে আসে এমন এক গল্প, যা গ্রামের কেউ মুখে আনতে চায় না। চিঠিটা কি সত্যিই তার বাবার লেখা?",
    "রাত তিনটায় ফোন বাজে, ওপাশে শুধু নিঃশ্বাসের শব্দ। পরদিন সকালে শহরের সবচেয়ে নামী ডাক্তার নিখোঁজ। "
    "তরুণ সাংবাদিক মিতুল বুঝতে পারে, ফোনটা তাকে বেছে নিয়েই এসেছিল।",
    "লালবাগের সরু গলিতে সন্ধ্যা নামে তাড়াতাড়ি। সেখানেই পাওয়া যায় প্রথম চিহ্নটা — একটা লাল সুতো আর "
    "ভাঙা আয়না। গোয়েন্দা রফিকুলের হাতে সময় মাত্র তিন দিন।",
};

const SocialEntry* socialFor(SampleContext& ctx, qint64 storyId) {
  auto it = socialState().find(storyId);
  if (it != socialState().end()) return &it->second;
  // Every second sample story starts with a teaser.
  int n = 0;
  for (const Json& s : sampleStories(ctx)) {
    if (idOf(s) == storyId && n % 2 == 0) {
      socialState()[storyId] = {QString::fromUtf8(kTeasers[(n / 2) % 3]), QStringLiteral("মাহবুবা রহমান")};
      return &socialState()[storyId];
    }
    ++n;
  }
  return nullptr;
}

}  // namespace

void resetSocialState() { socialState().clear(); }

SampleReply socialSummary(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return needLogin();
  if (!sampleIsStaff(*user)) return notAllowed();
  const QString action = asText(json::at(body, "action"));
  const qint64 storyId = asInt(json::at(body, "story_id"));
  if (action == QLatin1String("get")) {
    const SocialEntry* e = socialFor(ctx, storyId);
    Json f = Json::object();
    f["summary"] = e && !e->summary.isEmpty()
                       ? Json{{"summary", json::of(e->summary)}, {"writer_name", json::of(e->writerName)}}
                       : Json(nullptr);
    return SampleReply::ok(std::move(f));
  }
  if (action == QLatin1String("save")) {
    const QString text = asText(json::at(body, "summary")).trimmed();
    if (text.size() < 30) return badRequest(QStringLiteral("সামারি অন্তত ৩০ অক্ষরের হতে হবে।"));
    socialFor(ctx, storyId);
    socialState()[storyId] = {text, asText(json::at(*user, "name"))};
    return SampleReply::ok({}, QStringLiteral("সামারি সংরক্ষণ হয়েছে।"));
  }
  return badRequest(QStringLiteral("অজানা কাজ।"));
}

}  // namespace sample
