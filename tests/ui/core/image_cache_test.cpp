// The network image cache and NetImage, against the loopback service serving PNG bytes.
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "core/ui/image_cache.h"
#include "core/ui/net_image.h"
#include "fake_service/fake_service.h"
#include "support/test_support.h"

using testsupport::Isolation;

namespace {
QByteArray png(QSize size, QColor color) {
  QImage img(size, QImage::Format_RGB32);
  img.fill(color);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return bytes;
}

FakeResponse pngResponse(QSize size, QColor color = Qt::red, int delayMs = 0) {
  FakeResponse r = FakeResponse::text(png(size, color), 200, "image/png");
  r.delayMs = delayMs;
  return r;
}

// Fresh memory and a disk cache of this test's own.
struct CacheFixture {
  Isolation iso{false};
  FakeService service;
  const QString oldFolder = ImageCache::instance().cacheFolder();
  CacheFixture() {
    ImageCache::instance().clearMemory();
    ImageCache::instance().setMemoryBudget(96LL * 1024 * 1024);
    ImageCache::instance().setCacheFolder(iso.folder() + QStringLiteral("/images"));
  }
  ~CacheFixture() {
    testsupport::pumpUntil([] { return ImageCache::instance().inFlightCount() == 0; }, 0, 3000);
    ImageCache::instance().clearMemory();
    ImageCache::instance().setMemoryBudget(96LL * 1024 * 1024);
    // The next tests' disk cache is not this fixture's folder, which goes with it.
    ImageCache::instance().setCacheFolder(oldFolder);
  }
  QString url(const QString& name) const { return service.baseUrl() + QStringLiteral("/img/") + name; }
};
}  // namespace

TEST(ImageCacheTest, TwoLoadsOfOneAddressShareOneRequest) {
  CacheFixture fx;
  fx.service.on("a.png", pngResponse({200, 100}, Qt::red, 30));
  const QString url = fx.url("a.png");
  const int before = ImageCache::instance().requestCount();

  QImage small, full;
  int calls = 0;
  ImageCache::instance().load(url, QSize(50, 0), nullptr, [&](const QImage& img) {
    small = img;
    ++calls;
  });
  ImageCache::instance().load(url, QSize(), nullptr, [&](const QImage& img) {
    full = img;
    ++calls;
  });
  EXPECT_EQ(ImageCache::instance().inFlightCount(), 1);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return calls == 2; }));
  EXPECT_EQ(fx.service.count("a.png"), 1);
  EXPECT_EQ(ImageCache::instance().requestCount() - before, 1);
  EXPECT_EQ(small.size(), QSize(50, 25));  // decoded at the width asked for, aspect kept
  EXPECT_EQ(full.size(), QSize(200, 100));
  EXPECT_EQ(QColor(small.pixel(10, 10)), QColor(Qt::red));

  // From memory now: answered at once, no request.
  bool atOnce = false;
  ImageCache::instance().load(url, QSize(50, 0), nullptr, [&](const QImage& img) { atOnce = !img.isNull(); });
  EXPECT_TRUE(atOnce);
  // The awaitable form, at a size never enlarged beyond the picture.
  const auto big = testsupport::run(ImageCache::instance().load(url, QSize(400, 400)));
  ASSERT_TRUE(big);
  EXPECT_EQ(big->size(), QSize(200, 100));
  // Both sides: the smallest size that still covers the box.
  const auto cover = testsupport::run(ImageCache::instance().load(url, QSize(40, 40)));
  ASSERT_TRUE(cover);
  EXPECT_EQ(cover->size(), QSize(80, 40));
  EXPECT_EQ(fx.service.count("a.png"), 1);
}

TEST(ImageCacheTest, OnlyHttpAddressesAreFetched) {
  CacheFixture fx;
  const int before = ImageCache::instance().requestCount();
  for (const QString& url :
       {QString(), QStringLiteral("ftp://example.com/a.png"), QStringLiteral("file:///etc/passwd"),
        QStringLiteral("javascript:alert(1)"), QStringLiteral("/uploads/a.png"), QStringLiteral("http://"),
        QStringLiteral("data:image/png;base64,AAAA"), QStringLiteral("null")}) {
    bool called = false;
    QImage got(1, 1, QImage::Format_RGB32);
    ImageCache::instance().load(url, {}, nullptr, [&](const QImage& img) {
      called = true;
      got = img;
    });
    EXPECT_TRUE(called) << url.toStdString();  // answered at once
    EXPECT_TRUE(got.isNull()) << url.toStdString();
    EXPECT_FALSE(ImageCache::isFetchable(url)) << url.toStdString();
  }
  EXPECT_EQ(ImageCache::instance().requestCount(), before);
  EXPECT_TRUE(fx.service.requests().isEmpty());
  EXPECT_TRUE(ImageCache::isFetchable(QStringLiteral("https://cdn.example.com/c.jpg")));
  EXPECT_TRUE(ImageCache::isFetchable(QStringLiteral("HTTP://cdn.example.com/c.jpg")));
}

