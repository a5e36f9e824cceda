// Two tills on one main database: a return holds the sale it gives back on the main, under the
// numbering turn, right before its card or cash receipt cancellation goes out, so the other till is
// refused before its own request, naming the till that holds the sale. A return given up with
// nothing sent lets the sale go; one whose cancellation went out holds it until its save books it.
// KICC and SMARTRO, a SQLite and a PostgreSQL main.
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include "checkout/frmCash.h"
#include "checkout/frmPrintOnOff.h"
#include "chit/given_back.h"
#include "chit/return_hold.h"
#include "core/bound_sql.h"
#include "core/daily_log.h"
#include "core/pos_settings.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "startup/frmLog.h"
#include "sync/send_units.h"
#include "refuse_inserts.h"
#include "other_till_turn.h"
#include "two_tills_fixture.h"
#include "van/frmDisCard.h"
#include "van/frmMoneyChk.h"
#include "van/van_wait.h"

namespace dialogs = orv::dialogs;

namespace {

using saletest::TillsSetup;

class ReturnHoldTest : public saletest::TwoTillsTest, public ::testing::WithParamInterface<TillsSetup> {
 protected:
  void SetUp() override {
    SetUpBothTills(GetParam().smartro, GetParam().server);
    if (HasFatalFailure() || IsSkipped()) return;
    demoReturns_ = Chits("PctHab<0");
    demoLinks_ = goDbMain.OpenRecordset("SELECT RofChtNo FROM OrvReturnOf").RecordCount();
  }
  void TearDown() override {
    other_.Join();
    orv::chit::SetPairStepHook({});
    orv::sync::SetSendStepHook({});
    TwoTillsTest::TearDown();
  }
  static QString Yymm() { return orv::clock::Now().toString("yyMM"); }

