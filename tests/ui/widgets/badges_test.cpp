// Loose flags, the "new" test for story dates, the public-domain author names and the ticks.
#include <QLabel>
#include <gtest/gtest.h>

#include <ctime>

#include "core/prefs.h"
#include "fake_service/fake_service.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"
#include "core/ui/paint.h"
#include "widgets/people/verified_badge.h"

namespace {

// Numbers pass by value, so 1 and 1.0 count while 2 and 1.5 do not. Strings must be exactly "1":
// "true" fails, and so does " 1" with its leading space. Containers fail even when they hold a 1.
TEST(BadgesTest, IsTruthyReadsOnlyOneAndTrue) {
  const std::vector<std::pair<Json, bool>> cases = {
      {Json(1), true},           {Json(1.0), true},
      {Json("1"), true},         {Json(true), true},
      {Json("true"), false},     {Json("yes"), false},
      {Json("0"), false},        {Json(2), false},
      {Json(0), false},          {Json(false), false},
      {Json(nullptr), false},    {Json(""), false},
      {Json(" 1"), false},       {Json(1.5), false},
      {Json::array({1}), false}, {Json::object({{"a", 1}}), false},
  };
  for (const auto& [v, want] : cases) EXPECT_EQ(isTruthy(v), want) << v.dump();
}

// Bangladesh time is six hours ahead of UTC all year.
class PinnedZone : public ::testing::Test {
 protected:
  void SetUp() override {
    // qgetenv returns an empty array both for an unset variable and for one set to nothing, so
    // hadTz_ records which it was and TearDown can put back exactly that.
    saved_ = qgetenv("TZ");
    hadTz_ = qEnvironmentVariableIsSet("TZ");
    // POSIX zone strings count hours west of UTC, so -6 means six hours ahead; the part in angle
    // brackets is just the zone's name.
    qputenv("TZ", "<+06>-6");
    // Makes the C library read the changed TZ, so it has to follow the qputenv here and the
    // restore in TearDown.
    tzset();
  }
  void TearDown() override {
    if (hadTz_)
      qputenv("TZ", saved_);
    else
      qunsetenv("TZ");
    tzset();
  }
  static qint64 utcMs(const char* iso) {
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toMSecsSinceEpoch();
  }

