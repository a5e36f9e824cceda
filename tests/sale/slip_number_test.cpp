// Two tills on one main database number their chits each on its own: POS 11 sold offline and
// POS 1 online in the same minute, both slips carrying one number, and POS 11's day went to the
// main database under the next free number. The number on a till's slip recalls that till's
// sale; a number that names only another till's sale is returned only with the cashier's yes;
// and a return is the chit of the till that saves it, naming the chit it returns with its till.
// The slip's road runs on First Data too, whose agent the sale screen starts at each login.
#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QTest>

#include "checkout/frmPrintOnOff.h"
#include "platform/clock.h"
#include "platform/grid.h"
#include "schema/tables.h"
#include "sale/frmPanCardSeek.h"
#include "two_tills_fixture.h"
#include "van/frmDisCard.h"

namespace {

namespace dialogs = orv::dialogs;
using saletest::Setup;

class SlipNumberTest : public saletest::TwoTillsTest {
 protected:
  void TearDown() override {
    TwoTillsTest::TearDown();
    orv::clock::Reset();
  }
  // POS 11 offline, then POS 1 online, each sells 1,800 by card in the same minute; POS 11 then
  // logs in online, which sends its day.
  void SellOnBothTills(bool onServer) {
    orv::clock::SetFixed(QDateTime(QDate::currentDate(), QTime(15, 47, 20)));
    if (onServer) {
      ASSERT_NO_FATAL_FAILURE(PutMainOnServer());
    }
    ASSERT_NO_FATAL_FAILURE(MakeSecondTill());
    ASSERT_NO_FATAL_FAILURE(AtTill(11, true));
    ASSERT_NO_FATAL_FAILURE(SellTwoByCard({}, &eleven_));
    ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
    ASSERT_NO_FATAL_FAILURE(SellTwoByCard({}, &one_));
    ASSERT_EQ(eleven_.no, one_.no) << "one number on both slips";
    ASSERT_NE(eleven_.approval, one_.approval);
    slip_ = one_.no.toInt();
    ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
    ASSERT_EQ(MainChits(1, slip_), 1);
    ASSERT_EQ(MainChits(11, slip_ + 1), 1) << "POS 11's sale went in under the next free number";
  }

