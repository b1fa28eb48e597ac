/*
 * Builds the widgets for one reader comment, and for the view without comments, from plain JSON
 * and a colour set. Nothing here keeps state: a card reads its comment once while it is built, and
 * a later change shows only when the caller builds a new card. Presses leave through the CardHooks
 * functions, so requests and the set of busy ids stay with the caller. One reply list decides the
 * waiting tag, the answer button's wording, the reply count and the amber border, which keeps
 * these four in agreement.
 */
#include "screens/audience/writer_story_comments_parts.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/json_fields.h"
#include "core/ui/layouts.h"
#include "core/bn_text.h"
#include "core/ui/icon.h"
#include "core/ui/paint.h"
#include "screens/audience/writer_comments_tab.h"
#include "screens/audience/writer_story_comments_screen.h"
#include "widgets/colour_label.h"
#include "widgets/elided_line.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/people/verified_badge.h"

namespace story_comments {

// The reply sheet counts through this function too, so an entry that is not an object counts in
// neither place.
QList<Json> replies(const Json& comment) { return objectsOf(json::at(comment, "replies")); }

// A flat text button with a Material icon before its label.
QPushButton* textButton(const LuxColors& c, const QString& icon, const QString& label, const QColor& ink) {
  QPixmap pm(18, 18);
  // A new QPixmap holds undefined pixels; without this fill they could show around the icon.
  pm.fill(Qt::transparent);
  {
    // The painter has a block of its own so that it has ended before the pixmap is copied into the
    // icon.
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    drawIcon(p, QRectF(0, 0, 18, 18), icon, ink, 18);
  }
  auto* b = new QPushButton(QIcon(pm), label);
  b->setCursor(Qt::PointingHandCursor);
  b->setFlat(true);
  b->setFont(luxTextFont(13, 700));
  // The disabled colour is for the cards, which turn their buttons off while a request for them
  // runs. HexArgb writes the alpha first, the order a Qt style sheet reads.
  b->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;padding:6px 8px}"
                                  "QPushButton:disabled{color:%2}")
                       .arg(ink.name(QColor::HexArgb), c.textMuted().name(QColor::HexArgb)));
  return b;
}

// A small tinted tag.
QLabel* tag(const QString& text, const QColor& colour) {
  QLabel* l = colourLabel(text, luxTextFont(11, 800), colour);
  // setStyleSheet replaces the whole sheet, so the label's own style is read back and extended;
  // set alone, this part would lose what colourLabel had put there.
  l->setStyleSheet(l->styleSheet() + QStringLiteral(";background:%1;border:1px solid %2;border-radius:9px;"
                                                    "padding:1px 8px")
                                         .arg(withAlphaPct(colour, 14).name(QColor::HexArgb),
                                              withAlphaPct(colour, 40).name(QColor::HexArgb)));
  return l;
}

QWidget* empty(const LuxColors& c, bool only) {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("commentsEmpty"));
  w->setAttribute(Qt::WA_TranslucentBackground);
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(24, 70, 24, 24);
  l->setSpacing(10);
  auto* emoji = colourLabel(only ? QStringLiteral("🎉") : QStringLiteral("🌙"), luxTextFont(52), c.text());
  emoji->setAlignment(Qt::AlignCenter);
  // CommentsFloat fixes its size from the label's size hint in its constructor, so the emoji must
  // have its text and font before it is wrapped.
  auto* fl = new CommentsFloat(emoji);
  fl->setObjectName(QStringLiteral("emptyFloat"));
  l->addWidget(fl, 0, Qt::AlignHCenter);
  auto* title = colourLabel(
      only ? QStringLiteral("সব মন্তব্যের উত্তর দেওয়া হয়ে গেছে") : QStringLiteral("এখনো কোনো মন্তব্য নেই"),
      luxSerif(c.text(), 19, {.weight = 800}).font(), c.text(), true);
  title->setObjectName(QStringLiteral("emptyTitle"));
  title->setAlignment(Qt::AlignCenter);
  l->addWidget(title);
  auto* line = colourLabel(only ? QStringLiteral("পাঠকেরা আপনার উত্তর পেয়ে খুশি 💜")
                                : QStringLiteral("পাঠকের প্রথম মন্তব্য এলেই এখানে দেখাবে"),
                           luxTextFont(13), c.textMuted(), true);
  line->setAlignment(Qt::AlignCenter);
  l->addWidget(line);
  // Takes the spare height, which keeps the block at its top margin of 70 in a tall view.
  l->addStretch(1);
  return w;
}

