// The SMARTRO terminal agent: listens on a TCP port (the argument; 0 or none picks a free one,
// and the first line on stdout is "port <n>"), takes one request frame per connection and
// answers with status frames and then a reply or an error frame. Default: every approval
// approves with approval numbers counting on from the last start's (vansim::StatePath); months
// "99" are declined, months "98" get no answer. A scenario line per request can say:
// status=1M,2A (status frames first), code=<reply code> ("_" for a blank), msg=<screen
// message>, error=<number>, delay=<ms>, silent, drop (close at once), late=<ms> (answer after
// that long), garbage (bytes that are no frame), nocode (field 17 empty), kakao=<kind> (the
// KakaoPay inquiry's kind, C by default), nokey (the merchant query carries no working key),
// nonumber or blanknumber (an approval without its number: field 8 left out or blank), months=<mm>
// (answered as a request of those months). A cash
// receipt answers the typed identity masked (field 3).
// A card, ZeroPay ("2101" with "01" or "55") or KakaoPay ("4201") cancellation of an
// approval (field 12 of date 13), or a cash receipt's cancellation ("2111" or "2101" with "02")
// of a receipt, takes part of it (field 3): one of an approval or receipt cancelled in full before
// is refused with code 71, one of more than is left with code 72; one that would be made is
// remembered, answered or not (sim_cancels.h).
#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include "sim_cancels.h"
#include "sim_common.h"

