// The Vl widget family: rating, price, cover, round icon button and gold button.
#include <QBuffer>
#include <QHBoxLayout>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/ui/anim_driver.h"
#include "core/ui/image_cache.h"
#include "core/ui/paint.h"
#include "fake_service/fake_service.h"
#include "support/render.h"
#include "support/test_support.h"
#include "widgets/story_list/vl_ui.h"

using testsupport::Isolation;

namespace {
// The text must be valid JSON, because the parse result is dereferenced without a check.
Json storyOf(const char* text) { return *json::parse(QByteArray(text)); }
// Grabs the whole widget for one pixel. The coordinates are those of the grabbed image, which
// match widget coordinates only at a device pixel ratio of 1.
QColor pixel(QWidget& w, int x, int y) { return QColor::fromRgba(w.grab().toImage().pixel(x, y)); }
}  // namespace

// The average is shown with one decimal in Bengali digits, and an unreadable one, "NaN" included,
// becomes ০.০. The count is stricter: 12 and "12" are taken, but 12.0 and "12.0" give 0. A
// negative count is passed on unchanged, so callers can't assume it is at least 0.
TEST(VlRatingTest, NumbersFromTheStory) {
  struct Case {
    const char* story;
    const char* text;
    qint64 count;
  } cases[] = {
      {R"({"avg_rating":4.56,"rating_count":12})", "৪.৬", 12},
      {R"({"avg_rating":4,"rating_count":"12"})", "৪.০", 12},
      {R"({"avg_rating":"4.25","rating_count":"12.0"})", "৪.৩", 0},  // an exact half goes up
      {R"({"avg_rating":0.15,"rating_count":12.0})", "০.১", 0},      // 0.15 is really 0.1499…
      {R"({"avg_rating":4.95})", "৫.০", 0},
      {R"({"avg_rating":"abc"})", "০.০", 0},
      {R"({"avg_rating":"NaN","rating_count":"x"})", "০.০", 0},
      {R"({"rating_count":-3})", "০.০", -3},
      {R"({})", "০.০", 0},
      {R"([1,2])", "০.০", 0},
  };
  for (const Case& c : cases) {
    const Json s = storyOf(c.story);
    EXPECT_EQ(vlRatingText(s), QString::fromUtf8(c.text)) << c.story;
    EXPECT_EQ(vlRatingCount(s), c.count) << c.story;
  }
}

TEST(VlRatingTest, RowShowsStarValueAndCountOrNew) {
  const LuxColors dark(true);
  const Json rated = storyOf(R"({"avg_rating":4.56,"rating_count":12})");
  VlRating a(rated, dark, {.size = 12, .showCount = true, .suffix = QStringLiteral("টি রেটিং")});
  EXPECT_TRUE(a.isRated());
  EXPECT_EQ(a.valueText(), QStringLiteral("৪.৬"));
  // The suffix follows the number directly inside the brackets, so any space wanted between them
  // has to be part of the suffix.
  EXPECT_EQ(a.countText(), QStringLiteral("(১২টি রেটিং)"));
  EXPECT_EQ(a.valueColour(), dark.text());
  VlRating b(rated, dark, {.showCount = true, .colour = QColor(Qt::red)});
  EXPECT_EQ(b.countText(), QStringLiteral("(১২)"));
  EXPECT_EQ(b.valueColour(), QColor(Qt::red));
  VlRating c(rated, dark, {.showCount = false});
  EXPECT_TRUE(c.countText().isEmpty());
  // Leaving the count out must also free its room in the size hint, or layouts would keep an empty
  // gap.
  EXPECT_LT(c.sizeHint().width(), a.sizeHint().width());

  // No ratings yet: "নতুন", whatever the average says.
  for (const char* s : {R"({"avg_rating":4.8})", R"({"avg_rating":4.8,"rating_count":0})"}) {
    VlRating n(storyOf(s), dark, {.showCount = true});
    EXPECT_FALSE(n.isRated()) << s;
    EXPECT_EQ(n.valueText(), QStringLiteral("নতুন")) << s;
    EXPECT_TRUE(n.countText().isEmpty()) << s;
  }

  // Squeezed below its natural width the count is cut, the star and value stay.
  a.resize(a.minimumSizeHint().width() + 10, a.sizeHint().height());
  EXPECT_FALSE(a.grab().isNull());
}

