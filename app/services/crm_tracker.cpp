#include "crm_tracker.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <limits>

#include "core/clock.h"
#include "core/prefs.h"
#include "core/secret_store.h"
#include "services/device_id.h"
#include "services/net_client.h"
#include "services/session.h"

namespace {

// Staff roles: their clicks would distort the readers' figures.
bool isStaff(const QString& role) {
  static const QStringList staff = {"admin", "sub_admin", "content_manager", "reviewer", "editor"};
  return staff.contains(role);
}

QString tokenOf(const TrackerEvent& e) { return asText(json::at(e, "tk")); }

// The oldest go first.
void trimQueue() {
  while (CrmTracker::_queue.size() > CrmTracker::kMaxQueue) CrmTracker::_queue.removeFirst();
}

}  // namespace

// ---- queueing ----

void CrmTracker::track(const QString& name, const Json& storyId, const Json& episodeId, qint64 value,
                       const QString& meta, int dedupeSeconds) {
  _add(name, storyId, episodeId, value, meta, dedupeSeconds);
}

void CrmTracker::storyView(const Json& storyId) {
  track(QStringLiteral("story_view"), storyId, nullptr, 0, {}, 20);
}

void CrmTracker::readOpen(const Json& storyId, const Json& episodeId) {
  track(QStringLiteral("read_open"), storyId, episodeId, 0, {}, 30);
}

void CrmTracker::cartAdd(const Json& storyId, qint64 value) {
  track(QStringLiteral("cart_add"), storyId, nullptr, value);
}

void CrmTracker::cartView(qint64 itemCount, qint64 total) {
  track(QStringLiteral("cart_view"), nullptr, nullptr, total,
        QStringLiteral("items:") + QString::number(itemCount), 30);
}

void CrmTracker::checkoutStart(qint64 value, const QString& meta, const Json& storyId) {
  track(QStringLiteral("checkout_start"), storyId, nullptr, value, meta, 15);
}

qint64 CrmTracker::_id(const Json& v) {
  if (v.is_number_integer()) {
    if (v.is_number_unsigned() && v.get<quint64>() > quint64(std::numeric_limits<qint64>::max())) return 0;
    return v.get<qint64>();
  }
  if (!v.is_string()) return 0;  // a number with a fraction reads as "12.0": not a whole number
  const QString s = asText(v).trimmed();
  const qsizetype start = s.startsWith(u'-') ? 1 : 0;
  if (s.size() == start) return 0;
  for (qsizetype i = start; i < s.size(); ++i)
    if (s[i] < u'0' || s[i] > u'9') return 0;
  bool ok = false;
  const qint64 n = s.toLongLong(&ok);
  return ok ? n : 0;
}

QCoro::Task<> CrmTracker::_add(QString name, Json storyId, Json episodeId, qint64 value, QString meta,
                               int dedupeSeconds) {
  try {
    const QString role = sessionUser ? sessionUser->role() : QString();
    if (isStaff(role) && name != QLatin1String("acquisition")) co_return;
    const qint64 now = Clock::nowMs();
    const qint64 sid = _id(storyId);
    const QString tk = sessionToken.value_or(QString());
    if (dedupeSeconds > 0) {
      const QString key = name + u':' + QString::number(sid);
      const auto it = _recent.find(key);
      const qint64 last = it == _recent.end() ? 0 : it->second;
      if (now - last < qint64(dedupeSeconds) * 1000) co_return;
      _recent[key] = now;
    }
    TrackerEvent e = Json::object();
    e["e"] = json::of(name);
    if (sid > 0) e["sid"] = sid;
    if (const qint64 ep = _id(episodeId); ep > 0) e["ep"] = ep;
    if (value > 0) e["v"] = value;
    if (!meta.isEmpty()) e["meta"] = json::of(meta);
    e["ts"] = now;
    e["tk"] = json::of(tk);
    _queue.append(std::make_shared<TrackerEvent>(std::move(e)));
    trimQueue();

    // Nothing is written before the stored queue is in memory, or it would be overwritten.
    co_await _load();
    co_await _persist();
    const bool urgent = name.startsWith(QLatin1String("cart")) || name == QLatin1String("checkout_start");
    _schedule(urgent ? 2 : 8);
  } catch (...) {
  }
}

