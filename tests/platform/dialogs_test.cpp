/*
 * Runs message boxes, input boxes and modal forms with a Script in place of the user. A test
 * queues answers or form handlers on a Script, calls the dialog functions, then compares what they
 * returned with what the Script logged. What a Script cannot answer goes to a failure hook, which
 * CaptureFailures replaces so that a test can count the reports. Unused answers are reported when
 * the Script is destroyed, so a capture has to outlive it. The last test uses no Script and
 * presses a key in a real box.
 */
#include "platform/dialogs.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QApplication>
#include <memory>

using namespace orv::dialogs;

namespace {

// Catches what the layer reports instead of failing the test.
struct CaptureFailures {
  QStringList messages;
  // Put back by the destructor, so captures can nest as long as they end in reverse order.
  FailureHook previous;
  CaptureFailures() {
    // The hook holds this object's address, so the object must stay in place until the destructor
    // has replaced the hook.
    previous = SetFailureHook([this](const QString &m) { messages << m; });
  }
  ~CaptureFailures() { SetFailureHook(previous); }
};

}  // namespace

// A small form that asks a question of its own when its OK button is pressed.
class frmAskName : public QDialog {
  Q_OBJECT
 public:
  // The form gets no object name, so a handler for "frmAskName" can match only its class name.
  // Q_OBJECT supplies that; without it the meta-object would say QDialog.
  frmAskName() {
    txtName = new QLineEdit(this);
    txtName->setObjectName("txtName");
    cmdOk = new QPushButton("확인", this);
    cmdOk->setObjectName("cmdOk");
    // The question runs inside the click. Yes closes the form as accepted, any other answer leaves
    // it open.
    connect(cmdOk, &QPushButton::clicked, this, [this] {
      if (AskYesNo("저장할까요 ?", "저장")) accept();
    });
  }
  QLineEdit *txtName;
  QPushButton *cmdOk;
};

TEST(Dialogs, ScriptedAnswersComeInOrderAndAreLogged) {
  Script script;
  // Five answers serve the seven boxes below, since the two OK-only boxes take none. Button and
  // input answers share one queue, so their order here must be the order of the calls.
  script.Yes().Input("1234").Cancel().InputCancel().No();

  EXPECT_EQ(MsgBox("정말 종료하시겠습니까 ?", kYesNo | kInformation, "종료확인"), Answer::Yes);
  Info("* 저장되었습니다 !", "확인");  // OK only: acknowledged without an answer
  EXPECT_EQ(InputBox("* 인증번호를 입력하세요...... ?", "인증번호", "0"), QString("1234"));
  EXPECT_EQ(MsgBox("오류번호 : 3\r\n오류내용 : x", kOkCancel | kCritical, "DB연결실패"),
            Answer::Cancel);
  // A cancelled input box returns no value at all, which keeps it apart from an empty text
  // confirmed with OK.
  EXPECT_EQ(InputBox("비밀번호 입력??", "비밀번호#2"), std::nullopt);
  EXPECT_FALSE(AskYesNo("칼럼 사이즈를 초기화할까요 ?", "", kQuestion));
  Plain("description");
  EXPECT_EQ(script.Remaining(), 0);

  struct Expect {
    Kind kind;
    Icon icon;
    Buttons buttons;
    QString title, text;
    Answer answer;
  };
  // One entry for each box in the order shown, the OK-only ones included. An input box is logged
  // with the Ok button set, and its cancel shows only in the answer.
  const Expect expected[] = {
      {Kind::MessageBox, Icon::Information, Buttons::YesNo, "종료확인", "정말 종료하시겠습니까 ?",
       Answer::Yes},
      {Kind::MessageBox, Icon::Information, Buttons::Ok, "확인", "* 저장되었습니다 !", Answer::Ok},
      {Kind::InputBox, Icon::None, Buttons::Ok, "인증번호", "* 인증번호를 입력하세요...... ?",
       Answer::Ok},
      {Kind::MessageBox, Icon::Critical, Buttons::OkCancel, "DB연결실패",
       "오류번호 : 3\r\n오류내용 : x", Answer::Cancel},
      {Kind::InputBox, Icon::None, Buttons::Ok, "비밀번호#2", "비밀번호 입력??", Answer::Cancel},
      {Kind::MessageBox, Icon::Question, Buttons::YesNo, "", "칼럼 사이즈를 초기화할까요 ?",
       Answer::No},
      {Kind::MessageBox, Icon::None, Buttons::Ok, "", "description", Answer::Ok},
  };
  // Stops the test on a wrong size, because the loop indexes the log by the expected entries.
  ASSERT_EQ(script.Log().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const Shown &s = script.Log()[int(i)];
    EXPECT_EQ(s.kind, expected[i].kind);
    EXPECT_EQ(s.icon, expected[i].icon);
    EXPECT_EQ(s.buttons, expected[i].buttons);
    EXPECT_EQ(s.title, expected[i].title);
    EXPECT_EQ(s.text, expected[i].text);
    EXPECT_EQ(s.answer, expected[i].answer);
  }
  EXPECT_EQ(script.Log()[2].defaultText, "0");
  EXPECT_EQ(script.Log()[2].input, QString("1234"));
  // Seven boxes less the two input boxes leaves the five message boxes.
  EXPECT_EQ(script.Texts().size(), 5);
}

