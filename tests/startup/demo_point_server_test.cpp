#include <gtest/gtest.h>

#include <QDate>

#include "core/globals.h"
#include "core/options.h"
#include "core/pos_settings.h"
#include "core/state.h"
#include "core/values.h"
#include "customer/onemoa.h"
#include "customer/pos_server.h"
#include "platform/datafolder.h"
#include "platform/db.h"
#include "platform/settings_store.h"
#include "startup/demo_shop.h"
#include "startup/start_settings.h"
#include "test_support.h"

namespace {

class DemoSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = orvtest::MakeTempDir();
    savedRoot_ = orv::datafolder::Root();
    orv::datafolder::SetRoot(dir_->path());
    orv::settings_store::SetFilePath(dir_->filePath("OrvZerdo.ini"));
    orv::state::ResetProgramState();
  }
  void TearDown() override {
    goDbTs.Close();
    orv::state::ResetProgramState();
    orv::settings_store::SetFilePath({});
    orv::datafolder::SetRoot(savedRoot_);
  }
  static QString Data(const char *file) {
    return QStringLiteral(ORVPOS_SOURCE_DATA "/demo/") + QLatin1String(file);
  }
  std::unique_ptr<QTemporaryDir> dir_;
  QString savedRoot_;
};

}  // namespace

// The point server of the demo: the shop starts in state 1 with its scrambled options and
// reaches ts.db, where 홍길동 is a member; the POS database has its copy of the members.
TEST_F(DemoSteps, PointServerAndLoyaltyService) {
  QString error;
  EXPECT_FALSE(orv::demo::MakeDemoPointServer(Data("points.txt"), &error)) << "no shop yet";
  ASSERT_TRUE(orv::demo::InitDemo(Data("shop.txt"), &error)) << error.toStdString();
  ASSERT_TRUE(orv::demo::MakeDemoPointServer(Data("points.txt"), &error)) << error.toStdString();
  ASSERT_TRUE(orv::demo::MakeDemoPointServer(Data("points.txt"), &error)) << "a second run keeps ts.db";
  ASSERT_TRUE(orv::demo::SetDemoOneMoa("http://127.0.0.1:18080/", &error)) << error.toStdString();
  EXPECT_FALSE(orv::demo::SetDemoOneMoa("127.0.0.1:18080", &error));

  LoadPosSettings();
  goDbMain.Open(gsSetMainDB);
  LoadPosServerSettings();
  EXPECT_EQ(giCstTsMode, 1);
  EXPECT_EQ(giSupTrsNo, 1);
  OpenTsConnection(goDbTs);
  ASSERT_EQ(giCstTsMode, 2);
  auto rs = goDbTs.OpenRecordset("Select CcdName From CstCode Where CcdBarcode='2900000010019'");
  ASSERT_EQ(rs.RecordCount(), 1);
  EXPECT_EQ(rs.Field(0).toString().trimmed(), "홍길동");
  EXPECT_EQ(GetRegChar("OneMoaClientCode"), "DEMO01");
  EXPECT_EQ(orv::onemoa::ServerAddress(), "http://127.0.0.1:18080");
  goDbPos.Open(gsSetPosDB);
  EXPECT_EQ(goDbPos.OpenRecordset("Select RegInt From OrvRegistry Where RegKey='SupTrsNo'")
                .Field(0)
                .toInt(),
            1);
  // The shop's own customers joined the point server as its members, once though made
  // twice, with their points and partner; shop 2's member with his own number stays.
  auto joined = goDbTs.OpenRecordset(
      "Select CcdNo, CcdSss1, CcdJumsu, CcdTrsKey, Count(*) From CstCode"
      " Where CcdBarcode In ('2900000010064', '2900000020018')"
      " Group By CcdNo, CcdSss1, CcdJumsu, CcdTrsKey Order By CcdNo");
  ASSERT_EQ(joined.RecordCount(), 2);
  QStringList rows;
  for (; !joined.Eof(); joined.MoveNext()) {
    QStringList fields;
    for (int i = 0; i < 5; ++i) fields << NzCur(joined.Field(i)).ToPlainText();
    rows << fields.join('|');
  }
  EXPECT_EQ(rows, QStringList({"1006|1|1200|1002|1", "2001|2|1200|0|1"}));
  // The checkout's copy holds this shop's members (not shop 2's), for when ts.db is away.
  auto copy = goDbPos.OpenRecordset("Select CcdName From CstCodeTs Order By CcdKey");
  QStringList names;
  for (; !copy.Eof(); copy.MoveNext()) names << copy.Field(0).toString().trimmed();
  EXPECT_EQ(names, QStringList({"홍길동", "김영희", "이철수", "홍성민", "Kim Minsu", "최사장",
                                "박현금", "정주민"}));
  EXPECT_EQ(goDbPos.OpenRecordset("Select RegInt From OrvRegistryTs Where RegKey='PosCstJumsu'")
                .Field(0)
                .toInt(),
            1000);
  EXPECT_EQ(orv::settings_store::GetSetting("gsCstTsDate"),
            QDate::currentDate().toString("yyyyMMdd"));
}
