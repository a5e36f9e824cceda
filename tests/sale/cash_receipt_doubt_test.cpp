// A cash receipt's request on the record while it is out, as the cashier meets it: an answer
// never heard leaves a receipt in doubt, named before the closing and at every start, and F1
// again asks first; a receipt's cancellation made on a return is booked by the return made
// again, never sent as an issue, and a receipt a return cancelled (its save cut between the two
// commits too) is not cancelled again; a cancellation without an answer is never offered to a sale;
// a save that may have reached the main database is not called unrecorded offline; of two tills'
// sales under one slip number, the return cancels the receipt of its own till's. The agent's
// journal counts the receipts (B1) and cancellations (B2) the tax service holds.
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>

#include "checkout/frmCash.h"
#include "checkout/frmPrintOnOff.h"
#include "checkout/kept_receipt.h"
#include "chit/card_money.h"
#include "core/bound_sql.h"
#include "core/text_format.h"
#include "core/values.h"
#include "platform/clock.h"
#include "two_tills_fixture.h"
#include "van/frmMoneyChk.h"
#include "van/van_approval.h"

using saletest::CardSaleTest;
namespace dialogs = orv::dialogs;
using orv::chit::CardMoneyKind;
using orv::chit::CardMoneyRec;
using orv::chit::CardMoneyState;

namespace {

using saletest::Setup;
using saletest::SetupName;

class ReceiptDoubtTest : public CardSaleTest, public ::testing::WithParamInterface<Setup> {
 protected:
  void SetUp() override {
    CardSaleTest::SetUp();
    if (GetParam() == Setup::OnServer) {
      ORV_REQUIRE_PG();
      ASSERT_NO_FATAL_FAILURE(PutMainOnServer());
    }
  }
  // The first start, over an agent answering as the scenario says ("ok" by default).
  void Begin(const QString &scenario = {}) {
    agent_ = std::make_unique<vantest::SimProcess>("orvvansim-kicc", dir_->path(), scenario);
    ASSERT_NE(agent_->Port(), 0);
    ASSERT_NO_FATAL_FAILURE(Restart(GetParam() == Setup::Offline, false));
  }
  // A start after Crash(), the agent kept; the start's boxes go to the caller's script.
  void Restart(bool offline, bool callerScript = true) {
    StartSale(offline, callerScript);
    orv::van::Timeouts() = {10000, 1500, 400, 400, 0};
  }
  static QString Yymm() {
    const QDate d = orv::clock::Now().date();
    return QString("%1").arg((d.year() % 100) * 100 + d.month(), 4, 10, QChar('0'));
  }
  void RingOne() {
    ShowAtTheCodeCell();  // the keys back on the code cell after the boxes
    Ring();
    due_ = ValCur(main_->lblHabGum->text());
    ASSERT_FALSE(due_.IsZero());
  }
  QString Minus() const { return orv::Currency::FromRaw(-due_.raw()).ToPlainText(); }
  int MoneyRows(const QString &where) {
    return goDbMain.OpenRecordset("SELECT PmoNo FROM PanMoney" + Yymm() + " WHERE " + where)
        .RecordCount();
  }
  static QList<CardMoneyRec> Kept(CardMoneyKind kind) {
    QList<CardMoneyRec> out;
    for (const CardMoneyRec &r : orv::chit::CardMoney())
      if (r.kind == kind) out << r;
    return out;
  }
  // This month's chits of where on the working database, by number.
  QSet<int> Chits(const QString &where) {
    return saletest::ChitNumbers(goDbMain, "SELECT PctDate, PctChtNo FROM PanChit" + Yymm() + " WHERE " + where);
  }
  // The one chit of where not among before: a chit's number follows the time of day, so after
  // midnight the day's earlier chits hold larger numbers. "0" when none or more than one.
  QString NewChit(const QSet<int> &before, const QString &where) {
    const QSet<int> added = Chits(where) - before;
    return added.size() == 1 ? QString::number(*added.begin()) : QStringLiteral("0");
  }

  // The receipt form: F1 sends it (boxes read into boxes), F1 again when twice, then closed.
  void SendReceipt(dialogs::Script &s, bool twice = false) {
    s.OnForm("frmMoneyChk", [twice](QWidget &w) {
      auto &f = static_cast<frmMoneyChk &>(w);
      QApplication::setActiveWindow(&f);
      Press(&f, Qt::Key_F1);
      if (twice && f.isVisible()) Press(&f, Qt::Key_F1);
      if (f.isVisible()) static_cast<QDialog &>(f).reject();
    });
    ReadCardBox(s, &boxes_);
  }
  // Enter on the empty code cell, M on the payment screen.
  void PayWithReceipt(dialogs::Script &s, bool twice = false) {
    SendReceipt(s, twice);
    s.OnForm("frmCash", [](QWidget &w) {
      QApplication::processEvents();  // its first activation
      Press(&w, Qt::Key_M);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    Press(main_, Qt::Key_Return);
  }
  // A sale of one item with its receipt issued by M and saved.
  void SellWithReceipt() {
    ASSERT_NO_FATAL_FAILURE(RingOne());
    const QSet<int> before = Chits("PctSss5 = 1");
    dialogs::Script s;
    PayWithReceipt(s);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    chitNo_ = NewChit(before, "PctSss5 = 1");
    ASSERT_NE(chitNo_, "0") << "no new chit";
  }
  // Del, the chit number and 거래취소 by the keys; on the return's payment screen atScreen runs.
  void ReturnTheChit(dialogs::Script &s, const std::function<void(frmCash &)> &atScreen) {
    s.OnForm("frmCash", [atScreen](QWidget &w) {
      QApplication::processEvents();
      atScreen(static_cast<frmCash &>(w));
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    ASSERT_NO_FATAL_FAILURE(DelAndCancel(chitNo_));
  }
  // Return chits of the returned sale's amount on the working database and its POS copy.
  int ReturnChits(const QString &where) {
    const QString w = " WHERE PctHab=" + Minus() + " And " + where;
    const int main = goDbMain.OpenRecordset("SELECT PctChtNo FROM PanChit" + Yymm() + w).RecordCount();
    EXPECT_EQ(main, goDbPos.OpenRecordset("SELECT PctChtNo FROM PanChitT" + Yymm() + w).RecordCount());
    return main;
  }
  // The start's or the closing's form: its text into shown, record chosen when given and
  // whether F2 is offered for it into cancellable; Enter keeps everything.
  static void ReadForm(dialogs::Script &s, QStringList *shown, const QString &record = {},
                       bool *cancellable = nullptr) {
    s.OnForm("frmKeptCard", [=](QWidget &w) {
      auto &f = static_cast<orv::checkout::frmKeptCard &>(w);
      QApplication::setActiveWindow(&f);
      *shown << f.Text();
      if (const QString shots = qEnvironmentVariable("ORVPOS_TEST_SHOTS"); !shots.isEmpty())
        f.grab().save(shots + "/kept-" + QString::number(shown->size()) + ".png");
      if (!record.isEmpty()) {
        EXPECT_TRUE(f.ChooseRecord(record)) << f.Text().toStdString();
        *cancellable = f.cmdCancel->isEnabled();
      }
      Press(&f, Qt::Key_Return);
    });
  }

  // The card log's rows of receipt requests settled at the start.
  QStringList SettleRows() {
    QStringList rows;
    orv::db::Recordset rs = goDbPos.OpenRecordset(
        "SELECT ClgData FROM CardLog WHERE ClgData LIKE '%현금영수증 요청 정리%' ORDER BY ClgDate, ClgChtNo");
    for (; !rs.Eof(); rs.MoveNext()) rows << rs.Field("ClgData").toString();
    return rows;
  }
  // The first box of the script's log whose text holds part; an empty one without it.
  static dialogs::Shown BoxWith(const dialogs::Script &s, const QString &part) {
    for (const dialogs::Shown &b : s.Log())
      if (b.kind != dialogs::Kind::Form && b.text.contains(part)) return b;
    return {};
  }
  // M on the return's payment screen; its receipt form's cancellation sent with F1.
  void CancelOnTheReturn(dialogs::Script &s) {
    SendReceipt(s);
    ReturnTheChit(s, [](frmCash &w) { Press(&w, Qt::Key_M); });
  }

  orv::Currency due_;
  // A start after a kill, the texts of the form of kept money it showed in shown.
  void RestartReadingTheForm(bool offline, QStringList *shown) {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ReadForm(s, shown);
    ASSERT_NO_FATAL_FAILURE(Restart(offline));
  }
  // An online start after a kill: the form of kept money is not shown.
  void StartNamingNothing() {
    QStringList shown;
    ASSERT_NO_FATAL_FAILURE(RestartReadingTheForm(false, &shown));
    EXPECT_TRUE(shown.isEmpty()) << shown.join(" | ").toStdString();
  }
  QString chitNo_;
  QStringList boxes_;
};

// M, F1: the network issues and the reply has no number. The box says the result is unknown,
// how to check it and not to issue again; F1 again asks first, 아니요 under Enter, and sends
// nothing. The request stays on the record, named before the closing and at the next start.
TEST_P(ReceiptDoubtTest, AnUnheardReceiptIsKeptInDoubtAndAskedBeforeSendingAgain) {
  ASSERT_NO_FATAL_FAILURE(Begin("nonumber\n"));
  ASSERT_NO_FATAL_FAILURE(RingOne());
  {
    dialogs::Script s;
    s.Button(dialogs::Answer::No);
    PayWithReceipt(s, true);
    ASSERT_EQ(boxes_.size(), 1);
    for (const QString &part : {QStringLiteral("현금영수증 발행 결과를 알 수 없습니다"),
                                QStringLiteral("단말기에서 발행 여부를 확인하세요"),
                                QStringLiteral("다시 발행하지 마세요")})
      EXPECT_TRUE(boxes_[0].contains(part)) << part.toStdString() << "\n" << boxes_[0].toStdString();
    EXPECT_FALSE(boxes_[0].contains(QStringLiteral("승인을 다시 하세요"))) << boxes_[0].toStdString();
    QList<dialogs::Shown> asked;
    for (const dialogs::Shown &b : s.Log())
      if (b.text.contains(QStringLiteral("결과를 알 수 없는 현금영수증 요청"))) asked << b;
    ASSERT_EQ(asked.size(), 1) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(asked[0].defaultSecond) << "아니요 under Enter";
    EXPECT_TRUE(asked[0].text.contains(FmtAmt(due_, 0))) << asked[0].text.toStdString();
  }
  EXPECT_EQ(Requests("B1").size(), 1) << "never sent twice";
  EXPECT_EQ(giCashSaved, 0);
  ASSERT_EQ(Kept(CardMoneyKind::ReceiptRequest).size(), 1);
  EXPECT_EQ(Kept(CardMoneyKind::ReceiptRequest)[0].card.Gum, due_);
  EXPECT_EQ(KeptFiles(), 1);
  EXPECT_EQ(MoneyRows("1=1"), 0);

  const QString named = QStringLiteral("현금영수증 발행 요청시각");
  {
    dialogs::Script s;
    QStringList shown;
    ReadForm(s, &shown);
    CloseTheDay(s);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("현금영수증 요청을 보냈으나 응답이 없어"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains(named)) << shown[0].toStdString();
  }
  Crash();
  {
    QStringList shown;
    ASSERT_NO_FATAL_FAILURE(RestartReadingTheForm(GetParam() == Setup::Offline, &shown));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(named) && shown[0].contains(FmtAmt(due_, 0))) << shown[0].toStdString();
  }
  EXPECT_EQ(KeptFiles(), 1);
}

// 7777 (a receipt without a sale), 5,000 typed, F1: the reply has no number. The amount stays
// in its box after the box closes, so F1 again asks first about the receipt in doubt (아니요
// sends nothing) instead of calling the amount too small.
TEST_P(ReceiptDoubtTest, F1AgainAfterAnUnheard7777ReceiptAsksFirst) {
  ASSERT_NO_FATAL_FAILURE(Begin("nonumber\n"));
  dialogs::Script s;
  s.No();
  QString kept;
  s.OnForm("frmMoneyChk", [&kept](QWidget &w) {
    auto &f = static_cast<frmMoneyChk &>(w);
    QApplication::setActiveWindow(&f);
    Press(&f, Qt::Key_Return);  // the identity box to the amount
    ASSERT_EQ(QApplication::focusWidget(), f.txtiGum);
    Type("5000");
    Press(&f, Qt::Key_F1);
    // The keys back on the form after the box, as the X server gives them.
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(&f);
    kept = f.txtiGum->text();
    if (f.isVisible()) Press(&f, Qt::Key_F1);
    if (f.isVisible()) static_cast<QDialog &>(f).reject();
  });
  ReadCardBox(s, &boxes_);
  Type(QStringLiteral("7777"));
  Press(main_, Qt::Key_Return);
  ASSERT_EQ(boxes_.size(), 1);
  EXPECT_EQ(kept, "5,000");
  QList<dialogs::Shown> asked;
  for (const dialogs::Shown &b : s.Log())
    if (b.text.contains(QStringLiteral("결과를 알 수 없는 현금영수증 요청"))) asked << b;
  ASSERT_EQ(asked.size(), 1) << s.Texts().join(" | ").toStdString();
  EXPECT_TRUE(asked[0].defaultSecond && asked[0].text.contains(QStringLiteral("5,000"))) << asked[0].text.toStdString();
  EXPECT_FALSE(s.Texts().join(" ").contains(QStringLiteral("승인금액이 적습니다")));
  EXPECT_EQ(Requests("B1").size(), 1) << "never sent twice";
  EXPECT_EQ(Kept(CardMoneyKind::ReceiptRequest).size(), 1);
  EXPECT_EQ(MoneyRows("1=1"), 0);
}

// Killed while the agent holds the reply: the request is on disk, and the next start names it.
TEST_P(ReceiptDoubtTest, AReceiptRequestOutlivesAKillWhileTheAgentHoldsTheReply) {
  ASSERT_NO_FATAL_FAILURE(Begin("silent\n"));
  ASSERT_NO_FATAL_FAILURE(RingOne());
  QMap<QString, QByteArray> atTheRequest;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (atTheRequest.isEmpty() && !KeptNow().isEmpty()) atTheRequest = KeptNow();
  });
  watch.start(20);
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    PayWithReceipt(s);
  }
  watch.stop();
  ASSERT_EQ(atTheRequest.size(), 1);
  EXPECT_TRUE(atTheRequest.first().contains("cash-receipt-request"));
  Crash();
  ASSERT_NO_FATAL_FAILURE(PutKeptBack(atTheRequest));
  {
    QStringList shown;
    ASSERT_NO_FATAL_FAILURE(RestartReadingTheForm(GetParam() == Setup::Offline, &shown));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("현금영수증 발행 요청시각"))) << shown[0].toStdString();
  }
  EXPECT_EQ(Requests("B1").size(), 1);
  EXPECT_EQ(MoneyRows("1=1"), 0);
}

// A sale's receipt kept from a failed save, cancelled from the give-up box (F10, 예, F1): the
// cancellation's reply has no number. The receipt is a cancellation in doubt: said so, never
// offered to the next sale of its amount (M issues that sale's own), and named at the closing.
TEST_P(ReceiptDoubtTest, AReceiptCancellationWithoutAnAnswerIsNeverOfferedToASale) {
  ASSERT_NO_FATAL_FAILURE(Begin("ok\nnonumber\nok\n"));
  ASSERT_NO_FATAL_FAILURE(RingOne());
  {
    dialogs::Script s;
    orv::chit::SetPairStepHook([](const char *step) {
      if (QLatin1String(step) == QLatin1String("main-commit"))
        throw orv::db::DbError(orv::db::kErrGeneric, "disk full");
    });
    PayWithReceipt(s);
    orv::chit::SetPairStepHook({});
    ASSERT_EQ(giCashSaved, 0);
  }
  ASSERT_EQ(Kept(CardMoneyKind::CashReceipt).size(), 1);
  {
    dialogs::Script s;
    s.Yes();
    boxes_.clear();
    SendReceipt(s);
    Press(main_, Qt::Key_F10);
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_[0].contains(QStringLiteral("현금영수증 취소 결과를 알 수 없습니다"))) << boxes_[0].toStdString();
    const QString said = s.Texts().last();
    EXPECT_TRUE(said.contains(QStringLiteral("취소 여부를 알 수 없습니다")) && said.contains("40000001"))
        << said.toStdString();
  }
  EXPECT_EQ(Requests("B2").size(), 1);
  ASSERT_EQ(Kept(CardMoneyKind::CashReceipt).size(), 1);
  EXPECT_EQ(Kept(CardMoneyKind::CashReceipt)[0].state, CardMoneyState::CancelUnknown);
  EXPECT_TRUE(Kept(CardMoneyKind::ReceiptRequest).isEmpty()) << "the request is the receipt's doubt";

  ASSERT_NO_FATAL_FAILURE(RingOne());
  {
    dialogs::Script s;
    boxes_.clear();
    PayWithReceipt(s);
    EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(s.Texts().filter(QStringLiteral("보관된 현금영수증")).isEmpty()) << s.Texts().join(" | ").toStdString();
  }
  EXPECT_EQ(Requests("B1").size(), 2) << "the sale's own receipt";
  EXPECT_EQ(MoneyRows("PmoCmitNo='40000001'"), 0) << "the receipt in doubt is on no row";
  EXPECT_EQ(MoneyRows("PmoCmitNo='40000003' And PmoChtNo<>0"), 1);
  {
    dialogs::Script s;
    QStringList shown;
    bool cancellable = false;
    ReadForm(s, &shown, QStringLiteral("40000001"), &cancellable);
    CloseTheDay(s);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("현금영수증 취소를 보냈으나 응답이 없어"))) << shown[0].toStdString();
    EXPECT_TRUE(cancellable) << "sent again with F2";
  }
}

