// What the review workspace shows above its dock: the top bar, the hero, the notes at the head,
// the editor's notes, the manuscript, the tabs' content and the stored evaluation.
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "core/bn_text.h"
#include "core/ui/busy_arc.h"
#include "screens/review/review_detail_parts.h"
#include "screens/review/review_detail_screen.h"
#include "screens/review/story_lock_helper.h"
#include "services/review_episode.h"
#include "widgets/colour_label.h"
#include "widgets/community/social_summary_box.h"
#include "widgets/review/rv_time.h"
#include "widgets/review/rv_timing_box.h"
#include "widgets/review/rv_widgets.h"
#include "widgets/studio/story_info_card.h"
#include "widgets/studio/story_taxonomy.h"
#include "widgets/workflow/workflow_widgets.h"

namespace {
const QColor kReviewSlate = QColor::fromRgba(0xFF94A3B8);

QWidget* reviewHairline(const RvColors& c) {
  auto* line = new QWidget;
  line->setFixedHeight(1);
  line->setStyleSheet(QStringLiteral("background: %1;").arg(c.border().name(QColor::HexArgb)));
  return line;
}
}  // namespace

QWidget* ReviewDetailScreen::_topBar() {
  const QString status = rules()._status();
  const QString subtitle = status == rv::kApproved ? QStringLiteral("প্রকাশিত কন্টেন্ট ইন্সপেক্টর")
                           : status == rv::kRejected ? QStringLiteral("বাতিল হওয়া গল্প")
                                                     : QStringLiteral("রিভিউ ওয়ার্কস্পেস");
  QWidget* trailing = nullptr;
  if (status == rv::kApproved) {
    trailing = new RvTagPill(QStringLiteral("✓ লাইভ প্রকাশিত"), rvhue::emerald);
    trailing->setObjectName(QStringLiteral("liveTag"));
  } else if (_loaded && rules()._canEditInfoNow()) {
    trailing = new RvSmallGoldButton(
        QStringLiteral("✎ তথ্য সম্পাদনা"), [this] { _editStoryInfo(); }, true, colors_);
    trailing->setObjectName(QStringLiteral("editInfoButton"));
  }
  auto* bar = new RvHeaderRow(
      colors_, QStringLiteral("পর্যালোচনা"), subtitle, [this] { _close(); }, trailing);
  bar->setObjectName(QStringLiteral("topBar"));
  return bar;
}

QList<QWidget*> ReviewDetailScreen::_headerNotes() {
  QList<QWidget*> out;
  const ReviewRules r = rules();
  const std::optional<QString> now = _nowBd;
  auto* timing = new RvTimingBox(colors_, _ep, _timingTab(), rvNowBd(now), false);
  timing->setObjectName(QStringLiteral("timingBox"));
  out << timing;
  if (const QString comment = review_detail::text(_ep, "episode_review_comment"); !comment.isEmpty()) {
    auto* b = new RvBanner(colors_, QStringLiteral("সর্বশেষ মন্তব্য (লেখকও এটা দেখেছেন)"), comment, rvhue::amber,
                           QStringLiteral("💬"));
    b->setObjectName(QStringLiteral("commentBanner"));
    out << b;
  }
  if (!review_detail::text(_ep, "last_revision_note").trimmed().isEmpty() ||
      !review_detail::text(_ep, "writer_reply").trimmed().isEmpty())
    out << review_detail::revisionTrail(colors_, _ep);
  const bool watcher = r._role() != QLatin1String("reviewer") && r._pendingNow();
  const QString stage = r._stage();
  if (const QString by = review_detail::text(_ep, "review_locked_by");
      watcher && !by.isEmpty() && stage != rv::kStageEditor && stage != rv::kStageCm) {
    auto* b = new RvBanner(colors_, QStringLiteral("এখন রিভিউ চলছে"),
                           by + QStringLiteral(" এই গল্পটি রিভিউ করছেন।"), rvhue::orange, QStringLiteral("🔒"));
    b->setObjectName(QStringLiteral("reviewLockBanner"));
    out << b;
  }
  if (const QString by = review_detail::text(_ep, "edit_locked_by");
      watcher && !by.isEmpty() && stage == rv::kStageEditor) {
    auto* b = new RvBanner(colors_, QStringLiteral("এখন এডিট চলছে"),
                           by + QStringLiteral(" এই গল্পটি এডিট করছেন।"), rvhue::teal, QStringLiteral("✎"));
    b->setObjectName(QStringLiteral("editLockBanner"));
    out << b;
  }
  return out;
}

