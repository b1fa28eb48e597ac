#pragma once
// The scoring and pricing model of the review workflow: the five weighted quality criteria, the
// weighted quality score Q, and the price policy the service attaches to a story type (its bands
// of Q with their preliminary prices, and the allowed prices). Nothing here talks to the service
// or keeps anything: the policy arrives inside the episode record and is parsed where it is needed.
#include <QList>
#include <QString>
#include <array>
#include <optional>

#include "core/json.h"

struct Criterion {
  const char* key;  // the score's JSON key
  QString label;
  double weight;  // a fraction of 1
  // The weight as a whole percentage: "25%".
  QString weightText() const;
};

// The five criteria in their fixed order (the order of every score list).
const std::array<Criterion, 5>& qualityCriteria();

using ScoreList = std::array<std::optional<double>, 5>;

// The weighted quality score of five present scores, to two decimals (halves away from zero; the
// 1e-9 lifts sums that land a hair below a half-hundredth in floating point).
double computeQ(const ScoreList& scores);
// A number for display: `decimals` digits, trailing zeros and point removed, Bengali digits.
QString fmtScore(double x, int decimals = 2);
// A loose value as a real: null stays absent, anything else read from its text.
std::optional<double> numOf(const Json& v);

struct PriceTier {
  double lo = 0;  // inclusive
  double hi = 0;  // exclusive
  std::optional<qint64> price;
  std::optional<qint64> alt;
  std::optional<QString> name;
  bool consider = false;
  QString range;

  // Nothing when a bound is not a number or a price is not a whole number.
  static std::optional<PriceTier> fromMap(const Json& m);
  // "৳৩৫ / ৳৪৫", "৳৪৫", the name (or "—") without a price; " · বিবেচনা" when to be considered.
  QString priceText() const;
};

struct PricePolicy {
  QString typeLabel;
  QList<qint64> allowed;
  qint64 min = 5;
  qint64 max = 100;
  QList<PriceTier> tiers;

  // Nothing for anything but an object with a list of tiers, an allowed list of whole numbers and
  // tiers that all parse.
  static std::optional<PricePolicy> fromMap(const Json& v);
  // The first band holding q (lo ≤ q < hi).
  std::optional<PriceTier> tierFor(double q) const;
};