// A receipt request left in doubt by a run (the network issued it, the reply had no number),
// settled at the next start with F3 as the terminal says: not issued, it goes; Esc keeps it;
// issued, the number and date typed (bad ones refused in words) keep it as an issued receipt
// whose cancellation F2 offers, and the next sale of its amount books it on M with the
// cashier's yes, nothing issued again. Each settle is a row of the card log. Offline, where no
// database can tell whether a row saved online holds the number, issued keeps the request as
// it was, said; the online start settles it.
TEST_P(ReceiptDoubtTest, TheStartSettlesAReceiptInDoubtAsTheTerminalSays) {
  const QString today = orv::clock::Now().toString("yyyyMMdd");
  const QString lastYear = orv::clock::Now().addYears(-1).toString("yyyyMMdd");
  const struct {
    const char *name;
    QStringList inputs;  // the F3 input boxes' answers in turn; none: Esc
    QString logged;      // the card log's words; empty: nothing settled
    QStringList refusals;
    bool held = false;  // the number typed is a receipt booked already: the request stays
  } cases[] = {
      {"not issued", {"2"}, QStringLiteral("결과 : 발행되지 않음"), {}},
      {"issued", {"1", "4000-2", "40000002", lastYear, today}, QStringLiteral("결과 : 발행됨 승인번호 40000002"),
       {QStringLiteral("숫자로 9자리까지"), QStringLiteral("요청한 날이 아닙니다")}},
      // The receipt the last case booked, typed with a zero before it: one number by its value.
      {"held by its value", {"1", "040000002", today}, {}, {QStringLiteral("다른 기록에 있어")}, true},
      {"kept", {}, {}, {}},
  };
  ASSERT_NO_FATAL_FAILURE(Begin("nonumber\nnonumber\nnonumber\nnonumber\n"));
  const bool canTell = GetParam() != Setup::Offline;
  int rows = 0, receipts = 0, booked = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(RingOne());
    {
      dialogs::Script s;
      s.ExpectAllUsed(false);
      PayWithReceipt(s);
    }
    ASSERT_EQ(Requests("B1").size(), ++receipts);
    ASSERT_EQ(giCashSaved, 0);
    Crash();
    const bool issued = !c.inputs.isEmpty() && c.inputs.first() == QLatin1String("1");
    if (!canTell && issued) {
      // Offline no database can tell whether a row saved online holds the number: the request
      // stays as it was, said, for the online start to settle.
      dialogs::Script s;
      s.Input("1").Input(c.inputs[c.inputs.size() - 2]).Input(c.inputs.last());
      QString before, after;
      SettleByF3(s, QStringLiteral("현금영수증 발행 요청시각"), &before, &after);
      ASSERT_NO_FATAL_FAILURE(Restart(true));
      EXPECT_TRUE(BoxWith(s, QStringLiteral("확인하지 못했습니다")).text.contains(QStringLiteral("요청은 그대로 보관됩니다")))
          << s.Texts().join(" | ").toStdString();
      EXPECT_TRUE(after.contains(QStringLiteral("현금영수증 발행 요청시각"))) << after.toStdString();
      EXPECT_EQ(SettleRows().size(), rows) << "nothing settled";
      EXPECT_TRUE(Kept(CardMoneyKind::CashReceipt).isEmpty());
      Crash();
    }
    dialogs::Script s;
    for (const QString &in : c.inputs) s.Input(in);
    if (c.inputs.isEmpty()) s.InputCancel();
    QString before, after;
    SettleByF3(s, QStringLiteral("현금영수증 발행 요청시각"), &before, &after);
    ASSERT_NO_FATAL_FAILURE(Restart(!canTell && !issued));
    EXPECT_EQ(s.Remaining(), 0) << "every box came";
    for (const QString &r : c.refusals)
      EXPECT_TRUE(s.Texts().join(" ").contains(r)) << r.toStdString() << "\n" << s.Texts().join(" | ").toStdString();
    const QStringList settled = SettleRows();
    if (!c.logged.isEmpty()) ++rows;
    ASSERT_EQ(settled.size(), rows);
    if (!c.logged.isEmpty()) {
      EXPECT_TRUE(settled.last().contains(c.logged) && settled.last().contains(FmtAmt(due_, 0)))
          << settled.last().toStdString();
    }
    // Booked online only: offline the working database holds none of them.
    EXPECT_EQ(MoneyRows("1=1"), giOnLine == 1 ? booked : 0) << "the booked sales' rows only";
    if (c.inputs.isEmpty()) {
      EXPECT_TRUE(after.contains(QStringLiteral("현금영수증 발행 요청시각"))) << "kept: " << after.toStdString();
      EXPECT_EQ(Kept(CardMoneyKind::ReceiptRequest).size(), 1);
      continue;
    }
    if (c.inputs.first() == QLatin1String("2")) {
      EXPECT_TRUE(after.isEmpty()) << "nothing left to name: " << after.toStdString();
      EXPECT_EQ(KeptFiles(), 0);
      continue;
    }
    if (c.held) {
      EXPECT_TRUE(after.contains(QStringLiteral("현금영수증 발행 요청시각"))) << "kept as it was: " << after.toStdString();
      EXPECT_EQ(Kept(CardMoneyKind::ReceiptRequest).size(), 1);
      EXPECT_TRUE(Kept(CardMoneyKind::CashReceipt).isEmpty()) << "never a second record of one receipt";
      // Settled as not issued, for the next case.
      Crash();
      dialogs::Script notIssued;
      notIssued.Input("2");
      SettleByF3(notIssued, QStringLiteral("현금영수증 발행 요청시각"), &before, &after);
      ASSERT_NO_FATAL_FAILURE(Restart(GetParam() == Setup::Offline));
      ASSERT_EQ(SettleRows().size(), ++rows);
      EXPECT_EQ(KeptFiles(), 0);
      continue;
    }
    // Kept as an issued receipt: named with F2, booked by the next sale of its amount.
    EXPECT_TRUE(after.contains(QStringLiteral("현금영수증이 발행되었으나 기록되지 않았습니다")) &&
                after.contains("40000002"))
        << after.toStdString();
    ASSERT_EQ(Kept(CardMoneyKind::CashReceipt).size(), 1);
    EXPECT_EQ(Kept(CardMoneyKind::CashReceipt)[0].card.Gum, due_);
    EXPECT_TRUE(Kept(CardMoneyKind::ReceiptRequest).isEmpty());
    ASSERT_NO_FATAL_FAILURE(RingOne());
    {
      dialogs::Script sale;
      sale.Yes();
      sale.OnForm("frmMoneyChk", [](QWidget &w) {
        ADD_FAILURE() << "the receipt form opened";
        static_cast<QDialog &>(w).reject();
      });
      sale.OnForm("frmCash", [](QWidget &w) {
        QApplication::processEvents();
        Press(&w, Qt::Key_M);
        if (w.isVisible()) static_cast<QDialog &>(w).reject();
      });
      sale.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
      Press(main_, Qt::Key_Return);
      const dialogs::Shown offer = BoxWith(sale, QStringLiteral("보관된 현금영수증"));
      EXPECT_TRUE(offer.text.contains("40000002") && offer.defaultSecond) << sale.Texts().join(" | ").toStdString();
    }
    EXPECT_EQ(giCashSaved, 1);
    ++booked;
    EXPECT_EQ(Requests("B1").size(), receipts) << "never issued again";
    EXPECT_EQ(MoneyRows("PmoCmitNo='40000002' And PmoHab=" + due_.ToPlainText() + " And PmoChtNo<>0"), 1);
    EXPECT_EQ(KeptFiles(), 0);
    Crash();
    ASSERT_NO_FATAL_FAILURE(Restart(GetParam() == Setup::Offline, false));
  }
}

INSTANTIATE_TEST_SUITE_P(Setups, ReceiptDoubtTest,
                         ::testing::Values(Setup::Online, Setup::Offline), SetupName);

// The return of a cash sale whose receipt M issued, by the keys (Del, its chit, 거래취소), on
// SQLite and on the server.
class ReceiptReturnTest : public ReceiptDoubtTest {
 protected:
  // The chit returned again by the keys after the return firstReturn cancelled its receipt: the
  // return is refused by that return chit before its payment screen opens; no receipt form opens
  // and nothing is sent or saved.
  void ReturnAgainAfterTheCancellation(const QString &firstReturn) {
    bool opened = false;
    dialogs::Script s;
    s.ExpectAllUsed(false);
    s.OnForm("frmMoneyChk", [](QWidget &w) {
      ADD_FAILURE() << "the receipt cancelled again";
      static_cast<QDialog &>(w).reject();
    });
    saletest::TakeThisTillsSale(s);  // where the number names two tills' sales
    ReturnTheChit(s, [&](frmCash &) { opened = true; });
    EXPECT_EQ(giCashSaved, 0) << s.Texts().join(" | ").toStdString();
    EXPECT_FALSE(opened) << "the payment screen opened for a chit returned already";
    const QStringList said = s.Texts().filter(QStringLiteral("이미 반품되었습니다"));
    ASSERT_EQ(said.size(), 1) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(said[0].contains(QStringLiteral("반품 전표 ") + firstReturn)) << said[0].toStdString();
  }
  static inline const QString kReturns = QStringLiteral("PctSss5=1 And PctHab<0");
};

// The return's payment screen names the sale's receipt; Enter (기 록) without its cancellation
// asks first: Esc goes back to the payment screen, nothing saved or sent; 아니요 saves the return
// without the receipt mark and the receipt left issued, as the box said; 예 opens M's
// cancellation, sent with F1, and the return is saved with it.
TEST_P(ReceiptReturnTest, AReturnSavedWithEnterAsksBeforeLeavingTheReceiptIssued) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  int rows = 0;
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "예" : "아니요");
    ASSERT_NO_FATAL_FAILURE(SellWithReceipt());
    ++rows;
    const QString issued = cancel ? QStringLiteral("40000002") : QStringLiteral("40000001");
    QString label;
    bool money = false;
    dialogs::Script s;
    if (cancel) {
      s.Yes();
      SendReceipt(s);
    } else {
      s.Cancel().No();  // Esc, then 아니요
    }
    bool back = false;
    ReturnTheChit(s, [&](frmCash &w) {
      if (!cancel) {
        Press(&w, Qt::Key_Return);
        back = w.isVisible() && giCashSaved == 0 && ReturnChits("1=1") == 0 && Requests("B2").empty();
      }
      label = w.ReceiptLbl->isVisible() ? w.ReceiptLbl->text() : QString();
      money = w.cmdMoney->isEnabled();
      // ORVPOS_TEST_SHOTS: a folder to look at the screen in.
      if (const QString shots = qEnvironmentVariable("ORVPOS_TEST_SHOTS"); !shots.isEmpty())
        w.grab().save(shots + "/return-receipt.png");
      EXPECT_GE(w.ReceiptLbl->contentsRect().width(), w.ReceiptLbl->fontMetrics().horizontalAdvance(label))
          << "the line is cut";
      Press(&w, Qt::Key_Return);
    });
    EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(label.contains(issued) && label.contains(FmtAmt(due_, 0))) << label.toStdString();
    EXPECT_TRUE(money) << "M cancels it";
    if (!cancel) {
      EXPECT_TRUE(back) << "Esc saved or sent, or left the payment screen";
    }
    const dialogs::Shown asked = BoxWith(s, QStringLiteral("취소하지 않았습니다"));
    EXPECT_TRUE(asked.text.contains(issued) && asked.text.contains(QStringLiteral("발행된 채로 남습니다")) &&
                !asked.defaultSecond)
        << asked.text.toStdString();
    EXPECT_EQ(Requests("B2").size(), cancel ? 1 : 0);
    EXPECT_EQ(ReturnChits(cancel ? "PctSss5=1" : "PctSss5=0"), 1);
    if (cancel) ++rows;
    EXPECT_EQ(MoneyRows("1=1"), rows);
    EXPECT_EQ(MoneyRows("PmoHab=" + Minus() + " And PmoChtNo<>0"), cancel ? 1 : 0);
    EXPECT_EQ(KeptFiles(), 0);
  }
  EXPECT_TRUE(LogText().contains(QStringLiteral("현금영수증을 취소하지 않고 반품 저장")));
}

// Offline, the return of a receipted sale saved online names its receipt from the sale's POS
// copy: M's cancellation goes with the receipt's number and date, shown and shut. A copy that
// holds none (a sale saved by an earlier version) names no receipt: M opens no form and sends
// nothing, saying why (a number typed in its place could be another customer's receipt), and
// Enter saves the return with the receipt left issued once the cashier says so (아니요).
TEST_P(ReceiptReturnTest, OfflineTheReturnOfASaleSavedOnlineNamesItsReceipt) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  int cancels = 0;
  for (const bool kept : {true, false}) {
    SCOPED_TRACE(kept ? "kept with the copy" : "a copy of an earlier version");
    ASSERT_NO_FATAL_FAILURE(SellWithReceipt());
    orv::db::Recordset issued = goDbMain.OpenRecordset("SELECT PmoCmitNo, PmoCmitDate FROM PanMoney" + Yymm() +
                                                       " WHERE PmoHab>0 AND " +
                                                       orvtest::ChitWhere("Pmo", chitNo_, giSetPosNo));
    ASSERT_FALSE(issued.Eof());
    const QString no = NzStr(issued.Field(0)).trimmed(), date = NzStr(issued.Field(1)).trimmed();
    ASSERT_FALSE(no.isEmpty() || date.isEmpty());
    if (!kept) goDbPos.Execute("DELETE FROM OrvChitReceipt");
    Crash();
    ASSERT_NO_FATAL_FAILURE(Restart(true, false));
    dialogs::Script s;
    s.ExpectAllUsed(false);
    QString label, shown;
    bool opened = false;
    s.OnForm("frmMoneyChk", [&](QWidget &w) {
      auto &f = static_cast<frmMoneyChk &>(w);
      QApplication::setActiveWindow(&f);
      opened = true;
      shown = f.txtiNo->text() + " " + f.txtiDate->text();
      EXPECT_FALSE(f.txtiNo->isEnabled() || f.txtiDate->isEnabled());
      Press(&f, Qt::Key_F1);
      if (f.isVisible()) static_cast<QDialog &>(f).reject();
    });
    ReadCardBox(s, &boxes_);
    if (!kept) s.No();  // Enter's question: the receipt left issued
    ReturnTheChit(s, [&](frmCash &w) {
      label = w.ReceiptLbl->text();
      Press(&w, Qt::Key_M);
      if (!kept && w.isVisible()) Press(&w, Qt::Key_Return);
    });
    EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    if (kept) {
      ++cancels;
      EXPECT_TRUE(opened);
      EXPECT_EQ(shown, no + " " + date);
      EXPECT_TRUE(label.contains(no)) << label.toStdString();
    } else {
      EXPECT_FALSE(opened) << "a form to type another receipt's number in";
      EXPECT_FALSE(label.contains(QStringLiteral("M: 취소"))) << label.toStdString();
      const QStringList said = s.Texts().filter(QStringLiteral("승인번호를 찾지 못해"));
      ASSERT_EQ(said.size(), 1) << s.Texts().join(" | ").toStdString();
      EXPECT_TRUE(said[0].contains(QStringLiteral("다른 손님의 영수증"))) << said[0].toStdString();
    }
    ASSERT_EQ(Requests("B2").size(), cancels) << s.Texts().join(" | ").toStdString();
    if (kept) {
      EXPECT_TRUE(Requests("B2").last().contains(no)) << Requests("B2").last().toStdString();
    }
    EXPECT_EQ(goDbPos.OpenRecordset("SELECT PctChtNo FROM PanChit" + Yymm() + " WHERE PctHab<0 AND PctSss5=1")
                  .RecordCount(),
              cancels)
        << "the return holds the cancellation";
    Crash();
    ASSERT_NO_FATAL_FAILURE(Restart(false, false));
  }
}

// A sale with its receipt (40000001), and its return's cancellation with no answer (the network
// cancelled it, 40000002): the return is not saved and the request stays in doubt.
class ReceiptCancelDoubtTest : public ReceiptDoubtTest {
 protected:
  void LeaveTheReturnsCancellationInDoubt() {
    ASSERT_NO_FATAL_FAILURE(Begin("ok\nnonumber\nok\n"));
    ASSERT_NO_FATAL_FAILURE(SellWithReceipt());
    dialogs::Script s;
    s.ExpectAllUsed(false);
    boxes_.clear();
    CancelOnTheReturn(s);
    EXPECT_EQ(giCashSaved, 0);
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_[0].contains(QStringLiteral("결과를 알 수 없습니다"))) << boxes_[0].toStdString();
    ASSERT_EQ(Requests("B2").size(), 1);
    ASSERT_EQ(Kept(CardMoneyKind::ReceiptRequest).size(), 1);
    EXPECT_EQ(ReturnChits("1=1"), 0);
  }
  // The return saved with the receipt's cancellation cancelNo: one −row, the mark on the
  // return, every record of the cancellation ended, the next start naming nothing.
  void ExpectBookedOnce(const QString &cancelNo, int cancels) {
    EXPECT_EQ(Requests("B2").size(), cancels);
    EXPECT_EQ(ReturnChits("PctSss5=1"), 1);
    EXPECT_EQ(MoneyRows("PmoCmitNo='" + cancelNo + "' And PmoHab=" + Minus() + " And PmoChtNo<>0"), 1);
    EXPECT_EQ(MoneyRows("PmoHab<0"), 1) << "one −row";
    EXPECT_TRUE(orv::chit::CardMoney().isEmpty());
    EXPECT_EQ(KeptFiles(), 0);
    Crash();
    ASSERT_NO_FATAL_FAILURE(StartNamingNothing());
  }
};

