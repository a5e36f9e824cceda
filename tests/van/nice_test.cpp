// NICE: the reply split, the telegram, and the card dialog through the agent program.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include "chit/records.h"
#include "core/card_ret.h"
#include "core/globals.h"
#include "core/pos_settings.h"
#include "core/state.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "schema/tables.h"
#include "card_dialog_fixture.h"
#include "test_support.h"
#include "van/card_agent.h"
#include "van/card_log.h"
#include "van/card_state.h"
#include "van/frmCardChk.h"
#include "van/van_nice.h"
#include "van/van_wait.h"

namespace dlg = orv::dialogs;
using orv::Currency;

// A field counts only once its separator is found: "a|b" gives "a" and drops "b". Splitting ends
// at count fields or at the end of the text, and fields past the seventeenth are not kept, as "r"
// and "s" in the last row show. In each row the returned text equals the third field.
TEST(SplitNiceReply, StopsAtTheCountOrTheEndAndKeepsSeventeen) {
  const struct {
    QString reply;
    int16_t count;
    QString f1, f2, f3, f17, ret;
  } cases[] = {
      {"a|b|c|d", 2, "a", "b", "", "", ""},
      {"a|b|c|d", 3, "a", "b", "c", "", "c"},
      {"a||c|", 17, "a", "", "c", "", "c"},  // the end of the text comes first
      {"a|b", 17, "a", "", "", "", ""},
      {QString("f|").repeated(16) + "q|r|s|", 20, "f", "f", "f", "q", "f"},
  };
  for (const auto &c : cases) {
    // A value left from an earlier reply. The rows with counts 2 and 3 never reach the fifth
    // field, so finding it empty afterwards proves that the split clears the globals before it
    // fills them.
    gsNiceRet05 = "stale";
    EXPECT_EQ(SplitNiceReply(c.reply, "|", c.count), c.ret) << c.reply.toStdString();
    EXPECT_EQ(gsNiceRet01, c.f1) << c.reply.toStdString();
    EXPECT_EQ(gsNiceRet02, c.f2) << c.reply.toStdString();
    EXPECT_EQ(gsNiceRet03, c.f3) << c.reply.toStdString();
    EXPECT_EQ(gsNiceRet17, c.f17) << c.reply.toStdString();
    if (c.count < 5) {
      EXPECT_EQ(gsNiceRet05, "") << "cleared first";
    }
  }
}

TEST(NiceTelegram, FourteenFieldsEachEndedBySeparator) {
  const QString fs(QChar(0x1c));
  // Fields 8 to 13 are empty here, six separators in a row. A cancellation has the same layout
  // with the approval number and date in fields 8 and 9.
  EXPECT_EQ(NiceApprovalTelegram("12000", "0", "00"),
            "0200" + fs + "10" + fs + "C" + fs + "12000" + fs + "0" + fs + "0" + fs + "00" + fs +
                fs + fs + fs + fs + fs + fs + "0" + fs);
}

namespace {

// Runs approvals through the real dialog, with the NICE simulator started as the agent. Settings
// made here follow the base set-up so that they replace its own.
class NiceApproval : public vantest::CardDialogTest {
 protected:
  void SetUp() override {
    CardDialogTest::SetUp();
    giSetVan = 9;
    gsSetVanAgent = vantest::SimPath("orvvansim-nice");
    // The agent is a program started per call: a loaded machine may take seconds to start it.
    orv::van::Timeouts() = {5000, 5000, 400, 400, 0};
    UseChildSim();
  }
  // The amount goes into both the card record and the chit so that the two agree. The commit
  // handler is called directly, without key presses, and the form must be shown before it, because
  // closed_ is read from whether the form is still visible afterwards.
  void Approve(int amount, const QString &months, const QString &card = {}) {
    gtCardRet.Gum = Currency::Won(amount);
    gtPanChit.PctHab = Currency::Won(amount);
    frmCardChk form;
    form.show();
    form.txtiCard->setText(card);
    form.txtiHalbu->setText(months);
    form.cmdiCommit_Click();
    closed_ = !form.isVisible();
  }
  // Decodes the hex after the last " | " of the first journal line, the 3 skipping that separator:
  // a line ending in " | 30323030" gives "0200". It reads the first request, so it suits a test
  // that sends just one.
  QByteArray JournalBytes() {
    const QString line = child_->Journal().value(0);
    return QByteArray::fromHex(line.mid(line.lastIndexOf(" | ") + 3).toLatin1());
  }
};

}  // namespace

