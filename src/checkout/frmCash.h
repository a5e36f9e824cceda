#pragma once
// The payment screen of one sale: the tender boxes, the tender kind keys, the card hand-off,
// the cash receipt, the receivables limit, and the commit of the sale (SaveCashChit).
#include <QDialog>
#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "checkout/accrual.h"
#include "checkout/checkout_globals.h"
#include "checkout/pay_calc.h"
#include "checkout/return_tenders.h"
#include "checkout/sale_commit.h"
#include "chit/read_back.h"
#include "chit/return_hold.h"
#include "core/card_ret.h"
#include "core/currency.h"
#include "van/van_approval.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
namespace orv::serial {
class Port;
}

// The loyalty service's calls after both commits, which the opener (the sale screen) makes
// for the payment screen; unset, nothing is sent.
struct OneMoaCalls {
  std::function<void(orv::Currency amount)> cancelCredit;  // the replaced credit chit
  std::function<void()> report;                            // the saved sale
  std::function<void(const QString &memberCode)> lookup;   // the member's new points
};

class frmCash : public QDialog {
  Q_OBJECT
 public:
  // poleDisplay: the customer pole display's port (none in tests of the screen alone).
  // recalled: the chit the sale screen's recall read for the return on it (no 0: none).
  explicit frmCash(orv::serial::Port *poleDisplay = nullptr, QWidget *parent = nullptr,
                   OneMoaCalls oneMoa = {}, RecalledCardChit recalled = {});
  ~frmCash() override;

  // ------------------------------------------------------------ controls
  QLabel *lblHabGum, *lblRGum, *lblReGum;
  std::array<QLabel *, 9> lblGbn{};  // 2..8
  QLabel *&lblGbn2 = lblGbn[2], *&lblGbn3 = lblGbn[3], *&lblGbn4 = lblGbn[4],
         *&lblGbn5 = lblGbn[5], *&lblGbn6 = lblGbn[6], *&lblGbn7 = lblGbn[7],
         *&lblGbn8 = lblGbn[8];
  QLineEdit *txtPayGum, *txtCard, *txtCSobi, *txtOisang, *txtJaSangPum, *txtTaSangPum,
      *txtCustJum, *txtDisCoinPoint, *txtNo;
  QLabel *lblDcGum, *Label13, *Label14, *lblUseCustGum, *lblUseCustJum, *lblCoinPoint,
      *lblDisCoinPoint, *Label2, *lblJaSangPum, *Label12, *Label3, *Label6, *Label7, *Label8,
      *Label5, *Label4, *Label1, *CwtDispLbl, *CardMsgLbl, *lblTotSu, *lblTime;
  // A return: the cash receipt the returned chit carried, which M there cancels.
  QLabel *ReceiptLbl = nullptr;
  // A return of a recalled chit: what goes back by which tender (its card part to the card).
  QLabel *ReturnTenderLbl = nullptr;
  QCheckBox *chkIpGum;
  QFrame *TrsMisuFme;
  QLabel *Label9, *Label10, *Label15, *Label16, *TrsNoLbl, *TrsNameLbl, *TrsNowLbl, *TrsCheckLbl;
  QTimer *Timer1;
  QPushButton *cmdSave, *cmdCancel, *cmdMoney, *cmdSupyo;

  // ------------------------------------------------------------ operations
  void Form_Load();
  void Form_Activate();
  void Form_Unload();
  void Form_KeyDown(int &keyCode, int shift);
  void DisableControlMe();
  void CalcCashRemain();
  void ShowChitTender();
  void cmdSave_Click();
  void cmdCancel_Click();
  void cmdMoney_Click();
  void cmdSupyo_Click();
  void CommitCardSale();
  // The switch to offline work switchOver makes where the main database is gone; false when
  // it failed, the save failed in words.
  bool OfflineWhereGone(const std::function<void()> &switchOver);
  // The tender kind keys F2, F4 .. F8; the card kinds 3 (F3) and 100 (PgUp) take the card
  // road.
  void SelectPayGbn(int16_t kind);
  // How the card road was reached.
  enum class CardCall { Key, BoxLeft, Save };
  // The card road of kind 3 (F3) or 100 (PgUp): the card key, the card box left with an
  // amount, and the save of a card amount no approval covers. An approval of this sale
  // that no chit holds yet pays it again; otherwise a card form charges the card, and a
  // form that approves commits the sale.
  void CardRoad(int16_t kind, CardCall from);
  // Asks before a return is saved with its chit's receipt left issued; false: not now (the
  // receipt's cancellation ran instead, the cashier went back, or the screen closed to wait).
  bool ReturnReceiptLetsSave();
  void StoreChitMoney();
  void StoreChitSangpum();
  void SaveCashChit(orv::Currency cardGum);
  int16_t CheckTenderBoxes();
  int16_t CheckCstBalance();
  void AskPrintCopy();
  void Timer1_Timer();
  // A card form closed: the focus to the card box with an approval, else to the cash box.
  void CardFormClosed();
  // gtCardRet holds an approval a card form made (giCardOk set, card and approval numbers).
  static bool CardApproved();

