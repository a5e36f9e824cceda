#pragma once
// Two tills of one shop on one main database: POS 1 in the test's data folder, POS 11 in a
// folder of its own, each with its own POS database, settings file and kept card money. The
// tills number their chits each on its own, so the same number on one day is two sales. Base is
// the fixture of the road under test (a CardSaleTest); the card agent and its journal stay in
// POS 1's folder, so both tills are one network.
#include "card_sale_fixture.h"
#include "core/pos_settings.h"
#include "platform/datafolder.h"
#include "platform/grid.h"
#include "platform/settings_store.h"
#include "sale/frmPanCardSeek.h"

namespace saletest {

// A walk on both tills by its parameters: the main on the server, the SMARTRO network.
struct TillsSetup {
  bool server;
  bool smartro;
};

// The list of the tills' sales one number names (Del, 8888) answered with Enter: this till's.
inline void TakeThisTillsSale(orv::dialogs::Script &s) {
  s.OnForm("frmPanCardSeek", [](QWidget &w) {
    QTest::keyClick(static_cast<frmPanCardSeek &>(w).vaSpread1->table(), Qt::Key_Return);
  });
}

// The card form of a return recorded by hand (PgUp): the card typed, the other boxes as the
// recall filled them, Enter through them; closed if it did not record.
inline void RecordCardFormByHand(QWidget &w) {
  QApplication::setActiveWindow(&w);
  for (int box = 0; box < 5 && w.isVisible(); ++box) {
    QWidget *at = QApplication::focusWidget();
    ASSERT_TRUE(at && at->window() == &w);
    if (box == 0) QTest::keyClicks(at, QStringLiteral("9410123456781234"));
    QTest::keyClick(at, Qt::Key_Return);
  }
  if (w.isVisible()) static_cast<QDialog &>(w).reject();
}

// The card form of a return recorded by hand (PgUp): the card typed and Enter through the boxes
// the recall filled up to the amount, where the keyboard stands; its box goes to amount.
inline void TypeCardToTheAmount(QWidget &w, QLineEdit **amount) {
  QApplication::setActiveWindow(&w);
  *amount = w.findChild<QLineEdit *>(QStringLiteral("txtiGum"));
  ASSERT_TRUE(*amount);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("9410123456781234"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_EQ(QApplication::focusWidget(), *amount);
}

template <class Base>
class TwoTillsOf : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    other_ = orvtest::MakeTempDir();
  }
  void TearDown() override {
    // Till 1's folder is the one the fixture's own tear-down cleans up after.
    if (till_ != 1) {
      this->Crash();
      std::swap(this->dir_, other_);
      till_ = 1;
    }
    Base::TearDown();
  }

  // The set-up of a walk on both tills: the network (SMARTRO where smartro), the main on the
  // server where server (skipped without one), POS 11 made and POS 1 at the screen. Check
  // HasFatalFailure() and IsSkipped() after it.
  void SetUpBothTills(bool smartro, bool server) {
    if (smartro) this->UseSmartro();
    TwoTillsOf::SetUp();
    if (this->HasFatalFailure()) return;
    if (server) {
      ORV_REQUIRE_PG();
      ASSERT_NO_FATAL_FAILURE(this->PutMainOnServer());
    }
    ASSERT_NO_FATAL_FAILURE(MakeSecondTill());
    ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
  }

