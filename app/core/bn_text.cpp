/*
 * Turns numbers, dates and names into Bengali text, and finds where letters and words begin and
 * end. Digits are mapped one character at a time, so numbers are rounded or grouped in ASCII first
 * and pass through luxBn last. Date stamps go through stampDate, and bnLongDate hands the day,
 * month and year it finds on to be worded. Letter positions combine Qt's grapheme boundaries with
 * joinsConjunct, which turns down a boundary inside a conjunct. Nothing is kept between calls but
 * constant tables and one compiled pattern.
 */
#include "bn_text.h"

#include "dates.h"
#include "stamp_date.h"

#include <QDate>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

QString luxBn(const QString& s) {
  QString out = s;
  for (QChar& c : out) {
    const char16_t u = c.unicode();
    // Both digit sets are ten code points in a row, so the distance from zero carries over: '7'
    // lies 7 past '0' and becomes U+09ED.
    if (u >= u'0' && u <= u'9') c = QChar(char16_t(0x09E6 + (u - u'0')));
  }
  return out;
}

QString luxBn(const Json& v) { return luxBn(textForm(v)); }

QString asciiDigits(const QString& s) {
  QString out = s;
  for (QChar& c : out) {
    const char16_t u = c.unicode();
    if (u >= 0x09E6 && u <= 0x09EF) c = QChar(char16_t(u'0' + (u - 0x09E6)));
  }
  return out;
}

QString vlBn(const Json& v) { return luxBn(textFormOrEmpty(v)); }

QString bnRating(double rating) {
  // NaN and the infinities would print as words, so they count as 0 and show ০.০.
  if (!std::isfinite(rating)) rating = 0;
  // Snapped to millionths first, so 4.35 (stored as 4.3499…) rounds as the 4.35 it was written.
  const double tenths = std::round(std::round(rating * 1e6) / 1e5);
  // tenths is already whole, so the printing has no half left to settle: 4.25 gives 42.5, then 43,
  // and shows ৪.৩.
  return luxBn(QString::number(tenths / 10.0, 'f', 1));
}

QString luxBnComma(qint64 n) {
  // Magnitude as unsigned so that the smallest value does not overflow.
  const quint64 m = n < 0 ? quint64(0) - quint64(n) : quint64(n);
  // The sign goes on after grouping, which counts every character as a digit: "-123" grouped whole
  // would come out as "-,123".
  return luxBn((n < 0 ? QStringLiteral("-") : QString()) + groupedByThree(QString::number(m)));
}

QString groupedByThree(const QString& digits) {
  QString out;
  const qsizetype len = digits.size();
  for (qsizetype i = 0; i < len; ++i) {
    // A comma goes before a digit when the digits left, this one included, are a multiple of
    // three: in "1234567" at i = 1 (6 left) and i = 4 (3 left).
    if (i > 0 && (len - i) % 3 == 0) out += u',';
    out += digits[i];
  }
  return out;
}

QString bnMonthName(int month) {
  static const char* names[] = {"জানুয়ারি", "ফেব্রুয়ারি", "মার্চ",     "এপ্রিল",  "মে",     "জুন",
                                "জুলাই",    "আগস্ট",     "সেপ্টেম্বর", "অক্টোবর", "নভেম্বর", "ডিসেম্বর"};
  if (month < 1 || month > 12) return {};
  return QString::fromUtf8(names[month - 1]);
}

QString bnMonth(int month, MonthForm form) {
  static const char* clipped[] = {"জানু", "ফেব্রু", "মার্চ",  "এপ্রি", "মে",  "জুন",
                                  "জুলা", "আগ",   "সেপ্টে", "অক্টো", "নভে", "ডিসে"};
  static const char* staff[] = {"জানু",  "ফেব্রু", "মার্চ",  "এপ্রিল", "মে",  "জুন",
                                "জুলাই", "আগস্ট", "সেপ্টে", "অক্টো",  "নভে", "ডিসে"};
  if (month < 1 || month > 12) return {};
  if (form == MonthForm::full) return bnMonthName(month);
  return QString::fromUtf8((form == MonthForm::clipped ? clipped : staff)[month - 1]);
}

QString bnMonthClamped(int month, MonthForm form) { return bnMonth(std::clamp(month, 1, 12), form); }

