/*
 * Answers the genre questions of the story forms from two constant tables, one for regular stories
 * and one for public-domain ones, each row pairing a genre with its sub-genres. The sub-genre
 * lookups scan a table for an exactly equal genre name. The public-domain genre list is read off
 * its table, while the regular genre list is written out by hand in another order, so those two
 * must be kept in step. Nothing here changes after it is built, and callers get lists of their own
 * by value.
 */
#include "story_options.h"

namespace story_options {
namespace {
using SubGenreTable = QList<QPair<QString, QStringList>>;

// Pairs each regular genre with its sub-genres. A sub-genre may stand in more than one row: "ভৌতিক
// থ্রিলার" is under both "থ্রিলার" and "ভৌতিক", and "রোমান্টিক থ্রিলার" under both "থ্রিলার" and
// "রোমান্স". A sub-genre by itself therefore does not tell its genre. The row order here is not
// the order of regularGenres().
const SubGenreTable& regularTable() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // and no other file's start-up code can meet a table that is not built yet.
  static const SubGenreTable table{
      {QStringLiteral("অ্যাডভেঞ্চার"),
       {QStringLiteral("ফ্যান্টাসি অ্যাডভেঞ্চার"), QStringLiteral("সুপারন্যাচারাল অ্যাডভেঞ্চার"),
        QStringLiteral("মিস্ট্রি অ্যাডভেঞ্চার"), QStringLiteral("অ্যাকশন অ্যাডভেঞ্চার"),
        QStringLiteral("ঐতিহাসিক অ্যাডভেঞ্চার"), QStringLiteral("সারভাইভাল অ্যাডভেঞ্চার"),
        QStringLiteral("ট্রেজার হান্ট অ্যাডভেঞ্চার"), QStringLiteral("এক্সপ্লোরেশন অ্যাডভেঞ্চার"),
        QStringLiteral("সায়েন্স ফিকশন অ্যাডভেঞ্চার"), QStringLiteral("ডার্ক অ্যাডভেঞ্চার")}},
      {QStringLiteral("থ্রিলার"),
       {QStringLiteral("সাইকোলজিক্যাল থ্রিলার"), QStringLiteral("ক্রাইম থ্রিলার"),
        QStringLiteral("রোমান্টিক থ্রিলার"), QStringLiteral("মিস্ট্রি থ্রিলার"), QStringLiteral("ভৌতিক থ্রিলার"),
        QStringLiteral("সুপারন্যাচারাল থ্রিলার"), QStringLiteral("অ্যাকশন থ্রিলার"),
        QStringLiteral("মেডিক্যাল থ্রিলার"), QStringLiteral("লিগ্যাল থ্রিলার"),
        QStringLiteral("পলিটিক্যাল থ্রিলার"), QStringLiteral("টেকনো থ্রিলার"),
        QStringLiteral("সারভাইভাল থ্রিলার"), QStringLiteral("স্পাই থ্রিলার"),
        QStringLiteral("ক্রাইম-সাইকোলজিক্যাল থ্রিলার")}},
      {QStringLiteral("জীবনভিত্তিক"),
       {QStringLiteral("আত্মজীবনীমূলক"), QStringLiteral("পারিবারিক জীবনভিত্তিক"),
        QStringLiteral("সামাজিক জীবনভিত্তিক"), QStringLiteral("প্রেম ও সম্পর্কভিত্তিক"),
        QStringLiteral("সংগ্রাম ও জীবনের গল্প"), QStringLiteral("অনুপ্রেরণামূলক"),
        QStringLiteral("বাস্তব ঘটনাভিত্তিক"), QStringLiteral("ঐতিহাসিক জীবনভিত্তিক"),
        QStringLiteral("গ্রামীণ জীবনভিত্তিক"), QStringLiteral("নগরজীবনভিত্তিক"),
        QStringLiteral("পেশাজীবনভিত্তিক"), QStringLiteral("মানবিক ও আবেগভিত্তিক")}},
      {QStringLiteral("রহস্য"),
       {QStringLiteral("গোয়েন্দা রহস্য"), QStringLiteral("ক্রাইম রহস্য"), QStringLiteral("সাইকোলজিক্যাল রহস্য"),
        QStringLiteral("ভৌতিক রহস্য"), QStringLiteral("সুপারন্যাচারাল রহস্য"), QStringLiteral("ঐতিহাসিক রহস্য"),
        QStringLiteral("পারিবারিক রহস্য"), QStringLiteral("রোমান্টিক রহস্য"), QStringLiteral("নিখোঁজ-রহস্য"),
        QStringLiteral("খুনের রহস্য"), QStringLiteral("গুপ্তধন/প্রাচীন রহস্য"), QStringLiteral("অ্যাডভেঞ্চার রহস্য"),
        QStringLiteral("গ্রামীণ রহস্য")}},
      {QStringLiteral("ভৌতিক"),
       {QStringLiteral("সুপারন্যাচারাল হরর"), QStringLiteral("সাইকোলজিক্যাল হরর"), QStringLiteral("গথিক হরর"),
        QStringLiteral("লোকজ হরর"), QStringLiteral("প্যারানরমাল হরর"), QStringLiteral("ভৌতিক থ্রিলার"),
        QStringLiteral("ভৌতিক রহস্য"), QStringLiteral("ভৌতিক রোমান্স"), QStringLiteral("ডার্ক হরর"),
        QStringLiteral("ফোক হরর"), QStringLiteral("মনস্টার হরর"), QStringLiteral("অ্যাপোক্যালিপটিক হরর")}},
      {QStringLiteral("রোমান্স"),
       {QStringLiteral("রোমান্টিক থ্রিলার"), QStringLiteral("রোমান্টিক মিস্ট্রি"),
        QStringLiteral("রোমান্টিক কমেডি"), QStringLiteral("রোমান্টিক ড্রামা"), QStringLiteral("ঐতিহাসিক রোমান্স"),
        QStringLiteral("সামাজিক রোমান্স"), QStringLiteral("পারিবারিক রোমান্স"),
        QStringLiteral("ট্র্যাজিক রোমান্স"), QStringLiteral("ডার্ক রোমান্স"), QStringLiteral("কিশোর রোমান্স"),
        QStringLiteral("ফ্যান্টাসি রোমান্স"), QStringLiteral("অতিপ্রাকৃত রোমান্স")}},
      {QStringLiteral("সাহিত্য"),
       {QStringLiteral("সামাজিক সাহিত্য"), QStringLiteral("মনস্তাত্ত্বিক সাহিত্য"),
        QStringLiteral("দার্শনিক সাহিত্য"), QStringLiteral("ঐতিহাসিক সাহিত্য"),
        QStringLiteral("রোমান্টিক সাহিত্য"), QStringLiteral("মানবিক সাহিত্য"),
        QStringLiteral("পারিবারিক সাহিত্য"), QStringLiteral("গ্রামীণ সাহিত্য"),
        QStringLiteral("নগরজীবনভিত্তিক সাহিত্য")}},
      {QStringLiteral("কবিতা"),
       {QStringLiteral("প্রেমের কবিতা"), QStringLiteral("দেশাত্মবোধক কবিতা"), QStringLiteral("সামাজিক কবিতা"),
        QStringLiteral("দুঃখ ও বিরহের কবিতা"), QStringLiteral("প্রকৃতি বিষয়ক কবিতা"),
        QStringLiteral("ছন্দোবদ্ধ কবিতা"), QStringLiteral("গদ্য কবিতা"), QStringLiteral("আধ্যাত্মিক কবিতা"),
        QStringLiteral("স্মৃতিচারণমূলক কবিতা"), QStringLiteral("জীবনবোধের কবিতা"),
        QStringLiteral("প্রতিবাদী কবিতা"), QStringLiteral("শিশুতোষ ছড়া-কবিতা")}},
      {QStringLiteral("ইসলামিক"),
       {QStringLiteral("ইসলামিক উপন্যাস"), QStringLiteral("নবী-রাসূলদের কাহিনী"),
        QStringLiteral("সাহাবীদের জীবনী"), QStringLiteral("ইসলামিক ইতিহাস"),
        QStringLiteral("তাওবা ও হেদায়েতের গল্প"), QStringLiteral("ইসলামিক নৈতিক গল্প"),
        QStringLiteral("ইসলামিক পারিবারিক গল্প"), QStringLiteral("জিহাদ ও বীরত্বগাথা"),
        QStringLiteral("ইসলামিক রোমান্স (হালাল প্রেম)"), QStringLiteral("আখিরাতভিত্তিক গল্প"),
        QStringLiteral("ইসলামিক অনুপ্রেরণামূলক গল্প")}},
  };
  return table;
}

// The row order matters here, since publicDomainGenres() hands the row names out in this order. No
// row name also occurs in the regular table, so a genre looked up in the wrong table gives an
// empty list, not a wrong one.
const SubGenreTable& publicDomainTable() {
  static const SubGenreTable table{
      {QStringLiteral("চিরায়ত গল্প"),
       {QStringLiteral("সামাজিক গল্প"), QStringLiteral("প্রেমের গল্প"), QStringLiteral("গ্রামীণ জীবনের গল্প"),
        QStringLiteral("হাস্যরসের গল্প"), QStringLiteral("অতিপ্রাকৃত গল্প"), QStringLiteral("শিশু-কিশোর গল্প"),
        QStringLiteral("রহস্য গল্প")}},
      {QStringLiteral("চিরায়ত উপন্যাস"),
       {QStringLiteral("সামাজিক উপন্যাস"), QStringLiteral("ঐতিহাসিক উপন্যাস"), QStringLiteral("প্রেমের উপন্যাস"),
        QStringLiteral("পারিবারিক উপন্যাস"), QStringLiteral("রহস্য-রোমাঞ্চ উপন্যাস"),
        QStringLiteral("আঞ্চলিক উপন্যাস")}},
      {QStringLiteral("চিরায়ত কবিতা"),
       {QStringLiteral("রোমান্টিক কবিতা"), QStringLiteral("প্রকৃতির কবিতা"), QStringLiteral("দেশাত্মবোধক কবিতা"),
        QStringLiteral("আধ্যাত্মিক কবিতা"), QStringLiteral("গান ও গীতিকবিতা"), QStringLiteral("শিশুতোষ ছড়া")}},
      {QStringLiteral("লোককথা ও রূপকথা"),
       {QStringLiteral("রূপকথা"), QStringLiteral("লোককাহিনি"), QStringLiteral("উপকথা"),
        QStringLiteral("পুরাণকাহিনি"), QStringLiteral("নীতিকথা")}},
      {QStringLiteral("চিরায়ত প্রবন্ধ"),
       {QStringLiteral("সাহিত্য প্রবন্ধ"), QStringLiteral("সমাজ ও সংস্কৃতি"), QStringLiteral("ভ্রমণকাহিনি"),
        QStringLiteral("স্মৃতিকথা ও আত্মজীবনী"), QStringLiteral("রম্যরচনা")}},
      {QStringLiteral("অনূদিত চিরায়ত"),
       {QStringLiteral("বিশ্বসাহিত্য"), QStringLiteral("ইংরেজি সাহিত্য"), QStringLiteral("রুশ সাহিত্য"),
        QStringLiteral("ফরাসি সাহিত্য"), QStringLiteral("অন্যান্য ভাষা")}},
  };
  return table;
}

// The comparison is by exact characters, with no trimming and no Unicode normalising. A name typed
// with a differently composed "য়" would not match its row, so copy genre names from the table
// when adding code that uses them. The first equal row wins.
QStringList rowOf(const SubGenreTable& table, const QString& genre) {
  for (const auto& [g, subs] : table)
    if (g == genre) return subs;
  // Reached for an empty or unknown genre. Callers get an empty list and need no separate error
  // case.
  return {};
}
}  // namespace

