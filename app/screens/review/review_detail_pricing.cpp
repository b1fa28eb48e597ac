// The review workspace's pricing: the rules that guard saving and approving a price, the save, and
// the card that shows them (review_pricing_card).
#include "screens/review/review_detail_pricing.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>

#include "core/bn_text.h"
#include "core/ui/editor_text.h"
#include "core/ui/page_guard.h"
#include "screens/review/review_detail_rules.h"
#include "screens/review/review_detail_screen.h"
#include "screens/review/review_pricing_card.h"
#include "screens/review/story_lock_helper.h"
#include "services/review_episode.h"
#include "services/workflow_api.h"

// Keeps the mode chosen on the card and the two inputs, checks them against the story's Q and
// price policy, and sends and stores the result. The constructor reads the page's row, so the row
// must be in place first; the inputs start as hidden children of the page, which also filters
// their events. A save runs _pricingError, then _savePricing, then _applyMode on success. Setting
// a field's text from code does not emit textEdited, so onPriceEdited answers typing alone and
// other changes must refresh the page themselves.
ReviewPricing::ReviewPricing(ReviewDetailScreen* page) : QObject(page), page_(page) {
  _pricingType = ReviewRules::_modeOf(page_->ep());
  priceField_ = new QLineEdit(page_);
  priceField_->setObjectName(QStringLiteral("priceField"));
  // Accepts ASCII and Bengali digits and an empty field, but no sign, space or decimal point.
  priceField_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9০-৯]*")), priceField_));
  priceField_->hide();
  connect(priceField_, &QLineEdit::textEdited, this, [this](const QString& t) { onPriceEdited(t); });
  reasonField_ = new QPlainTextEdit(page_);
  reasonField_->setObjectName(QStringLiteral("reasonField"));
  reasonField_->hide();
  priceField_->installEventFilter(page_);
  reasonField_->installEventFilter(page_);
  priceField_->setText(ReviewRules::priceText(page_->ep()));
  reasonField_->setPlainText(asText(json::at(page_->ep(), "price_note")));
}

// Drops what was typed but not saved. shownMode_ is left alone, so the next card can still show
// the change from the mode it had before.
void ReviewPricing::reset() {
  _pricingType = ReviewRules::_modeOf(page_->ep());
  priceField_->setText(ReviewRules::priceText(page_->ep()));
  reasonField_->setPlainText(asText(json::at(page_->ep(), "price_note")));
}

std::optional<double> ReviewPricing::_q() const {
  const auto q = numOf(json::at(page_->ep(), "weighted_q"));
  // A score of 0 or less counts as no score, which also leaves _tier empty.
  if (q && *q > 0) return q;
  return std::nullopt;
}

std::optional<PricePolicy> ReviewPricing::_policy() const {
  return PricePolicy::fromMap(json::at(page_->ep(), "price_policy"));
}

std::optional<PriceTier> ReviewPricing::_tier() const {
  const auto q = _q();
  const auto policy = _policy();
  // A tier needs both a score and a policy; even with both, the result of tierFor may be empty.
  if (!q || !policy) return std::nullopt;
  return policy->tierFor(*q);
}

qint64 ReviewPricing::enteredPrice() const {
  // An empty field gives 0, which pricingError refuses for a single sale as a price not yet
  // chosen.
  return parseExactWholeNumber(priceField_->text().trimmed()).value_or(0);
}

bool ReviewPricing::matchesTier() const {
  const auto tier = _tier();
  if (!tier) return false;
  const qint64 price = enteredPrice();
  // The tier's price and its alternative may each be unset, so each is tested before it is read.
  return (tier->price && price == *tier->price) || (tier->alt && price == *tier->alt);
}

std::optional<QString> ReviewPricing::_pricingError() const {
  return review_detail::pricingError({.mode = _pricingType,
                                      .price = enteredPrice(),
                                      .reason = editorText(reasonField_).trimmed(),
                                      .policy = _policy(),
                                      .q = _q(),
                                      .matchesTier = matchesTier()});
}

QString ReviewPricing::_reasonToSend() const {
  // Text left in the reason field is not sent for a free or paid story, nor when the price agrees
  // with the tier, since no reason is asked for there.
  if (_pricingType != rv::kModeSingle || matchesTier()) return {};
  return editorText(reasonField_).trimmed();
}

// A single sale is stored as paid plus a flag: mode single at 150 writes paid, 1 and 150, plain
// paid writes paid, 0 and 0, and free writes free, 0 and 0. ReviewRules::_modeOf reads the same
// fields back, so the two must change together.
void ReviewPricing::_applyMode(const QString& mode, qint64 price) {
  Json change = Json::object();
  change["pricing_type"] = json::of(mode == rv::kModeFree ? rv::kModeFree : rv::kModePaid);
  change["is_single_sale"] = mode == rv::kModeSingle ? 1 : 0;
  change["book_price"] = mode == rv::kModeSingle ? price : 0;
  page_->applyChange(change);
}

// The price and reason fields are not touched, so their text is still there when single sale is
// chosen again.
void ReviewPricing::_selectMode(const QString& mode) {
  _pricingType = mode;
  // The evaluation card names the preliminary price only for a single sale: the whole content.
  page_->rebuild();
}

// Sends the pricing without checking it: the caller runs _pricingError first and handles the busy
// state. A price goes out only for a single sale, otherwise 0.
QCoro::Task<ApiReply> ReviewPricing::_savePricing() {
  const qint64 price = _pricingType == rv::kModeSingle ? enteredPrice() : 0;
  const qint64 storyId = StoryLockSession::storyIdOf(page_->ep());
  const QString mode = _pricingType;
  const QString reason = _reasonToSend();
  co_return co_await WorkflowApi::setStoryPricing(price, mode, storyId, reason);
}

