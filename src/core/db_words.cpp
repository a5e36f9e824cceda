/*
 * Words a database failure for a message box. DbFaultWords picks the reason from the error kind,
 * DbFailureText sets it in a sentence with the work that was tried, and DbOpenFailureText puts the
 * driver's own message under that sentence. No state is kept between calls.
 */
#include "core/db_words.h"

#include <QStringList>

#include "core/application.h"

namespace orv {

QString DbFaultWords(db::ErrorKind kind, DbWork work) {
  switch (kind) {
    case db::ErrorKind::Busy:
      return QStringLiteral("다른 작업이 데이터베이스를 쓰고 있습니다");
    case db::ErrorKind::Unreachable:
      return QStringLiteral("데이터베이스 서버에 연결할 수 없습니다");
    case db::ErrorKind::Refused:
      // A refusal leaves the switch because its words also depend on whether the work was a read
      // or a write.
      break;
  }
  return work == DbWork::Read ? QStringLiteral("데이터베이스를 읽을 수 없습니다")
                              : QStringLiteral("데이터베이스에 기록할 수 없습니다");
}

QString DbFailureText(db::ErrorKind kind, const QString &what, DbWork work) {
  return what + QStringLiteral(" 못했습니다: ") + DbFaultWords(kind, work) + QLatin1Char('.') +
         (kind == db::ErrorKind::Busy ? QStringLiteral(" 잠시 후 다시 하세요.") : QString());
}

QString DbOpenFailureText(const db::DbError &error, const QString &what, bool withNumber) {
  // A server's message comes in lines of its own, indented: one box line each.
  QStringList lines;
  for (const QString &line : error.Description.split(QLatin1Char('\n')))
    if (!line.trimmed().isEmpty()) lines << line.trimmed();
  const QString reason = lines.join(QStringLiteral("\r\n"));
  const QString words = DbFailureText(error.Kind(), what, DbWork::Read);
  if (withNumber) return words + QStringLiteral("\r\n") + ErrorBoxText(error.Number, reason);
  // Without driver text the box ends after the first sentence, with no empty line under it.
  return reason.isEmpty() ? words : words + QStringLiteral("\r\n") + reason;
}

}  // namespace orv
