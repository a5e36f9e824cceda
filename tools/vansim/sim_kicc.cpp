// The KICC card agent: an HTTP server on loopback taking "POST /?callback=<name>&REQ=<value>"
// with '^'-separated REQ fields, answering "<name>({KEY:'value',...})" in CP949. Started with a
// port (0 or none: any free one); it prints "port <n>" when it listens. Default: approves with
// approval numbers counting on from the last start's (vansim::StatePath); months "99" are
// declined (RS04 8099) and months "98" get no answer. A scenario line per request can say
// suc=<code> rs04=<code> msg=<text> delay=<ms> silent reply=<raw body> months=<mm> (answered as
// a request of those months), nonumber or blanknumber
// (an approval whose RS09 is left out or blank). A blank in a field comes as %20 and is decoded
// before the fields are split; cash receipts (B1, B2) and cheque inquiries (C1) are answered
// the same way, a cash receipt with the identity the customer keyed on the agent's pad, masked.
// A card cancellation (D4) of an approval, or a receipt's cancellation (B2) of a receipt, takes
// part of it: one of an approval or receipt cancelled in full before is refused with RS04 7001,
// one of more than is left with RS04 7002; one that would be made is remembered, answered or not
// (sim_cancels.h).
#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <memory>

#include "sim_cancels.h"
#include "sim_common.h"

namespace {

// Whether the request would be approved, as Body answers it.
bool Approves(const QStringList &req, const QMap<QString, QString> &now) {
  return !now.contains(QStringLiteral("reply")) && req.value(3) != QLatin1String("99") &&
         now.value(QStringLiteral("suc"), QStringLiteral("00")) == QLatin1String("00") &&
         now.value(QStringLiteral("rs04"), QStringLiteral("0000")) == QLatin1String("0000");
}

QByteArray Body(vansim::Approvals &approvals, const QString &callback, const QStringList &req,
               QMap<QString, QString> now, vansim::CancelTake take) {
  if (now.contains(QStringLiteral("reply"))) return vansim::ToCp949(now.value(QStringLiteral("reply")));
  const QString months = req.value(3), amount = req.value(2);
  QString rs04 = now.value(QStringLiteral("rs04"), QStringLiteral("0000"));
  QString rs16 = QStringLiteral("정상승인");
  if (months == QLatin1String("99")) {
    rs04 = QStringLiteral("8099");
    rs16 = QStringLiteral("할부개월 오류");
  } else if (take == vansim::CancelTake::CancelledBefore) {
    rs04 = QStringLiteral("7001");
    rs16 = QStringLiteral("이미 취소된 거래");
  } else if (take == vansim::CancelTake::OverLeft) {
    rs04 = QStringLiteral("7002");
    rs16 = QStringLiteral("취소금액 초과");
  }
  const QString suc = now.value(QStringLiteral("suc"), QStringLiteral("00"));
  const bool ok = suc == QLatin1String("00") && rs04 == QLatin1String("0000");
  // A cash receipt's request names no identity: the customer keys it on the agent's pad.
  const bool cash = req.value(0) == QLatin1String("B1") || req.value(0) == QLatin1String("B2");
  const std::optional<QString> number =
      ok ? vansim::ApprovalNumber(now, QString::number(approvals.Next())) : QString();
  const bool cancel = req.value(0) == QLatin1String("D4") || req.value(0) == QLatin1String("B2");
  if (ok && !cancel && number) vansim::RememberIssue(*number, amount);
  QList<QPair<QString, QString>> pairs = {
      {"SUC", suc},
      {"MSG", now.value(QStringLiteral("msg"), ok ? QStringLiteral("정상처리") : QStringLiteral("승인거절"))},
      {"RQ01", req.value(0)},
      {"RQ02", QStringLiteral("KICC-T01")},
      {"RQ04", cash ? vansim::MaskIdentity({}) : QStringLiteral("941012******5678")},
      {"RQ06", months},
      {"RQ07", amount},
      {"RS04", rs04},
      {"RS05", QStringLiteral("026")},
      {"RS07", QDateTime::currentDateTime().toString("yyMMddHHmmss")},
      {"RS12", QStringLiteral("시험카드")},
      {"RS13", QStringLiteral("KC0012345")},
      {"RS14", QStringLiteral("시험매입사")},
      {"RS16", rs16},
      {"RS17", ok ? QStringLiteral("감사합니다") : QString()},
  };
  if (number) pairs.insert(10, {"RS09", *number});
  QStringList parts;
  for (const auto &[k, v] : pairs) parts << k + QStringLiteral(":'") + v + QLatin1Char('\'');
  return vansim::ToCp949(callback + QStringLiteral("({") + parts.join(QLatin1Char(',')) +
                         QStringLiteral("})"));
}

void Answer(QTcpSocket *sock, const QByteArray &body) {
  sock->write("HTTP/1.1 200 OK\r\nContent-Type: application/javascript\r\nContent-Length: " +
              QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
  sock->disconnectFromHost();
}

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  vansim::Scenario scenario;
  vansim::Approvals approvals(QStringLiteral("orvvansim-kicc"), 40000001);
  return vansim::ServeTcp(argc, argv, [&](QTcpSocket *sock, QByteArray &buffer) {
    const int end = buffer.indexOf("\r\n\r\n");
    if (end < 0) return;
    const QByteArray raw = buffer;
    const QByteArray line = buffer.left(buffer.indexOf("\r\n"));
    buffer.clear();
    const QList<QByteArray> words = line.split(' ');
    const QByteArray target = words.value(1);
    QString callback = QStringLiteral("jsonp");
    QString req;
    for (const QByteArray &kv : target.mid(target.indexOf('?') + 1).split('&')) {
      QString value;
      // A blank inside a field travels as %20; everything else comes as it is.
      vansim::FromCp949(kv.mid(kv.indexOf('=') + 1).replace("%20", " "), &value);
      if (kv.startsWith("callback=")) callback = value;
      if (kv.startsWith("REQ=")) req = value;
    }
    QStringList fields = req.split(QLatin1Char('^'));
    vansim::Journal(words.value(0) + " " + fields.join(QStringLiteral(" | ")), raw);
    const QMap<QString, QString> now = scenario.Next();
    // Answered as a request of those months would be (a form whose months are fixed).
    if (now.contains(QStringLiteral("months")) && fields.size() > 3) fields[3] = now.value(QStringLiteral("months"));
    vansim::CancelTake take = vansim::CancelTake::Takes;
    const QString kind = fields.value(0);
    if (kind == QLatin1String("D4") || kind == QLatin1String("B2")) {
      // An answer the scenario names is given as it stands.
      if (!now.contains(QStringLiteral("suc")) && !now.contains(QStringLiteral("rs04")))
        take = vansim::JudgeCancel(kind, fields.value(5), fields.value(4), fields.value(2));
      if (take == vansim::CancelTake::Takes && Approves(fields, now))
        vansim::RememberCancel(kind, fields.value(5), fields.value(4), fields.value(2));
    }
    if (now.contains(QStringLiteral("silent")) || fields.value(3) == QLatin1String("98")) return;
    const QByteArray body = Body(approvals, callback, fields, now, take);
    const int delay = now.value(QStringLiteral("delay")).toInt();
    QPointer<QTcpSocket> guard(sock);
    QTimer::singleShot(delay, sock, [guard, body] {
      if (guard) Answer(guard, body);
    });
  });
}
