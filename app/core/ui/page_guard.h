#pragma once
// What a coroutine of a widget takes before its first co_await and asks after each. After an
// await the widget may be gone (its page was closed), its page may have left the navigator, or a
// newer load may have begun; touching the widget without asking is a use-after-free.
//
//   const PageGuard guard = PageGuard::newLoad(this, loadSeq_);
//   const ApiReply r = co_await Service::get(id);
//   if (!guard) co_return;  // gone, or a newer load runs
#include <QObject>
#include <QPointer>

class QWidget;

class PageGuard {
 public:
  // Watches the object (a widget, or a helper object a widget owns) only.
  explicit PageGuard(QObject* owner) : w_(owner) {}
  // Begins a new load: the counter (a member of the object) moves on, which ends every older load.
  static PageGuard newLoad(QObject* owner, int& counter) { return PageGuard(owner, &counter, ++counter); }
  // Joins the load now running (a next page of a list): a later new load ends it.
  static PageGuard sameLoad(QObject* owner, int& counter) { return PageGuard(owner, &counter, counter); }

  // The object still lives.
  bool alive() const { return !w_.isNull(); }
  // It lives and no newer load began (always, without a counter).
  bool current() const { return alive() && (!counter_ || *counter_ == seq_); }
  // Current, and the page holding the object (the nearest widget at or above it) still stands on
  // its navigator's stack: a reply that comes after the reader went back must not open sheets or
  // pages from it.
  bool open() const;
  explicit operator bool() const { return current(); }

  // True when `widget` or a widget holding it is a page on its navigator's stack.
  static bool standsInNavigator(const QWidget* widget);

 private:
  PageGuard(QObject* owner, int* counter, int seq) : w_(owner), counter_(counter), seq_(seq) {}

  QPointer<QObject> w_;
  int* counter_ = nullptr;  // read only while the object lives: it is the object's own member
  int seq_ = 0;
};
