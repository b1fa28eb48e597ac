/*
 * Keeps the index of the shown tab, telling listeners through indexChanged, and lays out one chip
 * per variable whose tap hands that variable's key to onInsert.
 */
#include "console_tabs.h"

#include <algorithm>

#include "core/ui/flow_layout.h"

ConsoleTabController::ConsoleTabController(int count, int initial, QObject* parent)
    : QObject(parent), count_(std::max(0, count)), index_(std::clamp(initial, 0, std::max(0, count - 1))) {}

void ConsoleTabController::setIndex(int index) {
  // Without tabs the upper bound is held at 0, because std::clamp needs low <= high; the index is
  // then 0.
  index = std::clamp(index, 0, std::max(0, count_ - 1));
  if (index == index_) return;
  index_ = index;
  emit indexChanged(index_);
}

ConsoleVarChips::ConsoleVarChips(const QList<MailVar>& vars, const MakeChip& makeChip,
                                 std::function<void(const QString&)> onInsert, QWidget* parent)
    : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  auto* flow = new FlowLayout(this, 6, 6);
  flow->setContentsMargins(0, 0, 0, 0);
  for (const MailVar& var : vars) {
    const QString key = var.key;
    QWidget* chip = makeChip(var, [onInsert, key]() {
      if (onInsert) onInsert(key);
    });
    flow->addWidget(chip);
    chips_ << chip;
  }
}
