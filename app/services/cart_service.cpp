/*
 * Keeps the paid books a reader means to buy: one stored list per user key, with the live one in
 * items. load brings in the current user's list and records its _owner; add, remove, the price
 * check and the purchase sync call it first, so a changed sign-in is picked up before the list is
 * touched. Their changes go through setItems, then _save, then tracking. The price check and the
 * sync wait for replies, so both compare _owner again before they apply anything.
 */
#include "cart_service.h"

#include <QDateTime>
#include <set>

#include "core/clock.h"
#include "core/prefs.h"
#include "services/api_service.h"
#include "services/crm_tracker.h"
#include "services/session.h"
#include "services/workflow_api.h"

namespace {

const QString kGuest = QStringLiteral("guest");

QString keyOf(const QString& user) { return CartService::kKeyPrefix + user; }

// The stored list of a user key; anything missing or malformed is an empty cart.
QList<CartItem> readStored(const QString& user) {
  QList<CartItem> out;
  const auto text = Prefs::main().getString(keyOf(user));
  if (!text || text->isEmpty()) return out;
  const auto v = json::parse(text->toUtf8());
  if (!v || !v->is_array()) return out;
  for (const Json& e : *v)
    if (e.is_object()) out << e;
  return out;
}

void writeStored(const QString& user, const QList<CartItem>& list) {
  Json a = Json::array();
  for (const CartItem& i : list) a.push_back(i);
  Prefs::main().setString(keyOf(user), QString::fromUtf8(json::dump(a)));  // a failed write is ignored
}

// An equal list calls notify() instead of set(), so listeners are told even when a step leaves the
// cart as it was.
void setItems(QList<CartItem> list) {
  if (list == CartService::items.value())
    CartService::items.notify();
  else
    CartService::items.set(std::move(list));
}

bool hasId(const QList<CartItem>& list, qint64 id) {
  for (const CartItem& i : list)
    if (wholeNumberOf(json::at(i, "id")) == id) return true;
  return false;
}

void trackRemove(const CartItem& item, const QString& meta) {
  CrmTracker::track(QStringLiteral("cart_remove"), json::at(item, "id"), nullptr,
                    wholeNumberOf(json::at(item, "book_price")), meta);
}

}  // namespace

QString CartService::_userId() { return sessionUserKey(); }

QString CartService::_key() { return keyOf(_userId()); }

void CartService::forgetUser(const QString& userKey) {
  if (userKey.isEmpty() || userKey == kGuest) return;
  Prefs::main().remove(keyOf(userKey));
  // The live list is emptied along with the stored one; otherwise the next _save would write the
  // forgotten cart back.
  if (_owner && *_owner == userKey) items.set({});
}

// Cheap to call repeatedly: while the user key matches _owner it returns without reading the
// store. A different key replaces the live list with that user's stored one.
void CartService::load() {
  const QString user = _userId();
  if (_owner && *_owner == user) return;
  _owner = user;
  QList<CartItem> list = readStored(user);
  if (user != kGuest) {
    // What a guest put in the cart on this device comes along when they sign in.
    const QList<CartItem> guest = readStored(kGuest);
    if (!guest.isEmpty()) {
      for (const CartItem& g : guest) {
        const qint64 id = wholeNumberOf(json::at(g, "id"));
        // The user's own entry wins over the guest's: with 5 stored for the user and 5 and 9 for
        // the guest, only 9 is appended.
        if (id > 0 && !hasId(list, id)) list << g;
      }
      // The merged list is written before the guest copy is removed. If the run stops in between,
      // both remain and hasId filters the repeats at the next merge.
      writeStored(user, list);
      Prefs::main().remove(keyOf(kGuest));
    }
  }
  setItems(std::move(list));
}

// Writes under _owner, not the current session key, so a list still in memory after a sign-in or
// sign-out goes back to the user it was loaded for. Before the first load there is no owner and
// nothing is written.
void CartService::_save() {
  if (!_owner) return;
  writeStored(*_owner, items.value());
}

// Both conditions are needed: the pricing type must be the paid one and the price above 0. The
// price check uses the same rule to decide whether a book may stay in the cart.
bool CartService::canAdd(const Json& story) {
  const Json& type = json::at(story, "pricing_type");
  if (type.is_null() || textForm(type) != QStringLiteral("পেইড")) return false;
  return wholeNumberOf(json::at(story, "book_price")) > 0;
}

bool CartService::contains(const Json& storyId) { return hasId(items.value(), wholeNumberOf(storyId)); }

