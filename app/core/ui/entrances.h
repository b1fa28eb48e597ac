#pragma once
// What a page (or a list) has already shown: the entrances that have played and the figures on
// screen, by a key the page chooses (an item's id, "hero"). A rebuild asks it before it makes its
// motion wrappers, so an item the page showed before stands in place and a figure counts on from
// where it stood; only new items enter. It lives as long as its owner: a page opened anew starts
// with nothing shown.
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <optional>

class Entrances : public QObject {
  Q_OBJECT
 public:
  explicit Entrances(QObject* owner) : QObject(owner) {}

  // True the first time a key is asked (its entrance plays now), false ever after.
  bool firstShowing(const QString& key);
  bool hasShown(const QString& key) const { return keys_.contains(key); }
  // The figure last on screen under key, if one was shown.
  std::optional<qint64> figure(const QString& key) const;
  void setFigure(const QString& key, qint64 value) { figures_.insert(key, value); }
  // Everything plays again (a new search, another choice the page treats as a new list).
  void forget();
  int shownCount() const { return int(keys_.size()); }

  // The memory owner keeps, made on first use as its child.
  static Entrances* of(QObject* owner);

 private:
  QSet<QString> keys_;
  QHash<QString, qint64> figures_;
};
