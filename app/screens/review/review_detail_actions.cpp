// The review workspace's stage actions: the request each sheet or dialog leads to, the change each
// success writes into the row, and how the workspace then closes.
#include <QVariant>
#include <optional>
#include <utility>

#include "core/bn_text.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page_guard.h"
#include "core/ui/page_routes.h"
#include "screens/review/evaluation_form_screen.h"
#include "screens/review/review_detail_screen.h"
#include "screens/review/review_dock.h"
#include "screens/review/review_sheets.h"
#include "services/api_service.h"
#include "services/review_episode.h"
#include "services/workflow_api.h"
#include "widgets/review/rv_dialog.h"

// ---- the dock -------------------------------------------------------------------------------------

QWidget* ReviewDetailScreen::_dock() {
  return review_detail::dock(colors_, rules(),
                             {.back = [this] { _close(); },
                              .editInfo = [this] { _editStoryInfo(); },
                              .reject = [this] { _showRejectDialog(); },
                              .deleteStory = [this] { _handleDeleteStory(); },
                              .approve = [this] { _handleApprove(); },
                              .finalReview = [this] { _finalReview(); },
                              .send = [this] { _showSendSheet(); },
                              .more = [this] { _showMoreSheet(); }});
}

// ---- finishing ------------------------------------------------------------------------------------

void ReviewDetailScreen::_finish(const ApiReply& reply, const Json& change) {
  QString message = asText(reply["message"]);
  // A refusal always says something.
  if (message.isEmpty() && !reply.success()) message = QStringLiteral("সমস্যা হয়েছে");
  _toast(message);
  if (!reply.success() || !PageGuard(this).open()) return;
  for (auto it = change.begin(); it != change.end(); ++it) _ep[it.key()] = it.value();
  _changed = true;
  _close();
}

// ---- the menu of extra tools ----------------------------------------------------------------------

QCoro::Task<> ReviewDetailScreen::_showMoreSheet() {
  const PageGuard guard(this);
  const ReviewRules r = rules();
  QWidget* sheet = review_detail::moreSheet(colors_, r);
  const QVariant chosen = co_await showSheet(this, sheet);
  if (!guard.open()) co_return;
  const QString key = chosen.toString();
  if (key == QLatin1String("selfEdit"))
    co_await _selfEdit();
  else if (key == QLatin1String("editInfo"))
    co_await _editStoryInfo();
  else if (key == QLatin1String("deleteStory"))
    co_await _handleDeleteStory();
}

QCoro::Task<> ReviewDetailScreen::_editStoryInfo() {
  Navigator* nav = Navigator::of(this);
  if (!nav) co_return;
  const PageGuard guard(this);
  Json map = Json::object();
  map["id"] = json::at(_ep, "story_id");
  map["referral"] = json::at(_ep, "referral");
  map["author_name"] = json::at(_ep, "author_name");
  map["author_bio"] = json::at(_ep, "author_bio").is_null() ? Json("") : json::at(_ep, "author_bio");
  for (const char* key : {"story_title", "summary", "genre", "sub_genre", "story_type", "pricing_type",
                          "core_idea", "is_serial", "is_series"})
    map[key] = json::at(_ep, key);
  map["first_episode_content"] = json::at(_ep, "content");
  const QVariant submission = QVariant::fromValue(std::move(map));
  const QVariant r = co_await PageRoutes::push(nav, PageRoute::editSubmission, submission);
  if (!(r.typeId() == QMetaType::Bool && r.toBool()) || !guard.open()) co_return;
  _changed = true;
  co_await _loadFull();
}

QCoro::Task<> ReviewDetailScreen::_handleDeleteStory() {
  const InFlight::Ticket ticket = deleting_.take();
  if (!ticket) co_return;
  const PageGuard guard(this);
  const bool yes = co_await rvAskConfirm(
      this, QStringLiteral("🗑️ পুরো গল্প Delete করুন"),
      QStringLiteral("\"") + asText(json::at(_ep, "story_title")) +
          QStringLiteral("\" (পুরো গল্প) স্থায়ীভাবে মুছে ফেলতে চান?"),
      QStringLiteral("হ্যাঁ, মুছুন"), QStringLiteral("না"), QColor::fromRgba(review_detail::kActionRed));
  if (!yes || !guard.open()) co_return;
  const qint64 storyId = asInt(json::at(_ep, "story_id"));
  const ApiReply reply =
      co_await ApiService::reviewAction(QStringLiteral("delete"), std::nullopt, storyId, QString());
  if (!guard.open()) co_return;
  QString message = asText(reply["message"]);
  if (message.isEmpty() && !reply.success()) message = QStringLiteral("সমস্যা হয়েছে");
  _toast(message);
  if (!reply.success()) co_return;
  Navigator* nav = Navigator::of(this);
  if (nav && nav->top() == this) nav->pop(reviewResult(Json{{"deleted_story_id", storyId}}));
}

// ---- reject and send ------------------------------------------------------------------------------

QCoro::Task<> ReviewDetailScreen::_showRejectDialog() {
  const PageGuard guard(this);
  QWidget* card = review_detail::rejectDialog(colors_);
  const QVariant answer = co_await showAppDialog(this, card);
  if (!guard.open() || answer.typeId() != QMetaType::QString) co_return;
  const QString reason = answer.toString();
  setBusy(true);
  const ApiReply reply = co_await ApiService::reviewAction(
      QStringLiteral("reject"), asInt(json::at(_ep, "episode_id")), std::nullopt, reason);
  if (!guard.open()) co_return;
  setBusy(false);
  _finish(reply, Json{{"episode_status", "rejected"},
                      {"episode_review_comment", json::of(reason)},
                      {"workflow_stage", "reviewer"}});
}

