#pragma once
// The home's building blocks every section uses: the sideways shelf, the padded column, the
// muted empty line and the loading shelf of four card shapes.
#include <QList>
#include <QString>

#include "widgets/lux/lux_ui.h"

class QColor;
class QWidget;

namespace home_parts {

// A horizontal row that scrolls sideways (wheel or drag of its bar) inside the vertical list.
QWidget* shelf(const QList<QWidget*>& items, int height, const QColor& handle, int spacing = 14);
// A column with outer side margins and a bottom space; null parts are left out.
QWidget* block(QList<QWidget*> parts, int bottom, int side = 0);
// A muted wrapped line in place of a section's cards.
QWidget* emptyLine(const LuxColors& colors, const QString& text);
// Four card-shaped placeholders on a shelf while a feed loads.
QWidget* skeletonRow(const LuxColors& colors);

}  // namespace home_parts
