// A card sale whose save fails after the card was charged, as the cashier meets it: the sale
// stays on the sale screen, Enter on the empty code cell opens the payment screen again, and
// whichever key saves books the approval once, as card, without charging the card again.
// A sale given up instead tells the cashier that the card was charged. The failure itself
// reaches the cashier in words, and the day's log keeps the error.
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <sqlite3.h>

#include "../van/sim_process.h"
#include "checkout/checkout_globals.h"
#include "checkout/frmCash.h"
#include "checkout/frmPrintOnOff.h"
#include "chit/pair_commit.h"
#include "core/daily_log.h"
#include "core/pos_settings.h"
#include "platform/codepage.h"
#include "platform/db.h"
#include "platform/grid.h"
#include "sale_screen_fixture.h"
#include "startup/demo_shop.h"
#include "van/frmCardChk.h"
#include "van/van_wait.h"

using saletest::SaleScreenTest;
namespace dialogs = orv::dialogs;

namespace {

enum class Retry { Save, CashKeyThenSave, CardKey, ByHandKey, EnterEnter };

// The sale screen of the demo shop with a card agent, at its code cell.
class CardSaleTest : public SaleScreenTest {
 protected:
  // offline: the sale on the POS database alone.
  void Start(bool offline) {
    agent_ = std::make_unique<vantest::SimProcess>("orvvansim-kicc", dir_->path());
    ASSERT_NE(agent_->Port(), 0);
    orv::settings_store::SaveSetting("giSetVan", "1");
    Login(offline);
    ASSERT_NE(main_, nullptr);
    ASSERT_EQ(giOnLine == 1, !offline);
    giSetVan = 1;
    giSetLog = 1;
    gsSetServerIp = "127.0.0.1";
    gsSetServerPort = QString::number(agent_->Port());
    orv::van::Timeouts() = {10000, 30000, 400, 400, 0};
    goDbMain.Execute("UPDATE SleDate SET SldSaleSel = 9");  // list prices
    ShowAtTheCodeCell();
  }
  void TearDown() override {
    orv::chit::SetPairStepHook({});
    SaleScreenTest::TearDown();
    agent_.reset();
  }
  // A key to the control with the focus, in the window given when none has it.
  static void Press(QWidget *window, Qt::Key key) {
    QWidget *to = QApplication::focusWidget();
    if (!to || (window && to->window() != window)) to = window;
    QTest::keyClick(to, key);
    QApplication::processEvents();
  }
  void Ring() {
    for (QChar ch : QStringLiteral("8801043014809")) QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    Press(main_, Qt::Key_Return);  // 900
  }
  // F3 on the payment screen through the card form and the agent; once the card is charged,
  // fail makes the save fail (by default the main commit is refused).
  void ChargeAndFail(dialogs::Script &s, const std::function<void()> &fail = {}) {
    s.OnForm("frmCardChk", [fail](QWidget &w) {
      auto &card = static_cast<frmCardChk &>(w);
      card.txtiHalbu->setText("00");
      card.StartFromMonths();
      if (fail) fail();
    });
    s.OnForm("frmCash", [](QWidget &w) {
      QApplication::processEvents();  // its first activation
      Press(&w, Qt::Key_F3);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    if (!fail)
      orv::chit::SetPairStepHook([](const char *step) {
        if (QLatin1String(step) == QLatin1String("main-commit"))
          throw orv::db::DbError(orv::db::kErrGeneric, "disk full");
      });
    Press(main_, Qt::Key_Return);  // the empty code cell pays
    orv::chit::SetPairStepHook({});
  }
  int Chits(const QString &where = "1=1") {
    const QDate d = orv::clock::Now().date();
    const QString t =
        QString("PanChit%1").arg((d.year() % 100) * 100 + d.month(), 4, 10, QChar('0'));
    return goDbMain.OpenRecordset("SELECT PctChtNo FROM " + t + " WHERE " + where).RecordCount();
  }
  QString LogText() const {
    QString text;
    QDirIterator it(dir_->path(), {"Log*.txt"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile f(it.next());
      if (f.open(QIODevice::ReadOnly)) text += orv::codepage::Decode(f.readAll());
    }
    return text;
  }

  // The day's log line of the last failed save's report.
  QString FailureLine() const {
    QString last;
    for (const QString &line : LogText().split(QStringLiteral("\r\n")))
      if (line.contains(QStringLiteral("저장실패: "))) last = line;
    return last;
  }
  // The one box of a save that failed after the card was charged: what failed in words
  // (without the error or a statement), that the sale stays, and the approval; the day's
  // log has the error and the approval.
  void ExpectOneBoxInWords(const dialogs::Script &s, const QString &words, const QString &logged,
                           const QString &approval = QStringLiteral("40000001")) {
    ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
    const QString box = s.Texts()[0];
    EXPECT_EQ(s.Log().last().title, QStringLiteral("저장실패"));
    for (const QString &part : {words, QStringLiteral("판매는 판매 화면에 그대로 있습니다"),
                                approval, QStringLiteral("900")})
      EXPECT_TRUE(box.contains(part)) << box.toStdString();
    for (const char *raw : {"[", "select ", "insert ", "PairCommit", "오류번호"})
      EXPECT_FALSE(box.contains(QLatin1String(raw), Qt::CaseInsensitive)) << box.toStdString();
    const QString line = FailureLine();
    EXPECT_TRUE(line.contains(logged, Qt::CaseInsensitive)) << line.toStdString();
    EXPECT_TRUE(line.contains(approval)) << line.toStdString();
  }

  std::unique_ptr<vantest::SimProcess> agent_;
};

// Online, and offline with the sale on the POS database alone.
class CardRetryTest : public CardSaleTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    CardSaleTest::SetUp();
    Start(GetParam());
  }
};

TEST_P(CardRetryTest, EveryRoadBackBooksTheFirstApprovalOnceAsCard) {
  const struct {
    Retry road;
    const char *name;
  } roads[] = {{Retry::Save, "기 록"},
               {Retry::CashKeyThenSave, "F2, then 기 록"},
               {Retry::CardKey, "F3"},
               {Retry::ByHandKey, "PgUp"},
               {Retry::EnterEnter, "Enter, Enter"}};
  int charges = 0;
  const int before = Chits();  // the demo's own
  for (const auto &r : roads) {
    SCOPED_TRACE(r.name);
    Ring();
    {
      dialogs::Script s;
      ChargeAndFail(s);
      ++charges;
      ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
      // The failure's box names the approval taken.
      EXPECT_TRUE(s.Texts()[0].contains(QString::number(40000000 + charges)))
          << s.Texts()[0].toStdString();
    }
    ASSERT_EQ(agent_->Journal().size(), charges);
    const QString approval = QString::number(40000000 + charges);
    EXPECT_EQ(giCashSaved, 0);
    EXPECT_EQ(Chits() - before, charges - 1);

    dialogs::Script s;
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    s.OnForm("frmCardChk", [](QWidget &w) {
      ADD_FAILURE() << "the card form opened again";
      static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmCardOK", [](QWidget &w) {
      ADD_FAILURE() << "the record-by-hand form opened";
      static_cast<QDialog &>(w).reject();
    });
    QString cardBox;
    s.OnForm("frmCash", [&](QWidget &w) {
      auto &f = static_cast<frmCash &>(w);
      QApplication::processEvents();
      cardBox = f.txtCard->text();
      switch (r.road) {
        case Retry::Save:
          QTest::mouseClick(f.cmdSave, Qt::LeftButton);
          break;
        case Retry::CashKeyThenSave:
          Press(&w, Qt::Key_F2);
          QTest::mouseClick(f.cmdSave, Qt::LeftButton);
          break;
        case Retry::CardKey:
          Press(&w, Qt::Key_F3);
          break;
        case Retry::ByHandKey:
          Press(&w, Qt::Key_PageUp);
          break;
        case Retry::EnterEnter:
          Press(&w, Qt::Key_F2);
          Press(&w, Qt::Key_Return);
          if (f.isVisible()) Press(&w, Qt::Key_Return);
          break;
      }
      QApplication::processEvents();
      if (f.isVisible()) {
        ADD_FAILURE() << "the payment screen stayed open";
        static_cast<QDialog &>(w).reject();
      }
    });
    Press(main_, Qt::Key_Return);  // the empty code cell, after the failure
    EXPECT_EQ(cardBox, "900") << "the approval stands in the card box";
    EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(agent_->Journal().size(), charges) << "no second charge";
    EXPECT_EQ(Chits(QStringLiteral("PctCmitNo='%1' And PctCard=900 And PctMoney=0").arg(approval)), 1);
    EXPECT_EQ(Chits() - before, charges);
  }
}

TEST_P(CardRetryTest, ASaleGivenUpSaysTheCardWasCharged) {
  Ring();
  {
    dialogs::Script s;
    ChargeAndFail(s);
  }
  ASSERT_EQ(agent_->Journal().size(), 1);
  // The failed save's box left its line in the day's log.
  EXPECT_TRUE(LogText().contains("disk full")) << LogText().toStdString();
  // F10 takes the line above the empty code cell off: the sale is cleared.
  dialogs::Script s;
  Press(main_, Qt::Key_F10);
  ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
  EXPECT_TRUE(s.Texts()[0].contains("40000001"));
  EXPECT_TRUE(s.Texts()[0].contains("900"));
  EXPECT_TRUE(LogText().contains(QStringLiteral("저장 안 된 카드승인: 승인번호 40000001")))
      << LogText().toStdString();
  // Told once: the next sale has nothing kept.
  Ring();
  Press(main_, Qt::Key_F10);
  EXPECT_EQ(s.Texts().size(), 1);
}

// The card box holding the kept approval is left like any other box, by key or click;
// typing over it changes neither the card amount nor the change; and the save books the
// approval once.
TEST_P(CardRetryTest, TheCardBoxOfAKeptApprovalLetsTheCashierMoveOn) {
  const struct {
    const char *name;
    QStringList steps;       // after a click into the card box; the last one saves
    const char *focusAfter;  // where the first step puts the keyboard ("" for no check)
  } cases[] = {
      {"Enter, Enter", {"enter", "enter"}, "cmdSave"},
      {"Tab, Enter", {"tab", "enter"}, "cmdSave"},
      {"F2, 기 록", {"f2", "save"}, "txtPayGum"},
      {"a click on the cash box, 기 록", {"cash", "save"}, "txtPayGum"},
      {"기 록", {"save"}, ""},
      {"typed over, Enter, Enter", {"type100", "enter", "enter"}, "txtCard"},
  };
  int charges = 0;
  const int before = Chits();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Ring();
    {
      dialogs::Script s;
      ChargeAndFail(s);
    }
    ASSERT_EQ(agent_->Journal().size(), ++charges);
    const QString approval = QString::number(40000000 + charges);

    dialogs::Script s;
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    s.OnForm("frmCash", [&](QWidget &w) {
      auto &f = static_cast<frmCash &>(w);
      // Pressed and released where the pointer is, with what runs between, as a mouse gives it.
      auto click = [&](QWidget *target) {
        const QPoint at = target->mapTo(&f, target->rect().center());
        QTest::mousePress(f.windowHandle(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
        QTest::mouseRelease(f.windowHandle(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
      };
      QApplication::processEvents();
      click(f.txtCard);
      ASSERT_EQ(QApplication::focusWidget(), f.txtCard);
      for (int i = 0; i < c.steps.size() && f.isVisible(); ++i) {
        const QString &step = c.steps[i];
        if (step == "enter") Press(&w, Qt::Key_Return);
        else if (step == "tab") Press(&w, Qt::Key_Tab);
        else if (step == "f2") Press(&w, Qt::Key_F2);
        else if (step == "cash") click(f.txtPayGum);
        else if (step == "save") click(f.cmdSave);
        else
          for (QChar ch : step.mid(4)) QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
        QApplication::processEvents();
        if (!f.isVisible()) break;
        EXPECT_EQ(f.txtCard->text(), "900") << "after " << step.toStdString();
        EXPECT_EQ(f.lblReGum->text(), "0") << "after " << step.toStdString();
        QWidget *focus = QApplication::focusWidget();
        if (i == 0 && *c.focusAfter) {
          EXPECT_EQ(focus ? focus->objectName().toStdString() : "", c.focusAfter);
        }
      }
      if (f.isVisible()) {
        ADD_FAILURE() << "the payment screen stayed open";
        static_cast<QDialog &>(w).reject();
      }
    });
    Press(main_, Qt::Key_Return);
    EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(agent_->Journal().size(), charges) << "no second charge";
    EXPECT_EQ(Chits(QStringLiteral("PctCmitNo='%1' And PctCard=900 And PctMoney=0 And PctCGum=0")
                        .arg(approval)),
              1);
    EXPECT_EQ(Chits() - before, charges);
  }
}

// A save refused after the card was charged: the cashier reads in one box what failed, the
// day's log keeps the error, and the sale kept on the screen is booked by the retry.
TEST_P(CardRetryTest, AFailedSaveSaysInWordsWhatFailedAndLogsTheError) {
  sqlite3 *other = nullptr;  // another program writing to the database
  const QString file = QDir(dir_->path()).filePath(orv::db::ParseConnectionText(goDbMain.Text()).database);
  const struct {
    const char *name;
    std::function<void()> fail;
    const char *words;
    const char *logged;
  } cases[] = {
      {"the commit refused", {}, "데이터베이스에 기록할 수 없습니다", "disk full"},
      {"the database locked",
       [&] {
         goDbMain.Execute("PRAGMA busy_timeout = 300");  // the wait before "locked", short
         ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &other), SQLITE_OK);
         ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
       },
       "다른 작업이 데이터베이스를 쓰고 있습니다", "database is locked"},
  };
  int charges = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Ring();
    {
      dialogs::Script s;
      ChargeAndFail(s, c.fail);
      if (other) {
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        other = nullptr;
      }
      ExpectOneBoxInWords(s, QString::fromUtf8(c.words), QString::fromUtf8(c.logged),
                          QString::number(40000001 + charges));
    }
    EXPECT_EQ(giCashSaved, 0);
    // The retry books the approval the failed save left.
    dialogs::Script s;
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    s.OnForm("frmCash", [](QWidget &w) {
      QApplication::processEvents();
      Press(&w, Qt::Key_F3);
    });
    Press(main_, Qt::Key_Return);
    EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(agent_->Journal().size(), ++charges) << "no second charge";
  }
}

// A sale shrunk on the sale screen below the approval its failed save kept: whichever key
// saves, the refusal names that approval, nothing is saved and the card is not charged again.
TEST_P(CardRetryTest, ASaleShrunkBelowItsKeptApprovalIsRefusedNamingTheApproval) {
  Ring();
  Ring();  // 1,800
  {
    dialogs::Script s;
    ChargeAndFail(s);
  }
  Press(main_, Qt::Key_F10);  // the second line off: 900 left
  const QString refusal = QStringLiteral(
      "카드승인(승인번호 40000001, 1,800원)이 남은 결제금액 900원을 넘습니다. "
      "판매를 승인금액에 맞추거나 카드승인을 취소하세요.");
  for (const bool byKey : {true, false}) {
    SCOPED_TRACE(byKey ? "F3" : "기 록");
    dialogs::Script s;
    s.OnForm("frmCash", [&](QWidget &w) {
      auto &f = static_cast<frmCash &>(w);
      QApplication::processEvents();
      EXPECT_EQ(f.txtCard->text(), "1,800");
      if (byKey)
        Press(&w, Qt::Key_F3);
      else
        QTest::mouseClick(f.cmdSave, Qt::LeftButton);
      QApplication::processEvents();
      EXPECT_TRUE(f.isVisible());
      static_cast<QDialog &>(w).reject();
    });
    Press(main_, Qt::Key_Return);
    EXPECT_EQ(s.Texts().join(" | ").toStdString(), refusal.toStdString());
  }
  EXPECT_EQ(giCashSaved, 0);
  EXPECT_EQ(agent_->Journal().size(), 1);
}

// The shop's main database on the PostgreSQL server, the checkout online.
class CardRetryOnServer : public CardSaleTest {
 protected:
  void SetUp() override {
    CardSaleTest::SetUp();
    ORV_REQUIRE_PG();
    pg_ = orvtest::NewPgDatabase();
    QString error;
    ASSERT_TRUE(orv::demo::LoadDemoInto(pg_, saletest::ShopFile(), &error)) << error.toStdString();
    LoadPosSettings();
    gsSetMainDB = pg_;
    ASSERT_TRUE(SavePosSettings());
    saletest::ResetAll();
    Start(false);
    ASSERT_EQ(goDbMain.engine(), orv::db::Engine::PostgreSQL);
  }
  QString pg_;
};

// The server ends the checkout's connection, as a server that stops does, after the card was
// charged: the box says the server cannot be reached, never which statement failed.
TEST_F(CardRetryOnServer, ASaveCutFromTheServerSaysSoInWordsAndLogsTheStatement) {
  Ring();
  dialogs::Script s;
  ChargeAndFail(s, [this] {
    orv::db::Connection admin;
    admin.Open(orvtest::PgServerText());
    admin.OpenRecordset("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = " +
                        orv::db::SqlText(orv::db::ParseConnectionText(pg_).database));
  });
  ExpectOneBoxInWords(s, QStringLiteral("데이터베이스 서버에 연결할 수 없습니다"),
                      QStringLiteral("select "));
  EXPECT_EQ(giCashSaved, 0);
  EXPECT_EQ(agent_->Journal().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, CardRetryTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Offline" : "Online"; });

}  // namespace
