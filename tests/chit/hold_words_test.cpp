// The words a refused return reads of another till's hold: what that till's return is, since
// when, and how the hold ends. Without a database.
#include <gtest/gtest.h>

#include <QDateTime>

#include "chit/return_hold.h"

using namespace orv::chit;

namespace {

ReturnHold Hold(int posNo, const QDateTime &at, bool waiting) {
  ReturnHold h;
  h.posNo = int16_t(posNo);
  h.date = at.toString("yyyyMMdd");
  h.time = at.toString("HHmmss");
  h.waiting = waiting;
  return h;
}

const QString kGoneTill = QStringLiteral("같은 포스 번호로 설치한 포스");

}  // namespace

TEST(HoldWords, NameTheTillWhatItsReturnIsAndSinceWhen) {
  const QDateTime at(QDate(2026, 12, 15), QTime(8, 40, 5));
  EXPECT_EQ(HoldWords(Hold(11, at, false)), QStringLiteral("포스 11에서 반품 진행 중 (2026-12-15 08:40:05부터)"));
  EXPECT_EQ(HoldWords(Hold(1, at, true)),
            QStringLiteral("포스 1에서 반품 저장됨, 메인 전송 대기 (2026-12-15 08:40:05부터)"));
}

// The other till alive, saving its return a moment later, is no till to replace: the advice of a
// till set up under its number comes only once a hold is old enough that its till may be gone.
TEST(HoldWords, TheEndOfAHoldOffersAReplacementTillOnlyForAnOldOne) {
  const QDateTime now(QDate(2026, 12, 15), QTime(8, 40, 0));
  const int old = kHoldMayBeOrphanedSecs;
  const struct {
    const char *name;
    QList<ReturnHold> holds;
    bool replacement, underWay;
  } cases[] = {
      {"taken a second ago", {Hold(1, now.addSecs(-1), false)}, false, true},
      {"just short of the limit", {Hold(1, now.addSecs(1 - old), false)}, false, true},
      {"at the limit", {Hold(1, now.addSecs(-old), false)}, true, true},
      {"of yesterday", {Hold(1, now.addDays(-1), false)}, true, true},
      {"a time that cannot be read", {ReturnHold{1, {}, {}, {}, {}, "2026", "x", false}}, true, true},
      {"one fresh, one old", {Hold(1, now, false), Hold(2, now.addSecs(-2 * old), false)}, true, true},
      {"saved, waiting, fresh", {Hold(1, now.addSecs(-30), true)}, false, false},
      {"saved, waiting, old", {Hold(1, now.addSecs(-2 * old), true)}, true, false},
      {"saved on one till, under way on another", {Hold(1, now, true), Hold(2, now, false)}, false, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const QString words = HoldEndsWords(c.holds, now);
    EXPECT_EQ(words.contains(kGoneTill), c.replacement) << words.toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("그 포스를 온라인으로 다시 켜면"))) << words.toStdString();
    EXPECT_EQ(words.contains(QStringLiteral("취소가 이미 나갔을 수 있어")), c.underWay) << words.toStdString();
    EXPECT_EQ(words.contains(QStringLiteral("저장된 반품이 메인에 전송될 때까지")), !c.underWay) << words.toStdString();
  }
}
