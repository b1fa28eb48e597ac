/*
 * Builds the JSON keys for each saved-line, highlight and daily-line request and hands them to
 * `_post`, which adds the session token and sends them. Saved lines and highlights each have one
 * endpoint and tell their operations apart by `action`; the two daily-line calls have an endpoint
 * each and send no `action`.
 */
#include "quote_api.h"

#include "services/session.h"

namespace {

Json listKeys(qint64 page, const QString& search) {
  Json keys = Json::object();
  keys["action"] = "list";
  keys["page"] = page;
  keys["search"] = json::of(search);
  return keys;
}

// Shared by both lists, so the endpoint alone decides whether id 12 means a saved line or a
// highlight.
Json deleteKeys(qint64 id) {
  Json keys = Json::object();
  keys["action"] = "delete";
  keys["id"] = id;
  return keys;
}

}  // namespace

// Takes its arguments by value: the coroutine owns them while it waits, so callers may return its
// task directly after their own locals are gone.
QCoro::Task<ApiReply> QuoteApi::_post(QString endpoint, Json keys) {
  co_return co_await apiPost(std::move(endpoint), tokenBody(keys));
}

QCoro::Task<ApiReply> QuoteApi::listSavedLines(qint64 page, QString search) {
  return _post(kSavedLines, listKeys(page, search));
}

QCoro::Task<ApiReply> QuoteApi::listHighlights(qint64 page, QString search) {
  return _post(kHighlights, listKeys(page, search));
}

QCoro::Task<ApiReply> QuoteApi::deleteSavedLine(qint64 id) { return _post(kSavedLines, deleteKeys(id)); }

QCoro::Task<ApiReply> QuoteApi::deleteHighlight(qint64 id) { return _post(kHighlights, deleteKeys(id)); }

QCoro::Task<ApiReply> QuoteApi::saveLine(qint64 episodeId, QString text) {
  Json keys = Json::object();
  keys["action"] = "save";
  keys["episode_id"] = episodeId;
  keys["text"] = json::of(text);
  return _post(kSavedLines, std::move(keys));
}

QCoro::Task<ApiReply> QuoteApi::getHighlights(qint64 episodeId) {
  Json keys = Json::object();
  keys["action"] = "get";
  keys["episode_id"] = episodeId;
  return _post(kHighlights, std::move(keys));
}

// No highlight id is sent: episode and text together name the passage, so the text must go out
// unaltered, without trimming, and `clearHighlight` must be given the same text.
QCoro::Task<ApiReply> QuoteApi::applyHighlight(qint64 episodeId, QString text, QString color) {
  Json keys = Json::object();
  keys["action"] = "apply";
  keys["episode_id"] = episodeId;
  keys["text"] = json::of(text);
  keys["color"] = json::of(color);
  return _post(kHighlights, std::move(keys));
}

QCoro::Task<ApiReply> QuoteApi::clearHighlight(qint64 episodeId, QString text) {
  Json keys = Json::object();
  keys["action"] = "clear";
  keys["episode_id"] = episodeId;
  keys["text"] = json::of(text);
  return _post(kHighlights, std::move(keys));
}

QCoro::Task<ApiReply> QuoteApi::submitQuote(QString displayName, QString nameMode, qint64 storyId,
                                            QString quoteText) {
  Json keys = Json::object();
  keys["story_id"] = storyId;
  keys["quote_text"] = json::of(quoteText);
  keys["name_mode"] = json::of(nameMode);
  keys["display_name"] = json::of(displayName);
  co_return co_await _post(QStringLiteral("submit_daily_quote.php"), std::move(keys));
}

// The `reaction` key is sent even when the text is empty, since an empty reaction is how the
// member takes theirs back.
QCoro::Task<ApiReply> QuoteApi::reactToQuote(qint64 quoteId, QString reaction) {
  Json keys = Json::object();
  keys["quote_id"] = quoteId;
  keys["reaction"] = json::of(reaction);
  co_return co_await _post(QStringLiteral("react_daily_quote.php"), std::move(keys));
}
