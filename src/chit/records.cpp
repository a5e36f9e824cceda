/*
 * Holds the program's current chit, goods and customer records as globals and fills, clears or
 * resets them from database rows. For each record type a constant table pairs column names with
 * member pointers; Fields hands that table out, and the readers and clears reach it through
 * readAll and clearAll. The records are shared state: a read writes over what was there before.
 * Customer lookups first ask CstConnection which database and table hold the customers, then query
 * there. The customer update text is built from whatever gtCstCode holds at the call, so the
 * customer must have been read and the totals brought up to date beforehand.
 */
#include "chit/records.h"

#include "core/globals.h"
#include "core/options.h"
#include "core/values.h"

// These stand outside orv::chit because the header declares them extern at global scope. The
// member defaults leave them empty at program start. The T and P instances are separate objects,
// so filling or clearing one leaves its namesakes alone. A new instance also needs a line in
// ResetChitRecords, or it keeps its content through a reset.
PanChitRec gtPanChit;
PanChitRec gtPanChitT;
PanChitRec gtPanChitP;
PanGodsRec gtPanGods;
PanGodsRec gtPanGodsT;
PanGodsRec gtPanGodsP;
PanListRec gtPanList;
PanListRec gtPanListT;
PanCardRec gtPanCard;
PanCardRec gtPanCardT;
DlvChitRec gtDlvChit;
CardLogRec gtCardLog;
GdsCodeRec gtGdsCode;
CstCodeRec gtCstCode;

