/*
 * Sends real HTTP requests over the loopback interface to a fake server in the same process and
 * checks what comes back. The server answers on the events of the thread that created it, so a
 * blocking request made on that thread can finish only because its wait runs events. Results
 * arrive as a reply whose ok flag, status, error text and body are judged separately, while the
 * server's own records show what reached it and which connections closed. Open connections outlive
 * a request and belong to a thread, so the keep-alive tests that run on the main thread close them
 * before they end.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <memory>
#include <optional>

#include "fake_web_server.h"
#include "platform/http.h"
#include "test_support.h"

#include <QUrl>

using orvtest::FakeWebServer;

TEST(HttpGet, ReturnsBodyAndStatus) {
  FakeWebServer web;
  web.SetPage("/a.php?x=1", "hello\r\nworld");
  auto r = orv::http::Get(web.BaseUrl() + "/a.php?x=1", 5000);
  EXPECT_TRUE(r.Success());
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, QByteArray("hello\r\nworld"));
  // The server records path and query together, in order of arrival, so this also shows that the
  // request was sent once.
  EXPECT_EQ(web.Requests(), QStringList{"/a.php?x=1"});

  auto missing = orv::http::Get(web.BaseUrl() + "/none", 5000);
  // An answer with an error status is still an answer: ok stays true and the status is 404, while
  // Success() also asks for a good status. Callers that need the page must test Success().
  EXPECT_TRUE(missing.ok);
  EXPECT_EQ(missing.status, 404);
  EXPECT_FALSE(missing.Success());
}

TEST(HttpGet, FailsWithoutAnAnswer) {
  // Nothing listening, a server that never answers, and URLs that cannot be asked.
  auto refused = orv::http::Get(orvtest::ClosedPortUrl() + "/x", 5000);
  EXPECT_FALSE(refused.ok);
  EXPECT_FALSE(refused.error.isEmpty());

  FakeWebServer silent;
  silent.SetSilent(true);
  auto timedOut = orv::http::Get(silent.BaseUrl() + "/x", 300);
  EXPECT_FALSE(timedOut.ok);
  EXPECT_EQ(timedOut.error, "time-out");
  // The request did reach the server, so the 300 ms ran out while waiting for the answer and not
  // while connecting.
  EXPECT_EQ(silent.Requests().size(), 1);

  // In turn: no text, no scheme, a scheme other than HTTP, and no host. Each must come back as a
  // failed reply.
  for (const char *url : {"", "not a url", "ftp://127.0.0.1/x", "http:///x"})
    EXPECT_FALSE(orv::http::Get(url, 1000).ok) << url;

  // The .invalid top-level domain is reserved and never resolves, so this fails in the name lookup
  // whatever network the machine is on.
  auto unknownHost = orv::http::Get("http://no-such-host.invalid/x", 5000);
  EXPECT_FALSE(unknownHost.ok);
}

TEST(HttpGet, AnAbortHookEndsTheWaitAndEveryLaterRequest) {
  FakeWebServer silent;
  silent.SetSilent(true);
  orv::http::AbortHook hook;
  // Fires inside the wait, as a cancel button's click would, once the server has the
  // request (a loaded machine may take long to deliver it).
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!silent.Requests().isEmpty()) hook.Abort();
  });
  poll.start(10);
  // The limit of 60 seconds is far beyond the 10 ms polling, so the error "aborted" can come only
  // from the hook and not from the clock.
  auto r = orv::http::Get(silent.BaseUrl() + "/x", 60000, {}, &hook);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "aborted");
  EXPECT_TRUE(hook.Aborted());
  // A hook stays aborted once it has fired. The second request fails before anything is sent,
  // which is why the server's list below still holds /x alone.
  auto later = orv::http::Get(silent.BaseUrl() + "/y", 60000, {}, &hook);
  EXPECT_EQ(later.error, "aborted");
  EXPECT_EQ(silent.Requests(), QStringList{"/x"}) << "an aborted hook asks nothing more";
}

TEST(HttpGetLater, ReturnsAtOnceAndAnswersLaterUnlessItsOwnerIsGone) {
  FakeWebServer web;
  web.SetPage("/a", "page");
  FakeWebServer silent;
  silent.SetSilent(true);
  struct Case {
    QString url;
    int timeoutMs;
    bool ok;
    QString error;
  } cases[] = {
      {web.BaseUrl() + "/a", 5000, true, {}},
      {silent.BaseUrl() + "/x", 300, false, "time-out"},
      {"not a url", 5000, false, "invalid URL: not a url"},
  };
  // The owner and the result are new in each round. The callback writes to a local by reference,
  // so the round waits for the answer before that local goes away.
  for (const Case &c : cases) {
    QObject owner;
    std::optional<orv::http::Reply> got;
    orv::http::GetLater(c.url, c.timeoutMs, &owner, [&](const orv::http::Reply &r) { got = r; });
    // Even the invalid URL, which needs no network at all, is reported after the call has
    // returned. A caller can therefore finish its own set-up before its callback runs.
    EXPECT_FALSE(got) << "answered before returning: " << c.url.toStdString();
    // Has to be an ASSERT: the lines below dereference the optional, which is undefined while it
    // is empty.
    ASSERT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, 10000)) << c.url.toStdString();
    EXPECT_EQ(got->Success(), c.ok) << c.url.toStdString();
    EXPECT_EQ(got->error, c.error) << c.url.toStdString();
    if (c.ok) {
      EXPECT_EQ(got->body, QByteArray("page"));
    }
  }

  // An owner that goes first: the request ends at once and nothing is called.
  bool called = false;
  {
    QObject owner;
    orv::http::GetLater(silent.BaseUrl() + "/y", 60000, &owner, [&](const orv::http::Reply &) {
      called = true;
    });
    // Two requests are expected because /x from the table above was the first. Waiting for /y
    // makes sure the owner dies with a request under way, not before it was sent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return silent.Requests().size() == 2; }, 5000));
  }
  // One closed connection is that of the timed-out /x, the other that of /y. With a limit of 60
  // seconds on /y, a close within 5 seconds must come from the owner's end.
  EXPECT_TRUE(QTest::qWaitFor([&] { return silent.Closed() == 2; }, 5000));
  // Gives a callback that was already queued the chance to run, so that the check below would
  // notice it.
  QCoreApplication::processEvents();
  EXPECT_FALSE(called);
}

TEST(HttpPost, SendsAndReadsTheAnswer) {
  FakeWebServer web;
  web.SetPage("/agent", "OK");
  auto r = orv::http::Post(web.BaseUrl() + "/agent", "a=1", 5000);
  EXPECT_TRUE(r.Success());
  EXPECT_EQ(r.Text(), "OK");
}

TEST(HttpPostRaw, KeepsTheTargetAsGivenAndTellsSentFromNotSent) {
  FakeWebServer web;
  // Carets are characters that URL handling commonly percent-encodes. Comparing the server's
  // record with these bytes shows that the target went out unchanged.
  const QByteArray target = "/?callback=cb&REQ=D1^^12000^00^^";
  web.SetPage(QString::fromLatin1(target), "cb({SUC:'00'})");
  const quint16 port = QUrl(web.BaseUrl()).port();
  auto r = orv::http::PostRaw("127.0.0.1", port, target, {}, 2000, 2000);
  EXPECT_TRUE(r.sent);
  EXPECT_TRUE(r.Success()) << r.error.toStdString();
  EXPECT_EQ(r.body, "cb({SUC:'00'})");
  EXPECT_EQ(web.Requests(), QStringList{QString::fromLatin1(target)});

  auto refused = orv::http::PostRaw("127.0.0.1", QUrl(orvtest::ClosedPortUrl()).port(), "/x", {}, 2000, 2000);
  EXPECT_FALSE(refused.sent);
  EXPECT_FALSE(refused.ok);

  FakeWebServer silent;
  silent.SetSilent(true);
  // The last argument limits the wait for the answer, here to 200 ms. The reply has sent true and
  // ok false: the server may have acted on the request although no answer came, unlike the refused
  // connection above, where nothing went out.
  auto noAnswer = orv::http::PostRaw("127.0.0.1", QUrl(silent.BaseUrl()).port(), "/x", {}, 2000, 200);
  EXPECT_TRUE(noAnswer.sent);
  EXPECT_FALSE(noAnswer.ok);
  EXPECT_EQ(noAnswer.error, "time-out");
}

// A window that ended the program leaves the application's quit request (a local event loop
// then returns at once): a wait on the network still runs, and ends by the clock.
TEST(HttpWait, AnswersAndTimesOutWhileTheApplicationIsAskedToQuit) {
  FakeWebServer web;
  web.SetPage("/a", "page");
  FakeWebServer silent;
  silent.SetSilent(true);
  QCoreApplication::exit(0);
  EXPECT_EQ(orv::http::Get(web.BaseUrl() + "/a", 5000).body, "page");
  EXPECT_EQ(orv::http::PostRaw("127.0.0.1", QUrl(web.BaseUrl()).port(), "/a", {}, 5000, 5000).body, "page");
  QElapsedTimer t;
  t.start();
  EXPECT_EQ(orv::http::Get(silent.BaseUrl() + "/x", 300).error, "time-out");
  EXPECT_EQ(orv::http::PostRaw("127.0.0.1", QUrl(silent.BaseUrl()).port(), "/y", {}, 5000, 300).error,
            "time-out");
  // Two waits of 300 ms each must add up to at least 600 ms. A smaller sum would mean that the
  // pending quit request cut one of them short.
  EXPECT_GE(t.elapsed(), 600);
  // The quit request belongs to the whole application, so it has to be withdrawn or it would reach
  // the event loops of later tests.
  orvtest::TakeBackQuitRequest();
}

namespace {
// Runs events until cond() holds or two seconds passed.
template <typename Cond>
bool EventsUntil(Cond cond) {
  QElapsedTimer t;
  t.start();
  while (!cond() && t.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // Asks once more after the loop, so a condition that came true in the last round of events
  // counts even if the time is up.
  return cond();
}
}  // namespace

TEST(HttpGet, ReusesAThreadsOpenConnectionUntilClosed) {
  FakeWebServer web;
  web.SetKeepAlive(true);
  web.SetPage("/a", "1");
  EXPECT_TRUE(orv::http::Get(web.BaseUrl() + "/a", 5000).Success());
  EXPECT_TRUE(orv::http::Get(web.BaseUrl() + "/a", 5000).Success());
  EXPECT_EQ(web.Connections(), 1) << "the second request goes over the first one's connection";

  orv::http::CloseConnections();
  // The server learns of the closing through its own events, so the count has to be waited for and
  // cannot be read straight after the call.
  EXPECT_TRUE(EventsUntil([&] { return web.Closed() == 1; })) << "nothing left open to the server";
  EXPECT_TRUE(orv::http::Get(web.BaseUrl() + "/a", 5000).Success());
  EXPECT_EQ(web.Connections(), 2);
  orv::http::CloseConnections();
}

TEST(HttpGet, RequestsShareNoCookies) {
  FakeWebServer web;
  web.SetKeepAlive(true);
  web.SetPage("/login", "ok", 200, {"Set-Cookie: sid=42; Path=/"});
  web.SetPage("/next", "ok");
  ASSERT_TRUE(orv::http::Get(web.BaseUrl() + "/login", 5000).Success());
  ASSERT_TRUE(orv::http::Get(web.BaseUrl() + "/next", 5000).Success());
  // Guards the index below: Heads()[1] is the head of the second request, the one that would carry
  // the cookie. It is lower-cased there because header names may come in either case.
  ASSERT_EQ(web.Heads().size(), 2);
  EXPECT_FALSE(web.Heads()[1].toLower().contains("cookie:")) << web.Heads()[1].toStdString();
  orv::http::CloseConnections();
}

TEST(HttpGet, AWorkerThreadsConnectionsEndWithTheThread) {
  FakeWebServer web;  // answers on this thread's events
  web.SetKeepAlive(true);
  web.SetPage("/a", "from a worker");
  orv::http::Reply reply;
  std::unique_ptr<QThread> worker(
      QThread::create([&] { reply = orv::http::Get(web.BaseUrl() + "/a", 5000); }));
  worker->start();
  // Events must keep running here, since the server answers on this thread. Blocking in
  // QThread::wait() instead would leave the worker without its answer. The reply is read only
  // after the worker has finished, so the two threads do not touch it together.
  ASSERT_TRUE(EventsUntil([&] { return worker->isFinished(); }));
  EXPECT_TRUE(reply.Success()) << reply.error.toStdString();
  EXPECT_EQ(reply.body, "from a worker");
  EXPECT_TRUE(EventsUntil([&] { return web.Closed() == 1; }))
      << "the worker's manager went with it, and its connection too";
}
