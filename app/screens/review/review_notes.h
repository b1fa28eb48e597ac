#pragma once
// The notes at the head of the review workspace: the timing box, the last comment, the revision
// trail and who holds the story's locks; and the notes about the editor's part.
#include <QList>
#include <QString>

#include "screens/review/review_detail_rules.h"
#include "widgets/review/review_ui.h"

class QWidget;

namespace review_detail {
// The timing box (on the timing tab named) and the banners above the manuscript.
QList<QWidget*> headerNotes(const RvColors& colors, const ReviewRules& rules, const QString& nowBd,
                            const QString& timingTab);
// The banners about the editor: at work now, done, or what an admin may do meanwhile.
QList<QWidget*> editorNotes(const RvColors& colors, const ReviewRules& rules);
}  // namespace review_detail
