/*
 * Holds the payment screen's shared values and puts them all back to their starting state. The
 * reset is registered while the program loads, so the state code can run it without naming these
 * variables. A value added here needs its line in ResetCheckoutState too, or it outlives a reset.
 */
#include "checkout/checkout_globals.h"

#include "checkout/kept_approval.h"
#include "core/state.h"

int16_t giPrintOnOffRet = 0;
int16_t giCashSaved = 0;
orv::Currency gcCashHab;
orv::Currency gcCashCard;
orv::Currency gcCashChange;
int16_t giCardFormBusy = 0;
int16_t giMoneyFormBusy = 0;
orv::Currency gcTotSu;
QString gsSetBFDate;
int32_t goSetBFChtNo = 0;
std::array<int16_t, 5> giCstPointUpSelt{};
std::array<int16_t, 5> giCstPointUpMulti{};
std::array<int16_t, 5> giCstPointUpAdd{};
std::array<int16_t, 5> giCstPointUpCnt{};
int16_t giTrsMisuCheck = 0;
orv::Currency gcTrsMisuLimit;
orv::Currency gcDspCashHabGum, gcDspCashRGum, gcDspCashReGum, gcDspCashDcGum,
    gcDspCashUseCustGum, gcDspCashUseCustJum;
orv::Currency gcDspCashPayGum, gcDspCashCard, gcDspCashCSobi, gcDspCashOisang,
    gcDspCashJaSangPum, gcDspCashTaSangPum, gcDspCashCustJum;
orv::Currency gcDspPclGum06;
PanChitRec gtOneMoaChit;
PanGodsRec gtOneMoaGods;
QString gsOneMoaSaleCode;

namespace orv::state {
void ResetCheckoutState() {
  giPrintOnOffRet = 0;
  gtOneMoaChit = {};
  gtOneMoaGods = {};
  gsOneMoaSaleCode.clear();
  giCashSaved = 0;
  gcCashHab = gcCashCard = gcCashChange = gcTotSu = {};
  giCardFormBusy = giMoneyFormBusy = 0;
  gsSetBFDate.clear();
  goSetBFChtNo = 0;
  // The kept approvals live elsewhere but are dropped together with these values.
  orv::checkout::ResetKeptApprovals();
  giCstPointUpSelt = giCstPointUpMulti = giCstPointUpAdd = giCstPointUpCnt = {};
  giTrsMisuCheck = 0;
  gcTrsMisuLimit = {};
  gcDspCashHabGum = gcDspCashRGum = gcDspCashReGum = gcDspCashDcGum = gcDspCashUseCustGum =
      gcDspCashUseCustJum = {};
  gcDspCashPayGum = gcDspCashCard = gcDspCashCSobi = gcDspCashOisang = gcDspCashJaSangPum =
      gcDspCashTaSangPum = gcDspCashCustJum = {};
  gcDspPclGum06 = {};
}
}  // namespace orv::state

// The constant exists for its initializer, which makes the registration before main begins;
// nothing needs to read it.
static const bool kCheckoutGlobalsReset = orv::state::RegisterReset(&orv::state::ResetCheckoutState);