  // POS 1's card sale (two 900s: 500 cash and 1,300 card, or by card alone).
  void Sell(const QString &cash = QStringLiteral("500")) {
    CardChitSold sold;
    ASSERT_NO_FATAL_FAILURE(SellTwoByCard(cash, &sold));
    saleNo_ = sold.no;
    approval_ = sold.approval;
    date_ = NzStr(goDbMain.OpenRecordset("SELECT PctDate FROM PanChit" + Yymm() + " WHERE " +
                                         orvtest::ChitWhere("Pct", saleNo_, 1))
                      .Field("PctDate"))
                .trimmed();
  }
  // Del, the sale's number (another till's sale taken with 예) and 거래취소; on the card
  // cancellation form atForm runs first, then F2 (months given: answered as of those), and the form is
  // closed; the payment screen is left as the road leaves it. answer: to the question before the
  // cancellation goes, where one is asked.
  void ReturnByDel(dialogs::Script &s, const QString &months = {}, const std::function<void()> &atForm = {},
                   std::optional<bool> answer = std::nullopt) {
    if (till_ != 1) s.Yes();
    if (answer) s.Button(*answer ? dialogs::Answer::Yes : dialogs::Answer::No);
    s.OnForm("frmDisCard", [months, atForm, this](QWidget &w) {
      auto &f = static_cast<frmDisCard &>(w);
      QApplication::setActiveWindow(&f);
      formOpened_ = true;
      if (atForm) atForm();
      CancelMonths(f, months);
      Press(&f, Qt::Key_F2);
      if (f.isVisible()) static_cast<QDialog &>(f).reject();
    });
    s.OnForm("frmMsgBox", [](QWidget &w) { static_cast<QDialog &>(w).reject(); });
    s.OnForm("frmCash", [](QWidget &w) {
      QApplication::processEvents();  // its first activation runs the card road
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    formOpened_ = false;
    ASSERT_NO_FATAL_FAILURE(DelAndCancel(saleNo_));
  }

  // ReturnByDel on a till refused by another till's hold of the sale: no card form, nothing saved;
  // said gets the refusal's words.
  void DelRefusedByHold(QString *said) {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(ReturnByDel(s));
    EXPECT_FALSE(formOpened_) << "no card form on this till";
    EXPECT_EQ(giCashSaved, 0);
    *said = Said(s, QStringLiteral("반품하고 있습니다"));
    EXPECT_FALSE(said->isEmpty()) << s.Texts().join(" | ").toStdString();
  }
  // ReturnByDel whose save the main refuses at its commit ("disk full"): the card's cancellation
  // went, the return is not saved.
  void ReturnByDelMainRefuses(dialogs::Script &s) {
    orv::chit::SetPairStepHook([](const char *step) {
      if (QLatin1String(step) == QLatin1String("main-commit"))
        throw orv::db::DbError(orv::db::kErrGeneric, "disk full");
    });
    ReturnByDel(s);
    orv::chit::SetPairStepHook({});
  }
  // Part of the sale taken back by the keys: 6000 and its approval recall its lines as a return,
  // F10 drops the last one (-900 left) where the recall offers both (one another till gave back
  // is not offered: the recall says so), Enter; the payment screen's card road (F3) opens
  // "신용카드 취소", whose F2 sends the cancellation (afterF2 runs then) and the return is saved.
  void ReturnPartByCard(dialogs::Script &s, const std::function<void()> &afterF2 = {}) {
    Type(QStringLiteral("6000"));
    Press(main_, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), main_->txtCommitNo);
    Type(approval_);
    Press(main_, Qt::Key_Return);
    if (s.Texts().filter(QStringLiteral("일부 반품되었습니다")).isEmpty()) {
      ASSERT_EQ(main_->lblHabGum->text(), QStringLiteral("-1,800")) << "the sale's lines taken back";
      Press(main_, Qt::Key_F10);
    }
    ASSERT_EQ(main_->lblHabGum->text(), QStringLiteral("-900")) << "one line taken back";
    s.OnForm("frmDisCard", [afterF2, this](QWidget &w) {
      auto &f = static_cast<frmDisCard &>(w);
      QApplication::setActiveWindow(&f);
      formOpened_ = true;
      Press(&f, Qt::Key_F2);
      if (afterF2) afterF2();
      if (f.isVisible()) static_cast<QDialog &>(f).reject();
    });
    s.OnForm("frmMsgBox", [](QWidget &w) { static_cast<QDialog &>(w).reject(); });
    s.OnForm("frmCash", [this](QWidget &w) {
      QApplication::processEvents();
      screenOpened_ = true;
      if (w.isVisible() && !formOpened_) Press(&w, Qt::Key_F3);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    formOpened_ = screenOpened_ = false;
    giCashSaved = 0;
    Press(main_, Qt::Key_Return);  // on the code cell after the lines
  }
  void Recall(dialogs::Script &s, bool by8888, bool part) {
    ASSERT_NO_FATAL_FAILURE(RecallTwo900s(s, saleNo_, approval_, by8888, part));
  }
  // The recalled return (Recall) and the cash keys pressed on the payment screen (F2, Enter, Enter),
  // which give the card part back to the card all the same ("신용카드 취소" sent with F2). answer: to
  // the question before the cancellation, where one is asked.
  void ReturnByCashKeys(dialogs::Script &s, bool by8888, bool part = false, std::optional<bool> answer = std::nullopt) {
    CancelByF2(s);
    ASSERT_NO_FATAL_FAILURE(Recall(s, by8888, part));
    if (answer) s.Button(*answer ? dialogs::Answer::Yes : dialogs::Answer::No);
    PayInCashByKeys(s);
    giCashSaved = 0;
    Press(main_, Qt::Key_Return);
  }
  // The payment screen as PgUp's road left it unsaved: the card box, and whether Esc from where the
  // keys are closes it.
  struct LeftUnsaved {
    bool cardOpen = true;
    QString card;
    bool escCloses = false;
  };
  // The recalled return (Recall) whose card part the cashier cancelled on the terminal and records
  // by hand: PgUp, the card company (KICC 0026, SMARTRO 0400), the card typed, the rest as the
  // recall filled it. Nothing goes to the network. answer: to the question before the save.
  void ReturnByHand(dialogs::Script &s, bool by8888, std::optional<bool> answer = std::nullopt,
                    LeftUnsaved *left = nullptr, bool part = false) {
    ASSERT_NO_FATAL_FAILURE(Recall(s, by8888, part));
    s.Input(GetParam().smartro ? QStringLiteral("0400") : QStringLiteral("0026"));
    s.OnForm("frmCardOK", saletest::RecordCardFormByHand);
    if (answer) s.Button(*answer ? dialogs::Answer::Yes : dialogs::Answer::No);
    s.OnForm("frmCash", [left](QWidget &w) {
      auto &f = static_cast<frmCash &>(w);
      QApplication::processEvents();  // its first activation
      Press(&f, Qt::Key_PageUp);
      if (left && f.isVisible()) {
        left->cardOpen = f.txtCard->isEnabled();
        left->card = f.txtCard->text();
        QApplication::setActiveWindow(&f);  // as a window manager does once the box is gone
        Press(&f, Qt::Key_Escape);
        left->escCloses = !f.isVisible();
      }
      if (f.isVisible()) static_cast<QDialog &>(f).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    giCashSaved = 0;
    Press(main_, Qt::Key_Return);
  }
  // ReturnByCashKeys by 8888: the boxes shown.
  QString ReturnBy8888ByCashKeys(bool part) {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    [&] { ASSERT_NO_FATAL_FAILURE(ReturnByCashKeys(s, true, part)); }();
    return s.Texts().join(" | ");
  }
  // The questions of what may have gone a script was shown.
  static QList<dialogs::Shown> DoubtsAsked(const dialogs::Script &s) {
    QList<dialogs::Shown> asked;
    for (const dialogs::Shown &b : s.Log())
      if (b.text.contains(QStringLiteral("이미 나갔을 수 있습니다"))) asked << b;
    return asked;
  }
  // POS 1's login online sends what waits, and the program stops before the sale screen's first
  // activation runs the start's steps: the boxes of the login go to a script of their own.
  void SentButNotStarted() {
    ASSERT_EQ(till_, 1);
    Crash();
    orv::settings_store::SaveSetting("giSetVan", QString::number(van_));
    {
      dialogs::Script s;
      s.ExpectAllUsed(false);
      frmLog f;
      f.Form_Load();
      f.txtID->setText("1");
      f.txtPwd->setText("1234");
      f.cmdOk_Click();
      main_ = qobject_cast<frmMain *>(f.TakeMainWindow());
    }
    ASSERT_NE(main_, nullptr);
    ASSERT_EQ(giOnLine, 1);
    Crash();  // its activation, queued, never runs
  }

  int CancelRequests() const { return int(CancelAmountsOf().size()); }
  // Of the sale's approval, in turn.
  QList<int> CancelAmounts() const { return CancelAmountsOf(approval_); }
  // The holds on the main database (of the till given, else every till's).
  int Holds(int till = 0) {
    return goDbMain
        .OpenRecordset("SELECT RhdPosNo FROM OrvReturnHold" +
                       (till ? QString(" WHERE RhdPosNo=%1").arg(till) : QString()))
        .RecordCount();
  }
  // The receipts' cancellations sent to the agent: KICC's B2, SMARTRO's 21xx with 02.
  int ReceiptCancels() const {
    if (van_ != 5) return int(Requests("B2").size());
    int n = 0;
    for (const QString &line : agent_->Requests())
      n += line.contains(QRegularExpression(QStringLiteral(" \\| 1=21\\d\\d \\| 2=02( |$)")));
    return n;
  }
  // What holds let go without their till's word left on the main database.
  // The old till (POS 1, or POS 11) started again online with its kept records (kept): one box
  // names the other till's returns (so many) that booked number's cancellation and the records end;
  // a second start names them no more.
  void OldTillBackNamesTheReturnOnce(const QMap<QString, QByteArray> &kept, const QString &number, int oldTill = 1,
                                     int returns = 1) {
    const int bookedBy = oldTill == 1 ? 11 : 1;
    ASSERT_NO_FATAL_FAILURE(AtTill(oldTill, false));
    Crash();
    ASSERT_NO_FATAL_FAILURE(PutKeptBack(kept));
    for (int start = 1; start <= 2; ++start) {
      dialogs::Script s;
      s.ExpectAllUsed(false);
      AnswerKeptForm(s, nullptr);
      ASSERT_NO_FATAL_FAILURE(AtTill(oldTill, false, true));
      // Named once, with the other till's return chit; never again.
      const QStringList named = s.Texts().filter(number);
      ASSERT_EQ(named.size(), start == 1 ? 1 : 0) << start << ": " << s.Texts().join(" | ").toStdString();
      if (start == 1) {
        EXPECT_EQ(named[0].count(QStringLiteral("포스 %1의 반품 전표").arg(bookedBy)), returns) << named[0].toStdString();
      }
      EXPECT_EQ(KeptFiles(), 0) << "the return that gave the money back booked it";
    }
  }
  // The old till (POS 1, or POS 11) started again online with its kept records (kept): the other
  // till's returns (so many) that carry the sale's approval may have booked number's cancellation,
  // as far as any start can tell: on every start the form names them beside the record, which
  // stays, and no box ends it. The old till's Del of the sale again says it went back and ends the
  // record, sending nothing.
  void OldTillBackNamesTheCandidate(const QMap<QString, QByteArray> &kept, const QString &number, int oldTill = 1,
                                    int returns = 1) {
    const int bookedBy = oldTill == 1 ? 11 : 1;
    const int cancels = CancelRequests();
    ASSERT_NO_FATAL_FAILURE(AtTill(oldTill, false));
    Crash();
    ASSERT_NO_FATAL_FAILURE(PutKeptBack(kept));
    const int files = KeptFiles();
    for (int start = 1; start <= 2; ++start) {
      dialogs::Script s;
      s.ExpectAllUsed(false);
      QStringList shown;
      AnswerKeptForm(s, &shown);
      ASSERT_NO_FATAL_FAILURE(AtTill(oldTill, false, true));
      EXPECT_TRUE(s.Texts().filter(QStringLiteral("다른 포스의 반품이 기록했습니다")).isEmpty())
          << start << ": " << s.Texts().join(" | ").toStdString();
      ASSERT_EQ(shown.size(), 1) << start;
      const QStringList named =
          shown[0].split(QRegularExpression("[\\r\\n]+")).filter(QStringLiteral("이 취소를 기록했을 수 있습니다"));
      ASSERT_FALSE(named.isEmpty()) << shown[0].toStdString();
      for (const QString &line : named)
        EXPECT_TRUE(line.contains(number) && line.count(QStringLiteral("포스 %1의 반품 전표").arg(bookedBy)) == returns)
            << line.toStdString();
      EXPECT_EQ(KeptFiles(), files) << "the record stays";
    }
    {
      dialogs::Script s;
      s.ExpectAllUsed(false);
      ASSERT_NO_FATAL_FAILURE(ReturnByDel(s));
      EXPECT_EQ(giCashSaved, 0);
      EXPECT_FALSE(formOpened_);
      EXPECT_FALSE(Said(s, QStringLiteral("이 반품 전표의 것으로 정리했습니다")).isEmpty())
          << s.Texts().join(" | ").toStdString();
    }
    EXPECT_EQ(KeptFiles(), 0);
    EXPECT_EQ(CancelRequests(), cancels);
  }
  int Doubts() { return goDbMain.OpenRecordset("SELECT RdbPosNo FROM OrvReturnDoubt").RecordCount(); }
  // POS 1's Del of the sale sends the card's cancellation, the network is silent and POS 1 is killed
  // (its kept records to kept, where given); a till set up anew under POS 1 (none of them) starts
  // online: the hold goes, its doubt stays on the main.
  void LeaveCardDoubt(QMap<QString, QByteArray> *kept = nullptr) {
    ASSERT_EQ(till_, 1);
    orv::van::Timeouts().replyMs = 1500;  // the frozen network's silence, shortly
    agent_->Once(QStringLiteral("silent"));
    {
      dialogs::Script s;
      s.ExpectAllUsed(false);
      ASSERT_NO_FATAL_FAILURE(ReturnByDel(s));
      EXPECT_EQ(giCashSaved, 0);
    }
    ASSERT_EQ(Holds(1), 1);
    Crash();
    if (kept) {
      *kept = KeptNow();
      ASSERT_FALSE(kept->isEmpty());
    }
    ASSERT_TRUE(QDir(KeptFolder()).removeRecursively());
    // Its start names the doubt it leaves: whose cancellation and when, the approval, the money.
    QStringList named;
    ASSERT_NO_FATAL_FAILURE(AtTillNamed(1, false, &named));
    ASSERT_EQ(Holds(), 0);
    ASSERT_EQ(Doubts(), 1);
    ASSERT_EQ(named.size(), 1);
    for (const QString &part : {QStringLiteral("포스 1이 ") + orv::clock::Now().toString("yyyy-MM-dd "), approval_,
                                QStringLiteral("반품금액 -1,800"), saleNo_})
      EXPECT_TRUE(named[0].contains(part)) << part.toStdString() << "\n" << named[0].toStdString();
  }
  // The cancellations of the receipt no that return chits booked, on the database c.
  static int ReceiptCancelLinks(orv::db::Connection &c, const QString &no) {
    return c.OpenRecordset("SELECT RccChtNo FROM OrvReceiptCancel WHERE RccCancelsNo='" + no + "'").RecordCount();
  }
  // A cash sale of one 900 with its receipt issued by M (F1 on the receipt form): its number,
  // day and receipt number, as the main database has them.
  void SellWithReceipt(QString *receipt) {
    Ring();
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ReceiptByM(s);
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    giCashSaved = 0;
    Press(main_, Qt::Key_Return);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    orv::db::Recordset rs = goDbMain.OpenRecordset("SELECT PctChtNo, PctDate FROM PanChit" + Yymm() +
                                                   " WHERE PctPosNo=1 AND PctSss5=1 ORDER BY PctWrtdate DESC, "
                                                   "PctWrttime DESC, PctChtNo DESC");
    ASSERT_FALSE(rs.Eof());
    saleNo_ = QString::number(rs.Field("PctChtNo").toInt());
    date_ = NzStr(rs.Field("PctDate")).trimmed();
    *receipt = NzStr(goDbMain
                         .OpenRecordset("SELECT PmoCmitNo FROM PanMoney" + Yymm() + " WHERE PmoDate='" + date_ +
                                        "' AND PmoChtNo=" + saleNo_ + " AND PmoPosNo=1")
                         .Field(0))
                   .trimmed();
    ASSERT_FALSE(receipt->isEmpty());
  }
  // Del of the sale (another till's taken with 예), M on its payment screen, F1 on the receipt form
  // (answer, when given, to the question before the cancellation goes); the forms closed as the road
  // leaves them. The boxes shown.
  QString ReturnReceiptByM(dialogs::Script &s, std::optional<bool> answer = std::nullopt) {
    if (till_ != 1) s.Yes();
    if (answer) s.Button(*answer ? dialogs::Answer::Yes : dialogs::Answer::No);
    ReceiptByM(s, [this] { formOpened_ = true; });
    s.OnForm("frmMsgBox", [](QWidget &w) { static_cast<QDialog &>(w).reject(); });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    formOpened_ = false;
    [&] { ASSERT_NO_FATAL_FAILURE(DelAndCancel(saleNo_)); }();
    return s.Texts().join(" | ");
  }

  // Return chits and links on the main database, past those of the demo shop.
  int MainReturns() { return Chits("PctHab<0") - demoReturns_; }
  int MainLinks() { return goDbMain.OpenRecordset("SELECT RofChtNo FROM OrvReturnOf").RecordCount() - demoLinks_; }
  static QString Said(const dialogs::Script &s, const QString &part) {
    const QStringList said = s.Texts().filter(part);
    return said.isEmpty() ? QString() : said[0];
  }
  // The box that books the network's "already cancelled" as the refund (not the question before
  // the request, nor the card form's own words).
  static QString AlreadyCancelledBox(const dialogs::Script &s) {
    for (const QString &text : s.Texts())
      if (text.contains(QStringLiteral("이미 취소된 거래")) && text.contains(QStringLiteral("취소금액 : "))) return text;
    return {};
  }

  // POS 11 writes the row of sql (its values bound) as its till does: on the server in a unit
  // that holds the numbering turn, committed once POS 1 waits for the turn (atTurn) or at once;
  // on SQLite at once.
  void OtherTillWrites(const QString &sql, const QVariantList &args, bool atTurn) {
    other_.Run(goDbMain.Text(), GetParam().server, sql, args, atTurn);
  }
  void OtherTillHolds(bool atTurn = true) {
    OtherTillWrites(
        "INSERT INTO OrvReturnHold(RhdSaleDate, RhdSaleNo, RhdSalePos, RhdPosNo, RhdGivenGum, RhdGivenGods, RhdOwner, "
        "RhdCancelsNo, RhdDate, RhdTime) VALUES(?, ?, 1, 11, 1800, '', '', ?, ?, '101500')",
        {date_, saleNo_.toInt(), approval_, date_}, atTurn);
  }
  void OtherTillSaved() {
    OtherTillWrites(
        "INSERT INTO OrvReturnOf(RofPosNo, RofDate, RofChtNo, RofCmitNo, RofOwner, RofGivenGum, RofGivenGods, "
        "RofSaleDate, RofSaleNo, RofSalePos) VALUES(11, ?, 990001, ?, '', 1800, '', ?, ?, 1)",
        {date_, approval_, date_, saleNo_.toInt()}, true);
  }
  void EndOtherTill() { other_.Join(); }

  QString saleNo_, approval_, date_;
  bool formOpened_ = false, screenOpened_ = false;
  int demoReturns_ = 0, demoLinks_ = 0;
  saletest::OtherTillsSave other_;
};

// POS 1's return sends its cancellation and its save fails: the refund is kept and POS 1 holds the
// sale. POS 11's Del of it is refused before its card form opens, naming POS 1 and how the hold
// ends (ten minutes on, also by a till set up anew); its one D4 is POS 1's. POS 1's start keeps the hold (its refund backs it), and the return made again there
// books the kept refund and drops the hold in its save.
TEST_P(ReturnHoldTest, TheSecondTillIsRefusedBeforeItsRequestWhileTheFirstHoldsTheSale) {
  ASSERT_NO_FATAL_FAILURE(Sell());
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(ReturnByDelMainRefuses(s));
    EXPECT_EQ(giCashSaved, 0);
    const QString failed = Said(s, QStringLiteral("다른 포스에서는 반품할 수 없습니다"));
    EXPECT_TRUE(failed.contains(QStringLiteral("포스 1"))) << s.Texts().join(" | ").toStdString();
  }
  ASSERT_EQ(CancelRequests(), 1);
  EXPECT_EQ(Holds(1), 1) << "POS 1 holds the sale";
  EXPECT_EQ(MainReturns(), 0);

  ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
  {
    QString said;
    ASSERT_NO_FATAL_FAILURE(DelRefusedByHold(&said));
    EXPECT_TRUE(said.contains(QStringLiteral("포스 1에서 반품 진행 중 (") + orv::clock::Now().toString("yyyy-MM-dd ")))
        << said.toStdString();
    // How it ends; a hold this fresh is a till's at work, not one to replace.
    EXPECT_TRUE(said.contains(QStringLiteral("그 포스를 온라인으로 다시 켜면 풀립니다"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("같은 포스 번호로 설치한 포스"))) << said.toStdString();
  }
  {
    // Ten minutes on, the till may be gone for good: the words say how a till set up anew ends it.
    const QDateTime heldAt = orv::clock::Now().addSecs(-600);
    goDbMain.Execute("UPDATE OrvReturnHold SET RhdDate='" + heldAt.toString("yyyyMMdd") + "', RhdTime='" +
                     heldAt.toString("HHmmss") + "' WHERE RhdPosNo=1");
    QString said;
    ASSERT_NO_FATAL_FAILURE(DelRefusedByHold(&said));
    for (const QString &part :
         {QStringLiteral("포스 1에서 반품 진행 중 (") + heldAt.toString("yyyy-MM-dd HH:mm:ss부터)"),
          QStringLiteral("그 포스를 온라인으로 다시 켜면 풀립니다"), QStringLiteral("같은 포스 번호로 설치한 포스")})
      EXPECT_TRUE(said.contains(part)) << part.toStdString() << "\n" << said.toStdString();
  }
  EXPECT_EQ(CancelRequests(), 1) << "nothing sent from POS 11";
  EXPECT_EQ(MainReturns(), 0);
  EXPECT_EQ(Holds(), 1);

  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    AnswerKeptForm(s, nullptr);
    ASSERT_NO_FATAL_FAILURE(AtTill(1, false, true));
  }
  EXPECT_EQ(Holds(1), 1) << "the kept refund backs the hold";
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(ReturnByDel(s));
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    EXPECT_FALSE(formOpened_) << "the kept refund books the return";
  }
  EXPECT_EQ(CancelRequests(), 1);
  EXPECT_EQ(MainReturns(), 1);
  EXPECT_EQ(MainLinks(), 1);
  EXPECT_EQ(Holds(), 0) << "the save dropped the hold";
}

// Offline no till can hold a sale: POS 1's card return whose save fails offline keeps its refund,
// and its box says nothing of a hold it never took.
TEST_P(ReturnHoldTest, AFailedSaveOfflineSpeaksOfNoHold) {
  if (GetParam().smartro) GTEST_SKIP() << "the network plays no part";
  ASSERT_NO_FATAL_FAILURE(Sell());
  ASSERT_NO_FATAL_FAILURE(AtTill(1, true));
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(ReturnByDelMainRefuses(s));
    EXPECT_TRUE(formOpened_);
    EXPECT_EQ(giCashSaved, 0);
    EXPECT_TRUE(s.Texts().filter(QStringLiteral("잡혀 있어")).isEmpty()) << s.Texts().join(" | ").toStdString();
    EXPECT_FALSE(s.Texts().filter(QStringLiteral("저장")).isEmpty()) << s.Texts().join(" | ").toStdString();
  }
  EXPECT_EQ(CancelRequests(), 1);
}

// POS 1 is on the card cancellation form when POS 11 takes the sale: its return holds it (under
// way), or its return is saved. POS 1's F2 waits for the turn, then is refused naming POS 11, with
// nothing sent and no hold of its own.
TEST_P(ReturnHoldTest, TheF2OfAFormLeftOpenIsRefusedWhenAnotherTillTookTheSaleMeanwhile) {
  ASSERT_NO_FATAL_FAILURE(Sell());
  const QString day = QDate::fromString(date_, "yyyyMMdd").toString("yyyy-MM-dd");
  const struct Case {
    const char *what;
    std::function<void()> other;
    QString named;
  } kCases[] = {
      {"POS 11's return under way", [this] { OtherTillHolds(); },
       QStringLiteral("포스 11에서 반품 진행 중 (") + day + QStringLiteral(" 10:15:00부터)")},
      {"POS 11's return saved", [this] { OtherTillSaved(); }, QStringLiteral("990001 (포스 11)")},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.what);
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(ReturnByDel(s, {}, c.other));
    EndOtherTill();
    EXPECT_TRUE(formOpened_);
    EXPECT_EQ(giCashSaved, 0);
    const QString said = Said(s, QStringLiteral("포스 11"));
    EXPECT_TRUE(said.contains(c.named)) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("돈을 내주지 마세요"))) << said.toStdString();
    EXPECT_TRUE(CancelRequests() == 0) << "nothing sent";
    EXPECT_EQ(Holds(1), 0) << "POS 1 holds nothing";
    EXPECT_EQ(MainReturns(), 0);
    goDbMain.Execute("DELETE FROM OrvReturnHold");
    goDbMain.Execute("DELETE FROM OrvReturnOf WHERE RofPosNo=11");
  }
}