QString bnWeekday(Qt::DayOfWeek day, DayForm form) {
  // Monday first, as Qt counts.
  static const char* full[] = {"সোমবার", "মঙ্গলবার", "বুধবার", "বৃহস্পতিবার", "শুক্রবার", "শনিবার", "রবিবার"};
  static const char* shortNames[] = {"সোম", "মঙ্গল", "বুধ", "বৃহঃ", "শুক্র", "শনি", "রবি"};
  const int d = int(day);
  if (d < 1 || d > 7) return {};
  // Thursday alone has clipped and stem forms of its own; the other days fall through to
  // shortNames.
  if (form == DayForm::clipped && day == Qt::Thursday) return QStringLiteral("বৃহ");
  if (form == DayForm::stem && day == Qt::Thursday) return QStringLiteral("বৃহস্পতি");
  return QString::fromUtf8((form == DayForm::full ? full : shortNames)[d - 1]);
}

Qt::DayOfWeek weekDay(int index, Qt::DayOfWeek first) {
  // In C++ -1 % 7 is -1, so 7 is added and the remainder taken again: index -1 becomes 6, the last
  // day of the week.
  const int i = ((index % 7) + 7) % 7;
  // Qt counts days 1..7, so the sum is done from 0 and shifted back: first = Sunday (7) and i = 1
  // give (6 + 1) % 7 + 1 = 1, Monday.
  return Qt::DayOfWeek((int(first) - 1 + i) % 7 + 1);
}

QString bnShortWeekdayFromSunday(int index) { return bnWeekday(weekDay(index, Qt::Sunday), DayForm::short_); }

std::optional<QDate> stampDate(const QString& raw) {
  QString s = raw;
  const int blank = int(s.indexOf(u' '));
  // Only the first blank becomes "T"; a second one, as before a zone, stays and fails the match.
  if (blank >= 0) s[blank] = u'T';
  static const QRegularExpression re(QStringLiteral(
      R"(^(\d{4})-(\d{2})-(\d{2})(?:T(\d{2}):(\d{2})(?::(\d{2})(?:\.\d+)?)?(Z|[+-]\d{2}:?\d{2})?)?$)"));
  const auto m = re.match(s);
  if (!m.hasMatch()) return std::nullopt;
  const int y = m.captured(1).toInt();
  const int mo = m.captured(2).toInt();
  const int d = m.captured(3).toInt();
  if (mo < 1 || mo > 12 || d < 1 || d > 31) return std::nullopt;
  // Carry an overflowing day into the next month, as a calendar does.
  QDate date = QDate(y, mo, 1).addDays(d - 1);
  const QString zone = m.captured(7);
  // Without a zone the date stands as written, whatever the time says.
  if (!zone.isEmpty() && !m.captured(4).isEmpty()) {
    int offsetMin = 0;
    if (zone != QStringLiteral("Z")) {
      // The colon is optional in the pattern, so it is dropped before the digits are cut: "+06:00"
      // and "+0600" both give 360 minutes.
      const QString digits = zone.mid(1).remove(u':');
      offsetMin = digits.left(2).toInt() * 60 + digits.mid(2, 2).toInt();
      if (zone[0] == u'-') offsetMin = -offsetMin;
    }
    const int minutesOfDay = m.captured(4).toInt() * 60 + m.captured(5).toInt();
    const int utcMinutes = minutesOfDay - offsetMin;
    // Only the date is kept, so the time matters just where it crosses midnight:
    // 2025-03-07T03:00+06:00 is 180 - 360 = -180 minutes, hence 6 March.
    if (utcMinutes < 0) date = date.addDays(-1);
    if (utcMinutes >= 24 * 60) date = date.addDays(1);
  }
  // Year 0000 passes the pattern, but QDate has no such year, so it ends here as unreadable.
  if (!date.isValid()) return std::nullopt;
  return date;
}

QString bnLongDate(const QString& raw) {
  const std::optional<QDate> date = stampDate(raw);
  if (!date) return {};
  return bnDayMonthYear(date->day(), date->month(), date->year());
}

QString bnLongDate(const Json& v) { return v.is_null() ? QString() : bnLongDate(asText(v)); }

namespace {

// Takes in the dotted letters and the two Assamese ones, which lie outside the main run of
// consonants; vowel signs are not included.
bool isBengaliConsonant(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 0x0995 && u <= 0x09B9) || (u >= 0x09DC && u <= 0x09DF) || u == 0x09F0 || u == 0x09F1;
}

