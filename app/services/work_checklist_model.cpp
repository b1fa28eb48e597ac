/*
 * Builds a blank checklist, fills it from stored data, and reads and writes the figures and dates
 * that go with it. emptyChecklist is the base for both mergeChecklist, which lays a stored
 * document over it, and carryTargets, which copies chosen texts by row position. For figures,
 * parseNum reads what was typed, diffText subtracts, and fmtNum writes the result.
 */
#include "work_checklist_model.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "core/bn_text.h"
#include "core/dates.h"
#include "core/whole_text.h"

namespace {

Json checklistRows(int count, const Json& row) {
  Json list = Json::array();
  for (int i = 0; i < count; ++i) list.push_back(row);
  return list;
}

Json okNote() { return Json{{"ok", nullptr}, {"n", ""}}; }

// A row past the end of a stored list: the keys of the list's last row, texts blank, the rest null.
Json blankRowLike(const Json& last) {
  Json row = Json::object();
  for (auto it = last.begin(); it != last.end(); ++it)
    row[it.key()] = it.value().is_string() ? Json("") : Json(nullptr);
  return row;
}

// Null keeps the base, two objects merge key by key and two arrays index by index. Anything else,
// differing kinds included, takes the stored value as it stands.
Json mergeValue(const Json& base, const Json& value) {
  if (value.is_null()) return base;
  if (base.is_object() && value.is_object()) {
    Json out = base;
    for (auto it = value.begin(); it != value.end(); ++it) {
      // A key the template lacks is merged against null, which keeps the stored value.
      const auto found = out.find(it.key());
      out[it.key()] = mergeValue(found == out.end() ? Json() : *found, it.value());
    }
    return out;
  }
  if (base.is_array() && value.is_array()) {
    // With 4 template rows and 6 stored ones, rows 4 and 5 start as blanks shaped like the last
    // template row and then take the stored values. With 2 stored, rows 2 and 3 stay as in the
    // template. Lists of plain texts grow by empty texts instead.
    const size_t n = std::max(base.size(), value.size());
    Json out = Json::array();
    for (size_t i = 0; i < n; ++i) {
      Json element;
      if (i < base.size())
        element = base[i];
      else if (!base.empty() && base.back().is_object())
        element = blankRowLike(base.back());
      else
        element = "";
      out.push_back(i < value.size() ? mergeValue(element, value[i]) : element);
    }
    return out;
  }
  return value;
}

// Null or missing gives an empty text, anything else its text form.
Json carriedText(const Json& v) { return v.is_null() ? Json("") : json::of(textForm(v)); }

void carryKey(Json& into, const Json& previous, const char* section, const char* key) {
  const Json& old = asList(json::at(previous, section));
  Json& rows = into[section];
  // Stops at the shorter list, so extra rows of the previous period are not carried.
  for (size_t i = 0; i < old.size() && i < rows.size(); ++i) {
    // Skipped without closing the gap, since a row's index is its topic.
    if (!old[i].is_object()) continue;
    rows[i][key] = carriedText(json::at(old[i], key));
  }
}

}  // namespace

WorkChecklist emptyChecklist() {
  Json c = Json::object();
  c["s1"] = checklistRows(8, Json{{"t", ""}, {"a", ""}, {"ok", nullptr}, {"n", ""}});
  c["s1_other"] = "";
  c["s2"] = checklistRows(6, okNote());
  c["s3"] = checklistRows(7, Json{{"t", ""}, {"a", ""}});
  c["s4"] = checklistRows(6, Json{{"p", ""}, {"a", ""}});
  c["s4_other"] = "";
  c["s4_avoid"] = "";
  c["s4_top"] = Json::array({"", "", ""});
  c["s5"] = checklistRows(3, Json{{"t", ""}});
  c["s5_fb"] = okNote();
  c["s5_qa"] = okNote();
  c["s6"] = checklistRows(3, Json{{"story", ""}, {"posts", ""}, {"result", ""}, {"decision", ""}});
  c["s7"] = checklistRows(4, Json{{"act", ""}, {"hours", ""}, {"ok", nullptr}, {"decision", ""}});
  c["s8"] = Json{{"q", Json::array({"", "", "", "", ""})}, {"total", ""}};
  c["s9"] = checklistRows(3, Json{{"task", ""}, {"target", ""}, {"owner", ""}});
  c["decision"] = nullptr;
  c["extra"] = "";
  c["review_date"] = "";
  return c;
}

WorkChecklist mergeChecklist(const Json& saved) {
  const Json tpl = emptyChecklist();
  Json out = Json::object();
  // Walking the template rather than the stored document is what fixes the key order and drops
  // unknown keys.
  for (auto it = tpl.begin(); it != tpl.end(); ++it)
    out[it.key()] = mergeValue(it.value(), json::at(saved, it.key().c_str()));
  // The template has no `auto`, so the loop above passes it over and it is added by hand.
  const Json& autoFigures = json::at(saved, "auto");
  if (autoFigures.is_object()) out["auto"] = autoFigures;
  return out;
}