namespace orv::chit {

namespace {
// The order of the entries is the order in which Placeholders counts its marks and BindFields
// binds its values, so a column list of an insert has to follow it too. The type of the member
// picks the conversion through the variant in FieldOf. A member added to the struct but left out
// here is neither read, cleared nor bound.
constexpr FieldOf<PanChitRec> kPanChitRec[] = {
    {"PctYear", &PanChitRec::PctYear},
    {"PctMon", &PanChitRec::PctMon},
    {"PctDay", &PanChitRec::PctDay},
    {"PctDate", &PanChitRec::PctDate},
    {"PctChtNo", &PanChitRec::PctChtNo},
    {"PctPosNo", &PanChitRec::PctPosNo},
    {"PctPsnKey", &PanChitRec::PctPsnKey},
    {"PctTrsKey", &PanChitRec::PctTrsKey},
    {"PctHab", &PanChitRec::PctHab},
    {"PctTax", &PanChitRec::PctTax},
    {"PctGum", &PanChitRec::PctGum},
    {"PctBuga", &PanChitRec::PctBuga},
    {"PctNtx", &PanChitRec::PctNtx},
    {"PctRGum", &PanChitRec::PctRGum},
    {"PctCGum", &PanChitRec::PctCGum},
    {"PctMoney", &PanChitRec::PctMoney},
    {"PctDc", &PanChitRec::PctDc},
    {"PctCard", &PanChitRec::PctCard},
    {"PctOisang", &PanChitRec::PctOisang},
    {"PctCSobi", &PanChitRec::PctCSobi},
    {"PctCDKey", &PanChitRec::PctCDKey},
    {"PctCstKey", &PanChitRec::PctCstKey},
    {"PctCDComNo", &PanChitRec::PctCDComNo},
    {"PctCDComName", &PanChitRec::PctCDComName},
    {"PctGaSel", &PanChitRec::PctGaSel},
    {"PctHalSel", &PanChitRec::PctHalSel},
    {"PctCardNo", &PanChitRec::PctCardNo},
    {"PctCardDate", &PanChitRec::PctCardDate},
    {"PctCDGubun", &PanChitRec::PctCDGubun},
    {"PctGaMyNo", &PanChitRec::PctGaMyNo},
    {"PctCmitNo", &PanChitRec::PctCmitNo},
    {"PctCmitDate", &PanChitRec::PctCmitDate},
    {"PctWrtdate", &PanChitRec::PctWrtdate},
    {"PctWrttime", &PanChitRec::PctWrttime},
    {"PctChk", &PanChitRec::PctChk},
    {"PctJunsong", &PanChitRec::PctJunsong},
    {"PctSss1", &PanChitRec::PctSss1},
    {"PctSss2", &PanChitRec::PctSss2},
    {"PctSss3", &PanChitRec::PctSss3},
    {"PctSss4", &PanChitRec::PctSss4},
    {"PctSss5", &PanChitRec::PctSss5},
};
}  // namespace
// The table above sits in an unnamed namespace, which is closed again first because a
// specialization must be written in the namespace of its template.
template <>
std::span<const FieldOf<PanChitRec>> Fields<PanChitRec>() {
  // The span only points at the table. That is sound for the whole run, since a constexpr array at
  // namespace scope has static storage.
  return kPanChitRec;
}

namespace {
// The list describes one line, not the whole PanGodsRec. PanGodsLine::soldLine is left out on
// purpose of being memory only: reads do not set it, inserts do not bind it, and clearLines has to
// zero it separately.
constexpr FieldOf<PanGodsLine> kPanGodsLine[] = {
    {"PcgYear", &PanGodsLine::PcgYear},
    {"PcgMon", &PanGodsLine::PcgMon},
    {"PcgDay", &PanGodsLine::PcgDay},
    {"PcgDate", &PanGodsLine::PcgDate},
    {"PcgChtNo", &PanGodsLine::PcgChtNo},
    {"PcgSeqNo", &PanGodsLine::PcgSeqNo},
    {"PcgGdsKey", &PanGodsLine::PcgGdsKey},
    {"PcgSu", &PanGodsLine::PcgSu},
    {"PcgMoneySu", &PanGodsLine::PcgMoneySu},
    {"PcgCardSu", &PanGodsLine::PcgCardSu},
    {"PcgDanga", &PanGodsLine::PcgDanga},
    {"PcgGum", &PanGodsLine::PcgGum},
    {"PcgMoneyGum", &PanGodsLine::PcgMoneyGum},
    {"PcgCardGum", &PanGodsLine::PcgCardGum},
    {"PcgDc", &PanGodsLine::PcgDc},
    {"PcgTax", &PanGodsLine::PcgTax},
    {"PcgGDanga", &PanGodsLine::PcgGDanga},
    {"PcgGDanga2", &PanGodsLine::PcgGDanga2},
    {"PcgGMech", &PanGodsLine::PcgGMech},
    {"PcgGMech2", &PanGodsLine::PcgGMech2},
    {"PcgChk", &PanGodsLine::PcgChk},
    {"PcgJunsong", &PanGodsLine::PcgJunsong},
    {"PcgSss1", &PanGodsLine::PcgSss1},
    {"PcgSss2", &PanGodsLine::PcgSss2},
    {"PcgSss3", &PanGodsLine::PcgSss3},
    {"PcgSss4", &PanGodsLine::PcgSss4},
    {"PcgSss5", &PanGodsLine::PcgSss5},
};
}  // namespace
template <>
std::span<const FieldOf<PanGodsLine>> Fields<PanGodsLine>() {
  return kPanGodsLine;
}

namespace {
// The number fields differ in width, and the width decides what a read accepts: 40000 fits the
// 32-bit PclSss1 but not the 16-bit PclSss2, where the same value makes the read throw.
constexpr FieldOf<PanListRec> kPanListRec[] = {
    {"PclYear", &PanListRec::PclYear},
    {"PclMon", &PanListRec::PclMon},
    {"PclDay", &PanListRec::PclDay},
    {"PclDate", &PanListRec::PclDate},
    {"PclChtNo", &PanListRec::PclChtNo},
    {"PclPosNo", &PanListRec::PclPosNo},
    {"PclPsnKey", &PanListRec::PclPsnKey},
    {"PclSel", &PanListRec::PclSel},
    {"PclJaSangPum", &PanListRec::PclJaSangPum},
    {"PclTaSangPum", &PanListRec::PclTaSangPum},
    {"PclGum01", &PanListRec::PclGum01},
    {"PclGum02", &PanListRec::PclGum02},
    {"PclGum03", &PanListRec::PclGum03},
    {"PclGum04", &PanListRec::PclGum04},
    {"PclGum05", &PanListRec::PclGum05},
    {"PclGum06", &PanListRec::PclGum06},
    {"PclGum07", &PanListRec::PclGum07},
    {"PclGum08", &PanListRec::PclGum08},
    {"PclGum09", &PanListRec::PclGum09},
    {"PclGum10", &PanListRec::PclGum10},
    {"PclSss1", &PanListRec::PclSss1},
    {"PclSss2", &PanListRec::PclSss2},
    {"PclSss3", &PanListRec::PclSss3},
    {"PclSss4", &PanListRec::PclSss4},
    {"PclSss5", &PanListRec::PclSss5},
};
}  // namespace
template <>
std::span<const FieldOf<PanListRec>> Fields<PanListRec>() {
  return kPanListRec;
}

namespace {
// One entry set serves each slot in turn; the slot's place in PanCardRec comes from the caller and
// is not derived from PcdSeqNo.
constexpr FieldOf<PanCardSlot> kPanCardSlot[] = {
    {"PcdYear", &PanCardSlot::PcdYear},
    {"PcdMon", &PanCardSlot::PcdMon},
    {"PcdDay", &PanCardSlot::PcdDay},
    {"PcdDate", &PanCardSlot::PcdDate},
    {"PcdChtNo", &PanCardSlot::PcdChtNo},
    {"PcdPosNo", &PanCardSlot::PcdPosNo},
    {"PcdSeqNo", &PanCardSlot::PcdSeqNo},
    {"PcdCardNo", &PanCardSlot::PcdCardNo},
    {"PcdHalbu", &PanCardSlot::PcdHalbu},
    {"PcdGubun", &PanCardSlot::PcdGubun},
    {"PcdHabGum", &PanCardSlot::PcdHabGum},
    {"PcdCardGum", &PanCardSlot::PcdCardGum},
    {"PcdMoney", &PanCardSlot::PcdMoney},
    {"PcdCmitNo", &PanCardSlot::PcdCmitNo},
    {"PcdCmitDate", &PanCardSlot::PcdCmitDate},
    {"PcdCDComNo", &PanCardSlot::PcdCDComNo},
    {"PcdCDComName", &PanCardSlot::PcdCDComName},
    {"PcdGaMyNo", &PanCardSlot::PcdGaMyNo},
    {"PcdDanNo", &PanCardSlot::PcdDanNo},
    {"PcdWrtDate", &PanCardSlot::PcdWrtDate},
    {"PcdWrtTime", &PanCardSlot::PcdWrtTime},
    {"PcdSss1", &PanCardSlot::PcdSss1},
    {"PcdSss2", &PanCardSlot::PcdSss2},
    {"PcdSss3", &PanCardSlot::PcdSss3},
    {"PcdSss4", &PanCardSlot::PcdSss4},
    {"PcdSss5", &PanCardSlot::PcdSss5},
};
}  // namespace
template <>
std::span<const FieldOf<PanCardSlot>> Fields<PanCardSlot>() {
  return kPanCardSlot;
}

namespace {
// DlvPosNo is 32 bits wide here, while the till number in the header, settlement, card and log
// records has 16. Copying it from this record into one of those narrows the value.
constexpr FieldOf<DlvChitRec> kDlvChitRec[] = {
    {"DlvYear", &DlvChitRec::DlvYear},
    {"DlvMon", &DlvChitRec::DlvMon},
    {"DlvDay", &DlvChitRec::DlvDay},
    {"DlvDate", &DlvChitRec::DlvDate},
    {"DlvNo", &DlvChitRec::DlvNo},
    {"DlvChtNo", &DlvChitRec::DlvChtNo},
    {"DlvPosNo", &DlvChitRec::DlvPosNo},
    {"DlvPsnKey", &DlvChitRec::DlvPsnKey},
    {"DlvBdlKey", &DlvChitRec::DlvBdlKey},
    {"DlvCstKey", &DlvChitRec::DlvCstKey},
    {"DlvHab", &DlvChitRec::DlvHab},
    {"DlvMoney", &DlvChitRec::DlvMoney},
    {"DlvCard", &DlvChitRec::DlvCard},
    {"DlvTax", &DlvChitRec::DlvTax},
    {"DlvGum", &DlvChitRec::DlvGum},
    {"DlvBuga", &DlvChitRec::DlvBuga},
    {"DlvNtx", &DlvChitRec::DlvNtx},
    {"DlvZtax", &DlvChitRec::DlvZtax},
    {"DlvName", &DlvChitRec::DlvName},
    {"DlvTele", &DlvChitRec::DlvTele},
    {"DlvPost", &DlvChitRec::DlvPost},
    {"DlvJuso", &DlvChitRec::DlvJuso},
    {"DlvWrtDate", &DlvChitRec::DlvWrtDate},
    {"DlvWrtTime", &DlvChitRec::DlvWrtTime},
    {"DlvJunsong", &DlvChitRec::DlvJunsong},
    {"DlvSss1", &DlvChitRec::DlvSss1},
    {"DlvSss2", &DlvChitRec::DlvSss2},
    {"DlvSss3", &DlvChitRec::DlvSss3},
    {"DlvSss4", &DlvChitRec::DlvSss4},
    {"DlvSss5", &DlvChitRec::DlvSss5},
    {"DlvSss6", &DlvChitRec::DlvSss6},
    {"DlvSss7", &DlvChitRec::DlvSss7},
    {"DlvSss8", &DlvChitRec::DlvSss8},
    {"DlvSss9", &DlvChitRec::DlvSss9},
    {"DlvSss10", &DlvChitRec::DlvSss10},
};
}  // namespace
template <>
std::span<const FieldOf<DlvChitRec>> Fields<DlvChitRec>() {
  return kDlvChitRec;
}

namespace {
// This record has a clear but no reader among the functions below, so here the list serves
// ClearCardLogRecord and the header's templates that work on a field list.
constexpr FieldOf<CardLogRec> kCardLogRec[] = {
    {"ClgDate", &CardLogRec::ClgDate},
    {"ClgTime", &CardLogRec::ClgTime},
    {"ClgPosNo", &CardLogRec::ClgPosNo},
    {"ClgPsnKey", &CardLogRec::ClgPsnKey},
    {"ClgChtNo", &CardLogRec::ClgChtNo},
    {"ClgData", &CardLogRec::ClgData},
    {"ClgGbn", &CardLogRec::ClgGbn},
    {"ClgDanID", &CardLogRec::ClgDanID},
    {"ClgVanGbn", &CardLogRec::ClgVanGbn},
    {"ClgSss1", &CardLogRec::ClgSss1},
    {"ClgSss2", &CardLogRec::ClgSss2},
    {"ClgSss3", &CardLogRec::ClgSss3},
    {"ClgSss4", &CardLogRec::ClgSss4},
    {"ClgSss5", &CardLogRec::ClgSss5},
};
}  // namespace
template <>
std::span<const FieldOf<CardLogRec>> Fields<CardLogRec>() {
  return kCardLogRec;
}

namespace {
// A query whose row goes to ReadGdsRecord must return each column named here, because a missing
// one throws. Columns of GdsCode that are not listed are ignored.
constexpr FieldOf<GdsCodeRec> kGdsCodeRec[] = {
    {"GcdKey", &GdsCodeRec::GcdKey},
    {"GcdNo", &GdsCodeRec::GcdNo},
    {"GcdName", &GdsCodeRec::GcdName},
    {"GcdKyg", &GdsCodeRec::GcdKyg},
    {"GcdBarcode", &GdsCodeRec::GcdBarcode},
    {"GcdMeip", &GdsCodeRec::GcdMeip},
    {"GcdDanga", &GdsCodeRec::GcdDanga},
    {"GcdMeip2", &GdsCodeRec::GcdMeip2},
    {"GcdDanga2", &GdsCodeRec::GcdDanga2},
    {"GcdMeip3", &GdsCodeRec::GcdMeip3},
    {"GcdDanga3", &GdsCodeRec::GcdDanga3},
    {"GcdTax", &GdsCodeRec::GcdTax},
    {"GcdMech", &GdsCodeRec::GcdMech},
    {"GcdMech2", &GdsCodeRec::GcdMech2},
    {"GcdMech3", &GdsCodeRec::GcdMech3},
    {"GcdSpmech", &GdsCodeRec::GcdSpmech},
    {"GcdSpmech2", &GdsCodeRec::GcdSpmech2},
    {"GcdSpmech3", &GdsCodeRec::GcdSpmech3},
    {"GcdSel1", &GdsCodeRec::GcdSel1},
    {"GcdSel2", &GdsCodeRec::GcdSel2},
    {"GcdSel3", &GdsCodeRec::GcdSel3},
    {"GcdCmsSu", &GdsCodeRec::GcdCmsSu},
    {"GcdMeipKey", &GdsCodeRec::GcdMeipKey},
    {"GcdBmn1Key", &GdsCodeRec::GcdBmn1Key},
    {"GcdBmn2Key", &GdsCodeRec::GcdBmn2Key},
    {"GcdBmn3Key", &GdsCodeRec::GcdBmn3Key},
    {"GcdStdate", &GdsCodeRec::GcdStdate},
    {"GcdEddate", &GdsCodeRec::GcdEddate},
    {"GcdSaleSel", &GdsCodeRec::GcdSaleSel},
    {"GcdStdtsale", &GdsCodeRec::GcdStdtsale},
    {"GcdSttmsale", &GdsCodeRec::GcdSttmsale},
    {"GcdEddtsale", &GdsCodeRec::GcdEddtsale},
    {"GcdEdtmsale", &GdsCodeRec::GcdEdtmsale},
    {"GcdSaleGbn1", &GdsCodeRec::GcdSaleGbn1},
    {"GcdSaleGbn2", &GdsCodeRec::GcdSaleGbn2},
    {"GcdSttmsale1", &GdsCodeRec::GcdSttmsale1},
    {"GcdEdtmsale1", &GdsCodeRec::GcdEdtmsale1},
    {"GcdSaleGbn11", &GdsCodeRec::GcdSaleGbn11},
    {"GcdSaleGbn12", &GdsCodeRec::GcdSaleGbn12},
    {"GcdSttmsale2", &GdsCodeRec::GcdSttmsale2},
    {"GcdEdtmsale2", &GdsCodeRec::GcdEdtmsale2},
    {"GcdSaleGbn21", &GdsCodeRec::GcdSaleGbn21},
    {"GcdSaleGbn22", &GdsCodeRec::GcdSaleGbn22},
    {"GcdSttmsale3", &GdsCodeRec::GcdSttmsale3},
    {"GcdEdtmsale3", &GdsCodeRec::GcdEdtmsale3},
    {"GcdSaleGbn31", &GdsCodeRec::GcdSaleGbn31},
    {"GcdSaleGbn32", &GdsCodeRec::GcdSaleGbn32},
    {"GcdSalega", &GdsCodeRec::GcdSalega},
    {"GcdGongBng", &GdsCodeRec::GcdGongBng},
    {"GcdPSel1", &GdsCodeRec::GcdPSel1},
    {"GcdPSel2", &GdsCodeRec::GcdPSel2},
    {"GcdPSel3", &GdsCodeRec::GcdPSel3},
    {"GcdPSel4", &GdsCodeRec::GcdPSel4},
    {"GcdSss1", &GdsCodeRec::GcdSss1},
    {"GcdSss2", &GdsCodeRec::GcdSss2},
    {"GcdSss3", &GdsCodeRec::GcdSss3},
    {"GcdSss4", &GdsCodeRec::GcdSss4},
    {"GcdSss5", &GdsCodeRec::GcdSss5},
};
}  // namespace
template <>
std::span<const FieldOf<GdsCodeRec>> Fields<GdsCodeRec>() {
  return kGdsCodeRec;
}

namespace {
// The same list reads customers from CstCode and from CstCodeTs, so a column added here must exist
// in both tables on each database CstConnection can choose. Otherwise the read throws in the mode
// whose table lacks it.
constexpr FieldOf<CstCodeRec> kCstCodeRec[] = {
    {"CcdKey", &CstCodeRec::CcdKey},
    {"CcdNo", &CstCodeRec::CcdNo},
    {"CcdName", &CstCodeRec::CcdName},
    {"CcdSex", &CstCodeRec::CcdSex},
    {"CcdDegree", &CstCodeRec::CcdDegree},
    {"CcdBarcode", &CstCodeRec::CcdBarcode},
    {"CcdBarcdchk", &CstCodeRec::CcdBarcdchk},
    {"CcdJumin", &CstCodeRec::CcdJumin},
    {"CcdJuminchk", &CstCodeRec::CcdJuminchk},
    {"CcdBirth", &CstCodeRec::CcdBirth},
    {"CcdBirthsel", &CstCodeRec::CcdBirthsel},
    {"CcdPost", &CstCodeRec::CcdPost},
    {"CcdJuso", &CstCodeRec::CcdJuso},
    {"CcdTel", &CstCodeRec::CcdTel},
    {"CcdHp", &CstCodeRec::CcdHp},
    {"CcdEMail", &CstCodeRec::CcdEMail},
    {"CcdSaupno", &CstCodeRec::CcdSaupno},
    {"CcdSaupchk", &CstCodeRec::CcdSaupchk},
    {"CcdUpte", &CstCodeRec::CcdUpte},
    {"CcdJongmok", &CstCodeRec::CcdJongmok},
    {"CcdBank", &CstCodeRec::CcdBank},
    {"CcdBankno", &CstCodeRec::CcdBankno},
    {"CcdBankpsn", &CstCodeRec::CcdBankpsn},
    {"CcdBruKey", &CstCodeRec::CcdBruKey},
    {"CcdBruName", &CstCodeRec::CcdBruName},
    {"CcdLpdate", &CstCodeRec::CcdLpdate},
    {"CcdTcnt", &CstCodeRec::CcdTcnt},
    {"CcdTzerdo", &CstCodeRec::CcdTzerdo},
    {"CcdTjumsu", &CstCodeRec::CcdTjumsu},
    {"CcdCnt", &CstCodeRec::CcdCnt},
    {"CcdZerdo", &CstCodeRec::CcdZerdo},
    {"CcdJumsu", &CstCodeRec::CcdJumsu},
    {"CcdIndate", &CstCodeRec::CcdIndate},
    {"CcdUpdate", &CstCodeRec::CcdUpdate},
    {"CcdTrsKey", &CstCodeRec::CcdTrsKey},
    {"CcdBigo", &CstCodeRec::CcdBigo},
    {"CcdSss1", &CstCodeRec::CcdSss1},
    {"CcdSss2", &CstCodeRec::CcdSss2},
    {"CcdSss3", &CstCodeRec::CcdSss3},
    {"CcdSss4", &CstCodeRec::CcdSss4},
    {"CcdSss5", &CstCodeRec::CcdSss5},
};
}  // namespace
template <>
std::span<const FieldOf<CstCodeRec>> Fields<CstCodeRec>() {
  return kCstCodeRec;
}
namespace {

// std::array does not check the index given to its operator[], so the row readers call this before
// they touch an element. The bound last is itself allowed, as the arrays hold one element more
// than their maximum.
void checkIndex(int index, int last) {
  if (index < 0 || index > last)
    throw orv::db::DbError(9, QStringLiteral("첨자가 범위를 벗어났습니다: ") + QString::number(index));
}

}  // namespace

// Assigns whole fresh records instead of walking the field lists. It therefore also resets what
// the clears leave alone: element 0 of the goods records and its soldLine.
void ResetChitRecords() {
  gtPanChit = {};
  gtPanChitT = {};
  gtPanChitP = {};
  gtPanGods = {};
  gtPanGodsT = {};
  gtPanGodsP = {};
  gtPanList = {};
  gtPanListT = {};
  gtPanCard = {};
  gtPanCardT = {};
  gtDlvChit = {};
  gtCardLog = {};
  gtGdsCode = {};
  gtCstCode = {};
}

}  // namespace orv::chit

