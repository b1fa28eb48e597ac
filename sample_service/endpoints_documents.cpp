// Word documents turned into text, and the public-domain authors staff keep for classic works.
// A document that begins like a zip archive stands for a .docx and yields one sample story.
#include <QRegularExpression>

#include "endpoints.h"

namespace sample {
namespace {

const QStringList kSampleDocxParagraphs = {
    QStringLiteral("ভোরের আলো তখনও পুরো ফোটেনি। নদীর ঘাটে বসে মিতালি দেখছিল, কুয়াশার ভেতর দিয়ে একটা নৌকা ধীরে "
                   "ধীরে এগিয়ে আসছে। মাঝির গলায় পুরোনো একটা গান, যার সুর সে ছোটবেলায় দাদুর মুখে শুনেছিল।"),
    QStringLiteral("নৌকা ঘাটে ভিড়তেই এক বৃদ্ধ নেমে এলেন। হাতে একটা কাঠের বাক্স, ওপরে খোদাই করা নাম — "
                   "\"অমলকান্তি\"। মিতালির বুকের ভেতরটা হঠাৎ কেঁপে উঠল, কারণ নামটা সে চেনে।"),
    QStringLiteral("\"তুমি কি মিতালি?\" বৃদ্ধ জিজ্ঞেস করলেন। \"তোমার দাদু আমাকে এটা দিয়ে বলেছিলেন, একদিন "
                   "যেন তোমার হাতে পৌঁছে দিই।\""),
    QStringLiteral("বাক্সটা খুলতেই বেরিয়ে এল হলদে হয়ে যাওয়া কয়েকটা চিঠি আর একটা ছোট্ট বাঁশি। চিঠির প্রথম লাইনেই "
                   "লেখা — \"যে গান শেষ হয়নি, সেটা তুমি শেষ কোরো।\""),
};

struct SamplePdAuthor {
  int id;
  const char* name;
  const char* lifespan;
  const char* bio;
  int stories;
  int approved;
  bool verified;
};

const SamplePdAuthor kSamplePdAuthors[] = {
    {9001, "রবীন্দ্রনাথ ঠাকুর", "১৮৬১–১৯৪১",
     "কবি, গল্পকার, নাট্যকার ও গীতিকার। ছোটগল্পে গ্রামবাংলার মানুষের সুখ-দুঃখ তাঁর মতো করে খুব কম জনই লিখেছেন।", 3, 3,
     true},
    {9002, "বঙ্কিমচন্দ্র চট্টোপাধ্যায়", "১৮৩৮–১৮৯৪",
     "বাংলা উপন্যাসের পথিকৃৎ। ইতিহাস আর রোমাঞ্চ মিশিয়ে লেখা তাঁর উপন্যাসগুলো আজও পাঠকের প্রিয়।", 2, 2, true},
    {9003, "শরৎচন্দ্র চট্টোপাধ্যায়", "১৮৭৬–১৯৩৮",
     "মধ্যবিত্ত বাঙালি পরিবারের টানাপোড়েন আর নারীর মনের কথা সহজ ভাষায় লিখে গেছেন।", 4, 3, false},
    {9004, "বেগম রোকেয়া সাখাওয়াত হোসেন", "১৮৮০–১৯৩২",
     "লেখিকা ও সমাজসংস্কারক; নারীশিক্ষার পক্ষে তাঁর প্রবন্ধ আর কল্পকাহিনি সময়ের চেয়ে অনেক এগিয়ে ছিল।", 1, 1, true},
    {9005, "মাইকেল মধুসূদন দত্ত", "১৮২৪–১৮৭৩", "", 0, 0, false},
    {9006, "ঈশ্বরচন্দ্র বিদ্যাসাগর", "১৮২০–১৮৯১", "শিক্ষাবিদ ও গদ্যকার; বাংলা গদ্যকে সহজ, সুশৃঙ্খল রূপ দিয়েছিলেন।", 2, 1,
     false},
};

Json pdAuthorJson(const SamplePdAuthor& a) {
  Json o = Json::object();
  o["id"] = a.id;
  o["name"] = a.name;
  o["bio"] = a.bio;
  o["lifespan"] = a.lifespan;
  o["is_verified"] = a.verified;
  o["profile_picture_url"] = "";
  o["story_count"] = a.stories;
  o["approved_count"] = a.approved;
  return o;
}

}  // namespace

SampleReply extractDocx(SampleContext& ctx, const Json& body) {
  if (!sampleUser(ctx, body)) return needLogin();
  const Json& file = json::at(body, "docx");
  const Json& bytes = json::at(file, "bytes");
  if (!bytes.is_binary() || bytes.get_binary().empty())
    return badRequest(QStringLiteral("কোনো ফাইল পাওয়া যায়নি।"));
  const auto& raw = bytes.get_binary();
  // A .docx is a zip archive; anything else is refused.
  if (raw.size() < 4 || raw[0] != 'P' || raw[1] != 'K' || raw[2] != 3 || raw[3] != 4)
    return badRequest(QStringLiteral("ফাইলটি সঠিক Word (.docx) ফাইল নয়।"));
  const QString text = kSampleDocxParagraphs.join(QStringLiteral("\n\n"));
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  Json f = Json::object();
  f["text"] = json::of(text);
  f["words"] = qint64(text.split(blanks, Qt::SkipEmptyParts).size());
  f["paragraphs"] = qint64(kSampleDocxParagraphs.size());
  return SampleReply::ok(std::move(f));
}

SampleReply adminPdAuthors(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return needLogin();
  static const QStringList staff = {"pd_curator", "sub_admin", "admin"};
  if (!staff.contains(roleOf(*user))) return notAllowed();
  const QString action = asText(json::at(body, "action"));
  if (action != QLatin1String("list")) return badRequest(QStringLiteral("অজানা কাজ।"));
  const QString q = asText(json::at(body, "q")).trimmed();
  const qint64 offset = std::max<qint64>(0, asInt(json::at(body, "offset")));
  Json all = Json::array();
  for (const SamplePdAuthor& a : kSamplePdAuthors)
    if (q.isEmpty() || QString::fromUtf8(a.name).contains(q, Qt::CaseInsensitive))
      all.push_back(pdAuthorJson(a));
  constexpr qint64 kPage = 20;
  Json page = Json::array();
  for (qint64 i = offset; i < qint64(all.size()) && i < offset + kPage; ++i) page.push_back(all[size_t(i)]);
  Json f = Json::object();
  f["authors"] = std::move(page);
  f["has_more"] = offset + kPage < qint64(all.size());
  f["total"] = qint64(all.size());
  return SampleReply::ok(std::move(f));
}

}  // namespace sample
