/*
 * Runs the actions a reviewer starts from the dock of the review detail page: reject, send on,
 * approve, edit or delete a story. The flows are coroutines that ask through a sheet, dialog or
 * form, call a service and then update the page. The page can go away during a wait, so a guard
 * taken beforehand is asked before page_ is touched again. Reject, send, final review and approval
 * end in finish(), which shows the reply and, on success, hands the changed fields to the page and
 * closes it. Deletion and the evaluation form leave the page by their own paths.
 */
#include "screens/review/review_detail_actions.h"

#include <QColor>
#include <QVariant>
#include <QWidget>
#include <optional>
#include <utility>

#include "core/bn_text.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page_guard.h"
#include "core/ui/page_routes.h"
#include "screens/review/evaluation_form_screen.h"
#include "screens/review/review_detail_rules.h"
#include "screens/review/review_detail_pricing.h"
#include "screens/review/review_detail_screen.h"
#include "screens/review/review_dock.h"
#include "screens/review/review_sheets.h"
#include "services/api_service.h"
#include "services/review_episode.h"
#include "services/workflow_api.h"
#include "widgets/review/rv_dialog.h"

// The page is also the QObject parent, so this object is destroyed with it and page_ does not
// outlive its target in normal use. A coroutine resumed after that must not read members, which is
// why its guard is a local.
ReviewStageActions::ReviewStageActions(ReviewDetailScreen* page) : QObject(page), page_(page) {}

// ---- the dock -------------------------------------------------------------------------------------

QWidget* ReviewStageActions::dock() {
  ReviewDetailScreen* p = page_;
  // The handlers drop the returned tasks. A QCoro task starts at once and keeps running without
  // its handle, so the flows need no one to wait for them.
  return review_detail::dock(p->colors(), p->rules(),
                             {.back = [p] { p->_close(); },
                              .editInfo = [this] { editStoryInfo(); },
                              .reject = [this] { showRejectDialog(); },
                              .deleteStory = [this] { deleteStory(); },
                              .approve = [this] { approve(); },
                              .finalReview = [this] { finalReview(); },
                              .send = [this] { showSendSheet(); },
                              .more = [this] { showMoreSheet(); }});
}

// ---- finishing ------------------------------------------------------------------------------------

void ReviewStageActions::finish(const ApiReply& reply, const Json& change) {
  QString message = asText(reply["message"]);
  // A refusal always says something.
  if (message.isEmpty() && !reply.success()) message = QStringLiteral("সমস্যা হয়েছে");
  page_->_toast(message);
  // A refusal leaves the page open, with its fields unchanged, so the user can try again. The
  // change is applied before the close, while the page is still there to take it.
  if (!reply.success() || !PageGuard(page_).open()) return;
  page_->applyChange(change);
  page_->_close();
}

// ---- the menu of extra tools ----------------------------------------------------------------------

QCoro::Task<> ReviewStageActions::showMoreSheet() {
  const PageGuard guard(page_);
  const ReviewRules r = page_->rules();
  QWidget* sheet = review_detail::moreSheet(page_->colors(), r);
  const QVariant chosen = co_await showSheet(page_, sheet);
  if (!guard.open()) co_return;
  const QString key = chosen.toString();
  // A sheet dismissed without a choice gives an empty key, which matches no branch, so nothing
  // happens.
  if (key == QLatin1String("selfEdit"))
    co_await page_->_selfEdit();
  else if (key == QLatin1String("editInfo"))
    co_await editStoryInfo();
  else if (key == QLatin1String("deleteStory"))
    co_await deleteStory();
}

QCoro::Task<> ReviewStageActions::editStoryInfo() {
  Navigator* nav = Navigator::of(page_);
  if (!nav) co_return;
  const PageGuard guard(page_);
  // The edit form gets its own map, not the episode itself: story_id becomes id and content
  // becomes first_episode_content, while the keys in the loop keep their names. A null author_bio
  // is turned into empty text.
  Json map = Json::object();
  map["id"] = json::at(page_->ep(), "story_id");
  map["referral"] = json::at(page_->ep(), "referral");
  map["author_name"] = json::at(page_->ep(), "author_name");
  map["author_bio"] =
      json::at(page_->ep(), "author_bio").is_null() ? Json("") : json::at(page_->ep(), "author_bio");
  for (const char* key : {"story_title", "summary", "genre", "sub_genre", "story_type", "pricing_type",
                          "core_idea", "is_serial", "is_series"})
    map[key] = json::at(page_->ep(), key);
  map["first_episode_content"] = json::at(page_->ep(), "content");
  const QVariant submission = QVariant::fromValue(std::move(map));
  const QVariant r = co_await PageRoutes::push(nav, PageRoute::editSubmission, submission);
  // The type is tested as well as the value because QVariant turns other types into bool too: the
  // text "x" would read as true. A form left without saving ends here.
  if (!(r.typeId() == QMetaType::Bool && r.toBool()) || !guard.open()) co_return;
  page_->markChanged();
  // The form answers only true, not the new values, so the page is marked changed and loaded
  // afresh instead of being patched with applyChange.
  co_await page_->_loadFull();
}