QCoro::Task<> ReviewDetailScreen::_showSendSheet() {
  const PageGuard guard(this);
  QWidget* sheet = review_detail::sendSheet(colors_);
  const QVariant answer = co_await showSheet(this, sheet);
  if (!guard.open() || answer.typeId() != QMetaType::QVariantMap) co_return;
  const QVariantMap m = answer.toMap();
  const QString message = m.value(QStringLiteral("message")).toString();
  const bool writer = m.value(QStringLiteral("target")).toString() == QLatin1String("writer");
  const qint64 episodeId = asInt(json::at(_ep, "episode_id"));
  setBusy(true);
  // Awaited apart: GCC mishandles a co_await inside a conditional expression.
  ApiReply reply = ApiReply::failure();
  if (writer)
    reply = co_await ApiService::reviewAction(QStringLiteral("request_revision"), episodeId, std::nullopt,
                                              message);
  else
    reply = co_await WorkflowApi::sendToEditor(episodeId, message);
  if (!guard.open()) co_return;
  setBusy(false);
  if (writer)
    _finish(reply, Json{{"episode_status", "needs_revision"},
                        {"episode_review_comment", json::of(message)},
                        {"workflow_stage", "reviewer"}});
  else
    _finish(reply,
            Json{{"workflow_stage", "editor"}, {"editor_message", json::of(message)}, {"editor_done", 0}});
}

// ---- final review and approval --------------------------------------------------------------------

QCoro::Task<> ReviewDetailScreen::_finalReview() {
  const PageGuard guard(this);
  if (rules()._evalRequired()) {
    co_await _openEvaluationForm(true);
    co_return;
  }
  QWidget* sheet = review_detail::finalSheet(colors_, _ep);
  const QVariant answer = co_await showSheet(this, sheet);
  if (!guard.open()) co_return;
  const QString choice = answer.toString();
  if (choice == QLatin1String("summary")) {
    co_await _openEvaluationForm(false);
    co_return;
  }
  if (choice != QLatin1String("send")) co_return;
  setBusy(true);
  const ApiReply reply = co_await WorkflowApi::sendToContentManager(asInt(json::at(_ep, "episode_id")));
  if (!guard.open()) co_return;
  setBusy(false);
  _finish(reply, Json{{"workflow_stage", "cm"}});
}

QCoro::Task<> ReviewDetailScreen::_openEvaluationForm(bool mandatory) {
  Navigator* nav = Navigator::of(this);
  if (!nav) co_return;
  const PageGuard guard(this);
  QWidget* form = new EvaluationFormScreen(_ep, mandatory);
  const QVariant r = co_await nav->push(form);
  if (!(r.typeId() == QMetaType::Bool && r.toBool()) || !guard.open()) co_return;
  _ep["workflow_stage"] = "cm";
  _changed = true;
  _close();
}

QCoro::Task<> ReviewDetailScreen::_handleApprove() {
  const PageGuard guard(this);
  const QString mode = _pricingType;
  const qint64 price = mode == rv::kModeSingle ? enteredPrice() : 0;
  if (const auto error = _pricingError()) {
    _toast(*error);
    co_return;
  }
  QString body;
  if (mode == rv::kModeSingle)
    body = QStringLiteral("গল্পটি পাঠকদের জন্য প্রকাশিত হবে — একক বিক্রয়, মূল্য ৳") + toBn(QString::number(price)) +
           QStringLiteral("।");
  else if (mode == rv::kModePaid)
    body = QStringLiteral("গল্পটি পাঠকদের জন্য প্রকাশিত হবে — পেইড, কিন্তু দাম না দিলে কেউ কিনতে পারবে না।");
  else
    body = QStringLiteral("গল্পটি পাঠকদের জন্য প্রকাশিত হবে — ফ্রি।");
  // A reviewer still at work on the story is named, as the banner above does: the approval ends
  // their review.
  if (const QString by = asText(json::at(_ep, "review_locked_by")).trimmed();
      !by.isEmpty() && rules()._stage() == rv::kStageReviewer)
    body += QStringLiteral("\n\n🔒 এখন রিভিউ চলছে — ") + by + QStringLiteral(" এই গল্পটি রিভিউ করছেন।");
  const bool yes = co_await rvAskConfirm(this, QStringLiteral("🎉 গল্পটি Approve ও প্রকাশ করবেন?"), body,
                                         QStringLiteral("✅ হ্যাঁ, Approve"), QStringLiteral("না"),
                                         QColor::fromRgba(review_detail::kActionGreen));
  if (!yes || !guard.open()) co_return;
  setBusy(true);
  const ApiReply reply = co_await WorkflowApi::approveWithPricing(asInt(json::at(_ep, "episode_id")), price,
                                                                  _reasonToSend(), mode);
  if (!guard.open()) co_return;
  setBusy(false);
  const bool single = mode == rv::kModeSingle;
  _finish(reply, Json{{"episode_status", "approved"},
                      {"episode_review_comment", ""},
                      {"pricing_type", mode == rv::kModeFree ? "ফ্রি" : "পেইড"},
                      {"is_single_sale", single ? 1 : 0},
                      {"book_price", single ? price : 0}});
}
