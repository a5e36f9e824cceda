// KIS: the approval agent over TCP and the sign pad on a serial port.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTcpSocket>
#include <QTimer>

#include "chit/records.h"
#include "core/application.h"
#include "core/card_ret.h"
#include "core/pos_settings.h"
#include "core/text_format.h"
#include "core/values.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/colors.h"
#include "platform/widget_colors.h"
#include "platform/datafolder.h"
#include "platform/dialogs.h"
#include "platform/serial_port.h"
#include "van/card_agent.h"
#include "van/card_log.h"
#include "van/card_request_form.h"
#include "van/card_state.h"
#include "van/frmCardChk.h"
#include "van/kis.h"
#include "van/van_approval.h"
#include "van/van_error.h"
#include "van/van_wait.h"
#include "van/van_wire.h"

namespace van = orv::van;
namespace dlg = orv::dialogs;
using orv::Currency;

// ------------------------------------------------------------------ the agent

KisPosAgent::KisPosAgent(QObject *parent) : QObject(parent) {}
KisPosAgent::~KisPosAgent() = default;

// The list keeps insertion order, because Send writes the members in that order. Setting a member
// again changes its value in place, so it keeps its first position and goes out once.
void KisPosAgent::Set(int member, const QString &value) {
  for (auto &m : request_) {
    if (m.first == member) {
      m.second = value;
      return;
    }
  }
  request_.append({member, value});
}

// Reads the last reply, not the values given to Set. A member the reply did not carry comes back
// as an empty string.
QString KisPosAgent::Get(int member) const { return reply_.value(member); }

// Method 33 drops the connection and empties both request and reply. Method 34 blocks until the
// reply is in or the time runs out. Other methods, such as 137, return once the request is
// written, and the caller waits for Replied itself. A VanError from Send means the request was not
// written.
void KisPosAgent::Invoke(int member) {
  if (member == 33) {
    GiveUp();
    request_.clear();
    reply_.clear();
    return;
  }
  Send(member);
  if (member == 34 && !van::WaitUntil([this] { return !waiting_; }, van::Timeouts().replyMs))
    GiveUp();
}

// Signals are disconnected before abort, since abort can raise disconnected and that handler would
// call Finish. If a request was still pending, its outcome becomes "no reply"; a reply that is
// already in is left as it is.
void KisPosAgent::GiveUp() {
  if (socket_) {
    socket_->disconnect(this);
    socket_->abort();
    socket_.reset();
  }
  if (waiting_) {
    waiting_ = false;
    ForgetReply();
  }
}

// Leaves just members 30 and 31, so a later Get(12) or Get(20) is empty. RunKisRequest also calls
// this to discard an approval that came without its number.
void KisPosAgent::ForgetReply() {
  answered_ = false;
  reply_ = {{30, QStringLiteral("-1")}, {31, van::NoReplyText()}};
}

// Opens a new connection for each call. The old reply goes first, so a failed send cannot leave
// earlier values to be read. The throws all come before the write, while waiting_ is still false.
void KisPosAgent::Send(int method) {
  GiveUp();
  reply_.clear();
  answered_ = false;
  buffer_.clear();
  QString host;
  QString portText;
  QStringList fields{QStringLiteral("CALL"), QString::number(method)};
  // Members 1 and 2 supply the address to connect to and are also sent in the frame like the
  // others.
  for (const auto &[member, value] : request_) {
    if (member == 1) host = value.trimmed();
    if (member == 2) portText = value.trimmed();
    fields << van::NumberedField(member, value);
  }
  bool portOk = false;
  const uint port = portText.toUInt(&portOk);
  // The range is checked before the cast to quint16, which would turn 70000 into 4464 and connect
  // to another port.
  if (host.isEmpty() || !portOk || port == 0 || port > 65535)
    throw van::VanError(-1, QStringLiteral("KIS 에이전트 주소가 잘못되었습니다 (") + host + ":" + portText + ")");
  QString tooLong;
  const QByteArray frame = van::EncodeFrame(fields, &tooLong);
  // An empty frame means the fields could not be encoded; tooLong then holds the text to show.
  if (frame.isEmpty()) throw van::VanError(-1, tooLong);

  socket_ = std::make_unique<QTcpSocket>();
  socket_->connectToHost(host, quint16(port));
  // The wait also ends on UnconnectedState, so a refused connection is reported at once. If the
  // time runs out, the state is neither of the two, and the message below says so.
  van::WaitUntil(
      [this] {
        const auto s = socket_->state();
        return s == QAbstractSocket::ConnectedState || s == QAbstractSocket::UnconnectedState;
      },
      van::Timeouts().connectMs);
  if (socket_->state() != QAbstractSocket::ConnectedState) {
    const QString why = socket_->state() == QAbstractSocket::UnconnectedState
                            ? socket_->errorString()
                            : QStringLiteral("연결 시간 초과");
    socket_->abort();
    socket_.reset();
    throw van::VanError(-1, QStringLiteral("KIS 에이전트에 연결하지 못했습니다 (") + host + ":" + portText + ") " + why);
  }
  // The handlers are attached after the connection is up, so a failed connect is reported by the
  // throw above and does not pass through Finish.
  connect(socket_.get(), &QTcpSocket::readyRead, this, &KisPosAgent::Received);
  connect(socket_.get(), &QTcpSocket::disconnected, this, [this] {
    // Lost before the reply: the request went out, so this is no reply, not "not sent".
    if (waiting_) Finish({{30, QStringLiteral("-1")}, {31, van::NoReplyText()}});
  });
  // Set before the write, because Received and the disconnected handler ignore what happens while
  // nothing is pending.
  waiting_ = true;
  socket_->write(frame);
}

