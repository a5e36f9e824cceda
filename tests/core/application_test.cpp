#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <stdexcept>

#include "core/application.h"
#include "core/daily_log.h"
#include "core/globals.h"
#include "core/pos_settings.h"
#include "core/state.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "test_support.h"

namespace {

using orv::dialogs::Script;

// A window with a half-typed entry and a button whose slot throws what the test sets.
struct Window {
  Window() {
    entry = new QLineEdit(&w);
    entry->setText("8801234567890");
    button = new QPushButton("OK", &w);
    button->move(0, 40);
    QObject::connect(button, &QPushButton::clicked, [this] {
      ++clicks;
      if (thrower) thrower();
    });
    w.show();
  }
  QWidget w;
  QLineEdit *entry;
  QPushButton *button;
  int clicks = 0;
  std::function<void()> thrower;
};

}  // namespace

TEST(ErrorBoundary, ExceptionFromASlotShowsTheBoxAndTheProgramGoesOn) {
  struct Case {
    std::function<void()> thrower;
    const char *text;
  };
  const Case cases[] = {
      {[] { throw orv::db::DbError(2627, QStringLiteral("중복된 키")); },
       "오류번호 : 2627\r\n오류내용 : 중복된 키"},
      {[] { throw std::runtime_error("port LPT1 failed"); },
       "오류번호 : 0\r\n오류내용 : port LPT1 failed"},
      {[] { throw 42; }, "오류번호 : 0\r\n오류내용 : 알 수 없는 오류"},
  };
  for (const Case &c : cases) {
    Window win;
    win.thrower = c.thrower;
    Script script;
    QTest::mouseClick(win.button, Qt::LeftButton);
    ASSERT_EQ(script.Log().size(), 1);
    EXPECT_EQ(script.Log()[0].text, QString::fromUtf8(c.text));
    EXPECT_EQ(script.Log()[0].icon, orv::dialogs::Icon::Critical);
    // The window and what was on it stay; the next click runs as before.
    EXPECT_TRUE(win.w.isVisible());
    EXPECT_EQ(win.entry->text(), "8801234567890");
    win.thrower = nullptr;
    QTest::mouseClick(win.button, Qt::LeftButton);
    EXPECT_EQ(win.clicks, 2);
  }
}

TEST(ErrorBoundary, TimersAndEventFiltersAreCoveredToo) {
  Script script;
  bool after = false;
  QTimer::singleShot(0, [] { throw orv::db::DbError(-1, "timer"); });
  QTimer::singleShot(0, [&] { after = true; });
  QTest::qWait(20);
  EXPECT_TRUE(after);

  Window win;
  struct Filter : QObject {
    bool eventFilter(QObject *, QEvent *e) override {
      if (e->type() == QEvent::KeyPress) throw std::runtime_error("filter");
      return false;
    }
  } filter;
  win.entry->installEventFilter(&filter);
  QTest::keyClick(win.entry, Qt::Key_1);
  EXPECT_EQ(script.Texts(), (QStringList{QStringLiteral("오류번호 : -1\r\n오류내용 : timer"),
                                         QStringLiteral("오류번호 : 0\r\n오류내용 : filter")}));
}

// The error boundary's daily log in a temporary folder, on 2024-01-30 09:05:07, POS 2.
class ErrorBoundaryLog : public ::testing::Test {
 protected:
  void SetUp() override {
    orv::state::ResetProgramState();
    orv::dailylog::SetDriveFolders(dir_->filePath("c"), dir_->filePath("l"));
    QDir().mkpath(dir_->filePath("c"));
    giSetLog = 1;
    giSetPosNo = 2;
    orv::clock::SetFixed(QDateTime(QDate(2024, 1, 30), QTime(9, 5, 7)));
  }
  void TearDown() override {
    orv::clock::Reset();
    orv::dailylog::SetDriveFolders({}, {});
    orv::state::ResetProgramState();
  }
  QString Log() const {
    QFile f(dir_->filePath("c/Pos/2/Log20240130.txt"));
    return f.open(QIODevice::ReadOnly) ? orv::codepage::Decode(f.readAll()) : QString();
  }
  std::unique_ptr<QTemporaryDir> dir_ = orvtest::MakeTempDir();
};

TEST_F(ErrorBoundaryLog, WritesTheDailyLogLine) {
  {
    Script script;
    orv::ReportError(std::make_exception_ptr(orv::db::DbError(547, "제약 위반")));
  }
  EXPECT_EQ(Log(),
            QStringLiteral("20240130,090507,2,0,99,오류번호 : 547 오류내용 : 제약 위반\r\n"));
}

// A side step that may fail writes the line only.
TEST_F(ErrorBoundaryLog, LoggedStepsWriteTheDailyLog) {
  {
    Script script;  // no box for a logged step
    EXPECT_FALSE(orv::RunLogged("CheckComPrinter", [] { throw std::runtime_error("COM3 busy"); }));
    EXPECT_TRUE(orv::RunLogged("CheckComPrinter", [] {}));
    EXPECT_THROW(orv::RunLogged("x", [] { throw orv::ProgramEnding(); }), orv::ProgramEnding);
    EXPECT_TRUE(script.Log().isEmpty());
  }
  EXPECT_EQ(Log(),
            QStringLiteral("20240130,090507,2,0,99,CheckComPrinter: 오류번호 : 0 오류내용 : COM3 busy\r\n"));
}

