// A cash receipt's number the cashier types into the receipt form for a cancellation that gives
// back no chit (a plain F12 return, code 7777), on two tills of one main: a number a sale of any
// till holds is refused, that sale named with its till and the road to return it, and nothing is
// sent; a number no sale holds goes as typed. Every till's cancellations of a receipt are counted:
// no road cancels more than was issued, the Del road offers what is left, and a receipt cancelled
// in full is named with the return that cancelled it. The agent's journal counts the
// cancellations the network got, KICC's and SMARTRO's.
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTest>

#include "checkout/frmCash.h"
#include "checkout/frmPrintOnOff.h"
#include "chit/receipt_cancel.h"
#include "core/bound_sql.h"
#include "core/text_format.h"
#include "core/values.h"
#include "platform/clock.h"
#include "two_tills_fixture.h"
#include "van/frmMoneyChk.h"

namespace {

namespace dialogs = orv::dialogs;
using saletest::Setup;

struct Road {
  Setup where;
  bool smartro;
};

class TypedReceiptTest : public saletest::TwoTillsOf<saletest::CardSaleTest>,
                         public ::testing::WithParamInterface<Road> {
 protected:
  void SetUp() override {
    if (GetParam().smartro) UseSmartro();
    TwoTillsOf::SetUp();
    if (HasFatalFailure()) return;
    if (GetParam().where == Setup::OnServer) {
      ORV_REQUIRE_PG();
      ASSERT_NO_FATAL_FAILURE(PutMainOnServer());
    }
    ASSERT_NO_FATAL_FAILURE(MakeSecondTill());
  }

  static QString Yymm() { return orv::clock::Now().toString("yyMM"); }
  static QString Today() { return orv::clock::Now().toString("yyyyMMdd"); }

  // The receipt cancellations the network got, "number amount": KICC's B2 by place, SMARTRO's
  // 21xx 02 by field.
  QStringList Cancels() const {
    QStringList out;
    for (const QString &line : agent_->Requests()) {
      const QStringList f = line.split(QStringLiteral(" | "));
      if (van_ != 5) {
        if (f.value(0) == QLatin1String("POST B2")) out << f.value(5).trimmed() + " " + f.value(2).trimmed();
        continue;
      }
      QMap<QString, QString> field;
      for (const QString &x : f) field.insert(x.section('=', 0, 0), x.section('=', 1));
      if (field.value("2") == QLatin1String("02") && field.value("1").startsWith(QLatin1String("21")))
        out << field.value("12").trimmed() + " " + field.value("3").trimmed();
    }
    return out;
  }

  // The receipts of this month on the main database (a sale's where sale, else issued alone),
  // of this till: "number date chit".
  QSet<QString> Receipts(bool sale) {
    QSet<QString> out;
    orv::db::Recordset rs = orv::QueryBound(
        goDbMain,
        "SELECT PmoCmitNo, PmoCmitDate, PmoChtNo FROM PanMoney" + Yymm() + " WHERE PmoHab>0 AND PmoPosNo=? AND " +
            (sale ? "PmoChtNo<>0" : "PmoChtNo=0"),
        {int(giSetPosNo)});
    for (; !rs.Eof(); rs.MoveNext())
      out << NzStr(rs.Field(0)).trimmed() + " " + NzStr(rs.Field(1)).trimmed() + " " +
                 QString::number(rs.Field(2).toInt());
    return out;
  }
  struct Issued {
    QString no, date, chit;
  };
  static Issued TheNewOne(const QSet<QString> &before, const QSet<QString> &after) {
    const QSet<QString> added = after - before;
    if (added.size() != 1) return {};
    const QStringList f = added.begin()->split(' ');
    return {f.value(0), f.value(1), f.value(2)};
  }
  static void CloseBoxes(dialogs::Script &s) {
    s.OnForm("frmMsgBox", [](QWidget &w) { static_cast<QDialog &>(w).reject(); });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
  }

  // One 900 item paid on the payment screen with M and its receipt sent with F1.
  void SellWithReceipt(Issued *sold) {
    ShowAtTheCodeCell();
    Ring();
    const QSet<QString> before = Receipts(true);
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ReceiptByM(s);
    CloseBoxes(s);
    giCashSaved = 0;
    Press(main_, Qt::Key_Return);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    *sold = TheNewOne(before, Receipts(true));
    ASSERT_FALSE(sold->no.isEmpty());
  }
  // Code 7777, 900 typed and F1: a receipt issued without a sale.
  void ReceiptAlone(Issued *issued) {
    ShowAtTheCodeCell();
    const QSet<QString> before = Receipts(false);
    dialogs::Script s;
    s.ExpectAllUsed(false);
    s.OnForm("frmMoneyChk", [](QWidget &w) {
      auto &f = static_cast<frmMoneyChk &>(w);
      QApplication::setActiveWindow(&f);
      f.txtiGum->setFocus();
      f.txtiGum->selectAll();
      QTest::keyClicks(f.txtiGum, "900");
      Press(&f, Qt::Key_F1);
      if (f.isVisible()) static_cast<QDialog &>(f).reject();
    });
    CloseBoxes(s);
    Type(QStringLiteral("7777"));
    Press(main_, Qt::Key_Return);
    *issued = TheNewOne(before, Receipts(false));
    ASSERT_FALSE(issued->no.isEmpty()) << s.Texts().join(" | ").toStdString();
  }

  // Keys as typed; what no key gives (Hangul, full-width digits) as an input method commits it.
  static void TypeAny(const QString &text) {
    for (QChar ch : text) {
      if (ch.unicode() < 0x80) {
        QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
        continue;
      }
      QInputMethodEvent e;
      e.setCommitString(QString(ch));
      QApplication::sendEvent(QApplication::focusWidget(), &e);
    }
  }
  // The receipt form as the cashier fills a cancellation in from the identity box: Enter, Enter
  // (the amount handed in, below zero, goes on to the number), the number, Enter, the date, Enter.
  // Typed again after a refusal, the number box has the focus.
  static void TypeReceipt(frmMoneyChk &f, const QString &no, const QString &date) {
    if (QApplication::focusWidget() != f.txtiNo) {
      Press(&f, Qt::Key_Return);
      Press(&f, Qt::Key_Return);
    }
    ASSERT_EQ(QApplication::focusWidget(), f.txtiNo);
    f.txtiNo->selectAll();
    TypeAny(no);
    ASSERT_EQ(f.txtiNo->text(), no) << "the box takes it whole";
    Press(&f, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), f.txtiDate);
    f.txtiDate->selectAll();
    Type(date);
    Press(&f, Qt::Key_Return);
  }
  // F12, one 900 item, F12; Enter on the empty code cell; F2, -900 and M on the payment screen:
  // in the receipt form inForm runs, then the form is closed if it stays.
  void PlainReturn(dialogs::Script &s, const std::function<void(frmMoneyChk &)> &inForm) {
    ShowAtTheCodeCell();
    Press(main_, Qt::Key_F12);
    Ring();
    Press(main_, Qt::Key_F12);
    ASSERT_EQ(main_->lblHabGum->text(), QStringLiteral("-900"));
    s.OnForm("frmMoneyChk", [inForm](QWidget &w) {
      auto &f = static_cast<frmMoneyChk &>(w);
      QApplication::setActiveWindow(&f);
      EXPECT_FALSE(f.ReceiptFixed()) << "a plain return names no receipt";
      inForm(f);
      if (f.isVisible()) Press(&f, Qt::Key_Escape);
      if (f.isVisible()) static_cast<QDialog &>(f).reject();
    });
    s.OnForm("frmCash", [](QWidget &w) {
      QApplication::processEvents();
      Press(&w, Qt::Key_F2);
      Type(QStringLiteral("-900"));
      Press(&w, Qt::Key_M);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    CloseBoxes(s);
    giCashSaved = 0;
    Press(main_, Qt::Key_Return);
  }
  // The boxes of the script that hold part.
  static QStringList BoxesWith(const dialogs::Script &s, const QString &part) {
    QStringList out;
    for (const dialogs::Shown &b : s.Log())
      if (b.kind != dialogs::Kind::Form && b.text.contains(part)) out << b.text;
    return out;
  }
  // The cancellations' links on the main database naming the receipt: "till:chit amount".
  QStringList LinksOf(const QString &receipt) {
    QStringList out;
    orv::db::Recordset rs = orv::QueryBound(
        goDbMain, "SELECT RccPosNo, RccChtNo, RccGum FROM OrvReceiptCancel WHERE RccCancelsNo=? ORDER BY RccChtNo",
        {receipt});
    for (; !rs.Eof(); rs.MoveNext())
      out << QString("%1:%2 %3")
                 .arg(rs.Field(0).toInt())
                 .arg(rs.Field(1).toInt())
                 .arg(NzCur(rs.Field(2)).ToPlainText());
    return out;
  }
  // Return chits of 900 with the receipt mark on the main database, of a till.
  int ReceiptedReturns(int till) {
    return this->CardSaleTest::Chits(QString("PctHab=-900 AND PctSss5=1 AND PctPosNo=%1").arg(till));
  }
  // A cancellation of receipt by an earlier return of POS 1 (chit no, today) booked on the main
  // database, as a version that let a plain return cancel a sale's receipt left it.
  void EarlierCancellation(const QString &receipt, const QString &date, int no, int amount) {
    orv::ExecBound(goDbMain,
                   "INSERT INTO OrvReceiptCancel (" + orv::chit::ReceiptCancelColumns() +
                       ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {1, Today(), no, QString("4999%1").arg(no), date, receipt, date, amount, QStringLiteral("sale"),
                    QVariant(), QVariant(), QVariant()});
  }
};

// POS 11 sells with a receipt. On POS 1 a plain return's form takes that receipt's number: the box
// names POS 11's sale as its slip shows it, with its till, and the road to return it; nothing is
// sent and the form stays. A number no sale holds then goes as typed, and the return books its
// cancellation. On POS 11 that number typed again is named with POS 1's return and what it
// cancelled; its issue unknown, the cashier is asked (아니요 under Enter) and 아니요 sends nothing.
TEST_P(TypedReceiptTest, ASaleHeldNumberIsRefusedAndOneNoSaleHoldsGoesAsTyped) {
  ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
  Issued sale;
  ASSERT_NO_FATAL_FAILURE(SellWithReceipt(&sale));
  const QString other = QStringLiteral("49999999");

  ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    qsizetype sentAtRefusal = -1;
    PlainReturn(s, [&](frmMoneyChk &f) {
      TypeReceipt(f, sale.no, sale.date);
      sentAtRefusal = Cancels().size();
      ASSERT_TRUE(f.isVisible()) << "the form stays to mend the number";
      TypeReceipt(f, other, sale.date);
    });
    EXPECT_EQ(sentAtRefusal, 0) << "nothing sent for the sale's receipt";
    const QStringList refused = BoxesWith(s, QStringLiteral("판매의 현금영수증입니다"));
    ASSERT_EQ(refused.size(), 1) << s.Texts().join(" | ").toStdString();
    for (const QString &part : {sale.no, QStringLiteral("판매전표"), QStringLiteral("전표번호 ") + sale.chit,
                                QStringLiteral("포스 11"), QStringLiteral("8888"), QStringLiteral("보내지 않았습니다")})
      EXPECT_TRUE(refused[0].contains(part)) << part.toStdString() << "\n" << refused[0].toStdString();
    EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  EXPECT_EQ(Cancels(), QStringList{other + " 900"});
  EXPECT_EQ(LinksOf(other).size(), 1);
  EXPECT_TRUE(LinksOf(sale.no).isEmpty());
  EXPECT_EQ(ReceiptedReturns(1), 1);

  ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    s.No();
    PlainReturn(s, [&](frmMoneyChk &f) { TypeReceipt(f, other, sale.date); });
    const QStringList asked = BoxesWith(s, QStringLiteral("이미 취소된 적이 있습니다"));
    ASSERT_EQ(asked.size(), 1) << s.Texts().join(" | ").toStdString();
    for (const QString &part : {other, QStringLiteral("반품 전표"), QStringLiteral("포스 1 "), QStringLiteral("900")})
      EXPECT_TRUE(asked[0].contains(part)) << part.toStdString() << "\n" << asked[0].toStdString();
    for (const dialogs::Shown &b : s.Log())
      if (b.text == asked[0]) {
        EXPECT_TRUE(b.defaultSecond) << "아니요 under Enter";
      }
    EXPECT_EQ(giCashSaved, 0);
  }
  EXPECT_EQ(Cancels().size(), 1) << "nothing sent on 아니요";
  EXPECT_EQ(ReceiptedReturns(11), 0);
}

// A receipt's number is a number. On POS 1 a plain return's form takes, one after another, text
// that is no number (each refused in words, the form staying) and the value of POS 11's sale's
// receipt with leading zeros, longer than the box's nine places too (refused as that sale's);
// nothing is sent, and Esc leaves the return unsaved.
TEST_P(TypedReceiptTest, OnlyDigitsGoAndLeadingZerosMakeNoOtherReceipt) {
  ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
  Issued sale;
  ASSERT_NO_FATAL_FAILURE(SellWithReceipt(&sale));
  const struct {
    QString typed;
    QString said;  // a part of the refusal's words
  } cases[] = {
      {QStringLiteral("4000 0001"), QStringLiteral("숫자가 아닌")},
      {QStringLiteral("'"), QStringLiteral("숫자가 아닌")},
      {QStringLiteral("1' OR 1=1"), QStringLiteral("숫자가 아닌")},
      {QStringLiteral("."), QStringLiteral("숫자가 아닌")},
      {QStringLiteral("+"), QStringLiteral("숫자가 아닌")},
      {QStringLiteral("현금영수증"), QStringLiteral("숫자가 아닌")},
      {QStringLiteral("４００００００１"), QStringLiteral("숫자가 아닌")},
      {QStringLiteral("000"), QStringLiteral("0입니다")},
      {QStringLiteral("1234567890"), QStringLiteral("10자리")},
      {"0" + sale.no, QStringLiteral("판매의 현금영수증입니다")},
      {"00" + sale.no, QStringLiteral("판매의 현금영수증입니다")},
  };
  ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
  dialogs::Script s;
  s.ExpectAllUsed(false);
  QStringList stays;
  PlainReturn(s, [&](frmMoneyChk &f) {
    for (const auto &c : cases) {
      TypeReceipt(f, c.typed, sale.date);
      if (!f.isVisible() || QApplication::focusWidget() != f.txtiNo) stays << c.typed;
    }
  });
  EXPECT_TRUE(stays.isEmpty()) << "the form left after " << stays.join(" | ").toStdString();
  QStringList refused;
  for (const dialogs::Shown &b : s.Log())
    if (b.kind != dialogs::Kind::Form && b.title == QStringLiteral("현금영수증 확인")) refused << b.text;
  ASSERT_EQ(refused.size(), std::size(cases)) << s.Texts().join(" | ").toStdString();
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_TRUE(refused[i].contains(cases[i].said)) << cases[i].typed.toStdString() << "\n" << refused[i].toStdString();
  EXPECT_TRUE(refused.last().contains(QStringLiteral("포스 11"))) << refused.last().toStdString();
  EXPECT_TRUE(Cancels().isEmpty()) << Cancels().join(" | ").toStdString();
  EXPECT_EQ(giCashSaved, 0);
  EXPECT_EQ(ReceiptedReturns(1), 0);
}

// POS 11's sale is returned with Del and its receipt cancelled in full with M. On POS 1 a plain
// return's form takes that receipt's number: the box says it is cancelled in full already and
// names POS 11's return chit, without sending the cashier to return the sale; nothing is sent.
TEST_P(TypedReceiptTest, ASaleCancelledInFullIsNamedWithItsReturn) {
  ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
  Issued sale;
  ASSERT_NO_FATAL_FAILURE(SellWithReceipt(&sale));
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    saletest::TakeThisTillsSale(s);
    s.OnForm("frmMoneyChk", [](QWidget &w) {
      QApplication::setActiveWindow(&w);
      Press(&w, Qt::Key_F1);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmCash", [](QWidget &w) {
      QApplication::processEvents();
      Press(&w, Qt::Key_M);
      if (w.isVisible()) Press(&w, Qt::Key_Return);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    CloseBoxes(s);
    ASSERT_NO_FATAL_FAILURE(DelAndCancel(sale.chit));
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  ASSERT_EQ(Cancels(), QStringList{sale.no + " 900"});
  ASSERT_EQ(LinksOf(sale.no).size(), 1);
  const QString by = LinksOf(sale.no)[0].section(' ', 0, 0).section(':', 1);

  ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
  dialogs::Script s;
  s.ExpectAllUsed(false);
  PlainReturn(s, [&](frmMoneyChk &f) { TypeReceipt(f, "0" + sale.no, sale.date); });
  const QStringList refused = BoxesWith(s, QStringLiteral("이미 전액 취소되었습니다"));
  ASSERT_EQ(refused.size(), 1) << s.Texts().join(" | ").toStdString();
  for (const QString &part : {QStringLiteral("판매전표"), QStringLiteral("전표번호 ") + sale.chit, QStringLiteral("반품 전표"),
                              QStringLiteral("전표번호 ") + by, QStringLiteral("포스 11"), QStringLiteral("취소 900"),
                              QStringLiteral("보내지 않았습니다")})
    EXPECT_TRUE(refused[0].contains(part)) << part.toStdString() << "\n" << refused[0].toStdString();
  for (const QString &road : {QStringLiteral("반품하고"), QStringLiteral("8888")})
    EXPECT_FALSE(refused[0].contains(road)) << road.toStdString();
  EXPECT_TRUE(BoxesWith(s, QStringLiteral("판매의 현금영수증입니다")).isEmpty());
  EXPECT_EQ(Cancels().size(), 1) << "nothing more sent";
  EXPECT_EQ(giCashSaved, 0);
}

// Offline a till cannot ask the main whether another till's sale holds the number: the cashier is
// asked, 아니요 under Enter, and 아니요 sends nothing. This till's own sale saved online is known
// offline by its copy, and refused.
TEST_P(TypedReceiptTest, OfflineANumberTheTillCannotPlaceIsAskedAndItsOwnSaleRefused) {
  ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
  Issued eleven;
  ASSERT_NO_FATAL_FAILURE(SellWithReceipt(&eleven));
  ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
  Issued own;
  ASSERT_NO_FATAL_FAILURE(SellWithReceipt(&own));
  ASSERT_NO_FATAL_FAILURE(AtTill(1, true));
  dialogs::Script s;
  s.ExpectAllUsed(false);
  s.No();
  PlainReturn(s, [&](frmMoneyChk &f) {
    TypeReceipt(f, own.no, own.date);
    TypeReceipt(f, eleven.no, eleven.date);
  });
  const QStringList refused = BoxesWith(s, QStringLiteral("판매의 현금영수증입니다"));
  ASSERT_EQ(refused.size(), 1) << s.Texts().join(" | ").toStdString();
  EXPECT_TRUE(refused[0].contains(own.no) && refused[0].contains(QStringLiteral("포스 1")))
      << refused[0].toStdString();
  const QStringList asked = BoxesWith(s, QStringLiteral("확인하지 못했습니다"));
  ASSERT_EQ(asked.size(), 1) << s.Texts().join(" | ").toStdString();
  EXPECT_TRUE(asked[0].contains(eleven.no)) << asked[0].toStdString();
  EXPECT_TRUE(Cancels().isEmpty()) << Cancels().join(" | ").toStdString();
  EXPECT_EQ(giCashSaved, 0);
}

// A receipt issued without a sale (7777 on POS 1) is cancelled by a plain return on POS 11 in
// full; typed again on POS 1, the form refuses it as cancelled in full, naming POS 11's return,
// and sends nothing: what every till cancelled is counted.
TEST_P(TypedReceiptTest, AReceiptIssuedAloneIsCancelledNoFurtherThanItWasIssued) {
  ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
  Issued alone;
  ASSERT_NO_FATAL_FAILURE(ReceiptAlone(&alone));
  ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    PlainReturn(s, [&](frmMoneyChk &f) { TypeReceipt(f, alone.no, alone.date); });
    EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  ASSERT_EQ(Cancels(), QStringList{alone.no + " 900"});
  ASSERT_EQ(LinksOf(alone.no).size(), 1);
  const QString by = LinksOf(alone.no)[0].section(' ', 0, 0).section(':', 1);

  ASSERT_NO_FATAL_FAILURE(AtTill(1, false));
  dialogs::Script s;
  s.ExpectAllUsed(false);
  PlainReturn(s, [&](frmMoneyChk &f) { TypeReceipt(f, alone.no, alone.date); });
  const QStringList refused = BoxesWith(s, QStringLiteral("전액 취소되었습니다"));
  ASSERT_EQ(refused.size(), 1) << s.Texts().join(" | ").toStdString();
  for (const QString &part : {alone.no, QStringLiteral("반품 전표"), QStringLiteral("전표번호 ") + by,
                              QStringLiteral("포스 11")})
    EXPECT_TRUE(refused[0].contains(part)) << part.toStdString() << "\n" << refused[0].toStdString();
  EXPECT_EQ(Cancels().size(), 1);
  EXPECT_EQ(giCashSaved, 0);
}

// The Del road counts every till's cancellations of the sale's receipt: 400 of it cancelled by an
// earlier return, the payment screen offers the 500 left and M sends 500; cancelled in full, the
// screen names the return that did it, M is not offered and 기 록 saves without asking.
TEST_P(TypedReceiptTest, TheDelRoadOffersWhatIsLeftAndNamesAReceiptCancelledInFull) {
  ASSERT_NO_FATAL_FAILURE(AtTill(11, false));
  Issued part, whole;
  ASSERT_NO_FATAL_FAILURE(SellWithReceipt(&part));
  ASSERT_NO_FATAL_FAILURE(SellWithReceipt(&whole));
  EarlierCancellation(part.no, part.date, 99001, 400);
  EarlierCancellation(whole.no, whole.date, 99002, 900);

  struct Step {
    const Issued *sale;
    QString label;  // on the return's payment screen
    QString sent;   // the cancellation sent; empty: none
  } steps[] = {
      {&part, QStringLiteral("M: 남은 500 취소"), part.no + " 500"},
      {&whole, QStringLiteral("취소됨: 반품 전표 99002"), {}},
  };
  for (const Step &step : steps) {
    SCOPED_TRACE(step.sale->no.toStdString());
    const qsizetype before = Cancels().size();
    QString label, amount;
    bool money = false;
    dialogs::Script s;
    s.ExpectAllUsed(false);
    saletest::TakeThisTillsSale(s);
    s.OnForm("frmMoneyChk", [&](QWidget &w) {
      auto &f = static_cast<frmMoneyChk &>(w);
      QApplication::setActiveWindow(&f);
      amount = f.txtiGum->text();
      Press(&f, Qt::Key_F1);
      if (f.isVisible()) static_cast<QDialog &>(f).reject();
    });
    s.OnForm("frmCash", [&](QWidget &w) {
      QApplication::processEvents();
      label = static_cast<frmCash &>(w).ReceiptLbl->text();
      money = static_cast<frmCash &>(w).cmdMoney->isEnabled();
      Press(&w, Qt::Key_M);
      if (w.isVisible()) Press(&w, Qt::Key_Return);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    CloseBoxes(s);
    ASSERT_NO_FATAL_FAILURE(DelAndCancel(step.sale->chit));
    EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(label.contains(step.label)) << label.toStdString();
    if (step.sent.isEmpty()) {
      EXPECT_FALSE(money) << "M offered for a receipt cancelled in full";
      EXPECT_TRUE(amount.isEmpty()) << "no form opened";
      EXPECT_EQ(Cancels().size(), before);
      EXPECT_TRUE(BoxesWith(s, QStringLiteral("취소하지 않았습니다")).isEmpty()) << "saved without asking";
    } else {
      EXPECT_TRUE(money);
      EXPECT_EQ(amount, QStringLiteral("-500")) << "what is left, shut";
      ASSERT_EQ(Cancels().size(), before + 1);
      EXPECT_EQ(Cancels().last(), step.sent);
    }
  }
  EXPECT_EQ(LinksOf(part.no).size(), 2);
  EXPECT_EQ(LinksOf(whole.no).size(), 1) << "no second cancellation booked";
}

INSTANTIATE_TEST_SUITE_P(Roads, TypedReceiptTest,
                         ::testing::Values(Road{Setup::Online, false}, Road{Setup::OnServer, false},
                                           Road{Setup::Online, true}, Road{Setup::OnServer, true}),
                         [](const ::testing::TestParamInfo<Road> &info) {
                           return std::string(info.param.where == Setup::OnServer ? "OnServer" : "Online") +
                                  (info.param.smartro ? "Smartro" : "Kicc");
                         });

}  // namespace
