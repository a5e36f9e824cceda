// A reply that says the card went through but names no approval number, through each
// network's simulator: nothing is handed back, and the cashier is sent to the terminal as
// when the agent stays silent.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>

#include "core/globals.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "card_dialog_fixture.h"
#include "numberless_networks.h"
#include "van/card_agent.h"
#include "van/card_state.h"
#include "van/frmDisCard.h"
#include "van/van_approval.h"

namespace dlg = orv::dialogs;

namespace {

using vantest::kNetworks;
using vantest::kReplies;
using vantest::Network;

// Runs the same checks over all networks, although they report in different ways: some through
// message boxes, KICC through a form. Watch and Shown bring both into one list of titles and
// texts.
class NumberlessReply : public vantest::NetworkDialogTest {
 protected:
  // The network's agent, answering its first request as scenario says; an empty card log.
  void Use(const Network &n, const QString &scenario) {
    // Lets the tests count the rows of one request and find its last row by position.
    goDbPos.Execute("Delete From CardLog");
    UseNetwork(n, scenario + "\n");
  }
  // Boxes and KICC's message form alike are recorded, as title and text.
  void Watch(dlg::Script &s) {
    forms_.clear();
    // The script's log does not give the form's text, so it is taken from the label while the form
    // is open. accept() then closes the form, which would otherwise wait for a cashier.
    s.OnForm("frmMsgBox", [this](QWidget &w) {
      forms_.append({w.windowTitle(), w.findChild<QLabel *>("MeMsgLbl")->text()});
      static_cast<QDialog &>(w).accept();
    });
  }
  QList<QPair<QString, QString>> Shown(const dlg::Script &s) const {
    QList<QPair<QString, QString>> out;
    int form = 0;
    // Keeps the order of appearance: for a box, a form and another box, the second entry comes
    // from forms_[0] and the others from the log. Each form entry takes the next one of forms_, so
    // a form that Watch does not record would shift the pairing.
    for (const auto &e : s.Log())
      out.append(e.kind == dlg::Kind::Form ? forms_.value(form++) : qMakePair(e.title, e.text));
    return out;
  }
  QList<QPair<QString, QString>> forms_;
};

}  // namespace

TEST_F(NumberlessReply, AnApprovalWithoutItsNumberIsNoApproval) {
  for (const Network &n : kNetworks) {
    for (const char *reply : kReplies) {
      SCOPED_TRACE(std::string(n.name) + " [" + reply + "]");
      Use(n, reply);
      dlg::Script s;
      Watch(s);
      Approve(15000, "00");
      // The empty scenario is the control: the same agent approves as usual, so the failures of
      // the other two replies come from the number and not from an agent that does not run.
      if (*reply == '\0') {
        EXPECT_TRUE(closed_) << "the agent answers";
        EXPECT_EQ(giCardOk, 1);
        EXPECT_FALSE(gtCardRet.CmitNo.isEmpty());
        continue;
      }
      EXPECT_FALSE(closed_);
      EXPECT_EQ(giCardOk, 0);
      EXPECT_TRUE(gtCardRet.CmitNo.isEmpty());
      EXPECT_TRUE(gtCardRet.CardNo.isEmpty());
      // The chit must stay without a number too, or the sale would look paid by card.
      EXPECT_TRUE(gtPanChit.PctCmitNo.isEmpty());
      const auto shown = Shown(s);
      ASSERT_EQ(shown.size(), 1);
      EXPECT_EQ(shown[0].first, "카드승인 확인");
      EXPECT_TRUE(shown[0].second.contains(QStringLiteral("카드승인 결과를 알 수 없습니다")) &&
                  shown[0].second.contains(NoChargeReplyText()))
          << shown[0].second.toStdString();
      // The card may have been charged, and approving again could charge it twice.
      EXPECT_FALSE(shown[0].second.contains(QStringLiteral("승인을 다시 하세요"))) << shown[0].second.toStdString();
      EXPECT_EQ(LogTexts().size(), 3);
      // The reply did arrive, yet it is logged with the network's error row, just as silence is.
      EXPECT_EQ(LogTexts().value(2), n.errRow);
    }
  }
}

TEST_F(NumberlessReply, ACancellationWithoutItsNumberIsNoCancellation) {
  for (const Network &n : kNetworks) {
    for (const char *reply : kReplies) {
      SCOPED_TRACE(std::string(n.name) + " [" + reply + "]");
      Use(n, reply);
      // Set again on each pass, because a cancellation that succeeds replaces the contents of
      // gtCardRet.
      CardReturn(15000, "12345678", "20240105");
      dlg::Script s;
      Watch(s);
      const bool closed = RunCancel();
      if (*reply == '\0') {
        EXPECT_TRUE(closed) << "the agent answers";
        EXPECT_EQ(giCardOk, 1);
        continue;
      }
      EXPECT_FALSE(closed);
      EXPECT_EQ(giCardOk, 0);
      // Unlike a failed approval, which leaves the number empty, a failed cancellation must keep
      // it: it names the approval that may still stand.
      EXPECT_EQ(gtCardRet.CmitNo, "12345678") << "the approval to cancel stays";
      EXPECT_TRUE(gtCardRet.CardNo.isEmpty());
      const auto shown = Shown(s);
      ASSERT_EQ(shown.size(), 1);
      EXPECT_EQ(shown[0].first, "카드취소 확인");
      // The text differs from the approval's, since here it is the refund that is in doubt.
      EXPECT_TRUE(shown[0].second.contains(NoCancelReplyText())) << shown[0].second.toStdString();
      EXPECT_FALSE(shown[0].second.contains(QStringLiteral("승인을 다시 하세요"))) << shown[0].second.toStdString();
      EXPECT_EQ(LogTexts().size(), 3);
      EXPECT_EQ(LogTexts().value(2), n.errRow);
    }
  }
}
