// A card sale recorded by hand keeps its approval date in the form the network in force
// keeps its own approvals' in, whichever form the cashier typed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QTest>

#include "card_dialog_fixture.h"
#include "core/pos_settings.h"
#include "numberless_networks.h"
#include "platform/dialogs.h"
#include "van/card_agent.h"
#include "van/card_state.h"
#include "van/frmCardOK.h"
#include "van/issuer_codes.h"

namespace dlg = orv::dialogs;
using orv::Currency;

namespace {

class ManualCardDate : public vantest::NetworkDialogTest {
 protected:
  // "카드단순저장" for 15,000 won typed box by box as the cashier does, the date last; the
  // approval date handed back, or the box's message when the record was refused.
  static QString RecordByHand(const QString &date) {
    gtCardRet = {};
    gtCardRet.Gum = Currency::Won(15000);
    gtPanChit.PctHab = Currency::Won(15000);
    frmCardOK f;
    f.show();
    QApplication::setActiveWindow(&f);
    dlg::Script s;
    s.ExpectAllUsed(false);
    s.Input(orv::van::IssuerCodeText(orv::van::IssuerCodes(giSetVan).front()));
    s.Yes();  // no main database here to tell whether a chit holds the number: asked first
    for (const QString &typed : {QStringLiteral("9410123456781234"), QStringLiteral("00"), QString(),
                                 QStringLiteral("12345678"), date}) {
      QWidget *at = QApplication::focusWidget();
      if (!at || at->window() != &f) return QStringLiteral("<focus lost>");
      QTest::keyClicks(at, typed);
      QTest::keyClick(at, Qt::Key_Return);
    }
    if (giCardOk == 1) return gtCardRet.CmitDate;
    return s.Texts().value(1, QStringLiteral("<no message>"));
  }
};

TEST_F(ManualCardDate, TakesTheFormOfTheNetworksOwnApprovals) {
  const QString century = QString::number(QDate::currentDate().year() / 100);
  for (const vantest::Network &n : vantest::kNetworks) {
    SCOPED_TRACE(n.name);
    UseNetwork(n);
    {
      dlg::Script s;
      Approve(15000, "00");
      ASSERT_EQ(giCardOk, 1) << s.Texts().join(" | ").toStdString();
    }
    const QString approved = gtCardRet.CmitDate;
    ASSERT_GE(approved.size(), 6);
    const QString day = approved.right(6);
    EXPECT_EQ(RecordByHand(day).toStdString(), approved.toStdString()) << "typed " << day.toStdString();
    EXPECT_EQ(RecordByHand(century + day).toStdString(), approved.toStdString())
        << "typed " << (century + day).toStdString();
  }
}

}  // namespace
