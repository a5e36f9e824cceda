// The sale screen and the shop system's web server: a server that takes requests and never
// answers does not hold the screen up; a date page that comes moves the clock.
#include <QDateEdit>
#include <QLabel>
#include <QTest>

#include "core/connections.h"
#include "core/helpers.h"
#include "fake_web_server.h"
#include "platform/grid.h"
#include "sale_screen_fixture.h"

using namespace orv;

namespace {

class WebPagesTest : public saletest::SaleScreenTest {
 protected:
  // Logs in without a web server, then loads a fresh sale screen with one.
  void OpenWithWebServer() {
    Login();
    ASSERT_NE(main_, nullptr);
    delete main_;
    main_ = nullptr;
    settings_store::SaveSetting(web::kWebServerKey, web_.BaseUrl());
    main_ = new frmMain;
    main_->show();
    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_));
    QApplication::processEvents();
  }
  QString Cell(int row, int col) const { return main_->vaSpread1->CellValue(row, col); }
  orvtest::FakeWebServer web_;
};

TEST_F(WebPagesTest, ASilentServerLeavesTheScreenTakingKeysAtOnce) {
  web_.SetSilent(true);
  OpenWithWebServer();
  ASSERT_TRUE(QTest::qWaitFor([this] { return !web_.Requests().isEmpty(); }, 10000));
  EXPECT_TRUE(web_.Requests().contains("/orvmydatetime.php")) << web_.Requests().join(' ').toStdString();
  main_->vaSpread1->setFocus();
  main_->vaSpread1->SetActiveCell(ColCode, 1);
  // Each key to the widget that has the focus then (the first digit opens the cell).
  for (QChar ch : QStringLiteral("8801043014809"))
    QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(Cell(1, ColGdsKey), "1");
  // Still unanswered: nothing waited for the page to time out.
  EXPECT_EQ(web_.Closed(), 0);
}

TEST_F(WebPagesTest, TheClockAndAnUntouchedWorkDateFollowThePageWhenItComes) {
  web_.SetPage("/orvmydatetime.php", "x~> Date:2030-02-03 04:05:06");
  clock::SetFixed(QDateTime(QDate(2030, 2, 2), QTime(23, 59, 0)));
  QList<QDateTime> sets;
  clock::SetMachineClockHook([&sets](const QDateTime &dt) {
    sets.append(dt);
    clock::SetFixed(dt);
    return true;
  });
  OpenWithWebServer();
  ASSERT_TRUE(QTest::qWaitFor([] { return giWrkDay == 3; }, 10000));
  EXPECT_EQ(QDate(giWrkYear, giWrkMonth, giWrkDay), QDate(2030, 2, 3));
  EXPECT_EQ(main_->dtpWrkDate->date(), QDate(2030, 2, 3));
  EXPECT_EQ(main_->lblNow->text(), "2030-02-03");
  clock::SetMachineClockHook({});
}

}  // namespace
