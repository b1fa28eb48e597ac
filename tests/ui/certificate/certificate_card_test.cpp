// The painted certificate: colours of the three designs in both languages, the verify code read
// back by a scanner, the empty code, a long name, a long body and text that looks like markup.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

#include "core/ui/paint.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"
#include "widgets/certificate/cert_painters.h"
#include "widgets/certificate/certificate_card.h"

using testsupport::Isolation;
using testsupport::near;
using testsupport::over;
using testsupport::u8;

namespace {

Json sampleCertificate() {
  return Json{{"cert_code", " VL-2025-বই 42/x "},
              {"story_title", "নক্ষত্রের নিচে রাত্রি"},
              {"author_name", "সুস্মিতা চক্রবর্তী"},
              {"genre", "রোমান্স"},
              {"sub_genre", "ডার্ক রোমান্স"},
              {"reading_seconds", 5400},
              {"completed_at", "2025-03-05 14:22:10"},
              {"reader_name", "অর্ঘ্য বন্দ্যোপাধ্যায়"}};
}

CertificateInputs inputs(CertEdition edition, bool english, Json record = sampleCertificate(),
                         QString name = QStringLiteral("অর্ঘ্য বন্দ্যোপাধ্যায়")) {
  return CertificateInputs{std::move(record), std::move(name), edition, english};
}

// The background's colour at a point: the design's radial gradient as the look table gives it.
QColor backgroundAt(const QGradientStops& stops, QPointF at) {
  const QPointF centre(495 + 0.3 * 495, 350 - 0.3 * 350);
  const double t = std::min(1.0, std::hypot(at.x() - centre.x(), at.y() - centre.y()) / (0.95 * 700));
  for (qsizetype i = 1; i < stops.size(); ++i) {
    if (t > stops[i].first) continue;
    const double f = (t - stops[i - 1].first) / (stops[i].first - stops[i - 1].first);
    return lerpColor(stops[i - 1].second, stops[i].second, f);
  }
  return stops.last().second;
}

struct Design {
  CertEdition edition;
  const char* name;
  QGradientStops background;
  QColor outer, inner, ribbon;  // the panel's colour inside each shape (the dark one's gradients there)
};

std::vector<Design> designs() {
  const auto stops = [](quint32 a, double at, quint32 b, quint32 c) {
    return QGradientStops{{0, argb(a)}, {at, argb(b)}, {1, argb(c)}};
  };
  return {
      {CertEdition::obsidian, "obsidian", stops(0xFF191B26, 0.6, 0xFF0D0E14, 0xFF090A0F), QColor(22, 24, 36),
       QColor(11, 12, 17), argb(0xFF12141E)},
      {CertEdition::ivory, "ivory", stops(0xFFFFFFFF, 0.65, 0xFFFAF6EE, 0xFFF1E9D8), argb(0xFF16284C),
       argb(0xFF0C1833), argb(0xFF102142)},
      {CertEdition::emerald, "emerald", stops(0xFF0B4635, 0.62, 0xFF062D22, 0xFF041E17), argb(0xFF093B2D),
       argb(0xFF042219), argb(0xFF073326)},
  };
}

// What a scanner reads from the code square of an image of the card at `scale`, with a white margin
// around it as a printed code has.
QString scanCode(const QImage& card, const QRectF& qrBox, double scale) {
  const QRect box = QRectF(qrBox.topLeft() * scale, qrBox.size() * scale).toAlignedRect();
  QImage framed(box.width() + 80, box.height() + 80, QImage::Format_RGB32);
  framed.fill(Qt::white);
  {
    QPainter p(&framed);
    p.drawImage(QPoint(40, 40), card.copy(box));
  }
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("code.png"));
  framed.save(file);
  QProcess scan;
  scan.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), file});
  if (!scan.waitForFinished(20000)) return QStringLiteral("<zbarimg did not finish>");
  return QString::fromUtf8(scan.readAllStandardOutput()).trimmed();
}

}  // namespace

