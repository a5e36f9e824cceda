// A charge the agent never answered may have charged the customer: the box says the result is
// unknown and how to check it, every new charge asks first while it stays unknown (No sends
// nothing), and at the next start the cashier says what the network said: not approved, the
// request goes; approved, the approval typed in is cancelled with the network or kept for a
// later sale to book with the cashier's yes. Each settle is a row of the card log, the day's
// log being off as in the demo shop.
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "../van/sim_process.h"
#include "card_sale_fixture.h"
#include "checkout/frmCash.h"
#include "checkout/frmKeptCard.h"
#include "checkout/kept_approval.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "print/receipt_text.h"
#include "schema/month_tables.h"
#include "van/frmCardChk.h"
#include "van/van_approval.h"
#include "van/van_wait.h"

using saletest::CardSaleTest;
namespace dialogs = orv::dialogs;

namespace {

struct Net {
  const char *name;
  int16_t van;
  const char *sim;
  qint64 numbers;  // the agent's n-th approval is numbers + n
};
const Net kSmartro{"SMARTRO", 5, "orvvansim-smartro", 40000000};
const Net kKicc{"KICC", 1, "orvvansim-kicc", 40000000};
// Started by the sale screen itself, not on a port (saletest::FdkRoad).
const Net kFdk{"FDK", 4, "orvvansim-fdk", 30000000};

class ChargeDoubtTest : public CardSaleTest {
 protected:
  // The first start on the network, its agent answering as scenario says ("ok" past its end).
  void Start(const Net &net, const QString &scenario) {
    net_ = net;
    if (Fdk()) {
      fdk_ = std::make_unique<saletest::FdkRoad>(dir_->path(), scenario);
    } else {
      agent_ = std::make_unique<vantest::SimProcess>(net.sim, dir_->path(), scenario);
      ASSERT_NE(agent_->Port(), 0);
    }
    ASSERT_NO_FATAL_FAILURE(Restart(false));
  }
  // A start (after Crash); with callerScript the start's boxes and form go to the caller's.
  void Restart(bool callerScript = true) {
    orv::settings_store::SaveSetting("giSetVan", QString::number(net_.van));
    orv::settings_store::SaveSetting("giSetLog", "0");  // the demo shop's day log: off
    orv::settings_store::SaveSetting("gsSetServerIp", "127.0.0.1");
    orv::settings_store::SaveSetting("gsSetServerPort", QString::number(agent_->Port()));
    orv::van::Timeouts() = {10000, 1500, 400, 400, 0};
    Login(offline_, callerScript);
    ASSERT_NE(main_, nullptr);
    ASSERT_EQ(giOnLine == 1, !offline_);
    giSetVan = net_.van;
    giSetLog = 0;
    orv::van::Timeouts() = {10000, 1500, 400, 400, 0};
    goDbMain.Execute("UPDATE SleDate SET SldSaleSel = 9");  // list prices
    ShowAtTheCodeCell();
  }
  void KeysBack() {
    if (QApplication::activeWindow()) return;
    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_));
  }
  bool Fdk() const { return net_.van == 4; }
  // The charges the agent was sent: KICC's D1, SMARTRO's card approval (kind 0101, 01), First
  // Data's card PAY.
  int Charges() const {
    if (Fdk()) return fdk_->Charges();
    return int(agent_->Requests()
                   .filter(net_.van == 1 ? QStringLiteral("POST D1 ") : QStringLiteral(" | 1=0101 | 2=01 |"))
                   .size());
  }
  // The network's failure box, KICC's message form or SMARTRO's box, as title and text.
  void ReadFailureBox(dialogs::Script &s) {
    s.OnForm("frmMsgBox", [this](QWidget &w) {
      boxes_ << w.windowTitle() + " | " + w.findChild<QLabel *>("MeMsgLbl")->text();
      static_cast<QDialog &>(w).reject();
    });
  }
  QStringList Boxes(const dialogs::Script &s) const {
    QStringList all = boxes_;
    for (const dialogs::Shown &e : s.Log())
      if (e.kind == dialogs::Kind::MessageBox && e.icon == dialogs::Icon::Critical)
        all << e.title + " | " + e.text;
    return all;
  }
  // The question asked before a new charge, if one was.
  static const dialogs::Shown *Question(const dialogs::Script &s) {
    for (const dialogs::Shown &e : s.Log())
      if (e.kind == dialogs::Kind::MessageBox && e.buttons == dialogs::Buttons::YesNo &&
          e.text.contains(QStringLiteral("새로 승인 요청합니다")))
        return &e;
    return nullptr;
  }
  // A charge of 900 that the agent never answers, the card form then closed; the till killed.
  void LeaveAChargeInDoubt() {
    Ring();
    {
      dialogs::Script s;
      s.ExpectAllUsed(false);
      ReadFailureBox(s);
      ChargeByF3(s, {}, "98");
    }
    ASSERT_EQ(orv::checkout::ChargesInDoubt(orv::chit::CardPlace::Sale).size(), 1);
    Crash();
  }
  // The card log rows as 8000 reads them, for a failure's message.
  QString LogRows() {
    QStringList rows;
    orv::db::Recordset rs = goDbPos.OpenRecordset(
        "SELECT ClgTime, ClgGbn, ClgChtNo, ClgData FROM CardLog ORDER BY ClgTime, ClgGbn, ClgChtNo");
    for (; !rs.Eof(); rs.MoveNext())
      rows << QStringLiteral("%1 %2 %3 %4").arg(rs.Field("ClgTime").toString(), rs.Field("ClgGbn").toString(),
                                               rs.Field("ClgChtNo").toString(), rs.Field("ClgData").toString());
    return rows.join('\n');
  }
  // The card log rows of settles.
  QStringList SettleRows() {
    QStringList rows;
    orv::db::Recordset rs = goDbPos.OpenRecordset(
        "SELECT ClgData FROM CardLog WHERE ClgData LIKE '%카드요청 정리%' ORDER BY ClgDate, ClgChtNo");
    for (; !rs.Eof(); rs.MoveNext()) rows << rs.Field("ClgData").toString();
    return rows;
  }

  // The start form's F3 on the request in doubt, the inputs answering in turn; then Enter
  // closes the form if it is still open. Its text after the settle goes to after.
  static void SettleAtStart(dialogs::Script &s, const QStringList &inputs, QString *named, QString *after) {
    for (const QString &in : inputs) s.Input(in);
    s.OnForm("frmKeptCard", [named, after](QWidget &w) {
      auto &f = static_cast<orv::checkout::frmKeptCard &>(w);
      QApplication::setActiveWindow(&f);
      *named = f.Text();
      EXPECT_TRUE(f.ChooseRecord(QStringLiteral("요청시각")) && f.cmdSettle->isEnabled()) << named->toStdString();
      Press(&f, Qt::Key_F3);
      if (f.isVisible()) {
        *after = f.Text();
        Press(&f, Qt::Key_Return);
      }
    });
  }

  // The receipt file of the one chit of this month where.
  QString SlipOf(const QString &where) {
    const QString day = orv::clock::Now().toString("yyyyMMdd");
    auto rs = goDbPos.OpenRecordset("Select PctChtNo From PanChitT" + day.mid(2, 4) + " Where " + where);
    if (rs.RecordCount() != 1) return QStringLiteral("<%1 chits>").arg(rs.RecordCount());
    QFile file(orv::print::ReceiptFilePath(day, rs.Field("PctChtNo").toInt()));
    if (!file.open(QIODevice::ReadOnly)) return "<no receipt " + file.fileName() + ">";
    return orv::codepage::Decode(file.readAll());
  }

  Net net_ = kKicc;
  std::unique_ptr<saletest::FdkRoad> fdk_;
  bool offline_ = false;
  QStringList boxes_;
};

