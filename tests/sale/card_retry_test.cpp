// A card sale whose save fails after the card was charged, as the cashier meets it: the sale
// stays on the sale screen, Enter on the empty code cell opens the payment screen again, and
// whichever key saves books the approval once, as card, without charging the card again.
// A sale given up instead tells the cashier that the card was charged.
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "../van/sim_process.h"
#include "checkout/checkout_globals.h"
#include "checkout/frmCash.h"
#include "checkout/frmPrintOnOff.h"
#include "chit/pair_commit.h"
#include "core/daily_log.h"
#include "platform/codepage.h"
#include "platform/db.h"
#include "platform/grid.h"
#include "sale_screen_fixture.h"
#include "van/frmCardChk.h"
#include "van/van_wait.h"

using saletest::SaleScreenTest;
namespace dialogs = orv::dialogs;

namespace {

enum class Retry { Save, CashKeyThenSave, CardKey, ByHandKey, EnterEnter };

// Online, and offline with the sale on the POS database alone.
class CardRetryTest : public SaleScreenTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    SaleScreenTest::SetUp();
    agent_ = std::make_unique<vantest::SimProcess>("orvvansim-kicc", dir_->path());
    ASSERT_NE(agent_->Port(), 0);
    orv::settings_store::SaveSetting("giSetVan", "1");
    Login(GetParam());
    ASSERT_NE(main_, nullptr);
    ASSERT_EQ(giOnLine == 1, !GetParam());
    giSetVan = 1;
    giSetLog = 1;
    gsSetServerIp = "127.0.0.1";
    gsSetServerPort = QString::number(agent_->Port());
    orv::van::Timeouts() = {10000, 30000, 400, 400, 0};
    goDbMain.Execute("UPDATE SleDate SET SldSaleSel = 9");  // list prices
    ShowAtTheCodeCell();
  }
  void TearDown() override {
    orv::chit::SetPairStepHook({});
    SaleScreenTest::TearDown();
    agent_.reset();
  }
  // A key to the control with the focus, in the window given when none has it.
  static void Press(QWidget *window, Qt::Key key) {
    QWidget *to = QApplication::focusWidget();
    if (!to || (window && to->window() != window)) to = window;
    QTest::keyClick(to, key);
    QApplication::processEvents();
  }
  void Ring() {
    for (QChar ch : QStringLiteral("8801043014809")) QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    Press(main_, Qt::Key_Return);  // 900
  }
  // F3 on the payment screen through the card form and the agent; the main commit fails.
  void ChargeAndFail(dialogs::Script &s) {
    s.OnForm("frmCardChk", [](QWidget &w) {
      auto &card = static_cast<frmCardChk &>(w);
      card.txtiHalbu->setText("00");
      card.StartFromMonths();
    });
    s.OnForm("frmCash", [](QWidget &w) {
      QApplication::processEvents();  // its first activation
      Press(&w, Qt::Key_F3);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    orv::chit::SetPairStepHook([](const char *step) {
      if (QLatin1String(step) == QLatin1String("main-commit"))
        throw orv::db::DbError(orv::db::kErrGeneric, "disk full");
    });
    Press(main_, Qt::Key_Return);  // the empty code cell pays
    orv::chit::SetPairStepHook({});
  }
  int Chits(const QString &where = "1=1") {
    const QDate d = orv::clock::Now().date();
    const QString t =
        QString("PanChit%1").arg((d.year() % 100) * 100 + d.month(), 4, 10, QChar('0'));
    return goDbMain.OpenRecordset("SELECT PctChtNo FROM " + t + " WHERE " + where).RecordCount();
  }
  QString LogText() const {
    QString text;
    QDirIterator it(dir_->path(), {"Log*.txt"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile f(it.next());
      if (f.open(QIODevice::ReadOnly)) text += orv::codepage::Decode(f.readAll());
    }
    return text;
  }

  std::unique_ptr<vantest::SimProcess> agent_;
};

TEST_P(CardRetryTest, EveryRoadBackBooksTheFirstApprovalOnceAsCard) {
  const struct {
    Retry road;
    const char *name;
  } roads[] = {{Retry::Save, "기 록"},
               {Retry::CashKeyThenSave, "F2, then 기 록"},
               {Retry::CardKey, "F3"},
               {Retry::ByHandKey, "PgUp"},
               {Retry::EnterEnter, "Enter, Enter"}};
  int charges = 0;
  const int before = Chits();  // the demo's own
  for (const auto &r : roads) {
    SCOPED_TRACE(r.name);
    Ring();
    {
      dialogs::Script s;
      ChargeAndFail(s);
      ++charges;
      ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
      // The failure's box names the approval taken.
      EXPECT_TRUE(s.Texts()[0].contains(QString::number(40000000 + charges)))
          << s.Texts()[0].toStdString();
    }
    ASSERT_EQ(agent_->Journal().size(), charges);
    const QString approval = QString::number(40000000 + charges);
    EXPECT_EQ(giCashSaved, 0);
    EXPECT_EQ(Chits() - before, charges - 1);

    dialogs::Script s;
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    s.OnForm("frmCardChk", [](QWidget &w) {
      ADD_FAILURE() << "the card form opened again";
      static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmCardOK", [](QWidget &w) {
      ADD_FAILURE() << "the record-by-hand form opened";
      static_cast<QDialog &>(w).reject();
    });
    QString cardBox;
    s.OnForm("frmCash", [&](QWidget &w) {
      auto &f = static_cast<frmCash &>(w);
      QApplication::processEvents();
      cardBox = f.txtCard->text();
      switch (r.road) {
        case Retry::Save:
          QTest::mouseClick(f.cmdSave, Qt::LeftButton);
          break;
        case Retry::CashKeyThenSave:
          Press(&w, Qt::Key_F2);
          QTest::mouseClick(f.cmdSave, Qt::LeftButton);
          break;
        case Retry::CardKey:
          Press(&w, Qt::Key_F3);
          break;
        case Retry::ByHandKey:
          Press(&w, Qt::Key_PageUp);
          break;
        case Retry::EnterEnter:
          Press(&w, Qt::Key_F2);
          Press(&w, Qt::Key_Return);
          if (f.isVisible()) Press(&w, Qt::Key_Return);
          break;
      }
      QApplication::processEvents();
      if (f.isVisible()) {
        ADD_FAILURE() << "the payment screen stayed open";
        static_cast<QDialog &>(w).reject();
      }
    });
    Press(main_, Qt::Key_Return);  // the empty code cell, after the failure
    EXPECT_EQ(cardBox, "900") << "the approval stands in the card box";
    EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(agent_->Journal().size(), charges) << "no second charge";
    EXPECT_EQ(Chits(QStringLiteral("PctCmitNo='%1' And PctCard=900 And PctMoney=0").arg(approval)), 1);
    EXPECT_EQ(Chits() - before, charges);
  }
}

TEST_P(CardRetryTest, ASaleGivenUpSaysTheCardWasCharged) {
  Ring();
  {
    dialogs::Script s;
    ChargeAndFail(s);
  }
  ASSERT_EQ(agent_->Journal().size(), 1);
  // The failed save's box left its line in the day's log.
  EXPECT_TRUE(LogText().contains("disk full")) << LogText().toStdString();
  // F10 takes the line above the empty code cell off: the sale is cleared.
  dialogs::Script s;
  Press(main_, Qt::Key_F10);
  ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
  EXPECT_TRUE(s.Texts()[0].contains("40000001"));
  EXPECT_TRUE(s.Texts()[0].contains("900"));
  EXPECT_TRUE(LogText().contains(QStringLiteral("저장 안 된 카드승인: 승인번호 40000001")))
      << LogText().toStdString();
  // Told once: the next sale has nothing kept.
  Ring();
  Press(main_, Qt::Key_F10);
  EXPECT_EQ(s.Texts().size(), 1);
}

// The card box holding the kept approval is left like any other box, by key or click;
// typing over it changes neither the card amount nor the change; and the save books the
// approval once.
TEST_P(CardRetryTest, TheCardBoxOfAKeptApprovalLetsTheCashierMoveOn) {
  const struct {
    const char *name;
    QStringList steps;       // after a click into the card box; the last one saves
    const char *focusAfter;  // where the first step puts the keyboard ("" for no check)
  } cases[] = {
      {"Enter, Enter", {"enter", "enter"}, "cmdSave"},
      {"Tab, Enter", {"tab", "enter"}, "cmdSave"},
      {"F2, 기 록", {"f2", "save"}, "txtPayGum"},
      {"a click on the cash box, 기 록", {"cash", "save"}, "txtPayGum"},
      {"기 록", {"save"}, ""},
      {"typed over, Enter, Enter", {"type100", "enter", "enter"}, "txtCard"},
  };
  int charges = 0;
  const int before = Chits();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Ring();
    {
      dialogs::Script s;
      ChargeAndFail(s);
    }
    ASSERT_EQ(agent_->Journal().size(), ++charges);
    const QString approval = QString::number(40000000 + charges);

    dialogs::Script s;
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    s.OnForm("frmCash", [&](QWidget &w) {
      auto &f = static_cast<frmCash &>(w);
      // Pressed and released where the pointer is, with what runs between, as a mouse gives it.
      auto click = [&](QWidget *target) {
        const QPoint at = target->mapTo(&f, target->rect().center());
        QTest::mousePress(f.windowHandle(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
        QTest::mouseRelease(f.windowHandle(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
      };
      QApplication::processEvents();
      click(f.txtCard);
      ASSERT_EQ(QApplication::focusWidget(), f.txtCard);
      for (int i = 0; i < c.steps.size() && f.isVisible(); ++i) {
        const QString &step = c.steps[i];
        if (step == "enter") Press(&w, Qt::Key_Return);
        else if (step == "tab") Press(&w, Qt::Key_Tab);
        else if (step == "f2") Press(&w, Qt::Key_F2);
        else if (step == "cash") click(f.txtPayGum);
        else if (step == "save") click(f.cmdSave);
        else
          for (QChar ch : step.mid(4)) QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
        QApplication::processEvents();
        if (!f.isVisible()) break;
        EXPECT_EQ(f.txtCard->text(), "900") << "after " << step.toStdString();
        EXPECT_EQ(f.lblReGum->text(), "0") << "after " << step.toStdString();
        QWidget *focus = QApplication::focusWidget();
        if (i == 0 && *c.focusAfter) {
          EXPECT_EQ(focus ? focus->objectName().toStdString() : "", c.focusAfter);
        }
      }
      if (f.isVisible()) {
        ADD_FAILURE() << "the payment screen stayed open";
        static_cast<QDialog &>(w).reject();
      }
    });
    Press(main_, Qt::Key_Return);
    EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(agent_->Journal().size(), charges) << "no second charge";
    EXPECT_EQ(Chits(QStringLiteral("PctCmitNo='%1' And PctCard=900 And PctMoney=0 And PctCGum=0")
                        .arg(approval)),
              1);
    EXPECT_EQ(Chits() - before, charges);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, CardRetryTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Offline" : "Online"; });

}  // namespace
