/*
 * Sends the cover mark's requests to one endpoint and looks up display values in a settings reply.
 * The request methods differ only in the fields they collect; _post adds the session token and
 * does the sending. The label and picture lookups share wmLookup and make no request: the caller
 * passes in the settings reply it already has, or null before there is one.
 */
#include "services/cover_watermark_api.h"

#include "services/action_fields.h"
#include "services/session.h"

namespace {
const QString kWmEndpoint = QStringLiteral("cover_watermark.php");

// The field `field` of the first object in the reply's list `list` whose `key` is `key`.
std::optional<QString> wmLookup(const Json* reply, const char* list, const QString& key, const char* field) {
  // No reply yet counts as no match, so the callers below fall back without a null check of their
  // own.
  if (!reply) return std::nullopt;
  for (const Json& e : asList(json::at(*reply, list))) {
    // An entry that is not an object has no key to compare, so it is passed over and the search
    // goes on. The first entry with the key wins.
    if (!e.is_object()) continue;
    if (asText(json::at(e, "key")) == key) return asText(json::at(e, field));
  }
  return std::nullopt;
}
}  // namespace

QString CoverWatermarkApi::_offline() { return ApiReply::offlineMessage(); }

QCoro::Task<ApiReply> CoverWatermarkApi::_post(Json fields) {
  // apiPost answers the failure reply, with the offline text, for anything but a JSON object.
  co_return co_await apiPost(kWmEndpoint, tokenBody(fields));
}

QCoro::Task<ApiReply> CoverWatermarkApi::list(QString filter, qint64 offset, QString q) {
  Json f = actionFields("list");
  f["q"] = json::of(q);
  f["filter"] = json::of(filter);
  f["offset"] = offset;
  co_return co_await _post(std::move(f));
}

QCoro::Task<ApiReply> CoverWatermarkApi::settings() { co_return co_await _post(actionFields("settings")); }

QCoro::Task<ApiReply> CoverWatermarkApi::preview(QString pos, std::optional<qint64> size, qint64 storyId,
                                                 QString style) {
  Json f = actionFields("preview");
  f["story_id"] = storyId;
  f["style"] = json::of(style);
  f["pos"] = json::of(pos);
  // Left out rather than sent as null or 0, since the missing field is what selects the default
  // design's size.
  if (size) f["size"] = *size;
  co_return co_await _post(std::move(f));
}

// `mode`, `pos` and `style` are all plain strings next to each other, so the compiler will not
// notice arguments in the wrong order.
QCoro::Task<ApiReply> CoverWatermarkApi::set(qint64 storyId, QString mode, QString pos, QString style) {
  Json f = actionFields("set");
  f["story_id"] = storyId;
  f["mode"] = json::of(mode);
  f["pos"] = json::of(pos);
  f["style"] = json::of(style);
  co_return co_await _post(std::move(f));
}

QCoro::Task<ApiReply> CoverWatermarkApi::saveSettings(QString pos, qint64 size, QString style) {
  Json f = actionFields("save_settings");
  f["style"] = json::of(style);
  f["pos"] = json::of(pos);
  f["size"] = size;
  co_return co_await _post(std::move(f));
}

QCoro::Task<ApiReply> CoverWatermarkApi::syncAll() { co_return co_await _post(actionFields("sync_all")); }

const QStringList& CoverWatermarkApi::positionKeys() {
  // Built on the first call and shared after that, which is why a reference can be returned. The
  // outer loop is the row: top_left, top_center, top_right, then bottom_left, bottom_center,
  // bottom_right.
  static const QStringList keys = [] {
    QStringList out;
    for (const char* row : {"top", "bottom"})
      for (const char* col : {"left", "center", "right"})
        out << QString::fromLatin1(row) + u'_' + QString::fromLatin1(col);
    return out;
  }();
  return keys;
}

QString _posLabel(const Json* settingsReply, const QString& key) {
  // The key stands in only when no entry matches; a matching entry's label is used even if it is
  // empty.
  return wmLookup(settingsReply, "positions", key, "label").value_or(key);
}

QString _styleLabel(const Json* settingsReply, const QString& key) {
  return wmLookup(settingsReply, "styles", key, "label").value_or(key);
}

QString _styleUrl(const Json* settingsReply, const QString& key) {
  return wmLookup(settingsReply, "styles", key, "image_url").value_or(QString());
}
