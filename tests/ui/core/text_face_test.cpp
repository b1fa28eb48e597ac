// Bengali, Latin letters and digits each come from the text face's own subsets, never from an
// unrelated fallback face; a kept line of text draws the pixels QPainter::drawText draws.
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QSet>
#include <QTextLayout>
#include <gtest/gtest.h>

#include "core/ui/fonts.h"
#include "core/ui/kept_text_line.h"

namespace {
QStringList textFaceFamiliesOf(const QString& text, int weight) {
  QTextLayout layout(text, fonts::textPx(18, weight));
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  QStringList families;
  // Qt reports a fallback face's family in lower case.
  for (const QGlyphRun& run : layout.glyphRuns()) families << run.rawFont().familyName().toLower();
  return families;
}
}  // namespace

TEST(TextFace, BengaliLatinAndDigitsUseTheFacesOwnSubsets) {
  // The Bengali subset also carries the blank, so Latin text may use it between words.
  struct Case {
    const char* text;
    QSet<QString> needed;
  };
  const QString bn = QStringLiteral("hind siliguri"), latin = QStringLiteral("hind siliguri latin");
  const QSet<QString> own{bn, latin};
  const Case cases[] = {
      {"বই", {bn}},
      {"240 abc", {latin}},
      {"বই 1, 2/3 — ৳50", {bn, latin}},
  };
  for (int weight : {400, 700})
    for (const Case& c : cases) {
      const QStringList got = textFaceFamiliesOf(QString::fromUtf8(c.text), weight);
      const QSet<QString> used(got.begin(), got.end());
      const std::string what =
          std::string(c.text) + " " + std::to_string(weight) + " " + got.join(u',').toStdString();
      EXPECT_TRUE(own.contains(used)) << what;
      EXPECT_TRUE(used.contains(c.needed)) << what;
    }
}

namespace {

QImage keptOrStraight(const QFont& font, const QRectF& r, int flags, const QString& text,
                      const QColor& ground, KeptTextLine* kept) {
  QImage img(220, 60, QImage::Format_ARGB32_Premultiplied);
  img.fill(ground);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setFont(font);
  p.setPen(QColor::fromRgba(0xFFE8E4FF));
  if (kept)
    kept->draw(p, r, flags, text);
  else
    p.drawText(r, flags, text);
  p.end();
  return img;
}

TEST(KeptTextLine, DrawsWhatDrawTextDraws) {
  const struct {
    const char* text;
    QRectF rect;
    int flags;
  } cases[] = {
      {"👤 রিডার", QRectF(14, 3, 150, 34), Qt::AlignLeft | Qt::AlignVCenter},
      {"✍️ রাইটার", QRectF(14.5, 3.25, 150, 34), Qt::AlignLeft | Qt::AlignVCenter},
      {"✦ সব", QRectF(10, 0, 120, 40), Qt::AlignCenter},
      {"আইডি ১২৩", QRectF(9, 10, 120, 24), Qt::AlignLeft | Qt::AlignVCenter},
      {"reader 42", QRectF(0.5, 0, 200, 20), Qt::AlignLeft | Qt::AlignTop},
      {"🔍", QRectF(20, 5, 60, 50), Qt::AlignHCenter | Qt::AlignBottom},
      // Too narrow (clipped as drawText clips), placed at the right; left to drawText: a trailing
      // space, a line break.
      {"👤 moderator", QRectF(0, 0, 30, 24), Qt::AlignLeft | Qt::AlignVCenter},
      {"👤 moderator ", QRectF(0, 0, 200, 24), Qt::AlignLeft | Qt::AlignVCenter},
      {"দুই\nলাইন", QRectF(0, 0, 200, 60), Qt::AlignLeft | Qt::AlignTop},
      {"৪২", QRectF(0, 0, 200, 24), Qt::AlignRight | Qt::AlignVCenter},
      // Wrapping: on one line, and broken by the width.
      {"🕰️ ১৮ ডিসেম্বর · ২ দিন আগে", QRectF(4, 6, 210, 40),
       Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap},
      {"রুমা হক · শেষ ট্রেনের যাত্রী", QRectF(0, 0, 200, 50), Qt::AlignCenter | Qt::TextWordWrap},
      {"রুমা হক · শেষ ট্রেনের যাত্রী", QRectF(0, 0, 90, 58), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap},
  };
  for (const QFont& font : {fonts::textPx(13, 700), fonts::textPx(11.5, 700)})
    for (const QColor& ground : {QColor(Qt::transparent), QColor::fromRgba(0xFF1B1830)})
      for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(c.text);
        const QImage straight = keptOrStraight(font, c.rect, c.flags, text, ground, nullptr);
        KeptTextLine kept;
        // The first draw lays the line out, the second draws the kept layout.
        EXPECT_EQ(keptOrStraight(font, c.rect, c.flags, text, ground, &kept), straight);
        EXPECT_EQ(keptOrStraight(font, c.rect, c.flags, text, ground, &kept), straight);
      }
}

}  // namespace
