#include "core/application.h"

#include "core/daily_log.h"
#include "core/db_words.h"
#include "platform/db.h"
#include "platform/dialogs.h"

namespace orv {

namespace {
// The code of an end asked (EndProgramNow), or none.
std::optional<int> &endAsked() {
  static std::optional<int> code;
  return code;
}
}  // namespace

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {
  // A dialog that a loop's end closed returns into its caller: the caller ends there too,
  // and no box opens once the program is on its way out.
  dialogs::SetModalGuard([] {
    if (!endAsked()) return true;
    if (std::uncaught_exceptions() > 0) return false;  // a destructor on the way out
    throw ProgramEnding{*endAsked()};
  });
}

bool Application::notify(QObject *receiver, QEvent *event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const ProgramEnding &) {
    return true;  // the loops are already told to end
  } catch (...) {
    try {
      ReportError(std::current_exception());
    } catch (const ProgramEnding &) {
      // The end was asked before the box could open: the loops are told already.
    }
    return true;
  }
}

QString UnhandledErrorText(std::exception_ptr error) {
  long number = 0;
  QString description;
  try {
    std::rethrow_exception(error);
  } catch (const db::DbError &e) {
    number = e.Number;
    description = e.Description;
  } catch (const std::exception &e) {
    description = QString::fromLocal8Bit(e.what());
  } catch (...) {
    description = QStringLiteral("알 수 없는 오류");
  }
  return ErrorBoxText(number, description);
}

QString ErrorBoxText(long number, const QString &description) {
  return QStringLiteral("오류번호 : ") + QString::number(number) + QStringLiteral("\r\n오류내용 : ") +
         description;
}

QString ErrorBoxText(const std::exception &error) {
  if (auto *d = dynamic_cast<const db::DbError *>(&error)) return ErrorBoxText(d->Number, d->Description);
  return ErrorBoxText(0, QString::fromUtf8(error.what()));
}

namespace {
// A log line is one line: a server's message may hold line breaks of its own.
QString oneLine(QString text) {
  text.replace(QLatin1String("\r\n"), QLatin1String(" "));
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return text;
}

// The daily-log line and the box of a failure; neither a log nor a box that fails throws.
// Once an end was asked the box gives way to it (ProgramEnding) and the caller ends there,
// its line already written.
void reportText(const QString &boxText, const QString &title, const QString &text) {
  const QString line = oneLine(text);
  qWarning("unhandled error: %s", qUtf8Printable(line));
  try {
    WriteLog(dailylog::kUnhandledError, line);
  } catch (...) {
    // A log that cannot be written loses the line; the box still comes.
  }
  try {
    dialogs::Critical(boxText, title);
  } catch (const ProgramEnding &) {
    throw;
  } catch (...) {
  }
}
}  // namespace

namespace {
void reportWorded(const QString &error, const QString &title, const QString &text) {
  reportText(text, title, title.isEmpty() ? error : title + QStringLiteral(": ") + error);
}

// A database busy or not reached is no fault of the program: whatever reaches a box
// without words of its own says so in words, under a title; the number stays in the log.
bool reportedInWords(const std::exception &error, const QString &title) {
  const auto *d = dynamic_cast<const db::DbError *>(&error);
  if (!d || d->Kind() == db::ErrorKind::Refused) return false;
  const db::ErrorKind kind = d->Kind();
  const QString shown = !title.isEmpty()               ? title
                        : kind == db::ErrorKind::Busy ? QStringLiteral("데이터베이스 사용중")
                                                      : QStringLiteral("데이터베이스 연결실패");
  reportWorded(ErrorBoxText(*d), shown, DbFailureText(kind, QStringLiteral("작업을 마치지"), DbWork::Read));
  return true;
}
}  // namespace

void ReportError(std::exception_ptr error, const QString &title) {
  try {
    std::rethrow_exception(error);
  } catch (const ProgramEnding &) {
    throw;  // not an error: the program is on its way out, and the caller goes with it
  } catch (const std::exception &e) {
    if (reportedInWords(e, title)) return;
  } catch (...) {
  }
  const QString text = UnhandledErrorText(error);
  reportText(text, title, text);
}

void ReportError(const std::exception &error, const QString &title) {
  if (reportedInWords(error, title)) return;
  const QString text = ErrorBoxText(error);
  reportText(text, title, text);
}

void ReportError(const std::exception &error, const QString &title, const QString &text) {
  reportWorded(ErrorBoxText(error), title, text);
}

void ReportError(std::exception_ptr error, const QString &title, const QString &text) {
  try {
    std::rethrow_exception(error);
  } catch (const ProgramEnding &) {
    throw;
  } catch (...) {
  }
  reportWorded(UnhandledErrorText(error), title, text);
}

void ReportError(const QString &text, const QString &title) {
  reportWorded(text, title, text);
}

void ReportError(const QString &error, const QString &title, const QString &text) {
  reportWorded(error, title, text);
}

void LogAndGoOn(std::exception_ptr error, const QString &where) {
  try {
    std::rethrow_exception(error);
  } catch (const ProgramEnding &) {
    throw;
  } catch (...) {
  }
  const QString line = oneLine(where + QStringLiteral(": ") + UnhandledErrorText(error));
  qWarning("%s", qUtf8Printable(line));
  TryWriteLog(dailylog::kUnhandledError, line);
}

namespace {
EndProgramHook &endHook() {
  static EndProgramHook h;
  return h;
}
}  // namespace

EndProgramHook SetEndProgramHook(EndProgramHook hook) {
  endAsked().reset();
  return std::exchange(endHook(), std::move(hook));
}

std::optional<int> EndingCode() { return endAsked(); }

void EndProgramNow(int code) {
  endAsked() = code;
  if (endHook())
    endHook()(code);
  else
    QCoreApplication::exit(code);
  throw ProgramEnding{code};
}

}  // namespace orv
