#pragma once
// Plain boxes of widgets, and taking built widgets down again when a region is rebuilt.
#include <QList>
#include <QMargins>
#include <QString>

class QBoxLayout;
class QColor;
class QLayout;
class QScrollArea;
class QWidget;

// The item at its own width in the middle of a box of its own, `margins` round it.
QWidget* centredBox(QWidget* item, QMargins margins = {});
// A see-through box laid out top to bottom (vertical) or left to right; its layout goes to *out.
QWidget* layoutBox(QBoxLayout** out, bool vertical, int spacing, QMargins margins = {});
// A frameless scroll area whose content takes its width (no sideways bar); neither it nor its
// viewport paints a ground, so what stands under it shows through. `sheet` is added to its style
// sheet (its bars, say).
QScrollArea* seeThroughScroll(const QString& sheet = {}, QWidget* parent = nullptr);
// The widget fills its ground with `colour`: its palette's window colour, filled before it paints.
void fillGround(QWidget* w, const QColor& colour);

// A widget leaving the page: out of the tree at once (so nothing finds it any more), deleted once
// the event that replaced it (a tap on it, perhaps) is over. Null is ignored.
void retireWidget(QWidget* w);
// Retires every widget of the layout and of the layouts inside it, and deletes their items; the
// layout itself stays, empty.
void clearLayout(QLayout* layout);
