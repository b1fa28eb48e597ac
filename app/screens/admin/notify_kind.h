#pragma once
// How the push console reads the kinds reply beyond the record itself: the groups in display order,
// a kind's message slots and its parameter rows. Wrong types never fail a page: lists read as
// empty, entries that are not objects as empty ones.
#include <QList>
#include <QString>
#include <utility>

#include "core/json.h"
#include "services/notify_api.h"
#include "widgets/console/console_logic.h"

struct NotifyKindGroup {
  QString key;
  QString label;
  QString desc;
};

// One message slot: its key, its name and its [title, body] variants.
struct NotifyKindSlot {
  QString slot;
  QString label;
  QList<std::pair<QString, QString>> variants;
};

// The `groups` of a kinds reply, in order; entries that are not objects are left out.
QList<NotifyKindGroup> notifyKindGroups(const Json& groups);
// The kind's slots in order; a key given twice keeps the later slot, in the place of the first.
QList<NotifyKindSlot> notifyKindSlots(const NotifyKind& kind);
// The kind's parameter rows; an entry that is not an object is an empty row.
QList<ParamSpec> notifyKindParams(const NotifyKind& kind);
