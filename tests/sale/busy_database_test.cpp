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
                                "상품을 추가하지 못했습니다: 다른 작업이 데이터베이스를 쓰고 있습니다. 잠시 후 다시 하세요."));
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

// F10 takes off the line above the code cell; the total follows the grid down to an empty
// sale.
TEST_F(BusyPosDatabase, F10TakesTheLinesOffAndTheTotalFollowsTheGrid) {
  for (const bool offline : {true, false}) {
    SCOPED_TRACE(offline ? "offline" : "online");
    Login(offline);
    ShowAtTheCodeCell();
    Enter("8801043014809");
    const orv::Currency first = Total();
    Enter("8801094013007");
    ASSERT_EQ(Lines(), 2);
    ASSERT_GT(Total(), first);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    QApplication::processEvents();
    EXPECT_EQ(Lines(), 1);
    EXPECT_EQ(Total(), first);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    QApplication::processEvents();
    EXPECT_EQ(Lines(), 0);
    EXPECT_EQ(Total(), orv::Currency());
    EXPECT_EQ(main_->lblHabGum->text(), "0");
    EXPECT_EQ(main_->Label7->text(), QStringLiteral("합계"));
    Crash();
  }
}

// Another program holding both databases, main and POS, for itself (the switch to offline
// included): the payment screen, 7777 and the switch each stop in one titled box in words,
// never the bare error number, and the sale stays on the screen.
class LockedDatabases : public SaleScreenTest {
 protected:
  void TearDown() override {
    Release();
    SaleScreenTest::TearDown();
  }
  void Hold(orv::db::Connection &c) {
    const QString file = QDir(dir_->path()).filePath(orv::db::ParseConnectionText(c.Text()).database);
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &other), SQLITE_OK);
    others_ << other;
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  void Release() {
    for (sqlite3 *o : others_) {
      sqlite3_exec(o, "ROLLBACK", nullptr, nullptr, nullptr);
      sqlite3_close(o);
    }
    others_.clear();
  }
  // Typed into the code cell and Enter, to whatever has the keys in the sale screen.
  void Enter(const QString &code) {
    for (QChar ch : code) Press(main_, Qt::Key(ch.toLatin1()));
    Press(main_, Qt::Key_Return);
  }
  QList<sqlite3 *> others_;
};

TEST_F(LockedDatabases, ThePaymentScreenAnd7777SwitchOfflineWithABoxInWords) {
  const struct {
    const char *name;
    bool sale;       // a line rung before the databases are held
    QString code;    // typed into the empty code cell before Enter
    const char *form;
  } cases[] = {
      {"the payment screen", true, {}, "frmCash"},
      {"7777", false, "7777", "frmMoneyChk"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Login(false);
    ASSERT_EQ(giOnLine, 1);
    giSetLog = 1;
    ShowAtTheCodeCell();
    goDbPos.Execute("PRAGMA busy_timeout = 300");
    goDbMain.Execute("PRAGMA busy_timeout = 300");
    if (c.sale) Enter("8801043014809");
    ASSERT_NO_FATAL_FAILURE(Hold(goDbMain));
    ASSERT_NO_FATAL_FAILURE(Hold(goDbPos));
    bool opened = false;
    {
      dialogs::Script s;
      s.OnForm(c.form, [&](QWidget &w) {
        opened = true;
        static_cast<QDialog &>(w).reject();
      });
      Enter(c.code);
      QStringList boxes;
      for (const auto &b : s.Log())
        if (b.kind == dialogs::Kind::MessageBox) boxes << b.title + ": " + b.text;
      EXPECT_EQ(boxes, (QStringList{
                           QStringLiteral("통신오류: 오프라인으로 전환합니다 !"),
                           QStringLiteral("오프라인 전환: 오프라인으로 전환했습니다.\r\n이번 달 판매 표를 "
                                          "준비하지 못했습니다: 다른 작업이 데이터베이스를 쓰고 있습니다. "
                                          "잠시 후 다시 하세요.")}));
    }
    EXPECT_TRUE(opened) << "the work goes on offline";
    EXPECT_EQ(giOnLine, 2);
    EXPECT_TRUE(LogText().contains("오프라인 전환: 오류번호 : 5 오류내용 : database is locked"));
    Release();
    Crash();
  }
}

// A key whose work meets a database held by another program says so in words, under a
// title; the sale stays as it was.
TEST_F(LockedDatabases, AKeyThatMeetsAHeldDatabaseSaysSoInWords) {
  Login(true);
  ShowAtTheCodeCell();
  giSetLog = 1;
  goDbPos.Execute("PRAGMA busy_timeout = 300");
  Enter("8801043014809");
  const QString total = main_->lblHabGum->text();
  ASSERT_NO_FATAL_FAILURE(Hold(goDbPos));
  dialogs::Script s;
  main_->vaSpread1->setFocus();
  Press(main_, Qt::Key_F10);  // the line's event row cannot be written
  ASSERT_EQ(s.Log().size(), 1) << s.Texts().join(" | ").toStdString();
  EXPECT_EQ(s.Log()[0].title, QStringLiteral("판매 입력"));
  EXPECT_EQ(s.Log()[0].text, QStringLiteral("입력을 처리하지 못했습니다: 다른 작업이 데이터베이스를 쓰고 "
                                            "있습니다. 잠시 후 다시 하세요."));
  EXPECT_EQ(main_->lblHabGum->text(), total);
}

}  // namespace
