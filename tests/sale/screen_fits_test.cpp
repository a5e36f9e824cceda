// The sale screen on a 1280 × 1024 screen keeps inside it whatever its panels show: the
// customer search, a customer with a long address, a OneMoa member.
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <cstdio>

#include "chit/records.h"
#include "chit/sale_state.h"
#include "core/currency.h"
#include "sale_screen_fixture.h"

using saletest::SaleScreenTest;

// The checks run in a child of this program whose offscreen screen is 1280 × 1024.
TEST(SaleScreenFits, OnA1280By1024Screen) {
  if (qEnvironmentVariableIsSet("ORVPOS_SCREEN_CHILD")) GTEST_SKIP() << "the child's own run";
  QString out;
  EXPECT_TRUE(orvtest::RunOnScreen(QSize(1280, 1024), "SaleScreenFitsChild.*", 1, &out))
      << out.toStdString();
}

namespace {

class SaleScreenFitsChild : public SaleScreenTest {
 protected:
  // The window inside the screen's free area and as wide as before, each label inside the
  // window and wide enough for its whole text, each wrapped text tall enough for its lines.
  void ExpectFits(const char *what, std::initializer_list<QLabel *> labels,
                  std::initializer_list<QLabel *> wrapped = {}) {
    SCOPED_TRACE(what);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    // ORVPOS_TEST_SHOTS: a folder to look at the screen in.
    if (const QString shots = qEnvironmentVariable("ORVPOS_TEST_SHOTS"); !shots.isEmpty())
      main_->grab().save(shots + "/" + what + ".png");
    const QRect screen = main_->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(main_->frameGeometry()))
        << "window " << main_->frameGeometry().width() << "×" << main_->frameGeometry().height()
        << " on " << screen.width() << "×" << screen.height();
    if (width_ == 0) width_ = main_->width();
    EXPECT_EQ(main_->width(), width_) << "the panel widened the window";
    for (QLabel *l : labels) {
      const QRect at(l->mapTo(main_, QPoint(0, 0)), l->size());
      EXPECT_TRUE(l->isVisible()) << l->objectName().toStdString();
      EXPECT_TRUE(main_->rect().contains(at))
          << l->objectName().toStdString() << " at " << at.x() << "+" << at.width();
      EXPECT_GE(l->contentsRect().width(), l->fontMetrics().horizontalAdvance(l->text()))
          << l->objectName().toStdString() << " cuts \"" << l->text().toStdString() << "\"";
    }
    for (QLabel *l : wrapped) {
      EXPECT_TRUE(main_->rect().contains(QRect(l->mapTo(main_, QPoint(0, 0)), l->size())))
          << l->objectName().toStdString();
      EXPECT_GE(l->height(), l->heightForWidth(l->width()))
          << l->objectName().toStdString() << " cuts lines of \"" << l->text().toStdString() << "\"";
    }
  }
  int width_ = 0;
};

}  // namespace

TEST_F(SaleScreenFitsChild, Run) {
  if (!qEnvironmentVariableIsSet("ORVPOS_SCREEN_CHILD")) GTEST_SKIP() << "run by the test above";
  ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1280, 1024));
  Login();
  frmMain &m = *main_;
  m.show();
  m.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&m));
  // A paid sale's total and card amount stay under the sums until the next sale.
  m.lblHabGum->setText("12,345,670");
  auto *paid = m.findChild<QFrame *>("CashTerminateFme");
  auto *paidHab = m.findChild<QLabel *>("CashTerminateHabLbl");
  auto *paidCard = m.findChild<QLabel *>("CashTerminateCardLbl");
  ASSERT_TRUE(paid && paidHab && paidCard);
  paidHab->setText("12,345,670");
  paidCard->setText("2,345,670");
  paid->show();
  const auto totals = {m.lblHabGum, paidHab, paidCard};
  ExpectFits("plain", totals);

  // F2 on the grid opens the customer search.
  m.vaSpread1->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
  ASSERT_TRUE(m.fraCST->isVisible());
  ExpectFits("customer search", totals, {m.CstSeekLbl});
  QTest::keyClick(m.txtCstNo, Qt::Key_Escape);

  ClearCstRecord();
  gtCstCode.CcdKey = orv::Currency::Won(1);
  gtCstCode.CcdNo = orv::Currency::Won(1001);
  gtCstCode.CcdName = QStringLiteral("홍길동");
  gtCstCode.CcdBarcode = "2900000010019";
  gtCstCode.CcdHp = "010-1111-2222";
  gtCstCode.CcdJuso =
      QStringLiteral("서울특별시 강남구 테헤란로 123길 45, 한빛빌딩 별관 12층 1203호 (역삼동, 한빛마트 본사 옆)");
  m.ShowCstInfo();
  ExpectFits("customer", totals, {m.lblCcdJuso});

  // A OneMoa member, as the load shows the labels with a client code.
  m.OneMoaCmd->show();
  m.OneMoaNoLbl->show();
  m.OneMoaPointLbl->show();
  gsOneMoaPersonCode = "1000000001234";
  gsOneMoaPersonName = QStringLiteral("홍길동");
  gcOneMoaUsingPoint = orv::Currency::Won(1234567);
  m.ShowOneMoaNo();
  ExpectFits("onemoa member",
             {m.lblHabGum, paidHab, paidCard, m.OneMoaNoLbl, m.OneMoaNameLbl, m.OneMoaPointLbl});
}
