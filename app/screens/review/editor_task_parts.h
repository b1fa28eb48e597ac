#pragma once
// Private pieces of the review pages: a clamped paragraph, the centred column, the editor list's
// hero card and badge, the task card and the story card of a task.
#include <QPainter>
#include <QWidget>
#include <cmath>
#include <functional>

#include "core/json.h"
#include "core/ui/paint_fx.h"
#include "widgets/line_clamped_text.h"
#include "widgets/review/review_ui.h"

// The review pages' clamped paragraph.
using EditorClampedText = LineClampedText;

// w centred with at most maxWidth, in a transparent holder filling the width.
QWidget* editorCentred(QWidget* w, int maxWidth);
// w inset 16 at the sides and `top` above, then centred with at most maxWidth: a row of a list.
QWidget* editorListRow(QWidget* w, int top, int maxWidth);
// A banner that scrolls inside at most maxHeight.
QWidget* editorBannerScroll(QWidget* banner, int maxHeight);

// The card of an empty list (named "emptyCard"): a large emoji, the serif title ("emptyTitle") and a
// muted hint, centred on glass.
QWidget* editorEmptyCard(const RvColors& c, const QString& emoji, const QString& title, const QString& hint);

// The hero of the task list on the editor tab's gradient: the number of waiting tasks.
QWidget* editorTasksHero(const RvColors& c, qint64 count);
// The small "EDITOR" badge of the list's header.
QWidget* editorBadge(const RvColors& c);
// One task of the list; a tap opens it. Shows the lock badge when `lockedByOther`.
QWidget* editorTaskCard(const RvColors& c, const Json& task, const QString& heading, bool lockedByOther,
                        std::function<void()> onTap);
// The detail page's story card: cover, title, genre line, figures and the stage pill.
QWidget* editorStoryCard(const RvColors& c, const Json& task, qint64 words, int lines);
