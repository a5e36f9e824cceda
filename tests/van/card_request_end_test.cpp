// The end of a card request runs in a destructor, also while a throw unwinds the card form:
// whatever a step of it throws, the program going down included, stays inside, goes to the
// day's log, and the next step still runs.
#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <functional>
#include <stdexcept>

#include "card_dialog_fixture.h"
#include "chit/card_money.h"
#include "core/application.h"
#include "numberless_networks.h"
#include "platform/dialogs.h"
#include "test_support.h"
#include "van/card_state.h"
#include "van/frmCardChk.h"
#include "van/van_approval.h"

namespace dlg = orv::dialogs;
namespace cm = orv::chit;

namespace {

class RequestEndTest : public vantest::NetworkDialogTest {
 protected:
  void SetUp() override {
    NetworkDialogTest::SetUp();
    // Months "98" are never answered, "99" refused; a silent agent is given up soon.
    orv::van::Timeouts() = {5000, 1500, 1500, 400, 0};
    UseNetwork(vantest::kNetworks[2]);  // KICC
  }
  void TearDown() override {
    CardRequestRecord::SetEndHook({});
    QDir(cm::CardMoneyFolder()).removeRecursively();
    NetworkDialogTest::TearDown();
  }
  // One charge of 15,000 won typed in the card form; the titles of the boxes it showed.
  QStringList Approve(const QString &months) {
    gtCardRet = {};
    gtCardRet.Gum = gtPanChit.PctHab = orv::Currency::Won(15000);
    dlg::Script s;
    QStringList titles;
    s.OnForm("frmMsgBox", [&](QWidget &w) {
      titles << w.windowTitle();
      static_cast<QDialog &>(w).accept();
    });
    frmCardChk form;
    form.show();
    form.txtiCard->setText("9410123456781234=2512");
    form.txtiHalbu->setText(months);
    form.StartFromMonths();
    for (const auto &e : s.Log())
      if (e.kind != dlg::Kind::Form) titles << e.title;
    return titles;
  }
};

TEST_F(RequestEndTest, AStepThatThrowsIsLoggedAndTheRestOfTheEndRuns) {
  const struct {
    const char *name, *months, *step;
    std::function<void()> fail;
    const char *logged;  // the step's words in the day's log
    const char *title;   // the form's own box, shown as without the failure
    bool ended;          // the request's end ran after the step
  } cases[] = {
      {"the no-answer row fails", "98", "card log", [] { throw std::runtime_error("disk full"); },
       "카드기록 (응답 없음)", "카드승인 확인", true},
      {"the end meets the program going down", "99", "end", [] { throw orv::ProgramEnding{1}; },
       "카드요청 끝내기", "카드재승인요청", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    orvtest::TempDayLog log;
    CardRequestRecord::SetEndHook([&](const char *step) {
      if (QByteArray(step) == c.step) c.fail();
    });
    EXPECT_EQ(Approve(c.months), QStringList{QString::fromUtf8(c.title)});
    CardRequestRecord::SetEndHook({});
    EXPECT_EQ(NoAnswerRows(), 0);
    const QString lines = log.Lines().join('\n');
    EXPECT_TRUE(lines.contains(QString::fromUtf8(c.logged))) << lines.toStdString();
    EXPECT_EQ(cm::CardRequestInFlight().isEmpty(), c.ended);
    // Left on the record, never lost: the next start names the request for the cashier.
    const QList<cm::CardMoneyRec> kept = cm::ReadCardMoneyFolder().records;
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].kind, cm::CardMoneyKind::Request);
    EXPECT_EQ(kept[0].card.Gum, orv::Currency::Won(15000));
    cm::RemoveCardMoney(kept[0].id);
  }
}

}  // namespace
