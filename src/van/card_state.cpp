/*
 * Gives the values shared by the card forms, their openers and the customer display one home and
 * one way back to their starting state. The display's copies stand in three groups, one per form,
 * each with its own function that empties it. ResetCardState calls all three, puts the flags and
 * the handed-over cash amount back to zero and sets the last answer to NotSent. It is handed to
 * RegisterReset during static initialisation, not called from here.
 */
#include "van/card_state.h"

#include "core/state.h"

int16_t giCardOk = 0;
int16_t giCardCallMode = 0;
int16_t giDspCash = 0;
int16_t giDspMoneyChk = 0;
int16_t giDspCardChk = 0;
int16_t giDspDisCard = 0;
int16_t giDspSignPlease = 0;
orv::Currency gcMoneyChkGum;
int16_t giMsgBoxOpen = 0;

QString gsDspCardChkiCard;
QString gsDspCardChkiHalbu;
orv::Currency gcDspCardChkiGum;
QString gsDspCardChkiDate;
QString gsDspCardChkiNo;
QString gsDspCardChkCardName;
QString gsDspCardChkGaM;
QString gsDspCardChkMeipCode;
QString gsDspCardChkMeipName;
QString gsDspCardChkBalCode;
QString gsDspCardChkBalName;
QString gsDspCardChkGabu;
QString gsDspCardChkResult;

QString gsDspDisCardiCard;
QString gsDspDisCardiHalbu;
orv::Currency gcDspDisCardiGum;
QString gsDspDisCardiDate;
QString gsDspDisCardiNo;
QString gsDspDisCardCardName;
QString gsDspDisCardGaM;
QString gsDspDisCardMeipCode;
QString gsDspDisCardMeipName;
QString gsDspDisCardBalCode;
QString gsDspDisCardBalName;
QString gsDspDisCardGabu;
QString gsDspDisCardResult;

QString gsDspMoneyChkiCard;
QString gsDspMoneyChkiNo;
QString gsDspMoneyChkiDate;
orv::Currency gcDspMoneyChkiGum;
int16_t giDspMoneyChkSaup = 0;

// The loop takes the texts by address, so the globals themselves are emptied. ResetCardState
// relies on this function too: a text copy left out of the list would keep an earlier card's value
// through both.
void ClearDspCardChk() {
  for (QString *s : {&gsDspCardChkiCard, &gsDspCardChkiHalbu, &gsDspCardChkiDate,
                     &gsDspCardChkiNo, &gsDspCardChkCardName, &gsDspCardChkGaM,
                     &gsDspCardChkMeipCode, &gsDspCardChkMeipName, &gsDspCardChkBalCode,
                     &gsDspCardChkBalName, &gsDspCardChkGabu, &gsDspCardChkResult})
    s->clear();
  gcDspCardChkiGum = {};
}

void ClearDspDisCard() {
  for (QString *s : {&gsDspDisCardiCard, &gsDspDisCardiHalbu, &gsDspDisCardiDate,
                     &gsDspDisCardiNo, &gsDspDisCardCardName, &gsDspDisCardGaM,
                     &gsDspDisCardMeipCode, &gsDspDisCardMeipName, &gsDspDisCardBalCode,
                     &gsDspDisCardBalName, &gsDspDisCardGabu, &gsDspDisCardResult})
    s->clear();
  gcDspDisCardiGum = {};
}

void ClearDspMoneyChk() {
  gsDspMoneyChkiCard.clear();
  gsDspMoneyChkiNo.clear();
  gsDspMoneyChkiDate.clear();
  gcDspMoneyChkiGum = {};
  giDspMoneyChkSaup = 0;
}

namespace orv::state {

void ResetCardState() {
  orv::van::SetLastCardAnswer(orv::van::CardAnswer::NotSent);
  giCardOk = giCardCallMode = 0;
  giDspCash = giDspMoneyChk = giDspCardChk = giDspDisCard = giDspSignPlease = 0;
  gcMoneyChkGum = {};
  giMsgBoxOpen = 0;
  ClearDspCardChk();
  ClearDspDisCard();
  ClearDspMoneyChk();
}

}  // namespace orv::state

namespace orv::van {
namespace {
// Reading does not clear it: an answer stays until the next SetLastCardAnswer or reset.
CardAnswer g_lastAnswer = CardAnswer::NotSent;
}
CardAnswer LastCardAnswer() { return g_lastAnswer; }
void SetLastCardAnswer(CardAnswer answer) { g_lastAnswer = answer; }
}  // namespace orv::van

// Exists for its initialiser, which registers the reset before any form can run.
static const bool kCardStateReset = orv::state::RegisterReset(&orv::state::ResetCardState);