// TCP may deliver the reply in pieces. They collect in buffer_ until TakeFrame reports a complete
// frame, and this slot returns early until then.
void KisPosAgent::Received() {
  if (!socket_) return;
  buffer_ += socket_->readAll();
  van::TakenFrame t = van::TakeFrame(buffer_);
  if (!t.complete || !waiting_) return;
  QMap<int, QString> reply;
  // A complete frame that is damaged or does not start with RET ends the request with status -1.
  // answered_ stays false, so RunKisRequest records no answer and not a refusal.
  if (!t.ok || t.fields.value(0) != QLatin1String("RET")) {
    reply = {{30, QStringLiteral("-1")}, {31, t.ok ? QStringLiteral("전문 형식 오류") : t.error}};
  } else {
    answered_ = true;
    for (const QString &f : t.fields.mid(1)) {
      // Splits at the first equals sign: "12=0000" stores "0000" under 12, and "31=A=B" keeps
      // "A=B". Fields without a number before the sign are skipped, and a repeated number keeps
      // its last value.
      const int eq = f.indexOf(QLatin1Char('='));
      bool ok = false;
      const int n = f.left(eq).toInt(&ok);
      if (eq > 0 && ok) reply.insert(n, f.mid(eq + 1));
    }
  }
  Finish(reply);
}

// The one place where a reply, good or bad, ends a request. waiting_ is cleared and the signals
// cut before abort, so closing the socket cannot bring a second call.
void KisPosAgent::Finish(const QMap<int, QString> &reply) {
  waiting_ = false;
  reply_ = reply;
  if (socket_) {
    socket_->disconnect(this);
    socket_->abort();
    // Finish runs inside a signal of this same socket, so the socket is handed to the event loop
    // to delete. Deleting it here would destroy the sender while it is still emitting.
    socket_.release()->deleteLater();
  }
  // Emitted last, so a listener already finds the whole reply through Get.
  emit Replied();
}

// ------------------------------------------------------------------ the sign pad

