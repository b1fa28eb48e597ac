// The audio marks: format badges from the published list, the glyph and bar painters at decisive
// pixels, the one controller of the sound bars, and the audiobook entry card on the story page.
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/ui/anim_driver.h"
#include "core/ui/navigator.h"
#include "fake_audio_player.h"
#include "fake_service/fake_service.h"
#include "services/net_client.h"
#include "screens/audio/audiobook_detail_screen.h"
#include "services/audio_player_service.h"
#include "services/audiobook_api.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"
#include "vellumo_app.h"
#include "widgets/audio/audio_badge.h"
#include "widgets/audio/audio_glyphs.h"
#include "widgets/audio/audiobook_entry_button.h"
#include "widgets/lux/lux_kit.h"

namespace {

AudioInfo info(qint64 seconds, qint64 chapters, const char* mode, qint64 price, qint64 free,
               const char* kind = "book") {
  AudioInfo i;
  i.seconds = seconds;
  i.chapters = chapters;
  i.mode = QString::fromUtf8(mode);
  i.price = price;
  i.free = free;
  i.kind = QString::fromUtf8(kind);
  return i;
}

QImage paintedBy(const std::function<void(QPainter&, const QSizeF&)>& paint, int size = 100) {
  QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  paint(p, QSizeF(size, size));
  p.end();
  return img;
}

int alphaAt(const QImage& img, double x, double y) { return qAlpha(img.pixel(int(x), int(y))); }

struct Marks : ::testing::Test {
  testsupport::Isolation iso;
  void SetUp() override {
    AnimDriver::setAnimationsDisabled(true);
    AudiobookApi::resetForTests();
  }
  void TearDown() override { AudiobookApi::resetForTests(); }
};

}  // namespace

TEST_F(Marks, FormatBadgeFollowsThePublishedList) {
  struct Case {
    const char* id;
    std::optional<const char*> kind;  // the entry of story 7 (and of 0 for "abc")
    bool ebook, audio;
  };
  const QList<Case> cases = {{"7", std::nullopt, true, false},
                             {"7", "book", true, true},
                             {"7", "standalone", false, true},
                             {"abc", std::nullopt, true, false},
                             {"12.5", std::nullopt, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + c.kind.value_or("none"));
    QMap<qint64, AudioInfo> ids;
    if (c.kind) ids[7] = info(60, 1, "bundle", 0, 0, *c.kind);
    AudiobookApi::publishedIds.set(ids);
    AudioBadge badge(Json(c.id));
    EXPECT_EQ(badge.badges()->ebook(), c.ebook);
    EXPECT_EQ(badge.badges()->audio(), c.audio);
    EXPECT_TRUE(badge.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(badge.badges()->testAttribute(Qt::WA_TransparentForMouseEvents));
  }
  // An id that reads as 0 finds an entry for 0.
  AudiobookApi::publishedIds.set({{0, info(60, 1, "bundle", 0, 0, "standalone")}});
  EXPECT_TRUE(AudioBadge(Json("abc")).badges()->audio());

  // Both jewels 3 px apart; 18 or 20 across; the badge changes when the list does.
  AudiobookApi::publishedIds.set({});
  AudioBadge small(Json(7), true), big(Json(7));
  EXPECT_EQ(small.badges()->jewelRects().size(), 1);
  EXPECT_EQ(small.toolTip(), "ই-বুক");
  AudiobookApi::publishedIds.set({{7, info(60, 1, "bundle", 0, 0)}});
  for (auto [badge, size] : {std::pair{&small, 18.0}, std::pair{&big, 20.0}}) {
    const QList<QRectF> r = badge->badges()->jewelRects();
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].width(), size);
    EXPECT_DOUBLE_EQ(r[1].left() - r[0].right(), 3.0);
    EXPECT_EQ(badge->size(), QSize(int(std::ceil(5 + 2 * size + 3)), int(std::ceil(size + 5))));
  }
  EXPECT_EQ(big.badges()->toolTip(), "ই-বুক · অডিও বুক");

  // Painted: the e-book jewel bluish, the audiobook jewel reddish, the cream glyph in the middle.
  big.resize(big.size());
  const QImage img = testsupport::rendered(&big);
  const QList<QRectF> r = big.badges()->jewelRects();
  const QColor ebook = QColor::fromRgb(img.pixel(int(r[0].left() + 4), int(r[0].center().y())));
  const QColor audio = QColor::fromRgb(img.pixel(int(r[1].left() + 4), int(r[1].center().y())));
  EXPECT_GT(ebook.blue(), ebook.red() + 30) << ebook.name().toStdString();
  EXPECT_GT(audio.red(), audio.blue() + 30) << audio.name().toStdString();
  // The headphones' left cup in cream: 0.56 × 20 glyph centred in the jewel.
  const double g = 0.56 * 20, gx = r[1].center().x() - g / 2, gy = r[1].center().y() - g / 2;
  EXPECT_TRUE(testsupport::near(img.pixel(int(gx + 0.18 * g), int(gy + 0.75 * g)), argb(0xFFFFF3D6), 40));
}

