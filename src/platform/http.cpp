/*
 * Runs HTTP requests in three ways that all report through a Reply. The blocking calls go through
 * Run, which spins events until the reply finishes, the time is up or a hook aborts it; GetLater
 * returns at once and a self-deleting Pending calls back later. Both build their request in
 * MakeRequest, use the calling thread's own network manager and read the outcome in ReadReply.
 * PostRaw instead writes to a socket itself and parses the answer as it arrives. In each case ok
 * means an HTTP status came back, even 404 or 500; otherwise error says why not.
 */
#include "platform/http.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QThreadStorage>
#include <QTimer>
#include <QUrl>
#include <optional>

#include "platform/codepage.h"
#include "platform/event_wait.h"

namespace orv::http {

struct AbortAccess {
  static std::function<void()> &Current(AbortHook &h) { return h.current_; }
};

// The flag stays set, so a Run started later with this hook returns "aborted" without sending.
// current_ holds a function only while a Run is waiting.
void AbortHook::Abort() {
  aborted_ = true;
  if (current_) current_();
}

namespace {

// One manager per thread: making one (and the thread it runs HTTP on) costs more than a
// request on loopback, and it keeps the connections a server leaves open. Qt deletes a
// thread's manager when that thread ends (the window thread's with the application).
QThreadStorage<QNetworkAccessManager *> &managers() {
  static QThreadStorage<QNetworkAccessManager *> m;
  return m;
}

// Made on the thread's first request; the thread storage then owns it, so callers must not delete
// it.
QNetworkAccessManager &manager() {
  if (!managers().hasLocalData()) managers().setLocalData(new QNetworkAccessManager);
  return *managers().localData();
}

// The request for url, or nullopt with out->error set when url cannot be asked.
std::optional<QNetworkRequest> MakeRequest(const QString &url, bool post, const Headers &headers,
                                           Reply *out) {
  const QUrl u(url);
  // A host is required as well as a scheme: "localhost:8080/x" parses with "localhost" as its
  // scheme and no host, so it is refused.
  if (!u.isValid() || u.host().isEmpty() ||
      (u.scheme() != QLatin1String("http") && u.scheme() != QLatin1String("https"))) {
    out->error = QStringLiteral("invalid URL: ") + url;
    return std::nullopt;
  }
  QNetworkRequest req(u);
  // Redirects are followed, except from https down to http.
  req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                   QNetworkRequest::NoLessSafeRedirectPolicy);
  // The manager is shared: no request sees cookies another one was given.
  req.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  req.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  for (const auto &h : headers) req.setRawHeader(h.first, h.second);
  // A Content-Type given by the caller wins over the form default.
  if (post && !req.hasRawHeader("Content-Type"))
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
  return req;
}

// The answer of a finished reply.
Reply ReadReply(QNetworkReply *reply, bool timedOut, bool aborted) {
  Reply out;
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  // The two flags come before the status: a reply cut off halfway through its body may already
  // carry status 200 and must not count as answered.
  if (aborted) {
    out.error = QStringLiteral("aborted");
  } else if (timedOut) {
    out.error = QStringLiteral("time-out");
  } else if (status.isValid()) {
    out.ok = true;
    out.status = status.toInt();
    out.body = reply->readAll();
    out.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
  } else {
    out.error = reply->errorString();
  }
  return out;
}

// A null postBody makes a GET. With a hook, user input is let through during the wait, so a click
// can reach Abort; without one it is held back.
Reply Run(const QString &url, const QByteArray *postBody, int timeoutMs,
          const Headers &headers, AbortHook *abort = nullptr) {
  Reply out;
  if (abort && abort->Aborted()) {
    out.error = QStringLiteral("aborted");
    return out;
  }
  const std::optional<QNetworkRequest> req = MakeRequest(url, postBody, headers, &out);
  if (!req) return out;

  QNetworkAccessManager &nam = manager();
  QNetworkReply *reply = postBody ? nam.post(*req, *postBody) : nam.get(*req);
  bool aborted = false;
  if (abort) {
    // The function refers to locals of this call, so it must be cleared from the hook before Run
    // returns.
    AbortAccess::Current(*abort) = [&] {
      aborted = true;
      reply->abort();
    };
  }
  const bool answered =
      events::RunUntil([&] { return aborted || reply->isFinished(); }, timeoutMs > 0 ? timeoutMs : 1,
                       abort ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
  // An abort also ends the wait as answered, so it is never reported as a time-out.
  const bool timedOut = !answered;
  if (timedOut) reply->abort();
  if (abort) AbortAccess::Current(*abort) = nullptr;
  out = ReadReply(reply, timedOut, aborted);
  delete reply;
  return out;
}

// A request that runs without anyone waiting for it. A child of its caller's object: when
// that object goes, the request is dropped unanswered.
class Pending : public QObject {
 public:
  Pending(QObject *owner, std::function<void(const Reply &)> done)
      : QObject(owner), done_(std::move(done)) {}
  // The reply is still set only when no answer was read. It is disconnected first so that none of
  // its signals reach an object being destroyed, and done is not called.
  ~Pending() override {
    if (reply_) {
      reply_->disconnect(this);
      delete reply_;  // ends the request and closes its connection
    }
  }

  void Start(QNetworkReply *reply, int timeoutMs) {
    reply_ = reply;
    connect(reply_, &QNetworkReply::finished, this, [this] { Finish(); });
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] {
      // Set before abort(), which emits finished and so runs Finish from inside that call.
      timedOut_ = true;
      reply_->abort();  // finishes the reply
    });
    if (reply_->isFinished())
      QMetaObject::invokeMethod(this, [this] { Finish(); }, Qt::QueuedConnection);
    else
      timer_.start(timeoutMs > 0 ? timeoutMs : 1);
  }
  // Queued, so that done never runs before GetLater has returned; r is copied because the caller's
  // Reply is gone by then.
  void Fail(const Reply &r) {
    QMetaObject::invokeMethod(this, [this, r] { Answer(r); }, Qt::QueuedConnection);
  }

