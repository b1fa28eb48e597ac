#pragma once
// The display elements of the price policy and the quality score: the price ladder of a story type
// with the tier of Q marked, the score input of one criterion and the live Q summary. They hold no
// state of the workflow; their owner rebuilds them with new inputs.
#include <QWidget>
#include <functional>
#include <optional>

#include "screens/review/pricing_policy.h"
#include "widgets/review/review_ui.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The policy's tiers, one row each, the tier holding Q highlighted; no controls.
class PriceLadder : public QWidget {
  Q_OBJECT
 public:
  PriceLadder(const RvColors& colors, const PricePolicy& policy, std::optional<double> q,
              QWidget* parent = nullptr);
  // The highlighted row's index, or -1.
  int currentRow() const { return current_; }
  // The left column's text of a tier: "Below ৫.৫০" for a range that begins with "Below".
  static QString rangeText(const PriceTier& tier);

 private:
  int current_ = -1;
};

// One criterion: its label, weight and score, the grid of whole scores and the half point, and the
// short reason (the caller's field, placed under it).
class CriterionScoreInput : public QWidget {
  Q_OBJECT
 public:
  CriterionScoreInput(const LuxColors& colors, const Criterion& criterion, std::optional<double> score,
                      std::function<void(double)> onChange, QPlainTextEdit* reason = nullptr,
                      QWidget* parent = nullptr);
  // The button of score n (1..10), or nullptr.
  QPushButton* scoreButton(int n) const;
  QPushButton* halfButton() const { return half_; }
  QLabel* scoreLabel() const { return scoreLabel_; }
  std::optional<double> score() const { return score_; }
  // Shows another score (or look) on the same buttons: the pressed one keeps the focus.
  void setScore(std::optional<double> score);
  void setColors(const LuxColors& colors);

 private:
  void sync();
  LuxColors colors_;
  std::optional<double> score_;
  std::function<void(double)> onChange_;
  QList<QPushButton*> grid_;
  QPushButton* half_ = nullptr;
  QLabel* scoreLabel_ = nullptr;
  QList<QLabel*> names_;  // the criterion and its weight, in the text and muted colours
};

// The weighted quality score of a score list as it is being filled in.
class QSummaryCard : public QWidget {
  Q_OBJECT
 public:
  QSummaryCard(const LuxColors& colors, const ScoreList& scores, const std::optional<PricePolicy>& policy,
               QWidget* parent = nullptr);
  // Q in large type, or nullptr while a score is missing.
  QLabel* qLabel() const { return q_; }
  // The hint shown while a score is missing, or nullptr.
  QLabel* hintLabel() const { return hint_; }
  // The tier's name, or nullptr.
  QLabel* tierLabel() const { return tier_; }

 private:
  QLabel* q_ = nullptr;
  QLabel* hint_ = nullptr;
  QLabel* tier_ = nullptr;
};
