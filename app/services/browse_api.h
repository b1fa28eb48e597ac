#pragma once
// Client of the catalogue's browse endpoints, the paged feed of one browse mode, and the run-wide
// memory of the reader's read-later list.
#include <QList>
#include <QObject>
#include <QString>
#include <optional>
#include <set>

#include <qcoro/qcorotask.h>

#include "core/notifier.h"
#include "services/api_reply.h"

// Named parameters of BrowseApi::getBrowseBooks.
struct BrowseBooksQuery {
  bool audioOnly = false;
  bool exclusiveOnly = false;
  int offset = 0;
  QString tag{};
  qint64 taxCategoryId = 0;
};

// A story row's id: the text of its `id` read as a whole decimal number, 0 when it does not read
// as one. Every comparison of ids in the browse code goes through it.
qint64 browseIdOf(const Json& row);

class BrowseApi {
 public:
  BrowseApi() = delete;

  // The last get_browse_layout.php reply whose `success` was true.
  static inline std::optional<Json> lastLayout;
  // The `rows` of the last successful get_category_counts.php reply, and when they were stored on
  // the steady clock (with the clock's epoch, so a switch of time source makes them stale).
  static inline std::optional<Json> countRows;
  static inline std::optional<qint64> countsAt;
  static inline quint64 countsEpoch = 0;
  static constexpr qint64 kCountsFreshMs = 120'000;

  // One page of books of a mode ("new", "top_rated", "budget", "weekly", "free", "bestseller").
  // The reply object as it came (`stories`, `has_more`), or the failure reply.
  static QCoro::Task<ApiReply> getBrowseBooks(QString mode, BrowseBooksQuery query = {});
  // The number of exclusive books and the staff flag (`exclusive_count`, `can_manage`); a
  // successful reply is kept in lastLayout.
  static QCoro::Task<ApiReply> getLayout();
  // Book counts per genre (rows with `genre` and `c`): from memory for 120 s after a success;
  // a failed request answers the older rows (or an empty list) and keeps their stamp.
  static QCoro::Task<Json> getCounts();
  // One page of the stories of a genre (`stories`).
  static QCoro::Task<ApiReply> getStories(QString genre, int offset);
  // The staff switch that marks a story exclusive (`success`, `message`).
  static QCoro::Task<ApiReply> setExclusive(qint64 storyId, bool exclusive);

  // The body sent by getBrowseBooks: `token` first, then the fixed keys and the optional ones.
  static Json browseBooksBody(const QString& mode, const BrowseBooksQuery& query);
  // The one road of every operation: {token, ...params} to the endpoint; the reply object, or
  // the failure reply with the offline text.
  static QCoro::Task<ApiReply> _post(QString endpoint, Json params);

  // Forgets the layout and the counts (tests).
  static void resetForTests();
};

// Named parameters of a Feed.
struct FeedQuery {
  bool exclusiveOnly = false;
  qint64 taxId = 0;
  QString tag{};
  bool audioOnly = false;
};

// The paged story list of one browse mode. Its owner (a browse sub-tab or a category pill) keeps
// it while the owner lives and disposes it when it closes; replies that arrive later are dropped.
class Feed : public QObject {
  Q_OBJECT
 public:
  explicit Feed(QString mode, FeedQuery query = {}, QObject* parent = nullptr);

  const QString& mode() const { return mode_; }
  bool exclusiveOnly() const { return query_.exclusiveOnly; }
  qint64 taxId() const { return query_.taxId; }
  const QString& tag() const { return query_.tag; }
  bool audioOnly() const { return query_.audioOnly; }

  // The rows shown, in arrival order.
  const QList<Json>& items() const { return items_; }
  bool loading() const { return loading_; }
  bool hasMore() const { return hasMore_; }
  // The last request failed while there were no rows.
  bool failed() const { return failed_; }
  bool started() const { return started_; }
  bool loaded() const { return loaded_; }
  bool disposed() const { return disposed_; }

  // Schedules the first load once (after the caller's current work, never inside it).
  void ensureStarted();
  // The next page, or the first one again with `reset`. Returns at once while a page is in
  // flight (a reset too) and, without `reset`, when there are no more pages.
  QCoro::Task<> load(bool reset = false);
  // Marks the feed disposed and drops its listeners; nothing is notified afterwards.
  void dispose();
  // The scroll hook of the feed's list: loads the next page when fewer than kNearEndPx remain
  // below the viewport. Always false, so the notification goes on to the page's refresh.
  bool nearEnd(int remainingBelowPx);
  static constexpr int kNearEndPx = 700;

 signals:
  void changed();

 private:
  void notify();

  QString mode_;
  FeedQuery query_;
  QList<Json> items_;
  bool loading_ = false;
  bool hasMore_ = true;
  bool failed_ = false;
  bool started_ = false;
  bool loaded_ = false;
  bool disposed_ = false;
};

// The story ids of the signed-in reader's read-later list, as far as this run knows. Bookmark
// buttons rebuild on `version`.
class BrowseSaved {
 public:
  BrowseSaved() = delete;

  static inline std::set<qint64> ids;
  static inline Notifier<int> version{0};
  // The list has been requested in this run, and for whom (the user key).
  static inline bool seeded = false;
  static inline QString seededFor;

  // Asks for the reader's lists once per signed-in user; another user (or a guest) first clears
  // what the previous one had.
  static QCoro::Task<> seed();
  // Takes `is_saved` of every row that has it (true, 1, "1", "true": saved).
  static void absorb(const QList<Json>& rows);
  // The state part of a toggle: flips the id at once, asks the service, then takes the service's
  // value (or restores the former state on a refusal). Ids not above 0 are ignored (the failure
  // reply without a request).
  static QCoro::Task<ApiReply> _toggle(qint64 id);

  static void resetForTests();
};
