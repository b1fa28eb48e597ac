/*
 * Turns each book-level request into a JSON body and sends it through _post, which adds the
 * session token and sets the failure texts. Only preview keeps state: a successful reply goes into
 * _previewCache and answers later calls for the same story, while the other operations ask the
 * service on each call.
 */
#include "book_api.h"

#include "services/session.h"

QCoro::Task<ApiReply> BookApi::_post(QString endpoint, Json params) {
  return apiPost(
      std::move(endpoint), tokenBody(params),
      ReplyRule{ApiReply::offlineText(), FailureText{QStringLiteral("সার্ভারের উত্তর বোঝা যায়নি।")}});
}

QCoro::Task<ApiReply> BookApi::preview(qint64 storyId) {
  // A copy: co_return would move the kept reply out of the cache.
  if (auto it = _previewCache.find(storyId); it != _previewCache.end()) co_return ApiReply(it->second);
  Json p = Json::object();
  p["story_id"] = storyId;
  ApiReply r = co_await _post(QStringLiteral("get_book_preview.php"), std::move(p));
  // A failed reply is not kept, so the next call for this story asks the service again.
  if (r.success()) _previewCache[storyId] = r;
  co_return r;
}

QCoro::Task<ApiReply> BookApi::cartCheckout(qint64 expectedTotal, QString paymentMethod,
                                            QList<qint64> storyIds, QString txid) {
  // The array is made explicitly so that an empty list is still sent as [] and not as null.
  Json ids = Json::array();
  for (qint64 id : storyIds) ids.push_back(id);
  Json p = Json::object();
  p["story_ids"] = std::move(ids);
  p["payment_method"] = json::of(paymentMethod);
  p["txid"] = json::of(txid);
  p["expected_total"] = expectedTotal;
  co_return co_await _post(QStringLiteral("submit_cart_purchase.php"), std::move(p));
}

QCoro::Task<ApiReply> BookApi::reviewOrder(QString action, qint64 purchaseId) {
  Json p = Json::object();
  p["purchase_id"] = purchaseId;
  p["action"] = json::of(action);
  p["whole_order"] = true;
  co_return co_await _post(QStringLiteral("review_purchase.php"), std::move(p));
}

QCoro::Task<ApiReply> BookApi::download(qint64 storyId) {
  Json p = Json::object();
  p["story_id"] = storyId;
  co_return co_await _post(QStringLiteral("get_book_download.php"), std::move(p));
}
