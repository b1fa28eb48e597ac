/*
 * Builds the widgets that show a price policy and the scores behind Q. PriceLadder and
 * QSummaryCard are fixed once constructed, so new scores need new ones. CriterionScoreInput can
 * change in place: a click only reports the wanted score through onChange_, and the display
 * follows when the owner calls setScore, which redraws through sync. The buttons of the input
 * share one stylesheet builder, so selected and disabled looks stay alike.
 */
#include "screens/review/pricing_policy_widgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/bn_text.h"
#include "widgets/colour_label.h"
#include "widgets/elided_line.h"
#include "widgets/review/rv_widgets.h"

namespace {

// Colours are written as HexArgb because most of them are tints; the plain colour name would drop
// their alpha and paint them solid. The disabled rule uses %6 for both fill and border, so a
// disabled button shows no outline.
QString pricingButtonCss(const LuxColors& c, bool selected) {
  const QColor fill = selected ? c.accent() : withAlphaPct(c.accent(), 8);
  const QColor ink = selected ? QColor(Qt::white) : c.text();
  const QColor border = selected ? c.accent() : withAlphaPct(c.accent(), 30);
  return QStringLiteral(
             "QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 10px; "
             "padding: 6px 4px; font-weight: %4; }"
             "QPushButton:disabled { color: %5; background: %6; border-color: %6; }")
      .arg(fill.name(QColor::HexArgb), ink.name(QColor::HexArgb), border.name(QColor::HexArgb),
           selected ? QStringLiteral("800") : QStringLiteral("600"),
           withAlphaPct(c.textMuted(), 60).name(QColor::HexArgb),
           withAlphaPct(c.textMuted(), 8).name(QColor::HexArgb));
}
}  // namespace

// ---- ladder -------------------------------------------------------------------------------------

QString PriceLadder::rangeText(const PriceTier& tier) {
  if (tier.range.startsWith(QLatin1String("Below"))) return QStringLiteral("Below ৫.৫০");
  return toBn(tier.range);
}

PriceLadder::PriceLadder(const RvColors& c, const PricePolicy& policy, std::optional<double> q,
                         QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("priceLadder"));
  setAttribute(Qt::WA_TranslucentBackground);
  // The tier of Q: the first band holding it, as tierFor finds it.
  if (q)
    for (int k = 0; k < policy.tiers.size() && current_ < 0; ++k)
      if (policy.tiers[k].lo <= *q && *q < policy.tiers[k].hi) current_ = k;
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(4);
  auto* title =
      colourLabel(policy.typeLabel + QStringLiteral(" Price Structure"), luxTextFont(13, 800), c.text());
  title->setObjectName(QStringLiteral("ladderTitle"));
  col->addWidget(title);
  for (int i = 0; i < policy.tiers.size(); ++i) {
    const PriceTier& t = policy.tiers[i];
    const bool current = i == current_;
    RvDecoration d;
    d.radius = 10;
    // Only the current row gets a fill and a border; the others keep the defaults of RvDecoration
    // apart from the radius.
    if (current) {
      d.fill = withAlphaPct(c.accent(), 14);
      d.border = c.accent();
    }
    auto* row = new RvBox(d);
    row->setObjectName(QStringLiteral("ladderRow"));
    row->setProperty("current", current);
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(10, 6, 10, 6);
    l->setSpacing(8);
    const int weight = current ? 800 : 500;
    auto* range = colourLabel(rangeText(t), luxTextFont(12, weight), c.textSoft());
    range->setFixedWidth(96);
    l->addWidget(range);
    // The name stands here only beside a price. Without one, priceText already returns the name
    // for the right column, and it would appear twice in the row.
    auto* name = new ElidedLine(t.price && t.name ? *t.name : QString(), luxTextFont(12, weight), c.text());
    name->setObjectName(QStringLiteral("ladderName"));
    l->addWidget(name, 1);
    auto* price = t.price ? colourLabel(t.priceText(), luxTextFont(12.5, current ? 800 : 700), c.text())
                          : colourLabel(t.priceText(), luxTextFont(11, weight), c.textMuted());
    price->setObjectName(QStringLiteral("ladderPrice"));
    price->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->addWidget(price);
    col->addWidget(row);
  }
}

