// The cash-receipt form offscreen: its boxes and keys, what it hands back after an approval,
// the printout, the event row and the customer's stored number.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QMap>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <tuple>

#include "chit/pan_money.h"
#include "chit/records.h"
#include "core/card_ret.h"
#include "core/globals.h"
#include "core/pos_settings.h"
#include "core/state.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/printer_port.h"
#include "platform/settings_store.h"
#include "print/basPrinter.h"
#include "schema/tables.h"
#include "test_support.h"
#include "van/card_state.h"
#include "van/cash_receipt.h"
#include "van/cash_receipt_record.h"
#include "van/frmMoneyChk.h"
#include "money_fixture.h"

namespace dlg = orv::dialogs;
using orv::Currency;

namespace {

using namespace moneytest;

// Every string is handed over whole with setText, so the filters have to cope with a complete text
// and not just with single keystrokes. The amount box drops letters, turns a lone zero into an
// empty box, keeps a leading minus and regroups commas: "5,0,00" becomes "5,000".
TEST_F(MoneyChkForm, BoxesFilterWhatIsTyped) {
  frmMoneyChk f;
  Show(f);
  const std::pair<const char *, const char *> amounts[] = {
      {"12a3", "123"}, {"0", ""}, {"1234567", "1,234,567"}, {"-5000", "-5,000"}, {"5,0,00", "5,000"}};
  for (const auto &[typed, shown] : amounts) {
    f.txtiGum->setText(typed);
    EXPECT_EQ(f.txtiGum->text(), shown) << typed;
  }
  // In the number box a dot ends the text ("010.1234" leaves "010"), letters drop out, and '=',
  // '+' and '-' stay.
  const std::pair<const char *, const char *> numbers[] = {
      {"010.1234", "010"}, {"ab12=3+4-x", "12=3+4-"}, {"01012345678", "01012345678"}};
  for (const auto &[typed, shown] : numbers) {
    f.txtiCard->setText(QString::fromUtf8(typed));
    EXPECT_EQ(f.txtiCard->text(), shown) << typed;
  }
  // The count stands with the length it is measured against ("5 / 9"), and goes with the text.
  const std::tuple<QLineEdit *, QLabel *, const char *, const char *> counted[] = {
      {f.txtiNo, f.txtiNoLen, " 12345 ", "5 / 9"}, {f.txtiDate, f.txtiDateLen, "2403", "4 / 6,8"}};
  // " 12345 " counts as 5, so surrounding blanks are not part of the length.
  for (const auto &[box, count, typed, shown] : counted) {
    // The visible labels of the row from left to right, the date form aside.
    const auto beside = [count = count, &f] {
      QWidget *row = count->parentWidget();
      // Forces the pending layout to run now; without it the x positions read below could date
      // from before the count label changed its text.
      row->layout()->activate();
      // QMap sorts by key, so keying on x makes values() come out from left to right whatever
      // order findChildren returns.
      QMap<int, QString> texts;
      for (QLabel *l : row->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        if (l->isVisible() && l != f.CmitDateLbl) texts.insert(l->x(), l->text());
      return QStringList(texts.values()).join(' ').trimmed();
    };
    box->setText(QString::fromUtf8(typed));
    EXPECT_EQ(beside(), QString::fromUtf8(shown));
    box->clear();
    EXPECT_EQ(count->text(), "");
    // section(" / ", 1) takes what follows the separator: "5 / 9" leaves "9" and "4 / 6,8" leaves
    // "6,8".
    EXPECT_EQ(beside(), QString::fromUtf8(shown).section(" / ", 1)) << "nothing typed: the length alone";
  }
}

TEST_F(MoneyChkForm, KeysOfTheForm) {
  // Set before the form is constructed, so that the constructor and the load both see it.
  giSetVan = 3;
  frmMoneyChk f;
  Show(f);
  EXPECT_EQ(f.CmitDateLbl->text(), "??YYMMDD(년월일)");
  EXPECT_EQ(f.CancelReason(), 1);
  // Three presses from 1 go through 2 and 3 and back to 1, which covers the wrap as well as the
  // step.
  for (int expected : {2, 3, 1}) {
    Key(f.txtiCard, Qt::Key_F8);
    EXPECT_EQ(f.CancelReason(), expected);
  }
  Key(f.txtiCard, Qt::Key_F2);
  EXPECT_TRUE(f.chkSaup->isChecked());
  // The tick is mirrored in a global, so code without access to the form can read it.
  EXPECT_EQ(giDspMoneyChkSaup, 1);
  Key(f.txtiCard, Qt::Key_F7);
  EXPECT_FALSE(f.chkSaup->isChecked());
  // No network: F1 sends nothing and shows nothing (an unscripted box fails the test).
  f.txtiGum->setText("5000");
  Key(f.txtiCard, Qt::Key_F1);
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(giHelpRet, 0);
  // Enter on the amount: a negative one goes on to the approval number.
  f.txtiGum->setText("-5000");
  // Focus starts on the amount, so finding it on txtiNo afterwards proves that Return moved it.
  f.txtiGum->setFocus();
  Key(f.txtiGum, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), f.txtiNo);
  Key(f.txtiCard, Qt::Key_Escape);
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(giMoneyChkExit, 1);
  Key(&f, Qt::Key_Escape);  // a second close does nothing
  EXPECT_EQ(f.result(), QDialog::Rejected);
}

TEST_F(MoneyChkForm, AmountHandedInByThePaymentScreenCannotBeTypedOver) {
  // The chit total, the flag and the amount must all be in place before the form is built, because
  // the load fills the box from globals.
  gtPanChit.PctHab = Currency::Won(12000);
  giDspCash = 1;
  gcMoneyChkGum = Currency::Won(12000);
  frmMoneyChk f;
  Show(f);
  EXPECT_EQ(f.txtiGum->text(), "12,000");
  f.txtiGum->setFocus();
  // keyClicks sends real key events, which a locked box ignores; setText would replace the text
  // regardless and prove nothing.
  QTest::keyClicks(f.txtiGum, "5");
  EXPECT_EQ(f.txtiGum->text(), "12,000");
}

// One F1 runs the whole chain: the network is asked once, the form closes, and the result is left
// in globals (giHelpRet, gtPanMoney, gsCashRcptNo) for the caller. The printout and the event row
// are then checked against the same approval.
TEST_F(MoneyChkForm, ApprovalIsHandedBackPrintedAndLogged) {
  Shop();
  FakeNetwork net;
  frmMoneyChk f;
  Show(f);
  f.txtiCard->setText("01012345678");
  f.txtiGum->setText("5000");
  Key(f.txtiCard, Qt::Key_F1);
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(net.calls, 1);
  EXPECT_EQ(giHelpRet, 1);
  EXPECT_EQ(gtPanChit.PctSss5, 1);
  const PanMoneyRec &m = gtPanMoney;
  EXPECT_EQ(m.PmoCmitNo, "123456789");
  // The approval date has six digits, while PmoDate below holds the full eight-digit form; they
  // are not interchangeable.
  EXPECT_EQ(m.PmoCmitDate, "240315");
  EXPECT_EQ(m.PmoHab, Currency::Won(5000));
  EXPECT_EQ(m.PmoCardNo, "01012345678");
  EXPECT_EQ(m.PmoDate, "20240315");
  EXPECT_EQ(m.PmoPosNo, 2);
  EXPECT_EQ(m.PmoWrtTime, "100000");
  EXPECT_EQ(gsCashRcptNo, "01012345678");
  EXPECT_EQ(gsCashRcptCmitNo, "123456789");
  // Has to stop the test on failure, since jobs_[0] below would index into an empty list.
  ASSERT_EQ(jobs_.size(), 1);
  QFile golden(QStringLiteral(ORVPOS_TEST_FIXTURES "/print/cash_receipt.bin"));
  // An unopened file reads as an empty array, and every job starts with an empty array, so without
  // this stop a lost fixture would let the comparison pass.
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
  const QByteArray expected = golden.readAll();
  // Only the beginning of the job is compared; bytes sent after the recorded part do not matter
  // here.
  EXPECT_TRUE(jobs_[0].startsWith(expected)) << jobs_[0].toHex(' ').toStdString();
  // The event table is named after year and month, so an approval in March 2024 lands in
  // PosLogs2403.
  auto rs = goDbMain.OpenRecordset("Select PlgSel, PlgChtNo, PlgNo, PlgSeq, PlgText1 From PosLogs2403");
  ASSERT_EQ(rs.RecordCount(), 1);
  EXPECT_EQ(rs.Field("PlgSel").toInt(), 108);
  EXPECT_EQ(rs.Field("PlgChtNo").toInt(), 57);
  EXPECT_EQ(rs.Field("PlgNo").toInt(), 1);
  // Number, amount and approval are joined by commas, but date and approval number run together:
  // 240315 followed by 123456789.
  EXPECT_EQ(rs.Field("PlgText1").toString().trimmed(), "01012345678,5000,240315123456789");
}

TEST_F(MoneyChkForm, BusinessTitleAndACancellationsMinus) {
  Shop();
  FakeNetwork net;
  // The lambda runs at once and sets the amount before the lines are built. The amount is not put
  // back, so the later calls in this test also work with -5000.
  const QStringList lines = [&] {
    gtPanMoney.PmoHab = Currency::Won(-5000);
    return CashReceiptLines(1, "T", "M");
  }();
  EXPECT_EQ(lines[0], QStringLiteral("[사업자용현금영수증]"));
  EXPECT_TRUE(lines[14].endsWith("-5,000"));
  // With 2 the title is an empty string that still occupies index 0, not a line left out.
  EXPECT_EQ(CashReceiptLines(2, "T", "M")[0], "");
  // The date on the paper follows the chit's written date, printed with dots.
  gtPanChit.PctWrtdate = "20240101";
  EXPECT_TRUE(CashReceiptLines(0, "T", "M")[3].startsWith("Date: 2024.01.01"));
  // Eleven syllables go in and ten are expected, so the name is cut at ten. The earlier calls did
  // not fix the name: the change in ComCode shows up in the next one.
  goDbMain.Execute(QStringLiteral("Update ComCode Set ComPrtName='가나다라마바사아자차카'"));
  EXPECT_EQ(CashReceiptLines(0, "T", "M")[2], QStringLiteral("가나다라마바사아자차"));
}

// After the network approved, nothing local undoes the receipt: it is handed back, and what
// could not be kept is named in one warning.
TEST_F(MoneyChkForm, AnApprovedReceiptStandsWhenPrintingAndTheEventRowFail) {
  FakeNetwork net;  // and no ComCode row
  // The month's table exists but has just one column, X, so inserting the event row fails on its
  // missing fields.
  goDbMain.Execute("Create Table PosLogs2403 (X int)");
  printerFails_ = true;
  dlg::Script s;
  frmMoneyChk f;
  Show(f);
  f.txtiGum->setText("5000");
  Key(f.txtiCard, Qt::Key_F1);
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(giHelpRet, 1);
  EXPECT_EQ(gtPanChit.PctSss5, 1);
  EXPECT_EQ(gtPanMoney.PmoCmitNo, "123456789");
  // Two failures produce one box, which the checks below search for both names. The stop also
  // protects Log()[0].
  ASSERT_EQ(s.Log().size(), 1);
  EXPECT_EQ(s.Log()[0].title, QStringLiteral("카드기록 실패"));
  EXPECT_TRUE(s.Log()[0].text.contains("123456789"));
  EXPECT_TRUE(s.Log()[0].text.contains("5,000"));
  EXPECT_TRUE(s.Log()[0].text.contains(QStringLiteral("영수증 출력")));
  EXPECT_TRUE(s.Log()[0].text.contains(QStringLiteral("이벤트 기록")));
  // A second F1 cannot issue a second receipt: the form is gone.
  EXPECT_EQ(net.calls, 1);
}

TEST_F(MoneyChkForm, RefusalKeepsTheFormAndAnErrorIsShownAsApprovalFailure) {
  FakeNetwork net;
  net.code = 9999;
  frmMoneyChk f;
  Show(f);
  f.txtiGum->setText("5000");
  Key(f.txtiCard, Qt::Key_F1);
  // The second press must reach the network again: a refusal leaves the form open and ready for
  // another try.
  Key(f.txtiCard, Qt::Key_F1);
  EXPECT_EQ(net.calls, 2);
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(giHelpRet, 0);
  EXPECT_TRUE(f.msMoneyTermNo.isEmpty());
  // Now the branch throws instead of answering, which takes the form down its exception path and
  // not the refusal path above.
  orv::van::SetCashReceiptBranchHook([](CashReceiptInput &) -> CashReceiptResult {
    throw orv::db::DbError(42, QStringLiteral("연결 끊김"));
  });
  // Created only here, so the two refusals above ran without a script and had to stay free of
  // message boxes.
  dlg::Script s;
  Key(f.txtiCard, Qt::Key_F1);
  ASSERT_EQ(s.Texts(), QStringList{QStringLiteral("오류번호:42\n오류내용:연결 끊김")});
  EXPECT_EQ(s.Log()[0].title, QStringLiteral("승인실패"));
  EXPECT_TRUE(f.isVisible());
}

TEST_F(MoneyChkForm, TheInputRecordCarriesTheFormsFields) {
  FakeNetwork net;
  net.code = 9999;
  // With this setting at 1 the tax is taken out of the total as one eleventh: -11000 is -10000
  // plus -1000, and the tax keeps the sign of the amount.
  giPosCardTaxSelt = 1;
  frmMoneyChk f;
  Show(f);
  f.txtiCard->setText(" 01012345678 ");
  f.txtiGum->setText("-11000");
  f.txtiNo->setText("987");
  f.txtiDate->setText("240101");
  // F2 turns the business flag on (saup 1), and the single F8 moves the cancel reason from 1 to 2.
  Key(f.txtiCard, Qt::Key_F2);
  Key(f.txtiCard, Qt::Key_F8);
  Key(f.txtiCard, Qt::Key_F1);
  // The blanks typed around the number are gone by the time the network sees it.
  EXPECT_EQ(net.last.idNo, "01012345678");
  EXPECT_EQ(net.last.gum, Currency::Won(-11000));
  EXPECT_EQ(net.last.vat, Currency::Won(-1000));
  EXPECT_EQ(net.last.saup, 1);
  EXPECT_EQ(net.last.cancelReason, 2);
  EXPECT_EQ(net.last.cancelNo, "987");
  EXPECT_EQ(net.last.cancelDate, "240101");
}

// The stored number changes only when the cashier changed the box.
TEST_F(MoneyChkForm, TheCustomersNumberIsKeptOnlyWhenChanged) {
  // "filled" is what the load puts in the box and "stored" what the table holds after closing.
  // They differ on purpose: an untouched 8001011234567 must not overwrite the stored 01012345678,
  // so a change has to be judged against the filled text and not against the stored one.
  struct Case {
    const char *name;
    const char *bank;
    const char *jumin;
    int telAutoNot;
    int16_t tsMode;
    std::optional<QString> typed;  // nullopt: the box is left as the load filled it
    const char *filled;
    const char *stored;
  } cases[] = {
      {"mobile filled, untouched", "01012345678", "8001011234567", 0, 0, std::nullopt, "01012345678",
       "01012345678"},
      {"resident number filled, untouched", "01012345678", "800101-1234567", 1, 0, std::nullopt,
       "8001011234567", "01012345678"},
      {"nothing filled, nothing typed", "", "", 0, 0, std::nullopt, "", ""},
      {"card track never filled", "1234567890123456=99", "", 0, 0, std::nullopt, "",
       "1234567890123456=99"},
      {"changed", "01012345678", "", 0, 0, QString("01099998888"), "01012345678", "01099998888"},
      {"emptied clears", "01012345678", "", 0, 0, QString(""), "01012345678", ""},
      {"customers elsewhere", "01012345678", "", 0, 1, QString("01099998888"), "01012345678",
       "01012345678"},
  };
  // Both tables are emptied and the form is built anew for each case, so neither a customer nor a
  // setting carries over.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    goDbMain.Execute("Delete From CstCode");
    goDbMain.Execute("Delete From OrvRegistry");
    goDbMain.Execute("Insert Into OrvRegistry(RegKey, RegInt, RegChar) Values('MoneyTelAutoNot', " +
                     QString::number(c.telAutoNot) + ", '')");
    Customer(c.bank, c.jumin);
    // Like the registry row, this must be set before the form loads. With 1 the typed number is
    // not written, neither to the table nor to gtCstCode.
    giCstTsMode = c.tsMode;
    frmMoneyChk f;
    Show(f);
    EXPECT_EQ(f.txtiCard->text(), c.filled);
    // The label shows the stored value as it is, even where the box holds the resident number or
    // stays empty for a card track.
    EXPECT_EQ(f.CstMoneyLbl->text(), QString(c.bank));
    // An empty optional skips setText, while an empty string really empties the box. Only the
    // second may clear the stored number.
    if (c.typed) f.txtiCard->setText(*c.typed);
    // Closing with Escape is enough to store the number; no approval is needed.
    Key(f.txtiCard, Qt::Key_Escape);
    EXPECT_EQ(StoredBank(), c.stored);
    EXPECT_EQ(gtCstCode.CcdBank, QString(c.stored));
  }
}

