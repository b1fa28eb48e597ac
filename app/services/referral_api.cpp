/*
 * Builds the request bodies of the referral programme and sends them through one shared post. The
 * writer's report has a script of its own; the staff calls share another and are told apart by the
 * action name that actionFields() is given. Values go out as they come in, with no check here, so
 * empty or odd input is left to the service to judge.
 */
#include "referral_api.h"

#include "services/action_fields.h"
#include "services/session.h"

namespace {

const QString kReferralAdminScript = QStringLiteral("referral_admin.php");

// The figures an entry is added or changed with, in the order the service lists them.
void putEntryFigures(Json& f, qint64 peopleCount, const QString& amount, const QString& date,
                     const QString& note) {
  // The amount means two things: add() passes the rate per person, update() the total of the
  // entry. It stays text, so no number conversion here can alter what was typed.
  f["people_count"] = peopleCount;
  f["amount"] = json::of(amount);
  f["date"] = json::of(date);
  f["note"] = json::of(note);
}

}  // namespace

QCoro::Task<ApiReply> ReferralApi::_post(QString script, Json fields) {
  // The token is put in here, so callers must leave it out: a `token` among the fields would
  // replace the session's. tokenBody() builds a new object, and the task is handed on without a
  // coroutine of its own.
  return apiPost(std::move(script), tokenBody(fields), ReplyMode::strict);
}

QCoro::Task<ApiReply> ReferralApi::myReferrals(QString period, QString date) {
  Json f = Json::object();
  f["period"] = json::of(period);
  // An empty date leaves the key out altogether instead of sending "".
  if (!date.isEmpty()) f["date"] = json::of(date);
  co_return co_await _post(QStringLiteral("get_my_referrals.php"), std::move(f));
}

QCoro::Task<ApiReply> ReferralApi::getRules() {
  co_return co_await _post(kReferralAdminScript, actionFields("get_rules"));
}

QCoro::Task<ApiReply> ReferralApi::setRules(QString text) {
  Json f = actionFields("set_rules");
  f["text"] = json::of(text);
  co_return co_await _post(kReferralAdminScript, std::move(f));
}

QCoro::Task<ApiReply> ReferralApi::setDefault(QString amount) {
  Json f = actionFields("set_default");
  f["amount"] = json::of(amount);
  co_return co_await _post(kReferralAdminScript, std::move(f));
}

QCoro::Task<ApiReply> ReferralApi::referrers(QString search) {
  Json f = actionFields("referrers");
  f["search"] = json::of(search);
  co_return co_await _post(kReferralAdminScript, std::move(f));
}

QCoro::Task<ApiReply> ReferralApi::searchWriters(QString q) {
  Json f = actionFields("search_writers");
  f["q"] = json::of(q);
  co_return co_await _post(kReferralAdminScript, std::move(f));
}

QCoro::Task<ApiReply> ReferralApi::getWriter(qint64 referrerId) {
  Json f = actionFields("get");
  f["referrer_id"] = referrerId;
  co_return co_await _post(kReferralAdminScript, std::move(f));
}

// The arguments are taken by value because the coroutine outlives the call expression; a reference
// could dangle after the first suspension. The names travel as a JSON list here, whereas update()
// sends them as a single text.
QCoro::Task<ApiReply> ReferralApi::add(AddArgs a) {
  Json f = actionFields("add");
  f["referrer_id"] = a.referrerId;
  f["names"] = json::ofList(a.names);
  putEntryFigures(f, a.peopleCount, a.amount, a.date, a.note);
  co_return co_await _post(kReferralAdminScript, std::move(f));
}

QCoro::Task<ApiReply> ReferralApi::update(UpdateArgs a) {
  Json f = actionFields("update");
  f["id"] = a.id;
  f["referred_name"] = json::of(a.referredName);
  putEntryFigures(f, a.peopleCount, a.amount, a.date, a.note);
  co_return co_await _post(kReferralAdminScript, std::move(f));
}

QCoro::Task<ApiReply> ReferralApi::deleteEntry(qint64 id) {
  Json f = actionFields("delete");
  f["id"] = id;
  co_return co_await _post(kReferralAdminScript, std::move(f));
}