TEST(Dialogs, NewestScriptAnswersAndOlderOneResumes) {
  Script outer;
  outer.No();
  {
    Script inner;
    // The two scripts hold opposite answers, so a Yes for "a" can only have come from the inner
    // one.
    inner.Yes();
    EXPECT_TRUE(AskYesNo("a", "t"));
    EXPECT_EQ(inner.Log().size(), 1);
  }
  EXPECT_FALSE(AskYesNo("b", "t"));
  // The box answered by the inner script leaves no entry here.
  ASSERT_EQ(outer.Log().size(), 1);
  EXPECT_EQ(outer.Log()[0].text, "b");
}

// Whatever the script cannot answer is reported and gets the safe answer at once.
TEST(Dialogs, UnscriptedBoxesFailInsteadOfBlocking) {
  QElapsedTimer clock;
  clock.start();
  {
    CaptureFailures failures;
    // The safe answer is the declining one where the box has it: No here, Cancel for OK/Cancel, no
    // value for an input box. An OK-only box can only give Ok.
    EXPECT_EQ(MsgBox("no script at all", kYesNo, "t"), Answer::No);
    EXPECT_EQ(InputBox("no script", "t"), std::nullopt);
    EXPECT_EQ(failures.messages.size(), 2);
    EXPECT_TRUE(failures.messages[0].contains("no script at all"));
  }
  struct Case {
    const char *name;
    std::function<void(Script &)> prepare;
    std::function<void()> show;
  };
  // Each case must cause exactly one report. Where the queued answer does not fit the box,
  // ExpectAllUsed(false) keeps the script's end from adding a second one for an answer left over.
  // The last case omits it because that report is the one it wants.
  const Case cases[] = {
      {"yes/no box with no answers left", [](Script &) {},
       [] { EXPECT_EQ(MsgBox("q", kYesNo, "t"), Answer::No); }},
      {"input box when a button answer is next", [](Script &s) { s.Yes().ExpectAllUsed(false); },
       [] { EXPECT_EQ(InputBox("p", "t"), std::nullopt); }},
      {"box when an input answer is next", [](Script &s) { s.Input("x").ExpectAllUsed(false); },
       [] { EXPECT_EQ(MsgBox("q", kOkCancel, "t"), Answer::Cancel); }},
      {"answer that is not one of the box's buttons",
       [](Script &s) { s.Ok().ExpectAllUsed(false); },
       [] { EXPECT_EQ(MsgBox("q", kYesNo, "t"), Answer::No); }},
      {"OK box when every OK must be scripted", [](Script &s) { s.StrictOk(); },
       [] { EXPECT_EQ(MsgBox("q", kOkOnly, "t"), Answer::Ok); }},
      {"answers left unused", [](Script &s) { s.Yes(); }, [] {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    CaptureFailures failures;
    {
      // The inner block destroys the script before the messages are counted; otherwise the report
      // on unused answers would come too late.
      Script script;
      c.prepare(script);
      c.show();
    }
    EXPECT_EQ(failures.messages.size(), 1) << failures.messages.join(" | ").toStdString();
  }
  EXPECT_LT(clock.elapsed(), 5000);
}

TEST(Dialogs, ModalFormIsDrivenByItsHandler) {
  frmAskName form;
  Script script;
  // The Yes is meant for the question behind the OK button. The form itself is served by its
  // handler and takes no answer from the queue.
  script.Yes().OnForm("frmAskName", [](QWidget &w) {
    EXPECT_TRUE(w.isVisible());
    auto *txt = w.findChild<QLineEdit *>("txtName");
    // A failed assertion here returns from the handler only, not from the test.
    ASSERT_NE(txt, nullptr);
    QTest::keyClicks(txt, "kim");
    // The click returns after the nested question has been answered and the form accepted, so the
    // handler has nothing left to close.
    QTest::mouseClick(w.findChild<QPushButton *>("cmdOk"), Qt::LeftButton);
  });
  EXPECT_EQ(ShowModal(form), QDialog::Accepted);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.txtName->text(), "kim");
  // The form and then the question it asked.
  ASSERT_EQ(script.Log().size(), 2);
  EXPECT_EQ(script.Log()[0].kind, Kind::Form);
  EXPECT_EQ(script.Log()[0].text, "frmAskName");
  EXPECT_EQ(script.Log()[1].text, "저장할까요 ?");
}

TEST(Dialogs, FormFoundByObjectNameAndPlainWidgetsToo) {
  QWidget pane;
  pane.setObjectName("PcAnyFrm");
  bool ran = false;
  Script script;
  script.OnForm("PcAnyFrm", [&](QWidget &w) {
    ran = true;
    w.close();
  });
  // A plain widget has no dialog result, so closing it yields 0.
  EXPECT_EQ(ShowModal(pane), 0);
  EXPECT_TRUE(ran);
  EXPECT_FALSE(pane.isVisible());
}

TEST(Dialogs, FormsWithoutHandlerOrLeftOpenFail) {
  CaptureFailures failures;
  frmAskName form;
  {
    Script script;
    EXPECT_EQ(ShowModal(form), QDialog::Rejected);  // no handler: never shown
    EXPECT_FALSE(form.isVisible());
  }
  ASSERT_EQ(failures.messages.size(), 1);
  EXPECT_TRUE(failures.messages[0].contains("frmAskName"));
  {
    Script script;
    script.OnForm("frmAskName", [](QWidget &) {});
    // A handler that returns with the form still open counts as a failure too, and the form ends
    // as rejected.
    EXPECT_EQ(ShowModal(form), QDialog::Rejected);
    EXPECT_FALSE(form.isVisible());  // closed for the handler
  }
  EXPECT_EQ(failures.messages.size(), 2);
}

// A dialog opened behind the layer's back is reported and closed by the watchdog.
TEST(Dialogs, RawModalDialogIsClosedNotWaitedFor) {
  CaptureFailures failures;
  QMessageBox box(QMessageBox::Information, "raw", "opened directly", QMessageBox::Ok);
  QElapsedTimer clock;
  clock.start();
  // With no script and no user, this returns only once something else closes the box.
  box.exec();
  EXPECT_LT(clock.elapsed(), 5000);
  ASSERT_EQ(failures.messages.size(), 1);
  EXPECT_TRUE(failures.messages[0].contains("outside the dialogs layer"));
}

#include "dialogs_test.moc"

// A question whose yes must be chosen: Enter on the box as it opens presses No; the plain
// question keeps Yes under Enter.
TEST(Dialogs, EnterOnAQuestionWithNoAsDefaultAnswersNo) {
  const struct {
    int flags;
    // The button that Enter has to press. With kDefaultButton2 it is the second one: No of Yes/No,
    // Cancel of OK/Cancel.
    QMessageBox::StandardButton enter;
  } cases[] = {{orv::dialogs::kYesNo | orv::dialogs::kDefaultButton2, QMessageBox::No},
               {orv::dialogs::kOkCancel | orv::dialogs::kDefaultButton2, QMessageBox::Cancel},
               {orv::dialogs::kYesNo, QMessageBox::Yes}};
  for (const auto &c : cases) {
    // The box has no parent, so the unique_ptr is its only owner.
    std::unique_ptr<QMessageBox> box(orv::dialogs::MakeMessageBox("?", c.flags, "t", nullptr));
    QMessageBox::StandardButton pressed = QMessageBox::NoButton;
    // exec() blocks, so the key press is queued first and runs in the box's own event loop. A
    // direct call here would come before the box is open.
    QTimer::singleShot(0, box.get(), [&] {
      // There is no focus widget while no window of the application is active; the key then goes
      // to the box itself.
      QWidget *focus = QApplication::focusWidget();
      QTest::keyClick(focus ? focus : box.get(), Qt::Key_Return);
    });
    pressed = QMessageBox::StandardButton(box->exec());
    EXPECT_EQ(pressed, c.enter) << c.flags;
  }
}
