#pragma once
// A list's pull that runs a page's load while the page lives. The callable and its coroutine hold
// the page weakly: the list (and the callable with it) may be rebuilt, or the page closed, while
// the load awaits.
//
//   list->setOnRefresh(weakReload(this, &MyPage::_load));
#include <QPointer>
#include <functional>
#include <type_traits>

#include <qcoro/qcorotask.h>

namespace weak_reload_detail {

// A free coroutine, not a lambda's: its arguments live in its own frame, not in the callable.
template <class T, class... Args>
QCoro::Task<> loadWhileAlive(QPointer<T> self, QCoro::Task<> (T::*load)(Args...), Args... args) {
  if (self) co_await (self.data()->*load)(args...);
}

}  // namespace weak_reload_detail

template <class T, class... Args>
std::function<QCoro::Task<>()> weakReload(T* page, QCoro::Task<> (T::*load)(Args...),
                                          std::type_identity_t<Args>... args) {
  return [self = QPointer<T>(page), load, args...]() {
    return weak_reload_detail::loadWhileAlive<T, Args...>(self, load, args...);
  };
}
