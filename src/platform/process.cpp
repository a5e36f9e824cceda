#include "platform/process.h"

#include <signal.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

namespace orv::process {
namespace {

QString canonical(const QString &path) {
  const QString c = QFileInfo(path).canonicalFilePath();
  return c.isEmpty() ? QFileInfo(path).absoluteFilePath() : c;
}

// A finished child that nobody reaped yet still has its /proc entry.
bool gone(qint64 pid) {
  QFile stat(QString("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return true;
  const QByteArray line = stat.readAll();
  const int close = line.lastIndexOf(')');
  return close < 0 || line.mid(close + 2, 1) == "Z";
}

bool runs(qint64 pid, const QString &target) {
  const QString proc = QString("/proc/%1").arg(pid);
  // A file replaced while the program ran reads "<path> (deleted)": still the same program.
  QString exe = QFile::symLinkTarget(proc + "/exe");
  exe.remove(QRegularExpression(" \\(deleted\\)$"));
  if (!exe.isEmpty() && canonical(exe) == target) return true;

  // A script: the kernel names it after the script file and hands its path to the
  // interpreter as the first or second argument.
  QFile comm(proc + "/comm");
  if (!comm.open(QIODevice::ReadOnly)) return false;
  if (comm.readAll().trimmed() != QFileInfo(target).fileName().left(15).toLocal8Bit()) return false;
  QFile cmdline(proc + "/cmdline");
  if (!cmdline.open(QIODevice::ReadOnly)) return false;
  const QList<QByteArray> args = cmdline.readAll().split('\0');
  const QString cwd = QFile::symLinkTarget(proc + "/cwd");
  for (int i = 1; i <= 2 && i < args.size(); ++i) {
    const QString arg = QFile::decodeName(args[i]);
    if (arg.isEmpty()) continue;
    if (canonical(QDir(cwd).absoluteFilePath(arg)) == target) return true;
  }
  return false;
}

struct ProcInfo {
  qint64 parent = 0, group = 0;
};

// Parent and process group of every live process.
QHash<qint64, ProcInfo> processTable() {
  QHash<qint64, ProcInfo> out;
  for (const QString &name : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool ok = false;
    const qint64 pid = name.toLongLong(&ok);
    if (!ok) continue;
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    // "pid (comm) state ppid pgrp ...": comm may hold blanks and parentheses.
    const QByteArray line = stat.readAll();
    const int close = line.lastIndexOf(')');
    if (close < 0) continue;
    const QList<QByteArray> f = line.mid(close + 2).split(' ');
    if (f.size() < 3 || f[0] == "Z") continue;
    out.insert(pid, {f[1].toLongLong(), f[2].toLongLong()});
  }
  return out;
}

// The processes and what they started: their descendants, and the members of a process
// group that one of them has to itself (its parent's and this program's are not), where
// children whose parent ended stay.
QList<qint64> withFamily(const QList<qint64> &pids) {
  const QHash<qint64, ProcInfo> table = processTable();
  const qint64 ownGroup = ::getpgrp();
  QSet<qint64> members(pids.begin(), pids.end());
  QSet<qint64> groups;
  for (qint64 pid : pids) {
    const ProcInfo info = table.value(pid);
    if (info.group > 1 && info.group != ownGroup && info.group != table.value(info.parent).group)
      groups.insert(info.group);
  }
  const qint64 self = QCoreApplication::applicationPid();
  for (bool grew = true; grew;) {
    grew = false;
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
      if (it.key() == self || members.contains(it.key())) continue;
      if (members.contains(it->parent) || groups.contains(it->group)) {
        members.insert(it.key());
        grew = true;
      }
    }
  }
  QList<qint64> out = pids;
  for (qint64 pid : members)
    if (!pids.contains(pid)) out.append(pid);
  return out;
}

}  // namespace

bool StartDetached(const QString &program, const QStringList &arguments,
                   const QString &workingDirectory) {
  return QProcess::startDetached(program, arguments, workingDirectory);
}

QList<qint64> ProcessesOf(const QString &programPath) {
  QList<qint64> out;
  const QString target = canonical(programPath);
  const qint64 self = QCoreApplication::applicationPid();
  for (const QString &name : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool ok = false;
    const qint64 pid = name.toLongLong(&ok);
    if (!ok || pid == self || gone(pid)) continue;
    if (runs(pid, target)) out.append(pid);
  }
  return out;
}

int EndProcessesOf(const QString &programPath, int graceMs) {
  const QList<qint64> found = ProcessesOf(programPath);
  // A script's subshell runs as the script until it execs: its family, not another run.
  const QHash<qint64, ProcInfo> table = processTable();
  int runs = 0;
  for (qint64 pid : found)
    if (table.contains(pid) && !found.contains(table.value(pid).parent)) ++runs;
  // What the program started (a player, a speech engine) goes with it.
  const QList<qint64> pids = withFamily(found);
  for (qint64 pid : pids) ::kill(pid_t(pid), SIGTERM);
  QDeadlineTimer deadline(graceMs);
  for (qint64 pid : pids) {
    while (!gone(pid) && !deadline.hasExpired()) QThread::msleep(10);
    if (!gone(pid)) ::kill(pid_t(pid), SIGKILL);
  }
  return runs;
}

}  // namespace orv::process
