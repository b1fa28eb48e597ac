/*
 * Supplies the pieces from which a staff search list is put together, and the rules for taking in
 * its pages of records. A page builds the frame, fills the header, adds it with adminListHeadRow()
 * and then the list with adminListBody(); that order matters, as both append to the same column.
 * Typing reaches the page through the search pause, which updates the query and then runs the
 * page's reload. AdminListRows::take() folds the service's reply into the rows held.
 */
#include "screens/admin/admin_list_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/ui/max_width_column.h"
#include "core/ui/navigator.h"
#include "core/ui/scroll_list.h"
#include "core/ui/search_pause.h"
#include "services/api_reply.h"
#include "widgets/console/console_feedback.h"
#include "widgets/lux/lux_ui.h"
#include "widgets/studio/studio_lux.h"
#include "widgets/studio/studio_page_header.h"
#include "widgets/studio/studio_text.h"
#include "widgets/studio/studio_ui.h"
#include "core/json_fields.h"

AdminListFrame adminListFrame(const QString& headName, int maxWidth, int bottom) {
  auto* page = new QWidget;
  auto* col = new QVBoxLayout(page);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  auto* head = new QWidget;
  head->setObjectName(headName);
  head->setMaximumWidth(maxWidth);
  auto* hl = new QVBoxLayout(head);
  hl->setContentsMargins(16, 12, 16, bottom);
  hl->setSpacing(10);
  return {page, col, head, hl};
}

// The field is passed as a pointer to the page's own pointer, so a page may replace its field and
// the pause still reads the current one. Both that pointer and *query must live as long as the
// pause.
SearchPause* adminListPause(QObject* page, qint64 ms, StudioInputField* const* search, QString* query,
                            std::function<void()> reload) {
  return new SearchPause(ms, page, [search, query, reload = std::move(reload)]() {
    *query = (*search)->edit()->text().trimmed();
    // Runs after *query is set, so the reload sees the new text.
    reload();
  });
}

AdminListTop adminListTop(QWidget* page, const LuxColors& colors, const QString& title, double titlePx,
                          const QString& lineName) {
  const StudioPageHeader h = studioPageHeader(colors, page, title, titlePx);
  h.subtitle->setObjectName(lineName);
  return {h.row, h.back, h.title, h.subtitle};
}

StudioInputField* adminListSearch(const LuxColors& colors, const QString& hint, const QString& name,
                                  const QString& typed) {
  auto* search = new StudioInputField(studioInput(colors, hint, {.prefix = QStringLiteral("search")}));
  search->setObjectName(name);
  // setText() would emit textChanged and could start a search for text already searched. The block
  // ends when the function returns, so later typing is signalled as usual.
  const QSignalBlocker quiet(search->edit());
  search->edit()->setText(typed);
  return search;
}

void adminListHeadRow(QVBoxLayout* col, QWidget* head, int maxWidth) {
  col->addLayout(centredRow(head, maxWidth, {}, {}, nullptr, kSidesShareRoom));
}

ScrollList* adminListBody(QVBoxLayout* col, const LuxColors& colors, const QString& listName, int maxWidth) {
  auto* list = new ScrollList;
  list->setObjectName(listName);
  list->setMaximumWidth(maxWidth);
  list->setIndicatorColour(colors.accent());
  list->setIndicatorBackground(colors.surface());
  auto* listRow = new QHBoxLayout;
  listRow->setContentsMargins(0, 0, 0, 0);
  listRow->addWidget(list, 1);
  col->addLayout(listRow, 1);
  return list;
}

QWidget* adminListPadded(QWidget* w, int vertical) {
  auto* box = new QWidget;
  auto* l = new QVBoxLayout(box);
  // The halves are whole numbers and 10 more pixels go below: vertical 8 gives 4 above and 14
  // below, and 0 gives 0 and 10.
  l->setContentsMargins(16, vertical / 2, 16, vertical / 2 + 10);
  l->addWidget(w);
  return box;
}

ConsoleTextButton* adminListMore(const QString& name, std::function<void()> onTap) {
  auto* more = new ConsoleTextButton(
      QStringLiteral("আরও দেখুন"), luxTextFont(14, 700),
      [](bool dark) { return LuxColors(dark).accentText(); }, std::move(onTap));
  more->setObjectName(name);
  return more;
}

// With 20 records held, a further page of 20 makes 40, and the next start(false) answers 40.
void AdminListRows::take(const ApiReply& reply, const char* key, bool reset) {
  loading = false;
  if (!reply.success()) {
    const QString message = asText(reply["message"]);
    error = message.isEmpty() ? QStringLiteral("আনা যায়নি") : message;
    // Leaving here keeps hasMore and total as well as the records, so a retry asks for the same
    // page again.
    return;
  }
  error.reset();
  // Old records are cleared only once a good reply is in, so a failed reset does not empty the
  // list.
  if (reset) records.clear();
  records << objectsOf(reply[key]);
  hasMore = isTrue(reply["has_more"]);
  // A total that is missing or not a whole number leaves the last one standing.
  if (const std::optional<qint64> t = parseWholeNumber(reply["total"])) total = *t;
}
