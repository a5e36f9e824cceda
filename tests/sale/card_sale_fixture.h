#pragma once
// The sale screen of the demo shop with the KICC card agent's simulator: the roads a cashier
// takes to charge, cancel and save, and what the agent, the databases and the kept card
// money show afterwards.
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <stdexcept>

#include "../van/sim_process.h"
#include "checkout/checkout_globals.h"
#include "checkout/frmCash.h"
#include "checkout/frmKeptCard.h"
#include "checkout/frmPrintOnOff.h"
#include "checkout/kept_approval.h"
#include "lookup/frmTrsHelp.h"
#include "chit/pair_commit.h"
#include "core/pos_settings.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "sale_screen_fixture.h"
#include "van/frmCardChk.h"
#include "van/frmDisCard.h"
#include "van/van_wait.h"

namespace saletest {

namespace dialogs = orv::dialogs;

// The partner lookup 5000 opens on a sale of the walk-in partner: 중앙식당 (1002) taken with
// Enter once its list is filled.
inline void TakeCentralDiner(dialogs::Script &s) {
  s.OnForm("frmTrsHelp", [](QWidget &w) {
    auto &t = static_cast<frmTrsHelp &>(w);
    EXPECT_TRUE(QTest::qWaitFor([&t] { return t.vaSpread1->MaxRows() > 1; }, 10000));
    for (int r = 1; r <= t.vaSpread1->MaxRows(); ++r)
      if (t.vaSpread1->CellValue(r, 2) == QStringLiteral("중앙식당")) t.vaSpread1->SetActiveCell(1, r);
    QTest::keyClick(t.vaSpread1->view(), Qt::Key_Return);
    if (t.isVisible()) static_cast<QDialog &>(t).reject();
  });
}

// Removes the POS copies of date's chits that where picks (on PanChitT) with every row of them, as a
// POS commit that failed leaves none: an online start brings a copy the main holds again.
inline void DropPosCopies(const QString &date, const QString &where) {
  const QString yymm = date.mid(2, 4);
  QStringList numbers;
  for (orv::db::Recordset rs = goDbPos.OpenRecordset("Select PctChtNo From PanChitT" + yymm + " Where PctDate='" +
                                                     date + "' And " + where);
       !rs.Eof(); rs.MoveNext())
    numbers << QString::number(rs.Field("PctChtNo").toInt());
  if (numbers.isEmpty()) return;
  for (auto [table, p] : {std::pair{"PanChitT", "Pct"}, {"PanListT", "Pcl"}, {"PanGodsT", "Pcg"}, {"PanCardT", "Pcd"}})
    goDbPos.Execute(QString("Delete From %1%2 Where %3Date='%4' And %3ChtNo In (%5)")
                        .arg(table, yymm, p, date, numbers.join(',')));
}

// Where a card test's databases are: two SQLite files online, the POS one alone offline, or the
// main one on the PostgreSQL server.
enum class Setup { Online, Offline, OnServer };

inline std::string SetupName(const ::testing::TestParamInfo<Setup> &info) {
  switch (info.param) {
    case Setup::Offline: return "Offline";
    case Setup::OnServer: return "OnServer";
    default: return "Online";
  }
}

// The sale screen of the demo shop with a card agent, at its code cell.
class CardSaleTest : public SaleScreenTest {
 protected:
  void SetUp() override {
    SaleScreenTest::SetUp();
    agent_ = std::make_unique<vantest::SimProcess>(agentName_, dir_->path());
    ASSERT_NE(agent_->Port(), 0);
  }
  void TearDown() override {
    orv::chit::SetPairStepHook({});
    SaleScreenTest::TearDown();
    agent_.reset();
  }
  // The shop's main database on a new PostgreSQL database holding the demo shop, from the next
  // login on. The caller skips first without a server (ORV_REQUIRE_PG).
  void PutMainOnServer() {
    // The demo's tables and rows are copied from a template of the day and the shop file:
    // the load on the copy only finds them, and fills this till's POS codes as it would.
    QFile shop(ShopFile());
    ASSERT_TRUE(shop.open(QIODevice::ReadOnly));
    const QString key = "demo" + orv::clock::Now().date().toString("yyyyMMdd") +
                        QString::fromLatin1(QCryptographicHash::hash(shop.readAll(), QCryptographicHash::Md5).toHex().left(8));
    QString error;
    try {
      pg_ = orvtest::NewPgDatabaseFrom(key, [&error](const QString &text) {
        if (!orv::demo::LoadDemoInto(text, ShopFile(), &error)) throw std::runtime_error("demo template");
      });
    } catch (const std::runtime_error &) {
      FAIL() << error.toStdString();
    }
    ASSERT_TRUE(orv::demo::LoadDemoInto(pg_, ShopFile(), &error)) << error.toStdString();
    LoadPosSettings();
    gsSetMainDB = pg_;
    ASSERT_TRUE(SavePosSettings());
    ResetAll();
  }
  // The sale screen after a login (offline: the sale on the POS database alone), with the
  // card agent's address; with callerScript the script the caller installed answers the
  // boxes of the start.
  void StartSale(bool offline, bool callerScript = false) {
    orv::settings_store::SaveSetting("giSetVan", QString::number(van_));
    Login(offline, callerScript);
    ASSERT_NE(main_, nullptr);
    ASSERT_EQ(giOnLine == 1, !offline);
    giSetVan = van_;
    giSetLog = 1;
    gsSetServerIp = "127.0.0.1";
    gsSetServerPort = QString::number(agent_->Port());
    orv::van::Timeouts() = {10000, 30000, 400, 400, 0};
    goDbMain.Execute("UPDATE SleDate SET SldSaleSel = 9");  // list prices
    ShowAtTheCodeCell();
  }
  // The first start over a KICC agent started anew, answering as scenario says; a silent
  // agent is given up after replyMs.
  void StartOnAgent(const QString &scenario, bool offline, int replyMs) {
    agent_ = std::make_unique<vantest::SimProcess>("orvvansim-kicc", dir_->path(), scenario);
    ASSERT_NE(agent_->Port(), 0);
    ASSERT_NO_FATAL_FAILURE(RestartOnAgent(offline, replyMs, false));
  }
  // A start after Crash(): the agent and what it remembers stay; with callerScript the start's
  // boxes go to the caller's script, and a cancellation offered there reaches the agent.
  void RestartOnAgent(bool offline, int replyMs, bool callerScript = true) {
    orv::settings_store::SaveSetting("gsSetServerIp", "127.0.0.1");
    orv::settings_store::SaveSetting("gsSetServerPort", QString::number(agent_->Port()));
    orv::van::Timeouts() = {10000, replyMs, 400, 400, 0};
    StartSale(offline, callerScript);
    orv::van::Timeouts() = {10000, replyMs, 400, 400, 0};
  }
  // Del, the chit number and 거래취소 by the keys: the return's payment screen opens.
  void DelAndCancel(const QString &chitNo) {
    Press(main_, Qt::Key_Delete);
    ASSERT_EQ(QApplication::focusWidget(), main_->txtChtNoX);
    Type(chitNo);
    Press(main_, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), main_->cmdSave);
    ASSERT_TRUE(main_->ChtWrite1Opt->isChecked()) << "거래취소";
    giCashSaved = 0;
    Press(main_, Qt::Key_Space);
  }
  void Ring() {
    Type(QStringLiteral("8801043014809"));
    Press(main_, Qt::Key_Return);  // 900
  }
  // Two 900s paid with cash typed after F2 (when given; credit after F5 where so keyed) and the
  // rest by card (F3), months 00: the new card chit's number, approval, approval date and card
  // amount.
  struct CardChitSold {
    QString no, approval, date;
    int card = 0;
  };
  void SellTwoByCard(const QString &cash, CardChitSold *sold, Qt::Key key = Qt::Key_F2) {
    Ring();
    Ring();
    dialogs::Script s;
    ChargeWithMonths00(s);
    s.OnForm("frmCash", [cash, key](QWidget &w) {
      QApplication::processEvents();
      if (!cash.isEmpty()) {
        Press(&w, key);
        QTest::keyClicks(QApplication::focusWidget(), cash);
      }
      Press(&w, Qt::Key_F3);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    orv::db::Recordset rs;
    ASSERT_NO_FATAL_FAILURE(SaveByEnter(s,
                                        "SELECT PctDate, PctChtNo, PctCmitNo, PctCmitDate, PctCard FROM PanChit" +
                                            orv::clock::Now().toString("yyMM") + " WHERE PctCard>0",
                                        &rs));
    sold->no = QString::number(rs.Field("PctChtNo").toInt());
    sold->approval = NzStr(rs.Field("PctCmitNo")).trimmed();
    sold->date = NzStr(rs.Field("PctCmitDate")).trimmed();
    sold->card = int(NzCur(rs.Field("PctCard")).RoundToInt());
  }
  // The charge's card form answered with months 00.
  static void ChargeWithMonths00(dialogs::Script &s) {
    s.OnForm("frmCardChk", [](QWidget &w) {
      auto &card = static_cast<frmCardChk &>(w);
      card.txtiHalbu->setText("00");
      card.StartFromMonths();
    });
  }
  // Enter on the code cell saves the sale on the screen, s answering its forms: the row of chits
  // (a query of the main's PctDate and PctChtNo) the save added goes to saved.
  void SaveByEnter(const dialogs::Script &s, const QString &chits, orv::db::Recordset *saved) {
    const QSet<int> before = ChitNumbers(goDbMain, chits);
    giCashSaved = 0;
    Press(main_, Qt::Key_Return);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    *saved = NewChitRow(goDbMain, chits, before);
    ASSERT_FALSE(saved->Eof()) << "no new chit";
  }
  // A return's payment screen given back by the cash keys: F2, Enter (the box takes the rest),
  // Enter on 기 록.
  static void GiveBackInCash(QWidget &w) {
    Press(&w, Qt::Key_F2);
    Press(&w, Qt::Key_Return);
    if (w.isVisible()) Press(&w, Qt::Key_Return);
  }
  // A return's payment screen opened by open (Enter on the code cell when none), where atScreen
  // runs (GiveBackInCash when none); closed if it stays open, the print choice off. giCashSaved
  // then says whether the return was saved.
  void PayReturn(dialogs::Script &s, const std::function<void(frmCash &)> &atScreen,
                 const std::function<void()> &open) {
    s.OnForm("frmCash", [atScreen](QWidget &w) {
      QApplication::processEvents();
      auto &f = static_cast<frmCash &>(w);
      if (atScreen)
        atScreen(f);
      else
        GiveBackInCash(f);
      if (f.isVisible()) static_cast<QDialog &>(f).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    giCashSaved = 0;
    if (open)
      open();
    else
      Press(main_, Qt::Key_Return);
  }
  // Enter on the code cell and key on the payment screen (closed if it stays open), the print
  // choice off; giCashSaved then says whether the chit was saved.
  void PayByKey(dialogs::Script &s, Qt::Key key) {
    s.OnForm("frmCash", [key](QWidget &w) {
      QApplication::processEvents();  // its first activation
      Press(&w, key);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    giCashSaved = 0;
    Press(main_, Qt::Key_Return);
  }
  // Enter on the empty code cell and F3 on the payment screen, through the card form and the
  // agent when the card is charged.
  // Once the card is charged, fail runs (a save made to fail by other means).
  void PayByF3(dialogs::Script &s, const std::function<void()> &fail = {}) {
    s.OnForm("frmCardChk", [fail](QWidget &w) {
      auto &card = static_cast<frmCardChk &>(w);
      card.txtiHalbu->setText("00");
      card.StartFromMonths();
      if (fail) fail();
    });
    s.OnForm("frmCash", [](QWidget &w) {
      QApplication::processEvents();  // its first activation
      Press(&w, Qt::Key_F3);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    Press(main_, Qt::Key_Return);
  }
  // Enter on the empty code cell, F3 on the payment screen and the months' Enter in the card
  // form (months "98": the agents never answer); then inForm, the card form still open.
  void ChargeByF3(dialogs::Script &s, const std::function<void(frmCardChk &)> &inForm = {},
                  const QString &months = "00") {
    s.OnForm("frmCardChk", [inForm, months](QWidget &w) {
      auto &card = static_cast<frmCardChk &>(w);
      QApplication::setActiveWindow(&card);
      card.txtiHalbu->setText(months);
      card.StartFromMonths();
      if (card.isVisible() && inForm) inForm(card);
      if (card.isVisible()) static_cast<QDialog &>(card).reject();
    });
    s.OnForm("frmCash", [](QWidget &w) {
      QApplication::processEvents();
      Press(&w, Qt::Key_F3);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    Press(main_, Qt::Key_Return);
  }
  // PgUp (카드단순저장) on the payment screen, then the form's boxes in turn as the cashier types
  // them (card, months, amount, approval number, date; an empty one left as it stands) and the
  // card company's code asked after; the caller opens the payment screen.
  static void RecordByHand(dialogs::Script &s, const QStringList &boxes, const QString &company) {
    s.Input(company);
    s.OnForm("frmCardOK", [boxes](QWidget &w) {
      QApplication::setActiveWindow(&w);
      for (const QString &text : boxes) {
        auto *at = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_TRUE(at && at->window() == &w);
        if (!text.isEmpty()) {
          at->selectAll();
          QTest::keyClicks(at, text);
        }
        QTest::keyClick(at, Qt::Key_Return);
        if (!w.isVisible()) break;
      }
      if (w.isVisible()) {
        ADD_FAILURE() << "the form did not record";
        static_cast<QDialog &>(w).reject();
      }
    });
    s.OnForm("frmCash", [](QWidget &w) {
      QApplication::processEvents();
      Press(&w, Qt::Key_PageUp);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
  }
  // F3 on the sale rung, the carried approval taken with the cashier's yes: its box comes first.
  void PayWithTheCarried(const QString &approval) {
    dialogs::Script s;
    s.Yes();
    PayByF3(s);
    ASSERT_GE(s.Texts().size(), 1);
    EXPECT_TRUE(s.Texts()[0].contains(approval)) << s.Texts()[0].toStdString();
  }
  // F3 charges the card; the save fails, by fail or else by the main commit refused.
  void ChargeAndFail(dialogs::Script &s, const std::function<void()> &fail = {}) {
    if (!fail)
      orv::chit::SetPairStepHook([this](const char *step) {
        if (QLatin1String(step) != QLatin1String("main-commit")) return;
        filesAtCommit_ = KeptFiles();
        throw orv::db::DbError(orv::db::kErrGeneric, "disk full");
      });
    PayByF3(s, fail);
    orv::chit::SetPairStepHook({});
  }
  // Months the agent answers the next cancellation as: typed where the form takes them, else
  // (a return's, the sale's months fixed) the agent told so.
  void CancelMonths(frmDisCard &f, const QString &months) const {
    if (months.isEmpty()) return;
    if (f.txtiHalbu->isEnabled())
      f.txtiHalbu->setText(months);
    else
      ASSERT_TRUE(agent_->Once("months=" + months));
  }
  // "신용카드 취소" answered with F2, as the cashier cancels; months "99" the agent declines.
  void CancelByF2(dialogs::Script &s, const QString &months = {}) {
    s.OnForm("frmDisCard", [months, this](QWidget &w) {
      auto &f = static_cast<frmDisCard &>(w);
      QApplication::setActiveWindow(&f);
      CancelMonths(f, months);
      Press(&f, Qt::Key_F2);
      if (f.isVisible()) static_cast<QDialog &>(f).reject();
    });
    s.OnForm("frmMsgBox", [](QWidget &w) { static_cast<QDialog &>(w).reject(); });
  }
  // Each cancellation form that opens takes the next of keys, the last for every one after (F2
  // sends, Esc closes it unsent), and is closed if it stays, the network's box closed; forms counts
  // the forms that opened.
  static void CancelFormsByKeys(dialogs::Script &s, const QList<Qt::Key> &keys, int *forms) {
    s.OnForm("frmDisCard", [keys, forms](QWidget &w) {
      auto &f = static_cast<frmDisCard &>(w);
      QApplication::setActiveWindow(&f);
      Press(&f, keys.value((*forms)++, keys.last()));
      if (f.isVisible()) static_cast<QDialog &>(f).reject();
    });
    s.OnForm("frmMsgBox", [](QWidget &w) { static_cast<QDialog &>(w).reject(); });
  }
  // The start's form read with the record of `record` offering its cancellation; Enter keeps it.
  static void ReadKeptFormOffering(dialogs::Script &s, QStringList *named, const QString &record) {
    s.OnForm("frmKeptCard", [named, record](QWidget &w) {
      auto &f = static_cast<orv::checkout::frmKeptCard &>(w);
      QApplication::setActiveWindow(&f);
      *named << f.Text();
      EXPECT_TRUE(f.ChooseRecord(record) && f.cmdCancel->isEnabled()) << "its cancellation offered";
      Press(&f, Qt::Key_Return);  // kept
    });
  }
  // The start's form: the record whose line holds record is chosen and settled with F3 (its
  // boxes answered by s); Enter then keeps the rest. The form's text before and after.
  static void SettleByF3(dialogs::Script &s, const QString &record, QString *before, QString *after) {
    s.OnForm("frmKeptCard", [=](QWidget &w) {
      auto &f = static_cast<orv::checkout::frmKeptCard &>(w);
      QApplication::setActiveWindow(&f);
      *before = f.Text();
      EXPECT_TRUE(f.ChooseRecord(record) && f.cmdSettle->isEnabled()) << before->toStdString();
      Press(&f, Qt::Key_F3);
      if (f.isVisible()) {
        *after = f.Text();
        Press(&f, Qt::Key_Return);
      }
    });
  }
  // The form naming the card money no chit holds (the start, the closing): its text each time
  // it came goes to shown; each record whose line holds a text of cancel is chosen and
  // cancelled with F2, in turn; then Enter closes it, keeping the rest.
  static void AnswerKeptForm(dialogs::Script &s, QStringList *shown, const QStringList &cancel = {}) {
    s.OnForm("frmKeptCard", [shown, cancel](QWidget &w) {
      auto &f = static_cast<orv::checkout::frmKeptCard &>(w);
      QApplication::setActiveWindow(&f);
      if (shown) *shown << f.Text();
      for (const QString &c : cancel) {
        if (!f.isVisible()) break;
        EXPECT_TRUE(f.ChooseRecord(c)) << c.toStdString() << " in " << f.Text().toStdString();
        Press(&f, Qt::Key_F2);
      }
      if (f.isVisible()) Press(&f, Qt::Key_Return);
      if (f.isVisible()) {
        ADD_FAILURE() << "Enter left the form open";
        f.reject();
      }
    });
  }
  // A start (start, handing the start's boxes to the caller's script) whose one window is the
  // form naming the card money no chit holds, shown once and closed with Enter, every record
  // kept: each of parts is in its text, which goes to named. With offering, that record is
  // chosen and its cancellation must be offered.
  void ReadKeptAtStart(const std::function<void()> &start, const QStringList &parts,
                       QString *named = nullptr, const QString &offering = {}) {
    ReadKeptWhen([&](dialogs::Script &) { start(); }, parts, named, offering);
  }
  // The same form before the closing screen, from the closing button.
  void ReadKeptAtClosing(const QStringList &parts, QString *named = nullptr) {
    ReadKeptWhen([this](dialogs::Script &s) { CloseTheDay(s); }, parts, named, {});
  }
  void ReadKeptWhen(const std::function<void(dialogs::Script &)> &open, const QStringList &parts,
                    QString *named, const QString &offering) {
    dialogs::Script s;
    QStringList shown;
    if (offering.isEmpty())
      AnswerKeptForm(s, &shown);
    else
      ReadKeptFormOffering(s, &shown, offering);
    ASSERT_NO_FATAL_FAILURE(open(s));
    EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
    ASSERT_EQ(shown.size(), 1);
    for (const QString &part : parts)
      EXPECT_TRUE(shown[0].contains(part)) << part.toStdString() << "\n" << shown[0].toStdString();
    if (named) *named = shown[0];
  }
  int Chits(const QString &where = "1=1") {
    const QDate d = orv::clock::Now().date();
    const QString t =
        QString("PanChit%1").arg((d.year() % 100) * 100 + d.month(), 4, 10, QChar('0'));
    return goDbMain.OpenRecordset("SELECT PctChtNo FROM " + t + " WHERE " + where).RecordCount();
  }
  // The POS copies of this month's chits.
  int PosChits(const QString &where = "1=1") {
    const QDate d = orv::clock::Now().date();
    const QString t =
        QString("PanChitT%1").arg((d.year() % 100) * 100 + d.month(), 4, 10, QChar('0'));
    return goDbPos.OpenRecordset("SELECT PctChtNo FROM " + t + " WHERE " + where).RecordCount();
  }
  int Rows(const QString &table) {
    return goDbPos.OpenRecordset("SELECT * FROM " + table).RecordCount();
  }
  // The agent's requests of a kind: D1 a charge, D4 a cancellation.
  QStringList Requests(const QString &kind) const {
    return agent_->Requests().filter(QRegularExpression("^POST " + kind + " "));
  }
  // The payment screen's cash road by its keys: F2, Enter (the box takes the rest), Enter on 기 록;
  // the receipt not printed. screens, where given, counts the payment screens that opened.
  static void PayInCashByKeys(dialogs::Script &s, int *screens = nullptr) {
    s.OnForm("frmCash", [screens](QWidget &w) {
      if (screens) ++*screens;
      QApplication::processEvents();
      Press(&w, Qt::Key_F2);
      Press(&w, Qt::Key_Return);
      Press(&w, Qt::Key_Return);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
  }
  // The card cancellations the network got, their amounts in won in turn (KICC's D4, SMARTRO's
  // 2101 01); of approval alone where it is given.
  QList<int> CancelAmountsOf(const QString &approval = {}) const {
    QList<int> out;
    for (const QString &line : agent_->Requests()) {
      const QStringList f = line.split(QStringLiteral(" | "));
      if (van_ != 5) {
        if (f.value(0) == QLatin1String("POST D4") && (approval.isEmpty() || f.value(5).trimmed() == approval))
          out << f.value(2).trimmed().toInt();
        continue;
      }
      QMap<QString, QString> field;
      for (const QString &x : f) field.insert(x.section('=', 0, 0), x.section('=', 1));
      if (field.value("1") == QLatin1String("2101") && field.value("2") == QLatin1String("01") &&
          (approval.isEmpty() || field.value("12") == approval))
        out << field.value("3").trimmed().toInt();
    }
    return out;
  }
  QString KeptFolder() const { return dir_->filePath("KeptApprovals"); }
  int KeptFiles() const {
    return int(QDir(KeptFolder()).entryList({"*.json"}, QDir::Files).size());
  }
  // A file where the kept folder stands, its records set aside: nothing can be written there,
  // as root too. FreeKeptFolder puts it back (when it was blocked).
  void BlockKeptFolder() const {
    ASSERT_TRUE(QDir().rename(KeptFolder(), KeptFolder() + ".aside"));
    QFile blocker(KeptFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }
  void FreeKeptFolder() const {
    if (!QFileInfo(KeptFolder()).isFile()) return;
    ASSERT_TRUE(QFile::remove(KeptFolder()));
    ASSERT_TRUE(QDir().rename(KeptFolder() + ".aside", KeptFolder()));
  }
  // The kept records' files as they are now, by name.
  QMap<QString, QByteArray> KeptNow() const {
    QMap<QString, QByteArray> files;
    for (const QString &name : QDir(KeptFolder()).entryList({"*.json"}, QDir::Files)) {
      QFile f(QDir(KeptFolder()).filePath(name));
      if (f.open(QIODevice::ReadOnly)) files[name] = f.readAll();
    }
    return files;
  }
  // The folder put back as it was when a kill would have left it.
  void PutKeptBack(const QMap<QString, QByteArray> &files) const {
    QDir(KeptFolder()).removeRecursively();
    QDir().mkpath(KeptFolder());
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
      QFile f(QDir(KeptFolder()).filePath(it.key()));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(it.value());
    }
  }
  // The run ends inside the pair commit at step (the hook throws as a kill would) while road
  // saves: the kept folder as it stood there, for PutKeptBack after Crash.
  QMap<QString, QByteArray> KeptAtCut(const char *step,
                                      const std::function<void(dialogs::Script &)> &road) {
    QMap<QString, QByteArray> at;
    orv::chit::SetPairStepHook([&](const char *now) {
      if (QLatin1String(now) != QLatin1String(step)) return;
      at = KeptNow();
      throw orv::db::DbError(orv::db::kErrGeneric, "the run ends here");
    });
    {
      dialogs::Script s;
      s.ExpectAllUsed(false);
      road(s);
    }
    orv::chit::SetPairStepHook({});
    return at;
  }
  // F3 pays the sale on the screen and the run ends at step.
  QMap<QString, QByteArray> PayCutAt(const char *step) {
    return KeptAtCut(step, [this](dialogs::Script &s) { PayByF3(s); });
  }
  // The closing button; the form before the closing screen answered by s, the screen closed.
  void CloseTheDay(dialogs::Script &s) {
    s.OnForm("frmTerminate", [](QWidget &w) { static_cast<QDialog &>(w).reject(); });
    main_->cmdTerMinate->click();
  }
  // The folder as it was the first time a request was in it, while the agent held its reply: one
  // written since the watch began (a request kept from before is no new one).
  void WatchForRequest() {
    atTheRequest_.clear();
    watch_ = std::make_unique<QTimer>();
    QObject::connect(watch_.get(), &QTimer::timeout, [this, before = KeptNow()] {
      if (!atTheRequest_.isEmpty()) return;
      const QMap<QString, QByteArray> now = KeptNow();
      for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (it.value().contains("\"request\"") && before.value(it.key()) != it.value()) atTheRequest_ = now;
    });
    watch_->start(20);
  }
  // Killed then: the folder put back as it was, for the next start.
  void CrashAtTheRequest() {
    watch_.reset();
    Crash();
    ASSERT_NO_FATAL_FAILURE(PutKeptBack(atTheRequest_));
  }
  // The card message form's text as the network's box shows it; the form closed.
  static void ReadCardBox(dialogs::Script &s, QStringList *shown) {
    s.OnForm("frmMsgBox", [shown](QWidget &w) {
      if (auto *label = w.findChild<QLabel *>("MeMsgLbl")) *shown << label->text();
      static_cast<QDialog &>(w).reject();
    });
  }
  static QString SaleApprovalNo() {
    const CardRetRec *a = orv::checkout::SaleApproval();
    return a ? a->CmitNo : QString();
  }

  // The day's log line of the last failed save's report.
  QString FailureLine() const {
    QString last;
    for (const QString &line : LogText().split(QStringLiteral("\r\n")))
      if (line.contains(QStringLiteral("저장실패: "))) last = line;
    return last;
  }
  // The one box of a save that failed after the card was charged: what failed in words
  // (without the error or a statement), that the sale stays, and the approval; the day's
  // log has the error and the approval.
  void ExpectOneBoxInWords(const dialogs::Script &s, const QString &words, const QString &logged,
                           const QString &approval = QStringLiteral("40000001")) {
    ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
    const QString box = s.Texts()[0];
    EXPECT_EQ(s.Log().last().title, QStringLiteral("저장실패"));
    for (const QString &part : {words, QStringLiteral("판매는 판매 화면에 그대로 있습니다"),
                                approval, QStringLiteral("900")})
      EXPECT_TRUE(box.contains(part)) << box.toStdString();
    for (const char *raw : {"[", "select ", "insert ", "PairCommit", "오류번호"})
      EXPECT_FALSE(box.contains(QLatin1String(raw), Qt::CaseInsensitive)) << box.toStdString();
    const QString line = FailureLine();
    EXPECT_TRUE(line.contains(logged, Qt::CaseInsensitive)) << line.toStdString();
    EXPECT_TRUE(line.contains(approval)) << line.toStdString();
  }

  // The till's card network and the agent that plays it, as a test's SetUp sets them first.
  // SMARTRO's agent in place of KICC's: before SetUp, which starts it.
  void UseSmartro() {
    van_ = 5;
    agentName_ = QStringLiteral("orvvansim-smartro");
  }
  // M on the payment screen and F1 on the cash receipt form it opens; atForm runs first on that form.
  static void ReceiptByM(dialogs::Script &s, std::function<void()> atForm = {}) {
    s.OnForm("frmMoneyChk", [atForm](QWidget &w) {
      if (atForm) atForm();
      QApplication::setActiveWindow(&w);
      Press(&w, Qt::Key_F1);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmCash", [](QWidget &w) {
      QApplication::processEvents();
      Press(&w, Qt::Key_M);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
  }
  // The agent already started for KICC replaced by SMARTRO's.
  void SwitchAgentToSmartro() {
    UseSmartro();
    agent_ = std::make_unique<vantest::SimProcess>(agentName_, dir_->path());
    ASSERT_NE(agent_->Port(), 0);
  }
  int16_t van_ = 1;
  QString agentName_ = QStringLiteral("orvvansim-kicc");
  std::unique_ptr<vantest::SimProcess> agent_;
  QString pg_;  // the main database on the server, when PutMainOnServer put it there
  int filesAtCommit_ = -1;
  std::unique_ptr<QTimer> watch_;
  QMap<QString, QByteArray> atTheRequest_;
};

// The First Data agent the sale screen starts at its load (StartWin4Pos), played by its
// simulator in place of the test programs' stand-in, its journal and scenario in folder. Each
// login starts it anew: its scenario is read from the first line again, its approval numbers
// go on.
class FdkRoad {
 public:
  FdkRoad(const QString &folder, const QString &scenario) : files_(folder, QStringLiteral("fdk-")) {
    if (!scenario.isEmpty()) files_.Scenario(scenario);
  }
  // A transaction the agent executed: its command and inputs.
  struct Sent {
    QString cmd;
    QMap<QString, QString> inputs;
    bool Cancel() const {
      return inputs.value(QStringLiteral("취소구분")) == QLatin1String("Y") ||
             inputs.value(QStringLiteral("업무구분")) == QLatin1String("Y");
    }
  };
  QList<Sent> Executed() const {
    QList<Sent> out;
    Sent now;
    for (const QString &line : files_.Journal()) {
      const QString verb = line.section(' ', 0, 0);
      const QStringList fields = line.section(' ', 1).split(QStringLiteral(" | "));
      if (verb == QLatin1String("STATUS")) now = {};
      else if (verb == QLatin1String("INIT")) now.cmd = fields.value(1);
      else if (verb == QLatin1String("INPUT")) now.inputs.insert(fields.value(0), fields.value(1));
      else if (verb == QLatin1String("EXECUTE")) out << now;
    }
    return out;
  }
  // The card charges (PAY of a card, not a cancellation) and cancellations it was sent.
  int Charges() const { return Count(false); }
  int Cancels() const { return Count(true); }

 private:
  int Count(bool cancel) const {
    int n = 0;
    for (const Sent &t : Executed())
      n += t.cmd == QLatin1String("PAY") && t.inputs.value(QStringLiteral("거래구분")) == QLatin1String("CRD") &&
           t.Cancel() == cancel;
    return n;
  }
  vantest::ChildSimFiles files_;
  vantest::FdkAgentSim agent_;
};

// A card road where it runs: on one till online, offline, or with the main on the server; on KICC
// or SMARTRO.
using Where = Setup;
struct WhereOnNetwork {
  Where where;
  bool smartro;
};
inline const auto kEveryWhere = ::testing::Values(
    WhereOnNetwork{Where::Online, false}, WhereOnNetwork{Where::Offline, false}, WhereOnNetwork{Where::OnServer, false},
    WhereOnNetwork{Where::Online, true}, WhereOnNetwork{Where::OnServer, true});
inline std::string WhereName(const ::testing::TestParamInfo<WhereOnNetwork> &info) {
  const char *where = info.param.where == Where::Offline    ? "Offline"
                      : info.param.where == Where::OnServer ? "OnServer"
                                                             : "Online";
  return std::string(where) + (info.param.smartro ? "Smartro" : "Kicc");
}

// CardSaleTest where its parameter says, the sale screen started there.
class CardSaleWhereTest : public CardSaleTest, public ::testing::WithParamInterface<WhereOnNetwork> {
 protected:
  void SetUp() override {
    if (GetParam().smartro) UseSmartro();
    CardSaleTest::SetUp();
    if (HasFatalFailure()) return;
    if (GetParam().where == Where::OnServer) {
      ORV_REQUIRE_PG();
      ASSERT_NO_FATAL_FAILURE(PutMainOnServer());
    }
    ASSERT_NO_FATAL_FAILURE(Start());
  }
  void Start() { StartSale(GetParam().where == Where::Offline); }
};

}  // namespace saletest
