/*
 * Turns a category's name and icon text into an icon key, and a key into its layers, texts and
 * colour. The constant rows and the layer table are loaded once into one Tables object on first
 * use, and the public functions read from it. vlGroupOf chains the others: vlIconKeyFor picks the
 * key, vlIconInfo finds its texts, and the group comes from there. Nothing changes the tables
 * after they are built, so the pointers and references handed out into them stay valid.
 */
#include "category_icon_catalogue.h"

#include <QHash>

#include "category_icon_layers.h"

namespace {

// The texts are UTF-8 literals. The colour is 0xAARRGGBB: 0xFF9B2358 is opaque with red 0x9B,
// green 0x23 and blue 0x58.
struct InfoRow {
  const char* key;
  const char* label;
  const char* group;
  const char* subtitle;
  quint32 color;
  const char* blurb;
};

// clang-format off
const InfoRow kInfoRows[] = {
    {"heart", "ভালোবাসা", "fiction", "প্রেম ও আবেগ", 0xFF9B2358, "ভালোবাসার কোমল টান, অভিমান আর মিলনের অপেক্ষা — হৃদয় ছুঁয়ে যাওয়া প্রেমের গল্প।"},
    {"magnifier", "রহস্য", "fiction", "সূত্র ও চমক", 0xFF0F5062, "প্রতিটি পাতায় নতুন সূত্র, শেষ পাতায় চমক — বুদ্ধির খেলায় ভরা রহস্যের গল্প।"},
    {"bolt", "থ্রিলার", "fiction", "টানটান উত্তেজনা", 0xFF861313, "দম আটকে রাখা মোড়, অপ্রত্যাশিত টুইস্ট আর শেষ না হওয়া পর্যন্ত থামতে না পারা।"},
    {"ghost", "ভৌতিক", "fiction", "রাতের পাঠ", 0xFF3A2766, "নিশুতি রাত, পুরনো বাড়ি আর অচেনা শব্দ — গা ছমছম করা ভয়ের গল্প।"},
    {"fingerprint", "ক্রাইম", "fiction", "অপরাধ ও তদন্ত", 0xFF5B1A1A, "অপরাধের ছায়া ধরে সত্যের খোঁজে — তদন্ত, আদালত আর অপরাধীর মনের গল্প।"},
    {"compass", "অ্যাডভেঞ্চার", "fiction", "অজানার ডাক", 0xFF2F6E31, "পাহাড়, জঙ্গল, সমুদ্র পেরিয়ে অজানার দিকে — রোমাঞ্চকর অভিযানের গল্প।"},
    {"openbook", "সাহিত্য", "classic", "মননের পাঠ", 0xFF63401D, "জীবন, সমাজ আর মানুষের ভেতরের কথা — গভীর ভাবনার সাহিত্যকর্ম।"},
    {"sprout", "জীবনভিত্তিক", "fiction", "জীবনের রং", 0xFF935115, "হাসি-কান্না, সংগ্রাম আর বেড়ে ওঠা — আমাদের চারপাশের মানুষের গল্প।"},
    {"cup", "সমকালীন", "fiction", "আজকের জীবন", 0xFF5A4632, "শহরের ব্যস্ততা, সম্পর্কের টানাপোড়েন — এই সময়ের মানুষের গল্প।"},
    {"quill", "কবিতা", "classic", "ছন্দ ও অনুভব", 0xFF512D82, "শব্দের ছন্দে বাঁধা অনুভূতি — প্রেম, প্রকৃতি আর দ্রোহের কবিতা।"},
    {"balloons", "ছড়া", "classic", "ছন্দে মজা", 0xFFB5651D, "ছোট-বড় সবার মুখে মুখে ফেরা মজার ছন্দ আর ছড়া।"},
    {"moon", "ইসলামিক", "nonfiction", "ঈমান ও আলো", 0xFF0E614B, "সীরাত, ইতিহাস আর নৈতিক জীবনের পথ দেখানো গল্প ও লেখা।"},
    {"temple", "ইতিহাস", "nonfiction", "কালের সাক্ষী", 0xFF7A5A1E, "রাজা-বাদশাহ, যুদ্ধ আর সভ্যতার উত্থান-পতন — ইতিহাসের পাতা থেকে।"},
    {"castle", "রূপকথা", "classic", "লোককথা ও উপকথা", 0xFF4B3C8A, "রাজপুত্র, পরী আর পক্ষীরাজের দেশে — রূপকথা ও উপকথার জাদুর জগৎ।"},
    {"teddy", "বাচ্চাদের", "fiction", "শিশু-কিশোর", 0xFFC2702A, "ছোটদের কল্পনাকে রঙিন করা মজার, শিক্ষণীয় আর অ্যাডভেঞ্চারে ভরা গল্প।"},
    {"smile", "হাস্যরস", "fiction", "রম্য ও কৌতুক", 0xFFC9A227, "মন খারাপের ওষুধ — নির্মল হাসির রম্য রচনা আর মজার গল্প।"},
    {"ufo", "সায়েন্স ফিকশন", "fiction", "কল্পবিজ্ঞান", 0xFF1E4D7A, "মহাকাশ, ভিনগ্রহ, টাইম মেশিন — বিজ্ঞানের কল্পনায় ভবিষ্যতের গল্প।"},
    {"crystal", "অতিপ্রাকৃত", "fiction", "অলৌকিক জগৎ", 0xFF3E2B6E, "যুক্তির বাইরের রহস্যময় শক্তি, জাদু আর অলৌকিক ঘটনার গল্প।"},
    {"trident", "পৌরাণিক", "classic", "দেব-দেবী ও বীর", 0xFF8A6A12, "পুরাণের দেব-দেবী, অসুর আর বীরদের অমর কাহিনী।"},
    {"globe", "বিশ্বসাহিত্য", "classic", "বিশ্বের সেরা", 0xFF1F6E6E, "পৃথিবীর নানা ভাষার কালজয়ী সাহিত্য — বাংলায়।"},
    {"nib", "প্রবন্ধ", "nonfiction", "ভাবনা ও বিশ্লেষণ", 0xFF4A4A4A, "সমাজ, সংস্কৃতি আর জীবন নিয়ে মননশীল প্রবন্ধ ও নিবন্ধ।"},
    {"portrait", "জীবনী", "nonfiction", "অনুপ্রেরণার জীবন", 0xFF2E6F8A, "বিখ্যাত মানুষদের সংগ্রাম আর সাফল্যের সত্যি গল্প।"},
    {"bulb", "স্ব-উন্নয়ন", "nonfiction", "নিজেকে গড়ুন", 0xFFA07A10, "অভ্যাস, মনোবল আর লক্ষ্য পূরণের পথ দেখানো লেখা।"},
    {"hourglass", "ছোট গল্প", "fiction", "অল্প সময়ে পাঠ", 0xFF2A6A7A, "দশ-পনেরো মিনিটেই শেষ, কিন্তু মনে থেকে যায় অনেকক্ষণ — সেরা ছোটগল্প।"},
    {"books", "উপন্যাস", "fiction", "দীর্ঘ কাহিনী", 0xFF9A3A2A, "বিস্তৃত চরিত্র আর জীবনের বড় ক্যানভাসে লেখা উপন্যাস।"},
    {"lamp", "চিরায়ত", "classic", "কালজয়ী সৃষ্টি", 0xFF6B5638, "প্রজন্মের পর প্রজন্ম পড়ে আসা অমর লেখকদের চিরায়ত সাহিত্য।"},
    {"atom", "বিজ্ঞান", "nonfiction", "জানার আনন্দ", 0xFF1F4E8C, "বিজ্ঞানের মজার ব্যাখ্যা, আবিষ্কার আর প্রশ্নের উত্তর।"},
    {"scale", "রাজনীতি ও সমাজ", "nonfiction", "রাষ্ট্র ও ন্যায়", 0xFF6B5638, "রাষ্ট্র, আইন, ন্যায়বিচার আর সমাজ নিয়ে ভাবনা।"},
    {"masks", "নাটক", "classic", "মঞ্চ ও সংলাপ", 0xFF512D82, "সংলাপে গাঁথা কাহিনী — নাটক ও কাব্যনাট্য।"},
    {"crown", "বিশেষ সংগ্রহ", "classic", "বাছাই করা", 0xFF8A6A12, "সম্পাদকের হাতে বাছাই করা বিশেষ বই।"},
    {"sword", "অ্যাকশন", "fiction", "যুদ্ধ ও বীরত্ব", 0xFF861313, "লড়াই, সাহস আর বীরত্বের শ্বাসরুদ্ধকর গল্প।"},
    {"detective", "গোয়েন্দা", "fiction", "তদন্ত ও বুদ্ধি", 0xFF1F3A5A, "ধুরন্ধর গোয়েন্দা, জটিল কেস আর শেষ মুহূর্তে সত্যের উন্মোচন — বুদ্ধির লড়াইয়ের গল্প।"},
};

// Each row is the category name, then its key. These names need not equal the labels above:
// "heart" is labelled ভালোবাসা but found here as রোমান্স. The keys atom, scale, masks, crown and
// sword have no row, so only an icon text or a keyword leads to them.
const char* const kNameRows[][2] = {
    {"রোমান্স", "heart"},
    {"রহস্য", "magnifier"},
    {"গোয়েন্দা", "detective"},
    {"থ্রিলার", "bolt"},
    {"ভৌতিক", "ghost"},
    {"ক্রাইম", "fingerprint"},
    {"অ্যাডভেঞ্চার", "compass"},
    {"সাহিত্য", "openbook"},
    {"জীবনভিত্তিক", "sprout"},
    {"সমকালীন গল্প", "cup"},
    {"কবিতা", "quill"},
    {"ছড়া", "balloons"},
    {"ইসলামিক", "moon"},
    {"ইতিহাস", "temple"},
    {"উপকথা ও রূপকথা", "castle"},
    {"বাচ্চাদের গল্প", "teddy"},
    {"হাস্যরস", "smile"},
    {"সায়েন্স ফিকশন", "ufo"},
    {"অতিপ্রাকৃত", "crystal"},
    {"পৌরাণিক", "trident"},
    {"বিশ্বসাহিত্য", "globe"},
    {"প্রবন্ধ", "nib"},
    {"জীবনী", "portrait"},
    {"স্ব-উন্নয়ন", "bulb"},
    {"ছোট গল্প", "hourglass"},
    {"উপন্যাস", "books"},
    {"চিরায়ত সাহিত্য", "lamp"},
};

// One key a row; the keywords of a row are scanned in order, rows top to bottom.
struct KeywordRow {
  const char* key;
  // The list does not own its words. Their arrays live as long as the namespace-scope table; a row
  // copied out of a temporary would be left pointing at dead storage.
  std::initializer_list<const char*> words;
};
// Row order decides the result, because the first keyword contained in the name wins. Narrow words
// must stay above the broad ones they contain: জীবনী (portrait) before জীবন (sprout), কল্পবিজ্ঞান
// (ufo) before বিজ্ঞান (atom), and ছোট গল্প (hourglass) before গল্প, which sits in the last row.
const KeywordRow kKeywordRows[] = {
    {"heart", {"প্রেম", "রোমান্"}},
    {"detective", {"গোয়েন্দা", "ডিটেকটিভ"}},
    {"magnifier", {"রহস্য"}},
    {"bolt", {"থ্রিল"}},
    {"ghost", {"ভূত", "ভৌতিক", "হরর"}},
    {"fingerprint", {"অপরাধ", "ক্রাইম"}},
    {"compass", {"অভিযান", "অ্যাডভেঞ্চার", "ভ্রমণ"}},
    {"quill", {"কবিতা", "কাব্য"}},
    {"balloons", {"ছড়া"}},
    {"moon", {"ইসলাম"}},
    {"temple", {"ইতিহাস", "ঐতিহাসিক"}},
    {"castle", {"রূপকথা", "উপকথা", "লোককথা"}},
    {"teddy", {"শিশু", "কিশোর", "বাচ্চা"}},
    {"smile", {"হাস্য", "রম্য", "কৌতুক"}},
    {"ufo", {"সায়েন্স", "কল্পবিজ্ঞান"}},
    {"crystal", {"অতিপ্রাকৃত", "অলৌকিক", "জাদু", "ফ্যান্টাসি"}},
    {"trident", {"পৌরাণিক", "পুরাণ"}},
    {"globe", {"বিশ্ব", "অনুবাদ", "English"}},
    {"nib", {"প্রবন্ধ", "নিবন্ধ"}},
    {"portrait", {"জীবনী", "আত্মজীবনী"}},
    {"bulb", {"স্ব-উন্নয়ন", "মোটিভেশন", "অনুপ্রেরণা"}},
    {"hourglass", {"ছোট গল্প", "ছোটগল্প"}},
    {"books", {"উপন্যাস"}},
    {"lamp", {"চিরায়ত", "ক্লাসিক"}},
    {"atom", {"বিজ্ঞান", "গণিত"}},
    {"scale", {"রাজনীতি", "আইন", "সমাজ"}},
    {"masks", {"নাটক", "নাট্য"}},
    {"crown", {"বিশেষ", "এক্সক্লুসিভ"}},
    {"sword", {"যুদ্ধ", "অ্যাকশন"}},
    {"sprout", {"জীবন"}},
    {"cup", {"সমকালীন"}},
    {"openbook", {"সাহিত্য", "গল্প"}},
};
// clang-format on

struct Tables {
  QList<QString> keys;
  // Key to position in vlIconLayerTable(), so the layers themselves are not copied here.
  QHash<QString, qsizetype> layerIndex;
  QHash<QString, VlIconInfo> info;
  // The same name rows are held twice: the hash answers exact lookups, while the list keeps the
  // table order that a hash loses.
  QHash<QString, QString> names;
  QList<std::pair<QString, QString>> nameList;
  QList<std::pair<QString, QString>> keywords;