void CrmTracker::_schedule(int seconds) {
  if (!_timer) {
    _timer = new ClockTimer(QCoreApplication::instance());
    QObject::connect(_timer, &ClockTimer::timeout, _timer, []() { flush(); });
  }
  // A pending timer is neither restarted nor shortened: later events ride along with it.
  if (!_timer->isActive()) _timer->start(qint64(seconds) * 1000, false);
}

// ---- the stored queue ----

QCoro::Task<> CrmTracker::_load() {
  if (_loaded && !loading_.running()) co_return;
  // Callers during the read wait for it, so that no persist overwrites the stored events before
  // they are in memory.
  co_await loading_.run([]() { return readStored(); });
}

namespace {

// The events of a stored queue text that are objects; nullopt when it is not a JSON array.
std::optional<QList<std::shared_ptr<TrackerEvent>>> eventsOf(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) return std::nullopt;
  const auto stored = json::parse(text->toUtf8());
  if (!stored || !stored->is_array()) return std::nullopt;
  QList<std::shared_ptr<TrackerEvent>> out;
  for (const Json& e : *stored)
    if (e.is_object()) out.append(std::make_shared<TrackerEvent>(e));
  return out;
}

bool contains(const QList<std::shared_ptr<TrackerEvent>>& list, const TrackerEvent& e) {
  for (const auto& x : list)
    if (*x == e) return true;
  return false;
}

}  // namespace

QCoro::Task<> CrmTracker::readStored() {
  _loaded = true;  // tried once per run, also when it fails
  try {
    const std::optional<QString> text = co_await SecretStore::read(kQueueKey);
    const std::optional<QString> plainText = Prefs::main().getString(kQueueKey);
    auto all = eventsOf(text).value_or(QList<std::shared_ptr<TrackerEvent>>());
    // A plain copy in the preferences: left by an earlier version, or written while no protected
    // store was at hand. Its events join the protected ones (once each).
    const auto plain = eventsOf(plainText);
    _inTheClear.clear();
    if (plain) {
      for (const auto& e : *plain) {
        if (contains(all, *e)) continue;
        all.append(e);
        _inTheClear.append(e);
      }
    }
    // In front of anything this run queued while the read was out: the stored events are older.
    all.append(_queue);
    _queue = std::move(all);
    trimQueue();
    // The plain copy leaves the preferences only once the protected store holds its events.
    if (plainText) co_await _persist();
  } catch (...) {
  }
}

QCoro::Task<> CrmTracker::_persist() {
  try {
    Json all = Json::array();
    for (const auto& e : _queue) all.push_back(*e);
    if (co_await SecretStore::write(kQueueKey, QString::fromUtf8(json::dump(all)))) {
      _inTheClear.clear();
      Prefs::main().remove(kQueueKey);
      co_return;
    }
    // No protected store: the events that hold no token (a guest's), and those an earlier version
    // already left in the clear, are kept in the preferences; events holding a token stay in
    // memory only, so no token is ever written in the clear.
    Json plain = Json::array();
    for (const auto& e : _queue) {
      const bool wasClear = std::any_of(_inTheClear.cbegin(), _inTheClear.cend(),
                                        [&e](const std::weak_ptr<TrackerEvent>& w) { return w.lock() == e; });
      if (tokenOf(*e).isEmpty() || wasClear) plain.push_back(*e);
    }
    const QString plainText = QString::fromUtf8(json::dump(plain));
    if (plain.empty())
      Prefs::main().remove(kQueueKey);
    else if (Prefs::main().getString(kQueueKey) != plainText)
      Prefs::main().setString(kQueueKey, plainText);
  } catch (...) {
  }
}