class ChargeDoubtByNetwork : public ChargeDoubtTest, public ::testing::WithParamInterface<Net> {};

}  // namespace

// SMARTRO, KICC and First Data (agents that read the card themselves): the charge gets no
// answer. The box says the result is unknown and how to check it; F1 in the card form asks
// first, naming the request, with No under Enter, and No sends nothing; the payment screen's F3
// asks again, and the cashier's yes charges once more and saves the sale.
TEST_P(ChargeDoubtByNetwork, ANewChargeWhileOneIsUnknownIsAskedFirst) {
  ASSERT_NO_FATAL_FAILURE(Start(GetParam(), "silent\n"));
  Ring();
  {
    dialogs::Script s;
    s.No();
    ReadFailureBox(s);
    ChargeByF3(s, [](frmCardChk &card) { Press(&card, Qt::Key_F1); });
    const QStringList boxes = Boxes(s);
    ASSERT_EQ(boxes.size(), 1) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("카드승인 확인 | ")) &&
                boxes[0].contains(QStringLiteral("카드승인 결과를 알 수 없습니다")) &&
                boxes[0].contains(QStringLiteral("단말기나 카드사에서 승인 여부를 확인하세요")))
        << boxes[0].toStdString();
    EXPECT_FALSE(boxes[0].contains(QStringLiteral("승인을 다시 하세요"))) << boxes[0].toStdString();
    const dialogs::Shown *asked = Question(s);
    ASSERT_NE(asked, nullptr) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(asked->defaultSecond) << "No under Enter";
    EXPECT_TRUE(asked->text.contains(QStringLiteral("결과를 알 수 없는 카드요청")) &&
                asked->text.contains(QStringLiteral("금액 : 900")) &&
                asked->text.contains(QStringLiteral("요청시각 : ") +
                                     orv::clock::Now().toString("yyyy-MM-dd")))
        << asked->text.toStdString();
  }
  EXPECT_EQ(Charges(), 1) << "No sent nothing: " << agent_->Requests().join("\n").toStdString();
  EXPECT_EQ(giCashSaved, 0);

  ASSERT_NO_FATAL_FAILURE(KeysBack());
  {
    dialogs::Script s;
    s.Yes();
    ChargeByF3(s);
    ASSERT_NE(Question(s), nullptr) << s.Texts().join(" | ").toStdString();
  }
  EXPECT_EQ(Charges(), 2);
  EXPECT_EQ(giCashSaved, 1);
  EXPECT_EQ(Chits(QStringLiteral("PctCard=900")), 1);
  EXPECT_EQ(PosChits(QStringLiteral("PctCard=900")), 1);
  // The first charge stays in doubt, named at the next start.
  EXPECT_EQ(orv::checkout::ChargesInDoubt(orv::chit::CardPlace::Sale).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Agents, ChargeDoubtByNetwork, ::testing::Values(kSmartro, kKicc, kFdk),
                         [](const auto &info) { return std::string(info.param.name); });

