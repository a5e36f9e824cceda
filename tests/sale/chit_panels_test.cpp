#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "chit/saver_state.h"
#include "core/dates.h"
#include "core/globals.h"
#include "core/values.h"
#include "platform/colors.h"
#include "platform/grid.h"
#include "sale/goods_lookup.h"
#include "sale_screen_fixture.h"

using namespace orv;
using dialogs::Script;
using saletest::SaleScreenTest;

namespace {

class ChitPanelsTest : public SaleScreenTest {
 protected:
  void SetUp() override {
    SaleScreenTest::SetUp();
    if (HasFatalFailure()) return;
    Login();
    if (HasFatalFailure()) return;
    main_->show();
    main_->activateWindow();
    QApplication::processEvents();
  }
  frmMain &m() { return *main_; }
  void PutLine() {
    ASSERT_GT(FindGdsByBarcode("8801043014809"), 0);
    ASSERT_TRUE(m().PutGdsRow(1, {}));
  }
  // The approval of a card sale of the work date on the main database.
  static QString DaysCardApproval() {
    const QString date = FmtYmd(giWrkYear, giWrkMonth, giWrkDay, 0, 0);
    orv::db::Recordset rs = goDbMain.OpenRecordset(
        "SELECT PctCmitNo FROM PanChit" + date.mid(2, 4) + " WHERE PctHab>0 AND PctCard>0 AND PctDate=" +
        orv::db::SqlText(date));
    return rs.Eof() ? QString() : NzStr(rs.Field(0)).trimmed();
  }
  static long Fore(QWidget *w) { return colors::ToBgr(w->palette().color(QPalette::WindowText)); }
  void Key(QWidget *w, Qt::Key k) {
    QTest::keyClick(w, k);
    QApplication::processEvents();
  }
};

}  // namespace

TEST_F(ChitPanelsTest, NumberPanelsCloseOnEscAndIgnoreAnEmptyEnter) {
  Script s;
  struct Panel {
    void (frmMain::*open)();
    QFrame *frmMain::*frame;
    QLineEdit *frmMain::*box;
  } panels[] = {{&frmMain::ShowChtNoPanel, &frmMain::fraChtNo, &frmMain::txtChtNo},
                {&frmMain::ShowCardPanel, &frmMain::fraCard, &frmMain::txtCommitNo}};
  PutLine();
  for (const Panel &p : panels) {
    QFrame *frame = m().*p.frame;
    QLineEdit *box = m().*p.box;
    box->setText("old");
    (m().*p.open)();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FALSE(m().vaSpread1->isEnabled());
    EXPECT_TRUE(box->text().isEmpty());
    box->setText("  ");
    Key(box, Qt::Key_Return);
    EXPECT_TRUE(frame->isVisible());
    Key(box, Qt::Key_Escape);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(m().vaSpread1->isEnabled());
    EXPECT_EQ(m().vaSpread1->CellValue(1, ColGdsKey), "1");  // the grid is untouched
  }
}

TEST_F(ChitPanelsTest, EveryRecallDropsThePickedCreditChit) {
  Script s;
  for (QLineEdit *frmMain::*box : {&frmMain::txtChtNo, &frmMain::txtCommitNo}) {
    PutLine();
    giOisangPick = 1;
    glOisangChtNo = 20005;
    if (box == &frmMain::txtChtNo)
      m().ShowChtNoPanel();
    else
      m().ShowCardPanel();
    (m().*box)->setText("987654");
    Key(m().*box, Qt::Key_Return);
    EXPECT_EQ(giOisangPick, 0);
    EXPECT_EQ(glOisangChtNo, 0);
    EXPECT_EQ(colors::ToBgr(m().lblOiip->palette().color(QPalette::Window)), colors::kWhite);
    EXPECT_TRUE(m().vaSpread1->CellValue(1, ColGdsKey).isEmpty());  // a number without a chit
    EXPECT_TRUE(m().vaSpread1->isEnabled());
  }
}

// 6000 on the code cell and an approval number no card sale of the day holds: said once, as Del
// says a number without a chit, and nothing recalled; 6000 with a card sale's approval says nothing.
TEST_F(ChitPanelsTest, AnApprovalNumberNoCardSaleHoldsIsSaid) {
  const QString approval = DaysCardApproval();
  ASSERT_FALSE(approval.isEmpty()) << "the demo's card sale of the day";
  for (const QString &number : {QStringLiteral("987654"), approval}) {
    SCOPED_TRACE(number.toStdString());
    Script s;
    ShowAtTheCodeCell();
    Type(QStringLiteral("6000"));
    Press(main_, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), m().txtCommitNo);
    Type(number);
    Press(main_, Qt::Key_Return);
    const bool held = number == approval;
    const QStringList said = s.Texts().filter(QStringLiteral("카드 판매전표가 없습니다"));
    EXPECT_EQ(said, held ? QStringList() : QStringList({"승인번호 987654 에 해당하는 카드 판매전표가 없습니다."}))
        << s.Texts().join(" | ").toStdString();
    EXPECT_FALSE(m().fraCard->isVisible());
    EXPECT_EQ(m().vaSpread1->CellValue(1, ColGdsKey).isEmpty(), !held);
    m().ClearSaleScreen();
  }
}