  Tables() {
    const auto& layers = vlIconLayerTable();
    for (qsizetype i = 0; i < layers.size(); ++i) {
      keys << layers[i].first;
      // A key repeated in the layer table would be listed twice in `keys`, but its index would
      // point at the later entry.
      layerIndex.insert(layers[i].first, i);
    }
    for (const InfoRow& r : kInfoRows) {
      // fromRgba keeps the alpha byte of the row's colour; the QColor constructor that takes a
      // QRgb would ignore it.
      info.insert(
          QString::fromUtf8(r.key),
          VlIconInfo{QString::fromUtf8(r.label), QString::fromUtf8(r.group), QString::fromUtf8(r.subtitle),
                     QString::fromUtf8(r.blurb), QColor::fromRgba(r.color)});
    }
    for (const auto& r : kNameRows) {
      nameList.append({QString::fromUtf8(r[0]), QString::fromUtf8(r[1])});
      names.insert(nameList.back().first, nameList.back().second);
    }
    // Flattens the rows into (word, key) pairs, so that vlIconKeyFor can scan one list from front
    // to back in the order of the rows.
    for (const KeywordRow& r : kKeywordRows)
      for (const char* w : r.words) keywords.append({QString::fromUtf8(w), QString::fromUtf8(r.key)});
  }
};

// The local static is built on the first call and exactly once, even if threads race for it.
// Building it here also avoids depending on the order in which globals of different source files
// are initialised.
const Tables& tables() {
  static const Tables t;
  return t;
}

}  // namespace

