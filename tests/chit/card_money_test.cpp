// The record of card money no chit holds: written whole, read back as written, a damaged
// file named rather than passed over, one record per approval even where two share a number,
// and the save's stamp, which says which chit was being written when the run ended.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <string_view>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "chit/card_money.h"
#include "chit/pair_commit.h"
#include "chit/sale_savers.h"
#include "chit/saver_state.h"
#include "chit_fixture.h"
#include "platform/dialogs.h"
#include "schema/tables.h"
#include "sale_fill.h"

namespace cm = orv::chit;
using orv::Currency;

namespace {

CardRetRec Approval(const QString &no, int64_t won, const QString &company = "0100") {
  CardRetRec c;
  c.CmitNo = no;
  c.CmitDate = "240315";
  c.Gum = Currency::Won(won);
  c.CardNo = "9410123456781234";
  c.MeipCode = company;
  c.MeipName = "카드사" + company;
  c.Halbu = 3;
  return c;
}

// The folder's side, over a POS database whose table is empty: a closed one could hold rows.
class CardMoneyStore : public ::testing::Test {
 protected:
  void SetUp() override {
    QDir(cm::CardMoneyFolder()).removeRecursively();
    cm::ResetCardMoney();
    dir_ = orvtest::MakeTempDir();
    pos_ = orvtest::NewSqliteDatabase(dir_->path(), "pos.db");
    goDbPos.Open(pos_);
  }
  void TearDown() override {
    cm::ResetCardMoney();
    goDbPos.Close();
    QDir(cm::CardMoneyFolder()).removeRecursively();
  }
  std::unique_ptr<QTemporaryDir> dir_;
  QString pos_;
  static QStringList Files() {
    return QDir(cm::CardMoneyFolder()).entryList({"*.json"}, QDir::Files, QDir::Name);
  }
  // What a new run reads.
  static cm::CardMoneyRead Restart() {
    cm::ResetCardMoney();
    return cm::ReadCardMoneyFolder();
  }
};

TEST_F(CardMoneyStore, ARecordReadsBackAsWrittenWithTheCardMasked) {
  cm::CardMoneyRec r;
  r.kind = cm::CardMoneyKind::Refund;
  r.place = cm::CardPlace::Return;
  r.card = Approval("C1", -9000);
  r.wrkDate = "20240315";
  r.owner = "20240315-17";
  r.ownerPos = 21;  // another till's chit returned here
  r.cancelsNo = "A1";
  r.cancelsDate = "240315";
  ASSERT_EQ(cm::WriteCardMoney(r), "");
  ASSERT_FALSE(r.id.isEmpty());
  const cm::CardMoneyRead read = Restart();
  ASSERT_EQ(read.records.size(), 1);
  EXPECT_TRUE(read.damaged.isEmpty());
  const cm::CardMoneyRec &b = read.records[0];
  EXPECT_EQ(b.id, r.id);
  EXPECT_EQ(b.kind, cm::CardMoneyKind::Refund);
  EXPECT_EQ(b.place, cm::CardPlace::Return);
  EXPECT_EQ(b.state, cm::CardMoneyState::Kept);
  EXPECT_TRUE(cm::SameCardMoney(b.card, r.card));
  EXPECT_EQ(b.card.Gum, Currency::Won(-9000));
  EXPECT_EQ(b.card.CardNo, "941012******1234") << "no whole card number is written";
  EXPECT_EQ(b.card.Halbu, 3);
  EXPECT_EQ(b.owner, "20240315-17");
  EXPECT_EQ(b.ownerPos, 21);
  EXPECT_EQ(b.cancelsNo, "A1");
  EXPECT_EQ(b.givenAt, r.givenAt);
  EXPECT_FALSE(b.legacy);
}

// A cash receipt no row holds, and a barcode payment's whole number, read back as written; a
// receipt without its number is no record anyone can book.
TEST_F(CardMoneyStore, ACashReceiptAndABarcodeNumberReadBackAsWritten) {
  cm::CardMoneyRec r;
  r.kind = cm::CardMoneyKind::CashReceipt;
  r.owner = "alone";
  r.card.CmitNo = "30000001";
  r.card.CmitDate = "240315";
  r.card.Gum = Currency::Won(-5000);
  r.card.CardNo = "01012345678";
  cm::CardMoneyRec kakao;
  kakao.card = Approval("K1", 4000);
  kakao.card.CardNo = "K1281234567890";
  kakao.barcode = "281234567890123456";
  ASSERT_EQ(cm::WriteCardMoney(r), "");
  ASSERT_EQ(cm::WriteCardMoney(kakao), "");
  QFile numberless(cm::CardMoneyFolder() + "/numberless.json");
  ASSERT_TRUE(numberless.open(QIODevice::WriteOnly));
  numberless.write(R"({"Kind":"cash-receipt","Gum":"5000"})");
  numberless.close();

  const cm::CardMoneyRead read = Restart();
  ASSERT_EQ(read.damaged.size(), 1);
  EXPECT_TRUE(read.damaged[0].startsWith("numberless.json.damaged-")) << read.damaged[0].toStdString();
  ASSERT_EQ(read.records.size(), 2);
  for (const cm::CardMoneyRec &b : read.records) {
    if (b.id == kakao.id) {
      EXPECT_EQ(b.barcode, "281234567890123456") << "the whole number";
      EXPECT_EQ(b.card.CardNo, "K1281234567890");
      continue;
    }
    EXPECT_EQ(b.kind, cm::CardMoneyKind::CashReceipt);
    EXPECT_EQ(b.owner, "alone");
    EXPECT_EQ(b.card.CmitNo, "30000001");
    EXPECT_EQ(b.card.CmitDate, "240315");
    EXPECT_EQ(b.card.Gum, Currency::Won(-5000));
    EXPECT_EQ(b.card.CardNo, "010123*5678") << "the identity masked";
    EXPECT_TRUE(b.barcode.isEmpty());
    const QString text = cm::CardMoneyText(b);
    for (const char *part : {"현금영수증", "30000001", "-5,000"})
      EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << text.toStdString();
  }
}

TEST_F(CardMoneyStore, ADamagedFileIsNamedAndTheOthersStillRead) {
  cm::CardMoneyRec good;
  good.card = Approval("A1", 5000);
  ASSERT_EQ(cm::WriteCardMoney(good), "");
  const QString full = QFile(cm::CardMoneyFolder() + "/" + good.id + ".json").exists()
                           ? cm::CardMoneyFolder() + "/" + good.id + ".json"
                           : QString();
  ASSERT_FALSE(full.isEmpty());
  QFile f(full);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  const struct {
    const char *name;
    QByteArray bytes;
  } bad[] = {{"empty.json", {}},
             {"cut.json", bytes.left(bytes.size() / 2)},
             {"garbage.json", "\x01\x02not json at all"},
             {"nonumber.json", R"({"Kind":"approval","Gum":"5000"})"}};
  for (const auto &b : bad) {
    QFile out(cm::CardMoneyFolder() + "/" + b.name);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(b.bytes);
  }
  const cm::CardMoneyRead read = Restart();
  ASSERT_EQ(read.records.size(), 1);
  EXPECT_EQ(read.records[0].id, good.id);
  // Set aside as they were, out of the records' way, and named by the run that found them.
  const char *names[] = {"cut.json", "empty.json", "garbage.json", "nonumber.json"};
  ASSERT_EQ(read.damaged.size(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(read.damaged[i].startsWith(QString(names[i]) + ".damaged-")) << read.damaged[i].toStdString();
    EXPECT_TRUE(QFile::exists(cm::DamagedRecordPlace(read.damaged[i])));
  }
  QFile aside(cm::DamagedRecordPlace(read.damaged[0]));
  ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
  EXPECT_EQ(aside.readAll(), bytes.left(bytes.size() / 2));
  EXPECT_EQ(Files(), QStringList{good.id + ".json"});
  EXPECT_EQ(cm::ReadCardMoneyFolder().damaged, read.damaged) << "the closing of that run";
  EXPECT_TRUE(Restart().damaged.isEmpty()) << "not named at every start for good";
}

// A file of a later format version is a later program's money: never read as this one's,
// never set aside nor dropped, named at every read. One without a version is of the first.
TEST_F(CardMoneyStore, AFileOfALaterVersionStaysNamedAndIsNeverPaidWith) {
  cm::CardMoneyRec r;
  r.card = Approval("A1", 5000);
  ASSERT_EQ(cm::WriteCardMoney(r), "");
  const QString path = cm::CardMoneyFolder() + "/" + r.id + ".json";
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
  f.close();
  EXPECT_EQ(o.value("Version").toInt(), 1) << "written with its version";
  o["Version"] = 2;
  o["State"] = "ended";  // whatever a later version means by it
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(QJsonDocument(o).toJson());
  f.close();
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    cm::ResetCardMoney();
    const QStringList damaged = cm::LoadCardMoney();
    EXPECT_TRUE(cm::CardMoney().isEmpty());
    ASSERT_EQ(damaged.size(), 1);
    EXPECT_TRUE(damaged[0].startsWith(r.id + ".json") && damaged[0].contains(QStringLiteral("새 버전")))
        << damaged[0].toStdString();
    EXPECT_TRUE(cm::DamagedRecordPlace(damaged[0]).startsWith(path));
    EXPECT_TRUE(QFile::exists(path)) << "left for the program that wrote it";
  }
}

// What a record's fields must hold to be card money: a state or a place this program does
// not write, or an amount that is not a whole number text, makes the record damaged (named),
// never a kept approval that pays a sale.
TEST_F(CardMoneyStore, ARecordWithAFieldOutOfItsValuesIsDamaged) {
  cm::CardMoneyRec r;
  r.card = Approval("A1", 5000);
  ASSERT_EQ(cm::WriteCardMoney(r), "");
  QFile f(cm::CardMoneyFolder() + "/" + r.id + ".json");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QJsonObject good = QJsonDocument::fromJson(f.readAll()).object();
  f.close();
  ASSERT_TRUE(f.remove());
  const struct {
    const char *name;
    std::function<void(QJsonObject &)> change;
    bool damaged;
    Currency amount;
  } cases[] = {
      {"as written", [](QJsonObject &) {}, false, Currency::Won(5000)},
      // The network gives whole won, a charge above nothing.
      {"a refund's negative amount",
       [](QJsonObject &o) {
         o["Kind"] = "refund";
         o["Gum"] = "-9000";
       },
       false, Currency::Won(-9000)},
      {"a refund with decimals",
       [](QJsonObject &o) {
         o["Kind"] = "refund";
         o["Gum"] = "-9000.5";
       },
       true, {}},
      {"an approval with decimals", [](QJsonObject &o) { o["Gum"] = "900.5"; }, true, {}},
      {"an approval's negative amount", [](QJsonObject &o) { o["Gum"] = "-900"; }, true, {}},
      {"an approval of nothing", [](QJsonObject &o) { o["Gum"] = "0"; }, true, {}},
      {"an unknown state", [](QJsonObject &o) { o["State"] = "paid"; }, true, {}},
      {"no state", [](QJsonObject &o) { o.remove("State"); }, true, {}},
      {"an unknown place", [](QJsonObject &o) { o["Place"] = "office"; }, true, {}},
      {"no place", [](QJsonObject &o) { o.remove("Place"); }, true, {}},
      {"no amount", [](QJsonObject &o) { o.remove("Gum"); }, true, {}},
      {"an empty amount", [](QJsonObject &o) { o["Gum"] = ""; }, true, {}},
      {"9x0", [](QJsonObject &o) { o["Gum"] = "9x0"; }, true, {}},
      {"fifteen digits, past the money range", [](QJsonObject &o) { o["Gum"] = "999999999999999"; },
       true, {}},
      {"an exponent", [](QJsonObject &o) { o["Gum"] = "9e3"; }, true, {}},
      {"no version: the first", [](QJsonObject &o) { o.remove("Version"); }, false, Currency::Won(5000)},
      {"version 0", [](QJsonObject &o) { o["Version"] = 0; }, true, {}},
      {"a version as a text", [](QJsonObject &o) { o["Version"] = "1"; }, true, {}},
      {"a number, not a text", [](QJsonObject &o) { o["Gum"] = 5000; }, true, {}},
      {"an amount with blanks", [](QJsonObject &o) { o["Gum"] = " 5000"; }, true, {}},
      {"written before kinds, without state or place",
       [](QJsonObject &o) {
         o.remove("Kind");
         o.remove("State");
         o.remove("Place");
       },
       false, Currency::Won(5000)},
      {"written before kinds, an unknown state",
       [](QJsonObject &o) {
         o.remove("Kind");
         o["State"] = "paid";
       },
       true, {}},
      // A number out of its field's range would be cut into another chit, till or term.
      {"the last chit number", [](QJsonObject &o) { o["SavingNo"] = 2147483647; }, false,
       Currency::Won(5000)},
      {"a chit number past an int", [](QJsonObject &o) { o["SavingNo"] = 4294967297.0; }, true, {}},
      {"a negative chit number", [](QJsonObject &o) { o["SavingNo"] = -3; }, true, {}},
      {"a chit number with decimals", [](QJsonObject &o) { o["SavingNo"] = 12.5; }, true, {}},
      {"a chit number as a text", [](QJsonObject &o) { o["SavingNo"] = "12"; }, true, {}},
      {"no till named", [](QJsonObject &o) { o["SavingPos"] = -1; }, false, Currency::Won(5000)},
      {"a till past a short", [](QJsonObject &o) { o["SavingPos"] = 65539; }, true, {}},
      {"a till below -1", [](QJsonObject &o) { o["SavingPos"] = -2; }, true, {}},
      {"no owner's till: kept before it was", [](QJsonObject &o) { o.remove("OwnerPos"); }, false,
       Currency::Won(5000)},
      {"an owner's till past a short", [](QJsonObject &o) { o["OwnerPos"] = 65539; }, true, {}},
      {"a negative owner's till", [](QJsonObject &o) { o["OwnerPos"] = -1; }, true, {}},
      {"months past a short", [](QJsonObject &o) { o["Halbu"] = 65539; }, true, {}},
      {"negative months", [](QJsonObject &o) { o["Halbu"] = -1; }, true, {}},
      {"a write time out of range", [](QJsonObject &o) { o["Written"] = -1; }, true, {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    QDir(cm::CardMoneyFolder()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(cm::CardMoneyFolder()));
    QJsonObject o = good;
    c.change(o);
    QFile out(cm::CardMoneyFolder() + "/case.json");
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QJsonDocument(o).toJson());
    out.close();
    const cm::CardMoneyRead read = Restart();
    if (c.damaged) {
      EXPECT_TRUE(read.records.isEmpty());
      ASSERT_EQ(read.damaged.size(), 1);
      EXPECT_TRUE(read.damaged[0].startsWith("case.json.damaged-")) << read.damaged[0].toStdString();
      EXPECT_TRUE(Files().isEmpty()) << "set aside";
    } else {
      ASSERT_EQ(read.records.size(), 1);
      EXPECT_TRUE(read.damaged.isEmpty());
      EXPECT_EQ(read.records[0].card.Gum, c.amount);
    }
  }
}

TEST_F(CardMoneyStore, AnApprovalIsKnownByNumberDateAmountAndCompany) {
  const CardRetRec a = Approval("30000001", 5000, "0100");
  const struct {
    const char *what;
    CardRetRec other;
    bool same;
  } cases[] = {
      {"itself", a, true},
      {"another company", Approval("30000001", 5000, "0200"), false},
      {"another amount", Approval("30000001", 5100, "0100"), false},
      {"another number", Approval("30000002", 5000, "0100"), false},
      {"another date", [&] { CardRetRec o = a; o.CmitDate = "240316"; return o; }(), false},
      {"no number", [] { CardRetRec o; return o; }(), false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(cm::SameCardMoney(c.other, a), c.same) << c.what;

  // Two companies' approvals with one number and date: two records, two files.
  cm::CardMoneyRec one, two;
  one.card = a;
  two.card = Approval("30000001", 5000, "0200");
  ASSERT_EQ(cm::WriteCardMoney(one), "");
  ASSERT_EQ(cm::WriteCardMoney(two), "");
  EXPECT_NE(one.id, two.id);
  EXPECT_EQ(Files().size(), 2);
  EXPECT_EQ(Restart().records.size(), 2);
}

TEST_F(CardMoneyStore, ARequestStaysUntilItsAnswerTakesItsPlaceOrItIsEnded) {
  const QString id = cm::BeginCardRequest(false, Currency::Won(7000), "9410********1234");
  ASSERT_FALSE(id.isEmpty());
  EXPECT_EQ(cm::CardRequestInFlight(), id);
  // Killed here: the next run finds a request with no answer.
  cm::CardMoneyRead read = cm::ReadCardMoneyFolder();
  ASSERT_EQ(read.records.size(), 1);
  EXPECT_EQ(read.records[0].kind, cm::CardMoneyKind::Request);
  EXPECT_EQ(read.records[0].card.Gum, Currency::Won(7000));
  EXPECT_TRUE(read.records[0].givenAt.isValid());

  // The answer's record takes the request's file: there is never a moment with neither.
  cm::CardMoneyRec answer;
  answer.id = cm::CardRequestInFlight();
  answer.card = Approval("A7", 7000);
  ASSERT_EQ(cm::WriteCardMoney(answer), "");
  cm::EndCardRequest(id);
  read = cm::ReadCardMoneyFolder();
  ASSERT_EQ(read.records.size(), 1);
  EXPECT_EQ(read.records[0].kind, cm::CardMoneyKind::Approval);
  EXPECT_EQ(cm::CardRequestInFlight(), "");

  // A request declined or never sent leaves nothing.
  const QString declined = cm::BeginCardRequest(true, Currency::Won(7000), {}, "A7", "240315");
  cm::EndCardRequest(declined);
  EXPECT_EQ(Files().size(), 1);
}

// A return's cancellation the network never answered: its request stays on disk, read back as
// a refund in doubt of the returned chit with the whole identity of the approval it cancels,
// and only that approval (number, date, amount and company) is the one it cancels.
TEST_F(CardMoneyStore, ARefundInDoubtStaysWithWhatItCancelsAndWhoseReturnItIs) {
  cm::CardRequestFor forReturn;
  forReturn.place = cm::CardPlace::Return;
  forReturn.owner = "20240315-171210";
  forReturn.ownerPos = 21;
  forReturn.cancelsMeip = "0100 ";
  forReturn.refund = true;
  const QString id = cm::BeginCardRequest(true, Currency::Won(-13900), "9410********1234", " 30000091",
                                          "240315", forReturn);
  ASSERT_FALSE(id.isEmpty());
  EXPECT_EQ(cm::LastCardRequest().id, id);
  cm::EndCardRequest(id, true);  // no answer came
  EXPECT_EQ(cm::CardRequestInFlight(), "");
  EXPECT_EQ(Files().size(), 1) << "no answer: the request stays";

  const cm::CardMoneyRead read = Restart();
  ASSERT_EQ(read.records.size(), 1);
  const cm::CardMoneyRec &r = read.records[0];
  EXPECT_EQ(r.kind, cm::CardMoneyKind::Request);
  EXPECT_TRUE(r.cancelRequest);
  EXPECT_TRUE(r.refundRequest);
  EXPECT_EQ(r.place, cm::CardPlace::Return);
  EXPECT_EQ(r.owner, "20240315-171210");
  EXPECT_EQ(r.ownerPos, 21);
  EXPECT_EQ(r.cancelsNo, "30000091");
  EXPECT_EQ(r.cancelsMeip, "0100");
  EXPECT_EQ(r.card.Gum, Currency::Won(-13900));
  const QString named = cm::CardMoneyText(r);
  for (const char *part : {"30000091", "240315", "0100", "-13,900", "20240315-171210", "9410********1234"})
    EXPECT_TRUE(named.contains(QString::fromUtf8(part))) << part << "\n" << named.toStdString();

  const CardRetRec sale = Approval("30000091", 13900, "0100");
  const struct {
    const char *what;
    CardRetRec approval;
    bool cancels;
  } cases[] = {
      {"the sale", sale, true},
      {"the sale as the return carries it", [&] { CardRetRec o = sale; o.Gum = Currency::Won(-13900); return o; }(), true},
      {"another company", Approval("30000091", 13900, "0200"), false},
      {"another amount", Approval("30000091", 13000, "0100"), false},
      {"another number", Approval("30000092", 13900, "0100"), false},
      {"another date", [&] { CardRetRec o = sale; o.CmitDate = "240316"; return o; }(), false},
  };
  for (const auto &c : cases) EXPECT_EQ(cm::RequestCancels(r, c.approval), c.cancels) << c.what;

  // A charge's request never cancels, whatever its amount.
  const QString charge = cm::BeginCardRequest(false, Currency::Won(13900), {});
  cm::EndCardRequest(charge, true);
  ASSERT_NE(cm::FindCardMoney(charge), nullptr);
  EXPECT_FALSE(cm::RequestCancels(*cm::FindCardMoney(charge), sale));
  EXPECT_EQ(Files().size(), 2);
}

// A return chit of a recalled sale books that sale's refund in doubt and its refund kept,
// whatever approval it carries (the cancellation's, or one typed by hand with a slip); a chit
// that returns no recalled sale, or a sale and not a return, leaves them.
TEST_F(CardMoneyStore, AReturnOfARecalledSaleBooksTheSalesRefunds) {
  const CardRetRec sale = Approval("30000081", -27800, "0003");  // as the recall carries it
  cm::CardRequestFor forReturn;
  forReturn.place = cm::CardPlace::Return;
  forReturn.cancelsMeip = "0003";
  forReturn.refund = true;
  const QString id = cm::BeginCardRequest(true, sale.Gum, {}, "30000081", "240315", forReturn);
  cm::EndCardRequest(id, true);
  cm::CardMoneyRec doubt = *cm::FindCardMoney(id);
  cm::CardMoneyRec refund;
  refund.kind = cm::CardMoneyKind::Refund;
  refund.place = cm::CardPlace::Return;
  refund.card = Approval("40000002", -27800, "0003");
  refund.cancelsNo = "30000081";
  refund.cancelsDate = "240315";

  auto returning = [&](const QString &no, int64_t won, const QString &date, const QString &company) {
    cm::SavingChit c;
    c.date = "20240315";
    c.no = 102510;
    c.posNo = 3;
    c.cmitNo = no;
    c.company = company;
    c.card = Currency::Won(won);
    c.cmitDate = date;
    c.returns.sale = sale;
    return c;
  };
  const struct {
    const char *what;
    cm::SavingChit chit;
    bool holds;
  } cases[] = {
      {"typed as the sale", returning("30000081", -27800, "240315", "0003"), true},
      {"two digits swapped", returning("30000018", -27800, "240315", "0003"), true},
      {"another company, day and amount", returning("30000081", -27000, "20240316", "0031"), true},
      {"the cancellation's number", returning("40000002", -27800, "240315", "0003"), true},
      {"a sale, not a return", returning("30000081", 27800, "240315", "0003"), false},
      {"no recall", [&] { cm::SavingChit c = returning("30000018", -27800, "240315", "0003");
                          c.returns = {}; return c; }(), false},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(cm::ChitHoldsIdentity(doubt, c.chit), c.holds) << c.what << ": the doubt";
    EXPECT_EQ(cm::ChitHoldsIdentity(refund, c.chit), c.holds) << c.what << ": the refund kept";
  }
  // Returned by Del, the chit books its own return's refund, never another chit's however alike.
  cm::SavingChit byDel = returning("40000003", -27800, "240315", "0003");
  byDel.returns.owner = "20240315-7";
  refund.owner = "20240315-8";
  EXPECT_FALSE(cm::ChitHoldsIdentity(refund, byDel));
  refund.owner = "20240315-7";
  EXPECT_TRUE(cm::ChitHoldsIdentity(refund, byDel));
  // A refund of another sale, or a collection's refund request, is never the recalled sale's.
  refund.cancelsNo = "30000082";
  EXPECT_FALSE(cm::ChitHoldsIdentity(refund, returning("30000018", -27800, "240315", "0003")));
  doubt.place = cm::CardPlace::Collection;
  EXPECT_FALSE(cm::ChitHoldsIdentity(doubt, returning("30000018", -27800, "240315", "0003")));
}

TEST_F(CardMoneyStore, AFolderThatCannotBeWrittenRefusesTheRequest) {
  QDir().mkpath(QFileInfo(cm::CardMoneyFolder()).path());
  QFile blocker(cm::CardMoneyFolder());  // a file where the folder should be
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  orv::dialogs::Script script;
  EXPECT_EQ(cm::BeginCardRequest(false, Currency::Won(7000), {}), "");
  EXPECT_TRUE(cm::CardMoney().isEmpty());
  QFile::remove(cm::CardMoneyFolder());
}

// A file that cannot go is told; one left as ended goes at the next start unread. A record's
// file replaced by a folder can be neither removed nor rewritten, as root too.
TEST_F(CardMoneyStore, AFileThatCannotBeRemovedIsToldAndAnEndedOneGoesAtTheStart) {
  cm::CardMoneyRec stuck;
  stuck.card = Approval("A1", 5000);
  ASSERT_EQ(cm::WriteCardMoney(stuck), "");
  const QString file = cm::CardMoneyFolder() + "/" + stuck.id + ".json";
  ASSERT_TRUE(QFile::remove(file));
  ASSERT_TRUE(QDir().mkpath(file));
  goDbPos.Close();  // nor can it be ended there
  const QString error = cm::RemoveCardMoney(stuck.id);
  EXPECT_TRUE(error.contains(file)) << error.toStdString();
  EXPECT_EQ(cm::FindCardMoney(stuck.id), nullptr);
  ASSERT_TRUE(QDir(file).removeRecursively());
  goDbPos.Open(pos_);

  cm::CardMoneyRec ended;
  ended.card = Approval("A2", 5000);
  ended.state = cm::CardMoneyState::Ended;
  ASSERT_EQ(cm::WriteCardMoney(ended), "");
  cm::CardMoneyRec kept;
  kept.card = Approval("A3", 5000);
  ASSERT_EQ(cm::WriteCardMoney(kept), "");
  cm::ResetCardMoney();
  EXPECT_TRUE(cm::LoadCardMoney().isEmpty());
  ASSERT_EQ(cm::CardMoney().size(), 1);
  EXPECT_EQ(cm::CardMoney()[0].id, kept.id);
  EXPECT_EQ(Files(), QStringList({kept.id + ".json"}));
  EXPECT_EQ(cm::RemoveCardMoney(kept.id), "");
  EXPECT_TRUE(Files().isEmpty());
}

// The save's stamp, on both engines, online and offline.
class CardMoneySave : public chittest::ChitFixture {
 protected:
  void SetUp() override {
    ChitFixture::SetUp();
    if (IsSkipped()) return;
    QDir(cm::CardMoneyFolder()).removeRecursively();
    cm::ResetCardMoney();
    chittest::SetOption("PosChitNoSeq", 1);
    orv::chit::EnsurePairTables();
  }
  void TearDown() override {
    orv::chit::SetPairStepHook({});
    cm::SetRemovalHook({});
    orv::chit::ForgetUnknownPairSave();
    cm::ResetCardMoney();
    QDir(cm::CardMoneyFolder()).removeRecursively();
    ChitFixture::TearDown();
  }
  // SaveBoth through the pair commit, its main commit refused.
  static void SaveRefusedAtMainCommit() {
    orv::chit::SetPairStepHook([](const char *step) {
      if (QLatin1String(step) == QLatin1String("main-commit"))
        throw orv::db::DbError(orv::db::kErrGeneric, "disk full");
    });
    {
      orv::dialogs::Script script;
      try {
        orv::chit::PairCommit(SaveBoth);
      } catch (const orv::db::DbError &) {
      }
    }
    orv::chit::SetPairStepHook({});
  }
  static QString SaveBoth() {
    QString err = gsPanChitInsert(1, 0);
    if (err.isEmpty()) err = gsPanChitTInsert(1);
    return err;
  }
  // A card sale holding approval no.
  static QString Kept(const QString &no) {
    cm::CardMoneyRec r;
    r.card = Approval(no, 3000);
    EXPECT_EQ(cm::WriteCardMoney(r), "");
    chittest::FillSale(2, no);
    gtPanChit.PctCmitNo = no;
    gtPanChit.PctCard = Currency::Won(3000);
    gtPanChit.PctCDComNo = "0100";
    return r.id;
  }
  static int ChitsOf(const QString &no) {
    int n = 0;
    for (auto [c, table] : {std::pair{&goDbMain, "PanChit2403"}, std::pair{&goDbPos, "PanChitT2403"}})
      n += c->OpenRecordset(QString("Select PctChtNo From ") + table + " Where PctCmitNo=" +
                            orv::db::SqlText(no))
               .RecordCount();
    return n;
  }
};

// Stamped before the number is chosen, a run cut under the numbering turn leaves the record
// "saving" with number 0, which no chit holds; by the main commit the number is on disk.
TEST_P(CardMoneySave, TheChitBeingSavedIsOnDiskBeforeTheMainCommitAndTheSaveEndsTheRecord) {
  const QString id = Kept("A1");
  cm::HoldInNextSave(id);
  std::optional<cm::CardMoneyRec> atTurn, atCommit;
  const auto onDisk = [&id] {
    std::optional<cm::CardMoneyRec> found;
    for (const cm::CardMoneyRec &r : cm::ReadCardMoneyFolder().records)
      if (r.id == id) found = r;
    return found;
  };
  orv::chit::SetTurnHook([&] {
    if (!atTurn) atTurn = onDisk();
  });
  orv::chit::SetPairStepHook([&](const char *step) {
    if (QLatin1String(step) == QLatin1String("main-commit")) atCommit = onDisk();
  });
  const auto out = orv::chit::PairCommit(SaveBoth);
  orv::chit::SetTurnHook({});
  ASSERT_TRUE(out.saved()) << out.error.toStdString();
  if (GetParam().online) {
    ASSERT_TRUE(atTurn.has_value());
    EXPECT_EQ(atTurn->state, cm::CardMoneyState::Saving);
    EXPECT_EQ(atTurn->savingNo, 0) << "the number is not chosen yet";
    EXPECT_EQ(atTurn->savingDate, "20240315");
  }
  ASSERT_TRUE(atCommit.has_value());
  EXPECT_EQ(atCommit->state, cm::CardMoneyState::Saving);
  EXPECT_EQ(atCommit->savingDate, "20240315");
  EXPECT_EQ(atCommit->savingNo, gtPanChit.PctChtNo);
  EXPECT_EQ(atCommit->savingPos, 3) << "the chit's till";
  EXPECT_EQ(atCommit->savingPosOnly, !GetParam().online) << "offline the POS database alone";
  EXPECT_TRUE(cm::ReadCardMoneyFolder().records.isEmpty()) << "the saved chit holds it";
  EXPECT_TRUE(cm::CardMoney().isEmpty());
}

TEST_P(CardMoneySave, AFailedSavePutsTheRecordBackAndAChitOfAnotherNumberNeverEndsIt) {
  const QString id = Kept("A1");
  cm::HoldInNextSave(id);
  SaveRefusedAtMainCommit();
  cm::CardMoneyRead read = cm::ReadCardMoneyFolder();
  ASSERT_EQ(read.records.size(), 1);
  EXPECT_EQ(read.records[0].state, cm::CardMoneyState::Kept);
  EXPECT_EQ(read.records[0].savingNo, 0);

  // A chit that does not hold the approval is saved: the approval stays.
  cm::HoldInNextSave(id);
  chittest::FillSale(1, "OTHER");
  ASSERT_TRUE(orv::chit::PairCommit(SaveBoth).saved());
  read = cm::ReadCardMoneyFolder();
  ASSERT_EQ(read.records.size(), 1);
  EXPECT_EQ(read.records[0].state, cm::CardMoneyState::Kept);
}

// The folder turned unwritable between the record and the save: the chit is never saved
// without its stamp, so nothing is committed and the record stays the sale's, unstamped.
TEST_P(CardMoneySave, AStampThatCannotBeWrittenStopsTheSaveBeforeAnyCommit) {
  const QString id = Kept("A1");
  const QString folder = cm::CardMoneyFolder();
  ASSERT_TRUE(QDir().rename(folder, folder + ".aside"));
  {
    QFile blocker(folder);  // a file where the folder should be: refused as root too
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }
  bool committed = false;
  orv::chit::SetPairStepHook([&](const char *) { committed = true; });
  cm::HoldInNextSave(id);
  const orv::chit::PairOutcome out = orv::chit::PairCommit(SaveBoth);
  orv::chit::SetPairStepHook({});
  EXPECT_EQ(out.result, orv::chit::PairResult::Failed);
  EXPECT_TRUE(out.cardMoneyUnwritten);
  EXPECT_TRUE(out.error.contains(folder)) << out.error.toStdString();
  EXPECT_FALSE(committed);
  EXPECT_EQ(ChitsOf("A1"), 0);
  ASSERT_NE(cm::FindCardMoney(id), nullptr);
  EXPECT_EQ(cm::FindCardMoney(id)->state, cm::CardMoneyState::Kept);

  ASSERT_TRUE(QFile::remove(folder));
  ASSERT_TRUE(QDir().rename(folder + ".aside", folder));
  cm::CardMoneyRead read = cm::ReadCardMoneyFolder();
  ASSERT_EQ(read.records.size(), 1);
  EXPECT_EQ(read.records[0].state, cm::CardMoneyState::Kept);
  cm::HoldInNextSave(id);
  ASSERT_TRUE(orv::chit::PairCommit(SaveBoth).saved());
  EXPECT_EQ(ChitsOf("A1"), 2) << "the chit and its POS copy";
  EXPECT_TRUE(cm::ReadCardMoneyFolder().records.isEmpty());
}

// A chit whose approval number agrees but whose amount or company does not holds other money:
// its save neither stamps nor ends the record.
TEST_P(CardMoneySave, OnlyAChitWithTheApprovalsAmountAndCompanyEndsIt) {
  const struct {
    const char *what;
    int64_t card;
    const char *company;
  } cases[] = {{"another amount", 3100, "0100"}, {"another company", 3000, "0200"}};
  const QString id = Kept("A1");
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    chittest::FillSale(1, "A1");
    gtPanChit.PctCard = Currency::Won(c.card);
    gtPanChit.PctCDComNo = c.company;
    cm::HoldInNextSave(id);
    ASSERT_TRUE(orv::chit::PairCommit(SaveBoth).saved());
    const cm::CardMoneyRead read = cm::ReadCardMoneyFolder();
    ASSERT_EQ(read.records.size(), 1);
    EXPECT_EQ(read.records[0].state, cm::CardMoneyState::Kept);
  }
}

// A cash receipt goes with the chit whose save writes its money row, whatever card approval
// the chit holds: stamped before the main commit, ended by the save, put back by a failure.
TEST_P(CardMoneySave, ACashReceiptHeldByASaleIsStampedAndEndedWithIt) {
  cm::CardMoneyRec r;
  r.kind = cm::CardMoneyKind::CashReceipt;
  r.card.CmitNo = "30000001";
  r.card.CmitDate = "240315";
  r.card.Gum = Currency::Won(3000);
  ASSERT_EQ(cm::WriteCardMoney(r), "");
  chittest::FillSale(1, "C1");  // a chit of another card approval

  cm::HoldInNextSave(r.id);
  SaveRefusedAtMainCommit();
  ASSERT_EQ(cm::ReadCardMoneyFolder().records.size(), 1);
  EXPECT_EQ(cm::ReadCardMoneyFolder().records[0].state, cm::CardMoneyState::Kept);

  std::optional<cm::CardMoneyRec> atCommit;
  orv::chit::SetPairStepHook([&](const char *step) {
    if (QLatin1String(step) != QLatin1String("main-commit")) return;
    for (const cm::CardMoneyRec &k : cm::ReadCardMoneyFolder().records)
      if (k.id == r.id) atCommit = k;
  });
  cm::HoldInNextSave(r.id);
  chittest::FillSale(1, "C2");
  const auto out = orv::chit::PairCommit(SaveBoth);
  ASSERT_TRUE(out.saved()) << out.error.toStdString();
  ASSERT_TRUE(atCommit.has_value());
  EXPECT_EQ(atCommit->state, cm::CardMoneyState::Saving);
  EXPECT_EQ(atCommit->savingNo, gtPanChit.PctChtNo);
  EXPECT_TRUE(cm::ReadCardMoneyFolder().records.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, CardMoneySave, ::testing::ValuesIn(chittest::kAllSetups),
                         chittest::SetupName);

// Where the data folder refuses a record of money the network moved, the POS database keeps
// it, on both engines, online and offline.
class CardMoneyRefused : public CardMoneySave {
 protected:
  void TearDown() override {
    FreeFolder();
    CardMoneySave::TearDown();
  }
  // A file where the folder stands, its files set aside: refused as root too.
  static void BlockFolder() {
    const QString folder = cm::CardMoneyFolder();
    QDir().mkpath(folder);
    ASSERT_TRUE(QDir().rename(folder, folder + ".aside"));
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }
  static void FreeFolder() {
    const QString folder = cm::CardMoneyFolder();
    if (!QFileInfo(folder).isFile()) return;
    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().rename(folder + ".aside", folder));
  }
  static QStringList Files() {
    return QDir(cm::CardMoneyFolder()).entryList({"*.json"}, QDir::Files, QDir::Name);
  }
  static int Rows() {
    if (!orv::schema::ExistsTable(goDbPos, "OrvCardMoney")) return 0;
    return goDbPos.OpenRecordset("Select CmyId From OrvCardMoney").RecordCount();
  }
  // The next start's memory.
  static QStringList Start() {
    cm::ResetCardMoney();
    return cm::LoadCardMoney();
  }
  // A record written while the folder refused it: the table's alone.
  static cm::CardMoneyRec InTheTable(const QString &no) {
    cm::CardMoneyRec r;
    r.card = Approval(no, 5000);
    BlockFolder();
    EXPECT_EQ(cm::WriteCardMoney(r), "");
    FreeFolder();
    return r;
  }
};

// The approval's record refused by the folder that took its request: the start reads the
// approval with its number and card in the request's place, whether the folder is back or not;
// its removal takes it from both places.
TEST_P(CardMoneyRefused, AnApprovalTheFolderRefusesIsReadInPlaceOfItsRequest) {
  const QString id = cm::BeginCardRequest(false, Currency::Won(5000), {});
  ASSERT_FALSE(id.isEmpty());
  ASSERT_NO_FATAL_FAILURE(BlockFolder());
  {
    orv::dialogs::Script script;
    EXPECT_EQ(cm::BeginCardRequest(false, Currency::Won(100), {}), "")
        << "a request the folder refuses is not sent";
  }
  cm::CardMoneyRec answer;
  answer.id = cm::CardRequestInFlight();
  answer.card = Approval("A1", 5000);
  ASSERT_EQ(cm::WriteCardMoney(answer), "");
  cm::EndCardRequest(id);
  EXPECT_EQ(Rows(), 1);
  for (const bool back : {false, true}) {
    SCOPED_TRACE(back ? "the folder back, the request in it" : "the folder still refusing");
    if (back) {
      ASSERT_NO_FATAL_FAILURE(FreeFolder());
    }
    EXPECT_TRUE(Start().isEmpty());
    ASSERT_EQ(cm::CardMoney().size(), 1);
    const cm::CardMoneyRec &r = cm::CardMoney()[0];
    EXPECT_EQ(r.id, id);
    EXPECT_EQ(r.kind, cm::CardMoneyKind::Approval);
    EXPECT_EQ(r.state, cm::CardMoneyState::Kept);
    EXPECT_TRUE(cm::SameCardMoney(r.card, answer.card));
    EXPECT_EQ(r.card.CardNo, "941012******1234");
  }
  EXPECT_EQ(Files().size(), 1) << "the request's file";
  EXPECT_EQ(cm::RemoveCardMoney(id), "");
  EXPECT_TRUE(Files().isEmpty());
  EXPECT_EQ(Rows(), 0);
  EXPECT_TRUE(Start().isEmpty());
  EXPECT_TRUE(cm::CardMoney().isEmpty());

  // Neither place takes it: what failed, both named; in a save the database is not asked, as
  // its rollback would take the row.
  ASSERT_NO_FATAL_FAILURE(BlockFolder());
  cm::CardMoneyRec lost;
  lost.card = Approval("A2", 5000);
  {
    orv::db::Transaction saving(goDbPos);
    const QString inSave = cm::WriteCardMoney(lost);
    EXPECT_TRUE(inSave.contains(cm::CardMoneyFolder()) && !inSave.contains("OrvCardMoney"))
        << inSave.toStdString();
    EXPECT_EQ(Rows(), 0);
  }
  goDbPos.Execute("Drop Table OrvCardMoney");
  goDbPos.Execute("Create View OrvCardMoney As Select 1 As CmyId");  // refuses every write
  const QString error = cm::WriteCardMoney(lost);
  EXPECT_TRUE(error.contains(cm::CardMoneyFolder()) && error.contains("OrvCardMoney"))
      << error.toStdString();
  goDbPos.Execute("Drop View OrvCardMoney");
}

// Where both places hold an id, the later write is the record: a stale row under a newer file,
// a newer row over a stale file.
TEST_P(CardMoneyRefused, TheLaterWriteIsTheRecordWhereBothPlacesHoldIt) {
  cm::CardMoneyRec r = InTheTable("A1");
  {
    orv::db::Transaction saving(goDbPos);  // the row cannot go with the file's write
    r.state = cm::CardMoneyState::CancelUnknown;
    ASSERT_EQ(cm::WriteCardMoney(r), "");
  }
  ASSERT_EQ(Rows(), 1);
  ASSERT_EQ(Files().size(), 1);
  Start();
  ASSERT_EQ(cm::CardMoney().size(), 1);
  EXPECT_EQ(cm::CardMoney()[0].state, cm::CardMoneyState::CancelUnknown) << "the file's, newer";

  ASSERT_NO_FATAL_FAILURE(BlockFolder());
  r.state = cm::CardMoneyState::Kept;
  ASSERT_EQ(cm::WriteCardMoney(r), "");
  ASSERT_NO_FATAL_FAILURE(FreeFolder());
  Start();
  ASSERT_EQ(cm::CardMoney().size(), 1);
  EXPECT_EQ(cm::CardMoney()[0].state, cm::CardMoneyState::Kept) << "the row's, newer";
}

// A removal the folder refuses ends the record in the POS database, and the next start drops
// the file; a row that cannot go is ended by a file. With neither, the failure is told and
// this run never reads the record back. A file that cannot be unlinked is shown by a folder
// in its place at the removal, then the file put back as the refused unlink left it.
TEST_P(CardMoneyRefused, ARemovalTheFolderRefusesEndsTheRecordInThePosDatabase) {
  auto stuckRemoval = [](const cm::CardMoneyRec &r, QString *error) {
    const QString file = cm::CardMoneyFolder() + "/" + r.id + ".json";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    ASSERT_TRUE(f.remove());
    ASSERT_TRUE(QDir().mkpath(file));
    *error = cm::RemoveCardMoney(r.id);
    ASSERT_TRUE(QDir(file).removeRecursively());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  };
  cm::CardMoneyRec stuck;
  stuck.card = Approval("A1", 5000);
  ASSERT_EQ(cm::WriteCardMoney(stuck), "");
  QString error;
  ASSERT_NO_FATAL_FAILURE(stuckRemoval(stuck, &error));
  EXPECT_EQ(error, "") << "ended in the POS database";
  EXPECT_EQ(cm::FindCardMoney(stuck.id), nullptr);
  EXPECT_TRUE(cm::ReadCardMoneyFolder().records.isEmpty());
  cm::ResetCardMoney();
  EXPECT_TRUE(cm::ReadCardMoneyFolder().records.isEmpty()) << "the next start";
  EXPECT_TRUE(Start().isEmpty());
  EXPECT_TRUE(cm::CardMoney().isEmpty());
  EXPECT_TRUE(Files().isEmpty()) << "the start drops the file";
  EXPECT_EQ(Rows(), 0) << "and then the mark";

  const cm::CardMoneyRec row = InTheTable("A2");
  {
    orv::db::Transaction saving(goDbPos);
    EXPECT_EQ(cm::RemoveCardMoney(row.id), "") << "ended by a file";
  }
  EXPECT_EQ(Files().size(), 1);
  EXPECT_EQ(Rows(), 1);
  EXPECT_TRUE(Start().isEmpty());
  EXPECT_TRUE(cm::CardMoney().isEmpty());
  EXPECT_TRUE(Files().isEmpty());
  EXPECT_EQ(Rows(), 0);

  cm::CardMoneyRec lost;
  lost.card = Approval("A3", 5000);
  ASSERT_EQ(cm::WriteCardMoney(lost), "");
  {
    orv::db::Transaction saving(goDbPos);
    ASSERT_NO_FATAL_FAILURE(stuckRemoval(lost, &error));
  }
  EXPECT_TRUE(error.contains(lost.id)) << error.toStdString();
  EXPECT_TRUE(cm::ReadCardMoneyFolder().records.isEmpty()) << "never again in this run";
  cm::ResetCardMoney();
  EXPECT_EQ(cm::ReadCardMoneyFolder().records.size(), 1) << "nothing says it ended";
}

// A record both places hold (the folder refused its answer, then came back) is removed in
// steps: wherever the run ends, the next start finds it ended and drops both copies, never a
// live copy of money a chit holds.
TEST_P(CardMoneyRefused, ARemovalFromBothPlacesLeavesItEndedWhereverTheRunEnds) {
  for (const char *end : {"marked", "one left", "none"}) {
    SCOPED_TRACE(end);
    cm::CardMoneyRec r = InTheTable("A1");
    {
      orv::db::Transaction saving(goDbPos);  // the row cannot go with the file's write
      r.state = cm::CardMoneyState::Saving;
      ASSERT_EQ(cm::WriteCardMoney(r), "");
    }
    ASSERT_EQ(Rows(), 1);
    ASSERT_EQ(Files().size(), 1);
    QString reached;
    cm::SetRemovalHook([&](const char *step) {
      reached += QString(step) + ";";
      return QLatin1String(step) == QLatin1String(end);
    });
    EXPECT_EQ(cm::RemoveCardMoney(r.id), "");
    cm::SetRemovalHook({});
    EXPECT_EQ(reached, std::string(end) == "marked" ? "marked;" : "marked;one left;");
    EXPECT_EQ(Files().size() + Rows(), std::string(end) == "marked" ? 2 : std::string(end) == "one left" ? 1 : 0);
    // The run ends here: the next start.
    EXPECT_TRUE(Start().isEmpty());
    EXPECT_TRUE(cm::CardMoney().isEmpty()) << "ended, never money to offer";
    EXPECT_TRUE(Files().isEmpty());
    EXPECT_EQ(Rows(), 0);
  }
}

// A row holding a value its field cannot hold is named as damaged, never money to pay with.
TEST_P(CardMoneyRefused, ARowOutOfItsValuesIsNamedAsDamaged) {
  cm::CardMoneyRec r = InTheTable("A1");
  QStringList cases{"CmyState='paid'", "CmySavingPos=40000", "CmySavingNo=-5",
                    "CmyHalbu=-1", "CmyCancelRequest=2", "CmyGum=Null",
                    // Past the money range: never read as 0.
                    "CmyGum=999999999999999",
                    // The engine's own numbers, but no amount an approval can have.
                    "CmyGum=900.5", "CmyGum=-900", "CmyGum=0"};
  // Only SQLite's column holds a text: never read as the 9 it begins with.
  if (GetParam().engine == orv::db::Engine::SQLite) cases << "CmyGum='9x0'" << "CmyGum='1,000'";
  for (const QString &change : cases) {
    SCOPED_TRACE(change.toStdString());
    ASSERT_NO_FATAL_FAILURE(BlockFolder());
    ASSERT_EQ(cm::WriteCardMoney(r), "");  // the row as written
    ASSERT_NO_FATAL_FAILURE(FreeFolder());
    goDbPos.Execute("Update OrvCardMoney Set " + change);
    const cm::CardMoneyRead read = (cm::ResetCardMoney(), cm::ReadCardMoneyFolder());
    EXPECT_TRUE(read.records.isEmpty());
    ASSERT_EQ(read.damaged.size(), 1);
    EXPECT_TRUE(read.damaged[0].contains("OrvCardMoney") && read.damaged[0].contains(r.id));
    EXPECT_EQ(cm::DamagedRecordPlace(read.damaged[0]), read.damaged[0]);
  }
  ASSERT_NO_FATAL_FAILURE(BlockFolder());
  ASSERT_EQ(cm::WriteCardMoney(r), "");
  ASSERT_NO_FATAL_FAILURE(FreeFolder());
  cm::ResetCardMoney();
  EXPECT_EQ(cm::ReadCardMoneyFolder().records.size(), 1) << "as written";
}

// What cannot be read now is not damaged: a file that cannot be opened (a folder in its place)
// or read (an I/O error: a link to this process's memory, unmapped at its start; a pipe) is named and
// left for the next start, never set aside, and its id is neither offered from the row nor
// cleared from it; a folder that cannot be listed (no descriptor left) is named
// too, and the table read alone offers only a row no file may stand beside.
TEST_P(CardMoneyRefused, WhatCannotBeReadNowIsNamedAndLeftForTheNextStart) {
  const cm::CardMoneyRec alone = InTheTable("A1");  // the table's alone
  cm::CardMoneyRec filed;
  filed.card = Approval("A2", 5000);
  ASSERT_EQ(cm::WriteCardMoney(filed), "");
  // Held in both places and ended in the file, the run ending before the row went.
  cm::CardMoneyRec done = InTheTable("A3");
  {
    orv::db::Transaction saving(goDbPos);
    ASSERT_EQ(cm::WriteCardMoney(done), "");
  }
  cm::SetRemovalHook([](const char *step) { return QLatin1String(step) == QLatin1String("marked"); });
  ASSERT_EQ(cm::RemoveCardMoney(done.id), "");
  cm::SetRemovalHook({});
  ASSERT_EQ(Rows(), 2);
  ASSERT_EQ(Files().size(), 2);
  const auto ids = [] {
    QStringList out;
    for (const cm::CardMoneyRec &r : cm::CardMoney()) out << r.id;
    return out;
  };
  const QString doneFile = cm::CardMoneyFolder() + "/" + done.id + ".json";
  const QString filedFile = cm::CardMoneyFolder() + "/" + filed.id + ".json";
  const auto bytesOf = [](const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  const QByteArray doneBytes = bytesOf(doneFile), filedBytes = bytesOf(filedFile);
  ASSERT_TRUE(QFile::remove(doneFile) && QFile::remove(filedFile));
  ASSERT_TRUE(QDir().mkpath(doneFile) && QDir().mkpath(filedFile));
  const QString ioError = cm::CardMoneyFolder() + "/ioerror.json";
  ASSERT_TRUE(QFile::link("/proc/self/mem", ioError));
  const QString pipe = cm::CardMoneyFolder() + "/pipe.json";  // opened, it would hold the start
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  for (const bool closing : {false, true}) {
    SCOPED_TRACE(closing ? "the closing" : "the start");
    const QStringList damaged = closing ? cm::ReadCardMoneyFolder().damaged : Start();
    EXPECT_EQ(ids(), QStringList{alone.id}) << "the ended row is not offered beside a file not read";
    ASSERT_EQ(damaged.size(), 4) << damaged.join(" | ").toStdString();
    for (const QString &name : damaged) {
      EXPECT_TRUE((name.startsWith(done.id + ".json") || name.startsWith(filed.id + ".json") ||
                   name.startsWith("ioerror.json") || name.startsWith("pipe.json")) &&
                  name.contains(QStringLiteral("읽을 수 없습니다")))
          << name.toStdString();
      EXPECT_TRUE(cm::DamagedRecordPlace(name).startsWith(cm::CardMoneyFolder() + "/"));
    }
  }
  EXPECT_TRUE(QDir(cm::CardMoneyFolder()).entryList({"*.damaged-*"}, QDir::AllEntries).isEmpty())
      << "nothing set aside";
  EXPECT_EQ(Rows(), 2) << "the ended row stays with its mark";
  EXPECT_TRUE(QFileInfo(ioError).isSymLink()) << "left where it is";
  ASSERT_TRUE(QFile::remove(ioError) && QFile::remove(pipe));
  ASSERT_TRUE(QDir(doneFile).removeRecursively() && QDir(filedFile).removeRecursively());
  for (const auto &[path, bytes] : {std::pair{doneFile, doneBytes}, std::pair{filedFile, filedBytes}}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }

  // No descriptor left: the folder cannot be listed.
  rlimit was{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &was), 0);
  const int lowestFree = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(lowestFree, 0);
  ::close(lowestFree);
  rlimit none = was;
  none.rlim_cur = rlim_t(lowestFree);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
  const QStringList damaged = Start();
  ::setrlimit(RLIMIT_NOFILE, &was);
  EXPECT_EQ(ids(), QStringList{alone.id}) << "the table's own record; the ended one's file may stand";
  ASSERT_EQ(damaged.size(), 1);
  EXPECT_TRUE(damaged[0].startsWith(cm::CardMoneyFolder()) && damaged[0].contains(QStringLiteral("읽을 수 없습니다")))
      << damaged[0].toStdString();
  EXPECT_EQ(Files().size(), 2);
  EXPECT_EQ(Rows(), 2);

  // Read again, everything is there: the ended one goes from both places.
  EXPECT_TRUE(Start().isEmpty());
  QStringList want{alone.id, filed.id};
  want.sort();
  QStringList got = ids();
  got.sort();
  EXPECT_EQ(got, want);
  EXPECT_EQ(Files(), QStringList{filed.id + ".json"});
  EXPECT_EQ(Rows(), 1);
}

// A start that cannot read the table works from the folder alone, and says so: a removal then
// asks the table by id, so a row under a file is never left to come back as live money, and
// an ended file's row goes before its mark.
TEST_P(CardMoneyRefused, AStartThatCannotReadTheTableLeavesNoRowToComeBack) {
  cm::CardMoneyRec both = InTheTable("A1");
  {
    orv::db::Transaction saving(goDbPos);
    ASSERT_EQ(cm::WriteCardMoney(both), "");
  }
  cm::CardMoneyRec done = InTheTable("A2");
  {
    orv::db::Transaction saving(goDbPos);
    ASSERT_EQ(cm::WriteCardMoney(done), "");
  }
  cm::SetRemovalHook([](const char *step) { return QLatin1String(step) == QLatin1String("marked"); });
  ASSERT_EQ(cm::RemoveCardMoney(done.id), "");
  cm::SetRemovalHook({});
  ASSERT_EQ(Rows(), 2);
  ASSERT_EQ(Files().size(), 2);
  goDbPos.Execute("Alter Table OrvCardMoney Rename Column CmyGum To CmyGumGone");
  EXPECT_TRUE(Start().isEmpty());
  EXPECT_FALSE(cm::CardMoneyTableUnread().isEmpty());
  ASSERT_EQ(cm::CardMoney().size(), 1);
  EXPECT_EQ(cm::CardMoney()[0].id, both.id) << "the folder's";
  EXPECT_EQ(cm::RemoveCardMoney(both.id), "");
  EXPECT_EQ(cm::ReadCardMoneyFolder().tableUnread, cm::CardMoneyTableUnread()) << "the closing says it too";
  goDbPos.Execute("Alter Table OrvCardMoney Rename Column CmyGumGone To CmyGum");
  EXPECT_TRUE(Files().isEmpty());
  EXPECT_EQ(Rows(), 0) << "both rows went by id";
  EXPECT_TRUE(Start().isEmpty());
  EXPECT_TRUE(cm::CardMoneyTableUnread().isEmpty());
  EXPECT_TRUE(cm::CardMoney().isEmpty()) << "nothing comes back";
}

// The table taken away while the program runs, and a write the folder refuses making it anew:
// records the old table held, removed meanwhile (one in the table alone, one in both places),
// cannot be dropped from the table that is there. Each is left ended by a mark that stays while
// the old table is away, through a start that makes the table anew; once it is back the next
// start drops the rows and then the marks, and neither comes back as live money.
TEST_P(CardMoneyRefused, ARecordRemovedWhileTheTableIsAwayNeverComesBackWithIt) {
  const cm::CardMoneyRec alone = InTheTable("A1");
  cm::CardMoneyRec both;
  both.card = Approval("A2", 5000);
  ASSERT_EQ(cm::WriteCardMoney(both), "");
  ASSERT_NO_FATAL_FAILURE(BlockFolder());
  ASSERT_EQ(cm::WriteCardMoney(both), "");
  ASSERT_NO_FATAL_FAILURE(FreeFolder());
  ASSERT_EQ(Rows(), 2);
  ASSERT_EQ(Files().size(), 1);
  ASSERT_TRUE(Start().isEmpty());
  ASSERT_EQ(cm::CardMoney().size(), 2);

  goDbPos.Execute("Alter Table OrvCardMoney Rename To OrvCardMoneyAway");
  ASSERT_NO_FATAL_FAILURE(BlockFolder());
  cm::CardMoneyRec other;
  other.card = Approval("A3", 5000);
  // The table made anew (PostgreSQL may refuse it beside the one away: the removals below
  // then meet no table at all).
  cm::WriteCardMoney(other);
  ASSERT_NO_FATAL_FAILURE(FreeFolder());
  EXPECT_EQ(cm::RemoveCardMoney(alone.id), "");
  EXPECT_EQ(cm::RemoveCardMoney(both.id), "");
  EXPECT_EQ(Files().size(), 2) << "each left ended by its mark";

  goDbPos.Execute("Drop Table If Exists OrvCardMoney");
  Start();  // makes the table anew
  EXPECT_EQ(Files().size(), 2) << "the marks stay while the table is away";
  EXPECT_TRUE(cm::CardMoney().isEmpty());

  goDbPos.Execute("Drop Table If Exists OrvCardMoney");
  goDbPos.Execute("Alter Table OrvCardMoneyAway Rename To OrvCardMoney");
  Start();
  EXPECT_TRUE(cm::CardMoney().isEmpty()) << "nothing comes back with the table";
  EXPECT_EQ(Rows(), 0);
  EXPECT_TRUE(Files().isEmpty());
}

// A start that finds the table away makes it anew (or fails to, beside the one away), and the
// start after reads the table made anew as it was: neither sees the rows of the table away. A
// record both places held, removed at such a start, or whose removal ended the run after its mark,
// stays ended through both, and the table brought back makes nothing live: its row goes, then the
// mark.
TEST_P(CardMoneyRefused, ARecordEndedWhileTheStartCannotSeeTheTableStaysEndedWhenItComesBack) {
  for (const bool cutAfterMark : {false, true}) {
    SCOPED_TRACE(cutAfterMark ? "the removal's run ended after its mark" : "removed at the start");
    cm::CardMoneyRec both;
    both.card = Approval(cutAfterMark ? "B2" : "B1", 5000);
    ASSERT_EQ(cm::WriteCardMoney(both), "");
    ASSERT_NO_FATAL_FAILURE(BlockFolder());
    ASSERT_EQ(cm::WriteCardMoney(both), "");
    ASSERT_NO_FATAL_FAILURE(FreeFolder());
    ASSERT_TRUE(Start().isEmpty());
    ASSERT_EQ(cm::CardMoney().size(), 1);
    if (cutAfterMark) {
      cm::SetRemovalHook([](const char *step) { return std::string_view(step) == "marked"; });
      EXPECT_EQ(cm::RemoveCardMoney(both.id), "");
      cm::SetRemovalHook({});
    }
    goDbPos.Execute("Alter Table OrvCardMoney Rename To OrvCardMoneyAway");
    Start();
    if (!cutAfterMark) {
      ASSERT_EQ(cm::CardMoney().size(), 1) << "the folder's copy";
      EXPECT_EQ(cm::RemoveCardMoney(both.id), "");
    }
    EXPECT_TRUE(cm::CardMoney().isEmpty());
    Start();
    EXPECT_TRUE(cm::CardMoney().isEmpty());
    EXPECT_EQ(Files().size(), 1) << "the mark stays while the table is away";

    goDbPos.Execute("Drop Table If Exists OrvCardMoney");
    goDbPos.Execute("Alter Table OrvCardMoneyAway Rename To OrvCardMoney");
    Start();
    EXPECT_TRUE(cm::CardMoney().isEmpty()) << "nothing comes back with the table";
    EXPECT_EQ(Rows(), 0);
    EXPECT_TRUE(Files().isEmpty());
  }
}

// A hand record (no request of this till's) the folder refused stays one in the table: read as
// the network's, a sale given up would cancel a number typed by hand. A refund keeps the till of
// the chit it returns there too. A table an earlier version made, without the columns, takes
// them at the start and its rows read as the network's, of this till's chits.
TEST_P(CardMoneyRefused, AHandRecordAndARefundsTillStayInTheTable) {
  const cm::CardMoneyRec network = InTheTable("A1");
  goDbPos.Execute("Alter Table OrvCardMoney Drop Column CmyByHand");
  goDbPos.Execute("Alter Table OrvCardMoney Drop Column CmyOwnerPos");
  Start();
  cm::CardMoneyRec hand;
  hand.card = Approval("H1", 5000);
  hand.byHand = true;
  cm::CardMoneyRec refund;
  refund.kind = cm::CardMoneyKind::Refund;
  refund.place = cm::CardPlace::Return;
  refund.card = Approval("R1", -5000);
  refund.owner = "20240315-17";
  refund.ownerPos = 21;
  refund.cancelsNo = "A0";
  refund.cancelsDate = "240315";
  ASSERT_NO_FATAL_FAILURE(BlockFolder());
  ASSERT_EQ(cm::WriteCardMoney(hand), "");
  ASSERT_EQ(cm::WriteCardMoney(refund), "");
  ASSERT_NO_FATAL_FAILURE(FreeFolder());
  EXPECT_EQ(Rows(), 3);
  EXPECT_TRUE(Start().isEmpty());
  ASSERT_EQ(cm::CardMoney().size(), 3);
  for (const cm::CardMoneyRec &r : cm::CardMoney()) {
    EXPECT_EQ(r.byHand, r.id == hand.id) << r.card.CmitNo.toStdString();
    EXPECT_EQ(r.ownerPos, r.id == refund.id ? 21 : 0) << r.card.CmitNo.toStdString();
  }
  EXPECT_TRUE(std::any_of(cm::CardMoney().begin(), cm::CardMoney().end(),
                          [&](const cm::CardMoneyRec &r) { return r.id == network.id; }));
}

INSTANTIATE_TEST_SUITE_P(Engines, CardMoneyRefused, ::testing::ValuesIn(chittest::kAllSetups),
                         chittest::SetupName);

}  // namespace