// `pos` stands between a virama (and an optional zero-width joiner) and the consonant it joins.
bool joinsConjunct(const QString& t, qsizetype pos) {
  // The range test must come first: at(pos) needs a character there, and a join needs one before
  // it as well.
  if (pos <= 0 || pos >= t.size() || !isBengaliConsonant(t.at(pos))) return false;
  qsizetype before = pos - 1;
  // One zero-width joiner is stepped over. A zero-width non-joiner is not, so it keeps the two
  // consonants apart.
  if (t.at(before).unicode() == 0x200D && before > 0) --before;
  return t.at(before).unicode() == 0x09CD;
}

}  // namespace

bool isLetterBoundary(const QString& text, qsizetype pos) {
  if (pos < 0 || pos > text.size()) return false;
  if (pos == 0 || pos == text.size()) return true;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  finder.setPosition(pos);
  return finder.isAtBoundary() && !joinsConjunct(text, pos);
}

qsizetype letterStartAt(const QString& text, qsizetype pos) {
  pos = std::clamp<qsizetype>(pos, 0, text.size());
  if (pos == 0 || pos == text.size()) return pos;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  finder.setPosition(pos);
  if (!finder.isAtBoundary()) pos = finder.toPreviousBoundary();
  // Each step goes back one cluster until no virama joins it to the one before, so a conjunct of
  // three consonants is walked back to its first. In "ক্ষ" position 2 goes to 0.
  while (pos > 0 && joinsConjunct(text, pos)) {
    finder.setPosition(pos);
    pos = finder.toPreviousBoundary();
  }
  // The finder answers -1 when it has no earlier boundary; that becomes the start of the text.
  return std::max<qsizetype>(0, pos);
}

qsizetype letterEndAt(const QString& text, qsizetype pos) {
  pos = std::clamp<qsizetype>(pos, 0, text.size());
  if (pos == 0 || pos == text.size()) return pos;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  finder.setPosition(pos);
  if (!finder.isAtBoundary()) pos = finder.toNextBoundary();
  // The mirror of letterStartAt: in "ক্ষ" position 2 moves on to 3, the end, where the loop stops.
  while (pos > 0 && pos < text.size() && joinsConjunct(text, pos)) {
    finder.setPosition(pos);
    pos = finder.toNextBoundary();
  }
  return pos < 0 ? text.size() : pos;
}

QString nameInitial(const QString& name, InitialBy by, const QString& ifBlank) {
  const QString t = name.trimmed();
  if (t.isEmpty()) return ifBlank;
  if (by == InitialBy::grapheme) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, t);
    qsizetype end = finder.toNextBoundary();
    if (end <= 0) return t.left(1);
    // A consonant joined by the virama to the next one is one letter to a reader (a conjunct),
    // though the boundary finder may end the cluster at the virama.
    while (end < t.size() && joinsConjunct(t, end)) {
      finder.setPosition(end);
      const qsizetype next = finder.toNextBoundary();
      // At the end of the text the finder gives -1; without this check end would go backwards.
      if (next <= end) break;
      end = next;
    }
    return t.left(end);
  }
  // An emoji outside the basic plane takes two UTF-16 units, and cutting between them would leave
  // half a character.
  return t.left(t.size() >= 2 && t[0].isHighSurrogate() && t[1].isLowSurrogate() ? 2 : 1);
}

int countWords(const QString& text) {
  // QChar::isSpace covers the Unicode spaces as well as blanks, tabs and line breaks.
  int n = 0;
  bool inWord = false;
  for (const QChar c : text) {
    const bool space = c.isSpace();
    // A word counts at its first character, so runs of spaces and spaces at either end add
    // nothing.
    if (!space && !inWord) ++n;
    inWord = !space;
  }
  return n;
}

QStringList splitWords(const QString& text) {
  QStringList out;
  qsizetype start = -1;
  for (qsizetype i = 0; i <= text.size(); ++i) {
    // The loop runs one step past the text and treats that as a space, which closes a last word.
    // The size test comes first so that text[i] is not read there.
    const bool space = i == text.size() || text[i].isSpace();
    if (!space && start < 0) start = i;
    if (space && start >= 0) {
      out << text.mid(start, i - start);
      start = -1;
    }
  }
  return out;
}
