// A KakaoPay approval whose barcode row the POS database refused: its record keeps the whole
// number (the card number keeps 12 of its 18 digits), so that the cancellation of the kept
// approval, and of the chit once saved, sends it whole to the KIS agent (the simulator).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

#include "checkout/kept_approval.h"
#include "chit/card_money.h"
#include "platform/datafolder.h"
#include "platform/dialogs.h"
#include "card_dialog_fixture.h"
#include "van/card_log.h"
#include "van/frmCardChk.h"
#include "van/frmDisCard.h"
#include "van/van_approval.h"

namespace dlg = orv::dialogs;
using orv::Currency;

namespace {

const QString kWhole = QStringLiteral("281234567890123456");

class KakaoBarcodeKept : public vantest::CardDialogTest {
 protected:
  void SetUp() override {
    CardDialogTest::SetUp();
    giSetVan = 10;
    gsSetServerIp = "127.0.0.1";
    gsSetDanId = "DAN1";
    giSetPosNo = 1;
    orv::van::Timeouts() = {1000, 1000, 400, 800, 0};
    StartAgent("orvvansim-kis", "kakao=C dc=1000\ndelay=0\nkakao=C dc=1000\ndelay=0\nkakao=C dc=1000\n");
  }
  void TearDown() override {
    CardDialogTest::TearDown();
  }
  // The requests that carried a barcode: its number (member 61).
  QStringList BarcodesSent() const {
    QStringList out;
    for (const QString &r : sim_->Requests())
      for (const QString &m : r.split(" | "))
        if (m.startsWith("61=")) out << m.mid(3);
    return out;
  }
};

TEST_F(KakaoBarcodeKept, EveryCancellationSendsTheWholeNumberWhenItsRowWasRefused) {
  goDbPos.Execute("Drop Table KzbCard");  // the row of the approval is refused
  dlg::Script s;
  s.ExpectAllUsed(false);
  s.OnForm("KzScanFrm", [](QWidget &w) {
    w.findChild<QLineEdit *>("BarScanTxt")->setText(kWhole);
    w.findChild<QPushButton *>("BarEnterCmd")->click();
  });
  {
    gtCardRet = {};
    gtCardRet.Gum = gtPanChit.PctHab = Currency::Won(9000);
    frmCardChk form;
    // As the payment screen's hook keeps the approval of the sale.
    form.onApproved = [](const CardRetRec &a) { orv::checkout::KeepApproval(a, "20240130"); };
    form.show();
    QTest::keyClick(&form, Qt::Key_F5);
    form.StartFromMonths();
  }
  ASSERT_EQ(giCardOk, 1);
  EXPECT_EQ(gtCardRet.CardNo, "KC281234567890");
  const CardRetRec approval = gtCardRet;
  ASSERT_EQ(BarcodesSent(), QStringList{kWhole});
  ASSERT_NE(orv::checkout::SaleApproval(), nullptr);
  {
    const orv::chit::CardMoneyRead read = orv::chit::ReadCardMoneyFolder();
    ASSERT_EQ(read.records.size(), 1);
    EXPECT_EQ(read.records[0].barcode, kWhole) << "on disk with the approval";
  }
  orv::schema::CreateTable(goDbPos, "KzbCard");

  // The saved chit's barcode row goes in with the chit; then a return of the chit, the
  // record gone, finds the whole number in the row.
  WriteBarcodeWithChit(approval.CardNo, approval.CmitDate, approval.CmitNo);
  EXPECT_EQ(ReadKzbBars(1, approval.CmitDate, approval.CmitNo), kWhole);
  goDbPos.Execute("Delete From KzbCard");

  // The kept approval cancelled (a sale given up): the record's whole number.
  s.OnForm("frmDisCard", [](QWidget &w) {
    auto &f = static_cast<frmDisCard &>(w);
    QApplication::setActiveWindow(&f);
    f.cmdiCancel_Click();
    if (f.isVisible()) static_cast<QDialog &>(f).reject();
  });
  const orv::chit::CardMoneyRec kept = orv::chit::CardMoney().first();
  EXPECT_TRUE(orv::checkout::CancelKeptApproval(kept));
  ASSERT_EQ(BarcodesSent().size(), 2) << sim_->Requests().join("\n").toStdString();
  EXPECT_EQ(BarcodesSent()[1], kWhole);
  EXPECT_TRUE(orv::chit::CardMoney().isEmpty());
}

}  // namespace
