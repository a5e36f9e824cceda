// A card collection (5000 on the sale screen) whose save fails after the card was charged,
// as the cashier meets it: the failure's one box says in words what failed, that the card was
// charged and how to book it; whichever road leads back to the partner's collection books the
// approval once, as card, for its approved amount, and never charges again; F4 over it
// cancels it with the card network instead of saving a collection of minus its amount; and
// the approval never leaves the collection: a return's card cancellation and a sale never
// see it. On the demo shop's SQLite main database and on a PostgreSQL one.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <sqlite3.h>

#include "../van/sim_process.h"
#include "checkout/checkout_globals.h"
#include "checkout/frmOiReturn.h"
#include "checkout/frmPrintOnOff.h"
#include "checkout/kept_approval.h"
#include "chit/pair_commit.h"
#include "core/pos_settings.h"
#include "lookup/frmTrsHelp.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/db.h"
#include "platform/list_grid.h"
#include "card_sale_fixture.h"
#include "sale_screen_fixture.h"
#include "startup/demo_shop.h"
#include "van/frmCardChk.h"
#include "van/frmDisCard.h"
#include "van/van_wait.h"

namespace dialogs = orv::dialogs;
using orv::checkout::frmOiReturn;

namespace {

// The sale screen of the demo shop online with a card agent; GetParam(): the main database on
// the PostgreSQL server.
class CollectCardTest : public saletest::CardSaleTest, public ::testing::WithParamInterface<bool> {
 protected:
  // "신용카드 취소" typed as the cashier types a collection's approval (months where given), sent by
  // key: Enter in the date box, or F2.
  static void TypeAndSend(frmDisCard &f, const QString &amount, const QString &approval, const QString &date,
                          Qt::Key key = Qt::Key_Return, const QString &months = {}) {
    QApplication::setActiveWindow(&f);
    f.txtiCard->setText("9410120000005678");
    if (!months.isEmpty()) f.txtiHalbu->setText(months);
    f.txtiGum->setText(amount);
    f.txtiNo->setText(approval);
    f.txtiDate->setText(date);
    f.txtiDate->setFocus();
    Press(&f, key);
  }
  void SetUp() override {
    CardSaleTest::SetUp();
    if (HasFatalFailure()) return;
    if (GetParam()) {
      ORV_REQUIRE_PG();
      ASSERT_NO_FATAL_FAILURE(PutMainOnServer());
    }
    ASSERT_NO_FATAL_FAILURE(Start());
  }
  // A login (offline: the POS database alone), with the agent's address; with callerScript the
  // script the caller installed answers the boxes of the start.
  void Start(bool offline = false, bool callerScript = false) {
    ASSERT_NO_FATAL_FAILURE(StartSale(offline, callerScript));
    if (!offline) {
      ASSERT_EQ(goDbMain.engine() == orv::db::Engine::PostgreSQL, GetParam());
    }
  }
  static void Click(QWidget *target) {
    QTest::mouseClick(target, Qt::LeftButton);
    QApplication::processEvents();
  }