// POS 1's cancellation declined (months 99) gives the return up: its hold goes. POS 11 returns the
// sale then: one cancellation at the network, one return chit and link, no hold left.
TEST_P(ReturnHoldTest, AReturnGivenUpLetsTheSaleGo) {
  ASSERT_NO_FATAL_FAILURE(Sell());
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(ReturnByDel(s, QStringLiteral("99")));
    EXPECT_EQ(giCashSaved, 0);
  }
  ASSERT_EQ(CancelRequests(), 1) << "sent and declined";
  EXPECT_EQ(Holds(), 0) << "nothing left the till: the hold goes";

  ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(ReturnByDel(s));
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  EXPECT_EQ(CancelRequests(), 2);
  EXPECT_EQ(MainReturns(), 1);
  EXPECT_EQ(MainLinks(), 1);
  EXPECT_EQ(Holds(), 0);
}

// A cash sale with its receipt (KICC's B1): POS 11's return takes it while POS 1's receipt form of
// its return is open, and POS 1's F1 is refused naming POS 11, no B2 sent. The form merely open holds
// nothing; once POS 11's hold is gone, F1 sends B2 with the receipt's approval and the return is
// saved, holding nothing.
TEST_P(ReturnHoldTest, AReceiptCancellationWaitsForTheSaleToBeFree) {
  if (GetParam().smartro) GTEST_SKIP() << "the receipt's road is the same on every network";
  // M on the payment screen; the receipt form sends with F1.
  // What happens on the other till while POS 1's receipt form is open.
  std::function<void()> meanwhile;
  auto byM = [this, &meanwhile](dialogs::Script &s, int *holdsAtOpen) {
    ReceiptByM(s, [this, holdsAtOpen, &meanwhile] {
      if (holdsAtOpen) *holdsAtOpen = Holds(1);
      if (meanwhile) meanwhile();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
  };
  Ring();
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    byM(s, nullptr);
    Press(main_, Qt::Key_Return);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  ASSERT_EQ(Requests("B1").size(), 1);
  orv::db::Recordset rs =
      goDbMain.OpenRecordset("SELECT PctChtNo, PctDate FROM PanChit" + Yymm() + " WHERE PctPosNo=1 AND PctSss5=1");
  ASSERT_FALSE(rs.Eof());
  saleNo_ = QString::number(rs.Field("PctChtNo").toInt());
  date_ = NzStr(rs.Field("PctDate")).trimmed();
  const QString receipt = NzStr(goDbMain
                                    .OpenRecordset("SELECT PmoCmitNo FROM PanMoney" + Yymm() + " WHERE PmoDate='" +
                                                   date_ + "' AND PmoChtNo=" + saleNo_)
                                    .Field(0))
                              .trimmed();
  ASSERT_FALSE(receipt.isEmpty());

  // M on the return's payment screen.
  auto returnByM = [this, &byM](dialogs::Script &s, int *holdsAtOpen) {
    byM(s, holdsAtOpen);
    ASSERT_NO_FATAL_FAILURE(DelAndCancel(saleNo_));
  };
  meanwhile = [this] {
    OtherTillHolds(false);
    EndOtherTill();
  };
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    int holdsAtOpen = -1;
    ASSERT_NO_FATAL_FAILURE(returnByM(s, &holdsAtOpen));
    EXPECT_EQ(holdsAtOpen, 0) << "the receipt form opened, or held the sale before F1";
    EXPECT_EQ(giCashSaved, 0);
    EXPECT_TRUE(Said(s, QStringLiteral("반품하고 있습니다")).contains(QStringLiteral("포스 11에서 반품 진행 중")))
        << s.Texts().join(" | ").toStdString();
  }
  EXPECT_TRUE(Requests("B2").isEmpty()) << "nothing sent";
  EXPECT_EQ(Holds(1), 0);

  goDbMain.Execute("DELETE FROM OrvReturnHold");  // POS 11 gave its return up
  meanwhile = {};
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    int holdsAtOpen = -1;
    ASSERT_NO_FATAL_FAILURE(returnByM(s, &holdsAtOpen));
    EXPECT_EQ(holdsAtOpen, 0) << "the receipt form opened, or held the sale before F1";
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  const QStringList cancels = Requests("B2");
  ASSERT_EQ(cancels.size(), 1);
  EXPECT_TRUE(cancels[0].contains(receipt)) << cancels[0].toStdString();
  EXPECT_EQ(MainReturns(), 1);
  EXPECT_EQ(MainLinks(), 1);
  EXPECT_EQ(Holds(), 0) << "the save dropped POS 1's hold";
}

// A return this till wrote offline after its cancellation went (the main gone meanwhile) has only
// the hold to tell the other tills until its send brings the link: a start that finds no kept record
// keeps the hold while the POS database's chit (or its link) waits to be sent, and lets it go once
// that return is on the main with its link, leaving no doubt: its own return booked what it sent.
// An earlier return of this till's, sent before the hold was taken, backs nothing: the hold leaves
// its doubt.
TEST_P(ReturnHoldTest, AHoldOfAReturnNotYetSentStaysUntilTheMainHasItsLink) {
  if (GetParam().smartro) GTEST_SKIP() << "the network plays no part";
  ASSERT_NO_FATAL_FAILURE(Sell());
  orv::chit::ReturnsSale returns;
  returns.chit = {date_, int32_t(saleNo_.toInt()), 1};
  orv::chit::Given given;
  given.money = orv::Currency::Won(900);  // one of its two lines
  const QDate day = QDate::fromString(date_, "yyyyMMdd");
  // This till's return chit no of the sale on its POS database, written at time (hhmmss), its
  // send flag sent, and its link.
  const auto returnHere = [&](int no, const QString &time, int sent) {
    orv::ExecBound(goDbPos,
                   "INSERT INTO PanChit" + Yymm() +
                       " (PctYear, PctMon, PctDay, PctDate, PctChtNo, PctPosNo, PctPsnKey, PctHab, PctJunsong, "
                       "PctWrtdate, PctWrttime) VALUES (?, ?, ?, ?, ?, 1, 1, -900, ?, ?, ?)",
                   {day.year(), day.month(), day.day(), date_, no, sent, date_, time});
    orv::ExecBound(goDbPos,
                   "INSERT INTO OrvReturnOf (RofPosNo, RofDate, RofChtNo, RofCmitNo, RofSaleDate, RofSaleNo, "
                   "RofSalePos, RofGivenGum) VALUES (1, ?, ?, ?, ?, ?, 1, 900)",
                   {date_, no, approval_, date_, saleNo_.toInt()});
  };
  const auto heldAt = [&](const QString &time) {
    ASSERT_TRUE(orv::chit::TakeReturnHold(returns, given, QString(), approval_).taken());
    goDbMain.Execute("UPDATE OrvReturnHold SET RhdDate='" + date_ + "', RhdTime='" + time + "' WHERE RhdPosNo=1");
    ASSERT_EQ(Holds(1), 1);
  };
  ASSERT_NO_FATAL_FAILURE(heldAt(QStringLiteral("101500")));
  returnHere(9001, QStringLiteral("101510"), 0);
  orv::chit::ReleaseUnbackedReturnHolds();
  EXPECT_EQ(Holds(1), 1) << "the return waits on the till: the hold tells the other tills";
  // Sent, with its link on the main, while the hold stayed behind.
  goDbPos.Execute("UPDATE PanChit" + Yymm() + " SET PctJunsong=1 WHERE PctChtNo=9001");
  orv::ExecBound(goDbMain,
                 "INSERT INTO OrvReturnOf (RofPosNo, RofDate, RofChtNo, RofCmitNo, RofSaleDate, RofSaleNo, RofSalePos, "
                 "RofGivenGum) VALUES (1, ?, 9001, ?, ?, ?, 1, 900)",
                 {date_, approval_, date_, saleNo_.toInt()});
  orv::chit::ReleaseUnbackedReturnHolds();
  EXPECT_EQ(Holds(1), 0) << "its own return on the main holds the sale now";
  EXPECT_EQ(Doubts(), 0) << "nothing left in doubt";
  // A later hold of the sale with no record of its request: the earlier return's link backs none of it.
  ASSERT_NO_FATAL_FAILURE(heldAt(QStringLiteral("102000")));
  orv::chit::ReleaseUnbackedReturnHolds();
  EXPECT_EQ(Holds(1), 0);
  EXPECT_EQ(Doubts(), 1) << "the earlier return says nothing of what this hold's request did";
}

// POS 1 takes part of a card sale back (one of its two 900s): its F2 holds the sale online and the
// cancellation goes, then the main goes before the save, which writes the return offline. POS 1's
// login sends it: the unit that writes its link drops its hold with it. POS 1 stopped right after
// the send, before its start's steps, POS 11 counts that return once: its recall by 8888 offers
// the rest alone, naming the line given back, and the rest taken back by the cash keys is saved,
// its card part cancelled all the same. Two cancellations, two return chits and links, no hold.
TEST_P(ReturnHoldTest, APartReturnedOfflineAfterItsHoldLeavesTheRestOnceItsLinkIsSent) {
  if (GetParam().smartro) GTEST_SKIP() << "the network plays no part";
  ASSERT_NO_FATAL_FAILURE(Sell(QString()));
  int heldAtF2 = -1;
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(ReturnPartByCard(s, [this, &heldAtF2] {
      heldAtF2 = Holds(1);
      goDbMain.Close();  // the main gone with the cancellation sent
    }));
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(s.Texts().join("|").contains(QStringLiteral("오프라인으로 전환합니다"))) << s.Texts().join(" | ").toStdString();
  }
  EXPECT_EQ(heldAtF2, 1) << "F2 held the sale online";
  EXPECT_EQ(CancelRequests(), 1);

  // The holds and links on the main after each unit of the send.
  QList<std::pair<int, int>> atUnits;
  orv::sync::SetSendStepHook([this, &atUnits](const char *step) {
    if (QLatin1String(step) == QLatin1String("pos-done")) atUnits << std::make_pair(Holds(1), MainLinks());
  });
  ASSERT_NO_FATAL_FAILURE(SentButNotStarted());
  orv::sync::SetSendStepHook({});
  ASSERT_FALSE(atUnits.isEmpty());
  EXPECT_EQ(atUnits.back(), std::make_pair(0, 1)) << "the link went, the hold with it";
  for (const auto &[holds, links] : atUnits) EXPECT_FALSE(holds == 1 && links == 1) << "a hold beside its link";

  ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
  EXPECT_EQ(Holds(), 0);
  // The recall offers what is left, naming POS 1's return.
  const QString rest = ReturnBy8888ByCashKeys(false);
  ASSERT_EQ(giCashSaved, 1) << rest.toStdString();
  EXPECT_TRUE(rest.contains(QStringLiteral("판매 1, 반품됨 1, 남음 0")) && rest.contains(QStringLiteral("(포스 1)")))
      << rest.toStdString();
  EXPECT_EQ(CancelRequests(), 2) << "the rest's card part back to the card";
  EXPECT_EQ(MainReturns(), 2);
  EXPECT_EQ(MainLinks(), 2);
  EXPECT_EQ(Holds(), 0);
}

