#pragma once
// The frame the staff area's search lists share (the public-domain authors, the cover marks): a
// header with the back button, a foil title, a muted line and the search over a list that loads
// page by page, both at most the page's width and centred.
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "core/json.h"

struct ApiReply;
class ConsoleTextButton;
class LuxColors;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QWidget;
class ScrollList;
class SearchPause;
class QObject;
class StudioCircleButton;
class StudioFoil;
class StudioInputField;

// The page's column (no margins, no spacing) and the header's box named `headName`, at most
// maxWidth wide; the header's column keeps 16 px at the sides, 12 above and `bottom` under its rows,
// 10 between them.
struct AdminListFrame {
  QWidget* page;
  QVBoxLayout* col;
  QWidget* head;
  QVBoxLayout* headCol;
};
AdminListFrame adminListFrame(const QString& headName, int maxWidth, int bottom);

// The header's top row: the back button (shown only while the page can go back), then the foil
// title over a muted line that the page fills.
struct AdminListTop {
  QHBoxLayout* row;
  StudioCircleButton* back;
  StudioFoil* title;
  QLabel* line;
};
AdminListTop adminListTop(QWidget* page, const LuxColors& colors, const QString& title, double titlePx,
                          const QString& lineName);

// The search's pause of `ms`, owned by `page`: once it ends, *query becomes the text of the field
// *search holds then (trimmed) and `reload` runs.
SearchPause* adminListPause(QObject* page, qint64 ms, StudioInputField* const* search, QString* query,
                            std::function<void()> reload);

// The search field with its icon, holding `typed` without searching for it.
StudioInputField* adminListSearch(const LuxColors& colors, const QString& hint, const QString& name,
                                  const QString& typed);

// The header centred above the list in the page's column (the sides weigh 1 against its 100, so a
// narrow page keeps a sliver on both sides), then the list, at most maxWidth wide, taking the rest.
ScrollList* adminListBody(QVBoxLayout* col, const LuxColors& colors, const QString& listName, int maxWidth);
void adminListHeadRow(QVBoxLayout* col, QWidget* head, int maxWidth);

// A row of the list in its side margins, with `vertical` pixels of room shared above and below.
QWidget* adminListPadded(QWidget* w, int vertical = 0);
// The gold "আরও দেখুন" under the rows.
ConsoleTextButton* adminListMore(const QString& name, std::function<void()> onTap);

// What a search list holds: the records taken so far (the next page starts at their count), whether
// more follow, the total the service last told, and the last load's error.
struct AdminListRows {
  QList<Json> records;
  bool loading = true;
  bool hasMore = false;
  qint64 total = 0;
  std::optional<QString> error;

  // Where the page asked for starts: 0 for a reset, else after the records held.
  qint64 offset(bool reset) const { return reset ? 0 : records.size(); }
  // A load begins: a reset shows the list loading. Answers where it starts.
  qint64 start(bool reset) {
    if (reset) loading = true;
    return offset(reset);
  }
  // Takes a reply: the objects under `key` (after the records held unless `reset`), has-more and a
  // told total; a failed one leaves the records and says the service's message, else "আনা যায়নি".
  void take(const ApiReply& reply, const char* key, bool reset);
};
