#pragma once
// Reading a saved sale chit back as its own reversal, for the cancel of a recalled chit.
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "chit/sold_lines.h"
#include "chit/tender_parts.h"
#include "core/currency.h"

namespace orv::db {
class Connection;
}
struct PanGodsRec;

// The recalled chit: its date and number (set by the sale screen when it recalls a chit)
// and its card amount.
extern int16_t giOldChtYear;
extern int16_t giOldChtMonth;
extern int16_t &giOldChtMon;  // the same value under its other name
extern int16_t giOldChtDay;
extern int32_t glOldChtNo;
extern int32_t &goOldChtNo;
extern orv::Currency gcOldChtCard;

extern QString gsOldChtDate;   // yyyymmdd of the recalled chit
extern QString gsReadWrkDate;  // yyyymmdd of the work date
extern int32_t goReadGodsCnt;  // goods lines read
extern orv::Currency gcReadTotSu;  // their total quantity (positive)
// Whether the POS database holds the chit ReadPanChit read: offline, Del finds no other.
// Asked only here, when a return's box needs it: a read made offline came from there.
bool OldChtOnPos();

// The chit a recall read for a return (Del's ReadPanChit, F12 + 8888's by its number, 6000's by
// its approval): the sale that return returns, whatever its tenders, with the approval it was paid
// by, if any. The sale screen holds it while that return is on screen and hands it to the payment
// screen that saves it; no 0: none read.
struct RecalledCardChit {
  QString date;  // yyyymmdd
  int32_t no = 0;
  int16_t posNo = 0;  // the till that saved it, as its row names it
  orv::Currency card;        // its card amount
  QString cmitNo, cmitDate;  // the approval read with it
  bool receipt = false;      // it carries a cash receipt (its mark)
  // The card as the chit booked it: its return cancels that card, whichever key recalled it.
  QString cardCompany, cardCompanyName, cardNo, cardDate;
  int16_t months = 0;
  // Its total and what else paid it, as sold: its return gives back each part the way it was
  // paid. The head's (staff use, credit, discount) and the list's (gift certificates, customer
  // money).
  orv::Currency total, csobi, oisang, discount;
  orv::Currency jaSangPum, taSangPum, custMoney;
  // Whom it was sold to: its return books them, whoever is on the screen (0: none).
  orv::Currency trsKey, cstKey;
  // What every till's returns left of each of its sold lines, as the recall read it.
  QList<orv::chit::LineLeft> left;
  // The chit as sold, as the recall read it (SoldAsRecalled): its return's questions, at the
  // payment screen and at the save, ask it and read it no more. None where the recall set none.
  std::optional<orv::chit::SoldChit> sold;
};
// The chit in gtPanChit, as read (before any negation); the list's parts are not read.
RecalledCardChit RecalledPanChit();
// The list's parts of a recalled chit, from listTable of c (its row of the chit's date, number and
// till). Database errors reach the caller.
void ReadRecalledList(RecalledCardChit &chit, orv::db::Connection &c, const QString &listTable);
// The same parts of the chit of date, number and till in listTable of c, as the recall and the
// save's weighing read them; none where the table or the row is not there (tableKnown: the caller
// found the table, not asked again). Database errors reach the caller.
struct ListParts {
  orv::Currency jaSangPum, taSangPum, custMoney;
};
std::optional<ListParts> ReadListParts(orv::db::Connection &c, const QString &listTable, const QString &date,
                                       int32_t no, int16_t posNo, bool tableKnown = false);
// The chit's parts as it was sold (positive): its own card, credit, staff use, customer money,
// gift certificates and discount, and the cash they leave of its total (chit::PaidParts). A card
// part without an approval cannot go back to its card: it counts as cash. The payment screen
// splits a return by them and the save weighs it by them, read alike.
orv::chit::TenderParts PaidPartsOf(const RecalledCardChit &chit);
// The chit as sold of a recall's read: chit's head and list, and gods its lines as read (before
// any negation), from the POS copy where posCopy; as SoldIn reads them (chit/given_back.h).
orv::chit::SoldChit SoldAsRecalled(const RecalledCardChit &chit, const PanGodsRec &gods, bool posCopy);
// What a chit was paid in cash, as its recall shows it beside its card: its total less every other
// tender (chit::CashLeft; its card part with an approval or not), its list's read.
orv::Currency CashOf(const RecalledCardChit &chit);

