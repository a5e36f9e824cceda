// A return's card part whose cancellation reached the network and got no answer (the till killed
// while the network held it), POS 1 and POS 11 on one main: the return made again asks before a
// second part cancellation goes (아니요 under Enter sends nothing), and the cancellation the
// network made is recorded without a second request; the other line's return by the network goes
// after it. A second part sent anyway leaves the approval cancelled beyond what its returns booked:
// the other till's "already cancelled" says so in figures. KICC on a SQLite main, SMARTRO on a
// PostgreSQL one.
#include <QApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "checkout/frmCash.h"
#include "chit/card_money.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "two_tills_fixture.h"
#include "van/frmDisCard.h"
#include "van/van_wait.h"

namespace dialogs = orv::dialogs;

namespace {

using saletest::TillsSetup;

class CardPartDoubtTest : public saletest::TwoTillsTest, public ::testing::WithParamInterface<TillsSetup> {
 protected:
  void SetUp() override { SetUpBothTills(GetParam().smartro, GetParam().server); }

  // Enter opens the return's payment screen and F3 sends its card part with F2 on "신용카드 취소"
  // (which stays shut where nothing is sent), unless the form sent it by itself from its own loop;
  // with send false, Esc closes the form first. The network's own box goes to cardBoxes_.
  void PayByF3(dialogs::Script &s, bool send = true) {
    s.OnForm("frmDisCard", [this, send](QWidget &w) {
      auto &f = static_cast<frmDisCard &>(w);
      ++cardForms_;
      QApplication::setActiveWindow(&f);
      const qsizetype before = CancelAmountsOf().size();
      QApplication::processEvents();
      if (!send) Press(&f, Qt::Key_Escape);
      if (f.isVisible() && CancelAmountsOf().size() == before) {
        ++f2Presses_;
        Press(&f, Qt::Key_F2);
      }
      if (f.isVisible()) static_cast<QDialog &>(f).reject();
    });
    ReadCardBox(s, &cardBoxes_);
    PayReturn(s, [](frmCash &w) { Press(&w, Qt::Key_F3); }, {});
  }
  // The sale's two 900s recalled by 6000 (POS 11, line 1 kept) or by 8888 (POS 1, the line left).
  void Recall(dialogs::Script &s, bool by8888) {
    ASSERT_NO_FATAL_FAILURE(ShowAtTheCodeCell());
    ASSERT_NO_FATAL_FAILURE(RecallTwo900s(s, sold_.no, sold_.approval, by8888, true));
  }
  // POS 11 recalls a sale by recall, F3, F2: its card part's cancellation goes, the network
  // answering as once says (by default it takes it and never answers), and the till is killed
  // before the answer. Its next start names the refund in doubt: the start's form goes to named.
  void CutOffAtTheRequest(const std::function<void(dialogs::Script &)> &recall, QStringList *named,
                          const QString &once = QStringLiteral("months=98")) {
    if (till_ != 11) {
      ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
    }
    orv::van::Timeouts() = {10000, 1500, 400, 400, 0};
    WatchForRequest();
    {
      dialogs::Script s;
      s.ExpectAllUsed(false);
      ASSERT_NO_FATAL_FAILURE(recall(s));
      ASSERT_TRUE(agent_->Once(once));
      PayByF3(s);
      ASSERT_EQ(giCashSaved, 0);
    }
    ASSERT_FALSE(atTheRequest_.isEmpty()) << "the request was on disk while the network held it";
    ASSERT_NO_FATAL_FAILURE(CrashAtTheRequest());
    dialogs::Script s;
    AnswerKeptForm(s, named);
    ASSERT_NO_FATAL_FAILURE(AtTill(11, false, true));
    orv::van::Timeouts() = {10000, 1500, 400, 400, 0};
    cardForms_ = f2Presses_ = 0;
  }
  // The empty code cell after the lines a return left on the screen: Enter there opens the payment
  // screen again.
  void AfterTheLines() {
    ASSERT_NO_FATAL_FAILURE(ShowAtTheCodeCell());
    int row = 1;
    while (!main_->vaSpread1->CellValue(row, ColGdsKey).isEmpty()) ++row;
    main_->vaSpread1->SetActiveCell(ColCode, row);
  }
  // A sale of two 900s recalled by 6000 on the sale screen, what its earlier returns left of it; or
  // the lines of its return closed unsent, still on the screen.
  void RecallLeftOf(dialogs::Script &s, const CardChitSold &sale) {
    if (!main_->vaSpread1->CellValue(1, ColGdsKey).isEmpty()) {
      ASSERT_NO_FATAL_FAILURE(AfterTheLines());
      return;
    }
    ASSERT_NO_FATAL_FAILURE(ShowAtTheCodeCell());
    ASSERT_NO_FATAL_FAILURE(RecallTwo900s(s, sale.no, sale.approval, false, false));
  }
  // The return of sale made again (RecallLeftOf) whose doubt is all that is left of it: F3 opens
  // "신용카드 취소" with no question, sent by F2 (saved, or not where the network refuses it) or closed
  // by Esc (nothing saved); alreadyCancelled: the network's "이미 취소된 거래" booked it.
  void MadeAgainWithNoQuestion(const CardChitSold &sale, bool send, bool alreadyCancelled) {
    cardForms_ = 0;
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(RecallLeftOf(s, sale));
    PayByF3(s, send);
    EXPECT_EQ(cardForms_, 1);
    EXPECT_FALSE(Asked(s)) << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(giCashSaved, send ? 1 : 0) << (s.Texts() + cardBoxes_).join(" | ").toStdString();
    EXPECT_EQ(s.Texts().filter(QStringLiteral("이미 취소된 거래라고")).size(), alreadyCancelled ? 1 : 0)
        << s.Texts().join(" | ").toStdString();
  }
  // The same with Esc on the form: nothing settled, sent or booked of sale, whatever answer the run
  // had last.
  void ClosedUnsentSettlesNothing(const CardChitSold &sale) {
    SCOPED_TRACE("made again, Esc on the form");
    const Book before = BookOf(sale.approval);
    ASSERT_NO_FATAL_FAILURE(MadeAgainWithNoQuestion(sale, false, false));
    EXPECT_EQ(BookOf(sale.approval), before);
    EXPECT_TRUE(ReturnsCarrying(sale.approval).isEmpty());
  }
  // POS 1 sells two 900s by card (one approval, 1,800); POS 11 recalls it by 6000, keeps line 1,
  // F3, F2: the cancellation of 900 reaches the network, which takes it, and the till is killed
  // before the answer. Its next start names the refund in doubt.
  // With three, the sale is of three 900s (2,700) and line 1 alone is kept.
  void LeaveAPartInDoubt(bool three = false) {
    demoReturns_ = Chits(QStringLiteral("PctHab<0 AND PctPosNo=1"));
    demoPosReturns_ = PosChits(QStringLiteral("PctHab<0"));
    if (three) Ring();
    ASSERT_NO_FATAL_FAILURE(SellTwoByCard({}, &sold_));
    ASSERT_EQ(sold_.card, three ? 2700 : 1800);
    QStringList named;
    ASSERT_NO_FATAL_FAILURE(CutOffAtTheRequest(
        [&](dialogs::Script &s) {
          if (three) {
            ASSERT_NO_FATAL_FAILURE(RecallOfThree(1));
          } else {
            ASSERT_NO_FATAL_FAILURE(Recall(s, false));
          }
        },
        &named));
    ASSERT_EQ(CancelAmountsOf(sold_.approval), QList<int>{900});
    ASSERT_EQ(named.size(), 1);
    for (const QString &part : {QStringLiteral("환불 여부를 알 수 없습니다"), QStringLiteral("부분취소는 보내기 전에 물어"),
                                sold_.approval, QStringLiteral("-900")})
      EXPECT_TRUE(named[0].contains(part)) << part.toStdString() << "\n" << named[0].toStdString();
    EXPECT_FALSE(named[0].contains(QStringLiteral("카드사에 다시 물어 환불을 한 번만 기록합니다)")))
        << named[0].toStdString();
    ASSERT_EQ(Kept().size(), 1);
    ASSERT_TRUE(Kept()[0].refundRequest);
  }
  // The sale of three 900s recalled by 6000 and its approval, F10 dropping the last lines until
  // keep are left (the recall offers only what earlier returns left).
  void RecallOfThree(int keep) {
    ASSERT_NO_FATAL_FAILURE(ShowAtTheCodeCell());
    Type(QStringLiteral("6000"));
    Press(main_, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), main_->txtCommitNo);
    Type(sold_.approval);
    Press(main_, Qt::Key_Return);
    const QStringList shown{QStringLiteral("-900"), QStringLiteral("-1,800"), QStringLiteral("-2,700")};
    for (int line = 3; line > keep && main_->lblHabGum->text() != shown[keep - 1]; --line) Press(main_, Qt::Key_F10);
    ASSERT_EQ(main_->lblHabGum->text(), shown[keep - 1]);
  }
  // Lines 1 and 3 of the three recalled by 6000 (line 2 given back before), line 1's count typed
  // 0: line 3 alone is given back.
  void Line3Of1And3() {
    ASSERT_NO_FATAL_FAILURE(RecallOfThree(2));
    auto *g = main_->vaSpread1;
    for (int i = 0; i < 10 && g->ActiveRow() != 1; ++i) Press(main_, Qt::Key_Up);
    for (int i = 0; i < 10 && g->ActiveCol() != ColQty; ++i)
      Press(main_, g->ActiveCol() > ColQty ? Qt::Key_Left : Qt::Key_Right);
    ASSERT_EQ(g->ActiveRow(), 1);
    ASSERT_EQ(g->ActiveCol(), ColQty);
    Type(QStringLiteral("0"));
    Press(main_, Qt::Key_Return);
    ASSERT_EQ(main_->lblHabGum->text(), QStringLiteral("-900"));
    ASSERT_NO_FATAL_FAILURE(AfterTheLines());
  }
  // The box that asked before the part went again: asked with 아니요 under Enter, naming the
  // approval, what it has left and what a second request would refund; null without one.
  static std::optional<dialogs::Shown> Asked(const dialogs::Script &s) {
    for (const dialogs::Shown &b : s.Log())
      if (b.text.contains(QStringLiteral("한 번 더 취소(환불)"))) return b;
    return std::nullopt;
  }
  void ExpectAskedFirst(const dialogs::Script &s) {
    const std::optional<dialogs::Shown> asked = Asked(s);
    ASSERT_TRUE(asked) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(asked->defaultSecond) << "아니요 under Enter";
    for (const QString &part : {sold_.approval, QStringLiteral("반품되지 않은 카드 1,800"),
                                QStringLiteral("단말기나 카드사에서"), QStringLiteral("-900")})
      EXPECT_TRUE(asked->text.contains(part)) << part.toStdString() << "\n" << asked->text.toStdString();
  }
  static QList<orv::chit::CardMoneyRec> Kept() { return orv::chit::CardMoney(); }
  // This month's return chits of till on the main since the sale, and on this till's POS database.
  int MainReturns(int till) {
    return Chits(QStringLiteral("PctHab<0 AND PctPosNo=%1").arg(till)) - (till == 1 ? demoReturns_ : 0);
  }
  int PosReturns() { return PosChits(QStringLiteral("PctHab<0")) - (giSetPosNo == 1 ? demoPosReturns_ : 0); }
  // Links naming the sale on the main, and on this till's POS database.
  static int LinksOn(orv::db::Connection &c) {
    return c.OpenRecordset("SELECT RofChtNo FROM OrvReturnOf").RecordCount();
  }
  // The main's holds of sales (every till's), and its doubts of them.
  static int HoldsOnMain() { return goDbMain.OpenRecordset("SELECT RhdSaleNo FROM OrvReturnHold").RecordCount(); }
  // Every doubt ended: no hold on the main, no kept card record in memory or in the folder.
  void ExpectNothingHeldOrKept() {
    EXPECT_EQ(HoldsOnMain(), 0);
    EXPECT_TRUE(Kept().isEmpty());
    EXPECT_EQ(KeptFiles(), 0);
  }
  static int DoubtsOnMain() { return goDbMain.OpenRecordset("SELECT RdbSaleNo FROM OrvReturnDoubt").RecordCount(); }
  // What the walk left of a sale: the network's cancellations of its approval; every chit on the
  // main, their tender rows (list and card), links and holds; this till's kept card records (in
  // memory, on disk) and the refunds in doubt among them.
  struct Book {
    QList<int> cancels;
    int chits = 0, tenders = 0, links = 0, holds = 0, kept = 0, files = 0, doubts = 0;
    bool operator==(const Book &) const = default;
    friend std::ostream &operator<<(std::ostream &o, const Book &b) {
      QStringList cancels;
      for (const int c : b.cancels) cancels << QString::number(c);
      return o << "cancels [" << cancels.join(',').toStdString() << "], chits " << b.chits << ", tender rows "
               << b.tenders << ", links " << b.links << ", holds " << b.holds << ", kept " << b.kept << " (files "
               << b.files << ", in doubt " << b.doubts << ")";
    }
  };
  Book BookOf(const QString &approval) {
    Book b;
    b.cancels = CancelAmountsOf(approval);
    const QString yymm = orv::clock::Now().toString("yyMM");
    b.chits = Chits();
    b.tenders = goDbMain.OpenRecordset("SELECT PclChtNo FROM PanList" + yymm).RecordCount() +
                goDbMain.OpenRecordset("SELECT PcdChtNo FROM PanCard" + yymm).RecordCount();
    b.links = LinksOn(goDbMain);
    b.holds = HoldsOnMain();
    b.kept = int(Kept().size());
    b.files = KeptFiles();
    for (const orv::chit::CardMoneyRec &r : Kept()) b.doubts += r.refundRequest ? 1 : 0;
    return b;
  }
  // The card parts of this till's return chits on the main that carry approval.
  QList<int> ReturnsCarrying(const QString &approval) {
    QList<int> out;
    for (orv::db::Recordset rs = goDbMain.OpenRecordset(
             "SELECT PctCard FROM PanChit" + orv::clock::Now().toString("yyMM") +
             QStringLiteral(" WHERE PctHab<0 AND PctPosNo=%1 AND PctCmitNo='%2'").arg(giSetPosNo).arg(approval));
         !rs.Eof(); rs.MoveNext())
      out << int(NzCur(rs.Field("PctCard")).RoundToInt());
    return out;
  }
  // The one hold on the main: POS 11's, holding the 900 in doubt alone, of the time its
  // cancellation went out (where POS 11 has its request to tell).
  static void ExpectPos11HoldsTheDoubt() {
    ASSERT_EQ(HoldsOnMain(), 1);
    orv::db::Recordset hold =
        goDbMain.OpenRecordset("SELECT RhdPosNo, RhdGivenGum, RhdWaiting, RhdDate, RhdTime FROM OrvReturnHold");
    EXPECT_EQ(NzCur(hold.Field("RhdPosNo")).RoundToInt(), 11);
    EXPECT_EQ(NzCur(hold.Field("RhdGivenGum")).RoundToInt(), 900) << "the part in doubt alone";
    EXPECT_EQ(NzCur(hold.Field("RhdWaiting")).RoundToInt(), 2) << "a doubt's hold";
    if (giSetPosNo == 11 && Kept().size() == 1 && Kept()[0].refundRequest) {
      EXPECT_EQ(NzStr(hold.Field("RhdDate")).trimmed() + NzStr(hold.Field("RhdTime")).trimmed(),
                Kept()[0].givenAt.toLocalTime().toString("yyyyMMddHHmmss"))
          << "when the 900's cancellation went out";
    }
  }
  // Lines 1 and 2 of the three made again on POS 11 while line 1's 900 is in doubt, 예: 1,800 goes
  // and is taken, and the return is saved (online, or on the POS database alone offline).
  void RedoLines1And2() {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(RecallOfThree(2));
    s.Yes();
    PayByF3(s);
    EXPECT_EQ(giCashSaved, 1) << (s.Texts() + cardBoxes_).join(" | ").toStdString();
    EXPECT_TRUE(Asked(s)) << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(CancelAmountsOf(sold_.approval), (QList<int>{900, 1800}));
  }
  // POS 1 gives line 3 back by hand (6000, PgUp, the card form recorded), online or offline.
  void Pos1Line3ByHand(dialogs::Script &s, bool offline = false) {
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(AtTill(1, offline));
    ASSERT_NO_FATAL_FAILURE(RecallOfThree(1));
    s.Input(GetParam().smartro ? QStringLiteral("0400") : QStringLiteral("0026"));
    s.OnForm("frmCardOK", saletest::RecordCardFormByHand);
    PayReturn(s, [](frmCash &w) { Press(&w, Qt::Key_PageUp); }, {});
  }
  // The refusal of a return of the sale held by POS 11's doubt: it names the doubt and how it
  // truly ends (a return of the rest on POS 11), never a start of that till.
  static void ExpectRefusedByTheDoubt(const dialogs::Script &s) {
    const QString said = s.Texts().join(" | ");
    for (const QString &part : {QStringLiteral("포스 11에서 반품 저장됨, 그 포스가 보낸 카드취소 응답 없음"),
                                QStringLiteral("그 포스를 다시 켜도 풀리지 않습니다"),
                                QStringLiteral("포스 11에서 이 판매의 남은 상품을 반품하면")})
      EXPECT_TRUE(said.contains(part)) << part.toStdString() << "\n" << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("온라인으로 다시 켜면 풀립니다"))) << said.toStdString();
  }
  // The card part the till's one card return chit on the main booked, and its approval number.
  std::pair<int, QString> ReturnCardOn(int till) {
    orv::db::Recordset rs = goDbMain.OpenRecordset(
        "SELECT PctCard, PctCmitNo FROM PanChit" + orv::clock::Now().toString("yyMM") +
        QStringLiteral(" WHERE PctHab<0 AND PctCard<0 AND PctPosNo=%1").arg(till));
    if (rs.Eof()) return {0, {}};
    return {int(NzCur(rs.Field("PctCard")).RoundToInt()), NzStr(rs.Field("PctCmitNo")).trimmed()};
  }
  // POS 1 gives line 2 back by 8888 and the network: saved, said, or refused.
  void Pos1ReturnsLine2(dialogs::Script &s) {
    ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
    ASSERT_NO_FATAL_FAILURE(Recall(s, true));
    PayByF3(s);
  }

  // Where the save of a return does not land: the main refuses its commit (the till runs on), or
  // the run ends at the save's numbering turn or right before its main commit.
  enum class Cut { Refused, AtTheTurn, BeforeTheMainCommit };
  // Lines 1 and 2 (of three 900s, or both of two) on the sale screen by 6000, Enter on the empty
  // code cell where they are on it already.
  void RecallTheTwoLines(dialogs::Script &s, bool three) {
    s.ExpectAllUsed(false);
    if (main_->lblHabGum->text() == QStringLiteral("-1,800")) {
      ASSERT_NO_FATAL_FAILURE(AfterTheLines());
    } else if (three) {
      ASSERT_NO_FATAL_FAILURE(RecallOfThree(2));
    } else {
      ASSERT_NO_FATAL_FAILURE(RecallTwo900s(s, sold_.no, sold_.approval, false, false));
    }
  }
  // The save under road cut at cut; the words the failure box or the next start said.
  QString SaveCut(Cut cut, const std::function<void(dialogs::Script &)> &road) {
    if (cut == Cut::Refused) {
      orv::chit::SetPairStepHook([](const char *step) {
        if (QLatin1String(step) == QLatin1String("main-commit"))
          throw orv::db::DbError(orv::db::kErrGeneric, "disk full");
      });
      dialogs::Script s;
      s.ExpectAllUsed(false);
      road(s);
      orv::chit::SetPairStepHook({});
      EXPECT_EQ(giCashSaved, 0);
      return s.Texts().join(" | ");
    }
    QMap<QString, QByteArray> atCut;
    if (cut == Cut::BeforeTheMainCommit) {
      atCut = KeptAtCut("main-commit", road);
    } else {
      // The save's turn is the one taken once its records are stamped (the hold's comes before).
      orv::chit::SetTurnHook([&] {
        const QMap<QString, QByteArray> now = KeptNow();
        for (const QByteArray &b : now)
          if (b.contains("\"saving\"")) {
            atCut = now;
            throw orv::db::DbError(orv::db::kErrGeneric, "the run ends here");
          }
      });
      dialogs::Script s;
      s.ExpectAllUsed(false);
      road(s);
      orv::chit::SetTurnHook({});
    }
    EXPECT_EQ(atCut.size(), 1);
    EXPECT_TRUE(!atCut.isEmpty() && atCut.first().contains("\"saving\"")) << "stamped by the save";
    Crash();
    EXPECT_NO_FATAL_FAILURE(PutKeptBack(atCut));
    dialogs::Script s;
    s.ExpectAllUsed(false);
    QStringList named;
    AnswerKeptForm(s, &named);
    EXPECT_NO_FATAL_FAILURE(AtTill(11, false, true));
    return named.join(" | ");
  }
  // Line 1's 900 in doubt; lines 1 and 2 made again (1,800): 아니요, 예 and the terminal's number
  // record the 900 with 900 in cash, and that save does not land (cut). The same return made again,
  // as the boxes say: nothing asked or sent, the 900 booked by its number and 900 in cash, one chit,
  // one link, no hold, nothing kept. With three 900s POS 1's return of line 3 then goes by the
  // network.
  void ExpectARecordedPartBookedByTheReturnMadeAgain(Cut cut, bool three) {
    ASSERT_NO_FATAL_FAILURE(LeaveAPartInDoubt(three));
    const QString typed = QStringLiteral("77770005");
    const QString today = orv::clock::Now().toString("yyyyMMdd");
    const QString told = SaveCut(cut, [&](dialogs::Script &s) {
      ASSERT_NO_FATAL_FAILURE(RecallTheTwoLines(s, three));
      s.No().Yes().Input(typed).Input(today);
      PayByF3(s);
      EXPECT_TRUE(Asked(s)) << s.Texts().join(" | ").toStdString();
      EXPECT_EQ(s.Texts().filter(QStringLiteral("나머지 -900은 현금으로")).size(), 1) << s.Texts().join(" | ").toStdString();
    });
    if (HasFatalFailure()) return;
    for (const QString &part : {QStringLiteral("이 취소로 기록하고"), typed, QStringLiteral("-900")})
      EXPECT_TRUE(told.contains(part)) << part.toStdString() << "\n" << told.toStdString();
    ASSERT_EQ(giSetPosNo, 11);
    EXPECT_EQ(CancelAmountsOf(sold_.approval), QList<int>{900});
    EXPECT_EQ(MainReturns(11), 0);
    EXPECT_EQ(PosReturns(), 0);
    EXPECT_EQ(LinksOn(goDbMain), 0);
    EXPECT_EQ(LinksOn(goDbPos), 0);
    ASSERT_EQ(Kept().size(), 1);
    EXPECT_EQ(Kept()[0].kind, orv::chit::CardMoneyKind::Refund) << "the 900 recorded, kept";
    {
      SCOPED_TRACE("the same return made again");
      cardForms_ = 0;
      dialogs::Script s;
      ASSERT_NO_FATAL_FAILURE(RecallTheTwoLines(s, three));
      PayByF3(s);
      EXPECT_EQ(giCashSaved, 1) << (s.Texts() + cardBoxes_).join(" | ").toStdString();
      EXPECT_FALSE(Asked(s)) << s.Texts().join(" | ").toStdString();
      EXPECT_EQ(cardForms_, 0) << "no card form";
      const QStringList took = s.Texts().filter(QStringLiteral("보관된 카드취소 -900을 이 반품의 카드취소 -1,800 대신"));
      ASSERT_EQ(took.size(), 1) << s.Texts().join(" | ").toStdString();
      EXPECT_TRUE(took[0].contains(QStringLiteral("나머지 -900은 현금으로"))) << took[0].toStdString();
    }
    EXPECT_EQ(CancelAmountsOf(sold_.approval), QList<int>{900}) << agent_->Requests().join("\n").toStdString();
    EXPECT_EQ(ReturnCardOn(11), std::make_pair(-900, typed));
    {
      orv::db::Recordset rs = goDbMain.OpenRecordset("SELECT PctHab, PctMoney FROM PanChit" +
                                                     orv::clock::Now().toString("yyMM") +
                                                     " WHERE PctHab<0 AND PctPosNo=11");
      ASSERT_FALSE(rs.Eof());
      EXPECT_EQ(NzCur(rs.Field("PctHab")).RoundToInt(), -1800);
      EXPECT_EQ(NzCur(rs.Field("PctMoney")).RoundToInt(), -900) << "the rest in cash";
    }
    EXPECT_EQ(MainReturns(11), 1);
    EXPECT_EQ(PosReturns(), 1);
    EXPECT_EQ(LinksOn(goDbMain), 1);
    EXPECT_EQ(LinksOn(goDbPos), 1);
    ExpectNothingHeldOrKept();
    if (!three) return;
    {
      SCOPED_TRACE("POS 1, line 3 by the network");
      dialogs::Script s;
      s.ExpectAllUsed(false);
      ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
      ASSERT_NO_FATAL_FAILURE(RecallOfThree(1));
      PayByF3(s);
      EXPECT_EQ(giCashSaved, 1) << (s.Texts() + cardBoxes_).join(" | ").toStdString();
    }
    EXPECT_EQ(CancelAmountsOf(sold_.approval), (QList<int>{900, 900}));
    EXPECT_EQ(ReturnCardOn(1).first, -900);
    EXPECT_EQ(LinksOn(goDbMain), 2);
    EXPECT_EQ(HoldsOnMain(), 0);
  }

  CardChitSold sold_;
  QStringList cardBoxes_;
  int cardForms_ = 0, f2Presses_ = 0;
  int demoReturns_ = 0, demoPosReturns_ = 0;
};