bool CartService::add(const Json& story) {
  // Must come first, so that contains() looks in the current user's cart and not in the previous
  // one's.
  load();
  const qint64 id = wholeNumberOf(json::at(story, "id"));
  // An id not above 0 could never match at checkout.
  if (id <= 0 || !canAdd(story) || contains(id)) return false;
  const auto text = [&story](const char* key) { return json::of(asText(json::at(story, key))); };
  CartItem item = Json::object();
  item["id"] = id;
  item["story_title"] = text("story_title");
  item["author_name"] = text("author_name");
  item["cover_url"] = text("cover_url");
  QString thumb = asText(json::at(story, "cover_thumb_url"));
  // Here an empty thumbnail falls back to the full cover, as a missing one does.
  if (thumb.isEmpty()) thumb = asText(json::at(story, "cover_url"));
  item["cover_thumb_url"] = json::of(thumb);
  const qint64 price = wholeNumberOf(json::at(story, "book_price"));
  item["book_price"] = price;
  item["pricing_type"] = "পেইড";
  // Local time without a zone, as the stored format has always been.
  item["added_at"] = json::of(
      QDateTime::fromMSecsSinceEpoch(Clock::nowMs()).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
  QList<CartItem> list = items.value();
  list << item;
  setItems(std::move(list));
  _save();
  CrmTracker::cartAdd(id, price);
  return true;
}

// Takes out every entry with this id. The reduced list is saved before the removals are tracked,
// each with the caller's reason.
void CartService::remove(const Json& storyId, const QString& reason) {
  load();
  const qint64 id = wholeNumberOf(storyId);
  QList<CartItem> kept, removed;
  for (const CartItem& i : items.value()) (wholeNumberOf(json::at(i, "id")) == id ? removed : kept) << i;
  setItems(std::move(kept));
  _save();
  for (const CartItem& i : removed) trackRemove(i, reason);
}

QList<qint64> CartService::ids() {
  QList<qint64> out;
  for (const CartItem& i : items.value())
    if (const qint64 id = wholeNumberOf(json::at(i, "id")); id > 0) out << id;
  return out;
}

qint64 CartService::total() {
  qint64 sum = 0;
  for (const CartItem& i : items.value()) sum += wholeNumberOf(json::at(i, "book_price"));
  return sum;
}

qint64 CartService::count() { return items.value().size(); }

QCoro::Task<int> CartService::refreshPrices() {
  // Overlapping calls share one pass, so the books are not each requested twice.
  co_return co_await refreshFlight_.run([]() { return _refreshPrices(); });
}

// Works in two steps: first it collects one Change per readable book while awaiting the replies,
// then it applies them all without a further await, so listeners see a single update. Returns how
// many items were dropped or changed price.
QCoro::Task<int> CartService::_refreshPrices() {
  load();
  if (items.value().isEmpty()) co_return 0;
  const QString owner = *_owner;
  struct Change {
    qint64 id;
    bool drop;
    QString meta;
    Json price;
    Json title;
  };
  QList<Change> changes;
  // A copy, because the cart can be edited during the awaits and the loop must not walk a list
  // that is being replaced.
  const QList<CartItem> snapshot = items.value();
  for (const CartItem& item : snapshot) {
    const qint64 id = wholeNumberOf(json::at(item, "id"));
    const ApiReply r = co_await WorkflowApi::getStoryCardDetails(id);
    const Json& story = r["story"];
    if (!r.success() || !story.is_object()) continue;  // unreadable: the item stays as it is
    const bool bought = isTruthy(json::at(story, "has_purchased"));
    // A book already bought, or one that no longer passes canAdd, is marked for removal; the meta
    // text tells the two cases apart.
    if (!bought && canAdd(story)) {
      const Json& title = json::at(story, "story_title");
      changes << Change{id,
                        false,
                        {},
                        wholeNumberOf(json::at(story, "book_price")),
                        title.is_null() ? json::at(item, "story_title") : json::of(textForm(title))};
    } else {
      changes << Change{
          id, true, bought ? QStringLiteral("owned") : QStringLiteral("owned_unavailable"), {}, {}};
    }
  }
  // The cart changed hands meanwhile (sign-in or sign-out): these results are not its own.
  if (!_owner || *_owner != owner) co_return 0;

  int counted = 0;
  // Read afresh after the awaits, so books added or removed during the check are respected; a
  // change whose id is gone matches nothing.
  QList<CartItem> list = items.value();
  QList<QPair<CartItem, QString>> dropped;
  for (const Change& c : changes) {
    QList<CartItem> next;
    for (CartItem& i : list) {
      if (wholeNumberOf(json::at(i, "id")) != c.id) {
        next << i;
        continue;
      }
      if (c.drop) {
        ++counted;
        dropped << qMakePair(i, c.meta);
        continue;
      }
      // The title is updated without being counted: one price going from 100 to 120, one owned
      // book and one new title alone give 2. Only dropped changes have a null price, and those
      // never get here.
      if (wholeNumberOf(json::at(i, "book_price")) != c.price.get<qint64>()) ++counted;
      i["book_price"] = c.price;
      i["story_title"] = c.title;
      next << i;
    }
    list = std::move(next);
  }
  setItems(std::move(list));
  _save();
  for (const auto& [item, meta] : dropped) trackRemove(item, meta);
  co_return counted;
}

QCoro::Task<> CartService::syncWithPurchases() {
  co_await syncFlight_.run([]() { return _syncWithPurchases(); });
}

// Removes the books the service lists as purchased. A failed reply, or one without a books array,
// leaves the cart untouched.
QCoro::Task<> CartService::_syncWithPurchases() {
  load();
  if (items.value().isEmpty()) co_return;
  const QString owner = *_owner;
  const ApiReply r = co_await ApiService::getMyPurchasedBooks();
  const Json& books = r["books"];
  if (!r.success() || !books.is_array()) co_return;
  // After a change of user the reply describes someone else's purchases and must not touch this
  // cart.
  if (!_owner || *_owner != owner) co_return;
  std::set<qint64> owned;
  for (const Json& b : books)
    if (b.is_object()) owned.insert(wholeNumberOf(json::at(b, "id")));
  QList<CartItem> kept, removed;
  for (const CartItem& i : items.value())
    (owned.count(wholeNumberOf(json::at(i, "id"))) ? removed : kept) << i;
  // With nothing to remove there is no write and no notification.
  if (removed.isEmpty()) co_return;
  setItems(std::move(kept));
  _save();
  for (const CartItem& i : removed) trackRemove(i, QStringLiteral("owned"));
}

void CartService::resetForTests() {
  // A sync or price check an earlier run left waiting (its service gone) must not hold the next one.
  syncFlight_.forget();
  refreshFlight_.forget();
  _owner.reset();
  items.set({});
}