// ---- score input ----------------------------------------------------------------------------------

CriterionScoreInput::CriterionScoreInput(const LuxColors& c, const Criterion& criterion,
                                         std::optional<double> score, std::function<void(double)> onChange,
                                         QPlainTextEdit* reason, QWidget* parent)
    : QWidget(parent), colors_(c), score_(score), onChange_(std::move(onChange)) {
  setObjectName(QStringLiteral("criterionInput"));
  setAttribute(Qt::WA_TranslucentBackground);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(8);
  auto* head = new QHBoxLayout;
  auto* names = new QVBoxLayout;
  names->setSpacing(2);
  names_ << colourLabel(criterion.label, luxTextFont(13.5, 800), c.text());
  names_ << colourLabel(QStringLiteral("Weight ") + toBn(criterion.weightText()), luxTextFont(11.5),
                        c.textMuted());
  for (QLabel* l : names_) names->addWidget(l);
  head->addLayout(names, 1);
  scoreLabel_ = colourLabel(QString(), luxTextFont(15, 800), c.accentText());
  scoreLabel_->setObjectName(QStringLiteral("scoreValue"));
  head->addWidget(scoreLabel_, 0, Qt::AlignTop);
  col->addLayout(head);

  auto* grid = new QGridLayout;
  grid->setSpacing(6);
  for (int n = 1; n <= 10; ++n) {
    auto* b = new QPushButton(toBn(n));
    b->setObjectName(QStringLiteral("scoreButton"));
    b->setCursor(Qt::PointingHandCursor);
    // The score is not stored here. The owner decides and answers with setScore; a whole button
    // also drops a half, so 3 pressed at 7.5 asks for 3.
    QObject::connect(b, &QPushButton::clicked, this, [this, n] {
      if (onChange_) onChange_(double(n));
    });
    // Two rows of five: n = 7 lands in row 1, column 1, counted from 0.
    grid->addWidget(b, (n - 1) / 5, (n - 1) % 5);
    grid_ << b;
  }
  col->addLayout(grid);

  half_ = new QPushButton;
  half_->setObjectName(QStringLiteral("halfButton"));
  QObject::connect(half_, &QPushButton::clicked, this, [this] {
    // Without a score there is nothing to add a half to.
    if (!onChange_ || !score_) return;
    const bool hasHalf = std::floor(*score_) != *score_;
    // Toggles the half: 7 asks for 7.5, and 7.5 asks for 7 again.
    onChange_(hasHalf ? std::floor(*score_) : *score_ + 0.5);
  });
  col->addWidget(half_);
  // Adding the field to the layout makes this input its parent, so an owner that wants to keep the
  // field must take it out before deleting the input. The height fits two lines of text plus 16
  // pixels.
  if (reason) {
    reason->setPlaceholderText(QStringLiteral("কারণ (সংক্ষেপে)"));
    reason->setFixedHeight(QFontMetrics(reason->font()).lineSpacing() * 2 + 16);
    col->addWidget(reason);
    reason->show();
  }
  // The half button and the score label were created without text; sync gives them their first
  // content and styles the grid.
  sync();
}

// Does not call onChange_, so an owner may call this from inside that callback without starting a
// loop.
void CriterionScoreInput::setScore(std::optional<double> score) {
  score_ = score;
  sync();
}

// The order of names_ matters: 0 is the criterion and 1 its weight. Labels are recoloured here,
// while the buttons get their new colours from sync, which builds their styles from colors_.
void CriterionScoreInput::setColors(const LuxColors& colors) {
  colors_ = colors;
  names_.value(0)->setStyleSheet(colourRule(colors_.text()));
  names_.value(1)->setStyleSheet(colourRule(colors_.textMuted()));
  scoreLabel_->setStyleSheet(colourRule(colors_.accentText()));
  sync();
}

