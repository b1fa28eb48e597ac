// The followers card and the follower face: counts and status lines, faces from the followers
// reply (at most four, 26 apart, non-objects skipped), the referral disc without faces, the wave,
// taps, closing mid-request, and renders with and without pictures in both looks.
#include <QHBoxLayout>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/bn_text.h"
#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/net_image.h"
#include "core/ui/paint.h"
#include "endpoints.h"
#include "fake_service/fake_service.h"
#include "sample_service.h"
#include "services/api_service.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/pixels.h"
#include "support/sample_loopback.h"
#include "support/render.h"
#include "support/test_support.h"
#include "widgets/people/profile_lux.h"

namespace {

using testsupport::near;

const QString kEndpoint = QStringLiteral("get_my_followers.php");

const QByteArray kSix = R"({"success":true,"total":6,"followers":[
  {"name":"নুসরাত","age_sec":10,"picture_url":""},"বাজে লেখা",7,
  {"name":"ইমরান","age_sec":20,"picture_url":""},
  {"name":"","age_sec":30,"picture_url":""},
  {"name":"নাদিয়া","age_sec":40,"picture_url":""},
  {"name":"তানভীর","age_sec":50,"picture_url":""},
  {"name":"মৌমিতা","age_sec":60,"picture_url":""}]})";

class FollowersCardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NetClient::setTransportForTests(fake.baseUrl() + QStringLiteral("/api/"));
    sessionToken = QStringLiteral("tok");
    sessionUser = SessionUser(Json{{"id", 2}, {"name", "লেখক"}, {"role", "writer"}});
  }
  void TearDown() override {
    AnimDriver::setAnimationsDisabled(false);
    NetClient::resetTransportForTests();
    sessionToken.reset();
    sessionUser.reset();
  }
  // A shown card in a host of the look's page colour.
  FollowersLiveCard* open(qint64 count, bool dark = true, int width = 380) {
    host = std::make_unique<QWidget>();
    testsupport::fillBackground(host.get(), LuxColors(dark).bg());
    auto* lay = new QVBoxLayout(host.get());
    lay->setContentsMargins(16, 16, 16, 24);
    card = new FollowersLiveCard(LuxColors(dark), count, [this]() { ++taps; });
    lay->addWidget(card);
    host->resize(width, card->height() + 40);
    host->show();
    testsupport::settle();
    return card;
  }
  bool answered() {
    return testsupport::pumpUntil([this]() { return card && card->facesSettled(); });
  }

  testsupport::Isolation iso;
  FakeService fake;
  std::unique_ptr<QWidget> host;
  QPointer<FollowersLiveCard> card;
  int taps = 0;
};

TEST_F(FollowersCardTest, CountAndStatusLineFollowTheCountNotTheReply) {
  fake.on(kEndpoint, FakeResponse::json(kSix));
  struct Case {
    qint64 count;
    const char* digits;
    const char* status;
  } cases[] = {{0, "০", "প্রথম অনুসারীর অপেক্ষায়"},
               {-3, "-৩", "প্রথম অনুসারীর অপেক্ষায়"},
               {1, "১", "আপনার লেখার নিয়মিত পাঠক"},
               {1207, "১২০৭", "আপনার লেখার নিয়মিত পাঠক"}};
  for (const Case& c : cases) {
    open(c.count);
    ASSERT_TRUE(answered());
    testsupport::settle();
    EXPECT_EQ(card->countText(), QString::fromUtf8(c.digits));
    EXPECT_EQ(card->statusText(), QString::fromUtf8(c.status));
  }
  // A new count keeps the faces and asks for nothing again.
  const int asked = fake.count(kEndpoint);
  card->setCount(0);
  testsupport::settle();
  EXPECT_EQ(card->faces().size(), 4);
  EXPECT_EQ(fake.count(kEndpoint), asked);
}

TEST_F(FollowersCardTest, SixFollowersGiveTheFirstFourObjects26Apart) {
  fake.on(kEndpoint, FakeResponse::json(kSix));
  AnimDriver::setAnimationsDisabled(true);
  open(6);
  ASSERT_TRUE(answered());
  testsupport::settle();
  ASSERT_EQ(card->avatars().size(), 4);
  const QStringList names = {QStringLiteral("নুসরাত"), QStringLiteral("ইমরান"), QString(),
                             QStringLiteral("নাদিয়া")};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(asText(json::at(card->faces()[i], "name")), names[i]);
    EXPECT_EQ(card->avatars()[i]->width(), 38);
    if (i > 0) {
      EXPECT_EQ(card->avatars()[i]->x() - card->avatars()[i - 1]->x(), 26);
    }
  }
  // Later faces lie over earlier ones.
  const QObjectList kids = card->children();
  EXPECT_LT(kids.indexOf(card->avatars()[0]), kids.indexOf(card->avatars()[3]));
  // The nameless follower: "?" on the first gradient.
  EXPECT_EQ(nameInitial(QString()), QStringLiteral("?"));
  EXPECT_EQ(FollowerAvatar::gradientIndex(QString()), 0);
  const QImage img = host->grab().toImage();
  const QPoint c = card->avatars()[2]->mapTo(host.get(), QPoint(8, 19));
  EXPECT_TRUE(near(img.pixel(c), lerpColor(argb(0xFF8B7CFF), argb(0xFFC66BFF), 0.3), 30));
  // The same first letter, the same gradient.
  EXPECT_EQ(FollowerAvatar::gradientIndex(QStringLiteral("নাদিয়া")),
            FollowerAvatar::gradientIndex(QStringLiteral("নুসরাত")));
  EXPECT_EQ(nameInitial(QStringLiteral("😀হাসি")), QStringLiteral("😀"));
}