// 아니요 on the return made again sends nothing and records nothing (the screen stays, the doubt
// kept); 아니요, 예 and a number another sale's chit holds is refused in words, nothing booked; then
// 아니요, 예, the cancellation's number and day: the return is booked with that cancellation, no
// second request goes, the kept record ends with it. POS 1's return of line 2 by the network is
// then taken (900 was left): the network cancelled 1,800 and the main books 1,800.
TEST_P(CardPartDoubtTest, APartCutOffByAKillIsAskedBeforeItGoesAgainAndRecordedWithoutASecondRequest) {
  CardChitSold other;
  ASSERT_NO_FATAL_FAILURE(SellTwoByCard({}, &other));
  ASSERT_NO_FATAL_FAILURE(LeaveAPartInDoubt());
  const QString today = orv::clock::Now().toString("yyyyMMdd");
  // The return made again, the cashier answering its questions with answers.
  auto madeAgain = [&](const std::function<void(dialogs::Script &)> &answers, dialogs::Script &s) {
    s.ExpectAllUsed(false);
    if (main_->lblHabGum->text() == QStringLiteral("-900")) {
      ASSERT_NO_FATAL_FAILURE(AfterTheLines());
    } else {
      ASSERT_NO_FATAL_FAILURE(Recall(s, false));
    }
    answers(s);
    PayByF3(s);
    ExpectAskedFirst(s);
    EXPECT_EQ(cardForms_, 0) << "nothing sent";
  };
  {
    SCOPED_TRACE("아니요, 아니요");
    dialogs::Script s;
    ASSERT_NO_FATAL_FAILURE(madeAgain([](dialogs::Script &a) { a.No().No(); }, s));
    EXPECT_EQ(giCashSaved, 0);
  }
  ASSERT_EQ(main_->lblHabGum->text(), QStringLiteral("-900")) << "the return stays on the sale screen";
  {
    SCOPED_TRACE("아니요, 예, another sale's number");
    dialogs::Script s;
    ASSERT_NO_FATAL_FAILURE(madeAgain([&](dialogs::Script &a) { a.No().Yes().Input(other.approval).Input(today); }, s));
    EXPECT_EQ(giCashSaved, 0);
    EXPECT_EQ(s.Texts().filter(QStringLiteral("다른 전표나 기록에 있어 이 반품의 취소로 기록하지 않습니다")).size(), 1)
        << s.Texts().join(" | ").toStdString();
  }
  EXPECT_EQ(CancelAmountsOf(sold_.approval), QList<int>{900});
  EXPECT_EQ(MainReturns(11), 0);
  ASSERT_EQ(Kept().size(), 1);
  EXPECT_TRUE(Kept()[0].refundRequest) << "still in doubt";
  {
    SCOPED_TRACE("아니요, 예, the record not written anywhere");
    ASSERT_NO_FATAL_FAILURE(BlockKeptFolder());
    goDbPos.Execute("Alter Table OrvCardMoney Rename Column CmyGum To CmyGumGone");
    dialogs::Script s;
    ASSERT_NO_FATAL_FAILURE(madeAgain([&](dialogs::Script &a) { a.No().Yes().Input(QStringLiteral("77770009")).Input(today); }, s));
    goDbPos.Execute("Alter Table OrvCardMoney Rename Column CmyGumGone To CmyGum");
    ASSERT_NO_FATAL_FAILURE(FreeKeptFolder());
    EXPECT_EQ(giCashSaved, 0);
    EXPECT_EQ(s.Texts().filter(QStringLiteral("보관하지 못해 이 반품을 기록하지 않았습니다")).size(), 1)
        << s.Texts().join(" | ").toStdString();
    ASSERT_EQ(Kept().size(), 1);
    EXPECT_TRUE(Kept()[0].refundRequest) << "the request stays as it was";
    EXPECT_EQ(MainReturns(11), 0);
  }
  {
    SCOPED_TRACE("아니요, 예: recorded");
    dialogs::Script s;
    ASSERT_NO_FATAL_FAILURE(madeAgain([&](dialogs::Script &a) { a.No().Yes().Input(QStringLiteral("77770001")).Input(today); }, s));
    EXPECT_EQ(giCashSaved, 1) << (s.Texts() + cardBoxes_).join(" | ").toStdString();
  }
  EXPECT_EQ(CancelAmountsOf(sold_.approval), QList<int>{900}) << agent_->Requests().join("\n").toStdString();
  EXPECT_EQ(ReturnCardOn(11), std::make_pair(-900, QStringLiteral("77770001")));
  EXPECT_EQ(MainReturns(11), 1);
  EXPECT_EQ(PosReturns(), 1);
  EXPECT_EQ(LinksOn(goDbMain), 1);
  EXPECT_EQ(LinksOn(goDbPos), 1);
  EXPECT_TRUE(Kept().isEmpty());
  EXPECT_EQ(KeptFiles(), 0);
  {
    SCOPED_TRACE("POS 1, line 2 by the network");
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(Pos1ReturnsLine2(s));
    EXPECT_EQ(giCashSaved, 1) << (s.Texts() + cardBoxes_).join(" | ").toStdString();
    EXPECT_FALSE(Asked(s)) << "POS 1 has no doubt of its own";
  }
  EXPECT_EQ(CancelAmountsOf(sold_.approval), (QList<int>{900, 900}));
  EXPECT_EQ(ReturnCardOn(1).first, -900);
  EXPECT_EQ(MainReturns(1), 1);
  EXPECT_EQ(MainReturns(11), 1);
  EXPECT_EQ(PosReturns(), 1) << "POS 1's own";
  EXPECT_EQ(LinksOn(goDbMain), 2);
  EXPECT_EQ(LinksOn(goDbPos), 1);
  EXPECT_TRUE(Kept().isEmpty());
  // POS 11 starts naming nothing.
  ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
  EXPECT_TRUE(Kept().isEmpty());
}

