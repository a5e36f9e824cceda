#pragma once
// The card log (table CardLog on the POS database): a row before a request goes out, one
// when its reply is back and one with the outcome; and the barcode-payment record (KzbCard)
// that keeps the whole KakaoPay or ZeroPay barcode for a later cancel.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "chit/records.h"
#include "core/currency.h"

// Barcode-payment state shared by the card forms, the scan form and the network branches.
extern int16_t giKzPayKind;   // 0 card, 1 KakaoPay, 2 ZeroPay
extern int16_t giKzScanOpen;  // 1 while the scan form is shown from a card form
extern QString gsKzBarcode;
extern QString gsKzKakaoGbn;
extern orv::Currency gcKzReqGum;
extern orv::Currency gcKzDcGum;

namespace orv::van {
// ClgData holds this many code-page bytes; a longer text is cut at a whole character.
constexpr int kCardLogDataBytes = 1024;
}  // namespace orv::van

// Fills gtCardLog for one row: now, this checkout, the cashier, the text without NULs and
// trimmed, the kind, the terminal id and the network.
void MakeCardLogRecord(const QString &text, int16_t kind);
// Numbers gtCardLog within its day and inserts it on goDbPos, in one transaction.
// Throws DbError; gtCardLog.ClgChtNo holds the number given.
void WriteCardLog();

// A reply's row the database does not take waits in this file of the data folder, written
// whole and synced, until a later row or a save finds the database answering: an exchange
// that went out is never lost from the card log, a restart between included.
inline constexpr char kCardLogKeptFile[] = "CardLogKept.json";
enum class CardLogWrite { Written, Kept };
// The rows written before a request goes out (0 a card, 10 a cash receipt).
bool IsRequestKind(int16_t kind);
// MakeCardLogRecord, then the row into CardLog after the rows kept before it, in one
// transaction. A request's row that the database does not take throws DbError: nothing may
// go out unrecorded. Any other row is kept instead (Kept, the error in *why); while rows
// wait it is kept without trying the database, so that an exchange waits on a busy
// database once. Throws DbError when a row could be neither written nor kept.
CardLogWrite CardLogRow(const QString &text, int16_t kind, QString *why = nullptr);
// The rows kept, oldest first. A file that is not a list of whole rows (damaged, or an
// element that is no row as written) is set aside as "CardLogKept.json.damaged-<time>",
// logged, and reads as none: its rows are neither overwritten nor written half read.
std::vector<CardLogRec> KeptCardLogRows();
// The damaged kept files set aside (full paths), after a look at the kept file itself: the
// start and the closing name them with the damaged card money records.
QStringList DamagedCardLogFiles();
// Writes the kept rows to CardLog in one transaction and forgets them; a row the card log
// holds already (a run that ended between that commit and the forget) is not written
// twice. True when none waits any more; a failure goes to the database layer's log.
// Never throws.
bool WriteKeptCardLogs();

// What a done approval, cancellation or cash receipt could not write down.
struct NotKept {
  QStringList shown;   // what failed, in words, once each ("카드기록 저장", "영수증 출력")
  QStringList logged;  // each failure with its row or record and its error, for the day's log
  bool cardLogLost = false;  // a card log row could not even be kept for later
  bool IsEmpty() const { return logged.isEmpty(); }
  void Clear() { *this = NotKept{}; }
  void Add(const QString &words, const QString &detail) {
    if (!shown.contains(words)) shown << words;
    logged << detail;
  }
};
inline const QString kCardLogWords = QStringLiteral("카드기록 저장");
// "tag : " and the last eight digits of the amount text without its commas.
QString CardLogRequestText(const QString &tag, const QString &amountText);
// The row a card request the network never answered ends with (kind 2): the tag, " : " and
// its amount, after the rows its call wrote as if an answer had come.
inline constexpr char kCardLogNoAnswerTag[] = "NoAnswer";
// The row of a request in doubt settled by the cashier (kind 2): the tag, the amount, the
// answer in words, the approval number and date typed (empty when none), when the request
// was sent and the whole sentence, each after " : ".
inline constexpr char kCardLogSettleTag[] = "CardSettle";
QString CardLogSettleText(orv::Currency amount, const QString &answer, const QString &cmitNo,
                          const QString &cmitDate, const QDateTime &asked, const QString &said);
// The row of a charge the network approved (kind 2), in the settle's fields: the tag, the
// amount, "승인됨", the approval number and date, when its request was sent and "카드사 응답".
// It says which request the approval answered, so that the cashier's settle of another one
// in doubt cannot take it.
inline constexpr char kCardLogAnswerTag[] = "CardAnswer";
QString CardLogAnswerText(orv::Currency amount, const QString &cmitNo, const QString &cmitDate,
                          const QDateTime &asked);
// "이미 취소된 거래" for an approval whose returns booked less than its card (kind 2): the tag, the
// card, the approval number and date, its card company and the chit that sold it (yyyymmdd, number,
// till), each after " : ", so that the closing asks again and names it while they book less.
inline constexpr char kCardLogUnbookedTag[] = "CardUnbooked";
struct UnbookedCancel {
  orv::Currency card;
  QString cmitNo, cmitDate, company;
  QString chitDate;
  int32_t chitNo = 0;
  int16_t chitPos = 0;
};
QString CardLogUnbookedText(const UnbookedCancel &u);
// Those rows of the card log (and those kept for it) written since day (yyyymmdd), one per
// approval; nullopt when the card log could not be read.
std::optional<std::vector<UnbookedCancel>> UnbookedCancelsSince(const QString &day);
// The rows of the card log (and those kept for it) that hold this approval number, on its
// day, as a charge's answer: the network's (CardAnswer) and the cashier's settles ("승인됨…"):
// when each answered request was sent, as its row keeps it, and the row's sentence. nullopt
// when the card log could not be read.
struct ChargeSettle {
  QString asked;  // "yyyy-MM-dd HH:mm:ss"
  QString said;
  bool network = false;  // the network's answer, not a settle
};
std::optional<std::vector<ChargeSettle>> ChargeSettlesOf(const QString &cmitNo, const QString &cmitDate);

// Trims the date, the number and the caller's barcode itself, and inserts the row.
// Throws DbError (a second row of the same kind, date and number among others).
void WriteKzbBars(int16_t kind, const QString &cmitDate, const QString &cmitNo,
                  QString &barcode);
// The stored barcode, trimmed, or "?" when there is none.
QString ReadKzbBars(int16_t kind, const QString &cmitDate, const QString &cmitNo);

namespace orv::state {
void ResetKzState();
}
