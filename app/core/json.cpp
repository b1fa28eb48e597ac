/*
 * Reads JSON of uncertain shape and turns its values into numbers, text and flags, with a null,
 * empty or fallback result where the shape is wrong. Text passes a depth check before it is
 * parsed; lookups then answer a shared null for what is missing, so they can be chained. The
 * number readers differ in strictness: asInt truncates and clamps, parseWholeNumber takes whole
 * numbers with an optional plus, and parseExactWholeNumber takes digits with an optional minus
 * only.
 */
#include "json.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace json {

namespace {

// Bracket depth outside strings, stopping as soon as it passes the limit: cheaper than the parse,
// and it keeps a deep text from ever being built (the ordered object copies members recursively).
bool textWithinDepth(const QByteArray& bytes, int limit) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (const char c : bytes) {
    if (inString) {
      // A backslash shields just the next character, so an escaped quote does not end the string
      // and a bracket after it stays uncounted.
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      case '[':
      case '{':
        if (++depth > limit) return false;
        break;
      case ']':
      case '}':
        // Stray closers must not push the depth below zero, or later openers could nest past the
        // limit; the parser rejects the mismatch itself.
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
  }
  return true;
}

}  // namespace

bool withinDepth(const Json& v, int limit) {
  // An explicit stack instead of recursion, so a deep value cannot exhaust the call stack. Only
  // containers count as levels: [[1]] is within 2 but not within 1.
  std::vector<std::pair<const Json*, int>> stack{{&v, 0}};
  while (!stack.empty()) {
    const auto [value, depth] = stack.back();
    stack.pop_back();
    if (!value->is_structured()) continue;
    if (depth + 1 > limit) return false;
    for (const Json& child : *value) stack.emplace_back(&child, depth + 1);
  }
  return true;
}

std::optional<Json> parse(const QByteArray& bytes) {
  if (!textWithinDepth(bytes, kMaxDepth)) return std::nullopt;
  Json v = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, /*allow_exceptions=*/false);
  // A syntax error gives nothing, while the valid text "null" gives a JSON null.
  if (v.is_discarded()) return std::nullopt;
  return v;
}

QByteArray dump(const Json& v) {
  // Invalid UTF-8 inside a string is replaced; the library's default handler would throw.
  const std::string s = v.dump(-1, ' ', false, Json::error_handler_t::replace);
  return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

Json ofList(const QStringList& list) {
  Json a = Json::array();
  for (const auto& s : list) a.push_back(s.toStdString());
  return a;
}

const Json& null() {
  static const Json n;
  return n;
}

// The reference points into v or at the shared null, so it lasts no longer than v. A member that
// holds null reads the same as a missing one.
const Json& at(const Json& v, const char* key) {
  if (!v.is_object()) return null();
  auto it = v.find(key);
  return it == v.end() ? null() : *it;
}

const Json& at(const Json& v, const QString& key) { return at(v, key.toStdString().c_str()); }

const Json& at(const Json& v, qsizetype index) {
  if (!v.is_array() || index < 0 || static_cast<size_t>(index) >= v.size()) return null();
  return v[static_cast<size_t>(index)];
}

// For a temporary: the member is moved out and returned by value, because a reference would dangle
// once the temporary ends.
Json at(Json&& v, const char* key) {
  if (!v.is_object()) return Json();
  auto it = v.find(key);
  return it == v.end() ? Json() : Json(std::move(*it));
}

Json at(Json&& v, const QString& key) { return at(std::move(v), key.toStdString().c_str()); }

Json at(Json&& v, qsizetype index) {
  if (!v.is_array() || index < 0 || static_cast<size_t>(index) >= v.size()) return Json();
  return Json(std::move(v[static_cast<size_t>(index)]));
}

}  // namespace json