// The sale screen takes the chit's trade partner (key, number, name; 0, 0, "0" for none).
void SetReadBackTraderSink(std::function<void(orv::Currency, orv::Currency, const QString &)> sink);

// Where a saved chit of that date (yyyymmdd) and number is read: PanChit, PanGods and PanList
// of its month on the working connection. Offline the POS database holds a chit saved online
// only as its copy (every chit this till saved has one): PanChitT, PanGodsT and PanListT there.
struct SavedChitTables {
  QString chit, gods, list;
  bool posCopy = false;  // the POS copy's tables, on goDbPos
};
SavedChitTables SavedChitTablesOf(const QString &date, int32_t no);

// Whether the POS database holds the chit's copy, so that it is found offline too.
bool PosCopyHoldsChit(const QString &date, int32_t no);

// The number the main database gave this till's chit of date (yyyymmdd) and number when its
// offline day went there under another (OrvChitSentAs, which the send writes on the POS
// database); nothing where it went under its own. Database errors reach the caller.
std::optional<int32_t> MainNoOfPosChit(const QString &date, int32_t no);
// This till's chit as the other side of that pairing names it: offline, where a chit is read by
// its slip's number, the main's (MainNoOfPosChit); online, where it is read by the main's, its
// slip's. The POS database's links of a return made offline name the slip's until their send.
std::optional<int32_t> PairedNoOfPosChit(const QString &date, int32_t no);
// The other way: the slip's number of this till's chit that the main database holds as mainNo,
// where the send gave it that number in place of its slip's. Database errors reach the caller.
std::optional<int32_t> SlipNoOfMainChit(const QString &date, int32_t mainNo);
// Whether the send moved a chit of this till onto or off the number no of date: then no names one
// chit as a slip's number and another as the main's, and a link written offline (by the slip's)
// and one written online (by the main's) name two sales by it. Database errors reach the caller.
bool SendMovedNumber(const QString &date, int32_t no);
// A chit of date and number (the main's where onMain, else its POS copy's) as the cashier knows
// it: the number on its slip, and the main's where the send gave this till's chit another (else
// 0). Another till's chit, or numbers that cannot be read (logged), by no alone.
struct SlipNumbers {
  int32_t slip = 0, main = 0;
};
SlipNumbers SlipNumbersOf(const QString &date, int32_t no, int16_t posNo, bool onMain);

// The saved chit that a number on this till's slip names on date (yyyymmdd), where the sale
// screen reads saved chits (SavedChitTablesOf): online under the number the send gave this
// till's sale of that slip, else under the number itself. Tills number their chits each on its
// own, so the chit found may be another till's. Database errors reach the caller.
struct SlipChit {
  int32_t no = 0;      // the number it is read by; 0 where there is none
  int16_t posNo = 0;   // the till that saved it
  QString time;        // its write time, hhmmss
  orv::Currency hab;
};
SlipChit ChitOfSlip(const QString &date, int32_t no);
// Online, where the send gave this till's sale of the slip no (slip, as ChitOfSlip read it) another
// number, the main database's chit under no itself: another till's sale the same number names.
// None where there is no such chit. Database errors reach the caller.
std::optional<SlipChit> OtherTillsChitUnder(const QString &date, int32_t no, const SlipChit &slip);

// Loads the chit named by the recall globals (SavedChitTablesOf) into gtPanChit,
// gtPanList, gtPanGods (lines by PcgSeqNo), gtCardRet and gtCstCode, re-dated to the work
// date with number 0 and this till's POS number, every amount negated (unit prices keep their
// sign), and returns that chit as it was read (its own till among it). A chit of more
// than 150 lines stops at 150 and says so. Database errors reach the caller.
RecalledCardChit ReadPanChit();
void ReadPanChitHead();
void ReadPanChitList();
void ReadPanChitCard();
void ReadPanChitGods();
void ReadPanChitTrader();
void ReadPanChitCustomer();
void NegatePanChit();

inline const QString kTooManyLinesText =
    QStringLiteral("전표의 상품이 150줄을 넘어 150줄까지만 읽었습니다");

// The recall globals back to their start values.
void ResetReadBackState();
