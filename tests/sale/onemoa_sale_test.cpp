/*
 * Runs sales on the sale screen against a simulated OneMoa server and checks both what is sent and
 * what the databases keep. A test opens the screen, looks a member up with ReadCstOneMoa, types a
 * goods code and pays; the simulator records the requests in order. The member lives in globals
 * between lookup and payment, so several tests check that these are emptied in time. The last test
 * skips the sale and fills the chit globals itself to send a cancellation.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "../customer/onemoa_sim.h"
#include "checkout/checkout_globals.h"
#include "checkout/frmCash.h"
#include "checkout/frmPrintOnOff.h"
#include "chit/records.h"
#include "chit/saver_state.h"
#include "core/dates.h"
#include "customer/onemoa.h"
#include "platform/codepage.h"
#include "platform/datafolder.h"
#include "platform/grid.h"
#include "sale/goods_lookup.h"
#include "sale_screen_fixture.h"

using saletest::SaleScreenTest;
namespace dialogs = orv::dialogs;

namespace {

// Pay and Enter work through the focused widget, so a test calls Open first, which ends with the
// focus in the code cell.
class OneMoaSaleTest : public SaleScreenTest {
 protected:
  void Open(bool offline = false) {
    // A screen closed by an earlier test asked the application to quit, which ends every
    // local event loop (the HTTP wait among them) at once.
    orvtest::TakeBackQuitRequest();
    Login(offline);
    ASSERT_NE(main_, nullptr);
    ASSERT_TRUE(sim_.Start());
    goDbMain.Execute("UPDATE SleDate SET SldSaleSel = 9");  // list prices
    // The demo shop's OneMoa goods: 8801043014809.
    ASSERT_EQ(GetOmaGods("8801043014809"), "8801043014809");
    // Set after the login; it comes back as salecode=C1 in the reported sale.
    gsOneMoaClientCode = "C1";
    ShowAtTheCodeCell();
  }
  // The key goes to whatever has the focus at that moment. Pending events are run before
  // returning, so the next key meets the screen as this one left it.
  void Press(Qt::Key key) {
    QTest::keyClick(QApplication::focusWidget(), key);
    QApplication::processEvents();
  }
  void Enter(const QString &code) {
    for (QChar ch : code) QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    Press(Qt::Key_Return);
  }
  // The answers to the print and cash forms are registered before the Return that opens payment,
  // because that key press does not come back until the forms are closed. The 1000 typed covers
  // the one article of 900.
  void Pay(dialogs::Script &s) {
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    s.OnForm("frmCash", [](QWidget &w) {
      auto &f = static_cast<frmCash &>(w);
      QApplication::processEvents();
      f.txtPayGum->setFocus();
      // With the old content selected, the typed digits replace it instead of being added to it.
      f.txtPayGum->selectAll();
      QTest::keyClicks(f.txtPayGum, "1000");
      f.cmdSave->click();
      QApplication::processEvents();
    });
    Press(Qt::Key_Return);
  }

  // A new fixture object is made for each test, so the request counts below start from nothing.
  customertest::OneMoaSim sim_;
};

// The parameter is the offline flag handed to Open: true logs in without the main server.
class OneMoaNextSaleTest : public OneMoaSaleTest, public ::testing::WithParamInterface<bool> {};

}  // namespace

// The member goes with the paid sale: the next sale, nobody's, reports nothing of his.
TEST_P(OneMoaNextSaleTest, ThePaidSaleTakesItsMemberAlong) {
  Open(GetParam());
  main_->ReadCstOneMoa("010-1111-2222");
  main_->ShowOneMoaNo();
  dialogs::Script s;
  s.ExpectAllUsed(false);
  Enter("8801043014809");
  Pay(s);
  ASSERT_EQ(giCashSaved, 1);
  const qsizetype reported = sim_.Requests().size();
  // One lookup and three requests for the paid sale. This count is the mark against which the
  // second sale must add nothing.
  ASSERT_EQ(reported, 4) << sim_.Requests().join('\n').toStdString();
  EXPECT_EQ(gsOneMoaPersonCode, "");
  for (QLabel *l : {main_->OneMoaNoLbl, main_->OneMoaNameLbl, main_->OneMoaPointLbl})
    EXPECT_EQ(l->text(), "") << l->objectName().toStdString();

  // The second sale is typed with no new lookup and no call to put the focus back: the screen must
  // have returned to the code cell by itself.
  Enter("8801043014809");
  Pay(s);
  ASSERT_EQ(giCashSaved, 1);
  EXPECT_EQ(sim_.Requests().size(), reported) << sim_.Requests().join('\n').toStdString();
  const QString no = orv::settings_store::GetSetting("goSetBFChtNo");
  auto list = goDbMain.OpenRecordset("SELECT PclSss3, PclSss4 FROM PanList" + FmtYyMm(giWrkYear, giWrkMonth) +
                                     " WHERE " + orvtest::ChitWhere("Pcl", no, giSetPosNo, orv::chit::WorkDateText()));
  ASSERT_EQ(list.RecordCount(), 1);
  // These two columns hold the member number in two parts, as the member sale below shows; zero in
  // both means the sale belongs to nobody.
  EXPECT_EQ(list.Field(0).toInt(), 0);
  EXPECT_EQ(list.Field(1).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, OneMoaNextSaleTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &i) {
                           return std::string(i.param ? "Offline" : "Online");
                         });

TEST_F(OneMoaSaleTest, AMemberSaleIsReportedAndMarked) {
  Open();
  main_->ReadCstOneMoa("010-1111-2222");
  main_->ShowOneMoaNo();
  // The last four of the thirteen digits are masked: 1000000000017 is shown as 100000000****.
  EXPECT_EQ(main_->OneMoaNoLbl->text(), "100000000****");
  EXPECT_EQ(main_->OneMoaNameLbl->text(), "홍길동");
  EXPECT_EQ(main_->OneMoaPointLbl->text(), "3,500");
  dialogs::Script s;
  s.ExpectAllUsed(false);
  Enter("8801043014809");
  Pay(s);
  ASSERT_EQ(giCashSaved, 1);
  const QStringList req = sim_.Requests();
  ASSERT_EQ(req.size(), 4) << req.join('\n').toStdString();
  // Request 0 is the lookup, so the sale's own begin at 1: the total, then the goods line, then
  // one for the member. The total is the 900 sold, not the 1000 handed over.
  EXPECT_TRUE(req[1].startsWith("/ONE/C100.mart?mode=proc_pos_sells&salecode=C1"
                                "&personcode=1000000000017&totalamount=900&buypoint=0"));
  EXPECT_TRUE(req[2].contains("&productcode=8801043014809&productname=%EC%8B%A0%EB%9D%BC%EB%A9%B4%5B120g%5D"
                              "&price=900&qty=1&"))
      << req[2].toStdString();
  EXPECT_TRUE(req[3].contains("person_num=1000000000017")) << req[3].toStdString();
  const QString yymm = FmtYyMm(giWrkYear, giWrkMonth);
  const QString no = orv::settings_store::GetSetting("goSetBFChtNo");
  auto rs = goDbMain.OpenRecordset("SELECT PctSss1 FROM PanChit" + yymm + " WHERE " +
                                   orvtest::ChitWhere("Pct", no, giSetPosNo, orv::chit::WorkDateText()));
  ASSERT_EQ(rs.RecordCount(), 1);
  EXPECT_EQ(rs.Field(0).toInt(), 1);
  auto list = goDbMain.OpenRecordset("SELECT PclSss3, PclSss4 FROM PanList" + yymm + " WHERE " +
                                     orvtest::ChitWhere("Pcl", no, giSetPosNo, orv::chit::WorkDateText()));
  // The thirteen digits are split before the last six: 1000000 and 000017, which is read back as
  // 17.
  EXPECT_EQ(list.Field(0).toInt(), 1000000);
  EXPECT_EQ(list.Field(1).toInt(), 17);
  // The POS database's copy must carry the same mark as the chit on the main one.
  EXPECT_EQ(goDbPos.OpenRecordset("SELECT PctSss1 FROM PanChitT" + yymm + " WHERE PctSss1<>0")
                .Field(0)
                .toInt(),
            1);
}

// A lookup that finds nobody leaves no member behind: the next sale is nobody's.
TEST_F(OneMoaSaleTest, AFailedLookupForgetsThePreviousMember) {
  Open();
  main_->ReadCstOneMoa("010-1111-2222");
  ASSERT_EQ(gsOneMoaPersonCode, "1000000000017");
  main_->ReadCstOneMoa("9410-1234-5678-0000");
  // The key searched for is kept even when nobody is found; only the member's own data is emptied.
  EXPECT_EQ(gsOneMoaFindKey, "9410-1234-5678-0000");
  EXPECT_EQ(gsOneMoaPersonCode, "");
  EXPECT_EQ(gsOneMoaPersonName, "");
  EXPECT_EQ(gcOneMoaUsingPoint, orv::Currency());
  EXPECT_EQ(giOneMoaCardKey, 1);
  // A good lookup first, so that there is a member to lose when the queued html reply answers the
  // one after it.
  main_->ReadCstOneMoa("010-1111-2222");
  sim_.Queue("html");
  main_->ReadCstOneMoa("010-1111-2222");
  EXPECT_EQ(gsOneMoaPersonCode, "");
  main_->ShowOneMoaNo();
  EXPECT_EQ(main_->OneMoaPointLbl->text(), "");

  // No member: the sale goes nowhere.
  dialogs::Script s;
  s.ExpectAllUsed(false);
  Enter("8801043014809");
  Pay(s);
  ASSERT_EQ(giCashSaved, 1);
  // Four lookups were made above, one request each, so a count still at four proves that the sale
  // sent none.
  EXPECT_EQ(sim_.Requests().size(), 4);
}

// A replaced credit chit goes back under the member it was reported with, each saved line
// with the goods it was sold as and its quantity negated, one second before the new sale
// (01:00:00 gives 24:59:59); a local customer's chit never reported (thirteen zeros) sends
// nothing.
TEST_F(OneMoaSaleTest, TheReplacedCreditChitIsCancelledAsItWasReported) {
  Open();
  gsOneMoaSaleCode = "1000000000017";
  gtOneMoaChit = {};
  gtOneMoaChit.PctChtNo = 41;
  gtOneMoaChit.PctHab = orv::Currency::Won(1800);
  gtOneMoaGods = {};
  // Slot 3 is the saved line to be sent back: 2 at 900, which gives quantity -2 and, with the
  // chit's 1800, a total of -1800. Its PcgSss1 of 1 sets it apart from slot 4, where it stays 0.
  gtOneMoaGods[3].PcgGdsKey = orv::Currency::Won(1);
  gtOneMoaGods[3].PcgSss1 = 1;
  gtOneMoaGods[3].PcgDanga = orv::Currency::Won(900);
  gtOneMoaGods[3].PcgSu = orv::Currency::Won(2);
  gtOneMoaGods[4].PcgGdsKey = orv::Currency::Won(1);  // no OneMoa goods: not sent
  gtPanChit.PctDate = "20240105";
  gtPanChit.PctWrttime = "010000";
  // A decoy: the code now held for row 3 differs from the goods saved there. The request must name
  // the goods of the saved line, 8801043014809.
  gsOneMoaGdsCode[3] = "another barcode";
  EXPECT_TRUE(main_->DeleteOneMoaChit({}));
  const QStringList req = sim_.Requests();
  // One request for the chit and one for slot 3; a third would mean that slot 4 was sent too.
  ASSERT_EQ(req.size(), 2) << req.join('\n').toStdString();
  EXPECT_TRUE(req[0].contains("&personcode=1000000000017&totalamount=-1800&buypoint=0"
                              "&buy_datetime=2024-01-05%2024:59:59&usepoint=0&"))
      << req[0].toStdString();
  EXPECT_TRUE(req[1].contains("&productcode=8801043014809&productname=%EC%8B%A0%EB%9D%BC%EB%A9%B4"
                              "&price=900&qty=-2&"))
      << req[1].toStdString();
  // The log is named after the new sale's date and gets a line even though the call succeeded. Its
  // text is in the code page, so it is decoded before the search.
  QFile log(orv::datafolder::Path("OrvBackup/OneMoaError20240105.Txt"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(orv::codepage::Decode(log.readAll()).contains("O,20240105,245959,41,DeleteGods-3:신라면,"));

  gsOneMoaSaleCode = "0000000000000";
  // Nothing to cancel still counts as success, so the result alone does not tell whether anything
  // was sent.
  EXPECT_TRUE(main_->DeleteOneMoaChit({}));
  EXPECT_EQ(sim_.Requests().size(), 2);
}
