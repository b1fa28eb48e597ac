// The certificate's data and texts: genre themes and English names, reading time, completion date,
// seal year, the verify link and how the record's values are read.
#include <gtest/gtest.h>

#include "build_settings.h"
#include "core/bn_text.h"
#include "core/json_fields.h"
#include "core/ui/paint.h"
#include "support/test_support.h"
#include "widgets/certificate/cert_texts.h"

using testsupport::Isolation;
using testsupport::u8;

TEST(CertTexts, ThemesAndEnglishGenreNames) {
  struct Row {
    const char* genre;
    const char* sub;
    const char* label;
    quint32 accent;
    const char* english;
  };
  const Row rows[] = {
      // The sub-genre wins over the genre.
      {"রোমান্স", "ডার্ক রোমান্স", "ডার্ক রোমান্স", 0xFFE6A8FF, "Dark Romance"},
      // Names are matched after trimming.
      {"", " রোমান্টিক থ্রিলার ", "রোমান্টিক থ্রিলার", 0xFFFFA8C5, "Romantic Thriller"},
      {" রোমান্স ", "", "রোমান্টিক গল্প", 0xFFFFB6D2, "Romance"},
      // The three crime names share one theme; their English names stay apart.
      {"থ্রিলার", "ক্রাইম রহস্য", "ক্রাইম রহস্য ও থ্রিলার", 0xFFFFB199, "Crime Mystery"},
      {"", "ক্রাইম থ্রিলার", "ক্রাইম রহস্য ও থ্রিলার", 0xFFFFB199, "Crime Thriller"},
      {"", "ক্রাইম-সাইকোলজিক্যাল থ্রিলার", "ক্রাইম রহস্য ও থ্রিলার", 0xFFFFB199, "Crime Psychological Thriller"},
      // An unknown sub-genre falls through to the genre.
      {"ভৌতিক", "অচেনা", "ভৌতিক গল্প", 0xFFB9A3FF, "Horror"},
      {"ইসলামিক", "", "ইসলামিক গল্প", 0xFFA8F0CF, "Islamic"},
      // A rhyme has no theme but has an English name.
      {"ছড়া", "", "গল্প", 0xFFF3D78A, "Rhymes"},
      // Unknown: the default theme, the Bengali text as the English name.
      {"রূপকথা", "", "গল্প", 0xFFF3D78A, "রূপকথা"},
      {"", "", "গল্প", 0xFFF3D78A, "Story"},
      {"  ", " ", "গল্প", 0xFFF3D78A, "Story"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.genre) + " / " + r.sub);
    const CertTheme t = certThemeFor(u8(r.genre), u8(r.sub));
    EXPECT_EQ(t.label, u8(r.label));
    EXPECT_EQ(t.accent, argb(r.accent));
    EXPECT_EQ(cert::genreEnglish(u8(r.genre), u8(r.sub)), u8(r.english));
  }
  EXPECT_EQ(certGenreEn().size(), 20);
  EXPECT_FALSE(cert::_discoveryTheme(u8("রোমান্স")).has_value());
  EXPECT_EQ(cert::_discoveryTheme(u8("আত্মজীবনীমূলক"))->accent, argb(0xFFF2E08A));
}

TEST(CertTexts, ReadingTimeInBothLanguages) {
  struct Row {
    qint64 seconds;
    const char* bn;
    const char* en;
  };
  const Row rows[] = {
      {59, "১ মিনিটেরও কম", "under 1 minute"},
      {-5, "১ মিনিটেরও কম", "under 1 minute"},
      {60, "১ মিনিট", "1 minute"},
      {89, "১ মিনিট", "1 minute"},
      {90, "২ মিনিট", "2 minutes"},
      {3569, "৫৯ মিনিট", "59 minutes"},
      {3570, "১ ঘণ্টা", "1 hour"},
      {5400, "১ ঘণ্টা ৩০ মিনিট", "1 hour 30 min"},
      {7200, "২ ঘণ্টা", "2 hours"},
      {9000, "২ ঘণ্টা ৩০ মিনিট", "2 hours 30 min"},
      {std::numeric_limits<qint64>::max(), nullptr, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.seconds);
    if (!r.bn) {
      // The largest count still gives a text (no overflow on the rounding).
      EXPECT_TRUE(certTimeText(r.seconds).endsWith(u8("মিনিট")));
      EXPECT_TRUE(cert::_certTimeEn(r.seconds).endsWith(QStringLiteral("min")));
      continue;
    }
    EXPECT_EQ(certTimeText(r.seconds), u8(r.bn));
    EXPECT_EQ(cert::_certTimeEn(r.seconds), u8(r.en));
  }
}