  // The number in a box or label: its text without "," read by the leading-number rule.
  static orv::Currency NumberIn(const QString &text);
  // The box of a tender kind (2..8, 100 the card), the kind of a box (0 for none).
  QLineEdit *BoxOfKind(int kind) const;
  int KindOfBox(const QObject *box) const;
  // The current tender kind (2..8 or 100; 0 before any).
  int CurrentKind() const { return miPayGbn; }
  bool Closed() const { return closed_; }
  // The return was refused as given back already: its opener clears the recalled lines.
  bool ReturnRefused() const { return returnRefused_; }

  // ------------------------------------------------------------ state
  int16_t miPrintKind = 0;
  QString msWrkDate;
  int16_t miSaveBusy = 0;
  orv::Currency mcUseCustGum, mcUseCustJum;
  orv::Currency mcBnsJumsu, mcBnsGum, mcBnsMoney;
  int16_t miBnsMnySel = 0;
  int16_t miCoinPointAdd = 0, miCoinPointUse = 0;
  orv::Currency mcCardGum;
  int16_t miTrsMisuOpt = 0, miTrsMisuCheck = 0;
  orv::Currency mcTrsMisuLimit, mcTrsMisuNow;
  int16_t miOneMoaMode = 0;
  int16_t miOisangPay = 0;
  orv::Currency mcJumsuRound, mcOisangGum01, mcOisangGum02, mcNoCstJumsu;
  std::array<int16_t, 9> miBramoMart{};  // site switches 2..8

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  void BuildControls();
  void PaintKind(int kind);
  void CloseScreen();
  void BoxChange(QLineEdit *box);
  void BoxGotFocus(QLineEdit *box);
  void BoxLostFocus(QLineEdit *box);
  void BoxKeyDown(QLineEdit *box, int &keyCode, int shift);
  void BoxAdvance(QLineEdit *box);
  void LabelChange(QLabel *label);
  void FocusLater(QLineEdit *box);
  void SetCaption(QLabel *label, const QString &text);
  void DiscountRate();
  // Enter in the chit number box (발생번호).
  void NumberBoxEnter();
  void CoinPointAdd();
  void CoinPointUse();
  bool CheckMisuLimit();
  // The box whose amount is against the sale's sign or pays more than is left, after its
  // message; nullptr when every tender is right.
  QLineEdit *RefusedTender();
  void FillGradeRules();
  // Marks the kind, moves the focus to its box (when moveFocus), and copies the boxes into
  // the chit; false when the screen closed or the selection does not act.
  bool MarkKind(int16_t &kind, bool moveFocus);
  // The approval of this sale (a positive one) that no chit holds yet: the one a card form
  // made on this screen, or the one kept from a failed save; nullptr without one.
  const CardRetRec *ApprovalAtHand() const;
  // Whether a save must take the card road first (never without a card network): Del's return
  // of a card chit, a recalled return's card part not cancelled yet, a card box amount no
  // approval of this screen covers, or, every box but the customer money empty, a save that
  // would put the whole sale on the card kind.
  bool CardWaitsForApproval() const;
  // A return of a chit 6000 or 8888 recalled: each part, as the chit and every till's returns of
  // it say (checkout/return_tenders.h), is fixed in its box; the card part goes back only through
  // the card's cancellation.
  void FixReturnTenders();
  // The parts of the return on the screen (its total and lines) as they stand now.
  orv::checkout::ReturnTenders ReturnTendersNow() const;
  // Those parts, as answered, in the boxes and the line that names them.
  void ShowReturnTenders(const orv::checkout::ReturnTenders &t);
  // The boxes and the line alone (named: shown even for a chit paid in cash and by card only).
  void FixTenderBoxes(const orv::checkout::ReturnTenders &t, bool named = false);
  // The amount a return's part fixed in box (negative; zero for a part with nothing to give
  // back); nullopt for no fixed return or a box that is no tender's.
  std::optional<orv::Currency> FixedReturnPart(const QLineEdit *box) const;
  // The customer money box holds what the recalled chit was paid with, fixed there (Del's chit,
  // or the part the split gave this return): the chit's, not money the customer takes now.
  bool ChitsCustMoney() const;
  // Reads again what every till's returns left of that chit's card right before its card part
  // goes back (under the return's hold where one is taken): where another till's return took
  // some since, the parts are fixed anew and the cashier told what is left now. False: none is.
  bool CardPartStillLeft();
  // Before a save of such a return without a card part: reads again what every till's returns
  // left of each of that chit's tenders, and where another till's return took some since, fixes
  // the parts anew and tells the cashier what changed (the save's question weighs them again).
  void RefixStaleParts();
  // The parts but the card fixed anew from now where they differ from the screen's, in words.
  void RefixOtherParts(const orv::checkout::ReturnTenders &now);
  // The chit's total less its card, credit, staff use and customer money as the boxes hold them
  // (gift certificates stay in it): what a sale's receipt is for at most, and what a return's
  // receipt cancellation is for at most.
  orv::Currency CashPart() const;
  // The card road's ways once its own checks passed: an approval of this sale at hand pays it; a
  // card form charges a sale (ChargeCard), cancels a return's card (CancelReturnedCard) or takes
  // a record by hand (RecordCardByHand). False: stopped, the screen closed or told why.
  void PayByApprovalAtHand(const CardRetRec &approval, CardCall from);
  bool CardFormMayOpen();
  bool ChargeCard();
  bool CancelReturnedCard();
  void RecordCardByHand();
  // A return's card part recorded by hand as card (negative), what the terminal cancelled: less
  // than the part leaves the rest to the cash part, the line and a box naming it (kept: a refund kept
  // from before, not one the terminal showed now).
  void TakeCardPartByHand(orv::Currency card, bool kept = false);
  // The card form of name, modal. The cancellation form's own last request and its answer (the
  // others': NotSent), for the return to settle by.
  orv::van::SentRequest ShowCardForm(const char *name, bool sendNow = false);
  void RefuseSave(QLineEdit *focus);
  // The commit under the screen's controls off: after a refusal, the box to put the focus
  // in (nullptr for none); nullopt once the sale was saved or the save failed.
  std::optional<QLineEdit *> TrySave(orv::Currency cardGum);
  void FinishSale(const orv::checkout::VisitWrite &visit);
  // A save that did not land: the screen closes and says in words what failed, naming a
  // card approval taken; error goes to the day's log.
  void FailSave(QString error, orv::checkout::SaveFault fault);
  // The returned chit a refund of this screen belongs to: Del's chit, or the chit of this till
  // 6000's recall read with the approval (returnedSale_); else empty.
  QString ReturnOwner() const;
  // The till of that chit (Del may return another till's sale); 0 with no owner.
  int16_t ReturnOwnerPos() const;
  // The return on the screen of the chit its recall read (Del, 6000, 8888), whatever its
  // tender; nullopt when the screen returns no recalled chit. This and the questions below of
  // whom it books and whether it gives anything back show checkout/return_rules.h's answers.
  std::optional<orv::chit::ReturnsSale> ReturnOfRecalled() const;
  // Whether that chit's returns gave back already what this one would (chit/given_back.h): the
  // box says so, before anything is charged, cancelled or paid out. RowsPast: the return's own
  // rows go past what the recall offered, and the sale screen keeps them to be mended.
  enum class GivenBefore { No, Refused, RowsPast };
  GivenBefore ReturnGivenBefore();
  // The partner and customer the recalled chit was sold to, which its return books whoever
  // the screen holds; nullopt for a sale.
  std::optional<orv::checkout::CommitRequest::SoldTo> ReturnSoldTo() const;
  // Whether the return is refused for whom its chit was sold to: a credit part whose partner is
  // gone, or customer money whose customer is gone. The box says so before anything is sent; a
  // customer gone from a return of no customer money is said, and booked without points.
  bool ReturnPartyRefused();
  // A recalled chit's return (6000, 8888) whose lines give nothing back would save a sale: the
  // box says so, nothing is saved. An exchange (goods given back, the total plus) goes on.
  bool RecalledSaleRefused();
  QList<QLineEdit *> TenderBoxes() const;