namespace {
// The list is chosen by the type of the record, so a row cannot be read through another type's
// columns. A record type without a Fields specialization compiles here but fails at link time,
// since the general template has no body.
template <class R>
void readAll(const orv::db::Recordset &rs, R &rec) {
  orv::chit::ReadFields<R>(rs, rec, orv::chit::Fields<R>());
}
// Touches listed members only; a member outside the list, such as soldLine, keeps its value.
template <class R>
void clearAll(R &rec) {
  orv::chit::ClearFields<R>(rec, orv::chit::Fields<R>());
}
}  // namespace

void ReadPanChitRecord(const orv::db::Recordset &rs) { readAll(rs, gtPanChit); }
// Reads into the T header alone, so a second chit's header can be held beside the one in
// gtPanChit.
void ReadPanChitTRecord(const orv::db::Recordset &rs) { readAll(rs, gtPanChitT); }
void ReadPanGodsRecord(const orv::db::Recordset &rs, int line) {
  // Checked before the read, so a bad line throws with the records unchanged. The function is
  // found through orv::chit although it sits in an unnamed namespace there, since such names are
  // visible in the enclosing one.
  orv::chit::checkIndex(line, kMaxChitLines);
  readAll(rs, gtPanGods[line]);
}
void ReadPanListRecord(const orv::db::Recordset &rs) { readAll(rs, gtPanList); }
// Slots count from 0, unlike goods lines, and slot 5 is the last one accepted.
void ReadPanCardRecord(const orv::db::Recordset &rs, int slot) {
  orv::chit::checkIndex(slot, kMaxCardSlots);
  readAll(rs, gtPanCard[slot]);
}
void ReadDlvChitRecord(const orv::db::Recordset &rs) { readAll(rs, gtDlvChit); }