namespace orv::van {

namespace {
constexpr char kStx = '\x02';
constexpr char kEtx = '\x03';
// Starting from ETX makes the checksum cover the body and the ETX, but not the STX. For the body
// "A" it is 0x41 ^ 0x03 = 0x42.
char Lrc(const QByteArray &body) {
  char x = kEtx;
  for (char c : body) x ^= c;
  return x;
}
}  // namespace

// Builds STX, body, ETX, checksum. For the single field NUMBER the letters XOR to 0x03, so the
// checksum is 0x00 and the frame is 9 bytes long. The last byte can thus be zero, and the frame
// must be handled by length, not as a C string.
QByteArray PadFrame(const QStringList &fields) {
  const QByteArray body = codepage::Encode(fields.join(QChar(kFs)));
  return kStx + body + kEtx + Lrc(body);
}

// Takes one frame off the front of the buffer. An unfinished frame stays there and gives complete
// = false; a finished but damaged one is removed and gives complete = true with ok = false.
PadTaken TakePadFrame(QByteArray &buffer) {
  PadTaken t;
  const int stx = buffer.indexOf(kStx);
  // Bytes before an STX belong to no frame and are dropped, the whole buffer if it has no STX.
  if (stx < 0) {
    buffer.clear();
    return t;
  }
  buffer.remove(0, stx);
  const int etx = buffer.indexOf(kEtx);
  // The checksum follows the ETX, so a frame whose ETX is at index 5 needs 7 bytes in the buffer.
  if (etx < 0 || buffer.size() < etx + 2) return t;
  const QByteArray body = buffer.mid(1, etx - 1);
  const char lrc = buffer.at(etx + 1);
  // Removed before the checks, so a bad frame is used up too. Otherwise the loop in
  // KisvanMS3::Received would meet it again without end.
  buffer.remove(0, etx + 2);
  t.complete = true;
  const QString text = codepage::Decode(body);
  // U+FFFD in the decoded text marks bytes that are not valid in the code page, which counts as
  // damage like a wrong checksum.
  if (lrc != Lrc(body) || text.contains(QChar(0xFFFD))) return t;
  t.ok = true;
  t.fields = text.split(QChar(kFs));
  return t;
}

// Makes a 1-bit BMP: a 14-byte file header, a 40-byte info header, 8 bytes of palette, then the
// pixels. The dots come top row first, packed eight to a byte, with rows rounded up to whole
// bytes.
QByteArray MonoBmp(const QByteArray &dots, int width, int height) {
  // BMP rows are padded to a multiple of 4 bytes. For a width of 100, srcRow is 13 bytes and
  // rowBytes is 16.
  const int rowBytes = ((width + 31) / 32) * 4;
  const int srcRow = (width + 7) / 8;
  const int imageSize = rowBytes * height;
  QByteArray out;
  // Writes the n low bytes of v, lowest first, as BMP needs; le(62, 4) gives 3E 00 00 00.
  auto le = [&out](quint32 v, int n) {
    for (int i = 0; i < n; ++i) out.append(char((v >> (8 * i)) & 0xff));
  };
  out += "BM";
  le(14 + 40 + 8 + imageSize, 4);
  le(0, 4);
  le(14 + 40 + 8, 4);
  le(40, 4);
  le(quint32(width), 4);
  le(quint32(height), 4);
  le(1, 2);
  le(1, 2);
  le(0, 4);
  le(quint32(imageSize), 4);
  le(2835, 4);
  le(2835, 4);
  le(2, 4);
  le(0, 4);
  // Index 0 white paper, 1 black ink.
  out += QByteArray("\xff\xff\xff\x00\x00\x00\x00\x00", 8);
  // A positive height in the header means the rows are stored bottom-up, so the last row of dots
  // is written first.
  for (int y = height - 1; y >= 0; --y) {
    QByteArray row = dots.mid(y * srcRow, srcRow);
    // The added zero bits are palette index 0. Row padding and missing dots thus come out as white
    // paper.
    row.resize(rowBytes, '\0');
    out += row;
  }
  return out;
}

// Exactly 20 characters: "1234" is followed by 16 zeros, and longer text is cut.
QString PadCardField(const QString &cardBox) { return (cardBox + QString(20, QLatin1Char('0'))).left(20); }

// Gives 46 characters: 16 of danId, 12 of till and count, 6 of date, 12 of amount. Till 3, count
// 57 and amount "12,000" give "003000057000", then the date, then "000000012000". The date part
// needs a valid date to keep this width.
QString PadTranField(const QString &danId, int posNo, Currency count, const QDate &date,
                     const QString &amountText) {
  const QString pos = (QStringLiteral("000") + QString::number(posNo)).right(3);
  // A count of more than six digits keeps its last six: 1234567 becomes 234567.
  const QString serial = (QStringLiteral("000000") + QString::number(count.RoundToInt())).right(6);
  return (danId + QString(16, QLatin1Char('0'))).left(16) +
         (pos + serial + QString(12, QLatin1Char('0'))).left(12) + date.toString(QStringLiteral("yyMMdd")) +
         (QString(12, QLatin1Char('0')) + QString(amountText).remove(QLatin1Char(','))).right(12);
}

// The order here is the order on the wire, since RunKisRequest passes the list to Set one by one.
// payKind 0 is a card; other values add members 124 and 61 for the barcode. Months "3" become "03"
// and empty months "00"; the amount "12,000" goes as "12000".
QList<QPair<int, QString>> KisApprovalMembers(int16_t payKind, const QString &months,
                                              const QString &amountText, Currency vat,
                                              const QString &barcode) {
  QList<QPair<int, QString>> m{{1, gsSetServerIp},
                               {2, gsSetServerPort},
                               {3, payKind == 0 ? QStringLiteral("D1") : QStringLiteral("EP")}};
  if (payKind != 0) m.append({124, QStringLiteral("AC")});
  m.append({4, (QStringLiteral("00") + months).right(2)});
  m.append({5, QString(amountText).remove(QLatin1Char(',')).trimmed()});
  m.append({6, QString::number(vat.RoundToInt())});
  if (payKind != 0) m.append({61, barcode});
  return m;
}

// An extra hint for three reply codes. Other codes, including the empty one after no reply, add
// nothing to the failure box.
QString KisFailDetail(const QString &replyCode) {
  if (replyCode == QLatin1String("7777")) return QStringLiteral("(IC카드 리딩 오류) ");
  if (replyCode == QLatin1String("8888")) return QStringLiteral("(IC카드 리딩 대기시간 초과) ");
  if (replyCode == QLatin1String("8001")) return QStringLiteral("(잔액 부족) ");
  return {};
}

}  // namespace orv::van