QCoro::Task<> ReviewStageActions::deleteStory() {
  // The ticket is held until the coroutine ends, through the question and the request, so a second
  // tap meanwhile gets none and returns at once.
  const InFlight::Ticket ticket = deleting_.take();
  if (!ticket) co_return;
  const PageGuard guard(page_);
  const bool yes = co_await rvAskConfirm(
      page_, QStringLiteral("🗑️ পুরো গল্প Delete করুন"),
      QStringLiteral("\"") + asText(json::at(page_->ep(), "story_title")) +
          QStringLiteral("\" (পুরো গল্প) স্থায়ীভাবে মুছে ফেলতে চান?"),
      QStringLiteral("হ্যাঁ, মুছুন"), QStringLiteral("না"), QColor::fromRgba(review_detail::kActionRed));
  if (!yes || !guard.open()) co_return;
  const qint64 storyId = asInt(json::at(page_->ep(), "story_id"));
  // Deletion is for the whole story: the episode argument stays empty and the story id is given,
  // the reverse of reject and request_revision.
  const ApiReply reply =
      co_await ApiService::reviewAction(QStringLiteral("delete"), std::nullopt, storyId, QString());
  if (!guard.open()) co_return;
  QString message = asText(reply["message"]);
  if (message.isEmpty() && !reply.success()) message = QStringLiteral("সমস্যা হয়েছে");
  page_->_toast(message);
  if (!reply.success()) co_return;
  Navigator* nav = Navigator::of(page_);
  // Popping while another page lies on top would remove that one, so the page must be the top. The
  // result carries the story id, for example deleted_story_id 42, so whoever opened the page can
  // tell which story is gone. This is why finish() is not used here.
  if (nav && nav->top() == page_) nav->pop(reviewResult(Json{{"deleted_story_id", storyId}}));
}

// ---- reject and send ------------------------------------------------------------------------------

QCoro::Task<> ReviewStageActions::showRejectDialog() {
  const PageGuard guard(page_);
  QWidget* card = review_detail::rejectDialog(page_->colors());
  const QVariant answer = co_await showAppDialog(page_, card);
  // The type tells a confirmed dialog from a dismissed one, so an empty reason that arrives as a
  // string still counts as an answer.
  if (!guard.open() || answer.typeId() != QMetaType::QString) co_return;
  const QString reason = answer.toString();
  page_->setBusy(true);
  const ApiReply reply = co_await ApiService::reviewAction(
      QStringLiteral("reject"), asInt(json::at(page_->ep(), "episode_id")), std::nullopt, reason);
  if (!guard.open()) co_return;
  // Busy is cleared before finish(), for a refusal as well as a success, since a refused page
  // stays open and must be usable again.
  page_->setBusy(false);
  finish(reply, Json{{"episode_status", "rejected"},
                     {"episode_review_comment", json::of(reason)},
                     {"workflow_stage", "reviewer"}});
}

QCoro::Task<> ReviewStageActions::showSendSheet() {
  const PageGuard guard(page_);
  QWidget* sheet = review_detail::sendSheet(page_->colors());
  const QVariant answer = co_await showSheet(page_, sheet);
  if (!guard.open() || answer.typeId() != QMetaType::QVariantMap) co_return;
  const QVariantMap m = answer.toMap();
  const QString message = m.value(QStringLiteral("message")).toString();
  // A target other than "writer", a missing one included, goes to the editor.
  const bool writer = m.value(QStringLiteral("target")).toString() == QLatin1String("writer");
  const qint64 episodeId = asInt(json::at(page_->ep(), "episode_id"));
  page_->setBusy(true);
  // Awaited apart: GCC mishandles a co_await inside a conditional expression.
  ApiReply reply = ApiReply::failure();
  if (writer)
    reply = co_await ApiService::reviewAction(QStringLiteral("request_revision"), episodeId, std::nullopt,
                                              message);
  else
    reply = co_await WorkflowApi::sendToEditor(episodeId, message);
  if (!guard.open()) co_return;
  page_->setBusy(false);
  // The local change must match the call made above: a revision request keeps the stage at
  // reviewer with a new status and comment, while sending to the editor moves the stage and resets
  // editor_done to 0.
  if (writer)
    finish(reply, Json{{"episode_status", "needs_revision"},
                       {"episode_review_comment", json::of(message)},
                       {"workflow_stage", "reviewer"}});
  else
    finish(reply,
           Json{{"workflow_stage", "editor"}, {"editor_message", json::of(message)}, {"editor_done", 0}});
}