// POS 1 takes part of a card sale back and is killed once its cancellation went, before its save
// landed (the run ends at the main commit; the kept refund stays as it was there). POS 11's Del
// offers only the line POS 1 does not hold, naming POS 1 and the day and time of its hold; nothing
// is sent. Started online again, POS 1 keeps the hold (its kept refund backs it) and its return made
// again books that refund without a second cancellation and lets the sale go: POS 11 may return
// only what is left. A till set up under POS 1's number (no kept record) started online ends such
// a hold too, and POS 11's return then reaches the card form.
TEST_P(ReturnHoldTest, AHoldOfATillKilledAfterItsCancellationEndsWhenThatTillOrItsReplacementStarts) {
  if (GetParam().smartro) GTEST_SKIP() << "the network plays no part";
  for (const bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "a till set up under POS 1's number" : "POS 1 again");
    ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
    ASSERT_NO_FATAL_FAILURE(Sell(QString()));
    const int cancels = CancelRequests(), returns = MainReturns(), links = MainLinks();
    const QMap<QString, QByteArray> kept =
        KeptAtCut("main-commit", [this](dialogs::Script &s) { ReturnPartByCard(s); });
    Crash();
    ASSERT_NO_FATAL_FAILURE(PutKeptBack(kept));
    ASSERT_EQ(CancelRequests(), cancels + 1);

    ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
    ASSERT_EQ(Holds(1), 1);
    // Killed ten minutes ago: old enough that the till may be gone for good.
    const QDateTime heldAt = orv::clock::Now().addSecs(-600);
    goDbMain.Execute("UPDATE OrvReturnHold SET RhdDate='" + heldAt.toString("yyyyMMdd") + "', RhdTime='" +
                     heldAt.toString("HHmmss") + "' WHERE RhdPosNo=1");
    {
      // Del offers only the line POS 1 does not hold, naming its hold and since when; the
      // payment screen is left without a key.
      dialogs::Script s;
      s.ExpectAllUsed(false);
      s.Yes();  // POS 1's sale
      s.OnForm("frmCash", [](QWidget &w) {
        QApplication::processEvents();
        if (w.isVisible()) static_cast<QDialog &>(w).reject();
      });
      ASSERT_NO_FATAL_FAILURE(DelAndCancel(saleNo_));
      EXPECT_EQ(giCashSaved, 0);
      const QString said = Said(s, QStringLiteral("일부 반품되었습니다"));
      for (const QString &part : {QStringLiteral("포스 1에서 반품 진행 중 (") + heldAt.toString("yyyy-MM-dd HH:mm:ss부터)"),
                                  QStringLiteral("판매 1, 반품됨 1, 남음 0")})
        EXPECT_TRUE(said.contains(part)) << part.toStdString() << "\n" << s.Texts().join(" | ").toStdString();
      EXPECT_EQ(main_->lblHabGum->text(), QStringLiteral("-900")) << "what is left stays on the screen";
    }
    EXPECT_EQ(CancelRequests(), cancels + 1) << "nothing sent from POS 11";

    if (replaced) {
      // The till set up anew under its number: no kept record of the old one's requests.
      ASSERT_TRUE(QDir(TwoTillsTest::other_->filePath("KeptApprovals")).removeRecursively());
      ASSERT_NO_FATAL_FAILURE(AtTillNamed(1, false));
      EXPECT_EQ(Holds(), 0);
      ASSERT_NO_FATAL_FAILURE(AtTillNamed(11, false));
      dialogs::Script s;
      s.ExpectAllUsed(false);
      s.Yes();  // POS 1's sale
      bool opened = false;
      s.OnForm("frmDisCard", [&opened](QWidget &w) {
        opened = true;
        static_cast<QDialog &>(w).reject();  // nothing sent
      });
      s.OnForm("frmCash", [](QWidget &w) {
        QApplication::processEvents();
        if (w.isVisible()) static_cast<QDialog &>(w).reject();
      });
      ASSERT_NO_FATAL_FAILURE(DelAndCancel(saleNo_));
      EXPECT_TRUE(opened) << s.Texts().join(" | ").toStdString();
      continue;
    }
    {
      dialogs::Script s;
      s.ExpectAllUsed(false);
      AnswerKeptForm(s, nullptr);
      ASSERT_NO_FATAL_FAILURE(AtTill(1, false, true));
    }
    EXPECT_EQ(Holds(1), 1) << "the kept refund backs the hold";
    {
      dialogs::Script s;
      s.ExpectAllUsed(false);
      ASSERT_NO_FATAL_FAILURE(ReturnPartByCard(s));
      ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
      EXPECT_FALSE(formOpened_) << "the kept refund books the return";
    }
    EXPECT_EQ(CancelRequests(), cancels + 1);
    EXPECT_EQ(Holds(), 0);
    ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
    // The recall offers what is left, naming POS 1's return.
    const QString rest = ReturnBy8888ByCashKeys(false);
    ASSERT_EQ(giCashSaved, 1) << rest.toStdString();
    EXPECT_TRUE(rest.contains(QStringLiteral("판매 1, 반품됨 1, 남음 0"))) << rest.toStdString();
    EXPECT_EQ(CancelRequests(), cancels + 2) << "the rest's card part back to the card";
    EXPECT_EQ(MainReturns(), returns + 2);
    EXPECT_EQ(MainLinks(), links + 2);
    EXPECT_EQ(Holds(), 0);
  }
}