TEST_F(MoneyChkForm, AFailingStoreOfTheNumberIsToldAndTheFormGoesOn) {
  Customer("01012345678", "");
  // The table goes after the customer was set up, so it is the write on closing that fails.
  goDbMain.Execute("Drop Table CstCode");
  frmMoneyChk f;
  Show(f);
  f.txtiCard->setText("01099998888");
  dlg::Script s;
  Key(f.txtiCard, Qt::Key_Escape);
  ASSERT_EQ(s.Log().size(), 1);
  EXPECT_EQ(s.Log()[0].title, QStringLiteral("현금영수증"));
  // Only the fixed beginning is compared, as the rest carries the error's own number and text.
  EXPECT_TRUE(s.Log()[0].text.startsWith(QStringLiteral("오류번호 : ")));
  EXPECT_FALSE(f.isVisible());
}

// Runs the event row tests on a fresh database for each engine, with program state, clock and
// working date under the test's control.
class CashReceiptLogDb : public orvtest::EngineTest {
 protected:
  void SetUp() override {
    orv::state::ResetProgramState();
    EngineTest::SetUp();
    // A skip in the base SetUp returns only from that function, so this one has to stop by itself
    // before it opens a database.
    if (IsSkipped()) return;
    goDbMain.Open(NewDatabase());
    // A frozen clock puts both rows of the test in the same second, the case in which only PlgSeq
    // can tell them apart.
    orv::clock::SetFixed(kNow);
    giWrkYear = 2024;
    giWrkMonth = 3;
    // The working day is the 14th while the clock stands on the 15th, so a mix-up of the two dates
    // in a row would show.
    giWrkDay = 14;
    orv::settings_store::SaveSetting("goSetBFChtNo", "57");
  }
  void TearDown() override {
    orv::clock::Reset();
    orv::state::ResetProgramState();
  }
};

