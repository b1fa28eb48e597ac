#pragma once
// The profile service: the app-wide switch of the reader rank feature (set from the profile summary,
// the month rank reply and the reader prizes page; the main navigation listens), the member's
// summary and month rank with the last good copy of each, and the daily reading goal.
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/notifier.h"
#include "services/api_reply.h"

class ProfileApi {
 public:
  ProfileApi() = delete;

  static constexpr int kDefaultGoal = 30;
  static constexpr int kMinGoal = 5;
  static constexpr int kMaxGoal = 720;
  static inline const QString kGoalKey = QStringLiteral("vellumo_daily_goal_min");

  // The reader rank feature is on; listeners are told only when the value changes.
  static Notifier<bool> rankEnabled;
  // The last summary whose `success` was exactly true; cleared by logout.
  static std::optional<Json> cachedSummary;
  // The member's last known rank of the month; cleared by logout.
  static std::optional<qint64> cachedMonthRank;

  // The reply of "get_profile_summary.php"; any failure gives "সংযোগ করা যাচ্ছে না।" followed by
  // netErrorHint. A reply that arrives after the session changed is not kept.
  static QCoro::Task<ApiReply> summary();
  // The member's rank of the current month, or absent.
  static QCoro::Task<std::optional<qint64>> monthRank();
  // Minutes; 30 when nothing (or nothing readable) is stored.
  static QCoro::Task<int> dailyGoal();
  // Clamps to 5..720 and stores; a storage failure is ignored.
  static QCoro::Task<> setDailyGoal(int minutes);
  // Logout: the next member starts without the previous member's figures.
  static void clearCaches();
};
