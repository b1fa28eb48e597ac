// The feed card's texts (ages, Bangladesh dates and day parts, prices, stars, the avatar's letter
// and gradient), the typing dots' hop and the like button's heart in motion.
#include <QImage>
#include <gtest/gtest.h>

#include "core/bn_text.h"
#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "screens/community/feed_card.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"
#include "theme/app_theme.h"

namespace {

using testsupport::u8;

// 2026-01-01 00:00 UTC is 06:00 in Bangladesh.
const QDateTime kNowUtc(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);

}  // namespace

// The cases sit on both sides of a unit's limit. Units are cut, not rounded: 3599 s is 59 whole
// minutes, and 364 days divided by 30 is 12 months, so "12 months" is shown just before 365 days
// turn into one year. A negative age reads as "just now".
TEST(FeedCardTexts, AgesByWholeUnits) {
  testsupport::Isolation iso;
  const struct {
    qint64 age;
    const char* text;
  } cases[] = {
      {-5, "এইমাত্র"},
      {59, "এইমাত্র"},
      {60, "১ মিনিট আগে"},
      {3599, "৫৯ মিনিট আগে"},
      {3600, "১ ঘণ্টা আগে"},
      {86399, "২৩ ঘণ্টা আগে"},
      {86400, "১ দিন আগে"},
      {29 * 86400, "২৯ দিন আগে"},
      {30 * 86400, "১ মাস আগে"},
      {364 * 86400, "১২ মাস আগে"},
      {365 * 86400, "১ বছর আগে"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FeedCardText::relativeAge(c.age), u8(c.text)) << c.age;
    // The same through the item's `age_sec`, whatever its creation time says.
    const Json item{{"age_sec", c.age}, {"created_at", "2024-03-05 00:07:00"}};
    EXPECT_EQ(FeedCardText::_timeLabels(item).relative, u8(c.text)) << c.age;
  }
}

TEST(FeedCardTexts, BangladeshDatesDayPartsAndTheCreationTimes) {
  testsupport::Isolation iso;
  const struct {
    int hour;
    const char* part;
  } parts[] = {{0, "সকাল"},   {11, "সকাল"},  {12, "দুপুর"}, {15, "দুপুর"},
               {16, "বিকাল"}, {18, "বিকাল"}, {19, "রাত"}, {23, "রাত"}};
  // The samples stand at both ends of the four parts: 0 to 11, 12 to 15, 16 to 18 and 19 to 23.
  // Midnight thus belongs to the morning, which is why 00:07 below reads as morning 12:07.
  for (const auto& p : parts) EXPECT_EQ(FeedCardText::dayPart(p.hour), u8(p.part)) << p.hour;

  // Spaces around the time and missing seconds must not stop it from being read. The age is left
  // unchecked here because the clock is set to a known moment further down.
  const FeedTimes wall = FeedCardText::_timeLabels(Json{{"created_at", " 2024-03-05 00:07 "}});
  EXPECT_EQ(wall.full, u8("৫ মার্চ ২০২৪, সকাল ১২:০৭"));
  EXPECT_EQ(wall.shortDate, u8("৫ মার্চ ২০২৪"));

  // The clock is moved by a difference, so the distance from its present reading to kNowUtc is
  // passed. The ages below count from there: 17:30 to midnight is six and a half hours and shows
  // 6, while 06:30 in Bangladesh is half an hour ahead and shows "just now".
  Clock::advance(kNowUtc.toMSecsSinceEpoch() - Clock::nowMs());
  const struct {
    Json item;
    const char* relative;
    const char* full;
  } cases[] = {
      // A moment in UTC is shown 6 hours later and aged from itself.
      {Json{{"created_utc", "2025-12-31T17:30:00Z"}}, "৬ ঘণ্টা আগে", "৩১ ডিসেম্বর ২০২৫, রাত ১১:৩০"},
      {Json{{"created_utc", "2025-12-31T23:58:00"}}, "২ মিনিট আগে", "১ জানুয়ারি ২০২৬, সকাল ৫:৫৮"},
      // A Bangladesh wall-clock time is aged against UTC + 6 hours, never the device's zone.
      {Json{{"created_at", "2026-01-01 05:00:00"}}, "১ ঘণ্টা আগে", "১ জানুয়ারি ২০২৬, সকাল ৫:০০"},
      {Json{{"created_at", "2026-01-01 06:30:00"}}, "এইমাত্র", "১ জানুয়ারি ২০২৬, সকাল ৬:৩০"},
      // An unreadable UTC time falls back to the wall clock.
      {Json{{"created_utc", "কাল"}, {"created_at", "2025-12-25 14:05:09"}}, "৬ দিন আগে",
       "২৫ ডিসেম্বর ২০২৫, দুপুর ২:০৫"},
  };
  for (const auto& c : cases) {
    const FeedTimes t = FeedCardText::_timeLabels(c.item);
    EXPECT_EQ(t.relative, u8(c.relative)) << json::dump(c.item).toStdString();
    EXPECT_EQ(t.full, u8(c.full)) << json::dump(c.item).toStdString();
  }
  // Only an age, or nothing readable: no time at all.
  for (const Json& none : {Json{{"age_sec", 90}}, Json{{"created_at", "গতকাল"}}, Json::object()}) {
    // An age needs a readable creation time beside it: the first test gets a text for age_sec with
    // a created_at, while 90 seconds alone leave even the relative text empty.
    const FeedTimes t = FeedCardText::_timeLabels(none);
    EXPECT_TRUE(t.relative.isEmpty() && t.full.isEmpty() && t.shortDate.isEmpty());
  }
}