// The shape is checked by hand before the conversion, so words such as "inf" or "nan" are refused.
// A digit on one side of the point is enough: ".5" is read, "-." and "1e" are not.
std::optional<double> parseNumberText(const QString& raw) {
  const QString s = raw.trimmed();
  if (s.isEmpty()) return std::nullopt;
  int i = 0;
  const int n = int(s.size());
  auto digit = [&](int k) { return k < n && s[k] >= u'0' && s[k] <= u'9'; };
  if (s[i] == u'-') ++i;
  int digits = 0;
  while (digit(i)) ++i, ++digits;
  if (i < n && s[i] == u'.') {
    ++i;
    while (digit(i)) ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < n && (s[i] == u'e' || s[i] == u'E')) {
    ++i;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) ++i;
    if (!digit(i)) return std::nullopt;
    while (digit(i)) ++i;
  }
  if (i != n) return std::nullopt;
  bool ok = false;
  const double d = s.toDouble(&ok);
  // "1e999" has the right shape but no finite value, so it reads as nothing.
  if (!ok || !std::isfinite(d)) return std::nullopt;
  return d;
}

static qint64 clampToInt(double d) {
  if (!std::isfinite(d)) return 0;
  d = std::trunc(d);
  // The bound lies just under 2^63 (about 9.223e18), since casting a double outside the range is
  // undefined. Anything from 9.2e18 up therefore becomes the maximum.
  if (d >= 9.2e18) return std::numeric_limits<qint64>::max();
  if (d <= -9.2e18) return std::numeric_limits<qint64>::min();
  return static_cast<qint64>(d);
}

qint64 asInt(const Json& v) {
  // Unsigned first: nlohmann counts unsigned numbers as integers too.
  if (v.is_number_unsigned()) {
    const auto u = v.get<quint64>();
    // An unsigned integer too large for qint64 reads as 0, whereas a float or text of that size is
    // clamped.
    return u > quint64(std::numeric_limits<qint64>::max()) ? 0 : qint64(u);
  }
  if (v.is_number_integer()) return v.get<qint64>();
  if (v.is_number_float()) return clampToInt(v.get<double>());
  if (v.is_string()) {
    const QString s = QString::fromStdString(v.get<std::string>()).trimmed();
    bool ok = false;
    // Whole numbers keep full precision; decimal text is truncated.
    const qint64 whole = s.toLongLong(&ok);
    // toLongLong accepts a leading plus; such text falls through to parseNumberText, which refuses
    // it, so "+5" reads as 0. "12.9" takes the same path and gives 12.
    if (ok && !s.startsWith(u'+') && !s.isEmpty()) return whole;
    if (auto d = parseNumberText(s)) return clampToInt(*d);
  }
  return 0;
}

// Stricter than asInt for text only: "12.9" gives 0 here, while the number 12.9 still gives 12.
qint64 asCount(const Json& v) {
  if (v.is_number()) return asInt(v);
  if (v.is_string()) return parseWholeNumber(v).value_or(0);
  return 0;
}

double asDouble(const Json& v, double fallback) {
  if (v.is_number()) {
    const double d = v.get<double>();
    return std::isfinite(d) ? d : fallback;
  }
  if (v.is_string()) {
    if (auto d = parseNumberText(QString::fromStdString(v.get<std::string>()))) return *d;
  }
  return fallback;
}

static QString textFormAt(const Json& v, int depth) {
  if (v.is_string()) return QString::fromStdString(v.get<std::string>());
  if (v.is_null()) return QStringLiteral("null");
  if (v.is_boolean()) return v.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // A whole float keeps its ".0", as the service's own clients print it.
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
      return QString::number(static_cast<qint64>(d)) + QStringLiteral(".0");
    return QString::fromStdString(v.dump());
  }
  if (v.is_number()) return QString::fromStdString(v.dump());
  // Bounds the recursion for values that did not come through parse(); containers deeper than the
  // limit become empty text.
  if (v.is_structured() && depth >= json::kMaxDepth) return {};
  if (v.is_array()) {
    QStringList parts;
    // Strings inside containers are written without quotes or escapes, so the result is not JSON
    // to be parsed again.
    for (const auto& e : v) parts << textFormAt(e, depth + 1);
    return u'[' + parts.join(QStringLiteral(", ")) + u']';
  }
  if (v.is_object()) {
    QStringList parts;
    for (auto it = v.begin(); it != v.end(); ++it)
      parts << QString::fromStdString(it.key()) + QStringLiteral(": ") + textFormAt(it.value(), depth + 1);
    return u'{' + parts.join(QStringLiteral(", ")) + u'}';
  }
  return {};
}

