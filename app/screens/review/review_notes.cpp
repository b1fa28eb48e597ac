/*
 * Builds the notes at the top of the review workspace as two separate lists of widgets, which the
 * caller lays out in the order returned. Both functions read the episode JSON and the story's
 * stage through ReviewRules, and add a banner when its text or state calls for it. The banners are
 * made without a parent, so whoever places them takes them over.
 */
#include "screens/review/review_notes.h"

#include <QWidget>
#include <optional>

#include "screens/review/review_detail_parts.h"
#include "services/review_episode.h"
#include "widgets/review/rv_time.h"
#include "widgets/review/rv_timing_box.h"
#include "widgets/review/rv_widgets.h"

namespace review_detail {

QList<QWidget*> headerNotes(const RvColors& colors, const ReviewRules& r, const QString& nowBd,
                            const QString& timingTab) {
  QList<QWidget*> out;
  const Json& ep = r.ep;
  const std::optional<QString> now = nowBd;
  // The timing box comes first and has no condition, so this list is never empty.
  auto* timing = new RvTimingBox(colors, ep, timingTab, rvNowBd(now), false);
  timing->setObjectName(QStringLiteral("timingBox"));
  out << timing;
  if (const QString comment = textAt(ep, "episode_review_comment"); !comment.isEmpty()) {
    auto* b = new RvBanner(colors, QStringLiteral("সর্বশেষ মন্তব্য (লেখকও এটা দেখেছেন)"), comment, rvhue::amber,
                           QStringLiteral("💬"));
    b->setObjectName(QStringLiteral("commentBanner"));
    out << b;
  }
  // Either side's words bring the trail in; a note or reply of spaces alone counts as nothing.
  if (!textAt(ep, "last_revision_note").trimmed().isEmpty() ||
      !textAt(ep, "writer_reply").trimmed().isEmpty())
    out << revisionTrail(colors, ep);
  // The lock banners are for onlookers: a reviewer gets neither, and nobody does once the story is
  // no longer pending.
  const bool watcher = r._role() != QLatin1String("reviewer") && r._pendingNow();
  const QString stage = r._stage();
  // This lock is named outside the editor and CM stages, the edit lock below only in the editor
  // stage, so at most one of the two banners appears.
  if (const QString by = textAt(ep, "review_locked_by");
      watcher && !by.isEmpty() && stage != rv::kStageEditor && stage != rv::kStageCm) {
    auto* b = new RvBanner(colors, QStringLiteral("এখন রিভিউ চলছে"),
                           by + QStringLiteral(" এই গল্পটি রিভিউ করছেন।"), rvhue::orange, QStringLiteral("🔒"));
    b->setObjectName(QStringLiteral("reviewLockBanner"));
    out << b;
  }
  if (const QString by = textAt(ep, "edit_locked_by");
      watcher && !by.isEmpty() && stage == rv::kStageEditor) {
    auto* b = new RvBanner(colors, QStringLiteral("এখন এডিট চলছে"),
                           by + QStringLiteral(" এই গল্পটি এডিট করছেন।"), rvhue::teal, QStringLiteral("✎"));
    b->setObjectName(QStringLiteral("editLockBanner"));
    out << b;
  }
  return out;
}

QList<QWidget*> editorNotes(const RvColors& colors, const ReviewRules& r) {
  QList<QWidget*> out;
  const Json& ep = r.ep;
  const QString stage = r._stage();
  const QString message = textAt(ep, "editor_message");
  // This test and the next ask opposite things of the stage, so the two banners never stand
  // together.
  if (r._pendingNow() && stage == rv::kStageEditor) {
    auto* b = new RvBanner(
        colors,
        QStringLiteral(
            "🧑💻 এখন Editor-এর কাছে আছে — এডিট শেষ হলে "
            "এখানে "
            "জানা "
            "যাবে"),
        message, rvhue::teal, QStringLiteral("✎"));
    b->setObjectName(QStringLiteral("atEditorBanner"));
    out << b;
  }
  // The done flag counts only after the stage has left the editor; the same message then returns
  // under its own label.
  if (r._pendingNow() && stage != rv::kStageEditor && rv::flag(json::at(ep, "editor_done"))) {
    auto* b = new RvBanner(colors, QStringLiteral("Editor \"এডিট কমপ্লিট\" দিয়েছেন — লেখাটা আরেকবার দেখে নিন"),
                           message, rvhue::emerald, QStringLiteral("✓"), QStringLiteral("আপনার বার্তা ছিল:"));
    b->setObjectName(QStringLiteral("editorDoneBanner"));
    out << b;
  }
  // Tested apart from the two above, so it may follow one of them.
  if (r._editorStageAdmin() && !r._actionsBlocked()) {
    auto* b = new RvBanner(colors, QStringLiteral("Editor-এর কাজ চলছে"),
                           QStringLiteral("দরকার হলে আপনি নিজেই লেখাটা ঠিক করতে বা বাতিল করতে পারেন।"),
                           rvhue::teal, QStringLiteral("ℹ"));
    b->setObjectName(QStringLiteral("editorWorkBanner"));
    out << b;
  }
  return out;
}

}  // namespace review_detail
