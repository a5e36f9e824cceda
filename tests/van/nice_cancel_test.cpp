// The card cancellation form through the NICE agent program (the simulator).
#include <gtest/gtest.h>

#include <QApplication>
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
#include "van/card_log.h"
#include "van/card_state.h"
#include "van/frmDisCard.h"
#include "van/van_nice.h"
#include "van/van_wait.h"

namespace dlg = orv::dialogs;
using orv::Currency;

namespace {

TEST(NiceCancelTelegram, FourteenFieldsEachEndedBySeparator) {
  const QString fs(QChar(0x1c));
  // Fields 10 to 13 are empty but keep their separators, which makes the closing "0" the
  // fourteenth field. The approval number and its date are fields 8 and 9.
  EXPECT_EQ(NiceCancelTelegram("11000", "1000", "00", "12345678", "240124", "0"),
            "0420" + fs + "10" + fs + "C" + fs + "11000" + fs + "1000" + fs + "0" + fs + "00" + fs +
                "12345678" + fs + "240124" + fs + fs + fs + fs + fs + "0" + fs);
}

class NiceCancel : public vantest::CardDialogTest {
 protected:
  void SetUp() override {
    // The base set-up runs first, so that the NICE settings below have the last word.
    CardDialogTest::SetUp();
    giSetVan = 9;
    gsSetVanAgent = vantest::SimPath("orvvansim-nice");
    // With this at 1 the request for 11000 carries 1000 in its fifth field, the tax contained in
    // 10000 + 1000.
    giPosCardTaxSelt = 1;
    // The agent is a program started per call: a loaded machine may take seconds to start it.
    orv::van::Timeouts() = {5000, 5000, 400, 400, 0};
    UseChildSim();
    giCardCallMode = 0;
  }
  // The approval to cancel and the months; whether the form closed.
  bool Cancel(int months) {
    // Sets up the approval anew at each call, so a loop can cancel again after an earlier try. The
    // months also steer the simulator: 99 is declined and 98 gets no answer.
    CardReturn(11000, "12345678", "240124", months);
    return RunCancel();
  }
  // The newest line; an empty journal gives an empty string, since value(-1) is out of range.
  QString LastRequest() { return child_->Journal().value(child_->Journal().size() - 1); }
};

TEST_F(NiceCancel, CancelsWithTheTypedApproval) {
  EXPECT_TRUE(Cancel(3));
  EXPECT_EQ(giCardOk, 1);
  EXPECT_EQ(gtCardRet.CardNo, "****");
  EXPECT_EQ(gtCardRet.CmitNo, "50000001");
  EXPECT_EQ(gtCardRet.CmitDate.size(), 6);
  EXPECT_EQ(gtCardRet.MeipCode, "0012");
  // A cancellation hands its amount back negative, though the telegram carries 11000 without a
  // sign.
  EXPECT_EQ(gtCardRet.Gum, Currency::Won(-11000));
  EXPECT_TRUE(gtCardRet.CardDate.isEmpty()) << "no card read";
  EXPECT_TRUE(gsCardPrnMsg1.isEmpty());
  // Only the start is compared, because the journal line goes on with the remaining fields and the
  // raw bytes in hex. The 3 months are sent as two digits, "03".
  EXPECT_TRUE(LastRequest().startsWith("0420 | 10 | C | 11000 | 1000 | 0 | 03 | 12345678 | 240124 |"))
      << LastRequest().toStdString();
  EXPECT_EQ(LogTexts(), (QStringList{"NICE_NICEVCAT : 00011000", "NICE_NICEVCAT_OutRet",
                                     "NICE_NICEVCAT_OutRet_Ok"}));
}

TEST_F(NiceCancel, RefusalsSilenceAndACutReplyHandNothingBack) {
  // One line is used up per call. The first two only hold the place of the cases steered by months
  // 99 and 98; the third call then fails with result=-5 and the fourth gets the cut reply.
  Scenario("delay=0\ndelay=0\nresult=-5\nshort\n");
  const struct {
    const char *name;
    int months;
    const char *code, *text, *lastRow, *title;
  } cases[] = {
      {"declined", 99, "8099", "할부개월 오류", "NICE_NICEVCAT_OutRet_Ok", "카드재승인요청"},
      // No answer: the card may be refunded, so nobody is told to approve again.
      {"silent", 98, "-1", "카드가 취소되었는지 알 수 없습니다", "NICE_NICEVCAT_OutRet_Err", "카드취소 확인"},
      {"failed call", 0, "-1", "알수없는오류(통신,전문)!", "NICE_NICEVCAT_OutRet_Err", "카드취소 확인"},
      // A reply cut short cannot be read: as unknown as silence.
      {"cut reply", 0, "-1", "카드가 취소되었는지 알 수 없습니다", "NICE_NICEVCAT_OutRet_Err", "카드취소 확인"},
  };
  for (const auto &c : cases) {
    // A new script for each case, so its log holds this case's box alone.
    dlg::Script s;
    EXPECT_FALSE(Cancel(c.months)) << c.name;
    EXPECT_EQ(giCardOk, 0) << c.name;
    // The number of the approval to cancel is still there, so a failed try has not overwritten it.
    EXPECT_EQ(gtCardRet.CmitNo, "12345678") << c.name;
    EXPECT_TRUE(gtCardRet.CardNo.isEmpty()) << c.name;
    ASSERT_EQ(s.Log().size(), 1) << c.name;
    EXPECT_EQ(s.Log()[0].title, QString::fromUtf8(c.title)) << c.name;
    // 8099 is the code of a reply that could be read; -1 stands in all cases where none could.
    EXPECT_TRUE(s.Log()[0].text.contains(QString("ErrCode [ ") + c.code + " ] - ")) << c.name;
    EXPECT_TRUE(s.Log()[0].text.contains(c.text)) << c.name << s.Log()[0].text.toStdString();
    // This loop does not empty the log, so only the newest row is compared. A declined request
    // still ends in the Ok row, because its reply was read.
    EXPECT_EQ(LogTexts().last(), c.lastRow) << c.name;
  }
}

}  // namespace