  // 5000 on the empty code cell: the sale's partner is the walk-in 88000, so the partner
  // lookup comes first and takes 중앙식당 (1002); drive works the collection screen.
  void Collect(dialogs::Script &s, const std::function<void(frmOiReturn &)> &drive) {
    saletest::TakeCentralDiner(s);
    s.OnForm("frmOiReturn", [drive](QWidget &w) {
      auto &f = static_cast<frmOiReturn &>(w);
      QApplication::processEvents();
      EXPECT_EQ(f.lblTsName->text(), QStringLiteral("중앙식당"));
      drive(f);
      if (f.isVisible()) {
        ADD_FAILURE() << "the collection screen stayed open";
        f.reject();
      }
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    Type("5000");
    Press(main_, Qt::Key_Return);
  }
  // The collection's card form as the cashier works it: Enter on the months, the amount
  // typed, Enter sends it. Once the card is charged, then runs.
  static void ChargeIn(dialogs::Script &s, const QString &amount, const std::function<void()> &then = {}) {
    s.OnForm("frmCardChk", [amount, then](QWidget &w) {
      QApplication::processEvents();
      Press(&w, Qt::Key_Return);
      Type(amount);
      Press(&w, Qt::Key_Return);
      EXPECT_FALSE(w.isVisible()) << "the card form did not approve";
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
      if (then) then();
    });
  }
  static void NoCardForm(dialogs::Script &s) {
    s.OnForm("frmCardChk", [](QWidget &w) {
      ADD_FAILURE() << "the card form opened again";
      static_cast<QDialog &>(w).reject();
    });
  }
  // The save made to fail at the main commit.
  static void FailMainCommit() {
    orv::chit::SetPairStepHook([](const char *step) {
      if (QLatin1String(step) == QLatin1String("main-commit"))
        throw orv::db::DbError(orv::db::kErrGeneric, "disk full");
    });
  }

  static QString Month() {
    const QDate d = orv::clock::Now().date();
    return QString("%1").arg((d.year() % 100) * 100 + d.month(), 4, 10, QChar('0'));
  }
  // Chits that hold the approval: in the main database, and their copies in the POS one.
  std::pair<int, int> Chits(const QString &approval, const QString &where = "1=1") {
    const QString cond = " WHERE PctCmitNo = " + orv::db::SqlText(approval) + " AND " + where;
    return {goDbMain.OpenRecordset("SELECT PctChtNo FROM PanChit" + Month() + cond).RecordCount(),
            goDbPos.OpenRecordset("SELECT PctChtNo FROM PanChitT" + Month() + cond).RecordCount()};
  }
  // The approval's date as the main database's chit holds it.
  static QString CmitDate(const QString &approval) {
    return goDbMain
        .OpenRecordset("SELECT PctCmitDate FROM PanChit" + Month() +
                       " WHERE PctCmitNo = " + orv::db::SqlText(approval))
        .Field("PctCmitDate")
        .toString();
  }
  // The collection of partner 1002 booked once with the approval as 20,000 card.
  void ExpectBookedOnce(const QString &approval) {
    EXPECT_EQ(Chits(approval, "PctSss2 = 9 AND PctCard = 20000 AND PctTrsKey = 1002"), std::make_pair(1, 1));
    EXPECT_EQ(Chits(approval), std::make_pair(1, 1));
  }
};

// F2 again, the card box typed over and Enter, Esc and the partner's collection opened again:
// each books the approval once, as 20,000 card, without a second charge.
TEST_P(CollectCardTest, EveryRetryOfAFailedCardCollectionBooksItsApprovalOnce) {
  enum class Road { F2, TypedOver, EscAndReopen };
  const struct {
    Road road;
    const char *name;
  } roads[] = {{Road::F2, "F2"}, {Road::TypedOver, "typed over, Enter"}, {Road::EscAndReopen, "Esc, 5000, F2"}};
  int charges = 0;
  for (const auto &r : roads) {
    SCOPED_TRACE(r.name);
    const QString approval = QString::number(40000001 + charges);
    {
      dialogs::Script s;
      ChargeIn(s, "20000");
      Collect(s, [&](frmOiReturn &f) {
        FailMainCommit();
        Press(&f, Qt::Key_F2);
        orv::chit::SetPairStepHook({});
        ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
        EXPECT_TRUE(s.Texts()[0].contains(approval)) << s.Texts()[0].toStdString();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.txtOiIpCard->text(), "20,000");
        EXPECT_EQ(KeptFiles(), 1);
        EXPECT_EQ(Chits(approval), std::make_pair(0, 0));

        dialogs::Script retry;
        NoCardForm(retry);
        switch (r.road) {
          case Road::F2:
            Press(&f, Qt::Key_F2);
            break;
          case Road::TypedOver:
            // The keys back on the screen after the card form, as the X server gives them.
            f.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
            Click(f.txtOiIpCard);
            ASSERT_EQ(QApplication::focusWidget(), f.txtOiIpCard);
            Type("5000");
            EXPECT_EQ(f.txtOiIpCard->text(), "20,000") << "the box keeps the approved amount";
            Press(&f, Qt::Key_Return);
            break;
          case Road::EscAndReopen:
            retry.No();  // Esc's box: the approval kept
            Press(&f, Qt::Key_Escape);
            ASSERT_EQ(retry.Texts().size(), 1);
            EXPECT_TRUE(retry.Texts()[0].contains(approval) &&
                        retry.Texts()[0].contains(QStringLiteral("외매회수가 저장되지 않았습니다")))
                << retry.Texts()[0].toStdString();
            break;
        }
      });
    }
    if (r.road == Road::EscAndReopen) {
      EXPECT_EQ(KeptFiles(), 1);
      dialogs::Script s;
      NoCardForm(s);
      Collect(s, [](frmOiReturn &f) {
        EXPECT_EQ(f.txtOiIpCard->text(), "20,000") << "the approval stands in the card box";
        Press(&f, Qt::Key_F2);
      });
      EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
    }
    EXPECT_EQ(Requests("D1").size(), ++charges) << "no second charge";
    ExpectBookedOnce(approval);
    EXPECT_EQ(KeptFiles(), 0);
  }
  EXPECT_TRUE(Requests("D4").isEmpty());
}

// The one box of a save that failed after the card was charged: titled, what failed in words,
// that the card was charged with its number and formatted amount, and how to book it; the
// error goes to the day's log. The retry books the approval once.
TEST_P(CollectCardTest, AFailedSaveSaysInWordsThatTheCardWasCharged) {
  sqlite3 *other = nullptr;  // another program writing to the main database
  const struct {
    const char *name;
    std::function<void()> fail;  // after the approval; none: the main commit refused
    const char *words;
    const char *logged;
    bool onFileOnly = false;
  } cases[] = {
      {"the commit refused", {}, "데이터베이스에 기록할 수 없습니다", "disk full"},
      // The chit is never saved without the stamp on its approval's record.
      {"the card record unwritable", [this] { BlockKeptFolder(); }, "카드 기록 파일을 쓸 수 없습니다",
       "폴더를 만들 수 없습니다"},
      {"the database locked",
       [&] {
         if (GetParam()) return;
         const QString file =
             QDir(dir_->path()).filePath(orv::db::ParseConnectionText(goDbMain.Text()).database);
         goDbMain.Execute("PRAGMA busy_timeout = 300");  // the wait before "locked", short
         ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &other), SQLITE_OK);
         ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
       },
       "다른 작업이 데이터베이스를 쓰고 있습니다", "database is locked", true},
  };
  int charges = 0;
  for (const auto &c : cases) {
    if (GetParam() && c.onFileOnly) continue;  // a lock of the SQLite file
    SCOPED_TRACE(c.name);
    const QString approval = QString::number(40000001 + charges);
    dialogs::Script s;
    ChargeIn(s, "20000", c.fail);
    Collect(s, [&](frmOiReturn &f) {
      if (!c.fail) FailMainCommit();
      Press(&f, Qt::Key_F2);
      orv::chit::SetPairStepHook({});
      if (other) {
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        other = nullptr;
      }
      FreeKeptFolder();
      EXPECT_EQ(Chits(approval), std::make_pair(0, 0)) << "no chit without its stamp";
      ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
      const QString box = s.Texts()[0];
      EXPECT_EQ(s.Log().last().title, QStringLiteral("저장실패"));
      for (const QString &part : {QStringLiteral("외매회수를 저장하지 못했습니다"), QString::fromUtf8(c.words),
                                  QStringLiteral("카드는 승인되었습니다"), approval,
                                  QStringLiteral("20,000"), QStringLiteral("카드(F2)로 다시 하면")})
        EXPECT_TRUE(box.contains(part)) << part.toStdString() << " in " << box.toStdString();
      for (const char *raw : {"[", "PairCommit", "database is locked", "disk full", "오류번호"})
        EXPECT_FALSE(box.contains(QLatin1String(raw))) << box.toStdString();
      EXPECT_TRUE(LogText().contains(QString::fromUtf8(c.logged))) << LogText().toStdString();
      EXPECT_TRUE(f.txtOiIpgum->isEnabled() && f.txtOiIpCard->isEnabled()) << "both boxes open again";

      dialogs::Script retry;
      NoCardForm(retry);
      Press(&f, Qt::Key_F2);
    });
    EXPECT_EQ(Requests("D1").size(), ++charges);
    ExpectBookedOnce(approval);
  }
}

// A cash collection whose save fails opens both entry boxes again, the card's shut before it:
// the collection may be made again by cash or by card. Enter in the cash box then books it once.
TEST_P(CollectCardTest, AFailedCashCollectionOpensBothBoxes) {
  dialogs::Script s;
  Collect(s, [&](frmOiReturn &f) {
    EXPECT_FALSE(f.txtOiIpCard->isEnabled());
    f.txtOiIpgum->setFocus();
    QTest::keyClicks(f.txtOiIpgum, "7000");
    FailMainCommit();
    QTest::keyClick(f.txtOiIpgum, Qt::Key_Return);
    orv::chit::SetPairStepHook({});
    ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(s.Texts()[0].contains(QStringLiteral("외매회수를 저장하지 못했습니다"))) << s.Texts()[0].toStdString();
    EXPECT_TRUE(f.txtOiIpgum->isEnabled());
    EXPECT_TRUE(f.txtOiIpCard->isEnabled());
    f.txtOiIpgum->setFocus();
    QTest::keyClick(f.txtOiIpgum, Qt::Key_Return);
  });
  EXPECT_EQ(goDbMain
                .OpenRecordset("SELECT PctChtNo FROM PanChit" + Month() +
                               " WHERE PctSss2 = 9 AND PctMoney = 7000 AND PctTrsKey = 1002")
                .RecordCount(),
            1);
}

