/*
 * Turns the text of a walk plan into edges, back controls and pass-only classes. readPlan matches
 * a line against three rule forms, cuts an edge's tap list at its commas and hands the pieces to
 * parseTarget, which peels marks off both ends until the plain selector is left. Bad lines don't
 * stop the reading: the first is kept in Plan::error and the rest is still collected, so a caller
 * has to check error first.
 */
#include "tour_plan.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace tour {

QString Target::toString() const {
  QString s = within.empty() ? QString() : within.front().toString() + QStringLiteral(" > ");
  switch (by) {
    case By::name:
      s = QLatin1Char('#') + value;
      break;
    case By::type:
      s = QLatin1Char('@') + value;
      break;
    case By::text:
      s = QLatin1Char('"') + value + QLatin1Char('"');
      break;
    case By::textPart:
      s = QStringLiteral("~\"") + value + QLatin1Char('"');
      break;
  }
  // Index 0 is left out, as it is what a target without brackets means.
  if (index > 0) s += QStringLiteral("[%1]").arg(index);
  if (tab)
    s += tabText.isEmpty() ? QStringLiteral("{%1}").arg(tabIndex) : QStringLiteral("{\"%1\"}").arg(tabText);
  if (optional) s.prepend(QLatin1Char('?'));
  return s;
}

// ok is written unconditionally, so it can't be null. It stays false through the early returns,
// which hand back a half-filled target.
Target parseTarget(const QString& raw, bool* ok) {
  Target t;
  QString text = raw.trimmed();
  *ok = false;
  if (text.startsWith(QLatin1Char('?'))) {
    t.optional = true;
    text = text.mid(1).trimmed();
  }
  // A quote before the arrow may mean the arrow belongs to a quoted text, so no cut is made; an
  // outer target has to be written without quotes. #card > "Open" is cut at 5 into #card and
  // "Open".
  if (const qsizetype cut = text.indexOf(QStringLiteral(" > ")); cut > 0 && !text.left(cut).contains('"')) {
    bool outerOk = false;
    t.within.push_back(parseTarget(text.left(cut), &outerOk));
    if (!outerOk) return t;
    text = text.mid(cut + 3).trimmed();
  }
  // The tab mark stands last, so it comes off before the index: @Bar[1]{2} gives tabIndex 2 and
  // leaves @Bar[1] for the next pattern.
  static const QRegularExpression painted(QStringLiteral("^(.*)\\{(?:(\\d+)|\"([^\"]+)\")\\}$"));
  if (const auto m = painted.match(text); m.hasMatch()) {
    text = m.captured(1).trimmed();
    t.tab = true;
    if (m.captured(2).isEmpty())
      t.tabText = m.captured(3);
    else
      t.tabIndex = m.captured(2).toInt();
  }
  static const QRegularExpression indexed(QStringLiteral("^(.*)\\[(\\d+)\\]$"));
  if (const auto m = indexed.match(text); m.hasMatch()) {
    text = m.captured(1).trimmed();
    t.index = m.captured(2).toInt();
  }
  if (text.startsWith(QLatin1Char('#'))) {
    t.by = Target::By::name;
    t.value = text.mid(1);
  } else if (text.startsWith(QLatin1Char('@'))) {
    t.by = Target::By::type;
    t.value = text.mid(1);
  } else if (text.startsWith(QStringLiteral("~\"")) && text.endsWith(QLatin1Char('"')) && text.size() > 3) {
    t.by = Target::By::textPart;
    // ~"ab" has 5 characters, and the 2 from position 2 are the text. The size test keeps ~"" out.
    t.value = text.mid(2, text.size() - 3);
  } else if (text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')) && text.size() > 2) {
    t.by = Target::By::text;
    t.value = text.mid(1, text.size() - 2);
  } else {
    return t;
  }
  *ok = !t.value.isEmpty();
  return t;
}