// 예 sends the part again: the network takes it, refunding the card a second time, and the return
// books 900. POS 1's return of line 2 is answered "이미 취소된 거래": its box names the approval's
// 1,800 cancelled, the 900 POS 11's return booked and the 900 no return booked, and the day's log
// says so; nothing is saved or sent again. The closing key names it in those figures.
TEST_P(CardPartDoubtTest, APartSentAgainAfterAKillLeavesWhatNoReturnBookedNamedWhenTheOtherLineIsRefused) {
  ASSERT_NO_FATAL_FAILURE(LeaveAPartInDoubt());
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(Recall(s, false));
    s.Yes();
    PayByF3(s);
    EXPECT_EQ(giCashSaved, 1) << (s.Texts() + cardBoxes_).join(" | ").toStdString();
    ExpectAskedFirst(s);
    EXPECT_EQ(f2Presses_, 0) << "예 sends";
  }
  ASSERT_EQ(CancelAmountsOf(sold_.approval), (QList<int>{900, 900}));
  EXPECT_EQ(MainReturns(11), 1);
  EXPECT_TRUE(Kept().isEmpty());
  const QString returnNo = QString::number(
      goDbMain.OpenRecordset("SELECT PctChtNo FROM PanChit" + orv::clock::Now().toString("yyMM") +
                             " WHERE PctHab<0 AND PctPosNo=11")
          .Field("PctChtNo")
          .toInt());
  cardBoxes_.clear();
  dialogs::Script s;
  s.ExpectAllUsed(false);
  ASSERT_NO_FATAL_FAILURE(Pos1ReturnsLine2(s));
  EXPECT_EQ(giCashSaved, 0);
  EXPECT_EQ(CancelAmountsOf(sold_.approval), (QList<int>{900, 900, 900}));
  const QStringList said = s.Texts() + cardBoxes_;
  QString box;
  for (const QString &t : said)
    if (t.contains(QStringLiteral("이미 취소된 거래라고"))) box = t;
  for (const QString &part :
       {QStringLiteral("카드 결제 1,800"), QStringLiteral("반품 전표 ") + returnNo + QStringLiteral(" (포스 11)"),
        QStringLiteral("카드취소 -900"), QStringLiteral("반품으로 기록되지 않은 900")})
    EXPECT_TRUE(box.contains(part)) << part.toStdString() << "\n" << said.join(" | ").toStdString();
  EXPECT_FALSE(box.contains(QStringLiteral("-1,800"))) << "no return gave the approval's whole";
  const QString log = LogText();
  EXPECT_TRUE(log.contains(QStringLiteral("반품으로 기록되지 않은 900")) && log.contains(sold_.approval))
      << log.toStdString();
  EXPECT_EQ(MainReturns(1), 0);
  EXPECT_EQ(LinksOn(goDbMain), 1);
  // The closing key names it again, in the same figures, after a restart too.
  for (const bool restarted : {false, true}) {
    SCOPED_TRACE(restarted ? "after a restart" : "the same run");
    if (restarted) {
      ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
    }
    dialogs::Script c;
    c.ExpectAllUsed(false);
    CloseTheDay(c);
    const QStringList named = c.Texts().filter(QStringLiteral("반품으로 기록된 것보다 많이"));
    ASSERT_EQ(named.size(), 1) << c.Texts().join(" | ").toStdString();
    for (const QString &part :
         {sold_.approval, QStringLiteral("카드 결제 1,800 중 반품으로 기록된 900, 반품으로 기록되지 않은 900"),
          QStringLiteral("반품 전표 ") + returnNo + QStringLiteral(" (포스 11)")})
      EXPECT_TRUE(named[0].contains(part)) << part.toStdString() << "\n" << named[0].toStdString();
  }
}

