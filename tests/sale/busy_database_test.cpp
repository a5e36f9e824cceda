// The sale screen offline while another program holds pos.db for writing, as the cashier
// meets it: a code entered is refused in words and the grid and the total stay together;
// once the database is free the same code rings up and the sale is paid.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <sqlite3.h>

#include "checkout/frmCash.h"
#include "checkout/frmPrintOnOff.h"
#include "core/text_format.h"
#include "core/values.h"
#include "platform/codepage.h"
#include "platform/grid.h"
#include "sale_screen_fixture.h"

using saletest::SaleScreenTest;
namespace dialogs = orv::dialogs;

namespace {

class BusyPosDatabase : public SaleScreenTest {
 protected:
  void TearDown() override {
    Release();
    SaleScreenTest::TearDown();
  }
  // Another program's write transaction on the POS database.
  void Hold() {
    const QString file =
        QDir(dir_->path()).filePath(orv::db::ParseConnectionText(goDbPos.Text()).database);
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &other_), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  void Release() {
    if (!other_) return;
    sqlite3_exec(other_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other_);
    other_ = nullptr;
  }
  // A code typed into the focused code cell and Enter, as the keyboard gives them.
  static void Enter(const QString &code) {
    for (QChar ch : code) QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
  }
  int Lines() const {
    int n = 0;
    for (int r = 1; r <= kSaleLines; ++r)
      if (!NzCur(main_->vaSpread1->CellValue(r, ColGdsKey).trimmed()).IsZero()) ++n;
    return n;
  }
  // The grid's amounts and the total label agree; the total.
  orv::Currency Total() const {
    orv::Currency sum;
    for (int r = 1; r <= kSaleLines; ++r) sum = CurAdd(sum, ValCur(main_->vaSpread1->CellValue(r, ColAmt)), 1);
    EXPECT_EQ(ValCur(main_->lblHabGum->text()), sum) << main_->lblHabGum->text().toStdString();
    return sum;
  }

  sqlite3 *other_ = nullptr;
};

TEST_F(BusyPosDatabase, ACodeEnteredWhileThePosDatabaseIsHeldIsRefusedInWords) {
  Login(true);
  ASSERT_EQ(giOnLine, 2);
  giSetLog = 1;
  ShowAtTheCodeCell();
  goDbPos.Execute("PRAGMA busy_timeout = 300");  // the wait before "locked", short
  Enter("8801043014809");
  ASSERT_EQ(Lines(), 1);
  const orv::Currency one = Total();
  ASSERT_FALSE(one.IsZero());
  const int events = EventRows(1);

  ASSERT_NO_FATAL_FAILURE(Hold());
  {
    dialogs::Script s;
    Enter("8801094013007");
    ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(s.Texts()[0], QStringLiteral(
                                "데이타베이스가 사용중이라 상품을 추가하지 못했습니다. 잠시 후 다시 하세요."));
  }
  EXPECT_EQ(Lines(), 1);
  EXPECT_EQ(Total(), one);
  EXPECT_EQ(main_->vaSpread1->ActiveRow(), 2);
  EXPECT_TRUE(main_->vaSpread1->CellValue(2, ColCode).trimmed().isEmpty());
  EXPECT_TRUE(LogText().contains("database is locked"));

  Release();
  Enter("8801094013007");
  EXPECT_EQ(Lines(), 2);
  EXPECT_GT(Total(), one);
  EXPECT_EQ(EventRows(1), events + 1);
  // Enter on the empty code cell; on the payment screen F2, the cash typed, and 기 록.
  const QString due = Total().ToPlainText();
  dialogs::Script s;
  s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
  s.OnForm("frmCash", [&](QWidget &w) {
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QTest::keyClicks(QApplication::focusWidget(), due);
    QTest::mouseClick(static_cast<frmCash &>(w).cmdSave, Qt::LeftButton);
    if (w.isVisible()) static_cast<QDialog &>(w).reject();
  });
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
}

}  // namespace
