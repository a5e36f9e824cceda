#pragma once
// A return under way holds the sale it gives back (OrvReturnHold, on the main database) before
// its money leaves: taken under the numbering turn, as the save asks what the sale's returns gave
// back, right before the card or cash receipt cancellation is sent. Every other till's question
// (AskGivenBack) counts it as a return of that sale, so the second till is refused before its own
// request goes out. A hold given up before anything was sent is released; one whose request went
// out stays until the save that books the return drops it (with the link, in the save's own unit;
// for a return written offline, the send's unit that writes its link; where a cancellation of the
// approval stays in doubt on this till, the save keeps it holding that money alone) or a start finds no kept
// record of this till backing it any longer. Offline no till can know: no hold is taken. The hold
// is taken with the question (TakeReturnHold, given_back.h); this file keeps the table's rows.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include "chit/return_of.h"

namespace orv::db {
class Connection;
}

namespace orv::chit {

struct CardMoneyRec;

// A till's hold of a sale, as the main database keeps it.
struct ReturnHold {
  int16_t posNo = 0;  // the till holding it
  Given given;
  QVariant givenMoney;  // null: taken without its figures
  QString owner, cancelsNo;
  // When it was taken: yyyymmdd, hhmmss; a doubt's (ofDoubt), when that cancellation went out.
  QString date, time;
  bool waiting = false;  // its return is saved on its till, its link not yet on the main
  // Its till's return of the sale is saved, and a cancellation of the approval that till sent got
  // no answer: the hold holds that money alone (RhdWaiting 2), until that till books or ends it.
  bool ofDoubt = false;
  // What it gives back of each sold line (its tenders: given.parts); none where it did not say.
  std::optional<LinesBack> lines = {};
};

// The holds of sale (its date, number on the main and till) on c, every till's; empty where c has
// no table of them. Throws the database's error.
QList<ReturnHold> HoldsOfSale(db::Connection &c, const ChitAt &sale);
// Its statement: the sale's date, number and till bound (the primary key).
QString HoldsOfSaleSql();

// The main database where every till asks of the holds: online, in a session of its own (not the
// POS database's); none offline, where no till can know of another.
db::Connection *HoldsMain();

// Whether c holds the table of holds (the login makes it on the main database). Throws the
// database's error.
bool HoldsTableOn(db::Connection &c);

// Inside a transaction on main: this till's hold of sale, giving back given (with its tender
// parts where it knows them) and lines of its sold lines, for the returned chit's refund owner
// owner and the approval or receipt cancelsNo it cancels, taken now, in place of any hold of it
// this till had. Throws the database's error.
void WriteOwnHold(db::Connection &main, const ChitAt &sale, const Given &given,
                  const std::optional<LinesBack> &lines, const QString &owner, const QString &cancelsNo);

// This till's hold of a sale dropped, for a caller that prepares it once: the sale's date, number
// and till bound, then this till's number.
QString DropOwnHoldSql();

// Inside a transaction on main: this till's hold of sale where it holds none yet (its time stays
// that of the first), for a return written offline whose link the main cannot take now (the send
// leaves it waiting on this till): until the link goes, the hold is what the other tills find,
// marked as a saved return's. Throws the database's error.
void HoldWaitingReturn(db::Connection &main, const ChitAt &sale, const Given &given,
                       const std::optional<LinesBack> &lines, const QString &owner, const QString &cancelsNo);

// The words naming a held sale in the day's log and a box (" 판매 전표 …").
QString HeldSaleWords(const ChitAt &sale);

// This till's hold of sale released: its return was given up with nothing sent, or the doubt it
// held ended. A main that cannot be written logs it and returns false; the start releases it later.
// Throws nothing.
bool ReleaseReturnHold(const ChitAt &sale);

// Inside the save's unit on the main database (online): this till's hold of the sale its return
// chit books goes with the link. Throws the database's error.
void DropReturnHoldInSave(const ChitAt &sale);

// Inside the save's unit on the main database (online), in place of DropReturnHoldInSave where
// cancellations of the sale's approval stay in doubt on this till (MoneyInDoubt, card_money.h): this till's hold of the sale
// goes on holding only the money in doubt (positive), all of it on the card, naming no goods or
// lines, marked as a doubt's (ReturnHold::ofDoubt), its time when the first of those went out
// (sentAt, InDoubtSince of card_money.h; the hold's own where unknown): a shop checks the terminal by that time. The other tills count the saved return by its
// link and what may have gone beside it by the hold. It goes only with the doubt: the save of this
// till's return that books the request, the start or closing that ends a request no return can
// book, or a start that finds no kept record backing it (a till set up anew), which leaves the
// doubt on the main for every till to ask. Throws the database's error.
void KeepHoldOfDoubtInSave(const ChitAt &sale, Currency inDoubt, const QDateTime &sentAt);
// The same for a caller that prepares it once (the send of a return written offline): this
// till's hold of the sale dropped, then written anew holding the money in doubt, of sentAt (now
// where unknown). The drop is DropOwnHoldSql's; the insert binds the sale's date, number and till,
// this till's number, the money, the returned chit's refund owner, the approval, the day and the time.
QString HoldOfDoubtInsertSql();
QVariantList HoldOfDoubtValues(const ChitAt &sale, Currency inDoubt, const QString &owner, const QString &cancelsNo,
                               const QDateTime &sentAt);

// Whether a kept card or receipt record of this till (card_money.h) backs a hold: it names the
// returned chit's owner, or cancels cancelsNo; then money may have left for that return. The
// record of id exceptId does not count (one about to end).
bool KeptRecordBacksHold(const QString &owner, const QString &cancelsNo, const QString &exceptId = {});

// At a start online: this till's holds that no kept card or receipt record (card_money.h) backs
// any longer, by the returned chit's owner or the approval it cancels, are released (logged),
// each leaving its doubt in the same unit: this till may be one set up anew, which never knew
// what the hold's request did. Only the hold's own return (this till's, saved since the hold was
// taken and sent with its link) lets it go with no doubt: whatever other returns of the sale the
// main holds, and a doubt's hold beside its saved return (ReturnHold::ofDoubt), leave it. One whose
// sale has a return this till wrote offline and holds still to send stays for the send. A hold whose doubt the main
// cannot take (no table of them, a write refused) stays, the other tills refused as before, and
// the words returned say why for the start's box (logged too); empty where none stayed so.
// Throws nothing.
QString ReleaseUnbackedReturnHolds();

// A hold let go without its till's word (a start that finds no kept record of it, as a till set
// up anew under the hold's number does) leaves on the main what may have gone: a doubt of the
// sale (OrvReturnDoubt), its till, the approval or receipt its cancellation named, the returned
// chit's owner, what it gave back, since when it held the sale and when it was let go. Every
// till's return of the sale asks before its own cancellation goes, or before its save where none
// goes (ReturnDoubtQuestion). Only a return that books that very request ends it, in its save with
// its link (DropReturnDoubtsInSave): one whose own request the network answered as that one's
// ("already cancelled"), or that books the cancellation of the doubt's receipt, or, its cashier
// asked and answering 예, one that gives back the doubt's own lines (sent again after words that say
// what that risks, or recorded by the number the terminal shows); a return of other lines books
// none of it, and a doubt goes once its request is booked whole: a part return leaves the rest asked.
struct ReturnDoubt {
  ChitAt sale;  // the sale it may have given back
  int16_t posNo = 0;
  QString cancelsNo, owner;
  Currency givenMoney;
  Currency bookedMoney;  // what the returns that booked its request gave back so far
  // The sold lines its return gave back that no return booked yet; none where its hold named none
  // (a doubt's hold, a row of an earlier version): only its own answer books it then.
  std::optional<LinesBack> lines;
  // When its cancellation went out, yyyymmdd, hhmmss: the hold's time, taken right before it (a
  // doubt's hold keeps the time its cancellation went out).
  QString date, time;
  QString endDate, endTime;  // let go
  DoubtKey key() const { return {posNo, cancelsNo}; }
  Currency left() const { return LeftUnbooked(givenMoney, bookedMoney); }  // what may still have gone
};
// The doubts of sale on c, every till's; empty where c has no table of them. Throws the
// database's error.
QList<ReturnDoubt> DoubtsOfSale(db::Connection &c, const ChitAt &sale);
// What the question comes before: a cancellation of this return's, or its save (cash, or a card
// refund kept or recorded by hand), which sends nothing.
enum class DoubtBefore { Cancellation, Save };
// A card cancellation's amount (part) and what the approval has left before it, as the returns
// saved know it: where a doubt's request, had it gone, leaves room for this one, the network takes
// it and refunds the card again.
struct CardPartAsked {
  Currency part, leftBefore;
};
// Online, the question a return of sale asks before its cancellation or its save while doubts of
// it stand (아니요 the answer to expect): what may have gone, where to look, and whether to send
// or save anyway; empty with none. Before a card cancellation (card given), what sending it again
// does: where the approval has room for it beside what the doubts may have refunded, that it is
// refunded again and the cancellation made is recorded by its number with nothing sent; else that
// the network answers "already cancelled" and that answer books it. The doubts it names go to
// asked, where given. A main that cannot answer says so in the question (and names none). Throws
// nothing.
QString ReturnDoubtQuestion(const ChitAt &sale, DoubtBefore before = DoubtBefore::Cancellation,
                            QList<ReturnDoubt> *asked = nullptr, const std::optional<CardPartAsked> &card = std::nullopt);
// Online, the doubts that name the approval or receipt cancelsNo, every till's, oldest first: the
// network's "already cancelled" of this return's request is then that doubt's request. None where
// the main cannot tell (logged). Throws nothing.
QList<ReturnDoubt> ReturnDoubtsNaming(const QString &cancelsNo);
// Online, the doubts of sale that name its cash receipt no (by its value), oldest first: a card
// approval of the same number is another network's and explains nothing of the receipt. None
// where the main cannot tell (logged). Throws nothing.
QList<ReturnDoubt> ReceiptDoubtsOfSale(const ChitAt &sale, const QString &no);
// Whether one does.
bool ReturnDoubtNames(const QString &cancelsNo);
// Whose cancellation the doubt is and when it went: "포스 11이 <day time>에 보낸 취소".
QString DoubtSentWords(const ReturnDoubt &doubt);

// Every doubt on the main database, every till's and sale's, oldest first, as the start and the
// closing of every till name them until a return books them. unread: why the main could not be
// read (offline, or its error, logged); empty where it was read, or where no other till shares
// it (a main that is this till's own database). A main without their table holds none.
struct DoubtsOnMain {
  QList<ReturnDoubt> doubts;
  QString unread;
};
DoubtsOnMain ReturnDoubtsOnMain();
// The line naming one: whose cancellation and when it went, the approval or receipt, what it may
// have given back (what is left of it where returns booked a part), the sale, and when its hold
// was let go.
QString ReturnDoubtLine(const ReturnDoubt &doubt);
// When a doubt's cancellation went out, read as a time; invalid when unreadable.
QDateTime DoubtSentAt(const ReturnDoubt &doubt);
// What a return chit's save books of the doubts of the sale it returns: those its cashier was asked
// of and answered 예 (ReturnsSale::doubtsAnswered), those its own request's answer was
// (ReturnsSale::doubtsBooked), the receipt whose cancellation it books (empty: none), what it gives
// back, and of each sold line (none where its lines were not weighed).
struct DoubtsBookedBy {
  QList<DoubtKey> answered, byItsAnswer;
  QString receiptCancelled;
  Currency given;
  std::optional<LinesBack> lines;
};
// Inside the save's unit on the main database (online): each doubt answered (of the sale it books),
// no other, is booked by what the return books of its request: all it gives back where its own
// request's answer was that doubt's or it books the doubt's receipt's cancellation, else what it
// gives back of the doubt's own lines (nothing of a doubt naming none, or by a return whose lines
// are not known). A doubt booked whole goes; one without its figure goes once booked at all.
// Throws the database's error.
void DropReturnDoubtsInSave(const ChitAt &sale, const DoubtsBookedBy &by);

// The words that name a till's hold: the till, whether its return is under way, saved there and
// waiting to be sent, or saved with a cancellation of the approval in doubt, and the day and time
// since it holds the sale (a doubt's: when its cancellation went out).
QString HoldWords(const ReturnHold &hold);
// A hold this old (seconds) may be a till's that is gone: a till alive saves or gives up its
// return well within it. One whose time cannot be read counts as old.
inline constexpr int kHoldMayBeOrphanedSecs = 5 * 60;
// The words of how the holds end: their till's return saved on the main (a link) or given up; its
// till's next online start (which sends a return written offline and lets go a hold no kept
// record backs); a hold of a doubt, only its till's return of the rest of the sale, which asks of
// the cancellation in doubt and books it, or its start or closing once no return can book it; and,
// where one is kHoldMayBeOrphanedSecs old at now, a till set up under its number started online
// (after which every till asks before its cancellation goes, where the hold's may have gone).
QString HoldEndsWords(const QList<ReturnHold> &holds, const QDateTime &now);

}  // namespace orv::chit
