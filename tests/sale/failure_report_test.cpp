// A failure that a sale-screen step catches to keep the sale on the screen shows its box
// and leaves its line in the day's log, on both engines.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <functional>

#include "core/pos_settings.h"
#include "platform/dialogs.h"
#include "sale_sql_fixture.h"

using orv::Currency;
using orv::dialogs::Script;

namespace {

class FailureReport : public saletest::SaleSqlTest {
 protected:
  void SetUp() override {
    SaleSqlTest::SetUp();
    if (IsSkipped()) return;
    log_ = std::make_unique<orvtest::TempDayLog>();
    giSetPosNo = 2;
  }
  void TearDown() override {
    log_.reset();
    SaleSqlTest::TearDown();
  }
  QStringList LogLines() const { return log_->Lines(); }
  std::unique_ptr<orvtest::TempDayLog> log_;
};

TEST_P(FailureReport, TheBoxKeepsItsWordingAndTheDayLogKeepsTheError) {
  const struct {
    const char *name;
    const char *dropped;
    std::function<void(frmMain &)> step;
    const char *title;
    const char *boxStart;
    const char *lineStart;  // after "date,time,pos,staff,99,"
  } cases[] = {
      {"partner number", "TrsCode",
       [](frmMain &m) {
         m.txtTrsNo->setText("1002");
         m.GetIdkeyTrs();
       },
       "GetIdkeyTrs", "오류번호:", "GetIdkeyTrs: 오류번호 : "},
      {"partner price", "TrsPris",
       [](frmMain &m) {
         gcTcdKey = Currency::Won(502);
         m.WriteTrsPris(Currency::Won(1), Currency::Won(3700));
       },
       "", "[WriteTrsPris:", "오류번호 : "},
      {"bundle price", "BsnCode",
       [](frmMain &m) {
         m.mcBsnNo = Currency::Won(5);
         m.CalcBsnDanga();
       },
       "", "오류번호 : ", "오류번호 : "},
  };
  int logged = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    goDbMain.Execute(QStringLiteral("Drop Table ") + c.dropped);
    Script s;
    c.step(*main_);
    ASSERT_EQ(s.Log().size(), 1);
    EXPECT_EQ(s.Log()[0].title, QString::fromUtf8(c.title));
    EXPECT_EQ(s.Log()[0].icon, orv::dialogs::Icon::Critical);
    EXPECT_TRUE(s.Log()[0].text.startsWith(QString::fromUtf8(c.boxStart)))
        << s.Log()[0].text.toStdString();
    const QStringList lines = LogLines();
    ASSERT_EQ(lines.size(), ++logged);
    const QString line = lines.last().section(',', 5);
    EXPECT_TRUE(lines.last().section(',', 4, 4) == "99") << lines.last().toStdString();
    EXPECT_TRUE(line.startsWith(QString::fromUtf8(c.lineStart))) << line.toStdString();
    EXPECT_TRUE(line.contains("오류내용 : ")) << line.toStdString();
    EXPECT_FALSE(line.contains('\r') || line.contains('\n'));
  }
}

// A code whose goods lookup cannot read the goods is no code that matches nothing: the
// failure is said in words, the error goes to the day's log, no new-goods form opens and the
// line keeps the code for Enter to try again, on every road a scanned code takes.
TEST_P(FailureReport, ACodeWhoseLookupFailsOpensNoFormAndRingsNothingUp) {
  orv::schema::CreateTable(goDbMain, "ComCode");  // the online probe answers
  goDbMain.Execute("Drop Table GdsCode");
  const char *codes[] = {"8801043014809",  // goods barcode
                         "8800000100005",  // scale barcode of 10,000 won
                         "0990990005",     // goods number
                         "88012346"};      // short barcode
  int logged = 0;
  for (const char *code : codes) {
    SCOPED_TRACE(code);
    Script s;  // a new-goods form would come unscripted and fail the test
    main_->EnterScanCode(code);
    ASSERT_EQ(s.Log().size(), 1);
    EXPECT_EQ(s.Log()[0].kind, orv::dialogs::Kind::MessageBox);
    EXPECT_EQ(s.Log()[0].icon, orv::dialogs::Icon::Critical);
    EXPECT_EQ(s.Log()[0].title, "상품정보");
    EXPECT_EQ(s.Log()[0].text, "상품정보를 읽지 못했습니다.\r\n"
                               "코드는 그대로 있으니 잠시 후 Enter를 다시 눌러 주십시오.");
    const QStringList lines = LogLines();
    ASSERT_EQ(lines.size(), ++logged);
    const QString line = lines.last().section(',', 5);
    EXPECT_TRUE(line.startsWith("상품정보: 오류번호 : ") && line.contains("GdsCode")) << line.toStdString();
    EXPECT_EQ(Cell(1, ColCode), code);
    EXPECT_EQ(Cell(1, ColGdsKey), "");
    EXPECT_EQ(giOnLine, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, FailureReport, ORV_BOTH_ENGINES);

}  // namespace