// The end of the program is no error: every boundary and every catch of errors lets it
// pass, nothing after the step that asked for it runs, and no box opens afterwards.
TEST(ProgramEnd, PassesEveryErrorBoundaryAndNothingAfterItRuns) {
  using Boundary = std::function<void(const std::function<void()> &step)>;
  const struct {
    const char *name;
    Boundary boundary;
  } cases[] = {
      {"RunLogged", [](const std::function<void()> &step) { orv::RunLogged("step", step); }},
      {"a catch of errors",
       [](const std::function<void()> &step) {
         try {
           step();
         } catch (const std::exception &) {
         }
       }},
      {"a catch-all that reports",
       [](const std::function<void()> &step) {
         try {
           step();
         } catch (...) {
           orv::ReportError(std::current_exception());
         }
       }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    int asked = -1;
    const auto before = orv::SetEndProgramHook([&](int code) { asked = code; });
    Script script;
    bool stepGoesOn = false, callerGoesOn = false;
    try {
      c.boundary([&] {
        orv::EndProgramNow(3);
        stepGoesOn = true;
      });
      callerGoesOn = true;
      ADD_FAILURE() << "the end did not pass";
    } catch (const orv::ProgramEnding &e) {
      EXPECT_EQ(e.code, 3);
    }
    EXPECT_EQ(asked, 3);
    EXPECT_FALSE(stepGoesOn);
    EXPECT_FALSE(callerGoesOn);
    // Once asked, no box opens: the handler that would go on ends there.
    EXPECT_THROW(orv::dialogs::Info("after", "x"), orv::ProgramEnding);
    EXPECT_TRUE(script.Log().isEmpty());
    orv::SetEndProgramHook(before);
    EXPECT_FALSE(orv::EndingCode().has_value());
  }
}

// Delivered as an event, the end stops at the application object, which ends the loops;
// a destructor on the way out gets the safe answer from a box instead of a second throw.
TEST(ProgramEnd, EndsAtTheApplicationObjectAndDestructorsOpenNoBox) {
  int asked = -1;
  const auto before = orv::SetEndProgramHook([&](int code) { asked = code; });
  Window win;
  bool goesOn = false;
  win.thrower = [&] {
    orv::EndProgramNow(2);
    goesOn = true;
  };
  Script script;
  QTest::mouseClick(win.button, Qt::LeftButton);
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(goesOn);

  orv::dialogs::Answer inDestructor = orv::dialogs::Answer::Yes;
  struct AsksOnTheWayOut {
    orv::dialogs::Answer &answer;
    ~AsksOnTheWayOut() { answer = orv::dialogs::MsgBox("save?", orv::dialogs::kYesNo); }
  };
  try {
    AsksOnTheWayOut asks{inDestructor};
    orv::EndProgramNow(2);
  } catch (const orv::ProgramEnding &) {
  }
  EXPECT_EQ(inDestructor, orv::dialogs::Answer::No);
  EXPECT_TRUE(script.Log().isEmpty());
  orv::SetEndProgramHook(before);
}

// A failure met once an end was asked, while the loops have not ended yet: its line is
// written, but no box opens and the reporting caller goes no further, whichever way it
// reports; a failure delivered as an event ends at the application object.
TEST_F(ErrorBoundaryLog, AFailureAfterTheEndWasAskedLeavesItsLineAndPassesTheEndOn) {
  const auto before = orv::SetEndProgramHook([](int) {});
  Script script;
  try {
    orv::EndProgramNow(5);
  } catch (const orv::ProgramEnding &) {
  }
  const std::runtime_error error("COM3 busy");
  const std::function<void()> reports[] = {
      [] { orv::ReportError(std::make_exception_ptr(std::runtime_error("COM3 busy"))); },
      [&] { orv::ReportError(error); },
      [&] { orv::ReportError(error, QStringLiteral("인쇄"), QStringLiteral("프린터 확인")); },
      [] {
        orv::ReportError(std::make_exception_ptr(std::runtime_error("COM3 busy")),
                         QStringLiteral("인쇄"), QStringLiteral("프린터 확인"));
      },
      [] { orv::ReportError(QStringLiteral("[gsPanChitInsert:1:저장 실패]"), QStringLiteral("저장")); },
  };
  for (const auto &report : reports) {
    bool goesOn = false;
    try {
      report();
      goesOn = true;
    } catch (const orv::ProgramEnding &e) {
      EXPECT_EQ(e.code, 5);
    }
    EXPECT_FALSE(goesOn);
  }
  Window win;
  win.thrower = [] { throw std::runtime_error("COM3 busy"); };
  QTest::mouseClick(win.button, Qt::LeftButton);
  EXPECT_EQ(win.clicks, 1);
  EXPECT_TRUE(script.Log().isEmpty());
  EXPECT_EQ(Log().count(QStringLiteral("\r\n")), 6);
  orv::SetEndProgramHook(before);
}