TEST(CertificateCard, DesignColoursInBothLanguages) {
  Isolation iso;
  for (const Design& d : designs()) {
    for (bool english : {false, true}) {
      SCOPED_TRACE(std::string(d.name) + (english ? " en" : " bn"));
      const QImage img = paintCertificateImage(inputs(d.edition, english), 990);
      ASSERT_EQ(img.size(), QSize(990, 700));
      // The background near the top-right corner, inside the frames, right of the content.
      EXPECT_TRUE(near(img.pixel(950, 100), backgroundAt(d.background, QPointF(950.5, 100.5)), 6));
      // The left panel inside its outer shape, its inner shape and the ribbon.
      EXPECT_TRUE(near(img.pixel(218, 110), d.outer, 8));
      EXPECT_TRUE(near(img.pixel(40, 450), d.inner, 6));
      EXPECT_TRUE(near(img.pixel(112, 200), d.ribbon, 6));
      // The outer frame (gold at 65 %) over the background just outside it.
      const QColor beside = img.pixelColor(500, 10);
      EXPECT_TRUE(near(img.pixel(500, 16), over(withAlphaPct(argb(0xFFD4AF37), 65), beside), 8));
      // The rounded corner stays clear.
      EXPECT_TRUE(near(img.pixel(0, 0), Qt::white, 3));
    }
  }
}

TEST(CertificateCard, TheWidgetPaintsWhatTheExportPaints) {
  Isolation iso;
  CertificateCard card(sampleCertificate(), u8("অর্ঘ্য বন্দ্যোপাধ্যায়"), CertEdition::emerald, false);
  EXPECT_EQ(card.size(), QSize(990, 700));
  const QImage shown = testsupport::rendered(&card);
  const QImage exported = paintCertificateImage(card.inputs(), 990);
  EXPECT_LE(testsupport::pixelsApart(shown, exported, 2), 20);
}

TEST(CertificateCard, VerifyCodeScansBackAsTheVerifyLink) {
  Isolation iso;
  ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
      << "zbarimg (package zbar-tools) reads the code back";
  struct Row {
    const char* code;
    CertEdition edition;
    bool english;
  };
  const Row rows[] = {{" AB 12/x ", CertEdition::obsidian, true},
                      {" VL-2025-বই 42/x ", CertEdition::ivory, false},
                      {"VLM-0001", CertEdition::emerald, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    Json rec = sampleCertificate();
    rec["cert_code"] = r.code;
    const CertificateInputs in = inputs(r.edition, r.english, rec);
    const cert::CardLayout layout = cert::cardLayout(in);
    EXPECT_EQ(layout.qrBox.size(), QSizeF(48, 48));
    const double scale = 2480.0 / 990;
    const QImage big = paintCertificateImage(in, 2480);
    EXPECT_EQ(big.width(), 2480);
    EXPECT_EQ(scanCode(big, layout.qrBox, scale), certVerifyUrl(u8(r.code).trimmed()));
  }
}

TEST(CertificateCard, EmptyOrUnencodableCodeLeavesTheSquareWhite) {
  Isolation iso;
  QString tooLong;
  for (int i = 0; i < 800; ++i) tooLong += u8("বই");  // past the largest symbol's room
  for (const QString& code : {QString(), QStringLiteral("   "), tooLong}) {
    SCOPED_TRACE(code.size());
    Json rec = sampleCertificate();
    rec["cert_code"] = code.toStdString();
    const CertificateInputs in = inputs(CertEdition::obsidian, false, rec);
    const QRect box = cert::cardLayout(in).qrBox.toAlignedRect();
    const QImage img = paintCertificateImage(in, 990);
    int dark = 0;
    for (int y = box.top() + 1; y < box.bottom(); ++y)
      for (int x = box.left() + 1; x < box.right(); ++x)
        if (!near(img.pixel(x, y), Qt::white, 3)) ++dark;
    EXPECT_EQ(dark, 0);
  }
  // With a code the square holds dark modules.
  const CertificateInputs in = inputs(CertEdition::obsidian, false);
  const QRect box = cert::cardLayout(in).qrBox.toAlignedRect();
  const QImage img = paintCertificateImage(in, 990);
  int dark = 0;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x)
      if (near(img.pixel(x, y), argb(0xFF090A0F), 10)) ++dark;
  EXPECT_GT(dark, 48 * 48 / 4);
}

