#pragma once
// Reading the fields of a reply's records: one field by key, the records of a list.
#include <QList>
#include <QString>
#include <optional>

#include "core/json.h"

// The field's text by asText ("" when missing).
inline QString textAt(const Json& record, const char* key) { return asText(json::at(record, key)); }
// The field's text by textFormOrEmpty: a list or map in its text form, "" when missing or null.
inline QString textFormAt(const Json& record, const char* key) {
  return textFormOrEmpty(json::at(record, key));
}
// The field's text by asText, none when it is empty (a stamp not yet set).
inline std::optional<QString> nonEmptyTextAt(const Json& record, const char* key) {
  const QString s = textAt(record, key);
  return s.isEmpty() ? std::nullopt : std::optional<QString>(s);
}
// The field read by wholeNumberOf (0 when it is no whole number).
inline qint64 wholeNumberAt(const Json& record, const char* key) {
  return wholeNumberOf(json::at(record, key));
}
// Whether the field is exactly true (isTrue).
inline bool trueAt(const Json& record, const char* key) { return isTrue(json::at(record, key)); }

// The maps of a list in their order, whatever else it holds left out; none when it is no list.
inline QList<Json> objectsOf(const Json& v) {
  QList<Json> out;
  for (const Json& e : asList(v))
    if (e.is_object()) out << e;
  return out;
}
// Every entry of a list in its order as a map, an entry that is no map as an empty one; none when
// it is no list.
inline QList<Json> mapsOf(const Json& v) {
  QList<Json> out;
  for (const Json& e : asList(v)) out << asMap(e);
  return out;
}
// The same entries kept as a JSON list, for a page that holds the list as a value.
inline Json mapsArrayOf(const Json& v) {
  Json out = Json::array();
  for (const Json& e : asList(v)) out.push_back(asMap(e));
  return out;
}