// F4 over the approval a failed save left cancels it with the card network, never saving a
// collection of minus its amount; a cancellation the agent declines keeps it, and F2 then
// books it.
TEST_P(CollectCardTest, F4OverAKeptApprovalCancelsItInsteadOfSavingMinusItsAmount) {
  for (const bool declined : {true, false}) {
    SCOPED_TRACE(declined ? "declined" : "cancelled");
    const int charges = int(Requests("D1").size());
    const QString approval = QString::number(40000001 + charges);
    dialogs::Script s;
    ChargeIn(s, "20000");
    Collect(s, [&](frmOiReturn &f) {
      FailMainCommit();
      Press(&f, Qt::Key_F2);
      orv::chit::SetPairStepHook({});
      ASSERT_EQ(s.Texts().size(), 1);

      dialogs::Script cancel;
      cancel.Yes();
      CancelByF2(cancel, declined ? "99" : "");
      Press(&f, Qt::Key_F4);
      ASSERT_EQ(cancel.Texts().size(), 2) << cancel.Texts().join(" | ").toStdString();
      EXPECT_TRUE(cancel.Texts()[0].contains(approval)) << cancel.Texts()[0].toStdString();
      EXPECT_TRUE(cancel.Texts()[1].contains(declined ? QStringLiteral("취소되지 않았습니다")
                                                      : QStringLiteral("취소되었습니다")))
          << cancel.Texts()[1].toStdString();
      EXPECT_TRUE(f.isVisible());
      EXPECT_EQ(KeptFiles(), declined ? 1 : 0);
      EXPECT_EQ(Chits(approval), std::make_pair(0, 0));
      if (declined) {
        NoCardForm(cancel);
        Press(&f, Qt::Key_F2);
        return;
      }
      EXPECT_EQ(f.txtOiIpCard->text(), "");
      dialogs::Script esc;  // nothing at hand: Esc closes without a word
      Press(&f, Qt::Key_Escape);
      EXPECT_TRUE(esc.Texts().isEmpty()) << esc.Texts().join(" | ").toStdString();
    });
    EXPECT_EQ(Requests("D1").size(), charges + 1);
    ASSERT_FALSE(Requests("D4").isEmpty());
    EXPECT_TRUE(Requests("D4").last().contains(approval)) << Requests("D4").last().toStdString();
    if (declined) {
      ExpectBookedOnce(approval);
    } else {
      EXPECT_EQ(goDbMain.OpenRecordset("SELECT PctChtNo FROM PanChit" + Month() + " WHERE PctSss2 = 9 AND PctCard < 0")
                    .RecordCount(),
                0);
    }
    EXPECT_EQ(KeptFiles(), 0);
  }
  EXPECT_EQ(Requests("D4").size(), 2);
}

// F4 cancels a saved card collection's approval (the cashier types it into "신용카드 취소"); a
// save that fails after the refund keeps it: F4 again, or the partner's collection opened again
// and F4, books it once as minus 20,000 without a second cancellation.
TEST_P(CollectCardTest, ARefundWhoseSaveFailedIsBookedOnceWithoutASecondCancellation) {
  for (const bool reopen : {false, true}) {
    SCOPED_TRACE(reopen ? "Esc, 5000, F4" : "F4 again");
    // A collection of its own each time: the network refuses to cancel one approval twice.
    {
      dialogs::Script s;
      ChargeIn(s, "20000");
      Collect(s, [](frmOiReturn &f) { Press(&f, Qt::Key_F2); });
    }
    // The charge just made: the network numbers its cancellations from the same counter.
    const QString approval =
        goDbMain
            .OpenRecordset("SELECT PctCmitNo FROM PanChit" + Month() +
                           " WHERE PctSss2 = 9 AND PctCard = 20000 ORDER BY PctCmitNo DESC")
            .Field("PctCmitNo")
            .toString()
            .trimmed();
    ASSERT_EQ(Chits(approval), std::make_pair(1, 1));
    const QString date = CmitDate(approval);
    const int cancels = int(Requests("D4").size());
    QString refund;
    {
      dialogs::Script s;
      s.OnForm("frmDisCard", [&date, &approval](QWidget &w) {
        auto &f = static_cast<frmDisCard &>(w);
        TypeAndSend(f, "20000", approval, date);
        if (f.isVisible()) static_cast<QDialog &>(f).reject();
      });
      s.OnForm("frmMsgBox", [](QWidget &w) { static_cast<QDialog &>(w).reject(); });
      Collect(s, [&](frmOiReturn &f) {
        FailMainCommit();
        Press(&f, Qt::Key_F4);
        orv::chit::SetPairStepHook({});
        ASSERT_EQ(Requests("D4").size(), cancels + 1);
        ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
        const QString box = s.Texts()[0];
        for (const QString &part : {QStringLiteral("취소(환불)되었습니다"), QStringLiteral("-20,000"),
                                    QStringLiteral("F4")})
          EXPECT_TRUE(box.contains(part)) << part.toStdString() << " in " << box.toStdString();
        refund = box.section(QStringLiteral("취소승인번호 : "), 1).section(' ', 0, 0).trimmed();
        EXPECT_FALSE(refund.isEmpty()) << box.toStdString();
        EXPECT_EQ(f.txtOiIpCard->text(), "-20,000");
        EXPECT_EQ(KeptFiles(), 1);

        dialogs::Script retry;
        retry.OnForm("frmDisCard", [](QWidget &w) {
          ADD_FAILURE() << "신용카드 취소 opened again";
          static_cast<QDialog &>(w).reject();
        });
        if (reopen) {
          Press(&f, Qt::Key_Escape);
          ASSERT_EQ(retry.Texts().size(), 1);
          EXPECT_TRUE(retry.Texts()[0].contains(refund)) << retry.Texts()[0].toStdString();
        } else {
          Press(&f, Qt::Key_F4);
        }
      });
    }
    if (reopen) {
      EXPECT_EQ(KeptFiles(), 1);
      dialogs::Script s;
      s.OnForm("frmDisCard", [](QWidget &w) {
        ADD_FAILURE() << "신용카드 취소 opened again";
        static_cast<QDialog &>(w).reject();
      });
      Collect(s, [](frmOiReturn &f) {
        EXPECT_EQ(f.txtOiIpCard->text(), "-20,000");
        Press(&f, Qt::Key_F4);
      });
    }
    EXPECT_EQ(Requests("D4").size(), cancels + 1) << "no second cancellation";
    EXPECT_EQ(Chits(refund, "PctSss2 = 9 AND PctCard = -20000"), std::make_pair(1, 1));
    EXPECT_EQ(KeptFiles(), 0);
  }
  EXPECT_EQ(Requests("D1").size(), 2);
}

