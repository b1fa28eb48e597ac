#pragma once
// Widgets that only hold others.
#include <QList>

class QWidget;

// A box that paints nothing of its own, for a layout of other widgets.
QWidget* clearBox();
// A column of `items` (a null item is left out) with `spacing` between them and no margins: in a
// plain widget, or in a clearBox when `clear`.
QWidget* columnOf(const QList<QWidget*>& items, int spacing = 0, bool clear = false);
// An empty clearBox `height` pixels high: a fixed gap in a column.
QWidget* clearGap(int height);
