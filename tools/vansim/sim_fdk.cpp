// The First Data agent: started with the server's address and port, it answers numbered
// frames on stdin with "RET", the number, the result and a value. Default: every
// transaction approves with approval numbers counting up; months "99" are declined and
// months "98" get no answer; a cancellation answers "정상취소", a cheque inquiry (CHK) a good
// cheque. A scenario line per transaction (read at its Status) can say
// status=<n>, execute=<n> msg=<text>, code=<reply code>, delay=<ms>, silent, late=<ms>,
// nonumber or blanknumber (an approval whose "승인번호" is left out or blank). A cash
// receipt ("CSH") answers the identification number masked in "마스킹카드번호"; a KakaoPay or
// ZeroPay payment names its service as the acquirer ("매입사명"). The numbering goes on from
// the last start's (vansim::StatePath). A card, KakaoPay or ZeroPay cancellation of an approval
// (원승인번호 of 원거래일자) cancelled before is refused with 응답코드 7001; one that would be
// made is remembered, answered or not (sim_cancels.h).
#include <QCoreApplication>
#include <QDateTime>
#include <QMap>

#include "sim_cancels.h"
#include "sim_common.h"

using vansim::Frame;

namespace {

void Reply(const QString &seq, int result, const QString &value = {}) {
  QStringList f{QStringLiteral("RET"), seq, QString::number(result)};
  if (!value.isNull()) f << value;
  vansim::WriteAll(stdout, Frame(f));
}

// The acquirer a reply names: a barcode payment's own service, a card's test acquirer.
QString AcquirerName(const QString &kind) {
  if (kind == QLatin1String("KAO")) return QStringLiteral("카카오페이");
  if (kind == QLatin1String("ZRO")) return QStringLiteral("제로페이");
  return QStringLiteral("시험매입사");
}

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  vansim::Scenario scenario;
  QMap<QString, QString> now;  // this transaction's scenario words
  QMap<QString, QString> inputs, outputs;
  QString cmd;
  vansim::Approvals approvals(QStringLiteral("orvvansim-fdk"), 30000001);
  QStringList f;
  QByteArray raw;
  while (vansim::ReadFrame(stdin, &f, &raw)) {
    const QString verb = f.value(0), seq = f.value(1);
    vansim::Journal(f.mid(0, 1).join("") + " " + f.mid(2).join(QStringLiteral(" | ")), raw);
    if (verb == QLatin1String("STATUS")) {
      now = scenario.Next();
      inputs.clear();
      outputs.clear();
      Reply(seq, now.value(QStringLiteral("status"), QStringLiteral("0")).toInt());
    } else if (verb == QLatin1String("MKTRANID")) {
      Reply(seq, 0, QStringLiteral("FDK") + QDateTime::currentDateTime().toString("yyyyMMddHHmmsszzz"));
    } else if (verb == QLatin1String("INIT")) {
      cmd = f.value(3);
      Reply(seq, 0);
    } else if (verb == QLatin1String("INPUT")) {
      inputs.insert(f.value(2), f.value(3));
      Reply(seq, 0);
    } else if (verb == QLatin1String("EXECUTE")) {
      const QString months = inputs.value(QStringLiteral("할부"));
      const bool cancel = inputs.value(QStringLiteral("취소구분")) == QLatin1String("Y") ||
                          inputs.value(QStringLiteral("업무구분")) == QLatin1String("Y");
      const QString kind = inputs.value(QStringLiteral("거래구분"));
      const QString cancelsNo = inputs.value(QStringLiteral("원승인번호"));
      const QString cancelsDate = inputs.value(QStringLiteral("원거래일자"));
      bool cancelledBefore = false;
      if (cmd == QLatin1String("PAY") && cancel && kind != QLatin1String("CSH")) {
        // An answer the scenario names is given as it stands.
        cancelledBefore = vansim::CancelledBefore(kind, cancelsNo, cancelsDate) &&
                          !now.contains(QStringLiteral("code")) && !now.contains(QStringLiteral("execute"));
        if (!cancelledBefore && months != QLatin1String("99") &&
            now.value(QStringLiteral("execute"), QStringLiteral("0")) == QLatin1String("0") &&
            now.value(QStringLiteral("code"), QStringLiteral("0000")) == QLatin1String("0000"))
          vansim::RememberCancel(kind, cancelsNo, cancelsDate);
      }
      if (now.contains(QStringLiteral("silent")) || months == QLatin1String("98")) continue;
      if (now.contains(QStringLiteral("late"))) {
        vansim::SleepMs(now.value(QStringLiteral("late")).toInt());
        Reply(QString::number(seq.toInt()), 0);  // answers after the caller gave up
        continue;
      }
      vansim::SleepMs(now.value(QStringLiteral("delay")).toInt());
      const int exec = now.value(QStringLiteral("execute"), QStringLiteral("0")).toInt();
      if (exec != 0) {
        outputs.insert(QStringLiteral("MSG_RET_STR"),
                       now.value(QStringLiteral("msg"), QStringLiteral("단말기 오류")));
        Reply(seq, exec);
        continue;
      }
      QString code = now.value(QStringLiteral("code"), QStringLiteral("0000"));
      if (cmd == QLatin1String("CHK")) {
        // The agent asks the cashier for the cheque itself; here every cheque is good
        // unless the scenario gives a code.
        const bool good = code == QLatin1String("0000");
        outputs = {
            {QStringLiteral("프린터출력유무"), QStringLiteral("N")},
            {QStringLiteral("응답코드"), code},
            {QStringLiteral("응답일시"), QDateTime::currentDateTime().toString("yyyyMMddHHmmss")},
            {QStringLiteral("응답메시지1"), good ? QStringLiteral("정상수표") : QStringLiteral("사고수표")},
            {QStringLiteral("응답메시지2"), good ? QStringLiteral("조회응답성공") : QString()},
        };
        Reply(seq, 0);
        continue;
      }
      QString msg1 = cancel ? QStringLiteral("정상취소") : QStringLiteral("정상승인");
      if (months == QLatin1String("99")) {
        code = QStringLiteral("8099");
        msg1 = QStringLiteral("할부개월 오류");
      } else if (cancelledBefore) {
        code = QStringLiteral("7001");
        msg1 = QStringLiteral("이미 취소된 거래");
      }
      const bool ok = code == QLatin1String("0000");
      outputs = {
          {QStringLiteral("프린터출력유무"), QStringLiteral("N")},
          {QStringLiteral("응답코드"), code},
          {QStringLiteral("승인일자"), QDateTime::currentDateTime().toString("yyMMdd")},
          {QStringLiteral("응답일시"), QDateTime::currentDateTime().toString("yyyyMMddHHmmss")},
          {QStringLiteral("가맹점번호"), QStringLiteral("FD0012345")},
          {QStringLiteral("DDCFlag"), QStringLiteral("N")},
          {QStringLiteral("응답메시지1"), msg1},
          {QStringLiteral("응답메시지2"), ok ? QStringLiteral("감사합니다") : QString()},
          {QStringLiteral("카드명"), QStringLiteral("시험카드")},
          {QStringLiteral("발급사코드"), QStringLiteral("01")},
          {QStringLiteral("발급사명"), QStringLiteral("시험발급사")},
          {QStringLiteral("매입사코드"), QStringLiteral("01")},
          {QStringLiteral("매입사명"), AcquirerName(kind)},
          {QStringLiteral("잔액"), QStringLiteral("0")},
          {QStringLiteral("마스킹카드번호"), kind == QLatin1String("CSH")
                                                   ? vansim::MaskIdentity(inputs.value(QStringLiteral("식별번호")))
                                                   : QStringLiteral("941012******1234")},
          {QStringLiteral("할부"), months},
          {QStringLiteral("카카오구분"), kind == QLatin1String("KAO") ? QStringLiteral("M") : QString()},
          {QStringLiteral("할인금액"), QStringLiteral("0")},
      };
      // An output left out reads as empty, as one the agent does not know.
      if (!ok) outputs.insert(QStringLiteral("승인번호"), QString());
      else if (const auto number = vansim::ApprovalNumber(now, QString::number(approvals.Next())))
        outputs.insert(QStringLiteral("승인번호"), *number);
      Reply(seq, 0);
    } else if (verb == QLatin1String("OUTPUT")) {
      Reply(seq, 0, outputs.value(f.value(2), QStringLiteral("")));
    } else if (verb == QLatin1String("TERM")) {
      now.clear();
      Reply(seq, 0);
    } else {
      Reply(seq, -1);
    }
  }
  return 0;
}