KisvanMS3::KisvanMS3(QObject *parent) : QObject(parent) {}
KisvanMS3::~KisvanMS3() = default;

// Stored for later: Ask applies the port number and the speed when it next opens the port.
void KisvanMS3::SelectPort(int16_t &port) { portNo_ = port; }
void KisvanMS3::SetSpeed(int32_t baud) { baud_ = baud; }

void KisvanMS3::RequestSign(const QString &cardField, const QString &tranField) {
  Ask({QStringLiteral("SIGN"), cardField, tranField});
}

// The old number is cleared first, so a request that fails cannot leave it to be taken for the new
// one.
void KisvanMS3::RequestNumber() {
  keyed_.clear();
  Ask({QStringLiteral("NUMBER")});
}

// The port object is made once, so OnComm is connected once and not again with each request. The
// port itself is closed and reopened each time, which brings in the stored number and speed.
void KisvanMS3::Ask(const QStringList &request) {
  if (!port_) {
    port_ = std::make_unique<orv::serial::Port>();
    connect(port_.get(), &orv::serial::Port::OnComm, this, &KisvanMS3::Received);
  }
  port_->Close();
  port_->SetCommPort(portNo_);
  port_->SetSettings(QString::number(baud_) + QStringLiteral(",N,8,1"));
  port_->SetRThreshold(1);
  port_->Open();
  // What the last exchange left behind must not be read as the answer to this one.
  buffer_.clear();
  image_.clear();
  failText_.clear();
  port_->Output(van::PadFrame(request));
  waiting_ = true;
  // Numbers the request, so the timer of an earlier one cannot fail a later one. If request 1 is
  // answered and request 2 is pending when timer 1 fires, 1 differs from 2 and nothing happens.
  // Using this as context also cancels the timer when the pad is destroyed.
  const int generation = ++generation_;
  QTimer::singleShot(van::Timeouts().padMs, this, [this, generation] {
    if (waiting_ && generation == generation_) Fail(QStringLiteral("싸인패드 응답이 없습니다"));
  });
}

void KisvanMS3::Received() {
  if (!port_ || !port_->PortOpen()) return;
  buffer_ += port_->Input();
  // One call may bring several frames or part of one. The loop takes the complete ones and leaves
  // the rest in buffer_ for the next call.
  for (;;) {
    van::PadTaken t = van::TakePadFrame(buffer_);
    if (!t.complete) return;
    if (!waiting_) continue;  // nothing asked for: dropped
    const QString verb = t.fields.value(0);
    if (t.ok && verb == QLatin1String("DONE")) {
      const QByteArray dots = QByteArray::fromHex(t.fields.value(1).toLatin1());
      // The size must match exactly. fromHex skips characters that are not hex digits, so damaged
      // text shows up here as too few bytes.
      if (dots.size() == van::kSignWidth * van::kSignHeight / 8) {
        waiting_ = false;
        // Stored before Signed is emitted, because the connected slot calls SaveSign, which reads
        // image_.
        image_ = dots;
        emit Signed();
        continue;
      }
      Fail(QStringLiteral("서명 이미지 오류"));
    } else if (t.ok && verb == QLatin1String("KEYED")) {
      waiting_ = false;
      keyed_ = t.fields.value(1);
      emit Keyed();
    } else if (t.ok && verb == QLatin1String("FAIL")) {
      Fail(t.fields.value(1));
    } else {
      // While a request is pending, a damaged frame or an unknown verb ends it as failed; the pad
      // is not asked again here.
      Fail(QStringLiteral("싸인패드 전문 오류"));
    }
  }
}