  QPointer<orv::serial::Port> poleDisplay_;
  OneMoaCalls oneMoa_;
  const RecalledCardChit recalled_;
  // The refund of this return's card tender, its record's id (chit/card_money.h): the save
  // holds it, a failed save names it.
  QString refundId_;
  // The card sale a return recalled (Del, 6000) whose card money the road took (cancelled, or
  // recorded by hand), and the chit that sold it: the save links the return chit to it and
  // books its refund records.
  std::optional<orv::chit::ReturnsSale> returnedSale_;
  // This till's hold of the sale returned here (chit/return_hold.h), taken right before its card
  // or receipt cancellation is sent, and what it cancels: the save books it, a return given up
  // with no kept record of its request releases it. None where no hold was taken (offline).
  std::optional<orv::chit::ChitAt> heldSale_;
  QString heldCancels_;
  // Takes the hold of returns' sale before a cancellation of cancelsNo goes out: false (the box
  // said why) when another till's return holds or gave back that sale, or the main cannot tell.
  // card: the card cancellation's part and what the approval has left, for the doubt's question.
  bool HoldReturnedSale(const std::optional<orv::chit::ReturnsSale> &returns, const QString &cancelsNo,
                        const std::optional<orv::chit::CardPartAsked> &card = std::nullopt);
  // The hold goes where no kept record says its request may have moved money.
  void LetHoldGoUnlessSent();
  // The sale whose doubts (chit/return_hold.h) this return asked of, and those its cashier
  // answered 예 to: asked once on the screen, by the card or receipt cancellation, else by the save.
  std::optional<orv::chit::ChitAt> doubtAskedOf_;
  QList<orv::chit::DoubtKey> doubtsAnswered_;
  // Of those, the ones whose request this return's own cancellation was answered as.
  QList<orv::chit::DoubtKey> doubtsBooked_;
  // Asks of sale's doubts before what comes (its cancellation, or its save) unless this screen
  // asked already: false on 아니요 (or Esc), with nothing done.
  // card: the card cancellation it comes before, where one does.
  bool DoubtLetsGoOn(const orv::chit::ChitAt &sale, orv::chit::DoubtBefore before,
                     const std::optional<orv::chit::CardPartAsked> &card = std::nullopt);
  // The doubts answered whose request this return's own cancellation, naming cancelsNo, was
  // answered as ("already cancelled").
  void BookedByItsAnswer(const QString &cancelsNo);
  // The return of sale, with the chit the recall read it from where that chit carries it.
  orv::chit::ReturnsSale ReturnOf(const CardRetRec &sale) const;
  int miPayGbn = 0;
  // The parts of a return FixReturnTenders fixed (negative), and as answered (positive).
  std::optional<orv::checkout::ReturnParts> returnParts_;
  std::optional<orv::checkout::ReturnTenders> shownTenders_;
  // Their card part, zero without one.
  orv::Currency ReturnCard() const {
    return returnParts_ ? (*returnParts_)[orv::checkout::kPartCard] : orv::Currency();
  }
  // What earlier returns of that chit gave back to its card: a part of it left, this return
  // gives back of what they left, not the sale a second time.
  orv::Currency returnCardBefore_;
  // Another till's returns took what was left of that card while the screen was open.
  bool returnCardWent_ = false;
  bool closed_ = false;
  bool returnRefused_ = false;
  // Closed as it opened: nothing was charged here, and the recalled chit's approval the screen
  // still holds is never kept as this sale's.
  bool refusedAtLoad_ = false;
  bool loaded_ = false;
  bool shownOnce_ = false;
  // Runs the card road once the card box is left with an amount; a card road that runs
  // first stops it.
  QTimer *cardHandOff_ = nullptr;
  int changeDepth_ = 0;
  int calcDepth_ = 0;
};

namespace orv::checkout {
// The sale screen's payment: shows the payment screen modally over parent and returns
// whether the sale was saved (giCashSaved 1; gcCashHab, gcCashCard and gcCashChange say
// what). The opener resets its own screen for the next sale. recalled: the chit its recall read
// for the return on the screen (Del's, 6000's, 8888's), none else; returnRefused, where given,
// is set when that return was refused as given back already (chit/given_back.h).
bool ShowfrmCash(QWidget *parent, orv::serial::Port *poleDisplay = nullptr,
                 const OneMoaCalls &oneMoa = {}, const RecalledCardChit &recalled = {},
                 bool *returnRefused = nullptr);
}  // namespace orv::checkout
