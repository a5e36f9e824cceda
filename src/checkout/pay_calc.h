#pragma once
// The payment screen's arithmetic without the screen: the amount due, the F1 discount,
// the cash and card shares of the goods lines, the coin part of the change, the small-
// amount block of the tender keys and the customer-money rule.
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "chit/tender_parts.h"
#include "core/currency.h"

namespace orv::checkout {

// The amount due of a chit total: the sale screen's rounding to tens (threshold giSetJulsa).
// A return of a recalled chit (recalled, total below zero) gives back its lines as sold, a
// bundle bag's share to the won: the total the sale screen showed is due as it stands.
Currency DueOf(Currency total, int16_t julsa, bool recalled);

// The F1 discount: Int(total × rate / 100) brought to tens, a half ten to the even one.
// nullopt for a rate outside 0..100.
std::optional<Currency> DiscountOf(Currency total, Currency rate);

// Cash and card shares of every goods line of gtPanGods by the ratio of PctCard to PctHab
// of gtPanChit (two decimals, halves to even), and the chit number on each such line.
void SplitCardShare(int32_t chtNo);

// What the coin changer pays for a change text ("1,234"): the tens and hundreds below
// 1,000 won; with pointRule (a customer on the sale and PosBnsMoneyPoint set) the hundreds
// only. nullopt when nothing is paid; a change of 0 or below pays nothing.
std::optional<int16_t> CoinPayoutAmount(const QString &change, bool pointRule);

// True when any amount lies between 1 and 9 won (either sign): the tender keys wait.
bool TenderBoxesBlock(std::span<const Currency> amounts);

// The customer-money rule shared by the boxes and the commit.
enum class CstMoneyRefusal { None, Points, Money, BadInput };
struct CstMoneyInput {
  Currency typed;      // the customer money typed
  Currency disCoin;    // the change-deduction box
  bool fromPoints = false;  // PosCstPanPrt set
  Currency usableGum, usableJum, due, unit, total;
  // A return gives back the customer money its recalled chit was paid with, the part the split
  // fixed (at most what the chit paid so less its earlier returns, weighed again at the save):
  // neither the balance nor the unit of money taken holds it.
  bool chitsPart = false;
};
CstMoneyRefusal CheckCstMoney(const CstMoneyInput &in);

// The texts of a refusal; a wrong input says what is wrong with the amount typed and how to mend it.
QString CstMoneyText(CstMoneyRefusal r, const CstMoneyInput &in);

// The tenders of one sale in the order of the payment screen's boxes.
enum TenderBox { kTndCash, kTndCard, kTndCSobi, kTndOisang, kTndJaSangPum, kTndTaSangPum,
                 kTndCustJum, kTenderBoxes };
struct TenderAmounts {
  std::array<Currency, kTenderBoxes> box;
  Currency discount;  // the F1 discount, counted as paid
};
enum class TenderFault { None, WrongSign, OverRest };
struct TenderRefusal {
  TenderFault fault = TenderFault::None;
  TenderBox box = kTndCash;
  Currency rest;  // OverRest: what was left for the box to pay
};

// Every tender carries the sale's sign (below zero only on a return), and change comes
// from cash alone: a card or credit amount above what the other tenders leave to pay is
// refused. The limit is the larger of the chit total and the rounded amount due, so a
// whole-sale fill of either passes.
TenderRefusal CheckTenderSigns(Currency total, Currency due, const TenderAmounts &a);

// The message of a refusal, naming the box by its row caption.
QString TenderRefusalText(const TenderRefusal &r, bool isReturn);
// The message of a card approval taken for more than the sale now leaves to pay (the sale
// shrank after the card was charged), naming the approval.
QString ApprovalOverRestText(const QString &cmitNo, Currency approved, Currency rest);

// The change the payment screen shows: received minus due. A return gives money back:
// what is still to give back is no change, so a return shows none until its tenders cover
// it, as the save stores.
Currency ChangeOf(Currency due, Currency received);

// A return of a recalled chit gives back each part the way the chit was paid (chit/tender_parts.h).
using ReturnPart = chit::TenderPart;
using ReturnParts = chit::TenderParts;
using chit::kPartCard, chit::kPartOisang, chit::kPartCSobi, chit::kPartCustJum, chit::kPartJaSangPum,
    chit::kPartTaSangPum, chit::kPartDiscount, chit::kPartCash;
inline constexpr int kReturnParts = chit::kTenderParts;
using chit::GivenBeforeOf;
using chit::SplitReturn;
// The box a part goes in (none for the discount).
std::optional<TenderBox> BoxOfPart(ReturnPart p);

// The cash receipt of a sale or return (the sign of total): for the cash paid or given back
// (cash, with the gift certificates the receipt always counted), at most what the other tenders
// leave of the total (rest, the total less the card, credit, staff and customer money).
Currency CashReceiptAmount(Currency total, Currency cash, Currency rest);

// The tenders a save counts before its checks, from the boxes as typed.
struct SaveTenders {
  std::array<Currency, kTenderBoxes> box;  // kTndCustJum as typed
  Currency custMoney;                      // the customer money the balance check counts
  bool filled = false;                     // the whole sale went on one kind:
  TenderBox filledBox = kTndCash;          // its box, which shows
  Currency shown;                          // this amount
};
// With every box but the customer money empty, the whole sale goes on one kind: the card
// road's amount (cardGum, less the customer money) when there is one, else the current kind
// (2..8, 100 the card; 8 puts the whole total on the customer money). A card road's amount
// other than the card box's becomes the card tender, and cash makes up the rest.
SaveTenders FillSaveTenders(Currency total, int kind, Currency cardGum,
                            const std::array<Currency, kTenderBoxes> &typed);
// The tenders, the discount and the customer money pay less than the total (by absolute
// value; a return's are negative).
bool PaidShort(Currency total, const SaveTenders &t, Currency discount, Currency custMoney);

}  // namespace orv::checkout