TEST_P(CashReceiptLogDb, TwoInOneSecondNumberTheirRowsFromZero) {
  gtPanMoney.PmoHab = Currency::Won(-5000);
  gtPanMoney.PmoCmitDate = "240315";
  gtPanMoney.PmoCmitNo = "N1";
  // The apostrophe would end an SQL literal early if it were not escaped; the test expects it back
  // unchanged.
  AddCashReceiptLog(1, 108, CashReceiptLogText("M'1"), "", "");
  AddCashReceiptLog(1, 108, CashReceiptLogText("M2"), "", "");
  auto rs = goDbMain.OpenRecordset(
      "Select PlgSeq, PlgText1, PlgSetDate, PlgDate From PosLogs2403 Order By PlgSeq");
  ASSERT_EQ(rs.RecordCount(), 2);
  EXPECT_EQ(rs.Field("PlgSeq").toInt(), 0);
  EXPECT_EQ(rs.Field("PlgText1").toString().trimmed(), "M'1,-5000,240315N1");
  // PlgSetDate takes the working date and PlgDate the clock's date.
  EXPECT_EQ(rs.Field("PlgSetDate").toString().trimmed(), "20240314");
  EXPECT_EQ(rs.Field("PlgDate").toString().trimmed(), "20240315");
  rs.MoveNext();
  EXPECT_EQ(rs.Field("PlgSeq").toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, CashReceiptLogDb, ORV_BOTH_ENGINES);

}  // namespace
