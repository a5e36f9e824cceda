#include "platform/event_wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <algorithm>

namespace orv::events {

bool RunUntil(const std::function<bool()> &done, int ms, QEventLoop::ProcessEventsFlags flags) {
  if (done()) return true;
  // Makes the thread's event dispatcher where it has none yet, as a local loop would.
  QEventLoop dispatcher;
  const QDeadlineTimer deadline(ms > 0 ? ms : 0, Qt::PreciseTimer);
  // Wakes the wait at the deadline when nothing else comes; started again should it fire early.
  QTimer wake;
  wake.setSingleShot(true);
  wake.setTimerType(Qt::PreciseTimer);
  for (;;) {
    if (deadline.hasExpired()) return false;
    if (!wake.isActive()) wake.start(int(std::max<qint64>(1, deadline.remainingTime())));
    QCoreApplication::processEvents(flags | QEventLoop::WaitForMoreEvents);
    if (done()) return true;
  }
}

void RunFor(int ms, QEventLoop::ProcessEventsFlags flags) {
  RunUntil([] { return false; }, ms, flags);
}

}  // namespace orv::events
