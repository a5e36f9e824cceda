// The demo's card chit returned through the real screens and the First Data agent
// simulator: Del, the chit number, 거래취소, and F2 in "신용카드 취소"; and a card sale
// recorded by hand (PgUp) after such an exchange.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "../van/sim_process.h"
#include "checkout/frmCash.h"
#include "checkout/frmPrintOnOff.h"
#include "chit/records.h"
#include "closing/frmTerminate.h"
#include "core/money_ops.h"
#include "core/values.h"
#include "core/globals.h"
#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "platform/printer_port.h"
#include "platform/settings_store.h"
#include "print/receipt_text.h"
#include "sale/frmMain.h"
#include "van/frmCardChk.h"
#include "van/frmCardOK.h"
#include "van/frmDisCard.h"
#include "van/van_wait.h"
#include "login_fixture.h"
#include "sale_keys.h"

using namespace orv;
using namespace orv::money;
using dialogs::Script;

namespace {

QString Today6() { return QDate::currentDate().toString("yyMMdd"); }

class DemoCardReturnTest : public orvtest::LoginTest {
 protected:
  void SetUp() override {
    LoginTest::SetUp();
    MakeDemo();
    files_ = std::make_unique<vantest::ChildSimFiles>(dir_->path());
    agent_ = std::make_unique<vantest::FdkAgentSim>();  // the main window starts it
    OpenSaleScreen(m);
  }
  void TearDown() override {
    delete mainWindow_;
    mainWindow_ = nullptr;
    agent_.reset();
    files_.reset();
    LoginTest::TearDown();
  }

  QString Today() const {
    return QString::number(giWrkYear * 10000 + giWrkMonth * 100 + giWrkDay);
  }
  QString ChitTable() const { return "PanChit" + Today().mid(2, 4); }

  // The receipt file of the chit that where picks, as the printer was sent it.
  QString ReceiptOf(const QString &where) {
    auto rs = goDbMain.OpenRecordset("Select PctChtNo From " + ChitTable() + " Where " + where);
    if (rs.RecordCount() != 1) return QStringLiteral("<%1 chits>").arg(rs.RecordCount());
    QFile file(orv::print::ReceiptFilePath(Today(), rs.Field("PctChtNo").toInt()));
    if (!file.open(QIODevice::ReadOnly)) return "<no receipt " + file.fileName() + ">";
    return orv::codepage::Decode(file.readAll());
  }

