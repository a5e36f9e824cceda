#pragma once
// Recording a trade partner's payment against its receivable as a chit of kind 9 (no
// goods lines), in the working and the POS database through the pair commit.
#include <QDate>
#include <QString>
#include <cstdint>

#include "checkout/sale_commit.h"
#include "core/currency.h"

namespace orv::checkout {

// What the collection screen hands to the save.
struct CollectEntry {
  Currency cash;         // the cash box's amount
  Currency card;         // the card box's amount
  int16_t signFlag = 0;  // what the card form left for the list row's PclSss2
  QString partnerName;   // as the screen shows it, for the event row
  bool fromCashBox = false;  // only the cash box's Enter writes the event row
  QString keptId;  // the kept card approval (kept_collect.h) the chit holds, when it holds one
};

enum class CollectResult {
  Saved,   // the chit is saved; the records, customer and card result are cleared
  Failed,  // nothing saved; the cashier was told in words; records, customer and card result as before
};

// The whole save. A partner that IsCollectPartner refuses, or whose row the save's own transaction
// does not find on the main database (deleted since the screen opened), is said in a box, and
// nothing is written on either database. A failure's one box says in words what failed and, with an approval in
// gtCardRet, that the card was charged, its number and amount and how to book it; the error
// itself goes to the day's log. The caller disables and re-enables its boxes, closes its screen on
// Saved and clears the sale screen's grid and customer labels then.
CollectResult SaveCollectChit(const CollectEntry &entry);

// What kept a collection from being saved, in words.
QString CollectFailureText(SaveFault fault);

// A collection is a trade partner's receivable paid: the partner (key and number) must be one
// picked, never the walk-in 88000 the sale screen has when it has none.
bool IsCollectPartner(Currency partnerKey, Currency partnerNo);
// Why a collection was refused for the sale screen's partner (gcTcdKey, gcTcdNo), in words.
QString CollectWithoutPartnerText();
// Why a collection was refused when the sale screen's partner (gcTcdNo, gsTcdName) is no longer
// in the main database's partners, in words.
QString CollectPartnerGoneText();

// The header and list row of the collection in gtPanChit and gtPanList.
void SetCollectChitHeader(const CollectEntry &entry);
void SetCollectChitList(const CollectEntry &entry);

// The shop's point options as the collection reads them.
struct CollectPointOptions {
  int32_t cashBase = 0;   // PosCstJumsu
  int32_t cardBase = 0;   // PosCstJumsu2
  int32_t perUnit = 0;    // PosCstJumsuPoint (0 counts as 1)
  int32_t cstCard = 0;    // PosCstCard
  int32_t bnsOisangNot = 0;  // PosBnsOisangNot
  int16_t cstIrt = 0;     // giOrvSetCstIrt
  QDate today;
};
CollectPointOptions ReadCollectPointOptions();

// Whether the collection counts for the customer at all, and the points it gives.
struct CollectPoints {
  bool counts = false;
  Currency points;
};
CollectPoints CollectPointsOf(Currency cash, Currency card, const CollectPointOptions &o);

// Books the collection on gtCstCode (visits, totals, points) and fills PclGum01 to 04.
void CalcCollectPoints(const CollectPointOptions &o);
void CalcCollectPoints();

// One event row: number, kind and three texts, on the working connection.
void WriteCollectPosLog(int32_t number, int16_t kind, const QString &text1,
                        const QString &text2, const QString &text3);

}  // namespace orv::checkout