QCoro::Task<> ReviewPricing::_handleSavePricing() {
  ReviewDetailScreen* page = page_;
  if (page->isBusy()) co_return;
  if (const auto error = _pricingError()) {
    page->_toast(*error);
    co_return;
  }
  // The page may close during the request, and this object, its child, would go with it. Nothing
  // of either may be touched after the wait until the guard says the page is still open.
  const PageGuard guard(page);
  // Taken before the wait, so the row receives what was sent and not what the inputs hold when the
  // reply comes. The price may be left over from another mode, as _applyMode ignores it unless the
  // mode is single sale.
  const QString mode = _pricingType;
  const qint64 price = enteredPrice();
  // Set before the rebuild, because the new card reads the busy state when it is made; the rebuild
  // at the end releases it after success and refusal alike.
  page->setBusy(true);
  page->rebuild();
  const ApiReply r = co_await _savePricing();
  if (!guard.open()) co_return;
  page->setBusy(false);
  const QString message = r.message();
  if (r.success()) {
    _applyMode(mode, price);
    page->_toast(message);
  } else {
    // A refusal without a message still says something went wrong.
    page->_toast(message.isEmpty() ? QStringLiteral("সমস্যা হয়েছে") : message);
  }
  page->rebuild();
}

void ReviewPricing::onPriceEdited(const QString& text) {
  const QString ascii = asciiDigits(text);
  // Bengali digits become ASCII as they are typed. Text that is ASCII already is left alone,
  // because setText would move the cursor away from the place of the edit.
  if (ascii != text) {
    priceField_->setText(ascii);
    priceField_->setCursorPosition(int(ascii.size()));
  }
  page_->refreshPricing();
}

QWidget* ReviewPricing::_pricingCard() {
  // The first card has no earlier mode and names the current one, so it shows no change. After a
  // switch from free to single, the next card gets free as wasMode and the one after it gets
  // single.
  const QString was = shownMode_.isEmpty() ? _pricingType : shownMode_;
  shownMode_ = _pricingType;
  QWidget* card =
      review_detail::pricingCard(page_->colors(),
                                 {.ep = page_->ep(),
                                  .mode = _pricingType,
                                  .wasMode = was,
                                  .busy = page_->isBusy(),
                                  .q = _q(),
                                  .policy = _policy(),
                                  .entered = enteredPrice(),
                                  .matchesTier = matchesTier(),
                                  .priceField = priceField_,
                                  .reasonField = reasonField_},
                                 {.selectMode = [this](const QString& mode) { _selectMode(mode); },
                                  .pickPrice =
                                      [this](qint64 price) {
                                        priceField_->setText(QString::number(price));
                                        // setText does not emit textEdited, so the refresh that
                                        // typing would cause is asked for here.
                                        page_->refreshPricing();
                                      },
                                  .save = [this] { _handleSavePricing(); }});
  card_ = card;
  return card;
}

namespace review_detail {
// Returns the message of the first broken rule, so the order matters: the price must be chosen,
// then lie within the policy, then the Q must allow a sale, and only then is the tier compared.
// Modes other than single sale have no rules here.
std::optional<QString> pricingError(const PricingEntry& entry) {
  if (entry.mode != rv::kModeSingle) return std::nullopt;
  const qint64 price = entry.price;
  if (price < 1) return QStringLiteral("একক বিক্রয়ের মূল্য আগে বেছে নিন।");
  const auto& policy = entry.policy;
  // Without a policy there are no limits to compare with, so any price from 1 up passes.
  if (!policy) return std::nullopt;
  if (price < policy->min || price > policy->max)
    return QStringLiteral("দাম ৳") + toBn(policy->min) + QStringLiteral(" থেকে ৳") + toBn(policy->max) +
           QStringLiteral(" এর মধ্যে হতে হবে।");
  const auto& q = entry.q;
  // A Q below 5.5 refuses a single sale whether or not a tier covers it.
  if (q && *q < kPricingMinQ)
    return QStringLiteral(
        "Q ৫.৫০-এর নিচে — একক বিক্রি হিসেবে অনুমোদন করা যাবে না। ফ্রি করুন বা সংশোধনের "
        "জন্য ফেরত পাঠান।");
  const auto tier = q ? policy->tierFor(*q) : std::nullopt;
  // With no score, or a score no tier covers, the price needs no reason and has no limit on
  // lowering.
  if (!tier) return std::nullopt;
  const bool matches = entry.matchesTier;
  // The reason arrives trimmed from _pricingError, so spaces do not count towards the three
  // characters.
  if (!matches && entry.reason.size() < 3) return QStringLiteral("প্রাথমিক মূল্যের চেয়ে আলাদা দাম — কারণ লিখুন।");
  if (tier->price && price < *tier->price && !matches) {
    // Relies on allowed running from low to high. With 50, 80 and 120 allowed and a tier price of
    // 120, at is 2 and step is 80: given a reason, 80 passes and 60 is refused. If the tier price
    // is first in the list or not in it, only the policy's own limits apply.
    const qsizetype at = policy->allowed.indexOf(*tier->price);
    if (at > 0) {
      const qint64 step = policy->allowed[at - 1];
      if (price < step)
        return QStringLiteral("প্রাথমিক মূল্য থেকে সর্বোচ্চ এক ধাপ (৳") + toBn(step) +
               QStringLiteral(" পর্যন্ত) কমানো যাবে।");
    }
  }
  return std::nullopt;
}
}  // namespace review_detail
