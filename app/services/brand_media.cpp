#include "brand_media.h"

#include <QDebug>
#include <coroutine>
#include <memory>

#include "core/clock.h"
#include "core/prefs.h"
#include "services/browse_api.h"
#include "services/story_extra_api.h"

Notifier<QStringList> BrandMedia::covers{QStringList()};
Notifier<QList<BrandAuthor>> BrandMedia::pdAuthors{QList<BrandAuthor>()};

namespace {

// Three replies awaited together, but not longer than the limit.
struct Gather {
  int left = 3;
  bool finished = false;
  bool timedOut = false;
  std::coroutine_handle<> waiter;
  ApiReply replies[3];
  void wake() {
    if (finished) return;
    finished = true;
    if (auto h = std::exchange(waiter, {})) h.resume();
  }
};

// Holds a plain pointer: the awaiting frame keeps the Gather alive.
struct GatherAwaiter {
  Gather* g;
  bool await_ready() const noexcept { return g->finished; }
  void await_suspend(std::coroutine_handle<> h) { g->waiter = h; }
  void await_resume() const noexcept {}
};

QCoro::Task<> collect(std::shared_ptr<Gather> g, int slot, QCoro::Task<ApiReply> task) {
  ApiReply r = co_await std::move(task);
  // A reply after the limit is dropped.
  if (g->finished) co_return;
  g->replies[slot] = std::move(r);
  if (--g->left == 0) g->wake();
}

// Text of a reply value: a text as it stands, null as empty, anything else in its text form.
QString textOrEmpty(const Json& v) {
  if (v.is_null()) return {};
  return v.is_string() ? asText(v) : textForm(v);
}

// The list under a key: missing (or null) is empty; nullopt when present but not an array.
std::optional<Json> listUnder(const Json& reply, const char* key) {
  const Json& v = json::at(reply, key);
  if (v.is_null()) return Json::array();
  if (!v.is_array()) return std::nullopt;
  return v;
}

QString encodeAuthors(const QList<BrandAuthor>& authors) {
  Json arr = Json::array();
  for (const BrandAuthor& a : authors) {
    Json o = Json::object();
    o["n"] = json::of(a.name);
    o["p"] = json::of(a.photoUrl);
    arr.push_back(std::move(o));
  }
  return QString::fromUtf8(json::dump(arr));
}

}  // namespace

std::optional<QStringList> BrandMedia::_coversOf(const ApiReply& topRated, const ApiReply& fresh) {
  QStringList out;
  for (const ApiReply* r : {&topRated, &fresh}) {
    const auto stories = listUnder(r->data, "stories");
    if (!stories) return std::nullopt;
    for (const Json& s : *stories) {
      if (!s.is_object()) continue;
      const Json* v = &json::at(s, "cover_thumb_url");
      // An empty thumbnail does not fall back to the full cover; only a missing one does.
      if (v->is_null()) v = &json::at(s, "cover_url");
      const QString url = textOrEmpty(*v);
      if (url.isEmpty() || out.contains(url)) continue;
      out.append(url);
    }
  }
  return out;
}

std::optional<QList<BrandAuthor>> BrandMedia::_authorsOf(const ApiReply& reply) {
  const auto authors = listUnder(reply.data, "authors");
  if (!authors) return std::nullopt;
  QList<BrandAuthor> out;
  for (const Json& a : *authors) {
    if (!a.is_object()) continue;
    const QString photo = textOrEmpty(json::at(a, "profile_picture_url"));
    if (photo.isEmpty()) continue;
    out.append(BrandAuthor{textOrEmpty(json::at(a, "name")), photo});
  }
  return out;
}

QCoro::Task<> BrandMedia::loadCached() {
  if (_cacheLoaded) co_return;
  // Set first: the stored copies are read once per run, even when reading fails.
  _cacheLoaded = true;
  try {
    Prefs& prefs = Prefs::main();
    covers.set(prefs.getStringList(kCoversKey).value_or(QStringList()));
    const auto text = prefs.getString(kAuthorsKey);
    if (!text) co_return;
    const auto parsed = json::parse(text->toUtf8());
    if (!parsed || !parsed->is_array()) co_return;
    QList<BrandAuthor> list;
    for (const Json& e : *parsed) {
      if (!e.is_object()) continue;
      BrandAuthor a{textOrEmpty(json::at(e, "n")), textOrEmpty(json::at(e, "p"))};
      if (!a.photoUrl.isEmpty()) list.append(std::move(a));
    }
    pdAuthors.set(std::move(list));
  } catch (...) {
    qDebug() << "brand media: the stored copies could not be read";
  }
}

QCoro::Task<> BrandMedia::refresh() {
  co_await flight_.run([]() { return run(); });
}

QCoro::Task<> BrandMedia::run() {
  try {
    co_await loadCached();

    auto g = std::make_shared<Gather>();
    collect(g, 0, BrowseApi::getBrowseBooks(QStringLiteral("top_rated")));
    collect(g, 1, BrowseApi::getBrowseBooks(QStringLiteral("new")));
    collect(g, 2, StoryExtraApi::getAuthors(kAuthorLimit, AuthorsQuery{.offset = 0, .pdOnly = true}));
    if (!g->finished) {
      Clock::callLater(kRefreshLimitMs, nullptr, [g]() {
        if (g->finished) return;
        g->timedOut = true;
        g->wake();
      });
      co_await GatherAwaiter{g.get()};
    }
    if (g->timedOut) co_return;

    const auto foundCovers = _coversOf(g->replies[0], g->replies[1]);
    if (!foundCovers) co_return;
    const auto foundAuthors = _authorsOf(g->replies[2]);
    if (!foundAuthors) co_return;

    if (foundCovers->size() >= kMinCovers) {
      const QStringList list = foundCovers->mid(0, kMaxCovers);
      covers.set(list);
      if (!Prefs::main().setStringList(kCoversKey, list)) co_return;
    }
    if (!foundAuthors->isEmpty()) {
      pdAuthors.set(*foundAuthors);
      if (!Prefs::main().setString(kAuthorsKey, encodeAuthors(*foundAuthors))) co_return;
    }
  } catch (...) {
    qDebug() << "brand media: the refresh stopped";
  }
}

void BrandMedia::_resetForTests() {
  // A refresh left waiting on a clock that a test has since replaced would never end, and every
  // later refresh would join it.
  flight_ = SingleFlight<void>();
  _cacheLoaded = false;
  covers.set({});
  pdAuthors.set({});
}
