// Bengali, Latin letters and digits each come from the text face's own subsets, never from an
// unrelated fallback face.
#include <QGlyphRun>
#include <QRawFont>
#include <QSet>
#include <QTextLayout>
#include <gtest/gtest.h>

#include "core/ui/fonts.h"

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
