/*
 * Fetches the member's summary and month rank, and reads and stores the daily reading goal. Both
 * requests remember the session token before waiting and compare it afterwards, so a late reply
 * cannot fill the shared caches for another member. Both can also move the app-wide rank switch.
 */
#include "profile_api.h"

#include <algorithm>
#include <climits>

#include "core/prefs.h"
#include "services/reader_rank_api.h"
#include "services/session.h"

Notifier<bool> ProfileApi::rankEnabled(true);
std::optional<Json> ProfileApi::cachedSummary;
std::optional<qint64> ProfileApi::cachedMonthRank;

QCoro::Task<ApiReply> ProfileApi::summary() {
  // The token the request goes out with: a reply for an earlier session is not kept.
  const std::optional<QString> sentWith = sessionToken;
  const NetResult r =
      co_await NetClient::post(NetClient::apiUrl(QStringLiteral("get_profile_summary.php")),
                               QString::fromUtf8(json::dump(tokenBody())), NetClient::jsonHeaders());
  // Transport errors, unreadable replies and a changed session all end in this one answer.
  const auto failure = []() {
    return ApiReply::failure(QStringLiteral("সংযোগ করা যাচ্ছে না।") + netErrorHint);
  };
  if (!r.ok()) co_return failure();
  auto decoded = json::parse(r.response->text.toUtf8());
  if (!decoded || !decoded->is_object()) co_return failure();
  if (sessionToken != sentWith) co_return failure();
  ApiReply reply(std::move(*decoded));
  if (reply.success()) {
    cachedSummary = reply.data;
    const Json& rank = reply["rank_enabled"];
    // Only a JSON boolean moves the switch; a missing value or a number leaves it as it was.
    if (rank.is_boolean()) rankEnabled.set(rank.get<bool>());
  }
  co_return reply;
}

QCoro::Task<std::optional<qint64>> ProfileApi::monthRank() {
  const std::optional<QString> sentWith = sessionToken;
  const ApiReply reply = co_await ReaderRankApi::getRank(QStringLiteral("month"), 0);
  if (sessionToken != sentWith) co_return cachedMonthRank;
  // Handled before `success` is looked at, so a reply that reports the feature as off takes effect
  // even when it is not a successful one. The kept rank goes too.
  if (isTrue(reply["disabled"]) || !notFalse(reply["rank_enabled"])) {
    rankEnabled.set(false);
    cachedMonthRank.reset();
    co_return std::nullopt;
  }
  if (isTrue(reply["rank_enabled"])) rankEnabled.set(true);
  const Json& me = reply["me"];
  if (reply.success() && me.is_object()) {
    cachedMonthRank = parseExactWholeNumber(asText(json::at(me, "rank")));
    co_return cachedMonthRank;
  }
  // A failed request, or a reply without a `me` object, falls back to the last known rank.
  co_return cachedMonthRank;
}

QCoro::Task<int> ProfileApi::dailyGoal() {
  const Prefs& prefs = Prefs::main();
  if (!prefs.loadedCleanly()) co_return kDefaultGoal;
  const std::optional<qint64> stored = prefs.getInt(kGoalKey);
  // Clamped before narrowing, so a stored 5000000000 becomes `INT_MAX` instead of wrapping. The 5
  // to 720 range is applied when storing, not here.
  co_return stored ? int(std::clamp<qint64>(*stored, INT_MIN, INT_MAX)) : kDefaultGoal;
}

QCoro::Task<> ProfileApi::setDailyGoal(int minutes) {
  Prefs::main().setInt(kGoalKey, std::clamp(minutes, kMinGoal, kMaxGoal));
  co_return;
}

// `rankEnabled` is not touched and keeps its value until a later reply sets it.
void ProfileApi::clearCaches() {
  cachedSummary.reset();
  cachedMonthRank.reset();
}