// Settled at the next start with F3 (1, its number and date), the cancellation is kept as the
// one the return made again books: Enter there asks, 예 books it, nothing sent again.
TEST_P(ReceiptCancelDoubtTest, SettledByF3ItIsBookedByTheReturnMadeAgain) {
  ASSERT_NO_FATAL_FAILURE(LeaveTheReturnsCancellationInDoubt());
  Crash();
  {
    dialogs::Script s;
    s.Input("1").Input("40000002").Input(orv::clock::Now().toString("yyyyMMdd"));
    QString before, after;
    SettleByF3(s, QStringLiteral("현금영수증 취소 요청시각"), &before, &after);
    ASSERT_NO_FATAL_FAILURE(Restart(false));
    EXPECT_TRUE(after.contains(QStringLiteral("현금영수증이 취소되었으나 반품이 저장되지 않았습니다")) &&
                after.contains("40000002"))
        << after.toStdString();
  }
  ASSERT_EQ(Kept(CardMoneyKind::CashReceipt).size(), 1);
  EXPECT_EQ(Kept(CardMoneyKind::CashReceipt)[0].cancelsNo, "40000001");
  EXPECT_EQ(Kept(CardMoneyKind::CashReceipt)[0].card.Gum, orv::Currency::FromRaw(-due_.raw()));
  {
    dialogs::Script s;
    s.Yes();
    s.OnForm("frmMoneyChk", [](QWidget &w) {
      ADD_FAILURE() << "the receipt cancelled again";
      static_cast<QDialog &>(w).reject();
    });
    ReturnTheChit(s, [](frmCash &w) { Press(&w, Qt::Key_Return); });
    EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  ASSERT_NO_FATAL_FAILURE(ExpectBookedOnce("40000002", 1));
}

// The return made again sends the cancellation again, asked first with 아니요 under Enter; 예
// sends it, the network's "already cancelled" is booked as the first, and the first request's
// doubt ends with it.
TEST_P(ReceiptCancelDoubtTest, SentAgainItsAnswerEndsTheFirstRequest) {
  ASSERT_NO_FATAL_FAILURE(LeaveTheReturnsCancellationInDoubt());
  {
    dialogs::Script s;
    s.Yes();
    CancelOnTheReturn(s);
    EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    const dialogs::Shown asked = BoxWith(s, QStringLiteral("결과를 알 수 없는 현금영수증 요청"));
    EXPECT_TRUE(asked.defaultSecond && asked.text.contains(FmtAmt(orv::Currency::FromRaw(-due_.raw()), 0)))
        << s.Texts().join(" | ").toStdString();
  }
  // The network made the first: the second is refused as cancelled before, booked under the receipt.
  ASSERT_NO_FATAL_FAILURE(ExpectBookedOnce("40000001", 2));
}

// The return's cancellation answered and its save cut before the main commit: an offline
// start names it as possibly saved, and the return made again offline neither sends a second
// cancellation nor saves (M and Enter each say to wait). The online start finds no row and
// names it as kept; the return made again books it once.
TEST_P(ReceiptReturnTest, AReturnsCancellationInASaveOfUnknownOutcomeWaitsForTheOnlineStart) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  ASSERT_NO_FATAL_FAILURE(SellWithReceipt());
  const QMap<QString, QByteArray> at = KeptAtCut("main-commit", [this](dialogs::Script &s) { CancelOnTheReturn(s); });
  ASSERT_EQ(at.size(), 1);
  ASSERT_EQ(Requests("B2").size(), 1);
  Crash();
  ASSERT_NO_FATAL_FAILURE(PutKeptBack(at));
  {
    QStringList shown;
    ASSERT_NO_FATAL_FAILURE(RestartReadingTheForm(true, &shown));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("저장되었을 수 있는")) && shown[0].contains("40000002"))
        << shown[0].toStdString();
  }
  for (const Qt::Key key : {Qt::Key_M, Qt::Key_Return}) {
    dialogs::Script s;
    s.OnForm("frmMoneyChk", [](QWidget &w) {
      ADD_FAILURE() << "the receipt cancelled again";
      static_cast<QDialog &>(w).reject();
    });
    ReturnTheChit(s, [key](frmCash &w) { Press(&w, key); });
    EXPECT_EQ(giCashSaved, 0);
    ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(s.Texts()[0].contains(QStringLiteral("저장 결과를 알 수 없는")) && s.Texts()[0].contains("40000002"))
        << s.Texts()[0].toStdString();
  }
  EXPECT_EQ(Requests("B2").size(), 1);
  EXPECT_EQ(ReturnChits("1=1"), 0);
  Crash();
  {
    QStringList shown;
    ASSERT_NO_FATAL_FAILURE(RestartReadingTheForm(false, &shown));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("현금영수증이 취소되었으나 반품이 저장되지 않았습니다")))
        << shown[0].toStdString();
  }
  {
    dialogs::Script s;
    ReturnTheChit(s, [](frmCash &w) { Press(&w, Qt::Key_M); });
    EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  EXPECT_EQ(Requests("B2").size(), 1) << "never cancelled twice";
  EXPECT_EQ(ReturnChits("PctSss5=1"), 1);
  EXPECT_EQ(MoneyRows("PmoCmitNo='40000002' And PmoHab=" + Minus() + " And PmoChtNo<>0"), 1);
  EXPECT_EQ(KeptFiles(), 0);
  Crash();
  ASSERT_NO_FATAL_FAILURE(StartNamingNothing());
}

// M on the return cancels the sale's receipt (amount, number and date filled in); the save
// fails and the till is killed. The start names the cancellation without offering to send it;
// the return made again books it with M, nothing sent again: one −row, the mark on the return.
// Offline too, where the sale's money row (saved online) cannot be read: the cancellation knows
// its return's chit, and the screen names the receipt from it.
TEST_P(ReceiptReturnTest, AKeptCancellationIsBookedByTheReturnMadeAgainNeverIssued) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  int n = 0;
  for (const bool offline : {false, true}) {
    SCOPED_TRACE(offline ? "offline start" : "online start");
    ++n;
    const QString receipt = QString::number(40000000 + 2 * n - 1), cancel = QString::number(40000000 + 2 * n);
    ASSERT_NO_FATAL_FAILURE(SellWithReceipt());
    QString amount, number;
    {
      dialogs::Script s;
      s.ExpectAllUsed(false);
      s.OnForm("frmMoneyChk", [&](QWidget &w) {
        auto &f = static_cast<frmMoneyChk &>(w);
        QApplication::setActiveWindow(&f);
        amount = f.txtiGum->text();
        number = f.txtiNo->text();
        Press(&f, Qt::Key_F1);
        if (f.isVisible()) static_cast<QDialog &>(f).reject();
      });
      orv::chit::SetPairStepHook([](const char *step) {
        if (QLatin1String(step) == QLatin1String("main-commit"))
          throw orv::db::DbError(orv::db::kErrGeneric, "disk full");
      });
      ReturnTheChit(s, [](frmCash &w) { Press(&w, Qt::Key_M); });
      orv::chit::SetPairStepHook({});
      EXPECT_EQ(giCashSaved, 0);
      EXPECT_TRUE(s.Texts().join(" ").contains(QStringLiteral("현금영수증은 취소되었습니다")))
          << s.Texts().join(" | ").toStdString();
    }
    EXPECT_EQ(ValCur(amount), orv::Currency::FromRaw(-due_.raw()));
    EXPECT_EQ(number, receipt);
    ASSERT_EQ(Requests("B2").size(), n);
    EXPECT_TRUE(Requests("B2").last().contains(receipt)) << Requests("B2").last().toStdString();
    ASSERT_EQ(Kept(CardMoneyKind::CashReceipt).size(), 1);
    EXPECT_EQ(Kept(CardMoneyKind::CashReceipt)[0].cancelsNo, receipt);
    Crash();
    {
      dialogs::Script s;
      s.ExpectAllUsed(false);
      QStringList shown;
      bool cancellable = true;
      ReadForm(s, &shown, cancel, &cancellable);
      ASSERT_NO_FATAL_FAILURE(Restart(offline));
      ASSERT_EQ(shown.size(), 1);
      EXPECT_TRUE(shown[0].contains(QStringLiteral("현금영수증이 취소되었으나 반품이 저장되지 않았습니다")))
          << shown[0].toStdString();
      EXPECT_TRUE(shown[0].contains("-" + FmtAmt(due_, 0))) << shown[0].toStdString();
      EXPECT_FALSE(cancellable) << "never sent as an issue";
    }
    QString label;
    {
      dialogs::Script s;
      s.OnForm("frmMoneyChk", [](QWidget &w) {
        ADD_FAILURE() << "the receipt cancelled again";
        static_cast<QDialog &>(w).reject();
      });
      ReturnTheChit(s, [&label](frmCash &w) {
        label = w.ReceiptLbl->text();
        Press(&w, Qt::Key_M);
      });
      EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    }
    EXPECT_TRUE(label.contains(receipt) && label.contains(FmtAmt(due_, 0))) << label.toStdString();
    EXPECT_EQ(Requests("B1").size(), n);
    EXPECT_EQ(Requests("B2").size(), n) << "never cancelled twice";
    EXPECT_EQ(PosChits("PctHab=" + Minus() + " And PctSss5=1"), n);
    // The working database: offline the POS one, which holds the return's row alone.
    EXPECT_EQ(MoneyRows("PmoCmitNo='" + cancel + "' And PmoHab=" + Minus() + " And PmoChtNo<>0"), 1);
    EXPECT_EQ(MoneyRows("1=1"), offline ? 1 : 2);
    EXPECT_TRUE(Kept(CardMoneyKind::CashReceipt).isEmpty());
    EXPECT_EQ(KeptFiles(), 0);
  }
}

// A sale's receipt (40000001) cancelled by its return with M (40000002, one B2). The chit
// returned again by the keys, online and from an offline start, is refused by that return: no
// second B2, no second return chit or −row.
TEST_P(ReceiptReturnTest, AReceiptCancelledByAReturnIsNotCancelledAgain) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  ASSERT_NO_FATAL_FAILURE(SellWithReceipt());
  const QSet<int> before = Chits(kReturns);
  {
    dialogs::Script s;
    CancelOnTheReturn(s);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  ASSERT_EQ(Requests("B2").size(), 1);
  const QString firstReturn = NewChit(before, kReturns);
  ASSERT_NE(firstReturn, "0");
  for (const bool offline : {false, true}) {
    SCOPED_TRACE(offline ? "offline start" : "online");
    if (offline) {
      Crash();
      QStringList shown;
      ASSERT_NO_FATAL_FAILURE(RestartReadingTheForm(true, &shown));
    }
    ASSERT_NO_FATAL_FAILURE(ReturnAgainAfterTheCancellation(firstReturn));
    EXPECT_EQ(Requests("B1").size(), 1);
    EXPECT_EQ(Requests("B2").size(), 1) << "never cancelled twice";
    EXPECT_EQ(PosChits("PctHab=" + Minus()), 1);
    EXPECT_EQ(PosChits("PctHab=" + Minus() + " And PctSss5=1"), 1) << "the mark on the first return only";
    // The working database: offline the POS one, which holds no row of the online days.
    EXPECT_EQ(MoneyRows("PmoHab<0"), offline ? 0 : 1);
    EXPECT_TRUE(orv::chit::CardMoney().isEmpty());
    EXPECT_EQ(KeptFiles(), 0);
  }
}

// The return that cancels the sale's receipt with M (one B2) is cut after its main commit,
// before its POS copy, and the till is killed. The online start writes the POS copy again with
// the receipt's cancellation; the chit returned again is refused by that
// return and sends nothing: no second B2, one −row.
TEST_P(ReceiptReturnTest, AReturnCutBeforeItsPosCopyStillNamesTheReceiptItCancelled) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  ASSERT_NO_FATAL_FAILURE(SellWithReceipt());
  const QSet<int> before = Chits(kReturns);
  const QMap<QString, QByteArray> at = KeptAtCut("pos-commit", [this](dialogs::Script &s) { CancelOnTheReturn(s); });
  ASSERT_EQ(Requests("B2").size(), 1);
  const QString firstReturn = NewChit(before, kReturns);
  ASSERT_NE(firstReturn, "0") << "the main half is saved";
  ASSERT_EQ(PosChits(kReturns), 0) << "its POS copy is not";
  Crash();
  ASSERT_NO_FATAL_FAILURE(PutKeptBack(at));
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    QStringList shown;
    ReadForm(s, &shown);
    ASSERT_NO_FATAL_FAILURE(Restart(false));
    EXPECT_TRUE(shown.isEmpty()) << shown.join(" | ").toStdString();
    EXPECT_FALSE(BoxWith(s, QStringLiteral("이전 판매가 저장되었습니다")).text.isEmpty())
        << s.Texts().join(" | ").toStdString();
  }
  EXPECT_EQ(PosChits(kReturns), 1) << "the start wrote the POS copy";
  EXPECT_EQ(goDbPos.OpenRecordset("SELECT RccChtNo FROM OrvReceiptCancel WHERE RccChtNo=" + firstReturn).RecordCount(), 1)
      << "the cancellation went with the POS copy";
  ASSERT_NO_FATAL_FAILURE(ReturnAgainAfterTheCancellation(firstReturn));
  EXPECT_EQ(Requests("B1").size(), 1);
  EXPECT_EQ(Requests("B2").size(), 1) << "never cancelled twice";
  EXPECT_EQ(ReturnChits("1=1"), 1);
  EXPECT_EQ(ReturnChits("PctSss5=1"), 1) << "the mark on the first return only";
  EXPECT_EQ(MoneyRows("PmoHab<0"), 1) << "one −row";
  EXPECT_TRUE(orv::chit::CardMoney().isEmpty());
  EXPECT_EQ(KeptFiles(), 0);
}

// A database the login of this version never made the receipts' cancellations on (the table
// dropped): the return that cancels the receipt is saved all the same, its cancellation kept by
// the other database, and the chit returned again names it; online the main database's, with
// its chit, stands for a POS database without the table.
TEST_P(ReceiptReturnTest, AReturnIsSavedWhereADatabaseLacksTheCancellationsTable) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  int n = 0;
  for (const bool onPos : {false, true}) {
    SCOPED_TRACE(onPos ? "missing on the POS database" : "missing on the main database");
    ++n;
    orv::db::Connection &missing = onPos ? goDbPos : goDbMain;
    orv::db::Connection &kept = onPos ? goDbMain : goDbPos;
    const QString receipt = QString::number(40000000 + 2 * n - 1), cancel = QString::number(40000000 + 2 * n);
    ASSERT_NO_FATAL_FAILURE(SellWithReceipt());
    missing.Execute("Drop Table OrvReceiptCancel");
    const QSet<int> before = Chits(kReturns);
    {
      dialogs::Script s;
      CancelOnTheReturn(s);
      ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    }
    ASSERT_EQ(Requests("B2").size(), n);
    const QString firstReturn = NewChit(before, kReturns);
    ASSERT_NE(firstReturn, "0");
    EXPECT_EQ(kept.OpenRecordset("SELECT RccChtNo FROM OrvReceiptCancel WHERE RccChtNo=" + firstReturn).RecordCount(),
              1);
    ASSERT_NO_FATAL_FAILURE(ReturnAgainAfterTheCancellation(firstReturn));
    EXPECT_EQ(Requests("B2").size(), n) << "never cancelled twice";
    EXPECT_EQ(MoneyRows("PmoHab<0"), n) << "one −row a sale";
    // The login makes the table again.
    Crash();
    QStringList shown;
    ASSERT_NO_FATAL_FAILURE(RestartReadingTheForm(false, &shown));
    EXPECT_TRUE(missing.TableExists(QStringLiteral("OrvReceiptCancel")));
  }
}

// Two tills on one main database number their chits each on its own: a money row of another
// till (POS 11) with this chit's day and number, stored first, holds another customer's receipt
// (49999999). This till's return names, fills in and cancels its own sale's receipt only, and
// the other till's row stays as it was.
TEST_P(ReceiptReturnTest, AReturnNamesAndCancelsItsOwnTillsReceipt) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  ASSERT_NO_FATAL_FAILURE(SellWithReceipt());
  const QString table = "PanMoney" + Yymm(), mine = " WHERE " + orvtest::ChitWhere("Pmo", chitNo_, giSetPosNo);
  for (const QString &sql :
       {"CREATE TEMP TABLE MineRow AS SELECT * FROM " + table + mine,
        QStringLiteral("CREATE TEMP TABLE OtherTill AS SELECT * FROM MineRow"),
        QStringLiteral("UPDATE OtherTill SET PmoPosNo=11, PmoNo=PmoNo+100, PmoCmitNo='49999999', PmoHab=PmoHab+1000"),
        "DELETE FROM " + table + mine, "INSERT INTO " + table + " SELECT * FROM OtherTill",
        "INSERT INTO " + table + " SELECT * FROM MineRow", QStringLiteral("DROP TABLE OtherTill"),
        QStringLiteral("DROP TABLE MineRow")})
    goDbMain.Execute(sql);
  // The chit's rows by day and number alone give the other till's receipt first.
  ASSERT_EQ(goDbMain
                .OpenRecordset("SELECT PmoCmitNo FROM " + table + " WHERE " + orvtest::ChitWhere("Pmo", chitNo_, 0) +
                               " And PmoHab>0")
                .Field(0)
                .toString()
                .trimmed(),
            "49999999");
  QString label, number, amount;
  dialogs::Script s;
  s.OnForm("frmMoneyChk", [&](QWidget &w) {
    auto &f = static_cast<frmMoneyChk &>(w);
    QApplication::setActiveWindow(&f);
    number = f.txtiNo->text();
    amount = f.txtiGum->text();
    Press(&f, Qt::Key_F1);
    if (f.isVisible()) static_cast<QDialog &>(f).reject();
  });
  ReadCardBox(s, &boxes_);
  ReturnTheChit(s, [&](frmCash &w) {
    label = w.ReceiptLbl->text();
    Press(&w, Qt::Key_M);
  });
  EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  EXPECT_TRUE(label.contains("40000001") && label.contains(FmtAmt(due_, 0)) && !label.contains("49999999"))
      << label.toStdString();
  EXPECT_EQ(number, "40000001");
  EXPECT_EQ(ValCur(amount), orv::Currency::FromRaw(-due_.raw()));
  ASSERT_EQ(Requests("B2").size(), 1);
  EXPECT_TRUE(Requests("B2")[0].contains("40000001") && !Requests("B2")[0].contains("49999999"))
      << Requests("B2")[0].toStdString();
  EXPECT_EQ(ReturnChits("PctSss5=1"), 1);
  EXPECT_EQ(MoneyRows("PmoPosNo=11 And PmoCmitNo='49999999' And PmoHab>0"), 1);
  EXPECT_EQ(MoneyRows("PmoHab<0"), 1);
  EXPECT_EQ(MoneyRows("PmoHab=" + Minus() + " And PmoPosNo=" + QString::number(giSetPosNo) + " And PmoChtNo<>0"), 1);
  EXPECT_EQ(KeptFiles(), 0);
}

