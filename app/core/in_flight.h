#pragma once
// One write at a time per control and per thing it acts on. A tap takes a ticket for its key before
// it asks or sends anything; while the ticket lives the key is busy and a second tap (a double click,
// a second confirmation, Return pressed twice) gets an empty ticket and does nothing. The ticket
// lives in the coroutine that sends, so the key frees itself when the reply has been dealt with, the
// person said no, or the page closed in between.
//
//   QCoro::Task<> Page::_delete(qint64 id) {
//     const InFlight::Ticket ticket = deletes_.take(id);
//     if (!ticket) co_return;
//     ...
//   }
#include <QString>
#include <memory>
#include <set>

class InFlight {
  using Keys = std::set<QString>;

 public:
  InFlight() = default;
  InFlight(const InFlight&) = delete;
  InFlight& operator=(const InFlight&) = delete;

  class Ticket {
   public:
    Ticket() = default;
    Ticket(Ticket&& o) noexcept : keys_(std::move(o.keys_)), key_(std::move(o.key_)) {}
    Ticket& operator=(Ticket&& o) noexcept;
    Ticket(const Ticket&) = delete;
    Ticket& operator=(const Ticket&) = delete;
    ~Ticket() { release(); }

    // True when the key was free and is now held by this ticket.
    explicit operator bool() const { return keys_ != nullptr; }
    // Frees the key before the ticket ends (the action is over, what follows may run again).
    void release();

   private:
    friend class InFlight;
    Ticket(std::shared_ptr<Keys> keys, QString key) : keys_(std::move(keys)), key_(std::move(key)) {}
    // Shared, so a ticket that outlives its guard (the page closed mid-request) frees nothing dead.
    std::shared_ptr<Keys> keys_;
    QString key_;
  };

  // A held ticket when key is free; an empty one when a ticket for it is still out.
  [[nodiscard]] Ticket take(const QString& key = QString());
  [[nodiscard]] Ticket take(qint64 key) { return take(QString::number(key)); }

  bool busy(const QString& key = QString()) const { return keys_->count(key) > 0; }
  bool busy(qint64 key) const { return busy(QString::number(key)); }
  bool anyBusy() const { return !keys_->empty(); }

 private:
  std::shared_ptr<Keys> keys_ = std::make_shared<Keys>();
};