void ReadGdsRecord(const orv::db::Recordset &rs) {
  readAll(rs, gtGdsCode);
  // Must follow the read, which would otherwise put the column's value back. A row with GcdSss5 at
  // 50 ends as 50 when the option is 1 and as 0 for any other setting. The option is asked for at
  // each read.
  if (GetRegInt(QStringLiteral("PosGdsBnsPoint")) != 1) gtGdsCode.GcdSss5 = 0;
}
void ReadCstRecord(const orv::db::Recordset &rs) { readAll(rs, gtCstCode); }

// The one place that turns giCstTsMode into a database and a table name; both lookups below go
// through it, so they agree on where a customer lives. The pointer refers to a global connection
// and must not be deleted.
orv::db::Connection *CstConnection(QString *table) {
  // Set before the connection is chosen, so the name is filled in even when the result is null.
  if (table) *table = giCstTsMode == 1 ? QStringLiteral("CstCodeTs") : QStringLiteral("CstCode");
  if (giCstTsMode == 1) return &goDbPos;
  // Only this mode asks whether the connection is open; the other two return theirs as it is.
  if (giCstTsMode == 2) return goDbTs.IsOpen() ? &goDbTs : nullptr;
  // A mode other than 0, 1 or 2 also gives null, which the callers treat like a source that is not
  // open.
  return giCstTsMode == 0 ? &goDbMain : nullptr;
}

