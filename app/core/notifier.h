#pragma once
// An observable value. Listeners tied to a receiver die with it; a null receiver listens for the run.
#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

template <typename T>
class Notifier {
 public:
  explicit Notifier(T initial = T{}) : value_(std::move(initial)) {}
  Notifier(const Notifier&) = delete;
  Notifier& operator=(const Notifier&) = delete;

  const T& value() const { return value_; }

  // Tells the listeners only when the value changes.
  void set(T v) {
    if constexpr (requires(const T& a, const T& b) { a == b; }) {
      if (v == value_) return;
    }
    value_ = std::move(v);
    notify();
  }

  // Tells the listeners even if the value is equal (for values changed in place).
  void notify() {
    ++generation_;
    const auto gen = generation_;
    // Copy: a listener may add or remove listeners while being told.
    auto snapshot = listeners_;
    for (auto& l : snapshot) {
      if (gen != generation_) break;  // a listener set a newer value; that pass tells the rest
      if (l.hasReceiver && !l.receiver) continue;
      l.fn(value_);
    }
    prune();
  }

  // Returns an id for unlisten().
  int listen(QObject* receiver, std::function<void(const T&)> fn) {
    prune();
    const int id = ++lastId_;
    listeners_.push_back({id, receiver != nullptr, QPointer<QObject>(receiver), std::move(fn)});
    return id;
  }

  void unlisten(int id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
  }

  int listenerCount() const {
    int n = 0;
    for (const auto& l : listeners_) n += (!l.hasReceiver || l.receiver) ? 1 : 0;
    return n;
  }

 private:
  struct Listener {
    int id;
    bool hasReceiver;
    QPointer<QObject> receiver;
    std::function<void(const T&)> fn;
  };
  void prune() {
    std::erase_if(listeners_, [](const Listener& l) { return l.hasReceiver && !l.receiver; });
  }

  T value_;
  std::vector<Listener> listeners_;
  int lastId_ = 0;
  quint64 generation_ = 0;
};