// Another till (POS 11) returned a sale of its own whose receipt had this sale's number, amount
// and day, and its link names that sale, of the same chit number. This till's return of its own
// sale names its receipt as issued, not cancelled, and M cancels it: one B2, one −row of this
// till, the return's link naming this sale.
TEST_P(ReceiptReturnTest, AnotherTillsCancellationOfAnAlikeReceiptIsNotThisChits) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  ASSERT_NO_FATAL_FAILURE(SellWithReceipt());
  const QString chits = "PanChit" + Yymm();
  const QString date =
      NzStr(goDbMain.OpenRecordset("SELECT PctDate FROM " + chits + " WHERE " + orvtest::ChitWhere("Pct", chitNo_, giSetPosNo))
                .Field("PctDate"))
          .trimmed();
  orv::db::Recordset receipt =
      goDbMain.OpenRecordset("SELECT PmoCmitDate FROM PanMoney" + Yymm() + " WHERE PmoCmitNo='40000001'");
  ASSERT_FALSE(receipt.Eof());
  const QString receiptDate = NzStr(receipt.Field("PmoCmitDate")).trimmed();
  for (const QString &sql :
       {"CREATE TEMP TABLE OtherReturn AS SELECT * FROM " + chits + " WHERE " +
            orvtest::ChitWhere("Pct", chitNo_, giSetPosNo),
        QStringLiteral("UPDATE OtherReturn SET PctPosNo=11, PctChtNo=990001, PctHab=-PctHab"),
        "INSERT INTO " + chits + " SELECT * FROM OtherReturn", QStringLiteral("DROP TABLE OtherReturn")})
    goDbMain.Execute(sql);
  orv::QueryBound(goDbMain,
                  "INSERT INTO OrvReceiptCancel(RccPosNo, RccDate, RccChtNo, RccCmitNo, RccCmitDate, RccCancelsNo, "
                  "RccCancelsDate, RccGum, RccOwner, RccSaleDate, RccSaleNo, RccSalePos) "
                  "VALUES(11, ?, 990001, '49999998', ?, '40000001', ?, ?, ?, ?, ?, 11)",
                  {date, receiptDate, receiptDate, BindCur(due_), date + "-" + chitNo_, date, chitNo_.toInt()});
  QString label;
  dialogs::Script s;
  SendReceipt(s);
  ReturnTheChit(s, [&](frmCash &w) {
    label = w.ReceiptLbl->text();
    Press(&w, Qt::Key_M);
  });
  EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  EXPECT_TRUE(label.contains("40000001") && label.contains(QStringLiteral("M: 취소")) &&
              !label.contains(QStringLiteral("취소됨")))
      << label.toStdString();
  ASSERT_EQ(Requests("B2").size(), 1);
  EXPECT_TRUE(Requests("B2")[0].contains("40000001")) << Requests("B2")[0].toStdString();
  EXPECT_EQ(ReturnChits("PctSss5=1 And PctPosNo=" + QString::number(giSetPosNo)), 1);
  EXPECT_EQ(MoneyRows("PmoHab<0 And PmoPosNo=" + QString::number(giSetPosNo)), 1);
  for (orv::db::Connection *c : {&goDbMain, &goDbPos})
    EXPECT_EQ(c->OpenRecordset("SELECT RccChtNo FROM OrvReceiptCancel WHERE RccPosNo=" + QString::number(giSetPosNo) +
                               " And RccSaleNo=" + chitNo_ + " And RccSalePos=" + QString::number(giSetPosNo))
                  .RecordCount(),
              1);
  EXPECT_EQ(KeptFiles(), 0);
}

// The main database without the receipts' cancellations (a login could not make it there): the
// return that cancels the receipt with M (one B2) is cut after its main commit, before its POS
// copy, and killed. An offline start names the cancellation as possibly saved; the online start
// writes the POS copy with the link the kept cancellation gives (the receipt and the return), so
// the chit returned again is refused by that return: no second B2, one −row.
TEST_P(ReceiptReturnTest, ACutReturnOnAMainWithoutTheCancellationsTableKeepsItsLink) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  ASSERT_NO_FATAL_FAILURE(SellWithReceipt());
  goDbMain.Execute("Drop Table OrvReceiptCancel");
  const QSet<int> before = Chits(kReturns);
  const QMap<QString, QByteArray> at = KeptAtCut("pos-commit", [this](dialogs::Script &s) { CancelOnTheReturn(s); });
  ASSERT_EQ(Requests("B2").size(), 1);
  const QString firstReturn = NewChit(before, kReturns);
  ASSERT_NE(firstReturn, "0") << "the main half is saved";
  Crash();
  ASSERT_NO_FATAL_FAILURE(PutKeptBack(at));
  {
    QStringList shown;
    ASSERT_NO_FATAL_FAILURE(RestartReadingTheForm(true, &shown));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("40000002")) << shown[0].toStdString();
  }
  Crash();
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    QStringList shown;
    ReadForm(s, &shown);
    ASSERT_NO_FATAL_FAILURE(Restart(false));
    EXPECT_TRUE(shown.isEmpty()) << shown.join(" | ").toStdString();
  }
  EXPECT_EQ(PosChits(kReturns), 1) << "the start wrote the POS copy";
  EXPECT_EQ(goDbPos.OpenRecordset("SELECT RccChtNo FROM OrvReceiptCancel WHERE RccCancelsNo='40000001' And RccChtNo=" +
                                  firstReturn)
                .RecordCount(),
            1)
      << "its link with it";
  ASSERT_NO_FATAL_FAILURE(ReturnAgainAfterTheCancellation(firstReturn));
  EXPECT_EQ(Requests("B2").size(), 1) << "never cancelled twice";
  EXPECT_EQ(MoneyRows("PmoHab<0"), 1) << "one −row";
  EXPECT_TRUE(orv::chit::CardMoney().isEmpty());
  EXPECT_EQ(KeptFiles(), 0);
}

// The receipt form's request ends in its destructor, as the card form's does: a step that
// throws there goes to the day's log and the sale goes on, saved with its receipt.
TEST_P(ReceiptReturnTest, TheReceiptRequestsEndLetsNothingOut) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  ASSERT_NO_FATAL_FAILURE(RingOne());
  CardRequestRecord::SetEndHook([](const char *step) {
    if (QByteArray(step) == "end") throw std::runtime_error("disk full");
  });
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    PayWithReceipt(s);
    EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  CardRequestRecord::SetEndHook({});
  EXPECT_TRUE(LogText().contains(QStringLiteral("카드요청 끝내기"))) << LogText().right(2000).toStdString();
  EXPECT_EQ(Requests("B1").size(), 1);
  EXPECT_EQ(MoneyRows("PmoCmitNo='40000001' And PmoChtNo<>0"), 1);
}

// A sale with M saved online, killed between the main and the POS commit: an offline start
// cannot see the main database and names the receipt as possibly saved, never offering it to
// the sale rung again; the next online start finds its row and drops it without a word.
TEST_P(ReceiptReturnTest, AReceiptSavedOnlineIsMaybeSavedAtAnOfflineStart) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  ASSERT_NO_FATAL_FAILURE(RingOne());
  const QMap<QString, QByteArray> at =
      KeptAtCut("pos-commit", [this](dialogs::Script &s) { PayWithReceipt(s); });
  ASSERT_EQ(at.size(), 1);
  Crash();
  ASSERT_NO_FATAL_FAILURE(PutKeptBack(at));
  {
    QStringList shown;
    ASSERT_NO_FATAL_FAILURE(RestartReadingTheForm(true, &shown));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("저장되었을 수 있는"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains("40000001")) << shown[0].toStdString();
  }
  ASSERT_EQ(Kept(CardMoneyKind::CashReceipt).size(), 1);
  EXPECT_EQ(Kept(CardMoneyKind::CashReceipt)[0].state, CardMoneyState::Saving);
  ASSERT_NO_FATAL_FAILURE(RingOne());
  {
    dialogs::Script s;
    s.OnForm("frmMoneyChk", [](QWidget &w) { static_cast<QDialog &>(w).reject(); });
    s.OnForm("frmCash", [](QWidget &w) {
      QApplication::processEvents();
      Press(&w, Qt::Key_M);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    Press(main_, Qt::Key_Return);
    EXPECT_TRUE(s.Texts().isEmpty()) << "not offered: " << s.Texts().join(" | ").toStdString();
  }
  Crash();
  ASSERT_NO_FATAL_FAILURE(StartNamingNothing());
  EXPECT_EQ(KeptFiles(), 0);
  EXPECT_EQ(MoneyRows("PmoCmitNo='40000001'"), 1);
  EXPECT_EQ(Requests("B1").size(), 1);
}

// A 7777 receipt's row written online and the run killed before its record went (the record
// as the kill leaves it: stamped with the row's save): an offline start names it as possibly
// saved and the next 7777 writes no second row; the online start finds the row and drops it.
TEST_P(ReceiptReturnTest, A7777RowWrittenOnlineIsMaybeSavedAtAnOfflineStart) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  {
    dialogs::Script s;
    s.OnForm("frmMoneyChk", [](QWidget &w) {
      auto &f = static_cast<frmMoneyChk &>(w);
      QApplication::setActiveWindow(&f);
      f.txtiGum->setFocus();
      f.txtiGum->selectAll();
      QTest::keyClicks(f.txtiGum, "5000");
      Press(&f, Qt::Key_F1);
      if (f.isVisible()) static_cast<QDialog &>(f).reject();
    });
    Type(QStringLiteral("7777"));
    Press(main_, Qt::Key_Return);
  }
  ASSERT_EQ(MoneyRows("PmoCmitNo='40000001' And PmoHab=5000"), 1);
  ASSERT_EQ(KeptFiles(), 0);
  CardMoneyRec left;
  left.kind = CardMoneyKind::CashReceipt;
  left.state = CardMoneyState::Saving;
  left.owner = QStringLiteral("alone");
  left.card.CmitNo = QStringLiteral("40000001");
  left.card.CmitDate = goDbMain.OpenRecordset("SELECT PmoCmitDate FROM PanMoney" + Yymm()).Field(0).toString();
  left.card.Gum = orv::Currency::Won(5000);
  left.wrkDate = left.savingDate = orv::clock::Now().toString("yyyyMMdd");
  ASSERT_TRUE(orv::chit::WriteCardMoney(left).isEmpty());
  Crash();
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    QStringList shown;
    ReadForm(s, &shown);
    ASSERT_NO_FATAL_FAILURE(Restart(true));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("저장되었을 수 있는")) && shown[0].contains("40000001"))
        << shown[0].toStdString();
    s.OnForm("frmMoneyChk", [](QWidget &w) { static_cast<QDialog &>(w).reject(); });
    ShowAtTheCodeCell();
    Type(QStringLiteral("7777"));
    Press(main_, Qt::Key_Return);
  }
  EXPECT_EQ(KeptFiles(), 1) << "neither written nor dropped offline";
  Crash();
  ASSERT_NO_FATAL_FAILURE(StartNamingNothing());
  EXPECT_EQ(KeptFiles(), 0);
  EXPECT_EQ(MoneyRows("PmoCmitNo='40000001'"), 1) << "one row of the receipt";
  EXPECT_EQ(Requests("B1").size(), 1);
}

// A sale's receipt saved (40000001 at 900), and two receipt requests in doubt (900, the network
// issued 40000002; 1,800, issued 40000003). At the start F3 settles them as typed: a number
// another record or a money row holds, with its day, is refused in words whatever the amount,
// the request kept as it was and nothing written to the card log; the right number is kept.
// A keep the folder and the POS database both refuse is said as a failure, never as kept.
class ReceiptNumberHeldTest : public ReceiptDoubtTest {};