// On false gtCstCode still holds the customer read earlier, so a caller that wants no customer
// then has to clear it. A failing query throws instead of returning false.
bool ReadCstRecordByKey(orv::Currency key) {
  QString table;
  orv::db::Connection *conn = CstConnection(&table);
  // Key 0 means no customer and is turned away before any statement is prepared, so a row stored
  // under 0 would not be picked up.
  if (key.IsZero() || !conn) return false;
  // A ? mark can stand for a value but not for a table name, so the name is joined into the text.
  // It is one of the two constants set by CstConnection, while the key is bound.
  orv::db::Statement st = conn->Prepare("Select * From " + table + " Where CcdKey=?");
  st.Bind(0, BindCur(key));
  const orv::db::Recordset rs = st.Query();
  if (rs.RecordCount() == 0) return false;
  ReadCstRecord(rs);
  return true;
}

// Asks without touching gtCstCode, so the customer of the sale in progress stays in place.
bool CstCodeThere(orv::Currency key, QString *named) {
  // Written first so that each way out, an exception included, leaves a usable name. Only a row
  // that is found replaces it.
  if (named) *named = QStringLiteral("고객키 ") + key.ToPlainText();
  QString table;
  orv::db::Connection *conn = CstConnection(&table);
  // The opposite answer to ReadCstRecordByKey for the same cases: with key 0 or no connection
  // nothing was asked, and true keeps the caller from taking the customer for deleted. False thus
  // means that the query ran and found no row.
  if (key.IsZero() || !conn) return true;
  // Fetches just the two columns the name needs, so this check does not depend on the full
  // customer field list.
  orv::db::Statement st = conn->Prepare("Select CcdName, CcdNo From " + table + " Where CcdKey=?");
  st.Bind(0, BindCur(key));
  const orv::db::Recordset rs = st.Query();
  if (rs.RecordCount() == 0) return false;
  if (named)
    *named = NzStr(rs.Field("CcdName")).trimmed() + "(" + NzCur(rs.Field("CcdNo")).ToPlainText() + ")";
  return true;
}

