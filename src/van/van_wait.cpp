/*
 * Polls a condition between short runs of the event loop, under limits held in one shared object
 * that a state reset puts back to their defaults.
 */
#include "van/van_wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include "core/state.h"
#include "platform/event_wait.h"

namespace orv::van {

VanTimeouts &Timeouts() {
  static VanTimeouts t;
  return t;
}

bool WaitUntil(const std::function<bool()> &done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  // done() is tested before the clock, so even a limit of 0 gives it one try.
  while (!done()) {
    if (clock.elapsed() >= timeoutMs) return false;
    events::RunFor(2);
  }
  return true;
}

void Pause(int ms) {
  if (ms <= 0) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return;
  }
  QElapsedTimer clock;
  clock.start();
  // The extra second keeps WaitUntil's own limit from ending the pause first.
  WaitUntil([&] { return clock.elapsed() >= ms; }, ms + 1000);
}

}  // namespace orv::van

namespace {
void ResetTimeouts() { orv::van::Timeouts() = {}; }
const bool kVanWaitReset = orv::state::RegisterReset(&ResetTimeouts);
}  // namespace
