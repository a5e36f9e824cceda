// The verdict on a cash receipt's number typed for a cancellation that gives back no chit, without
// the form: a receipt's number is digits, compared by value; a sale's receipt is refused (named
// cancelled with its returns once they cancelled it in full); what is left of a receipt issued
// alone caps the cancellation; a cancellation whose issue is not found asks.
#include "chit/typed_receipt.h"

#include "chit/receipt_cancel.h"
#include "chit_fixture.h"
#include "core/bound_sql.h"
#include "core/values.h"

namespace {

namespace ch = orv::chit;
using chittest::ChitFixture;
using Kind = ch::TypedReceiptVerdict::Kind;
using orv::Currency;

const char *KindName(Kind k) { return k == Kind::Go ? "go" : k == Kind::Refused ? "refused" : "ask"; }

TEST(ReadTypedReceiptNo, DigitsOnlyNoMoreThanNinePlacesPastTheLeadingZeros) {
  const struct {
    QString typed;
    QString no;       // empty: refused
    QString because;  // a part of the refusal's words
  } cases[] = {
      {"40000001", "40000001", {}},
      {" 40000001 ", "40000001", {}},
      {"040000001", "040000001", {}},
      {"0040000001", "040000001", {}},  // zeros past the field are no part of it
      {"000000000000007", "000000007", {}},
      {"123456789", "123456789", {}},
      {"", {}, "승인번호가 없습니다"},
      {"   ", {}, "승인번호가 없습니다"},
      {"4000 0001", {}, "숫자가 아닌"},
      {"'", {}, "숫자가 아닌"},
      {"1' OR 1=1", {}, "숫자가 아닌"},
      {".", {}, "숫자가 아닌"},
      {"+40000001", {}, "숫자가 아닌"},
      {"-40000001", {}, "숫자가 아닌"},
      {"4000.0001", {}, "숫자가 아닌"},
      {"사천만일", {}, "숫자가 아닌"},
      {QStringLiteral("４００００００１"), {}, "숫자가 아닌"},  // full-width
      {QStringLiteral("٤٠٠٠٠٠٠١"), {}, "숫자가 아닌"},        // Arabic-Indic
      {"0", {}, "0입니다"},
      {"000000000", {}, "0입니다"},
      {"1234567890", {}, "10자리"},
      {"01234567890", {}, "10자리"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    const ch::TypedReceiptNo read = ch::ReadTypedReceiptNo(c.typed);
    EXPECT_EQ(read.no, c.no);
    EXPECT_EQ(read.refused.isEmpty(), c.because.isEmpty()) << read.refused.toStdString();
    EXPECT_TRUE(read.refused.contains(c.because)) << read.refused.toStdString();
    if (c.no.isEmpty()) {
      const ch::TypedReceiptVerdict v = ch::TypedReceiptRule(c.typed, "240315", Currency::Won(900));
      EXPECT_EQ(v.kind, Kind::Refused);
      EXPECT_TRUE(v.words.contains(QStringLiteral("보내지 않았습니다"))) << v.words.toStdString();
      EXPECT_TRUE(v.no.isEmpty());
    }
  }
}

TEST(ReceiptNoSpellings, TheValuesSpellingsUpToNinePlaces) {
  EXPECT_EQ(ch::ReceiptNoSpellings("40000001"), QStringList({"40000001", "040000001"}));
  EXPECT_EQ(ch::ReceiptNoSpellings(" 0040000001 "), QStringList({"40000001", "040000001", "0040000001"}));
  EXPECT_EQ(ch::ReceiptNoSpellings("123456789"), QStringList({"123456789"}));
  EXPECT_EQ(ch::ReceiptNoSpellings("7").size(), 9);
  EXPECT_EQ(ch::ReceiptNoSpellings("A1"), QStringList({"A1"}));
}

// On the main database: sales of POS 5 with receipts 40000001 (chit 11), 40000002 (chit 12,
// cancelled in full by return 21) and 40000005 (chit 15, 400 of it cancelled by return 22);
// receipts issued alone 40000003 (400 cancelled by return 23 of POS 6) and 40000004; a
// cancellation of 49999999 by return 24 of POS 6 whose issue is nowhere.
class TypedReceiptRuleTest : public ChitFixture {
 protected:
  void SetUp() override {
    ChitFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Money(1, 11, "40000001");
    Money(2, 12, "40000002");
    Money(3, 0, "40000003");
    Money(4, 0, "40000004");
    Money(5, 15, "40000005");
    Link(5, 21, "40000002", 900, 12);
    Link(5, 22, "40000005", 400, 15);
    Link(6, 23, "40000003", 400, 0);
    Link(6, 24, "49999999", 300, 0);
  }
  static void Money(int no, int chit, const QString &receipt) {
    orv::ExecBound(goDbMain,
                   "Insert Into PanMoney2403 (PmoYear, PmoMon, PmoDay, PmoDate, PmoNo, PmoChtNo, PmoPosNo, PmoPsnKey, "
                   "PmoCmitNo, PmoCmitDate, PmoHab) Values (2024, 3, 15, '20240315', ?, ?, 5, 1, ?, '240315', ?)",
                   {no, chit, receipt, BindCur(Currency::Won(900))});
  }
  static void Link(int till, int returnChit, const QString &receipt, int amount, int saleChit) {
    orv::ExecBound(goDbMain,
                   "Insert Into OrvReceiptCancel (" + ch::ReceiptCancelColumns() +
                       ") Values (?, '20240315', ?, ?, '240315', ?, '240315', ?, ?, ?, ?, ?)",
                   {till, returnChit, QString("5%1").arg(returnChit), receipt, BindCur(Currency::Won(amount)),
                    QStringLiteral("20240315-%1").arg(returnChit), saleChit ? QVariant("20240315") : QVariant(),
                    saleChit ? QVariant(saleChit) : QVariant(), saleChit ? QVariant(5) : QVariant()});
  }
};

TEST_P(TypedReceiptRuleTest, ASaleIsRefusedByValueAndWhatIsLeftCapsTheRest) {
  const QStringList sale{"판매의 현금영수증입니다", "판매전표", "전표번호 11", "포스 5", "8888", "보내지 않았습니다"};
  const QStringList full{"이미 전액 취소되었습니다", "전표번호 12", "발행 금액 900", "반품 전표", "전표번호 21",
                         "포스 5", "취소 900", "보내지 않았습니다"};
  const struct {
    QString typed;
    int asked;
    Kind kind;       // online; offline a number no sale holds cannot be placed and is asked
    QString no;      // the number to send
    QStringList words;
  } cases[] = {
      {"40000001", 900, Kind::Refused, {}, sale},
      {"040000001", 900, Kind::Refused, {}, sale},
      {"0040000001", 900, Kind::Refused, {}, sale},
      {" 40000001", 900, Kind::Refused, {}, sale},
      {"40000002", 900, Kind::Refused, {}, full},
      {"040000002", 100, Kind::Refused, {}, full},
      {"40000005", 500, Kind::Refused, {}, {"판매의 현금영수증입니다", "전표번호 15", "8888"}},
      {"40000004", 900, Kind::Go, "40000004", {}},
      {"040000004", 900, Kind::Go, "40000004", {}},  // sent as issued
      {"49999998", 900, Kind::Go, "49999998", {}},
      {"0049999998", 900, Kind::Go, "049999998", {}},
      {"40000003", 500, Kind::Go, "40000003", {}},
      {"040000003", 600, Kind::Refused, {}, {"남은 500원까지만", "반품 전표", "전표번호 23", "포스 6", "취소 400"}},
      {"49999999", 900, Kind::Ask, "49999999",
       {"이미 취소된 적이 있습니다", "반품 전표", "전표번호 24", "포스 6", "취소 300", "900원을 취소하시겠습니까"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    const ch::TypedReceiptVerdict v = ch::TypedReceiptRule(c.typed, "240315", Currency::Won(c.asked));
    const Kind kind = !online() && c.kind == Kind::Go ? Kind::Ask : c.kind;
    EXPECT_EQ(v.kind, kind) << KindName(v.kind) << "\n" << v.words.toStdString();
    EXPECT_EQ(v.no, c.no);
    for (const QString &part : c.words) EXPECT_TRUE(v.words.contains(part)) << part.toStdString() << "\n" << v.words.toStdString();
    if (c.words == full) {
      for (const char *road : {"반품하고", "8888"}) EXPECT_FALSE(v.words.contains(road)) << road;
    }
    if (v.kind == Kind::Ask && !online()) {
      EXPECT_TRUE(v.words.contains(QStringLiteral("확인하지 못했습니다"))) << v.words.toStdString();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Setups, TypedReceiptRuleTest, ::testing::ValuesIn(chittest::kAllSetups),
                         chittest::SetupName);

}  // namespace