// The state is complete before Failed goes out, so a slot may read the text.
void KisvanMS3::Fail(const QString &text) {
  waiting_ = false;
  failText_ = text;
  emit Failed();
}

// Writes the last signature received, replacing an older file. The first two arguments are
// accepted but have no effect on the image. Throws when no signature has been taken or the file
// cannot be written.
void KisvanMS3::SaveSign(const QString &, const QString &, const QString &path) {
  if (image_.isEmpty()) throw van::VanError(-1, QStringLiteral("서명이 없습니다"));
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      f.write(van::MonoBmp(image_, van::kSignWidth, van::kSignHeight)) < 0)
    throw van::VanError(-1, QStringLiteral("서명 파일을 쓰지 못했습니다: ") + path);
}

namespace {
QString SignPath(const QString &file) { return orv::datafolder::Path(file); }
}  // namespace

namespace orv::van {

// Decides who signs and what the agent is told, without touching the screen or the settings.
// padOutcome is 0 before the pad is asked, 1 signed, 2 failed. With 0 on the pad route, usePad is
// the one thing set, and the caller asks again with the outcome.
KisSignRule KisSignPlan(bool signNeed, int16_t vanDan, bool signNotUse, int16_t sign0, int padOutcome) {
  KisSignRule r;
  if (!signNeed) return r;
  // The substitute for a real signature: the stored image if sign0 allows it, otherwise a request
  // to clear the sign flag.
  auto stock = [&] {
    if (sign0 != 0) r.image = QStringLiteral("sign0.bmp");
    else r.clearSignFlag = true;
  };
  if (signNotUse) {
    stock();
  } else if (vanDan == 0 || vanDan == 1) {
    // The agent takes the signature itself here, so padOutcome plays no part.
    r.flag = QStringLiteral("Y");
    r.image = QStringLiteral("sign.bmp");
    r.agentSigns = true;
  } else {
    r.usePad = true;
    if (padOutcome == 1) {
      r.image = QStringLiteral("sign.bmp");
    } else if (padOutcome == 2) {
      stock();
      // The cashier is sent to the card company when the pad failed and there is no stored image.
      // A ticked box with sign0 at 0 clears the flag without that message.
      r.askCardCompany = sign0 == 0;
    }
  }
  return r;
}

}  // namespace orv::van

// Blocks until the pad has signed, failed or run out of time. padState carries the result from the
// slots to the wait: 0 pending, 1 image saved, 2 failed. The slots hold references to locals,
// which works because the pad is destroyed on return.
bool RunKisSignPad(const RequestScreen &screen, QLineEdit *cardBox, QLineEdit *amountBox,
                   int16_t &padState) {
  KisvanMS3 pad;
  QObject::connect(&pad, &KisvanMS3::Signed, &pad, [&] {
    const QString card = van::PadCardField(cardBox->text());
    const QString tran = van::PadTranField(gsSetDanId, giSetPosNo, gcSetCdCount,
                                           orv::clock::Now().date(), amountBox->text());
    // Caught inside the slot, because an exception must not pass out through Qt's signal delivery.
    try {
      pad.SaveSign(card + tran.left(16), tran.mid(16), SignPath(QStringLiteral("sign.bmp")));
    } catch (const van::VanError &e) {
      // No image to name: as a pad that failed.
      orv::ReportError(e, QStringLiteral("싸인패드오류"),
                       QStringLiteral("싸인패드에 문제가 발생했습니다 !\n") + e.Description);
      padState = 2;
      return;
    }
    padState = 1;
  });
  QObject::connect(&pad, &KisvanMS3::Failed, &pad, [&padState] {
    dlg::MsgBox(QStringLiteral("싸인패드에 문제가 발생했습니다 !"), dlg::kCritical,
                QStringLiteral("싸인패드오류"));
    padState = 2;
  });
  // SelectPort takes a non-const reference, so it gets a local copy and not the setting itself.
  int16_t port = giSetSignPortNo;
  pad.SelectPort(port);
  pad.SetSpeed(57600);
  ShowSignPrompt(screen);
  screen.Kis->show();
  // Set before the request, so an answer that comes at once is kept.
  padState = 0;
  pad.RequestSign(van::PadCardField(cardBox->text()),
                  van::PadTranField(gsSetDanId, giSetPosNo, gcSetCdCount, orv::clock::Now().date(),
                                    amountBox->text()));
  // One second longer than the pad's own timer, so that Failed and its message normally come
  // first. This limit catches the case where neither signal arrives.
  if (!van::WaitUntil([&padState] { return padState != 0; }, van::Timeouts().padMs + 1000))
    padState = 2;
  screen.fraSign->hide();
  giDspSignPlease = 2;
  return padState == 1;
}

