#pragma once
// The walk of tools/tour.sh, read from tools/tour/plan.txt: which taps lead from one page to the next,
// which control leaves a page where it is not the usual back control, and which pages the walk only
// passes. See the plan file for its form.
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace tour {

// One tap: a widget found by object name (#name), by class (@Class), by its whole text ("text") or a
// part of it (~"text"), the index-th match in reading order.
struct Target {
  enum class By { name, type, text, textPart };
  By by = By::name;
  QString value;
  int index = 0;
  bool optional = false;  // "?" before it: a role may have nothing to tap there, and lacks the road
  // {n} or {"text"} after it: a tab the widget paints itself (it answers tabText(i), tabRect(i) and
  // count()), by its index or its whole text.
  bool tab = false;
  int tabIndex = -1;
  QString tabText = {};
  // "outer > inner": the inner target is looked for only inside the widget the outer one names.
  std::vector<Target> within = {};
  QString toString() const;
};

// From a page of class `from` the taps lead to a page of class `to`. A variant names a second road
// to the same class (another argument, another look of the page).
struct Edge {
  QString from;
  QString to;
  QString variant;
  std::vector<Target> taps;
  int line = 0;
  QStringList roles;    // the roles that take this road (none: every role)
  bool except = false;  // the roles named are the ones that do not
  QString key() const { return variant.isEmpty() ? to : to + QLatin1Char('-') + variant; }
  bool takenBy(const QString& role) const { return roles.isEmpty() || roles.contains(role) != except; }
};

struct Plan {
  std::vector<Edge> edges;
  QHash<QString, Target> backs;   // class → its back control, where it is not the usual one
  QStringList passOnly;           // classes opened to walk through, never captured twice
  QHash<QString, QString> areas;  // class → "area/page", from the source tree
  QString error;                  // the first line the plan could not read
};

// Reads the plan and the page list ("Class area/page" per line); the error names the line.
Plan readPlan(const QString& planPath, const QString& pagesPath);
Target parseTarget(const QString& text, bool* ok);

}  // namespace tour
