// A save the database refuses, on each road a cashier saves by: one box says in words what
// failed and where the work is now; the error and the refused statement go to the day's log
// only. Nothing is saved, nothing is sent to the network twice.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "card_sale_fixture.h"
#include "refuse_inserts.h"
#include "checkout/frmCash.h"
#include "checkout/frmPrintOnOff.h"
#include "core/text_format.h"
#include "core/values.h"
#include "schema/month_tables.h"
#include "van/frmMoneyChk.h"

using saletest::CardSaleTest;
namespace dialogs = orv::dialogs;

namespace {

using saletest::Setup;
using saletest::SetupName;

class SaveWordsTest : public CardSaleTest, public ::testing::WithParamInterface<Setup> {
 protected:
  void SetUp() override {
    CardSaleTest::SetUp();
    if (GetParam() == Setup::OnServer) {
      ORV_REQUIRE_PG();
      ASSERT_NO_FATAL_FAILURE(PutMainOnServer());
    }
    ASSERT_NO_FATAL_FAILURE(StartSale(GetParam() == Setup::Offline));
  }
  static QString Yymm() {
    const QDate d = orv::clock::Now().date();
    return QString("%1").arg((d.year() % 100) * 100 + d.month(), 4, 10, QChar('0'));
  }
  void RingOne() {
    ShowAtTheCodeCell();  // the keys back on the code cell after the boxes
    Ring();
    due_ = ValCur(main_->lblHabGum->text());
    ASSERT_FALSE(due_.IsZero());
  }
  // Enter on the empty code cell; on the payment screen F2, the cash typed, and 기 록.
  void PayCash(dialogs::Script &s) {
    const QString due = due_.ToPlainText();
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    s.OnForm("frmCash", [due](QWidget &w) {
      QApplication::processEvents();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
      QTest::keyClicks(QApplication::focusWidget(), due);
      QTest::mouseClick(static_cast<frmCash &>(w).cmdSave, Qt::LeftButton);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    giCashSaved = 0;
    Press(main_, Qt::Key_Return);
  }
  // The receipt form: F1 sends it, then closed; the network's boxes closed.
  static void SendReceipt(dialogs::Script &s) {
    s.OnForm("frmMoneyChk", [](QWidget &w) {
      auto &f = static_cast<frmMoneyChk &>(w);
      QApplication::setActiveWindow(&f);
      Press(&f, Qt::Key_F1);
      if (f.isVisible()) static_cast<QDialog &>(f).reject();
    });
    s.OnForm("frmMsgBox", [](QWidget &w) { static_cast<QDialog &>(w).reject(); });
  }
  // A sale of one item with its receipt issued by M and saved.
  void SellWithReceipt() {
    ASSERT_NO_FATAL_FAILURE(RingOne());
    dialogs::Script s;
    SendReceipt(s);
    s.OnForm("frmCash", [](QWidget &w) {
      QApplication::processEvents();  // its first activation
      Press(&w, Qt::Key_M);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    const QString chits = "SELECT PctDate, PctChtNo FROM PanChit" + Yymm();
    const QSet<int> before = saletest::ChitNumbers(goDbMain, chits);
    Press(main_, Qt::Key_Return);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    orv::db::Recordset rs = saletest::NewChitRow(goDbMain, chits, before);
    ASSERT_FALSE(rs.Eof()) << "no new chit";
    chitNo_ = QString::number(rs.Field("PctChtNo").toInt());
  }
  // Del, the chit, 거래취소; M on the return's payment screen cancels the receipt with F1.
  void ReturnCancellingTheReceipt(dialogs::Script &s) {
    SendReceipt(s);
    s.OnForm("frmCash", [](QWidget &w) {
      QApplication::processEvents();
      Press(&w, Qt::Key_M);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    ASSERT_NO_FATAL_FAILURE(DelAndCancel(chitNo_));
  }
  // Rows of a table on a database.
  static int Count(orv::db::Connection &c, const QString &table) {
    return c.OpenRecordset("SELECT * FROM " + table).RecordCount();
  }
  // The one box of the failed save: its title and its words, no error or statement in it;
  // the day's log keeps the refused statement and the error.
  void ExpectOneBoxInWords(const dialogs::Script &s, const QString &words, const QString &stays,
                           const QString &statement) {
    QStringList boxes;
    QString title;
    for (const dialogs::Shown &b : s.Log())
      if (b.kind == dialogs::Kind::MessageBox) {
        boxes << b.text;
        title = b.title;
      }
    ASSERT_EQ(boxes.size(), 1) << boxes.join(" | ").toStdString();
    EXPECT_EQ(title, QStringLiteral("저장실패"));
    EXPECT_TRUE(boxes[0].startsWith(words)) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains(stays)) << boxes[0].toStdString();
    for (const char *raw : {"[", "insert ", "values(", "disk full", "오류번호"})
      EXPECT_FALSE(boxes[0].contains(QLatin1String(raw), Qt::CaseInsensitive)) << boxes[0].toStdString();
    const QString log = LogText();
    EXPECT_TRUE(log.contains(statement, Qt::CaseInsensitive)) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("disk full"))) << log.toStdString();
  }

  orv::Currency due_;
  QString chitNo_;
};

// The sale, and the return of a receipted sale with its receipt cancelled at the network: the
// database refuses the goods lines. Nothing is saved; the network holds one cancellation.
TEST_P(SaveWordsTest, ASaleOrReturnTheDatabaseRefusesIsOneBoxInWords) {
  const QString gods = "PanGods" + Yymm();
  CreateMonthTables(int16_t(Yymm().toInt()));  // the month's first save would make them
  // A cash sale: the sale stays on the screen.
  ASSERT_NO_FATAL_FAILURE(RingOne());
  const int chits = Chits(), copies = PosChits();
  orvtest::RefuseInserts(goDbMain, gods);
  {
    dialogs::Script s;
    PayCash(s);
    EXPECT_EQ(giCashSaved, 0);
    ASSERT_NO_FATAL_FAILURE(ExpectOneBoxInWords(
        s, QStringLiteral("판매를 저장하지 못했습니다: 데이터베이스에 기록할 수 없습니다."),
        QStringLiteral("판매는 판매 화면에 그대로 있습니다."), "Insert into " + gods + "("));
  }
  EXPECT_EQ(Chits(), chits);
  EXPECT_EQ(PosChits(), copies);
  EXPECT_EQ(ValCur(main_->lblHabGum->text()), due_) << "the sale stays";
  orvtest::AcceptInserts(goDbMain, gods);
  {
    dialogs::Script s;
    PayCash(s);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }

  // The return of a receipted sale, its receipt cancelled: the screen is emptied and the box
  // says how to make the return again.
  ASSERT_NO_FATAL_FAILURE(SellWithReceipt());
  ASSERT_EQ(Requests("B1").size(), 1);
  const int sold = Chits(), soldCopies = PosChits();
  orvtest::RefuseInserts(goDbMain, gods);
  {
    dialogs::Script s;
    ASSERT_NO_FATAL_FAILURE(ReturnCancellingTheReceipt(s));
    EXPECT_EQ(giCashSaved, 0);
    ASSERT_NO_FATAL_FAILURE(ExpectOneBoxInWords(
        s, QStringLiteral("반품을 저장하지 못했습니다: 데이터베이스에 기록할 수 없습니다."),
        QStringLiteral("반품을 다시 하세요: Del, 전표번호 "), "Insert into " + gods + "("));
  }
  EXPECT_EQ(Requests("B2").size(), 1);
  EXPECT_EQ(Chits(), sold);
  EXPECT_EQ(PosChits(), soldCopies);
  orvtest::AcceptInserts(goDbMain, gods);
}

// A hold (PgDn) and a delivery chit (4444), the POS database refusing the chit: the sale stays.
TEST_P(SaveWordsTest, AHoldOrDeliveryChitTheDatabaseRefusesIsOneBoxInWords) {
  const struct {
    const char *name;
    const char *table;
    int event;  // the event row the save writes
    const char *words;
    std::function<void()> save;
  } roads[] = {
      {"hold", "WatChitT", 4, "보류를 저장하지 못했습니다: 데이터베이스에 기록할 수 없습니다.",
       [this] { Press(main_, Qt::Key_PageDown); }},
      {"delivery", "BdlChit", 301, "배달전표를 저장하지 못했습니다: 데이터베이스에 기록할 수 없습니다.",
       [this] {
         Type(QStringLiteral("4444"));
         Press(main_, Qt::Key_Return);
       }},
  };
  for (const auto &r : roads) {
    SCOPED_TRACE(r.name);
    ASSERT_NO_FATAL_FAILURE(RingOne());
    const QString table = QString::fromLatin1(r.table);
    const int events = EventRows(r.event), chits = Count(goDbPos, table);
    orvtest::RefuseInserts(goDbPos, table);
    {
      dialogs::Script s;
      r.save();
      ASSERT_NO_FATAL_FAILURE(ExpectOneBoxInWords(s, QString::fromUtf8(r.words),
                                                  QStringLiteral("판매는 판매 화면에 그대로 있습니다."),
                                                  QStringLiteral("disk full")));
    }
    EXPECT_EQ(Count(goDbPos, table), chits);
    EXPECT_EQ(EventRows(r.event), events);
    EXPECT_EQ(ValCur(main_->lblHabGum->text()), due_) << "the sale stays";
    orvtest::AcceptInserts(goDbPos, table);
    // The next road on a till started again.
    Crash();
    ASSERT_NO_FATAL_FAILURE(StartSale(GetParam() == Setup::Offline));
  }
}

INSTANTIATE_TEST_SUITE_P(Setups, SaveWordsTest,
                         ::testing::Values(Setup::Online, Setup::Offline, Setup::OnServer),
                         SetupName);

}  // namespace