// A charge left in doubt by a run, settled at the next start with F3 as the network answered:
// not approved, it goes; approved, the number and date typed (a bad one refused in words: a
// number not as networks give them, a day that is not the request's, or the next one's when it
// was sent just before midnight) make an approval whose cancellation is sent, or which the next
// sale books with the cashier's yes, never charging the card again. Each settle is a card log
// row with amount, time and answer.
TEST_F(ChargeDoubtTest, TheStartSettlesAChargeInDoubtAsTheNetworkAnswered) {
  const QDate now = orv::clock::Now().date();
  const QString today = now.toString("yyyyMMdd");
  const struct {
    const char *name;
    QStringList inputs;  // the F3 input boxes' answers in turn
    bool cancelNow;      // the cancellation offered: taken
    QString answer;      // the card log's words
    QStringList refusals;  // the boxes refusing bad inputs
    QDateTime sentAt;      // the request's time, when not now
  } cases[] = {
      {"not approved", {"2"}, false, QStringLiteral("승인되지 않음"), {}, {}},
      {"approved the next day, cancelled",
       {"1", "4000-77", "40000077", "20241399", now.addDays(-2).toString("yyyyMMdd"), today, "12", "1234",
        "0099", "0026"},
       true,
       QStringLiteral("승인됨 승인번호 40000077 승인일자 "),
       {QStringLiteral("승인번호는 영문과 숫자로"), QStringLiteral("요청한 날이 아닙니다"),
        QStringLiteral("카드번호가 입력되지 않았습니다"), QStringLiteral("카드사명이 입력되지 않았습니다")},
       QDateTime(now.addDays(-1), QTime(23, 55))},
      {"approved, kept",
       {"1", "40000088", now.addYears(-1).toString("yyMMdd"), today, "9410123456781234", "0026"}, false,
       QStringLiteral("승인됨 승인번호 40000088 승인일자 "), {QStringLiteral("요청한 날이 아닙니다")}, {}},
  };
  ASSERT_NO_FATAL_FAILURE(Start(kKicc, {}));
  int charges = 0, cancels = 0, rows = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(LeaveAChargeInDoubt());
    ++charges;
    if (c.sentAt.isValid()) {
      QMap<QString, QByteArray> files = KeptNow();
      ASSERT_EQ(files.size(), 1);
      QJsonObject o = QJsonDocument::fromJson(files.first()).object();
      o["GivenAt"] = c.sentAt.toString(Qt::ISODateWithMs);
      files.first() = QJsonDocument(o).toJson();
      ASSERT_NO_FATAL_FAILURE(PutKeptBack(files));
    }
    dialogs::Script s;
    QString named, after;
    SettleAtStart(s, c.inputs, &named, &after);
    if (c.cancelNow) {
      s.Yes();
      CancelByF2(s);
    } else if (c.answer.contains(QStringLiteral("승인됨"))) {
      s.No();  // kept
    }
    ASSERT_NO_FATAL_FAILURE(Restart());
    EXPECT_TRUE(named.contains(QStringLiteral("결과를 알 수 없는 카드요청"))) << named.toStdString();
    EXPECT_EQ(s.Remaining(), 0) << "every box came";
    for (const QString &refusal : c.refusals)
      EXPECT_TRUE(s.Texts().join(" ").contains(refusal)) << s.Texts().join(" | ").toStdString();
    if (c.cancelNow) ++cancels;
    EXPECT_EQ(Requests("D4").size(), cancels);
    EXPECT_EQ(Charges(), charges);
    const QStringList settled = SettleRows();
    ASSERT_EQ(settled.size(), ++rows);
    EXPECT_TRUE(settled.last().contains(QStringLiteral("금액 : 900")) &&
                settled.last().contains(QStringLiteral("요청시각 : ")) && settled.last().contains(c.answer))
        << settled.last().toStdString();
    {
      // 8000 from the sale screen: each request never answered says so, never "refused", and
      // each settle shows its amount, the approval typed and the answer.
      const QStringList listed = CardLogListed();
      const QString all = listed.join('\n');
      EXPECT_FALSE(all.contains(QStringLiteral("처리 안 됨"))) << all.toStdString() << "\n" << LogRows().toStdString();
      EXPECT_EQ(listed.filter(QStringLiteral("응답 없음 (결과를 알 수 없음)")).size(), charges) << all.toStdString();
      const QStringList settles = listed.filter(QStringLiteral("결과 입력: "));
      ASSERT_EQ(settles.size(), rows) << all.toStdString();
      const QString words = c.answer.section(' ', 0, 0);
      EXPECT_EQ(settles.last().section('|', 3, 3), "900") << settles.last().toStdString();
      EXPECT_TRUE(settles.last().section('|', 6).startsWith(QStringLiteral("결과 입력: ") + words))
          << settles.last().toStdString();
      if (c.answer.contains(QStringLiteral("승인됨"))) {
        EXPECT_EQ(settles.last().section('|', 2, 2), c.answer.section(' ', 2, 2));
      }
    }
    if (c.answer.contains(QStringLiteral("승인됨")) && !c.cancelNow) {
      // Kept: the form names it as an approval whose cancellation F2 offers; the next sale
      // is offered it and books it with the cashier's yes, the card charged no more.
      EXPECT_TRUE(after.contains("40000088") &&
                  after.contains(QStringLiteral("카드가 승인되었으나 전표가 저장되지 않은 승인")))
          << after.toStdString();
      Ring();
      dialogs::Script sale;
      sale.Yes();
      sale.OnForm("frmCardChk", [](QWidget &w) {
        ADD_FAILURE() << "the card form opened";
        static_cast<QDialog &>(w).reject();
      });
      sale.OnForm("frmCash", [](QWidget &w) {
        QApplication::processEvents();
        Press(&w, Qt::Key_F3);
        if (w.isVisible()) static_cast<QDialog &>(w).reject();
      });
      sale.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
      Press(main_, Qt::Key_Return);
      EXPECT_TRUE(sale.Log().value(0).defaultSecond) << "the carried approval's offer: No under Enter";
      EXPECT_EQ(giCashSaved, 1);
      // Booked with the card company typed at F3 and the card: the closing's card sections name
      // it, and its slip prints its card lines as a hand-recorded one does.
      const QString booked = QStringLiteral(
          "PctCmitNo='40000088' And PctCard=900 And PctCDComNo='0026' And PctCDComName='비씨카드' And "
          "PctCardNo='941012******1234'");
      EXPECT_EQ(Chits(booked), 1);
      EXPECT_EQ(PosChits(booked), 1);
      const QString slip = SlipOf(QStringLiteral("PctCmitNo='40000088'"));
      EXPECT_TRUE(slip.contains(QStringLiteral("승 인  카 드 : ")) && slip.contains(QStringLiteral("비씨카드")) &&
                  slip.contains(QStringLiteral("941012******1234")) && slip.contains(QStringLiteral("40000088")))
          << slip.toStdString();
    } else {
      EXPECT_TRUE(after.isEmpty()) << "nothing left to name: " << after.toStdString();
    }
    EXPECT_EQ(Charges(), charges) << "never charged again";
    EXPECT_TRUE(orv::checkout::ChargesInDoubt(orv::chit::CardPlace::Sale).isEmpty());
    EXPECT_EQ(KeptFiles(), 0);
    Crash();
    ASSERT_NO_FATAL_FAILURE(Restart(false));
  }
}

namespace {

using saletest::Setup;

// The checkout online on SQLite, offline (its sales on the POS database alone), and online
// with the main database on the PostgreSQL server.
class TypedApprovalBookedTest : public ChargeDoubtTest, public ::testing::WithParamInterface<Setup> {
 protected:
  void SetUp() override {
    ChargeDoubtTest::SetUp();
    offline_ = GetParam() == Setup::Offline;
    if (GetParam() == Setup::OnServer) {
      ORV_REQUIRE_PG();
      ASSERT_NO_FATAL_FAILURE(PutMainOnServer());
    }
  }
  // The chits of this till booking the approval for 900, in the databases the setup saves to.
  void ExpectBookedOnce(const QString &approval) {
    const QString held = QStringLiteral("PctCmitNo='%1' And PctCard=900").arg(approval);
    EXPECT_EQ(PosChits(held), 1);
    if (!offline_) {
      EXPECT_EQ(Chits(held), 1);
    }
  }
};

}  // namespace

