/*
 * Draws the reviewer's evaluation of an episode as a read-only card of label and value rows. The
 * row supplies the scores, length, paid flag and note, while the view supplies the weighted score,
 * the tier, the pricing type and whether the user is an approver. Whether the view holds a
 * weighted score decides which set of criteria is listed; the title, genre, length, paid content
 * and note appear in both forms.
 */
#include "screens/review/review_evaluation_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <utility>

#include "core/bn_text.h"
#include "screens/review/review_detail_parts.h"
#include "services/review_episode.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_ui.h"
#include "widgets/review/rv_widgets.h"
#include "widgets/studio/story_taxonomy.h"

namespace review_detail {

namespace {

// The label and value are also stored as properties, so a row's content can be read from the
// widget without searching its labels.
QWidget* evalRow(const RvColors& colors, const QString& label, const QString& value) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("evalRow"));
  row->setProperty("label", label);
  row->setProperty("value", value);
  auto* l = new QHBoxLayout(row);
  l->setContentsMargins(0, 2, 0, 2);
  l->setSpacing(12);
  l->addWidget(colourLabel(label, luxTextFont(12.5), colors.textMuted()));
  l->addStretch(1);
  auto* v = colourLabel(value, luxTextFont(12.5, 800), colors.text());
  v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  l->addWidget(v);
  return row;
}
}  // namespace

QWidget* evaluationCard(const RvColors& colors, const Json& ep, const EvaluationView& view) {
  auto* card = new RvBox(rvGlass(colors));
  card->setObjectName(QStringLiteral("evaluationCard"));
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(15, 15, 15, 15);
  col->setSpacing(6);
  const Json& storyLevel = json::at(ep, "eval_story_level");
  // A null flag counts as "0", so only a text form of exactly "1" gives the heading that says the
  // evaluation covers the whole story.
  const bool carried =
      (storyLevel.is_null() ? QStringLiteral("0") : textForm(storyLevel)) == QLatin1String("1");
  const QString title = carried ? QStringLiteral("মূল্যায়ন সারাংশ (পুরো গল্পের — প্রথমবার Reviewer যা দিয়েছেন)")
                                : QStringLiteral("মূল্যায়ন সারাংশ (Reviewer-এর পক্ষ থেকে)");
  auto* head = new RvCardHead(colors, title, QStringLiteral("📋"));
  head->setObjectName(QStringLiteral("evaluationHead"));
  head->setProperty("title", title);
  col->addWidget(head);
  col->addWidget(evalRow(colors, QStringLiteral("Story"), textAt(ep, "story_title")));
  col->addWidget(evalRow(colors, QStringLiteral("Genre"), genreLine(ep)));
  const auto& q = view.q;
  // Without a weighted score, five fixed fields are listed. A null one shows a dash, while a score
  // of 0 is a real value and shows as 0 out of 10.
  if (!q) {
    const std::pair<const char*, const char*> older[] = {{"Overall Quality", "overall_quality"},
                                                         {"Written Quality", "written_quality"},
                                                         {"Story / Plot", "story_plot"},
                                                         {"Originality", "originality"},
                                                         {"Reader Engagement", "reader_engagement"}};
    for (const auto& [label, key] : older) {
      const Json& v = json::at(ep, key);
      col->addWidget(evalRow(colors, QString::fromLatin1(label),
                             v.is_null() ? QStringLiteral("—") : toBn(asText(v)) + QStringLiteral("/১০")));
    }
  } else {
    for (const Criterion& c : qualityCriteria()) {
      // Here a score that is absent or not a number is shown as 0, unlike the dash in the other
      // form. Each row pairs the score, formatted with 1 passed to fmtScore, with the weight of
      // its criterion.
      const double score = numOf(json::at(ep, c.key)).value_or(0);
      col->addWidget(
          evalRow(colors, c.label, fmtScore(score, 1) + QStringLiteral("/১০  ×  ") + toBn(c.weightText())));
    }
    col->addWidget(rvHairline(colors));
    col->addWidget(
        evalRow(colors, QStringLiteral("Weighted Quality Score (Q)"), fmtScore(*q) + QStringLiteral("/১০")));
    const auto& tier = view.tier;
    // The level needs a tier that has a name; a tier without one adds no row.
    if (tier && tier->name) col->addWidget(evalRow(colors, QStringLiteral("Level"), *tier->name));
    // Either source is enough: the row's own flag, or the pricing type in the view, so the price
    // can show even when the row is not flagged as a single sale.
    const bool single = rv::flag(json::at(ep, "is_single_sale")) || view.pricingType == rv::kModeSingle;
    // The price appears only for an approver, with a tier that has a price, on a single sale. A
    // reviewer who opens the same evaluation sees the score and level without it.
    if (view.approver && tier && tier->price && single)
      col->addWidget(evalRow(colors, QStringLiteral("Preliminary Price"), tier->priceText()));
    col->addWidget(rvHairline(colors));
  }
  const Json& length = json::at(ep, "eval_length_words");
  col->addWidget(
      evalRow(colors, QStringLiteral("Length"),
              length.is_null() ? QStringLiteral("—") : toBn(asText(length)) + QStringLiteral(" শব্দ")));
  col->addWidget(
      evalRow(colors, QStringLiteral("Paid Content"),
              rv::flag(json::at(ep, "eval_paid_content")) ? QStringLiteral("হ্যাঁ") : QStringLiteral("না")));
  auto* note = new RvBox(rvInset(colors));
  note->setObjectName(QStringLiteral("reviewerNote"));
  auto* nl = new QVBoxLayout(note);
  nl->setContentsMargins(12, 10, 12, 10);
  nl->setSpacing(6);
  nl->addWidget(colourLabel(QStringLiteral("📝 Reviewer Note"), luxTextFont(12, 700), colors.textMuted()));
  // The note wraps, because its length is not limited here, and can be selected for copying.
  nl->addWidget(colourLabel(textAt(ep, "eval_reviewer_note"), luxTextFont(13), colors.text(),
                            {.wrap = true, .selectable = true}));
  col->addSpacing(6);
  col->addWidget(note);
  return card;
}

}  // namespace review_detail
