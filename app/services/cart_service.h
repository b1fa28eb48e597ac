#pragma once
// The reader's cart of paid books: a list of items for the run, stored per user key in the
// preferences. The list belongs to the user key it was loaded for and is written only there.
#include <QList>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/notifier.h"
#include "core/single_flight.h"

// One item: id, story_title, author_name, cover_url, cover_thumb_url, book_price, pricing_type,
// added_at (in this order when written by add).
using CartItem = Json;

class CartService {
 public:
  CartService() = delete;

  // The items in the order they were added; every change sets a new list.
  static inline Notifier<QList<CartItem>> items{QList<CartItem>{}};
  // The user key the list in memory was loaded for.
  static inline std::optional<QString> _owner;

  static inline const QString kKeyPrefix = QStringLiteral("vellumo_cart_");

  // The current user's key (shared with the offline downloads index) and its preference key.
  static QString _userId();
  static QString _key();

  // Switches to the current user's stored cart when the user key changed since the last load.
  // A member's first load takes over what a guest left in the guests' cart on this device
  // (member's items first, then the guest's not already there); the guests' cart empties.
  static void load();
  // Forgets the cart this device keeps for that user (the account is gone).
  static void forgetUser(const QString& userKey);
  // Appends a paid book with a price above 0 and an id above 0 that is not in the cart yet.
  static bool add(const Json& story);
  static bool contains(const Json& storyId);
  // Removes every item with that id (after loading), saves, one "cart_remove" event per item.
  static void remove(const Json& storyId, const QString& reason = QStringLiteral("user"));
  // A paid ("পেইড") story with a whole price above 0.
  static bool canAdd(const Json& story);

  // Ids above 0, in order; the sum of the prices; the number of items. Nothing is loaded.
  static QList<qint64> ids();
  static qint64 total();
  static qint64 count();

  // Reads every item's story again: drops bought or no longer buyable books, takes new prices and
  // titles; answers the number of items changed or dropped. Each result applies to the list as it
  // is when the run ends (changes made meanwhile survive); nothing applies when the cart's owner
  // changed meanwhile. Overlapping calls share one run.
  static QCoro::Task<int> refreshPrices();
  // Drops every book the reader already owns (same rules of application as refreshPrices).
  static QCoro::Task<> syncWithPurchases();

  // Writes the list under its owner's key.
  static void _save();

  // Forgets the list and its owner, as a restart would (tests).
  static void resetForTests();

 private:
  static QCoro::Task<int> _refreshPrices();
  static QCoro::Task<> _syncWithPurchases();
  static inline SingleFlight<int> refreshFlight_;
  static inline SingleFlight<void> syncFlight_;
};
