#pragma once
// Waits that run the thread's events and end by the clock. A local QEventLoop returns at once
// while the application's quit request stands (until the next QCoreApplication::exec), so a
// wait that ends only by a timer's event or a reply's would spin for ever or end at once:
// these run the events themselves and ask the clock.
#include <QEventLoop>
#include <functional>

namespace orv::events {

// Runs the thread's events of flags until done() holds or ms passed; whether done() held.
// done() is asked first and after each turn of events.
bool RunUntil(const std::function<bool()> &done, int ms,
              QEventLoop::ProcessEventsFlags flags = QEventLoop::ExcludeUserInputEvents);

// Runs the thread's events of flags for ms.
void RunFor(int ms, QEventLoop::ProcessEventsFlags flags = QEventLoop::ExcludeUserInputEvents);

}  // namespace orv::events
