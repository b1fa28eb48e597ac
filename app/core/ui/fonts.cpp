#include "fonts.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFont>
#include <QFile>
#include <QFontDatabase>
#include <QtEndian>
#include <QSet>
#include <functional>

namespace fonts {
namespace {
QString& dataDirSlot() {
  static QString d;
  return d;
}
}  // namespace

QString dataDir() { return dataDirSlot(); }
void setDataDir(const QString& dir) { dataDirSlot() = dir; }

namespace {
// The faces the first page (the splash) draws with.
bool firstPageFace(const QString& file) {
  if (file.startsWith(QStringLiteral("NotoSerifBengali"))) return true;
  if (!file.startsWith(QStringLiteral("hind-siliguri-")) || file.contains(QStringLiteral("latin-ext")))
    return false;
  return file.contains(QStringLiteral("-400-")) || file.contains(QStringLiteral("-700-"));
}

// The text face ships in subsets (Bengali, Latin, extended Latin) that all call themselves
// "Hind Siliguri"; Qt keeps one face per family and style, so the others' letters and digits fell
// to unrelated faces. The Latin subsets are loaded under names of their own and listed as the
// text face's fallbacks.
const QString kTextLatin = QStringLiteral("Hind Siliguri Latin");
const QString kTextLatinExt = QStringLiteral("Hind Siliguri Latin Ext");

quint32 fontsBe32(const QByteArray& b, qsizetype at) {
  return at + 4 <= b.size() ? qFromBigEndian<quint32>(b.constData() + at) : 0;
}
quint16 fontsBe16(const QByteArray& b, qsizetype at) {
  return at + 2 <= b.size() ? qFromBigEndian<quint16>(b.constData() + at) : 0;
}
void fontsPut32(QByteArray& b, quint32 v) {
  char x[4];
  qToBigEndian(v, x);
  b.append(x, 4);
}
void fontsPut16(QByteArray& b, quint16 v) {
  char x[2];
  qToBigEndian(v, x);
  b.append(x, 2);
}

// The name table with its family names (1, 16) replaced, the full and PostScript names (4, 6, 17)
// dropped: those would still name the shared family.
QByteArray renamedNameTable(const QByteArray& table, const QString& family) {
  const quint16 count = fontsBe16(table, 2);
  const quint16 storage = fontsBe16(table, 4);
  struct Rec {
    quint16 platform, encoding, language, nameId;
    QByteArray text;
  };
  QList<Rec> recs;
  for (quint16 i = 0; i < count; ++i) {
    const qsizetype at = 6 + qsizetype(i) * 12;
    if (at + 12 > table.size()) return {};
    Rec r{fontsBe16(table, at),
          fontsBe16(table, at + 2),
          fontsBe16(table, at + 4),
          fontsBe16(table, at + 6),
          {}};
    const qsizetype len = fontsBe16(table, at + 8), off = storage + fontsBe16(table, at + 10);
    if (r.nameId == 4 || r.nameId == 6 || r.nameId == 17) continue;
    if (r.nameId == 1 || r.nameId == 16) {
      if (r.platform == 1) {
        r.text = family.toLatin1();
      } else {
        for (QChar c : family) {
          r.text.append(char(c.unicode() >> 8));
          r.text.append(char(c.unicode() & 0xFF));
        }
      }
    } else {
      if (off + len > table.size()) return {};
      r.text = table.mid(off, len);
    }
    recs.append(r);
  }
  QByteArray out;
  fontsPut16(out, 0);
  fontsPut16(out, quint16(recs.size()));
  fontsPut16(out, quint16(6 + recs.size() * 12));
  QByteArray strings;
  for (const Rec& r : recs) {
    for (quint16 v :
         {r.platform, r.encoding, r.language, r.nameId, quint16(r.text.size()), quint16(strings.size())})
      fontsPut16(out, v);
    strings += r.text;
  }
  return out + strings;
}

// A WOFF (1.0) file as a plain font, the family renamed unless `family` is empty; empty when the
// file is not one.
QByteArray sfntFromWoff(const QByteArray& woff, const QString& family) {
  if (fontsBe32(woff, 0) != 0x774F4646) return {};  // "wOFF"
  const quint16 numTables = fontsBe16(woff, 12);
  struct Table {
    quint32 tag;
    QByteArray data;
  };
  QList<Table> tables;
  for (quint16 i = 0; i < numTables; ++i) {
    const qsizetype at = 44 + qsizetype(i) * 20;
    const quint32 tag = fontsBe32(woff, at), off = fontsBe32(woff, at + 4), comp = fontsBe32(woff, at + 8),
                  orig = fontsBe32(woff, at + 12);
    if (at + 20 > woff.size() || qsizetype(off) + comp > woff.size() || orig > (64u << 20)) return {};
    QByteArray data = woff.mid(off, comp);
    if (comp < orig) {
      QByteArray framed;
      fontsPut32(framed, orig);  // qUncompress wants the expected size first
      data = qUncompress(framed + data);
    }
    if (quint32(data.size()) != orig) return {};
    if (tag == 0x6E616D65 && !family.isEmpty()) {  // "name"
      data = renamedNameTable(data, family);
      if (data.isEmpty()) return {};
    }
    tables.append({tag, data});
  }
  std::sort(tables.begin(), tables.end(), [](const Table& a, const Table& b) { return a.tag < b.tag; });
  quint16 pow2 = 1, log2 = 0;
  while (pow2 * 2 <= tables.size()) pow2 *= 2, ++log2;
  QByteArray out;
  fontsPut32(out, fontsBe32(woff, 4));
  fontsPut16(out, quint16(tables.size()));
  fontsPut16(out, quint16(pow2 * 16));
  fontsPut16(out, log2);
  fontsPut16(out, quint16(tables.size() * 16 - pow2 * 16));
  quint32 offset = quint32(12 + tables.size() * 16);
  QByteArray body;
  for (const Table& t : tables) {
    quint32 sum = 0;
    QByteArray padded = t.data;
    while (padded.size() % 4) padded.append('\0');
    for (qsizetype i = 0; i < padded.size(); i += 4) sum += fontsBe32(padded, i);
    fontsPut32(out, t.tag);
    fontsPut32(out, sum);
    fontsPut32(out, offset + quint32(body.size()));
    fontsPut32(out, quint32(t.data.size()));
    body += padded;
  }
  return out + body;
}

// WOFF files are unpacked once here and handed over as plain fonts: the face then opens without
// unpacking again each time a size or weight is first drawn (a WOFF2 face cost ~6 ms to register
// and as much again on first use, all before the first frame).
bool addFontFile(const QFileInfo& fi) {
  const QString name = fi.fileName();
  if (fi.suffix() != QLatin1String("woff"))
    return QFontDatabase::addApplicationFont(fi.absoluteFilePath()) >= 0;
  QFile file(fi.absoluteFilePath());
  if (!file.open(QIODevice::ReadOnly)) return false;
  QString family;
  if (name.startsWith(QStringLiteral("hind-siliguri-latin")))
    family = name.contains(QStringLiteral("latin-ext")) ? kTextLatinExt : kTextLatin;
  // The certificate's display faces go by the names its texts ask for.
  else if (name.startsWith(QStringLiteral("cinzel-")))
    family = QStringLiteral("VlCinzel");
  else if (name.startsWith(QStringLiteral("playfair-display-")))
    family = QStringLiteral("VlPlayfair");
  const QByteArray font = sfntFromWoff(file.readAll(), family);
  return !font.isEmpty() && QFontDatabase::addApplicationFontFromData(font) >= 0;
}

void load(const std::function<bool(const QString&)>& wanted) {
  static QSet<QString> loaded;
  const QDir fontDir(dataDir() + QStringLiteral("/fonts"));
  for (const QFileInfo& fi : fontDir.entryInfoList({"*.ttf", "*.otf", "*.woff", "*.woff2"}, QDir::Files)) {
    const QString path = fi.absoluteFilePath();
    // The text face is read from its WOFF files only (a data folder may still hold older WOFF2
    // copies of the same subsets).
    const bool textWoff2 =
        fi.fileName().startsWith(QStringLiteral("hind-siliguri-")) && fi.suffix() == QLatin1String("woff2");
    if (textWoff2 || loaded.contains(path) || !wanted(fi.fileName())) continue;
    loaded.insert(path);
    if (!addFontFile(fi)) qDebug() << "font not loaded:" << fi.fileName();
  }
}

void setDefaults() {
  // The text face ships as "Hind Siliguri"; the app names it without the blank.
  // Substitutes are looked up one level deep: each family names its whole fallback chain.
  // After the emoji, the faces of signs the texts use (arrows, ticks, stars, math, full-width
  // forms): a machine without them would draw boxes. They come after the emoji so that a heart or a
  // sun stays in colour.
  const QStringList signs{QStringLiteral("Noto Sans Symbols2"), QStringLiteral("Noto Sans Math"),
                          QStringLiteral("Noto Sans Symbols"), QStringLiteral("Droid Sans Fallback")};
  const QStringList chain = QStringList{QStringLiteral("Hind Siliguri"), kTextLatin, kTextLatinExt,
                                        QStringLiteral("Noto Sans Bengali"), kEmoji} +
                            signs;
  for (const QString& family : {kText, QStringLiteral("Hind Siliguri")})
    for (const QString& sub : chain)
      if (sub != family && !QFont::substitutes(family).contains(sub)) QFont::insertSubstitution(family, sub);
  for (const QString& family : {QStringLiteral("Noto Sans Bengali"), kSerif})
    for (const QString& sub : QStringList{kEmoji} + signs)
      if (!QFont::substitutes(family).contains(sub)) QFont::insertSubstitution(family, sub);
  if (qApp) {
    QFont f(kText);
    f.setPixelSize(14);
    f.setHintingPreference(QFont::PreferNoHinting);
    QApplication::setFont(f);
  }
}
}  // namespace

void registerAll(const QString& dir) {
  if (!dir.isEmpty()) setDataDir(dir);
  load([](const QString&) { return true; });
  setDefaults();
}

void prepare(const QString& dir) {
  if (!dir.isEmpty()) setDataDir(dir);
  setDefaults();
}

void registerFirstPage() { load(firstPageFace); }

void registerRest() {
  load([](const QString&) { return true; });
}
QFont textPx(double size, int weight) {
  QFont f(kText);
  f.setPixelSize(int(std::lround(size)));
  f.setWeight(QFont::Weight(weight));
  return f;
}

}  // namespace fonts