// The agent charges 40000001 but answers after the till gave up. The cashier pays the sale by
// another road the customer's charge already holds: recorded by hand from the terminal (PgUp,
// 카드단순저장). At the next start F3 says the request was approved with that approval: the box
// names the chit that holds it, nothing is kept, offered or cancelled, and the request ends with
// its card log row. (A charge made again answers its own request: OneApprovalRetryTest.)
TEST_P(TypedApprovalBookedTest, AnApprovalTypedAtF3ThatAChitOrARecordHoldsEndsTheRequest) {
  const QString today = orv::clock::Now().toString("yyyyMMdd");
  const struct {
    const char *name;
    QString holder;  // what the box names
    bool longDate = false;  // recorded by hand in SMARTRO's form: its date as YYYYMMDD
  } cases[] = {
      {"recorded by hand", QStringLiteral("판매전표 : ")},
      {"recorded by hand, its date as YYYYMMDD", QStringLiteral("판매전표 : "), true},
  };
  // Each road's charge is answered late.
  ASSERT_NO_FATAL_FAILURE(Start(kKicc, "delay=3000\ndelay=3000\n"));
  int rows = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Ring();
    {
      dialogs::Script s;
      s.ExpectAllUsed(false);
      ReadFailureBox(s);
      ChargeByF3(s);
      EXPECT_EQ(giCashSaved, 0);
    }
    ASSERT_EQ(orv::checkout::ChargesInDoubt(orv::chit::CardPlace::Sale).size(), 1);
    ASSERT_NO_FATAL_FAILURE(KeysBack());
    // The agent numbers its approvals in turn: the late one's is its count of charges.
    const QString approval = QString::number(40000000 + Charges());
    {
      dialogs::Script s;
      RecordByHand(s, {QStringLiteral("9410123456781234"), {}, {}, approval,
                       orv::clock::Now().toString(c.longDate ? "yyyyMMdd" : "yyMMdd")},
                   c.longDate ? QStringLiteral("0400") : QStringLiteral("0026"));
      if (c.longDate) giSetVan = 5;
      Press(main_, Qt::Key_Return);
      giSetVan = net_.van;
      ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
      const QString held = QStringLiteral("PctCmitNo='%1' And PctCmitDate='%2'")
                               .arg(approval, orv::clock::Now().toString(c.longDate ? "yyyyMMdd" : "yyMMdd"));
      ASSERT_EQ(PosChits(held), 1);
    }
    ASSERT_NO_FATAL_FAILURE(ExpectBookedOnce(approval));
    const int charges = Charges();
    Crash();

    dialogs::Script s;
    s.ExpectAllUsed(false);
    QString named, after;
    SettleAtStart(s, {"1", approval, today}, &named, &after);
    ASSERT_NO_FATAL_FAILURE(Restart());
    EXPECT_TRUE(named.contains(QStringLiteral("결과를 알 수 없는 카드요청"))) << named.toStdString();
    const QStringList texts = s.Texts();
    ASSERT_EQ(texts.size(), 1) << "only the box naming what holds it: " << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts[0].contains(QStringLiteral("이미 기록되어 있습니다")) && texts[0].contains(approval) &&
                texts[0].contains(c.holder))
        << texts[0].toStdString();
    EXPECT_EQ(s.Log().last().buttons, dialogs::Buttons::Ok) << "no cancellation offered";
    const QStringList settled = SettleRows();
    ASSERT_EQ(settled.size(), ++rows);
    EXPECT_TRUE(settled.last().contains(QStringLiteral("승인됨 승인번호 ") + approval) &&
                settled.last().contains(QStringLiteral("이미 기록됨 : ") + c.holder))
        << settled.last().toStdString();
    EXPECT_EQ(Requests("D4").size(), 0) << "nothing cancelled";
    EXPECT_EQ(Charges(), charges);
    for (const orv::chit::CardMoneyRec &r : orv::chit::CardMoney())
      EXPECT_NE(r.kind, orv::chit::CardMoneyKind::Request) << "the request ended";
    EXPECT_TRUE(after.isEmpty()) << "nothing left to name: " << after.toStdString();
    EXPECT_FALSE(orv::checkout::HasKeptApproval()) << "nothing a later sale is offered";
    EXPECT_EQ(KeptFiles(), 0);
    ExpectBookedOnce(approval);
  }
}

INSTANTIATE_TEST_SUITE_P(Setups, TypedApprovalBookedTest,
                         ::testing::Values(Setup::Online, Setup::Offline, Setup::OnServer),
                         [](const auto &info) {
                           switch (info.param) {
                             case Setup::Offline: return "Offline";
                             case Setup::OnServer: return "OnServer";
                             default: return "Online";
                           }
                         });

namespace {

// The checkout on SQLite, and with the main database on the PostgreSQL server.
class TypedApprovalSavedElsewhereTest : public TypedApprovalBookedTest {
 protected:
  // A charge of 900 the agent answers after the till gave up; the cashier records the sale by
  // hand (PgUp) with the approval the terminal shows, dated day. The approval's number.
  QString ChargeLateAndRecordByHand(const QDate &day) {
    Ring();
    {
      dialogs::Script s;
      s.ExpectAllUsed(false);
      ReadFailureBox(s);
      ChargeByF3(s);
    }
    EXPECT_EQ(orv::checkout::ChargesInDoubt(orv::chit::CardPlace::Sale).size(), 1);
    KeysBack();
    const QString approval = QString::number(40000000 + Charges());
    dialogs::Script s;
    RecordByHand(s, {QStringLiteral("9410123456781234"), {}, {}, approval, day.toString("yyMMdd")},
                 QStringLiteral("0026"));
    Press(main_, Qt::Key_Return);
    EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    return approval;
  }
  // F3 at a start, 1 and the approval of day typed: the one box shown.
  QString SettleTyped(const QString &approval, const QDate &day, QString *after = nullptr) {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    QString named, left;
    SettleAtStart(s, {"1", approval, day.toString("yyyyMMdd")}, &named, &left);
    Restart();
    if (after) *after = left;
    EXPECT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(s.Log().value(0).buttons, dialogs::Buttons::Ok) << "no cancellation offered";
    return s.Texts().value(0);
  }
};

}  // namespace

