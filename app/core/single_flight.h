#pragma once
// One in-flight run of a piece of async work that many callers await: callers that arrive
// while it runs get the same result instead of starting it again.
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace single_flight_detail {
// What the two kinds share: the run in flight, its waiters, and how a run ends. `Slot` carries the
// result (nothing for void work).
template <typename Slot>
class Core {
 protected:
  struct State : Slot {
    bool done = false;
    std::vector<std::coroutine_handle<>> waiters;
  };
  // A constructor, not aggregate init: GCC 12 frees a shared_ptr member of a braced awaiter twice.
  struct Waiter {
    explicit Waiter(std::shared_ptr<State> s) : st(std::move(s)) {}
    std::shared_ptr<State> st;
    bool await_ready() const noexcept { return st->done; }
    void await_suspend(std::coroutine_handle<> h) { st->waiters.push_back(h); }
    void await_resume() const noexcept {}
  };
  std::shared_ptr<State> current_;

  // Marks the run done, lets the next call start afresh and wakes whoever joined it.
  void finish(const std::shared_ptr<State>& st) {
    st->done = true;
    if (current_ == st) current_.reset();
    auto waiters = std::move(st->waiters);
    for (auto h : waiters) h.resume();
  }

 public:
  bool running() const { return current_ != nullptr; }
  // The next run starts afresh; callers already waiting keep waiting for the one they joined.
  void forget() { current_.reset(); }
};

template <typename T>
struct ResultSlot {
  std::optional<T> result;
};
struct NoResult {};
}  // namespace single_flight_detail

template <typename T>
class SingleFlight : public single_flight_detail::Core<single_flight_detail::ResultSlot<T>> {
  using Base = single_flight_detail::Core<single_flight_detail::ResultSlot<T>>;

 public:
  QCoro::Task<T> run(std::function<QCoro::Task<T>()> work) {
    if (this->current_) {
      auto st = this->current_;
      // A named awaiter: GCC 12 destroys a braced temporary awaiter twice inside co_await.
      typename Base::Waiter w{st};
      co_await w;
      co_return *st->result;
    }
    auto st = std::make_shared<typename Base::State>();
    this->current_ = st;
    T r = co_await work();
    st->result = r;
    this->finish(st);
    co_return r;
  }
};

template <>
class SingleFlight<void> : public single_flight_detail::Core<single_flight_detail::NoResult> {
 public:
  QCoro::Task<> run(std::function<QCoro::Task<>()> work) {
    if (current_) {
      auto st = current_;
      // A named awaiter: GCC 12 destroys a braced temporary awaiter twice inside co_await.
      Waiter w{st};
      co_await w;
      co_return;
    }
    auto st = std::make_shared<State>();
    current_ = st;
    co_await work();
    finish(st);
  }
};