// The return made again of both lines (1,800) while line 1's 900 is in doubt: another amount, asked
// all the same. 예 sends at once (no F2); the network, which took the 900, refuses 1,800 as more
// than the approval has left, and its box names the part in doubt, never a new approval. Then
// 아니요, 예 and the cancellation's number: the 900 in doubt books the card, the other 900 goes
// back in cash, nothing more is sent, and no record or hold is left.
TEST_P(CardPartDoubtTest, AReturnOfOtherLinesIsAskedTooAndTheDoubtBooksItsCardPart) {
  ASSERT_NO_FATAL_FAILURE(LeaveAPartInDoubt());
  const QString today = orv::clock::Now().toString("yyyyMMdd");
  auto bothLines = [&](dialogs::Script &s) {
    s.ExpectAllUsed(false);
    if (main_->lblHabGum->text() == QStringLiteral("-1,800")) {
      ASSERT_NO_FATAL_FAILURE(AfterTheLines());
    } else {
      ASSERT_NO_FATAL_FAILURE(RecallTwo900s(s, sold_.no, sold_.approval, false, false));
    }
  };
  {
    SCOPED_TRACE("예");
    dialogs::Script s;
    ASSERT_NO_FATAL_FAILURE(bothLines(s));
    s.Yes();
    PayByF3(s);
    const std::optional<dialogs::Shown> asked = Asked(s);
    ASSERT_TRUE(asked) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(asked->defaultSecond);
    for (const QString &part : {QStringLiteral("-900"), QStringLiteral("이 반품의 카드취소 1,800")})
      EXPECT_TRUE(asked->text.contains(part)) << part.toStdString() << "\n" << asked->text.toStdString();
    EXPECT_EQ(f2Presses_, 0) << "예 sends";
    EXPECT_EQ(giCashSaved, 0);
    const QString said = (s.Texts() + cardBoxes_).join(" | ");
    EXPECT_TRUE(said.contains(QStringLiteral("응답 없던 카드취소가 있습니다")) && said.contains(QStringLiteral("-900")))
        << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("승인을 다시 하세요"))) << said.toStdString();
  }
  EXPECT_EQ(CancelAmountsOf(sold_.approval), (QList<int>{900, 1800}));
  ASSERT_EQ(Kept().size(), 1);
  EXPECT_TRUE(Kept()[0].refundRequest);
  EXPECT_EQ(MainReturns(11), 0);
  {
    SCOPED_TRACE("아니요, 예: recorded");
    dialogs::Script s;
    ASSERT_NO_FATAL_FAILURE(bothLines(s));
    s.No().Yes().Input(QStringLiteral("77770003")).Input(today);
    PayByF3(s);
    EXPECT_EQ(giCashSaved, 1) << (s.Texts() + cardBoxes_).join(" | ").toStdString();
    EXPECT_EQ(cardForms_, 1) << "nothing sent this time";
  }
  EXPECT_EQ(CancelAmountsOf(sold_.approval), (QList<int>{900, 1800}));
  EXPECT_EQ(ReturnCardOn(11), std::make_pair(-900, QStringLiteral("77770003")));
  orv::db::Recordset rs = goDbMain.OpenRecordset("SELECT PctHab, PctMoney FROM PanChit" +
                                                 orv::clock::Now().toString("yyMM") +
                                                 " WHERE PctHab<0 AND PctPosNo=11");
  ASSERT_FALSE(rs.Eof());
  EXPECT_EQ(NzCur(rs.Field("PctHab")).RoundToInt(), -1800);
  EXPECT_EQ(NzCur(rs.Field("PctMoney")).RoundToInt(), -900) << "the rest in cash";
  EXPECT_EQ(MainReturns(11), 1);
  EXPECT_EQ(LinksOn(goDbMain), 1);
  ExpectNothingHeldOrKept();
}