bool RunKisSignPad(frmCardChk &form) {
  return RunKisSignPad(ScreenOf(form), form.txtiCard, form.txtiGum, form.miSignPadState);
}

// Copies the reply into gtCardRet and the print lines. Returns the code from member 24 as
// received, because barcode payments replace MeipCode below and the screen still shows the
// received one.
QString van::FillKisCardRet(const KisPosAgent &agent, bool barcode, int16_t months) {
  auto f = [&agent](int member) { return NzStr(agent.Get(member)); };
  CardRetRec &c = gtCardRet;
  c.CardName = f(27);
  // Gives four characters: digits "27" become "0027", and an empty member "0000".
  c.MeipCode = (QStringLiteral("0000") + KeepDigits(f(24), 0)).right(4);
  const QString receivedCode = c.MeipCode;
  c.MeipName = f(25);
  if (barcode) {
    // The reply decides which wallet was used and may change giKzPayKind. With another value the
    // requested kind and the received code and name stay.
    const QString kind = f(195);
    if (kind == QLatin1String("KKO")) {
      giKzPayKind = 1;
      c.MeipCode = QStringLiteral("3900");
      c.MeipName = QStringLiteral("카카오[") + SqlStrCut(c.MeipName, 10) + "]";
    } else if (kind == QLatin1String("ZRP")) {
      giKzPayKind = 2;
      c.MeipCode = QStringLiteral("7700");
      c.MeipName = QStringLiteral("제로[") + SqlStrCut(c.MeipName, 10) + "]";
    }
    gsKzKakaoGbn = f(225).left(1);
    gcKzDcGum = NzCur(f(44));
    if (giKzPayKind == 1)
      c.MeipName += "(" + gsKzKakaoGbn + ":" + QString::number(gcKzDcGum.RoundToInt()) + ")";
  }
  c.CardNo = f(14).left(16);
  // Barcode payments get a card number made from the barcode: K, the one-letter kind and 12
  // characters, or Z and 12 characters.
  if (barcode && giKzPayKind == 1) c.CardNo = QStringLiteral("K") + gsKzKakaoGbn + gsKzBarcode.left(12);
  if (barcode && giKzPayKind == 2) c.CardNo = QStringLiteral("Z") + gsKzBarcode.left(12);
  c.CardDate = QStringLiteral("0000");
  c.Halbu = months;
  c.CmitNo = f(20);
  c.CmitDate = barcode ? f(21).left(8) : f(21);
  c.GamyNo = f(28);
  gsCardPrnMsg1 = NzStr2(agent.Get(31));
  gsCardPrnMsg2 = NzStr2(agent.Get(32));
  return receivedCode;
}

