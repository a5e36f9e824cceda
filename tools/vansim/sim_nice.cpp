// The NICE card reader's library as a program run once per call: it reads the request
// telegram from stdin to its end and writes the library's result on one line, then the reply
// telegram (17 fields, each ended by FS). Default: approve with approval numbers counting up;
// months "99" are declined (code "8099"), months "98" get no answer. A scenario line per call
// can say: result=<n> (a failed call, no reply), code=<reply code>, msg=<text>, delay=<ms>,
// silent, long (a reply over 1,024 bytes), garbage (bytes that are not CP949), short (a
// reply of ten fields), nonumber or blanknumber (an approval whose field 8 is empty or
// blank). A cheque inquiry (kind "20") answers its message in field 5.
// Each run hands out the number after the last run's (vansim::StatePath); the state also
// counts the calls into the scenario file, from the first after the file was named or changed.
// A card cancellation ("0420" "10") of an approval cancelled before is refused with code
// 7001; one that would be made is remembered, answered or not (sim_cancels.h).
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "sim_cancels.h"
#include "sim_common.h"

namespace {

// The scenario file as the state names it: its path and when it was last written.
QString ScenarioStamp() {
  const QString path = qEnvironmentVariable("ORVVANSIM_SCENARIO");
  if (path.isEmpty()) return {};
  return path + QLatin1Char(' ') + QString::number(QFileInfo(path).lastModified().toMSecsSinceEpoch());
}

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QFile in;
  in.open(stdin, QIODevice::ReadOnly);
  const QByteArray raw = in.readAll();
  QString text;
  if (!vansim::FromCp949(raw, &text)) text = QStringLiteral("?");
  const QStringList f = text.split(QChar(vansim::kFs));
  vansim::Journal(f.join(QStringLiteral(" | ")), raw);

  const QString months = f.value(6);
  QMap<QString, QString> now;
  QString code, msg;
  bool ok = false;
  qint64 number = 0;
  {
    // Held from reading to saving: calls at the same time each get their own line and number.
    vansim::State state(QStringLiteral("orvvansim-nice"));
    const QString stamp = ScenarioStamp();
    bool counted = false;
    int calls = state.values.value(QStringLiteral("calls")).toInt(&counted);
    if (!counted || calls < 0 || state.values.value(QStringLiteral("scenario")) != stamp) calls = 0;
    vansim::Scenario scenario;
    for (int i = 0; i < calls; ++i)
      if (scenario.Next().isEmpty()) break;
    now = scenario.Next();
    code = now.value("code", QStringLiteral("0000"));
    msg = now.value("msg", QStringLiteral("정상승인"));
    if (months == QLatin1String("99")) {
      code = QStringLiteral("8099");
      msg = QStringLiteral("할부개월 오류");
    }
    if (f.value(0) == QLatin1String("0420") && f.value(1) == QLatin1String("10")) {
      // An answer the scenario names is given as it stands.
      if (vansim::CancelledBefore("0420", f.value(7), f.value(8)) && !now.contains("code") &&
          !now.contains("result")) {
        if (months != QLatin1String("99")) {
          code = QStringLiteral("7001");
          msg = QStringLiteral("이미 취소된 거래");
        }
      } else if (code == QLatin1String("0000") && !now.contains("result")) {
        vansim::RememberCancel("0420", f.value(7), f.value(8));
      }
    }
    ok = code == QLatin1String("0000") && !now.contains("result");
    if (ok) number = vansim::NextApproval(state, 50000001);
    state.values.insert(QStringLiteral("calls"), QString::number(calls + 1));
    state.values.insert(QStringLiteral("scenario"), stamp);
    state.Save();
  }
  if (now.contains("silent") || months == QLatin1String("98")) {
    vansim::SleepMs(600000);
    return 0;
  }
  vansim::SleepMs(now.value("delay").toInt());
  if (now.contains("result")) {
    vansim::WriteAll(stdout, now.value("result").toUtf8() + "\n");
    return 0;
  }
  if (now.contains("garbage")) {
    vansim::WriteAll(stdout, QByteArray("1\n0210\x1c\x1c\xff\xff\x1c"));
    return 0;
  }
  const QDateTime t = QDateTime::currentDateTime();
  const bool cheque = f.value(1) == QLatin1String("20");
  QStringList reply{QStringLiteral("0210"), QStringLiteral("10"), code, f.value(3),
                          cheque ? msg : f.value(4),
                          QStringLiteral("0"), months,
                          ok ? vansim::ApprovalNumber(now, QString::number(number))
                                   .value_or(QString())
                             : QString(),
                          t.toString("yyMMddHHmmss"), QString(), QStringLiteral("시험카드"),
                          QStringLiteral("12"), QStringLiteral("시험매입사"),
                          QStringLiteral("NICE001234"), QStringLiteral("NICE-T01"),
                          now.contains("long") ? QString(1100, QLatin1Char('x')) : QString(), msg};
  if (now.contains("short")) reply = reply.mid(0, 10);
  QByteArray out;
  for (const QString &field : reply) out += vansim::ToCp949(field) + vansim::kFs;
  vansim::WriteAll(stdout, "1\n" + out);
  return 0;
}