TEST_F(FollowersCardTest, AFailedOrRefusedRequestLeavesTheReferralDisc) {
  for (const FakeResponse& r : {FakeResponse::json(R"({"success":false,"message":"না"})"),
                                FakeResponse::json(R"({"success":"true","followers":[{"name":"ক"}]})"),
                                FakeResponse::json("[]"), FakeResponse::text("oops", 500)}) {
    fake.on(kEndpoint, r);
    open(12, false);
    ASSERT_TRUE(answered());
    testsupport::settle();
    EXPECT_TRUE(card->faces().isEmpty());
    EXPECT_TRUE(card->avatars().isEmpty());
    EXPECT_EQ(card->statusText(), QStringLiteral("আপনার লেখার নিয়মিত পাঠক"));
    const QImage img = host->grab().toImage();
    const QRectF d = card->referralDisc();
    // Inside the disc, left of the glyph: the kit gradient about a third of the way.
    const QPoint at = card->mapTo(host.get(), (d.center() + QPointF(-14, 0)).toPoint());
    const QList<QColor> g = LuxColors(false).gradColors();
    EXPECT_TRUE(near(img.pixel(at), lerpColor(g[0], g[1], 0.4), 30));
  }
}

TEST_F(FollowersCardTest, TheWaveMovesFacesAndAnyTapRunsTheAction) {
  fake.on(kEndpoint, FakeResponse::json(kSix));
  open(6);
  ASSERT_TRUE(answered());
  testsupport::settle();
  ASSERT_EQ(card->avatars().size(), 4);
  const double t0 = card->t();
  const int y0 = card->avatars()[0]->y();
  const QImage a = host->grab().toImage();
  testsupport::pumpUntil([&]() { return std::abs(card->t() - t0) > 0.2; }, 3000);
  testsupport::settle();
  EXPECT_NE(card->avatars()[0]->y(), y0);
  EXPECT_NE(host->grab().toImage(), a);

  QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, 6));
  QTest::mouseClick(card, Qt::LeftButton, {}, card->pillBox().center().toPoint());
  QTest::mouseClick(card->avatars()[1], Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(taps, 3);
}

TEST_F(FollowersCardTest, TheLoopRepaintsOnVisibleStepsOnly) {
  fake.on(kEndpoint, FakeResponse::json(kSix));
  open(6);
  ASSERT_TRUE(answered());
  testsupport::settle();
  testsupport::PaintCounter counter;
  card->installEventFilter(&counter);
  const int level0 = card->glowLevel();
  // Two seconds of ticks at 30 a second: the rim steps every 50 ms, the glow a few times.
  for (int i = 0; i < 60; ++i) {
    Clock::advance(33);
    testsupport::settle(1);
  }
  EXPECT_GE(counter.paints, 10);
  EXPECT_LT(counter.paints, 50);
  EXPECT_NE(card->glowLevel(), level0);
  // The rim on screen is never a whole step behind the loop.
  double behind = std::abs(card->t() - card->rimT());
  behind = std::min(behind, 1 - behind) * 360;
  EXPECT_LT(behind, FollowersLiveCard::kRimStepDeg + 2.5);
}