TEST(FeedCardTexts, PricesStarsRepliesAndTheAvatarLetter) {
  const struct {
    Json item;
    const char* price;
  } prices[] = {
      {Json{{"pricing_type", "পেইড"}, {"book_price", 0}}, "পেইড"},
      {Json{{"pricing_type", "পেইড"}}, "পেইড"},
      {Json{{"pricing_type", "পেইড"}, {"book_price", 150}}, "৳১৫০"},
      {Json{{"pricing_type", "পেইড"}, {"book_price", "150"}}, "৳১৫০"},
      {Json{{"pricing_type", "পেইড"}, {"book_price", "12.5"}}, "পেইড"},
      {Json{{"pricing_type", "ফ্রি"}, {"book_price", 150}}, "বিনামূল্যে"},
      {Json::object(), "বিনামূল্যে"},
  };
  // A paid book shows its amount when that is a whole number above 0, given as a number or as
  // text. With 0, no price or "12.5" the bare word for paid is left. A free type wins over a price
  // of 150.
  for (const auto& p : prices)
    EXPECT_EQ(FeedCardText::_priceLabel(p.item), u8(p.price)) << json::dump(p.item).toStdString();

  const struct {
    Json rating;
    int stars;
  } ratings[] = {{Json(7), 5}, {Json("3"), 3},   {Json("ভালো"), 0}, {Json(-2), 0},
                 {Json(), 0},  {Json("4.5"), 0}, {Json("৪"), 0},    {Json(" 4 "), 4}};
  // Stars are held between 0 and 5, so 7 gives 5 and -2 gives 0. Text counts when it is a whole
  // number in ASCII digits, spaces around it allowed; "4.5" and the Bangla digit give 0.
  for (const auto& r : ratings) EXPECT_EQ(FeedCardText::stars(Json{{"rating", r.rating}}), r.stars);

  EXPECT_EQ(FeedCardText::repliesText(Json{{"reply_count", "0"}}), u8("রিপ্লাই নেই"));
  EXPECT_EQ(FeedCardText::repliesText(Json{{"reply_count", 12}}), u8("১২টি রিপ্লাই"));
  EXPECT_EQ(FeedCardText::repliesText(Json{{"reply_count", "12.5"}}), u8("রিপ্লাই নেই"));
  EXPECT_EQ(toBn(Json("ab12")), u8("ab১২"));

  EXPECT_EQ(nameInitial(u8("  রিনা")), u8("র"));
  // The gradient follows the code point of the trimmed name's first letter, modulo 5, so leading
  // spaces change neither the letter nor the colour.
  EXPECT_EQ(FeedCardText::gradientIndex(u8("  রিনা")), int(QStringLiteral("র").toUcs4().first() % 5));
  EXPECT_EQ(nameInitial(QStringLiteral("  ")), QStringLiteral("?"));
  EXPECT_EQ(FeedCardText::gradientIndex(QString()), 0);
  // This emoji takes two UTF-16 units in a QString. Taking the first QChar would cut it in half,
  // so the initial must be the whole code point; 0x1F600 is 128512, which gives gradient 2.
  const QString emoji = QString::fromUcs4(U"\U0001F600x");
  EXPECT_EQ(nameInitial(emoji), QString::fromUcs4(U"\U0001F600"));
  EXPECT_EQ(FeedCardText::gradientIndex(emoji), int(0x1F600 % 5));
}

TEST(FeedTypingDots, EachDotHopsInTurnAndRestsTheRestOfTheLoop) {
  const struct {
    double v;
    double lift[3];
  } cases[] = {
      {0.0, {0, 0, 0}}, {0.15, {4, 0, 0}}, {0.3, {0, 4, 0}}, {0.45, {0, 0, 4}}, {0.9, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    // At the peak of one dot (0.15, 0.3 and 0.45 of the loop) the other two are down.
    const auto poses = TypingDots::posesAt(c.v);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(poses[size_t(i)].lift, c.lift[i], 1e-9) << c.v << " dot " << i;
      // Opacity follows the lift: 0.4 at rest, 1.0 at the full lift of 4.
      EXPECT_NEAR(poses[size_t(i)].opacity, 0.4 + 0.6 * c.lift[i] / 4, 1e-9) << c.v << " dot " << i;
    }
  }
}

TEST(FeedLikeButton, TheHeartSpringsBetweenTwoFramesAndRestsWhenHidden) {
  testsupport::Isolation iso;
  // The test reads the heart between its two ends, so animations have to run here.
  AnimDriver::setAnimationsDisabled(false);
  const LuxColors c(true);
  QWidget host;
  testsupport::fillBackground(&host, c.bg());
  host.resize(200, 60);
  auto* heart = new LikeButton(c, false, 0, {}, &host);
  heart->setGeometry(10, 10, heart->sizeHint().width(), heart->sizeHint().height());
  host.show();
  testsupport::settle();
  heart->setState(true, 1);
  Clock::advance(60);
  testsupport::settle();
  const QImage early = testsupport::rendered(&host);
  const double s1 = heart->heartScale();
  // This frame is 180 ms after the like and the first one 60 ms. Comparing the pictures as well as
  // the scale shows that the new scale was really painted.
  Clock::advance(120);
  testsupport::settle();
  const QImage later = testsupport::rendered(&host);
  EXPECT_NE(s1, heart->heartScale());
  EXPECT_GT(testsupport::pixelsApart(early, later, 20), 10);
  // A whole kHeartMs on top of the 180 ms already gone is past the end of the motion, however long
  // that is.
  Clock::advance(LikeButton::kHeartMs);
  testsupport::settle();
  EXPECT_DOUBLE_EQ(heart->heartScale(), 1.0);
  EXPECT_EQ(heart->label(), u8("১"));
  // Resting, nothing asks for the ticker.
  EXPECT_FALSE(AnimDriver::tickerArmed());
  host.hide();
}