// Three 900s by card (2,700), line 1's 900 in doubt on POS 11. Made again of lines 1 and 2, the
// cashier answers 예: 1,800 goes and is taken, and the save books it while the 900 stays in doubt,
// so the main's hold of the sale stays, holding that 900: POS 1's return of line 3 is refused,
// naming POS 11's doubt and that only a return of the rest there ends it (a start does not), and
// POS 1's Del of the sale offers line 3 and is refused for that line's 900, not the whole chit.
// POS 11's start keeps the hold. POS 1, offline, records line 3 by hand: its start
// online sends it, and the card is booked whole. POS 11's start then ends its kept request in
// words, once, saying the card was not refunded beyond what was booked (the network's 2,700 is
// the main's), and the hold goes with it; its next start and its closing name it no more.
TEST_P(CardPartDoubtTest, APartLeftInDoubtBesideASavedReturnKeepsItsHoldAndEndsInWordsOnceNoReturnCanBookIt) {
  ASSERT_NO_FATAL_FAILURE(LeaveAPartInDoubt(true));
  ASSERT_NO_FATAL_FAILURE(RedoLines1And2());
  EXPECT_EQ(ReturnCardOn(11).first, -1800);
  EXPECT_EQ(MainReturns(11), 1);
  EXPECT_EQ(LinksOn(goDbMain), 1);
  ASSERT_EQ(Kept().size(), 1);
  EXPECT_TRUE(Kept()[0].refundRequest) << "the 900 stays in doubt";
  ASSERT_NO_FATAL_FAILURE(ExpectPos11HoldsTheDoubt());
  {
    SCOPED_TRACE("POS 1, line 3 by hand, held");
    dialogs::Script s;
    ASSERT_NO_FATAL_FAILURE(Pos1Line3ByHand(s));
    EXPECT_EQ(giCashSaved, 0);
    ExpectRefusedByTheDoubt(s);
    EXPECT_EQ(MainReturns(1), 0);
  }
  {
    SCOPED_TRACE("POS 1, Del");
    ASSERT_NO_FATAL_FAILURE(ShowAtTheCodeCell());
    dialogs::Script s;
    s.ExpectAllUsed(false);
    s.Input(GetParam().smartro ? QStringLiteral("0400") : QStringLiteral("0026"));
    s.OnForm("frmCardOK", saletest::RecordCardFormByHand);
    PayReturn(s, [](frmCash &w) { Press(&w, Qt::Key_PageUp); }, [this] { DelAndCancel(sold_.no); });
    EXPECT_EQ(giCashSaved, 0);
    QString refused;
    for (const QString &t : s.Texts())
      if (t.contains(QStringLiteral("포스 11에서 반품 저장됨"))) refused = t;
    ASSERT_FALSE(refused.isEmpty()) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("이번 반품 금액 : -900"))) << refused.toStdString();
    for (const QString &whole : {QStringLiteral("2,700"), QStringLiteral("이번 3")})
      EXPECT_FALSE(refused.contains(whole)) << whole.toStdString() << "\n" << refused.toStdString();
    EXPECT_EQ(MainReturns(1), 0);
  }
  {
    SCOPED_TRACE("POS 11's start keeps it");
    dialogs::Script s;
    s.ExpectAllUsed(false);
    QStringList named;
    AnswerKeptForm(s, &named);
    ASSERT_NO_FATAL_FAILURE(AtTill(11, false, true));
    EXPECT_EQ(Kept().size(), 1);
    ASSERT_NO_FATAL_FAILURE(ExpectPos11HoldsTheDoubt());
  }
  {
    SCOPED_TRACE("POS 1, offline, line 3 by hand");
    dialogs::Script s;
    ASSERT_NO_FATAL_FAILURE(Pos1Line3ByHand(s, true));
    EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
  EXPECT_EQ(ReturnCardOn(1).first, -900);
  EXPECT_EQ(CancelAmountsOf(sold_.approval), (QList<int>{900, 1800})) << "by hand: nothing sent";
  EXPECT_EQ(LinksOn(goDbMain), 2);
  EXPECT_EQ(HoldsOnMain(), 1) << "POS 11's, until its doubt ends";
  // POS 11's start ends the request in words, once; nothing is left of it on the till or the main.
  for (const bool again : {false, true}) {
    SCOPED_TRACE(again ? "the next start" : "the start");
    dialogs::Script s;
    s.ExpectAllUsed(false);
    QStringList named;
    AnswerKeptForm(s, &named);
    ASSERT_NO_FATAL_FAILURE(AtTill(11, false, true));
    const QStringList ended = s.Texts().filter(QStringLiteral("어느 반품도 이 취소를 기록할 수 없습니다"));
    if (again) {
      EXPECT_TRUE(ended.isEmpty()) << ended.join(" | ").toStdString();
    } else {
      ASSERT_EQ(ended.size(), 1) << s.Texts().join(" | ").toStdString();
      for (const QString &part : {sold_.approval, QStringLiteral("-900"), QStringLiteral("카드 결제 2,700 중 반품으로 기록된 2,700"),
                                  QStringLiteral("반품으로 기록된 것보다 더 취소(환불)되지 않았습니다")})
        EXPECT_TRUE(ended[0].contains(part)) << part.toStdString() << "\n" << ended[0].toStdString();
      EXPECT_FALSE(ended[0].contains(QStringLiteral("더 취소(환불)되었습니다"))) << ended[0].toStdString();
    }
    EXPECT_TRUE(named.isEmpty()) << named.join(" | ").toStdString();
    EXPECT_TRUE(Kept().isEmpty());
    EXPECT_EQ(KeptFiles(), 0);
    EXPECT_EQ(HoldsOnMain(), 0);
    EXPECT_EQ(DoubtsOnMain(), 0);
  }
  dialogs::Script c;
  c.ExpectAllUsed(false);
  CloseTheDay(c);
  EXPECT_TRUE(c.Texts().filter(QStringLiteral("어느 반품도")).isEmpty()) << c.Texts().join(" | ").toStdString();
  EXPECT_EQ(CancelAmountsOf(sold_.approval), (QList<int>{900, 1800}));
  EXPECT_EQ(MainReturns(11), 1);
  EXPECT_EQ(MainReturns(1), 1);
  EXPECT_EQ(LinksOn(goDbMain), 2);
}

// Three 900s by card, line 1's 900 in doubt on POS 11; the return made again of lines 1 and 2 records
// it by the terminal's number with 900 in cash, and its save does not land: the main refuses it, or
// the run ends at the save's numbering turn or before its main commit (one walk each, on a sale of
// its own). The boxes say the return made again books that cancellation and cancels nothing again,
// and it does: no question, nothing sent.
TEST_P(CardPartDoubtTest, APartRecordedByItsNumberIsBookedByTheReturnMadeAgainAfterTheMainRefusedItsSave) {
  ExpectARecordedPartBookedByTheReturnMadeAgain(Cut::Refused, true);
}
TEST_P(CardPartDoubtTest, APartRecordedByItsNumberIsBookedByTheReturnMadeAgainAfterARunEndedAtItsTurn) {
  ExpectARecordedPartBookedByTheReturnMadeAgain(Cut::AtTheTurn, true);
}
TEST_P(CardPartDoubtTest, APartRecordedByItsNumberIsBookedByTheReturnMadeAgainAfterARunEndedBeforeItsMainCommit) {
  ExpectARecordedPartBookedByTheReturnMadeAgain(Cut::BeforeTheMainCommit, true);
}

// Two 900s (1,800): the 900 in doubt recorded by its number for both lines, the save refused; the
// return made again is saved (the 1,800 it sent before was more than the approval had left).
TEST_P(CardPartDoubtTest, ARecordedPartOfTwo900sLetsTheReturnMadeAgainBeSaved) {
  ExpectARecordedPartBookedByTheReturnMadeAgain(Cut::Refused, false);
}

// Three 900s by card: lines 1 and 2 given back by the network (1,800) and the save refused. Made
// again of line 1 alone (900), the 1,800 kept is more than its card: refused in words, nothing sent or
// booked. Made again of lines 1 and 2, it books the 1,800 with no second request.
TEST_P(CardPartDoubtTest, AKeptRefundOfMoreThanTheReturnMadeAgainGivesBackIsRefusedInWordsAndBookedByItsLines) {
  demoReturns_ = Chits(QStringLiteral("PctHab<0 AND PctPosNo=1"));
  Ring();
  ASSERT_NO_FATAL_FAILURE(SellTwoByCard({}, &sold_));
  ASSERT_EQ(sold_.card, 2700);
  {
    SCOPED_TRACE("lines 1 and 2, the save refused");
    orv::chit::SetPairStepHook([](const char *step) {
      if (QLatin1String(step) == QLatin1String("main-commit")) throw orv::db::DbError(orv::db::kErrGeneric, "disk full");
    });
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(RecallOfThree(2));
    PayByF3(s);
    orv::chit::SetPairStepHook({});
    EXPECT_EQ(giCashSaved, 0);
  }
  ASSERT_EQ(CancelAmountsOf(sold_.approval), QList<int>{1800});
  ASSERT_EQ(Kept().size(), 1);
  // Started again: the failed save's lines off the screen, the refund kept.
  auto restart = [this] {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    AnswerKeptForm(s, nullptr);
    ASSERT_NO_FATAL_FAILURE(AtTill(1, false, true));
  };
  ASSERT_NO_FATAL_FAILURE(restart());
  {
    SCOPED_TRACE("line 1 alone");
    cardForms_ = 0;
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(RecallOfThree(1));
    PayByF3(s);
    EXPECT_EQ(giCashSaved, 0);
    EXPECT_EQ(cardForms_, 0) << "nothing sent";
    EXPECT_EQ(s.Texts().filter(QStringLiteral("보관된 카드취소 1,800 은 이 반품의 카드 900 보다 커서")).size(), 1)
        << s.Texts().join(" | ").toStdString();
  }
  EXPECT_EQ(CancelAmountsOf(sold_.approval), QList<int>{1800});
  EXPECT_EQ(MainReturns(1), 0);
  ASSERT_EQ(Kept().size(), 1);
  ASSERT_NO_FATAL_FAILURE(restart());
  {
    SCOPED_TRACE("lines 1 and 2 again");
    cardForms_ = 0;
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(RecallOfThree(2));
    PayByF3(s);
    EXPECT_EQ(giCashSaved, 1) << (s.Texts() + cardBoxes_).join(" | ").toStdString();
    EXPECT_EQ(cardForms_, 0) << "nothing sent";
  }
  EXPECT_EQ(CancelAmountsOf(sold_.approval), QList<int>{1800});
  EXPECT_EQ(ReturnCardOn(1).first, -1800);
  EXPECT_EQ(MainReturns(1), 1);
  EXPECT_EQ(LinksOn(goDbMain), 1);
  ExpectNothingHeldOrKept();
}

