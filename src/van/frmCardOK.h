#pragma once
// "카드단순저장": a card payment approved elsewhere, typed in by the cashier with the card
// company's issuer code. Nothing is sent and nothing is written; the record goes back in
// gtCardRet and giCardOk, and the opener moves its own focus when the form returns. What the
// last network exchange left to print (its reply lines, its barcode payment) is emptied as
// the form opens.
#include <QDialog>
#include <cstdint>
#include <optional>

#include "chit/card_money.h"
#include "core/card_ret.h"
#include "core/currency.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The typed record and the issuer code as the cashier answered it.
struct ManualCardEntry {
  QString card, months, amount, cmitNo, cmitDate, issuerAnswer;
};
// The issuer code after the "=" and "." shortcuts; empty when it is refused ("0000" or not
// four characters).
QString ManualIssuerCode(const QString &answer);
// The approval date in the form the network van stores its approvals' in: yymmdd, yyyymmdd
// under SMARTRO (5); a six-digit date takes the century of year. Empty for a text that is
// no date in either form. A network without approvals here keeps the text as typed.
QString ManualCmitDate(int16_t van, const QString &typed, int year);
// What of a hand record differs from the sale it returns: one line per field, the typed value
// and the sale's. The company only where van's list holds both codes (the sale's may be another
// network's); the day as a day (261213 is 20261213). Empty when they agree.
QStringList ManualRecordDiffers(const CardRetRec &typed, const CardRetRec &sale, int16_t van);
// The card company of a card recorded by hand, asked from the list of the network van with
// "0000" in the box: the one ask of the hand form and of an approval typed at the start (F3).
struct CardCompanyAnswer {
  bool given = false;  // false: Esc
  QString answer;      // as typed
  QString code;        // ManualIssuerCode: empty when refused
  QString name;        // in van's list; empty when the code is in none
};
CardCompanyAnswer AskCardCompany(int16_t van);
// What a hand record's amount must be on the payment screen: above zero for a sale, below for a
// return (total is the chit's). Empty when it is so; else the refusal in words.
QString ManualAmountRefusal(orv::Currency amount, orv::Currency total);
// The company of a code typed in the hand record: van's list names it, else the sale the record
// returns when the code is that sale's (a code its network gave and the list lacks). Empty when
// neither does.
QString ManualCardComName(int16_t van, const QString &code, const CardRetRec &sale);
// Builds the record of entry on top of base (Spare is kept), the card number masked, its company
// named by ManualCardComName with sale (the sale it returns; none: empty). The message of the
// first check that fails, or empty when the record is complete. A refused code gives
// *codeRefused and no message.
QString BuildManualCardRecord(const ManualCardEntry &entry, int16_t van, CardRetRec &record,
                              bool *codeRefused, const CardRetRec &sale = {});

class frmCardOK : public QDialog {
  Q_OBJECT
 public:
  explicit frmCardOK(QWidget *parent = nullptr);

  QLineEdit *txtDanNo, *txtiCard, *txtiHalbu, *txtiGum, *txtiNo, *txtiDate;
  // Opened from a return's recall: the card sale the record returns (its approval as the recall
  // read it). A number, amount, day or company typed other than the sale's is asked first.
  CardRetRec returns;
  // Opened for a return's card part (negative) the network did not cancel: the amount the
  // terminal cancelled is typed (a minus or not, it is a refund), above nothing and at most the
  // part; zero: the payment screen's amount is fixed. Set before the form shows.
  orv::Currency partAtMost;
  QLabel *CmitDateLbl, *Image1;
  QPushButton *cmdiOK, *cmdExit;

  void Form_Activate();
  // The recording step: asks for the issuer code and, when the record is complete, hands it
  // back and closes.
  void cmdiOK_Click();

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  // The amount takes no typing: the payment screen's, not a return's part.
  bool AmountFixed() const;
  // A return's part typed above nothing and at most partAtMost, shown with its minus; false after
  // the box saying what is wrong, the focus in the amount. True without a part.
  bool PartTaken();
  void FormKeyDown(int &key, int shift);
  void Filter(QLineEdit *box);
};