 private:
  QByteArray saved_;
  bool hadTz_ = false;
};

// The limit is strict: a date passes while less than 16 full days, or 1,382,400 seconds, lie
// between it and now. From 12:00:01Z on 4 March to noon on the 20th there are 1,382,399, so it
// still counts; one second earlier it does not.
TEST_F(PinnedZone, NewStoryIsAtMostFifteenWholeDaysOld) {
  const qint64 now = utcMs("2026-03-20T12:00:00Z");  // 18:00 in Dhaka
  // "2026-03-05" starts at local midnight, 15 days 18 hours before now, and passes; "2026-03-04"
  // lies 16 days 18 hours back and fails. Text in another layout gives false rather than an error,
  // and so does the number 20260305, although its digits look like a date.
  const std::vector<std::pair<Json, bool>> cases = {
      {Json("2026-03-04 19:00:00"), true},        // 15 days 23 hours (local wall time)
      {Json("2026-03-04 18:00:00"), false},       // 16 days
      {Json("2026-03-04T12:00:00Z"), false},      // 16 days, zone given
      {Json("2026-03-04T12:00:01Z"), true},       // one second short of 16 days
      {Json("2026-03-04T19:00:00+06:00"), true},  // numeric offset
      {Json("2026-03-04T13:00:00+0000"), true},
      {Json("2026-03-04T11:00:00-01:00"), false},  // 12:00Z
      {Json("2026-03-05"), true},                  // a date alone is local midnight
      {Json("2026-03-04"), false},
      {Json("2026-03-20 17:59:59.999999"), true},
      {Json("2027-01-01"), true},  // in the future
      {Json("2026-03-05T10:00"), true},
      {Json("04/03/2026"), false},
      {Json("গতকাল"), false},
      {Json("2026-3-5"), false},
      {Json(""), false},
      {Json(nullptr), false},
      {Json(20260305), false},
  };
  for (const auto& [v, want] : cases) EXPECT_EQ(isNewStoryAt(v, now), want) << v.dump();
}

// Fields beyond their range carry into the next larger one instead of being refused. February 2026
// has 28 days, so its 30th is 2 March, and minute 75 becomes one hour and 15 minutes.
TEST_F(PinnedZone, FieldsOutOfRangeRollOver) {
  const auto us = [](const char* s) { return parseIsoMomentUs(QString::fromLatin1(s)); };
  EXPECT_EQ(us("2026-02-30"), us("2026-03-02"));
  EXPECT_EQ(us("2026-13-01"), us("2027-01-01"));
  EXPECT_EQ(us("2026-03-01 24:00:00"), us("2026-03-02 00:00:00"));
  EXPECT_EQ(us("2026-03-01 10:75:00"), us("2026-03-01 11:15:00"));
  EXPECT_EQ(*us("2026-03-01 06:00:00"), utcMs("2026-03-01T00:00:00Z") * 1000);
  // The digits after the point are a decimal fraction, so .5 is half a second, 500,000
  // microseconds, and not 5.
  EXPECT_EQ(*us("2026-03-01T00:00:00.5Z"), utcMs("2026-03-01T00:00:00Z") * 1000 + 500'000);
  EXPECT_EQ(*us("2026-03-01T00:00:00,000001z"), utcMs("2026-03-01T00:00:00Z") * 1000 + 1);
  EXPECT_FALSE(us("2026-03-01X10:00:00"));
  EXPECT_FALSE(us("2026-03-01 10:00:00 GMT"));
}

// The virtual clock starts at 06:00 local time on 1 January 2026. The first date is exactly 15
// days earlier and passes; the second is 16 days and one second earlier and fails.
TEST_F(PinnedZone, IsNewStoryUsesTheAppClock) {
  testsupport::Isolation iso;  // virtual time from 2026-01-01T00:00:00Z
  EXPECT_TRUE(isNewStory(Json("2025-12-17 06:00:00")));
  EXPECT_FALSE(isNewStory(Json("2025-12-16 05:59:59")));
}

// PdAuthors keeps its names in static state, so it is reset on both sides of a test. The fixture's
// members outlive TearDown, which means the fake still stands while the transport is switched
// back.
class PdAuthorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PdAuthors::resetForTests();
    NetClient::setTransportForTests(fake.baseUrl() + QStringLiteral("/api/"));
    sessionToken = QStringLiteral("secret-token");
    sessionUser = SessionUser(Json{{"id", 3}});
  }
  void TearDown() override {
    NetClient::resetTransportForTests();
    PdAuthors::resetForTests();
    sessionToken.reset();
    sessionUser.reset();
  }
  void init() { ASSERT_TRUE(testsupport::run(PdAuthors::init())); }
  std::optional<QString> cached() const { return Prefs::main().getString(PdAuthors::kPrefsKey); }

  testsupport::Isolation iso;
  FakeService fake;
};

TEST_F(PdAuthorsTest, FetchesOncePerRunWithAnEmptyBodyAndCachesTheReplyText) {
  // The first two names differ only in outer spaces and must merge into one, and the number 7 must
  // become the text "7". The ids take no part in the names but must still appear in the stored
  // text.
  const QByteArray reply = R"({"success":true,"names":["  রবি ঠাকুর ","রবি ঠাকুর",7],"ids":[1,2]})";
  fake.on(QStringLiteral("pd_author_names.php"), FakeResponse::json(reply));
  QObject receiver;
  int told = 0;
  PdAuthors::names.listen(&receiver, [&](const QSet<QString>&) { ++told; });
  init();
  const auto sent = fake.requestsTo(QStringLiteral("pd_author_names.php"));
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0].body, QByteArray("{}"));  // no token, even when signed in
  EXPECT_TRUE(sent[0].header("content-type").startsWith("application/json"));
  EXPECT_EQ(PdAuthors::names.value(), (QSet<QString>{QStringLiteral("রবি ঠাকুর"), QStringLiteral("7")}));
  // The lookup trims its argument as well, so a trailing space still matches, but it compares
  // whole names: the first word alone is not enough.
  EXPECT_TRUE(PdAuthors::isPdName(QStringLiteral("রবি ঠাকুর ")));
  EXPECT_FALSE(PdAuthors::isPdName(QStringLiteral("রবি")));
  EXPECT_EQ(cached(), QString::fromUtf8(reply));
  EXPECT_EQ(told, 1);

  init();
  EXPECT_EQ(fake.count(QStringLiteral("pd_author_names.php")), 1);
}

