#pragma once
// Taking built widgets down again when a region is rebuilt.
class QLayout;
class QWidget;

// A widget leaving the page: out of the tree at once (so nothing finds it any more), deleted once
// the event that replaced it (a tap on it, perhaps) is over. Null is ignored.
void retireWidget(QWidget* w);
// Retires every widget of the layout and of the layouts inside it, and deletes their items; the
// layout itself stays, empty.
void clearLayout(QLayout* layout);