// The recalled chit's panel names the cashier who saved the chit under 담당 and its partner's
// person under 성명, whoever is logged in (김계산): Del and F12 + 8888 of 박계산's cash sale 91020 of
// the walk-in partner, Del of 김계산's credit sale 93010 to 중앙식당, 6000 of 김계산's card sale 171210.
TEST_F(ChitPanelsTest, ThePanelNamesTheChitsCashier) {
  const struct {
    const char *road, *number, *cashier, *person;
  } chits[] = {{"Del", "91020", "박계산", "일반고객"},
               {"8888", "91020", "박계산", "일반고객"},
               {"Del", "93010", "김계산", "최사장"},
               {"6000", "30000091", "김계산", "일반고객"}};
  for (const auto &c : chits) {
    SCOPED_TRACE(std::string(c.road) + " " + c.number);
    Script s;
    ShowAtTheCodeCell();
    const bool del = qstrcmp(c.road, "Del") == 0, by8888 = qstrcmp(c.road, "8888") == 0;
    if (del) {
      Press(main_, Qt::Key_Delete);
    } else {
      if (by8888) Press(main_, Qt::Key_F12);  // a return
      Type(QString::fromLatin1(c.road));
      Press(main_, Qt::Key_Return);
    }
    Type(QString::fromLatin1(c.number));
    Press(main_, Qt::Key_Return);
    if (by8888) Press(main_, Qt::Key_F12);
    EXPECT_TRUE(m().fraCwt->isVisible());
    EXPECT_EQ(m().CwtPsnNameLbl->text(), QString::fromUtf8(c.cashier));
    EXPECT_EQ(m().CwtTrsPsnLbl->text(), QString::fromUtf8(c.person));
    if (del) Key(m().txtChtNoX, Qt::Key_Escape);
    m().ClearSaleScreen();
    m().ClearChitInfoLabels();  // the next chit's fills them anew
  }
}

TEST_F(ChitPanelsTest, RewritePanelOptionsKeysAndButtons) {
  Script s;
  PutLine();
  m().ShowChtNoXPanel();
  EXPECT_TRUE(m().fraChtNoX->isVisible());
  EXPECT_TRUE(m().vaSpread2->isVisible());
  EXPECT_TRUE(m().ChtWrite1Opt->isChecked());
  EXPECT_FALSE(m().cmdSave->isEnabled());
  const long blue = colors::Rgb(0, 0, 255);
  EXPECT_EQ(Fore(m().ChtWrite1Opt), blue);
  EXPECT_EQ(Fore(m().ChtWrite0Opt), colors::kBlack);
  Key(m().txtChtNoX, Qt::Key_F1);
  EXPECT_TRUE(m().ChtWrite0Opt->isChecked());
  EXPECT_EQ(Fore(m().ChtWrite0Opt), blue);
  EXPECT_EQ(Fore(m().ChtWrite1Opt), colors::kBlack);
  Key(m().txtChtNoX, Qt::Key_F2);
  EXPECT_TRUE(m().ChtWrite1Opt->isChecked());

  // A number that finds no chit: said, nothing to save, the box ready for the next try.
  m().txtChtNoX->setText("4321");
  const qsizetype shown = s.Log().size();
  Key(m().txtChtNoX, Qt::Key_Return);
  ASSERT_EQ(s.Log().size(), shown + 1);
  EXPECT_EQ(s.Log().back().text, "전표번호 4321 에 해당하는 판매전표가 없습니다.");
  EXPECT_FALSE(m().cmdSave->isEnabled());
  EXPECT_TRUE(m().txtChtNoX->text().isEmpty());
  EXPECT_TRUE(m().fraChtNoX->isVisible());
  // The grid behind the open panel stays out of reach: the window's activation after the
  // box leaves the next number to the panel's box.
  EXPECT_FALSE(m().vaSpread1->isEnabled());
  m().Form_Activate();
  EXPECT_EQ(m().focusWidget(), m().txtChtNoX);

  // X closes and keeps what the grid shows.
  PutLine();
  giChtEditMode = 1;
  m().cmdExt->click();
  EXPECT_EQ(giChtEditMode, 0);
  EXPECT_FALSE(m().fraChtNoX->isVisible());
  EXPECT_TRUE(m().vaSpread1->isEnabled());
  EXPECT_EQ(m().vaSpread1->CellValue(1, ColGdsKey), "1");

  // Esc closes and leaves the mode.
  m().ShowChtNoXPanel();
  giChtEditMode = 1;
  Key(m().txtChtNoX, Qt::Key_Escape);
  EXPECT_FALSE(m().fraChtNoX->isVisible());
  EXPECT_EQ(giChtEditMode, 1);
}
