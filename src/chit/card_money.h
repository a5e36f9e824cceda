#pragma once
// Money the network moved that no chit or money row holds yet: a card charge (an approval), a
// return's refund (a cancellation of a saved sale's approval), a cash receipt issued, or a card
// or receipt request sent whose answer is not in. Each is a file of its own in the data
// folder's "KeptApprovals", written whole before anything else happens to the money and
// removed only once the money is settled (a saved chit or money row holds it, it was
// cancelled, or a request's answer moved none), so a crash loses none. What the folder refuses is kept as a row of the POS
// database's OrvCardMoney, read with the folder at the start. The screens decide what the
// money pays; this is the record and the save's stamp on it.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <cstdint>

#include "chit/read_back.h"
#include "chit/return_of.h"
#include "chit/saved_money.h"
#include "core/card_ret.h"

namespace orv::chit {

enum class CardMoneyKind {
  Approval,  // the card was charged
  Refund,    // a saved sale's approval was cancelled for a return
  Request,   // sent to the network; the answer is not in
  CashReceipt,  // a cash receipt the network issued that no money row holds
  ReceiptRequest,  // a cash receipt's issue or cancellation sent; the answer is not in
};

enum class CardMoneyState {
  Kept,           // no save holds it
  Saving,         // a save of the chit named in savingDate/savingNo was under way
  CancelUnknown,  // its cancellation was sent and no answer came
  Ended,          // a chit holds it or it was cancelled: the mark, in the one place that took
                  // it, that the record in the other is to be dropped at the next start
};

// The screen the money was taken on: it pays only there.
enum class CardPlace { Sale, Collection, Return };

struct CardMoneyRec {
  QString id;  // its file's name; set by the first write
  CardMoneyKind kind = CardMoneyKind::Approval;
  CardMoneyState state = CardMoneyState::Kept;
  CardPlace place = CardPlace::Sale;
  CardRetRec card;    // number, date, amount (a refund's negative), company, masked card
  QString wrkDate;    // the work day it was taken on, yyyymmdd
  QDateTime givenAt;  // when the network gave it (a request: when it was sent)
  QString owner;      // a collection: the partner's key; a refund: "date-no" of the chit
  // A return's refund or refund request: the till of the chit owner names (another till's sale
  // returned here); 0 where not named (one kept before it was), read as this till's.
  int16_t ownerPos = 0;
  QString cancelsNo, cancelsDate;  // a refund or a cancellation request: what it cancels
  QString cancelsMeip;             // a cancellation request: the card company of what it cancels
  bool cancelRequest = false;      // a request: a cancellation
  // A cancellation request of a saved chit's approval (a return's or a collection's refund):
  // with no answer it is a refund in doubt of its owner, not a kept approval's cancellation.
  bool refundRequest = false;
  QString savingDate;              // Saving: the chit the save was writing, and its till
  int32_t savingNo = 0;
  int16_t savingPos = -1;          // the chit's POS; -1: not named (an earlier version's)
  bool savingPosOnly = false;      // an offline save: the POS database alone holds the chit
  bool legacy = false;  // written by an earlier version: which chit holds it is unknown
  QString barcode;      // a barcode payment's whole number (the card number keeps 12 of it)
  // An approval the cashier typed (카드단순저장): no request of this till got it, so the till
  // never sends its cancellation. Kept in the file and in a row of the table (CmyByHand).
  bool byHand = false;

