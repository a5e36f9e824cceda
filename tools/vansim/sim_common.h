#pragma once
// What every card-agent simulator shares: the frame (four digits of body length, the body in
// CP949, fields separated by FS), the scenario file and the journal.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <functional>
#include <optional>

class QTcpSocket;

namespace vansim {

constexpr char kFs = '\x1c';

QByteArray ToCp949(const QString &text);
// False when the bytes are not CP949.
bool FromCp949(const QByteArray &bytes, QString *text);

QByteArray Frame(const QStringList &fields);
// Reads one frame from f; false at the end of the input or on a broken frame.
bool ReadFrame(FILE *f, QStringList *fields, QByteArray *raw);
// Takes one whole frame off the front of buffer; false while it is incomplete. A body that
// is not CP949 reads as the one field "?".
bool TakeFrame(QByteArray &buffer, QStringList *fields, QByteArray *raw);
void WriteAll(FILE *f, const QByteArray &bytes);

// One line of the scenario file per request the simulator answers: words "key=value"
// (or a bare word, which reads as "word=1"). Lines starting with '#' are skipped.
// The file is named by ORVVANSIM_SCENARIO; its lines are used in turn, then the default.
class Scenario {
 public:
  Scenario();
  // The next line's words, empty when the file has no more; a file "<journal>.once" holds a
  // line for the next request alone, taken (and removed) before the scenario's.
  QMap<QString, QString> Next();

 private:
  QStringList lines_;
  int next_ = 0;
};

// Appends a line to the journal named by ORVVANSIM_JOURNAL (none when unset): the request's
// values and its raw bytes in hex.
void Journal(const QString &what, const QByteArray &raw);

// Listens on loopback at the port of argv[1] (0 or none: any free one), prints "port <n>" and
// calls onData with each connection's socket and its bytes so far (the callee takes what it
// uses off the buffer). Runs the event loop; returns the exit code.
int ServeTcp(int argc, char **argv, const std::function<void(QTcpSocket *, QByteArray &)> &onData);

// The approval number of an approving reply: number, or blanks when the scenario line says
// "blanknumber", or none at all (the field left out) for "nonumber".
std::optional<QString> ApprovalNumber(const QMap<QString, QString> &now, const QString &number);

// A cash receipt's identity as the networks hand it back: its first three characters,
// "****", then the rest from the eighth. None typed: the number the customer keys on the
// terminal's pad, which the simulators take to be kKeyedIdentity.
QString MaskIdentity(const QString &id);
inline const QString kKeyedIdentity = QStringLiteral("01099998888");

// A simulator's state, kept across its starts in <program>.state: in the folder that
// ORVVANSIM_STATE names, else in the journal's folder, else in $XDG_STATE_HOME/orvvansim
// (~/.local/state/orvvansim). Lines "key=value"; a missing or damaged file reads as empty.
QString StatePath(const QString &program);

// The state file read and held under its lock, so that runs over the same file (NICE's agent
// is one run per call) take their turns; the lock goes with the object.
class State {
 public:
  explicit State(const QString &program);
  ~State();
  State(const State &) = delete;
  State &operator=(const State &) = delete;

  QMap<QString, QString> values;
  // Written whole or not at all (a temporary file renamed over it).
  void Save();

 private:
  QString path_;
  int lock_ = -1;
};

// The next approval number of a network whose numbers start at first: one past the larger
// of the state's "last" and floor (a number this run gave, should the file be lost), the
// first when the state holds none that fits, or after 99999999. Kept in the state's "last".
qint64 NextApproval(State &state, qint64 first, qint64 floor = 0);

// The approval numbers of a simulator that runs on: each one takes the state's lock.
class Approvals {
 public:
  Approvals(QString program, qint64 first);
  qint64 Next();
  // The last number given by this run or, before its first, by the runs before it (first - 1
  // when none was).
  qint64 Last() const { return last_; }

 private:
  QString program_;
  qint64 first_, last_;
};

// Milliseconds of a "delay" word.
void SleepMs(int ms);

}  // namespace vansim
