#include "sim_cancels.h"

#include <QFile>
#include <QHash>
#include <QStringList>

namespace vansim {

namespace {

QString CancelsPath() {
  QString p = qEnvironmentVariable("ORVVANSIM_CANCELS");
  if (p.isEmpty() && !qEnvironmentVariable("ORVVANSIM_JOURNAL").isEmpty())
    p = qEnvironmentVariable("ORVVANSIM_JOURNAL") + ".cancels";
  return p;
}

QString Key(const QString &kind, const QString &number, const QString &date) {
  return kind.trimmed() + QLatin1Char(' ') + number.trimmed() + QLatin1Char(' ') + date.trimmed();
}

// What was issued ("issue number amount"), beside the cancellations: a line a cancellation each.
QString IssuedPath() {
  const QString p = CancelsPath();
  return p.isEmpty() ? p : p + QStringLiteral(".issued");
}

// The lines of a file: cancellations "kind number date" (of the whole) or "kind number date
// amount"; issues "issue number amount". Without a file, in memory for the run.
QStringList &InMemory(const QString &path) {
  static QHash<QString, QStringList> lines;
  return lines[path];
}

QStringList Lines(const QString &path) {
  QStringList out = InMemory(path);
  QFile f(path);
  if (f.fileName().isEmpty() || !f.open(QIODevice::ReadOnly)) return out;
  for (const QByteArray &line : f.readAll().split('\n'))
    if (!line.trimmed().isEmpty()) out << QString::fromUtf8(line).trimmed();
  return out;
}

void Write(const QString &path, const QString &line) {
  QFile f(path);
  if (!f.fileName().isEmpty() && f.open(QIODevice::Append)) {
    f.write(line.toUtf8() + "\n");
    return;
  }
  InMemory(path) << line;
}

qint64 Won(const QString &amount) { return amount.trimmed().toLongLong(); }

}  // namespace

bool CancelledBefore(const QString &kind, const QString &number, const QString &date) {
  const QString key = Key(kind, number, date);
  for (const QString &line : Lines(CancelsPath()))
    if (line == key || line.startsWith(key + QLatin1Char(' '))) return true;
  return false;
}

void RememberCancel(const QString &kind, const QString &number, const QString &date) {
  Write(CancelsPath(), Key(kind, number, date));
}

void RememberIssue(const QString &number, const QString &amount) {
  if (!number.trimmed().isEmpty())
    Write(IssuedPath(), QStringLiteral("issue ") + number.trimmed() + QLatin1Char(' ') + amount.trimmed());
}

CancelTake JudgeCancel(const QString &kind, const QString &number, const QString &date, const QString &amount) {
  const QString key = Key(kind, number, date);
  const QString issue = QStringLiteral("issue ") + number.trimmed() + QLatin1Char(' ');
  qint64 issued = -1, cancelled = 0;
  bool whole = false, any = false;
  // The last issue of the number counts: an agent started anew counts its numbers from the start.
  for (const QString &line : Lines(IssuedPath()))
    if (line.startsWith(issue)) issued = Won(line.mid(issue.size()));
  for (const QString &line : Lines(CancelsPath())) {
    if (line == key) whole = any = true;
    else if (line.startsWith(key + QLatin1Char(' '))) {
      any = true;
      cancelled += Won(line.mid(key.size() + 1));
    }
  }
  // Not issued here: its amount is not known, and one cancellation ends it.
  if (issued < 0 || whole) return any ? CancelTake::CancelledBefore : CancelTake::Takes;
  if (cancelled >= issued) return CancelTake::CancelledBefore;
  return cancelled + Won(amount) > issued ? CancelTake::OverLeft : CancelTake::Takes;
}

void RememberCancel(const QString &kind, const QString &number, const QString &date, const QString &amount) {
  Write(CancelsPath(), Key(kind, number, date) + QLatin1Char(' ') + QString::number(Won(amount)));
}

}  // namespace vansim
