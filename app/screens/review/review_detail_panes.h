#pragma once
// The review workspace's two bodies: side by side on a wide window (the manuscript's pane, a
// hairline, the information pane), one centred column on a narrow one. The page makes what stands
// in them; these lay it out and hand back the scroll areas whose place a rebuild keeps.
#include <QList>

#include "widgets/review/review_ui.h"

class QScrollArea;
class QWidget;

namespace review_detail {
struct Panes {
  QWidget* body = nullptr;
  QScrollArea* main = nullptr;   // the manuscript's pane, or the one column
  QScrollArea* right = nullptr;  // the information pane (wide only)
};
// `left` over the manuscript's pane, `right` in the information pane `rightWidth` wide.
Panes wideBody(const RvColors& colors, const QList<QWidget*>& left, const QList<QWidget*>& right,
               int rightWidth);
// `items` in one column at most `maxWidth` wide.
Panes narrowBody(const RvColors& colors, const QList<QWidget*>& items, int maxWidth);
}  // namespace review_detail