TEST_F(PdAuthorsTest, CachedNamesComeFirstAndOnlyAnExactTrueReplaces) {
  const QString stored = QStringLiteral(R"({"success":true,"names":["পুরোনো নাম"]})");
  struct Case {
    QByteArray reply;
    bool applied;
  };
  // Here success must be the JSON boolean true; 1 is refused although isTruthy accepts it. The
  // reply must be an object, and names a list if it is there and not null. A missing or null names
  // counts as an empty list and wipes the old names.
  const Case cases[] = {
      {R"({"success":1,"names":["নতুন"]})", false},
      {R"({"success":"true","names":["নতুন"]})", false},
      {R"({"success":false,"names":["নতুন"]})", false},
      {R"(["নতুন"])", false},
      {"<html>busy</html>", false},
      {R"({"success":true,"names":"নতুন"})", false},  // names not a list
      {R"({"success":true})", true},                 // no names: the set empties
      {R"({"success":true,"names":null})", true},
      {R"({"success":true,"names":["নতুন"]})", true},
  };
  for (const Case& c : cases) {
    // init() fetches once per run, so without this reset the rows after the first would send
    // nothing. The stored text is written again too, because an applied row overwrites it.
    PdAuthors::resetForTests();
    Prefs::main().setString(PdAuthors::kPrefsKey, stored);
    fake.reset();
    fake.on(QStringLiteral("pd_author_names.php"), FakeResponse::json(c.reply));
    QSet<QString> atRequest;
    QObject::connect(&fake, &FakeService::requestReceived, &fake,
                     [&](const FakeRequest&) { atRequest = PdAuthors::names.value(); });
    init();
    // The lambda refers to atRequest, which ends with this iteration while fake lives on; a
    // connection left in place would write to a dead variable on the next row's request.
    QObject::disconnect(&fake, &FakeService::requestReceived, &fake, nullptr);
    EXPECT_EQ(atRequest, QSet<QString>{QStringLiteral("পুরোনো নাম")}) << c.reply.toStdString();
    if (c.applied) {
      EXPECT_EQ(cached(), QString::fromUtf8(c.reply)) << c.reply.toStdString();
      EXPECT_FALSE(PdAuthors::isPdName(QStringLiteral("পুরোনো নাম")));
    } else {
      EXPECT_EQ(cached(), stored) << c.reply.toStdString();
      EXPECT_TRUE(PdAuthors::isPdName(QStringLiteral("পুরোনো নাম"))) << c.reply.toStdString();
    }
  }
}

TEST_F(PdAuthorsTest, AFailedFirstRunIsNotRepeatedAndBrokenCacheIsSkipped) {
  Prefs::main().setString(PdAuthors::kPrefsKey, QStringLiteral("not json"));
  FakeResponse dropped;
  dropped.drop = true;
  fake.on(QStringLiteral("pd_author_names.php"), dropped);
  init();
  EXPECT_TRUE(PdAuthors::names.value().isEmpty());
  // One init() may try more than once, so the number is recorded rather than fixed, and the check
  // after the second init() compares with it.
  const int tries = fake.count(QStringLiteral("pd_author_names.php"));
  EXPECT_GE(tries, 1);
  fake.on(QStringLiteral("pd_author_names.php"), FakeResponse::json(R"({"success":true,"names":["ক"]})"));
  init();
  EXPECT_EQ(fake.count(QStringLiteral("pd_author_names.php")), tries);
  EXPECT_TRUE(PdAuthors::names.value().isEmpty());
}

TEST(PdAuthorsApplyTest, EveryUpdateTellsListenersAndNonObjectsChangeNothing) {
  PdAuthors::resetForTests();
  QObject receiver;
  int told = 0;
  PdAuthors::names.listen(&receiver, [&](const QSet<QString>&) { ++told; });
  EXPECT_TRUE(PdAuthors::_apply(Json{{"names", {"ক"}}}));
  EXPECT_TRUE(PdAuthors::_apply(Json{{"names", {"ক "}}}));  // same set: still told
  EXPECT_EQ(told, 2);
  // JSON that is not an object returns true yet neither changes the set nor tells listeners, so
  // the return value does not say whether anything changed.
  EXPECT_TRUE(PdAuthors::_apply(Json::array({"খ"})));
  EXPECT_TRUE(PdAuthors::_apply(Json("খ")));
  EXPECT_EQ(told, 2);
  EXPECT_FALSE(PdAuthors::_apply(Json{{"names", 5}}));
  EXPECT_EQ(PdAuthors::names.value(), QSet<QString>{QStringLiteral("ক")});
  // Blank names are not dropped: both trim down to one entry that stays, so the set has one member
  // rather than none.
  EXPECT_TRUE(PdAuthors::_apply(Json{{"names", {"", "  "}}}));
  EXPECT_EQ(PdAuthors::names.value(), QSet<QString>{QString()});
  PdAuthors::resetForTests();
}

