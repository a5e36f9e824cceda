// The demo's card chit returned through the real screens and the First Data agent
// simulator: Del, the chit number, 거래취소, and F2 in "신용카드 취소".
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "../van/sim_process.h"
#include "checkout/frmCash.h"
#include "checkout/frmPrintOnOff.h"
#include "chit/records.h"
#include "core/globals.h"
#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "print/receipt_text.h"
#include "sale/frmMain.h"
#include "van/frmDisCard.h"
#include "van/van_wait.h"
#include "login_fixture.h"
#include "sale_keys.h"

using namespace orv;
using dialogs::Script;

namespace {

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

  frmMain *m = nullptr;
  std::unique_ptr<vantest::ChildSimFiles> files_;
  std::unique_ptr<vantest::FdkAgentSim> agent_;
};

TEST_F(DemoCardReturnTest, TheCardChitIsReturnedAndItsReceiptSaysTheCancellation) {
  orv::van::Timeouts() = {10000, 30000, 30000, 30000, 0};  // no pauses; generous under load
  Script s;
  QString shownNo;
  s.OnForm("frmDisCard", [&](QWidget &w) {
    auto &f = static_cast<frmDisCard &>(w);
    shownNo = f.txtiNo->text();
    QApplication::setActiveWindow(&f);
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == &f ? focus : &f, Qt::Key_F2);
    if (f.isVisible()) static_cast<QDialog &>(f).reject();
  });
  // The payment screen of a return presses its own card key when it comes up.
  s.OnForm("frmCash", [](QWidget &w) {
    auto &cash = static_cast<frmCash &>(w);
    cash.Form_Activate();
    if (!cash.Closed()) static_cast<QDialog &>(cash).reject();
  });
  s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
  orvtest::SalePress(m, Qt::Key_Delete);
  QTest::keyClicks(m->txtChtNoX, "171210");
  QTest::keyClick(m->txtChtNoX, Qt::Key_Return);
  ASSERT_TRUE(m->cmdSave->isEnabled());
  m->cmdSave->click();
  QApplication::processEvents();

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

}  // namespace
