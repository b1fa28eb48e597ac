/*
 * Turns loosely typed JSON values and typed text into checked numbers, indexes and display
 * strings, without any shared state. For a numeric setting, bounds() supplies the limits,
 * consoleRangeLine words them, and consoleTypedClamped reads the answer through consoleTypedNumber
 * before fitting it into them. Out-of-range hours, weekdays and caret positions are pulled to the
 * nearest valid one instead of being refused, while text that is no number gives nullopt.
 */
#include "console_logic.h"

#include <algorithm>

#include "core/bn_text.h"
#include "widgets/gold/format.h"

ParamSpec::ParamSpec(const Json& spec) : data_(spec.is_object() ? spec : Json::object()) {}

QString ParamSpec::name() const { return asText(json::at(data_, "name")); }
QString ParamSpec::type() const { return asText(json::at(data_, "type")); }
QString ParamSpec::label() const { return asText(json::at(data_, "label")); }
QString ParamSpec::help() const { return asText(json::at(data_, "help")); }
QString ParamSpec::unit() const { return asText(json::at(data_, "unit")); }

ParamSpec::Bounds ParamSpec::bounds(qint64 defaultMax) const {
  const Json& lo = json::at(data_, "min");
  const Json& hi = json::at(data_, "max");
  Bounds b;
  b.min = lo.is_null() ? 0 : asInt(lo);
  b.max = hi.is_null() ? defaultMax : asInt(hi);
  // Lowers min and keeps max: 10..5 becomes 5..5, and a min of 200 under a default max of 100
  // becomes 100..100.
  if (b.min > b.max) b.min = b.max;
  return b;
}

QList<std::pair<QString, QString>> ParamSpec::options() const {
  QList<std::pair<QString, QString>> out;
  const Json& o = json::at(data_, "options");
  if (!o.is_object()) return out;
  for (auto it = o.begin(); it != o.end(); ++it)
    out.append({QString::fromStdString(it.key()), asText(it.value())});
  return out;
}

int ParamSpec::choiceIndex(const Json& value) const {
  const auto opts = options();
  auto find = [&opts](const QString& v) {
    for (int i = 0; i < opts.size(); ++i)
      if (opts[i].first == v) return i;
    return -1;
  };
  // Compared as text because object keys are strings. A value that matches no option falls through
  // to the default just as null does.
  if (!value.is_null()) {
    const int i = find(asText(value));
    if (i >= 0) return i;
  }
  const Json& def = json::at(data_, "default");
  return def.is_null() ? -1 : find(asText(def));
}

QList<MailVar> MailVar::listFrom(const Json& vars) {
  QList<MailVar> out;
  for (const Json& v : asList(vars)) {
    if (!v.is_object()) continue;
    out.append({asText(json::at(v, "key")), asText(json::at(v, "label")), asText(json::at(v, "example"))});
  }
  return out;
}

QString MailVar::tooltip() const { return label + QStringLiteral(" — যেমন: ") + example; }

bool consoleBoolOn(const Json& v) { return isTrue(v) || asInt(v) == 1; }

// Clamps as qint64 before narrowing, so a huge value ends at 23 instead of wrapping in the int.
int consoleHourOf(const Json& v) { return int(std::clamp<qint64>(asInt(v), 0, 23)); }

QString consoleHourText(int hour) {
  hour = std::clamp(hour, 0, 23);
  // 0 and 12 give 12, 13 gives 1, 23 gives 11.
  const int h12 = hour % 12 == 0 ? 12 : hour % 12;
  return crm_lux::lxHourName(hour) + u' ' + toBn(QString::number(h12)) + QStringLiteral("টা");
}

int consoleWeekdayOf(const Json& v) { return int(std::clamp<qint64>(asInt(v), 1, 7)); }

QString consoleWeekdayText(int day) { return bnWeekday(Qt::DayOfWeek(std::clamp(day, 1, 7)), DayForm::full); }

std::optional<qint64> consoleTypedNumber(const QString& typed) {
  const QString t = typed.trimmed();
  int i = 0;
  if (t.startsWith(u'-') || t.startsWith(u'+')) i = 1;
  if (i >= t.size()) return std::nullopt;
  for (int k = i; k < t.size(); ++k)
    if (t[k] < u'0' || t[k] > u'9') return std::nullopt;
  bool ok = false;
  // Parses the digits without their sign, so the lowest 64-bit value, whose magnitude does not
  // fit, comes back as nullopt; consoleTypedClamped then takes min for it.
  const qint64 n = t.mid(i).toLongLong(&ok);
  if (!ok) return std::nullopt;
  return t.startsWith(u'-') ? -n : n;
}

std::optional<qint64> consoleTypedClamped(const QString& typed, const ParamSpec::Bounds& bounds) {
  if (const std::optional<qint64> n = consoleTypedNumber(typed)) return bounds.clamp(*n);
  // nullopt above means either no number or an overflow, and this second scan tells them apart:
  // with bounds 0..100, "12a" stays nullopt while twenty nines give 100.
  const QString t = typed.trimmed();
  const int i = t.startsWith(u'-') || t.startsWith(u'+') ? 1 : 0;
  if (i >= t.size()) return std::nullopt;
  for (int k = i; k < t.size(); ++k)
    if (t[k] < u'0' || t[k] > u'9') return std::nullopt;
  // Whole digits that overflow: beyond every bound on their side.
  return t.startsWith(u'-') ? bounds.min : bounds.max;
}

QString consoleRangeLine(const ParamSpec::Bounds& b, const QString& unit) {
  return toBn(QString::number(b.min)) + QStringLiteral(" থেকে ") + toBn(QString::number(b.max)) + u' ' + unit;
}

QString consoleStepperText(qint64 v, const QString& unit) { return toBn(QString::number(v)) + u' ' + unit; }

ConsoleInsertion consoleInsertToken(const QString& text, int start, int end, const QString& key) {
  const QString token = QStringLiteral("{") + key + u'}';
  const int n = int(text.size());
  // Replacing 3..6 of "Hi Bob" with the key "name" gives "Hi {name}" and the caret at 3 + 6 = 9.
  // Positions past the end are cut to the text's length.
  int s = std::min(start, end), e = std::max(start, end);
  if (s < 0 || e < 0) s = e = n;
  s = std::min(s, n);
  e = std::min(e, n);
  ConsoleInsertion out;
  out.text = text.left(s) + token + text.mid(e);
  out.caret = s + int(token.size());
  return out;
}

ConsoleBody consoleBodyFor(bool empty, const std::optional<QString>& error, bool loading) {
  // Loading is tested first, so a retry that still carries the old error shows the spinner.
  if (loading && empty) return ConsoleBody::spinner;
  if (error && empty) return ConsoleBody::error;
  return ConsoleBody::content;
}
