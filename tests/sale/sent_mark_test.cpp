// A chit carries the sent mark of the database it lands in: a sale or a return whose payment
// screen opened online and whose save found the main database gone is written offline as
// unsent, and the next online start sends it to the main database.
#include <QTest>

#include "card_sale_fixture.h"
#include "checkout/frmCash.h"
#include "checkout/frmPrintOnOff.h"
#include "core/values.h"
#include "freezing_proxy.h"
#include "van/frmDisCard.h"
#include "sync/go_offline.h"
#include "sync/send_units.h"

using saletest::CardSaleTest;
using saletest::Setup;
using saletest::SetupName;
namespace dialogs = orv::dialogs;

namespace {

class SentMarkTest : public CardSaleTest, public ::testing::WithParamInterface<Setup> {
 protected:
  void SetUp() override {
    CardSaleTest::SetUp();
    if (GetParam() == Setup::OnServer) {
      ORV_REQUIRE_PG();
      ASSERT_NO_FATAL_FAILURE(PutMainOnServer());
    }
    SetProbeLimitMs(300, 300);
  }
  void TearDown() override {
    orv::sync::SetSendStepHook({});
    SetProbeLimitMs(kProbeLimitMs, kProbeGraceMs);
    CardSaleTest::TearDown();
    proxy_.reset();
  }
  // An online start; on the server through a proxy that can stop answering.
  void StartOnline() {
    if (main_) Crash();
    if (GetParam() == Setup::OnServer) {
      proxy_ = std::make_unique<orvtest::FreezingProxy>(pg_);
      LoadPosSettings();
      gsSetMainDB = proxy_->Text();
      ASSERT_TRUE(SavePosSettings());
      saletest::ResetAll();
    }
    ASSERT_NO_FATAL_FAILURE(StartSale(false));
  }
  // The main database stops answering: the server paused, or the file out of reach.
  void MainGone() {
    if (proxy_)
      proxy_->Freeze();
    else
      goDbMain.Close();
  }
  static QString Yymm() { return orv::clock::Now().toString("yyMM"); }
  // road opens a payment screen (its forms answered in s, the main going while it is open) and
  // saves: the new chit's number on its POS copy.
  int SavedAsTheMainGoes(const std::function<void(dialogs::Script &)> &road, QStringList *boxes) {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    const QString chits = "SELECT PctDate, PctChtNo FROM PanChitT" + Yymm();
    const QSet<int> before = saletest::ChitNumbers(goDbPos, chits);
    giCashSaved = 0;
    road(s);
    *boxes = s.Texts();
    EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    orv::db::Recordset rs = saletest::NewChitRow(goDbPos, chits, before);
    return rs.Eof() ? 0 : rs.Field("PctChtNo").toInt();
  }
  // The payment screen (a sale's or a return's) paid in cash with 기 록; with mainGoes the main
  // database goes first. The caller opens the screen.
  void PayCash(dialogs::Script &s, bool mainGoes) {
    s.OnForm("frmCash", [this, mainGoes](QWidget &w) {
      QApplication::processEvents();
      if (giChtEditMode != 2) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QTest::keyClicks(QApplication::focusWidget(), "2000");
      }
      if (mainGoes) MainGone();
      QTest::mouseClick(static_cast<frmCash &>(w).cmdSave, Qt::LeftButton);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
  }
  // The chit's sent mark on the POS database, and its copy's.
  std::pair<int, int> Marks(int no) {
    const QString where = " WHERE " + orvtest::ChitWhere("Pct", no, giSetPosNo);
    orv::db::Recordset chit = goDbPos.OpenRecordset("SELECT PctJunsong FROM PanChit" + Yymm() + where);
    orv::db::Recordset copy = goDbPos.OpenRecordset("SELECT PctJunsong FROM PanChitT" + Yymm() + where);
    return {chit.Eof() ? -1 : chit.Field(0).toInt(), copy.Eof() ? -1 : copy.Field(0).toInt()};
  }
  // This till's chits on the main database of that total.
  int MainChitsOf(int total) {
    return Chits(QString("PctPosNo=1 AND PctHab=%1").arg(total));
  }

  std::unique_ptr<orvtest::FreezingProxy> proxy_;
};

TEST_P(SentMarkTest, ASaleAndAReturnSavedAsTheMainGoesReachItAtTheNextOnlineStart) {
  // A sale of 1,800 saved online: the chit the return takes back.
  ASSERT_NO_FATAL_FAILURE(StartOnline());
  Ring();
  Ring();
  QStringList boxes;
  const int sold = SavedAsTheMainGoes([&](dialogs::Script &s) {
    PayCash(s, false);
    Press(main_, Qt::Key_Return);
  }, &boxes);
  ASSERT_NE(sold, 0) << boxes.join(" | ").toStdString();
  ASSERT_EQ(MainChitsOf(1800), 1);
  const int returnsBefore = MainChitsOf(-1800);

  // Its return: Del reads it online, the main goes while the return's payment screen is open.
  const int returned = SavedAsTheMainGoes([&](dialogs::Script &s) {
    PayCash(s, true);
    DelAndCancel(QString::number(sold));
  }, &boxes);
  ASSERT_NE(returned, 0) << boxes.join(" | ").toStdString();
  EXPECT_TRUE(boxes.join("|").contains(QStringLiteral("오프라인으로 전환합니다"))) << boxes.join(" | ").toStdString();
  EXPECT_EQ(giOnLine, 2);
  EXPECT_EQ(Marks(returned), std::make_pair(0, 0)) << "written offline: unsent";

  // A sale of 1,800 begun online, saved as the main goes.
  ASSERT_NO_FATAL_FAILURE(StartOnline());
  Ring();
  Ring();
  const int sale = SavedAsTheMainGoes([&](dialogs::Script &s) {
    PayCash(s, true);
    Press(main_, Qt::Key_Return);
  }, &boxes);
  ASSERT_NE(sale, 0) << boxes.join(" | ").toStdString();
  EXPECT_EQ(Marks(sale), std::make_pair(0, 0)) << "written offline: unsent";

  // The next online start sends both: the main holds the sale twice and its return.
  ASSERT_NO_FATAL_FAILURE(StartOnline());
  EXPECT_EQ(MainChitsOf(1800), 2);
  EXPECT_EQ(MainChitsOf(-1800), returnsBefore + 1);
  EXPECT_EQ(Marks(returned).first, 1);
  EXPECT_EQ(Marks(sale).first, 1);
}

// A card sale's return by Del whose main database goes once the card is cancelled: the money has
// left, so the return is written offline as unsent, with its link and its refund booked, and
// made again it is refused offline and, once the next online start sent it, online too.
TEST_P(SentMarkTest, ACardReturnWhoseMainWentAfterTheCancellationIsWrittenOffline) {
  ASSERT_NO_FATAL_FAILURE(StartOnline());
  CardChitSold sold;
  ASSERT_NO_FATAL_FAILURE(SellTwoByCard({}, &sold));
  const int returnsBefore = MainChitsOf(-1800);
  const auto links = [&sold](orv::db::Connection &c) {
    return c.OpenRecordset("SELECT RofChtNo FROM OrvReturnOf WHERE RofSalePos=1 AND RofSaleNo=" + sold.no)
        .RecordCount();
  };
  // Del's card road: the cancellation sent by F2, then the main goes before the save.
  int heldAtF2 = -1;
  const auto returnByDel = [this, &sold, &heldAtF2](dialogs::Script &s) {
    s.OnForm("frmDisCard", [this, &heldAtF2](QWidget &w) {
      auto &f = static_cast<frmDisCard &>(w);
      QApplication::setActiveWindow(&f);
      Press(&f, Qt::Key_F2);
      heldAtF2 = goDbMain.OpenRecordset("SELECT RhdPosNo FROM OrvReturnHold").RecordCount();
      if (f.isVisible()) static_cast<QDialog &>(f).reject();
      MainGone();
    });
    s.OnForm("frmMsgBox", [](QWidget &w) { static_cast<QDialog &>(w).reject(); });
    s.OnForm("frmCash", [](QWidget &w) {
      QApplication::processEvents();  // its first activation runs the card road
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    DelAndCancel(sold.no);
  };
  QStringList boxes;
  const int returned = SavedAsTheMainGoes([&](dialogs::Script &s) { returnByDel(s); }, &boxes);
  ASSERT_NE(returned, 0) << boxes.join(" | ").toStdString();
  EXPECT_TRUE(boxes.join("|").contains(QStringLiteral("오프라인으로 전환합니다"))) << boxes.join(" | ").toStdString();
  EXPECT_FALSE(boxes.join("|").contains(QStringLiteral("저장실패"))) << boxes.join(" | ").toStdString();
  EXPECT_EQ(giOnLine, 2);
  EXPECT_EQ(Marks(returned), std::make_pair(0, 0)) << "written offline: unsent";
  EXPECT_EQ(Requests("D4").size(), 1);
  EXPECT_EQ(KeptFiles(), 0) << "the refund booked with its chit";
  EXPECT_EQ(links(goDbPos), 1);
  EXPECT_EQ(heldAtF2, 1) << "F2 held the sale online";

  // The hold F2 took online goes with the link the send writes, in the return's own unit, not at
  // the start's later step: the holds on the main after each unit of the send.
  QList<int> holds;
  orv::sync::SetSendStepHook([&holds](const char *step) {
    if (QLatin1String(step) == QLatin1String("pos-done"))
      holds << goDbMain.OpenRecordset("SELECT RhdPosNo FROM OrvReturnHold").RecordCount();
  });

  // Made again offline, and online once the next start sent it: refused, nothing sent or saved.
  for (const bool online : {false, true}) {
    SCOPED_TRACE(online ? "online" : "offline");
    if (online) {
      ASSERT_NO_FATAL_FAILURE(StartOnline());
      orv::sync::SetSendStepHook({});
      ASSERT_FALSE(holds.isEmpty());
      EXPECT_EQ(holds.back(), 0) << "the send dropped the hold with the return's link";
      EXPECT_EQ(Marks(returned).first, 1);
      EXPECT_EQ(MainChitsOf(-1800), returnsBefore + 1);
      EXPECT_EQ(links(goDbMain), 1);
    }
    dialogs::Script s;
    s.ExpectAllUsed(false);
    s.OnForm("frmDisCard", [](QWidget &w) {
      ADD_FAILURE() << "the card cancellation opened again";
      static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmCash", [](QWidget &w) {
      QApplication::processEvents();
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    ASSERT_NO_FATAL_FAILURE(DelAndCancel(sold.no));
    EXPECT_EQ(giCashSaved, 0);
    EXPECT_EQ(s.Texts().filter(QStringLiteral("이미 반품되었습니다")).size(), 1) << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(Requests("D4").size(), 1);
    EXPECT_EQ(KeptFiles(), 0);
  }
  EXPECT_EQ(MainChitsOf(-1800), returnsBefore + 1);
}

INSTANTIATE_TEST_SUITE_P(Mains, SentMarkTest, ::testing::Values(Setup::Online, Setup::OnServer),
                         SetupName);

}  // namespace
