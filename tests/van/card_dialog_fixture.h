#pragma once
// The card dialogs over a POS database with the card log and the barcode record, for the
// tests that drive an approval or a cancellation through a network's agent, and the
// agents' simulators, ended with the test.
#include <gtest/gtest.h>

#include "van/card_log.h"

#include <QApplication>
#include <QDate>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "chit/card_money.h"
#include "chit/records.h"
#include "core/card_ret.h"
#include "core/globals.h"
#include "core/pos_settings.h"
#include "core/state.h"
#include "platform/datafolder.h"
#include "platform/db.h"
#include "schema/tables.h"
#include "numberless_networks.h"
#include "sim_process.h"
#include "test_support.h"
#include "van/card_state.h"
#include "van/frmCardChk.h"
#include "van/frmDisCard.h"
#include "van/van_wait.h"

namespace vantest {

class CardDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    orv::state::ResetProgramState();
    dir_ = orvtest::MakeTempDir();
    // Kept card money goes to the test's own folder: a record one test leaves is no other's.
    savedRoot_ = orv::datafolder::Root();
    orv::datafolder::SetRoot(dir_->path());
    goDbPos.Open(orvtest::NewSqliteDatabase(dir_->path()));
    for (const char *t : {"CardLog", "KzbCard"}) orv::schema::CreateTable(goDbPos, t);
  }
  void TearDown() override {
    sim_.reset();
    pad_.reset();
    child_.reset();
    qunsetenv("ORVPOS_COM7");
    orv::chit::ResetCardMoney();
    orv::state::ResetProgramState();
    orv::datafolder::SetRoot(savedRoot_);
  }

  // A network agent on loopback (name: "orvvansim-kis", …), reached at gsSetServerPort.
  void StartAgent(const QString &name, const QString &scenario = {}) {
    sim_ = std::make_unique<SimProcess>(name, dir_->path(), scenario);
    ASSERT_GT(sim_->Port(), 0);
    gsSetServerPort = QString::number(sim_->Port());
  }
  // The KIS sign pad on a pseudo-terminal as COM7, chosen as the signature's taker.
  void StartPad(const QString &scenario = {}) {
    pad_ = std::make_unique<SimProcess>("orvvansim-signpad", dir_->path(), scenario, QStringList{"--pty"});
    ASSERT_FALSE(pad_->Device().isEmpty());
    qputenv("ORVPOS_COM7", pad_->Device().toUtf8());
    giSetSignPortNo = 7;
    giSetVanDan = 2;
  }

  // The journal, and a scenario, of an agent the program starts itself (NICE's, First Data's).
  void UseChildSim() { child_ = std::make_unique<ChildSimFiles>(dir_->path()); }
  void Scenario(const QString &lines) { ASSERT_TRUE(child_->Scenario(lines)); }

  // Opens the dialog for amount, picks KakaoPay or ZeroPay with payKey (F5, F6), types the
  // months and starts the approval as Enter in the months box does.
  void Approve(int amount, const QString &months, Qt::Key payKey = Qt::Key_unknown) {
    gtCardRet.Gum = orv::Currency::Won(amount);
    gtPanChit.PctHab = orv::Currency::Won(amount);
    frmCardChk form;
    form.show();
    if (payKey != Qt::Key_unknown) QTest::keyClick(&form, payKey);
    form.txtiHalbu->setText(months);
    form.StartFromMonths();
    closed_ = !form.isVisible();
  }

  // The payment screen's return of a chit paid by card (cardNo, as the chit keeps it): the
  // approval cmitNo of cmitDate over amount in months.
  static void CardReturn(int amount, const QString &cmitNo, const QString &cmitDate, int months = 0,
                         const QString &cardNo = {}) {
    gtPanChit.PctHab = gtPanChit.PctGum = orv::Currency::Won(-amount);
    gtPanChit.PctCardNo = cardNo;
    gtCardRet = {};
    gtCardRet.Gum = orv::Currency::Won(-amount);
    gtCardRet.CmitNo = cmitNo;
    gtCardRet.CmitDate = cmitDate;
    gtCardRet.Halbu = int16_t(months);
  }
  // Opens the cancellation form, lets before set it up, and cancels as its button does;
  // whether the form closed.
  static bool RunCancel(const std::function<void(frmDisCard &)> &before = {}) {
    frmDisCard f;
    f.show();
    QApplication::setActiveWindow(&f);
    if (before) before(f);
    f.cmdiCancel_Click();
    return !f.isVisible();
  }

  // A barcode payment's approval date as the KIS agent gives it: yyyymmdd of the day it
  // answered (or the day before, when midnight passed since).
  static bool AgentDay(const QString &date) {
    const QDate today = QDate::currentDate();
    return date == today.toString("yyyyMMdd") || date == today.addDays(-1).toString("yyyyMMdd");
  }

  // The card log's texts in their order: the rows of the network's call. The row the request's
  // record adds when no answer came (kCardLogNoAnswerTag) is left out here, NoAnswerRows
  // counts it, and so is the row naming the request an approval answered (kCardLogAnswerTag).
  static QStringList LogTexts() {
    QStringList out;
    auto rs = goDbPos.OpenRecordset("Select ClgData From CardLog Order By ClgChtNo");
    for (; !rs.Eof(); rs.MoveNext()) {
      const QString text = rs.Field("ClgData").toString().trimmed();
      if (!text.startsWith(QLatin1String(kCardLogNoAnswerTag)) && !text.startsWith(QLatin1String(kCardLogAnswerTag)))
        out << text;
    }
    return out;
  }
  static int NoAnswerRows() {
    int n = 0;
    auto rs = goDbPos.OpenRecordset("Select ClgData From CardLog");
    for (; !rs.Eof(); rs.MoveNext())
      n += rs.Field("ClgData").toString().trimmed().startsWith(QLatin1String(kCardLogNoAnswerTag));
    return n;
  }

  std::unique_ptr<QTemporaryDir> dir_;
  QString savedRoot_;
  std::unique_ptr<SimProcess> sim_, pad_;
  std::unique_ptr<ChildSimFiles> child_;
  bool closed_ = false;
};