// The sale recorded by hand with the approval reached the main database but not its POS copy (a
// POS commit that failed after the main one). Offline, F3 cannot tell whether a chit holds the
// approval: the box says so, the request stays and no cancellation is offered. The next online
// start finds the chit and the request ends, the customer's charge never refunded.
TEST_P(TypedApprovalSavedElsewhereTest, OfflineAChitThePosDatabaseLacksCannotBeToldAbsent) {
  ASSERT_NO_FATAL_FAILURE(Start(kKicc, "delay=3000\n"));
  const QDate today = orv::clock::Now().date();
  const QString approval = ChargeLateAndRecordByHand(today);
  const QString held = QStringLiteral("PctCmitNo='%1' And PctCard=900 And PctCDComNo='0026'").arg(approval);
  saletest::DropPosCopies(today.toString("yyyyMMdd"), "PctCmitNo='" + approval + "'");
  ASSERT_EQ(Chits(held), 1);
  ASSERT_EQ(PosChits(held), 0);
  const int charges = Charges();
  Crash();

  offline_ = true;
  QString after;
  const QString box = SettleTyped(approval, today, &after);
  EXPECT_TRUE(box.contains(QStringLiteral("확인하지 못했습니다")) && box.contains(QStringLiteral("오프라인")))
      << box.toStdString();
  EXPECT_TRUE(after.contains(QStringLiteral("요청시각"))) << "the request stays: " << after.toStdString();
  EXPECT_EQ(orv::checkout::ChargesInDoubt(orv::chit::CardPlace::Sale).size(), 1);
  for (const orv::chit::CardMoneyRec &r : orv::chit::CardMoney())
    EXPECT_NE(r.kind, orv::chit::CardMoneyKind::Approval) << "nothing kept to cancel";
  EXPECT_TRUE(SettleRows().isEmpty()) << "nothing settled";
  Crash();

  offline_ = false;
  const QString booked = SettleTyped(approval, today);
  EXPECT_TRUE(booked.contains(QStringLiteral("이미 기록되어 있습니다")) && booked.contains(QStringLiteral("판매전표 : ")))
      << booked.toStdString();
  EXPECT_EQ(Requests("D4").size(), 0) << "nothing cancelled";
  EXPECT_EQ(Charges(), charges);
  EXPECT_EQ(KeptFiles(), 0);
  EXPECT_EQ(Chits(held), 1);
}

// The request went out just past midnight on the first of a month while the work date was held
// at the month before: the chit recorded by hand is in last month's tables. F3 finds it there.
TEST_P(TypedApprovalSavedElsewhereTest, AChitOfLastMonthsWorkDateHoldsTheApproval) {
  ASSERT_NO_FATAL_FAILURE(Start(kKicc, "delay=3000\n"));
  const QDate today = orv::clock::Now().date();
  const QDate first(today.year(), today.month(), 1), last = first.addDays(-1);
  const QString approval = ChargeLateAndRecordByHand(first);
  // The chit as that save wrote it: last month's tables, dated its last day.
  CreateMonthTables(int16_t(last.toString("yyMM").toInt()));
  for (auto [c, prefix] : {std::pair{&goDbMain, QStringLiteral("PanChit")}, {&goDbPos, QStringLiteral("PanChitT")}}) {
    const QString from = prefix + today.toString("yyMM"), to = prefix + last.toString("yyMM");
    const QString which = " Where PctCmitNo='" + approval + "'";
    c->Execute("Insert Into " + to + " Select * From " + from + which);
    c->Execute("Delete From " + from + which);
    c->Execute(QStringLiteral("Update %1 Set PctDate='%2', PctYear=%3, PctMon=%4, PctDay=%5")
                   .arg(to, last.toString("yyyyMMdd"))
                   .arg(last.year())
                   .arg(last.month())
                   .arg(last.day()) +
               which);
  }
  const int charges = Charges();
  Crash();
  // The request was sent at five past midnight on the first.
  QMap<QString, QByteArray> files = KeptNow();
  ASSERT_EQ(files.size(), 1);
  QJsonObject o = QJsonDocument::fromJson(files.first()).object();
  o["GivenAt"] = QDateTime(first, QTime(0, 5)).toString(Qt::ISODateWithMs);
  files.first() = QJsonDocument(o).toJson();
  ASSERT_NO_FATAL_FAILURE(PutKeptBack(files));

  const QString booked = SettleTyped(approval, first);
  EXPECT_TRUE(booked.contains(QStringLiteral("이미 기록되어 있습니다")) &&
              booked.contains(QStringLiteral("판매전표 : ") + last.toString("yyyy-MM-dd")))
      << booked.toStdString();
  EXPECT_EQ(Requests("D4").size(), 0) << "nothing cancelled";
  EXPECT_EQ(Charges(), charges);
  EXPECT_EQ(KeptFiles(), 0);
  EXPECT_FALSE(orv::checkout::HasKeptApproval());
}

INSTANTIATE_TEST_SUITE_P(Engines, TypedApprovalSavedElsewhereTest, ::testing::Values(Setup::Online, Setup::OnServer),
                         [](const auto &info) { return info.param == Setup::OnServer ? "OnServer" : "Sqlite"; });

