#pragma once
// What the checklist form's header shows of whose checklist it is: the name on the person selector,
// the list of people to pick from, and the status line.
#include <QColor>
#include <QList>
#include <QString>
#include <utility>

#include "core/json.h"
#include "theme/app_theme.h"

class QWidget;

namespace checklist_header {
// A colleague as the list names them: "name (role)", the staff roles in Bengali.
QString personLabel(const Json& person);
// A colleague's checklist on the selector: the name the list gives them (empty when it does not
// name them).
QString whoseName(const QList<Json>& people, qint64 myUserId, qint64 targetUserId);
// The people to pick from, the own checklist first and the chosen one in gold; a tap closes the
// dialog holding it with the person's id (0 the own).
QWidget* peopleList(const AppColors& c, const QList<Json>& people, qint64 myUserId, qint64 selected,
                    const QString& mine);

struct Status {
  bool mine = true;
  bool saved = false;
  bool dirty = false;
  QString fillerName;
  QString updatedAt;
};
struct StatusColours {
  QColor muted, blue, amber, green;
};
// The status line's text and colour for the state.
std::pair<QString, QColor> statusText(const Status& s, const StatusColours& colours);
}  // namespace checklist_header
