#pragma once
// The hourglass while a piece of work runs; the pointer comes back on every way out.
#include <QApplication>
#include <QCursor>

namespace orv {

struct WaitCursor {
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor &) = delete;
  WaitCursor &operator=(const WaitCursor &) = delete;
};

// A window that waits for a person: the hourglass of the work that opened it does not stay
// over it while it is open.
struct ArrowOverWait {
  ArrowOverWait() {
    const QCursor *c = QApplication::overrideCursor();
    if (c && (c->shape() == Qt::WaitCursor || c->shape() == Qt::BusyCursor)) {
      QApplication::setOverrideCursor(Qt::ArrowCursor);
      pushed_ = true;
    }
  }
  ~ArrowOverWait() {
    if (pushed_) QApplication::restoreOverrideCursor();
  }
  ArrowOverWait(const ArrowOverWait &) = delete;
  ArrowOverWait &operator=(const ArrowOverWait &) = delete;

 private:
  bool pushed_ = false;
};

}  // namespace orv