QList<QWidget*> ReviewDetailScreen::_editorNotes() {
  QList<QWidget*> out;
  const ReviewRules r = rules();
  const QString stage = r._stage();
  const QString message = review_detail::text(_ep, "editor_message");
  if (r._pendingNow() && stage == rv::kStageEditor) {
    auto* b = new RvBanner(
        colors_,
        QStringLiteral(
            "🧑💻 এখন Editor-এর কাছে আছে — এডিট শেষ হলে "
            "এখানে "
            "জানা "
            "যাবে"),
        message, rvhue::teal, QStringLiteral("✎"));
    b->setObjectName(QStringLiteral("atEditorBanner"));
    out << b;
  }
  if (r._pendingNow() && stage != rv::kStageEditor && rv::flag(json::at(_ep, "editor_done"))) {
    auto* b =
        new RvBanner(colors_, QStringLiteral("Editor \"এডিট কমপ্লিট\" দিয়েছেন — লেখাটা আরেকবার দেখে নিন"),
                     message, rvhue::emerald, QStringLiteral("✓"), QStringLiteral("আপনার বার্তা ছিল:"));
    b->setObjectName(QStringLiteral("editorDoneBanner"));
    out << b;
  }
  if (r._editorStageAdmin() && !r._actionsBlocked()) {
    auto* b = new RvBanner(colors_, QStringLiteral("Editor-এর কাজ চলছে"),
                           QStringLiteral("দরকার হলে আপনি নিজেই লেখাটা ঠিক করতে বা বাতিল করতে পারেন।"),
                           rvhue::teal, QStringLiteral("ℹ"));
    b->setObjectName(QStringLiteral("editorWorkBanner"));
    out << b;
  }
  return out;
}

QWidget* ReviewDetailScreen::_manuscript(int height) {
  auto* card = new RvBox(rvGlass(colors_));
  card->setObjectName(QStringLiteral("manuscript"));
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(14, 14, 14, 14);
  col->setSpacing(10);
  QWidget* edit = nullptr;
  const ReviewRules r = rules();
  if (r._canSelfEditNow() && !r._actionsBlocked()) {
    edit = new RvSmallGoldButton(
        QStringLiteral("✎ সরাসরি সম্পাদনা"), [this] { _selfEdit(); }, true, colors_);
    edit->setObjectName(QStringLiteral("selfEditButton"));
  }
  col->addWidget(new RvCardHead(colors_, QStringLiteral("গল্পের লেখা (লাইন নম্বরসহ)"), QString(), edit));
  col->addWidget(colourLabel(
      QStringLiteral("বক্সের ভেতরেই স্ক্রল করুন ↕️"),
      luxTextFont(12, 600), colors_.textMuted()));
  // One box per manuscript: a rebuild moves it with its scroll; only a changed text makes it anew.
  const QString text = review_detail::text(_ep, "content");
  if (!storyBox_ || text != storyText_) {
    delete storyBox_.data();
    storyBox_ = new RvNumberedStoryBox(colors_, text, height);
    storyBox_->setObjectName(QStringLiteral("storyBox"));
    storyText_ = text;
  } else {
    storyBox_->setColors(colors_);
  }
  storyBox_->setFixedHeight(height);
  col->addWidget(storyBox_);
  storyBox_->show();
  return card;
}

QList<QWidget*> ReviewDetailScreen::_tabContent(int manuscriptHeight) {
  QList<QWidget*> out;
  const ReviewRules r = rules();
  switch (shownTab()) {
    case 0:
      out << _manuscript(manuscriptHeight);
      if (_canWriteSocial()) out << summaryBox();
      break;
    case 1:
      out << new StoryInfoCard(colors_, _ep);
      if (!r._canApprove() && r._hasEvaluation() && r._stage() == rv::kStageCm) out << _evaluationCard();
      break;
    default:
      out << _cmTab();
      break;
  }
  return out;
}

QList<QWidget*> ReviewDetailScreen::_cmTab() {
  QList<QWidget*> out;
  if (rules()._hasEvaluation()) {
    out << _evaluationCard();
  } else {
    auto* b = new RvBanner(colors_, QStringLiteral("মূল্যায়ন সারাংশ আসেনি"),
                           QStringLiteral("Reviewer এই গল্পের স্কোর দেননি। ফ্রি হলে সরাসরি Approve করতে "
                                          "পারেন; একক বিক্রি হলে নিচের অনুমোদিত দাম থেকে বেছে নিন।"),
                           kReviewSlate, QStringLiteral("ℹ"));
    b->setObjectName(QStringLiteral("noEvaluationBanner"));
    out << b;
  }
  out << _pricingCard();
  return out;
}

QWidget* ReviewDetailScreen::_evalRow(const QString& label, const QString& value) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("evalRow"));
  row->setProperty("label", label);
  row->setProperty("value", value);
  auto* l = new QHBoxLayout(row);
  l->setContentsMargins(0, 2, 0, 2);
  l->setSpacing(12);
  l->addWidget(colourLabel(label, luxTextFont(12.5), colors_.textMuted()));
  l->addStretch(1);
  auto* v = colourLabel(value, luxTextFont(12.5, 800), colors_.text());
  v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  l->addWidget(v);
  return row;
}