QList<QString> kVlIconKeys() { return tables().keys; }

// The pointer leads into the layer table itself, not to a copy. IconPainter::shouldRepaint
// compares such pointers, so asking twice for one key must give the same address.
const QList<VlIconLayer>* vlIconLayers(const QString& key) {
  const auto& t = tables();
  const auto it = t.layerIndex.constFind(key);
  if (it == t.layerIndex.cend()) return nullptr;
  return &vlIconLayerTable()[*it].second;
}

// Searches the info rows, not the layer table, so a key needs an entry in both to have drawing and
// texts.
const VlIconInfo* vlIconInfo(const QString& key) {
  const auto& t = tables();
  const auto it = t.info.constFind(key);
  return it == t.info.cend() ? nullptr : &*it;
}

const QList<std::pair<QString, QString>>& kVlIconNames() { return tables().nameList; }

const QList<std::pair<QString, QString>>& kVlIconKeywords() { return tables().keywords; }

// Tries the icon text, then the exact name, then the keywords. For the name ঐতিহাসিক উপন্যাস with
// no icon text there is no exact row; ঐতিহাসিক (temple) stands before উপন্যাস (books), so the
// result is "temple". Strings are compared code unit by code unit without Unicode normalisation,
// so a name that looks the same but is encoded differently does not match.
QString vlIconKeyFor(const QString& name, const QString& icon) {
  const auto& t = tables();
  const QString i = icon.trimmed();
  // Only a text that is a key of the layer table counts; any other icon text is ignored and the
  // name decides.
  if (t.layerIndex.contains(i)) return i;
  const QString n = name.trimmed();
  const auto exact = t.names.constFind(n);
  if (exact != t.names.cend()) return *exact;
  // An empty name contains none of the keywords, so it falls through to the empty result.
  for (const auto& [word, key] : t.keywords)
    if (n.contains(word, Qt::CaseSensitive)) return key;
  return QString();
}

// "fiction" is returned both when no key fits and when the key found has no info row.
QString vlGroupOf(const QString& name, const QString& icon) {
  const VlIconInfo* info = vlIconInfo(vlIconKeyFor(name, icon));
  return info ? info->group : QStringLiteral("fiction");
}
