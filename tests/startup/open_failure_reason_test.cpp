// A PostgreSQL main database that cannot be opened reads "not reached" whatever the reason:
// the box keeps those words and gives what the driver said under them, so a wrong password, a
// missing database and a stopped server no longer read alike, at the login and in the full
// settings screen's PC save.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QUuid>

#include "core/pos_settings.h"
#include "fake_web_server.h"
#include "login_fixture.h"
#include "platform/dialogs.h"
#include "settings/frmSetup.h"

using namespace orv;
using dialogs::Script;

namespace {

constexpr char kGroup[] = "orvtest_password_roles";

class OpenFailureReason : public orvtest::LoginTest {
 protected:
  void SetUp() override {
    LoginTest::SetUp();
    ORV_REQUIRE_PG();
    server_ = db::ParseConnectionText(orvtest::PgServerText());
    // A role that must give its password (the test server asks one of the group's members).
    role_ = "orvtest_pw_" + QUuid::createUuid().toString(QUuid::Id128).left(12);
    admin_.Open(orvtest::PgServerText());
    admin_.Execute(QStringLiteral("DO $$ BEGIN CREATE ROLE %1 NOLOGIN; EXCEPTION WHEN duplicate_object "
                                  "OR unique_violation THEN NULL; END $$")
                       .arg(kGroup));
    admin_.Execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'right' IN ROLE %2").arg(role_, kGroup));
  }
  void TearDown() override {
    if (admin_.IsOpen()) {
      admin_.TryExecute("DROP ROLE IF EXISTS " + role_);
      admin_.Close();
    }
    LoginTest::TearDown();
  }
  QString Text(const QString &server, const QString &uid, const QString &pwd, const QString &database) const {
    return db::BuildConnectionText(server, "PostgreSQL", uid, pwd, database);
  }

  struct Cause {
    const char *name;
    QString server, uid, pwd, database;
    const char *reason;  // what the driver says, in its own words
  };
  // The three ways the open fails; skipped where the server takes any password.
  QList<Cause> Causes() {
    const QString closed = orvtest::ClosedPortUrl().mid(7).replace(":", ",");
    db::Connection probe;
    const QString wrong = Text(server_.server, role_, "wrong", "postgres");
    bool refused = false;
    try {
      probe.Open(wrong, 10);
    } catch (const db::DbError &) {
      refused = true;
    }
    if (!refused) {
      ADD_FAILURE() << "the test server took a wrong password: run the tests through ./test.sh, "
                       "whose server asks the password of " << kGroup << "'s members";
      return {};
    }
    return {
        {"wrong password", server_.server, role_, "wrong", "postgres", "password authentication failed"},
        {"missing database", server_.server, server_.uid, server_.pwd,
         "orvtest_missing_" + role_.mid(11), "does not exist"},
        {"nobody listening", closed, server_.uid, server_.pwd, "postgres", "Connection refused"},
    };
  }

  db::ConnectionText server_;
  QString role_;
  db::Connection admin_;
};

const QString kNotReached = QStringLiteral("데이터베이스 서버에 연결할 수 없습니다.");

}  // namespace

// The cashier's road: the password typed and Enter. Each box keeps the words, names the
// driver's reason under them, and still offers the offline login; the three differ.
TEST_F(OpenFailureReason, TheLoginSaysWhyTheMainDatabaseDidNotOpen) {
  MakeDemo();
  QStringList boxes;
  for (const Cause &c : Causes()) {
    SCOPED_TRACE(c.name);
    state::ResetProgramState();
    LoadPosSettings();
    gsSetMainDB = Text(c.server, c.uid, c.pwd, c.database);
    SavePosSettingsOf({&gsSetMainDB});
    auto f = Load();
    f->show();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    ASSERT_TRUE(f->optOnline->isChecked());
    f->txtPwd->setFocus();
    Script s;
    QTest::keyClicks(QApplication::focusWidget(), "1234");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(s.Log().size(), 1);
    EXPECT_EQ(s.Log()[0].title, QStringLiteral("DB연결실패"));
    const QString box = s.Log()[0].text;
    const QStringList lines = box.split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 3) << box.toStdString();
    EXPECT_EQ(lines.first(), QStringLiteral("메인 데이터베이스를 열지 못했습니다: ") + kNotReached);
    EXPECT_TRUE(lines.mid(1, lines.size() - 2).join(" ").contains(QLatin1String(c.reason)))
        << box.toStdString();
    EXPECT_EQ(lines.last(), QStringLiteral("오프라인( F2 )으로 로그인할 수 있습니다."));
    EXPECT_FALSE(box.contains(QStringLiteral("오류번호"))) << box.toStdString();
    EXPECT_FALSE(f->EndRequested());
    EXPECT_EQ(f->TakeMainWindow(), nullptr);
    boxes << box;
    instance::ReleaseSingleInstance();
  }
  EXPECT_EQ(boxes.size(), 3);
  EXPECT_EQ(QSet<QString>(boxes.begin(), boxes.end()).size(), boxes.size()) << "the causes read apart";
}

// The full settings screen's PC save opens the main database its boxes name: the box gives
// the words over the driver's number and reason, nothing is saved to the main database, and
// the button comes back.
TEST_F(OpenFailureReason, ThePcSaveSaysWhyTheMainDatabaseDidNotOpen) {
  MakeDemo();
  LoadPosSettings();
  for (const Cause &c : Causes()) {
    SCOPED_TRACE(c.name);
    frmSetup f;
    f.Form_Load();
    f.cboMainDriver->setCurrentText("PostgreSQL");
    f.txtMainServer->setText(c.server);
    f.txtMainUID->setText(c.uid);
    f.txtMainPWD->setText(c.pwd);
    f.txtMainDB->setText(c.database);
    f.txtPosNo->setText("3");
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.PcSaveCmd->setFocus();
    Script s;
    s.Yes().StrictOk().Ok();
    QTest::keyClick(f.PcSaveCmd, Qt::Key_Space);
    ASSERT_EQ(s.Log().size(), 2) << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(s.Log()[1].title, f.windowTitle());
    const QString box = s.Log()[1].text;
    EXPECT_TRUE(box.startsWith(QStringLiteral("메인 데이터베이스를 열지 못했습니다: ") + kNotReached +
                               QStringLiteral("\r\n오류번호 : ")))
        << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("\r\n오류내용 : "))) << box.toStdString();
    EXPECT_TRUE(box.contains(QLatin1String(c.reason))) << box.toStdString();
    EXPECT_TRUE(f.PcSaveCmd->isEnabled());
    EXPECT_FALSE(f.MainDb().IsOpen());
  }
}
