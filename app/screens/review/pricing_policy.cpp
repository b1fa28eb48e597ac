/*
 * Turns criterion scores into the weighted score Q and the loose JSON of a price policy into typed
 * bands. Parsing is all or nothing for tiers and allowed prices: the first bad one drops the whole
 * policy, so callers never hold half a ladder. A Q from computeQ is then looked up with tierFor,
 * and fmtScore and priceText write the results in Bengali digits.
 */
#include "screens/review/pricing_policy.h"

#include <cmath>

#include "core/bn_text.h"

QString Criterion::weightText() const { return QString::number(qint64(std::round(weight * 100))) + u'%'; }

const std::array<Criterion, 5>& qualityCriteria() {
  static const std::array<Criterion, 5> list{{
      {"written_quality", QStringLiteral("Writing Quality"), 0.25},
      {"story_plot", QStringLiteral("Story/Plot/Subject Quality"), 0.25},
      {"originality", QStringLiteral("Originality"), 0.15},
      {"reader_engagement", QStringLiteral("Reader Engagement"), 0.20},
      {"reading_experience", QStringLiteral("Reading Experience"), 0.15},
  }};
  return list;
}

// A missing score counts as 0, so a Q from a partly filled list is too low; QSummaryCard checks
// for all five first. The weights add up to 1, which keeps Q on the scale of the scores: 8, 7, 9,
// 6.5 and 8 give 2 + 1.75 + 1.35 + 1.3 + 1.2 = 7.6.
double computeQ(const ScoreList& scores) {
  double sum = 0;
  for (size_t i = 0; i < scores.size(); ++i) sum += scores[i].value_or(0) * qualityCriteria()[i].weight;
  return std::round((sum + 0.000000001) * 100) / 100;
}

QString fmtScore(double x, int decimals) {
  QString s = QString::number(x, 'f', decimals);
  // Zeros are cut only behind a point: "8.50" becomes "8.5" and "8.00" becomes "8", while "10"
  // written without decimals keeps its zero.
  if (s.contains(u'.')) {
    while (s.endsWith(u'0')) s.chop(1);
    if (s.endsWith(u'.')) s.chop(1);
  }
  return toBn(s);
}

std::optional<double> numOf(const Json& v) {
  if (v.is_null()) return std::nullopt;
  return parseNumberText(textForm(v));
}

namespace {
// A price of a tier: absent when missing or null; fails (nothing) when not a whole number.
bool pricingTierAmount(const Json& m, const char* key, std::optional<qint64>& out) {
  const Json& v = json::at(m, key);
  // Absence is a success that leaves out empty; priceText then falls back to the name.
  if (v.is_null()) return true;
  const auto n = parseWholeNumber(v);
  if (!n) return false;
  out = *n;
  return true;
}
}  // namespace

std::optional<PriceTier> PriceTier::fromMap(const Json& m) {
  PriceTier t;
  const auto lo = numOf(json::at(m, "lo"));
  const auto hi = numOf(json::at(m, "hi"));
  if (!lo || !hi) return std::nullopt;
  t.lo = *lo;
  t.hi = *hi;
  if (!pricingTierAmount(m, "price", t.price) || !pricingTierAmount(m, "alt", t.alt)) return std::nullopt;
  if (const Json& name = json::at(m, "name"); !name.is_null()) t.name = textForm(name);
  const Json& consider = json::at(m, "consider");
  t.consider = isTrue(consider);
  t.range = textFormOrEmpty(json::at(m, "range"));
  return t;
}

QString PriceTier::priceText() const {
  QString s;
  if (!price)
    s = name.value_or(QStringLiteral("—"));
  else if (alt)
    s = QStringLiteral("৳") + toBn(*alt) + QStringLiteral(" / ৳") + toBn(*price);
  else
    s = QStringLiteral("৳") + toBn(*price);
  if (consider) s += QStringLiteral(" · বিবেচনা");
  return s;
}

std::optional<PricePolicy> PricePolicy::fromMap(const Json& v) {
  if (!v.is_object() || !json::at(v, "tiers").is_array()) return std::nullopt;
  PricePolicy p;
  p.typeLabel = textFormOrEmpty(json::at(v, "type_label"));
  const Json& allowed = json::at(v, "allowed");
  if (!allowed.is_array()) return std::nullopt;
  for (const Json& a : allowed) {
    const auto n = parseWholeNumber(a);
    if (!n) return std::nullopt;
    p.allowed << *n;
  }
  // Unlike a bad tier, an unreadable bound does not fail the policy; it takes the default.
  const auto bound = [&v](const char* key, qint64 fallback) {
    const Json& b = json::at(v, key);
    if (b.is_null()) return fallback;
    return parseWholeNumber(b).value_or(fallback);
  };
  p.min = bound("min", 5);
  p.max = bound("max", 100);
  for (const Json& t : json::at(v, "tiers")) {
    if (!t.is_object()) return std::nullopt;
    const auto tier = PriceTier::fromMap(t);
    if (!tier) return std::nullopt;
    p.tiers << *tier;
  }
  return p;
}

// With bands 5.5 to 6.5 and 6.5 to 7.5, a q of 6.5 belongs to the second. A q equal to the highest
// hi belongs to none.
std::optional<PriceTier> PricePolicy::tierFor(double q) const {
  for (const PriceTier& t : tiers)
    if (t.lo <= q && q < t.hi) return t;
  return std::nullopt;
}