namespace {

// One approval answers one request: three charges the agent answers after the till gave up, on
// the network and setup given.
struct OneApprovalCase {
  Net net;
  Setup setup;
};

class OneApprovalTest : public ChargeDoubtTest, public ::testing::WithParamInterface<OneApprovalCase> {
 protected:
  void SetUp() override {
    ChargeDoubtTest::SetUp();
    offline_ = GetParam().setup == Setup::Offline;
    if (GetParam().setup == Setup::OnServer) {
      ORV_REQUIRE_PG();
      ASSERT_NO_FATAL_FAILURE(PutMainOnServer());
    }
  }
  bool Smartro() const { return GetParam().net.van == 5; }
  // The card cancellations the agent was sent: KICC's D4, SMARTRO's 2101 01, First Data's
  // card PAY with 취소구분.
  int Cancels() const {
    if (Fdk()) return fdk_->Cancels();
    return int(Smartro() ? agent_->Requests().filter(QStringLiteral(" | 1=2101 | 2=01 |")).size()
                         : Requests("D4").size());
  }
  // A charge of 900 the agent answers late; the sale left on the screen. When it went out.
  QDateTime ChargeLate() {
    Ring();
    const QDateTime before = orv::clock::Now();
    {
      dialogs::Script s;
      s.ExpectAllUsed(false);
      s.Yes();  // sent with an earlier charge still unknown: asked first
      ReadFailureBox(s);
      ChargeByF3(s);
    }
    KeysBack();
    for (const orv::chit::CardMoneyRec &r : orv::chit::CardMoney())
      if (r.kind == orv::chit::CardMoneyKind::Request && r.givenAt >= before.addSecs(-1)) return r.givenAt;
    ADD_FAILURE() << "no request in doubt";
    return {};
  }
  // The clock some seconds on: what follows is sent after what was written before.
  static void Later() { orv::clock::SetFixed(orv::clock::Now().addSecs(5)); }
  QString Today() const { return orv::clock::Now().toString(Smartro() ? "yyyyMMdd" : "yyMMdd"); }
  QString Company() const {
    return Smartro() ? QStringLiteral("0400") : Fdk() ? QStringLiteral("0001") : QStringLiteral("0026");
  }
  // The agent's n-th approval number.
  QString Approval(int n) const { return QString::number(GetParam().net.numbers + n); }
  // F3 on the start's form on the request sent at sent, 1 and the approval typed for today (a
  // card and company asked after); No to a question. The boxes shown.
  QList<dialogs::Shown> SettleTyped(const QDateTime &sent, const QString &approval) {
    Crash();
    dialogs::Script s;
    s.ExpectAllUsed(false);
    for (const QString &in : {QStringLiteral("1"), approval, orv::clock::Now().toString("yyyyMMdd"),
                              QStringLiteral("9410123456781234"), Company()})
      s.Input(in);
    s.No();
    const QString at = QStringLiteral("요청시각 : ") + sent.toString("yyyy-MM-dd HH:mm:ss");
    s.OnForm("frmKeptCard", [at](QWidget &w) {
      auto &f = static_cast<orv::checkout::frmKeptCard &>(w);
      QApplication::setActiveWindow(&f);
      EXPECT_TRUE(f.ChooseRecord(at)) << at.toStdString() << "\n" << f.Text().toStdString();
      Press(&f, Qt::Key_F3);
      if (f.isVisible()) Press(&f, Qt::Key_Return);
    });
    Restart();
    QList<dialogs::Shown> boxes;
    for (const dialogs::Shown &e : s.Log())
      if (e.kind == dialogs::Kind::MessageBox) boxes << e;
    return boxes;
  }
  bool InDoubt(const QDateTime &sent) const {
    for (const orv::chit::CardMoneyRec &r : orv::chit::CardMoney())
      if (r.kind == orv::chit::CardMoneyKind::Request && r.givenAt == sent) return true;
    return false;
  }
  int Kept(const QString &approval) const {
    int n = 0;
    for (const orv::chit::CardMoneyRec &r : orv::chit::CardMoney())
      n += r.kind == orv::chit::CardMoneyKind::Approval && r.card.CmitNo.trimmed() == approval;
    return n;
  }
  void ExpectChits(const QString &approval, int n) {
    const QString held = QStringLiteral("PctCmitNo='%1'").arg(approval);
    EXPECT_EQ(PosChits(held), n) << approval.toStdString();
    if (!offline_) {
      EXPECT_EQ(Chits(held), n) << approval.toStdString();
    }
  }
};

std::string OneApprovalName(const ::testing::TestParamInfo<OneApprovalCase> &info) {
  const char *setup = info.param.setup == Setup::Offline    ? "Offline"
                      : info.param.setup == Setup::OnServer ? "OnServer"
                                                            : "Online";
  return std::string(info.param.net.name) + setup;
}

}  // namespace

// Charge A recorded by hand with the approval the terminal showed (a1); charges B and C left in
// doubt. At the next start a1 typed on B (before A's own settle) and on C (after it) is refused
// in words, the request staying: A's chit was written before they went out, and the card log
// knows A settled with it. A1 on A ends A. A slip kept as B's approval (its cancellation
// offered, No under Enter) is refused on C. Nothing is cancelled or charged again.
TEST_P(OneApprovalTest, AnApprovalAnotherRequestHoldsIsRefusedAndTheRequestStays) {
  ASSERT_NO_FATAL_FAILURE(Start(GetParam().net, "delay=3000\ndelay=3000\ndelay=3000\n"));
  const QDateTime a = ChargeLate();
  const QString a1 = Approval(Charges());
  {
    dialogs::Script s;
    RecordByHand(s, {QStringLiteral("9410123456781234"), {}, {}, a1, Today()}, Company());
    Press(main_, Qt::Key_Return);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  Later();
  const QDateTime b = ChargeLate();
  Later();
  const QDateTime c = ChargeLate();
  ASSERT_TRUE(a.isValid() && b.isValid() && c.isValid());
  const int charges = Charges();
  ASSERT_EQ(charges, 3);

  auto refused = [&](const QList<dialogs::Shown> &log, const QString &holder) {
    ASSERT_EQ(log.size(), 1) << (log.isEmpty() ? std::string() : log.last().text.toStdString());
    EXPECT_TRUE(log[0].text.contains(QStringLiteral("다른 요청이나 기록의 승인")) &&
                log[0].text.contains(QStringLiteral("요청은 그대로 보관됩니다")) && log[0].text.contains(holder))
        << log[0].text.toStdString();
    EXPECT_EQ(log[0].buttons, dialogs::Buttons::Ok);
  };
  {
    SCOPED_TRACE("a1 on B, before A's settle");
    ASSERT_NO_FATAL_FAILURE(refused(SettleTyped(b, a1), QStringLiteral("판매전표 : ")));
    EXPECT_TRUE(InDoubt(b));
    EXPECT_TRUE(SettleRows().isEmpty()) << "nothing settled";
  }
  {
    SCOPED_TRACE("a1 on A");
    const QList<dialogs::Shown> log = SettleTyped(a, a1);
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].text.contains(QStringLiteral("이미 기록되어 있습니다")) &&
                log[0].text.contains(QStringLiteral("판매전표 : ")))
        << log[0].text.toStdString();
    EXPECT_FALSE(InDoubt(a));
  }
  {
    SCOPED_TRACE("a1 on C, after A's settle");
    ASSERT_NO_FATAL_FAILURE(refused(SettleTyped(c, a1), QStringLiteral("카드기록 : 요청시각 ")));
    EXPECT_TRUE(InDoubt(c));
  }
  const QString slip = QStringLiteral("40000030");
  if (offline_) {
    // Offline a number no POS chit holds may be on the main database: nothing is kept.
    const QList<dialogs::Shown> log = SettleTyped(b, slip);
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].text.contains(QStringLiteral("확인하지 못했습니다"))) << log[0].text.toStdString();
    EXPECT_TRUE(InDoubt(b));
    EXPECT_EQ(SettleRows().size(), 1) << "A's settle alone";
  } else {
    SCOPED_TRACE("a slip kept as B's");
    const QList<dialogs::Shown> log = SettleTyped(b, slip);
    const dialogs::Shown *offer = nullptr;
    for (const dialogs::Shown &e : log)
      if (e.buttons == dialogs::Buttons::YesNo) offer = &e;
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(offer->text.contains(QStringLiteral("승인으로 보관했습니다")) && offer->text.contains(slip))
        << offer->text.toStdString();
    EXPECT_TRUE(offer->defaultSecond) << "No under Enter: the cancellation is not sent";
    EXPECT_FALSE(InDoubt(b));
    EXPECT_EQ(Kept(slip), 1);
    SCOPED_TRACE("the slip on C");
    ASSERT_NO_FATAL_FAILURE(refused(SettleTyped(c, slip), QStringLiteral("40000030")));
    EXPECT_TRUE(InDoubt(c));
    EXPECT_EQ(Kept(slip), 1);
    EXPECT_EQ(SettleRows().size(), 2) << "A's and B's settles alone";
  }
  EXPECT_EQ(Cancels(), 0) << "nothing cancelled";
  EXPECT_EQ(Charges(), charges);
  ExpectChits(a1, 1);
  ExpectChits(slip, 0);
}