// POS 1 returns a sale paid in cash with its receipt: M sends the receipt's cancellation, the network
// is silent, and POS 1 is killed with its request kept. A till set up anew under POS 1 (no kept
// record) starts online and lets the hold go: what may have gone stays on the main. POS 11's return
// of the sale asks before its cancellation goes, 아니요 under Enter, naming POS 1, the receipt and
// where to look: 아니요 sends nothing. 예 sends it; the network answers that the receipt was
// cancelled before, and the till books that answer: one return chit, link and receipt link, the
// tax service's one cancellation, no hold or doubt left. POS 1 back with its kept request names
// the return that booked the cancellation once, and sends nothing.
TEST_P(ReturnHoldTest, AHoldLetGoByATillSetUpAnewLeavesWhatMayHaveGoneForEveryTill) {
  QString receipt;
  ASSERT_NO_FATAL_FAILURE(SellWithReceipt(&receipt));
  const int returns = MainReturns(), links = MainLinks();
  orv::van::Timeouts().replyMs = 1500;  // the frozen network's silence, shortly
  agent_->Once(QStringLiteral("silent"));
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ReturnReceiptByM(s);
    EXPECT_EQ(giCashSaved, 0);
  }
  ASSERT_EQ(ReceiptCancels(), 1);
  ASSERT_EQ(Holds(1), 1) << "the request kept backs the hold";
  const QMap<QString, QByteArray> kept = KeptNow();
  ASSERT_FALSE(kept.isEmpty());
  Crash();

  // Set up anew under its number: none of the old till's kept records.
  ASSERT_TRUE(QDir(KeptFolder()).removeRecursively());
  ASSERT_NO_FATAL_FAILURE(AtTillNamed(1, false));
  EXPECT_EQ(Holds(), 0);
  ASSERT_EQ(Doubts(), 1) << "what may have gone stays where every till asks";

  ASSERT_NO_FATAL_FAILURE(AtTillNamed(11, false));
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ReturnReceiptByM(s, false);
    EXPECT_EQ(giCashSaved, 0);
    const QList<dialogs::Shown> asked = DoubtsAsked(s);
    ASSERT_EQ(asked.size(), 1) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(asked[0].defaultSecond) << "아니요 under Enter";
    for (const QString &part : {QStringLiteral("포스 1이 ") + orv::clock::Now().toString("yyyy-MM-dd "), receipt,
                                QStringLiteral("단말기나 밴사")})
      EXPECT_TRUE(asked[0].text.contains(part)) << part.toStdString() << "\n" << asked[0].text.toStdString();
  }
  EXPECT_EQ(ReceiptCancels(), 1) << "아니요 sends nothing";
  EXPECT_EQ(MainReturns(), returns);
  EXPECT_EQ(Doubts(), 1);
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    const QString said = ReturnReceiptByM(s, true);
    ASSERT_EQ(giCashSaved, 1) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("이미 취소된 거래"))) << said.toStdString();
    EXPECT_EQ(DoubtsAsked(s).size(), 1) << "asked by the receipt form, not again by the save";
    // The box that books it names whose cancellation it was: the old POS 1's, as the card's does.
    const QStringList booked = s.Texts().filter(QStringLiteral("그때 취소되었습니다"));
    ASSERT_EQ(booked.size(), 1) << said.toStdString();
    EXPECT_TRUE(booked[0].contains(QStringLiteral("포스 1이 ") + orv::clock::Now().toString("yyyy-MM-dd ")) &&
                booked[0].contains(QStringLiteral("이 반품을 그 취소로 기록합니다")))
        << booked[0].toStdString();
  }
  EXPECT_EQ(ReceiptCancels(), 2) << "the second refused as cancelled before";
  EXPECT_EQ(MainReturns(), returns + 1);
  EXPECT_EQ(MainLinks(), links + 1);
  EXPECT_EQ(ReceiptCancelLinks(goDbMain, receipt), 1);
  EXPECT_EQ(Holds(), 0);
  EXPECT_EQ(Doubts(), 0) << "the return accounts for the sale";

  // The old till comes back with its request kept.
  ASSERT_NO_FATAL_FAILURE(OldTillBackNamesTheReturnOnce(kept, receipt));
  EXPECT_EQ(ReceiptCancels(), 2);
  EXPECT_EQ(MainReturns(), returns + 1);
  EXPECT_EQ(ReceiptCancelLinks(goDbMain, receipt), 1);
  EXPECT_EQ(ReceiptCancelLinks(goDbPos, receipt), 0) << "POS 1 booked no return of its own";
}

