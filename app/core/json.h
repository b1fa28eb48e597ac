#pragma once
// Service data is held in ordered JSON: replies and request bodies keep their key order.
// Values are read only through the tolerant readers below, which never throw.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

using Json = nlohmann::ordered_json;

namespace json {

// Deepest nesting of arrays and objects accepted from outside. Nothing the service sends comes near;
// copies, comparisons and printing of values recurse once per level, so this bounds the stack.
constexpr int kMaxDepth = 256;

// Parses a whole text; nullopt when it is not JSON or nests deeper than kMaxDepth. Every JSON text
// from outside (replies, stored preferences, notification data) goes through here. Never throws.
std::optional<Json> parse(const QByteArray& bytes);
// Whether a value already in memory nests no deeper than `limit` (checked without recursion).
bool withinDepth(const Json& v, int limit = kMaxDepth);
// Compact text of a value (UTF-8), invalid UTF-8 replaced rather than thrown on.
QByteArray dump(const Json& v);

inline std::string str(const QString& s) { return s.toStdString(); }
inline Json of(const QString& s) { return Json(s.toStdString()); }
Json ofList(const QStringList& list);

// The value under a key of an object; null for anything else.
const Json& at(const Json& v, const char* key);
const Json& at(const Json& v, const QString& key);
// The element at an index of an array; null when out of range or not an array.
const Json& at(const Json& v, qsizetype index);
// Of a temporary (a value a function returned) the member is handed out by value: a reference
// into it would outlive it (`const Json& x = at(f(), "k")` would read freed memory).
Json at(Json&& v, const char* key);
Json at(Json&& v, const QString& key);
Json at(Json&& v, qsizetype index);
// The one null value the readers above hand out for what is absent.
const Json& null();

}  // namespace json

// A number truncated towards zero, numeric text parsed (a decimal text truncated), anything else 0.
// An unsigned number above the signed range reads as 0.
qint64 asInt(const Json& v);
// A number truncated towards zero (as asInt), text only when it is a whole number ("12", " -3 ",
// "+5"); decimal text ("12.5"), other text and anything else 0. Counts of the writer's figures.
qint64 asCount(const Json& v);
// A finite number or numeric text; anything else the fallback.
double asDouble(const Json& v, double fallback = 0.0);
// Text as it stands; numbers and booleans in their text form; null, lists and maps "".
QString asText(const Json& v);
// Like asText, but null gives the fallback.
QString asText(const Json& v, const QString& fallback);
// Flags, four readings; use the one the reply's field is written for:
// - isTrue: only the JSON value true (a field the service always sends as a boolean);
// - notFalse: everything but the JSON value false (a flag that is on when absent);
// - isTruthy: true, 1 or "1" (a flag stored as a number);
// - truthy: true, 1, "1" or "true" (service flags written either way).
inline bool isTrue(const Json& v) { return v.is_boolean() && v.get<bool>(); }
inline bool notFalse(const Json& v) { return !(v.is_boolean() && !v.get<bool>()); }
bool isTruthy(const Json& v);
bool truthy(const Json& v);
// The JSON text form of a value read as a whole number ("150", 150, "-3"); 0 when it does not
// read as one ("150.00", 146.0, "12a", 12.5, null). Unlike asInt, nothing is truncated.
qint64 wholeNumberOf(const Json& v);
// The same reading, telling "0" apart from a value that is not a whole number.
std::optional<qint64> parseWholeNumber(const Json& v);
// The strict form of that reading for text: digits with an optional "-" and nothing else (no
// blanks, no "+"); nullopt out of range.
std::optional<qint64> parseExactWholeNumber(const QString& text);
// A value's JSON text form read by that strict rule ("150", 150, "-3"); 0 when it does not read
// (" 150", "+5", "150.00", null).
qint64 exactWholeNumberOf(const Json& v);
// The value itself when it is a list / map, else an empty one. A temporary gives its value back
// by value, as json::at does.
const Json& asList(const Json& v);
const Json& asMap(const Json& v);
Json asList(Json&& v);
Json asMap(Json&& v);
// The JSON text form of any value as a loosely typed script language prints it:
// null → "null", 3 → "3", 2.5 → "2.5", true → "true", text as it stands. Lists and maps nested
// deeper than json::kMaxDepth print as empty text below that level.
QString textForm(const Json& v);
// textForm, except that an absent (null) value gives the empty text.
inline QString textFormOrEmpty(const Json& v) { return v.is_null() ? QString() : textForm(v); }

// Strict number parsing of text: optional blanks around, optional sign "-", digits, an optional
// fraction and exponent. Rejects "inf", "nan", "+5", "0x10" and empty text.
std::optional<double> parseNumberText(const QString& s);