TEST(VlPriceTest, ColoursFollowPaidOrFree) {
  for (bool darkMode : {true, false}) {
    const LuxColors c(darkMode);
    // "free" in English is not the word for paid, so the price of 150 is ignored and the label is
    // ফ্রি.
    const Json free = storyOf(R"({"pricing_type":"free","book_price":150})");
    const Json paid = storyOf(R"({"pricing_type":"পেইড","book_price":150})");
    VlPriceText ft(free, c), pt(paid, c);
    EXPECT_EQ(ft.text(), QStringLiteral("ফ্রি"));
    // The value reads as alpha, red, green, blue. This green is the same in both modes, while the
    // paid colour comes from the palette.
    EXPECT_EQ(ft.colour().rgba(), 0xFF2EB872u);
    EXPECT_EQ(pt.text(), QStringLiteral("৳১৫০"));
    EXPECT_EQ(pt.colour(), c.accentText());
    EXPECT_EQ(ft.textFormat(), Qt::PlainText);

    VlPriceChip fc(free, c), pc(paid, c);
    // 12 % of 255 is 30.6, which rounds to 31, or 0x1F: the same green with a thin alpha.
    EXPECT_EQ(fc.fillColour().rgba(), 0x1F2EB872u);
    EXPECT_EQ(pc.fillColour(), withAlphaPct(c.accent(), 12));
    EXPECT_EQ(pc.textColour(), c.accentText());
    fc.resize(fc.sizeHint());
    // The chip's fill: green at 12 % over nothing.
    const QRgb under = qUnpremultiply(fc.grab().toImage().pixel(fc.width() / 2, 2));
    EXPECT_NEAR(qAlpha(under), 31, 1);
    EXPECT_GT(qGreen(under), qRed(under) + 80);
  }
}