// The glow is painted under the card by a sibling, not by an effect on the card: a rim step then
// repaints only the rim, not the whole card with its glow.
TEST_F(FollowersCardTest, TheGlowLiesUnderTheCardAndGoesWithIt) {
  fake.on(kEndpoint, FakeResponse::json(kSix));
  open(6, false);
  ASSERT_TRUE(answered());
  testsupport::settle();
  EXPECT_EQ(card->graphicsEffect(), nullptr);
  QWidget* glow = nullptr;
  for (QWidget* w : host->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (w != card && w->geometry().contains(card->geometry())) glow = w;
  ASSERT_NE(glow, nullptr);
  EXPECT_TRUE(glow->isVisible());
  EXPECT_GT(glow->geometry().bottom(), card->geometry().bottom());  // it reaches below the card
  // Under the card: the card is the next sibling above it.
  const QObjectList kids = host->children();
  EXPECT_LT(kids.indexOf(glow), kids.indexOf(card));
  // The glow shows below the card's bottom edge: not the page colour there.
  const QImage shot = host->grab().toImage();
  const QPoint below(card->geometry().center().x(), card->geometry().bottom() + 6);
  EXPECT_NE(shot.pixelColor(below).rgb(), LuxColors(false).bg().rgb());

  card->hide();
  EXPECT_FALSE(glow->isVisible());
  card->show();
  card->move(card->x() + 10, card->y());
  EXPECT_TRUE(glow->geometry().contains(card->geometry()));
  QPointer<QWidget> gone(glow);
  delete card.data();
  EXPECT_FALSE(gone);
}

TEST_F(FollowersCardTest, ClosingTheCardMidRequestTouchesNothing) {
  FakeResponse slow = FakeResponse::json(kSix);
  slow.delayMs = 200;
  fake.on(kEndpoint, slow);
  open(3);
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return fake.count(kEndpoint) > 0; }));
  host.reset();
  EXPECT_FALSE(card);
  // The answer arrives after the card is gone.
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_EQ(fake.count(kEndpoint), 1);
}

// The demo writer's card as the sample service fills it, and an account without followers; narrow
// and wide, dark and light.
TEST(FollowersCardSample, RendersWithAndWithoutFaces) {
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  for (const auto& [email, password, count] :
       {std::tuple{"writer@vellumo.test", "writer123", 6}, std::tuple{"admin@vellumo.test", "admin123", 0}}) {
    ASSERT_TRUE(testsupport::run(ApiService::login(QString::fromUtf8(email), QString::fromUtf8(password)))
                    .value_or(ApiReply())
                    .success());
    for (const bool dark : {true, false}) {
      QWidget sheet;
      testsupport::fillBackground(&sheet, LuxColors(dark).bg());
      auto* col = new QVBoxLayout(&sheet);
      col->setContentsMargins(16, 16, 16, 28);
      col->setSpacing(28);
      auto* narrow = new FollowersLiveCard(LuxColors(dark), count, {});
      auto* wide = new FollowersLiveCard(LuxColors(dark), count, {});
      auto* narrowBox = new QWidget;
      auto* nl = new QHBoxLayout(narrowBox);
      nl->setContentsMargins(0, 0, 0, 0);
      nl->addWidget(narrow);
      nl->addStretch(1);
      narrow->setFixedWidth(300);
      col->addWidget(narrowBox);
      col->addWidget(wide);
      sheet.resize(620, 2 * narrow->height() + 90);
      sheet.show();
      ASSERT_TRUE(testsupport::pumpUntil([&]() {
        if (!narrow->facesSettled() || !wide->facesSettled()) return false;
        for (FollowersLiveCard* c : {narrow, wide}) {
          if (count > 0 && c->avatars().size() != 4) return false;
          for (FollowerAvatar* a : c->avatars())
            if (!a->face()->url().isEmpty() && !a->face()->hasImage()) return false;
        }
        return true;
      }));
      testsupport::settle();
      const QString name = QStringLiteral("profile_followers_%1_%2")
                               .arg(count ? QStringLiteral("faces") : QStringLiteral("none"),
                                    dark ? QStringLiteral("dark") : QStringLiteral("light"));
      testsupport::renderToPng(&sheet, name);
      const QImage img = sheet.grab().toImage();
      if (count > 0) {
        ASSERT_EQ(narrow->avatars().size(), 4);
        // The first follower has a picture, decoded at three times the face size.
        FollowerAvatar* first = wide->avatars()[0];
        ASSERT_TRUE(first->face()->hasImage());
        EXPECT_EQ(first->face()->image().width(), 114);
        // The second has none: the initial tile's gradient shows near its left edge.
        FollowerAvatar* second = wide->avatars()[1];
        const QString letter = nameInitial(QStringLiteral("ইমরান"));
        EXPECT_EQ(letter, QStringLiteral("ই"));
        const auto [from, to] =
            FollowerAvatar::gradient(FollowerAvatar::gradientIndex(QStringLiteral("ইমরান")));
        EXPECT_TRUE(near(img.pixel(second->mapTo(&sheet, QPoint(7, 19))), lerpColor(from, to, 0.3), 30));
        // The ring colour of the look at the face's edge.
        const QColor ring = dark ? argb(0xFF1C1834) : QColor(Qt::white);
        EXPECT_TRUE(near(img.pixel(second->mapTo(&sheet, QPoint(19, 1))), ring, 40));
      } else {
        EXPECT_TRUE(narrow->avatars().isEmpty());
        EXPECT_EQ(narrow->statusText(), QStringLiteral("প্রথম অনুসারীর অপেক্ষায়"));
      }
    }
  }
  NetClient::resetTransportForTests();
  sessionToken.reset();
  sessionUser.reset();
  AnimDriver::setAnimationsDisabled(false);
}

}  // namespace
