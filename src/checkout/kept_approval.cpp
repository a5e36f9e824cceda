#include "checkout/kept_approval.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QHash>
#include <algorithm>
#include <optional>

#include "checkout/frmKeptCard.h"
#include "checkout/kept_common.h"
#include "checkout/kept_receipt.h"
#include "checkout/kept_refund.h"
#include "chit/approval_holder.h"
#include "chit/records.h"
#include "chit/return_hold.h"
#include "chit/saved_money.h"
#include "chit/saver_state.h"
#include "core/application.h"
#include "core/bound_sql.h"
#include "core/daily_log.h"
#include "core/globals.h"
#include "core/pos_settings.h"
#include "core/text_format.h"
#include "core/values.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "van/card_log.h"
#include "van/card_state.h"
#include "van/frmCardOK.h"
#include "van/frmDisCard.h"
#include "van/issuer_codes.h"
#include "van/van_approval.h"

namespace orv::checkout {

namespace {

const QString kKeptSo = QStringLiteral(
    "승인을 받은 화면에서 같은 결제를 다시 하면 이 승인으로 기록하고, 다음 시작과 영업마감 때 "
    "다시 알립니다.");
// The sale's money: approvals of the sale screen, which have no owner.
const KeptScope kSale{CardPlace::Sale, {}, true, false};

CardMoneyRec *OfTheSale() { return MoneyAtHand(kSale); }

void Rewrite(CardMoneyRec r) {
  const QString error = chit::WriteCardMoney(r);
  if (!error.isEmpty())
    ReportError(QStringLiteral("카드승인 기록을 고쳐 쓰지 못했습니다.\r\n") + Named(r) + "\r\n" + error,
                kCardTitle);
}

// Whether the chit a save was writing is on the database: the main one online; offline the
// POS one, whose chit means the save was whole (the POS half commits last). A save made
// offline was the POS database's alone: no chit there, nothing was saved. The chit is this
// till's, with the money's number, amount and company: another till draws the same number,
// and two networks can give one approval number. anyCompany: a refund in doubt, stamped only by
// a chit that books it, and a return recorded by hand books it under the company its network's
// list gave.
chit::Saved ChitLanded(const CardMoneyRec &r, bool anyCompany = false) {
  if (r.savingDate.size() != 8) return chit::Saved::No;
  chit::ChitCarries carries{r.card.CmitNo, r.card.Gum, std::nullopt};
  if (!anyCompany) carries.company = r.card.MeipCode;
  // A return's refund is stamped only by a return chit that books it, whatever approval that
  // chit carries (typed by hand with a slip): the chit with card money refunded holds it.
  if (r.place == CardPlace::Return && (r.refundRequest || r.kind == CardMoneyKind::Refund)) {
    carries = {};
    carries.minusCard = true;
  }
  return chit::FindChitAt({r.savingDate, r.savingNo, int16_t(r.savingPos >= 0 ? r.savingPos : giSetPosNo)}, carries,
                          {r.savingPosOnly, QStringLiteral("카드승인 전표 확인")})
      .saved;
}

// The money a record is booked as: a refund in doubt as the refund of the approval it cancels.
CardMoneyRec AsBooked(CardMoneyRec r) {
  if (r.kind != CardMoneyKind::Request || !r.refundRequest) return r;
  const Currency amount = r.card.Gum < Currency() ? r.card.Gum : Currency::FromRaw(-r.card.Gum.raw());
  r.card.CmitNo = r.cancelsNo;
  r.card.CmitDate = r.cancelsDate;
  r.card.Gum = amount;
  r.card.MeipCode = r.cancelsMeip;
  return r;
}

// Whether a chit of this till holds the money itself, whichever save wrote it: its number, date,
// amount and company (a save of the sale made again while the first one's outcome was unknown,
// which the send dropped as the first one's copy). A save made offline asks the POS database
// alone, as its own chit was asked.
chit::Saved IdentityHeld(const CardMoneyRec &r) {
  if (r.savingDate.size() != 8) return chit::Saved::No;
  return chit::FindChitOfApproval({r.card.CmitNo, r.card.CmitDate, false, r.card.Gum, r.card.MeipCode,
                                   int16_t(r.savingPos >= 0 ? r.savingPos : giSetPosNo),
                                   {r.savingDate, r.card.CmitDate}},
                                  {r.savingPosOnly, QStringLiteral("카드승인 전표 확인")})
      .saved;
}

// An approval kept by an earlier version, which did not say which chit was being saved: any
// chit of its number, date, amount and company holds it.
chit::Saved LegacyHeld(const CardMoneyRec &r) {
  return chit::FindChitOfApproval({r.card.CmitNo, r.card.CmitDate, false, r.card.Gum, r.card.MeipCode,
                                   std::nullopt, {r.wrkDate, r.card.CmitDate}},
                                  {false, QStringLiteral("카드승인 전표 확인")})
      .saved;
}

// A cancellation request cut off by the end of the run: the approval it cancels is in doubt.
void FoldCancelRequests() {
  QList<CardMoneyRec> &all = CardMoney();
  for (qsizetype i = 0; i < all.size(); ++i) {
    const CardMoneyRec req = all[i];
    // A return's refund in doubt cancels a saved chit's approval: it stays a request.
    if (req.kind != CardMoneyKind::Request || !req.cancelRequest || req.refundRequest) continue;
    for (CardMoneyRec &r : all) {
      if (!IsApproval(r) || !chit::RequestCancels(req, r.card)) continue;
      if (r.state != CardMoneyState::CancelUnknown) {
        CardMoneyRec doubt = r;
        doubt.state = CardMoneyState::CancelUnknown;
        Rewrite(doubt);
      }
      chit::RemoveCardMoney(req.id);
      i = -1;  // the list changed
      break;
    }
  }
}

// The records a run left that a save under way may have written: asked of the database.
void SettleSaves() {
  const QList<CardMoneyRec> all = CardMoney();
  for (const CardMoneyRec &r : all) {
    // A refund in doubt is stamped only by a chit that books it as its refund.
    if (r.kind == CardMoneyKind::Request && r.state != CardMoneyState::Saving) continue;
    if (r.legacy) {
      const chit::Saved held = LegacyHeld(r);
      if (held == chit::Saved::Yes) {
        chit::RemoveCardMoney(r.id);
      } else if (held == chit::Saved::No) {
        CardMoneyRec now = r;
        now.legacy = false;
        Rewrite(now);
      } else if (CardMoneyRec *mem = chit::FindCardMoney(r.id)) {
        // Its file stays as it was; this run names it as possibly saved, never paid with or
        // cancelled.
        mem->state = CardMoneyState::Saving;
      }
      continue;
    }
    if (r.state != CardMoneyState::Saving) continue;
    chit::Saved landed;
    if (r.kind == CardMoneyKind::CashReceipt) {
      landed = ReceiptLanded(r);
    } else {
      landed = ChitLanded(AsBooked(r), r.refundRequest);
      // Its own chit is gone, yet another of this till may book the money: never offered then.
      if (landed == chit::Saved::No) landed = IdentityHeld(AsBooked(r));
    }
    if (landed == chit::Saved::CannotTell) continue;  // an online save seen offline: it may have landed
    if (landed == chit::Saved::Yes) {
      chit::RemoveCardMoney(r.id);
      continue;
    }
    CardMoneyRec back = r;
    back.state = CardMoneyState::Kept;
    back.savingDate.clear();
    back.savingNo = 0;
    back.savingPos = -1;
    back.savingPosOnly = false;
    Rewrite(back);
  }
}

QString RefundsInDoubtHead() {
  return QStringLiteral(
      "반품이나 외매회수의 카드취소를 보냈으나 응답이 없어 환불 여부를 알 수 없습니다 (단말기나 카드사에서 "
      "취소 여부를 먼저 확인하세요. 같은 반품이나 외매회수 취소를 다시 하면, 승인 전액의 취소는 카드사에 "
      "다시 물어 환불을 한 번만 기록하고, 승인에 금액이 남는 부분취소는 보내기 전에 물어 카드사가 한 취소를 "
      "다시 보내지 않고 기록할 수 있습니다. 다시 승인하거나 현금으로 환불하지 마세요):");
}

QString PlaceText(const CardMoneyRec &r) {
  switch (r.place) {
    case CardPlace::Collection: return QStringLiteral("[외매회수] ");
    case CardPlace::Return: return QStringLiteral("[반품] ");
    default: return {};
  }
}

// A collection's partner as the cashier knows it, by the key its records are kept under: code
// and name from the partner table, the key alone where the table cannot say.
class PartnerNames {
 public:
  QString Of(const QString &key) {
    if (const auto it = named_.constFind(key); it != named_.cend()) return *it;
    QString text = key;
    bool number = false;
    const qlonglong k = key.toLongLong(&number);
    if (number && !failed_ && goDbMain.IsOpen()) {
      try {
        if (!st_) st_.emplace(goDbMain.Prepare(
            QStringLiteral("SELECT TcdNo, TcdName FROM TrsCode WHERE TcdKey = ?")));
        st_->Bind(0, k);
        const db::Recordset rs = st_->Query();
        if (!rs.Eof())
          text = QString::number(NzCur(rs.Field("TcdNo")).RoundToInt()) + QLatin1Char(' ') +
                 NzStr(rs.Field("TcdName"));
      } catch (const db::DbError &) {
        failed_ = true;  // the rest by their keys too
        LogAndGoOn(std::current_exception(), QStringLiteral("거래처 이름"));
      }
    }
    named_.insert(key, text);
    return text;
  }

