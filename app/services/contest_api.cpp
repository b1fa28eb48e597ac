/*
 * Builds the request bodies of the writer sales contest and turns contest times and states into
 * Bengali display text. A request method starts from its action's fields, adds its own values and
 * hands the result to _post, which puts the session token in and asks for the strict reply mode.
 * The script constant passed along decides between the writer side and the staff side. No state is
 * kept between calls, so they need no order among themselves; wcWhen and wcStateText work without
 * the network.
 */
#include "contest_api.h"

#include <QRegularExpression>

#include "core/bn_text.h"
#include "core/dates.h"
#include "services/action_fields.h"
#include "services/net_client.h"
#include "services/session.h"

namespace {

Json contestAction(const char* action, qint64 contestId) {
  Json f = actionFields(action);
  f["contest_id"] = contestId;
  return f;
}

}  // namespace

QCoro::Task<ApiReply> ContestApi::_post(QString script, Json fields) {
  return apiPost(std::move(script), tokenBody(fields), ReplyMode::strict);
}

QCoro::Task<bool> ContestApi::isVisible() {
  const ApiReply r = co_await _post(kWriterScript, actionFields("status"));
  const Json& visible = r["visible"];
  // Both must hold: a reply with `visible` true but without success still hides the contest.
  co_return r.success() && isTrue(visible);
}

QCoro::Task<ApiReply> ContestApi::overview() { return _post(kWriterScript, actionFields("overview")); }

QCoro::Task<ApiReply> ContestApi::candidates(qint64 contestId) {
  return _post(kWriterScript, contestAction("candidates", contestId));
}

QCoro::Task<ApiReply> ContestApi::setStories(qint64 contestId, QList<qint64> storyIds) {
  Json f = contestAction("set_stories", contestId);
  // Starts as an array, not a default Json value, so that an empty choice goes out as [] rather
  // than null. The ids keep the order of the list.
  Json ids = Json::array();
  for (qint64 id : storyIds) ids.push_back(id);
  f["story_ids"] = std::move(ids);
  return _post(kWriterScript, std::move(f));
}

QCoro::Task<ApiReply> ContestApi::join(qint64 contestId) {
  return _post(kWriterScript, contestAction("join", contestId));
}

QCoro::Task<ApiReply> ContestApi::leave(qint64 contestId) {
  return _post(kWriterScript, contestAction("leave", contestId));
}

QCoro::Task<ApiReply> ContestApi::adminSettings() { return _post(kAdminScript, actionFields("settings")); }

// Shares its action with setRules. The body carries only the switch, so flipping it cannot send
// back an outdated rules text.
QCoro::Task<ApiReply> ContestApi::setEnabled(bool on) {
  Json f = actionFields("set_settings");
  f["enabled"] = on;
  return _post(kAdminScript, std::move(f));
}

QCoro::Task<ApiReply> ContestApi::setRules(QString text) {
  Json f = actionFields("set_settings");
  f["rules_text"] = json::of(text);
  return _post(kAdminScript, std::move(f));
}

QCoro::Task<ApiReply> ContestApi::list() { return _post(kAdminScript, actionFields("list")); }

QCoro::Task<ApiReply> ContestApi::detail(qint64 contestId) {
  return _post(kAdminScript, contestAction("detail", contestId));
}

QCoro::Task<ApiReply> ContestApi::save(SaveArgs args) {
  Json f = actionFields("save");
  // Without an `id` the contest is saved as a new one, so an id of 0 or below must not be sent at
  // all.
  if (args.id > 0) f["id"] = args.id;
  f["title"] = json::of(args.title);
  f["start_at"] = json::of(args.startAt);
  f["end_at"] = json::of(args.endAt);
  f["prize_1"] = json::of(args.prize1);
  f["prize_2"] = json::of(args.prize2);
  f["prize_3"] = json::of(args.prize3);
  f["max_stories"] = args.maxStories;
  f["allow_late"] = args.allowLate;
  return _post(kAdminScript, std::move(f));
}

// The contest goes out as `id` here, as in save, and not as `contest_id` like in the actions built
// by contestAction.
QCoro::Task<ApiReply> ContestApi::delete_(qint64 id) {
  Json f = actionFields("delete");
  f["id"] = id;
  return _post(kAdminScript, std::move(f));
}

QCoro::Task<ApiReply> ContestApi::removeEntry(qint64 contestId, qint64 userId) {
  Json f = contestAction("remove_entry", contestId);
  f["user_id"] = userId;
  return _post(kAdminScript, std::move(f));
}

QString wcWhen(const QString& text) {
  // ASCII digits only: \d would also take Bengali digits.
  static const QRegularExpression stamp(
      QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})[ T]([0-9]{2}):([0-9]{2})"));
  // The pattern is anchored at the start only, so "2025-03-07 18:05:30" matches and its seconds
  // are dropped.
  const QRegularExpressionMatch m = stamp.match(text);
  if (!m.hasMatch()) return text;
  const int year = m.captured(1).toInt();
  const int month = m.captured(2).toInt();
  const int day = m.captured(3).toInt();
  const int hour = m.captured(4).toInt();
  const int minute = m.captured(5).toInt();
  if (month < 1 || month > 12) return text;
  // The first bound above the hour wins, so a bound belongs to the next part: 3 is still রাত, 4 is
  // সকাল, 18 is সন্ধ্যা, and from 20 on it is রাত again.
  const char* part = hour < 4    ? "রাত"
                     : hour < 12 ? "সকাল"
                     : hour < 16 ? "দুপুর"
                     : hour < 18 ? "বিকেল"
                     : hour < 20 ? "সন্ধ্যা"
                                 : "রাত";
  // Twelve-hour clock: 18 gives 6, while 0 and 12 both leave remainder 0 and must read 12.
  const int clock = hour % 12 == 0 ? 12 : hour % 12;
  // The minute is padded to two digits before its digits are converted, so 18:05 ends in ৬:০৫; the
  // hour is not padded.
  return bnDayMonthYear(day, month, year) + QStringLiteral(", ") + QString::fromUtf8(part) + u' ' +
         luxBn(clock) + u':' + luxBn(QStringLiteral("%1").arg(minute, 2, 10, QLatin1Char('0')));
}

QString wcStateText(const QString& state) {
  if (state == QLatin1String("running")) return QStringLiteral("🟢 চলছে");
  if (state == QLatin1String("upcoming")) return QStringLiteral("🕒 শুরু হয়নি");
  return QStringLiteral("🏁 শেষ");
}