TEST_F(Marks, GlyphAndBarPainters) {
  const QColor c = argb(0xFF204080);
  const QImage book = paintedBy([&](QPainter& p, const QSizeF& s) { paintEbookGlyph(p, s, c); });
  EXPECT_TRUE(testsupport::near(book.pixel(25, 70), c, 8));  // left page
  EXPECT_NEAR(alphaAt(book, 75, 70), 209, 6);                // right page at 82 %
  EXPECT_EQ(alphaAt(book, 50, 50), 0);                       // the spine gap
  EXPECT_EQ(alphaAt(book, 50, 8), 0);                        // above the pages
  const QImage phones = paintedBy([&](QPainter& p, const QSizeF& s) { paintHeadphoneGlyph(p, s, c); });
  EXPECT_TRUE(testsupport::near(phones.pixel(50, 14), c, 8));  // the band over the top
  EXPECT_EQ(alphaAt(phones, 50, 50), 0);                       // nothing inside the band
  EXPECT_EQ(alphaAt(phones, 50, 95), 0);                       // nothing below it
  EXPECT_TRUE(testsupport::near(phones.pixel(18, 75), c, 8));  // left cup
  EXPECT_TRUE(testsupport::near(phones.pixel(81, 75), c, 8));  // right cup

  // At rest the bars run from 0.60h, 0.30h, 0.50h and 0.70h down to 0.95h.
  const QImage rest = paintedBy([&](QPainter& p, const QSizeF& s) { paintSoundBars(p, s, c, -1); });
  const double tops[] = {60, 30, 50, 70};
  for (int i = 0; i < 4; ++i) {
    const double x = 14 + 24 * i;
    EXPECT_GT(alphaAt(rest, x, tops[i] + 3), 200) << i;
    EXPECT_GT(alphaAt(rest, x, 92), 200) << i;
    EXPECT_EQ(alphaAt(rest, x, tops[i] - 10), 0) << i;
  }
  // Moving: each bar rises and falls once a period, out of step.
  EXPECT_DOUBLE_EQ(soundBarFraction(0, 0.0), 0.3);
  EXPECT_DOUBLE_EQ(soundBarFraction(0, 0.5), 1.0);
  EXPECT_NEAR(soundBarFraction(1, 0.0), 0.3 + 0.7 * 0.66, 1e-9);
  EXPECT_NEAR(soundBarFraction(3, 0.25), 0.3 + 0.7 * 0.8, 1e-9);
}

TEST_F(Marks, SoundBarsMoveOnlyWhilePlayingAndShown) {
  AnimDriver::setAnimationsDisabled(false);
  QWidget top;
  top.resize(60, 60);
  auto* bars = new SoundBars(false, Qt::black, 40, &top);
  top.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(bars->controller(), nullptr);  // never played: no controller at all
  EXPECT_EQ(bars->phase(), -1);
  const int before = AnimDriver::activeCount();
  bars->setPlaying(true);
  const AnimDriver* a = bars->controller();
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->isRunning());
  const QImage f1 = bars->grab().toImage();
  Clock::advance(200);
  QCoreApplication::processEvents();
  const QImage f2 = bars->grab().toImage();
  EXPECT_NE(f1, f2);
  for (int i = 0; i < 3; ++i) {
    bars->setPlaying(false);
    EXPECT_FALSE(a->isRunning());
    EXPECT_EQ(AnimDriver::activeCount(), before);
    bars->setPlaying(true);
    EXPECT_EQ(bars->controller(), a);  // the same one, started again
  }
  bars->setPlaying(false);
  const QImage r1 = bars->grab().toImage();
  Clock::advance(300);
  QCoreApplication::processEvents();
  EXPECT_EQ(bars->grab().toImage(), r1);
  AnimDriver::setAnimationsDisabled(true);
}