// ---- final review and approval --------------------------------------------------------------------

QCoro::Task<> ReviewStageActions::finalReview() {
  const PageGuard guard(page_);
  // When an evaluation is required the sheet is skipped, so its direct send cannot be chosen
  // without the form.
  if (page_->rules()._evalRequired()) {
    co_await openEvaluationForm(true);
    co_return;
  }
  QWidget* sheet = review_detail::finalSheet(page_->colors(), page_->ep());
  const QVariant answer = co_await showSheet(page_, sheet);
  if (!guard.open()) co_return;
  const QString choice = answer.toString();
  if (choice == QLatin1String("summary")) {
    co_await openEvaluationForm(false);
    co_return;
  }
  // A dismissed sheet gives an empty choice and stops here, before anything is sent.
  if (choice != QLatin1String("send")) co_return;
  page_->setBusy(true);
  const ApiReply reply =
      co_await WorkflowApi::sendToContentManager(asInt(json::at(page_->ep(), "episode_id")));
  if (!guard.open()) co_return;
  page_->setBusy(false);
  finish(reply, Json{{"workflow_stage", "cm"}});
}

QCoro::Task<> ReviewStageActions::openEvaluationForm(bool mandatory) {
  Navigator* nav = Navigator::of(page_);
  if (!nav) co_return;
  const PageGuard guard(page_);
  QWidget* form = new EvaluationFormScreen(page_->ep(), mandatory);
  const QVariant r = co_await nav->push(form);
  if (!(r.typeId() == QMetaType::Bool && r.toBool()) || !guard.open()) co_return;
  // A true answer from the form is taken as the episode having moved on to stage cm. There is no
  // ApiReply at this point, so finish() is bypassed and no message is shown.
  page_->applyChange(Json{{"workflow_stage", "cm"}});
  page_->_close();
}

QCoro::Task<> ReviewStageActions::approve() {
  const PageGuard guard(page_);
  // Mode and price are read once, before the question, so the amount the user confirms is the
  // amount sent. The price counts in single mode only; in other modes it is 0 whatever was typed.
  const QString mode = page_->pricing()->pricingType();
  const qint64 price = mode == rv::kModeSingle ? page_->pricing()->enteredPrice() : 0;
  // A pricing error ends the flow before the question is asked.
  if (const auto error = page_->pricing()->_pricingError()) {
    page_->_toast(*error);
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
  if (const QString by = asText(json::at(page_->ep(), "review_locked_by")).trimmed();
      !by.isEmpty() && page_->rules()._stage() == rv::kStageReviewer)
    body += QStringLiteral("\n\n🔒 এখন রিভিউ চলছে — ") + by + QStringLiteral(" এই গল্পটি রিভিউ করছেন।");
  const bool yes = co_await rvAskConfirm(page_, QStringLiteral("🎉 গল্পটি Approve ও প্রকাশ করবেন?"), body,
                                         QStringLiteral("✅ হ্যাঁ, Approve"), QStringLiteral("না"),
                                         QColor::fromRgba(review_detail::kActionGreen));
  if (!yes || !guard.open()) co_return;
  page_->setBusy(true);
  const ApiReply reply = co_await WorkflowApi::approveWithPricing(
      asInt(json::at(page_->ep(), "episode_id")), price, page_->pricing()->_reasonToSend(), mode);
  if (!guard.open()) co_return;
  page_->setBusy(false);
  const bool single = mode == rv::kModeSingle;
  // Single sale has no pricing_type of its own: it is stored as paid with a flag. A single sale at
  // 150 gives "পেইড", is_single_sale 1 and book_price 150; plain paid gives "পেইড", 0 and 0; free
  // gives "ফ্রি", 0 and 0. The earlier review comment is emptied.
  finish(reply, Json{{"episode_status", "approved"},
                     {"episode_review_comment", ""},
                     {"pricing_type", mode == rv::kModeFree ? "ফ্রি" : "পেইড"},
                     {"is_single_sale", single ? 1 : 0},
                     {"book_price", single ? price : 0}});
}