namespace {

// Splits "a, b, c" at the commas outside quotes.
QStringList splitSteps(const QString& text) {
  QStringList out;
  QString cur;
  bool quoted = false;
  for (const QChar c : text) {
    if (c == QLatin1Char('"')) quoted = !quoted;
    if (c == QLatin1Char(',') && !quoted) {
      out << cur.trimmed();
      cur.clear();
      continue;
    }
    cur += c;
  }
  // A trailing comma adds nothing, but an empty piece between two commas is kept and then fails as
  // a target.
  if (!cur.trimmed().isEmpty()) out << cur.trimmed();
  return out;
}

}  // namespace

Plan readPlan(const QString& planPath, const QString& pagesPath) {
  Plan plan;
  QFile pages(pagesPath);
  // An unreadable page list leaves areas empty and sets no error, unlike the plan itself.
  if (pages.open(QIODevice::ReadOnly | QIODevice::Text)) {
    QTextStream in(&pages);
    while (!in.atEnd()) {
      const QStringList parts = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
      if (parts.size() == 2) plan.areas.insert(parts[0], parts[1]);
    }
  }
  QFile file(planPath);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    plan.error = QStringLiteral("cannot read %1").arg(planPath);
    return plan;
  }
  QTextStream in(&file);
  int lineNo = 0;
  // Home -> Item/big [!guest] : #a, #b gives from Home, to Item, variant big, roles !guest and the
  // taps "#a, #b".
  static const QRegularExpression edgeForm(
      QStringLiteral("^(\\w+)\\s*->\\s*(\\w+)(?:/([\\w-]+))?\\s*(?:\\[([^\\]]*)\\])?\\s*:\\s*(.+)$"));
  static const QRegularExpression backForm(QStringLiteral("^back\\s+(\\w+)\\s*:\\s*(.+)$"));
  static const QRegularExpression passForm(QStringLiteral("^pass\\s+(\\w+)(?:/([\\w-]+))?$"));
  while (!in.atEnd()) {
    ++lineNo;
    const QString line = in.readLine().trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    // why and line go in with one arg call, so a %1 inside the plan's own text isn't filled in.
    auto fail = [&](const QString& why) {
      if (plan.error.isEmpty())
        plan.error = QStringLiteral("plan line %1: %2: %3").arg(lineNo).arg(why, line);
    };
    if (const auto m = backForm.match(line); m.hasMatch()) {
      bool ok = false;
      const Target t = parseTarget(m.captured(2), &ok);
      if (!ok) fail(QStringLiteral("not a target"));
      plan.backs.insert(m.captured(1), t);
      continue;
    }
    if (const auto m = passForm.match(line); m.hasMatch()) {
      // Joined the way Edge::key() does it: pass Item/big becomes Item-big.
      plan.passOnly << (m.captured(2).isEmpty() ? m.captured(1)
                                                : m.captured(1) + QLatin1Char('-') + m.captured(2));
      continue;
    }
    const auto m = edgeForm.match(line);
    if (!m.hasMatch()) {
      fail(QStringLiteral("not a rule"));
      continue;
    }
    Edge e;
    e.from = m.captured(1);
    e.to = m.captured(2);
    e.variant = m.captured(3);
    e.line = lineNo;
    QString roles = m.captured(4).trimmed();
    if (roles.startsWith(QLatin1Char('!'))) {
      e.except = true;
      roles = roles.mid(1);
    }
    e.roles = roles.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // takenBy lets everybody through when the role list is empty, whatever except says, so a bare
    // ! can't stand.
    if (e.except && e.roles.isEmpty()) fail(QStringLiteral("no roles after !"));
    for (const QString& step : splitSteps(m.captured(5))) {
      bool ok = false;
      e.taps.push_back(parseTarget(step, &ok));
      if (!ok) fail(QStringLiteral("not a target: %1").arg(step));
    }
    plan.edges.push_back(std::move(e));
  }
  return plan;
}

}  // namespace tour
