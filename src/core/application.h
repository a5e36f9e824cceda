#pragma once
// The program's application object and the one failure rule. An error that stops a piece
// of work is thrown. Whatever a slot, timer, event filter or event handler throws is caught
// where Qt delivers the event and goes through ReportError: a box "오류번호 : … 오류내용 : …"
// and a daily-log line; the event ends there and the program goes on with its state as the
// handler left it (a sale on the screen stays). Code that catches on purpose to keep going
// calls ReportError in its catch, never a box of its own, so that no failure goes unlogged.
// A side step whose failure needs no box goes through LogAndGoOn/RunLogged (log only).
#include <QApplication>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace orv {

class Application : public QApplication {
 public:
  Application(int &argc, char **argv);
  bool notify(QObject *receiver, QEvent *event) override;
};

// The box text for an exception: "오류번호 : " number CR LF "오류내용 : " description.
// A database error gives its own number; other exceptions number 0.
QString UnhandledErrorText(std::exception_ptr error);
QString ErrorBoxText(long number, const QString &description);
QString ErrorBoxText(const std::exception &error);

// Shows the box (under title, when given) and writes the daily log line. The program
// going down (ProgramEnding) is no error: it passes on, also from the box once an end was
// asked (the line is written), and nothing else is thrown. Call it inside a catch (...).
void ReportError(std::exception_ptr error, const QString &title = {});
// The same for an error in hand (caught by its type, or passed on as a value).
void ReportError(const std::exception &error, const QString &title = {});
// A screen that words its failure box itself: the box shows text; the log line is the
// error's number and description, after title and ": " when there is a title.
void ReportError(const std::exception &error, const QString &title, const QString &text);
void ReportError(std::exception_ptr error, const QString &title, const QString &text);
// A failure that reached the caller already in words (a saver's "[name:number:text]"):
// the box shows text, the log line the same after title.
void ReportError(const QString &text, const QString &title);
// The same for a screen that words its box itself: the box shows text; the log line is
// error (the failure as it reached the caller, statements and all) after title.
void ReportError(const QString &error, const QString &title, const QString &text);

// Where the work goes on past a failure without a box (a device checked at load, a side
// step that may fail): the error is written to the daily log under where; the program
// going down (ProgramEnding) passes on. Call it inside a catch (...).
void LogAndGoOn(std::exception_ptr error, const QString &where);
template <typename Fn>
bool RunLogged(const QString &where, Fn &&fn) {
  try {
    fn();
    return true;
  } catch (...) {
    LogAndGoOn(std::current_exception(), where);
    return false;
  }
}

// The program cannot go on (the database it would work on cannot be opened): whatever
// handler is running is left through this exception, its guards roll back, and the
// application object lets it pass without a box. It is no std::exception, so that no
// catch of errors takes it for one and goes on; every catch (...) passes it on.
struct ProgramEnding {
  int code = 1;  // the program's exit code
};
// Asks every event loop to end with code, then throws ProgramEnding{code}.
[[noreturn]] void EndProgramNow(int code);
// The code of the end asked, once EndProgramNow ran. From then on every box, input box or
// modal form throws ProgramEnding instead of opening or going on.
std::optional<int> EndingCode();
// What the ask does (default: QCoreApplication::exit); tests record it instead. Returns the
// previous hook; either way an end asked before is forgotten.
using EndProgramHook = std::function<void(int code)>;
EndProgramHook SetEndProgramHook(EndProgramHook hook);

}  // namespace orv
