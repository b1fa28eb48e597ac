#pragma once
// A list loaded page by page into a ScrollList: page 0 (a reset) or the next page, and the rules
// every such list keeps. A next page is not asked while page 0 loads, with or without the spinner,
// nor while a page loads. A failed next page keeps has-more and pauses paging until the list is
// scrolled towards its end again, so a page that keeps failing is asked for once per scroll, never
// in a loop; the list tells the failure with the service's message or its own. A failure with
// nothing on the list shows the page's error body (its retry loads page 0 again).
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "services/api_reply.h"

class ScrollList;

class PagedLoad : public QObject {
 public:
  struct Hooks {
    // Asks for one page (0 for the first).
    std::function<QCoro::Task<ApiReply>(qint64 page)> fetch;
    // Takes a page the service gave: its entries (the objects under `items`) and whatever else the
    // reply tells. `reset` when it is page 0, whose entries replace the list's.
    std::function<void(const ApiReply& reply, const QList<Json>& entries, bool reset)> take;
    // After a taken page is on screen (may be empty).
    std::function<void(const QList<Json>& entries)> loaded;
    // Whether the list holds no entry: a failure then shows the error body.
    std::function<bool()> empty;
    // Builds the list's body again from the state.
    std::function<void()> show;
    // Tells a failure.
    std::function<void(const QString& message)> failed;
  };

  // What a failed page tells when the service's reply says nothing, and the error body's title.
  static inline const QString kFailed = QStringLiteral("তালিকা আনা যায়নি।");
  static inline const QString kFailedTitle = QStringLiteral("তালিকা আনা যায়নি");

  // `failText` is told when the service's reply says nothing.
  PagedLoad(QObject* owner, Hooks hooks, QString failText = kFailed);

  // The list the loader pages: it asks for the next page within `threshold` pixels of its end. A
  // list made again is attached again, and told whether it may page (syncPaging) once its body
  // stands.
  void attach(ScrollList* list, int threshold);
  // Tells the list whether it may ask for a next page now.
  void syncPaging();
  // Page 0 (reset) or the next page; `spinner` off for a reload that keeps the list on screen.
  QCoro::Task<> load(bool reset, bool spinner = true);
  // The next page, when paging may: answers whether paging may go on.
  QCoro::Task<bool> next();
  // Builds the body again (hooks.show) without the list's own moves counting as a scroll.
  void rebuild();
  // Drops the reply of the load that runs.
  void cancel() { ++seq_; }

  // Paging waits while page 0 reloads, while a page loads, and after a failed page until the list
  // scrolls towards its end again.
  bool mayPage() const;

  qint64 page() const { return page_; }
  bool hasMore() const { return hasMore_; }
  bool isLoading() const { return loading_; }
  bool isLoadingMore() const { return loadingMore_; }
  bool hasError() const { return error_; }
  bool isResetting() const { return resetting_; }

 private:
  void scrolled(int offset);

  QString failText_;
  Hooks hooks_;
  QPointer<ScrollList> list_;
  int seq_ = 0;
  qint64 page_ = 0;
  bool hasMore_ = false;
  bool loading_ = true;
  bool loadingMore_ = false;
  bool error_ = false;
  bool resetting_ = false;
  bool pagingPaused_ = false;
  bool rebuilding_ = false;
  int lastOffset_ = 0;
};
