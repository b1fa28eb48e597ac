/*
 * Reads Bangladesh wall-clock stamps and words times in Bengali. rvParseBd is the one reader:
 * rvNowBd, rvAgo and rvBdDateTime pass their text through it and fall back to the clock or to an
 * empty string when it yields nothing; rvSpan and rvBdTime word the result. The values carry
 * Bangladesh fields under a UTC label, so compare them with each other or with rvNowBd, not with
 * true UTC, which would be six hours off.
 */
#include "widgets/review/rv_time.h"

#include "core/bn_text.h"
#include "core/clock.h"

namespace {
constexpr qint64 kBdOffsetSecs = 6 * 3600;

// Exactly `n` ASCII digits of `s` from `at`, or -1.
int rvDigits(const QString& s, qsizetype at, int n) {
  // Checked before reading, so a caller may ask for a field past the end and gets -1.
  if (at + n > s.size()) return -1;
  int v = 0;
  for (int i = 0; i < n; ++i) {
    const QChar c = s[at + i];
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
    v = v * 10 + (c.unicode() - '0');
  }
  return v;
}

bool rvIsAt(const QString& s, qsizetype at, char c) { return at < s.size() && s[at] == QLatin1Char(c); }
}  // namespace

std::optional<QDateTime> rvParseBd(const std::optional<QString>& text) {
  QString s = text.value_or(QString()).trimmed();
  if (s.size() <= 15) return std::nullopt;
  const qsizetype blank = s.indexOf(QLatin1Char(' '));
  // Changes the first blank and no other; a second one stays and fails the digit or separator
  // checks.
  if (blank >= 0) s[blank] = QLatin1Char('T');
  // YYYY-MM-DDTHH:MM[:SS[.fff…]]
  const int year = rvDigits(s, 0, 4), month = rvDigits(s, 5, 2), day = rvDigits(s, 8, 2);
  const int hour = rvDigits(s, 11, 2), minute = rvDigits(s, 14, 2);
  if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0) return std::nullopt;
  if (!rvIsAt(s, 4, '-') || !rvIsAt(s, 7, '-') || !rvIsAt(s, 10, 'T') || !rvIsAt(s, 13, ':'))
    return std::nullopt;
  int second = 0, ms = 0;
  qsizetype at = 16;
  if (at < s.size()) {
    // The assignment sits inside the test so that a -1 from rvDigits ends the parse here.
    if (!rvIsAt(s, at, ':') || (second = rvDigits(s, at + 1, 2)) < 0) return std::nullopt;
    at += 3;
    if (at < s.size()) {
      // Position 19 lies past the seconds, so what follows must be a fraction; a zone suffix such
      // as "Z" is refused.
      if (!rvIsAt(s, at, '.') && !rvIsAt(s, at, ',')) return std::nullopt;
      ++at;
      int digits = 0;
      for (; at < s.size(); ++at, ++digits) {
        const QChar c = s[at];
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        // Digits past the third are checked but dropped, so .9876 gives 987 ms, not 988.
        if (digits < 3) ms = ms * 10 + (c.unicode() - '0');
      }
      if (digits == 0) return std::nullopt;
      // Pads a short fraction to milliseconds: .5 goes 5, 50, 500.
      for (; digits < 3; ++digits) ms *= 10;
    }
  }
  if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
  const QDate date(year, month, day);  // refuses month 13 and day 32
  if (!date.isValid()) return std::nullopt;
  return QDateTime(date, QTime(hour, minute, second, ms), Qt::UTC);
}

QDateTime rvNowBd(const std::optional<QString>& serverText) {
  if (auto t = rvParseBd(serverText)) return *t;
  return Clock::nowUtc().toUTC().addSecs(kBdOffsetSecs);
}

QString rvSpan(std::chrono::milliseconds span) {
  const qint64 totalMinutes = span.count() / 60'000;
  // Negative spans end here too, so the branches below see at least one minute.
  if (span.count() < 60'000) return QStringLiteral("এইমাত্র");
  const qint64 totalHours = totalMinutes / 60;
  const qint64 days = totalHours / 24;
  if (days >= 1) {
    // 1,500 minutes are 25 hours, worded as 1 day 1 hour; minutes are dropped once a day is
    // reached.
    const qint64 h = totalHours % 24;
    return h == 0 ? toBn(days) + QStringLiteral(" দিন")
                  : toBn(days) + QStringLiteral(" দিন ") + toBn(h) + QStringLiteral(" ঘণ্টা");
  }
  if (totalHours >= 1) {
    const qint64 m = totalMinutes % 60;
    return m == 0 ? toBn(totalHours) + QStringLiteral(" ঘণ্টা")
                  : toBn(totalHours) + QStringLiteral(" ঘণ্টা ") + toBn(m) + QStringLiteral(" মিনিট");
  }
  return toBn(totalMinutes) + QStringLiteral(" মিনিট");
}

QString rvAgo(const std::optional<QString>& stamp, const QDateTime& now) {
  const auto t = rvParseBd(stamp);
  if (!t) return {};
  const QString s = rvSpan(std::chrono::milliseconds(t->msecsTo(now)));
  // This text must match the one in rvSpan exactly, or a fresh stamp would get the ending for
  // "ago".
  return s == QStringLiteral("এইমাত্র") ? s : s + QStringLiteral(" আগে");
}

QString rvBdTime(const QDateTime& time) {
  const int h = time.time().hour();
  QString part;
  if (h >= 4 && h <= 5)
    part = QStringLiteral("ভোর");
  else if (h >= 6 && h <= 11)
    part = QStringLiteral("সকাল");
  else if (h >= 12 && h <= 14)
    part = QStringLiteral("দুপুর");
  else if (h >= 15 && h <= 17)
    part = QStringLiteral("বিকেল");
  else if (h >= 18 && h <= 19)
    part = QStringLiteral("সন্ধ্যা");
  else
    part = QStringLiteral("রাত");
  // Hours 0 and 12 both show 12; 21 shows 9.
  const int h12 = h % 12 == 0 ? 12 : h % 12;
  return part + QLatin1Char(' ') + toBn(h12) + QLatin1Char(':') +
         toBn(QStringLiteral("%1").arg(time.time().minute(), 2, 10, QLatin1Char('0')));
}

QString rvBdDateTime(const std::optional<QString>& stamp) {
  const auto t = rvParseBd(stamp);
  if (!t) return {};
  const QDate d = t->date();
  return toBn(d.day()) + QLatin1Char(' ') + bnMonth(d.month(), MonthForm::clipped) + QLatin1Char(' ') +
         toBn(d.year()) + QStringLiteral(", ") + rvBdTime(*t);
}

// Compares exactly; RvTimingModel::of leaves the action out when this returns empty.
QString rvActName(const QString& key) {
  if (key == QLatin1String("review_sent")) return QStringLiteral("Manager-এর কাছে পাঠানো");
  if (key == QLatin1String("revision_sent")) return QStringLiteral("লেখকের কাছে পাঠানো");
  if (key == QLatin1String("sent_editor")) return QStringLiteral("Editor-এর কাছে পাঠানো");
  if (key == QLatin1String("cm_approved")) return QStringLiteral("Approve");
  if (key == QLatin1String("rejected")) return QStringLiteral("বাতিল");
  return {};
}
