// The remote-support launcher: the notice page, the program buttons, and closing other
// programs' windows by title.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include "core/connections.h"
#include "display/PcAnyFrm.h"
#include "fake_web_server.h"
#include "platform/codepage.h"
#include "platform/settings_store.h"

using orv::display::RemotePrograms;

namespace {

// Path and query exactly as the form must ask for them; the same string files the page on the fake
// server and is compared with its request list.
const char kNotice[] = "/jdatas13.php?tb=2&id=229&pagenum=1";

// The page arrives through the event loop, so this keeps the loop running until the text appears,
// for at most 5 seconds.
bool Shows(PcAnyFrm &f, const QString &text) {
  return QTest::qWaitFor([&] { return f.Web->toPlainText().contains(text); }, 5000);
}

// Points the settings at a file in a temporary folder, so each test starts without a web server or
// program paths and saves just those it needs.
class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override { orv::settings_store::SetFilePath(dir_.filePath("OrvZerdo.ini")); }
  void TearDown() override { orv::settings_store::SetFilePath({}); }
  // A program that leaves a marker file when it runs.
  QString MarkerScript(const QString &name) {
    const QString path = dir_.filePath(name + ".sh");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\ntouch \"" + dir_.filePath(name + ".ran").toUtf8() + "\"\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
  }
  // Looks up to 100 times, 20 ms apart, so about 2 seconds. The waits run the event loop, which
  // lets a timed button click fire meanwhile.
  bool Ran(const QString &name) {
    const QString marker = dir_.filePath(name + ".ran");
    for (int i = 0; i < 100 && !QFile::exists(marker); ++i) QTest::qWait(20);
    return QFile::exists(marker);
  }
  QTemporaryDir dir_;
};

}  // namespace

TEST_F(LauncherTest, TheNoticePageComesAfterTheFormShows) {
  orvtest::FakeWebServer server;
  // The page is served as code page bytes, so finding the Korean text later also proves that the
  // form decodes it.
  server.SetPage(kNotice, orv::codepage::Encode(QStringLiteral(
                              "<p>공지: 점검 안내 <a href='http://example.invalid/'>보기</a></p>")));
  orv::settings_store::SaveSetting(orv::web::kWebServerKey, server.BaseUrl());
  PcAnyFrm f;
  EXPECT_EQ(f.windowTitle(), QStringLiteral("원격 작업 선택"));
  for (const char *b : {"TeamViewCmd", "ZookAgentCmd", "TeamView13Cmd", "PrgExitCmd"})
    EXPECT_NE(f.findChild<QPushButton *>(b), nullptr) << b;
  EXPECT_TRUE(server.Requests().isEmpty());  // not before the form is up
  f.show();
  ASSERT_TRUE(Shows(f, QStringLiteral("점검 안내")));
  // Exactly one request, with nothing fetched twice.
  EXPECT_EQ(server.Requests(), QStringList{kNotice});
  EXPECT_TRUE(f.Web->openExternalLinks());
}

TEST_F(LauncherTest, WithoutAServerTheAreaSaysSoAndTheButtonsWorkWhileItWaits) {
  {
    // No server has been saved yet at this point, so the form has to explain itself without a
    // request.
    PcAnyFrm f;
    f.show();
    ASSERT_TRUE(Shows(f, QStringLiteral("웹 서버가 설정되지 않아")));
  }
  orvtest::FakeWebServer server;
  server.SetSilent(true);
  orv::settings_store::SaveSetting(orv::web::kWebServerKey, server.BaseUrl());
  orv::settings_store::SaveSetting("gsSetRemoteZook", MarkerScript("zook"));
  PcAnyFrm f;
  // Shortened so that the time-out message comes within the 5 seconds Shows allows.
  f.noticeTimeoutMs = 1500;
  f.show();
  // Clicks once the form is up and the request is hanging; the timer fires inside Ran's waits.
  QTimer::singleShot(100, f.ZookAgentCmd, &QPushButton::click);
  EXPECT_TRUE(Ran("zook"));  // while the page has not come
  ASSERT_TRUE(Shows(f, QStringLiteral("공지사항을 불러오지 못했습니다. (응답 시간 초과)")));
}

TEST(LauncherNotice, FailuresAreNamedInKorean) {
  struct Case {
    bool ok;
    int status;
    const char *error;
    QString shown;
  };
  // A reply that arrived with a bad status is named by its code. Without a reply the error text
  // decides: time-out anywhere in it means no answer in time, and a refused connection is reported
  // as unreachable.
  const Case cases[] = {
      {true, 404, "", QStringLiteral("응답 코드 404")},
      {false, 0, "time-out", QStringLiteral("응답 시간 초과")},
      {false, 0, "connection time-out", QStringLiteral("응답 시간 초과")},
      {false, 0, "Connection refused", QStringLiteral("서버에 연결할 수 없음")},
  };
  for (const Case &c : cases) {
    orv::http::Reply r;
    r.ok = c.ok;
    r.status = c.status;
    r.error = QString::fromLatin1(c.error);
    EXPECT_EQ(orv::display::NoticeFailure(r), c.shown) << c.error << c.status;
  }
}

TEST_F(LauncherTest, ClosingWhileThePageHangsNeitherWaitsForItNorLeavesItOpen) {
  orvtest::FakeWebServer server;
  server.SetSilent(true);  // takes the request and never answers
  orv::settings_store::SaveSetting(orv::web::kWebServerKey, server.BaseUrl());
  // Made with new so that the test can destroy the form while its request is still open.
  auto *f = new PcAnyFrm;
  f->show();
  // Waits until the request has reached the server; closing earlier would not test a hanging page.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.Requests().size() == 1; }, 10000));
  EXPECT_EQ(server.Requests(), QStringList{kNotice});
  f->PrgExitCmd->click();
  EXPECT_FALSE(f->isVisible());
  // Back before the request ended: it neither answered nor ran out of time.
  EXPECT_TRUE(f->Web->toPlainText().contains(QStringLiteral("불러오는 중")))
      << f->Web->toPlainText().toStdString();
  delete f;  // the page can no longer come to it
  // The server sees the connection close, so destroying the form dropped the request.
  EXPECT_TRUE(QTest::qWaitFor([&] { return server.Closed() == 1; }, 5000));
}

TEST_F(LauncherTest, EachProgramThatExistsIsStartedAndMissingOnesAreNot) {
  const auto &tv = RemotePrograms()[0];
  // The default when the key is missing or empty; a program without one starts nothing.
  EXPECT_EQ(orv::display::RemoteProgramPaths(tv),
            (QStringList{"/usr/bin/teamviewer", "/opt/teamviewer/tv_bin/script/teamviewer"}));
  orv::settings_store::SaveSetting("gsSetRemoteTvSetup", "");
  PcAnyFrm f;
  EXPECT_EQ(f.Launch(RemotePrograms()[1]), 0);
  orv::settings_store::SaveSetting(
      "gsSetRemoteTv", "/nonexistent/teamviewer;" + MarkerScript("a") + ";" + MarkerScript("b"));
  // Paths are separated by semicolons. Of the three the missing one is skipped, and the result
  // counts the programs started, here 2; both markers prove it is not just the first hit.
  EXPECT_EQ(f.Launch(tv), 2);
  EXPECT_TRUE(Ran("a"));
  EXPECT_TRUE(Ran("b"));
}
