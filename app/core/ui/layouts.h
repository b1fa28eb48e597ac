#pragma once
// Plain boxes of widgets, and taking built widgets down again when a region is rebuilt.
#include <QList>
#include <QMargins>

class QBoxLayout;
class QLayout;
class QWidget;

// The items one under another in a box of their own, without margins (null items are left out).
QWidget* widgetColumn(const QList<QWidget*>& items, int spacing = 0);
// The item at its own width in the middle of a box of its own, `margins` round it.
QWidget* centredBox(QWidget* item, QMargins margins = {});
// A see-through box laid out top to bottom (vertical) or left to right; its layout goes to *out.
QWidget* layoutBox(QBoxLayout** out, bool vertical, int spacing, QMargins margins = {});

// A widget leaving the page: out of the tree at once (so nothing finds it any more), deleted once
// the event that replaced it (a tap on it, perhaps) is over. Null is ignored.
void retireWidget(QWidget* w);
// Retires every widget of the layout and of the layouts inside it, and deletes their items; the
// layout itself stays, empty.
void clearLayout(QLayout* layout);