QString textForm(const Json& v) { return textFormAt(v, 0); }

QString asText(const Json& v) {
  if (v.is_string() || v.is_number() || v.is_boolean()) return textForm(v);
  return {};
}

// The fallback stands in for null alone; a list or an object still gives empty text.
QString asText(const Json& v, const QString& fallback) { return v.is_null() ? fallback : asText(v); }

// Only one counts as true: 2, "true" and a non-empty list are all false here.
bool isTruthy(const Json& v) {
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number_integer() || v.is_number_unsigned()) return v.get<qint64>() == 1;
  if (v.is_number_float()) return v.get<double>() == 1.0;
  if (v.is_string()) return v.get<std::string>() == "1";
  return false;
}

bool truthy(const Json& v) {
  if (v.is_string() && v.get<std::string>() == "true") return true;
  return isTruthy(v);
}

std::optional<qint64> parseWholeNumber(const Json& v) {
  // A whole number as such reads as its text would, without printing it: ids are read per row.
  if (v.is_number_integer() && !v.is_number_unsigned()) {
    const qint64 n = v.get<qint64>();
    // Its text has one digit more than the parse below takes.
    if (n == std::numeric_limits<qint64>::min()) return std::nullopt;
    return n;
  }
  if (v.is_number_unsigned()) {
    const quint64 n = v.get<quint64>();
    if (n <= quint64(std::numeric_limits<qint64>::max())) return qint64(n);
    return std::nullopt;
  }
  // A float's text keeps its point or exponent, so even 5.0 is refused, as are booleans and null.
  const QString s = textForm(v).trimmed();
  if (!s.startsWith(u'+')) return parseExactWholeNumber(s);
  // "+" stands for no sign; a second sign after it is refused.
  const QString rest = s.mid(1);
  return rest.startsWith(u'-') ? std::nullopt : parseExactWholeNumber(rest);
}

std::optional<qint64> parseExactWholeNumber(const QString& s) {
  qsizetype i = 0;
  bool negative = false;
  if (i < s.size() && s[i] == u'-') {
    negative = true;
    ++i;
  }
  if (i >= s.size()) return std::nullopt;
  quint64 n = 0;
  for (; i < s.size(); ++i) {
    const char16_t c = s[i].unicode();
    if (c < u'0' || c > u'9') return std::nullopt;
    // Out of range reads as nothing; checked before multiplying so the sum cannot wrap.
    const quint64 digit = quint64(c - u'0');
    // With n at 922337203685477580, a next digit 7 reaches the maximum exactly and passes; 8
    // lowers the bound to 922337203685477579 and is refused. The same limit holds below zero, so
    // the negation cannot overflow, and the minimum itself is refused.
    if (n > (quint64(std::numeric_limits<qint64>::max()) - digit) / 10) return std::nullopt;
    n = n * 10 + digit;
  }
  return negative ? -qint64(n) : qint64(n);
}

// A real 0 and an unreadable value look alike here; callers that must tell them apart need
// parseWholeNumber.
qint64 wholeNumberOf(const Json& v) { return parseWholeNumber(v).value_or(0); }

// Blanks and a plus are not forgiven: " 7" gives 0 here but 7 from wholeNumberOf.
qint64 exactWholeNumberOf(const Json& v) { return parseExactWholeNumber(textForm(v)).value_or(0); }

// A wrong type yields a shared empty list, so the result can be looped over unchecked.
const Json& asList(const Json& v) {
  static const Json empty = Json::array();
  return v.is_array() ? v : empty;
}

const Json& asMap(const Json& v) {
  static const Json empty = Json::object();
  return v.is_object() ? v : empty;
}

// Moves a temporary's contents out instead of returning a reference that would outlive it.
Json asList(Json&& v) { return v.is_array() ? Json(std::move(v)) : Json::array(); }

Json asMap(Json&& v) { return v.is_object() ? Json(std::move(v)) : Json::object(); }
