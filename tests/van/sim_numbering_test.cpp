// The simulators carry their approval numbers on across their starts, as a network does: a
// start over the same state goes on from the last number given, a damaged state starts again
// from the network's first number, and NICE's agents run at the same time each get a number
// of their own.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <memory>
#include <vector>

#include "core/globals.h"
#include "platform/db.h"
#include "card_dialog_fixture.h"
#include "van/card_state.h"

namespace {

using vantest::SimPath;
using vantest::StateFile;

struct Sim {
  const char *name;
  int16_t van;
  const char *program;
  qint64 first;
};

const Sim kSims[] = {
    {"SMARTRO", 5, "orvvansim-smartro", 40000001}, {"KIS", 10, "orvvansim-kis", 50000001},
    {"KICC", 1, "orvvansim-kicc", 40000001},       {"NICE", 9, "orvvansim-nice", 50000001},
    {"First Data", 4, "orvvansim-fdk", 30000001},
};

// NICE's approval request of 12,000 won, lump sum.
const QByteArray kNiceRequest("0200\x1c" "10\x1c" "C\x1c" "12000\x1c" "0\x1c" "0\x1c" "00\x1c"
                              "\x1c\x1c\x1c\x1c\x1c\x1c" "0\x1c");

class SimNumbering : public vantest::NetworkDialogTest {
 protected:
  void SetUp() override {
    NetworkDialogTest::SetUp();
    qunsetenv("ORVVANSIM_JOURNAL");
    qunsetenv("ORVVANSIM_SCENARIO");
    qputenv("ORVVANSIM_STATE", StateFolder().toUtf8());
  }
  void TearDown() override {
    NetworkDialogTest::TearDown();
    for (const char *v : {"ORVVANSIM_STATE", "ORVVANSIM_SCENARIO"}) qunsetenv(v);
  }
  QString StateFolder() const { return dir_->filePath("state"); }

  // Starts the network's agent anew over the test's state (NICE's starts at each call).
  void Start(const Sim &s) {
    fdk_.reset();
    sim_.reset();
    giSetVan = s.van;
    if (s.van == 9) {
      gsSetVanAgent = SimPath(s.program);
    } else if (s.van == 4) {
      fdk_ = std::make_unique<vantest::FdkAgentSim>();
      ASSERT_TRUE(fdk_->Start());
    } else {
      StartAgent(s.program);
    }
  }
  // The approval number of a card approval through the card dialog.
  QString Approved() {
    goDbPos.Execute("Delete From CardLog");
    gtCardRet = {};
    Approve(15000, "00");
    EXPECT_EQ(giCardOk, 1);
    return gtCardRet.CmitNo;
  }
  static QString Number(qint64 n) { return QString::number(n); }
};

// The reply's fields after the result line of NICE's agent that ended.
QStringList NiceReply(QProcess &agent) {
  const QByteArray out = agent.readAllStandardOutput();
  return QString::fromLatin1(out.mid(out.indexOf('\n') + 1)).split(QChar(0x1c));
}
// Runs NICE's agent on the request, as the till does at each call.
QStringList RunNice() {
  QProcess agent;
  agent.start(SimPath("orvvansim-nice"), {});
  if (!agent.waitForStarted(30000)) return {};
  agent.write(kNiceRequest);
  agent.closeWriteChannel();
  agent.waitForFinished(60000);
  return NiceReply(agent);
}

}  // namespace

TEST_F(SimNumbering, AStartOverTheSameStateGoesOnFromTheLastNumberGiven) {
  for (const Sim &s : kSims) {
    SCOPED_TRACE(s.name);
    ASSERT_NO_FATAL_FAILURE(Start(s));
    EXPECT_EQ(Approved(), Number(s.first));
    EXPECT_EQ(Approved(), Number(s.first + 1));
    ASSERT_NO_FATAL_FAILURE(Start(s));
    EXPECT_EQ(Approved(), Number(s.first + 2)) << "the second start follows the first one's last";
    EXPECT_TRUE(QFile::exists(StateFile(StateFolder(), s.program)));
  }
}

TEST_F(SimNumbering, ADamagedStateStartsFromTheFirstNumber) {
  const QByteArray damaged[] = {
      "",                                  // cut to nothing
      "last=4000\xff\xfe",                 // bytes that are no number
      "last=123",                          // below the network's numbers
      "last=100000000\n",                  // over eight digits
  };
  for (const Sim &s : kSims) {
    for (const QByteArray &content : damaged) {
      SCOPED_TRACE(std::string(s.name) + " [" + content.toStdString() + "]");
      QFile f(StateFile(StateFolder(), s.program));
      ASSERT_TRUE(QDir().mkpath(StateFolder()));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(content);
      f.close();
      ASSERT_NO_FATAL_FAILURE(Start(s));
      EXPECT_EQ(Approved(), Number(s.first));
      EXPECT_EQ(Approved(), Number(s.first + 1)) << "the file is sound again";
    }
  }
}

TEST_F(SimNumbering, NiceCallsAtTheSameTimeEachGetANumberOfTheirOwn) {
  constexpr int kCalls = 16;
  std::vector<std::unique_ptr<QProcess>> agents;
  for (int i = 0; i < kCalls; ++i) {
    agents.push_back(std::make_unique<QProcess>());
    agents.back()->start(SimPath("orvvansim-nice"), {});
  }
  for (auto &a : agents) ASSERT_TRUE(a->waitForStarted(30000));
  // All of them waiting on their input, the requests go out as close together as they can.
  for (auto &a : agents) {
    a->write(kNiceRequest);
    a->waitForBytesWritten(30000);
  }
  for (auto &a : agents) a->closeWriteChannel();
  QStringList numbers, expected;
  for (auto &a : agents) {
    ASSERT_TRUE(a->waitForFinished(60000));
    numbers << NiceReply(*a).value(7);
  }
  for (int i = 0; i < kCalls; ++i) expected << QString::number(50000001 + i);
  numbers.sort();
  EXPECT_EQ(numbers.join(' ').toStdString(), expected.join(' ').toStdString());
}

TEST_F(SimNumbering, NiceUsesAChangedScenarioFromItsFirstLine) {
  QFile f(dir_->filePath("scenario.txt"));
  const auto write = [&f](const QByteArray &lines, int minutesAgo) {
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(lines);
    f.close();
    // The two versions must differ in time, whatever the file system's resolution.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-60 * minutesAgo),
                              QFileDevice::FileModificationTime));
    f.close();
  };
  qputenv("ORVVANSIM_SCENARIO", f.fileName().toUtf8());
  write("code=8001\n", 10);
  EXPECT_EQ(RunNice().value(2), "8001");
  EXPECT_EQ(RunNice().value(2), "0000") << "the scenario is used up";
  write("code=8002\n", 5);
  EXPECT_EQ(RunNice().value(2), "8002");
  qunsetenv("ORVVANSIM_SCENARIO");
  EXPECT_EQ(RunNice().value(7), "50000002") << "the numbering goes on through it all";
}