// F4 over no kept money opens "신용카드 취소" for an approval the cashier types; F2, as its
// button "취소승인(F2)" says, sends the cancellation, and the refund is booked once. The same
// approval typed again is named as cancelled by that refund's chit, and nothing is sent.
TEST_P(CollectCardTest, F2OnTheCancellationFormSendsTheTypedApproval) {
  {
    dialogs::Script s;
    ChargeIn(s, "20000");
    Collect(s, [](frmOiReturn &f) { Press(&f, Qt::Key_F2); });
  }
  const QString approval = "40000001";
  ASSERT_EQ(Chits(approval), std::make_pair(1, 1));
  const QString date = CmitDate(approval).trimmed();
  ASSERT_TRUE(Requests("D4").isEmpty());
  dialogs::Script s;
  s.OnForm("frmDisCard", [&](QWidget &w) {
    auto &f = static_cast<frmDisCard &>(w);
    QApplication::setActiveWindow(&f);
    QApplication::processEvents();
    EXPECT_EQ(f.cmdiCancel->text(), QStringLiteral("취소승인(F2)"));
    // The months, then each box typed anew and Enter to the next, as the cashier goes.
    ASSERT_EQ(QApplication::focusWidget(), f.txtiHalbu);
    Press(&f, Qt::Key_Return);
    for (const auto &[box, text] : {std::pair{f.txtiGum, QString("20000")}, std::pair{f.txtiNo, approval},
                                    std::pair{f.txtiDate, date}}) {
      ASSERT_EQ(QApplication::focusWidget(), box) << text.toStdString();
      QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
      Type(text);
      if (box != f.txtiDate) Press(&f, Qt::Key_Return);
    }
    EXPECT_EQ(f.txtiGum->text(), "20,000");
    Press(&f, Qt::Key_F2);
    if (f.isVisible()) {
      ADD_FAILURE() << "F2 sent nothing";
      static_cast<QDialog &>(f).reject();
    }
  });
  s.OnForm("frmMsgBox", [](QWidget &w) { static_cast<QDialog &>(w).reject(); });
  Collect(s, [](frmOiReturn &f) { Press(&f, Qt::Key_F4); });
  ASSERT_EQ(Requests("D4").size(), 1);
  EXPECT_TRUE(Requests("D4")[0].contains(approval)) << Requests("D4")[0].toStdString();
  const QString minus = QStringLiteral("SELECT PctChtNo FROM PanChit") + Month() +
                        " WHERE PctSss2 = 9 AND PctCard = -20000 AND PctTrsKey = 1002";
  EXPECT_EQ(goDbMain.OpenRecordset(minus).RecordCount(), 1);
  EXPECT_EQ(KeptFiles(), 0);

  const QString refundNo = QString::number(goDbMain.OpenRecordset(minus).Field("PctChtNo").toInt());
  dialogs::Script again;
  again.ExpectAllUsed(false);
  again.OnForm("frmDisCard", [&](QWidget &w) {
    auto &f = static_cast<frmDisCard &>(w);
    TypeAndSend(f, "20000", approval, date, Qt::Key_F2);
    if (f.isVisible()) static_cast<QDialog &>(f).reject();
  });
  Collect(again, [](frmOiReturn &f) {
    Press(&f, Qt::Key_F4);
    if (f.isVisible()) Press(&f, Qt::Key_Escape);
  });
  ASSERT_EQ(again.Texts().size(), 1) << again.Texts().join(" | ").toStdString();
  for (const QString &part : {approval, QStringLiteral("이미 취소(환불)"), QStringLiteral("전표번호 ") + refundNo})
    EXPECT_TRUE(again.Texts()[0].contains(part)) << part.toStdString() << " in " << again.Texts()[0].toStdString();
  EXPECT_EQ(Requests("D4").size(), 1) << "nothing sent again";
  EXPECT_EQ(goDbMain.OpenRecordset(minus).RecordCount(), 1);
}

// F4 over a saved card collection's approval whose cancellation the agent never answers: the
// card may be refunded, so the box says the result is unknown and the request stays the
// partner's refund in doubt, named at the next start. F4 again with the approval typed asks
// the network, which cancelled it before, and the collection books that refund once as minus
// 20,000.
TEST_P(CollectCardTest, ARefundWithoutAnAnswerIsBookedOnceWhenF4IsMadeAgain) {
  orv::van::Timeouts() = {10000, 1500, 400, 400, 0};
  {
    dialogs::Script s;
    ChargeIn(s, "20000");
    Collect(s, [](frmOiReturn &f) { Press(&f, Qt::Key_F2); });
  }
  const QString approval = "40000001";
  ASSERT_EQ(Chits(approval), std::make_pair(1, 1));
  const QString date = CmitDate(approval);
  QStringList boxes;
  // "신용카드 취소" typed as the cashier does; months "98" the agent never answers.
  auto cancelIn = [&](dialogs::Script &s, const QString &months) {
    s.OnForm("frmDisCard", [date, approval, months](QWidget &w) {
      auto &f = static_cast<frmDisCard &>(w);
      TypeAndSend(f, "20000", approval, date, Qt::Key_Return, months);
      if (f.isVisible()) static_cast<QDialog &>(f).reject();
    });
    boxes.clear();
    ReadCardBox(s, &boxes);
  };
  {
    dialogs::Script s;
    cancelIn(s, "98");
    Collect(s, [](frmOiReturn &f) {
      Press(&f, Qt::Key_F4);
      Press(&f, Qt::Key_Escape);
    });
    EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
  }
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].contains(QStringLiteral("카드취소 결과를 알 수 없습니다"))) << boxes[0].toStdString();
  ASSERT_EQ(Requests("D4").size(), 1);
  ASSERT_EQ(KeptFiles(), 1);
  const orv::chit::CardMoneyRec doubt = orv::chit::CardMoney().value(0);
  EXPECT_TRUE(doubt.refundRequest);
  EXPECT_EQ(doubt.place, orv::chit::CardPlace::Collection);
  EXPECT_EQ(doubt.owner, "1002");
  EXPECT_EQ(doubt.cancelsNo, approval);
  EXPECT_EQ(Chits(approval, "PctCard = -20000"), std::make_pair(0, 0));

  Crash();
  ASSERT_NO_FATAL_FAILURE(ReadKeptAtStart([this] { Start(false, true); },
                                          {QStringLiteral("환불 여부를 알 수 없습니다"), approval,
                                           QStringLiteral("거래처 : 1002"), QStringLiteral("-20,000")}));
  ASSERT_EQ(KeptFiles(), 1);
  {
    dialogs::Script s;
    cancelIn(s, "");
    Collect(s, [](frmOiReturn &f) { Press(&f, Qt::Key_F4); });
    EXPECT_TRUE(s.Texts().join(" ").contains(QStringLiteral("이미 취소된 거래라고")))
        << s.Texts().join(" | ").toStdString();
  }
  EXPECT_EQ(Requests("D4").size(), 2);
  EXPECT_EQ(Chits(approval, "PctSss2 = 9 AND PctCard = -20000 AND PctTrsKey = 1002"), std::make_pair(1, 1));
  EXPECT_EQ(KeptFiles(), 0);
  EXPECT_EQ(Requests("D1").size(), 1) << "never charged again";
}