TEST(CertificateCard, LongNameShrinksToOneLine) {
  Isolation iso;
  const QString name = u8("শ্রীমতী অনন্যা বন্দ্যোপাধ্যায় চট্টোপাধ্যায় মুখোপাধ্যায় গঙ্গোপাধ্যায়");
  ASSERT_GE(name.size(), 60);
  const CertificateInputs in = inputs(CertEdition::ivory, true, sampleCertificate(), name.left(60));
  const cert::CardLayout layout = cert::cardLayout(in);
  EXPECT_LT(layout.nameScale, 1.0);
  EXPECT_LE(layout.name.width(), 640.01);
  EXPECT_GT(layout.name.width(), 600);
  EXPECT_NEAR(layout.name.height(), 44 * 1.15 * layout.nameScale, 0.01);  // one line, shrunk as a whole

  // A short name keeps its size.
  EXPECT_DOUBLE_EQ(cert::cardLayout(inputs(CertEdition::ivory, true)).nameScale, 1.0);

  // The painted name: navy ink on the ivory card inside its line, none right of 640 px.
  const QImage img = paintCertificateImage(in, 990);
  const QRect band = layout.name.toAlignedRect();
  int inkLeft = 0, inkRight = 0;
  for (int y = band.top(); y <= band.bottom(); ++y) {
    for (int x = band.left(); x < band.left() + 100; ++x)
      if (qBlue(img.pixel(x, y)) > qRed(img.pixel(x, y)) + 40) ++inkLeft;
    for (int x = 268 + 645; x < 942; ++x)
      if (qBlue(img.pixel(x, y)) > qRed(img.pixel(x, y)) + 40) ++inkRight;
  }
  EXPECT_GT(inkLeft, 50);
  EXPECT_EQ(inkRight, 0);
}

TEST(CertificateCard, BodyIsCutAfterFourLinesAndShowsMarkupAsText) {
  Isolation iso;
  Json rec = sampleCertificate();
  rec["story_title"] = "<b>সাহসী</b> " + std::string(40, 'x') + " " +
                       QString(u8("অন্তহীন পথের গল্প ")).repeated(12).toStdString();
  for (bool english : {false, true}) {
    SCOPED_TRACE(english);
    const cert::CardLayout layout = cert::cardLayout(inputs(CertEdition::obsidian, english, rec));
    EXPECT_EQ(layout.bodyLines, 4);
    EXPECT_TRUE(layout.bodyCut);
    ASSERT_EQ(layout.bodyTexts.size(), 4);
    EXPECT_TRUE(layout.bodyTexts.last().endsWith(QChar(0x2026)));
    EXPECT_TRUE(layout.bodyTexts.join(QString()).contains(QStringLiteral("<b>সাহসী</b>")));
    EXPECT_NEAR(layout.body.height(), 4 * 15 * 1.75, 0.01);
  }
  // A short body is not cut; an empty title still shows its pair of quotation marks.
  Json empty = sampleCertificate();
  empty["story_title"] = "  ";
  const cert::CardLayout shortBody = cert::cardLayout(inputs(CertEdition::obsidian, false, empty));
  EXPECT_FALSE(shortBody.bodyCut);
  EXPECT_LE(shortBody.bodyLines, 4);
  EXPECT_TRUE(shortBody.bodyTexts.join(QString()).contains(u8("রচিত “”")));
  const cert::CardLayout english = cert::cardLayout(inputs(CertEdition::obsidian, true));
  EXPECT_TRUE(english.bodyTexts.join(QString()).contains(QStringLiteral("(Dark Romance), authored by")));
  const cert::CardLayout bengali = cert::cardLayout(inputs(CertEdition::obsidian, false));
  EXPECT_TRUE(bengali.bodyTexts.join(QString()).contains(u8("(ডার্ক রোমান্স) গ্রন্থটি")));
}

TEST(CertificateCard, SixVariantsRenderAtScreenAndPrintSizes) {
  Isolation iso;
  for (const Design& d : designs()) {
    for (bool english : {false, true}) {
      const CertificateInputs in = inputs(d.edition, english);
      const QString base = QStringLiteral("certificate_card_%1_%2").arg(d.name, english ? "en" : "bn");
      CertificateCard card(in.certificate, in.readerName, in.edition, in.english);
      const QString dir = QFileInfo(testsupport::renderToPng(&card, base)).absolutePath();
      const QImage big = paintCertificateImage(in, 2480);
      EXPECT_EQ(big.size(), QSize(2480, 1754));
      EXPECT_TRUE(big.save(dir + u'/' + base + QStringLiteral("_2480.png")));
      // The print size is the same picture: its background probe matches the screen size's.
      EXPECT_TRUE(near(big.pixel(int(950 * 2480 / 990.0), int(100 * 2480 / 990.0)),
                       backgroundAt(d.background, QPointF(950.5, 100.5)), 6));
    }
  }
}
