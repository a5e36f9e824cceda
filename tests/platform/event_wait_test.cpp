// Waits that run events end by the clock, also while the application's quit request stands
// (a window that ended the program leaves it; a local event loop then returns at once).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "platform/event_wait.h"
#include "test_support.h"

namespace {

TEST(EventWait, RunsEventsUntilDoneOrTheClockWhileTheApplicationIsAskedToQuit) {
  for (const bool quitAsked : {false, true}) {
    SCOPED_TRACE(quitAsked ? "quit asked" : "no quit asked");
    if (quitAsked) QCoreApplication::exit(0);
    // Done by an event: the wait ran it.
    bool fired = false;
    QTimer::singleShot(20, [&] { fired = true; });
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(orv::events::RunUntil([&] { return fired; }, 20000));
    EXPECT_LT(t.elapsed(), 10000);
    // Never done: the clock ends it, neither at once nor much later.
    t.restart();
    EXPECT_FALSE(orv::events::RunUntil([] { return false; }, 300));
    EXPECT_GE(t.elapsed(), 300);
    EXPECT_LT(t.elapsed(), 10000);
    t.restart();
    orv::events::RunFor(200);
    EXPECT_GE(t.elapsed(), 200);
    if (quitAsked) orvtest::TakeBackQuitRequest();
  }
}

}  // namespace