TEST(ImageCacheTest, FailedLoadsGiveNullAndNetImageKeepsTheFallback) {
  CacheFixture fx;
  fx.service.on("missing.png", FakeResponse::text("not here", 404));
  fx.service.on("page.png", FakeResponse::text("<html>firewall</html>", 200));
  FakeResponse dropped;
  dropped.drop = true;
  fx.service.on("drop.png", dropped);
  for (const char* name : {"missing.png", "page.png", "drop.png"}) {
    const auto img = testsupport::run(ImageCache::instance().load(fx.url(name), {}));
    ASSERT_TRUE(img) << name;
    EXPECT_TRUE(img->isNull()) << name;
    EXPECT_TRUE(ImageCache::instance().cached(fx.url(name)).isNull()) << name;  // failures are not kept
  }

  int fallbackPaints = 0;
  NetImage view(fx.url("missing.png"), {}, [&](QPainter& p, const QRectF& r) {
    ++fallbackPaints;
    p.fillRect(r, Qt::blue);
  });
  view.resize(40, 40);
  testsupport::pumpUntil([] { return ImageCache::instance().inFlightCount() == 0; }, 0, 3000);
  const QImage shot = view.grab().toImage();
  EXPECT_FALSE(view.hasImage());
  EXPECT_GT(fallbackPaints, 0);
  EXPECT_EQ(QColor(shot.pixel(20, 20)), QColor(Qt::blue));

  // A good address replaces the fallback once it arrives.
  fx.service.on("ok.png", pngResponse({20, 20}, Qt::green));
  view.setUrl(fx.url("ok.png"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return view.hasImage(); }));
  EXPECT_EQ(QColor(view.grab().toImage().pixel(20, 20)), QColor(Qt::green));
}

// A NetImage says whether its address is still on its way, so that a fallback can tell "loading"
// from "failed": loading until the answer, not loading after a failure, a picture or a non-address.
TEST(ImageCacheTest, NetImageTellsLoadingFromFailed) {
  CacheFixture fx;
  FakeResponse slowMissing = FakeResponse::text("not here", 404);
  slowMissing.delayMs = 300;
  fx.service.on("slow-missing.png", slowMissing);
  fx.service.on("slow-ok.png", pngResponse({20, 20}, Qt::green, 300));
  struct Case {
    const char* name;
    bool picture;
  };
  for (const Case& c : {Case{"slow-missing.png", false}, Case{"slow-ok.png", true}}) {
    SCOPED_TRACE(c.name);
    NetImage view(fx.url(QString::fromLatin1(c.name)), {}, {});
    EXPECT_TRUE(view.isLoading());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !view.isLoading(); }));
    EXPECT_EQ(view.hasImage(), c.picture);
  }
  NetImage none(QString(), {}, {});
  EXPECT_FALSE(none.isLoading());
}

TEST(ImageCacheTest, LeastRecentlyUsedImagesLeaveMemoryFirst) {
  CacheFixture fx;
  for (const char* name : {"1.png", "2.png", "3.png"}) fx.service.on(name, pngResponse({100, 100}));
  // Room for two 100×100 images (about 39 KiB each), not three.
  ImageCache::instance().setMemoryBudget(100 * 1024);
  ASSERT_TRUE(testsupport::run(ImageCache::instance().load(fx.url("1.png"))));
  ASSERT_TRUE(testsupport::run(ImageCache::instance().load(fx.url("2.png"))));
  EXPECT_FALSE(ImageCache::instance().cached(fx.url("1.png")).isNull());  // touch 1: 2 is now oldest
  ASSERT_TRUE(testsupport::run(ImageCache::instance().load(fx.url("3.png"))));
  EXPECT_FALSE(ImageCache::instance().cached(fx.url("1.png")).isNull());
  EXPECT_TRUE(ImageCache::instance().cached(fx.url("2.png")).isNull());
  EXPECT_FALSE(ImageCache::instance().cached(fx.url("3.png")).isNull());
}

TEST(ImageCacheTest, ADeadGuardSilencesTheAnswer) {
  CacheFixture fx;
  fx.service.on("slow.png", pngResponse({10, 10}, Qt::red, 50));
  bool called = false;
  auto* guard = new QObject;
  ImageCache::instance().load(fx.url("slow.png"), {}, guard, [&](const QImage&) { called = true; });
  delete guard;
  ASSERT_TRUE(testsupport::pumpUntil([] { return ImageCache::instance().inFlightCount() == 0; }, 0, 5000));
  testsupport::processFor(5);
  EXPECT_FALSE(called);
  // The picture was still decoded and kept for the next asker.
  EXPECT_FALSE(ImageCache::instance().cached(fx.url("slow.png")).isNull());
}
