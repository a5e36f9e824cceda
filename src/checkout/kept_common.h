#pragma once
// What the screens that keep card money no chit holds share (kept_approval.cpp,
// kept_collect.cpp, kept_receipt.cpp, kept_refund.cpp): the record's names, the day's log
// kind, the card boxes' title, and the few steps each screen takes the same way with its own
// place, owner and words. Not for anything outside those files.
#include <optional>

#include <QList>
#include <QString>

#include "checkout/kept_approval.h"
#include "chit/saved_money.h"

namespace orv::checkout {

using chit::CardMoney;
using chit::CardMoneyKind;
using chit::CardMoneyRec;
using chit::CardMoneyState;
using chit::CardPlace;

// The record named for boxes and the log.
inline QString Named(const CardMoneyRec &r) { return chit::CardMoneyText(r); }
// The record for the day's log: only the fields it holds (a request has no number yet), and a
// collection's partner by its key.
QString LogText(const CardMoneyRec &r);
inline bool IsApproval(const CardMoneyRec &r) { return r.kind == CardMoneyKind::Approval; }
// An approval that may pay a sale or be cancelled: neither a save nor a cancellation of it
// is in doubt.
inline bool Settled(const CardMoneyRec &r) { return r.state == CardMoneyState::Kept; }

// The kind of the daily-log lines of card money that no chit holds.
inline constexpr int16_t kCardLogKind = 9;
inline const QString kCardTitle = QStringLiteral("카드승인 확인");

// The money a screen deals with: of its place and kinds, and its owner's (the sale's records
// have no owner: any of the place is the sale's).
struct KeptScope {
  CardPlace place = CardPlace::Sale;
  QString owner;
  bool anyOwner = false;
  bool refunds = false;  // a refund is the screen's money too

  bool Holds(const CardMoneyRec &r) const;
};

// The screen's money at hand: taken for it in this run and not a cancellation in doubt.
CardMoneyRec *MoneyAtHand(const KeptScope &scope);

// A card form gave the screen money of kind: the record of it already kept becomes the
// screen's, else a new one is written (KeepAnswer) as the screen's; byHand: typed by the cashier.
void KeepForTheScreen(const KeptScope &scope, CardMoneyKind kind, const CardRetRec &card,
                      const QString &wrkDate, bool byHand = false);

// Each carried record of the scope and kind that may pay (Kept, not the screen's, at most
// upTo when given) is named under head with question after it, No the default; the one the
// cashier takes becomes the screen's.
std::optional<CardMoneyRec> OfferCarried(const KeptScope &scope, CardMoneyKind kind,
                                         const QString &head, const QString &question,
                                         std::optional<Currency> upTo = std::nullopt);

// A kept record of a return's cancellation that other tills' return chits (by, one or several
// together) booked: those returns gave the money back, so no return here can book it.
struct BookedElsewhere {
  CardMoneyRec record;
  QList<chit::SavedRow> by;
};
// The return chits by, as the boxes name them ("포스 1의 반품 전표 ...").
QString ReturnChitsNamed(const QList<chit::SavedRow> &by);
// Each logged ("다른 포스의 반품이 기록한 " + what) and forgotten; one box (head, title) names every
// one with every return chit that booked it. A file that cannot be removed is logged and left for
// the next start.
void EndBookedElsewhere(const QList<BookedElsewhere> &booked, const QString &what, const QString &head,
                        const QString &title);

// The screen leaves its money unsaved: a line in the day's log. True when it may be
// cancelled now (neither a save nor a cancellation of it is in doubt: those are told at the
// start and the closing).
bool LogLeftUnsaved(const CardMoneyRec &kept, const QString &line);

// The approval named under said, and the cashier asked whether to cancel it now; kept, the
// box says so with booked (how the screen books it later). One typed by hand is no approval of
// this till's request: it is removed, never cancelled, and the box says so.
void OfferCancelNow(const CardMoneyRec &kept, const QString &said, const QString &booked);

// The settle of a request in doubt as a row of the card log (its amount, the answer, what was
// typed), whatever the day's log is set to, and a line of the day's log. False (told under
// title) when the row could be neither written nor kept: then nothing is settled.
bool CardLogSettle(const QString &text, const CardMoneyRec &req, const QString &answer,
                   const CardRetRec *typed = nullptr, const QString &title = kCardTitle);

// What the network gave a request in doubt, as the cashier read it off the terminal: a number
// numberOk takes (askNumber asks for it, badNumber heads the refusal) and the day of the
// answer, the request's, or the next for a request sent just before midnight, kept as the
// network in force keeps its dates. nullopt when the cashier gave up.
struct TypedAnswerWords {
  QString askNumber;
  QString numberName;
  QString badNumber;
  QString title;
};
std::optional<CardRetRec> TypedAnswer(const CardMoneyRec &req, const TypedAnswerWords &words,
                                      bool (*numberOk)(const QString &));
// An approval number as the networks give them: letters and digits, up to the chit's 15.
bool ApprovalNumberOk(const QString &no);
}  // namespace orv::checkout
