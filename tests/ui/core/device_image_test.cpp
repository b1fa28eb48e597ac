// An image made in device pixels is copied to the device pixel asked for, whatever transform,
// pixel ratio and smoothing hint the painter carries: whole pixels, unscaled, untouched.
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QTransform>
#include <QWidget>
#include <gtest/gtest.h>
#include <functional>
#include <utility>

#include "core/ui/paint_fx.h"
#include "support/pixels.h"

namespace {

// A 20 by 10 image whose every pixel is told apart by its colour.
QImage devicePattern() {
  QImage img(20, 10, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, qRgb(10 * x, 20 * y, 255 - 10 * x));
  return img;
}

TEST(DrawDeviceImageTest, LandsOnTheDevicePixelUnscaledUnderAnyTransform) {
  struct Case {
    const char* name;
    QTransform world;
    double dpr;
    double opacity;
  };
  const QImage sprite = devicePattern();
  const QPoint at(33, 47);
  for (const Case& c : {Case{"identity", QTransform(), 1, 1},
                        Case{"fractional shift", QTransform::fromTranslate(10.4, -3.7), 1, 1},
                        Case{"scaled", QTransform::fromScale(0.8, 0.8).translate(5.5, 2.25), 1, 1},
                        Case{"pixel ratio 2", QTransform::fromScale(0.7, 0.7), 2, 1},
                        Case{"half opacity", QTransform::fromTranslate(0.5, 0.5), 1, 0.5}}) {
    QImage target(200, 200, QImage::Format_RGB32);
    target.fill(Qt::white);
    target.setDevicePixelRatio(c.dpr);
    {
      QPainter p(&target);
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      p.setRenderHint(QPainter::Antialiasing);
      p.setTransform(c.world);
      p.setOpacity(c.opacity);
      drawDeviceImage(p, at, sprite);
      // The painter's own state is left as it was.
      EXPECT_EQ(p.worldTransform(), c.world) << c.name;
      EXPECT_TRUE(p.testRenderHint(QPainter::SmoothPixmapTransform)) << c.name;
    }
    int wrong = 0;
    for (int y = 0; y < sprite.height(); ++y)
      for (int x = 0; x < sprite.width(); ++x) {
        const QRgb want = sprite.pixel(x, y), got = target.pixel(at.x() + x, at.y() + y);
        const auto mix = [&](int v) { return int(std::lround(c.opacity * v + (1 - c.opacity) * 255)); };
        if (std::abs(qRed(got) - mix(qRed(want))) > 1 || std::abs(qGreen(got) - mix(qGreen(want))) > 1 ||
            std::abs(qBlue(got) - mix(qBlue(want))) > 1)
          ++wrong;
      }
    EXPECT_EQ(wrong, 0) << c.name;
    // Nothing beyond its box: the pixels around it stay white.
    for (const QPoint& outside :
         {at + QPoint(-1, 0), at + QPoint(20, 9), at + QPoint(0, -1), at + QPoint(19, 10)})
      EXPECT_EQ(target.pixel(outside), qRgb(255, 255, 255)) << c.name;
  }
}

// Inside a window a widget's painter also carries the widget's place: the copy lands on the
// window pixel the widget's own transform maps to.
TEST(DrawDeviceImageTest, LandsInPlaceInsideAWindowsWidget) {
  class Painted : public QWidget {
   public:
    QImage sprite = devicePattern();
    QPoint device;

   protected:
    void paintEvent(QPaintEvent*) override {
      QPainter p(this);
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      p.translate(3.3, 4.6);
      p.scale(0.9, 0.9);
      const QPointF d = p.deviceTransform().map(QPointF(10, 10));
      device = QPoint(int(std::floor(d.x())), int(std::floor(d.y())));
      drawDeviceImage(p, device, sprite);
    }
  };
  QWidget window;
  window.resize(200, 160);
  window.setStyleSheet(QStringLiteral("background: white"));
  auto* w = new Painted;
  w->setParent(&window);
  w->setGeometry(41, 27, 100, 100);
  const QImage shot = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  // The device point is in the painter's device: the window's buffer (the grab's pixels).
  const QPoint inWindow = w->device;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x)
      ASSERT_EQ(shot.pixel(inWindow.x() + x, inWindow.y() + y), w->sprite.pixel(x, y)) << x << "," << y;
}