// A partner's refund in doubt (F4, the agent never answers) and another of the partner's approvals
// refunded by F4 in the same run: F4 with "신용카드 취소" closed by Esc sends and settles nothing,
// the doubt kept and nothing booked; F4 with the doubt's approval typed is answered "이미 취소된
// 거래" and booked once as minus 20,000.
TEST_P(CollectCardTest, AnF4FormClosedUnsentSettlesNothing) {
  orv::van::Timeouts() = {10000, 1500, 400, 400, 0};
  for (int i = 0; i < 2; ++i) {
    dialogs::Script s;
    ChargeIn(s, "20000");
    Collect(s, [](frmOiReturn &f) { Press(&f, Qt::Key_F2); });
  }
  const QString doubted = "40000001", refunded = "40000002";
  ASSERT_EQ(Chits(refunded), std::make_pair(1, 1));
  // F4 and "신용카드 취소" typed as the cashier does (months "98": never answered), or without an
  // approval closed by Esc; the collection screen then closed. What the boxes said.
  auto f4 = [this](const QString &approval, const QString &months) {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    s.OnForm("frmDisCard", [approval, months](QWidget &w) {
      auto &f = static_cast<frmDisCard &>(w);
      if (approval.isEmpty()) {
        QApplication::setActiveWindow(&f);
        Press(&f, Qt::Key_Escape);
      } else {
        TypeAndSend(f, "20000", approval, CmitDate(approval).trimmed(), Qt::Key_Return, months);
      }
      if (f.isVisible()) static_cast<QDialog &>(f).reject();
    });
    QStringList said;
    ReadCardBox(s, &said);
    Collect(s, [](frmOiReturn &f) {
      Press(&f, Qt::Key_F4);
      if (f.isVisible()) Press(&f, Qt::Key_Escape);
    });
    return s.Texts() + said;
  };
  const QString minus = QStringLiteral("SELECT PctChtNo FROM PanChit") + Month() +
                        " WHERE PctSss2 = 9 AND PctCard = -20000 AND PctTrsKey = 1002";
  auto doubts = [] {
    int n = 0;
    for (const orv::chit::CardMoneyRec &r : orv::chit::CardMoney()) n += r.refundRequest ? 1 : 0;
    return n;
  };
  EXPECT_TRUE(f4(doubted, "98").join(" ").contains(QStringLiteral("카드취소 결과를 알 수 없습니다")));
  ASSERT_EQ(doubts(), 1);
  f4(refunded, "");
  ASSERT_EQ(Requests("D4").size(), 2);
  ASSERT_EQ(goDbMain.OpenRecordset(minus).RecordCount(), 1);
  {
    SCOPED_TRACE("Esc on the form");
    const QStringList said = f4({}, {});
    EXPECT_TRUE(said.filter(QStringLiteral("취소(환불)")).isEmpty()) << said.join(" | ").toStdString();
    EXPECT_EQ(Requests("D4").size(), 2);
    EXPECT_EQ(goDbMain.OpenRecordset(minus).RecordCount(), 1);
    EXPECT_EQ(doubts(), 1);
    EXPECT_EQ(KeptFiles(), 1);
  }
  EXPECT_TRUE(f4(doubted, "").join(" ").contains(QStringLiteral("이미 취소된 거래라고")));
  EXPECT_EQ(Requests("D4").size(), 3);
  EXPECT_EQ(Chits(doubted, "PctSss2 = 9 AND PctCard = -20000 AND PctTrsKey = 1002"), std::make_pair(1, 1));
  EXPECT_EQ(goDbMain.OpenRecordset(minus).RecordCount(), 2);
  EXPECT_EQ(KeptFiles(), 0);
  EXPECT_EQ(Requests("D1").size(), 2) << "never charged again";
}

// The partner's card collection of 700 that the agent never answers (months "98"): the box says
// the result is unknown, and F1 in the card form, as the box says, asks first (아니요 sends
// nothing). The request is the partner's: the start names it with the partner, and the day's
// log names only what it holds. Settled there as approved (F3, 1, the number, today, kept), the
// approval is the partner's: a sale of 900 is charged for itself with no offer and no question;
// the partner's collection offers it, a new charge after 아니요 asks first, and 예 books it once
// as 700 card without a second charge.
TEST_P(CollectCardTest, AChargeInDoubtSettledAsApprovedIsThePartnersNeverASales) {
  orv::van::Timeouts() = {10000, 1500, 400, 400, 0};
  // The collection's card form: the months, the amount typed and Enter, as the cashier goes;
  // then inForm, the form still open.
  auto chargeIn = [](dialogs::Script &s, const QString &months, const std::function<void(QWidget &)> &inForm) {
    s.OnForm("frmCardChk", [months, inForm](QWidget &w) {
      QApplication::setActiveWindow(&w);
      QApplication::processEvents();
      QLineEdit *box = static_cast<frmCardChk &>(w).txtiHalbu;
      ASSERT_EQ(QApplication::focusWidget(), box);
      QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
      Type(months);
      Press(&w, Qt::Key_Return);
      Type("700");
      Press(&w, Qt::Key_Return);
      if (w.isVisible()) inForm(w);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
  };
  auto asked = [](const dialogs::Script &s) {
    QStringList texts;
    for (const dialogs::Shown &e : s.Log())
      if (e.kind == dialogs::Kind::MessageBox && e.text.contains(QStringLiteral("새로 승인 요청합니다"))) {
        EXPECT_TRUE(e.defaultSecond) << "아니요 under Enter";
        texts << e.text;
      }
    return texts;
  };
  {
    dialogs::Script s;
    QStringList boxes;
    ReadCardBox(s, &boxes);
    s.No();  // F1's question
    chargeIn(s, "98", [](QWidget &w) {
      // The keys back on the form after the box, as the X server gives them.
      QApplication::setActiveWindow(&w);
      Press(&w, Qt::Key_F1);
    });
    Collect(s, [](frmOiReturn &f) {
      Press(&f, Qt::Key_F2);
      Press(&f, Qt::Key_Escape);
    });
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("카드승인 결과를 알 수 없습니다"))) << boxes[0].toStdString();
    const QStringList question = asked(s);
    ASSERT_EQ(question.size(), 1) << "F1 asked: " << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(question[0].contains(QStringLiteral("금액 : 700")) && question[0].contains(QStringLiteral("거래처 : 1002")))
        << question[0].toStdString();
  }
  EXPECT_EQ(Requests("D1").size(), 1) << "아니요 sent nothing";
  const QList<orv::chit::CardMoneyRec> doubt = orv::checkout::ChargesInDoubt(orv::chit::CardPlace::Collection);
  ASSERT_EQ(doubt.size(), 1);
  EXPECT_EQ(doubt[0].place, orv::chit::CardPlace::Collection);
  EXPECT_EQ(doubt[0].owner, "1002");

  Crash();
  orv::settings_store::SaveSetting("giSetLog", "1");  // the start's lines in the day's log
  const QString today = orv::clock::Now().toString("yyyyMMdd");
  {
    dialogs::Script s;
    // The card and its company (BC on KICC's list) asked after the approval's number and day.
    for (const QString &in : {QStringLiteral("1"), QStringLiteral("40000017"), today,
                              QStringLiteral("9410123456781234"), QStringLiteral("0026")})
      s.Input(in);
    s.No();  // kept
    QString named, after;
    s.OnForm("frmKeptCard", [&](QWidget &w) {
      auto &f = static_cast<orv::checkout::frmKeptCard &>(w);
      QApplication::setActiveWindow(&f);
      named = f.Text();
      EXPECT_TRUE(f.ChooseRecord(QStringLiteral("금액 : 700")) && f.cmdSettle->isEnabled()) << named.toStdString();
      Press(&f, Qt::Key_F3);
      after = f.Text();
      if (f.isVisible()) Press(&f, Qt::Key_Return);
    });
    ASSERT_NO_FATAL_FAILURE(Start(false, true));
    EXPECT_TRUE(named.contains(QStringLiteral("[외매회수] 요청시각 : ")) && named.contains(QStringLiteral("금액 : 700")) &&
                named.contains(QStringLiteral("거래처 : 1002 중앙식당")))
        << named.toStdString();
    EXPECT_TRUE(after.contains(QStringLiteral("[외매회수] 카드승인번호 : 40000017")) &&
                after.contains(QStringLiteral("거래처 : 1002 중앙식당")))
        << after.toStdString();
    ASSERT_FALSE(s.Texts().isEmpty());
    EXPECT_TRUE(s.Texts().last().contains(QStringLiteral("이 거래처의 외매회수에서"))) << s.Texts().last().toStdString();
  }
  // The start's line of the day's log names what the request holds, nothing empty.
  QString line;
  for (const QString &l : LogText().split(QStringLiteral("\r\n")))
    if (l.contains(QStringLiteral("시작 때 보관된 카드기록: [외매회수]"))) line = l;
  EXPECT_TRUE(line.contains(QStringLiteral("요청시각 ")) && line.contains(QStringLiteral("금액 700 거래처 1002")))
      << line.toStdString();
  for (const QString &empty : {QStringLiteral("승인번호"), QStringLiteral("카드 "), QStringLiteral("카드사")})
    EXPECT_FALSE(line.contains(empty)) << line.toStdString();

  Ring();  // 900
  {
    dialogs::Script s;
    PayByF3(s);
    EXPECT_TRUE(s.Texts().isEmpty()) << "no offer, no question: " << s.Texts().join(" | ").toStdString();
  }
  EXPECT_EQ(giCashSaved, 1);
  EXPECT_EQ(Requests("D1").size(), 2) << "the sale is charged for itself";
  EXPECT_EQ(Chits("40000017"), std::make_pair(0, 0));

  {
    dialogs::Script s;
    s.No();   // the partner's approval offered: not taken
    s.No();   // the new charge asked first: not sent
    s.Yes();  // F2 again: the approval taken
    chargeIn(s, "00", [](QWidget &) {});
    Collect(s, [](frmOiReturn &f) {
      Press(&f, Qt::Key_F2);
      EXPECT_TRUE(f.isVisible());
      Press(&f, Qt::Key_F2);
    });
    const QStringList texts = s.Texts();
    ASSERT_EQ(texts.size(), 3) << texts.join(" | ").toStdString();
    for (int i : {0, 2})
      EXPECT_TRUE(texts[i].contains("40000017") && texts[i].contains(QStringLiteral("이 외매회수의 카드 결제로")))
          << texts[i].toStdString();
    const QStringList question = asked(s);
    ASSERT_EQ(question.size(), 1);
    EXPECT_TRUE(question[0].contains(QStringLiteral("전표 없이 보관된 카드승인")) && question[0].contains("40000017"))
        << question[0].toStdString();
  }
  EXPECT_EQ(Requests("D1").size(), 2) << "never charged again";
  EXPECT_EQ(Chits("40000017", "PctSss2 = 9 AND PctCard = 700 AND PctTrsKey = 1002 AND PctCDComNo = '0026' AND "
                              "PctCardNo = '941012******1234'"),
            std::make_pair(1, 1));
  EXPECT_EQ(Chits("40000017"), std::make_pair(1, 1));
  EXPECT_EQ(KeptFiles(), 0);
}