  // The chooser of the tills' sales one number names: its rows (till, time, amount) go to rows
  // when given; then the row given is taken with Enter, or with 0 it is left with Esc.
  static void AnswerChooser(dialogs::Script &s, int row, QStringList *rows = nullptr) {
    s.OnForm("frmPanCardSeek", [row, rows](QWidget &w) {
      auto &f = static_cast<frmPanCardSeek &>(w);
      for (int r = 1; rows && r <= f.vaSpread1->MaxRows(); ++r)
        *rows << QStringList({f.vaSpread1->CellValue(r, 2), f.vaSpread1->CellValue(r, 3),
                              f.vaSpread1->CellValue(r, 4), f.vaSpread1->CellValue(r, 5)})
                     .join(" ");
      EXPECT_EQ(f.vaSpread1->ActiveRow(), 1) << "this till's under Enter";
      if (row > 0) f.vaSpread1->SetActiveCell(1, row);
      QTest::keyClick(f.vaSpread1->table(), row > 0 ? Qt::Key_Return : Qt::Key_Escape);
    });
  }
  // Del, the number and 거래취소; "신용카드 취소" answered with F2. With chooserRow the number
  // names two tills' sales, and that row of the chooser is taken.
  void ReturnByDel(dialogs::Script &s, int number, int chooserRow = 0) {
    if (chooserRow > 0) AnswerChooser(s, chooserRow);
    CancelByF2(s);
    s.OnForm("frmCash", [](QWidget &w) {
      QApplication::processEvents();  // its first activation runs the card road
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    ASSERT_NO_FATAL_FAILURE(DelAndCancel(QString::number(number)));
  }  // Del of number refused by name: "이미 반품되었습니다", the card cancellation never opens and
  // nothing is saved; anotherTills answers 예 to the question of another till's chit first.
  void RefusedByDel(int number, bool anotherTills = false, QString *said = nullptr, int chooserRow = 0) {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    if (anotherTills) s.Yes();
    s.OnForm("frmDisCard", [](QWidget &w) {
      ADD_FAILURE() << "the card cancellation opened again";
      static_cast<QDialog &>(w).reject();
    });
    ASSERT_NO_FATAL_FAILURE(ReturnByDel(s, number, chooserRow));
    EXPECT_EQ(giCashSaved, 0);
    const QStringList refused = s.Texts().filter(QStringLiteral("이미 반품되었습니다"));
    EXPECT_EQ(refused.size(), 1) << s.Texts().join(" | ").toStdString();
    if (said && !refused.isEmpty()) *said = refused[0];
  }


  static QString Yymm() { return orv::clock::Now().toString("yyMM"); }
  // The return chits' tills and the links' rows (till, returned chit's till and number) on a
  // database, with the table of its chits.
  static QStringList Returns(orv::db::Connection &c, const QString &chits) {
    QStringList out;
    for (orv::db::Recordset rs = c.OpenRecordset("SELECT PctPosNo FROM " + chits + Yymm() +
                                                 " WHERE PctCard<0 ORDER BY PctChtNo");
         !rs.Eof(); rs.MoveNext())
      out << "chit " + rs.Field("PctPosNo").toString();
    for (orv::db::Recordset rs = c.OpenRecordset(
             "SELECT RofPosNo, RofSalePos, RofSaleNo FROM OrvReturnOf ORDER BY RofChtNo");
         !rs.Eof(); rs.MoveNext())
      out << QString("link %1 of %2:%3")
                 .arg(rs.Field("RofPosNo").toInt())
                 .arg(rs.Field("RofSalePos").toInt())
                 .arg(rs.Field("RofSaleNo").toInt());
    return out;
  }
  // The return's list row on the main database: its till.
  int ReturnListPos() {
    return goDbMain
        .OpenRecordset("SELECT L.PclPosNo FROM PanList" + Yymm() + " L JOIN PanChit" + Yymm() +
                       " C ON C.PctDate=L.PclDate AND C.PctChtNo=L.PclChtNo WHERE C.PctCard<0")
        .Field("PclPosNo")
        .toInt();
  }

  CardChitSold eleven_, one_;
  int slip_ = 0;
};

class SlipNumberOnEngines : public SlipNumberTest, public ::testing::WithParamInterface<Setup> {
 protected:
  // The card cancellations the network was sent, each as the text of its request, and its
  // charges: KICC's D4 and D1, First Data's card PAY.
  QStringList Cancels() const {
    if (van_ == 5) return agent_->Requests().filter(QStringLiteral(" | 1=2101 | 2=01 |"));
    if (!fdk_) return Requests("D4");
    QStringList out;
    for (const saletest::FdkRoad::Sent &t : fdk_->Executed())
      if (t.cmd == QLatin1String("PAY") && t.inputs.value(QStringLiteral("거래구분")) == QLatin1String("CRD") &&
          t.Cancel())
        out << QStringList(t.inputs.values()).join(" | ");
    return out;
  }
  int Charges() const { return fdk_ ? fdk_->Charges() : int(Requests("D1").size()); }
  // The links this till's send noted unsent.
  static int Notes() { return goDbPos.OpenRecordset("SELECT LnuChtNo FROM OrvLinkUnsent").RecordCount(); }
  // The holds of sales on the main database.
  static int Holds() { return goDbMain.OpenRecordset("SELECT RhdPosNo FROM OrvReturnHold").RecordCount(); }
  // 6000, POS 11's approval, Enter; PgUp on the payment screen (the hand form filled as the recall
  // filled it, the card typed, company 0026). handOpened: the hand form opened (it is closed);
  // null where the sale was returned already and it must not open.
  void ReturnBy6000ByHand(dialogs::Script &s, bool *handOpened = nullptr) {
    Type(QStringLiteral("6000"));
    Press(main_, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), main_->txtCommitNo);
    Type(eleven_.approval);
    Press(main_, Qt::Key_Return);
    s.Input(van_ == 5 ? QStringLiteral("0400") : QStringLiteral("0026"));
    s.OnForm("frmCardOK", [handOpened](QWidget &w) {
      if (handOpened)
        *handOpened = true;
      else
        ADD_FAILURE() << "the hand record opened for a sale returned already";
      static_cast<QDialog &>(w).reject();
    });
    PayByKey(s, Qt::Key_PageUp);
  }

  // POS 11 offline sells by card and returns it by Del; POS 1 then sells online under the same
  // number (slip_), so POS 11's send gives its sale another number on the main.
  void SellAndReturnOfflineOn11ThenSellOn1() {
    orv::clock::SetFixed(QDateTime(QDate::currentDate(), QTime(15, 47, 20)));
    if (GetParam() == Setup::OnServer) {
      ASSERT_NO_FATAL_FAILURE(PutMainOnServer());
    }
    ASSERT_NO_FATAL_FAILURE(MakeSecondTill());
    ASSERT_NO_FATAL_FAILURE(AtTill(11, true));
    ASSERT_NO_FATAL_FAILURE(SellTwoByCard({}, &eleven_));
    {
      dialogs::Script s;
      ASSERT_NO_FATAL_FAILURE(ReturnByDel(s, eleven_.no.toInt()));
      ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    }
    ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
    ASSERT_NO_FATAL_FAILURE(SellTwoByCard({}, &one_));
    ASSERT_EQ(eleven_.no, one_.no) << "one number on both slips";
    slip_ = one_.no.toInt();
  }

  // Del of the number on POS 11's slip recalls POS 11's sale, sent as the next number: F2
  // cancels POS 11's approval, never POS 1's, and the return is POS 11's chit on the main
  // database and in its POS copy, its link naming POS 11's sale. Del again finds that return
  // and sends nothing.
  void ReturnTheSlipsSale();
  // POS 11's offline return whose link the main cannot take waits on POS 11, the sale held.
  void AReturnsLinkWaitsWithIt();
  // The return chits and links on each till's POS database (POS 1's copies, POS 11's own), each
  // till started offline.
  QStringList OnEachTill() {
    QStringList out;
    for (const int till : {1, 11}) {
      AtTill(till, true);
      out << QString("POS %1: ").arg(till) + Returns(goDbPos, till == 1 ? "PanChitT" : "PanChit").join(", ");
    }
    return out;
  }

  std::unique_ptr<saletest::FdkRoad> fdk_;  // First Data's agent, on that network
};

void SlipNumberOnEngines::ReturnTheSlipsSale() {
  if (GetParam() == Setup::OnServer) ORV_REQUIRE_PG();
  ASSERT_NO_FATAL_FAILURE(SellOnBothTills(GetParam() == Setup::OnServer));
  {
    dialogs::Script s;
    ASSERT_NO_FATAL_FAILURE(ReturnByDel(s, slip_, 1));
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  ASSERT_EQ(Cancels().size(), 1);
  EXPECT_TRUE(Cancels()[0].contains(eleven_.approval)) << Cancels()[0].toStdString();
  EXPECT_FALSE(Cancels()[0].contains(one_.approval)) << Cancels()[0].toStdString();
  const QString link = QString("link 11 of 11:%1").arg(slip_ + 1);
  EXPECT_EQ(Returns(goDbMain, "PanChit"), QStringList({"chit 11", link}));
  EXPECT_EQ(Returns(goDbPos, "PanChitT"), QStringList({"chit 11", link}));
  EXPECT_EQ(ReturnListPos(), 11);
  EXPECT_EQ(Chits("PctPosNo=1 AND PctCard<0"), 0) << "POS 1 returned nothing";

  // Del again: the return is named, nothing is sent or saved.
  ASSERT_NO_FATAL_FAILURE(RefusedByDel(slip_, false, nullptr, 1));
  EXPECT_EQ(Cancels().size(), 1);
  EXPECT_EQ(Charges(), 2);
  EXPECT_EQ(Chits("PctCard<0"), 1);

  // Offline the slip's number reads POS 11's own sale, whose return's link names the number the
  // main gave it: that return is named too.
  ASSERT_NO_FATAL_FAILURE(AtTill(11, true));
  ASSERT_NO_FATAL_FAILURE(RefusedByDel(slip_));
  EXPECT_EQ(Cancels().size(), 1);
  EXPECT_EQ(goDbPos.OpenRecordset("SELECT PctChtNo FROM PanChit" + Yymm() + " WHERE PctCard<0").RecordCount(), 0)
      << "no return offline";
}

TEST_P(SlipNumberOnEngines, TheNumberOnATillsSlipReturnsThatTillsSale) { ReturnTheSlipsSale(); }

// The same on First Data, whose agent the sale screen starts itself at each login.
class SlipNumberOnFirstData : public SlipNumberOnEngines {
 protected:
  void SetUp() override {
    van_ = 4;
    SlipNumberOnEngines::SetUp();
    // Its journal and numbers stay in POS 1's folder: both tills are one network.
    fdk_ = std::make_unique<saletest::FdkRoad>(dir_->path(), QString());
  }
};

TEST_P(SlipNumberOnFirstData, TheNumberOnATillsSlipReturnsThatTillsSale) { ReturnTheSlipsSale(); }

INSTANTIATE_TEST_SUITE_P(Engines, SlipNumberOnFirstData, ::testing::Values(Setup::Online, Setup::OnServer),
                         saletest::SetupName);

// POS 11's offline day holds a sale and its return. Its send takes the return's link to the main
// database, naming the return and the sale by the numbers given there: Del of the slip's number on
// POS 11, and of the number the sale went in under on POS 1, each find that return and send nothing.
TEST_P(SlipNumberOnEngines, AReturnMadeOfflineIsFoundFromEveryTillOnceItsDayIsSent) {
  if (GetParam() == Setup::OnServer) ORV_REQUIRE_PG();
  ASSERT_NO_FATAL_FAILURE(SellAndReturnOfflineOn11ThenSellOn1());
  ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
  ASSERT_EQ(MainChits(11, slip_ + 1), 1) << "POS 11's sale went in under the next free number";
  const int returnNo =
      goDbMain.OpenRecordset("SELECT PctChtNo FROM PanChit" + Yymm() + " WHERE PctPosNo=11 AND PctCard<0")
          .Field("PctChtNo")
          .toInt();
  EXPECT_EQ(Returns(goDbMain, "PanChit"), QStringList({"chit 11", QString("link 11 of 11:%1").arg(slip_ + 1)}));
  EXPECT_EQ(goDbMain.OpenRecordset("SELECT RofChtNo FROM OrvReturnOf").Field("RofChtNo").toInt(), returnNo);
  ASSERT_EQ(Requests("D4").size(), 1);

  ASSERT_NO_FATAL_FAILURE(RefusedByDel(slip_, false, nullptr, 1));
  ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
  ASSERT_NO_FATAL_FAILURE(RefusedByDel(slip_ + 1, true));
  EXPECT_EQ(Requests("D4").size(), 1);
  EXPECT_EQ(Chits("PctCard<0"), 1);
}

// POS 11's offline day holds a sale and its return, sent while the main database's OrvReturnOf
// cannot be used (a view stands in its name): the sale goes, the return waits on POS 11 with its
// link, nothing noted apart. Meanwhile POS 11 names its own return (Del of the slip's number, 6000
// with the hand record), and POS 1, which cannot read the main's links, is refused by Del and by
// 6000 with PgUp before anything is sent or booked. POS 11's send holds the sale on the main: once
// POS 1's login made the table (no link of that return in it), the hold refuses POS 1 naming POS 11.
// POS 11's next send takes the return with its link under the numbers the main gave and drops the
// hold with it, and POS 1 finds the return by name.
TEST_P(SlipNumberOnEngines, AReturnWhoseLinkTheMainCannotTakeWaitsWithIt) { AReturnsLinkWaitsWithIt(); }

// The same on SMARTRO, whose cancellation is its kind 2101 01.
class SlipNumberOnSmartro : public SlipNumberOnEngines {
 protected:
  void SetUp() override {
    UseSmartro();
    SlipNumberOnEngines::SetUp();
  }
};

TEST_P(SlipNumberOnSmartro, AReturnWhoseLinkTheMainCannotTakeWaitsWithIt) { AReturnsLinkWaitsWithIt(); }

INSTANTIATE_TEST_SUITE_P(Engines, SlipNumberOnSmartro, ::testing::Values(Setup::Online, Setup::OnServer),
                         saletest::SetupName);

void SlipNumberOnEngines::AReturnsLinkWaitsWithIt() {
  if (GetParam() == Setup::OnServer) ORV_REQUIRE_PG();
  ASSERT_NO_FATAL_FAILURE(SellAndReturnOfflineOn11ThenSellOn1());
  goDbMain.Execute("DROP TABLE OrvReturnOf");
  goDbMain.Execute("CREATE VIEW OrvReturnOf AS SELECT 1 AS RofPosNo");

  ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
  ASSERT_EQ(MainChits(11, slip_ + 1), 1) << "POS 11's sale went in under the next free number";
  EXPECT_EQ(Chits("PctCard<0"), 0) << "the return waits with its link";
  EXPECT_EQ(goDbPos.OpenRecordset("SELECT PctChtNo FROM PanChit" + Yymm() + " WHERE PctCard<0 AND PctJunsong=0")
                .RecordCount(),
            1);
  EXPECT_EQ(Notes(), 0);
  // Each road from a screen of its own; each login sends what waits.
  const auto refusedEveryWay = [this] {
    ASSERT_NO_FATAL_FAILURE(RefusedByDel(slip_, false, nullptr, 1));
    ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(ReturnBy6000ByHand(s));
    EXPECT_EQ(giCashSaved, 0);
    EXPECT_EQ(s.Texts().filter(QStringLiteral("이미 반품되었습니다")).size(), 1) << s.Texts().join(" | ").toStdString();
  };
  ASSERT_NO_FATAL_FAILURE(refusedEveryWay());
  // POS 1's Del and 6000 with PgUp are refused in words, nothing sent or booked.
  const auto refusedOnPos1 = [this](const QString &words, bool handMayOpen) {
    ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
    {
      dialogs::Script s;
      s.ExpectAllUsed(false);
      s.Yes();  // the sale is POS 11's
      s.OnForm("frmDisCard", [](QWidget &w) {
        ADD_FAILURE() << "the card cancellation opened";
        static_cast<QDialog &>(w).reject();
      });
      ASSERT_NO_FATAL_FAILURE(ReturnByDel(s, slip_ + 1));
      EXPECT_EQ(giCashSaved, 0);
      EXPECT_EQ(s.Texts().filter(words).size(), 1) << s.Texts().join(" | ").toStdString();
    }
    ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
    {
      dialogs::Script s;
      s.ExpectAllUsed(false);
      bool handOpened = false;
      ASSERT_NO_FATAL_FAILURE(ReturnBy6000ByHand(s, &handOpened));
      if (!handMayOpen) {
        EXPECT_FALSE(handOpened);
      }
      EXPECT_EQ(giCashSaved, 0);
      // Where the recall tells nothing is left, it says so first, as 8888 does.
      const QStringList said = s.Texts().filter(words);
      EXPECT_EQ(said.size() - said.filter(QStringLiteral("이미 모두 반품되었습니다")).size(), 1)
          << s.Texts().join(" | ").toStdString();
    }
    EXPECT_EQ(Cancels().size(), 1);
    EXPECT_EQ(Chits("PctCard<0"), 0);
    EXPECT_EQ(goDbPos.OpenRecordset("SELECT PctChtNo FROM PanChitT" + Yymm() + " WHERE PctCard<0").RecordCount(), 0)
        << "nothing booked on POS 1";
  };
  // The main cannot tell while its table of links is unusable.
  ASSERT_NO_FATAL_FAILURE(refusedOnPos1(QStringLiteral("확인할 수 없습니다"), true));
  EXPECT_EQ(Holds(), 1) << "POS 11's send held the sale its waiting return gives back";

  // POS 1's login makes the table, which holds no link of POS 11's return yet: the hold refuses
  // it, naming POS 11's return as saved there and waiting to be sent.
  goDbMain.Execute("DROP VIEW OrvReturnOf");
  ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
  ASSERT_TRUE(orv::schema::ExistsTable(goDbMain, "OrvReturnOf"));
  ASSERT_NO_FATAL_FAILURE(refusedOnPos1(QStringLiteral("포스 11에서 반품 저장됨, 메인 전송 대기"), false));

  ASSERT_NO_FATAL_FAILURE(AtTill(11, false));  // the send takes both, the hold goes with the link
  EXPECT_EQ(Notes(), 0);
  EXPECT_EQ(Returns(goDbMain, "PanChit"), QStringList({"chit 11", QString("link 11 of 11:%1").arg(slip_ + 1)}));
  EXPECT_EQ(Holds(), 0);
  ASSERT_NO_FATAL_FAILURE(refusedEveryWay());
  ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
  ASSERT_NO_FATAL_FAILURE(RefusedByDel(slip_ + 1, true));
  EXPECT_EQ(Cancels().size(), 1);
  EXPECT_EQ(Chits("PctCard<0"), 1);
  EXPECT_EQ(Holds(), 0);
  // On the tills: POS 11's return and its link (its own number), POS 1 none of its own.
  const QString link = QString("link 11 of 11:%1").arg(slip_);
  EXPECT_EQ(OnEachTill(), QStringList({"POS 1: ", "POS 11: chit 11, " + link}));
  EXPECT_EQ(Cancels().size(), 1) << "one cancellation in all";
}

// POS 11 sells two by card in one offline minute (slips n and n+1) and returns the second
// there; POS 1 sells under n online. The send puts POS 11's first sale under n+1 on the main,
// the second's slip number, whose return's link in POS 11's database names the slip n+1. That
// link is the second sale's: the first sale's return by Del, online and offline, opens the
// card's cancellation, never "이미 반품되었습니다"; Del then returns it.
// The second sale's return is named by its slip's number, the main's beside it.
TEST_P(SlipNumberOnEngines, AnotherSalesReturnUnderTheSameNumberIsNotThisSales) {
  if (GetParam() == Setup::OnServer) ORV_REQUIRE_PG();
  orv::clock::SetFixed(QDateTime(QDate::currentDate(), QTime(15, 47, 20)));
  if (GetParam() == Setup::OnServer) {
    ASSERT_NO_FATAL_FAILURE(PutMainOnServer());
  }
  ASSERT_NO_FATAL_FAILURE(MakeSecondTill());
  ASSERT_NO_FATAL_FAILURE(AtTill(11, true));
  CardChitSold second;
  ASSERT_NO_FATAL_FAILURE(SellTwoByCard({}, &eleven_));
  ASSERT_NO_FATAL_FAILURE(SellTwoByCard({}, &second));
  ASSERT_EQ(second.no.toInt(), eleven_.no.toInt() + 1);
  {
    dialogs::Script s;
    ASSERT_NO_FATAL_FAILURE(ReturnByDel(s, second.no.toInt()));
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
  ASSERT_NO_FATAL_FAILURE(SellTwoByCard({}, &one_));
  ASSERT_EQ(eleven_.no, one_.no) << "one number on both slips";
  slip_ = one_.no.toInt();
  ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
  ASSERT_EQ(MainChits(11, slip_ + 1), 1) << "the first sale went in under the second's slip number";
  ASSERT_EQ(Cancels().size(), 1);

  for (const bool offline : {false, true}) {
    SCOPED_TRACE(offline ? "offline" : "online");
    ASSERT_NO_FATAL_FAILURE(AtTill(11, offline));
    dialogs::Script s;
    s.ExpectAllUsed(false);
    bool opened = false;
    s.OnForm("frmDisCard", [&opened](QWidget &w) {
      opened = true;
      static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmCash", [](QWidget &w) {
      QApplication::processEvents();  // its first activation runs Del's card road
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    if (!offline) AnswerChooser(s, 1);  // online the number names POS 1's sale too
    ASSERT_NO_FATAL_FAILURE(DelAndCancel(QString::number(slip_)));
    EXPECT_TRUE(s.Texts().filter(QStringLiteral("이미 반품되었습니다")).isEmpty()) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(opened) << "the card's cancellation opens";
    EXPECT_EQ(giCashSaved, 0);
    // 6000 with the first sale's approval and PgUp: its hand record opens, nothing refused.
    ASSERT_NO_FATAL_FAILURE(AtTill(11, offline));
    dialogs::Script hand;
    hand.ExpectAllUsed(false);
    bool handOpened = false;
    ASSERT_NO_FATAL_FAILURE(ReturnBy6000ByHand(hand, &handOpened));
    EXPECT_TRUE(hand.Texts().filter(QStringLiteral("이미 반품되었습니다")).isEmpty())
        << hand.Texts().join(" | ").toStdString();
    EXPECT_TRUE(handOpened) << "6000 + PgUp opens the hand record";
    EXPECT_EQ(giCashSaved, 0);
  }
  // The second sale's return, made offline, is named as its slip shows it and by the main's
  // number beside it, online and offline alike.
  const int returnSlip = second.no.toInt() + 1;
  for (const bool offline : {false, true}) {
    SCOPED_TRACE(offline ? "offline" : "online");
    ASSERT_NO_FATAL_FAILURE(AtTill(11, offline));
    QString said;
    ASSERT_NO_FATAL_FAILURE(RefusedByDel(second.no.toInt(), false, &said));
    EXPECT_TRUE(said.contains(QString("반품 전표 %1 (메인 %2)").arg(returnSlip).arg(returnSlip + 1))) << said.toStdString();
  }

  ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
  {
    dialogs::Script s;
    ASSERT_NO_FATAL_FAILURE(ReturnByDel(s, slip_, 1));
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  ASSERT_EQ(Cancels().size(), 2);
  EXPECT_TRUE(Cancels()[1].contains(eleven_.approval)) << Cancels()[1].toStdString();
  EXPECT_EQ(Chits("PctCard<0"), 2);
}

// On POS 11 the slip's number names its own sale (sent under the next number) and POS 1's sale
// under the number itself: Del and 8888 ask which, each sale with its till, time and amount, this
// till's first under Enter; Esc recalls nothing. POS 1's customer's sale is returned from POS 11
// by its row, then POS 11's own by Enter: each cancellation names its own sale's approval.
TEST_P(SlipNumberOnEngines, ANumberOfTwoTillsSalesIsReturnedAsTheCashierChooses) {
  if (GetParam() == Setup::OnServer) ORV_REQUIRE_PG();
  ASSERT_NO_FATAL_FAILURE(SellOnBothTills(GetParam() == Setup::OnServer));
  // The sales' times to the minute: a loaded machine's second may pass between the clock's reads.
  const QStringList expected = {QString("%1 (메인 %2) 1,800 15:47 11 (이 포스)").arg(slip_).arg(slip_ + 1),
                                QString("%1 1,800 15:47 1").arg(slip_)};
  const auto minutes = [](QStringList rows) {
    return rows.replaceInStrings(QRegularExpression(QStringLiteral("(15:47):\\d\\d")), QStringLiteral("\\1"));
  };
  {
    SCOPED_TRACE("Del, Esc");
    dialogs::Script s;
    QStringList rows;
    AnswerChooser(s, 0, &rows);
    Press(main_, Qt::Key_Delete);
    Type(QString::number(slip_));
    Press(main_, Qt::Key_Return);
    EXPECT_EQ(minutes(rows), expected);
    QApplication::setActiveWindow(main_);  // the chooser's window gone (no window manager here)
    EXPECT_EQ(QApplication::focusWidget(), main_->txtChtNoX);
    EXPECT_TRUE(main_->vaSpread1->CellValue(1, ColCode).isEmpty()) << "nothing recalled";
    Press(main_, Qt::Key_Escape);
  }
  {
    SCOPED_TRACE("F12 8888, Esc, then Enter");
    for (const int row : {0, 1}) {
      dialogs::Script s;
      QStringList rows;
      AnswerChooser(s, row, &rows);
      Press(main_, Qt::Key_F12);
      Type(QStringLiteral("8888"));
      Press(main_, Qt::Key_Return);
      ASSERT_EQ(QApplication::focusWidget(), main_->txtChtNo);
      Type(QString::number(slip_));
      Press(main_, Qt::Key_Return);
      QApplication::setActiveWindow(main_);
      Press(main_, Qt::Key_F12);
      EXPECT_EQ(minutes(rows), expected);
      EXPECT_EQ(main_->lblHabGum->text(), row == 0 ? QStringLiteral("0") : QStringLiteral("-1,800"));
      ASSERT_NO_FATAL_FAILURE(AtTill(11, false));  // the screen emptied
    }
  }
  EXPECT_TRUE(Cancels().isEmpty());
  {
    SCOPED_TRACE("Del, POS 1's row");
    dialogs::Script s;
    ASSERT_NO_FATAL_FAILURE(ReturnByDel(s, slip_, 2));
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  ASSERT_EQ(Cancels().size(), 1);
  EXPECT_TRUE(Cancels()[0].contains(one_.approval)) << Cancels()[0].toStdString();
  {
    SCOPED_TRACE("Del, Enter");
    dialogs::Script s;
    ASSERT_NO_FATAL_FAILURE(ReturnByDel(s, slip_, 1));
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  ASSERT_EQ(Cancels().size(), 2);
  EXPECT_TRUE(Cancels()[1].contains(eleven_.approval)) << Cancels()[1].toStdString();
  EXPECT_EQ(Returns(goDbMain, "PanChit"),
            QStringList({"chit 11", "chit 11", QString("link 11 of 1:%1").arg(slip_),
                         QString("link 11 of 11:%1").arg(slip_ + 1)}));
  EXPECT_EQ(Chits("PctPosNo=1 AND PctCard<0"), 0) << "POS 1 returned nothing";
}

// The collection's F4 (5000, 중앙식당, F4) typed with a sale's approval names the sale that holds
// it as its slip shows it: on POS 11 its own sale, sent under the next number, with the main's
// number beside its slip's, and POS 1's by its number and till; on POS 1 POS 11's sale by the
// number the main holds it under, with its till. Nothing is sent.
TEST_P(SlipNumberOnEngines, TheCollectionsF4NamesASentSaleAsItsSlipShowsIt) {
  if (GetParam() == Setup::OnServer) ORV_REQUIRE_PG();
  ASSERT_NO_FATAL_FAILURE(SellOnBothTills(GetParam() == Setup::OnServer));
  const auto refused = [this](const CardChitSold &sale) {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    saletest::TakeCentralDiner(s);
    s.OnForm("frmDisCard", [sale](QWidget &w) {
      auto &f = static_cast<frmDisCard &>(w);
      QApplication::setActiveWindow(&f);
      QApplication::processEvents();
      f.txtiCard->setText("9410120000005678");
      f.txtiGum->setText(QString::number(sale.card));
      f.txtiNo->setText(sale.approval);
      f.txtiDate->setText(sale.date);
      f.txtiDate->setFocus();
      Press(&f, Qt::Key_F2);
      if (f.isVisible()) static_cast<QDialog &>(f).reject();
    });
    s.OnForm("frmOiReturn", [](QWidget &w) {
      QApplication::processEvents();
      Press(&w, Qt::Key_F4);
      if (w.isVisible()) Press(&w, Qt::Key_Escape);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    Type(QStringLiteral("5000"));
    Press(main_, Qt::Key_Return);
    const QStringList shown = s.Texts().filter(QStringLiteral("외매회수에서는 취소할 수 없습니다"));
    EXPECT_EQ(shown.size(), 1) << s.Texts().join(" | ").toStdString();
    return shown.value(0);
  };
  const int collections = Chits("PctSss2=9");
  const QString day = orv::clock::Now().date().toString(QStringLiteral("yyyy-MM-dd"));
  const auto named = [&day](int no, int mainNo, int till) {
    return QStringLiteral("판매전표 : ") + day + QStringLiteral("  전표번호 ") + QString::number(no) +
           (mainNo ? QStringLiteral(" (메인 %1)").arg(mainNo) : QString()) + QStringLiteral("  포스 ") +
           QString::number(till);
  };
  ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
  QString said = refused(eleven_);
  EXPECT_TRUE(said.contains(named(slip_, slip_ + 1, 11))) << said.toStdString();
  said = refused(one_);
  EXPECT_TRUE(said.contains(named(slip_, 0, 1))) << said.toStdString();
  ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
  said = refused(eleven_);
  EXPECT_TRUE(said.contains(named(slip_ + 1, 0, 11))) << said.toStdString();
  EXPECT_TRUE(Cancels().isEmpty());
  EXPECT_EQ(Chits("PctSss2=9"), collections) << "no collection saved";
}

INSTANTIATE_TEST_SUITE_P(Engines, SlipNumberOnEngines, ::testing::Values(Setup::Online, Setup::OnServer),
                         saletest::SetupName);

// On POS 1 the number POS 11's sale went in under names only POS 11's sale: the recall says so
// (the till, the time, the amount), and No leaves the screen empty with nothing sent or saved.
// Yes returns it as POS 1's chit, its link naming POS 11's sale.
TEST_F(SlipNumberTest, ANumberOfAnotherTillsSaleIsReturnedOnlyWithTheCashiersYes) {
  ASSERT_NO_FATAL_FAILURE(SellOnBothTills(false));
  ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
  {
    dialogs::Script s;
    s.No();
    Press(main_, Qt::Key_Delete);
    Type(QString::number(slip_ + 1));
    Press(main_, Qt::Key_Return);
    ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
    for (const QString &part : {QStringLiteral("포스 11"), QStringLiteral("15:47"), QStringLiteral("1,800"),
                                QString::number(slip_ + 1)})
      EXPECT_TRUE(s.Texts()[0].contains(part)) << part.toStdString() << "\n" << s.Texts()[0].toStdString();
    EXPECT_EQ(QApplication::focusWidget(), main_->txtChtNoX);
    EXPECT_TRUE(main_->txtChtNoX->text().isEmpty());
    EXPECT_TRUE(main_->vaSpread1->CellValue(1, ColCode).isEmpty()) << "nothing recalled";
    Press(main_, Qt::Key_Escape);
  }
  EXPECT_TRUE(Requests("D4").isEmpty());
  EXPECT_EQ(Chits("PctCard<0"), 0);
  {
    dialogs::Script s;
    s.Yes();
    ASSERT_NO_FATAL_FAILURE(ReturnByDel(s, slip_ + 1));
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  ASSERT_EQ(Requests("D4").size(), 1);
  EXPECT_TRUE(Requests("D4")[0].contains(eleven_.approval)) << Requests("D4")[0].toStdString();
  const QString link = QString("link 1 of 11:%1").arg(slip_ + 1);
  EXPECT_EQ(Returns(goDbMain, "PanChit"), QStringList({"chit 1", link}));
  EXPECT_EQ(Returns(goDbPos, "PanChitT"), QStringList({"chit 1", link}));
  EXPECT_EQ(ReturnListPos(), 1);
}

}  // namespace
