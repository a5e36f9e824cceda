#include "sim_cancels.h"

#include <QFile>
#include <QSet>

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

QSet<QString> &InMemory() {
  static QSet<QString> cancels;
  return cancels;
}

}  // namespace

bool CancelledBefore(const QString &kind, const QString &number, const QString &date) {
  const QString key = Key(kind, number, date);
  if (InMemory().contains(key)) return true;
  QFile f(CancelsPath());
  if (f.fileName().isEmpty() || !f.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray &line : f.readAll().split('\n'))
    if (QString::fromUtf8(line).trimmed() == key) return true;
  return false;
}

void RememberCancel(const QString &kind, const QString &number, const QString &date) {
  const QString key = Key(kind, number, date);
  InMemory().insert(key);
  QFile f(CancelsPath());
  if (!f.fileName().isEmpty() && f.open(QIODevice::Append)) f.write(key.toUtf8() + "\n");
}

}  // namespace vansim
