#pragma once
// Bengali digits, grouped numbers and long dates: the text helpers nearly every screen uses.
#include <QString>
#include <QStringList>

#include "json.h"

// ASCII digits to Bengali digits, every other character kept. An absent (null) value gives "null".
QString luxBn(const Json& v);
QString luxBn(const QString& s);
inline QString luxBn(const char* s) { return luxBn(QString::fromUtf8(s)); }
inline QString luxBn(qint64 n) { return luxBn(QString::number(n)); }
inline QString luxBn(int n) { return luxBn(QString::number(n)); }
// Bengali digits to ASCII digits, every other character kept: a number a person types in either
// script reads the same ("১২০০" and "1200").
QString asciiDigits(const QString& s);
// The same mapping (the review and staff pages name it toBn).
inline QString toBn(const Json& v) { return luxBn(v); }
inline QString toBn(const QString& s) { return luxBn(s); }
inline QString toBn(const char* s) { return luxBn(s); }
inline QString toBn(qint64 n) { return luxBn(n); }
inline QString toBn(int n) { return luxBn(n); }
// The same mapping, except that an absent value gives the empty text.
QString vlBn(const Json& v);
inline QString vlBn(const QString& s) { return luxBn(s); }
inline QString vlBn(qint64 n) { return luxBn(n); }
inline QString vlBn(int n) { return luxBn(n); }
// A rating with one decimal in Bengali digits, halves away from zero as the value is written
// (4.35 → ৪.৪, 4.25 → ৪.৩): every page shows one figure for one rating.
QString bnRating(double rating);
// Grouped by three with commas, in Bengali digits: 1234567 → ১,২৩৪,৫৬৭; −1000 → -১,০০০.
QString luxBnComma(qint64 n);
// A run of digits grouped by three from the right with commas, as it is: "1234567" → "1,234,567".
QString groupedByThree(const QString& digits);
// A server stamp (YYYY-MM-DD or YYYY-MM-DD HH:MM:SS, Bangladesh time) as "৭ মার্চ ২০২৫". With a zone
// designator the UTC date of the moment is taken. Out-of-range days carry over as a calendar does
// (30 February → 1 or 2 March). Anything unreadable gives "".
QString bnLongDate(const Json& v);
QString bnLongDate(const QString& s);
// Full Bengali month name, 1..12; "" outside.
QString bnMonthName(int month);
// Month names 1..12 ("" outside) in the forms the pages show: `full` is bnMonthName, `clipped` the
// sales and review pages' short form ("এপ্রি", "জুলা", "আগ"), `staff` the staff reports' and the
// e-mail console's ("এপ্রিল", "জুলাই", "আগস্ট", otherwise as clipped).
enum class MonthForm { full, clipped, staff };
QString bnMonth(int month, MonthForm form);
// The name of a month read from outside: below 1 is January, above 12 December.
QString bnMonthClamped(int month, MonthForm form = MonthForm::full);
// Weekday names in the forms the pages show: `full` ("বৃহস্পতিবার"), `short_` ("বৃহঃ"), `clipped`,
// the heat map's ("বৃহ", otherwise as short_) and `stem`, the full name without "বার" (the CRM
// report's "বৃহস্পতি", otherwise as short_); "" for a value outside Monday..Sunday.
enum class DayForm { full, short_, clipped, stem };
QString bnWeekday(Qt::DayOfWeek day, DayForm form);
// The day at `index` (taken modulo 7) of a week that starts on `first`: the service's weekday
// lists start on Saturday or Sunday, Qt's on Monday. weekDay(0, Qt::Saturday) is Saturday.
Qt::DayOfWeek weekDay(int index, Qt::DayOfWeek first);
// The short name ("বৃহঃ") of the day at `index` of a week that starts on Sunday.
QString bnShortWeekdayFromSunday(int index);

// The number of words: runs of anything but white space, where white space is every Unicode space
// (a no-break space or a line separator parts two words as a blank does), tabs and line breaks.
int countWords(const QString& text);
// The words themselves, split the same way.
QStringList splitWords(const QString& text);

// The first character of a trimmed name, as avatars show it, or `ifBlank` for a blank name. By code
// point a letter's vowel sign is left off ("কিরণ" gives "ক"); by grapheme a letter keeps its vowel
// signs and a conjunct stays whole ("ক্ষমা" gives "ক্ষ"). An emoji is whole either way.
enum class InitialBy { codePoint, grapheme };
QString nameInitial(const QString& name, InitialBy by = InitialBy::codePoint,
                    const QString& ifBlank = QStringLiteral("?"));

// Whether a cursor may stand at `pos` of `text` without cutting a letter: a grapheme boundary that
// does not fall between a virama (with an optional joiner) and the consonant it joins, since a
// conjunct is one letter to a reader though the boundary finder may end a cluster at the virama.
// 0 and the text's length are boundaries; positions outside are not.
bool isLetterBoundary(const QString& text, qsizetype pos);
// The nearest letter boundary at or before, and at or after, `pos` (clamped into the text).
qsizetype letterStartAt(const QString& text, qsizetype pos);
qsizetype letterEndAt(const QString& text, qsizetype pos);
