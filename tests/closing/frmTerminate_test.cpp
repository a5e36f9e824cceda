/*
 * Runs the closing screen on a planted day: what it shows, how F6 or the delete button resets it,
 * and what stops that reset. The form computes its figures in Form_Activate, so each test plants
 * its rows, makes the form and activates it before looking. A dialogs::Script answers the boxes in
 * order and logs them, so the size of the log also proves that no other box came up.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "closing/frmTerminate.h"
#include "closing_fixture.h"
#include "platform/colors.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "test_support.h"

using namespace orv::closing;
using closingtest::ClosingFixture;
namespace ss = orv::settings_store;

namespace {

class TerminateScreen : public ClosingFixture {
 protected:
  // The name must be the object name of a line edit inside the form: findChild gives null for any
  // other, and the result is used unchecked.
  static QString Box(frmTerminate &f, const char *name) {
    return f.findChild<QLineEdit *>(name)->text();
  }
};

TEST_P(TerminateScreen, ShowsTheOpenDayAndClosesIt) {
  PlantDay();
  Held("20250115", 9, 15, 1);
  frmTerminate form;
  // Making the form sets the key to "0", so a closing counts as loaded only if the key is changed
  // afterwards.
  EXPECT_EQ(ss::GetSetting("TemChitLoad"), "0");
  form.Form_Activate();
  EXPECT_EQ(form.lblLoad->text(), "O");
  EXPECT_EQ(Box(form, "txtInitGum"), "100,000");
  EXPECT_EQ(Box(form, "txtMidGum"), "50,000");
  EXPECT_EQ(Box(form, "txtNowMoney"), "87,000");
  EXPECT_EQ(Box(form, "txtRealMoney"), "66,100");
  EXPECT_EQ(Box(form, "txtBanSu"), "2");
  EXPECT_EQ(Box(form, "txtBanGum"), "-5,000");
  EXPECT_EQ(Box(form, "txtCmsSu"), "1");
  EXPECT_EQ(Box(form, "txtDcGum"), "300");
  // The discount is filled in although its box is hidden, so the value is checked apart from what
  // the cashier sees.
  EXPECT_TRUE(form.txtDcGum->isHidden());
  ASSERT_EQ(form.vaSpread1->MaxRows(), 4);
  EXPECT_EQ(form.vaSpread1->CellValue(2, 2), "banana[1kg]");
  EXPECT_TRUE(form.vaSpread1->ColHidden(5));
  form.vaSpread1->SetRow(3);
  form.vaSpread1->SetCol(1);
  // Colours are in blue-green-red order: 0x00FFFF is no blue with full green and red, which is
  // yellow.
  EXPECT_EQ(form.vaSpread1->BackColor(), 0x00FFFF) << "a returned goods row is yellow";
  form.vaSpread1->SetRow(4);
  EXPECT_EQ(form.vaSpread1->BackColor(), 0x00FF00) << "a coupon row is green";

  {  // No, a wrong password (case differs) and Cancel change nothing, silently.
    // Three clicks use up the answers: No ends the first after one box, the second asks and takes
    // a wrong password, the third asks and is cancelled. That logs 1 + 2 + 2 = 5 boxes, and index
    // 2 is the first password box.
    orv::dialogs::Script s;
    s.No().Yes().Input("pw1").Yes().InputCancel();
    form.cmdDelete_Click();
    form.cmdDelete_Click();
    form.cmdDelete_Click();
    EXPECT_EQ(s.Log().size(), 5);
    EXPECT_EQ(s.Log()[2].defaultText, "0");
    EXPECT_EQ(s.Log()[2].title, "비밀번호입력");
    EXPECT_EQ(s.Log()[2].echo, orv::dialogs::Echo::Password);
    EXPECT_EQ(Count(goDbPos, "InitGum"), 2);
  }
  {
    // A new script, so its log and answers start empty; this time the right password lets the
    // reset run.
    orv::dialogs::Script s;
    s.Yes().Input("Pw1");
    QTest::keyClick(&form, Qt::Key_F6);
  }
  // The form refreshes itself after the reset: the boxes fall to 0 and the grid empties with no
  // new activation.
  EXPECT_EQ(Box(form, "txtInitGum"), "0");
  EXPECT_EQ(Box(form, "txtPctHab"), "0");
  EXPECT_EQ(Box(form, "txtNowMoney"), "0");
  EXPECT_EQ(form.vaSpread1->MaxRows(), 0);
  EXPECT_EQ(Count(goDbPos, "WatChitT"), 0);
  EXPECT_EQ(Count(goDbPos, "TemData"), 1);
}

TEST_P(TerminateScreen, ALoadedClosingIsNeitherRecomputedNorReset) {
  PlantDay();
  frmTerminate form;
  form.Form_Activate();
  // Set after the form is made, because the constructor puts the key back to "0"; the next
  // activation reads it.
  ss::SaveSetting("TemChitLoad", "1");
  // With these rows gone a recomputation would show 0, so the 100,000 below proves that none took
  // place.
  goDbPos.Execute("Delete From InitGum");
  form.Form_Activate();
  EXPECT_EQ(form.lblLoad->text(), "L");
  EXPECT_EQ(Box(form, "txtInitGum"), "100,000") << "activations leave a loaded closing alone";
  orv::dialogs::Script s;
  // The script holds no answers: the refusal is the one box shown, before the question and the
  // password.
  form.cmdDelete_Click();
  ASSERT_EQ(s.Log().size(), 1);
  EXPECT_EQ(s.Log()[0].text, "불러온 마감내역입니다. 마감화면을 다시 열고 삭제하세요.");
  EXPECT_EQ(Count(goDbPos, "PanChitT2501", "PctSss3 = 1"), 0);
}

// The box keeps its words (the error's description under the step's name); the day's log
// keeps the error too.
TEST_P(TerminateScreen, AFailingRefreshSaysWhichAndStopsTheReset) {
  PlantDay();
  frmTerminate form;
  form.Form_Activate();
  // Breaks the refresh that the delete button runs before its question, so the reset is never
  // offered and both InitGum rows stay.
  goDbPos.Execute("DROP TABLE PanListT2501");
  const orvtest::TempDayLog log;
  orv::dialogs::Script s;
  form.cmdDelete_Click();
  ASSERT_EQ(s.Log().size(), 1);
  EXPECT_EQ(s.Log()[0].title, "fcPanChitSerch");
  EXPECT_TRUE(s.Log()[0].text.contains("PanListT2501")) << s.Log()[0].text.toStdString();
  EXPECT_FALSE(s.Log()[0].text.contains("오류번호")) << "the description alone";
  const QStringList lines = log.Lines();
  ASSERT_EQ(lines.size(), 1) << lines.join(" | ").toStdString();
  EXPECT_TRUE(lines[0].contains(",99,fcPanChitSerch: 오류번호 : ")) << lines[0].toStdString();
  EXPECT_TRUE(lines[0].contains("PanListT2501")) << lines[0].toStdString();
  EXPECT_EQ(Box(form, "txtPctHab"), "33,000") << "the figures stay as they were";
  EXPECT_EQ(Count(goDbPos, "InitGum"), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, TerminateScreen,
                         ::testing::Values(closingtest::kOffline[0]), closingtest::SetupName);

}  // namespace