// The ticks follow the static name set, which the tests fill directly through _apply(). Clearing
// it on both sides keeps one test's gold names from colouring the ticks of the next.
class BadgeWidgetsTest : public ::testing::Test {
 protected:
  void SetUp() override { PdAuthors::resetForTests(); }
  void TearDown() override { PdAuthors::resetForTests(); }
};

// The tick is two pixels larger than the text size given, 12 to 14 here and 14 to 16 in the next
// test; with no size given it is 15.
TEST_F(BadgeWidgetsTest, TickSizeFollowsTheStyleAndTurnsGoldWhenNamesArrive) {
  AuthorNameWithBadge sized(QStringLiteral("রবি ঠাকুর"), true, AuthorNameStyle{.size = 12});
  AuthorNameWithBadge plain(QStringLiteral("রবি ঠাকুর"), true);
  ASSERT_TRUE(sized.badge());
  ASSERT_TRUE(plain.badge());
  EXPECT_EQ(sized.badge()->badgeSize(), 14);
  EXPECT_EQ(plain.badge()->badgeSize(), 15);
  EXPECT_FALSE(sized.badge()->isGold());

  // Both rows were built while the set was empty, so they can turn gold only by following the set,
  // without being rebuilt.
  PdAuthors::_apply(Json{{"names", {"রবি ঠাকুর"}}});
  EXPECT_TRUE(sized.badge()->isGold());
  EXPECT_TRUE(plain.badge()->isGold());

  // A public-domain name without the verified flag shows no tick at all.
  AuthorNameWithBadge unverified(QStringLiteral("রবি ঠাকুর"), false);
  EXPECT_EQ(unverified.badge(), nullptr);
  EXPECT_EQ(unverified.sizeHint().width(),
            AuthorNameWithBadge(QStringLiteral("রবি ঠাকুর"), false).sizeHint().width());
}

TEST_F(BadgeWidgetsTest, ALongNameGivesWayAndTheTickKeepsItsSize) {
  QWidget host;
  host.resize(400, 60);
  auto* row = new AuthorNameWithBadge(QStringLiteral("শ্রী অনেক লম্বা নামের একজন লেখক যাঁর নাম ফুরোয় না"), true,
                                      AuthorNameStyle{.size = 14}, &host);
  // Shown before the resizing, because Qt holds back the resize event of a hidden widget and the
  // checks read the new layout straight after each resize.
  host.show();
  row->resize(row->sizeHint());
  EXPECT_EQ(row->shownText(), row->name());
  row->resize(120, row->sizeHint().height());
  EXPECT_TRUE(row->shownText().endsWith(QStringLiteral("…")));
  EXPECT_EQ(row->badge()->width(), 16);
  EXPECT_LE(row->badge()->geometry().right(), row->width());
  EXPECT_GE(row->badge()->x(), 4);
}