 private:
  void Finish() {
    // A second call, as when both the signal and the queued call arrive, finds no reply and does
    // nothing.
    if (!reply_) return;
    timer_.stop();
    const Reply r = ReadReply(reply_, timedOut_, false);
    reply_->disconnect(this);
    // Finish may be running inside the reply's own signal, so the reply cannot be deleted on the
    // spot.
    reply_->deleteLater();
    reply_ = nullptr;
    Answer(r);
  }
  void Answer(const Reply &r) {
    // Once: whatever done does (even delete the owner), this object goes afterwards.
    deleteLater();
    // Moved to a local so the function outlives this object if done deletes the owner; no member
    // is touched after the call.
    auto done = std::move(done_);
    done_ = nullptr;
    if (done) done(r);
  }

  std::function<void(const Reply &)> done_;
  QNetworkReply *reply_ = nullptr;
  QTimer timer_;
  bool timedOut_ = false;
};

// Runs events, user input excluded, until done() or ms passed; false on time-out.
template <typename Done>
bool WaitFor(Done done, int ms) {
  return events::RunUntil(done, ms > 0 ? ms : 1);
}

// Splits a whole answer; false while more bytes are needed (closed: no more will come).
bool ParseAnswer(const QByteArray &in, bool closed, Reply *out) {
  // Called with everything received so far and parses it from the start each time. True means no
  // more waiting, which includes a malformed answer: then error is set and ok stays false.
  const int headEnd = in.indexOf("\r\n\r\n");
  if (headEnd < 0) return false;
  const QList<QByteArray> lines = in.left(headEnd).split('\n');
  const QList<QByteArray> status = lines.value(0).trimmed().split(' ');
  if (status.size() < 2 || !status[0].startsWith("HTTP/")) {
    out->error = QStringLiteral("not an HTTP answer");
    return true;
  }
  // -1 means no length was given; 0 is a real length and completes the answer with an empty body.
  qint64 length = -1;
  bool chunked = false;
  for (int i = 1; i < lines.size(); ++i) {
    const QByteArray line = lines[i].trimmed();
    const int colon = line.indexOf(':');
    if (colon < 0) continue;
    const QByteArray name = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (name == "content-length") length = value.toLongLong();
    else if (name == "transfer-encoding") chunked = value.toLower().contains("chunked");
    else if (name == "content-type") out->contentType = QString::fromLatin1(value);
  }
  const QByteArray rest = in.mid(headEnd + 4);
  // Chunked coding takes precedence over a Content-Length. For "5\r\nhello\r\n0\r\n" the first
  // size line ends at 1, the data starts at 3 and the next size line at 1 + 2 + 5 + 2 = 10, where
  // size 0 ends the body.
  if (chunked) {
    QByteArray body;
    int pos = 0;
    for (;;) {
      const int eol = rest.indexOf("\r\n", pos);
      if (eol < 0) return closed ? (out->error = QStringLiteral("answer cut short"), true) : false;
      bool ok = false;
      // The size is hexadecimal and anything after a semicolon is ignored: "1a;x" gives 26.
      const qint64 size = rest.mid(pos, eol - pos).split(';').value(0).trimmed().toLongLong(&ok, 16);
      if (!ok || size < 0) {
        out->error = QStringLiteral("broken chunk");
        return true;
      }
      if (size == 0) break;
      if (rest.size() < eol + 2 + size + 2)
        return closed ? (out->error = QStringLiteral("answer cut short"), true) : false;
      body += rest.mid(eol + 2, int(size));
      pos = eol + 2 + int(size) + 2;
    }
    out->body = body;
  } else if (length >= 0) {
    if (rest.size() < length)
      return closed ? (out->error = QStringLiteral("answer cut short"), true) : false;
    out->body = rest.left(int(length));
  } else {
    // With neither length nor chunks, only the closing of the connection marks the end of the
    // body.
    if (!closed) return false;
    out->body = rest;
  }
  out->ok = true;
  out->status = status[1].toInt();
  return true;
}

}  // namespace