// The collection closed over its approval takes it along: a return paid by F3 (F12) finds no
// approval to cancel, and a sale paid by card is charged for itself without being offered it.
TEST_P(CollectCardTest, AnApprovalNeverLeavesTheCollectionScreen) {
  {
    dialogs::Script s;
    ChargeIn(s, "20000");
    s.No();  // Esc's box: kept
    Collect(s, [](frmOiReturn &f) {
      FailMainCommit();
      Press(&f, Qt::Key_F2);
      orv::chit::SetPairStepHook({});
      Press(&f, Qt::Key_Escape);
    });
  }
  ASSERT_EQ(KeptFiles(), 1);
  EXPECT_TRUE(gtCardRet.CmitNo.isEmpty());

  Press(main_, Qt::Key_F12);
  Type("8801043014809");
  Press(main_, Qt::Key_Return);  // -900
  {
    dialogs::Script s;
    s.OnForm("frmDisCard", [](QWidget &w) {
      ADD_FAILURE() << "신용카드 취소 came up with "
                    << static_cast<frmDisCard &>(w).txtiNo->text().toStdString();
      static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmCash", [](QWidget &w) {
      QApplication::processEvents();
      Press(&w, Qt::Key_F3);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    Press(main_, Qt::Key_Return);
  }
  EXPECT_TRUE(Requests("D4").isEmpty());
  Press(main_, Qt::Key_F12);
  Press(main_, Qt::Key_F10);  // the return line off
  ASSERT_EQ(main_->vaSpread1->CellValue(1, ColGdsKey).trimmed(), "");

  Type("8801043014809");
  Press(main_, Qt::Key_Return);  // 900
  {
    dialogs::Script s;
    PayByF3(s);
    EXPECT_TRUE(s.Texts().isEmpty()) << "no offer of the collection's approval: "
                                     << s.Texts().join(" | ").toStdString();
  }
  EXPECT_EQ(giCashSaved, 1);
  EXPECT_EQ(Requests("D1").size(), 2) << "the sale is charged for itself";
  EXPECT_EQ(Chits("40000002", "PctCard = 900 AND PctSss2 <> 9"), std::make_pair(1, 1));
  EXPECT_EQ(Chits("40000001"), std::make_pair(0, 0));
  EXPECT_EQ(KeptFiles(), 1);
}

// Killed after the failure: the next start names the collection's approval; offline it pays no
// sale; back online the partner's collection books it once, with the cashier's yes.
TEST_P(CollectCardTest, AnApprovalOutlivesARestartAndIsBookedOnceWithTheCashiersYes) {
  {
    dialogs::Script s;
    ChargeIn(s, "20000");
    Collect(s, [](frmOiReturn &f) {
      FailMainCommit();
      Press(&f, Qt::Key_F2);
      orv::chit::SetPairStepHook({});
      f.hide();  // killed with the screen open: nothing of its closing runs
    });
  }
  Crash();
  for (const bool offline : {true, false}) {
    SCOPED_TRACE(offline ? "offline" : "online");
    ASSERT_NO_FATAL_FAILURE(ReadKeptAtStart(
        [&] { Start(offline, true); },
        {QStringLiteral("[외매회수]"), QStringLiteral("40000001"), QStringLiteral("20,000")}));
    if (!offline) break;
    // A sale offline is charged for itself; the collection's approval is offered nowhere.
    dialogs::Script sale;
    Type("8801043014809");
    Press(main_, Qt::Key_Return);
    PayByF3(sale);
    EXPECT_TRUE(sale.Texts().isEmpty()) << sale.Texts().join(" | ").toStdString();
    EXPECT_EQ(giCashSaved, 1);
    EXPECT_EQ(Requests("D1").size(), 2);
    Crash();
  }
  ASSERT_EQ(KeptFiles(), 1);
  dialogs::Script s;
  NoCardForm(s);
  s.Yes();  // the carried approval taken for this collection
  Collect(s, [](frmOiReturn &f) {
    EXPECT_EQ(f.txtOiIpCard->text(), "0") << "carried over a restart, it waits for the cashier's yes";
    Press(&f, Qt::Key_F2);
  });
  ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
  EXPECT_TRUE(s.Texts()[0].contains("40000001")) << s.Texts()[0].toStdString();
  EXPECT_EQ(Requests("D1").size(), 2) << "no second charge";
  ExpectBookedOnce("40000001");
  EXPECT_EQ(KeptFiles(), 0);
  EXPECT_FALSE(orv::checkout::HasKeptApproval());
}

// The server ends the checkout's connection right after the approval: the box says in words
// that the server cannot be reached and that the card was charged, with the approval; the
// next start names it, and the partner's collection books it once with the cashier's yes.
TEST_P(CollectCardTest, ASaveCutFromTheServerSaysSoAndTheNextStartBooksItOnce) {
  if (!GetParam()) GTEST_SKIP() << "a server to cut";
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);  // the switch to offline work that follows has boxes of its own
    s.No();                  // Esc's box: kept
    ChargeIn(s, "20000", [this] {
      orv::db::Connection admin;
      admin.Open(orvtest::PgServerText());
      admin.OpenRecordset("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = " +
                          orv::db::SqlText(orv::db::ParseConnectionText(pg_).database));
    });
    Collect(s, [&](frmOiReturn &f) {
      Press(&f, Qt::Key_F2);
      const auto box = std::find_if(s.Log().cbegin(), s.Log().cend(), [](const dialogs::Shown &b) {
        return b.kind == dialogs::Kind::MessageBox;
      });
      ASSERT_NE(box, s.Log().cend());
      EXPECT_EQ(box->title, QStringLiteral("저장실패"));
      for (const QString &part : {QStringLiteral("데이터베이스 서버에 연결할 수 없습니다"),
                                  QStringLiteral("카드는 승인되었습니다"), QStringLiteral("40000001"),
                                  QStringLiteral("20,000")})
        EXPECT_TRUE(box->text.contains(part)) << part.toStdString() << " in " << box->text.toStdString();
      for (const char *raw : {"FATAL", "terminating", "[", "오류번호"})
        EXPECT_FALSE(box->text.contains(QLatin1String(raw))) << box->text.toStdString();
      EXPECT_TRUE(LogText().contains("terminating connection")) << LogText().toStdString();
      Press(&f, Qt::Key_Escape);
    });
  }
  EXPECT_EQ(Requests("D1").size(), 1);
  ASSERT_EQ(KeptFiles(), 1);
  EXPECT_EQ(goDbPos.OpenRecordset("SELECT PctChtNo FROM PanChitT" + Month() + " WHERE PctCmitNo = '40000001'")
                .RecordCount(),
            0);

  Crash();
  ASSERT_NO_FATAL_FAILURE(ReadKeptAtStart([this] { Start(false, true); }, {"40000001"}));
  dialogs::Script s;
  NoCardForm(s);
  s.Yes();
  Collect(s, [](frmOiReturn &f) { Press(&f, Qt::Key_F2); });
  EXPECT_EQ(Requests("D1").size(), 1) << "no second charge";
  ExpectBookedOnce("40000001");
  EXPECT_EQ(KeptFiles(), 0);
}

