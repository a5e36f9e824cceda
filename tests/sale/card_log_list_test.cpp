// 8000 on the sale screen lists the day's card log: under 비고 what happened to each request,
// in the cashier's words, never the agents' call names.
#include <QFile>
#include <QTest>

#include "checkout/frmKeptCard.h"
#include "core/pos_settings.h"
#include "platform/clock.h"
#include "platform/datafolder.h"
#include "platform/grid.h"
#include "sale_screen_fixture.h"
#include "van/card_log.h"
#include "van/frmCardCancel.h"

namespace dialogs = orv::dialogs;

namespace {

using CardLogList = saletest::SaleScreenTest;

TEST_F(CardLogList, TheRemarkSaysWhatHappenedInWords) {
  Login(true);
  ShowAtTheCodeCell();
  giSetVan = 1;
  const QString request = CardLogRequestText(QStringLiteral("WinHttpOpenPOST"), QStringLiteral("12,000"));
  const QStringList rows[] = {
      {request, "0"},
      {"WinHttpOpenPOST_OutRet", "1"},
      {"WinHttpOpenPOST_OutRet_Ok", "2"},
      {CardLogRequestText(QStringLiteral("WinHttpOpenPOST"), QStringLiteral("3,000")), "0"},
      {"WinHttpOpenPOST_OutRet", "1"},
      {"WinHttpOpenPOST_OutRet_Err", "2"},
      // Never answered: the call's lines read as a refusal; the last line says no answer came.
      {CardLogRequestText(QStringLiteral("WinHttpOpenPOST"), QStringLiteral("900")), "0"},
      {"WinHttpOpenPOST_OutRet", "1"},
      {"WinHttpOpenPOST_OutRet_Err", "2"},
      {CardLogRequestText(QString::fromLatin1(kCardLogNoAnswerTag), QStringLiteral("900")), "2"},
      // The cashier's settles of requests in doubt: the amount, the approval and the answer.
      {CardLogSettleText(orv::Currency::Won(900), QStringLiteral("승인됨"), "40000077", "20240105",
                         QDateTime(QDate(2024, 1, 5), QTime(8, 59, 0)), QStringLiteral("정리: 금액 : 900")),
       "2"},
      {CardLogSettleText(orv::Currency::Won(-1500), QStringLiteral("승인되지 않음"), {}, {}, {},
                         QStringLiteral("정리")),
       "2"},
  };
  // One second apart, on the work day: the list is in the order of time.
  QDateTime at(QDate(giWrkYear, giWrkMonth, giWrkDay), QTime(9, 0, 0));
  for (const QStringList &r : rows) {
    orv::clock::SetFixed(at);
    at = at.addSecs(1);
    CardLogRow(r[0], int16_t(r[1].toInt()));
  }
  const QStringList listed = CardLogListed();
  QStringList remarks, amounts;
  for (const QString &row : listed) {
    remarks << row.section('|', 6);
    amounts << row.section('|', 3, 3);
  }
  EXPECT_EQ(remarks, (QStringList{"카드사에 요청", "응답 받음", "처리 완료", "카드사에 요청", "응답 받음",
                                  "처리 안 됨 (거절 또는 오류)", "카드사에 요청",
                                  "응답 없음 (결과를 알 수 없음)",
                                  "결과 입력: 승인됨 (요청시각 2024-01-05 08:59:00)",
                                  "결과 입력: 승인되지 않음"}));
  EXPECT_EQ(amounts, (QStringList{"12000", "", "", "3000", "", "", "900", "900", "900", "1500"}));
  ASSERT_EQ(listed.size(), 10);
  EXPECT_EQ(listed[8].section('|', 1, 2), "24.01.05|40000077") << "the approval typed";
}

// A request never answered loses its call's "reply back" and "not done" lines however the
// list's order by second and kind falls: another call's lines of the same second between
// them, or its no-answer line a second later than them. A refusal keeps its lines.
TEST_F(CardLogList, AnUnansweredCallsLinesGoWhateverSecondTheyFallIn) {
  Login(true);
  ShowAtTheCodeCell();
  giSetVan = 1;
  const QString request = CardLogRequestText(QStringLiteral("WinHttpOpenPOST"), QStringLiteral("900"));
  const QString noAnswer = CardLogRequestText(QString::fromLatin1(kCardLogNoAnswerTag), QStringLiteral("900"));
  const QString settle = CardLogSettleText(orv::Currency::Won(900), QStringLiteral("승인됨"), "40000077",
                                           "20240105", {}, QStringLiteral("정리"));
  struct Row {
    QString text;
    int kind;
    int second;
  };
  const struct {
    const char *name;
    std::vector<Row> written;  // in the order the till wrote them
    QStringList remarks;
  } cases[] = {
      {"no answer a second later, beside a settle's cancellation",
       {{request, 0, 0}, {"WinHttpOpenPOST_OutRet", 1, 1}, {"WinHttpOpenPOST_OutRet_Err", 2, 1},
        {noAnswer, 2, 2}, {settle, 2, 2}, {request, 0, 2}, {"WinHttpOpenPOST_OutRet", 1, 2},
        {"WinHttpOpenPOST_OutRet_Ok", 2, 2}},
       {"카드사에 요청", "카드사에 요청", "응답 받음", "응답 없음 (결과를 알 수 없음)", "결과 입력: 승인됨",
        "처리 완료"}},
      {"one second, the next call answered",
       {{request, 0, 0}, {"WinHttpOpenPOST_OutRet", 1, 0}, {"WinHttpOpenPOST_OutRet_Err", 2, 0},
        {noAnswer, 2, 0}, {request, 0, 0}, {"WinHttpOpenPOST_OutRet", 1, 0},
        {"WinHttpOpenPOST_OutRet_Ok", 2, 0}},
       {"카드사에 요청", "카드사에 요청", "응답 받음", "응답 없음 (결과를 알 수 없음)", "처리 완료"}},
      {"one second, a refusal before",
       {{request, 0, 0}, {"WinHttpOpenPOST_OutRet", 1, 0}, {"WinHttpOpenPOST_OutRet_Err", 2, 0},
        {request, 0, 0}, {"WinHttpOpenPOST_OutRet", 1, 0}, {"WinHttpOpenPOST_OutRet_Err", 2, 0},
        {noAnswer, 2, 0}},
       {"카드사에 요청", "카드사에 요청", "응답 받음", "처리 안 됨 (거절 또는 오류)",
        "응답 없음 (결과를 알 수 없음)"}},
  };
  const QDateTime start(QDate(giWrkYear, giWrkMonth, giWrkDay), QTime(9, 0, 0));
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    goDbPos.Execute("DELETE FROM CardLog");
    for (const Row &r : c.written) {
      orv::clock::SetFixed(start.addSecs(r.second));
      CardLogRow(r.text, int16_t(r.kind));
    }
    QStringList remarks;
    for (const QString &row : CardLogListed()) remarks << row.section('|', 6);
    EXPECT_EQ(remarks, c.remarks);
  }
}

// A kept card-log file found damaged is set aside and named by the start's box with the
// damaged card money records, at every start until someone takes it away.
TEST_F(CardLogList, ADamagedKeptLogIsSetAsideAndNamedAtTheStart) {
  const QString kept = orv::datafolder::Path(kCardLogKeptFile);
  {
    QFile f(kept);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[{\"ClgDate\":\"2024");  // cut short
  }
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    dialogs::Script s;
    s.ExpectAllUsed(false);
    QStringList named;
    s.OnForm("frmKeptCard", [&named](QWidget &w) {
      auto &f = static_cast<orv::checkout::frmKeptCard &>(w);
      named << f.Text();
      f.reject();
    });
    ASSERT_NO_FATAL_FAILURE(Login(true, true));
    ASSERT_EQ(named.size(), 1) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(named[0].contains(QStringLiteral("읽을 수 없는 카드승인 기록 파일"))) << named[0].toStdString();
    EXPECT_TRUE(named[0].contains(kept + ".damaged-")) << named[0].toStdString();
    EXPECT_FALSE(QFile::exists(kept));
    Crash();
  }
}

}  // namespace