namespace {

QString Pad(const QString &text, int width) { return text.leftJustified(width, QLatin1Char(' '), true); }

// The reply fields to a request.
bool IsCardCancel(const QMap<QString, QString> &req) {
  const QString kind = req.value("1"), sub = req.value("2");
  return kind == QLatin1String("4201") ||
         (kind == QLatin1String("2101") && (sub == QLatin1String("01") || sub == QLatin1String("55")));
}

// A cash receipt's cancellation (with an identity typed or not): one receipt, whichever.
bool IsReceiptCancel(const QMap<QString, QString> &req) {
  const QString kind = req.value("1");
  return (kind == QLatin1String("2111") || kind == QLatin1String("2101")) && req.value("2") == QLatin1String("02");
}

// Whether the request would be approved, as Reply and main answer it.
bool Approves(const QMap<QString, QString> &req, const QMap<QString, QString> &now) {
  return req.value("6") != QLatin1String("99") && !now.contains("error") &&
         now.value("code", QStringLiteral("00")) == QLatin1String("00");
}

QMap<int, QString> Reply(vansim::Approvals &approvals, const QMap<QString, QString> &req,
                         const QMap<QString, QString> &now, vansim::CancelTake take) {
  const QString kind = req.value("1"), months = req.value("6"), data = req.value("10");
  const QDateTime t = QDateTime::currentDateTime();
  QMap<int, QString> r;
  QString code = now.value("code", QStringLiteral("00")).replace(QLatin1Char('_'), QLatin1Char(' '));
  QString msg = now.value("msg", QStringLiteral("정상승인"));
  if (months == QLatin1String("99")) {
    code = QStringLiteral("51");
    msg = QStringLiteral("할부개월 오류");
  } else if (take == vansim::CancelTake::CancelledBefore) {
    code = QStringLiteral("71");
    msg = QStringLiteral("이미 취소된 거래");
  } else if (take == vansim::CancelTake::OverLeft) {
    code = QStringLiteral("72");
    msg = QStringLiteral("취소금액 초과");
  }
  if (kind == QLatin1String("5201")) {
    const QString key = now.contains("nokey") ? QString(18, QLatin1Char(' ')) : QStringLiteral("0123456789ABCDEF01");
    r[25] = QString(42, QLatin1Char('0')) + key;
    r[40] = QStringLiteral("1234567890");
    r[41] = QStringLiteral("시험상점");
    r[42] = QStringLiteral("홍길동");
    r[43] = QStringLiteral("02-000-0000");
    r[44] = QStringLiteral("서울");
    r[45] = QStringLiteral("SIM1.0");
  } else {
    const bool ok = code.trimmed() == QLatin1String("00");
    // A cash receipt (kind 0111, 0101, 2111 or 2101 with 02) names the identity, masked.
    const bool cash = req.value("2") == QLatin1String("02") &&
                      QStringList{"0111", "0101", "2111", "2101"}.contains(kind);
    r[3] = cash ? vansim::MaskIdentity(req.value("68")) : QStringLiteral("941012******1234");
    r[4] = req.value("3");
    r[5] = req.value("4");
    r[6] = QStringLiteral("0");
    if (!ok) r[8] = QString();
    else if (const auto number = vansim::ApprovalNumber(now, QString::number(approvals.Next()))) {
      r[8] = *number;
      if (!IsCardCancel(req) && !IsReceiptCancel(req)) vansim::RememberIssue(*number, req.value("3"));
    }
    r[9] = t.toString("yyyyMMdd");
    r[10] = t.toString("HHmmss");
    r[11] = QString::number(90000000 + approvals.Last() - 40000000);
    r[12] = QStringLiteral("SMT0012345");
    r[13] = QStringLiteral("T0001");
    r[14] = QStringLiteral("0101시험카드");
    r[15] = QStringLiteral("0201시험매입사");
    r[16] = QStringLiteral("N");
    r[19] = QStringLiteral("신용승인");
    r[20] = QStringLiteral("감사합니다");
    if (kind == QLatin1String("4101") && data.contains(QLatin1String("KAKAOREQ001"))) {
      // Kind at 12, the discount in 12 digits from 13, two inquiry pieces from 25 and 62.
      r[20] = QStringLiteral("KAKAOPAYINQ") + now.value("kakao", QStringLiteral("C")).left(1) +
              QStringLiteral("000000001000") + Pad(QStringLiteral("INQ-INFO-ONE"), 37) +
              Pad(QStringLiteral("INQ-INFO-TWO"), 16);
    } else if (kind == QLatin1String("4101")) {
      r[20] = QStringLiteral("KAKAOPAYOK ") + QStringLiteral("000000001000");
    }
    r[21] = QStringLiteral("01");
    r[22] = QStringLiteral("WK");
  }
  r[17] = now.contains("nocode") ? QString() : code;
  r[18] = msg;
  return r;
}

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  vansim::Scenario scenario;
  vansim::Approvals approvals(QStringLiteral("orvvansim-smartro"), 40000001);
  return vansim::ServeTcp(argc, argv, [&](QTcpSocket *sock, QByteArray &buffer) {
    QStringList f;
    QByteArray raw;
    if (!vansim::TakeFrame(buffer, &f, &raw)) return;
    QMap<QString, QString> req;  // field number -> value
    for (const QString &x : f.mid(1)) {
      const int eq = x.indexOf(QLatin1Char('='));
      if (eq > 0) req.insert(x.left(eq), x.mid(eq + 1));
    }
    vansim::Journal(f.join(QStringLiteral(" | ")), raw);
    const QMap<QString, QString> now = scenario.Next();
    // Answered as a request of those months would be (a form whose months are fixed).
    if (now.contains("months")) req.insert("6", now.value("months"));
    vansim::CancelTake take = vansim::CancelTake::Takes;
    if (IsCardCancel(req) || IsReceiptCancel(req)) {
      const QString kind = IsReceiptCancel(req) ? QStringLiteral("receipt") : req.value("1") + req.value("2");
      // An answer the scenario names is given as it stands.
      if (!now.contains("code") && !now.contains("error"))
        take = vansim::JudgeCancel(kind, req.value("12"), req.value("13"), req.value("3"));
      if (take == vansim::CancelTake::Takes && Approves(req, now))
        vansim::RememberCancel(kind, req.value("12"), req.value("13"), req.value("3"));
    }
    for (const QString &st : now.value("status").split(QLatin1Char(','), Qt::SkipEmptyParts))
      sock->write(vansim::Frame({QStringLiteral("STATUS"), st}));
    if (now.contains("drop")) {
      sock->disconnectFromHost();
      return;
    }
    if (now.contains("silent") || req.value("6") == QLatin1String("98")) return;
    QByteArray answer;
    if (now.contains("garbage")) {
      answer = "XY\x1c\x1c";
    } else if (now.contains("error")) {
      answer = vansim::Frame({QStringLiteral("ERROR"), now.value("error")});
    } else {
      QStringList out{QStringLiteral("REPLY")};
      const QMap<int, QString> r = Reply(approvals, req, now, take);
      for (auto it = r.cbegin(); it != r.cend(); ++it) out << QString::number(it.key()) + QLatin1Char('=') + it.value();
      answer = vansim::Frame(out);
    }
    QPointer<QTcpSocket> guard(sock);
    const int wait = now.value("delay").toInt() + now.value("late").toInt();
    QTimer::singleShot(wait, sock, [guard, answer] {
      if (!guard) return;
      guard->write(answer);
      guard->disconnectFromHost();
    });
  });
}
