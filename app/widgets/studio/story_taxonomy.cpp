/*
 * Joins a story's genre names into one line and adds a current value to an option list that lacks
 * it.
 */
#include "story_taxonomy.h"

QString genreLine(const Json& story, bool withType) {
  QStringList parts;
  const auto take = [&](const char* key) {
    const Json& v = json::at(story, key);
    if (v.is_null()) return;
    const QString t = textForm(v);
    if (!t.isEmpty()) parts << t;
  };
  if (withType) take("story_type");
  take("genre");
  take("sub_genre");
  return parts.join(QStringLiteral(" › "));
}

QStringList withCurrent(const QStringList& options, const std::optional<QString>& current) {
  // The comparison is exact: a value differing just in case is appended.
  if (!current || current->isEmpty() || options.contains(*current)) return options;
  QStringList out = options;
  out << *current;
  return out;
}