WorkChecklist carryTargets(const Json& previous) {
  Json c = emptyChecklist();
  if (!previous.is_object()) return c;
  // Only the named key of each row crosses over; the row's other keys stay blank for the new
  // period.
  carryKey(c, previous, "s1", "t");
  c["s1_other"] = carriedText(json::at(previous, "s1_other"));
  carryKey(c, previous, "s3", "t");
  carryKey(c, previous, "s4", "p");
  c["s4_other"] = carriedText(json::at(previous, "s4_other"));
  carryKey(c, previous, "s5", "t");
  return c;
}

QString fmtNum(double v) {
  if (!std::isfinite(v)) return QStringLiteral("—");
  // Negative zero also equals 0 and is swapped for plain 0, so no minus sign shows.
  if (v == std::round(v)) return toBn(QString::number(v == 0 ? 0.0 : v, 'f', 0));
  // Halves away from zero on the decimal the user typed (2.25 → 2.3), not on its binary neighbour.
  const double tenths = std::round(v * 10) / 10;
  // The whole-number test looked at v before rounding, so 2.96 prints as 3.0, not 3, in Bengali
  // digits.
  return toBn(QString::number(tenths, 'f', 1));
}

std::optional<double> parseNum(const QString& text) {
  QString s = asciiDigits(text.trimmed());
  if (s.isEmpty()) return std::nullopt;
  // Commas go wherever they stand, so "1,250" reads as 1250. Removing the sign from "50 ৳" leaves
  // a trailing space, hence the second trim.
  s.remove(u',').remove(QChar(0x09F3));
  s = s.trimmed();
  static const QRegularExpression number(QStringLiteral(R"(^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)$)"));
  if (!number.match(s).hasMatch()) return std::nullopt;
  bool ok = false;
  const double d = s.toDouble(&ok);
  // A digit run too large for a double ends here instead of as infinity.
  if (!ok || !std::isfinite(d)) return std::nullopt;
  return d;
}

QString diffText(const QString& target, const QString& actual) {
  const auto t = parseNum(target);
  const auto a = parseNum(actual);
  if (!t || !a) return {};
  const double d = *a - *t;
  if (d == 0) return QStringLiteral("০ (লক্ষ্য পূরণ)");
  if (d > 0) return u'+' + fmtNum(d);
  // The difference is made positive first, so fmtNum adds no hyphen of its own: target 5 and
  // actual 2.5 give 2.5 behind U+2212.
  return QChar(0x2212) + fmtNum(-d);
}

std::optional<double> figureAt(const Json& map, const char* key) {
  const Json& v = json::at(map, key);
  // A figure stored as text counts as none; it is not parsed.
  if (!v.is_number()) return std::nullopt;
  return v.get<double>();
}

QString bnDate(const QString& ymd) {
  const QStringList parts = ymd.split(u'-');
  if (parts.size() < 3) return ymd;
  // An unreadable month counts as January and an unreadable day as 0.
  const qint64 month = parseSignedWholeText(parts[1]).value_or(1);
  const qint64 day = parseSignedWholeText(parts[2]).value_or(0);
  // Month 13 gives 12, clamped to 11, and the 1 added back below makes it December; month 0 ends
  // as January.
  const qint64 index = std::clamp<qint64>(month - 1, 0, 11);
  return bnDayMonthYear(day, int(index) + 1, parts[0]);
}

const PeriodWords PeriodWords::week{QStringLiteral("সাপ্তাহিক"), QStringLiteral("এই সপ্তাহে"),
                                    QStringLiteral("আগামী সপ্তাহের"), QStringLiteral("সপ্তাহ")};
const PeriodWords PeriodWords::month{QStringLiteral("মাসিক"), QStringLiteral("এই মাসে"),
                                     QStringLiteral("আগামী মাসের"), QStringLiteral("মাস")};
const PeriodWords PeriodWords::year{QStringLiteral("বার্ষিক"), QStringLiteral("এই বছরে"),
                                    QStringLiteral("আগামী বছরের"), QStringLiteral("বছর")};

// The ending is a vowel sign joined straight to the unit, so a new unit must end in a consonant.
QString PeriodWords::prevIn() const { return QStringLiteral("গত ") + unit + QStringLiteral("ে"); }

QString PeriodWords::prevOf() const { return QStringLiteral("গত ") + unit + QStringLiteral("ের"); }

// The reference is to a static object, so callers may keep it.
const PeriodWords& PeriodWords::of(const QString& periodKey) {
  if (periodKey == QLatin1String("month")) return month;
  if (periodKey == QLatin1String("year")) return year;
  return week;
}
