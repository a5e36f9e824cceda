#include "platform/datafolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace orv::datafolder {
namespace {
QString g_root;
}

QString Root() {
  if (g_root.isEmpty()) {
    QString env = qEnvironmentVariable("ORVPOS_HOME");
    g_root = !env.isEmpty() ? env : QDir::homePath() + "/.local/share/orvpos";
  }
  return g_root;
}

void SetRoot(const QString &path) { g_root = path; }

QString Path(const QString &relative) {
  QString rel = relative;
  rel.replace('\\', '/');
  while (rel.startsWith('/')) rel.remove(0, 1);
  return QDir(Root()).filePath(rel);
}

QString ShareRoot() {
  QString env = qEnvironmentVariable("ORVPOS_SHARE");
  return !env.isEmpty() ? env : QStringLiteral(ORVPOS_SOURCE_DATA);
}

}  // namespace orv::datafolder

namespace orv::datafolder {
bool IsWritableFolder(const QString &path) {
  if (path.isEmpty() || !QDir().mkpath(path)) return false;
  const QByteArray native = QFile::encodeName(QDir(path).absolutePath());
  return ::access(native.constData(), W_OK | X_OK) == 0;
}
}  // namespace orv::datafolder

namespace orv::datafolder {
namespace {
// A rename or an unlink is durable only once its folder is. A file system that cannot sync
// a folder says so with EINVAL: there is nothing more to wait for.
QString SyncFolderOf(const QString &path) {
  const QString folder = QFileInfo(path).absolutePath();
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return folder + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
  const int synced = ::fsync(fd);
  const int error = errno;
  ::close(fd);
  if (synced != 0 && error != EINVAL)
    return folder + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
  return {};
}

QString Failed(const QString &name, int error) {
  return name + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}

// The whole of bytes to fd; errno on failure, 0 when written.
int WriteAll(int fd, const QByteArray &bytes) {
  const char *at = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, at, size_t(left));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    at += n;
    left -= n;
  }
  return 0;
}

}  // namespace

QString WriteWhole(const QString &path, const QByteArray &bytes) {
  const QString folder = QFileInfo(path).absolutePath();
  if (!QDir().mkpath(folder)) return QStringLiteral("폴더를 만들 수 없습니다: ") + folder;
  // The data is synced once, before the rename puts it under its name: the name never shows a
  // file cut short.
  static std::atomic<unsigned> made{0};
  const QString temp = path + QStringLiteral(".%1-%2.partial").arg(::getpid()).arg(made++);
  const QByteArray tempName = QFile::encodeName(temp);
  int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  // The name is this process's own: one already there is a dead process's leftover that
  // carried our pid, and stands in no one's way once gone.
  if (fd < 0 && errno == EEXIST && ::unlink(tempName.constData()) == 0)
    fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return Failed(path, errno);
  int error = WriteAll(fd, bytes);
  if (error == 0 && ::fdatasync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(tempName.constData(), QFile::encodeName(path).constData()) != 0) error = errno;
  if (error != 0) {
    ::unlink(tempName.constData());
    return Failed(path, error);
  }
  return SyncFolderOf(path);
}

QString WriteInPlace(const QString &path, qint64 offset, const QByteArray &bytes) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return Failed(path, errno);
  int error = 0;
  const ssize_t n = ::pwrite(fd, bytes.constData(), size_t(bytes.size()), off_t(offset));
  if (n < 0) error = errno;
  else if (n != bytes.size()) error = EIO;
  if (error == 0 && ::fdatasync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  return error == 0 ? QString() : Failed(path, error);
}

QString RemoveWhole(const QString &path) {
  QFile f(path);
  if (!f.exists()) return {};
  if (!f.remove()) return path + QStringLiteral(": ") + f.errorString();
  return SyncFolderOf(path);
}
}  // namespace orv::datafolder
