// The payment screen's card record by hand (PgUp) to a saved chit and its printed receipt,
// and its cheque key under First Data through the agent simulator.
#include <QFile>

#include "../van/sim_process.h"
#include "cash_form_fixture.h"
#include "core/pos_settings.h"
#include "platform/codepage.h"
#include "platform/printer_port.h"
#include "print/receipt_text.h"
#include "van/frmCardOK.h"
#include "van/van_wait.h"

namespace {

using namespace cashtest;

class CashCardByHandTest : public CashFormTest {};

TEST_P(CashCardByHandTest, ATypedNumberIsKeptAndPrintedMaskedOnly) {
  giSetPrint = 1;
  gsSetPrnPort = "COM1";
  QList<QByteArray> printed;
  orv::printer_port::SetCaptureSink(
      [&](orv::printer_port::Kind, const QString &, const QByteArray &bytes) { printed << bytes; });
  // The sink writes into printed by reference. This guard is declared after printed, so it is
  // destroyed first and takes the sink away while the list still exists, also when an ASSERT
  // leaves the test early.
  struct SinkOff {
    ~SinkOff() { orv::printer_port::SetCaptureSink({}); }
  } sinkOff;

  frmCash &f = Open();
  dlg::Script s;
  s.OnForm("frmCardOK", [](QWidget &w) {
    auto &card = static_cast<frmCardOK &>(w);
    card.txtiCard->setText("9410123456781234");
    card.txtiNo->setText("12345678");
    card.txtiDate->setText("240315");
    // Qt gives keyboard focus only inside the active window, so the form is activated before
    // setFocus.
    QApplication::setActiveWindow(&card);
    card.txtiDate->setFocus();
    QTest::keyClick(card.txtiDate, Qt::Key_Return);
  });
  s.Input(".6");  // 하나카드 of KICC
  s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOn(); });
  Key(Qt::Key_PageUp, f.txtNo);
  ASSERT_TRUE(f.Closed());
  ASSERT_EQ(giCashSaved, 1);

  // The mask keeps the first six and the last four digits: 9410123456781234 becomes 941012, six
  // asterisks, 1234.
  EXPECT_EQ(Count(goDbMain, "PanChit2403", "PctCardNo='941012******1234' And PctCmitNo='12345678'"), 1);
  // 94101234 is the number's first eight digits. The mask shows six, so a match would mean that
  // the typed number was stored in clear.
  EXPECT_EQ(Count(goDbMain, "PanChit2403", "PctCardNo Like '%94101234%'"), 0);
  const int no = goDbMain.OpenRecordset("Select PctChtNo From PanChit2403").Field("PctChtNo").toInt();
  QFile file(orv::print::ReceiptFilePath("20240315", no));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
  const QString text = orv::codepage::Decode(file.readAll());
  EXPECT_TRUE(text.contains("941012******1234"));
  ASSERT_FALSE(printed.isEmpty());
  // Each job is searched by itself for the clear digits, while the masked number need only appear
  // somewhere in the joined output.
  for (const QByteArray &job : printed) {
    EXPECT_FALSE(job.contains("94101234"));
  }
  EXPECT_TRUE(printed.join().contains("941012******1234"));
}

// Under SMARTRO, whose approvals are dated yyyymmdd, a sale recorded by hand with the date
// typed yymmdd is saved dated yyyymmdd as well.
TEST_P(CashCardByHandTest, UnderSmartroTheChitIsDatedAsItsApprovals) {
  // SetUp has already chosen 1, so the network is changed here, before the form is built and
  // loaded.
  giSetVan = 5;
  frmCash &f = Open();
  dlg::Script s;
  s.OnForm("frmCardOK", [](QWidget &w) {
    QApplication::setActiveWindow(&w);
    // Unlike the test above, this one walks the form as a cashier does: each text goes to
    // whichever box has the focus, and Return moves on. The two empty strings pass over boxes left
    // blank. A change in the form's tab order would put the approval number or the date in the
    // wrong box.
    for (const char *typed : {"9410123456781234", "", "", "12345678", "240315"}) {
      QWidget *at = QApplication::focusWidget();
      ASSERT_TRUE(at && at->window() == &w);
      QTest::keyClicks(at, typed);
      QTest::keyClick(at, Qt::Key_Return);
    }
  });
  s.Input("0400");  // 비씨카드 of SMARTRO
  NoReceipt(s);
  Key(Qt::Key_PageUp, f.txtNo);
  ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  EXPECT_EQ(Count(goDbMain, "PanChit2403", "PctCmitNo='12345678' And PctCmitDate='20240315'"), 1);
}

TEST_P(CashCardByHandTest, TheChequeKeyUnderFirstDataAsksTheAgentAndShowsItsAnswer) {
  orv::van::Timeouts() = {10000, 30000, 30000, 30000, 0};
  vantest::ChildSimFiles files(dir_->path());
  vantest::FdkAgentSim agent;
  ASSERT_TRUE(agent.Start());
  giSetVan = 4;
  frmCash &f = Open();
  // The amount is noted before the key so that the check below can show that a cheque inquiry
  // neither pays nor alters it.
  const QString paid = f.txtPayGum->text();
  dlg::Script s;
  Key(Qt::Key_Slash, f.txtNo);
  ASSERT_EQ(s.Texts(), QStringList{QStringLiteral("정상수표 / 조회응답성공")});
  EXPECT_EQ(s.Log()[0].title, QStringLiteral("수표조회"));
  EXPECT_FALSE(f.Closed());
  EXPECT_EQ(f.txtPayGum->text(), paid);
  bool chk = false;
  // The scan accepts a matching line anywhere in the journal, so other requests the agent writes
  // down do not disturb the test.
  for (const QString &l : files.Journal()) chk = chk || (l.startsWith("INIT ") && l.contains(" | CHK | "));
  EXPECT_TRUE(chk);
}

INSTANTIATE_TEST_SUITE_P(OneSetup, CashCardByHandTest,
                         ::testing::Values(chittest::Setup{orv::db::Engine::SQLite, true}),
                         chittest::SetupName);

}  // namespace