// The dialogs over the First Data agent's simulator, which the program starts itself.
class FdkDialogTest : public CardDialogTest {
 protected:
  void SetUp() override {
    CardDialogTest::SetUp();
    giSetVan = 4;
    gsSaupNo = "1234567890";
    gsSetDanId = "DAN1";
    orv::van::Timeouts() = {3000, 400, 400, 400, 0};
    UseChildSim();
    fdk_ = std::make_unique<FdkAgentSim>();
  }
  void TearDown() override {
    fdk_.reset();
    CardDialogTest::TearDown();
  }
  void Start() { ASSERT_TRUE(fdk_->Start()); }

  std::unique_ptr<FdkAgentSim> fdk_;
};

// The dialogs over any of the five networks (kNetworks), the agent started per case.
class NetworkDialogTest : public CardDialogTest {
 protected:
  void SetUp() override {
    CardDialogTest::SetUp();
    gsSetServerIp = "127.0.0.1";
    gsSaupNo = "1234567890";
    gsSetDanId = "DAN1";
    giCardCallMode = 0;
    orv::van::Timeouts() = {5000, 10000, 10000, 400, 0};
  }
  void TearDown() override {
    fdk_.reset();
    CardDialogTest::TearDown();
  }
  // The network's agent, answering as the scenario's lines say (none: approving).
  void UseNetwork(const Network &n, const QString &lines = {}) {
    fdk_.reset();
    sim_.reset();
    child_.reset();
    giSetVan = n.van;
    if (n.sim) {
      StartAgent(n.sim, lines);
      return;
    }
    UseChildSim();
    if (!lines.isEmpty()) Scenario(lines);
    gsSetVanAgent = SimPath("orvvansim-nice");
    if (n.van == 4) {
      fdk_ = std::make_unique<FdkAgentSim>();
      ASSERT_TRUE(fdk_->Start());
    }
  }

  std::unique_ptr<FdkAgentSim> fdk_;
};

}  // namespace vantest
