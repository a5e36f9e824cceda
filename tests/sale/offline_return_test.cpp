// A card return whose save failed, made again as its box says after the till went offline:
// Del finds the chit in the POS database's copy, and the refund kept from the first try is
// booked once. A chit the POS database does not hold is returned online only, and the box
// says so.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <sqlite3.h>

#include "card_sale_fixture.h"
#include "checkout/checkout_globals.h"
#include "chit/card_money.h"

namespace saletest {
namespace {

class OfflineReturn : public CardSaleTest {
 protected:
  void TearDown() override {
    Release();
    CardSaleTest::TearDown();
  }
  // Another program holding the database of c for itself.
  void Hold(orv::db::Connection &c) {
    const QString file = QDir(dir_->path()).filePath(orv::db::ParseConnectionText(c.Text()).database);
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    held_ << other;
  }
  void Release(int keep = 0) {
    while (held_.size() > keep) {
      sqlite3 *o = held_.takeLast();
      sqlite3_exec(o, "ROLLBACK", nullptr, nullptr, nullptr);
      sqlite3_close(o);
    }
  }
  static QString Yymm() {
    const QDate d = orv::clock::Now().date();
    return QString("%1").arg((d.year() % 100) * 100 + d.month(), 4, 10, QChar('0'));
  }
  // Del, the chit number and Enter, by the keys, to the control with the focus: whether the
  // chit was found (거래취소 waits on its button).
  bool Recall() {
    Press(main_, Qt::Key_Delete);
    if (QApplication::focusWidget() != main_->txtChtNoX) {
      ADD_FAILURE() << "Del opened no chit-number box";
      return false;
    }
    Type(chitNo_);
    Press(main_, Qt::Key_Return);
    return QApplication::focusWidget() == main_->cmdSave && main_->ChtWrite1Opt->isChecked();
  }
  // 거래취소 on the recalled chit: the return's payment screen runs its card road; "신용카드
  // 취소" is answered with F2 when it opens, and then `cancelled` runs.
  void ReturnIt(dialogs::Script &s, const std::function<void()> &cancelled = {}) {
    s.OnForm("frmDisCard", [&, cancelled](QWidget &w) {
      ++cardForms_;
      QApplication::setActiveWindow(&w);
      Press(&w, Qt::Key_F2);
      if (cancelled) cancelled();
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmMsgBox", [](QWidget &w) { static_cast<QDialog &>(w).reject(); });
    s.OnForm("frmCash", [](QWidget &w) {
      QApplication::processEvents();  // its first activation runs the card road
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    giCashSaved = 0;
    Press(main_, Qt::Key_Space);
  }
  // The return chits of the POS database: its own half and its copy.
  int PosReturnChits(const QString &table) {
    return goDbPos
        .OpenRecordset("SELECT PctChtNo FROM " + table + Yymm() + " WHERE PctCard=-13900")
        .RecordCount();
  }
  // Online, the return fails with both databases held by another program from the moment the
  // card is refunded: its one box, the screen emptied.
  QString FailTheReturn() {
    goDbMain.Execute("PRAGMA busy_timeout = 300");
    goDbPos.Execute("PRAGMA busy_timeout = 300");
    EXPECT_TRUE(Recall()) << "online the chit is found";
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ReturnIt(s, [this] {
      Hold(goDbMain);
      Hold(goDbPos);
    });
    EXPECT_EQ(giCashSaved, 0);
    EXPECT_EQ(Requests("D4").size(), 1);
    const QStringList boxes = s.Texts().filter(QStringLiteral("반품을 저장하지 못했습니다"));
    EXPECT_EQ(boxes.size(), 1) << s.Texts().join(" | ").toStdString();
    return boxes.value(0);
  }

  QString chitNo_ = "171210";  // the demo's card sale of 13,900, with its POS copy
  QList<sqlite3 *> held_;
  int cardForms_ = 0;
};

// The box says to make the return again from Del; the POS database freed, the main one still
// held, the till goes offline at the next key that asks the main database, and Del finds the
// chit there. The return made again books the kept refund: no second cancellation, one return
// chit on the POS database, nothing kept.
TEST_F(OfflineReturn, DelFindsTheChitOfflineAndTheReturnMadeAgainBooksItsRefundOnce) {
  ASSERT_NO_FATAL_FAILURE(StartSale(false));
  const QString box = FailTheReturn();
  EXPECT_TRUE(box.contains(QStringLiteral("Del, 전표번호 171210, 거래취소"))) << box.toStdString();
  EXPECT_FALSE(box.contains(QStringLiteral("메인 데이타베이스에만"))) << box.toStdString();
  ASSERT_EQ(KeptFiles(), 1) << "the refund kept";

  EXPECT_EQ(giOnLine, 2) << "the till went offline: the main database did not answer";
  Release();
  // The sale screen's work after the payment screen met the held databases too and stopped
  // in its box: the cashier takes the screen again.
  ASSERT_NO_FATAL_FAILURE(ShowAtTheCodeCell());
  {
    dialogs::Script s;
    ASSERT_TRUE(Recall()) << "offline Del finds the chit: " << s.Texts().join(" | ").toStdString();
  }
  EXPECT_EQ(main_->vaSpread1->CellValue(1, ColCode).isEmpty(), false) << "its lines on the screen";
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ReturnIt(s);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  EXPECT_EQ(cardForms_, 1) << "the card form opened for the first try only";
  EXPECT_EQ(Requests("D4").size(), 1) << "no second cancellation";
  EXPECT_EQ(PosReturnChits("PanChit"), 1);
  EXPECT_EQ(PosReturnChits("PanChitT"), 1);
  EXPECT_EQ(KeptFiles(), 0);
}

// A chit only the main database holds (another till's, say): the box says Del finds it
// online only, and how to get there.
TEST_F(OfflineReturn, AChitOnlyTheMainDatabaseHoldsIsSaidToBeReturnedOnline) {
  ASSERT_NO_FATAL_FAILURE(StartSale(false));
  for (const char *table : {"PanChitT", "PanGodsT"})
    goDbPos.Execute(QStringLiteral("DELETE FROM %1%2 WHERE ").arg(table, Yymm()) +
                    (QString(table).startsWith("PanChit") ? orvtest::ChitWhere("Pct", chitNo_, giSetPosNo)
                                                          : orvtest::ChitWhere("Pcg", chitNo_, 0)));
  const QString box = FailTheReturn();
  EXPECT_TRUE(box.contains(QStringLiteral("Del, 전표번호 171210, 거래취소"))) << box.toStdString();
  EXPECT_TRUE(box.contains(QStringLiteral("이 전표는 메인 데이타베이스에만 있어 오프라인에서는 Del로 찾을 수 "
                                          "없습니다")))
      << box.toStdString();
  EXPECT_TRUE(box.contains(QStringLiteral("온라인으로 로그인한 다음 반품하세요"))) << box.toStdString();
}

}  // namespace
}  // namespace saletest