QWidget* ReviewDetailScreen::_evaluationCard() {
  auto* card = new RvBox(rvGlass(colors_));
  card->setObjectName(QStringLiteral("evaluationCard"));
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(15, 15, 15, 15);
  col->setSpacing(6);
  const Json& storyLevel = json::at(_ep, "eval_story_level");
  const bool carried =
      (storyLevel.is_null() ? QStringLiteral("0") : textForm(storyLevel)) == QLatin1String("1");
  const QString title = carried ? QStringLiteral("মূল্যায়ন সারাংশ (পুরো গল্পের — প্রথমবার Reviewer যা দিয়েছেন)")
                                : QStringLiteral("মূল্যায়ন সারাংশ (Reviewer-এর পক্ষ থেকে)");
  auto* head = new RvCardHead(colors_, title, QStringLiteral("📋"));
  head->setObjectName(QStringLiteral("evaluationHead"));
  head->setProperty("title", title);
  col->addWidget(head);
  col->addWidget(_evalRow(QStringLiteral("Story"), review_detail::text(_ep, "story_title")));
  col->addWidget(_evalRow(QStringLiteral("Genre"), genreLine(_ep)));
  const auto q = _q();
  if (!q) {
    const std::pair<const char*, const char*> older[] = {{"Overall Quality", "overall_quality"},
                                                         {"Written Quality", "written_quality"},
                                                         {"Story / Plot", "story_plot"},
                                                         {"Originality", "originality"},
                                                         {"Reader Engagement", "reader_engagement"}};
    for (const auto& [label, key] : older) {
      const Json& v = json::at(_ep, key);
      col->addWidget(_evalRow(QString::fromLatin1(label),
                              v.is_null() ? QStringLiteral("—") : toBn(asText(v)) + QStringLiteral("/১০")));
    }
  } else {
    for (const Criterion& c : qualityCriteria()) {
      const double score = numOf(json::at(_ep, c.key)).value_or(0);
      col->addWidget(
          _evalRow(c.label, fmtScore(score, 1) + QStringLiteral("/১০  ×  ") + toBn(c.weightText())));
    }
    col->addWidget(reviewHairline(colors_));
    col->addWidget(
        _evalRow(QStringLiteral("Weighted Quality Score (Q)"), fmtScore(*q) + QStringLiteral("/১০")));
    const auto tier = _tier();
    if (tier && tier->name) col->addWidget(_evalRow(QStringLiteral("Level"), *tier->name));
    const bool single = rv::flag(json::at(_ep, "is_single_sale")) || _pricingType == rv::kModeSingle;
    if (rules()._canApprove() && tier && tier->price && single)
      col->addWidget(_evalRow(QStringLiteral("Preliminary Price"), tier->priceText()));
    col->addWidget(reviewHairline(colors_));
  }
  const Json& length = json::at(_ep, "eval_length_words");
  col->addWidget(_evalRow(QStringLiteral("Length"), length.is_null()
                                                        ? QStringLiteral("—")
                                                        : toBn(asText(length)) + QStringLiteral(" শব্দ")));
  col->addWidget(_evalRow(QStringLiteral("Paid Content"), rv::flag(json::at(_ep, "eval_paid_content"))
                                                              ? QStringLiteral("হ্যাঁ")
                                                              : QStringLiteral("না")));
  auto* note = new RvBox(rvInset(colors_));
  note->setObjectName(QStringLiteral("reviewerNote"));
  auto* nl = new QVBoxLayout(note);
  nl->setContentsMargins(12, 10, 12, 10);
  nl->setSpacing(6);
  nl->addWidget(colourLabel(QStringLiteral("📝 Reviewer Note"), luxTextFont(12, 700), colors_.textMuted()));
  nl->addWidget(colourLabel(review_detail::text(_ep, "eval_reviewer_note"), luxTextFont(13), colors_.text(),
                            {.wrap = true, .selectable = true}));
  col->addSpacing(6);
  col->addWidget(note);
  return card;
}

QWidget* ReviewDetailScreen::loadStateView() {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("loadState"));
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(0, 24, 0, 24);
  l->setSpacing(12);
  if (!_loadFailed) {
    auto* ring = new BusyArc(colors_.accent(), 3, 32);
    ring->setObjectName(QStringLiteral("loadRing"));
    l->addWidget(ring, 0, Qt::AlignCenter);
    return box;
  }
  auto* t = colourLabel(QStringLiteral("গল্প আনা যায়নি"), luxTextFont(14, 700), colors_.textSoft());
  t->setObjectName(QStringLiteral("loadFailedText"));
  l->addWidget(t, 0, Qt::AlignCenter);
  auto* retry = new RvSmallGoldButton(
      QStringLiteral("আবার চেষ্টা করুন"), [this] { _loadFull(); }, false, colors_);
  retry->setObjectName(QStringLiteral("retryButton"));
  l->addWidget(retry, 0, Qt::AlignCenter);
  return box;
}