INSTANTIATE_TEST_SUITE_P(Setups, OneApprovalTest,
                         ::testing::Values(OneApprovalCase{kKicc, Setup::Online},
                                           OneApprovalCase{kKicc, Setup::Offline},
                                           OneApprovalCase{kKicc, Setup::OnServer},
                                           OneApprovalCase{kSmartro, Setup::Online},
                                           OneApprovalCase{kSmartro, Setup::OnServer},
                                           OneApprovalCase{kFdk, Setup::Online},
                                           OneApprovalCase{kFdk, Setup::Offline},
                                           OneApprovalCase{kFdk, Setup::OnServer}),
                         OneApprovalName);

namespace {

// The charge made again, on KICC (online, offline, the main database on the server) and
// SMARTRO.
class OneApprovalRetryTest : public OneApprovalTest {};

}  // namespace

// The agent charges a1 but answers after the till gave up; the sale charged again at once with
// the cashier's yes answers a2, its sale saved. The same again, the second sale's save failing
// (its a2 kept). At the next start each a2 typed at F3 on the request before it (the slip in the
// cashier's hand) is refused in words: the card log holds it as the answer to the charge made
// again. The requests stay; a1 typed on its own request keeps it (its cancellation offered, No
// under Enter). Nothing is cancelled, charged again or booked twice.
TEST_P(OneApprovalRetryTest, TheChargeMadeAgainKeepsItsApprovalFromTheRequestBefore) {
  ASSERT_NO_FATAL_FAILURE(Start(GetParam().net, "delay=3000\nok\ndelay=3000\nok\n"));
  struct Road {
    QDateTime first;
    QString late, again;
  } roads[2];
  for (int i = 0; i < 2; ++i) {
    const bool saveFails = i == 1;
    SCOPED_TRACE(saveFails ? "its save failed" : "its sale saved");
    if (i > 0) Later();
    roads[i].first = ChargeLate();
    roads[i].late = Approval(Charges());
    Later();
    if (saveFails)
      orv::chit::SetPairStepHook([](const char *step) {
        if (QLatin1String(step) == QLatin1String("main-commit"))
          throw orv::db::DbError(orv::db::kErrGeneric, "disk full");
      });
    dialogs::Script s;
    s.ExpectAllUsed(false);
    s.Yes();  // the charge asked first
    ChargeByF3(s);
    orv::chit::SetPairStepHook({});
    ASSERT_NE(Question(s), nullptr) << s.Texts().join(" | ").toStdString();
    ASSERT_EQ(giCashSaved, saveFails ? 0 : 1) << s.Texts().join(" | ").toStdString();
    roads[i].again = Approval(Charges());
    KeysBack();
  }
  ASSERT_EQ(Charges(), 4);

  for (const Road &road : roads) {
    SCOPED_TRACE(road.again.toStdString());
    const QList<dialogs::Shown> log = SettleTyped(road.first, road.again);
    ASSERT_EQ(log.size(), 1) << (log.isEmpty() ? std::string() : log.last().text.toStdString());
    EXPECT_TRUE(log[0].text.contains(QStringLiteral("다른 요청이나 기록의 승인")) &&
                log[0].text.contains(QStringLiteral("요청은 그대로 보관됩니다")) &&
                log[0].text.contains(QStringLiteral("카드사가 이 승인으로 응답했습니다")))
        << log[0].text.toStdString();
    EXPECT_TRUE(InDoubt(road.first)) << "the request stays";
    EXPECT_TRUE(SettleRows().isEmpty()) << "nothing settled";
  }
  ExpectChits(roads[0].again, 1);
  ExpectChits(roads[1].again, 0);
  EXPECT_EQ(Kept(roads[1].again), 1) << "the failed save's approval kept as it was";

  SCOPED_TRACE("the late approval on its own request");
  const QList<dialogs::Shown> log = SettleTyped(roads[0].first, roads[0].late);
  if (offline_) {
    // Offline a number no POS chit holds may be on the main database: nothing is kept.
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].text.contains(QStringLiteral("확인하지 못했습니다"))) << log[0].text.toStdString();
    EXPECT_TRUE(InDoubt(roads[0].first));
    EXPECT_EQ(Kept(roads[0].late), 0);
    EXPECT_TRUE(SettleRows().isEmpty());
    EXPECT_EQ(Cancels(), 0);
    EXPECT_EQ(Charges(), 4);
    return;
  }
  const dialogs::Shown *offer = nullptr;
  for (const dialogs::Shown &e : log)
    if (e.buttons == dialogs::Buttons::YesNo) offer = &e;
  ASSERT_NE(offer, nullptr);
  EXPECT_TRUE(offer->text.contains(QStringLiteral("승인으로 보관했습니다")) && offer->text.contains(roads[0].late))
      << offer->text.toStdString();
  EXPECT_TRUE(offer->defaultSecond) << "No under Enter: the cancellation is not sent";
  EXPECT_FALSE(InDoubt(roads[0].first));
  EXPECT_TRUE(InDoubt(roads[1].first));
  EXPECT_EQ(Kept(roads[0].late), 1);
  EXPECT_EQ(SettleRows().size(), 1);
  EXPECT_EQ(Cancels(), 0) << "nothing cancelled";
  EXPECT_EQ(Charges(), 4);
  for (const Road &road : roads) ExpectChits(road.late, 0);
  ExpectChits(roads[0].again, 1);
}