// Runs one request from reset to verdict: members, signature, log row, call, then the outcome for
// SetLastCardAnswer. True means approved; *code receives member 12, which is empty after no reply.
bool RunKisRequest(CardRequestForm &form, KisPosAgent &agent, const QList<QPair<int, QString>> &members,
                   bool barcode, bool signNeed, int16_t &padState, const QString &tag, QString *code) {
  // Replied leaves a mark in msKisReply, which the barcode branch below waits for.
  QObject::connect(&agent, &KisPosAgent::Replied, &form, [&form] { form.msKisReply = QStringLiteral("응답"); });
  // Empties the request, so members of an earlier call are not sent along with these.
  agent.Invoke(33);
  for (const auto &[member, value] : members) agent.Set(member, value);

  // Who takes the signature.
  const bool ticked = form.chkSignNotUse->isChecked();
  // The first plan says whether the pad is needed; the second turns the pad's outcome into the
  // image and flags to use.
  van::KisSignRule sign = van::KisSignPlan(signNeed, giSetVanDan, ticked, giSetSign0, 0);
  if (sign.usePad) {
    const bool signed_ = RunKisSignPad(form.Screen(), form.txtiCard, form.txtiGum, padState);
    sign = van::KisSignPlan(signNeed, giSetVanDan, ticked, giSetSign0, signed_ ? 1 : 2);
  }
  if (sign.agentSigns) {
    ShowSignPrompt(form.Screen());
    form.KisPosAgent1->show();
  }
  if (sign.clearSignFlag) gtPanList.PclSss2 = 0;
  if (sign.askCardCompany)
    dlg::MsgBox(QStringLiteral("* 카드사에 문의하세요 !"), dlg::kInformation, QStringLiteral("카드사문의요망"));
  agent.Set(37, sign.flag);
  agent.Set(38, sign.image.isEmpty() ? QString() : SignPath(sign.image));

  // Nothing goes out before this row is written: its failure ends the attempt.
  CardLogRow(CardLogRequestText(tag, form.txtiGum->text()), 0);
  if (!barcode) {
    agent.Invoke(34);
  } else {
    // Cleared before the call, or the mark of an earlier reply would end the wait at once.
    form.msKisReply.clear();
    agent.Invoke(137);
    if (!van::WaitUntil([&form] { return !form.msKisReply.isEmpty(); }, van::Timeouts().replyMs))
      agent.GiveUp();
  }
  form.LogRow(tag + QStringLiteral("_OutRet"), 1);
  form.fraSign->hide();
  giDspSignPlease = 2;
  form.KisPosAgent1->hide();
  form.Kis->hide();

  // A status that is not a number is no approval.
  bool statusOk = false;
  // toShort gives 0 for text that is no number, the same value as success, so statusOk must be
  // checked with it.
  const int status = agent.Get(30).trimmed().toShort(&statusOk);
  bool approved = statusOk && status == 0 && agent.Get(12) == QLatin1String("0000");
  if (approved && ApprovalNumberMissing(agent.Get(20))) {
    // Without its number the approval cannot be used. Forgetting the reply also clears answered_,
    // so the outcome below is NoAnswer and not a refusal.
    agent.ForgetReply();
    approved = false;
  }
  *code = agent.Get(12);
  if (approved) van::SetLastCardAnswer(van::CardAnswer::Approved);
  else if (!agent.Answered()) van::SetLastCardAnswer(van::CardAnswer::NoAnswer);
  else van::SetRefusal(*code, van::kKisAlreadyCancelled);
  form.LogRow(tag + (approved ? QStringLiteral("_OutRet_Ok") : QStringLiteral("_OutRet_Err")), 2);
  return approved;
}

// ------------------------------------------------------------------ the approval

int16_t ApproveKis(frmCardChk &form) {
  const bool barcode = giKzPayKind != 0;
  const QString tag = barcode ? QStringLiteral("KIS_ApprovalKz") : QStringLiteral("KIS_Approval");
  KisPosAgent agent;
  QString code;
  if (RunKisRequest(form, agent,
                    van::KisApprovalMembers(giKzPayKind, form.txtiHalbu->text(), form.txtiGum->text(),
                                            form.mcTaxGum, gsKzBarcode),
                    barcode, form.miSignRequired == 1, form.miSignPadState, tag, &code)) {
    const QString receivedCode = van::FillKisCardRet(agent, barcode, int16_t(form.Months().toInt()));
    form.ShowResult();
    // gtCardRet may hold 3900 or 7700 by now, so the code as received is shown.
    form.lblMeipCode->setText(receivedCode);
    if (barcode) KeepBarcode(form);
    return 0;
  }
  ClearCardRet();
  for (int i = 0; i < 5; ++i) van::Pause(0);
  QString line1 = agent.Get(31).trimmed();
  // Works because GiveUp and ForgetReply store exactly NoReplyText in member 31; the agent's own
  // messages pass unchanged.
  if (line1 == van::NoReplyText()) line1 = NoChargeReplyText();
  ShowCancelFail(QStringLiteral("\r\n") + line1 + QStringLiteral("\r\n") + agent.Get(32).trimmed(),
                 van::KisFailDetail(code));
  return 9999;
}
