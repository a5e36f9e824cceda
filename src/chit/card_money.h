#pragma once
// Card money that no chit holds yet: a charge the network gave (an approval), a return's
// refund the network made (a cancellation of a saved sale's approval), or a request sent
// whose answer is not in. Each is a file of its own in the data folder's "KeptApprovals",
// written whole before anything else happens to the money and removed only once a saved
// chit holds it, so a crash loses none. The screens decide what the money pays; this is
// the record and the save's stamp on it.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "core/card_ret.h"

namespace orv::chit {

enum class CardMoneyKind {
  Approval,  // the card was charged
  Refund,    // a saved sale's approval was cancelled for a return
  Request,   // sent to the network; the answer is not in
  CashReceipt,  // a cash receipt the network issued that no money row holds
};

enum class CardMoneyState {
  Kept,           // no save holds it
  Saving,         // a save of the chit named in savingDate/savingNo was under way
  CancelUnknown,  // its cancellation was sent and no answer came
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
  QString cancelsNo, cancelsDate;  // a refund or a cancellation request: what it cancels
  bool cancelRequest = false;      // a request: a cancellation
  QString savingDate;              // Saving: the chit the save was writing
  int32_t savingNo = 0;
  bool legacy = false;  // written by an earlier version: which chit holds it is unknown
  QString barcode;      // a barcode payment's whole number (the card number keeps 12 of it)

  // Taken for the work on the screen now (memory only, never written).
  bool ofTheScreen = false;
};

// Number, date, amount and card company: two companies may give one number on one day.
bool SameCardMoney(const CardRetRec &a, const CardRetRec &b);

QString CardMoneyFolder();

// Every record memory holds, in the order they were kept.
QList<CardMoneyRec> &CardMoney();
CardMoneyRec *FindCardMoney(const QString &id);
CardMoneyRec *FindCardMoney(const CardRetRec &card, CardMoneyKind kind);

// Writes the record's file (a new id when it has none) and keeps it in memory. An empty
// text when written; else what failed (the record is in memory all the same).
QString WriteCardMoney(CardMoneyRec &rec);
// Forgets the record, file and all.
void RemoveCardMoney(const QString &id);

// What the folder holds, and the files that could not be read (empty, cut short, garbage).
struct CardMoneyRead {
  QList<CardMoneyRec> records;
  QStringList damaged;  // file names
};
CardMoneyRead ReadCardMoneyFolder();
// Memory from the folder: the program's start. The damaged files are returned.
QStringList LoadCardMoney();

// The request written before a card request goes out: an empty text when it could not be
// written, and then nothing may be sent. The answer's record takes its id (TakeCardRequest)
// or EndCardRequest removes it.
QString BeginCardRequest(bool cancel, orv::Currency amount, const QString &maskedCard,
                         const QString &cancelsNo = {}, const QString &cancelsDate = {});
// The id of the request in flight, for the record of its answer; empty without one.
QString CardRequestInFlight();
// The request's answer is handled: its file goes unless an answer's record took its id.
void EndCardRequest(const QString &id);

// The next pair commit saves a chit holding the record: before its main commit the record is
// stamped Saving with that chit (a stamp that cannot be written is logged); once both
// halves are saved it is removed; a failed save puts it back to Kept; an unknown outcome
// leaves it Saving, for the next start to settle.
void HoldInNextSave(const QString &id);
// The pair commit's side of it.
QString StampCardMoneySaving(const QString &chitDate, int32_t chitNo, const QString &cmitNo);
void EndCardMoneySave(bool saved, bool unknown);

// A text naming the money for boxes and the log: number, date, amount, masked card.
QString CardMoneyText(const CardMoneyRec &rec);

// Memory only; the files stay (the program state's reset).
void ResetCardMoney();

}  // namespace orv::chit
