// A cash receipt whose reply says it went through but names no approval number, through
// each network's simulator, from the sale screen's 7777 and from the payment screen: its
// outcome is unknown, so nothing is printed, marked or stored, and the cashier is sent to
// the terminal.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "../checkout/cash_form_fixture.h"
#include "../sale/sale_screen_fixture.h"
#include "chit/card_money.h"
#include "chit/pan_money.h"
#include "core/dates.h"
#include "core/helpers.h"
#include "platform/codepage.h"
#include "platform/printer_port.h"
#include "sim_process.h"
#include "numberless_networks.h"
#include "van/van_wait.h"

namespace dlg = orv::dialogs;

namespace {

using vantest::kNetworks;
using vantest::kReplies;
using vantest::Network;

const QString kNoReceipt = QStringLiteral("응답이 없습니다. 단말기에서 발행 여부를 확인하세요");

// The network's agent answering its first request as the scenario says, the printer
// captured, and what the cash-receipt form showed.
class CashAgent {
 public:
  CashAgent() {
    orv::printer_port::SetCaptureSink([this](orv::printer_port::Kind, const QString &, const QByteArray &b) {
      jobs_ << orv::codepage::Decode(b);
    });
  }
  ~CashAgent() {
    fdk_.reset();
    orv::printer_port::SetCaptureSink({});
  }
  void Use(const Network &n, const QString &folder, const QString &scenario) {
    fdk_.reset();
    sim_.reset();
    child_.reset();
    jobs_.clear();
    shown_.clear();
    goDbPos.Execute("Delete From CardLog");
    giSetVan = n.van;
    gsSetServerIp = "127.0.0.1";
    gsSaupNo = "1234567890";
    gsSetDanId = "DAN1";
    gsSetPrnPort = "LPT1";
    // NICE starts its agent per call: a loaded machine may take seconds to start it.
    orv::van::Timeouts() = {5000, 10000, 10000, 400, 0};
    if (n.sim) {
      sim_ = std::make_unique<vantest::SimProcess>(n.sim, folder, scenario + "\n");
      ASSERT_GT(sim_->Port(), 0);
      gsSetServerPort = QString::number(sim_->Port());
      return;
    }
    child_ = std::make_unique<vantest::ChildSimFiles>(folder);
    ASSERT_TRUE(child_->Scenario(scenario + "\n"));
    gsSetVanAgent = vantest::SimPath("orvvansim-nice");
    if (n.van == 4) {
      fdk_ = std::make_unique<vantest::FdkAgentSim>();
      ASSERT_TRUE(fdk_->Start());
    }
  }
  // The cash-receipt form, when it opens: the number and amount typed, F1, and Esc when it
  // stays open; an empty amount keeps the one handed in. Boxes and KICC's message form are recorded as text.
  void Drive(dlg::Script &s, const QString &amount) {
    s.OnForm("frmMsgBox", [this](QWidget &w) {
      shown_ << w.findChild<QLabel *>("MeMsgLbl")->text();
      static_cast<QDialog &>(w).accept();
    });
    s.OnForm("frmMoneyChk", [amount](QWidget &w) {
      w.findChild<QLineEdit *>("txtiCard")->setText("01012345678");
      if (!amount.isEmpty()) w.findChild<QLineEdit *>("txtiGum")->setText(amount);
      w.findChild<QPushButton *>("cmdCommit")->click();
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
  }
  // What the boxes and the message form said.
  QStringList Shown(const dlg::Script &s) const { return s.Texts() + shown_; }
  // Printed cash receipts.
  int Receipts() const {
    int n = 0;
    for (const QString &j : jobs_) n += j.contains(QStringLiteral("현금영수증]")) ? 1 : 0;
    return n;
  }
  static QStringList Log() {
    QStringList out;
    auto rs = goDbPos.OpenRecordset("Select ClgData From CardLog Order By ClgChtNo");
    for (; !rs.Eof(); rs.MoveNext()) out << rs.Field("ClgData").toString().trimmed();
    return out;
  }
  static int MoneyRows() {
    return goDbMain.OpenRecordset("Select * From PanMoney" + FmtYyMm(giWrkYear, giWrkMonth)).RecordCount();
  }

 private:
  std::unique_ptr<vantest::SimProcess> sim_;
  std::unique_ptr<vantest::ChildSimFiles> child_;
  std::unique_ptr<vantest::FdkAgentSim> fdk_;
  QStringList jobs_, shown_;
};

// What an unknown outcome leaves: the terminal named, the error row, nothing printed.
void ExpectUnknownOutcome(const CashAgent &agent, const dlg::Script &s, const Network &n) {
  const QStringList shown = agent.Shown(s);
  ASSERT_EQ(shown.size(), 1) << shown.join(" / ").toStdString();
  EXPECT_TRUE(shown[0].contains(kNoReceipt)) << shown[0].toStdString();
  const QStringList log = CashAgent::Log();
  EXPECT_EQ(log.size(), 3);
  EXPECT_EQ(log.value(2), n.errRow);
  EXPECT_EQ(agent.Receipts(), 0);
  EXPECT_EQ(giHelpRet, 0);
  EXPECT_TRUE(gsCashRcptCmitNo.isEmpty());
}

// ---------------------------------------------------------------- 7777 on the sale screen

class CashNumberlessSale : public saletest::SaleScreenTest {};

TEST_F(CashNumberlessSale, AReceiptWithoutItsNumberIsNotStored) {
  Login();
  CashAgent agent;
  for (const Network &n : kNetworks) {
    for (const char *reply : kReplies) {
      SCOPED_TRACE(std::string(n.name) + " [" + reply + "]");
      orv::chit::ResetCardMoney();  // each case a till with no receipt in doubt
      agent.Use(n, dir_->path(), reply);
      goDbMain.Execute("Delete From PanMoney" + FmtYyMm(giWrkYear, giWrkMonth));
      dlg::Script s;
      agent.Drive(s, "5000");
      SetCellText(main_->vaSpread1, 1, ColCode, "7777");
      main_->EnterSpecialCode(1, "7777");
      if (*reply == '\0') {
        EXPECT_EQ(CashAgent::MoneyRows(), 1) << "the agent answers";
        EXPECT_EQ(agent.Receipts(), 1);
        continue;
      }
      ExpectUnknownOutcome(agent, s, n);
      EXPECT_EQ(CashAgent::MoneyRows(), 0);
    }
  }
}

// ---------------------------------------------------------------- the payment screen

class CashNumberlessPay : public cashtest::CashFormTest {};

TEST_P(CashNumberlessPay, ASaleIsNotMarkedWithAReceiptWithoutItsNumber) {
  goDbMain.Execute(
      "Insert Into ComCode(ComNo, ComName, ComPrtName, ComSaupNo) Values(1, 'S', '한빛마트', '1234567890')");
  CashAgent agent;
  for (const Network &n : kNetworks) {
    for (const char *reply : kReplies) {
      SCOPED_TRACE(std::string(n.name) + " [" + reply + "]");
      orv::chit::ResetCardMoney();  // each case a till with no receipt in doubt
      agent.Use(n, dir_->path(), reply);
      // Each case a new sale: the month's sale tables emptied on both databases.
      for (orv::db::Connection *c : {&goDbMain, &goDbPos})
        for (const char *t : {"PanChit", "PanGods", "PanList", "PanMoney"})
          if (orv::schema::ExistsTable(*c, t + QStringLiteral("2403")))
            c->Execute("Delete From " + (t + QStringLiteral("2403")));
      chittest::FillSale(3);  // 4,500
      gtPanChit.PctMoney = {};
      giCashSaved = 0;
      frmCash &f = Open();
      dlg::Script s;
      NoReceipt(s);
      agent.Drive(s, "");  // the amount handed in
      Key(Qt::Key_M, f.txtNo);
      EXPECT_TRUE(f.Closed());
      if (*reply == '\0') {
        EXPECT_EQ(giCashSaved, 1) << "the agent answers";
        EXPECT_EQ(Count(goDbMain, "PanChit2403", "PctSss5=1"), 1);
        EXPECT_EQ(CashAgent::MoneyRows(), 1);
        EXPECT_EQ(agent.Receipts(), 1);
        continue;
      }
      ExpectUnknownOutcome(agent, s, n);
      EXPECT_EQ(gtPanChit.PctSss5, 0);
      EXPECT_EQ(giCashSaved, 0);
      EXPECT_EQ(Count(goDbMain, "PanChit2403"), 0);
      EXPECT_EQ(CashAgent::MoneyRows(), 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(OneSetup, CashNumberlessPay,
                         ::testing::Values(chittest::Setup{orv::db::Engine::SQLite, true}),
                         chittest::SetupName);

}  // namespace