void ClearPanChitRecord() { clearAll(gtPanChit); }
void ClearPanChitTRecord() { clearAll(gtPanChitT); }
void ClearPanChitPRecord() { clearAll(gtPanChitP); }

namespace {
void clearLines(PanGodsRec &rec) {
  for (int n = 1; n <= kMaxChitLines; ++n) {
    clearAll(rec[n]);
    // clearAll cannot reach this member, as it has no column. Without this line, a goods line used
    // again would still point at the sold line of an earlier return.
    rec[n].soldLine = 0;
  }
}
// Starts at 0, since slot 0 is an ordinary card slot, unlike element 0 of the goods lines.
void clearSlots(PanCardRec &rec) {
  for (int n = 0; n <= kMaxCardSlots; ++n) clearAll(rec[n]);
}
}  // namespace

void ClearPanGodsRecords() { clearLines(gtPanGods); }
void ClearPanGodsTRecords() { clearLines(gtPanGodsT); }
void ClearPanGodsPRecords() { clearLines(gtPanGodsP); }
void ClearPanListRecord() { clearAll(gtPanList); }
void ClearPanListTRecord() { clearAll(gtPanListT); }
void ClearPanCardRecords() { clearSlots(gtPanCard); }
void ClearPanCardTRecords() { clearSlots(gtPanCardT); }
void ClearDlvChitRecord() { clearAll(gtDlvChit); }
void ClearCardLogRecord() { clearAll(gtCardLog); }
void ClearGdsRecord() { clearAll(gtGdsCode); }
void ClearCstRecord() { clearAll(gtCstCode); }

// The totals go out as absolute values, not as additions: with CcdTcnt at 5 the text says
// CcdTcnt=5, whatever the row holds by then. The new purchase must therefore already be added in
// gtCstCode. The table is named CstCode in every mode and CstConnection is not asked, so the
// caller decides which database runs it. With no customer the text is still built, for CcdKey=0.
QString gsCstCodeUptSql() {
  const CstCodeRec &c = gtCstCode;
  // The date goes through the literal helper: a stray quote must not end the text.
  return "Update CstCode Set                    CcdLpdate=" + orv::db::SqlText(c.CcdLpdate) +
         ", CcdTcnt=" + c.CcdTcnt.ToPlainText() + "," +
         "                   CcdTzerdo=" + c.CcdTzerdo.ToPlainText() +
         ", CcdTjumsu=" + c.CcdTjumsu.ToPlainText() + "," +
         "                   CcdCnt=" + c.CcdCnt.ToPlainText() +
         ", CcdZerdo=" + c.CcdZerdo.ToPlainText() + "," +
         "                   CcdJumsu=" + c.CcdJumsu.ToPlainText() +
         " Where CcdKey=" + c.CcdKey.ToPlainText();
}
