#pragma once
// The sale screen after a demo login, in a data folder of the test's own.
#include <QTableWidget>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

#include "core/globals.h"
#include "core/pos_settings.h"
#include "core/state.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/datafolder.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/settings_store.h"
#include "sale/frmMain.h"
#include "sale/sale_globals.h"
#include "startup/demo_shop.h"
#include "startup/frmLog.h"
#include "startup/instance_guard.h"
#include "customer/pos_server.h"
#include "platform/grid.h"
#include "test_support.h"
#include "van/frmCardCancel.h"

namespace saletest {

inline QString ShopFile() { return QStringLiteral(ORVPOS_SOURCE_DATA) + "/demo/shop.txt"; }

// The text of a cell of the sale screen's grid.
inline QString Cell(frmMain &m, int row, int col) { return m.vaSpread1->CellValue(row, col); }

// A chit's number follows the time of day (after midnight the shop's own chits hold larger
// ones): the chit a save adds is the one its query did not list before, not the largest. Only
// today's rows count (sql selects PctDate): a chit of another day, the demo's of the 1st among
// them, may carry the number a sale takes now.
inline bool OfToday(const orv::db::Recordset &rs) {
  return rs.Field("PctDate").toString().trimmed() == orv::clock::Now().toString("yyyyMMdd");
}
inline QSet<int> ChitNumbers(orv::db::Connection &c, const QString &sql) {
  QSet<int> out;
  for (orv::db::Recordset rs = c.OpenRecordset(sql); !rs.Eof(); rs.MoveNext())
    if (OfToday(rs)) out << rs.Field("PctChtNo").toInt();
  return out;
}
// sql's first row of today whose PctChtNo is not among before; at its end when the save added none.
inline orv::db::Recordset NewChitRow(orv::db::Connection &c, const QString &sql, const QSet<int> &before) {
  orv::db::Recordset rs = c.OpenRecordset(sql);
  while (!rs.Eof() && (!OfToday(rs) || before.contains(rs.Field("PctChtNo").toInt()))) rs.MoveNext();
  return rs;
}

inline void ResetAll() {
  orv::state::ResetProgramState();
  orv::state::ResetSaleGlobals();
  orv::state::ResetPosServerSettings();
}

class SaleScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = orvtest::MakeTempDir();
    savedRoot_ = orv::datafolder::Root();
    orv::datafolder::SetRoot(dir_->path());
    orv::settings_store::SetFilePath(dir_->filePath("OrvZerdo.ini"));
    ResetAll();
    QString error;
    ASSERT_TRUE(orv::demo::InitDemo(ShopFile(), &error)) << error.toStdString();
    // No scanner port unless a test sets one: screens loaded side by side would fight
    // over the machine's COM1.
    orv::settings_store::SaveSetting("gsSetScan", "");
    ResetAll();
  }
  void TearDown() override {
    delete main_;
    main_ = nullptr;
    ResetAll();
    orv::instance::ReleaseSingleInstance();
    orv::settings_store::SetFilePath({});
    orv::datafolder::SetRoot(savedRoot_);
    orv::clock::Reset();
  }

  // Logs the demo cashier in; the login shows the sale screen. Its boxes and those of the
  // screen's first activation go to a script of its own, or with callerScript to the
  // script the caller installed.
  void Login(bool offline = false, bool callerScript = false) {
    std::optional<orv::dialogs::Script> s;
    if (!callerScript) s.emplace().ExpectAllUsed(false);
    frmLog f;
    f.Form_Load();
    // Offline the shop's rows come from the POS database, which the demo filled.
    if (offline) f.optOffline->setChecked(true);
    f.txtID->setText("1");
    f.txtPwd->setText("1234");
    f.cmdOk_Click();
    main_ = qobject_cast<frmMain *>(f.TakeMainWindow());
    ASSERT_NE(main_, nullptr);
    QApplication::processEvents();
  }

  // The sale screen on the screen and active, the keyboard in row 1's code cell.
  void ShowAtTheCodeCell() {
    main_->show();
    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_));
    main_->vaSpread1->setFocus();
    main_->vaSpread1->SetActiveCell(ColCode, 1);
  }

  // Event rows of one kind in this month's table.
  int EventRows(orv::db::Connection &c, int kind, QString *text1 = nullptr) {
    const QDate d = orv::clock::Now().date();
    const QString t =
        QString("PosLogs%1").arg((d.year() % 100) * 100 + d.month(), 4, 10, QChar('0'));
    orv::db::Recordset rs = c.OpenRecordset("SELECT PlgText1 FROM " + t +
                                            " WHERE PlgSel = " + QString::number(kind));
    if (text1 && rs.RecordCount() > 0) {
      rs.MoveLast();
      *text1 = rs.Field("PlgText1").toString();
    }
    return rs.RecordCount();
  }
  int EventRows(int kind, QString *text1 = nullptr) { return EventRows(goDbMain, kind, text1); }

  // The program killed: what memory held is gone, the data folder and the databases stay.
  void Crash() {
    delete main_;
    main_ = nullptr;
    ResetAll();
    orv::instance::ReleaseSingleInstance();
  }
  // A key to the control with the focus, in the window given when none has it.
  static void Press(QWidget *window, Qt::Key key) {
    QWidget *to = QApplication::focusWidget();
    if (!to || (window && to->window() != window)) to = window;
    QTest::keyClick(to, key);
    QApplication::processEvents();
  }
  static void Type(const QString &text) {
    for (QChar ch : text) QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
  }
  // What the day's logs of the data folder hold.
  QString LogText() const {
    QString text;
    QDirIterator it(dir_->path(), {"Log*.txt"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile f(it.next());
      if (f.open(QIODevice::ReadOnly)) text += orv::codepage::Decode(f.readAll());
    }
    return text;
  }

  // 8000 and Enter typed at the code cell (the screen shown there first): the card log list's rows, each row's columns 1 to 7
  // joined by '|', the list then closed with Esc, the
  // keyboard back in the code cell.
  QStringList CardLogListed() {
    ShowAtTheCodeCell();
    QStringList rows;
    orv::dialogs::Script s;
    s.ExpectAllUsed(false);
    s.OnForm("frmCardCancel", [&rows](QWidget &w) {
      auto &f = static_cast<frmCardCancel &>(w);
      // An approval's date and number are read off this list: a cell is never cut.
      QTableWidget &table = *f.vaSpread1->table();
      for (int r = 1; r <= f.vaSpread1->MaxRows(); ++r) {
        QStringList cells;
        for (int c = 1; c <= 7; ++c) {
          cells << f.vaSpread1->CellValue(r, c);
          if (!table.isColumnHidden(c - 1)) {
            EXPECT_GE(table.columnWidth(c - 1), orv::CellTextWidth(table, cells.last()))
                << "cut in column " << c << ": " << cells.last().toStdString();
          }
        }
        rows << cells.join('|');
      }
      QTest::keyClick(&w, Qt::Key_Escape);
    });
    Type(QStringLiteral("8000"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    ShowAtTheCodeCell();
    return rows;
  }

  std::unique_ptr<QTemporaryDir> dir_;
  QString savedRoot_;
  frmMain *main_ = nullptr;
};

}  // namespace saletest