void CriterionScoreInput::sync() {
  const LuxColors& c = colors_;
  scoreLabel_->setText(score_ ? fmtScore(*score_, 1) + QStringLiteral("/১০") : QStringLiteral("—"));
  // A half score marks the whole number below it: 7.5 selects 7. Without a score this is 0, which
  // matches no button because they start at 1.
  const int whole = score_ ? int(std::floor(*score_)) : 0;
  for (int n = 1; n <= grid_.size(); ++n) {
    QPushButton* b = grid_[n - 1];
    b->setStyleSheet(pricingButtonCss(c, n == whole));
    b->setProperty("selected", n == whole);
  }
  const bool hasHalf = score_ && std::floor(*score_) != *score_;
  half_->setText(hasHalf ? QStringLiteral("✓ আধা (০.৫) যোগ আছে — বাদ দিতে ট্যাপ করুন")
                         : QStringLiteral("+ আধা (০.৫) নম্বর যোগ করুন"));
  half_->setStyleSheet(pricingButtonCss(c, hasHalf));
  // At 10 there is no room for a half, so the button is off. A score with a half can always give
  // it back, and without a score the button stays off.
  half_->setEnabled(score_ && (hasHalf || *score_ < 10));
}

// An n outside 1 to 10 gives nullptr, since value() returns a default for an index out of range.
QPushButton* CriterionScoreInput::scoreButton(int n) const { return grid_.value(n - 1); }

// ---- Q summary ------------------------------------------------------------------------------------

QSummaryCard::QSummaryCard(const LuxColors& c, const ScoreList& scores,
                           const std::optional<PricePolicy>& policy, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("qSummaryCard"));
  setAttribute(Qt::WA_TranslucentBackground);
  // Q and its tier are worked out only when all five scores are present. computeQ would take a gap
  // as 0 and place an unfinished evaluation in too low a band.
  bool all = true;
  for (const auto& s : scores) all = all && s.has_value();
  const double qValue = all ? computeQ(scores) : 0.0;
  const std::optional<PriceTier> tier = all && policy ? policy->tierFor(qValue) : std::nullopt;
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(6);
  col->addWidget(colourLabel(QStringLiteral("Weighted Quality Score (Q)"), luxTextFont(14, 800), c.text()));
  const auto& list = qualityCriteria();
  for (size_t i = 0; i < list.size(); ++i) {
    auto* row = new QHBoxLayout;
    row->addWidget(colourLabel(list[i].label, luxTextFont(12.5), c.textSoft()));
    row->addStretch(1);
    const auto& s = scores[i];
    // Three decimals hold the product of a half-step score and a two-decimal weight without
    // rounding: 8.5 × 0.25 = 2.125.
    const QString value = s ? fmtScore(*s, 1) + QStringLiteral(" × ") + fmtScore(list[i].weight) +
                                  QStringLiteral(" = ") + fmtScore(*s * list[i].weight, 3)
                            : QStringLiteral("—");
    auto* v = colourLabel(value, luxTextFont(12.5, 700), c.text());
    v->setObjectName(QStringLiteral("summaryValue"));
    row->addWidget(v);
    col->addLayout(row);
  }
  col->addWidget(rvHairline(c));
  if (!all) {
    hint_ = colourLabel(QStringLiteral("সবগুলো স্কোর বেছে নিলে Q আর স্তর নিজে থেকেই হিসাব হবে।"),
                        luxTextFont(12.5), c.textMuted(), true);
    hint_->setObjectName(QStringLiteral("summaryHint"));
    col->addWidget(hint_);
    // Leaving here keeps q_ and tier_ null, which is how the accessors tell that a score is
    // missing.
    return;
  }
  auto* row = new QHBoxLayout;
  q_ = colourLabel(fmtScore(qValue) + QStringLiteral(" /১০"), luxTextFont(24, 800), c.accentText());
  q_->setObjectName(QStringLiteral("summaryQ"));
  row->addWidget(q_);
  row->addStretch(1);
  // A full set of scores may still have no tier label: there may be no policy, no band may hold Q,
  // or the band may have no name.
  if (tier && tier->name) {
    tier_ = colourLabel(*tier->name, luxTextFont(13, 800), c.text());
    tier_->setObjectName(QStringLiteral("summaryTier"));
    row->addWidget(tier_);
  }
  col->addLayout(row);
}
