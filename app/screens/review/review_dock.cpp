/*
 * Builds the strip of actions under a review page from the rules alone. One chain of cases, tested
 * in order, picks the content: a lost lock, a wait for the editor, a wait for the content manager,
 * an approved episode seen by an approver, and otherwise whichever buttons the rules allow. Each
 * button runs a callback from DockActions, so nothing here changes the episode. When the last case
 * yields no button, a box of zero height is returned, and the caller can add the result to its
 * layout without a check.
 */
#include "screens/review/review_dock.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QList>
#include <QVBoxLayout>

#include "core/ui/max_width_column.h"
#include "services/review_episode.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/review/rv_widgets.h"

namespace review_detail {

namespace {
// A coloured bar beside a title and a wrapping text, used where the user can only wait and gets no
// button.
QWidget* dockNote(const RvColors& colors, const QString& title, const QString& text, const QColor& accent) {
  auto* note = new QWidget;
  note->setObjectName(QStringLiteral("dockNote"));
  auto* row = new QHBoxLayout(note);
  row->setContentsMargins(4, 2, 4, 2);
  row->setSpacing(12);
  auto* bar = new LuxTintBox(accent, QColor(), 2);
  bar->setFixedSize(4, 34);
  row->addWidget(bar, 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* t = colourLabel(title, luxTextFont(12.8, 800), rvInk(accent));
  t->setObjectName(QStringLiteral("dockNoteTitle"));
  texts->addWidget(t);
  texts->addWidget(colourLabel(text, luxTextFont(11.8), colors.textMuted(), true));
  row->addLayout(texts, 1);
  return note;
}
}  // namespace

// The order of the cases matters. A lost lock comes first and hides every other action, but only
// for a non-approver; an approver goes on to the ordinary buttons. The two waiting notes need a
// pending episode, so an approved one seen by a non-approver reaches the last case, where the
// rules decide what is left.
QWidget* dock(const RvColors& colors, const ReviewRules& r, const DockActions& actions) {
  const bool approver = r._canApprove();
  const bool pending = r._pendingNow();
  const QString stage = r._stage();
  auto* panel = new RvBox(rvDockDecoration(colors));
  panel->setObjectName(QStringLiteral("dock"));
  auto* col = new QVBoxLayout(panel);
  col->setContentsMargins(10, 10, 10, 10);
  col->setSpacing(0);
  auto button = [&colors](const QString& label, const QString& emoji, RvTone tone,
                          std::function<void()> action, const char* name, bool compact = false) {
    auto* b = new RvDockButton(colors, label, emoji, tone, std::move(action), compact);
    b->setObjectName(QString::fromLatin1(name));
    return b;
  };
  // Stays true for the first four cases, which always put something in the panel; only the last
  // case works it out.
  bool any = true;
  if (r.lockLost && !approver) {
    auto* tag = new RvTagPill(QStringLiteral("🔒 গল্পটি এখন অন্য রিভিউয়ারের কাছে"), rvhue::orange, false);
    tag->setObjectName(QStringLiteral("lockLostTag"));
    col->addWidget(tag, 0, Qt::AlignLeft);
    col->addSpacing(8);
    auto* text =
        colourLabel(QStringLiteral("আপনি অনেকক্ষণ নিষ্ক্রিয় ছিলেন, তাই অন্যজন গল্পটি রিভিউ করছেন। এখান থেকে ফিরে "
                                   "গিয়ে অন্য গল্প বেছে নিন।"),
                    luxTextFont(12.5), colors.textSoft(), true);
    text->setObjectName(QStringLiteral("lockLostText"));
    col->addWidget(text);
    col->addSpacing(10);
    col->addWidget(
        button(QStringLiteral("← তালিকায় ফিরে যান"), QString(), RvTone::gold, actions.back, "dockBack"));
  } else if (pending && !approver && stage == rv::kStageEditor) {
    col->addWidget(dockNote(colors, QStringLiteral("অপেক্ষা করুন"),
                            QStringLiteral("Editor এডিট শেষ করলে গল্পটি আবার আপনার কাছে ফিরে আসবে।"),
                            QColor::fromRgba(0xFF3FD6C6)));
  } else if (pending && !approver && stage == rv::kStageCm) {
    col->addWidget(
        dockNote(colors, QStringLiteral("Content Manager-এর অপেক্ষায়"),
                 QStringLiteral("আপনার মূল্যায়ন সারাংশ পাঠানো হয়েছে। Approve করবেন Content Manager।"),
                 QColor::fromRgba(0xFFFFB547)));
  } else if (r._status() == rv::kApproved && approver) {
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    // Edit and reject are each optional, while delete is always there. Without edit, the reject
    // button takes the free width and its label has room to mention the reason; with edit, it
    // keeps its own width.
    const bool edit = r._canEditInfoNow();
    if (edit) {
      row->addWidget(button(QStringLiteral("গল্পের তথ্য সম্পাদনা"), QStringLiteral("🛠️"),
                            RvTone::goldOutline, actions.editInfo, "dockEditInfo"),
                     1);
      row->addSpacing(8);
    }
    if (r._canRejectNow()) {
      row->addWidget(button(edit ? QStringLiteral("বাতিল করুন") : QStringLiteral("বাতিল করুন (কারণসহ)"),
                            QStringLiteral("✕"), RvTone::amber, actions.reject, "rejectButton"),
                     edit ? 0 : 1);
      row->addSpacing(8);
    }
    auto* del = button(QString(), QStringLiteral("🗑"), RvTone::rose, actions.deleteStory, "deleteButton");
    del->setFixedWidth(46);
    row->addWidget(del);
    col->addLayout(row);
  } else {
    // Approve and final review share the upper row at equal width. The list is filled before a row
    // is made, so that no empty row or spacing is added when neither is allowed.
    QList<QWidget*> main;
    if (r._canApproveNow())
      main << button(QStringLiteral("Approve করুন"), QStringLiteral("✅"), RvTone::emerald, actions.approve,
                     "approveButton");
    if (r._canFinalNow())
      main << button(QStringLiteral("ফাইনাল রিভিউ → Manager"), QString(), RvTone::gold, actions.finalReview,
                     "finalButton");
    if (!main.isEmpty()) {
      auto* row = new QHBoxLayout;
      row->setSpacing(10);
      for (QWidget* b : main) row->addWidget(b, 1);
      col->addLayout(row);
    }
    // The lower row holds sending to edit and rejecting. Reject uses the same object name and
    // callback as in the approved case, and only one of the two is ever built.
    QList<QWidget*> secondary;
    if (r._reviewerSet())
      secondary << button(QStringLiteral("এডিটে পাঠান"), QStringLiteral("📝"), RvTone::sky, actions.send,
                          "sendButton", true);
    if (r._canRejectNow())
      secondary << button(QStringLiteral("বাতিল করুন"), QStringLiteral("✕"), RvTone::rose, actions.reject,
                          "rejectButton", true);
    // The same rule that adds the send button also adds the menu, so a menu standing alone means
    // an approver who can neither send nor reject.
    const bool menu = r._reviewerSet() || approver;
    if (!secondary.isEmpty() || menu) {
      if (!main.isEmpty()) col->addSpacing(8);
      auto* row = new QHBoxLayout;
      row->setSpacing(8);
      for (QWidget* b : secondary) row->addWidget(b, 1);
      // Beside other buttons the menu shrinks to three dots at a width of 48; alone it gets a
      // written label and the full row.
      if (menu) {
        if (!secondary.isEmpty()) {
          auto* more =
              button(QStringLiteral("•••"), QString(), RvTone::neutral, actions.more, "moreButton", true);
          more->setFixedWidth(48);
          row->addWidget(more);
        } else {
          row->addWidget(button(QStringLiteral("আরও কাজ"), QStringLiteral("•••"), RvTone::neutral,
                                actions.more, "moreButton", true),
                         1);
        }
      }
      col->addLayout(row);
    }
    // Tells an approver that the evaluation is absent and approval is still possible. It needs all
    // three conditions: approval allowed, no evaluation on the row and an episode still pending.
    if (r._canApproveNow() && !r._hasEvaluation() && pending) {
      col->addSpacing(7);
      auto* hint = colourLabel(
          QStringLiteral("ℹ️ এই গল্পের মূল্যায়ন সারাংশ "
                         "আসেনি "
                         "— "
                         "চাইলে "
                         "সরাসরিও "
                         "Approve "
                         "করতে পারবেন।"),
          luxTextFont(10.5), colors.textMuted(), true);
      hint->setObjectName(QStringLiteral("approveHint"));
      hint->setAlignment(Qt::AlignCenter);
      col->addWidget(hint);
    }
    // A menu alone is enough to keep the dock.
    any = !main.isEmpty() || !secondary.isEmpty() || menu;
  }
  auto* holder = new QWidget;
  holder->setAttribute(Qt::WA_TranslucentBackground);
  if (!any) {
    // The panel has no parent at this point, so no other object would delete it.
    delete panel;
    holder->setFixedHeight(0);
    return holder;
  }
  // Puts the panel in the holder, centred and at most 760 wide, so that it does not stretch across
  // a wide window.
  centredRow(panel, 760, QMargins(12, 4, 12, 10), {}, holder, kSidesShareRoom);
  return holder;
}

}  // namespace review_detail
