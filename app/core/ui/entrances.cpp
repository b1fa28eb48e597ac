/*
 * Answers from two stores, the keys seen and the figures by key, which are emptied together.
 */
#include "entrances.h"

bool Entrances::firstShowing(const QString& key) {
  if (keys_.contains(key)) return false;
  keys_.insert(key);
  return true;
}

std::optional<qint64> Entrances::figure(const QString& key) const {
  const auto it = figures_.constFind(key);
  if (it == figures_.constEnd()) return std::nullopt;
  return *it;
}

void Entrances::forget() {
  keys_.clear();
  figures_.clear();
}

Entrances* Entrances::of(QObject* owner) {
  // Looks at direct children only, so an owner never picks up the memory of something nested
  // inside it.
  if (auto* e = owner->findChild<Entrances*>(QString(), Qt::FindDirectChildrenOnly)) return e;
  return new Entrances(owner);
}