// A partner's refund in doubt the network never made (its request cut off before it went out),
// and F4 made again refunded now: the refund's record is written over the doubt, so a kill
// before the collection is saved leaves the refund alone, which the partner's collection opened
// again books once as minus 20,000 without a second cancellation.
TEST_P(CollectCardTest, AnF4RefundTakesThePlaceOfThePartnersDoubt) {
  {
    dialogs::Script s;
    ChargeIn(s, "20000");
    Collect(s, [](frmOiReturn &f) { Press(&f, Qt::Key_F2); });
  }
  const QString approval = "40000001";
  ASSERT_EQ(Chits(approval), std::make_pair(1, 1));
  const QString date = CmitDate(approval);
  orv::chit::CardRequestFor of;
  of.place = orv::chit::CardPlace::Collection;
  of.owner = "1002";
  of.refund = true;
  const QString id =
      orv::chit::BeginCardRequest(true, orv::Currency::Won(-20000), {}, approval, date, of);
  ASSERT_FALSE(id.isEmpty());
  orv::chit::EndCardRequest(id, true);
  QMap<QString, QByteArray> atForm;
  {
    dialogs::Script s;
    s.OnForm("frmDisCard", [&](QWidget &w) {
      auto &f = static_cast<frmDisCard &>(w);
      TypeAndSend(f, "20000", approval, date);
      atForm = KeptNow();
      if (f.isVisible()) static_cast<QDialog &>(f).reject();
    });
    Collect(s, [](frmOiReturn &f) {
      // Killed in the save: the collection is not saved.
      FailMainCommit();
      Press(&f, Qt::Key_F4);
      orv::chit::SetPairStepHook({});
      f.reject();
    });
  }
  ASSERT_EQ(Requests("D4").size(), 1);
  ASSERT_EQ(atForm.size(), 1) << "one record of the refund";
  EXPECT_TRUE(atForm.first().contains("\"refund\"")) << atForm.first().toStdString();
  EXPECT_EQ(atForm.firstKey(), id + ".json") << "written over the doubt";
  Crash();
  ASSERT_NO_FATAL_FAILURE(PutKeptBack(atForm));
  {
    dialogs::Script s;
    QStringList named;
    AnswerKeptForm(s, &named);
    ASSERT_NO_FATAL_FAILURE(Start(false, true));
    ASSERT_EQ(named.size(), 1);
    EXPECT_FALSE(named[0].contains(QStringLiteral("환불 여부를 알 수 없습니다"))) << named[0].toStdString();
  }
  {
    dialogs::Script s;
    s.OnForm("frmDisCard", [](QWidget &w) {
      ADD_FAILURE() << "신용카드 취소 opened again";
      static_cast<QDialog &>(w).reject();
    });
    s.Yes();  // the partner's kept refund, booked
    Collect(s, [](frmOiReturn &f) { Press(&f, Qt::Key_F4); });
  }
  EXPECT_EQ(Requests("D4").size(), 1) << "no second cancellation";
  EXPECT_EQ(Chits(approval, "PctCard = -20000") , std::make_pair(0, 0));
  EXPECT_EQ(KeptFiles(), 0);
  const QString yymm = Month();
  EXPECT_EQ(goDbMain.OpenRecordset("SELECT PctChtNo FROM PanChit" + yymm +
                                   " WHERE PctSss2 = 9 AND PctCard = -20000 AND PctTrsKey = 1002")
                .RecordCount(),
            1);
  EXPECT_EQ(goDbPos.OpenRecordset("SELECT PctChtNo FROM PanChitT" + yymm +
                                  " WHERE PctSss2 = 9 AND PctCard = -20000 AND PctTrsKey = 1002")
                .RecordCount(),
            1);
}

