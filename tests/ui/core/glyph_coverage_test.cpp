// Every character the program writes itself (the non-ASCII characters of the string literals under
// app/) is drawn by the fonts the program brings along: laid out in the text face, each one lands
// on a bundled face and on a real glyph, never on a face of the machine or on the missing-glyph box.
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QMap>
#include <QRawFont>
#include <QSet>
#include <QTextLayout>
#include <gtest/gtest.h>

#include "core/ui/fonts.h"

namespace {

// The contents of the string literals of a C++ source, comments and character literals left out.
QStringList stringLiterals(const QString& src) {
  QStringList out;
  const qsizetype n = src.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = src[i];
    if (c == u'/' && i + 1 < n && src[i + 1] == u'/') {
      while (i < n && src[i] != u'\n') ++i;
    } else if (c == u'/' && i + 1 < n && src[i + 1] == u'*') {
      i = src.indexOf(QStringLiteral("*/"), i + 2);
      if (i < 0) break;
      ++i;
    } else if (c == u'\'') {
      for (++i; i < n && src[i] != u'\''; ++i)
        if (src[i] == u'\\') ++i;
    } else if (c == u'"') {
      QString text;
      for (++i; i < n && src[i] != u'"'; ++i) {
        if (src[i] == u'\\') ++i;
        if (i < n) text += src[i];
      }
      out << text;
    }
  }
  return out;
}

// Characters that are not drawn themselves: joiners, variation selectors, marks of direction.
bool drawnItself(char32_t cp) {
  const QChar::Category cat = QChar::category(cp);
  return cat != QChar::Other_Format && cat != QChar::Separator_Line && cat != QChar::Separator_Paragraph &&
         !(cp >= 0xFE00 && cp <= 0xFE0F);
}

// app/ beside tests/, found from this file's own place in the tree.
QString appSourceDir() {
  QDir d = QFileInfo(QStringLiteral(__FILE__)).absoluteDir();  // tests/ui/core
  d.cdUp();
  d.cdUp();
  d.cdUp();
  return d.absoluteFilePath(QStringLiteral("app"));
}

QSet<QString> bundledFamilies() {
  QSet<QString> out;
  // Application fonts are numbered from 0 in the order they were added.
  for (int id = 0; id < 1000; ++id)
    for (const QString& f : QFontDatabase::applicationFontFamilies(id)) out << f.toLower();
  return out;
}

}  // namespace

TEST(GlyphCoverage, EveryCharacterOfTheProgramsTextsHasABundledGlyph) {
  const QSet<QString> bundled = bundledFamilies();
  ASSERT_TRUE(bundled.contains(QStringLiteral("hind siliguri")));

  // Each character with the first place it is written.
  QMap<char32_t, QString> where;
  int files = 0;
  QDirIterator it(appSourceDir(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile f(it.next());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    ++files;
    const QString name = f.fileName().mid(appSourceDir().size() + 1);
    for (const QString& literal : stringLiterals(QString::fromUtf8(f.readAll())))
      for (const char32_t cp : literal.toUcs4())
        if (cp >= 0x80 && drawnItself(cp) && !where.contains(cp)) where.insert(cp, name);
  }
  ASSERT_GT(files, 500);
  ASSERT_GT(where.size(), 100);  // the Bengali letters alone

  QStringList missing;
  for (auto c = where.cbegin(); c != where.cend(); ++c) {
    const char32_t cp = c.key();
    QTextLayout layout(QString::fromUcs4(&cp, 1), fonts::textPx(16, 400));
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    bool drawn = !layout.glyphRuns().isEmpty();
    QString face;
    for (const QGlyphRun& run : layout.glyphRuns()) {
      face = run.rawFont().familyName();
      if (!bundled.contains(face.toLower())) drawn = false;
      for (quint32 g : run.glyphIndexes())
        if (g == 0) drawn = false;
    }
    if (!drawn)
      missing << QStringLiteral("U+%1 %2 (%3, face %4)")
                     .arg(quint32(cp), 4, 16, QLatin1Char('0'))
                     .arg(QString::fromUcs4(&cp, 1), c.value(), face);
  }
  EXPECT_TRUE(missing.isEmpty()) << missing.size() << " without a bundled glyph:\n"
                                 << missing.join(u'\n').toStdString();
}