TEST_F(Marks, EntryCardLine) {
  struct Case {
    AudioInfo info;
    const char* line;
  };
  const QList<Case> cases = {
      {info(7500, 12, "separate", 150, 0), "২ ঘ ৫ মি · ১২ অধ্যায় · আলাদা ৳১৫০"},
      {info(2700, 1, "free", 0, 0), "৪৫ মি · ফ্রি"},
      {info(2700, 1, "bundle", 0, 10), "৪৫ মি · ১০ মিনিট ফ্রি"},
      {info(2700, 1, "bundle", 0, 0), "৪৫ মি"},
      {info(2700, 3, "separate", 0, 5), "৪৫ মি · ৩ অধ্যায় · ৫ মিনিট ফ্রি"},
  };
  for (const Case& c : cases) EXPECT_EQ(AudiobookEntryButton::summaryLine(c.info), QString::fromUtf8(c.line));
}

TEST_F(Marks, EntryCardShowsForPublishedStoriesOpensTheDetailPageAndBarsWhileThisStoryPlays) {
  testsupport::FakeAudio audio;
  FakeService fake;  // the detail page the card opens asks here
  NetClient::setTransportForTests(fake.baseUrl() + QStringLiteral("/api/"));
  VellumoApp app;
  app.resize(480, 700);
  app.show();
  auto* page = new Page;
  auto* lay = new QVBoxLayout(page);
  auto* entry = new AudiobookEntryButton(LuxColors(false), 7);
  lay->addWidget(entry);
  lay->addStretch(1);
  app.navigator()->replaceAll(page, Navigator::Transition::None);
  QCoreApplication::processEvents();
  EXPECT_EQ(entry->card(), nullptr);
  EXPECT_EQ(entry->height(), 0);

  // The entry arrives later: the card appears.
  AudiobookApi::publishedIds.set({{7, info(7500, 12, "separate", 150, 0)}});
  QCoreApplication::processEvents();
  ASSERT_NE(entry->card(), nullptr);
  EXPECT_GT(entry->height(), 50);
  EXPECT_EQ(entry->card()->geometry().left(), 20);
  EXPECT_EQ(entry->bars(), nullptr);

  // Bars only while this very story plays.
  AbBook other;
  other.storyId = 8;
  other.chapters = {AbChapter{1, 1, 60, 0, "ক", false, false, QStringLiteral("https://x.test/a.mp3")}};
  ASSERT_TRUE(testsupport::run(AudioPlayerService::I().openBook(other)));
  EXPECT_EQ(entry->bars(), nullptr);
  AbBook mine = other;
  mine.storyId = 7;
  ASSERT_TRUE(testsupport::run(AudioPlayerService::I().openBook(mine)));
  ASSERT_NE(entry->bars(), nullptr);
  EXPECT_TRUE(entry->bars()->isPlaying());
  ASSERT_TRUE(testsupport::run(AudioPlayerService::I().pause()));
  EXPECT_EQ(entry->bars(), nullptr);
  ASSERT_TRUE(testsupport::run(AudioPlayerService::I().play()));
  ASSERT_NE(entry->bars(), nullptr);
  QCoreApplication::processEvents();
  testsupport::renderToPng(&app, QStringLiteral("audio_entry_card_light"));
  const QImage img = app.grab().toImage();
  // The tile's gradient, inside the 40 × 40 tile at its left edge.
  const QPoint inTile = entry->card()->mapTo(&app, QPoint(14 + 4, entry->card()->height() / 2));
  const QColor tile = QColor::fromRgb(img.pixel(inTile));
  EXPECT_GT(tile.blue(), 150) << tile.name().toStdString();

  // A tap opens the audiobook page of the story.
  QTest::mouseClick(entry->card(), Qt::LeftButton, {}, QPoint(entry->card()->width() / 2, 8));
  QCoreApplication::processEvents();
  auto* detail = qobject_cast<AudiobookDetailScreen*>(app.navigator()->top());
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->storyId(), 7);
  app.navigator()->replaceAll(new Page, Navigator::Transition::None);
  QCoreApplication::processEvents();
  NetClient::resetTransportForTests();
}