// The card's road alike: POS 1's Del sends the card's cancellation, the network is silent, POS 1 is
// killed; a till set up anew under POS 1 starts online. POS 11's Del asks before F2 sends (아니요:
// nothing sent); 예 sends it, the network answers "already cancelled", and that answer is the
// refund: one return chit and link, no second cancellation at the network, no hold or doubt left.
// POS 1 back with its request kept names POS 11's return as the one that may have booked it (under
// the sale's approval, as a hand record would be) and keeps it until its Del again ends it; nothing
// is sent.
TEST_P(ReturnHoldTest, ACardCancellationLetGoByATillSetUpAnewIsAskedForAndBookedAsMadeThen) {
  ASSERT_NO_FATAL_FAILURE(Sell());
  const int returns = MainReturns(), links = MainLinks();
  QMap<QString, QByteArray> kept;
  ASSERT_NO_FATAL_FAILURE(LeaveCardDoubt(&kept));
  ASSERT_EQ(CancelRequests(), 1);

  ASSERT_NO_FATAL_FAILURE(AtTillNamed(11, false));
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(ReturnByDel(s, {}, {}, false));
    EXPECT_TRUE(formOpened_);
    EXPECT_EQ(giCashSaved, 0);
    const QString asked = Said(s, QStringLiteral("이미 나갔을 수 있습니다"));
    EXPECT_TRUE(asked.contains(approval_) && asked.contains(QStringLiteral("포스 1이 "))) << s.Texts().join(" | ").toStdString();
  }
  EXPECT_EQ(CancelRequests(), 1) << "아니요 sends nothing";
  EXPECT_EQ(Doubts(), 1);
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(ReturnByDel(s, {}, {}, true));
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    // The box names whose cancellation it was: the old POS 1's.
    EXPECT_TRUE(AlreadyCancelledBox(s).contains(QStringLiteral("포스 1이 ") + orv::clock::Now().toString("yyyy-MM-dd ")))
        << s.Texts().join(" | ").toStdString();
    EXPECT_FALSE(Said(s, QStringLiteral("이미 취소된 거래")).isEmpty()) << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(DoubtsAsked(s).size(), 1) << "asked before F2 sends, not again by the save";
  }
  EXPECT_EQ(CancelRequests(), 2) << "the second refused as cancelled before";
  EXPECT_EQ(MainReturns(), returns + 1);
  EXPECT_EQ(MainLinks(), links + 1);
  EXPECT_EQ(Holds(), 0);
  EXPECT_EQ(Doubts(), 0);

  // The old till comes back with its request kept.
  ASSERT_NO_FATAL_FAILURE(OldTillBackNamesTheCandidate(kept, approval_));
  EXPECT_EQ(CancelRequests(), 2);
  EXPECT_EQ(MainReturns(), returns + 1);
}

// POS 11 returns POS 1's card sale by Del and its save fails: the refund stays kept on POS 11, of
// POS 1's chit, and POS 11 holds the sale. POS 11 set up anew starts online and lets the hold go,
// leaving its doubt. POS 1's own return of the sale asks first; 예 sends, the network answers
// "already cancelled", and the box says whose cancellation that was: POS 11's, and when it went.
// The old POS 11 back with its kept refund finds that return of POS 1's chit under the sale's
// approval and names it beside the refund, which stays until its Del again ends it; nothing is sent
// again.
TEST_P(ReturnHoldTest, ARefundKeptOnAnotherTillEndsByItsReturnAgainNamingTheSalesTillsReturn) {
  ASSERT_NO_FATAL_FAILURE(Sell());
  const int returns = MainReturns();
  ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(ReturnByDelMainRefuses(s));
    EXPECT_TRUE(formOpened_);
    EXPECT_EQ(giCashSaved, 0);
  }
  ASSERT_EQ(CancelRequests(), 1);
  ASSERT_EQ(Holds(11), 1);
  Crash();
  const QMap<QString, QByteArray> kept = KeptNow();
  ASSERT_FALSE(kept.isEmpty());
  ASSERT_TRUE(QDir(KeptFolder()).removeRecursively());
  ASSERT_NO_FATAL_FAILURE(AtTillNamed(11, false));
  EXPECT_EQ(Holds(), 0);
  ASSERT_EQ(Doubts(), 1);

  ASSERT_NO_FATAL_FAILURE(AtTillNamed(1, false));
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(ReturnByDel(s, {}, {}, true));
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    const QString said = AlreadyCancelledBox(s);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("포스 11이 ") + orv::clock::Now().toString("yyyy-MM-dd") +
                                   QStringLiteral(" \\d\\d:\\d\\d:\\d\\d에 보낸 취소"))
                    .match(said)
                    .hasMatch())
        << s.Texts().join(" | ").toStdString();
  }
  EXPECT_EQ(CancelRequests(), 2) << "the second refused as cancelled before";
  EXPECT_EQ(MainReturns(), returns + 1);
  EXPECT_EQ(Holds(), 0);
  EXPECT_EQ(Doubts(), 0);

  // Its refund as kept, and as a version that kept no owner's till wrote it (read as POS 11's
  // chit): found by its approval among every till's returns all the same.
  for (const bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "kept without the owner's till" : "kept with the owner's till");
    QMap<QString, QByteArray> files = kept;
    if (earlier)
      for (QByteArray &file : files) {
        QJsonObject o = QJsonDocument::fromJson(file).object();
        ASSERT_TRUE(o.contains("OwnerPos"));
        o.remove("OwnerPos");
        file = QJsonDocument(o).toJson();
      }
    ASSERT_NO_FATAL_FAILURE(OldTillBackNamesTheCandidate(files, approval_, 11));
  }
  EXPECT_EQ(CancelRequests(), 2);
  EXPECT_EQ(MainReturns(), returns + 1);
}