TEST_F(BadgeWidgetsTest, RenderBadges) {
  QWidget host;
  host.setStyleSheet(QStringLiteral("background: white;"));
  host.resize(360, 150);
  auto* name = new AuthorNameWithBadge(QStringLiteral("সুমন চৌধুরী"), true, AuthorNameStyle{.size = 16}, &host);
  name->move(16, 16);
  name->resize(name->sizeHint());
  PdAuthors::_apply(Json{{"names", {"রবীন্দ্রনাথ ঠাকুর"}}});
  auto* pd =
      new AuthorNameWithBadge(QStringLiteral("রবীন্দ্রনাথ ঠাকুর"), true, AuthorNameStyle{.size = 16}, &host);
  pd->move(16, 50);
  pd->resize(pd->sizeHint());
  auto* narrow =
      new AuthorNameWithBadge(QStringLiteral("রবীন্দ্রনাথ ঠাকুর"), true, AuthorNameStyle{.size = 16}, &host);
  narrow->move(200, 50);
  narrow->resize(90, narrow->sizeHint().height());
  auto* tag = new NewBadge(&host);
  tag->move(16, 90);
  tag->resize(tag->sizeHint());
  auto* big = new VerifiedBadge(40, true, &host);
  big->move(120, 90);
  auto* blue = new VerifiedBadge(40, false, &host);
  blue->move(180, 90);
  host.show();
  testsupport::renderToPng(&host, QStringLiteral("badges"));
  const QImage img = host.grab().toImage();
  // Takes a point as fractions of the widget. For blue, which stands at (180, 90), the fractions
  // (0.5, 0.2) give (20, 8) inside it and (200, 98) in the image. Widget and image coordinates
  // agree at a device pixel ratio of 1.
  auto at = [&img](QWidget* w, double fx, double fy) {
    return img.pixel(w->mapTo(w->window(), QPoint(int(w->width() * fx), int(w->height() * fy))));
  };
  using testsupport::near;
  // The blue tick: the seal's body (above the check) in 0xFF3B9BF5, and no halo at its corner.
  EXPECT_TRUE(near(at(blue, 0.5, 0.2), argb(0xFF3B9BF5), 8));
  EXPECT_TRUE(near(at(blue, 0.5, 0.8), argb(0xFF3B9BF5), 8));
  EXPECT_TRUE(near(img.pixel(blue->mapTo(&host, QPoint(1, 1))), QColor(Qt::white), 2));
  // The gold tick: light gold toward the top-left, deeper toward the bottom-right.
  const QColor upper = QColor::fromRgb(at(big, 0.5, 0.2));
  const QColor lower = QColor::fromRgb(at(big, 0.5, 0.8));
  EXPECT_TRUE(near(upper.rgb(), argb(0xFFF4CE5A), 24)) << upper.name().toStdString();
  EXPECT_TRUE(near(lower.rgb(), argb(0xFFD4A02B), 24)) << lower.name().toStdString();
  EXPECT_GT(upper.lightness(), lower.lightness() + 8);
  // Its halo tints the white around the seal warm, even outside the badge's own square; the
  // blue tick has none.
  for (const auto& [where, warmth] : {std::pair{QPoint(1, 1), 2}, std::pair{QPoint(-2, 20), 6}}) {
    // The point is relative to the badge: (1, 1) is inside its corner, (-2, 20) two pixels left of
    // its edge at half height. White has equal red and blue, so a surplus of red measures the
    // tint.
    const QColor halo = QColor::fromRgb(img.pixel(big->mapTo(&host, where)));
    EXPECT_GT(halo.red() - halo.blue(), warmth) << halo.name().toStdString();
    const QColor none = QColor::fromRgb(img.pixel(blue->mapTo(&host, where)));
    EXPECT_LE(none.red() - none.blue(), 1) << none.name().toStdString();
  }
  // Each badge keeps its drawn seal; a change of look draws it again.
  big->setGold(false);
  blue->setGold(true);
  const QImage swapped = host.grab().toImage();
  auto swappedAt = [&swapped](QWidget* w, double fx, double fy) {
    return swapped.pixel(w->mapTo(w->window(), QPoint(int(w->width() * fx), int(w->height() * fy))));
  };
  EXPECT_TRUE(near(swappedAt(big, 0.5, 0.2), argb(0xFF3B9BF5), 8));
  EXPECT_TRUE(near(swappedAt(blue, 0.5, 0.2), argb(0xFFF4CE5A), 24));
  // The red "নতুন" tag runs from coral red to a deeper pink-red, white text between.
  EXPECT_TRUE(near(img.pixel(tag->mapTo(&host, QPoint(3, tag->height() / 2))), argb(0xFFFF6B6B), 14));
  EXPECT_TRUE(
      near(img.pixel(tag->mapTo(&host, QPoint(tag->width() - 4, tag->height() / 2))), argb(0xFFEE4266), 14));
  // The tag's two end colours have a lightness of about 181, from (255 + 107) / 2, and 152, from
  // (238 + 66) / 2, so pixels above 220 in the middle row belong to the white text.
  int white = 0;
  for (int x = 6; x < tag->width() - 6; ++x)
    if (QColor(img.pixel(tag->mapTo(&host, QPoint(x, tag->height() / 2)))).lightness() > 220) ++white;
  EXPECT_GT(white, 2);
}

}  // namespace