 private:
  std::optional<db::Statement> st_;
  QHash<QString, QString> named_;
  bool failed_ = false;
};

// A record's line on the form; a collection's names its partner last.
QString FormLine(const CardMoneyRec &r, PartnerNames &partners) {
  QString text = PlaceText(r) + Named(r);
  if (r.place != CardPlace::Collection || r.owner.isEmpty()) return text;
  // A refund request names the partner by its key: the code and name take its place.
  const QString byKey = QStringLiteral("  거래처 : ") + r.owner;
  if (text.endsWith(byKey)) text.chop(byKey.size());
  return text + QStringLiteral("  거래처 : ") + partners.Of(r.owner);
}

using Line = frmKeptCard::Line;
using Act = frmKeptCard::Act;

struct Told {
  QList<frmKeptCard::Section> sections;
  bool Empty() const { return sections.isEmpty(); }
};

QString ReturnDoubtsHead() {
  return QStringLiteral(
      "반품의 카드나 현금영수증 취소를 보낸 포스가 같은 포스 번호로 새로 설치되어, 응답 없던 취소의 환불 여부를 "
      "알 수 없습니다 (메인 데이터베이스의 기록으로 모든 포스가 알립니다. 단말기나 카드사(밴사)에서 보낸 시각의 취소 "
      "내역을 확인하세요. 그 판매를 반품하면 보내거나 저장하기 전에 묻고, 그 취소를 기록한 반품으로 끝납니다: 카드사가 "
      "이미 취소된 거래라고 답한 반품, 그 취소의 승인번호를 입력한 반품, 예로 그 상품을 반품한 반품. 다른 상품의 반품으로는 "
      "끝나지 않습니다. 다시 승인하거나 현금으로 환불하지 마세요):");
}

QString MainUnreadHead() {
  return QStringLiteral("메인 데이터베이스를 읽을 수 없어, 같은 포스 번호로 새로 설치한 포스가 남긴 환불 여부를 알 수 "
                        "없는 반품 취소를 확인하지 못했습니다:");
}

// The form's sections, by what the cashier can do about each record; a record another till's
// return may have booked names that return after it. The main's doubts come after this till's
// records: no till holds a record of them.
Told TellLines(const QStringList &damaged, bool requests, const MayHaveBooked &mayHave,
               const chit::DoubtsOnMain &onMain) {
  QList<Line> kept, refunds, doubt, saving, asked, refundsAsked, receipts;
  QList<Line> receiptCancels, receiptDoubt, receiptAsked;
  Told told;
  PartnerNames partners;
  for (const CardMoneyRec &r : CardMoney()) {
    Line line{FormLine(r, partners), r.id, Act::None, r.givenAt};
    if (const auto by = mayHave.constFind(r.id); by != mayHave.cend()) line.text += MayHaveBookedText(r, *by);
    if (r.state == CardMoneyState::Saving) {
      saving << line;
    } else if (r.kind == CardMoneyKind::ReceiptRequest) {
      // Issued or cancelled, the terminal knows: the cashier settles it once checked.
      line.act = Act::Settle;
      if (requests) receiptAsked << line;
    } else if (r.kind == CardMoneyKind::CashReceipt && r.state == CardMoneyState::Kept &&
               r.card.Gum < Currency() && (r.owner == QLatin1String("sale") || r.place == CardPlace::Return)) {
      receiptCancels << line;  // booked by its return made again
    } else if (r.kind == CardMoneyKind::CashReceipt && r.state == CardMoneyState::CancelUnknown) {
      line.act = Act::Cancel;
      receiptDoubt << line;
    } else if (r.kind == CardMoneyKind::Request) {
      // A refund in doubt is settled by the return made again, a charge by the cashier.
      if (!r.refundRequest) line.act = Act::Settle;
      if (requests) (r.refundRequest ? refundsAsked : asked) << line;
    } else if (r.kind == CardMoneyKind::Refund) {
      refunds << line;
    } else if (r.kind == CardMoneyKind::CashReceipt) {
      // A cancellation is never undone by a new issue.
      line.act = r.card.Gum < Currency() ? Act::None : Act::Cancel;
      receipts << line;
    } else if (r.state == CardMoneyState::CancelUnknown) {
      line.act = Act::Cancel;
      doubt << line;
    } else {
      line.act = Act::Cancel;
      kept << line;
    }
  }
  auto section = [&](const QString &head, const QList<Line> &lines) {
    if (lines.isEmpty()) return;
    told.sections << frmKeptCard::Section{head, lines};
  };
  section(QStringLiteral("카드가 승인되었으나 전표가 저장되지 않은 승인이 있습니다 "
                         "(F2로 카드사에 취소할 수 있습니다):"),
          kept);
  section(QStringLiteral("취소를 보냈으나 응답이 없어 취소 여부를 알 수 없는 승인이 있습니다 "
                         "(결제에 쓰지 않습니다. F2로 다시 취소하거나 카드사에 확인하세요):"),
          doubt);
  section(QStringLiteral("저장 중에 끝나 메인 데이타베이스에 저장되었을 수 있는 카드기록이 있습니다 "
                         "(메인 데이타베이스에 연결되면 확인합니다. 취소하거나 결제에 쓰지 마세요):"),
          saving);
  section(QStringLiteral("카드가 취소(환불)되었으나 전표가 저장되지 않았습니다 "
                         "(같은 반품이나 외매회수 취소를 다시 하면 이 취소로 기록하고 다시 취소하지 "
                         "않습니다):"),
          refunds);
  section(RefundsInDoubtHead(), refundsAsked);
  section(QStringLiteral("현금영수증이 발행되었으나 기록되지 않았습니다 (판매의 영수증은 같은 금액의 "
                         "판매에서 현금영수증(M)을 누르면 이 영수증으로 기록합니다):"),
          receipts);
  section(QStringLiteral("현금영수증이 취소되었으나 반품이 저장되지 않았습니다 (같은 반품을 다시 하고 "
                         "현금영수증(M)을 누르면 이 취소로 기록합니다. 다시 발행하지 마세요):"),
          receiptCancels);
  section(QStringLiteral("현금영수증 취소를 보냈으나 응답이 없어 취소 여부를 알 수 없습니다 (판매에 쓰지 "
                         "않습니다. F2로 다시 취소하거나 단말기나 밴사에서 확인하세요):"),
          receiptDoubt);
  section(QStringLiteral("현금영수증 요청을 보냈으나 응답이 없어 결과를 알 수 없습니다 (단말기나 밴사에서 "
                         "발행 여부를 확인하세요. 다시 발행하지 마세요. 확인했으면 F3으로 정리합니다):"),
          receiptAsked);
  section(QStringLiteral("카드사에 보냈으나 결과를 알 수 없는 카드요청이 있습니다 "
                         "(카드사에 승인 여부를 확인하세요. 확인했으면 F3으로 결과를 입력합니다. 결과를 "
                         "알기 전에는 다시 승인할 때 먼저 묻습니다):"),
          asked);
  QList<Line> files;
  for (const QString &name : damaged)
    files << Line{chit::DamagedRecordPlace(name), {}, Act::None, {}};
  section(QStringLiteral("읽을 수 없는 카드승인 기록 파일이 있습니다 (카드사에 확인하세요):"), files);
  if (const QString why = chit::CardMoneyTableUnread(); !why.isEmpty())
    section(QStringLiteral("POS 데이터베이스의 카드승인 보관 테이블(OrvCardMoney)을 읽을 수 없습니다 "
                           "(폴더의 기록만 보입니다. 다음 시작 때 다시 읽습니다):"),
            {Line{why, {}, Act::None, {}}});
  QList<Line> doubts;
  for (const chit::ReturnDoubt &d : onMain.doubts)
    doubts << Line{chit::ReturnDoubtLine(d), {}, Act::None, chit::DoubtSentAt(d)};
  section(ReturnDoubtsHead(), doubts);
  if (!onMain.unread.isEmpty()) section(MainUnreadHead(), {Line{onMain.unread, {}, Act::None, {}, false}});
  return told;
}

void LogAll(const QString &head, const QStringList &damaged, const chit::DoubtsOnMain &onMain) {
  for (const CardMoneyRec &r : CardMoney())
    TryWriteLog(kCardLogKind, head + PlaceText(r) + LogText(r));
  for (const chit::ReturnDoubt &d : onMain.doubts)
    TryWriteLog(kCardLogKind, head + QStringLiteral("[메인] 응답 없던 반품 취소: ") + chit::ReturnDoubtLine(d));
  for (const QString &name : damaged)
    TryWriteLog(kCardLogKind, QStringLiteral("읽을 수 없는 카드승인 기록: ") + name);
  if (const QString why = chit::CardMoneyTableUnread(); !why.isEmpty())
    TryWriteLog(kCardLogKind, QStringLiteral("카드승인 보관 테이블을 읽을 수 없음: ") + why);
}

// The form of every record; each cancellation is the cashier's choice of one record, and
// closing it keeps what is left.
void TellAndOffer(const QString &intro, const QStringList &damaged, bool requests, const MayHaveBooked &mayHave,
                  const chit::DoubtsOnMain &onMain) {
  if (TellLines(damaged, requests, mayHave, onMain).Empty()) return;
  frmKeptCard form(
      intro, [damaged, requests, mayHave, onMain] { return TellLines(damaged, requests, mayHave, onMain).sections; },
      QApplication::activeWindow());
  form.onCancel = [](const QString &id) {
    // A copy: the cancellation takes the record out of the list it lives in.
    if (const CardMoneyRec *r = chit::FindCardMoney(id)) CancelKeptApproval(CardMoneyRec(*r));
  };
  form.onSettle = [](const QString &id) { SettleRequestInDoubt(id); };
  dialogs::ShowModal(form);
}

// A cancelled approval whose file stays comes back at the next start as money that may pay a
// sale: the box of its cancellation says so. Empty when the file went.
QString Forget(const CardMoneyRec &r) {
  const QString error = chit::RemoveCardMoney(r.id);
  if (error.isEmpty()) return {};
  TryWriteLog(kCardLogKind, QStringLiteral("취소된 카드승인의 기록 파일을 지우지 못함: ") + LogText(r));
  return QStringLiteral("\r\n\r\n취소된 승인의 기록 파일을 지우지 못했습니다:\r\n") + error +
         QStringLiteral("\r\n다음 시작 때 이 승인이 보이면 결제에 쓰지 말고 취소하세요 "
                        "(카드사가 이미 취소된 승인이라고 답하면 기록이 지워집니다).");
}

// The cancellation form reads the sale and the card result as a return's payment screen
// leaves them; whatever the form changes of them is put back.
class ReturnLikeState {
 public:
  explicit ReturnLikeState(const CardRetRec &a)
      : chit_(gtPanChit), list_(gtPanList), ret_(gtCardRet), ok_(giCardOk), mode_(giCardCallMode) {
    const Currency back = Currency::FromRaw(-a.Gum.raw());
    gtPanChit = {};
    gtPanChit.PctHab = gtPanChit.PctGum = gtPanChit.PctCard = back;
    gtPanChit.PctCardNo = a.CardNo;
    gtCardRet = a;
    gtCardRet.Gum = back;
    gtCardRet.CardNo.clear();
    giCardOk = 0;
    giCardCallMode = 0;
  }
  ~ReturnLikeState() {
    gtPanChit = chit_;
    gtPanList = list_;
    gtCardRet = ret_;
    giCardOk = ok_;
    giCardCallMode = mode_;
  }
  ReturnLikeState(const ReturnLikeState &) = delete;
  ReturnLikeState &operator=(const ReturnLikeState &) = delete;

