/*
 * Turns field lists into length-prefixed CP949 frames and back, for agents that talk over a FILE
 * as well as those on a socket. ReadFrame blocks until a frame is whole, while TakeFrame works on
 * whatever ServeTcp has gathered for a connection. Scenario words, looked up by the caller, bend
 * single answers. Approval numbers go from Approvals through a locked State to NextApproval and
 * back to disk, and the lock spans the read, the step and the save.
 */
#include "sim_common.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <memory>

namespace vansim {

namespace {
constexpr qint64 kLastNumber = 99999999;  // approval numbers have eight digits

QByteArray Convert(const char *to, const char *from, const QByteArray &in, bool *ok) {
  iconv_t cd = iconv_open(to, from);
  // A two-byte CP949 character becomes three bytes of UTF-8, so this room suffices for the whole
  // input in one iconv call.
  QByteArray out(in.size() * 4 + 16, '\0');
  char *src = const_cast<char *>(in.constData());
  size_t srcLeft = size_t(in.size());
  char *dst = out.data();
  size_t dstLeft = size_t(out.size());
  const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  if (ok) *ok = r != size_t(-1);
  out.resize(out.size() - int(dstLeft));
  return out;
}
}  // namespace

QByteArray ToCp949(const QString &text) { return Convert("CP949", "UTF-8", text.toUtf8(), nullptr); }

bool FromCp949(const QByteArray &bytes, QString *text) {
  bool ok = false;
  const QByteArray utf8 = Convert("UTF-8", "CP949", bytes, &ok);
  *text = QString::fromUtf8(utf8);
  return ok;
}

QByteArray Frame(const QStringList &fields) {
  const QByteArray body = ToCp949(fields.join(QChar(kFs)));
  // The length counts CP949 bytes, not characters: the two syllables of 승인 take four bytes and
  // give the head 0004.
  return QByteArray::number(body.size()).rightJustified(4, '0') + body;
}

bool ReadFrame(FILE *f, QStringList *fields, QByteArray *raw) {
  char head[4];
  if (fread(head, 1, 4, f) != 4) return false;
  for (char c : head)
    if (c < '0' || c > '9') return false;
  const int len = QByteArray(head, 4).toInt();
  QByteArray body(len, '\0');
  if (len > 0 && fread(body.data(), 1, size_t(len), f) != size_t(len)) return false;
  *raw = QByteArray(head, 4) + body;
  QString text;
  // The body is already consumed here, so the stream stands at the next head and the caller can
  // still answer this frame.
  if (!FromCp949(body, &text)) {
    *fields = QStringList{QStringLiteral("?")};
    return true;
  }
  *fields = text.split(QChar(kFs));
  return true;
}

bool TakeFrame(QByteArray &buffer, QStringList *fields, QByteArray *raw) {
  if (buffer.size() < 4) return false;
  // With 0003abc00 in the buffer, len is 3: seven bytes leave and 00 stays until the rest of its
  // head arrives. A read may bring several frames, so callers repeat until false.
  const int len = buffer.left(4).toInt();
  if (buffer.size() < 4 + len) return false;
  *raw = buffer.left(4 + len);
  buffer.remove(0, 4 + len);
  QString text;
  *fields = FromCp949(raw->mid(4), &text) ? text.split(QChar(kFs)) : QStringList{QStringLiteral("?")};
  return true;
}

void WriteAll(FILE *f, const QByteArray &bytes) {
  fwrite(bytes.constData(), 1, size_t(bytes.size()), f);
  fflush(f);
}

Scenario::Scenario() {
  const QString path = qEnvironmentVariable("ORVVANSIM_SCENARIO");
  if (path.isEmpty()) return;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return;
  for (const QByteArray &l : file.readAll().split('\n')) {
    const QString line = QString::fromUtf8(l).trimmed();
    if (!line.isEmpty() && !line.startsWith(QLatin1Char('#'))) lines_ << line;
  }
}

QMap<QString, QString> Scenario::Next() {
  QMap<QString, QString> words;
  // A test's line for the next request alone, beside the journal: taken once, in place of the
  // scenario's own next line.
  QString line;
  QFile once(qEnvironmentVariable("ORVVANSIM_JOURNAL") + QStringLiteral(".once"));
  // Without a journal the name would be a bare ".once" in the working directory, hence the check
  // before opening. An empty file still counts: it gives no words, and next_ stays where it was.
  if (!qEnvironmentVariableIsEmpty("ORVVANSIM_JOURNAL") && once.open(QIODevice::ReadOnly)) {
    line = QString::fromUtf8(once.readAll()).trimmed();
    once.close();
    once.remove();
  } else if (next_ < lines_.size()) {
    line = lines_[next_++];
  }
  for (const QString &w : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    // Only the first '=' splits, so a value may hold more of them but no space; a repeated key
    // keeps its last value.
    const int eq = w.indexOf(QLatin1Char('='));
    if (eq < 0) words.insert(w, QStringLiteral("1"));
    else words.insert(w.left(eq), w.mid(eq + 1));
  }
  return words;
}

void Journal(const QString &what, const QByteArray &raw) {
  const QString path = qEnvironmentVariable("ORVVANSIM_JOURNAL");
  if (path.isEmpty()) return;
  QFile file(path);
  if (!file.open(QIODevice::Append)) return;
  file.write(what.toUtf8() + " | " + raw.toHex() + "\n");
}

int ServeTcp(int argc, char **argv, const std::function<void(QTcpSocket *, QByteArray &)> &onData) {
  QTcpServer server;
  if (!server.listen(QHostAddress::LocalHost, quint16(argc > 1 ? atoi(argv[1]) : 0))) {
    fprintf(stderr, "cannot listen: %s\n", qPrintable(server.errorString()));
    return 1;
  }
  printf("port %d\n", server.serverPort());
  // A pipe would hold the line back in stdio's buffer while the parent waits to learn the port.
  fflush(stdout);
  QObject::connect(&server, &QTcpServer::newConnection, [&] {
    while (QTcpSocket *sock = server.nextPendingConnection()) {
      QObject::connect(sock, &QTcpSocket::disconnected, sock, &QObject::deleteLater);
      // The handler shares ownership of the buffer, so bytes left by onData are there at the next
      // read and go when the socket is deleted.
      auto buffer = std::make_shared<QByteArray>();
      QObject::connect(sock, &QTcpSocket::readyRead, sock, [sock, buffer, &onData] {
        buffer->append(sock->readAll());
        onData(sock, *buffer);
      });
    }
  });
  return QCoreApplication::exec();
}

std::optional<QString> ApprovalNumber(const QMap<QString, QString> &now, const QString &number) {
  if (now.contains(QStringLiteral("nonumber"))) return std::nullopt;
  if (now.contains(QStringLiteral("blanknumber"))) return QString(number.size(), QLatin1Char(' '));
  return number;
}

QString MaskIdentity(const QString &id) {
  const QString n = id.trimmed().isEmpty() ? kKeyedIdentity : id.trimmed();
  // 1234567890 becomes 123****890; with seven characters or fewer nothing follows the asterisks.
  return n.left(3) + QStringLiteral("****") + n.mid(7);
}

QString StatePath(const QString &program) {
  QString folder = qEnvironmentVariable("ORVVANSIM_STATE");
  const QString journal = qEnvironmentVariable("ORVVANSIM_JOURNAL");
  if (folder.isEmpty() && !journal.isEmpty()) folder = QFileInfo(journal).absolutePath();
  if (folder.isEmpty()) {
    const QString xdg = qEnvironmentVariable("XDG_STATE_HOME");
    const QString home = qEnvironmentVariable("HOME");
    // A relative XDG_STATE_HOME is passed over, so the state does not move with the working
    // directory.
    if (QDir::isAbsolutePath(xdg)) folder = xdg + QStringLiteral("/orvvansim");
    else if (!home.isEmpty()) folder = home + QStringLiteral("/.local/state/orvvansim");
    else folder = QDir::currentPath();
  }
  return QDir(folder).filePath(program + QStringLiteral(".state"));
}

State::State(const QString &program) : path_(StatePath(program)) {
  QDir().mkpath(QFileInfo(path_).absolutePath());
  // The lock is a file of its own: the state itself is replaced by a rename at each save.
  lock_ = ::open(QFile::encodeName(path_ + QStringLiteral(".lock")).constData(), O_RDWR | O_CREAT | O_CLOEXEC,
                 0644);
  if (lock_ >= 0) {
    // Another open of the same lock file waits here even within one process, so a second State for
    // a program must not be made while the first lives. A signal only restarts the wait.
    while (::flock(lock_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  QFile file(path_);
  if (!file.open(QIODevice::ReadOnly)) return;
  for (const QByteArray &l : file.read(64 * 1024).split('\n')) {
    const QString line = QString::fromUtf8(l).trimmed();
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq > 0) values.insert(line.left(eq), line.mid(eq + 1));
  }
}

State::~State() {
  if (lock_ >= 0) ::close(lock_);  // which lets the lock go
}

// Call it while the object still holds the lock, after changing values; the file on disk stays as
// it was until commit renames the new one.
void State::Save() {
  QSaveFile file(path_);
  if (!file.open(QIODevice::WriteOnly)) return;
  for (auto it = values.cbegin(); it != values.cend(); ++it)
    file.write((it.key() + '=' + it.value() + '\n').toUtf8());
  file.commit();
}

qint64 NextApproval(State &state, qint64 first, qint64 floor) {
  bool ok = false;
  qint64 last = state.values.value(QStringLiteral("last")).toLongLong(&ok);
  // Starting one below first makes the step below yield first itself.
  if (!ok || last < first || last > kLastNumber) last = first - 1;
  // With first 30000001, a stored 30000005 and a floor of 30000007 give 30000008; the default
  // floor of 0 lies below first and is ignored. The caller has to Save, since only values changes
  // here.
  if (floor >= first && floor <= kLastNumber) last = std::max(last, floor);
  const qint64 next = last >= kLastNumber ? first : last + 1;
  state.values.insert(QStringLiteral("last"), QString::number(next));
  return next;
}

Approvals::Approvals(QString program, qint64 first) : program_(std::move(program)), first_(first), last_(first - 1) {
  State state(program_);
  bool ok = false;
  const qint64 last = state.values.value(QStringLiteral("last")).toLongLong(&ok);
  if (ok && last >= first && last <= kLastNumber) last_ = last;
}

qint64 Approvals::Next() {
  // Reading afresh picks up numbers other runs took meanwhile, and passing last_ as the floor
  // keeps this run counting on if the file vanished.
  State state(program_);
  last_ = NextApproval(state, first_, last_);
  state.Save();
  return last_;
}

void SleepMs(int ms) {
  if (ms > 0) QThread::msleep(ulong(ms));
}

}  // namespace vansim