Reply PostRaw(const QString &host, quint16 port, const QByteArray &target,
              const QByteArray &body, int connectMs, int replyMs) {
  Reply out;
  // A space or line break in the target would break up the request line.
  if (host.trimmed().isEmpty() || port == 0 || !target.startsWith('/') || target.contains('\n') ||
      target.contains('\r') || target.contains(' ')) {
    out.error = QStringLiteral("invalid request: ") + host + ":" + QString::number(port);
    return out;
  }
  QTcpSocket socket;
  socket.connectToHost(host.trimmed(), port);
  const bool connected = WaitFor(
      [&] {
        return socket.state() == QAbstractSocket::ConnectedState ||
               socket.state() == QAbstractSocket::UnconnectedState;
      },
      connectMs);
  // A refused connection falls back to the unconnected state and ends the wait early, so the
  // socket's own error is told instead of a time-out.
  if (!connected || socket.state() != QAbstractSocket::ConnectedState) {
    out.error = connected ? socket.errorString() : QStringLiteral("connection time-out");
    return out;
  }
  QByteArray request = "POST " + target + " HTTP/1.1\r\nHost: " + host.trimmed().toLatin1() + ':' +
                       QByteArray::number(port) + "\r\nContent-Length: " +
                       QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  socket.write(request);
  // The bytes are only queued here and go out while events run. From now on a failure no longer
  // proves that the server did not get the request.
  out.sent = true;
  QByteArray in;
  bool finished = false;
  WaitFor(
      [&] {
        in += socket.readAll();
        const bool closed = socket.state() == QAbstractSocket::UnconnectedState;
        finished = ParseAnswer(in, closed, &out);
        // Reached only when the connection closed before the header's blank line; ParseAnswer
        // settles the other closed cases itself.
        if (!finished && closed) {
          out.error = in.isEmpty() ? QStringLiteral("connection closed without an answer")
                                   : QStringLiteral("answer cut short");
          finished = true;
        }
        return finished;
      },
      replyMs);
  if (!finished) out.error = QStringLiteral("time-out");
  socket.abort();
  return out;
}

// Any answer not declared as utf-8 is decoded with the code page.
QString Reply::Text() const {
  if (contentType.contains(QLatin1String("utf-8"), Qt::CaseInsensitive))
    return QString::fromUtf8(body);
  return orv::codepage::Decode(body);
}

// Affects the calling thread's manager only, and makes none if the thread has not used one.
void CloseConnections() {
  if (managers().hasLocalData()) managers().localData()->clearConnectionCache();
}

Reply Get(const QString &url, int timeoutMs, const Headers &headers, AbortHook *abort) {
  return Run(url, nullptr, timeoutMs, headers, abort);
}

Reply Post(const QString &url, const QByteArray &body, int timeoutMs, const Headers &headers) {
  // The address is never null, so an empty body is still sent as a POST.
  return Run(url, &body, timeoutMs, headers);
}

void GetLater(const QString &url, int timeoutMs, QObject *owner,
              std::function<void(const Reply &)> done, const Headers &headers) {
  // Not kept here: it deletes itself after answering, or goes with its owner, in which case done
  // is never called.
  auto *p = new Pending(owner, std::move(done));
  Reply out;
  const std::optional<QNetworkRequest> req = MakeRequest(url, false, headers, &out);
  if (!req) {
    p->Fail(out);
    return;
  }
  p->Start(manager().get(*req), timeoutMs);
}

}  // namespace orv::http