 private:
  PanChitRec chit_;
  PanListRec list_;
  CardRetRec ret_;
  int16_t ok_, mode_;
};

}  // namespace

QString KeepAnswer(KeptApprovalRec rec) {
  rec.id = chit::CardRequestInFlight();  // the answer takes the place of its request
  // A refund names the approval its request cancelled, whatever the opener took it for.
  if (const CardMoneyRec *req = chit::FindCardMoney(rec.id);
      rec.kind == CardMoneyKind::Refund && req && req->kind == CardMoneyKind::Request && req->cancelRequest &&
      !req->cancelsNo.trimmed().isEmpty()) {
    rec.cancelsNo = req->cancelsNo.trimmed();
    rec.cancelsDate = req->cancelsDate.trimmed();
  }
  const QString error = chit::WriteCardMoney(rec);
  if (!error.isEmpty())
    ReportError((rec.kind == CardMoneyKind::Refund
                     ? QStringLiteral("카드취소를 파일에 보관하지 못했습니다.\r\n")
                     : QStringLiteral("카드승인을 파일에 보관하지 못했습니다.\r\n")) +
                    Named(rec) + "\r\n" + error,
                kCardTitle);
  return rec.id;
}

bool HasKeptApproval() { return !CardMoney().isEmpty(); }

const CardRetRec *SaleApproval() {
  const CardMoneyRec *k = OfTheSale();
  return k ? &k->card : nullptr;
}

void KeepApproval(const CardRetRec &approval, const QString &wrkDate, bool byHand) {
  if (approval.CmitNo.trimmed().isEmpty()) return;
  SaleSaved();  // one approval is the sale's: any other is carried
  KeepForTheScreen(kSale, CardMoneyKind::Approval, approval, wrkDate, byHand);
}

void ForgetSaleHandRecord() {
  const CardMoneyRec *k = OfTheSale();
  if (!k || !k->byHand) return;
  const CardMoneyRec kept = *k;
  TryWriteLog(kCardLogKind, QStringLiteral("저장 거절, 손으로 입력한 카드기록 지움: ") + LogText(kept));
  chit::RemoveCardMoney(kept.id);
}

void HoldSaleApprovalInSave() {
  if (const CardMoneyRec *r = OfTheSale()) chit::HoldInNextSave(r->id);
}

void SaleSaved() {
  for (CardMoneyRec &r : CardMoney())
    if (r.place == CardPlace::Sale) r.ofTheScreen = false;
}

void OfferKeptApproval(Currency total) {
  if (total <= Currency()) return;
  if (const CardMoneyRec *k = OfTheSale()) {
    if (k->card.Gum <= total) return;
    // Paid otherwise, the sale would leave the customer charged for goods taken off: the
    // approval stays in the card box, where every save refuses it, unless it is cancelled now.
    const CardMoneyRec kept = *k;
    if (dialogs::AskYesNoDefaultNo(
            QStringLiteral("이 판매의 카드승인 금액이 판매금액 ") + FmtAmt(total, 0) +
                QStringLiteral(" 보다 큽니다.\r\n") + Named(kept) +
                QStringLiteral("\r\n\r\n예 : 지금 카드승인을 취소합니다.\r\n아니요 : 판매를 "
                               "승인금액에 맞추거나 판매를 지우세요."),
            kCardTitle, dialogs::kExclamation))
      CancelKeptApproval(kept);
    return;
  }
  // A second Enter must not book an earlier customer's charge onto this sale.
  OfferCarried(kSale, CardMoneyKind::Approval,
               QStringLiteral("판매전표 없이 보관된 카드승인이 있습니다.\r\n"),
               QStringLiteral("\r\n이 판매의 카드 결제로 기록하시겠습니까?"), total);
}

void AbandonKeptApproval() {
  AbandonSaleReceipt();
  CardMoneyRec *k = OfTheSale();
  if (!k) return;
  k->ofTheScreen = false;  // carried from now on, whatever the cashier answers
  const CardMoneyRec kept = *k;
  if (LogLeftUnsaved(kept, QStringLiteral("판매 취소, 저장 안 된 카드승인: ") + LogText(kept)))
    OfferCancelNow(kept, QStringLiteral("카드가 승인되었으나 판매가 저장되지 않았습니다.\r\n"), kKeptSo);
}

bool ReleaseSaleApproval(const QString &what) {
  if (!ReleaseSaleReceipt(what)) return false;
  const CardMoneyRec *k = OfTheSale();
  if (!k) return true;
  const CardMoneyRec kept = *k;
  if (!dialogs::AskYesNoDefaultNo(
          QStringLiteral("이 판매는 카드가 승인되었습니다.\r\n") + Named(kept) +
              QStringLiteral("\r\n카드가 승인된 판매는 ") + what +
              QStringLiteral(" 수 없습니다: 결제하거나 카드승인을 취소하세요.\r\n\r\n"
                             "지금 카드승인을 취소하시겠습니까?"),
          kCardTitle, dialogs::kExclamation))
    return false;
  return CancelKeptApproval(kept);
}

namespace {

// What the run left that the start still names once settled: the files that could not be read,
// and what another till's return may have booked of a refund kept here.
struct LeftByTheRun {
  QStringList damaged;
  MayHaveBooked mayHave;
};

// The records a run left, read and settled as far as this till and the main can tell: a request
// cut off folded into its approval, a save cut off asked of its database, what other tills'
// returns booked ended, receipts booked alone.
LeftByTheRun ReadAndSettleKept() {
  LeftByTheRun left;
  left.damaged = chit::LoadCardMoney() + DamagedCardLogFiles();
  for (CardMoneyRec &r : CardMoney()) r.ofTheScreen = false;
  FoldCancelRequests();
  FoldReceiptCancels();
  SettleSaves();
  EndReceiptCancelsOtherTillsBooked();
  left.mayHave = EndRefundsOtherTillsBooked();
  BookReceiptsAlone();
  return left;
}

// Whether this till holds anything to name: a record, a file or the table that did not read.
bool OwnToName(const QStringList &damaged) {
  return !CardMoney().isEmpty() || !damaged.isEmpty() || !chit::CardMoneyTableUnread().isEmpty();
}

// The main's doubts a start names. Offline the cashier chose a till without the main, and the
// screen says so: that it cannot be read is said beside this till's records, never alone at every
// start (the closing says it).
chit::DoubtsOnMain DoubtsToNameAtStart(bool own) {
  chit::DoubtsOnMain onMain = chit::ReturnDoubtsOnMain();
  if (giOnLine != 1 && !own) onMain.unread.clear();
  return onMain;
}

// The form's first words: what this till holds, or what the main's doubts may be; where the till
// holds nothing and the main cannot be read, only that.
QString FormIntro(bool own, const chit::DoubtsOnMain &onMain, bool closing) {
  const QString first = closing ? QStringLiteral("영업마감 전에 확인하세요. ") : QString();
  if (own)
    return first + (closing ? QStringLiteral("전표에 기록되지 않은 카드 금액이 있습니다.")
                            : QStringLiteral("지난 실행에서 전표에 기록되지 않은 카드 금액이 있습니다."));
  if (!onMain.doubts.isEmpty()) return first + QStringLiteral("전표에 기록되지 않았을 수 있는 카드 금액이 있습니다.");
  return first + QStringLiteral("메인 데이터베이스를 읽을 수 없어 다른 포스가 남긴 응답 없던 반품 취소를 확인하지 "
                                "못했습니다.");
}

// This till's records and the main's doubts, logged and named in the form until the cashier
// settles a request or a return books a doubt; nothing where there is none.
void TellRecords(const QString &logHead, const QStringList &damaged, const MayHaveBooked &mayHave, bool own,
                 const chit::DoubtsOnMain &onMain, bool closing) {
  if (!own && onMain.doubts.isEmpty() && onMain.unread.isEmpty()) return;
  LogAll(logHead, damaged, onMain);
  TellAndOffer(FormIntro(own, onMain, closing), damaged, true, mayHave, onMain);
}

}  // namespace

void TellKeptApprovalsAtStart() {
  const LeftByTheRun left = ReadAndSettleKept();
  // This till's holds no record backs any longer go before the form, so that the doubt one leaves
  // on the main (a till set up anew) is named with the others; one that stays is said after it.
  const QString heldStill = chit::ReleaseUnbackedReturnHolds();
  const bool own = OwnToName(left.damaged);
  TellRecords(QStringLiteral("시작 때 보관된 카드기록: "), left.damaged, left.mayHave, own, DoubtsToNameAtStart(own),
              false);
  if (!heldStill.isEmpty()) dialogs::MsgBox(heldStill, dialogs::kExclamation, QStringLiteral("반품 잡기 확인"));
}

void TellKeptApprovalsAtClosing() {
  SettleSaves();
  const MayHaveBooked mayHave = EndRefundsOtherTillsBooked();
  BookReceiptsAlone();
  const QStringList damaged = chit::ReadCardMoneyFolder().damaged + DamagedCardLogFiles();
  // Every till's closing names the main's doubts; one that cannot read the main says so.
  TellRecords(QStringLiteral("영업마감 때 보관된 카드기록: "), damaged, mayHave, OwnToName(damaged),
              chit::ReturnDoubtsOnMain(), true);
}

QString KeptApprovalLines() {
  QString text;
  if (!CardMoney().isEmpty()) {
    text = QStringLiteral("\r\n\r\n전표 없이 보관된 카드기록이 있습니다 (다음 시작 때 다시 알립니다):");
    for (const CardMoneyRec &r : CardMoney()) text += QStringLiteral("\r\n") + PlaceText(r) + Named(r);
  }
  // The main's doubts, as the closing names them; a main that cannot be read, said so.
  const chit::DoubtsOnMain onMain = chit::ReturnDoubtsOnMain();
  if (!onMain.doubts.isEmpty()) {
    text += QStringLiteral("\r\n\r\n") + ReturnDoubtsHead();
    for (const chit::ReturnDoubt &d : onMain.doubts) text += QStringLiteral("\r\n") + chit::ReturnDoubtLine(d);
  }
  if (!onMain.unread.isEmpty())
    text += QStringLiteral("\r\n\r\n") + MainUnreadHead() + QStringLiteral("\r\n") + onMain.unread;
  return text;
}

bool CancelKeptApproval(const KeptApprovalRec &kept) {
  if (kept.kind == CardMoneyKind::CashReceipt) return CancelKeptReceipt(kept);
  if (!IsApproval(kept) || kept.state == CardMoneyState::Saving) return false;
  if (kept.byHand) {
    // The number was typed: the network gave it to no request of this till, and its
    // cancellation could refund another customer's card.
    const QString left = Forget(kept);
    TryWriteLog(kCardLogKind, QStringLiteral("손으로 입력한 카드기록 지움 (취소 안 보냄): ") + LogText(kept));
    dialogs::MsgBox(QStringLiteral("손으로 입력한 카드기록(카드단순저장)이라 카드사에 취소를 보내지 않고 기록을 "
                                   "지웠습니다.\r\n") +
                        Named(kept) +
                        QStringLiteral("\r\n단말기에서 승인한 카드라면 그 단말기에서 취소하세요.") + left,
                    left.isEmpty() ? dialogs::kInformation : dialogs::kExclamation, kCardTitle);
    return true;
  }
  if (giSetVan == 3) {
    // One in doubt pays nothing: it is never promised to a payment.
    dialogs::MsgBox(QStringLiteral("카드사용안함 설정이라 카드승인을 취소할 수 없습니다.\r\n") +
                        Named(kept) +
                        (kept.state == CardMoneyState::CancelUnknown
                             ? QStringLiteral("\r\n취소 여부를 알 수 없는 승인으로 보관됩니다.")
                             : QStringLiteral("\r\n승인은 보관됩니다. ") + kKeptSo),
                    dialogs::kExclamation, kCardTitle);
    return false;
  }
  CardRetRec cancel;
  van::CardAnswer answer = van::CardAnswer::NotSent;
  {
    const ReturnLikeState state(kept.card);
    frmDisCard form(QApplication::activeWindow());
    form.StageRequest(kept.place, kept.owner, kept.card.MeipCode);
    // The network's yes takes the approval off disk at once; killed before the form returns,
    // its cancellation request stays and the next start names it.
    form.onCancelled = [id = kept.id](const CardRetRec &) { chit::RemoveCardMoney(id); };
    // A chit or another record holding the number is another sale's money: cancelled here, it
    // would refund that customer. A database that cannot tell stops nothing (offline, say).
    form.beforeCancel = [id = kept.id](const CardRetRec &typed) {
      const chit::Holder holder = chit::TypedApprovalHolder(
          {typed.CmitNo, typed.CmitDate, std::nullopt, QStringLiteral("보관된 카드승인 취소 승인번호 확인"), id});
      if (!holder.yes()) return true;
      dialogs::MsgBox(QStringLiteral("승인번호 ") + typed.CmitNo.trimmed() +
                          QStringLiteral(" 는 다른 전표나 기록에 있습니다.\r\n") + holder.words +
                          QStringLiteral("\r\n카드사에 취소를 보내지 않았습니다: 판매의 카드는 반품(Del)으로 "
                                         "취소하세요."),
                      dialogs::kExclamation, kCardTitle);
      return false;
    };
    dialogs::ShowModal(form);
    // Its own request's: a form closed unsent settles nothing by another request's answer.
    answer = form.LastSent().answer;
    if (giCardOk == 1 && !gtCardRet.CmitNo.isEmpty() && !gtCardRet.CardNo.isEmpty()) {
      cancel = gtCardRet;
      answer = van::CardAnswer::Approved;
    }
  }
  if (answer == van::CardAnswer::NoAnswer) {
    // The network may have cancelled it: it never pays a sale until an answer settles it.
    CardMoneyRec doubt = kept;
    doubt.state = CardMoneyState::CancelUnknown;
    doubt.ofTheScreen = false;
    Rewrite(doubt);
    FoldCancelRequests();  // its request, kept on the record, is this doubt
    TryWriteLog(kCardLogKind, QStringLiteral("카드승인 취소 응답 없음: ") + LogText(kept));
    dialogs::MsgBox(QStringLiteral("카드승인 취소를 보냈으나 응답이 없어 취소 여부를 알 수 없습니다.\r\n") +
                        Named(kept) +
                        QStringLiteral("\r\n이 승인은 결제에 쓰지 않습니다. 다시 취소하거나 "
                                       "카드사에 확인하세요. 시작과 영업마감 때 다시 알립니다."),
                    dialogs::kExclamation, kCardTitle);
    return false;
  }
  if (answer == van::CardAnswer::AlreadyCancelled) {
    const QString left = Forget(kept);
    TryWriteLog(kCardLogKind, QStringLiteral("이미 취소된 카드승인: ") + LogText(kept));
    dialogs::MsgBox(QStringLiteral("카드사가 이미 취소된 승인이라고 답했습니다.\r\n") + Named(kept) + left,
                    left.isEmpty() ? dialogs::kInformation : dialogs::kExclamation, kCardTitle);
    return true;
  }
  if (cancel.CmitNo.isEmpty()) {
    const bool doubt = kept.state == CardMoneyState::CancelUnknown;
    dialogs::MsgBox(QStringLiteral("카드승인이 취소되지 않았습니다.\r\n") + Named(kept) +
                        (doubt ? QStringLiteral("\r\n취소 여부를 알 수 없는 승인으로 보관됩니다.")
                               : QStringLiteral("\r\n승인은 보관됩니다. ") + kKeptSo),
                    dialogs::kExclamation, kCardTitle);
    return false;
  }
  // The network's yes removed it already, unless its file could not go: tried again here.
  const QString left = Forget(kept);
  TryWriteLog(kCardLogKind, QStringLiteral("저장 안 된 카드승인 취소: ") + LogText(kept) +
                                QStringLiteral(" 취소승인번호 ") + cancel.CmitNo.trimmed() + " " +
                                cancel.CmitDate.trimmed());
  dialogs::MsgBox(QStringLiteral("카드승인이 취소되었습니다.\r\n") + Named(kept) +
                      QStringLiteral("\r\n취소승인번호 : ") + cancel.CmitNo.trimmed() + left,
                  left.isEmpty() ? dialogs::kInformation : dialogs::kExclamation, kCardTitle);
  return true;
}

namespace {

bool IsChargeRequest(const CardMoneyRec &r) {
  return r.kind == CardMoneyKind::Request && !r.cancelRequest && !r.refundRequest;
}


// What holds the approval typed for a charge request: nothing; this request's own money (a
// chit of this till with its number, day and amount written after the request went out, or a
// kept approval of it given since: its sale recorded by hand); or another request's (the card
// log's answer to another request, a charge made again among them, or a settle that took the
// number for another request; another till's chit, a chit or record of another amount or a
// cancellation, one written before the request went out). CannotTell when a database that
// could hold it did not answer (offline, the main one: a chit whose POS copy was not written
// may be there), or the card log could not be read.
chit::Holder HolderOfTyped(const CardMoneyRec &req, const CardRetRec &a) {
  const QString no = a.CmitNo.trimmed();
  const QString asked = req.givenAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  const chit::HolderStep cardLog{[&]() -> chit::Holder {
                                   const std::optional<std::vector<ChargeSettle>> settles = ChargeSettlesOf(no, a.CmitDate);
                                   if (!settles) return {chit::Saved::CannotTell, {}, false};
                                   for (const ChargeSettle &settle : *settles)
                                     if (settle.asked != asked)
                                       return {chit::Saved::Yes,
                                               QStringLiteral("카드기록 : 요청시각 ") + settle.asked +
                                                   (settle.network
                                                        ? QStringLiteral(" 의 요청에 카드사가 이 승인으로 응답했습니다")
                                                        : QStringLiteral(" 의 요청을 이 승인으로 정리했습니다")),
                                               true};
                                   return {};
                                 },
                                 true};
  const qint64 sent = req.givenAt.isValid() ? req.givenAt.toSecsSinceEpoch() : 0;
  const chit::HolderStep kept = chit::KeptHolder(
      req.id,
      [&](const CardMoneyRec &r) {
        return (r.kind == CardMoneyKind::Approval || r.kind == CardMoneyKind::Refund) && r.card.CmitNo.trimmed() == no &&
               chit::SameApprovalDay(r.card.CmitDate, a.CmitDate);
      },
      [&](const CardMoneyRec &r) {
        return IsApproval(r) && r.card.Gum == a.Gum && r.givenAt.isValid() && r.givenAt.toSecsSinceEpoch() >= sent;
      },
      QStringLiteral("보관된 카드기록 : "));
  // The sale may be saved under the request's work date or one held back over a month's end.
  const QStringList days{chit::ApprovalDay(a.CmitDate), req.wrkDate};
  const chit::SavedReach reach{false, QStringLiteral("입력한 카드승인의 전표 확인")};
  const chit::HolderStep another = chit::RowHolder(
      [&] { return chit::FindChitOfAnotherCharge(no, a.CmitDate, a.Gum, giSetPosNo, req.givenAt, days, reach); },
      true);
  // Its own chit found, a copy of another's the POS database lacks (offline) refuses nothing.
  const chit::HolderStep own = chit::RowHolder(
      [&] { return chit::FindChitOfApproval({no, a.CmitDate, true, a.Gum, std::nullopt, giSetPosNo, days}, reach); },
      false);
  return chit::NumberHolder({cardLog, kept, another, own});
}

// The approval the network gave a request in doubt, as the cashier read it off the terminal
// or heard it from the card company; nullopt when the cashier gave up.
std::optional<CardRetRec> TypedApproval(const CardMoneyRec &req) {
  return TypedAnswer(req,
                     {QStringLiteral("카드사에서 확인한 승인번호를 입력하세요."), QStringLiteral("승인번호"),
                      QStringLiteral("승인번호는 영문과 숫자로 15자까지입니다"), kCardTitle},
                     ApprovalNumberOk);
}

// The card of a typed approval as the hand form records one: the card company from the list of
// the network in force, and the card number where the request holds none, so the chit that books
// it names its company and its slip prints its card lines. nullopt when the cashier gave up.
std::optional<CardRetRec> TypedCard(CardRetRec a) {
  if (a.CardNo.trimmed().isEmpty()) {
    for (;;) {
      const std::optional<QString> typed = dialogs::InputBox(
          QStringLiteral("승인번호 ") + a.CmitNo +
              QStringLiteral("\r\n카드번호를 입력하세요 (단말기 전표에 보이는 대로, 가려진 자리는 *)."),
          kCardTitle);
      if (!typed) return std::nullopt;
      QString card;
      for (QChar c : typed->trimmed())
        if ((c >= u'0' && c <= u'9') || c == u'*') card += c;
      if (std::count_if(card.begin(), card.end(), [](QChar c) { return c != u'*'; }) >= 4) {
        a.CardNo = MaskCardNo(card.left(16));
        break;
      }
      dialogs::MsgBox(QStringLiteral("카드번호가 입력되지 않았습니다."), dialogs::kExclamation, kCardTitle);
    }
  }
  // A network without a list names no company: the request stays settleable there.
  if (van::IssuerCodes(giSetVan).empty()) return a;
  for (;;) {
    const CardCompanyAnswer company = AskCardCompany(giSetVan);
    if (!company.given) return std::nullopt;
    if (company.code.isEmpty()) continue;  // refused as the hand form refuses it: asked again
    if (!company.name.isEmpty()) {
      a.MeipCode = company.code;
      a.MeipName = company.name;
      a.CardName.clear();
      return a;
    }
    dialogs::MsgBox(QStringLiteral("카드사명이 입력되지 않았습니다."), dialogs::kExclamation, kCardTitle);
  }
}

}  // namespace

QList<CardMoneyRec> ChargesInDoubt(CardPlace place) {
  QList<CardMoneyRec> out;
  const QString inFlight = chit::CardRequestInFlight();
  for (const CardMoneyRec &r : CardMoney()) {
    // A save cut off that may have booked it is the customer's charge too, until a start says.
    if (IsChargeRequest(r) ? r.id != inFlight
                           : IsApproval(r) && r.place == place && !r.ofTheScreen &&
                                 (Settled(r) || r.state == CardMoneyState::Saving))
      out << r;
  }
  return out;
}

bool AskBeforeNewCharge(CardPlace place, Currency amount) {
  const QList<CardMoneyRec> doubt = ChargesInDoubt(place);
  if (doubt.isEmpty()) return true;
  QString requests, approvals, saving;
  for (const CardMoneyRec &r : doubt)
    (r.kind == CardMoneyKind::Request            ? requests
     : r.state == CardMoneyState::Saving ? saving
                                                 : approvals) += QStringLiteral("\r\n    ") + Named(r);
  QString text;
  if (!requests.isEmpty())
    text += QStringLiteral("카드사에 보냈으나 응답이 없어 결과를 알 수 없는 카드요청이 있습니다. 카드가 "
                           "이미 승인되었을 수 있습니다:") +
            requests + QStringLiteral("\r\n");
  if (!saving.isEmpty())
    text += QStringLiteral("저장 중에 끝나 판매전표에 저장되었을 수 있는 카드승인이 있습니다 (메인 "
                           "데이타베이스에 연결되면 확인합니다):") +
            saving + QStringLiteral("\r\n");
  if (!approvals.isEmpty())
    text += QStringLiteral("전표 없이 보관된 카드승인이 있습니다:") + approvals + QStringLiteral("\r\n");
  text += QStringLiteral("\r\n단말기나 카드사에서 승인 여부를 먼저 확인하세요.\r\n\r\n예 : 금액 ") +
          FmtAmt(amount, 0) + QStringLiteral(" 을 새로 승인 요청합니다.\r\n아니요 : 보내지 않습니다.");
  // A second Enter must not charge the customer twice.
  if (!dialogs::AskYesNoDefaultNo(text, kCardTitle, dialogs::kExclamation)) return false;
  TryWriteLog(kCardLogKind, QStringLiteral("결과를 알 수 없는 카드기록이 있는 채로 새 승인 요청: 금액 ") +
                                FmtAmt(amount, 0));
  return true;
}

bool SettleRequestInDoubt(const QString &id) {
  const CardMoneyRec *found = chit::FindCardMoney(id);
  if (found && found->kind == CardMoneyKind::ReceiptRequest) return SettleReceiptInDoubt(id);
  if (!found ||
      (found->kind != CardMoneyKind::Request && found->kind != CardMoneyKind::ReceiptRequest))
    return false;
  const CardMoneyRec req = *found;
  const QString head = QStringLiteral("결과를 알 수 없는 카드요청 정리: ") + PlaceText(req) + Named(req);
  if (!IsChargeRequest(req)) {
    if (!CardLogSettle(head, req, QStringLiteral("확인 후 정리"))) return false;
    if (const QString error = chit::RemoveCardMoney(id); !error.isEmpty())
      ReportError(QStringLiteral("카드요청 기록을 지우지 못했습니다.\r\n") + Named(req) + "\r\n" + error,
                  kCardTitle);
    return true;
  }
  // Forgotten on a stray key, a charge the customer paid would leave no trace: the cashier
  // says what the network said.
  const std::optional<QString> said = dialogs::InputBox(
      Named(req) +
          QStringLiteral("\r\n\r\n단말기나 카드사에서 확인한 결과를 입력하세요.\r\n"
                         "    1 : 승인되었습니다 (승인번호와 승인일자를 입력합니다)\r\n"
                         "    2 : 승인되지 않았습니다 (요청을 정리합니다)\r\n"
                         "취소(Esc) : 요청을 그대로 보관합니다."),
      kCardTitle);
  if (!said) return false;
  if (said->trimmed() == QLatin1String("2")) {
    if (!CardLogSettle(head + QStringLiteral("  결과 : 승인되지 않음"), req, QStringLiteral("승인되지 않음")))
      return false;
    if (const QString error = chit::RemoveCardMoney(id); !error.isEmpty())
      ReportError(QStringLiteral("카드요청 기록을 지우지 못했습니다.\r\n") + Named(req) + "\r\n" + error,
                  kCardTitle);
    return true;
  }
  if (said->trimmed() != QLatin1String("1")) {
    dialogs::MsgBox(QStringLiteral("1(승인됨) 또는 2(승인되지 않음)를 입력하세요. 요청은 그대로 보관됩니다."),
                    dialogs::kExclamation, kCardTitle);
    return false;
  }
  std::optional<CardRetRec> approval = TypedApproval(req);
  if (!approval) return false;
  const QString answered = head + QStringLiteral("  결과 : 승인됨 승인번호 ") + approval->CmitNo +
                           QStringLiteral(" 승인일자 ") + approval->CmitDate;
  // Booked already, it is the customer's one charge: kept or cancelled, it would be booked twice
  // or refunded under a saved sale. Another request's, it answers that one: this request's own
  // charge is still unknown.
  const chit::Holder holder = HolderOfTyped(req, *approval);
  if (holder.saved == chit::Saved::CannotTell) {
    dialogs::MsgBox(QStringLiteral("입력한 승인이 판매전표에 기록되었는지 데이타베이스에서 확인하지 "
                                   "못했습니다. 요청은 그대로 보관됩니다.\r\n") +
                        (giOnLine == 1 ? QString()
                                       : QStringLiteral("오프라인에서는 메인 데이타베이스에만 저장된 전표를 "
                                                        "볼 수 없습니다. 승인을 취소하지 마세요.\r\n")) +
                        QStringLiteral("데이타베이스에 연결된 뒤 다시 F3으로 정리하세요."),
                    dialogs::kExclamation, kCardTitle);
    return false;
  }
  if (holder.saved == chit::Saved::Yes && holder.another) {
    TryWriteLog(kCardLogKind, answered + QStringLiteral("  다른 기록의 승인, 요청 보관 : ") + holder.words);
    dialogs::MsgBox(QStringLiteral("입력한 승인번호 ") + approval->CmitNo + QStringLiteral(" (승인일자 ") +
                        approval->CmitDate +
                        QStringLiteral(")는 다른 요청이나 기록의 승인이라 이 요청의 결과로 정리하지 "
                                       "않습니다.\r\n") +
                        holder.words +
                        QStringLiteral("\r\n요청은 그대로 보관됩니다. 단말기나 카드사에서 이 요청의 "
                                       "승인번호와 승인일자를 다시 확인하세요."),
                    dialogs::kExclamation, kCardTitle);
    return false;
  }
  if (holder.saved == chit::Saved::Yes) {
    if (!CardLogSettle(answered + QStringLiteral("  이미 기록됨 : ") + holder.words, req,
                       QStringLiteral("승인됨 (이미 기록됨)"), &*approval))
      return false;
    if (const QString error = chit::RemoveCardMoney(id); !error.isEmpty())
      ReportError(QStringLiteral("카드요청 기록을 지우지 못했습니다.\r\n") + Named(req) + "\r\n" + error,
                  kCardTitle);
    dialogs::MsgBox(QStringLiteral("입력한 승인은 이미 기록되어 있습니다.\r\n승인번호 : ") +
                        approval->CmitNo + QStringLiteral("  승인일자 : ") + approval->CmitDate +
                        QStringLiteral("  금액 : ") + FmtAmt(approval->Gum, 0) + QStringLiteral("\r\n") +
                        holder.words +
                        QStringLiteral("\r\n\r\n다시 보관하거나 취소하지 않습니다. 결과를 알 수 없던 "
                                       "요청은 정리했습니다."),
                    dialogs::kInformation, kCardTitle);
    return true;
  }
  approval = TypedCard(*approval);
  if (!approval) return false;
  // Written over the request: one record of one charge, of the request's screen and owner (a
  // collection's pays that partner's collection alone).
  CardMoneyRec kept = req;
  kept.kind = CardMoneyKind::Approval;
  kept.state = CardMoneyState::Kept;
  kept.card = *approval;
  kept.ofTheScreen = false;
  if (kept.wrkDate.isEmpty()) kept.wrkDate = chit::WorkDateText();
  const QString company =
      approval->MeipName.isEmpty() ? QString() : QStringLiteral("  카드사 : ") + approval->MeipName;
  if (!CardLogSettle(answered + company, req, QStringLiteral("승인됨"), &*approval)) return false;
  // Not written, it is not kept: the box says what failed, never "보관했습니다".
  if (const QString error = chit::WriteCardMoney(kept); !error.isEmpty()) {
    ReportError(QStringLiteral("카드사에서 승인된 요청을 승인으로 보관하지 못했습니다.\r\n") + Named(kept) +
                    "\r\n" + error +
                    QStringLiteral("\r\n요청의 기록은 그대로 남아 다음 시작 때 다시 알립니다. 같은 "
                                   "승인번호로 다시 정리하세요."),
                kCardTitle);
    return true;
  }
  OfferCancelNow(kept, QStringLiteral("카드사에서 승인된 요청을 승인으로 보관했습니다.\r\n"),
                 (kept.place == CardPlace::Collection
                      ? QStringLiteral("이 거래처의 외매회수에서 카드(F2)를 누르면 결제로 기록할지 묻고, ")
                      : QStringLiteral("다음 판매에서 결제로 기록할지 묻고, ")) +
                     QStringLiteral("시작과 영업마감 때 다시 알립니다."));
  return true;
}

void ResetKeptApprovals() { chit::ResetCardMoney(); }

}  // namespace orv::checkout
