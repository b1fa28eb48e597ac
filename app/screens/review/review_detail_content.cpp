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
#include "screens/review/review_detail_actions.h"
#include "screens/review/review_detail_parts.h"
#include "screens/review/review_detail_pricing.h"
#include "screens/review/review_detail_screen.h"
#include "screens/review/review_evaluation_card.h"
#include "screens/review/review_notes.h"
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
// Supplies the page's blocks as member functions that read the row and the rules anew at each
// call, so a rebuild shows the current state. _tabContent picks the blocks for the shown tab, most
// of the drawing is left to review_detail functions and widget classes, and everything about price
// comes from the pricing object behind pricing_. Cards are made new each time, but the numbered
// story box is kept in storyBox_ beside the text it was built from in storyText_, and moves from
// card to card.
const QColor kReviewSlate = QColor::fromRgba(0xFF94A3B8);
}  // namespace

// The edit button needs both the rule and a loaded episode. The callbacks run later, on a click,
// and drop the task editStoryInfo returns: a QCoro task starts at once and needs no awaiting here.
QWidget* ReviewDetailScreen::_topBar() {
  return review_detail::topBar(
      colors_, rules()._status(), _loaded && rules()._canEditInfoNow(),
      {.editInfo = [this] { actions_->editStoryInfo(); }, .close = [this] { _close(); }});
}

QList<QWidget*> ReviewDetailScreen::_headerNotes() {
  return review_detail::headerNotes(colors_, rules(), _nowBd, _timingTab());
}

QList<QWidget*> ReviewDetailScreen::_editorNotes() { return review_detail::editorNotes(colors_, rules()); }

QWidget* ReviewDetailScreen::_manuscript(int height) {
  auto* card = new RvBox(rvGlass(colors_));
  card->setObjectName(QStringLiteral("manuscript"));
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(14, 14, 14, 14);
  col->setSpacing(10);
  QWidget* edit = nullptr;
  const ReviewRules r = rules();
  // edit stays null when editing is not allowed or the actions are blocked, for example for a
  // reviewer whose lock is lost, and the card head is then built without a button.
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
  const QString text = textAt(_ep, "content");
  // A null storyBox_ takes the same path as a changed text, since deleting a null pointer does
  // nothing. storyText_ must be updated together with the box, or the next rebuild would compare
  // against the wrong text.
  if (!storyBox_ || text != storyText_) {
    delete storyBox_.data();
    storyBox_ = new RvNumberedStoryBox(colors_, text, height);
    storyBox_->setObjectName(QStringLiteral("storyBox"));
    storyText_ = text;
  } else {
    // The kept box still has the colours of the build that made it.
    storyBox_->setColors(colors_);
  }
  storyBox_->setFixedHeight(height);
  // The layout belongs to the new card, so this also takes the box out of the card before it. If
  // that older card were destroyed first, the box would go with it as its child and its scroll
  // would be lost.
  col->addWidget(storyBox_);
  // Changing a widget's parent hides it, so a moved box has to be shown again.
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
      // Without approval rights the evaluation appears here, and only at the rv::kStageCm stage.
      // An approver gets no copy on this tab, as _cmTab shows the card whatever the role.
      if (!r._canApprove() && r._hasEvaluation() && r._stage() == rv::kStageCm) out << _evaluationCard();
      break;
    default:
      out << _cmTab();
      break;
  }
  return out;
}

// The pricing card follows in both cases; a missing evaluation just puts the banner in the
// evaluation card's place.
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
  out << pricing_->_pricingCard();
  return out;
}

// Passes the mode chosen on the pricing card, not the one saved in the row, so this card has to be
// rebuilt when the choice changes. The Q and the tier may both be empty.
QWidget* ReviewDetailScreen::_evaluationCard() {
  return review_detail::evaluationCard(colors_, _ep,
                                       {.q = pricing_->_q(),
                                        .tier = pricing_->_tier(),
                                        .pricingType = pricing_->pricingType(),
                                        .approver = rules()._canApprove()});
}

QWidget* ReviewDetailScreen::loadStateView() {
  return review_detail::loadState(colors_, _loadFailed, [this] { _loadFull(); });
}
