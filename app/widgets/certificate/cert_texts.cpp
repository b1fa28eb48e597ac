/*
 * Turns a certificate's raw values (genre names, seconds, code, date stamp, edition) into the
 * wording, colours and link it shows. Names are trimmed and looked up in fixed tables, the
 * sub-genre before the genre, with a default when neither is known. Durations round to whole
 * minutes before they are split into hours, so the Bangla and English texts agree. The functions
 * need no call order; what persists between calls is constant data built on first use.
 */
#include "cert_texts.h"

#include <QDate>
#include <QDateTime>
#include <array>
#include <cmath>

#include "build_settings.h"
#include "core/bn_text.h"
#include "core/clock.h"
#include "core/stamp_date.h"
#include "core/ui/paint.h"

namespace {

// The label is what is shown and may differ from the name that is matched. Plain UTF-8 pointers
// let the tables be constexpr.
struct NamedTheme {
  const char* name;
  quint32 accent;
  const char* label;
};

// Sub-genres are checked first, in this order; the three crime names share one theme.
constexpr std::array<NamedTheme, 10> kSubGenreThemes{{
    {"রোমান্টিক থ্রিলার", 0xFFFFA8C5, "রোমান্টিক থ্রিলার"},
    {"ডার্ক রোমান্স", 0xFFE6A8FF, "ডার্ক রোমান্স"},
    {"গোয়েন্দা রহস্য", 0xFF8FE8E0, "গোয়েন্দা রহস্য"},
    {"ক্রাইম রহস্য", 0xFFFFB199, "ক্রাইম রহস্য ও থ্রিলার"},
    {"ক্রাইম থ্রিলার", 0xFFFFB199, "ক্রাইম রহস্য ও থ্রিলার"},
    {"ক্রাইম-সাইকোলজিক্যাল থ্রিলার", 0xFFFFB199, "ক্রাইম রহস্য ও থ্রিলার"},
    {"সাইকোলজিক্যাল থ্রিলার", 0xFFB5C0FF, "সাইকোলজিক্যাল থ্রিলার"},
    {"ভৌতিক রোমান্স", 0xFFE2BFFF, "ভৌতিক রোমান্স"},
    {"রোমান্টিক সাহিত্য", 0xFFFFD6B0, "রোমান্টিক সাহিত্য"},
    {"আত্মজীবনীমূলক", 0xFFF2E08A, "আত্মজীবনীমূলক"},
}};

// A genre not listed here, such as ছড়া, takes the default theme at the end of certThemeFor().
constexpr std::array<NamedTheme, 9> kGenreThemes{{
    {"রোমান্স", 0xFFFFB6D2, "রোমান্টিক গল্প"},
    {"ভৌতিক", 0xFFB9A3FF, "ভৌতিক গল্প"},
    {"রহস্য", 0xFF7FE0D6, "রহস্য গল্প"},
    {"থ্রিলার", 0xFFFF9C8A, "থ্রিলার গল্প"},
    {"অ্যাডভেঞ্চার", 0xFFD9E97A, "অ্যাডভেঞ্চার গল্প"},
    {"সাহিত্য", 0xFFF0CF9A, "সাহিত্য"},
    {"জীবনভিত্তিক", 0xFFFFC98A, "জীবনভিত্তিক গল্প"},
    {"কবিতা", 0xFFE0B8FF, "কবিতা"},
    {"ইসলামিক", 0xFFA8F0CF, "ইসলামিক গল্প"},
}};

template <std::size_t N>
std::optional<CertTheme> certThemeIn(const std::array<NamedTheme, N>& table, const QString& name) {
  // Only the surrounding spaces are forgiven; the rest has to match exactly. An empty name finds
  // nothing, which lets the caller fall through.
  const QString key = name.trimmed();
  for (const NamedTheme& t : table)
    if (key == QString::fromUtf8(t.name)) return CertTheme{argb(t.accent), QString::fromUtf8(t.label)};
  return std::nullopt;
}

// Minutes of whole seconds, halves away from zero (89 s → 1, 90 s → 2).
qint64 certMinutes(qint64 seconds) { return seconds / 60 + (seconds % 60 >= 30 ? 1 : 0); }

const char* const kEnglishMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                      "July",    "August",   "September", "October", "November", "December"};

}  // namespace

CertTheme certThemeFor(const QString& genre, const QString& subGenre) {
  if (auto t = cert::_discoveryTheme(subGenre)) return *t;
  if (auto t = certThemeIn(kGenreThemes, genre)) return *t;
  return CertTheme{argb(0xFFF3D78A), QStringLiteral("গল্প")};
}

