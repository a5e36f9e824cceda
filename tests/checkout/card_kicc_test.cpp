// F3 on the payment screen through the real card dialog and the KICC agent simulator to a
// saved chit.
#include "../van/sim_process.h"
#include "cash_form_fixture.h"
#include "core/pos_settings.h"
#include "van/van_wait.h"

namespace {

using namespace cashtest;

// The fixture's SetUp sets giSetVan to 1 and fills a sale of 4,500. The tests here add only the
// agent they talk to.
class CashKiccTest : public CashFormTest {};

TEST_P(CashKiccTest, F3ApprovesThroughTheAgentAndTheChitKeepsItsNumber) {
  vantest::SimProcess agent("orvvansim-kicc", dir_->path());
  ASSERT_NE(agent.Port(), 0);
  gsSetServerIp = "127.0.0.1";
  gsSetServerPort = QString::number(agent.Port());
  orv::van::Timeouts() = {1000, 2000, 400, 400, 0};

  frmCash &f = Open();
  // Paying 1,500 of the 4,500 in cash leaves 3,000, the amount expected below in both PctCard and
  // the agent's journal.
  Type(f.txtPayGum, "1500");
  dlg::Script s;
  NoReceipt(s);
  // The handler is registered before F3 is pressed, because the card form opens and must be
  // answered within that key press.
  s.OnForm("frmCardChk", [](QWidget &w) {
    auto &card = static_cast<frmCardChk &>(w);
    card.txtiHalbu->setText("00");
    card.StartFromMonths();
  });
  Key(Qt::Key_F3, f.txtNo);
  EXPECT_TRUE(f.Closed());
  EXPECT_EQ(giCashSaved, 1);
  EXPECT_EQ(Count(goDbMain, "PanChit2403", "PctCard=3000 And PctCmitNo='40000001' And PctCDComNo='0026'"), 1);
  EXPECT_EQ(Count(goDbPos, "CardLog"), 4) << "the call's three rows and the answer's";
  // One journal entry means one request; a second would be a second charge.
  ASSERT_EQ(agent.Journal().size(), 1);
  EXPECT_TRUE(agent.Journal()[0].startsWith("POST D1 |  | 3000 | 00 |")) << agent.Journal()[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(OneSetup, CashKiccTest,
                         ::testing::Values(chittest::Setup{orv::db::Engine::SQLite, true}),
                         chittest::SetupName);

}  // namespace