// The same picture painted two ways on white, under one turned placement at pixel ratio dpr: the
// straight way and through the helper under test.
std::pair<QImage, QImage> paintedTwoWays(double dpr, double opacity,
                                         const std::function<void(QPainter&)>& straight,
                                         const std::function<void(QPainter&)>& helped) {
  QImage a(400, 400, QImage::Format_ARGB32_Premultiplied), b = a;
  for (QImage* img : {&a, &b}) {
    img->setDevicePixelRatio(dpr);
    img->fill(Qt::white);
    QPainter p(img);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(12.3, 7.6);
    p.rotate(-8);
    p.setOpacity(opacity);
    (img == &a ? straight : helped)(p);
  }
  return {a, b};
}

TEST(PaintInBandsTest, BandsTogetherPaintWhatOneFillPaints) {
  // A turned, clipped gradient shape, painted at once and band by band, at two pixel ratios and
  // with band heights that do and do not divide the shape.
  const auto shape = [](QPainter& q) {
    QPainterPath clip;
    clip.addEllipse(QRectF(20, 15, 110, 150));
    q.setClipPath(clip, Qt::IntersectClip);
    QLinearGradient g(0, 0, 150, 180);
    g.setColorAt(0, QColor(200, 40, 90));
    g.setColorAt(1, QColor(30, 90, 220));
    q.fillRect(QRectF(10, 10, 140, 170), g);
  };
  // A picture copied turned and smoothed (a floating cover's pose), and a ring of a sweep gradient
  // round a disc (a turning avatar's frame).
  QImage picture(70, 90, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  {
    QPainter q(&picture);
    q.setRenderHint(QPainter::Antialiasing);
    q.setPen(Qt::NoPen);
    q.setBrush(QColor(240, 180, 40));
    q.drawRoundedRect(QRectF(4, 4, 62, 82), 9, 9);
    q.setBrush(QColor(40, 20, 120));
    q.drawEllipse(QRectF(15, 25, 40, 40));
  }
  const auto turned = [&picture](QPainter& q) {
    q.setRenderHint(QPainter::SmoothPixmapTransform);
    q.translate(80, 90);
    q.rotate(-3.4);
    q.scale(1.6, 1.6);
    q.drawImage(QPointF(-35, -45), picture);
  };
  const auto ring = [](QPainter& q) {
    q.setPen(Qt::NoPen);
    q.setBrush(sweepGradient(QPointF(80, 95),
                             evenStops({QColor(139, 124, 255), QColor(255, 107, 154), QColor(40, 220, 200),
                                        QColor(139, 124, 255)}),
                             0, 6.283185307179586, 0.7));
    q.drawEllipse(QPointF(80, 95), 60, 60);
    q.setBrush(QColor(20, 16, 38));
    q.drawEllipse(QPointF(80, 95), 55, 55);
  };
  const std::pair<const char*, std::function<void(QPainter&)>> paints[] = {
      {"clipped gradient", shape}, {"turned picture", turned}, {"ring", ring}};
  for (const auto& [name, paint] : paints) {
    for (double dpr : {1.0, 2.0}) {
      for (double lines : {24.0, 7.0}) {
        const auto [once, banded] = paintedTwoWays(dpr, 1.0, paint, [&](QPainter& p) {
          paintInBands(p, QRectF(10, 10, 140, 170), paint, lines);
          // The painter's own state is left as it was.
          EXPECT_FALSE(p.hasClipping());
        });
        EXPECT_EQ(testsupport::pixelsApart(once, banded, 1), 0)
            << name << ", dpr " << dpr << ", " << lines << " lines";
        EXPECT_NE(banded.pixel(int(80 * dpr), int(90 * dpr)), qRgb(255, 255, 255)) << name;  // drawn
      }
    }
  }
}

// Where each device pixel of a `device`-sized target comes from in `small`, enlarged without smoothing.
QRgb enlargedPixel(const QImage& small, QSize device, QPoint inTarget) {
  return small.pixel(std::min(small.width() - 1, inTarget.x() * small.width() / device.width()),
                     std::min(small.height() - 1, inTarget.y() * small.height() / device.height()));
}

TEST(PaintEnlargedTest, EveryWayOntoASurfaceLeavesThePixelsOfThePlainEnlargement) {
  // Opaque pixels, each told apart by its colour, as a gradient picture made at a fraction of the size.
  QImage small(16, 9, QImage::Format_RGB32);
  for (int y = 0; y < small.height(); ++y)
    for (int x = 0; x < small.width(); ++x) small.setPixel(x, y, qRgb(15 * x, 25 * y, 200 - 10 * x));
  struct Case {
    const char* name;
    QImage::Format format;
    QPointF shift;
    QRect area;      // the part asked for (all of it when null)
    QRegion region;  // what a render of the window paints (all of it when empty)
  };
  for (const Case& c : {
           Case{"straight", QImage::Format_RGB32, {}, {}, {}},
           Case{
               "moved, a part asked", QImage::Format_ARGB32_Premultiplied, {10.6, 5.2}, {30, 20, 61, 47}, {}},
           Case{"a render of two pieces",
                QImage::Format_ARGB32_Premultiplied,
                {3, 2},
                {},
                QRegion(12, 8, 40, 30) | QRegion(90, 50, 70, 60)},
       }) {
    SCOPED_TRACE(c.name);
    class Painted : public QWidget {
     public:
      const QImage* small = nullptr;
      QPointF shift;
      QRect area;
      bool bands = false;  // a clip of the painter's own, which takes the banded copy
      QPoint device;

     protected:
      void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.translate(shift);
        if (bands) p.setClipRect(QRect(-50, -50, 400, 400));
        const QPointF d = p.deviceTransform().map(QPointF(0, 0));
        device = QPoint(int(std::round(d.x())), int(std::round(d.y())));
        paintEnlarged(p, QRect(0, 0, 150, 90), *small, area);
      }
    };
    const auto shot = [&](bool bands, QPoint* device) {
      QWidget window;
      window.resize(200, 130);
      auto* w = new Painted;
      w->small = &small;
      w->shift = c.shift;
      w->area = c.area;
      w->bands = bands;
      w->setParent(&window);
      w->setGeometry(13, 17, 180, 110);
      QImage img(window.size(), c.format);
      img.fill(Qt::white);
      window.render(&img, QPoint(), c.region, QWidget::DrawChildren);
      *device = w->device;
      return img;
    };
    QPoint at, atBanded;
    const QImage straight = shot(false, &at), banded = shot(true, &atBanded);
    ASSERT_EQ(at, atBanded);
    // Straight into the pixels, the render's clip is kept as the banded copy keeps it.
    EXPECT_EQ(testsupport::pixelsApart(straight, banded, 0), 0);
    QImage white(straight.size(), c.format);
    white.fill(Qt::white);
    EXPECT_GT(testsupport::pixelsApart(straight, white, 0), 1000) << "drew next to nothing";
    if (!c.region.isEmpty()) continue;
    // Both are the plain enlargement where asked, and white everywhere else.
    QRegion painted = QRegion(QRect(at, QSize(150, 90))) & QRect(13, 17, 180, 110);
    if (!c.area.isNull()) painted &= c.area.translated(at);
    int wrong = 0, spilt = 0;
    for (int y = 0; y < straight.height(); ++y)
      for (int x = 0; x < straight.width(); ++x) {
        const QRgb got = straight.pixel(x, y) | 0xff000000;
        if (painted.contains(QPoint(x, y)))
          wrong += got != enlargedPixel(small, QSize(150, 90), QPoint(x, y) - at);
        else
          spilt += got != qRgb(255, 255, 255);
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(spilt, 0);
  }
  // At pixel ratio 2 each of the 300 by 180 device pixels is its own, straight onto a picture.
  QImage picture(400, 300, QImage::Format_RGB32);
  picture.setDevicePixelRatio(2);
  picture.fill(Qt::white);
  {
    QPainter p(&picture);
    p.translate(10, 20);
    paintEnlarged(p, QRect(0, 0, 150, 90), small);
  }
  int wrong = 0;
  for (int y = 0; y < 180; ++y)
    for (int x = 0; x < 300; ++x)
      wrong += (picture.pixel(20 + x, 40 + y) | 0xff000000) != enlargedPixel(small, QSize(300, 180), {x, y});
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(picture.pixel(19, 40), qRgb(255, 255, 255));
  EXPECT_EQ(picture.pixel(320, 220), qRgb(255, 255, 255));
}

TEST(PaintInBandsTest, ARegionsBandsCoverItOnceEachFewerDeviceLinesHighThanAsked) {
  // Tall pieces, a region of several rectangles, a band height that does not divide them and a
  // fractional pixel ratio.
  const QRegion tall = QRegion(0, 0, 28, 252) + QRegion(300, 0, 28, 252);
  const QRegion mixed = QRegion(10, 5, 134, 185) + QRegion(40, 150, 200, 30) + QRegion(500, 500, 3, 1);
  const struct {
    QRegion area;
    qreal dpr;
    int lines;
  } cases[] = {{tall, 1.0, 24}, {tall, 2.0, 24}, {mixed, 1.5, 24}, {mixed, 1.0, 7}, {QRegion(), 1.0, 24}};
  for (const auto& c : cases) {
    const QList<QRect> bands = bandsOf(c.area, c.dpr, c.lines);
    QRegion covered;
    int area = 0;
    for (const QRect& b : bands) {
      EXPECT_LE(b.height() * c.dpr, c.lines) << b.height() << " at " << c.dpr;
      EXPECT_FALSE(b.isEmpty());
      covered += b;
      area += b.width() * b.height();
    }
    EXPECT_TRUE(covered.xored(c.area).isEmpty());
    int whole = 0;
    for (const QRect& r : c.area) whole += r.width() * r.height();
    EXPECT_EQ(area, whole);  // no pixel twice
  }
}

}  // namespace