const QHash<QString, QString>& certGenreEn() {
  // Built on the first call and kept for the life of the process, so the returned reference stays
  // valid.
  static const QHash<QString, QString> names = [] {
    const char* pairs[][2] = {
        {"রোমান্স", "Romance"},
        {"ভৌতিক", "Horror"},
        {"রহস্য", "Mystery"},
        {"থ্রিলার", "Thriller"},
        {"অ্যাডভেঞ্চার", "Adventure"},
        {"সাহিত্য", "Literature"},
        {"জীবনভিত্তিক", "Life Story"},
        {"কবিতা", "Poetry"},
        {"ছড়া", "Rhymes"},
        {"ইসলামিক", "Islamic"},
        {"রোমান্টিক থ্রিলার", "Romantic Thriller"},
        {"ডার্ক রোমান্স", "Dark Romance"},
        {"গোয়েন্দা রহস্য", "Detective Mystery"},
        {"ক্রাইম রহস্য", "Crime Mystery"},
        {"ক্রাইম থ্রিলার", "Crime Thriller"},
        {"ক্রাইম-সাইকোলজিক্যাল থ্রিলার", "Crime Psychological Thriller"},
        {"সাইকোলজিক্যাল থ্রিলার", "Psychological Thriller"},
        {"ভৌতিক রোমান্স", "Horror Romance"},
        {"রোমান্টিক সাহিত্য", "Romantic Literature"},
        {"আত্মজীবনীমূলক", "Autobiographical"},
    };
    QHash<QString, QString> m;
    for (const auto& p : pairs) m.insert(QString::fromUtf8(p[0]), QString::fromUtf8(p[1]));
    return m;
  }();
  return names;
}

QString certTimeText(qint64 seconds) {
  // Tested on the raw seconds, before rounding: 45 s is still under a minute here, though it would
  // round to 1.
  if (seconds < 60) return QStringLiteral("১ মিনিটেরও কম");
  const qint64 m = certMinutes(seconds);
  if (m < 60) return toBn(m) + QStringLiteral(" মিনিট");
  // Split after rounding, so 60 minutes never appear: 3569 s gives 59 minutes, 3570 s gives
  // exactly one hour.
  const qint64 h = m / 60, r = m % 60;
  if (r == 0) return toBn(h) + QStringLiteral(" ঘণ্টা");
  return toBn(h) + QStringLiteral(" ঘণ্টা ") + toBn(r) + QStringLiteral(" মিনিট");
}

// Has no wording for less than a minute: 20 s shows as 0 minutes and 45 s as 1.
QString certTimeShort(qint64 seconds) {
  const qint64 m = seconds / 60 + (seconds % 60 >= 30 ? 1 : 0);
  if (m < 60) return luxBn(m) + QStringLiteral(" মিনিট");
  const qint64 h = m / 60, r = m % 60;
  if (r == 0) return luxBn(h) + QStringLiteral(" ঘণ্টা");
  return luxBn(h) + QStringLiteral(" ঘণ্টা ") + luxBn(r) + QStringLiteral(" মি.");
}

// Encodes the code as a form value, byte by byte over its UTF-8. A space becomes "+" and a real
// plus becomes %2B, so the two stay distinct: "A 1+" gives "A+1%2B".
QString certVerifyUrl(const QString& code) {
  QString out;
  const QByteArray bytes = code.toUtf8();
  static const char hex[] = "0123456789ABCDEF";
  for (const char ch : bytes) {
    // Where char is signed, bytes from 0x80 up are negative and would index before the hex table.
    const auto b = static_cast<unsigned char>(ch);
    const bool kept = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                      b == '-' || b == '.' || b == '_' || b == '~';
    if (kept) {
      out += QLatin1Char(char(b));
    } else if (b == ' ') {
      out += u'+';
    } else {
      out += u'%';
      // High half first, then low: "é" is the bytes C3 A9 and becomes %C3%A9.
      out += QLatin1Char(hex[b >> 4]);
      out += QLatin1Char(hex[b & 0xF]);
    }
  }
  // The base is kept with its closing "/"; the page is joined with one.
  QString base = QString::fromUtf8(BuildSettings::apiBase);
  while (base.endsWith(u'/')) base.chop(1);
  return base + QStringLiteral("/verify_certificate.php?code=") + out;
}

