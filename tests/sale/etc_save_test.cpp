// A hold (PgDn) and a delivery-chit save (4444) keep their chit and its event row together,
// online and offline, on both engines: a save that fails at a commit leaves neither.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>
#include <stdexcept>

#include "../chit/chit_fixture.h"
#include "checkout/frmCash.h"
#include "chit/etc_chits.h"
#include "chit/pair_commit.h"
#include "core/helpers.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/keys.h"
#include "sale/frmMain.h"
#include "sale/sale_globals.h"

using chittest::ChitFixture;
using orv::dialogs::Script;

namespace {

struct Kind {
  const char *name;
  bool held;
  const char *chitTable;
  int eventKind;  // the event row the save writes
};
const Kind kKinds[] = {{"hold", true, "WatChitT", 4}, {"delivery", false, "BdlChit", 301}};

class EtcSaveTest : public ChitFixture {
 protected:
  void SetUp() override {
    ChitFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    main_ = std::make_unique<frmMain>();
  }
  void TearDown() override {
    orv::chit::SetPairStepHook({});
    main_.reset();
    orv::state::ResetSaleGlobals();
    ChitFixture::TearDown();
  }
  void PutLine() {
    orv::Grid *g = main_->vaSpread1;
    SetCellText(g, 1, ColCode, "8800000000011");
    SetCellText(g, 1, ColGdsKey, "1");
    SetCellText(g, 1, ColQty, "2");
    SetCellText(g, 1, ColPrice, "1500");
    SetCellText(g, 1, ColAmt, "3000");
  }
  // Holds with PgDn's handling, or saves with the code 4444 typed on line 2.
  void Save(const Kind &k) {
    if (k.held) {
      main_->HoldOrRecallWatChit();
    } else {
      SetCellText(main_->vaSpread1, 2, ColCode, "4444");
      main_->EnterSpecialCode(2, "4444");
    }
  }
  int Rows(orv::db::Connection &c, const QString &table, const QString &where = {}) {
    return c.OpenRecordset("Select * From " + table + (where.isEmpty() ? "" : " Where " + where))
        .RecordCount();
  }
  // The box's first words when the save failed: the database refused it, or the program
  // failed by its own error, which the database is not blamed for.
  static QString Words(const Kind &k, bool database = true) {
    return QString::fromUtf8(k.held ? "보류를" : "배달전표를") +
           (database ? QStringLiteral(" 저장하지 못했습니다: 데이터베이스에 기록할 수 없습니다.")
                     : QStringLiteral(" 저장하지 못했습니다: 프로그램 오류입니다. 데이터베이스의 문제가 아니며, "
                                      "오류 내용은 오늘의 로그에 기록했습니다."));
  }
  int Events(const Kind &k) {
    return Rows(goDbMain, "PosLogs2403", "PlgSel=" + QString::number(k.eventKind));
  }
  std::unique_ptr<frmMain> main_;
};

TEST_P(EtcSaveTest, AFailedCommitLeavesNoEventRowAndTheRetryLogsOnce) {
  for (const Kind &k : kKinds)
    for (const char *failing : {"main-commit", "pos-commit"}) {
      SCOPED_TRACE(std::string(k.name) + " failing at " + failing);
      const int eventsBefore = Events(k);
      const int chitsBefore = Rows(goDbPos, k.chitTable);
      PutLine();
      orv::chit::SetPairStepHook([failing](const char *step) {
        if (QLatin1String(step) == QLatin1String(failing))
          throw orv::db::DbError(orv::db::kErrGeneric, "commit refused");
      });
      {
        orvtest::TempDayLog log;
        Script s;
        Save(k);
        // Said in words; the error goes to the day's log.
        ASSERT_EQ(s.Texts().size(), 1);
        EXPECT_TRUE(s.Texts()[0].startsWith(Words(k))) << s.Texts()[0].toStdString();
        EXPECT_FALSE(s.Texts()[0].contains("commit refused")) << s.Texts()[0].toStdString();
        EXPECT_EQ(log.Lines().filter("commit refused").size(), 1) << log.Lines().join('|').toStdString();
      }
      EXPECT_EQ(Events(k), eventsBefore);
      EXPECT_EQ(Rows(goDbPos, k.chitTable), chitsBefore);
      EXPECT_EQ(main_->vaSpread1->CellValue(1, ColGdsKey), "1");  // the sale stays
      EXPECT_EQ(goDbMain.TransLevel(), 0);
      EXPECT_EQ(goDbPos.TransLevel(), 0);

      orv::chit::SetPairStepHook({});
      Script s;
      if (!k.held) s.InputCancel();  // the printed copy of the goods on screen
      Save(k);
      EXPECT_EQ(s.Remaining(), 0);
      EXPECT_EQ(Events(k), eventsBefore + 1);
      EXPECT_EQ(Rows(goDbPos, k.chitTable), chitsBefore + 1);
      EXPECT_EQ(main_->vaSpread1->CellValue(1, ColGdsKey), "");
    }
}

// An error that is not the database's ends the save the same way: said in a box that does not
// blame the database, the error in the day's log, the sale on screen, nothing kept, the pointer
// and the sale screen's controls back.
TEST_P(EtcSaveTest, AnyErrorIsSaidAndGivesThePointerAndTheControlsBack) {
  for (const Kind &k : kKinds)
    for (const char *failing : {"main-commit", "pos-commit"}) {
      SCOPED_TRACE(std::string(k.name) + " failing at " + failing);
      const int eventsBefore = Events(k);
      PutLine();
      orv::chit::SetPairStepHook([failing](const char *step) {
        if (QLatin1String(step) == QLatin1String(failing)) throw std::runtime_error("no db");
      });
      {
        orvtest::TempDayLog log;
        Script s;
        EXPECT_NO_THROW(Save(k));
        ASSERT_EQ(s.Texts().size(), 1);
        EXPECT_TRUE(s.Texts()[0].startsWith(Words(k, false))) << s.Texts()[0].toStdString();
        EXPECT_FALSE(s.Texts()[0].contains("no db")) << s.Texts()[0].toStdString();
        // The box leaves its line in the day's log.
        ASSERT_EQ(log.Lines().size(), 1);
        EXPECT_TRUE(log.Lines()[0].contains("no db")) << log.Lines()[0].toStdString();
      }
      orv::chit::SetPairStepHook({});
      EXPECT_EQ(main_->vaSpread1->CellValue(1, ColGdsKey), "1");
      EXPECT_EQ(Events(k), eventsBefore);
      EXPECT_EQ(Rows(goDbPos, k.chitTable), 0);
      EXPECT_EQ(QApplication::overrideCursor(), nullptr);
      EXPECT_TRUE(main_->vaSpread1->isEnabled());
      EXPECT_EQ(goDbMain.TransLevel(), 0);
      EXPECT_EQ(goDbPos.TransLevel(), 0);
    }
}

// A POS commit that fails after the main one went through (the POS database gone):
// the event row the main commit kept is taken back out.
TEST_P(EtcSaveTest, APosDatabaseLostAtItsCommitTakesTheEventRowBack) {
  if (!online()) GTEST_SKIP() << "offline the two halves are one transaction";
  const QString posText = posText_;
  PutLine();
  orv::chit::SetPairStepHook([](const char *step) {
    if (QLatin1String(step) == QLatin1String("pos-commit")) goDbPos.Close();
  });
  {
    Script s;
    Save(kKinds[0]);
    EXPECT_EQ(s.Texts().size(), 1);
  }
  orv::chit::SetPairStepHook({});
  goDbPos.Open(posText);
  EXPECT_EQ(Events(kKinds[0]), 0);
  EXPECT_EQ(Rows(goDbPos, "WatChitT"), 0);
  Script s;
  Save(kKinds[0]);
  EXPECT_TRUE(s.Texts().isEmpty());
  EXPECT_EQ(Events(kKinds[0]), 1);
  EXPECT_EQ(Rows(goDbPos, "WatChitT"), 1);
}

// Just past midnight into a month nobody has made yet, a hold that fails is the month's
// first event: its rollback takes the month's new tables along. The till goes on: the next
// hold, a sale's ring-up and its payment each make or find them.
TEST_P(EtcSaveTest, AFailedSaveAsTheMonthsFirstEventLeavesTheTillWorking) {
  for (const char *t : {"GdsCode", "CmsCode", "BssCode", "BsnCode", "CstCode", "TrsPris"})
    if (!orv::schema::ExistsTable(goDbMain, t)) orv::schema::CreateTable(goDbMain, t);
  goDbMain.Execute("Insert Into GdsCode(GcdKey, GcdNo, GcdName, GcdBarcode, GcdMech) "
                   "Values(1, 1, 'Noodle', '8801043014809', 1500)");
  orv::clock::SetFixed(QDateTime(QDate(2024, 4, 1), QTime(0, 0, 5)));
  PutLine();
  orv::chit::SetPairStepHook([](const char *step) {
    if (QLatin1String(step) == QLatin1String("main-commit"))
      throw orv::db::DbError(orv::db::kErrGeneric, "commit refused");
  });
  {
    Script s;
    Save(kKinds[0]);
    ASSERT_EQ(s.Texts().size(), 1);
  }
  orv::chit::SetPairStepHook({});
  ASSERT_FALSE(goDbMain.TableExists("PosLogs2404"));  // gone with the rollback

  {
    Script s;
    Save(kKinds[0]);
    EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join('|').toStdString();
  }
  EXPECT_EQ(Rows(goDbMain, "PosLogs2404", "PlgSel=4"), 1);
  EXPECT_EQ(Rows(goDbPos, "WatChitT"), 1);

  Script s;
  main_->EnterScanCode("8801043014809");
  EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join('|').toStdString();
  EXPECT_EQ(Rows(goDbMain, "PosLogs2404", "PlgSel=1"), 1);
  EXPECT_EQ(main_->lblHabGum->text(), "1,500");
  s.OnForm("frmCash", [](QWidget &w) {
    auto &f = static_cast<frmCash &>(w);
    f.txtPayGum->setText("1500");
    f.cmdSave->click();
  });
  // Enter on the next empty line checks the total and opens the payment.
  main_->vaSpread1->SetActiveCell(ColCode, 2);
  int key = orv::keys::vbKeyReturn, shift = 0;
  main_->vaSpread1_KeyDown(key, shift);
  EXPECT_EQ(giCashSaved, 1) << s.Texts().join('|').toStdString();
  EXPECT_EQ(Rows(goDbMain, "PanChit2403", "PctHab=1500"), 1);
}

INSTANTIATE_TEST_SUITE_P(Setups, EtcSaveTest, ::testing::ValuesIn(chittest::kAllSetups),
                         chittest::SetupName);

}  // namespace