// Three 900s, line 1's 900 in doubt on POS 11 beside its saved return of lines 1 and 2. POS 1's
// return of line 3 under way (its payment screen open: its hold on the main, nothing saved) has
// booked nothing: POS 11's start keeps the request, ending nothing in words, and both holds stay.
TEST_P(CardPartDoubtTest, AnotherTillsReturnUnderWayBooksNothingOfAKeptRequest) {
  ASSERT_NO_FATAL_FAILURE(LeaveAPartInDoubt(true));
  ASSERT_NO_FATAL_FAILURE(RedoLines1And2());
  ASSERT_NO_FATAL_FAILURE(ExpectPos11HoldsTheDoubt());
  goDbMain.Execute(
      "INSERT INTO OrvReturnHold (RhdSaleDate, RhdSaleNo, RhdSalePos, RhdPosNo, RhdGivenGum, RhdOwner, "
      "RhdCancelsNo, RhdDate, RhdTime, RhdWaiting) SELECT RhdSaleDate, RhdSaleNo, RhdSalePos, 1, 900, '', "
      "RhdCancelsNo, RhdDate, RhdTime, 0 FROM OrvReturnHold WHERE RhdPosNo = 11");
  ASSERT_EQ(HoldsOnMain(), 2);
  dialogs::Script s;
  s.ExpectAllUsed(false);
  QStringList named;
  AnswerKeptForm(s, &named);
  ASSERT_NO_FATAL_FAILURE(AtTill(11, false, true));
  EXPECT_TRUE(s.Texts().filter(QStringLiteral("어느 반품도 이 취소를 기록할 수 없습니다")).isEmpty())
      << s.Texts().join(" | ").toStdString();
  ASSERT_EQ(named.size(), 1);
  EXPECT_TRUE(named[0].contains(sold_.approval)) << named[0].toStdString();
  ASSERT_EQ(Kept().size(), 1);
  EXPECT_TRUE(Kept()[0].refundRequest);
  EXPECT_EQ(KeptFiles(), 1);
  EXPECT_EQ(HoldsOnMain(), 2);
}

// The same hold, its till set up anew under its number (none of its kept records): its start lets
// the hold go and leaves the 900 in doubt on the main. From then on every till's start and closing
// name it, the till set up anew first: whose cancellation it was and when it went (the request's
// time, as the hold's refusal said it before, not the later redo's), its approval, its money and
// the sale; offline, the closing says the main cannot be read. POS 1's return of line 3 by the
// network asks before its cancellation goes (아니요 under Enter sends nothing); 예 sends it, the
// network's "already cancelled" is booked as the doubt's, and no till names it any longer.
TEST_P(CardPartDoubtTest, ADoubtsHoldLetGoByATillSetUpAnewIsNamedAtEveryStartAndClosingUntilAReturnBooksIt) {
  ASSERT_NO_FATAL_FAILURE(LeaveAPartInDoubt(true));
  // The 900's request went out well before the redo: its record says when.
  const QDateTime now = orv::clock::Now();
  QDateTime sentAt = now.addSecs(-41 * 60);
  if (sentAt.date() != now.date()) sentAt = QDateTime(now.date(), QTime(0, 0, 7));
  sentAt = sentAt.addMSecs(-sentAt.time().msec());
  const QString sent = sentAt.toString("yyyy-MM-dd HH:mm:ss");
  Crash();
  QMap<QString, QByteArray> files = KeptNow();
  ASSERT_EQ(files.size(), 1);
  for (QByteArray &file : files) {
    QJsonObject o = QJsonDocument::fromJson(file).object();
    ASSERT_TRUE(o.contains("GivenAt"));
    o["GivenAt"] = sentAt.toString(Qt::ISODateWithMs);
    file = QJsonDocument(o).toJson();
  }
  ASSERT_NO_FATAL_FAILURE(PutKeptBack(files));
  ASSERT_NO_FATAL_FAILURE(AtTillNamed(11, false));
  ASSERT_NO_FATAL_FAILURE(RedoLines1And2());
  ASSERT_NO_FATAL_FAILURE(ExpectPos11HoldsTheDoubt());
  {
    SCOPED_TRACE("POS 1, line 3 by hand, held");
    dialogs::Script s;
    ASSERT_NO_FATAL_FAILURE(Pos1Line3ByHand(s));
    EXPECT_EQ(giCashSaved, 0);
    ExpectRefusedByTheDoubt(s);
    EXPECT_FALSE(s.Texts().filter(sold_.approval + QStringLiteral(", ") + sent + QStringLiteral("에 보냄)")).isEmpty())
        << sent.toStdString() << "\n" << s.Texts().join(" | ").toStdString();
  }
  // Set up anew under POS 11's number: none of the old till's kept records.
  ASSERT_TRUE(QDir(TwoTillsTest::other_->filePath("KeptApprovals")).removeRecursively());
  const auto expectNamed = [&](const QStringList &named) {
    ASSERT_EQ(named.size(), 1);
    for (const QString &part : {QStringLiteral("포스 11이 ") + sent + QStringLiteral("에 보낸 취소"),
                                QStringLiteral("승인번호 ") + sold_.approval, QStringLiteral("반품금액 -900"),
                                QStringLiteral("판매 전표 "), QStringLiteral("환불 여부를 알 수 없습니다")})
      EXPECT_TRUE(named[0].contains(part)) << part.toStdString() << "\n" << named[0].toStdString();
  };
  // The closing names what the start did, before its screen opens.
  const auto closingNames = [&](QStringList *named) {
    dialogs::Script c;
    c.ExpectAllUsed(false);
    AnswerKeptForm(c, named);
    CloseTheDay(c);
  };
  for (const int till : {11, 1}) {
    SCOPED_TRACE(till == 11 ? "POS 11 set up anew" : "POS 1");
    QStringList named;
    ASSERT_NO_FATAL_FAILURE(AtTillNamed(till, false, &named));
    expectNamed(named);
    named.clear();
    closingNames(&named);
    expectNamed(named);
  }
  EXPECT_EQ(HoldsOnMain(), 0);
  ASSERT_EQ(DoubtsOnMain(), 1) << "what may have gone stays where every till asks";
  {
    orv::db::Recordset rs = goDbMain.OpenRecordset("SELECT RdbGivenGum, RdbDate, RdbTime FROM OrvReturnDoubt");
    EXPECT_EQ(NzCur(rs.Field("RdbGivenGum")).RoundToInt(), 900);
    EXPECT_EQ(NzStr(rs.Field("RdbDate")).trimmed() + NzStr(rs.Field("RdbTime")).trimmed(),
              sentAt.toString("yyyyMMddHHmmss"))
        << "when its cancellation went out";
  }
  {
    SCOPED_TRACE("POS 1 offline: its start names nothing of its own, its closing says it cannot read the main");
    ASSERT_NO_FATAL_FAILURE(AtTill(1, true));
    QStringList named;
    closingNames(&named);
    ASSERT_EQ(named.size(), 1);
    EXPECT_TRUE(named[0].contains(QStringLiteral("메인 데이터베이스를 읽을 수 없어")) &&
                named[0].contains(QStringLiteral("오프라인")))
        << named[0].toStdString();
  }
  ASSERT_NO_FATAL_FAILURE(AtTillNamed(1, false));
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "예" : "아니요");
    dialogs::Script s;
    s.ExpectAllUsed(false);
    if (yes) {  // 아니요 left line 3 on the screen
      ASSERT_EQ(main_->lblHabGum->text(), QStringLiteral("-900"));
      ASSERT_NO_FATAL_FAILURE(ShowAtTheCodeCell());
      int row = 1;
      while (!main_->vaSpread1->CellValue(row, ColGdsKey).isEmpty()) ++row;
      main_->vaSpread1->SetActiveCell(ColCode, row);
    } else {
      ASSERT_NO_FATAL_FAILURE(RecallOfThree(1));
    }
    s.Button(yes ? dialogs::Answer::Yes : dialogs::Answer::No);
    PayByF3(s);
    EXPECT_EQ(giCashSaved, yes ? 1 : 0) << (s.Texts() + cardBoxes_).join(" | ").toStdString();
    const QStringList asked = s.Texts().filter(QStringLiteral("이 판매의 반품 취소가 이미 나갔을 수 있습니다"));
    ASSERT_EQ(asked.size(), 1) << s.Texts().join(" | ").toStdString();
    for (const QString &part : {QStringLiteral("포스 11이 ") + sent + QStringLiteral("에 보낸 취소"), sold_.approval,
                                QStringLiteral("-900"), QStringLiteral("그 포스에는 이 취소의 기록이 남아 있지 않습니다")})
      EXPECT_TRUE(asked[0].contains(part)) << part.toStdString() << "\n" << asked[0].toStdString();
    EXPECT_FALSE(asked[0].contains(QStringLiteral("다시 켜면"))) << asked[0].toStdString();
    if (!yes) {
      EXPECT_EQ(CancelAmountsOf(sold_.approval), (QList<int>{900, 1800})) << "아니요 sends nothing";
      EXPECT_EQ(MainReturns(1), 0);
      EXPECT_EQ(DoubtsOnMain(), 1);
    }
  }
  EXPECT_EQ(MainReturns(1), 1);
  EXPECT_EQ(LinksOn(goDbMain), 2);
  EXPECT_EQ(DoubtsOnMain(), 0) << "the return booked it";
  {
    SCOPED_TRACE("named no longer");
    QStringList named;
    closingNames(&named);
    EXPECT_TRUE(named.isEmpty()) << named.join(" | ").toStdString();
    ASSERT_NO_FATAL_FAILURE(AtTillNamed(11, false, &named));
    EXPECT_TRUE(named.isEmpty()) << named.join(" | ").toStdString();
  }
}

// POS 11 sold the three 900s; its part of 900 is in doubt, and the hold on the main with it. Made
// again of lines 1 and 2 offline (예, 1,800 taken), the return is saved on the POS database; its
// start online sends the link and keeps the hold, holding the 900 still in doubt: POS 1's return
// of line 3 is refused naming it.
TEST_P(CardPartDoubtTest, ARedoSavedOfflineKeepsTheHoldOfItsDoubtAtTheSend) {
  ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
  ASSERT_NO_FATAL_FAILURE(LeaveAPartInDoubt(true));
  ASSERT_EQ(HoldsOnMain(), 1) << "the part's own hold";
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    QStringList named;
    AnswerKeptForm(s, &named);
    ASSERT_NO_FATAL_FAILURE(AtTill(11, true, true));
  }
  ASSERT_NO_FATAL_FAILURE(RedoLines1And2());
  EXPECT_EQ(PosReturns(), 1) << "saved offline";
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    QStringList named;
    AnswerKeptForm(s, &named);
    ASSERT_NO_FATAL_FAILURE(AtTill(11, false, true));
  }
  EXPECT_EQ(MainReturns(11), 1);
  EXPECT_EQ(LinksOn(goDbMain), 1);
  ASSERT_EQ(Kept().size(), 1);
  EXPECT_TRUE(Kept()[0].refundRequest) << "the 900 stays in doubt";
  ASSERT_NO_FATAL_FAILURE(ExpectPos11HoldsTheDoubt());
  {
    dialogs::Script s;
    ASSERT_NO_FATAL_FAILURE(Pos1Line3ByHand(s));
    EXPECT_EQ(giCashSaved, 0);
    ExpectRefusedByTheDoubt(s);
  }
  EXPECT_EQ(MainReturns(1), 0);
  EXPECT_EQ(CancelAmountsOf(sold_.approval), (QList<int>{900, 1800}));
}

