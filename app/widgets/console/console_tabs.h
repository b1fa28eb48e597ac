#pragma once
// What both console kits keep the same behind their own looks: which tab is shown, and the strip
// of variable chips a page puts beside its text fields.
#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>

#include "console_logic.h"

// The selected tab of a console page; the page that makes it owns it.
class ConsoleTabController : public QObject {
  Q_OBJECT
 public:
  explicit ConsoleTabController(int count, int initial = 0, QObject* parent = nullptr);
  int count() const { return count_; }
  int index() const { return index_; }
  // Clamped into the tabs; tells only on a change.
  void setIndex(int index);

 signals:
  void indexChanged(int index);

 private:
  int count_;
  int index_;
};

// One chip per variable, wrapping with 6 between chips and lines; a tap reports the key. The kit
// makes each chip (its look) from the variable and what a tap runs.
class ConsoleVarChips : public QWidget {
  Q_OBJECT
 public:
  using MakeChip = std::function<QWidget*(const MailVar& var, std::function<void()> onTap)>;
  ConsoleVarChips(const QList<MailVar>& vars, const MakeChip& makeChip,
                  std::function<void(const QString& key)> onInsert, QWidget* parent = nullptr);
  QList<QWidget*> chips() const { return chips_; }

 private:
  QList<QWidget*> chips_;
};
