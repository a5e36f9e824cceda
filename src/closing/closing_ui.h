#pragma once
// The closing's message boxes.
#include <QString>
#include <exception>
#include <utility>

#include "closing/closing_figures.h"

namespace orv::closing {
// The box of a save or delete rolled back. A failure the database reported (or a database
// busy or not reached) is said in words, what being the work ("영업마감을 저장하지"), and the
// error goes to the day's log only; an error in the program's own words shows as plain, the
// text it gives.
QString SaveFailedText(const std::exception &e, const QString &what, const QString &plain);
// A save rolled back: critical box "저장실패", in words, or for an error of the program's own
// "오류번호:" n CR LF "오류내용:" text.
void ShowSaveFailed(const std::exception &e, const QString &what);
// A read of a form that failed: "오류번호 : …" / "오류내용 : …" titled with its caption.
void ShowFormError(const std::exception &e, const QString &caption);
// The number and description of an error (0 and the text for other exceptions).
long ErrorNumber(const std::exception &e);
QString ErrorDescription(const std::exception &e);

// A refresh step that failed: its description in a box titled with the step's name, and
// the day's log line.
void ShowRefreshFailed(const std::exception &e, const char *name);

// One refresh step of the figures: they change only when the read went through.
template <class Fn>
bool RefreshStep(ClosingFigures &figures, const char *name, Fn read) {
  ClosingFigures next = figures;
  try {
    read(next);
  } catch (const std::exception &e) {
    ShowRefreshFailed(e, name);
    return false;
  }
  figures = std::move(next);
  return true;
}
}  // namespace orv::closing
