#pragma once
// The comment cards of the writer's story comments page and what they share with the page: the
// card (head, text, the writer's replies, the answer and delete actions), the empty view, and the
// small text helpers, tag and text button. The page (writer_story_comments_screen) pages the
// comments, runs the answers and deletions and lays the cards out.
#include <QColor>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>

#include "core/json.h"
#include "widgets/lux/lux_ui.h"

class QLabel;
class QObject;
class QPushButton;
class QWidget;

namespace story_comments {

inline const QColor kAmber = QColor::fromRgba(0xFFF5A524);

// The replies of a comment that are objects, in order.
QList<Json> replies(const Json& comment);
// A flat text button with a Material icon before its label.
QPushButton* textButton(const LuxColors& c, const QString& icon, const QString& label, const QColor& ink);
// A small tinted tag.
QLabel* tag(const QString& text, const QColor& colour);

struct CardHooks {
  QObject* context = nullptr;  // the buttons' connections live while it does
  std::function<void(qint64 replyId)> deleteReply{};
  std::function<void(const Json& comment)> reply{};
  std::function<void(qint64 commentId, const QString& who)> deleteComment{};
};

// One comment's card (named "commentCard"); a comment whose id is busy shows dimmed, its actions off.
QWidget* card(const LuxColors& c, const Json& comment, const QSet<qint64>& busyIds, const CardHooks& hooks);
// The view of no comments (all of them, or none waiting when only the unanswered show).
QWidget* empty(const LuxColors& c, bool only);

}  // namespace story_comments
