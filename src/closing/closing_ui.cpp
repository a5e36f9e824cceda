/*
 * Turns a caught exception into the closing's error boxes: a dynamic_cast tells a DbError, with
 * its number and kind, from other exceptions, which give 0 and their what() text.
 */
#include "closing/closing_ui.h"

#include "core/application.h"
#include "core/db_words.h"
#include "platform/db.h"

namespace orv::closing {

long ErrorNumber(const std::exception &e) {
  const auto *d = dynamic_cast<const db::DbError *>(&e);
  return d ? d->Number : 0;
}

QString ErrorDescription(const std::exception &e) {
  const auto *d = dynamic_cast<const db::DbError *>(&e);
  return d ? d->Description : QString::fromLocal8Bit(e.what());
}

QString SaveFailedText(const std::exception &e, const QString &what, const QString &plain) {
  const auto *d = dynamic_cast<const db::DbError *>(&e);
  // plain is for an exception that is no DbError, or for a Refused one without a Source. A DbError
  // of another kind is put in words even when it has no Source.
  if (!d || (!d->Source && d->Kind() == db::ErrorKind::Refused)) return plain;
  return DbFailureText(d->Kind(), what);
}

void ShowSaveFailed(const std::exception &e, const QString &what) {
  ReportError(e, QStringLiteral("저장실패"),
              SaveFailedText(e, what,
                             QStringLiteral("오류번호:") + QString::number(ErrorNumber(e)) +
                                 QStringLiteral("\r\n오류내용:") + ErrorDescription(e)));
}

void ShowRefreshFailed(const std::exception &e, const char *name) {
  ReportError(e, QLatin1String(name), ErrorDescription(e));
}

void ShowFormError(const std::exception &e, const QString &caption) {
  ReportError(e, caption);
}

}  // namespace orv::closing