// A till killed after its card cancellation keeps that refund until its own return books it: one
// line of the sale taken back by 6000 on the killed till (POS 11, or POS 1, the sale's own), its 900
// cancelled at the network and the run ended at the main commit. The other till returns the other
// line, the hold counted: of the split sale (500 cash + 1,300 card) by the cash keys, 400 to the card
// by a cancellation of its own and 500 in cash; or of a sale by card alone (1,800) recorded by hand
// (PgUp), 900 under the sale's approval with nothing sent. The killed till started again keeps its
// refund and its hold, and no box ends it: the network's return gave back its own cancellation,
// and the hand record, for all a start can tell the network's "already cancelled" of this one, is
// named beside the refund in the start's form. Its 6000 again books the refund with no second
// request: the sale's card given back once, each part on the return that took it, nothing kept or
// held.
TEST_P(ReturnHoldTest, ARefundKeptOnAKilledTillWaitsForItsOwnReturnWhateverAnotherTillReturnedOfTheSale) {
  struct Case {
    int killed;
    bool byHand;  // the other till's return, else by the cash keys and the network
  };
  for (const Case c : {Case{11, false}, Case{1, false}, Case{11, true}, Case{1, true}}) {
    SCOPED_TRACE(QString("POS %1 killed, the other till's return %2")
                     .arg(c.killed)
                     .arg(c.byHand ? "by hand" : "by the network")
                     .toStdString());
    const int other = c.killed == 11 ? 1 : 11;
    ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
    ASSERT_NO_FATAL_FAILURE(Sell(c.byHand ? QString() : QStringLiteral("500")));
    const int cancels = CancelRequests(), returns = MainReturns(), links = MainLinks();
    ASSERT_NO_FATAL_FAILURE(AtTill(c.killed, false));
    const QMap<QString, QByteArray> kept =
        KeptAtCut("main-commit", [this](dialogs::Script &s) { ReturnPartByCard(s); });
    Crash();
    ASSERT_NO_FATAL_FAILURE(PutKeptBack(kept));
    ASSERT_EQ(CancelAmounts(), QList<int>({900}));

    ASSERT_NO_FATAL_FAILURE(AtTill(other, false));
    ASSERT_EQ(Holds(c.killed), 1);
    {
      dialogs::Script s;
      s.ExpectAllUsed(false);
      if (c.byHand)
        ASSERT_NO_FATAL_FAILURE(ReturnByHand(s, false, std::nullopt, nullptr, true));
      else
        ASSERT_NO_FATAL_FAILURE(ReturnByCashKeys(s, false, true));
      ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    }
    const QList<int> sent = c.byHand ? QList<int>({900}) : QList<int>({900, 400});
    ASSERT_EQ(CancelAmounts(), sent);

    {
      dialogs::Script s;
      s.ExpectAllUsed(false);
      QStringList shown;
      AnswerKeptForm(s, &shown);
      ASSERT_NO_FATAL_FAILURE(AtTill(c.killed, false, true));
      EXPECT_TRUE(s.Texts().filter(QStringLiteral("다른 포스의 반품이 기록했습니다")).isEmpty())
          << s.Texts().join(" | ").toStdString();
      ASSERT_EQ(shown.size(), 1);
      const QStringList named =
          shown[0].split(QRegularExpression("[\\r\\n]+")).filter(QStringLiteral("기록했을 수 있습니다"));
      if (c.byHand) {
        ASSERT_FALSE(named.isEmpty()) << shown[0].toStdString();
        for (const QString &line : named)
          EXPECT_TRUE(line.contains(QStringLiteral("원승인번호 : ") + approval_) &&
                      line.contains(QStringLiteral("포스 %1의 반품 전표").arg(other)))
              << line.toStdString();
      } else {
        EXPECT_TRUE(named.isEmpty()) << shown[0].toStdString();
      }
    }
    EXPECT_EQ(KeptFiles(), 1) << "the refund stays kept";
    EXPECT_EQ(Holds(c.killed), 1) << "the kept refund backs the hold";
    {
      dialogs::Script s;
      s.ExpectAllUsed(false);
      ASSERT_NO_FATAL_FAILURE(ReturnPartByCard(s));
      ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
      EXPECT_FALSE(formOpened_) << "the kept refund books the return";
    }
    EXPECT_EQ(CancelRequests(), cancels + int(sent.size())) << "no second request of the 900";
    EXPECT_EQ(KeptFiles(), 0);
    EXPECT_EQ(Holds(), 0);
    EXPECT_EQ(MainReturns(), returns + 2);
    EXPECT_EQ(MainLinks(), links + 2);
    // Each return's card and cash as the network, the terminal and the drawer gave them.
    QStringList tenders;
    for (orv::db::Recordset rs = goDbMain.OpenRecordset(
             "SELECT PctPosNo, PctCard, PctMoney FROM PanChit" + Yymm() +
             " WHERE PctHab<0 AND EXISTS (SELECT 1 FROM OrvReturnOf WHERE RofPosNo=PctPosNo AND RofDate=PctDate AND "
             "RofChtNo=PctChtNo AND RofSaleDate='" + date_ + "' AND RofSaleNo=" + saleNo_ + " AND RofSalePos=1)");
         !rs.Eof(); rs.MoveNext())
      tenders << QString("%1:%2/%3")
                     .arg(rs.Field("PctPosNo").toInt())
                     .arg(NzCur(rs.Field("PctCard")).RoundToInt())
                     .arg(NzCur(rs.Field("PctMoney")).RoundToInt());
    tenders.sort();
    QStringList expected{QString("%1:-900/0").arg(c.killed),
                         c.byHand ? QString("%1:-900/0").arg(other) : QString("%1:-400/-500").arg(other)};
    expected.sort();
    EXPECT_EQ(tenders, expected);
    EXPECT_EQ(CancelAmounts(), sent);
  }
}

// The lost till's card cancellation of the whole sale (1,300) may have paid the card back. POS 11
// takes the sale back one line at a time by 6000 and its approval, answering 예: the first line's
// cancellation (900, by F3) is refused as made before and booked as that one, and the doubt stays
// for what is left of it; the other line (by the cash keys) is asked again, naming what is left,
// its card part's cancellation (400) refused alike is booked as that one too, its 500 given back
// in cash, and the doubt goes. The old POS 1 back with its request kept names both returns, which
// together may have booked it, and keeps it until its Del again ends it. KICC on SQLite, SMARTRO on
// PostgreSQL.
TEST_P(ReturnHoldTest, ADoubtAnsweredByAPartReturnStaysForWhatIsLeftOfIt) {
  if (GetParam().server != GetParam().smartro) GTEST_SKIP() << "KICC on SQLite and SMARTRO on PostgreSQL show it";
  ASSERT_NO_FATAL_FAILURE(Sell());
  QMap<QString, QByteArray> kept;
  ASSERT_NO_FATAL_FAILURE(LeaveCardDoubt(&kept));
  const int returns = MainReturns(), links = MainLinks(), cancels = CancelRequests();
  ASSERT_NO_FATAL_FAILURE(AtTillNamed(11, false));
  const QString whose = QStringLiteral("포스 1이 ") + orv::clock::Now().toString("yyyy-MM-dd ");
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    s.Yes();  // the question before the cancellation goes
    ASSERT_NO_FATAL_FAILURE(ReturnPartByCard(s));
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(DoubtsAsked(s).size(), 1) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(AlreadyCancelledBox(s).contains(whose)) << s.Texts().join(" | ").toStdString();
  }
  EXPECT_EQ(CancelRequests(), cancels + 1);
  EXPECT_EQ(MainReturns(), returns + 1);
  EXPECT_EQ(Doubts(), 1) << "what is left of it stays asked";
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(ReturnByCashKeys(s, false, true, true));
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    const QList<dialogs::Shown> asked = DoubtsAsked(s);
    ASSERT_EQ(asked.size(), 1) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(asked[0].text.contains(QStringLiteral("반품금액 -1,800 중 반품으로 기록되지 않은 -900")))
        << asked[0].text.toStdString();
    EXPECT_TRUE(AlreadyCancelledBox(s).contains(whose)) << s.Texts().join(" | ").toStdString();
  }
  EXPECT_EQ(CancelRequests(), cancels + 2) << "each line's card part sent once";
  EXPECT_EQ(CancelAmounts(), QList<int>({1300, 900, 400}));
  EXPECT_EQ(MainReturns(), returns + 2);
  EXPECT_EQ(MainLinks(), links + 2);
  EXPECT_EQ(Holds(), 0);
  EXPECT_EQ(Doubts(), 0) << "the returns gave back what it did";
  // Card to the card, the cash part in cash: card/cash of each return chit.
  QStringList tenders;
  for (orv::db::Recordset rs = goDbMain.OpenRecordset("SELECT PctCard, PctMoney FROM PanChit" + Yymm() +
                                                      " WHERE PctPosNo=11 AND PctHab<0 AND PctDate='" + date_ + "'");
       !rs.Eof(); rs.MoveNext())
    tenders << QString("%1/%2")
                   .arg(NzCur(rs.Field("PctCard")).RoundToInt())
                   .arg(NzCur(rs.Field("PctMoney")).RoundToInt());
  tenders.sort();
  EXPECT_EQ(tenders, QStringList({"-400/-500", "-900/0"}));

  ASSERT_NO_FATAL_FAILURE(OldTillBackNamesTheCandidate(kept, approval_, 1, 2));
  EXPECT_EQ(CancelRequests(), cancels + 2);
  EXPECT_EQ(MainReturns(), returns + 2);
}