// F4 with an approval the partner's collection does not hold typed into "신용카드 취소": a sale's
// chit (also typed with the day before: the network finds it by its number), or card money kept
// for a sale. The box names what holds it, nothing goes to the network, the form stays for
// another approval, and no collection is saved.
TEST_P(CollectCardTest, F4RefusesAnApprovalHeldOutsideThePartnersCollection) {
  enum class Holder { SaleChit, SaleChitDayBefore, KeptForASale };
  for (const Holder holder : {Holder::SaleChit, Holder::SaleChitDayBefore, Holder::KeptForASale}) {
    SCOPED_TRACE(holder == Holder::SaleChit            ? "a sale's chit"
                 : holder == Holder::SaleChitDayBefore ? "a sale's chit, the day before typed"
                                                       : "kept for a sale");
    CardChitSold sold;
    QString named;
    if (holder != Holder::KeptForASale) {
      ASSERT_NO_FATAL_FAILURE(SellTwoByCard({}, &sold));
      named = QStringLiteral("전표번호 ") + sold.no;
      if (holder == Holder::SaleChitDayBefore)
        sold.date = QDate::fromString("20" + sold.date, "yyyyMMdd").addDays(-1).toString("yyMMdd");
    } else {
      orv::chit::CardMoneyRec kept;
      kept.card.CmitNo = "40000077";
      kept.card.CmitDate = orv::clock::Now().toString("yyMMdd");
      kept.card.Gum = orv::Currency::Won(900);
      kept.wrkDate = orv::clock::Now().toString("yyyyMMdd");
      ASSERT_EQ(orv::chit::WriteCardMoney(kept), QString());
      sold = {{}, kept.card.CmitNo, kept.card.CmitDate, 900};
      named = QStringLiteral("보관된 카드기록");
    }
    const qsizetype requests = agent_->Requests().size();
    dialogs::Script s;
    bool stayed = false;
    s.OnForm("frmDisCard", [&](QWidget &w) {
      auto &f = static_cast<frmDisCard &>(w);
      TypeAndSend(f, QString::number(sold.card), sold.approval, sold.date);
      stayed = f.isVisible() && QApplication::focusWidget() == f.txtiNo;
      if (f.isVisible()) static_cast<QDialog &>(f).reject();
    });
    Collect(s, [](frmOiReturn &f) {
      Press(&f, Qt::Key_F4);
      Press(&f, Qt::Key_Escape);
    });
    EXPECT_TRUE(stayed) << "the form stays at the approval number";
    ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
    for (const QString &part : {sold.approval, named, QStringLiteral("외매회수에서는 취소할 수 없습니다")})
      EXPECT_TRUE(s.Texts()[0].contains(part)) << part.toStdString() << " in " << s.Texts()[0].toStdString();
    EXPECT_EQ(agent_->Requests().size(), requests) << "nothing sent";
    EXPECT_EQ(Chits(sold.approval, "PctCard < 0"), std::make_pair(0, 0));
    EXPECT_EQ(Chits(sold.approval, "PctSss2 = 9"), std::make_pair(0, 0));
  }
}

// 5000 with the sale's partner the walk-in 88000: the partner lookup left with Esc, with Enter on
// its empty first row, or with 일반소매 (88000) itself taken, opens no collection and says
// nothing; the sale screen keeps 88000 and no collection is saved on either database. A partner
// taken there (중앙식당) still opens its collection, whose cash is booked to it.
TEST_P(CollectCardTest, WithoutAPartnerTakenNoCollectionOpens) {
  const auto collections = [](const QString &where) {
    const QString cond = " WHERE PctSss2 = 9 AND " + where;
    return std::make_pair(goDbMain.OpenRecordset("SELECT PctChtNo FROM PanChit" + Month() + cond).RecordCount(),
                          goDbPos.OpenRecordset("SELECT PctChtNo FROM PanChitT" + Month() + cond).RecordCount());
  };
  const auto before = collections("1=1");
  enum class Lookup { Esc, EmptyRow, WalkIn };
  for (const Lookup how : {Lookup::Esc, Lookup::EmptyRow, Lookup::WalkIn}) {
    SCOPED_TRACE(how == Lookup::Esc ? "Esc" : how == Lookup::EmptyRow ? "the empty row" : "일반소매 taken");
    dialogs::Script s;
    bool looked = false;
    s.OnForm("frmTrsHelp", [how, &looked](QWidget &w) {
      looked = true;
      auto &t = static_cast<frmTrsHelp &>(w);
      ASSERT_TRUE(QTest::qWaitFor([&t] { return t.vaSpread1->MaxRows() > 1; }, 10000));
      if (how == Lookup::WalkIn) {
        bool listed = false;
        for (int r = 1; r <= t.vaSpread1->MaxRows(); ++r)
          if (t.vaSpread1->CellValue(r, 2) == QStringLiteral("일반소매")) {
            t.vaSpread1->SetActiveCell(1, r);
            listed = true;
          }
        EXPECT_TRUE(listed);
      }
      QTest::keyClick(t.vaSpread1->view(), how == Lookup::Esc ? Qt::Key_Escape : Qt::Key_Return);
      EXPECT_FALSE(t.isVisible());
      if (t.isVisible()) static_cast<QDialog &>(t).reject();
    });
    s.OnForm("frmOiReturn", [](QWidget &w) {
      ADD_FAILURE() << "외매회수 opened for 88000";
      static_cast<QDialog &>(w).reject();
    });
    ASSERT_EQ(main_->txtTrsNo->text(), QStringLiteral("88000"));
    QApplication::setActiveWindow(main_);  // the lookup's window gone (no window manager here)
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    Type("5000");
    Press(main_, Qt::Key_Return);
    EXPECT_TRUE(looked) << "the partner lookup comes first";
    EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(main_->txtTrsNo->text(), QStringLiteral("88000"));
    EXPECT_EQ(collections("1=1"), before);
    EXPECT_EQ(main_->vaSpread1->CellValue(1, ColCode), QString()) << "the code is cleared";
  }
  {
    dialogs::Script s;
    Collect(s, [](frmOiReturn &f) {
      QTest::keyClicks(f.txtOiIpgum, "5000");
      QTest::keyClick(f.txtOiIpgum, Qt::Key_Return);
    });
    EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
  }
  EXPECT_EQ(collections("PctMoney = 5000 AND PctTrsKey = 1002"), std::make_pair(1, 1));
  EXPECT_EQ(collections("PctTrsKey = 88000"), std::make_pair(0, 0));
  EXPECT_EQ(main_->txtTrsNo->text(), QStringLiteral("88000"));
}

// Offline 5000 says that a collection needs the main database, and opens nothing.
TEST_P(CollectCardTest, OfflineTheCollectionKeySaysItNeedsTheMainDatabase) {
  Crash();
  ASSERT_NO_FATAL_FAILURE(Start(true));
  dialogs::Script s;
  for (const char *form : {"frmTrsHelp", "frmOiReturn"})
    s.OnForm(form, [form](QWidget &w) {
      ADD_FAILURE() << form << " opened offline";
      static_cast<QDialog &>(w).reject();
    });
  Type("5000");
  Press(main_, Qt::Key_Return);
  ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
  EXPECT_TRUE(s.Texts()[0].contains(QStringLiteral("외매회수는 메인 데이타베이스에 연결되어 있어야 합니다")))
      << s.Texts()[0].toStdString();
  EXPECT_EQ(s.Log().last().title, QStringLiteral("외매회수"));
}

INSTANTIATE_TEST_SUITE_P(Engines, CollectCardTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "PostgreSQL" : "SQLite"; });

}  // namespace