// Fills `inner` from top to bottom, then wraps it in the glass at the end. The hooks are called
// without a check for empty, so the caller must set all three.
QWidget* card(const LuxColors& c, const Json& comment, const QSet<qint64>& busyIds, const CardHooks& hooks) {
  const QString name = textAt(comment, "name");
  // The namespace is needed: the local `replies` already hides the function inside its own
  // initializer. The same holds for `tag` further down.
  const QList<Json> replies = story_comments::replies(comment);
  const qint64 rating = asInt(json::at(comment, "rating"));
  const qint64 id = asInt(json::at(comment, "id"));
  // Comment ids and reply ids share one set, and each part looks up its own. With {9} in the set,
  // where 9 is a reply of comment 7, only that reply's delete button is off; card 7 stays bright
  // and usable.
  const bool busy = busyIds.contains(id);

  QBoxLayout* l = nullptr;
  auto* inner = layoutBox(&l, true, 10);

  // Head row.
  auto* head = new QHBoxLayout;
  head->setSpacing(10);
  head->addWidget(WriterStoryCommentsScreen::_avatar(c, textAt(comment, "avatar"), name, 40), 0,
                  Qt::AlignTop);
  auto* who = new QVBoxLayout;
  who->setSpacing(2);
  auto* nameRow = new QHBoxLayout;
  nameRow->setSpacing(4);
  // The name takes its own width, so the badge sits right after it; a long one ends in an ellipsis.
  // (An ignored width beside the row's stretch would get none and show nothing.)
  auto* n = new ElidedLine(name, luxTextFont(14, 800), c.text(), LineFit{.across = QSizePolicy::Preferred});
  n->setObjectName(QStringLiteral("commentName"));
  nameRow->addWidget(n, 0, Qt::AlignVCenter);
  const Json& verified = json::at(comment, "verified");
  if (isTrue(verified)) {
    auto* badge = new VerifiedBadge(14, false);
    badge->setObjectName(QStringLiteral("verifiedBadge"));
    nameRow->addWidget(badge, 0, Qt::AlignVCenter);
  }
  nameRow->addStretch(1);
  who->addLayout(nameRow);
  auto* meta = new QHBoxLayout;
  meta->setSpacing(8);
  // A rating of 0 or less gets no stars at all rather than a row of empty ones.
  if (rating > 0) {
    auto* stars = new LuxStars(double(rating), 13, kAmber);
    stars->setObjectName(QStringLiteral("commentStars"));
    meta->addWidget(stars);
  }
  auto* ago =
      colourLabel(WriterCommentsTab::_ago(json::at(comment, "created_at")), luxTextFont(11.5), c.textMuted());
  ago->setObjectName(QStringLiteral("commentAgo"));
  meta->addWidget(ago);
  meta->addStretch(1);
  who->addLayout(meta);
  // The stretch lets the name column take the free width, which pushes the waiting tag to the
  // right edge.
  head->addLayout(who, 1);
  if (replies.isEmpty()) {
    auto* tag = story_comments::tag(QStringLiteral("উত্তর বাকি"), kAmber);
    tag->setObjectName(QStringLiteral("waitingTag"));
    head->addWidget(tag, 0, Qt::AlignTop);
  }
  l->addLayout(head);
  l->addWidget(colourLabel(textAt(comment, "text"), luxTextFont(13.5), c.text(),
                           {.wrap = true, .name = "commentText", .selectable = true}));

  // The writer's replies.
  for (const Json& r : replies) {
    const qint64 rid = asInt(json::at(r, "id"));
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("replyBlock"));
    block->setProperty("replyId", rid);
    // The selector names this one widget; a bare rule would pass the background and the left
    // border on to the labels inside.
    block->setStyleSheet(QStringLiteral("QWidget#replyBlock{background:%1;border-left:3px solid %2;"
                                        "border-radius:10px}")
                             .arg(withAlphaPct(c.accent(), 8).name(QColor::HexArgb),
                                  withAlphaPct(c.accent(), 55).name(QColor::HexArgb)));
    block->setAttribute(Qt::WA_StyledBackground);
    auto* bl = new QHBoxLayout(block);
    bl->setContentsMargins(12, 8, 6, 8);
    auto* bt = new QVBoxLayout;
    bt->setSpacing(3);
    bt->addWidget(colourLabel(QStringLiteral("✍️ আপনার উত্তর · ") +
                                  WriterCommentsTab::_ago(json::at(r, "created_at")),
                              luxTextFont(11.5, 700), c.accentText()));
    bt->addWidget(colourLabel(textAt(r, "text"), luxTextFont(13), c.text(),
                              {.wrap = true, .name = "replyText", .selectable = true}));
    bl->addLayout(bt, 1);
    // Hook and id are captured by value, because the press comes long after this call: `hooks` may
    // be a temporary of the caller, and `r` ends with its turn of the loop.
    auto* del = new LuxIconButton(c, QStringLiteral("delete_outline"),
                                  [deleteReply = hooks.deleteReply, rid]() { deleteReply(rid); },
                                  {.tooltip = QStringLiteral("উত্তর মুছুন"), .size = 34});
    del->setObjectName(QStringLiteral("deleteReply"));
    // Looked up by the reply's own id, so the other replies of the comment can still be deleted
    // meanwhile.
    del->setEnabled(!busyIds.contains(rid));
    bl->addWidget(del, 0, Qt::AlignTop);
    auto* indent = new QHBoxLayout;
    indent->setContentsMargins(24, 0, 0, 0);
    indent->addWidget(block);
    l->addLayout(indent);
  }

  // Actions.
  auto* actions = new QHBoxLayout;
  actions->setSpacing(6);
  // `comment` is only a reference into the caller's data. The answer button needs the whole object
  // later, for the sheet it opens, so a copy goes with it.
  const Json kept = comment;
  auto* answer =
      replies.isEmpty()
          ? textButton(c, QStringLiteral("reply"), QStringLiteral("উত্তর দিন"), c.accentText())
          : textButton(c, QStringLiteral("add_comment"), QStringLiteral("আরেকটি উত্তর"), c.accentText());
  answer->setObjectName(QStringLiteral("replyButton"));
  answer->setEnabled(!busy);
  QObject::connect(answer, &QPushButton::clicked, hooks.context,
                   [reply = hooks.reply, kept]() { reply(kept); });
  actions->addWidget(answer);
  // With no reply the waiting tag speaks, and a single reply shows just its block; the count
  // starts at two.
  if (replies.size() >= 2) {
    auto* count = colourLabel(luxBn(qint64(replies.size())) + QStringLiteral("টি উত্তর"), luxTextFont(12),
                              c.textMuted());
    count->setObjectName(QStringLiteral("replyCount"));
    actions->addWidget(count);
  }
  actions->addStretch(1);
  auto* remove =
      textButton(c, QStringLiteral("delete_outline"), QStringLiteral("মুছুন"), QColor::fromRgba(0xFFFF6B7A));
  remove->setObjectName(QStringLiteral("deleteComment"));
  remove->setEnabled(!busy);
  const QString whoName = name.isEmpty() ? QStringLiteral("পাঠক") : name;
  QObject::connect(remove, &QPushButton::clicked, hooks.context,
                   [deleteComment = hooks.deleteComment, id, whoName]() { deleteComment(id, whoName); });
  actions->addWidget(remove);
  l->addLayout(actions);

  LuxGlassOptions o{.padding = QMargins(16, 14, 14, 10), .radius = 22};
  // The amber edge repeats the waiting tag's signal and goes by the same test.
  if (replies.isEmpty()) o.borderColor = withAlphaPct(kAmber, 45);
  auto* card = new LuxGlass(c, inner, o);
  card->setObjectName(QStringLiteral("commentCard"));
  card->setProperty("commentId", id);
  card->setProperty("busy", busy);
  // Only the look changes here; the answer and delete buttons were disabled above. The effect sits
  // on the content and not on the glass, so the card's frame keeps its full strength.
  if (busy) {
    auto* dim = new QGraphicsOpacityEffect(inner);
    dim->setOpacity(0.45);
    inner->setGraphicsEffect(dim);
  }
  return card;
}

}  // namespace story_comments