TEST(MaskedLayerTest, PaintsWhatAClipPathPaintsAndMakesItsMaskOncePerPlace) {
  // A turned arch over a moving gradient, at two pixel ratios; frames that differ only in what moves
  // inside reuse the mask.
  QPainterPath arch;
  arch.moveTo(20, 80);
  arch.arcTo(QRectF(20, 15, 110, 130), 180, -180);
  arch.lineTo(130, 160);
  arch.lineTo(20, 160);
  arch.closeSubpath();
  const auto content = [](double shift) {
    return [shift](QPainter& q) {
      QLinearGradient g(shift, 0, 150 + shift, 180);
      g.setColorAt(0, QColor(200, 40, 90));
      g.setColorAt(1, QColor(30, 90, 220));
      q.fillRect(QRectF(10, 10, 140, 170), g);
    };
  };
  for (double dpr : {1.0, 2.0}) {
    MaskedLayer layer;
    for (double shift : {0.0, 17.5}) {
      const auto [clipped, masked] = paintedTwoWays(
          dpr, 0.8,
          [&](QPainter& p) {
            p.setClipPath(arch);
            content(shift)(p);
          },
          [&](QPainter& p) {
            layer.paint(p, arch, content(shift));
            EXPECT_FALSE(p.hasClipping());
          });
      EXPECT_EQ(testsupport::pixelsApart(clipped, masked, 3), 0) << "dpr " << dpr << ", shift " << shift;
      EXPECT_NE(masked.pixel(int(80 * dpr), int(100 * dpr)), qRgb(255, 255, 255));
      EXPECT_EQ(masked.pixel(int(25 * dpr), int(25 * dpr)), qRgb(255, 255, 255));  // outside the arch
    }
    EXPECT_EQ(layer.masksMade(), 1) << "dpr " << dpr;
  }
}