  // Taken for the work on the screen now (memory only, never written).
  bool ofTheScreen = false;
  // A request: CardRequestFor::recalled (memory only, never written).
  RecalledCardChit recalled;
};

// Number, date, amount and card company: two companies may give one number on one day.
bool SameCardMoney(const CardRetRec &a, const CardRetRec &b);
// Whether two approval dates name one day: a network that keeps the year in two digits and
// one that keeps it in four ("261213", "20261213"), each read by ApprovalDay (saved_money.h).
bool SameApprovalDay(const QString &a, const QString &b);

// Whether a cancellation request cancels the approval: number, date, amount and company.
bool RequestCancels(const CardMoneyRec &request, const CardRetRec &approval);
// Whether the record is a return's refund of the sale's approval (number, date, amount),
// kept under the sale's card company.
bool RefundOfSale(const CardMoneyRec &r, const CardRetRec &sale);
// The same whatever its amount: a part of the approval refunded for a return (one recorded by
// the number the terminal showed, say), which that return made again books whatever its card part.
bool RefundOfApproval(const CardMoneyRec &r, const CardRetRec &approval);
// The approval a cancellation or refund names: its number, date and card company (no amount).
CardRetRec ApprovalCancelledBy(const CardMoneyRec &r);
// Whether r is a cancellation of approval (number, date and card company, whatever its amount)
// whose answer never came: a refund request of place's screen that no save under way holds (one
// stamped Saving waits for the start that settles it). The network may have refunded it beside
// whatever else a return sends or books: the question before a part goes again, the words of the
// network's refusal and every writer of the main's hold ask this one.
bool CancellationInDoubt(const CardMoneyRec &r, const CardRetRec &approval, CardPlace place = CardPlace::Return);
// Every such record, oldest first.
QList<CardMoneyRec> CancellationsInDoubt(const CardRetRec &approval, CardPlace place = CardPlace::Return);
// What a return's cancellations in doubt of approval may have refunded (positive); zero with none.
orv::Currency MoneyInDoubt(const CardRetRec &approval);
// The same among records as read, for a caller before the start loads them (the send).
orv::Currency MoneyInDoubt(const CardRetRec &approval, const QList<CardMoneyRec> &records);
// When the first of them went out (the request's time); invalid with none.
QDateTime InDoubtSince(const CardRetRec &approval);
QDateTime InDoubtSince(const CardRetRec &approval, const QList<CardMoneyRec> &records);
// Whether two refund requests are one cancellation of one approval for one screen: a road
// that does not know the owner (a recall by approval) matches any owner.
bool SameRefundRequest(const CardMoneyRec &a, const CardMoneyRec &b);

QString CardMoneyFolder();

// Every record memory holds, in the order they were kept.
QList<CardMoneyRec> &CardMoney();
// Their ids, in that order: a walk that opens a box goes over these and finds each record
// again, as a box's event loop may change the list under a reference into it.
QStringList CardMoneyIds();
CardMoneyRec *FindCardMoney(const QString &id);
CardMoneyRec *FindCardMoney(const CardRetRec &card, CardMoneyKind kind);

// Writes the record's file (a new id when it has none) and keeps it in memory; an answer,
// a receipt or a change of state the folder refuses goes to the POS database's table (not
// inside an open transaction, whose rollback would take it). A request goes to the folder
// alone: one that cannot be written is not sent. An empty text when written; else what
// failed (the record is in memory all the same).
QString WriteCardMoney(CardMoneyRec &rec);
// Forgets the record, file, row and all; this run never reads it back. Held in both places,
// it is first marked ended in one (the file, else the row), then the other copy goes and then
// the mark, so that a run ending at any step leaves it ended. A file that cannot be removed
// is marked ended in the POS database, and the next start drops it. A row that cannot be
// reached (the table taken away, or one made anew in its place) leaves an ended file that a
// start which makes the table anew or cannot read it keeps, so that the table brought back
// makes nothing live. When
// the mark cannot be written either, what failed (logged): the places keep the record, the
// next start reads it again, and this run has forgotten it. Callers whose cashier acts on the
// record tell; the start's settles, which meet it again at the next start, and a removal
// tried again after the card form (Forget) go on.
QString RemoveCardMoney(const QString &id);
// Tests: called between the steps of a removal from both places ("marked", "one left"); true
// stops it there, the places left as a run ending at that step leaves them.
void SetRemovalHook(std::function<bool(const char *step)> hook);

// What the folder and the POS database's table hold, an id once (where both hold it, the
// later write), and what is damaged (empty, cut short, garbage, an amount that is not the
// whole text of a number or no amount the network gives, a number out of its range). An id
// ended in either place or in this run is not read. A damaged file is set aside as
// "<name>.damaged-<time>" and named by this run (its name as it was when it cannot be moved,
// then at every read); a file of a later format version stays, named, and is never paid with.
// A file that cannot be opened or read now, or a folder that cannot be listed, is not
// damaged: named ("읽을 수 없습니다") and left where it is, its id neither offered nor cleared
// from the table. A table that cannot be read, or is missing (the start makes it, so one
// missing was taken away), leaves the folder alone to read, and until a read of it succeeds
// every removal asks it by id.
struct CardMoneyRead {
  QList<CardMoneyRec> records;
  QStringList damaged;  // file names, and "POS 데이터베이스 OrvCardMoney : id" for a row
  QString tableUnread;  // why the table could not be read; empty when it was
};
CardMoneyRead ReadCardMoneyFolder();
// Memory from the folder and the table: the program's start, which makes the table when it
// is missing; an ended id is removed from both places, not loaded. The damaged records are
// returned.
QStringList LoadCardMoney();
// Why the last read (the start's or the closing's) could not read the POS database's table;
// empty when it read it.
QString CardMoneyTableUnread();
// Where a damaged record named by CardMoneyRead is, for the cashier: a file's whole path,
// or the row.
QString DamagedRecordPlace(const QString &name);

// What the opener of a card form knows of the request it will send: the screen, the owner,
// and for a cancellation the card company of the approval it cancels and whether that
// approval is a saved chit's (a refund) or a kept one.
struct CardRequestFor {
  CardPlace place = CardPlace::Sale;
  QString owner;
  int16_t ownerPos = 0;  // a return's: the till of the chit owner names (CardMoneyRec::ownerPos)
  QString cancelsMeip;
  bool refund = false;
  bool cashReceipt = false;  // a cash receipt's request (kind ReceiptRequest)
  // A return's refund: the chit its recall read, which a cancellation made before names.
  RecalledCardChit recalled;
};

// The request written before a card request goes out: an empty text when it could not be
// written, and then nothing may be sent. The answer's record takes its id (TakeCardRequest)
// or EndCardRequest removes it.
QString BeginCardRequest(bool cancel, orv::Currency amount, const QString &maskedCard,
                         const QString &cancelsNo = {}, const QString &cancelsDate = {},
                         const CardRequestFor &context = {});
// A refund request sent again takes the place of the one in doubt (SameRefundRequest): it is
// written over that record, so that its answer's record replaces the doubt in one write. The
// doubt the request in flight took the place of; null for a first request.
const CardMoneyRec *DoubtSentAgain();
// The id of the request in flight, for the record of its answer; empty without one.
QString CardRequestInFlight();
// The last request begun, in flight or ended, as it was written (an empty id without one).
const CardMoneyRec &LastCardRequest();
// The request's answer is handled: its file goes unless an answer's record took its id.
// unanswered: no answer came, and the request stays on the record, in doubt, until the
// network's answer to one sent again or the cashier settles it. A request that took the
// place of a doubt and got no record of its answer puts the doubt back.
void EndCardRequest(const QString &id, bool unanswered = false);

// The next pair commit saves a chit holding the record. Before its main commit the record,
// and every other the chit books (StampCardMoneySaving), is stamped Saving with that chit; a
// stamp that cannot be written refuses the save, and a record the chit does not hold is left
// as it was. A saved chit (its POS copy written now or by the next settlement) removes them;
// a failed save puts them back to Kept; an unknown outcome leaves them Saving for the start.
void HoldInNextSave(const QString &id);
// The records the next save holds, as they are now.
QList<CardMoneyRec> HeldInNextSave();
// The pair commit's side of it. The chit being saved: what it is known by, and the card
// money it books.
struct SavingChit {
  QString date;
  int32_t no = 0;
  int16_t posNo = 0;
  bool posOnly = false;  // offline: the one commit is the POS database's
  QString cmitNo, company;
  orv::Currency card;
  QString cmitDate;
  // A return chit: the card sale it returns (the screen that saves the return passes it);
  // empty for every other chit.
  ReturnsSale returns = {};
  // What it gives back of each line of that sale, as its save weighed them; none where the
  // sale's lines were not read.
  std::optional<LinesBack> givenLines = {};
};
// Whether the chit's card money is the record's: an approval or a refund by number, date,
// amount and company; a refund request by the approval it cancels, booked as its refund (minus
// its amount, under that approval's number). A return chit of a recalled sale books that sale's
// refund in doubt and its refund kept whatever approval it carries (the cancellation's, or one
// typed by hand): it returns that sale.
bool ChitHoldsIdentity(const CardMoneyRec &rec, const SavingChit &chit);
// Stamps what the chit holds (number, amount and company agree); the rest leaves the set.
// Every other record of the identity the chit books is stamped with it too, so that the save
// that lands ends it (a refund in doubt booked by hand, say).
// An empty text when every stamp is on disk; else what failed, and the save must not go on.
// A record PrestampCardMoneySaving wrote for this very chit gets its number alone, written in
// place and synced once: what a till holds the numbering turn for.
QString StampCardMoneySaving(const SavingChit &chit);
// Before the save's transactions and its number: what StampCardMoneySaving will stamp is
// written whole, stamped Saving with the chit's number 0 and room for the number. Until the
// number is on disk there is no main commit, so a start that finds 0 asks by the money (no chit
// of number 0 holds it) and finds it unsaved. A card's record alone (a cash receipt's start asks
// by the number), and one the POS database's table does not hold; one not written here is
// written whole by StampCardMoneySaving. Throws nothing.
void PrestampCardMoneySaving(const SavingChit &chit);
void EndCardMoneySave(bool saved, bool unknown);

// A text naming the money for boxes and the log: number, date, amount, masked card.
QString CardMoneyText(const CardMoneyRec &rec);

// Who already holds a number: a row of the card log, a kept record or a saved row. Saved, and
// when Yes what holds it in the cashier's words and whether that is another request's or
// record's money rather than the asker's own. The settles, the start's check of a receipt's
// save and the hand record all ask NumberHolder; each keeps its own boxes.
struct Holder {
  Saved saved = Saved::No;
  QString words;
  bool another = false;
  bool yes() const { return saved == Saved::Yes; }
  bool cannotTell() const { return saved == Saved::CannotTell; }
};
// One place that may hold the number. A decisive step that cannot tell ends the question (what
// follows may not answer in its place); any other leaves CannotTell unless a later one says Yes.
struct HolderStep {
  std::function<Holder()> ask;
  bool decisive = false;
};
// The steps in turn: the first Yes; else CannotTell when one could not tell; else No.
Holder NumberHolder(const QList<HolderStep> &steps);
// The kept records: the first that holds (never askerId's own record), named "words" and its
// text; own says it is the asker's money (null: every holder is another's).
HolderStep KeptHolder(const QString &askerId, std::function<bool(const CardMoneyRec &)> holds,
                      std::function<bool(const CardMoneyRec &)> own, const QString &words);
// A question of saved rows; its row in words (SavedChitText unless given), another's or not.
HolderStep RowHolder(std::function<SavedAnswer()> ask, bool another,
                     std::function<QString(const SavedRow &)> words = {});

// Memory only; the files stay (the program state's reset).
void ResetCardMoney();

}  // namespace orv::chit