  // A sale of one 신라면 rung and taken to the payment screen, where payKey is pressed.
  void RingAndPay(Script &s, Qt::Key payKey) {
    s.OnForm("frmCash", [payKey](QWidget &w) {
      QApplication::processEvents();  // its first activation
      QWidget *at = QApplication::focusWidget();
      ASSERT_TRUE(at && at->window() == &w);
      QTest::keyClick(at, payKey);
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    orvtest::SaleEnter(m, "8801043014809");
    giCashSaved = 0;
    orvtest::SalePress(m, Qt::Key_Return);
  }

  // "신용카드 취소" answered with F2, as the cashier does. shownNo gets the number it shows.
  static void CancelWithF2(Script &s, QString *shownNo = nullptr) {
    s.OnForm("frmDisCard", [shownNo](QWidget &w) {
      auto &f = static_cast<frmDisCard &>(w);
      if (shownNo) *shownNo = f.txtiNo->text();
      QApplication::setActiveWindow(&f);
      QWidget *focus = QApplication::focusWidget();
      QTest::keyClick(focus && focus->window() == &f ? focus : &f, Qt::Key_F2);
      if (f.isVisible()) static_cast<QDialog &>(f).reject();
    });
  }

  // The card company code and name of the sale chit and of the return whose card amount is
  // minus amount, "code name" each.
  std::pair<std::string, std::string> CompanyOfSaleAndReturn(const char *chit, const char *amount) {
    auto rs = goDbMain.OpenRecordset(
        "Select A.PctCDComNo As SaleNo, A.PctCDComName As SaleName, B.PctCDComNo As BackNo, "
        "B.PctCDComName As BackName From " + ChitTable() + " A, " + ChitTable() +
        " B Where " + orvtest::ChitWhere("A.Pct", chit, 1) + " And B.PctCard=-" + amount +
        " And B.PctCmitNo<>A.PctCmitNo");
    if (rs.RecordCount() != 1) return {"<sale>", QStringLiteral("<%1 returns>").arg(rs.RecordCount()).toStdString()};
    auto both = [&](const char *no, const char *name) {
      return (NzStr(rs.Field(no)) + " " + NzStr(rs.Field(name))).toStdString();
    };
    return {both("SaleNo", "SaleName"), both("BackNo", "BackName")};
  }

  // Del, the card chit recalled and 확인 with 거래취소: its payment screen cancels the
  // approval in "신용카드 취소" by F2, as the cashier does. shownNo gets the number it shows.
  void ReturnTheCardChit(Script &s, const char *chit = "171210", QString *shownNo = nullptr) {
    CancelWithF2(s, shownNo);
    // The payment screen of a return presses its own card key when it comes up.
    s.OnForm("frmCash", [](QWidget &w) {
      auto &cash = static_cast<frmCash &>(w);
      cash.Form_Activate();
      if (!cash.Closed()) static_cast<QDialog &>(cash).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    orvtest::SalePress(m, Qt::Key_Delete);
    ASSERT_EQ(QApplication::focusWidget(), m->txtChtNoX);
    QTest::keyClicks(m->txtChtNoX, chit);
    QTest::keyClick(m->txtChtNoX, Qt::Key_Return);
    ASSERT_TRUE(m->cmdSave->isEnabled());
    m->cmdSave->click();
    QApplication::processEvents();
  }

  frmMain *m = nullptr;
  std::unique_ptr<vantest::ChildSimFiles> files_;
  std::unique_ptr<vantest::FdkAgentSim> agent_;
};

TEST_F(DemoCardReturnTest, TheCardChitIsReturnedAndItsReceiptSaysTheCancellation) {
  orv::van::Timeouts() = {10000, 30000, 30000, 30000, 0};  // no pauses; generous under load
  Script s;
  QString shownNo;
  ReturnTheCardChit(s, "171210", &shownNo);

  EXPECT_EQ(shownNo, "30000091");
  const QString date = QString::number(giWrkYear * 10000 + giWrkMonth * 100 + giWrkDay);
  auto rs = goDbMain.OpenRecordset("Select PctChtNo From PanChit" + date.mid(2, 4) +
                                   " Where PctCard = -13900 And PctDate = '" + date + "'");
  ASSERT_EQ(rs.RecordCount(), 1) << "the return chit; shown: " << s.Texts().join(" | ").toStdString();
  QFile file(orv::print::ReceiptFilePath(date, rs.Field("PctChtNo").toInt()));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
  const QString text = orv::codepage::Decode(file.readAll());
  EXPECT_TRUE(text.contains(QStringLiteral("[카드판매]")));
  EXPECT_TRUE(text.contains(QStringLiteral("카 드  매 출 : ") + orv::print::R(25, "-13,900")));
  EXPECT_TRUE(text.contains(QStringLiteral("정상취소")));
  EXPECT_FALSE(text.contains(QStringLiteral("정상승인")));
}

// A card sale typed in by hand goes to no network: its receipt prints no reply of the
// cancellation or approval before it, and its chit holds only what was typed.
TEST_F(DemoCardReturnTest, AHandRecordedCardSalePrintsNoReplyOfTheExchangeBefore) {
  orv::van::Timeouts() = {10000, 30000, 30000, 30000, 0};
  // Typed as the cashier types, key by key into the box with the focus.
  auto byHand = [](const QString &approval) {
    return [approval](QWidget &w) {
      auto &f = static_cast<frmCardOK &>(w);
      QApplication::setActiveWindow(&f);
      for (const QString &text : {QStringLiteral("9410123456781234"), QStringLiteral("00"),
                                  QString(), approval, Today6()}) {
        QWidget *at = QApplication::focusWidget();
        ASSERT_TRUE(at && at->window() == &f);
        QTest::keyClicks(at, text);
        QTest::keyClick(at, Qt::Key_Return);
      }
    };
  };
  struct Exchange {
    const char *name;
    const char *chit;  // the exchange's own chit
    const char *reply;
    std::function<void(Script &)> run;
  };
  const Exchange before[] = {
      {"after a cancellation", "PctCard=-13900", "정상취소",
       [this](Script &s) { ReturnTheCardChit(s); }},
      {"after an approval",  // the demo's own card chits aside
       "PctCard>0 And PctGaMyNo<>'' And PctChtNo Not In (100510, 150010, 160010, 160510, 171210, 171710)",
       "정상승인",
       [this](Script &s) {
         s.OnForm("frmCardChk", [](QWidget &w) {
           QApplication::setActiveWindow(&w);
           for (int i = 0; i < 2 && w.isVisible(); ++i) {  // the card box, the months
             QWidget *at = QApplication::focusWidget();
             ASSERT_TRUE(at && at->window() == &w);
             QTest::keyClick(at, Qt::Key_Return);
           }
         });
         RingAndPay(s, Qt::Key_F3);
       }},
  };
  int approval = 11110000;
  for (const Exchange &e : before) {
    SCOPED_TRACE(e.name);
    {
      Script s;
      e.run(s);
      const QString text = ReceiptOf(e.chit);
      ASSERT_TRUE(text.contains(QString::fromUtf8(e.reply)))
          << text.toStdString() << s.Texts().join(" | ").toStdString();
    }
    const QString no = QString::number(++approval);
    Script s;
    s.OnForm("frmCardOK", byHand(no));
    s.Input("0001");  // 비씨 of First Data
    RingAndPay(s, Qt::Key_PageUp);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    const QString where = "PctCmitNo='" + no + "'";
    EXPECT_EQ(goDbMain
                  .OpenRecordset("Select Count(*) As N From " + ChitTable() + " Where " + where +
                                 " And PctCardNo='941012******1234' And PctCDComNo='0001'" +
                                 " And PctGaMyNo='' And PctCard=PctHab")
                  .Field("N")
                  .toInt(),
              1);
    const QString text = ReceiptOf(where);
    EXPECT_TRUE(text.contains(QStringLiteral("승 인  번 호 : ") + orv::print::R(25, no)))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("정상취소"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("정상승인"))) << text.toStdString();
  }
}

// Both card chits of the day returned: each cancellation is booked under the card company of
// the sale it cancels, whatever company the agent's reply names, so in the printed closing
// each company's amount loses just its own returned sale, and no row of another name appears.
TEST_F(DemoCardReturnTest, EachCancellationNetsItsSalesCardCompanyInTheClosing) {
  orv::van::Timeouts() = {10000, 30000, 30000, 30000, 0};
  for (int n = 1; n <= 7; ++n)
    settings_store::SaveSetting(QString("PosSalePrn%1").arg(n), n >= 6 ? "1" : "0");
  // The amount of each row of both card sections and of their subtotal lines, by section and
  // name, as the closing report (F7) prints them.
  auto cardAmounts = [this] {
    QList<QByteArray> jobs;
    printer_port::SetCaptureSink(
        [&](printer_port::Kind, const QString &, const QByteArray &b) { jobs << b; });
    Script s;
    orvtest::AtTheClosing(m, s, [&](closing::frmTerminate &, const std::function<void()> &f7) {
      jobs.clear();
      f7();
    });
    printer_port::SetCaptureSink({});
    QMap<QString, Currency> out;
    if (jobs.size() != 1) return out;
    QString heading;
    for (const QString &raw : codepage::Decode(jobs[0]).split("\r\n")) {
      const QString line = raw.simplified();
      if (line.startsWith("[ ")) heading = line.contains(QStringLiteral("카드판매")) ? line : QString();
      else if (!heading.isEmpty() && !line.isEmpty() && !line.startsWith("---") && !line.startsWith("==="))
        out[heading + " " + line.section(' ', 0, -3)] = NzCur(line.section(' ', -1).remove(','));
    }
    return out;
  };
  const QMap<QString, Currency> before = cardAmounts();
  ASSERT_TRUE(before.contains(QStringLiteral("[ 카드판매 상세내역 ] 카카오페이")))
      << QStringList(before.keys()).join(" | ").toStdString();

  const struct {
    const char *chit, *amount;
  } sales[] = {{"171210", "13900"}, {"171710", "9000"}};
  for (const auto &sale : sales) {
    SCOPED_TRACE(sale.chit);
    Script s;
    ReturnTheCardChit(s, sale.chit);
    const auto [saleCompany, returnCompany] = CompanyOfSaleAndReturn(sale.chit, sale.amount);
    EXPECT_EQ(returnCompany, saleCompany) << s.Texts().join(" | ").toStdString();
  }

  // In both sections: 171210 was 비씨 (0001), 171710 카카오페이 (0044), which is 국민외.
  QMap<QString, Currency> expected = before;
  const struct {
    const char *name;
    int change;
  } changes[] = {{"비씨", -13900}, {"카카오페이", -9000}, {"비씨계:", -13900}, {"국민외:", -9000},
                 {"총누계:", -22900}};
  for (const char *heading : {"[ 카드판매내역 ]", "[ 카드판매 상세내역 ]"})
    for (const auto &c : changes)
      expected[QString::fromUtf8(heading) + " " + QString::fromUtf8(c.name)] += Currency::Won(c.change);
  auto show = [](const QMap<QString, Currency> &m) {
    QStringList l;
    for (auto it = m.begin(); it != m.end(); ++it) l << it.key() + " " + it.value().ToPlainText();
    return l.join(" | ").toStdString();
  };
  EXPECT_EQ(show(cardAmounts()), show(expected));
}

// A card sale and a KakaoPay sale recalled by their approval number (code 6000) and paid
// back with F3: each is cancelled with the agent as what it was paid by (KakaoPay with the
// sale's unique number), as Del and the chit number cancel it, and booked under the sale's
// card company.
TEST_F(DemoCardReturnTest, ACancellationOfARecallByApprovalNumberKeepsTheSalesCardCompany) {
  orv::van::Timeouts() = {10000, 30000, 30000, 30000, 0};
  const struct {
    const char *chit, *approval, *amount, *kind, *unique;
  } sales[] = {{"171210", "30000091", "13900", "CRD", nullptr},
               {"171710", "30000092", "9000", "KAO", "T240000000012345678901"}};
  for (const auto &sale : sales) {
    SCOPED_TRACE(sale.chit);
    const qsizetype before = files_->Journal().size();
    Script s;
    CancelWithF2(s);
    s.OnForm("frmCash", [](QWidget &w) {
      QApplication::processEvents();  // its first activation
      QWidget *at = QApplication::focusWidget();
      ASSERT_TRUE(at && at->window() == &w);
      QTest::keyClick(at, Qt::Key_F3);
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    orvtest::SaleEnter(m, "6000");
    ASSERT_EQ(QApplication::focusWidget(), m->txtCommitNo);
    QTest::keyClicks(m->txtCommitNo, sale.approval);
    QTest::keyClick(m->txtCommitNo, Qt::Key_Return);
    giCashSaved = 0;
    orvtest::SalePress(m, Qt::Key_Return);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    const QStringList sent = files_->Journal().mid(before);
    // Each input's line: "INPUT name | value | the frame's bytes".
    const QStringList kinds = sent.filter(QStringLiteral("INPUT 거래구분 | "));
    ASSERT_EQ(kinds.size(), 1) << sent.join(" / ").toStdString();
    EXPECT_TRUE(kinds[0].contains(QStringLiteral("거래구분 | %1 | ").arg(sale.kind)))
        << kinds[0].toStdString();
    EXPECT_EQ(sent.filter(QStringLiteral("INPUT 원승인번호 | %1 | ").arg(sale.approval)).size(), 1)
        << sent.join(" / ").toStdString();
    const QStringList unique = sent.filter(QStringLiteral("INPUT 거래고유번호 | "));
    if (!sale.unique) EXPECT_TRUE(unique.isEmpty()) << unique.join(" / ").toStdString();
    else EXPECT_EQ(unique.filter(QStringLiteral("| %1 |").arg(sale.unique)).size(), 1)
        << sent.join(" / ").toStdString();
    const auto [saleCompany, returnCompany] = CompanyOfSaleAndReturn(sale.chit, sale.amount);
    EXPECT_EQ(returnCompany, saleCompany);
  }
}

}  // namespace