// A refund left in doubt on POS 11 (the whole 1,800, or the 900 POS 1's return of the other line
// left) and another customer's return answered in the same run: the return made again opens
// "신용카드 취소" with no question (the doubt is all that is left) and Esc closes it unsent. The
// other customer's answer settles nothing: the kept request stays, nothing is sent or booked, and
// a start names it still. Made again and sent, its own request's "이미 취소된 거래" books it once,
// under the sale's approval, as the other return was booked, and no record or hold is left.
TEST_P(CardPartDoubtTest, ACancelFormClosedUnsentSettlesNothingAndTheReturnMadeAgainIsBookedByItsOwnAnswer) {
  for (const bool part : {false, true}) {
    SCOPED_TRACE(part ? "a part of 900" : "the whole 1,800");
    if (till_ != 1) {
      ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
    }
    CardChitSold other;
    ASSERT_NO_FATAL_FAILURE(SellTwoByCard({}, &sold_));
    ASSERT_NO_FATAL_FAILURE(SellTwoByCard({}, &other));
    if (part) {
      dialogs::Script s;
      s.ExpectAllUsed(false);
      ASSERT_NO_FATAL_FAILURE(Pos1ReturnsLine2(s));
      ASSERT_EQ(giCashSaved, 1) << (s.Texts() + cardBoxes_).join(" | ").toStdString();
    }
    const int left = part ? 900 : 1800;
    ASSERT_NO_FATAL_FAILURE(CutOffAtTheRequest([&](dialogs::Script &s) { RecallLeftOf(s, sold_); }, nullptr));
    const Book beforeOther = BookOf(sold_.approval);
    {
      SCOPED_TRACE("another customer's return, answered");
      dialogs::Script s;
      s.ExpectAllUsed(false);
      ASSERT_NO_FATAL_FAILURE(RecallLeftOf(s, other));
      PayByF3(s);
      ASSERT_EQ(giCashSaved, 1) << (s.Texts() + cardBoxes_).join(" | ").toStdString();
    }
    const Book before = BookOf(sold_.approval);
    ASSERT_EQ(before.cancels, part ? (QList<int>{900, 900}) : (QList<int>{1800}));
    ASSERT_EQ(before.doubts, 1);
    ASSERT_NO_FATAL_FAILURE(ClosedUnsentSettlesNothing(sold_));
    {
      SCOPED_TRACE("made again after a start, sent");
      dialogs::Script st;
      st.ExpectAllUsed(false);
      QStringList named;
      AnswerKeptForm(st, &named);
      ASSERT_NO_FATAL_FAILURE(AtTill(11, false, true));
      ASSERT_EQ(named.size(), 1);
      EXPECT_TRUE(named[0].contains(sold_.approval)) << named[0].toStdString();
      EXPECT_EQ(BookOf(sold_.approval), before);
      ASSERT_NO_FATAL_FAILURE(MadeAgainWithNoQuestion(sold_, true, true));
    }
    // Booked once, as the other customer's return was.
    const Book after = BookOf(sold_.approval);
    EXPECT_EQ(after.cancels, before.cancels + QList<int>{left});
    EXPECT_EQ(ReturnsCarrying(sold_.approval), QList<int>{-left});
    EXPECT_EQ(after.chits - before.chits, before.chits - beforeOther.chits);
    EXPECT_EQ(after.tenders - before.tenders, before.tenders - beforeOther.tenders);
    EXPECT_EQ(after.links - before.links, before.links - beforeOther.links);
    EXPECT_EQ(after.holds, 0);
    EXPECT_EQ(after.kept + after.files, 0);
  }
}

// Two refunds in doubt on POS 11: the network took the first one's request and never got the
// second one's. The first's return made again is answered "이미 취소된 거래" and booked by it. The
// second's return made again opens "신용카드 취소" with no question and Esc closes it unsent: the
// first's answer books nothing of it (no chit, the customer told nothing refunded) and its request
// stays. Sent, the network refunds it, and that refund is what the return books.
TEST_P(CardPartDoubtTest, AnotherSalesAlreadyCancelledBooksNothingOfADoubtWhoseFormClosedUnsent) {
  CardChitSold second;
  ASSERT_NO_FATAL_FAILURE(SellTwoByCard({}, &sold_));
  ASSERT_NO_FATAL_FAILURE(SellTwoByCard({}, &second));
  ASSERT_NO_FATAL_FAILURE(CutOffAtTheRequest([&](dialogs::Script &s) { RecallLeftOf(s, sold_); }, nullptr));
  ASSERT_NO_FATAL_FAILURE(CutOffAtTheRequest([&](dialogs::Script &s) { RecallLeftOf(s, second); }, nullptr,
                                             GetParam().smartro ? QStringLiteral("silent code=99")
                                                                : QStringLiteral("silent rs04=9999")));
  ASSERT_EQ(BookOf(second.approval).doubts, 2);
  {
    SCOPED_TRACE("the first made again");
    ASSERT_NO_FATAL_FAILURE(MadeAgainWithNoQuestion(sold_, true, true));
  }
  EXPECT_EQ(ReturnsCarrying(sold_.approval), QList<int>{-1800});
  const Book before = BookOf(second.approval);
  EXPECT_EQ(before.cancels, QList<int>{1800}) << "the request the network never got";
  EXPECT_EQ(before.doubts, 1);
  ASSERT_NO_FATAL_FAILURE(ClosedUnsentSettlesNothing(second));
  {
    SCOPED_TRACE("the second made again, sent");
    ASSERT_NO_FATAL_FAILURE(MadeAgainWithNoQuestion(second, true, false));
  }
  const Book after = BookOf(second.approval);
  EXPECT_EQ(after.cancels, (QList<int>{1800, 1800}));
  EXPECT_TRUE(ReturnsCarrying(second.approval).isEmpty()) << "booked by the refund's own number";
  EXPECT_EQ(Chits(QStringLiteral("PctHab<0 AND PctCard=-1800 AND PctPosNo=11")), 2);
  EXPECT_EQ(after.chits, before.chits + 1);
  EXPECT_EQ(after.links, before.links + 1);
  EXPECT_EQ(after.holds, 0);
  EXPECT_EQ(after.kept + after.files, 0);
}

