#pragma once
// Shared test helpers: running tasks to completion, fresh stores per test, rendering to PNG.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "core/clock.h"

namespace testsupport {

// Text from a UTF-8 literal (Bengali test data).
inline QString u8(const char* s) { return QString::fromUtf8(s); }

template <typename T>
struct Box {
  bool done = false;
  std::optional<T> value;
};

template <typename T>
QCoro::Task<> storeInto(QCoro::Task<T> task, std::shared_ptr<Box<T>> box) {
  box->value = co_await std::move(task);
  box->done = true;
}

inline QCoro::Task<> storeVoid(QCoro::Task<> task, std::shared_ptr<Box<bool>> box) {
  co_await std::move(task);
  box->value = true;
  box->done = true;
}

// Pumps events (and, under virtual time, moves the clock in steps) until the task is done.
// Returns nullopt when it is not done within the budget.
bool pumpUntil(const std::function<bool()>& done, qint64 virtualBudgetMs = 120'000, int realMs = 10'000,
               qint64 virtualStepMs = 10);

template <typename T>
std::optional<T> run(QCoro::Task<T> task, qint64 virtualBudgetMs = 120'000, int realMs = 10'000) {
  auto box = std::make_shared<Box<T>>();
  storeInto<T>(std::move(task), box);
  pumpUntil([box]() { return box->done; }, virtualBudgetMs, realMs);
  return box->value;
}

inline bool run(QCoro::Task<> task, qint64 virtualBudgetMs = 120'000, int realMs = 10'000) {
  auto box = std::make_shared<Box<bool>>();
  storeVoid(std::move(task), box);
  pumpUntil([box]() { return box->done; }, virtualBudgetMs, realMs);
  return box->done;
}

// Processes events for a while of real time.
void processFor(int ms);

// Each test gets fresh preference files, an in-memory secret store and virtual time.
class Isolation {
 public:
  explicit Isolation(bool virtualTime = true);
  ~Isolation();
  QString folder() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
};

}  // namespace testsupport
