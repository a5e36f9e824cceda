/*
 * Holds a lock file in the data folder for as long as g_lock lives, so a second copy on the same
 * folder is turned away.
 */
#include "startup/instance_guard.h"

#include <QDir>
#include <QLockFile>
#include <memory>

#include "platform/datafolder.h"

namespace orv::instance {
namespace {
std::unique_ptr<QLockFile> g_lock;
}

LockResult TryAcquireSingleInstance() {
  // A repeat call in the same process must not try its own lock file again, which would read as
  // another copy.
  if (g_lock) return LockResult::Acquired;
  if (!datafolder::IsWritableFolder(datafolder::Root())) return LockResult::FolderProblem;
  auto lock = std::make_unique<QLockFile>(datafolder::Path("orvpos.lock"));
  lock->setStaleLockTime(0);  // a copy that died leaves a lock of a dead process: taken over
  if (!lock->tryLock(0))
    return lock->error() == QLockFile::LockFailedError ? LockResult::OtherCopy
                                                        : LockResult::FolderProblem;
  g_lock = std::move(lock);
  return LockResult::Acquired;
}

// Destroying the QLockFile unlocks it; without a lock this does nothing.
void ReleaseSingleInstance() { g_lock.reset(); }

QString DataFolderProblem() {
  const QString root = datafolder::Root();
  if (datafolder::IsWritableFolder(root)) return {};
  return QStringLiteral("데이터 폴더에 쓸 수 없습니다 : ") + QDir::toNativeSeparators(root) +
         "\r\n" + QStringLiteral("폴더의 쓰기 권한을 확인하세요.");
}

}  // namespace orv::instance
