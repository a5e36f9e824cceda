// A collection is booked only to a partner the main database still has: the partner deleted on
// the main while the collection screen stands open, the cash box's Enter saves nothing and the
// card keys send nothing to the card network, each saying why; a save's own read of the partner
// holds its row until the commit. On both engines, on KICC and SMARTRO.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <libpq-fe.h>
#include <sqlite3.h>

#include "card_sale_fixture.h"
#include "checkout/frmOiReturn.h"
#include "checkout/frmPrintOnOff.h"
#include "chit/pair_commit.h"
#include "platform/clock.h"
#include "platform/db.h"

namespace dialogs = orv::dialogs;
using orv::checkout::frmOiReturn;

namespace {

class CollectPartnerTest : public saletest::CardSaleWhereTest {
 protected:
  // A statement of another session on the main database (the back office, another till): the
  // program's own connections to one database share theirs. A lock is waited for 300 ms at most.
  // False when the statement failed.
  bool OnMainElsewhere(const char *sql) {
    if (goDbMain.engine() == orv::db::Engine::PostgreSQL) {
      PGconn *pg = orvtest::PgSessionOf(goDbMain.Text());
      EXPECT_EQ(PQstatus(pg), CONNECTION_OK) << PQerrorMessage(pg);
      PQclear(PQexec(pg, "SET lock_timeout = 300"));
      PGresult *r = PQexec(pg, sql);
      const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
      PQclear(r);
      PQfinish(pg);
      return ok;
    }
    sqlite3 *other = nullptr;
    const QString file = QDir(dir_->path()).filePath(orv::db::ParseConnectionText(goDbMain.Text()).database);
    EXPECT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &other), SQLITE_OK);
    sqlite3_busy_timeout(other, 300);
    const bool ok = sqlite3_exec(other, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(other);
    return ok;
  }
  static int PartnerRows() {
    return goDbMain.OpenRecordset("SELECT TcdKey FROM TrsCode WHERE TcdKey = 1002").RecordCount();
  }
  // 중앙식당 (1002) deleted elsewhere, kept aside to be put back.
  void DeletePartner() {
    ASSERT_TRUE(OnMainElsewhere("CREATE TABLE TrsKept AS SELECT * FROM TrsCode WHERE TcdKey = 1002"));
    ASSERT_TRUE(OnMainElsewhere("DELETE FROM TrsCode WHERE TcdKey = 1002"));
    ASSERT_EQ(PartnerRows(), 0);
  }
  void PutPartnerBack() {
    ASSERT_TRUE(OnMainElsewhere("INSERT INTO TrsCode SELECT * FROM TrsKept"));
    ASSERT_TRUE(OnMainElsewhere("DROP TABLE TrsKept"));
    ASSERT_EQ(PartnerRows(), 1);
  }
  // 5000 on the empty code cell: the lookup takes 중앙식당, drive works the collection screen.
  void Collect(dialogs::Script &s, const std::function<void(frmOiReturn &)> &drive) {
    saletest::TakeCentralDiner(s);
    s.OnForm("frmOiReturn", [drive](QWidget &w) {
      auto &f = static_cast<frmOiReturn &>(w);
      QApplication::processEvents();
      drive(f);
      if (f.isVisible()) f.reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    Type("5000");
    Press(main_, Qt::Key_Return);
  }
  // Rows a collection's save writes or stamps, in every database: what a refused save leaves
  // as it was.
  QStringList Written() {
    const QString month = orv::clock::Now().toString("yyMM");
    QStringList out;
    for (auto *c : {&goDbMain, &goDbPos})
      for (const QString &t : {"PanChit" + month, "PanList" + month, "PanChitT" + month, "PanListT" + month,
                               QStringLiteral("OrvReturnOf"), QStringLiteral("OrvReceiptCancel"),
                               QStringLiteral("OrvReturnHold"), QStringLiteral("OrvPairJournal"),
                               QStringLiteral("OrvPairDone"), QStringLiteral("OrvCardMoney")})
        if (c->TableExists(t))
          out << t + "=" + QString::number(c->OpenRecordset("SELECT * FROM " + t).RecordCount());
    return out;
  }
  int CollectionsOfTheDiner() {
    const QString month = orv::clock::Now().toString("yyMM");
    return goDbMain.OpenRecordset("SELECT PctChtNo FROM PanChit" + month + " WHERE PctSss2 = 9 AND PctTrsKey = 1002")
               .RecordCount() +
           goDbPos.OpenRecordset("SELECT PctChtNo FROM PanChitT" + month + " WHERE PctSss2 = 9 AND PctTrsKey = 1002")
               .RecordCount();
  }
};

// The partner deleted while the screen is open: cash and each card key refused in words, no card
// form and no request, nothing written on either database; the screen stays for Esc. With the
// partner back, the same screen's cash is booked to it.
TEST_P(CollectPartnerTest, APartnerDeletedUnderTheScreenIsRefusedAndNothingIsSent) {
  const struct {
    const char *name;
    Qt::Key key;  // Enter: the cash box's
    const char *words;
    const char *title;
  } roads[] = {
      {"cash, Enter", Qt::Key_Return, "외매회수는 저장되지 않았습니다", "저장실패"},
      {"F2", Qt::Key_F2, "카드사에 아무것도 보내지 않았습니다", "외매회수"},
      {"F3", Qt::Key_F3, "카드사에 아무것도 보내지 않았습니다", "외매회수"},
      {"F4", Qt::Key_F4, "카드사에 아무것도 보내지 않았습니다", "외매회수"},
  };
  const int requests = int(agent_->Requests().size());
  const QStringList before = Written();
  const int collections = CollectionsOfTheDiner();
  for (const auto &r : roads) {
    SCOPED_TRACE(r.name);
    dialogs::Script s;
    for (const char *form : {"frmCardChk", "frmDisCard", "frmCardOK"})
      s.OnForm(form, [form](QWidget &w) {
        ADD_FAILURE() << form << " opened for a deleted partner";
        static_cast<QDialog &>(w).reject();
      });
    bool stayed = false;
    Collect(s, [&](frmOiReturn &f) {
      ASSERT_NO_FATAL_FAILURE(DeletePartner());
      if (r.key == Qt::Key_Return) {
        QTest::keyClicks(f.txtOiIpgum, "5000");
        QTest::keyClick(f.txtOiIpgum, Qt::Key_Return);
      } else {
        Press(&f, r.key);
      }
      stayed = f.isVisible();
      ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
      for (const QString &part : {QStringLiteral("1002 중앙식당"), QStringLiteral("거래처에 없습니다"),
                                  QString::fromUtf8(r.words)})
        EXPECT_TRUE(s.Texts()[0].contains(part)) << part.toStdString() << " in " << s.Texts()[0].toStdString();
      EXPECT_EQ(s.Log().last().title, QString::fromUtf8(r.title));
      Press(&f, Qt::Key_Escape);
      ASSERT_NO_FATAL_FAILURE(PutPartnerBack());
    });
    EXPECT_TRUE(stayed) << "the screen stays open";
    EXPECT_EQ(agent_->Requests().size(), requests) << agent_->Requests().join(" | ").toStdString();
    EXPECT_EQ(Written(), before);
    EXPECT_EQ(KeptFiles(), 0);
  }
  {
    dialogs::Script s;
    Collect(s, [](frmOiReturn &f) {
      QTest::keyClicks(f.txtOiIpgum, "5000");
      QTest::keyClick(f.txtOiIpgum, Qt::Key_Return);
    });
    EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
  }
  EXPECT_EQ(CollectionsOfTheDiner(), collections + 2);
}

// The save's read of the partner holds its row: a delete from another session while the save is
// before its commit waits and gives up, and the collection is saved with its partner there.
TEST_P(CollectPartnerTest, TheSaveHoldsThePartnersRowToItsCommit) {
  const int before = CollectionsOfTheDiner();
  bool deleteRefused = false;
  orv::chit::SetPairStepHook([&](const char *step) {
    if (QLatin1String(step) == QLatin1String("main-commit"))
      deleteRefused = !OnMainElsewhere("DELETE FROM TrsCode WHERE TcdKey = 1002");
  });
  dialogs::Script s;
  Collect(s, [](frmOiReturn &f) {
    QTest::keyClicks(f.txtOiIpgum, "5000");
    QTest::keyClick(f.txtOiIpgum, Qt::Key_Return);
  });
  orv::chit::SetPairStepHook({});
  EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
  EXPECT_TRUE(deleteRefused);
  EXPECT_EQ(CollectionsOfTheDiner(), before + 2);
  EXPECT_EQ(PartnerRows(), 1);
}

INSTANTIATE_TEST_SUITE_P(Where, CollectPartnerTest,
                         ::testing::Values(saletest::WhereOnNetwork{saletest::Where::Online, false},
                                           saletest::WhereOnNetwork{saletest::Where::OnServer, false},
                                           saletest::WhereOnNetwork{saletest::Where::Online, true},
                                           saletest::WhereOnNetwork{saletest::Where::OnServer, true}),
                         saletest::WhereName);

}  // namespace