TEST_P(ReceiptNumberHeldTest, ANumberHeldElsewhereIsRefusedAtAnyAmount) {
  ASSERT_NO_FATAL_FAILURE(Begin("ok\nnonumber\nnonumber\n"));
  ASSERT_NO_FATAL_FAILURE(SellWithReceipt());
  const orv::Currency one = due_;
  for (int items : {1, 2}) {
    ASSERT_NO_FATAL_FAILURE(RingOne());
    if (items == 2) {
      Ring();  // on the next line
      due_ = ValCur(main_->lblHabGum->text());
      ASSERT_EQ(due_, orv::Currency::FromRaw(2 * one.raw()));
    }
    {
      dialogs::Script s;
      s.ExpectAllUsed(false);
      PayWithReceipt(s);
    }
    ASSERT_EQ(giCashSaved, 0);
    Crash();
    QStringList shown;
    ASSERT_NO_FATAL_FAILURE(RestartReadingTheForm(false, &shown));
  }
  ASSERT_EQ(Kept(CardMoneyKind::ReceiptRequest).size(), 2);
  Crash();
  const QString today = orv::clock::Now().toString("yyyyMMdd");
  const QString first = QStringLiteral("금액 : ") + FmtAmt(one, 0), second = QStringLiteral("금액 : 1,800");
  const struct {
    QString record, number;
    QString refusal;  // the holder the box names; empty: kept
  } steps[] = {
      {first, "40000002", {}},
      {second, "40000002", QStringLiteral("보관된 기록: 현금영수증 승인번호 : 40000002")},
      {second, "40000001", QStringLiteral("기록된 현금영수증")},
      {second, "40000003", {}},
  };
  dialogs::Script s;
  for (const auto &step : steps) s.Input("1").Input(step.number).Input(today);
  QStringList texts;
  s.OnForm("frmKeptCard", [&](QWidget &w) {
    auto &f = static_cast<orv::checkout::frmKeptCard &>(w);
    QApplication::setActiveWindow(&f);
    for (const auto &step : steps) {
      SCOPED_TRACE(step.number.toStdString());
      const qsizetype shown = s.Log().size();
      if (&step == &steps[3]) {
        // The last keep: neither the folder nor the POS database takes it.
        BlockKeptFolder();
        goDbPos.Execute("Drop Table OrvCardMoney");  // the start made it
        goDbPos.Execute("Create View OrvCardMoney As Select 1 As CmyId");
      }
      ASSERT_TRUE(f.ChooseRecord(step.record) && f.cmdSettle->isEnabled()) << f.Text().toStdString();
      Press(&f, Qt::Key_F3);
      QStringList boxes;
      for (qsizetype i = shown; i < s.Log().size(); ++i)
        if (s.Log()[i].kind == dialogs::Kind::MessageBox) boxes << s.Log()[i].text;
      texts << boxes.join(" | ");
      ASSERT_FALSE(boxes.isEmpty());
      if (!step.refusal.isEmpty()) {
        EXPECT_TRUE(boxes.last().contains(QStringLiteral("다른 기록에 있어")) && boxes.last().contains(step.refusal) &&
                    boxes.last().contains(QStringLiteral("요청은 그대로 보관됩니다")))
            << boxes.last().toStdString();
        EXPECT_TRUE(f.Text().contains(second) && f.Text().contains(QStringLiteral("현금영수증 발행 요청시각")))
            << "the request kept: " << f.Text().toStdString();
      } else if (&step == &steps[3]) {
        EXPECT_TRUE(boxes.join(" ").contains(QStringLiteral("현금영수증을 파일에 보관하지 못했습니다")));
        EXPECT_FALSE(boxes.join(" ").contains(QStringLiteral("보관했습니다"))) << boxes.join(" | ").toStdString();
      } else {
        EXPECT_TRUE(boxes.last().contains(QStringLiteral("발행된 영수증으로 보관했습니다"))) << boxes.last().toStdString();
      }
    }
    if (f.isVisible()) Press(&f, Qt::Key_Return);
  });
  ASSERT_NO_FATAL_FAILURE(Restart(false));
  goDbPos.Execute("Drop View OrvCardMoney");
  ASSERT_NO_FATAL_FAILURE(FreeKeptFolder());
  EXPECT_EQ(s.Remaining(), 0) << texts.join(" || ").toStdString();
  // Settled twice, refused twice: the refusals are no settles.
  const QStringList settled = SettleRows();
  ASSERT_EQ(settled.size(), 2) << settled.join(" | ").toStdString();
  EXPECT_TRUE(settled[0].contains("40000002") && settled[1].contains("40000003")) << settled.join(" | ").toStdString();
  EXPECT_EQ(MoneyRows("PmoCmitNo='40000001'"), 1);
  EXPECT_EQ(MoneyRows("PmoCmitNo='40000002'"), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, ReceiptNumberHeldTest,
                         ::testing::Values(Setup::Online, Setup::OnServer), SetupName);
INSTANTIATE_TEST_SUITE_P(Engines, ReceiptReturnTest,
                         ::testing::Values(Setup::Online, Setup::OnServer), SetupName);
INSTANTIATE_TEST_SUITE_P(Engines, ReceiptCancelDoubtTest,
                         ::testing::Values(Setup::Online, Setup::OnServer), SetupName);

// Two tills on one main: POS 11 offline and POS 1 online each sell 900 with a receipt in the same
// minute, both slips carrying one number; POS 11's day goes to the main database under the next.
class TwoTillsReceiptTest : public saletest::TwoTillsOf<ReceiptReturnTest> {
 protected:
  void TearDown() override {
    TwoTillsOf::TearDown();
    orv::clock::Reset();
  }
  // A database's money rows (till, chit, number, amount), the receipt cancellations' links
  // (the return's till and the returned sale's till and number, the receipt) and the return
  // chits' tills; chits names its table of chits.
  static QStringList Rows(orv::db::Connection &c, const QString &chits) {
    QStringList out;
    for (orv::db::Recordset rs = c.OpenRecordset("SELECT PmoPosNo, PmoChtNo, PmoCmitNo, PmoHab FROM PanMoney" +
                                                 Yymm() + " ORDER BY PmoCmitNo");
         !rs.Eof(); rs.MoveNext())
      out << QString("money %1:%2 %3 %4")
                 .arg(rs.Field("PmoPosNo").toInt())
                 .arg(rs.Field("PmoChtNo").toInt())
                 .arg(NzStr(rs.Field("PmoCmitNo")).trimmed())
                 .arg(NzCur(rs.Field("PmoHab")).ToPlainText());
    for (orv::db::Recordset rs = c.OpenRecordset(
             "SELECT RccPosNo, RccSalePos, RccSaleNo, RccCancelsNo FROM OrvReceiptCancel ORDER BY RccChtNo");
         !rs.Eof(); rs.MoveNext())
      out << QString("cancel %1 of %2:%3 %4")
                 .arg(rs.Field("RccPosNo").toInt())
                 .arg(rs.Field("RccSalePos").toInt())
                 .arg(rs.Field("RccSaleNo").toInt())
                 .arg(NzStr(rs.Field("RccCancelsNo")).trimmed());
    for (orv::db::Recordset rs =
             c.OpenRecordset("SELECT PctPosNo FROM " + chits + Yymm() + " WHERE " + kReturns + " ORDER BY PctChtNo");
         !rs.Eof(); rs.MoveNext())
      out << "return " + rs.Field("PctPosNo").toString();
    for (orv::db::Recordset rs = c.OpenRecordset(
             "SELECT RofPosNo, RofSalePos, RofSaleNo, RofCmitNo FROM OrvReturnOf ORDER BY RofChtNo");
         !rs.Eof(); rs.MoveNext())
      out << QString("link %1 of %2:%3%4")
                 .arg(rs.Field("RofPosNo").toInt())
                 .arg(rs.Field("RofSalePos").toInt())
                 .arg(rs.Field("RofSaleNo").toInt())
                 .arg(NzStr(rs.Field("RofCmitNo")).trimmed().isEmpty() ? QString() : QStringLiteral(" card"));
    return out;
  }
};

// On POS 11, Del of its slip's number and M on the return: the one B2 names POS 11's receipt
// (40000001), never POS 1's (40000002), and the return and its link are POS 11's, naming the
// number the main database gave its sale, there and in POS 11's copy; POS 1 keeps its receipt.
// Del again: the screen names the receipt as cancelled by that return and M sends nothing.
TEST_P(TwoTillsReceiptTest, AReturnOnTheSlipsTillCancelsThatTillsReceiptOnly) {
  orv::clock::SetFixed(QDateTime(QDate::currentDate(), QTime(15, 47, 20)));
  ASSERT_NO_FATAL_FAILURE(MakeSecondTill());
  ASSERT_NO_FATAL_FAILURE(AtTill(11, true));
  ASSERT_NO_FATAL_FAILURE(SellWithReceipt());
  const QString slip = chitNo_;
  ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
  ASSERT_NO_FATAL_FAILURE(SellWithReceipt());
  ASSERT_EQ(chitNo_, slip) << "one number on both slips";
  const int sentAs = slip.toInt() + 1;
  ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
  ASSERT_EQ(MainChits(11, sentAs), 1) << "POS 11's sale went in under the next free number";
  ASSERT_EQ(Requests("B1").size(), 2);

  const QSet<int> before = Chits(kReturns);
  {
    dialogs::Script s;
    saletest::TakeThisTillsSale(s);  // the number names POS 1's sale too
    CancelOnTheReturn(s);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  ASSERT_EQ(Requests("B2").size(), 1);
  EXPECT_TRUE(Requests("B2")[0].contains("40000001")) << Requests("B2")[0].toStdString();
  EXPECT_FALSE(Requests("B2")[0].contains("40000002")) << Requests("B2")[0].toStdString();
  const QString firstReturn = NewChit(before, kReturns);
  ASSERT_NE(firstReturn, "0");
  const QStringList onMain = {QString("money 11:%1 40000001 900").arg(sentAs),
                              QString("money 1:%1 40000002 900").arg(slip),
                              QString("money 11:%1 40000003 -900").arg(firstReturn),
                              QString("cancel 11 of 11:%1 40000001").arg(sentAs), "return 11",
                              QString("link 11 of 11:%1").arg(sentAs)};
  EXPECT_EQ(Rows(goDbMain, "PanChit").join(" | ").toStdString(), onMain.join(" | ").toStdString());
  // POS 11's copies: its offline sale's money row as it was sent, the return's links and chit.
  const QStringList onEleven = {QString("money 11:%1 40000001 900").arg(slip),
                                QString("cancel 11 of 11:%1 40000001").arg(sentAs), "return 11",
                                QString("link 11 of 11:%1").arg(sentAs)};
  EXPECT_EQ(Rows(goDbPos, "PanChitT").join(" | ").toStdString(), onEleven.join(" | ").toStdString());

  ASSERT_NO_FATAL_FAILURE(ReturnAgainAfterTheCancellation(firstReturn));
  EXPECT_EQ(Requests("B1").size(), 2);
  EXPECT_EQ(Requests("B2").size(), 1) << "never cancelled twice";
  EXPECT_EQ(Chits(kReturns).size(), 1) << "the mark on the first return only";
  EXPECT_EQ(MainChits(11, firstReturn.toInt()), 1);
  EXPECT_EQ(this->CardSaleTest::Chits("PctHab=-900"), 1);
  EXPECT_EQ(this->CardSaleTest::Chits("PctHab=-900 And PctPosNo<>11"), 0) << "POS 1 returned nothing";
  EXPECT_EQ(Rows(goDbMain, "PanChit").join(" | ").toStdString(), onMain.join(" | ").toStdString()) << "no second −row or link";
  EXPECT_EQ(Rows(goDbPos, "PanChitT").join(" | ").toStdString(), onEleven.join(" | ").toStdString());
  EXPECT_EQ(PosChits("PctHab=-900 And PctPosNo=11"), 1) << "the one return copied on POS 11";

  ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
  EXPECT_EQ(Rows(goDbPos, "PanChitT").join(" | ").toStdString(), "") << "POS 1's copies hold no money row or link";
  EXPECT_EQ(PosChits("PctHab=-900"), 0);

  // Offline the slip's number reads POS 11's own sale, whose receipt's cancellation names the
  // number the main gave it: the receipt is named cancelled by that return and not sent again.
  ASSERT_NO_FATAL_FAILURE(AtTill(11, true));
  ASSERT_NO_FATAL_FAILURE(ReturnAgainAfterTheCancellation(firstReturn));
  EXPECT_EQ(Requests("B2").size(), 1) << "never cancelled offline either";
}

// POS 1 returns POS 11's receipted sale (예 to the question of another till's chit, M, F1: one
// B2): the cancellation's link names the sale's till, 11, not the till that returned it. On POS 11
// Del of its own slip then names the receipt as cancelled by POS 1's return, and M sends nothing.
TEST_P(TwoTillsReceiptTest, AnotherTillsReturnOfTheSaleNamesItsReceiptCancelled) {
  orv::clock::SetFixed(QDateTime(QDate::currentDate(), QTime(15, 47, 20)));
  ASSERT_NO_FATAL_FAILURE(MakeSecondTill());
  ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
  ASSERT_NO_FATAL_FAILURE(SellWithReceipt());
  const QString sale = chitNo_;
  ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
  const QSet<int> before = Chits(kReturns);
  {
    dialogs::Script s;
    s.Yes();  // the sale is POS 11's
    CancelOnTheReturn(s);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  ASSERT_EQ(Requests("B2").size(), 1);
  const QString firstReturn = NewChit(before, kReturns);
  ASSERT_NE(firstReturn, "0");
  const QString link = QString("cancel 1 of 11:%1 40000001").arg(sale);
  EXPECT_TRUE(Rows(goDbMain, "PanChit").contains(link)) << Rows(goDbMain, "PanChit").join(" | ").toStdString();
  EXPECT_TRUE(Rows(goDbPos, "PanChitT").contains(link)) << Rows(goDbPos, "PanChitT").join(" | ").toStdString();

  ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
  ASSERT_NO_FATAL_FAILURE(ReturnAgainAfterTheCancellation(firstReturn));
  EXPECT_EQ(Requests("B2").size(), 1) << "never cancelled twice";
  EXPECT_EQ(MoneyRows("PmoHab<0"), 1) << "one −row";
  EXPECT_EQ(this->CardSaleTest::Chits("PctHab<0 And PctSss5=1"), 1) << "the mark on POS 1's return only";
}

// POS 11 sells online, cash and with a receipt; offline it returns both (M: the B2 names the
// receipt), and POS 1 online returns both again (예 to the question of another till's chit; the
// receipt left issued there). No till could know. POS 11's online start sends its returns all the
// same and says so, after the notice of its scanner port that cannot open (the Enter meant for the
// notice closes no box of money): one box naming each sale, both returns, their tills and amounts,
// a line of the day's log each; the closing lists both sales before its screen opens.
TEST_P(TwoTillsReceiptTest, ASaleReturnedOnTwoTillsThatCouldNotKnowIsToldAtTheSendAndTheClosing) {
  ASSERT_NO_FATAL_FAILURE(MakeSecondTill());
  ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
  ASSERT_NO_FATAL_FAILURE(RingOne());
  {
    const QSet<int> before = Chits("1=1");
    dialogs::Script s;
    PayInCashByKeys(s);
    giCashSaved = 0;
    Press(main_, Qt::Key_Return);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    chitNo_ = NewChit(before, "1=1");
  }
  const QString cash = chitNo_;
  ASSERT_NO_FATAL_FAILURE(SellWithReceipt());
  const QString receipted = chitNo_;
  ASSERT_NE(cash, "0");

  const int returns = this->CardSaleTest::Chits("PctHab<0");  // the demo's
  ASSERT_NO_FATAL_FAILURE(AtTill(11, true));
  // The day's log from the start on: the send writes its line before the sale screen opens.
  orv::settings_store::SaveSetting("giSetLog", "1");
  // POS 11's next start finds its scanner port gone.
  const struct NoScannerDevice {
    NoScannerDevice() { qputenv("ORVPOS_COM7", "/nonexistent/ttyScan"); }
    ~NoScannerDevice() { qunsetenv("ORVPOS_COM7"); }
  } noScanner;
  orv::settings_store::SaveSetting("gsSetScan", "9600,N,8,1");
  orv::settings_store::SaveSetting("giSetScanPort", "7");
  for (const QString &sale : {cash, receipted}) {
    chitNo_ = sale;
    dialogs::Script s;
    if (sale == receipted)
      CancelOnTheReturn(s);
    else
      ReturnTheChit(s, [](frmCash &w) { Press(&w, Qt::Key_Return); });
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  ASSERT_EQ(Requests("B2").size(), 1);
  EXPECT_TRUE(Requests("B2")[0].contains("40000001")) << "the receipt the POS copy keeps";

  ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
  for (const QString &sale : {cash, receipted}) {
    chitNo_ = sale;
    dialogs::Script s;
    s.Yes();  // the sale is POS 11's
    if (sale == receipted) s.No();  // the receipt left issued
    ReturnTheChit(s, [](frmCash &w) { Press(&w, Qt::Key_Return); });
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  EXPECT_EQ(this->CardSaleTest::Chits("PctHab<0"), returns + 2) << "POS 1's returns";

  dialogs::Script start;
  start.ExpectAllUsed(false);
  ASSERT_NO_FATAL_FAILURE(AtTill(11, false, true));
  const QStringList told = start.Texts().filter(QStringLiteral("판매보다 많이 반품"));
  ASSERT_EQ(told.size(), 1) << start.Texts().join(" | ").toStdString();
  const QString notice = QStringLiteral("포트열기실패"), money = QStringLiteral("반품 확인");
  QStringList titles;
  for (const dialogs::Shown &b : start.Log())
    if (b.title == notice || b.title == money) titles << b.title;
  EXPECT_EQ(titles.join(" > ").toStdString(), (notice + " > " + money).toStdString())
      << start.Texts().join(" | ").toStdString();
  EXPECT_EQ(this->CardSaleTest::Chits("PctHab<0"), returns + 4) << "both returns written";
  EXPECT_EQ(goDbMain.OpenRecordset("SELECT RofChtNo FROM OrvReturnOf").RecordCount(), 4);
  // Each sale with its two returns: both tills, both amounts.
  const auto returnsOf = [](const QString &sale, int till) {
    return goDbMain.OpenRecordset(QString("SELECT RofChtNo FROM OrvReturnOf WHERE RofSaleNo=%1 AND RofPosNo=%2")
                                      .arg(sale)
                                      .arg(till))
        .Field("RofChtNo")
        .toString();
  };
  for (const QString &sale : {cash, receipted}) {
    EXPECT_TRUE(told[0].contains(QStringLiteral("판매 전표 ") + sale + QStringLiteral(" (포스 11)")))
        << told[0].toStdString();
    // This till's offline return by its slip's number, the main's beside it where the send moved it.
    for (const int till : {11, 1}) {
      const QString tail = " (포스 " + QString::number(till) + QStringLiteral(")  반품금액 -") + FmtAmt(due_, 0);
      EXPECT_TRUE(told[0].contains(QStringLiteral("반품 전표 ") + returnsOf(sale, till) + tail) ||
                  (till == 11 && told[0].contains(QStringLiteral(" (메인 ") + returnsOf(sale, till) + QLatin1Char(')') + tail)))
          << till << ": " << told[0].toStdString();
    }
  }
  EXPECT_EQ(LogText().count(QStringLiteral("이미 반품된 판매의 반품 전송")), 2) << LogText().toStdString();

  // The closing lists them before its screen, on either till.
  for (const int till : {11, 1}) {
    if (till == 1) {
      ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
    }
    dialogs::Script s;
    s.ExpectAllUsed(false);
    bool opened = false;
    s.OnForm("frmTerminate", [&](QWidget &w) {
      opened = true;
      static_cast<QDialog &>(w).reject();
    });
    main_->cmdTerMinate->click();
    EXPECT_TRUE(opened);
    const QStringList listed = s.Texts().filter(QStringLiteral("영업마감 전에 확인하세요. 오늘 판매보다"));
    ASSERT_EQ(listed.size(), 1) << till << ": " << s.Texts().join(" | ").toStdString();
    for (const QString &sale : {cash, receipted})
      EXPECT_TRUE(listed[0].contains(QStringLiteral("판매 전표 ") + sale + QStringLiteral(" (포스 11)")))
          << listed[0].toStdString();
  }
}

// POS 11 sells with a receipt online and returns the sale offline, cancelling the receipt (M,
// F1: a B2); POS 1, online, returns it again before POS 11 sent its return (예 to the question of
// another till's chit, M, F1): the network refuses its B2 as already cancelled, and with nothing
// of this till's nor a doubt of that receipt behind that answer (a card's kept cancellation and
// another sale's doubt of a card under the receipt's number are neither) it is not POS 1's
// cancellation: nothing is booked, no return saved, and the box says the sale may have been
// returned on a till not yet sent, and closes the receipt form. POS 11's online start then sends
// its return, and no sale was returned twice.
TEST_P(TwoTillsReceiptTest, AnAlreadyCancelledReceiptNothingOfTheSaleExplainsIsNotThisReturns) {
  ASSERT_NO_FATAL_FAILURE(MakeSecondTill());
  ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
  ASSERT_NO_FATAL_FAILURE(SellWithReceipt());
  const QString sale = chitNo_;
  ASSERT_NO_FATAL_FAILURE(AtTill(11, true));
  orv::settings_store::SaveSetting("giSetLog", "1");  // the send's line is written at the start
  {
    dialogs::Script s;
    CancelOnTheReturn(s);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
  const qsizetype returns = Chits("PctHab<0 And PctPosNo=1").size();
  // Each network numbers on its own: a card's kept cancellation on POS 1 and another sale's doubt
  // of a card, of the approval number the receipt also has, say nothing of the receipt.
  {
    orv::db::Recordset rs = goDbMain.OpenRecordset("SELECT PmoCmitNo, PmoCmitDate, PmoDate FROM PanMoney" + Yymm() +
                                                   " WHERE PmoPosNo=11 AND PmoChtNo=" + sale + " AND PmoHab>0");
    ASSERT_FALSE(rs.Eof());
    const QString receipt = NzStr(rs.Field("PmoCmitNo")).trimmed(), day = NzStr(rs.Field("PmoDate")).trimmed();
    CardMoneyRec card;
    card.kind = CardMoneyKind::Request;
    card.place = orv::chit::CardPlace::Return;
    card.cancelRequest = card.refundRequest = true;
    card.card.Gum = orv::Currency::Won(-900);
    card.cancelsNo = receipt;
    card.cancelsDate = NzStr(rs.Field("PmoCmitDate")).trimmed();
    card.wrkDate = day;
    card.givenAt = orv::clock::Now();
    ASSERT_TRUE(orv::chit::WriteCardMoney(card).isEmpty());
    orv::ExecBound(goDbMain,
                   "INSERT INTO OrvReturnDoubt(RdbSaleDate, RdbSaleNo, RdbSalePos, RdbPosNo, RdbCancelsNo, RdbGivenGum, "
                   "RdbDate, RdbTime, RdbEndDate, RdbEndTime) VALUES(?, 990001, 11, 11, ?, 900, ?, '101500', ?, '101600')",
                   {day, receipt, day, day});
  }
  {
    chitNo_ = sale;
    dialogs::Script s;
    s.ExpectAllUsed(false);
    s.Yes();  // the sale is POS 11's
    bool formStayed = true;
    s.OnForm("frmMoneyChk", [&formStayed](QWidget &w) {
      auto &f = static_cast<frmMoneyChk &>(w);
      QApplication::setActiveWindow(&f);
      Press(&f, Qt::Key_F1);
      formStayed = f.isVisible();
      if (f.isVisible()) static_cast<QDialog &>(f).reject();
    });
    ReadCardBox(s, &boxes_);
    ReturnTheChit(s, [](frmCash &w) { Press(&w, Qt::Key_M); });
    EXPECT_EQ(giCashSaved, 0) << s.Texts().join(" | ").toStdString();
    const dialogs::Shown told = BoxWith(s, QStringLiteral("이미 취소된 거래"));
    EXPECT_TRUE(told.text.contains(QStringLiteral("다른 포스에서 반품하고 아직")) &&
                told.text.contains(QStringLiteral("반품도 저장하지 않습니다")))
        << s.Texts().join(" | ").toStdString();
    EXPECT_FALSE(formStayed) << "nothing is left to send from the form its box closes";
  }
  ASSERT_EQ(Requests("B2").size(), 2) << "sent, and refused as cancelled";
  EXPECT_EQ(Chits("PctHab<0 And PctPosNo=1").size(), returns) << "no return saved";
  EXPECT_EQ(goDbMain.OpenRecordset("SELECT RccChtNo FROM OrvReceiptCancel WHERE RccPosNo=1").RecordCount(), 0);

  dialogs::Script start;
  start.ExpectAllUsed(false);
  AnswerKeptForm(start, nullptr);  // the other sale's doubt, named at every start
  ASSERT_NO_FATAL_FAILURE(AtTill(11, false, true));
  EXPECT_TRUE(start.Texts().filter(QStringLiteral("판매보다 많이 반품")).isEmpty()) << start.Texts().join(" | ").toStdString();
  EXPECT_EQ(goDbMain.OpenRecordset("SELECT RccChtNo FROM OrvReceiptCancel WHERE RccPosNo=11").RecordCount(), 1)
      << "POS 11's return sent with its cancellation";
}

INSTANTIATE_TEST_SUITE_P(Engines, TwoTillsReceiptTest, ::testing::Values(Setup::Online, Setup::OnServer),
                         SetupName);

// Two tills on one main sell 900 each with a receipt, POS 1 first. Each till's return of its own
// sale (Del, Enter, Enter, M) opens "현금영수증" with that sale's receipt: its number, date and
// amount, the identity and the kind shut. Whatever the cashier types or pastes there (the other
// sale's number and date, another amount, an identity, the business kind), F1 sends the
// cancellation of the returned sale's receipt alone, and the return books that one. POS 11
// returns first, then POS 1: each receipt is cancelled once, by its own sale's return.
class ReturnReceiptFixedTest : public saletest::TwoTillsOf<ReceiptReturnTest> {
 protected:
  // A receipt's cancellation as the network got it.
  struct SentCancel {
    QString kind, amount, id, date, number;
  };
  // KICC's B2 by place; SMARTRO's 21xx 02 by field.
  QList<SentCancel> ReceiptCancels() const {
    QList<SentCancel> out;
    for (const QString &line : agent_->Requests()) {
      const QStringList f = line.split(QStringLiteral(" | "));
      if (van_ != 5) {
        if (f.value(0) == QLatin1String("POST B2"))
          out << SentCancel{f.value(1), f.value(2), f.value(3).trimmed(), f.value(4).trimmed(), f.value(5).trimmed()};
        continue;
      }
      QMap<QString, QString> field;
      for (const QString &x : f) field.insert(x.section('=', 0, 0), x.section('=', 1));
      if (field.value("2") == QLatin1String("02") && field.value("1").startsWith(QLatin1String("21")))
        out << SentCancel{field.value("6"), field.value("3"), field.value("68"), field.value("13"), field.value("12")};
    }
    return out;
  }
  void Walk() {
    ASSERT_NO_FATAL_FAILURE(MakeSecondTill());
    struct Sold {
      int till = 0;
      QString chit, receipt, date;
    };
    QList<Sold> sales;
    for (const int till : {1, 11}) {
      ASSERT_NO_FATAL_FAILURE(AtTill(till, false));
      ASSERT_NO_FATAL_FAILURE(SellWithReceipt());
      orv::db::Recordset rs = goDbMain.OpenRecordset(
          QString("SELECT PmoCmitNo, PmoCmitDate FROM PanMoney%1 WHERE PmoHab>0 AND PmoPosNo=%2 AND PmoChtNo=%3")
              .arg(Yymm())
              .arg(till)
              .arg(chitNo_));
      ASSERT_FALSE(rs.Eof());
      sales << Sold{till, chitNo_, NzStr(rs.Field(0)).trimmed(), NzStr(rs.Field(1)).trimmed()};
    }
    ASSERT_NE(sales[0].receipt, sales[1].receipt);
    for (const int i : {1, 0}) {
      const Sold &own = sales[i], &other = sales[1 - i];
      SCOPED_TRACE("POS " + std::to_string(own.till));
      ASSERT_NO_FATAL_FAILURE(AtTill(own.till, false));
      chitNo_ = own.chit;
      const qsizetype before = ReceiptCancels().size();
      QStringList open, shown;
      dialogs::Script s;
      s.ExpectAllUsed(false);
      saletest::TakeThisTillsSale(s);  // where the number names both tills' sales
      s.OnForm("frmMoneyChk", [&](QWidget &w) {
        auto &f = static_cast<frmMoneyChk &>(w);
        QApplication::setActiveWindow(&f);
        for (QWidget *b : {static_cast<QWidget *>(f.txtiCard), static_cast<QWidget *>(f.txtiGum),
                           static_cast<QWidget *>(f.txtiNo), static_cast<QWidget *>(f.txtiDate),
                           static_cast<QWidget *>(f.chkSaup)})
          if (b->isEnabled()) open << b->objectName();
        shown = QStringList{f.txtiGum->text(), f.txtiNo->text(), f.txtiDate->text()};
        // Typed, the keys land in no box; pasted, the boxes are put back before the request.
        QTest::keyClicks(f.txtiNo, other.receipt);
        f.txtiNo->setText(other.receipt);
        f.txtiDate->setText(other.date);
        f.txtiGum->setText("-1,750");
        f.txtiCard->setText("01012345678");
        Press(&f, Qt::Key_F2);  // 사업자
        Press(&f, Qt::Key_F1);
        if (f.isVisible()) static_cast<QDialog &>(f).reject();
      });
      ReadCardBox(s, &boxes_);
      ReturnTheChit(s, [](frmCash &w) { Press(&w, Qt::Key_M); });
      EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
      EXPECT_TRUE(open.isEmpty()) << open.join(", ").toStdString();
      ASSERT_EQ(shown.size(), 3);
      EXPECT_EQ(ValCur(shown[0]), orv::Currency::FromRaw(-due_.raw()));
      EXPECT_EQ(shown[1], own.receipt);
      EXPECT_EQ(shown[2], own.date);
      const QList<SentCancel> sent = ReceiptCancels();
      ASSERT_EQ(sent.size(), before + 1);
      const SentCancel &c = sent.last();
      EXPECT_EQ(c.number, own.receipt);
      EXPECT_TRUE(!c.date.isEmpty() && own.date.endsWith(c.date)) << c.date.toStdString();
      EXPECT_EQ(c.amount, due_.ToPlainText());
      EXPECT_EQ(c.kind, van_ == 5 ? "03" : "00") << "the consumer's receipt, as issued";
      EXPECT_TRUE(c.id.isEmpty()) << c.id.toStdString();
      // Booked as what went: the return names its own sale's receipt, and the other stays issued.
      const QString cancels = "SELECT RccChtNo FROM OrvReceiptCancel WHERE RccCancelsNo='%1'";
      EXPECT_EQ(goDbMain
                    .OpenRecordset(QString(cancels + " AND RccSalePos=%2 AND RccSaleNo=%3")
                                       .arg(own.receipt)
                                       .arg(own.till)
                                       .arg(own.chit))
                    .RecordCount(),
                1);
      if (i == 1) {
        EXPECT_EQ(goDbMain.OpenRecordset(cancels.arg(other.receipt)).RecordCount(), 0);
      }
    }
    const QList<SentCancel> sent = ReceiptCancels();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].number, sales[1].receipt);
    EXPECT_EQ(sent[1].number, sales[0].receipt);
    EXPECT_EQ(MoneyRows("PmoHab<0"), 2) << "one −row a sale";
    EXPECT_EQ(goDbMain.OpenRecordset("SELECT RccChtNo FROM OrvReceiptCancel").RecordCount(), 2);
  }
};

TEST_P(ReturnReceiptFixedTest, OnKiccTheFormSendsOnlyTheReturnedReceipt) { Walk(); }

TEST_P(ReturnReceiptFixedTest, OnSmartroTheFormSendsOnlyTheReturnedReceipt) {
  ASSERT_NO_FATAL_FAILURE(SwitchAgentToSmartro());
  Walk();
}

INSTANTIATE_TEST_SUITE_P(Engines, ReturnReceiptFixedTest, ::testing::Values(Setup::Online, Setup::OnServer),
                         SetupName);

// The chit recalled for a return decides what it gives back of the sale's receipt, not the key
// that recalled it. POS 1 sells 900 and POS 11 1,800, each with its receipt. POS 11 takes its sale
// back by F12, 8888 and the chit, F12, Enter: the payment screen names the receipt and M opens the
// form fixed to it, so whatever is pasted there F1 cancels that receipt in full, once; the return
// links its sale and OrvReceiptCancel names it. Del of the same chit is then refused by that
// return. POS 1's Del of its own sale cancels its own receipt: each receipt is cancelled once, at
// what was issued.
class ReturnReceiptRoadTest : public ReturnReceiptFixedTest {
 protected:
  // A sale of items 900s with its receipt issued by M and saved: its chit, receipt and date.
  struct Sold {
    int till = 0;
    QString chit, receipt, date;
    orv::Currency due;
  };
  void SellReceipted(int items, Sold *sold) {
    ASSERT_NO_FATAL_FAILURE(RingOne());
    for (int i = 1; i < items; ++i) Ring();
    due_ = ValCur(main_->lblHabGum->text());
    const QSet<int> before = Chits("PctSss5 = 1");
    dialogs::Script s;
    PayWithReceipt(s);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    chitNo_ = NewChit(before, "PctSss5 = 1");
    ASSERT_NE(chitNo_, "0") << "no new chit";
    orv::db::Recordset rs = goDbMain.OpenRecordset(
        QString("SELECT PmoCmitNo, PmoCmitDate FROM PanMoney%1 WHERE PmoHab>0 AND PmoPosNo=%2 AND PmoChtNo=%3")
            .arg(Yymm())
            .arg(giSetPosNo)
            .arg(chitNo_));
    ASSERT_FALSE(rs.Eof());
    *sold = Sold{giSetPosNo, chitNo_, NzStr(rs.Field(0)).trimmed(), NzStr(rs.Field(1)).trimmed(), due_};
  }
  // The receipt form: the amount it offers read into offered, F1 sends it, the network's box read.
  void SendReadingAmount(dialogs::Script &s, QString *offered) {
    s.OnForm("frmMoneyChk", [offered](QWidget &w) {
      auto &f = static_cast<frmMoneyChk &>(w);
      QApplication::setActiveWindow(&f);
      *offered = f.txtiGum->text();
      Press(&f, Qt::Key_F1);
      if (f.isVisible()) static_cast<QDialog &>(f).reject();
    });
    ReadCardBox(s, &boxes_);
  }
  // The card form charges at once, months 00.
  static void ChargeInOnePayment(dialogs::Script &s) {
    s.OnForm("frmCardChk", [](QWidget &w) {
      auto &card = static_cast<frmCardChk &>(w);
      card.txtiHalbu->setText("00");
      card.StartFromMonths();
    });
  }
  // F12, 8888, the chit (this till's sale where its number names two tills'), Enter, F12: its lines
  // back on the grid as a return; Enter opens the payment screen, where atScreen runs.
  void ReturnBy8888(dialogs::Script &s, const Sold &sale, const std::function<void(frmCash &)> &atScreen) {
    saletest::TakeThisTillsSale(s);
    s.OnForm("frmCash", [atScreen](QWidget &w) {
      QApplication::processEvents();
      atScreen(static_cast<frmCash &>(w));
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    ASSERT_NO_FATAL_FAILURE(ShowAtTheCodeCell());
    Press(main_, Qt::Key_F12);
    Type(QStringLiteral("8888"));
    Press(main_, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), main_->txtChtNo);
    Type(sale.chit);
    Press(main_, Qt::Key_Return);
    Press(main_, Qt::Key_F12);
    ASSERT_EQ(ValCur(main_->lblHabGum->text()), orv::Currency::FromRaw(-sale.due.raw())) << "the sale's lines taken back";
    giCashSaved = 0;
    Press(main_, Qt::Key_Return);
  }
  // The receipt form as the cashier finds it (the boxes open, what they show), then another
  // receipt's number and date pasted and F1.
  void SendFixedForm(dialogs::Script &s, const Sold &other, QStringList *open, QStringList *shown) {
    s.OnForm("frmMoneyChk", [=](QWidget &w) {
      auto &f = static_cast<frmMoneyChk &>(w);
      QApplication::setActiveWindow(&f);
      for (QWidget *b : {static_cast<QWidget *>(f.txtiGum), static_cast<QWidget *>(f.txtiNo),
                         static_cast<QWidget *>(f.txtiDate)})
        if (b->isEnabled()) *open << b->objectName();
      *shown = QStringList{f.txtiGum->text(), f.txtiNo->text(), f.txtiDate->text()};
      f.txtiNo->setText(other.receipt);
      f.txtiDate->setText(other.date);
      Press(&f, Qt::Key_F1);
      if (f.isVisible()) static_cast<QDialog &>(f).reject();
    });
    ReadCardBox(s, &boxes_);
  }
  // The receipt cancellations the network got for a receipt, and their amount.
  int CancelsOf(const QString &receipt, orv::Currency *amount = nullptr) const {
    int n = 0;
    orv::Currency sum;
    for (const SentCancel &c : ReceiptCancels())
      if (c.number == receipt) {
        ++n;
        sum = orv::Currency::FromRaw(sum.raw() + ValCur(c.amount).raw());
      }
    if (amount) *amount = sum;
    return n;
  }
  int CancelLinks(const Sold &sale) {
    return goDbMain
        .OpenRecordset(QString("SELECT RccChtNo FROM OrvReceiptCancel WHERE RccCancelsNo='%1' AND RccSalePos=%2 "
                               "AND RccSaleNo=%3")
                           .arg(sale.receipt)
                           .arg(sale.till)
                           .arg(sale.chit))
        .RecordCount();
  }
  int ReturnLinks(const Sold &sale) {
    return goDbMain
        .OpenRecordset(QString("SELECT RofChtNo FROM OrvReturnOf WHERE RofSalePos=%1 AND RofSaleNo=%2")
                           .arg(sale.till)
                           .arg(sale.chit))
        .RecordCount();
  }

  void Walk() {
    ASSERT_NO_FATAL_FAILURE(MakeSecondTill());
    Sold one, eleven;
    ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
    ASSERT_NO_FATAL_FAILURE(SellReceipted(1, &one));
    ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
    ASSERT_NO_FATAL_FAILURE(SellReceipted(2, &eleven));
    ASSERT_NE(one.receipt, eleven.receipt);

    // POS 11: F12 and 8888.
    const QSet<int> before = Chits(kReturns);
    {
      QString label;
      QStringList open, shown;
      dialogs::Script s;
      s.ExpectAllUsed(false);
      SendFixedForm(s, one, &open, &shown);
      ASSERT_NO_FATAL_FAILURE(ReturnBy8888(s, eleven, [&](frmCash &w) {
        label = w.ReceiptLbl->isVisible() ? w.ReceiptLbl->text() : QString();
        Press(&w, Qt::Key_M);
      }));
      EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
      EXPECT_TRUE(label.contains(eleven.receipt) && label.contains(FmtAmt(eleven.due, 0)) &&
                  label.contains(QStringLiteral("M: 취소")))
          << label.toStdString();
      EXPECT_TRUE(open.isEmpty()) << open.join(", ").toStdString();
      ASSERT_EQ(shown.size(), 3);
      EXPECT_EQ(ValCur(shown[0]), orv::Currency::FromRaw(-eleven.due.raw()));
      EXPECT_EQ(shown[1], eleven.receipt);
      EXPECT_EQ(shown[2], eleven.date);
    }
    orv::Currency cancelled;
    EXPECT_EQ(CancelsOf(eleven.receipt, &cancelled), 1);
    EXPECT_EQ(cancelled, eleven.due);
    EXPECT_EQ(CancelsOf(one.receipt), 0) << "the pasted receipt is not this return's";
    EXPECT_EQ(CancelLinks(eleven), 1);
    EXPECT_EQ(ReturnLinks(eleven), 1);
    const QString firstReturn = NewChit(before, kReturns);
    ASSERT_NE(firstReturn, "0") << "the return carries the receipt mark";
    EXPECT_EQ(MainChits(11, firstReturn.toInt()), 1);

    // Del of that chit afterwards is refused by that return, and sends nothing.
    chitNo_ = eleven.chit;
    ASSERT_NO_FATAL_FAILURE(ReturnAgainAfterTheCancellation(firstReturn));

    // POS 1: Del of its own sale cancels its own receipt, at what was issued.
    ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
    chitNo_ = one.chit;
    {
      QString label;
      QStringList open, shown;
      dialogs::Script s;
      s.ExpectAllUsed(false);
      saletest::TakeThisTillsSale(s);
      SendFixedForm(s, eleven, &open, &shown);
      ReturnTheChit(s, [&](frmCash &w) {
        label = w.ReceiptLbl->text();
        Press(&w, Qt::Key_M);
      });
      EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
      EXPECT_TRUE(label.contains(one.receipt) && label.contains(FmtAmt(one.due, 0))) << label.toStdString();
      ASSERT_EQ(shown.size(), 3);
      EXPECT_EQ(shown[1], one.receipt);
    }
    EXPECT_EQ(CancelsOf(one.receipt, &cancelled), 1);
    EXPECT_EQ(cancelled, one.due);
    EXPECT_EQ(CancelsOf(eleven.receipt), 1) << "never cancelled twice";
    EXPECT_EQ(CancelLinks(one), 1);
    EXPECT_EQ(goDbMain.OpenRecordset("SELECT RccChtNo FROM OrvReceiptCancel").RecordCount(), 2);
    EXPECT_EQ(MoneyRows("PmoHab<0"), 2) << "one −row a sale";
    EXPECT_EQ(Holds(), 0);
  }
  int Holds() { return goDbMain.OpenRecordset("SELECT RhdPosNo FROM OrvReturnHold").RecordCount(); }
};

TEST_P(ReturnReceiptRoadTest, OnKiccF12And8888CancelTheRecalledSalesReceiptAsDelDoes) { Walk(); }

TEST_P(ReturnReceiptRoadTest, OnSmartroF12And8888CancelTheRecalledSalesReceiptAsDelDoes) {
  ASSERT_NO_FATAL_FAILURE(SwitchAgentToSmartro());
  Walk();
}

INSTANTIATE_TEST_SUITE_P(Engines, ReturnReceiptRoadTest, ::testing::Values(Setup::Online, Setup::OnServer),
                         SetupName);

// F12, 8888, the receipted chit, Enter, F2, Enter, Enter: the save without the receipt's
// cancellation asks first, naming it, as Del's does. 아니요 saves the return with the receipt left
// issued and nothing sent; 예 opens M's form fixed to that receipt and F1 cancels it with the return.
// Online, offline and on the server.
class ReturnBy8888ReceiptTest : public ReturnReceiptRoadTest {};

TEST_P(ReturnBy8888ReceiptTest, ASaveThatLeavesTheReceiptIssuedAsksFirst) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "예" : "아니요");
    Sold sale;
    ASSERT_NO_FATAL_FAILURE(SellReceipted(1, &sale));
    const int sent = int(Requests("B2").size());
    const QString kind = cancel ? QStringLiteral("PctHab<0 And PctSss5=1") : QStringLiteral("PctHab<0 And PctSss5=0");
    const QSet<int> before = Chits(kind);
    QString shownNo;
    dialogs::Script s;
    s.ExpectAllUsed(false);
    if (cancel) {
      s.Yes();
      s.OnForm("frmMoneyChk", [&shownNo](QWidget &w) {
        auto &f = static_cast<frmMoneyChk &>(w);
        QApplication::setActiveWindow(&f);
        shownNo = f.txtiNo->isEnabled() ? QString() : f.txtiNo->text();
        Press(&f, Qt::Key_F1);
        if (f.isVisible()) static_cast<QDialog &>(f).reject();
      });
      ReadCardBox(s, &boxes_);
    } else {
      s.No();
    }
    ASSERT_NO_FATAL_FAILURE(ReturnBy8888(s, sale, [](frmCash &w) {
      Press(&w, Qt::Key_F2);
      Press(&w, Qt::Key_Return);
      Press(&w, Qt::Key_Return);
    }));
    EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    const dialogs::Shown asked = BoxWith(s, QStringLiteral("취소하지 않았습니다"));
    EXPECT_TRUE(asked.text.contains(sale.receipt) && asked.text.contains(QStringLiteral("발행된 채로 남습니다")))
        << s.Texts().join(" | ").toStdString();
    const QStringList b2 = Requests("B2");
    ASSERT_EQ(b2.size(), sent + (cancel ? 1 : 0));
    if (cancel) {
      EXPECT_TRUE(b2.last().contains(sale.receipt)) << b2.last().toStdString();
      EXPECT_EQ(shownNo, sale.receipt) << "the form fixed to the sale's receipt";
    }
    EXPECT_NE(NewChit(before, kind), "0") << "one return, with the receipt mark only when it cancelled the receipt";
    EXPECT_EQ(KeptFiles(), 0);
  }
  EXPECT_TRUE(LogText().contains(QStringLiteral("현금영수증을 취소하지 않고 반품 저장")));
}

INSTANTIATE_TEST_SUITE_P(Engines, ReturnBy8888ReceiptTest,
                         ::testing::Values(Setup::Online, Setup::Offline, Setup::OnServer), SetupName);


// The card panel's road: 6000, the sale's approval typed in the panel's box, Enter recalls its
// lines and Enter opens the return's payment screen. POS 1 and POS 11 each sell two 900s, 1,300 by
// card and the rest in cash with its receipt issued by M. On POS 11 the screen names its sale's
// receipt and M opens the form fixed to it: whatever is pasted there, F1 sends that receipt's
// cancellation alone, at what was issued; Esc on the card form leaves the return unsaved, and the
// screen opened again by Enter names the receipt cancelled, waiting for this return, and M says so
// and sends nothing; the save then gives the card part back by the card's cancellation; the return
// links its sale and OrvReceiptCancel names it. On POS 1, F3 (whose card
// cancellation saves at once) and Enter (기 록) without M ask first, naming its receipt, as Del's
// road does: Esc goes back with nothing sent, 아니요 leaves the receipt issued and the card part
// goes back to the card.
class ReturnBy6000ReceiptTest : public ReturnReceiptRoadTest {
 protected:
  // The card box clicked and 1,300 typed, M: the receipt form offers the cash part, F1 issues it
  // and the save charges the card. F3 would charge and save before M could issue the receipt.
  void SellSplitReceipted(Sold *sold, QString *approval) {
    ASSERT_NO_FATAL_FAILURE(RingOne());
    Ring();
    due_ = ValCur(main_->lblHabGum->text());
    const QString chits = QString("SELECT PctDate, PctChtNo, PctCmitNo, PctCard, PctMoney FROM PanChit%1 WHERE "
                                  "PctPosNo=%2 AND PctSss5=1 AND PctCard>0")
                              .arg(Yymm())
                              .arg(giSetPosNo);
    const QSet<int> before = saletest::ChitNumbers(goDbMain, chits);
    QString offered;
    dialogs::Script s;
    s.ExpectAllUsed(false);
    SendReadingAmount(s, &offered);
    ChargeInOnePayment(s);
    s.OnForm("frmCash", [](QWidget &w) {
      auto &f = static_cast<frmCash &>(w);
      QApplication::processEvents();
      const QPoint at = f.txtCard->mapTo(&f, f.txtCard->rect().center());
      QTest::mousePress(f.windowHandle(), Qt::LeftButton, {}, at);
      QApplication::processEvents();
      QTest::mouseRelease(f.windowHandle(), Qt::LeftButton, {}, at);
      QApplication::processEvents();
      ASSERT_EQ(QApplication::focusWidget(), f.txtCard);
      QTest::keyClicks(f.txtCard, QStringLiteral("1300"));
      Press(&f, Qt::Key_M);
      if (f.isVisible()) static_cast<QDialog &>(f).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    giCashSaved = 0;
    Press(main_, Qt::Key_Return);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(ValCur(offered), orv::Currency::Won(500)) << "the receipt offered the cash part";
    orv::db::Recordset rs = saletest::NewChitRow(goDbMain, chits, before);
    ASSERT_FALSE(rs.Eof()) << "no split sale with its receipt";
    EXPECT_EQ(NzCur(rs.Field("PctCard")), orv::Currency::Won(1300));
    EXPECT_EQ(NzCur(rs.Field("PctMoney")), orv::Currency::Won(500));
    chitNo_ = QString::number(rs.Field("PctChtNo").toInt());
    *approval = NzStr(rs.Field("PctCmitNo")).trimmed();
    ASSERT_FALSE(approval->isEmpty());
    orv::db::Recordset money = goDbMain.OpenRecordset("SELECT PmoCmitNo, PmoCmitDate, PmoHab FROM PanMoney" + Yymm() +
                                                      " WHERE PmoHab>0 AND " +
                                                      orvtest::ChitWhere("Pmo", chitNo_, giSetPosNo));
    ASSERT_FALSE(money.Eof());
    EXPECT_EQ(NzCur(money.Field("PmoHab")), orv::Currency::Won(500));
    *sold = Sold{giSetPosNo, chitNo_, NzStr(money.Field(0)).trimmed(), NzStr(money.Field(1)).trimmed(),
                 orv::Currency::Won(500)};
  }
  // 6000, the approval in the card panel's box, Enter: the sale's lines back as a return; Enter
  // opens the payment screen, where atScreen runs.
  void ReturnBy6000(dialogs::Script &s, const QString &approval, const std::function<void(frmCash &)> &atScreen) {
    s.OnForm("frmCash", [atScreen](QWidget &w) {
      QApplication::processEvents();
      atScreen(static_cast<frmCash &>(w));
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    ASSERT_NO_FATAL_FAILURE(ShowAtTheCodeCell());
    Type(QStringLiteral("6000"));
    Press(main_, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), main_->txtCommitNo);
    Type(approval);
    Press(main_, Qt::Key_Return);
    ASSERT_EQ(main_->lblHabGum->text(), QStringLiteral("-1,800")) << "the sale's lines taken back";
    giCashSaved = 0;
    Press(main_, Qt::Key_Return);
  }
  // The card cancellations the network got for an approval: KICC's D4, SMARTRO's 2101 01.
  int CardCancelsOf(const QString &approval) const {
    int n = 0;
    for (const QString &line : agent_->Requests()) {
      const QStringList f = line.split(QStringLiteral(" | "));
      if (van_ != 5)
        n += f.value(0) == QLatin1String("POST D4") && f.value(5).trimmed() == approval;
      else
        n += f.contains(QStringLiteral("1=2101")) && f.contains(QStringLiteral("2=01")) &&
             f.contains(QStringLiteral("12=") + approval);
    }
    return n;
  }
  void Walk() {
    ASSERT_NO_FATAL_FAILURE(MakeSecondTill());
    Sold one, eleven;
    QString oneCard, elevenCard;
    ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
    ASSERT_NO_FATAL_FAILURE(SellSplitReceipted(&one, &oneCard));
    ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
    ASSERT_NO_FATAL_FAILURE(SellSplitReceipted(&eleven, &elevenCard));
    ASSERT_NE(one.receipt, eleven.receipt);
    const qsizetype sent = agent_->Requests().size();

    // POS 11: 6000 and M; Esc on the card form, Enter and M again.
    {
      SCOPED_TRACE("POS 11, M");
      const QSet<int> before = Chits(kReturns);
      QStringList labels;
      QStringList open, shown;
      dialogs::Script s;
      s.ExpectAllUsed(false);
      int cardForms = 0;
      CancelFormsByKeys(s, {Qt::Key_Escape, Qt::Key_F2}, &cardForms);
      SendFixedForm(s, one, &open, &shown);
      ASSERT_NO_FATAL_FAILURE(ReturnBy6000(s, elevenCard, [&](frmCash &w) {
        labels << (w.ReceiptLbl->isVisible() ? w.ReceiptLbl->text() : QString());
        Press(&w, Qt::Key_M);
      }));
      ASSERT_EQ(cardForms, 1);
      EXPECT_EQ(giCashSaved, 0) << "the card form left, nothing saved";
      EXPECT_EQ(CancelsOf(eleven.receipt), 1);
      Press(main_, Qt::Key_Return);
      EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
      EXPECT_EQ(cardForms, 2);
      ASSERT_EQ(labels.size(), 2);
      EXPECT_TRUE(labels[0].contains(QStringLiteral("현금영수증 발행분")) && labels[0].contains(eleven.receipt) &&
                  labels[0].contains(FmtAmt(eleven.due, 0)) && labels[0].contains(QStringLiteral("M: 취소")))
          << labels[0].toStdString();
      // The cancellation went on the first screen and waits for this return: said, never sent again.
      EXPECT_TRUE(labels[1].contains(eleven.receipt) && labels[1].contains(QStringLiteral("취소됨")) &&
                  labels[1].contains(QStringLiteral("이 반품 저장 때 기록")) && !labels[1].contains(QStringLiteral("M: 취소")))
          << labels[1].toStdString();
      const dialogs::Shown told = BoxWith(s, QStringLiteral("이 반품에서 현금영수증을 이미 취소했습니다"));
      EXPECT_TRUE(told.text.contains(eleven.receipt) && told.text.contains(QStringLiteral("다시 취소하지 않습니다")))
          << s.Texts().join(" | ").toStdString();
      EXPECT_TRUE(open.isEmpty()) << open.join(", ").toStdString();
      ASSERT_EQ(shown.size(), 3);
      EXPECT_EQ(ValCur(shown[0]), orv::Currency::FromRaw(-eleven.due.raw()));
      EXPECT_EQ(shown[1], eleven.receipt);
      EXPECT_EQ(shown[2], eleven.date);
      orv::Currency cancelled;
      EXPECT_EQ(CancelsOf(eleven.receipt, &cancelled), 1);
      EXPECT_EQ(cancelled, eleven.due) << "the receipt's amount, not the return's";
      EXPECT_EQ(CancelsOf(one.receipt), 0) << "the pasted receipt is not this return's";
      EXPECT_EQ(CardCancelsOf(elevenCard), 1) << "the card part back to the card";
      EXPECT_EQ(CardCancelsOf(oneCard), 0);
      EXPECT_EQ(agent_->Requests().size(), sent + 2) << agent_->Requests().join("\n").toStdString();
      EXPECT_EQ(CancelLinks(eleven), 1);
      EXPECT_EQ(ReturnLinks(eleven), 1);
      const QString returnNo = NewChit(before, kReturns);
      ASSERT_NE(returnNo, "0") << "the return carries the receipt mark";
      EXPECT_EQ(MainChits(11, returnNo.toInt()), 1);
      orv::db::Recordset rs = goDbMain.OpenRecordset("SELECT PctCard, PctMoney FROM PanChit" + Yymm() + " WHERE " +
                                                     orvtest::ChitWhere("Pct", returnNo, 11));
      ASSERT_FALSE(rs.Eof());
      EXPECT_EQ(NzCur(rs.Field("PctCard")), orv::Currency::Won(-1300));
      EXPECT_EQ(NzCur(rs.Field("PctMoney")), orv::Currency::Won(-500));
    }

    // POS 1: 6000 and Enter without M.
    ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
    {
      SCOPED_TRACE("POS 1, Enter");
      const QString kept = QStringLiteral("PctHab<0 And PctSss5=0");
      const QSet<int> before = Chits(kept);
      QString label;
      dialogs::Script s;
      s.ExpectAllUsed(false);
      s.Cancel();  // F3's question: back to the screen
      s.No();
      CancelByF2(s);
      s.OnForm("frmMoneyChk", [](QWidget &w) {
        ADD_FAILURE() << "the receipt form opened";
        static_cast<QDialog &>(w).reject();
      });
      int askedAtF3 = 0;
      ASSERT_NO_FATAL_FAILURE(ReturnBy6000(s, oneCard, [&](frmCash &w) {
        label = w.ReceiptLbl->isVisible() ? w.ReceiptLbl->text() : QString();
        // The card key's cancellation would save the return at once: the question comes first.
        Press(&w, Qt::Key_F3);
        askedAtF3 = int(s.Texts().filter(QStringLiteral("이 반품에서 취소하지 않았습니다")).size());
        EXPECT_EQ(agent_->Requests().size(), sent + 2) << "Esc on F3's question sends nothing";
        EXPECT_TRUE(w.isVisible());
        Press(&w, Qt::Key_F2);
        Press(&w, Qt::Key_Return);
        Press(&w, Qt::Key_Return);
      }));
      EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
      EXPECT_EQ(askedAtF3, 1) << s.Texts().join(" | ").toStdString();
      EXPECT_TRUE(label.contains(one.receipt) && label.contains(QStringLiteral("M: 취소"))) << label.toStdString();
      const dialogs::Shown asked = BoxWith(s, QStringLiteral("반품하는 전표의 현금영수증을 이 반품에서 취소하지 않았습니다"));
      EXPECT_TRUE(asked.text.contains(one.receipt) && asked.text.contains(QStringLiteral("발행된 채로 남습니다")) &&
                  !asked.defaultSecond)
          << s.Texts().join(" | ").toStdString();
      EXPECT_EQ(agent_->Requests().size(), sent + 3) << "the card's cancellation alone";
      EXPECT_EQ(CardCancelsOf(oneCard), 1);
      EXPECT_EQ(CancelsOf(one.receipt), 0);
      EXPECT_EQ(CancelLinks(one), 0);
      EXPECT_EQ(ReturnLinks(one), 1);
      EXPECT_NE(NewChit(before, kept), "0") << "the return without the receipt mark";
    }
    EXPECT_EQ(goDbMain.OpenRecordset("SELECT RccChtNo FROM OrvReceiptCancel").RecordCount(), 1);
    EXPECT_EQ(Holds(), 0);
    EXPECT_EQ(KeptFiles(), 0);
    EXPECT_TRUE(LogText().contains(QStringLiteral("현금영수증을 취소하지 않고 반품 저장")));
  }
  // Del of a split sale: the payment screen starts the card's cancellation by itself, which
  // would save the return at once, so the receipt's question comes first. On POS 1 Esc goes
  // back and sends nothing, and M then cancels the receipt; on POS 11 예 does. Either way the
  // save that follows gives the card part back to the card before the return is booked.
  void WalkDel() {
    ASSERT_NO_FATAL_FAILURE(MakeSecondTill());
    for (const int till : {1, 11}) {
      SCOPED_TRACE("POS " + std::to_string(till));
      ASSERT_NO_FATAL_FAILURE(AtTill(till, false));
      Sold sold;
      QString card;
      ASSERT_NO_FATAL_FAILURE(SellSplitReceipted(&sold, &card));
      const qsizetype sent = agent_->Requests().size();
      const QSet<int> before = Chits(kReturns);
      dialogs::Script s;
      s.ExpectAllUsed(false);
      if (till == 1)
        s.Cancel();  // the question of the screen's own card road: back to the screen
      else
        s.Yes();
      CancelByF2(s);
      QStringList open, shown;
      SendFixedForm(s, sold, &open, &shown);
      int askedAtOpen = 0;
      qsizetype sentAtOpen = -1;
      ASSERT_NO_FATAL_FAILURE(ReturnTheChit(s, [&](frmCash &w) {
        askedAtOpen = int(s.Texts().filter(QStringLiteral("이 반품에서 취소하지 않았습니다")).size());
        sentAtOpen = agent_->Requests().size() - sent;
        if (w.isVisible()) Press(&w, Qt::Key_M);
      }));
      EXPECT_EQ(askedAtOpen, 1) << s.Texts().join(" | ").toStdString();
      if (till == 1) {
        EXPECT_EQ(sentAtOpen, 0) << "Esc on the question sends nothing";
      }
      EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
      EXPECT_TRUE(open.isEmpty()) << open.join(", ").toStdString();
      EXPECT_EQ(CancelsOf(sold.receipt), 1);
      EXPECT_EQ(CardCancelsOf(card), 1) << agent_->Requests().join("\n").toStdString();
      EXPECT_EQ(agent_->Requests().size(), sent + 2) << agent_->Requests().join("\n").toStdString();
      EXPECT_EQ(CancelLinks(sold), 1);
      EXPECT_EQ(ReturnLinks(sold), 1);
      const QString returnNo = NewChit(before, kReturns);
      ASSERT_NE(returnNo, "0");
      orv::db::Recordset rs = goDbMain.OpenRecordset("SELECT PctCard, PctMoney FROM PanChit" + Yymm() + " WHERE " +
                                                     orvtest::ChitWhere("Pct", returnNo, till));
      ASSERT_FALSE(rs.Eof());
      EXPECT_EQ(NzCur(rs.Field("PctCard")), orv::Currency::Won(-1300)) << "the card part back to the card";
      EXPECT_EQ(NzCur(rs.Field("PctMoney")), orv::Currency::Won(-500));
    }
    EXPECT_EQ(Holds(), 0);
    EXPECT_EQ(KeptFiles(), 0);
  }
};

TEST_P(ReturnBy6000ReceiptTest, OnKiccTheCardPanelsReturnCancelsOrAsksOfTheRecalledSalesReceipt) { Walk(); }

TEST_P(ReturnBy6000ReceiptTest, OnSmartroTheCardPanelsReturnCancelsOrAsksOfTheRecalledSalesReceipt) {
  ASSERT_NO_FATAL_FAILURE(SwitchAgentToSmartro());
  Walk();
}

TEST_P(ReturnBy6000ReceiptTest, OnKiccDelOfTheSplitSaleAsksOfItsReceiptBeforeTheCardGoesBack) { WalkDel(); }

TEST_P(ReturnBy6000ReceiptTest, OnSmartroDelOfTheSplitSaleAsksOfItsReceiptBeforeTheCardGoesBack) {
  ASSERT_NO_FATAL_FAILURE(SwitchAgentToSmartro());
  WalkDel();
}

INSTANTIATE_TEST_SUITE_P(Engines, ReturnBy6000ReceiptTest, ::testing::Values(Setup::Online, Setup::OnServer),
                         SetupName);

// What a return gives back is its chit's, whichever key recalled it: the card part to the card
// (one cancellation of that part, never more than the approval less what every till cancelled of
// it), the rest in cash, and of the sale's receipt the cash given back. POS 1 sells two 900s, 500
// in cash and 1,300 by card; the returns are made on POS 11 and POS 1 by 6000 (the approval) and
// by F12 + 8888 (the chit), with the keys a cashier uses for cash (F2, Enter, Enter).
class ReturnTendersTest : public ReturnBy6000ReceiptTest {
 protected:
  static inline const QString kBack = QStringLiteral("PctHab<0");
  // The card cancellations the network got for an approval, with their amounts in won.
  QList<int> CardCancelAmounts(const QString &approval) const {
    QList<int> out;
    for (const QString &line : agent_->Requests()) {
      const QStringList f = line.split(QStringLiteral(" | "));
      if (van_ != 5) {
        if (f.value(0) == QLatin1String("POST D4") && f.value(5).trimmed() == approval)
          out << f.value(2).trimmed().toInt();
        continue;
      }
      QMap<QString, QString> field;
      for (const QString &x : f) field.insert(x.section('=', 0, 0), x.section('=', 1));
      if (field.value("1") == QLatin1String("2101") && field.value("2") == QLatin1String("01") &&
          field.value("12") == approval)
        out << field.value("3").trimmed().toInt();
    }
    return out;
  }
  // The recall's keys: 6000 and the approval, or F12, 8888 and the chit (another till's taken by
  // the cashier's yes); then F10 takes off the last lines, off of them.
  void Recall(dialogs::Script &s, bool by6000, const CardChitSold &sold, int off) {
    s.OnForm("frmPanCardSeek", [this](QWidget &w) {
      // Two tills' sales under one number: the one of the till that sold it.
      auto &f = static_cast<frmPanCardSeek &>(w);
      if (giSetPosNo != 1) QTest::keyClick(f.vaSpread1->table(), Qt::Key_Down);
      QTest::keyClick(f.vaSpread1->table(), Qt::Key_Return);
    });
    ASSERT_NO_FATAL_FAILURE(ShowAtTheCodeCell());
    if (by6000) {
      Type(QStringLiteral("6000"));
      Press(main_, Qt::Key_Return);
      ASSERT_EQ(QApplication::focusWidget(), main_->txtCommitNo);
      Type(sold.approval);
    } else {
      Press(main_, Qt::Key_F12);
      Type(QStringLiteral("8888"));
      Press(main_, Qt::Key_Return);
      ASSERT_EQ(QApplication::focusWidget(), main_->txtChtNo);
      Type(sold.no);
    }
    Press(main_, Qt::Key_Return);
    if (!by6000) Press(main_, Qt::Key_F12);
    // A sale given back in part: the recall offers what is left alone, and says so.
    if (!s.Texts().filter(QStringLiteral("일부 반품되었습니다")).isEmpty()) return;
    ASSERT_EQ(ValCur(main_->lblHabGum->text()), orv::Currency::Won(-1800)) << "the sale's lines taken back";
    for (int i = 0; i < off; ++i) Press(main_, Qt::Key_F10);
  }
  // The payment screen opened by Enter, where atScreen runs; its card form answered with F2.
  void Pay(dialogs::Script &s, const std::function<void(frmCash &)> &atScreen) {
    CancelByF2(s);
    s.OnForm("frmCash", [atScreen](QWidget &w) {
      QApplication::processEvents();
      atScreen(static_cast<frmCash &>(w));
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    giCashSaved = 0;
    Press(main_, Qt::Key_Return);
  }
  // The return chit saved since before on the main database: its card and cash.
  struct Back {
    int card = 0, cash = 0, credit = 0, partner = 0;
  };
  Back SavedReturn(const QSet<int> &before) {
    const QString returnNo = NewChit(before, kBack);
    EXPECT_NE(returnNo, "0") << "one return saved";
    orv::db::Recordset rs =
        goDbMain.OpenRecordset("SELECT PctCard, PctMoney, PctOisang, PctTrsKey FROM PanChit" + Yymm() + " WHERE " +
                               orvtest::ChitWhere("Pct", returnNo, giSetPosNo));
    if (rs.Eof()) return {};
    auto won = [&](const char *f) { return int(NzCur(rs.Field(f)).RoundToInt()); };
    return {won("PctCard"), won("PctMoney"), won("PctOisang"), won("PctTrsKey")};
  }
  // A return by the cash keys: F2, Enter, Enter; the screen's card box and tender line read first.
  void ReturnByCashKeys(bool by6000, const CardChitSold &sold, int off, QString *cardBox, QString *line,
                        QStringList *texts = nullptr) {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    s.Yes();  // another till's chit taken by its number
    ASSERT_NO_FATAL_FAILURE(Recall(s, by6000, sold, off));
    Pay(s, [&](frmCash &w) {
      *cardBox = w.txtCard->isEnabled() ? QStringLiteral("open ") + w.txtCard->text() : w.txtCard->text();
      *line = w.ReturnTenderLbl->isVisible() ? w.ReturnTenderLbl->text() : QString();
      Press(&w, Qt::Key_F2);
      Press(&w, Qt::Key_Return);
      if (w.isVisible()) Press(&w, Qt::Key_Return);
    });
    EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    if (texts) *texts = s.Texts();
  }

  void WalkWhole() {
    ASSERT_NO_FATAL_FAILURE(MakeSecondTill());
    ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
    CardChitSold first, second;
    ASSERT_NO_FATAL_FAILURE(SellTwoByCard("500", &first));
    ASSERT_NO_FATAL_FAILURE(SellTwoByCard("500", &second));
    ASSERT_EQ(first.card, 1300);

    // POS 11: 6000 and the cash keys: the card part goes back to the card all the same.
    ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
    {
      SCOPED_TRACE("POS 11, 6000");
      const QSet<int> before = Chits(kBack);
      QString cardBox, line;
      ASSERT_NO_FATAL_FAILURE(ReturnByCashKeys(true, first, 0, &cardBox, &line));
      EXPECT_EQ(cardBox, QStringLiteral("-1,300")) << "the chit's card part, shut";
      EXPECT_TRUE(line.contains(QStringLiteral("카드취소 -1,300")) && line.contains(first.approval) &&
                  line.contains(QStringLiteral("-500")))
          << line.toStdString();
      EXPECT_EQ(CardCancelAmounts(first.approval), QList<int>{1300});
      const Back back = SavedReturn(before);
      EXPECT_EQ(back.card, -1300);
      EXPECT_EQ(back.cash, -500);
    }
    // POS 1: F12 + 8888 of its own second sale, the same keys.
    ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
    {
      SCOPED_TRACE("POS 1, 8888");
      const QSet<int> before = Chits(kBack);
      QString cardBox, line;
      ASSERT_NO_FATAL_FAILURE(ReturnByCashKeys(false, second, 0, &cardBox, &line));
      EXPECT_EQ(cardBox, QStringLiteral("-1,300"));
      EXPECT_EQ(CardCancelAmounts(second.approval), QList<int>{1300});
      const Back back = SavedReturn(before);
      EXPECT_EQ(back.card, -1300);
      EXPECT_EQ(back.cash, -500);
    }
    EXPECT_EQ(Holds(), 0);
    EXPECT_EQ(KeptFiles(), 0);
  }

  // A part return gives back to the card first, up to what every till left of it: the first 900
  // all to the card, then on the other till the last 900 as the card's last 400 and 500 in cash.
  void WalkParts() {
    ASSERT_NO_FATAL_FAILURE(MakeSecondTill());
    ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
    CardChitSold sold;
    ASSERT_NO_FATAL_FAILURE(SellTwoByCard("500", &sold));
    {
      SCOPED_TRACE("POS 1, one line by 8888");
      const QSet<int> before = Chits(kBack);
      QString cardBox, line;
      ASSERT_NO_FATAL_FAILURE(ReturnByCashKeys(false, sold, 1, &cardBox, &line));
      EXPECT_EQ(cardBox, QStringLiteral("-900"));
      const Back back = SavedReturn(before);
      EXPECT_EQ(back.card, -900);
      EXPECT_EQ(back.cash, 0);
    }
    ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
    {
      SCOPED_TRACE("POS 11, the other line by 6000");
      const QSet<int> before = Chits(kBack);
      QString cardBox, line;
      QStringList texts;
      ASSERT_NO_FATAL_FAILURE(ReturnByCashKeys(true, sold, 1, &cardBox, &line, &texts));
      EXPECT_EQ(cardBox, QStringLiteral("-400")) << texts.join(" | ").toStdString();
      EXPECT_TRUE(line.contains(QStringLiteral("900 이미 취소"))) << line.toStdString();
      const Back back = SavedReturn(before);
      EXPECT_EQ(back.card, -400);
      EXPECT_EQ(back.cash, -500);
    }
    EXPECT_EQ(CardCancelAmounts(sold.approval), (QList<int>{900, 400}));
    EXPECT_EQ(Holds(), 0);
    EXPECT_EQ(KeptFiles(), 0);
  }

  // A sale of two 900s on partner 1002's credit (500) and the card (1,300): each recall gives back
  // the card first, then the credit to the partner, never cash the sale was not paid in.
  void WalkCredit() {
    ASSERT_NO_FATAL_FAILURE(MakeSecondTill());
    ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
    ASSERT_NO_FATAL_FAILURE(ShowAtTheCodeCell());
    main_->txtTrsNo->setText(QStringLiteral("1002"));
    main_->txtTrsNo_LostFocus();
    CardChitSold sold;
    ASSERT_NO_FATAL_FAILURE(SellTwoByCard("500", &sold, Qt::Key_F5));
    ASSERT_EQ(sold.card, 1300);
    const int partner = int(NzCur(goDbMain.OpenRecordset("SELECT PctTrsKey FROM PanChit" + Yymm() + " WHERE " +
                                                          orvtest::ChitWhere("Pct", sold.no, 1))
                                      .Field(0))
                                .RoundToInt());
    ASSERT_NE(partner, 0) << "the sale is the partner's";
    ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
    {
      SCOPED_TRACE("POS 11, one line by 6000");
      const QSet<int> before = Chits(kBack);
      QString cardBox, line;
      ASSERT_NO_FATAL_FAILURE(ReturnByCashKeys(true, sold, 1, &cardBox, &line));
      EXPECT_EQ(cardBox, QStringLiteral("-900"));
      const Back back = SavedReturn(before);
      EXPECT_EQ(back.card, -900);
      EXPECT_EQ(back.credit, 0);
      EXPECT_EQ(back.cash, 0);
    }
    ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
    {
      SCOPED_TRACE("POS 1, the other line by 8888");
      const QSet<int> before = Chits(kBack);
      QString cardBox, line;
      ASSERT_NO_FATAL_FAILURE(ReturnByCashKeys(false, sold, 1, &cardBox, &line));
      EXPECT_EQ(cardBox, QStringLiteral("-400"));
      EXPECT_TRUE(line.contains(QStringLiteral("카드취소 -400")) && line.contains(QStringLiteral("외상 -500")) &&
                  !line.contains(QStringLiteral("현금")))
          << line.toStdString();
      const Back back = SavedReturn(before);
      EXPECT_EQ(back.card, -400);
      EXPECT_EQ(back.credit, -500) << "back to the partner's credit";
      EXPECT_EQ(back.partner, partner);
      EXPECT_EQ(back.cash, 0);
    }
    EXPECT_EQ(CardCancelAmounts(sold.approval), (QList<int>{900, 400}));
    EXPECT_EQ(Holds(), 0);
  }
};

TEST_P(ReturnTendersTest, OnKiccEveryRecallGivesTheCardPartBackToTheCard) { WalkWhole(); }

TEST_P(ReturnTendersTest, OnSmartroEveryRecallGivesTheCardPartBackToTheCard) {
  ASSERT_NO_FATAL_FAILURE(SwitchAgentToSmartro());
  WalkWhole();
}

TEST_P(ReturnTendersTest, OnKiccPartReturnsGiveBackTheCardFirstUpToWhatIsLeft) { WalkParts(); }

TEST_P(ReturnTendersTest, OnSmartroPartReturnsGiveBackTheCardFirstUpToWhatIsLeft) {
  ASSERT_NO_FATAL_FAILURE(SwitchAgentToSmartro());
  WalkParts();
}

TEST_P(ReturnTendersTest, OnKiccEachPartGoesBackTheWayItWasPaid) { WalkCredit(); }

TEST_P(ReturnTendersTest, OnSmartroEachPartGoesBackTheWayItWasPaid) {
  ASSERT_NO_FATAL_FAILURE(SwitchAgentToSmartro());
  WalkCredit();
}

INSTANTIATE_TEST_SUITE_P(Engines, ReturnTendersTest, ::testing::Values(Setup::Online, Setup::OnServer), SetupName);

// Of a receipted sale, a return cancels the cash it gives back: F12, 8888 and the chit, lines taken
// off with F10, M: the form is fixed to the receipt with the amount returned, and the rest's return
// on the other till cancels what is left. A sale's own receipt is for the cash paid, never for the
// card part still to come.
class ReceiptPartTest : public ReturnReceiptRoadTest {
 protected:
  // F12, 8888, the chit (its till's among two of one number), Enter, F12, off lines taken off by
  // F10; Enter opens the payment screen, where atScreen runs.
  void Return(dialogs::Script &s, const Sold &sale, int off, const std::function<void(frmCash &)> &atScreen) {
    s.OnForm("frmPanCardSeek", [sale](QWidget &w) {
      auto &f = static_cast<frmPanCardSeek &>(w);
      if (sale.till != giSetPosNo) QTest::keyClick(f.vaSpread1->table(), Qt::Key_Down);
      QTest::keyClick(f.vaSpread1->table(), Qt::Key_Return);
    });
    s.OnForm("frmCash", [atScreen](QWidget &w) {
      QApplication::processEvents();
      atScreen(static_cast<frmCash &>(w));
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    ASSERT_NO_FATAL_FAILURE(ShowAtTheCodeCell());
    Press(main_, Qt::Key_F12);
    Type(QStringLiteral("8888"));
    Press(main_, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), main_->txtChtNo);
    Type(sale.chit);
    Press(main_, Qt::Key_Return);
    Press(main_, Qt::Key_F12);
    // A sale given back in part: the recall offers what is left alone, and says so.
    if (s.Texts().filter(QStringLiteral("일부 반품되었습니다")).isEmpty()) {
      ASSERT_EQ(ValCur(main_->lblHabGum->text()), orv::Currency::FromRaw(-sale.due.raw())) << "the sale's lines taken back";
      for (int i = 0; i < off; ++i) Press(main_, Qt::Key_F10);
    }
    giCashSaved = 0;
    Press(main_, Qt::Key_Return);
  }
  // M and F1 in the form it opens; the form's amount read first.
  void CancelByM(dialogs::Script &s, const Sold &sale, int off, QString *offered) {
    SendReadingAmount(s, offered);
    ASSERT_NO_FATAL_FAILURE(Return(s, sale, off, [](frmCash &w) { Press(&w, Qt::Key_M); }));
  }
};

TEST_P(ReceiptPartTest, APartReturnedCancelsOfTheReceiptTheCashItGivesBack) {
  ASSERT_NO_FATAL_FAILURE(MakeSecondTill());
  ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
  Sold sale;
  ASSERT_NO_FATAL_FAILURE(SellReceipted(4, &sale));
  ASSERT_EQ(sale.due, orv::Currency::Won(3600));
  {
    SCOPED_TRACE("POS 1, three lines");
    QString offered;
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(CancelByM(s, sale, 1, &offered));
    EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(ValCur(offered), orv::Currency::Won(-2700)) << "the cash this return gives back";
  }
  orv::Currency cancelled;
  EXPECT_EQ(CancelsOf(sale.receipt, &cancelled), 1);
  EXPECT_EQ(cancelled, orv::Currency::Won(2700));
  ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
  {
    SCOPED_TRACE("POS 11, the last line");
    QString offered;
    dialogs::Script s;
    s.ExpectAllUsed(false);
    s.Yes();  // POS 1's chit taken by its number
    ASSERT_NO_FATAL_FAILURE(CancelByM(s, sale, 3, &offered));
    EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(ValCur(offered), orv::Currency::Won(-900)) << "what is left of the receipt";
  }
  EXPECT_EQ(CancelsOf(sale.receipt, &cancelled), 2);
  EXPECT_EQ(cancelled, orv::Currency::Won(3600)) << "the receipt cancelled in full once its cash all went back";
  EXPECT_EQ(CancelLinks(sale), 2);
  EXPECT_EQ(Holds(), 0);
}

TEST_P(ReceiptPartTest, ASalesReceiptIsForTheCashPaidNotTheCardPartToCome) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  ASSERT_NO_FATAL_FAILURE(RingOne());
  Ring();
  QString offered;
  dialogs::Script s;
  s.ExpectAllUsed(false);
  SendReadingAmount(s, &offered);
  ChargeInOnePayment(s);
  s.OnForm("frmCash", [](QWidget &w) {
    QApplication::processEvents();
    Press(&w, Qt::Key_F2);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("500"));
    Press(&w, Qt::Key_M);
    // The save after the receipt is refused as short: the cashier goes on to the card.
    QApplication::setActiveWindow(&w);
    if (w.isVisible()) Press(&w, Qt::Key_F3);
    if (w.isVisible()) static_cast<QDialog &>(w).reject();
  });
  s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
  const QSet<int> before = Chits("PctSss5=1 And PctCard>0");
  giCashSaved = 0;
  Press(main_, Qt::Key_Return);
  ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  EXPECT_EQ(ValCur(offered), orv::Currency::Won(500)) << "the cash typed, not the sale";
  const QStringList b1 = Requests("B1");
  ASSERT_EQ(b1.size(), 1);
  EXPECT_EQ(b1.first().split(" | ").value(2).trimmed(), "500") << b1.first().toStdString();
  const QString chit = NewChit(before, "PctSss5=1 And PctCard>0");
  ASSERT_NE(chit, "0");
  orv::db::Recordset rs = goDbMain.OpenRecordset("SELECT PctCard, PctMoney FROM PanChit" + Yymm() + " WHERE " +
                                                 orvtest::ChitWhere("Pct", chit, giSetPosNo));
  ASSERT_FALSE(rs.Eof());
  EXPECT_EQ(NzCur(rs.Field("PctCard")), orv::Currency::Won(1300));
  EXPECT_EQ(NzCur(rs.Field("PctMoney")), orv::Currency::Won(500));
  EXPECT_EQ(MoneyRows("PmoHab=500 And " + orvtest::ChitWhere("Pmo", chit, giSetPosNo)), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, ReceiptPartTest, ::testing::Values(Setup::Online, Setup::OnServer), SetupName);

}  // namespace
