// A card cancellation goes out only for the approval it was opened for. The return's
// "카드승인취소" shows the returned sale's approval and takes no other, also once the network has
// answered; sending it again is asked first (No under Enter). A hand record ("카드단순저장") is
// never a minus charge, asks who holds its number on any day, and Esc on it goes back to the
// payment screen; a hand record of a sale given up is removed, never cancelled with the
// network, while a network approval's cancellation from the same box goes with F2. Counted at
// the agent (its cancellations by approval number) and in the databases.
#include <QApplication>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include "card_sale_fixture.h"
#include "checkout/frmCash.h"
#include "checkout/frmPrintOnOff.h"
#include "chit/pair_commit.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "sale_screen_fixture.h"
#include "van/frmCardOK.h"
#include "van/frmDisCard.h"

using saletest::CardSaleTest;
namespace dialogs = orv::dialogs;

namespace {

using saletest::Where;

class CancelNamesTest : public saletest::CardSaleWhereTest {
 protected:
  static QString Yymm() {
    const QDate d = orv::clock::Now().date();
    return QString("%1").arg((d.year() % 100) * 100 + d.month(), 4, 10, QChar('0'));
  }
  // The cancellations the agent was sent of an approval number.
  int CancelsSent(const QString &approval) const {
    int n = 0;
    for (const QString &line : agent_->Requests()) {
      const bool cancel = GetParam().smartro ? line.contains(QStringLiteral("1=2101"))
                                             : line.startsWith(QStringLiteral("POST D4 "));
      const QString number = GetParam().smartro ? QStringLiteral("12=") + approval : QStringLiteral("| ") + approval;
      n += cancel && line.contains(number);
    }
    return n;
  }
  // The months each cancellation of an approval number was sent with, in order.
  QStringList MonthsSent(const QString &approval) const {
    QStringList out;
    for (const QString &line : agent_->Requests()) {
      const QStringList f = line.split(QStringLiteral(" | "));
      if (GetParam().smartro) {
        if (!f.contains(QStringLiteral("1=2101")) || !f.contains(QStringLiteral("12=") + approval)) continue;
        for (const QString &x : f)
          if (x.startsWith(QStringLiteral("6="))) out << x.mid(2);
      } else if (line.startsWith(QStringLiteral("POST D4 ")) && f.value(5).trimmed() == approval) {
        out << f.value(3);
      }
    }
    return out;
  }
  // The sale's card cancelled at the terminal, as the agent remembers a cancellation it made.
  void CancelAtTheTerminal(const CardChitSold &sale) {
    QFile f(dir_->filePath(agentName_ + "-journal.txt.cancels"));
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(((GetParam().smartro ? "210101 " : "D4 ") + sale.approval + " " + sale.date + "\n").toUtf8());
  }
  int RefundChits() {
    return goDbPos.OpenRecordset("SELECT PctChtNo FROM PanChitT" + Yymm() + " WHERE PctCard<0").RecordCount();
  }
  // The kept folder's records as text.
  QString KeptText() const {
    QString all;
    for (const QByteArray &b : KeptNow()) all += QString::fromUtf8(b);
    return all;
  }
  // The network's failure boxes: the card message form (KICC) or a message box (SMARTRO).
  QStringList boxes_;
};

// A return by Del of a sale the network holds cancelled already (at the terminal): the form
// shows the sale's approval, months and card, and no box takes another, before and after the
// network's answer; months pasted in are put back before the request. F2 again asks first: No
// sends nothing, Yes sends the same approval again, of the sale's months. Another customer's
// live sale is never sent, and nothing is saved.
TEST_P(CancelNamesTest, TheReturnsFormSendsOnlyTheReturnedSalesApproval) {
  CardChitSold returned, other;
  ASSERT_NO_FATAL_FAILURE(SellTwoByCard({}, &returned));
  ASSERT_NO_FATAL_FAILURE(SellTwoByCard({}, &other));
  ASSERT_NE(returned.approval, other.approval);
  ASSERT_NO_FATAL_FAILURE(CancelAtTheTerminal(returned));
  const int refunds = RefundChits();

  QStringList asked;
  QList<bool> askedNoUnderEnter;
  bool fixedBefore = false, fixedAfter = false, stayed = false;
  dialogs::Script s;
  s.ExpectAllUsed(false);
  s.OnForm("frmDisCard", [&](QWidget &w) {
    auto &f = static_cast<frmDisCard &>(w);
    QApplication::setActiveWindow(&f);
    QApplication::processEvents();
    const QString card = f.txtiCard->text();
    auto fixed = [&] {
      return f.txtiNo->text().trimmed() == returned.approval && !f.txtiNo->isEnabled() &&
             !f.txtiDate->isEnabled() && !f.txtiGum->isEnabled() && !f.txtiHalbu->isEnabled() &&
             f.txtiHalbu->text() == "00" && !f.txtiCard->isEnabled() && f.txtiCard->text() == card &&
             card.contains('*');
    };
    fixedBefore = fixed();
    Press(&f, Qt::Key_F2);  // the network: cancelled before
    stayed = f.isVisible();
    if (!stayed) return;
    // The cashier tries another customer's approval, months and card: no box takes typing.
    QTest::keyClicks(f.txtiNo, other.approval);
    QTest::keyClicks(f.txtiHalbu, "40");
    QTest::keyClicks(f.txtiCard, "9410123456781234");
    fixedAfter = fixed();
    f.txtiHalbu->setText("40");  // pasted
    for (const bool yes : {false, true}) {
      dialogs::Script again;
      again.ExpectAllUsed(false);
      again.OnForm("frmMsgBox", [](QWidget &b) { static_cast<QDialog &>(b).reject(); });
      again.Button(yes ? dialogs::Answer::Yes : dialogs::Answer::No);
      Press(&f, Qt::Key_F2);
      if (!again.Log().isEmpty()) {
        asked << again.Log()[0].text;
        askedNoUnderEnter << again.Log()[0].defaultSecond;
      }
      if (!f.isVisible()) return;
    }
    Press(&f, Qt::Key_Escape);
    if (f.isVisible()) static_cast<QDialog &>(f).reject();
  });
  ReadCardBox(s, &boxes_);
  s.OnForm("frmCash", [](QWidget &w) {
    QApplication::processEvents();  // its first activation runs the card road
    if (w.isVisible()) static_cast<QDialog &>(w).reject();
  });
  ASSERT_NO_FATAL_FAILURE(DelAndCancel(returned.no));
  EXPECT_EQ(giCashSaved, 0);
  EXPECT_TRUE(fixedBefore) << "the sale's approval, not editable";
  ASSERT_TRUE(stayed) << "the form stays after the network's answer";
  EXPECT_TRUE(fixedAfter) << "no other approval after the answer";
  ASSERT_EQ(asked.size(), 2) << "each F2 after the answer asks first";
  for (int i = 0; i < asked.size(); ++i) {
    EXPECT_TRUE(asked[i].contains(returned.approval)) << asked[i].toStdString();
    EXPECT_TRUE(askedNoUnderEnter[i]) << "아니요 under Enter";
  }
  EXPECT_EQ(CancelsSent(returned.approval), 2) << "the first F2 and the one answered Yes";
  EXPECT_EQ(MonthsSent(returned.approval), QStringList({"00", "00"})) << "the sale's months, paid at once";
  EXPECT_EQ(CancelsSent(other.approval), 0);
  EXPECT_EQ(RefundChits(), refunds);
  EXPECT_EQ(KeptFiles(), 0);
}

// The payment screen's hand record (PgUp): cash over the total leaves the card a minus, which
// is refused before the form opens, the screen staying for the cashier. A positive one typed
// with another sale's approval number, on another day, is named with its chit and asked (No
// under Enter); No leaves the form, whose Esc goes back to the payment screen: nothing is
// kept or saved, and the sale is still paid by cash.
TEST_P(CancelNamesTest, AHandRecordIsNeverAMinusChargeAndAsksWhoHoldsItsNumber) {
  if (GetParam().smartro) GTEST_SKIP() << "nothing goes to the network";
  CardChitSold other;
  ASSERT_NO_FATAL_FAILURE(SellTwoByCard({}, &other));
  const int chits = PosChits();
  const int requests = int(agent_->Requests().size());
  const QString yesterday = orv::clock::Now().date().addDays(-1).toString("yyMMdd");
  Ring();
  bool minusRefused = false, backAfterEsc = false;
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    s.OnForm("frmCardOK", [](QWidget &w) {
      ADD_FAILURE() << "the form opened with a minus amount";
      static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmCash", [&](QWidget &w) {
      QApplication::processEvents();
      Press(&w, Qt::Key_F2);
      QTest::keyClicks(QApplication::focusWidget(), "2000");
      Press(&w, Qt::Key_PageUp);
      minusRefused = s.Texts().size() == 1 && s.Texts()[0].contains(QStringLiteral("0보다 커야")) && w.isVisible();
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    giCashSaved = 0;
    Press(main_, Qt::Key_Return);
    EXPECT_EQ(giCashSaved, 0);
  }
  QStringList named;
  QList<bool> namedNoUnderEnter;
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    s.OnForm("frmCardOK", [&](QWidget &w) {
      auto &f = static_cast<frmCardOK &>(w);
      QApplication::setActiveWindow(&f);
      for (const auto &[box, text] : {std::pair{f.txtiCard, QString("9410120000005678")},
                                      std::pair{f.txtiNo, other.approval}, std::pair{f.txtiDate, yesterday}})
        box->setText(text);
      dialogs::Script holder;
      holder.Input("0026");
      holder.No();
      f.txtiDate->setFocus();
      QTest::keyClick(f.txtiDate, Qt::Key_Return);
      for (const dialogs::Shown &b : holder.Log())
        if (b.kind == dialogs::Kind::MessageBox) {
          named << b.text;
          namedNoUnderEnter << b.defaultSecond;
        }
      EXPECT_TRUE(f.isVisible()) << "No keeps the form";
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      if (f.isVisible()) f.reject();
    });
    s.OnForm("frmCash", [&](QWidget &w) {
      QApplication::processEvents();
      Press(&w, Qt::Key_PageUp);
      backAfterEsc = w.isVisible();
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    giCashSaved = 0;
    Press(main_, Qt::Key_Return);
    EXPECT_EQ(giCashSaved, 0);
  }
  EXPECT_TRUE(minusRefused) << "the minus refused in one box, the screen kept";
  EXPECT_TRUE(backAfterEsc) << "Esc on the hand record goes back to the payment screen";
  ASSERT_EQ(named.size(), 1);
  for (const QString &part : {other.approval, QStringLiteral("전표번호 ") + other.no, QStringLiteral("이미 기록되어")})
    EXPECT_TRUE(named[0].contains(part)) << part.toStdString() << " in " << named[0].toStdString();
  EXPECT_TRUE(namedNoUnderEnter[0]);
  EXPECT_EQ(KeptFiles(), 0);
  EXPECT_EQ(PosChits(), chits);
  EXPECT_EQ(int(agent_->Requests().size()), requests);
  // Still paid by cash.
  dialogs::Script s;
  s.OnForm("frmCash", [](QWidget &w) {
    QApplication::processEvents();
    Press(&w, Qt::Key_F2);
    QTest::keyClicks(QApplication::focusWidget(), "2000");
    QTest::mouseClick(static_cast<frmCash &>(w).cmdSave, Qt::LeftButton);
    if (w.isVisible()) static_cast<QDialog &>(w).reject();
  });
  s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
  giCashSaved = 0;
  Press(main_, Qt::Key_Return);
  EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  EXPECT_EQ(PosChits(), chits + 1);
}

// A sale whose save failed is given up (F10). Its hand record is removed, nothing sent, the box
// saying so; its network approval is offered for cancellation (No under Enter), and F2 on
// "신용카드 취소" sends it as the button does: that approval alone.
TEST_P(CancelNamesTest, AGivenUpSaleCancelsOnlyWhatTheNetworkGaveIt) {
  if (GetParam().where == Where::Offline) GTEST_SKIP() << "the save fails at the main commit";
  const QString today = orv::clock::Now().toString(GetParam().smartro ? "yyyyMMdd" : "yyMMdd");
  auto failMain = [] {
    orv::chit::SetPairStepHook([](const char *step) {
      if (QLatin1String(step) == QLatin1String("main-commit"))
        throw orv::db::DbError(orv::db::kErrGeneric, "disk full");
    });
  };
  // The hand record.
  Ring();
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    RecordByHand(s, {QStringLiteral("9410120000005678"), {}, {}, QStringLiteral("12345678"), today},
                 GetParam().smartro ? QStringLiteral("0400") : QStringLiteral("0026"));
    failMain();
    giCashSaved = 0;
    Press(main_, Qt::Key_Return);
    orv::chit::SetPairStepHook({});
    EXPECT_EQ(giCashSaved, 0);
  }
  ASSERT_EQ(KeptFiles(), 1);
  EXPECT_TRUE(KeptText().contains(QStringLiteral("\"ByHand\": true"))) << KeptText().toStdString();
  {
    dialogs::Script s;
    s.OnForm("frmDisCard", [](QWidget &w) {
      ADD_FAILURE() << "a hand record's cancellation offered";
      static_cast<QDialog &>(w).reject();
    });
    Press(main_, Qt::Key_F10);
    ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
    for (const QString &part : {QStringLiteral("12345678"), QStringLiteral("취소를 보내지 않고")})
      EXPECT_TRUE(s.Texts()[0].contains(part)) << s.Texts()[0].toStdString();
  }
  EXPECT_EQ(KeptFiles(), 0);
  EXPECT_EQ(CancelsSent(QStringLiteral("12345678")), 0);

  // The network's approval.
  Ring();
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ChargeAndFail(s);
    EXPECT_EQ(giCashSaved, 0);
  }
  const QString approval = SaleApprovalNo().trimmed();
  ASSERT_FALSE(approval.isEmpty());
  bool fixed = false;
  dialogs::Script s;
  s.Yes();
  s.OnForm("frmDisCard", [&](QWidget &w) {
    auto &f = static_cast<frmDisCard &>(w);
    QApplication::setActiveWindow(&f);
    fixed = f.txtiNo->text().trimmed() == approval && !f.txtiNo->isEnabled();
    Press(&f, Qt::Key_F2);
    if (f.isVisible()) {
      ADD_FAILURE() << "F2 sent nothing";
      static_cast<QDialog &>(f).reject();
    }
  });
  s.OnForm("frmMsgBox", [](QWidget &w) { static_cast<QDialog &>(w).reject(); });
  Press(main_, Qt::Key_F10);
  ASSERT_GE(s.Log().size(), 1);
  EXPECT_TRUE(s.Log()[0].defaultSecond) << "No under Enter";
  EXPECT_TRUE(fixed);
  EXPECT_EQ(CancelsSent(approval), 1);
  EXPECT_EQ(KeptFiles(), 0);
}

INSTANTIATE_TEST_SUITE_P(Where, CancelNamesTest, saletest::kEveryWhere, saletest::WhereName);

}  // namespace