// ---- uploading ----

QCoro::Task<> CrmTracker::flush() {
  if (flight_.running()) co_return;
  co_await flight_.run([]() { return pass(); });
}

QCoro::Task<> CrmTracker::pass() {
  try {
    co_await _load();
    co_await _queueAcquisitionIfNeeded();
    while (!_queue.isEmpty()) {
      const QString tk = tokenOf(*_queue.first());
      QList<std::shared_ptr<TrackerEvent>> batch;
      for (const auto& e : _queue) {
        if (tokenOf(*e) != tk) continue;
        batch.append(e);
        if (batch.size() == kMaxBatch) break;
      }
      const DeviceInfo device = co_await DeviceIdentity::get();
      Json events = Json::array();
      for (const auto& e : batch) {
        Json sent = *e;
        sent.erase("tk");
        events.push_back(std::move(sent));
      }
      Json body = Json::object();
      body["token"] = json::of(tk);
      body["device_id"] = json::of(device.id);
      body["platform"] = json::of(_platform);
      body["events"] = std::move(events);
      const NetResult r =
          co_await NetClient::post(NetClient::apiUrl(QStringLiteral("crm_event.php")),
                                   QString::fromUtf8(json::dump(body)), NetClient::jsonHeaders());
      // A busy or failing service (and "too many requests"), and anything that is not the service
      // answering in JSON (a captive portal's page, an empty or redirect answer), keep the batch.
      if (!r.ok() || !_answeredByService(*r.response)) break;
      // By identity: events queued while the batch was out stay.
      for (const auto& e : batch)
        if (const qsizetype i = _queue.indexOf(e); i >= 0) _queue.removeAt(i);
      co_await _persist();
    }
  } catch (...) {
  }
}

bool CrmTracker::_answeredByService(const NetResponse& response) {
  const int status = response.status;
  const bool settled = (status >= 200 && status < 300) || (status >= 400 && status < 500 && status != 429);
  if (!settled) return false;
  const auto v = json::parse(response.text.toUtf8());
  return v && v->is_object();
}

QString CrmTracker::_playReferrer() { return Prefs::main().getString(kPlayReferrerKey).value_or(QString()); }

QCoro::Task<> CrmTracker::_queueAcquisitionIfNeeded() {
  try {
    const qint64 uid = sessionUser ? _id(json::at(sessionUser->data, "id")) : 0;
    const QString token = sessionToken.value_or(QString());
    if (uid < 1 || token.isEmpty()) co_return;
    const QString flagKey = kAcqSentPrefix + QString::number(uid);
    if (Prefs::main().getBool(flagKey).value_or(false)) co_return;

    const QString choice = Prefs::main().getString(kAcqChoiceKey).value_or(QString());
    const QString referrer = _playReferrer();
    Json meta = Json::object();
    meta["medium"] = choice.endsWith(QLatin1String("_ads")) ? "paid" : "";
    meta["self_reported"] = !choice.isEmpty();
    if (!referrer.isEmpty()) meta["play_referrer"] = json::of(referrer);

    TrackerEvent e = Json::object();
    e["e"] = "acquisition";
    if (!choice.isEmpty()) e["src"] = json::of(choice);
    e["meta"] = json::dump(meta).toStdString();
    e["ts"] = Clock::nowMs();
    e["tk"] = json::of(token);
    _queue.prepend(std::make_shared<TrackerEvent>(std::move(e)));

    // Stored before it counts as sent: a quit in between must not lose the only record.
    co_await _persist();
    Prefs::main().setBool(flagKey, true);
    Prefs::main().remove(kAcqChoiceKey);
  } catch (...) {
  }
}

void CrmTracker::_resetForTests() {
  _queue.clear();
  _inTheClear.clear();
  _recent.clear();
  _loaded = false;
  if (_timer) _timer->stop();
  flight_ = SingleFlight<void>();
  loading_ = SingleFlight<void>();
}