// The first entry equals kDefaultType. typeEmoji() compares against these same texts, so a type
// renamed here without a change there falls to the "📝" sign.
QStringList types() { return {QStringLiteral("ছোট গল্প"), QStringLiteral("উপন্যাস"), QStringLiteral("কবিতা")}; }

// "কবিতা" is both a type and a regular genre; here it is read as a type. An empty text also ends
// at the last line.
QString typeEmoji(const QString& type) {
  if (type == QStringLiteral("ছোট গল্প")) return QStringLiteral("📖");
  if (type == QStringLiteral("উপন্যাস")) return QStringLiteral("📚");
  if (type == QStringLiteral("কবিতা")) return QStringLiteral("🪶");
  return QStringLiteral("📝");
}

// Written apart from regularTable(): it holds the same nine names, but starts with "রোমান্স",
// which is also kDefaultGenre. A genre added only here would have no sub-genres, and one added
// only to the table would not be offered.
QStringList regularGenres() {
  return {QStringLiteral("রোমান্স"),     QStringLiteral("রহস্য"),       QStringLiteral("থ্রিলার"),
          QStringLiteral("ভৌতিক"),      QStringLiteral("অ্যাডভেঞ্চার"), QStringLiteral("সাহিত্য"),
          QStringLiteral("জীবনভিত্তিক"), QStringLiteral("কবিতা"),      QStringLiteral("ইসলামিক")};
}

QStringList publicDomainGenres() {
  QStringList genres;
  // The table is const, so the loop reads the shared rows without copying the list.
  for (const auto& row : publicDomainTable()) genres << row.first;
  return genres;
}

// "রহস্য" gives thirteen sub-genres, for example, while the public-domain name "চিরায়ত গল্প"
// gives none here.
QStringList regularSubGenres(const QString& genre) { return rowOf(regularTable(), genre); }
QStringList publicDomainSubGenres(const QString& genre) { return rowOf(publicDomainTable(), genre); }

}  // namespace story_options