namespace cert {

std::shared_ptr<const Ed> _edition(CertEdition edition) {
  // Ivory and emerald make a new record on every call, while obsidian shares one. LeftPanelPainter
  // compares pointers, so a caller should hold on to the record; asking again counts as a changed
  // look.
  switch (edition) {
    case CertEdition::ivory:
      return std::make_shared<const Ed>(Ed{
          {{0.0, argb(0xFFFFFFFF)}, {0.65, argb(0xFFFAF6EE)}, {1.0, argb(0xFFF1E9D8)}},
          true,
          argb(0xFF16284C),
          argb(0xFF0C1833),
          argb(0xFF102142),
      });
    case CertEdition::emerald:
      return std::make_shared<const Ed>(Ed{
          {{0.0, argb(0xFF0B4635)}, {0.62, argb(0xFF062D22)}, {1.0, argb(0xFF041E17)}},
          false,
          argb(0xFF093B2D),
          argb(0xFF042219),
          argb(0xFF073326),
      });
    case CertEdition::obsidian:
      break;
  }
  // With no flat colours set, leftPanelFills() falls back to its dark gradients for all three
  // shapes.
  static const std::shared_ptr<const Ed> obsidian = std::make_shared<const Ed>(Ed{
      {{0.0, argb(0xFF191B26)}, {0.6, argb(0xFF0D0E14)}, {1.0, argb(0xFF090A0F)}},
      false,
      std::nullopt,
      std::nullopt,
      std::nullopt,
  });
  return obsidian;
}

QRadialGradient backgroundGradient(const Ed& look, const QRectF& box) {
  // Moved right and up by 30 % of the half extents. A 1000 × 700 box at the origin gives the
  // centre (650, 245) and a radius of 665; beyond it the last stop's colour continues.
  const QPointF centre(box.center().x() + 0.3 * box.width() / 2, box.center().y() - 0.3 * box.height() / 2);
  const double radius = 0.95 * std::min(box.width(), box.height());
  QRadialGradient g(centre, radius);
  g.setStops(look.gradient);
  g.setSpread(QGradient::PadSpread);
  return g;
}

std::optional<CertTheme> _discoveryTheme(const QString& subGenre) {
  return certThemeIn(kSubGenreThemes, subGenre);
}

// An unknown sub-genre is dropped in favour of the genre, but an unknown genre is returned as
// written, so the result may not be English.
QString genreEnglish(const QString& genre, const QString& subGenre) {
  const QHash<QString, QString>& names = certGenreEn();
  const QString sub = subGenre.trimmed(), g = genre.trimmed();
  if (auto it = names.constFind(sub); it != names.constEnd()) return *it;
  if (auto it = names.constFind(g); it != names.constEnd()) return *it;
  if (!g.isEmpty()) return g;
  return QStringLiteral("Story");
}

// Follows certTimeText() in its limits and rounding: 89 s gives "1 minute", 90 s "2 minutes", 3570
// s "1 hour" and 7260 s "2 hours 1 min".
QString _certTimeEn(qint64 seconds) {
  if (seconds < 60) return QStringLiteral("under 1 minute");
  const qint64 m = certMinutes(seconds);
  if (m < 60) return m == 1 ? QStringLiteral("1 minute") : QString::number(m) + QStringLiteral(" minutes");
  const qint64 h = m / 60, r = m % 60;
  QString out = h == 1 ? QStringLiteral("1 hour") : QString::number(h) + QStringLiteral(" hours");
  if (r != 0) out += u' ' + QString::number(r) + QStringLiteral(" min");
  return out;
}

QString _certDateEn(const QString& stamp) {
  const std::optional<QDate> d = stampDate(stamp);
  if (!d) return {};
  // QDate counts months from 1 and the table from 0. The names are fixed here, so the system's
  // locale does not change them.
  return QString::fromLatin1(kEnglishMonths[d->month() - 1]) + u' ' + QString::number(d->day()) +
         QStringLiteral(", ") + QString::number(d->year());
}

QString sealYear(const QString& stamp) {
  if (const std::optional<QDate> d = stampDate(stamp)) return QString::number(d->year());
  // Unlike _certDateEn(), which gives an empty text, an unreadable stamp falls back to the current
  // local year, so the seal always has one.
  return QString::number(Clock::nowUtc().toLocalTime().date().year());
}

qint64 recordSeconds(const Json& record) {
  const Json& v = json::at(record, "reading_seconds");
  // A null value counts as 0, which certTimeText() words as less than a minute.
  return v.is_null() ? 0 : wholeNumberOf(v);
}

}  // namespace cert