// The lost till's card cancellation may have paid the card back. POS 11 returns the sale, recalled by
// 6000 and its approval or by F12, 8888 and its number, and asks once, 아니요 under Enter, naming POS 1
// and the approval: by the cash keys before the card part's cancellation goes (예: the network refuses
// it as made before, booked as that one); recorded by hand, where nothing goes to tell, before the
// save, saying the money would go back twice. 아니요 saves nothing and leaves the doubt (by hand, the
// screen stays with the card part shut as the recall fixed it, and Esc leaves it); the return saved
// after 예 ends it.
TEST_P(ReturnHoldTest, EveryReturnOfASaleInDoubtAsksOnceBeforeItSendsOrSaves) {
  for (const bool byHand : {false, true})
    for (const bool by8888 : {false, true}) {
      SCOPED_TRACE(std::string(byHand ? "by hand, " : "by the cash keys, ") + (by8888 ? "F12, 8888" : "6000"));
      ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
      ASSERT_NO_FATAL_FAILURE(Sell());
      ASSERT_NO_FATAL_FAILURE(LeaveCardDoubt());
      const int returns = MainReturns(), links = MainLinks(), cancels = CancelRequests();
      ASSERT_NO_FATAL_FAILURE(AtTillNamed(11, false));
      for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "예" : "아니요");
        dialogs::Script s;
        s.ExpectAllUsed(false);
        LeftUnsaved left;
        if (byHand)
          ASSERT_NO_FATAL_FAILURE(ReturnByHand(s, by8888, yes, &left));
        else
          ASSERT_NO_FATAL_FAILURE(ReturnByCashKeys(s, by8888, false, yes));
        EXPECT_EQ(giCashSaved, yes ? 1 : 0) << s.Texts().join(" | ").toStdString();
        const QList<dialogs::Shown> asked = DoubtsAsked(s);
        ASSERT_EQ(asked.size(), 1) << s.Texts().join(" | ").toStdString();
        EXPECT_TRUE(asked[0].defaultSecond) << "아니요 under Enter";
        QStringList parts{QStringLiteral("포스 1이 "), approval_};
        parts << (byHand ? QStringList{QStringLiteral("두 번 돌려줍니다"), QStringLiteral("그래도 반품을 저장하시겠습니까?")}
                         : QStringList{QStringLiteral("그래도 취소 요청을 보내시겠습니까?")});
        for (const QString &part : parts)
          EXPECT_TRUE(asked[0].text.contains(part)) << part.toStdString() << "\n" << asked[0].text.toStdString();
        EXPECT_EQ(MainReturns(), returns + (yes ? 1 : 0));
        EXPECT_EQ(MainLinks(), links + (yes ? 1 : 0));
        EXPECT_EQ(Doubts(), yes ? 0 : 1);
        EXPECT_EQ(Holds(), 0);
        if (byHand && !yes) {
          EXPECT_FALSE(left.cardOpen) << "the card part is the chit's";
          EXPECT_EQ(left.card, QStringLiteral("-1,300"));
          EXPECT_TRUE(left.escCloses) << "the keys reach the screen";
        }
      }
      EXPECT_EQ(CancelRequests(), cancels + (byHand ? 0 : 1)) << "sent after 예 alone, refused as made before";
    }
}

// Where the main cannot take what may have gone (a view in its table's name, which the login cannot
// make a table; its inserts refused), a till set up anew keeps the hold it finds unbacked, so the
// other tills are still refused: its start's box and the day's log name the sale and why. With the
// table whole again, the next start lets the hold go and leaves the doubt, which its form names.
TEST_P(ReturnHoldTest, AHoldWhoseDoubtTheMainCannotTakeStaysAndTheStartSaysWhy) {
  if (GetParam().smartro) GTEST_SKIP() << "the network plays no part";
  ASSERT_NO_FATAL_FAILURE(Sell());
  // The start's lines in the day's log, as the program writes them.
  giSetLog = 1;
  ASSERT_TRUE(SavePosSettingsOf({&giSetLog}));
  const orvtest::FailureLogSwap dayLog;
  orv::dailylog::LogDatabaseFailures();
  const struct Case {
    const char *what;
    QString why;
    std::function<void()> spoil, mend;
  } cases[] = {
      {"a view in the table's name", QStringLiteral("OrvReturnDoubt 테이블이 없습니다"),
       [] {
         goDbMain.Execute("DROP TABLE OrvReturnDoubt");
         goDbMain.Execute("CREATE VIEW OrvReturnDoubt AS SELECT 1 AS a");
       },
       [] { goDbMain.Execute("DROP VIEW OrvReturnDoubt"); }},
      {"its inserts refused", QStringLiteral("disk full"),
       [] { orvtest::RefuseInserts(goDbMain, QStringLiteral("OrvReturnDoubt")); },
       [] { orvtest::AcceptInserts(goDbMain, QStringLiteral("OrvReturnDoubt")); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // POS 1's return held the sale and was killed with no kept record of its request.
    orv::chit::ReturnsSale returns;
    returns.chit = {date_, int32_t(saleNo_.toInt()), 1};
    orv::chit::Given given;
    given.money = orv::Currency::Won(1800);
    ASSERT_TRUE(orv::chit::TakeReturnHold(returns, given, QString(), approval_).taken());
    c.spoil();
    Crash();
    const qsizetype logged = LogText().count(QStringLiteral("반품 잡기를 풀지 못했습니다"));
    {
      dialogs::Script s;
      s.ExpectAllUsed(false);
      ASSERT_NO_FATAL_FAILURE(AtTill(1, false, true));
      const QStringList said = s.Texts().filter(QStringLiteral("반품 잡기를 풀지 못했습니다"));
      ASSERT_EQ(said.size(), 1) << s.Texts().join(" | ").toStdString();
      // Since when the sale is held, and how the hold ends.
      for (const QString &part : {QStringLiteral("포스 1"), saleNo_, approval_, c.why,
                                  orv::clock::Now().toString("yyyy-MM-dd "), QStringLiteral("부터 잡음"),
                                  QStringLiteral("다른 포스에서는 이 판매를 반품할 수 없습니다")})
        EXPECT_TRUE(said[0].contains(part)) << part.toStdString() << "\n" << said[0].toStdString();
    }
    EXPECT_EQ(Holds(1), 1) << "the hold stays where its doubt cannot";
    const QString log = LogText();
    EXPECT_EQ(log.count(QStringLiteral("반품 잡기를 풀지 못했습니다")), logged + 1) << log.toStdString();
    EXPECT_TRUE(log.contains(c.why)) << log.toStdString();
    c.mend();
    {
      dialogs::Script s;
      s.ExpectAllUsed(false);
      QStringList named;
      AnswerKeptForm(s, &named);
      ASSERT_NO_FATAL_FAILURE(AtTill(1, false, true));
      ASSERT_EQ(named.size(), 1) << "the doubt it leaves, named";
      EXPECT_TRUE(named[0].contains(approval_)) << named[0].toStdString();
      EXPECT_TRUE(s.Texts().filter(QStringLiteral("반품 잡기를 풀지 못했습니다")).isEmpty())
          << s.Texts().join(" | ").toStdString();
    }
    EXPECT_EQ(Holds(), 0);
    ASSERT_EQ(Doubts(), 1) << "let go with its doubt";
    goDbMain.Execute("DELETE FROM OrvReturnDoubt");
  }
}

INSTANTIATE_TEST_SUITE_P(Main, ReturnHoldTest,
                         ::testing::Values(TillsSetup{false, false}, TillsSetup{true, false}, TillsSetup{false, true},
                                           TillsSetup{true, true}),
                         [](const auto &info) {
                           return std::string(info.param.server ? "OnServer" : "SQLite") +
                                  (info.param.smartro ? "Smartro" : "Kicc");
                         });

}  // namespace
