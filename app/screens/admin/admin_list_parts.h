#pragma once
// The frame the staff area's search lists share (the public-domain authors, the cover marks): a
// header with the back button, a foil title, a muted line and the search over a list that loads
// page by page, both at most the page's width and centred.
#include <QString>
#include <functional>

class ConsoleTextButton;
class LuxColors;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QWidget;
class ScrollList;
class StudioCircleButton;
class StudioFoil;
class StudioInputField;

// The header's box, at most maxWidth wide; its column keeps 16 px at the sides, 12 above and
// `bottom` under its rows, 10 between them.
QVBoxLayout* adminListHead(QWidget* head, const QString& name, int maxWidth, int bottom);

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