INSTANTIATE_TEST_SUITE_P(Setups, OneApprovalRetryTest,
                         ::testing::Values(OneApprovalCase{kKicc, Setup::Online},
                                           OneApprovalCase{kKicc, Setup::Offline},
                                           OneApprovalCase{kKicc, Setup::OnServer},
                                           OneApprovalCase{kSmartro, Setup::Online}),
                         OneApprovalName);

// A sale's hand record (PgUp) typed with a number a chit holds, a charge's or a return's
// cancellation's, names that chit and asks first, No under Enter: No leaves the form open and
// saves nothing. The number the agent gave the sale's own charge records with no question.
TEST_P(OneApprovalTest, AHandRecordOfANumberAChitHoldsIsAskedFirst) {
  ASSERT_NO_FATAL_FAILURE(Start(GetParam().net, "ok\nok\ndelay=3000\n"));
  Ring();
  {
    dialogs::Script s;
    PayByF3(s);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  const QString sold = Approval(Charges());
  const QString table = "PanChitT" + orv::clock::Now().toString("yyMM");
  const QString chitNo =
      goDbPos.OpenRecordset("Select PctChtNo From " + table + " Where PctCmitNo='" + sold + "'").Field("PctChtNo").toString();
  ASSERT_FALSE(chitNo.isEmpty());
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    s.OnForm("frmDisCard", [](QWidget &w) {
      QApplication::setActiveWindow(&w);
      Press(&w, Qt::Key_F2);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmCash", [](QWidget &w) {
      QApplication::processEvents();  // its first activation runs the card road
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    ASSERT_NO_FATAL_FAILURE(DelAndCancel(chitNo));
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  ASSERT_EQ(Cancels(), 1);
  const QString cancelNo =
      goDbPos.OpenRecordset("Select PctCmitNo From " + table + " Where PctCard<0").Field("PctCmitNo").toString().trimmed();
  ASSERT_FALSE(cancelNo.isEmpty());
  KeysBack();
  Later();
  ChargeLate();
  // The agent numbers every approval it gives, cancellations among them, in turn.
  const QString own = Approval(Charges() + Cancels());
  ASSERT_EQ(Charges(), 2);

  // PgUp on the sale's payment screen, the form typed with approval; the question answered.
  auto byHand = [&](const QString &approval, bool yes, bool *leftOpen) {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    s.Input(Company());
    if (yes) s.Yes(); else s.No();
    s.OnForm("frmCardOK", [&](QWidget &w) {
      QApplication::setActiveWindow(&w);
      for (const QString &text : {QStringLiteral("9410123456781234"), QString(), QString(), approval, Today()}) {
        auto *at = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        if (!at || at->window() != &w) break;
        if (!text.isEmpty()) {
          at->selectAll();
          QTest::keyClicks(at, text);
        }
        QTest::keyClick(at, Qt::Key_Return);
        if (!w.isVisible()) break;
      }
      *leftOpen = w.isVisible();
      if (w.isVisible()) Press(&w, Qt::Key_Escape);
    });
    PayByKey(s, Qt::Key_PageUp);
    KeysBack();
    QList<dialogs::Shown> asked;
    for (const dialogs::Shown &e : s.Log())
      if (e.kind == dialogs::Kind::MessageBox && e.buttons == dialogs::Buttons::YesNo) asked << e;
    return asked;
  };
  // Each named by what holds it: the sale's charge by the return that cancelled it, the
  // cancellation's number by that return chit.
  const QString returnNo =
      goDbPos.OpenRecordset("Select PctChtNo From " + table + " Where PctCard<0").Field("PctChtNo").toString();
  for (const auto &[held, holder] : {std::pair{sold, QStringLiteral("이 승인을 취소(환불)한 반품 전표 : ")},
                                     std::pair{cancelNo, QStringLiteral("반품 전표 : ")}}) {
    SCOPED_TRACE(held.toStdString());
    bool leftOpen = false;
    const QList<dialogs::Shown> asked = byHand(held, false, &leftOpen);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].text.contains(QStringLiteral("이미 기록되어 있습니다")) && asked[0].text.contains(held) &&
                asked[0].text.contains(holder) && asked[0].text.contains(QStringLiteral("전표번호 ") + returnNo) &&
                !asked[0].text.contains(QStringLiteral("판매전표")))
        << asked[0].text.toStdString();
    EXPECT_TRUE(asked[0].defaultSecond) << "No under Enter";
    EXPECT_TRUE(leftOpen) << "No leaves the form open to mend";
    EXPECT_EQ(giCashSaved, 0);
    ExpectChits(held, 1);
  }
  bool leftOpen = true;
  EXPECT_TRUE(byHand(own, true, &leftOpen).isEmpty()) << "the sale's own number: no question";
  EXPECT_FALSE(leftOpen);
  EXPECT_EQ(giCashSaved, 1);
  ExpectChits(own, 1);
  EXPECT_EQ(Charges(), 2);
  EXPECT_EQ(Cancels(), 1);
}
