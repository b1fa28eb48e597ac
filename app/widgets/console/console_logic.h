#pragma once
// What the two console kits (e-mail and push) share below their looks: the records they read from
// the consoles' replies (a setting's definition, a personalisation variable) and the rules both
// twins follow (how a setting's value reads, the hour and weekday words, the number dialog's
// parse, variable insertion, the body switch of a loading page, the text of a toast).
#include <QList>
#include <algorithm>
#include <QString>
#include <optional>
#include <utility>

#include "core/json.h"

// One server-defined setting: which value it edits (`name`), how it is drawn (`type`), its texts
// and, for numbers, bounds and unit; for choices, the options in display order.
class ParamSpec {
 public:
  ParamSpec(const Json& spec = Json::object());  // implicit: a reply's object reads as a row description
  const Json& data() const { return data_; }

  QString name() const;
  QString type() const;
  QString label() const;
  QString help() const;
  QString unit() const;

  // The stepper's bounds: `min` (default 0) and `max` (the kit's default); a `min` above `max`
  // is taken as `max`, so no clamp meets inverted bounds.
  struct Bounds {
    qint64 min = 0;
    qint64 max = 0;
    qint64 clamp(qint64 v) const { return std::clamp(v, min, max); }
  };
  Bounds bounds(qint64 defaultMax) const;
  // The options (value, label) in the object's order; none when `options` is no object.
  QList<std::pair<QString, QString>> options() const;
  // The option value a choice shows for a value: the value as text when it is an option, else
  // `default` as text; -1 when neither is an option.
  int choiceIndex(const Json& value) const;

 private:
  Json data_;
};

// A personalisation variable: written "{key}" into a text, replaced per reader when sent.
struct MailVar {
  QString key;
  QString label;
  QString example;
  // The entries of a `vars` list that are objects, in order.
  static QList<MailVar> listFrom(const Json& vars);
  QString token() const { return QStringLiteral("{") + key + u'}'; }
  // "label — যেমন: example".
  QString tooltip() const;
};

// A switch value: on for 1 (read as an integer, so "1" too) and for true.
bool consoleBoolOn(const Json& v);
// The hour a value shows, clamped into 0..23.
int consoleHourOf(const Json& v);
// "রাত ১২টা", "দুপুর ১টা": the part of the day and the hour on a 12-hour clock (0 and 12 read 12).
QString consoleHourText(int hour);
// The weekday a value shows, clamped into 1..7 (1 Monday).
int consoleWeekdayOf(const Json& v);
QString consoleWeekdayText(int day);
// A number as typed into the number dialog: trimmed, an optional sign and ASCII digits only;
// nullopt for anything else (Bengali digits included) and for numbers out of range.
std::optional<qint64> consoleTypedNumber(const QString& typed);
// The number dialog's reading: the same text, clamped into the bounds however many digits it has
// (a number past the 64-bit range takes the bound on its side).
std::optional<qint64> consoleTypedClamped(const QString& typed, const ParamSpec::Bounds& bounds);
// The dialog's range line: "min থেকে max unit", bounds in Bengali digits.
QString consoleRangeLine(const ParamSpec::Bounds& b, const QString& unit);
// The stepper's text: the number in Bengali digits, a blank and the unit.
QString consoleStepperText(qint64 v, const QString& unit);

// A variable put into a text: "{key}" replaces start..end (in either order); a negative end means
// no selection yet, and the token goes to the end. The caret stands right after the token.
struct ConsoleInsertion {
  QString text;
  int caret = 0;
};
ConsoleInsertion consoleInsertToken(const QString& text, int start, int end, const QString& key);
// The toast asking for a field first.
inline const QString kConsoleNoFieldHint =
    QStringLiteral("আগে যে ঘরে বসাতে চান সেখানে চাপুন, তারপর শব্দে চাপুন");

// What a loading page body shows: the spinner and the error block belong to the first load only.
enum class ConsoleBody { spinner, error, content };
ConsoleBody consoleBodyFor(bool empty, const std::optional<QString>& error, bool loading);