TEST_F(NiceApproval, ApprovesWithTheReplysFieldsAndTheTelegramOnStdin) {
  // With this at 0 the fifth field of the telegram is "0", whatever the amount.
  giPosCardTaxSelt = 0;
  // The part after "=" comes back as CardDate. The typed card number is not sent: fields 8 to 13
  // of the telegram below are empty.
  Approve(12000, "3", "1234567890123456=2712");
  EXPECT_TRUE(closed_);
  EXPECT_EQ(giCardOk, 1);
  EXPECT_EQ(gtCardRet.CmitNo, "50000001");
  EXPECT_EQ(gtCardRet.CardNo, "****");
  EXPECT_EQ(gtCardRet.CardDate, "2712");
  EXPECT_EQ(gtCardRet.CardName, "시험카드");
  EXPECT_EQ(gtCardRet.MeipCode, "0012");
  EXPECT_EQ(gtCardRet.MeipName, "시험매입사");
  EXPECT_EQ(gtCardRet.GamyNo, "NICE001234");
  EXPECT_EQ(gtCardRet.CmitDate.size(), 6);
  EXPECT_EQ(gtCardRet.Halbu, 3);
  EXPECT_EQ(LogTexts(), (QStringList{"NICE_NICEVCAT : 00012000", "NICE_NICEVCAT_OutRet",
                                     "NICE_NICEVCAT_OutRet_Ok"}));
  // The literals are split after each \x1c because a hex escape takes in all hex digits that
  // follow; "\x1c10" would be read as one character.
  EXPECT_EQ(JournalBytes(), QByteArray("0200\x1c" "10\x1c" "C\x1c" "12000\x1c" "0\x1c" "0\x1c" "03\x1c"
                                       "\x1c\x1c\x1c\x1c\x1c\x1c" "0\x1c"));
}

// The months steer the simulator in two cases (99 declines, 98 stays silent) and the scenario line
// in the other four. Only the decline may ask for a new approval; in the rest the card may have
// been charged, so the box says that the result is unknown.
TEST_F(NiceApproval, EachFailureShowsItsCodeAndText) {
  const struct {
    const char *name, *scenario, *months;
    const char *text, *last;
    bool unknown;  // no answer the charge can be told by: it may have gone through
  } cases[] = {
      {"declined", "", "99", "ErrCode [ 8099 ] - 할부개월 오류", "NICE_NICEVCAT_OutRet_Ok", false},
      {"failed call", "result=0", "00", "ErrCode [ -1 ] - 알수없는오류(통신,전문)!", "NICE_NICEVCAT_OutRet_Err", true},
      {"reply too long", "long", "00", "ErrCode [ -1 ] - 알수없는오류(통신,전문)!", "NICE_NICEVCAT_OutRet_Err", true},
      {"not the code page", "garbage", "00", "ErrCode [ -1 ] - 알수없는오류", "NICE_NICEVCAT_OutRet_Err", true},
      {"silence", "", "98", "ErrCode [ -1 ] - 응답이 없습니다. 카드가 승인되었는지 알 수 없습니다", "NICE_NICEVCAT_OutRet_Err", true},
      {"cut reply", "short", "00", "ErrCode [ -1 ] - 응답이 없습니다. 카드가 승인되었는지 알 수 없습니다", "NICE_NICEVCAT_OutRet_Err", true},
  };
  for (const auto &c : cases) {
    // Emptied so that the count of three rows below belongs to this case alone.
    goDbPos.Execute("Delete From CardLog");
    Scenario(c.scenario);
    // Each case gets a state path of its own, so what the agent remembers of one case does not
    // reach the next.
    qputenv("ORVVANSIM_STATE", dir_->filePath(QString("state-") + c.name).toUtf8());
    dlg::Script s;
    Approve(15000, c.months);
    EXPECT_FALSE(closed_) << c.name;
    EXPECT_EQ(giCardOk, 0) << c.name;
    EXPECT_TRUE(gtCardRet.CmitNo.isEmpty()) << c.name;
    // Must stop the test when it fails, since the lines below read the first entry.
    ASSERT_EQ(s.Log().size(), 1) << c.name;
    EXPECT_EQ(s.Log()[0].title, c.unknown ? "카드승인 확인" : "카드재승인요청") << c.name;
    EXPECT_TRUE(s.Log()[0].text.startsWith(
        (c.unknown ? QString("* 카드승인 결과를 알 수 없습니다 !\r\n") : QString("* 승인을 다시 하세요 !\r\n")) + c.text))
        << c.name << ": " << s.Log()[0].text.toStdString();
    EXPECT_EQ(LogTexts().size(), 3) << c.name;
    // The decline ends in the Ok row because the log tells whether a reply was read, not whether
    // the card was approved.
    EXPECT_EQ(LogTexts().last(), c.last) << c.name;
  }
}

TEST_F(NiceApproval, AMissingAgentEndsInTheErrorBoxWithOnlyTheRequestRow) {
  // A path inside the test's own temporary folder, where no such program exists.
  gsSetVanAgent = dir_->filePath("no-such-agent");
  dlg::Script s;
  Approve(15000, "00");
  EXPECT_FALSE(closed_);
  EXPECT_EQ(giCardOk, 0);
  ASSERT_EQ(s.Log().size(), 1);
  EXPECT_EQ(s.Log()[0].title, "승인실패");
  // The request row is written before the agent is started, so it is there even when the start
  // fails; the amount is padded to eight digits, 15000 becoming 00015000.
  EXPECT_EQ(LogTexts(), QStringList{"NICE_NICEVCAT : 00015000"});
}
