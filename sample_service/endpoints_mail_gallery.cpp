// The e-mail template gallery: mail_gallery.php hands an admin a link that opens for 30 minutes, and
// GET /mail_gallery_demo.html?key=… serves the gallery page with three sample e-mails of our own.
#include <QDateTime>
#include <QRandomGenerator>
#include <QUrlQuery>
#include <map>

#include "endpoints.h"

namespace sample {
namespace {

// Hands out random keys and serves one fixed HTML page to a request that brings a live key.
// mailGallery writes a key with its closing time into the map behind galleryKeys(), and
// mailGalleryDemo looks it up there. That map is the only state the two share and it lives in
// process memory, so a restart or resetMailGalleryState() closes the links already given. The page
// request brings no user with it; the key in the query alone decides.
constexpr qint64 kGalleryLinkSecs = 30 * 60;

// Key → moment it stops opening (UTC seconds).
std::map<QString, qint64>& galleryKeys() {
  static std::map<QString, qint64> keys;
  return keys;
}

// The text goes out byte for byte. The raw string ends at the first closing parenthesis followed
// by a double quote, so that pair must not appear in the page. The no-referrer tag keeps the
// page's address, which holds the key, from being sent along when a reader follows a link.
const char* const kGalleryPage = R"(<!doctype html>
<html lang="bn"><head><meta charset="utf-8"><meta name="referrer" content="no-referrer">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>ভেলুমান — ইমেইলের প্রিভিউ</title>
<style>
body{margin:0;background:#F3F1FA;font-family:"Hind Siliguri","Noto Sans Bengali",sans-serif;color:#1E1B2E}
header{padding:28px 20px 8px;text-align:center}
h1{margin:0;font-size:24px} .note{color:#6B6785;font-size:14px;margin:6px 0 0}
main{max-width:640px;margin:0 auto;padding:12px 16px 40px}
.kind{font-size:13px;color:#6B5BE0;font-weight:700;margin:26px 0 8px}
.mail{background:#fff;border-radius:16px;box-shadow:0 6px 24px rgba(40,30,90,.08);overflow:hidden}
.mail .head{padding:14px 20px;border-bottom:1px solid #ECEAF5;font-size:13px;color:#6B6785}
.mail .head b{color:#1E1B2E}
.mail .body{padding:22px 24px}
.badge{display:inline-block;background:#FFE9D6;color:#B5530F;border-radius:999px;padding:2px 10px;font-size:12px}
.mail h2{margin:10px 0 8px;font-size:20px} .mail p{line-height:1.7;margin:0 0 14px}
.btn{display:inline-block;background:linear-gradient(90deg,#6B5BE0,#C04FD0);color:#fff;border-radius:10px;padding:10px 22px;text-decoration:none;font-weight:700}
.code{font-size:30px;letter-spacing:8px;font-weight:800;background:#F3F1FA;border-radius:12px;padding:10px 18px;display:inline-block}
.ps{color:#6B6785;font-size:13px}
</style></head><body>
<header><h1>ইমেইলের প্রিভিউ</h1>
<p class="note">নমুনা-তথ্য দিয়ে ভরা — এখান থেকে কাউকে কিছু পাঠানো হয় না।</p></header>
<main>
<div class="kind">পাঠক-যাত্রা · স্বাগতম</div>
<div class="mail"><div class="head">বিষয়: <b>নুসরাত, ভেলুমানে স্বাগতম</b><br>প্রিহেডার: আপনার প্রথম গল্প বেছে নিন</div>
<div class="body"><span class="badge">নতুন পাঠক</span><h2>প্রথম পর্বটা আজই পড়ে দেখুন</h2>
<p>নুসরাত, আপনার পছন্দের ধরন দেখে তিনটি গল্প বেছে রেখেছি — "নদীর ওপারে", "শেষ ট্রেনের যাত্রী" আর "কাঁঠালতলার চিঠি"। প্রতিটির প্রথম পর্ব বিনামূল্যে।</p>
<a class="btn" href="#">গল্পগুলো দেখুন</a><p class="ps">পুনশ্চ: অ্যাপে রাতের মোড চালু করলে চোখ আরাম পায়।</p></div></div>

<div class="kind">অটোমেশন · কার্টে রাখা বই</div>
<div class="mail"><div class="head">বিষয়: <b>আপনার কার্টের বইটি এখনো অপেক্ষায়</b><br>প্রিহেডার: আজ রাত পর্যন্ত ১০% কম দামে</div>
<div class="body"><span class="badge">শুধু আপনার জন্য</span><h2>"মেঘমল্লার" রয়ে গেছে</h2>
<p>যে ই-বুকটি কার্টে রেখেছিলেন, সেটি এখনো আছে। আজ রাত ১২টা পর্যন্ত দাম ১২০ টাকার বদলে ১০৮ টাকা।</p>
<a class="btn" href="#">এখনই কিনুন</a></div></div>

<div class="kind">নিরাপত্তা-কোড</div>
<div class="mail"><div class="head">বিষয়: <b>আপনার ভেলুমান যাচাই কোড</b></div>
<div class="body"><h2>এই কোডটি লিখুন</h2><p><span class="code">৪৮২৯১৭</span></p>
<p>কোডটি ১০ মিনিট চালু থাকবে। আপনি না চাইলে এই ইমেইলটি মুছে দিন — আপনার অ্যাকাউন্ট নিরাপদ আছে।</p></div></div>
</main></body></html>
)";

// One page answers a missing, an unknown and a run-out key alike, so the visitor is not told which
// it was.
const char* const kGalleryClosed = R"(<!doctype html>
<html lang="bn"><head><meta charset="utf-8"><title>লিংক বন্ধ</title></head>
<body style="font-family:sans-serif;text-align:center;padding:60px">
<h1>লিংকটি আর খোলা যায় না</h1><p>অ্যাপের "ইমেইলের প্রিভিউ" থেকে আবার খুলুন।</p></body></html>
)";

}  // namespace

// Every successful call makes a new key and leaves earlier ones running to their own end, so an
// admin can hold several open links at once.
SampleReply mailGallery(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return needLogin();
  if (roleOf(*user) != QLatin1String("admin"))
    return SampleReply::fail(QStringLiteral("ইমেইলের প্রিভিউ শুধু অ্যাডমিন দেখতে পারেন।"), 403);
  // Four 32-bit words from the system's random source make 16 bytes, which toHex() turns into 32
  // characters. Hex digits need no escaping, so the key can be appended to the query as it is.
  quint32 words[4];
  QRandomGenerator::system()->fillRange(words);
  const QString key =
      QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof(words)).toHex());
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  auto& keys = galleryKeys();
  // Old keys are dropped here, when a new one is made, and not on lookup. erase() returns the next
  // iterator, which keeps the loop valid after a removal.
  for (auto it = keys.begin(); it != keys.end();) it = it->second <= now ? keys.erase(it) : std::next(it);
  // A key made at second 1000 is stored with 2800: it opens at 2799 and is refused at 2800, since
  // both comparisons use <=.
  keys[key] = now + kGalleryLinkSecs;
  return SampleReply::ok(Json{{"url", json::of(QStringLiteral("/mail_gallery_demo.html?key=") + key)}});
}

// The status is set only on refusal; for the gallery page the default of RawReply stands.
RawReply mailGalleryDemo(const QString& query) {
  RawReply r;
  // no-store keeps browsers from showing a stored copy, so a reload after the half hour asks again
  // and meets the check below.
  r.headers << qMakePair(QByteArray("Content-Type"), QByteArray("text/html; charset=utf-8"))
            << qMakePair(QByteArray("Cache-Control"), QByteArray("no-store"));
  const QString key = QUrlQuery(query).queryItemValue(QStringLiteral("key"));
  auto it = galleryKeys().find(key);
  // The order matters: it->second may be read only after the comparison with end(). A run-out key
  // can still be in the map, because lookups do not remove it, so its time has to be compared here
  // as well.
  if (key.isEmpty() || it == galleryKeys().end() || it->second <= QDateTime::currentSecsSinceEpoch()) {
    r.status = 403;
    r.body = QByteArray(kGalleryClosed);
    return r;
  }
  r.body = QByteArray(kGalleryPage);
  return r;
}

void resetMailGalleryState() { galleryKeys().clear(); }

}  // namespace sample