TEST(VlCoverTest, AddressChoiceAndFallbackFace) {
  Isolation iso{false};
  // An empty thumbnail address is still an answer and blocks the full cover; only a null or
  // missing one lets "cover_url" through.
  EXPECT_EQ(VlCover::coverUrlOf(storyOf(R"({"cover_thumb_url":"","cover_url":"https://x/c.jpg"})")), "");
  EXPECT_EQ(VlCover::coverUrlOf(storyOf(R"({"cover_thumb_url":null,"cover_url":"https://x/c.jpg"})")),
            "https://x/c.jpg");
  EXPECT_EQ(VlCover::coverUrlOf(storyOf(R"({"cover_url":"https://x/c.jpg"})")), "https://x/c.jpg");
  EXPECT_EQ(VlCover::coverUrlOf(storyOf(R"({})")), "");

  // The cache is shared by the whole process, so only the difference from this starting count says
  // anything about this cover.
  const int before = ImageCache::instance().requestCount();
  VlCover cover(storyOf(R"({"cover_thumb_url":"","cover_url":"https://x/c.jpg"})"), 90, 130, 12, 180);
  EXPECT_EQ(cover.size(), QSize(90, 130));
  EXPECT_EQ(ImageCache::instance().requestCount(), before);  // nothing asked for
  const QImage shot = cover.grab().toImage();
  EXPECT_EQ(qAlpha(shot.pixel(0, 0)), 0);                                 // clipped corner
  // The mask keeps the upper four bits of each colour channel, so red may be 0x30 to 0x3F. That
  // leaves room for the small steps of the gradient.
  EXPECT_EQ(QColor(shot.pixel(4, 40)).rgba() & 0xFFF0F0F0, 0xFF302010u);  // brown gradient, near the top
  // The gold book sits in the middle.
  bool gold = false;
  // Searches the 20 by 20 square around the centre (45, 65) and stops at the first bright pixel.
  // The brown near the top has a red of only about 0x30, far below 180.
  for (int x = 35; x < 55 && !gold; ++x)
    for (int y = 55; y < 75 && !gold; ++y) gold = QColor(shot.pixel(x, y)).red() > 180;
  EXPECT_TRUE(gold);
}

TEST(VlCoverTest, PictureDecodedAtTheCacheWidth) {
  Isolation iso{false};
  FakeService service;
  QImage src(400, 600, QImage::Format_RGB32);
  // One flat colour survives any scaling, so the pixel check below doesn't depend on how the
  // picture is resampled.
  src.fill(Qt::cyan);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  src.save(&buf, "PNG");
  service.on("cover.png", FakeResponse::text(bytes, 200, "image/png"));
  const QString oldFolder = ImageCache::instance().cacheFolder();
  // An empty folder of its own makes the picture come from the fake service and not from a copy
  // cached on disk earlier.
  ImageCache::instance().setCacheFolder(iso.folder() + QStringLiteral("/images"));
  Json st = Json::object();
  st["cover_thumb_url"] = (service.baseUrl() + QStringLiteral("/c/cover.png")).toStdString();
  // The widget is 60 by 90, but the last argument asks for a decode width of 120. The 400 by 600
  // source keeps its proportions and becomes 120 by 180.
  VlCover cover(st, 60, 90, 8, 120);
  // The picture arrives through the event loop, so the test must pump events before it can look at
  // the image.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return cover.hasImage(); }));
  EXPECT_EQ(cover.image().width(), 120);
  EXPECT_EQ(cover.image().height(), 180);
  EXPECT_EQ(pixel(cover, 30, 45), QColor(Qt::cyan));
  // The next tests' disk cache is not this test's folder, which goes with it.
  ImageCache::instance().setCacheFolder(oldFolder);
}

TEST(VlButtonsTest, CircleButtonTapsTooltipAndUnclippedBadge) {
  Isolation iso;
  // This switch is global, hence the matching call at the end that turns animations on again for
  // later tests.
  AnimDriver::setAnimationsDisabled(true);
  QWidget host;
  host.resize(200, 120);
  int taps = 0;
  // Created without a parent; the button places it in its own parent, the host, and from then on
  // controls its position, visibility and lifetime.
  auto* badge = new QLabel(QStringLiteral("৩"));
  badge->setFixedSize(16, 16);
  auto* b = new VlCircleIconButton(
      LuxColors(true), QStringLiteral("shopping_bag"), [&] { ++taps; }, badge, QStringLiteral("কার্ট"), &host);
  b->move(100, 40);
  host.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(b->size(), QSize(38, 38));
  EXPECT_EQ(b->toolTip(), QStringLiteral("কার্ট"));
  EXPECT_EQ(b->fillColour().rgba(), 0x0FFFFFFFu);
  EXPECT_EQ(VlCircleIconButton(LuxColors(false), "x", {}).fillColour().rgba(), 0x0B000000u);
  // Badge: its top-right corner 3 beyond the button's, in the same parent so nothing clips it.
  EXPECT_EQ(badge->parentWidget(), &host);
  // With the button at x 100 and 38 wide, its right edge is 137 and the badge's is 140; the tops
  // are 40 and 37.
  EXPECT_EQ(badge->geometry().right(), b->geometry().right() + 3);
  EXPECT_EQ(badge->geometry().top(), b->geometry().top() - 3);
  EXPECT_TRUE(badge->isVisible());
  // The badge is a sibling, not a child, so Qt doesn't move or hide it along with the button. The
  // button has to pass on each move, hide and show itself: 60 - 3 gives 57.
  b->move(20, 60);
  EXPECT_EQ(badge->geometry().top(), 57);
  b->hide();
  EXPECT_FALSE(badge->isVisible());
  b->show();

  QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(19, 19));
  EXPECT_EQ(taps, 1);
  b->setFocus();
  // The focused button must answer the space key just as it answers a click.
  QTest::keyClick(b, Qt::Key_Space);
  EXPECT_EQ(taps, 2);
  // A press that leaves before release is no tap.
  QTest::mousePress(b, Qt::LeftButton, {}, QPoint(19, 19));
  // (90, 90) lies outside the 38 by 38 button, so the count stays at 2.
  QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(90, 90));
  EXPECT_EQ(taps, 2);

  delete b;
  EXPECT_TRUE(host.findChildren<QLabel*>().isEmpty());  // the badge goes with its button
  AnimDriver::setAnimationsDisabled(false);
}

TEST(VlButtonsTest, GoldButtonTapMayCloseItsOwner) {
  Isolation iso;
  auto* host = new QWidget;
  auto* lay = new QVBoxLayout(host);
  // Turns null when the host is destroyed, which lets the test check the deletion without touching
  // freed memory.
  QPointer<QWidget> alive(host);
  int taps = 0;
  auto* gold = new VlGoldButton(
      QStringLiteral("আপনার অ্যাকাউন্টে লগইন করুন"),
      [&] {
        ++taps;
        // Runs inside the button's own mouse handling and destroys the button with its host. After
        // calling the handler the button must therefore not use its members again.
        delete host;  // the handler closes the sheet holding the button
      },
      52);
  lay->addWidget(gold);
  host->resize(360, 120);
  host->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(gold->height(), 52);
  // The button has no fixed width: it fills the layout, which is the host's 360 less both side
  // margins.
  EXPECT_EQ(gold->width(), 360 - lay->contentsMargins().left() - lay->contentsMargins().right());
  EXPECT_NE(qobject_cast<LuxShadowEffect*>(gold->graphicsEffect()), nullptr);
  QTest::mouseClick(gold, Qt::LeftButton, {}, QPoint(30, 26));
  EXPECT_EQ(taps, 1);
  EXPECT_FALSE(alive);
}

TEST(VlRenderTest, WidgetsInBothModes) {
  Isolation iso;
  AnimDriver::setAnimationsDisabled(true);
  for (bool darkMode : {true, false}) {
    const LuxColors c(darkMode);
    QWidget panel;
    // Makes the panel paint the Window colour set below, the one the pixel check at the end looks
    // for.
    panel.setAutoFillBackground(true);
    QPalette pal = panel.palette();
    pal.setColor(QPalette::Window, c.bg());
    panel.setPalette(pal);
    auto* col = new QVBoxLayout(&panel);
    col->setContentsMargins(24, 24, 24, 40);
    col->setSpacing(16);
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    row->addWidget(new VlCover(storyOf(R"({"cover_url":""})"), 90, 130, 12, 180));
    auto* info = new QVBoxLayout;
    const Json rated =
        storyOf(R"({"avg_rating":4.56,"rating_count":1234,"pricing_type":"পেইড","book_price":1200})");
    // There is no "rating_count" here, so the rating row shows the label for new stories, next to
    // the free price forms.
    const Json fresh = storyOf(R"({"avg_rating":0,"pricing_type":"ফ্রি"})");
    info->addWidget(
        new VlRating(rated, c, {.size = 13, .showCount = true, .suffix = QStringLiteral("টি রেটিং")}));
    info->addWidget(new VlRating(fresh, c, {.size = 13}));
    info->addWidget(new VlPriceText(rated, c));
    info->addWidget(new VlPriceText(fresh, c));
    auto* chips = new QHBoxLayout;
    chips->addWidget(new VlPriceChip(rated, c));
    chips->addWidget(new VlPriceChip(fresh, c));
    chips->addStretch();
    info->addLayout(chips);
    row->addLayout(info, 1);
    auto* badge = new QLabel(QStringLiteral("২"));
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(16, 16);
    badge->setStyleSheet(QStringLiteral("background:#FF6B9A;color:white;border-radius:8px;font-size:10px;"));
    row->addWidget(
        new VlCircleIconButton(c, QStringLiteral("favorite_border"), {}, badge, QStringLiteral("প্রিয়")), 0,
        Qt::AlignTop);
    col->addLayout(row);
    col->addWidget(new VlGoldButton(QStringLiteral("আপনার অ্যাকাউন্টে লগইন করুন"), {}, 52));
    // The layout leaves 380 - 48 = 332 pixels, too few for this label, so the shortened form with
    // three dots gets painted.
    col->addWidget(new VlGoldButton(
        QStringLiteral("খুব লম্বা একটি লেবেল যা এক লাইনে ধরবে না তাই শেষে তিনটি বিন্দু দেখাবে নিশ্চয়ই"), {}, 46));
    panel.resize(380, 330);
    panel.show();
    QCoreApplication::processEvents();
    const QString path = testsupport::renderToPng(&panel, darkMode ? "kit_vl_dark" : "kit_vl_light");
    const QImage shot(path);
    ASSERT_FALSE(shot.isNull());
    // (2, 2) lies inside the 24 pixel margin, where no child paints, so it must be the plain
    // background.
    EXPECT_EQ(QColor(shot.pixel(2, 2)), c.bg());
  }
  AnimDriver::setAnimationsDisabled(false);
}
