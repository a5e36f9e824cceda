#include "platform/datafolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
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
}  // namespace

QString WriteWhole(const QString &path, const QByteArray &bytes) {
  const QString folder = QFileInfo(path).absolutePath();
  if (!QDir().mkpath(folder)) return QStringLiteral("폴더를 만들 수 없습니다: ") + folder;
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush() ||
      ::fsync(f.handle()) != 0 || !f.commit())
    return path + QStringLiteral(": ") + f.errorString();
  return SyncFolderOf(path);
}

QString RemoveWhole(const QString &path) {
  QFile f(path);
  if (!f.exists()) return {};
  if (!f.remove()) return path + QStringLiteral(": ") + f.errorString();
  return SyncFolderOf(path);
}
}  // namespace orv::datafolder
