#pragma once
// One worker thread for work that must not hold the event loop: parsing a large reply, writing a
// store to disk. Jobs run one at a time in the order they were handed over, and a coroutine that
// awaits one resumes on the main thread's event loop, also in that order.
#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

#include <qcoro/qcorotask.h>

namespace background {

// Runs `job` on the worker (inline when there is no application object to come back to).
void post(std::function<void()> job);
// Lets go of `value` on the worker: a long reply's thousands of small objects freed in the reply's
// turn would hold the event loop. Only for values nothing else on the main thread still refers to
// (shared owners are fine: the last owner frees it, wherever it is).
template <typename T>
void release(T value) {
  auto held = std::make_shared<T>(std::move(value));
  post([held = std::move(held)]() mutable { held.reset(); });
}
// Blocks until every job handed over so far has run.
void waitIdle();
// Jobs handed over and not yet run.
int pending();

namespace detail {
// Runs `job` on the worker, then `resume` in a later turn of the application's event loop.
void runThenResume(std::function<void()> job, std::coroutine_handle<> resume);

struct Awaiter {
  std::function<void()> job;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) { runThenResume(std::move(job), h); }
  void await_resume() const noexcept {}
};
}  // namespace detail

namespace detail {
template <typename T>
struct Job {
  std::function<T()> make;
  T value{};
};

template <typename T>
QCoro::Task<T> awaitJob(std::shared_ptr<Job<T>> state, std::function<void()> work) {
  Awaiter wait{std::move(work)};
  co_await wait;
  co_return std::move(state->value);
}
}  // namespace detail

// The value `job` makes on the worker, handed back on the main thread.
template <typename T>
QCoro::Task<T> run(std::function<T()> job) {
  auto state = std::make_shared<detail::Job<T>>();
  state->make = std::move(job);
  std::function<void()> work = [state]() { state->value = state->make(); };
  return detail::awaitJob<T>(state, std::move(work));
}

}  // namespace background
