#include "platform/datafolder.h"

#include <fcntl.h>
#include <unistd.h>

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
void SyncFolderOf(const QString &path) {
  const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                        O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
}  // namespace

QString WriteWhole(const QString &path, const QByteArray &bytes) {
  const QString folder = QFileInfo(path).absolutePath();
  if (!QDir().mkpath(folder)) return QStringLiteral("폴더를 만들 수 없습니다: ") + folder;
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush() ||
      ::fsync(f.handle()) != 0 || !f.commit())
    return path + QStringLiteral(": ") + f.errorString();
  SyncFolderOf(path);
  return {};
}

QString RemoveWhole(const QString &path) {
  QFile f(path);
  if (!f.exists()) return {};
  if (!f.remove()) return path + QStringLiteral(": ") + f.errorString();
  SyncFolderOf(path);
  return {};
}
}  // namespace orv::datafolder