TEST(CertTexts, CompletionDateAndSealYear) {
  Isolation iso;  // virtual time: this year on the device is 2026
  struct Row {
    const char* stamp;
    const char* bn;
    const char* en;
    const char* year;
  };
  const Row rows[] = {
      {"2025-03-05 14:22:10", "৫ মার্চ ২০২৫", "March 5, 2025", "2025"},
      {"2025-12-31", "৩১ ডিসেম্বর ২০২৫", "December 31, 2025", "2025"},
      {"2025-03-05T09:05", "৫ মার্চ ২০২৫", "March 5, 2025", "2025"},
      // A zone-less stamp is read as written; a zoned one is taken in UTC.
      {"2025-01-01 23:30:00", "১ জানুয়ারি ২০২৫", "January 1, 2025", "2025"},
      {"2025-01-01T02:00:00+06:00", "৩১ ডিসেম্বর ২০২৪", "December 31, 2024", "2024"},
      {"2024-12-31T22:00:00-03:00", "১ জানুয়ারি ২০২৫", "January 1, 2025", "2025"},
      {"2025-06-15T10:00:00Z", "১৫ জুন ২০২৫", "June 15, 2025", "2025"},
      // Nothing that does not read gives a date; the seal falls back to this year.
      {"", "", "", "2026"},
      {"abc", "", "", "2026"},
      {"2025-13-01", "", "", "2026"},
      {"05/03/2025", "", "", "2026"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.stamp);
    EXPECT_EQ(bnLongDate(u8(r.stamp)), u8(r.bn));
    EXPECT_EQ(cert::_certDateEn(u8(r.stamp)), u8(r.en));
    EXPECT_EQ(cert::sealYear(u8(r.stamp)), u8(r.year));
  }
}

TEST(CertTexts, VerifyLinkEncodesTheCodeAsAQueryComponent) {
  QString base = QString::fromUtf8(BuildSettings::apiBase);
  while (base.endsWith(u'/')) base.chop(1);
  const QString page = base + QStringLiteral("/verify_certificate.php?code=");
  struct Row {
    const char* code;
    const char* encoded;
  };
  const Row rows[] = {
      {"AB 12/x", "AB+12%2Fx"},
      {"-._~", "-._~"},
      {"VL-2025-0042", "VL-2025-0042"},
      {"a&b=c?d#e%", "a%26b%3Dc%3Fd%23e%25"},
      {"সনদ", "%E0%A6%B8%E0%A6%A8%E0%A6%A6"},
      {"", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    EXPECT_EQ(certVerifyUrl(u8(r.code)), page + u8(r.encoded));
  }
  EXPECT_FALSE(certVerifyUrl(QStringLiteral("x")).contains(QStringLiteral("//verify")));
}

TEST(CertTexts, RecordValuesAreReadAsText) {
  const Json rec = {{"cert_code", 4711},
                    {"story_title", nullptr},
                    {"reading_seconds", "5400"},
                    {"author_name", " কেউ "},
                    {"genre", true}};
  EXPECT_EQ(textFormAt(rec, "cert_code"), QStringLiteral("4711"));
  EXPECT_EQ(textFormAt(rec, "story_title"), QString());
  EXPECT_EQ(textFormAt(rec, "sub_genre"), QString());
  EXPECT_EQ(textFormAt(rec, "author_name"), u8(" কেউ "));
  EXPECT_EQ(textFormAt(rec, "genre"), QStringLiteral("true"));
  EXPECT_EQ(textFormAt(Json::array(), "genre"), QString());

  struct Row {
    Json value;
    qint64 seconds;
  };
  const Row rows[] = {{5400, 5400}, {"5400", 5400}, {"120.5", 0}, {120.5, 0},
                      {"abc", 0},   {nullptr, 0},   {"-30", -30}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.value.dump());
    EXPECT_EQ(cert::recordSeconds(Json{{"reading_seconds", r.value}}), r.seconds);
  }
  EXPECT_EQ(cert::recordSeconds(Json::object()), 0);
}