  // POS 11 made beside POS 1, on the main database POS 1's settings name (PutMainOnServer
  // first for the server): the demo's own tables in its POS database, none of POS 1's chits.
  void MakeSecondTill() {
    ASSERT_EQ(till_, 1);
    LoadPosSettings();
    QString main = gsSetMainDB;
    // The demo names its SQLite main database inside the data folder: POS 11 is given POS 1's.
    if (main == orv::db::BuildConnectionText("", "SQLite", "", "", "main.db"))
      main = orv::db::BuildConnectionText("", "SQLite", "", "", this->dir_->filePath("main.db"));
    ResetAll();
    UseFolder(*other_);
    QString error;
    ASSERT_TRUE(orv::demo::InitDemo(ShopFile(), &error)) << error.toStdString();
    orv::settings_store::SaveSetting("gsSetScan", "");
    LoadPosSettings();
    gsSetMainDB = main;
    giSetPosNo = 11;
    ASSERT_TRUE(SavePosSettings());
    // The demo's sent sales are POS 1's: this till's POS database starts without copies.
    orv::db::Connection pos;
    pos.Open(gsSetPosDB);
    for (const char *prefix : {"PanChitT", "PanGodsT", "PanListT", "PanCardT"})
      for (const QString &table : pos.TablesWithPrefix(prefix)) pos.Execute("DELETE FROM " + table);
    pos.Close();
    ResetAll();
    UseFolder(*this->dir_);
  }

  // The program on the till given (1 or 11) started: the one running now is killed first
  // (Crash), so what it held in memory is gone and its folder stays as it was.
  void AtTill(int till, bool offline, bool callerScript = false) {
    ASSERT_TRUE(till == 1 || till == 11);
    if (this->main_) this->Crash();
    if (till != till_) {
      std::swap(this->dir_, other_);
      till_ = till;
    }
    UseFolder(*this->dir_);
    ASSERT_NO_FATAL_FAILURE(this->StartSale(offline, callerScript));
    ASSERT_EQ(giSetPosNo, till);
  }

  // The same start where the form of the kept card money opens (a doubt a till left on the main is
  // named at every till's start): closed by Enter, what it showed to named where given.
  void AtTillNamed(int till, bool offline, QStringList *named = nullptr) {
    orv::dialogs::Script s;
    s.ExpectAllUsed(false);
    Base::AnswerKeptForm(s, named);
    ASSERT_NO_FATAL_FAILURE(AtTill(till, offline, true));
  }

  // A sale of two 900s taken back as a return: F12, 8888 and its number (another till's sale taken
  // with 예), F12 off; or 6000 and its approval. With part, F10 drops the last (-900 left) where
  // the recall offers both: one an earlier return gave back is not offered (the recall says so).
  void RecallTwo900s(orv::dialogs::Script &s, const QString &no, const QString &approval, bool by8888, bool part) {
    auto *main = this->main_;
    if (by8888) {
      Base::Press(main, Qt::Key_F12);
      Base::Type(QStringLiteral("8888"));
      Base::Press(main, Qt::Key_Return);
      ASSERT_EQ(QApplication::focusWidget(), main->txtChtNo);
      if (till_ != 1) s.Yes();
      Base::Type(no);
      Base::Press(main, Qt::Key_Return);
      Base::Press(main, Qt::Key_F12);
    } else {
      Base::Type(QStringLiteral("6000"));
      Base::Press(main, Qt::Key_Return);
      ASSERT_EQ(QApplication::focusWidget(), main->txtCommitNo);
      Base::Type(approval);
      Base::Press(main, Qt::Key_Return);
    }
    const bool left = !s.Texts().filter(QStringLiteral("일부 반품되었습니다")).isEmpty();
    if (part && !left) Base::Press(main, Qt::Key_F10);
    ASSERT_EQ(main->lblHabGum->text(), part || left ? QStringLiteral("-900") : QStringLiteral("-1,800"));
  }

  // Today's chits on the main database with the till and number given.
  int MainChits(int till, int no) { return this->CardSaleTest::Chits(orvtest::ChitWhere("Pct", no, till)); }

  int till_ = 1;
  std::unique_ptr<QTemporaryDir> other_;  // the folder of the till not running

 private:
  static void UseFolder(const QTemporaryDir &dir) {
    orv::datafolder::SetRoot(dir.path());
    orv::settings_store::SetFilePath(dir.filePath("OrvZerdo.ini"));
  }
};

class TwoTillsTest : public TwoTillsOf<CardSaleTest> {};

}  // namespace saletest