// Three 900s by card (2,700). POS 11 gives back line 1: its cancellation reaches the network, which
// takes it, and POS 11 is killed before the answer, its hold on the main. POS 1 gives back line 2 by
// the network, and POS 11 is set up anew under its number (none of its records): its start lets the
// hold go and leaves line 1's 900 in doubt, POS 1's link being another return's. Every till's start
// and closing name it, and so does the exit question; offline, the closing says only that the main
// cannot be read. POS 1's return of line 3 is asked first in words of a second refund (the approval
// has room for it) and taken by the network: another line books none of the doubt, which stays
// named. Line 1 given back on POS 11, asked in the whole approval's words, is answered "already
// cancelled": that answer books the doubt's 900 and it ends. The network refunded 2,700 in four
// requests and the main books 2,700 on three returns.
TEST_P(CardPartDoubtTest, AHoldLetGoByATillSetUpAnewBesideAnotherLinesReturnLeavesItsDoubtUntilItsOwnRequestIsBooked) {
  demoReturns_ = Chits(QStringLiteral("PctHab<0 AND PctPosNo=1"));
  Ring();
  ASSERT_NO_FATAL_FAILURE(SellTwoByCard({}, &sold_));
  ASSERT_EQ(sold_.card, 2700);
  ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
  orv::van::Timeouts() = {10000, 1500, 400, 400, 0};
  WatchForRequest();
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(RecallOfThree(1));
    ASSERT_TRUE(agent_->Once(QStringLiteral("months=98")));
    PayByF3(s);
    ASSERT_EQ(giCashSaved, 0);
  }
  ASSERT_FALSE(atTheRequest_.isEmpty());
  ASSERT_NO_FATAL_FAILURE(CrashAtTheRequest());
  ASSERT_EQ(CancelAmountsOf(sold_.approval), QList<int>{900});
  {
    SCOPED_TRACE("POS 1, line 2 by the network");
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
    ASSERT_EQ(HoldsOnMain(), 1);
    ASSERT_NO_FATAL_FAILURE(RecallOfThree(1));
    PayByF3(s);
    ASSERT_EQ(giCashSaved, 1) << (s.Texts() + cardBoxes_).join(" | ").toStdString();
  }
  ASSERT_EQ(CancelAmountsOf(sold_.approval), (QList<int>{900, 900}));
  ASSERT_EQ(LinksOn(goDbMain), 1);
  ASSERT_EQ(HoldsOnMain(), 1) << "POS 11's, under way";
  const auto expectNamed = [&](const QString &said) {
    for (const QString &part : {QStringLiteral("포스 11이 "), QStringLiteral("승인번호 ") + sold_.approval,
                                QStringLiteral("반품금액 -900"), QStringLiteral("환불 여부를 알 수 없습니다")})
      EXPECT_TRUE(said.contains(part)) << part.toStdString() << "\n" << said.toStdString();
  };
  const auto closingNames = [&] {
    QStringList named;
    dialogs::Script c;
    c.ExpectAllUsed(false);
    AnswerKeptForm(c, &named);
    CloseTheDay(c);
    EXPECT_EQ(named.size(), 1);
    return named.join(" | ");
  };
  // Set up anew under POS 11's number: none of the old till's kept records.
  ASSERT_TRUE(QDir(TwoTillsTest::other_->filePath("KeptApprovals")).removeRecursively());
  {
    SCOPED_TRACE("POS 11 set up anew");
    QStringList named;
    ASSERT_NO_FATAL_FAILURE(AtTillNamed(11, false, &named));
    EXPECT_EQ(HoldsOnMain(), 0);
    ASSERT_EQ(DoubtsOnMain(), 1) << "POS 1's link is another return's";
    ASSERT_EQ(named.size(), 1);
    expectNamed(named[0]);
  }
  const Book setUp = BookOf(sold_.approval);
  {
    SCOPED_TRACE("POS 1, line 3, 예");
    QStringList named;
    ASSERT_NO_FATAL_FAILURE(AtTillNamed(1, false, &named));
    ASSERT_EQ(named.size(), 1);
    expectNamed(named[0]);
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(Line3Of1And3());
    s.Yes();
    PayByF3(s);
    EXPECT_EQ(giCashSaved, 1) << (s.Texts() + cardBoxes_).join(" | ").toStdString();
    const QStringList asked = s.Texts().filter(QStringLiteral("이 판매의 반품 취소가 이미 나갔을 수 있습니다"));
    ASSERT_EQ(asked.size(), 1) << s.Texts().join(" | ").toStdString();
    for (const QString &part : {QStringLiteral("남은 금액(1,800)"), QStringLiteral("한 번 더 취소(환불)합니다"),
                                QStringLiteral("보내지 말고(아니요)"), QStringLiteral("카드단순저장(PgUp)")})
      EXPECT_TRUE(asked[0].contains(part)) << part.toStdString() << "\n" << asked[0].toStdString();
    EXPECT_FALSE(asked[0].contains(QStringLiteral("이미 취소된 거래라고 답하고"))) << asked[0].toStdString();
  }
  {
    const Book b = BookOf(sold_.approval);
    EXPECT_EQ(b.cancels, (QList<int>{900, 900, 900}));
    EXPECT_EQ(b.chits, setUp.chits + 1);
    EXPECT_EQ(b.tenders - setUp.tenders, 1) << "its chit's card row";
    EXPECT_EQ(b.links, 2);
    EXPECT_EQ(b.holds, 0);
    EXPECT_EQ(b.kept + b.files, 0);
    EXPECT_EQ(DoubtsOnMain(), 1) << "line 3 books none of line 1's request";
    EXPECT_EQ(MainReturns(1), 2);
  }
  expectNamed(closingNames());
  {
    SCOPED_TRACE("the exit question");
    dialogs::Script s;
    s.No();
    main_->cmdExit->click();
    ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(s.Texts()[0].startsWith(QStringLiteral("정말 종료하시겠습니까 ?"))) << s.Texts()[0].toStdString();
    expectNamed(s.Texts()[0]);
  }
  {
    SCOPED_TRACE("POS 1 offline: its closing says only that the main cannot be read");
    ASSERT_NO_FATAL_FAILURE(AtTill(1, true));
    const QString said = closingNames();
    EXPECT_TRUE(said.contains(QStringLiteral("메인 데이터베이스를 읽을 수 없어")) &&
                said.contains(QStringLiteral("오프라인")))
        << said.toStdString();
    for (const QString &claim : {QStringLiteral("전표에 기록되지 않은 카드 금액이 있습니다"), QStringLiteral("0건")})
      EXPECT_FALSE(said.contains(claim)) << claim.toStdString() << "\n" << said.toStdString();
  }
  {
    SCOPED_TRACE("POS 11, line 1, 예");
    ASSERT_NO_FATAL_FAILURE(AtTillNamed(11, false));
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(RecallOfThree(1));
    s.Yes();
    PayByF3(s);
    EXPECT_EQ(giCashSaved, 1) << (s.Texts() + cardBoxes_).join(" | ").toStdString();
    const QStringList asked = s.Texts().filter(QStringLiteral("이 판매의 반품 취소가 이미 나갔을 수 있습니다"));
    ASSERT_EQ(asked.size(), 1) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(asked[0].contains(QStringLiteral("이미 취소된 거래라고 답하고, 그때의 취소로 기록합니다")))
        << asked[0].toStdString();
    EXPECT_FALSE(asked[0].contains(QStringLiteral("한 번 더"))) << asked[0].toStdString();
    EXPECT_EQ(s.Texts().filter(QStringLiteral("이 반품을 그 취소로 기록합니다")).size(), 1)
        << s.Texts().join(" | ").toStdString();
  }
  const Book after = BookOf(sold_.approval);
  EXPECT_EQ(after.cancels, (QList<int>{900, 900, 900, 900}));
  EXPECT_EQ(after.chits, setUp.chits + 2);
  EXPECT_EQ(after.links, 3);
  EXPECT_EQ(after.holds, 0);
  EXPECT_EQ(after.kept + after.files, 0);
  EXPECT_EQ(DoubtsOnMain(), 0) << "its own request's answer booked it";
  EXPECT_EQ(ReturnsCarrying(sold_.approval), QList<int>{-900}) << "booked under the approval it cancelled";
  EXPECT_EQ(MainReturns(1), 2);
  EXPECT_EQ(MainReturns(11), 1);
  {
    orv::db::Recordset rs =
        goDbMain.OpenRecordset("SELECT SUM(RofGivenGum) FROM OrvReturnOf WHERE RofCmitNo='" + sold_.approval + "'");
    EXPECT_EQ(NzCur(rs.Field(0)).RoundToInt(), 2700) << "the main books what the network refunded";
  }
  QStringList named;
  ASSERT_NO_FATAL_FAILURE(AtTillNamed(1, false, &named));
  EXPECT_TRUE(named.isEmpty()) << named.join(" | ").toStdString();
}

// Three 900s, line 1's 900 cut off on POS 11 and POS 11 set up anew: the doubt stays on the main.
// POS 1's return of line 1 itself, where the approval has room for it beside the 900 that may have
// gone, is asked in the words of a second refund, 아니요 under Enter: 아니요 sends nothing. Recorded
// by hand (PgUp) as the terminal shows it, the save asks again, 예: the return is saved with nothing
// sent, and it books the doubt's own line: the doubt ends.
TEST_P(CardPartDoubtTest, ADoubtedPartWithRoomLeftIsAskedInWordsOfASecondRefundAndEndsRecordedByHand) {
  demoReturns_ = Chits(QStringLiteral("PctHab<0 AND PctPosNo=1"));
  ASSERT_NO_FATAL_FAILURE(LeaveAPartInDoubt(true));
  Crash();
  ASSERT_TRUE(QDir(KeptFolder()).removeRecursively());
  ASSERT_NO_FATAL_FAILURE(AtTillNamed(11, false));
  ASSERT_EQ(DoubtsOnMain(), 1);
  ASSERT_NO_FATAL_FAILURE(AtTillNamed(1, false));
  const Book before = BookOf(sold_.approval);
  {
    SCOPED_TRACE("아니요");
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(RecallOfThree(1));
    s.No();
    PayByF3(s);
    EXPECT_EQ(giCashSaved, 0);
    const QList<dialogs::Shown> asked = [&] {
      QList<dialogs::Shown> out;
      for (const dialogs::Shown &b : s.Log())
        if (b.text.contains(QStringLiteral("이 판매의 반품 취소가 이미 나갔을 수 있습니다"))) out << b;
      return out;
    }();
    ASSERT_EQ(asked.size(), 1) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(asked[0].defaultSecond) << "아니요 under Enter";
    for (const QString &part : {QStringLiteral("남은 금액(2,700)"), QStringLiteral("이 취소(900)를 보내면 카드사가 한 번 더 취소(환불)합니다"),
                                QStringLiteral("카드단순저장(PgUp)"), QStringLiteral("카드사에 아무것도 보내지 않습니다")})
      EXPECT_TRUE(asked[0].text.contains(part)) << part.toStdString() << "\n" << asked[0].text.toStdString();
    EXPECT_FALSE(asked[0].text.contains(QStringLiteral("이미 취소된 거래라고 답하고"))) << asked[0].text.toStdString();
  }
  EXPECT_EQ(BookOf(sold_.approval), before) << "아니요 sends, saves and holds nothing";
  EXPECT_EQ(DoubtsOnMain(), 1);
  {
    SCOPED_TRACE("recorded by hand, 예");
    ASSERT_EQ(main_->lblHabGum->text(), QStringLiteral("-900")) << "line 1 stays on the screen";
    ASSERT_NO_FATAL_FAILURE(AfterTheLines());
    dialogs::Script s;
    s.ExpectAllUsed(false);
    s.Input(GetParam().smartro ? QStringLiteral("0400") : QStringLiteral("0026"));
    s.Yes();
    s.OnForm("frmCardOK", saletest::RecordCardFormByHand);
    PayReturn(s, [](frmCash &w) { Press(&w, Qt::Key_PageUp); }, {});
    EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    const QStringList asked = s.Texts().filter(QStringLiteral("이 판매의 반품 취소가 이미 나갔을 수 있습니다"));
    ASSERT_EQ(asked.size(), 1) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(asked[0].contains(QStringLiteral("그래도 반품을 저장하시겠습니까?"))) << asked[0].toStdString();
  }
  const Book after = BookOf(sold_.approval);
  EXPECT_EQ(after.cancels, QList<int>{900}) << "nothing sent";
  EXPECT_EQ(after.chits, before.chits + 1);
  EXPECT_EQ(after.links, before.links + 1);
  EXPECT_EQ(after.holds, 0);
  EXPECT_EQ(after.kept + after.files, 0);
  EXPECT_EQ(ReturnCardOn(1).first, -900);
  EXPECT_EQ(DoubtsOnMain(), 0) << "the return of its own line booked it";
}

INSTANTIATE_TEST_SUITE_P(Main, CardPartDoubtTest,
                         ::testing::Values(TillsSetup{false, false}, TillsSetup{true, true}),
                         [](const auto &info) {
                           return std::string(info.param.server ? "OnServerSmartro" : "SQLiteKicc");
                         });

}  // namespace
