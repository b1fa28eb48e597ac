#include "reader_prize_api.h"

#include <optional>

#include "services/form_upload.h"
#include "services/session.h"

namespace {
const QString kPrizesEndpoint = QStringLiteral("reader_prizes.php");
}  // namespace

QCoro::Task<ApiReply> ReaderPrizeApi::_post(Json fields) {
  return apiPost(kPrizesEndpoint, tokenBody(fields), ReplyMode::strict);
}

QCoro::Task<ApiReply> ReaderPrizeApi::get() {
  Json fields = Json::object();
  fields["action"] = "get";
  co_return co_await _post(std::move(fields));
}

QCoro::Task<ApiReply> ReaderPrizeApi::save(bool enabled, QString heading, QString note, Json prizes,
                                           int winnersCount) {
  Json fields = Json::object();
  fields["action"] = "save";
  fields["enabled"] = enabled;
  fields["winners_count"] = winnersCount;
  fields["heading"] = json::of(heading);
  fields["note"] = json::of(note);
  fields["prizes"] = std::move(prizes);
  co_return co_await _post(std::move(fields));
}

QCoro::Task<ApiReply> ReaderPrizeApi::setRank(bool enabled) {
  Json fields = Json::object();
  fields["action"] = "set_rank";
  fields["rank_enabled"] = enabled;
  co_return co_await _post(std::move(fields));
}

QCoro::Task<ApiReply> ReaderPrizeApi::uploadImage(QByteArray bytes, QString fileName) {
  FormFields fields;
  fields.append({QByteArrayLiteral("token"), sessionToken.value_or(QString()).toUtf8()});
  FormFile file{QByteArrayLiteral("image"), fileName, QByteArray(), std::move(bytes)};
  // The head within the limit, and a body that stalls after it ends too: an admin page must not
  // hang on a half-sent answer. The send sets the hint from its own outcome.
  const FormLimits limits{kUploadLimitMs, 0, kUploadLimitMs};
  const NetResult r =
      co_await sendForm(QStringLiteral("upload_prize_image.php"), std::move(fields), std::move(file), limits);
  co_return ApiReply::fromResultStrict(r);
}
