// The write guard: a key is busy exactly while a ticket for it lives, whatever ends the action.
#include <gtest/gtest.h>
#include <memory>
#include <optional>

#include "core/clock.h"
#include "core/in_flight.h"
#include "test_support.h"

namespace {

// A page's delete as the screens write it: ticket first, then the wait, then the send.
struct Deleter {
  InFlight writes;
  int sent = 0;
  QCoro::Task<> remove(qint64 id, qint64 askMs, bool yes) {
    const InFlight::Ticket ticket = writes.take(id);
    if (!ticket) co_return;
    co_await Clock::delay(askMs);  // the confirmation
    if (!yes) co_return;
    ++sent;
    co_await Clock::delay(100);  // the reply
  }
};

}  // namespace

TEST(InFlightTest, AKeyIsBusyWhileItsTicketLivesAndOthersStayFree) {
  InFlight guard;
  EXPECT_FALSE(guard.anyBusy());
  std::optional<InFlight::Ticket> first(guard.take(7));
  ASSERT_TRUE(*first);
  EXPECT_TRUE(guard.busy(7));
  EXPECT_TRUE(guard.busy(QStringLiteral("7")));  // a number and its text are one key
  EXPECT_FALSE(guard.take(7));
  const InFlight::Ticket other = guard.take(8);
  EXPECT_TRUE(other);
  const InFlight::Ticket bare = guard.take();
  EXPECT_TRUE(bare);
  EXPECT_FALSE(guard.take());
  first.reset();
  EXPECT_FALSE(guard.busy(7));
  EXPECT_TRUE(guard.busy(8));
  EXPECT_TRUE(guard.take(7));
}

TEST(InFlightTest, MovedAndReleasedTicketsFreeTheirKeyOnce) {
  InFlight guard;
  InFlight::Ticket a = guard.take(QStringLiteral("save"));
  InFlight::Ticket b = std::move(a);
  EXPECT_FALSE(a);  // NOLINT(bugprone-use-after-move): the moved-from ticket holds nothing
  EXPECT_TRUE(b);
  a = InFlight::Ticket();  // dropping the moved-from ticket frees nothing
  EXPECT_TRUE(guard.busy(QStringLiteral("save")));
  b.release();
  EXPECT_FALSE(b);
  EXPECT_FALSE(guard.busy(QStringLiteral("save")));
  // A key taken again by another ticket is not freed by the old one's end.
  InFlight::Ticket c = guard.take(QStringLiteral("save"));
  b.release();
  b = InFlight::Ticket();
  EXPECT_TRUE(guard.busy(QStringLiteral("save")));
  // Assigning over a held ticket frees what it held.
  InFlight::Ticket d = guard.take(QStringLiteral("other"));
  d = std::move(c);
  EXPECT_FALSE(guard.busy(QStringLiteral("other")));
  EXPECT_TRUE(guard.busy(QStringLiteral("save")));
}

TEST(InFlightTest, ATicketOutlivingItsGuardEndsQuietly) {
  testsupport::Isolation iso;
  auto guard = std::make_unique<InFlight>();
  const auto send = [](InFlight::Ticket ticket) -> QCoro::Task<> {
    co_await Clock::delay(50);
    ticket.release();
  };
  auto box = std::make_shared<testsupport::Box<bool>>();
  testsupport::storeVoid(send(guard->take(3)), box);
  EXPECT_TRUE(guard->busy(3));
  // The page (and its guard) goes while its request is out; the coroutine holds the only ticket.
  guard.reset();
  Clock::advance(200);
  EXPECT_TRUE(box->done);
}

TEST(InFlightTest, ASecondTapOrConfirmationDuringTheFirstSendsNothing) {
  testsupport::Isolation iso;
  struct Case {
    const char* what;
    qint64 secondAtMs;  // when the second tap comes, after the first
    bool firstSays;
    int sentAfter;
  };
  const Case cases[] = {
      {"while the first asks", 20, true, 1},
      {"while the first reply is out", 80, true, 1},
      {"after the first reply", 200, true, 2},
      {"after the first was declined", 70, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Deleter d;
    auto first = std::make_shared<testsupport::Box<bool>>();
    auto second = std::make_shared<testsupport::Box<bool>>();
    testsupport::storeVoid(d.remove(5, 50, c.firstSays), first);
    Clock::advance(c.secondAtMs);
    testsupport::storeVoid(d.remove(5, 50, true), second);
    Clock::advance(400);
    ASSERT_TRUE(first->done && second->done);
    EXPECT_EQ(d.sent, c.sentAfter);
    EXPECT_FALSE(d.writes.anyBusy());
  }
}
