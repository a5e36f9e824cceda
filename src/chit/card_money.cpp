#include "chit/card_money.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <atomic>
#include <optional>

#include "core/state.h"
#include "core/text_format.h"
#include "core/values.h"
#include "platform/clock.h"
#include "platform/datafolder.h"
#include "platform/db.h"

namespace orv::chit {

namespace {

QList<CardMoneyRec> g_money;
QString g_request;      // the request in flight
CardMoneyRec g_lastRequest;  // the last one begun
std::optional<CardMoneyRec> g_doubtTaken;  // the doubt the request in flight was written over
QSet<QString> g_saves;  // what the next pair commit holds

const char *KindName(CardMoneyKind k) {
  switch (k) {
    case CardMoneyKind::Refund: return "refund";
    case CardMoneyKind::Request: return "request";
    case CardMoneyKind::CashReceipt: return "cash-receipt";
    case CardMoneyKind::ReceiptRequest: return "cash-receipt-request";
    default: return "approval";
  }
}
const char *StateName(CardMoneyState s) {
  switch (s) {
    case CardMoneyState::Saving: return "saving";
    case CardMoneyState::CancelUnknown: return "cancel-unknown";
    case CardMoneyState::Ended: return "ended";
    default: return "kept";
  }
}
const char *PlaceName(CardPlace p) {
  switch (p) {
    case CardPlace::Collection: return "collection";
    case CardPlace::Return: return "return";
    default: return "sale";
  }
}

// Unique across runs and checkouts sharing a folder: the time, the process and a counter.
QString NewId() {
  static std::atomic<int> counter{0};
  return clock::Now().toString(QStringLiteral("yyyyMMddHHmmsszzz")) + QLatin1Char('-') +
         QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-') +
         QString::number(++counter);
}

QString FileOf(const QString &id) {
  return CardMoneyFolder() + QLatin1Char('/') + id + QStringLiteral(".json");
}

// A rename is durable only once its folder is.
void SyncFolder() {
  const int fd = ::open(QFile::encodeName(CardMoneyFolder()).constData(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

QByteArray ToJson(const CardMoneyRec &r) {
  const CardRetRec &c = r.card;
  QJsonObject o{{"Kind", KindName(r.kind)},
                {"State", StateName(r.state)},
                {"Place", PlaceName(r.place)},
                {"CmitNo", c.CmitNo},
                {"CmitDate", c.CmitDate},
                {"Gum", c.Gum.ToPlainText()},
                {"CardNo", MaskCardNo(c.CardNo.trimmed())},
                {"CardName", c.CardName},
                {"CardDate", c.CardDate},
                {"MeipCode", c.MeipCode},
                {"MeipName", c.MeipName},
                {"Halbu", int(c.Halbu)},
                {"GamyNo", c.GamyNo},
                {"Spare", c.Spare},
                {"WrkDate", r.wrkDate},
                {"GivenAt", r.givenAt.toString(Qt::ISODateWithMs)},
                {"Owner", r.owner},
                {"CancelsNo", r.cancelsNo},
                {"CancelsDate", r.cancelsDate},
                {"CancelsMeip", r.cancelsMeip},
                {"CancelRequest", r.cancelRequest},
                {"RefundRequest", r.refundRequest},
                {"SavingDate", r.savingDate},
                {"SavingNo", int(r.savingNo)},
                {"SavingPos", int(r.savingPos)},
                {"SavingTo", r.savingPosOnly ? "pos" : "main"},
                {"Barcode", r.barcode}};
  return QJsonDocument(o).toJson();
}

std::optional<CardMoneyRec> FromJson(const QByteArray &bytes) {
  QJsonParseError err{};
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
  if (err.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
  const QJsonObject o = doc.object();
  CardMoneyRec r;
  CardRetRec &c = r.card;
  c.CmitNo = o.value("CmitNo").toString();
  c.CmitDate = o.value("CmitDate").toString();
  // An amount is the whole text of a number: "9x0" is no 9, nor a missing one 0.
  static const QRegularExpression amount(QStringLiteral("^-?\\d{1,15}(\\.\\d{1,4})?$"));
  if (!amount.match(o.value("Gum").toString()).hasMatch()) return std::nullopt;
  c.Gum = NzCur(o.value("Gum").toString());
  c.CardNo = o.value("CardNo").toString();
  c.CardName = o.value("CardName").toString();
  c.CardDate = o.value("CardDate").toString();
  c.MeipCode = o.value("MeipCode").toString();
  c.MeipName = o.value("MeipName").toString();
  c.Halbu = int16_t(o.value("Halbu").toInt());
  c.GamyNo = o.value("GamyNo").toString();
  c.Spare = o.value("Spare").toString();
  r.wrkDate = o.value("WrkDate").toString();
  const QString kind = o.value("Kind").toString();
  if (kind.isEmpty()) {
    r.legacy = true;  // an approval kept before records had kinds
  } else if (kind == "refund") {
    r.kind = CardMoneyKind::Refund;
  } else if (kind == "request") {
    r.kind = CardMoneyKind::Request;
  } else if (kind == "cash-receipt") {
    r.kind = CardMoneyKind::CashReceipt;
  } else if (kind == "cash-receipt-request") {
    r.kind = CardMoneyKind::ReceiptRequest;
  } else if (kind != "approval") {
    return std::nullopt;
  }
  // A state or place this program does not write is a damaged record, never a kept
  // approval of the sale screen; one written before records had kinds may lack them.
  const QString state = o.value("State").toString();
  if (state == "saving") r.state = CardMoneyState::Saving;
  else if (state == "cancel-unknown") r.state = CardMoneyState::CancelUnknown;
  else if (state == "ended") r.state = CardMoneyState::Ended;
  else if (state != "kept" && !(r.legacy && state.isEmpty())) return std::nullopt;
  const QString place = o.value("Place").toString();
  if (place == "collection") r.place = CardPlace::Collection;
  else if (place == "return") r.place = CardPlace::Return;
  else if (place != "sale" && !(r.legacy && place.isEmpty())) return std::nullopt;
  r.givenAt = QDateTime::fromString(o.value("GivenAt").toString(), Qt::ISODateWithMs);
  r.owner = o.value("Owner").toString();
  r.cancelsNo = o.value("CancelsNo").toString();
  r.cancelsDate = o.value("CancelsDate").toString();
  r.cancelsMeip = o.value("CancelsMeip").toString();
  r.cancelRequest = o.value("CancelRequest").toBool();
  r.refundRequest = o.value("RefundRequest").toBool();
  r.savingDate = o.value("SavingDate").toString();
  r.savingNo = o.value("SavingNo").toInt();
  r.savingPos = int16_t(o.value("SavingPos").toInt(-1));
  r.savingPosOnly = o.value("SavingTo").toString() == "pos";
  r.barcode = o.value("Barcode").toString();
  // A charge or a refund means nothing without its number; a request has none yet.
  const bool request = r.kind == CardMoneyKind::Request || r.kind == CardMoneyKind::ReceiptRequest;
  if (!request && c.CmitNo.trimmed().isEmpty()) return std::nullopt;
  if (request && !r.givenAt.isValid()) return std::nullopt;
  return r;
}

QString WriteFile(const CardMoneyRec &r) { return datafolder::WriteWhole(FileOf(r.id), ToJson(r)); }

// A file that stays must not come back as money no chit holds: it is rewritten as ended.
QString RemoveFile(const QString &id, const CardMoneyRec *rec) {
  QFile f(FileOf(id));
  if (!f.exists() || f.remove()) {
    SyncFolder();
    return {};
  }
  const QString error = f.fileName() + ": " + f.errorString();
  QString rewritten = QStringLiteral("no record");
  if (rec) {
    CardMoneyRec ended = *rec;
    ended.state = CardMoneyState::Ended;
    rewritten = WriteFile(ended);
    if (rewritten.isEmpty()) {
      db::LogFailure(QStringLiteral("카드승인 보관 파일을 지우지 못해 끝난 기록으로 남깁니다: ") + error);
      return {};
    }
  }
  db::LogFailure(QStringLiteral("카드승인 보관 파일을 지우지도 끝난 기록으로 고쳐 쓰지도 못했습니다: ") +
                 error + "; " + rewritten);
  return error;
}

}  // namespace

static const bool kResetRegistered = orv::state::RegisterReset(&ResetCardMoney);

bool SameCardMoney(const CardRetRec &a, const CardRetRec &b) {
  return !a.CmitNo.trimmed().isEmpty() && a.CmitNo.trimmed() == b.CmitNo.trimmed() &&
         a.CmitDate.trimmed() == b.CmitDate.trimmed() && a.Gum == b.Gum &&
         a.MeipCode.trimmed() == b.MeipCode.trimmed();
}

bool RequestCancels(const CardMoneyRec &request, const CardRetRec &approval) {
  auto magnitude = [](Currency c) { return c < Currency() ? Currency::FromRaw(-c.raw()) : c; };
  return request.kind == CardMoneyKind::Request && request.cancelRequest &&
         !request.cancelsNo.isEmpty() && request.cancelsNo == approval.CmitNo.trimmed() &&
         request.cancelsDate == approval.CmitDate.trimmed() &&
         magnitude(request.card.Gum) == magnitude(approval.Gum) &&
         request.cancelsMeip == approval.MeipCode.trimmed();
}

bool SameRefundRequest(const CardMoneyRec &a, const CardMoneyRec &b) {
  auto magnitude = [](Currency c) { return c < Currency() ? Currency::FromRaw(-c.raw()) : c; };
  return a.kind == CardMoneyKind::Request && b.kind == CardMoneyKind::Request && a.refundRequest &&
         b.refundRequest && a.place == b.place &&
         (a.owner == b.owner || a.owner.isEmpty() || b.owner.isEmpty()) &&
         !a.cancelsNo.isEmpty() && a.cancelsNo == b.cancelsNo && a.cancelsDate == b.cancelsDate &&
         magnitude(a.card.Gum) == magnitude(b.card.Gum) && a.cancelsMeip == b.cancelsMeip;
}

QString CardMoneyFolder() { return datafolder::Path(QStringLiteral("KeptApprovals")); }

QList<CardMoneyRec> &CardMoney() { return g_money; }

CardMoneyRec *FindCardMoney(const QString &id) {
  for (CardMoneyRec &r : g_money)
    if (r.id == id) return &r;
  return nullptr;
}

CardMoneyRec *FindCardMoney(const CardRetRec &card, CardMoneyKind kind) {
  for (CardMoneyRec &r : g_money)
    if (r.kind == kind && SameCardMoney(r.card, card)) return &r;
  return nullptr;
}

QString WriteCardMoney(CardMoneyRec &rec) {
  if (rec.id.isEmpty()) rec.id = NewId();
  if (!rec.givenAt.isValid()) rec.givenAt = clock::Now();
  rec.card.CardNo = MaskCardNo(rec.card.CardNo.trimmed());
  if (CardMoneyRec *had = FindCardMoney(rec.id)) {
    const bool screen = had->ofTheScreen;
    *had = rec;
    had->ofTheScreen = screen || rec.ofTheScreen;
  } else {
    g_money.append(rec);
  }
  return WriteFile(rec);
}

QString RemoveCardMoney(const QString &id) {
  if (id.isEmpty()) return {};
  const QString error = RemoveFile(id, FindCardMoney(id));
  for (qsizetype i = 0; i < g_money.size(); ++i)
    if (g_money[i].id == id) g_money.removeAt(i--);
  g_saves.remove(id);
  return error;
}

CardMoneyRead ReadCardMoneyFolder() {
  CardMoneyRead out;
  const QDir dir(CardMoneyFolder());
  const QStringList names = dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
  for (const QString &name : names) {
    QFile f(dir.filePath(name));
    std::optional<CardMoneyRec> r;
    if (f.open(QIODevice::ReadOnly)) r = FromJson(f.readAll());
    if (!r) {
      out.damaged << name;
      continue;
    }
    r->id = name.chopped(5);
    out.records << *r;
  }
  return out;
}

QStringList LoadCardMoney() {
  CardMoneyRead read = ReadCardMoneyFolder();
  for (CardMoneyRec &r : read.records) {
    if (r.state == CardMoneyState::Ended) {
      RemoveFile(r.id, &r);  // its money is done: only the file was left
      continue;
    }
    if (!FindCardMoney(r.id)) g_money.append(r);
  }
  return read.damaged;
}

QString BeginCardRequest(bool cancel, orv::Currency amount, const QString &maskedCard,
                         const QString &cancelsNo, const QString &cancelsDate,
                         const CardRequestFor &context) {
  CardMoneyRec r;
  r.kind = context.cashReceipt ? CardMoneyKind::ReceiptRequest : CardMoneyKind::Request;
  r.cancelRequest = cancel;
  r.place = context.place;
  r.owner = context.owner;
  r.cancelsMeip = context.cancelsMeip.trimmed();
  r.refundRequest = cancel && context.refund;
  r.card.Gum = amount;
  r.card.CardNo = maskedCard;
  r.cancelsNo = cancelsNo.trimmed();
  r.cancelsDate = cancelsDate.trimmed();
  r.wrkDate = clock::Now().toString(QStringLiteral("yyyyMMdd"));
  // Sent again, a refund in doubt is one record: its answer's record replaces it at once.
  g_doubtTaken.reset();
  for (const CardMoneyRec &had : g_money)
    if (had.state != CardMoneyState::Saving && SameRefundRequest(had, r)) {
      g_doubtTaken = had;
      r.id = had.id;
      if (r.owner.isEmpty()) r.owner = had.owner;
      break;
    }
  const QString error = WriteCardMoney(r);
  if (!error.isEmpty()) {
    db::LogFailure(QStringLiteral("카드요청 기록 실패: ") + error);
    if (g_doubtTaken) {
      // Its file was not replaced: the doubt stands as it was.
      *FindCardMoney(r.id) = *g_doubtTaken;
      g_doubtTaken.reset();
    } else {
      RemoveCardMoney(r.id);
    }
    return {};
  }
  g_request = r.id;
  g_lastRequest = r;
  return r.id;
}

const CardMoneyRec *DoubtSentAgain() {
  return g_doubtTaken && !g_request.isEmpty() ? &*g_doubtTaken : nullptr;
}

QString CardRequestInFlight() { return g_request; }

const CardMoneyRec &LastCardRequest() { return g_lastRequest; }

void EndCardRequest(const QString &id, bool unanswered) {
  if (id.isEmpty()) return;
  std::optional<CardMoneyRec> doubt;
  if (g_request == id) {
    g_request.clear();
    doubt.swap(g_doubtTaken);
  }
  CardMoneyRec *r = FindCardMoney(id);
  // The network may have charged or refunded the card: the request stays for the cashier.
  if (!r || unanswered ||
      (r->kind != CardMoneyKind::Request && r->kind != CardMoneyKind::ReceiptRequest))
    return;
  if (!doubt) {
    RemoveCardMoney(id);
    return;
  }
  // Answered without a refund: the doubt it was sent for stays, for the opener to settle.
  CardMoneyRec back = *doubt;
  const QString error = WriteCardMoney(back);
  if (!error.isEmpty()) db::LogFailure(QStringLiteral("카드요청 기록: ") + error);
}

void HoldInNextSave(const QString &id) {
  if (!id.isEmpty()) g_saves.insert(id);
}

bool ChitHoldsIdentity(const CardMoneyRec &r, const SavingChit &chit) {
  if (r.kind == CardMoneyKind::CashReceipt || chit.cmitNo.trimmed().isEmpty()) return false;
  CardRetRec held;
  held.CmitNo = chit.cmitNo;
  held.CmitDate = chit.cmitDate;
  held.Gum = chit.card;
  held.MeipCode = chit.company;
  if (r.kind != CardMoneyKind::Request) return SameCardMoney(r.card, held);
  return r.refundRequest && chit.card < Currency() && RequestCancels(r, held);
}

QString StampCardMoneySaving(const SavingChit &chit) {
  // One money movement, one booking: whatever else records it ends with this save.
  for (const CardMoneyRec &r : g_money)
    if (!g_saves.contains(r.id) && ChitHoldsIdentity(r, chit)) g_saves.insert(r.id);
  const QSet<QString> ids = g_saves;  // what the chit does not hold leaves the set
  for (const QString &id : ids) {
    CardMoneyRec *r = FindCardMoney(id);
    // Only what the chit really holds is stamped, and so removed once it is saved (a cash
    // receipt is held only when its money row goes with the chit).
    if (!r || (r->kind != CardMoneyKind::CashReceipt && !ChitHoldsIdentity(*r, chit) &&
               (r->card.CmitNo.trimmed() != chit.cmitNo.trimmed() || r->card.Gum != chit.card ||
                r->card.MeipCode.trimmed() != chit.company.trimmed()))) {
      g_saves.remove(id);
      continue;
    }
    CardMoneyRec stamped = *r;
    stamped.state = CardMoneyState::Saving;
    stamped.savingDate = chit.date;
    stamped.savingNo = chit.no;
    stamped.savingPos = chit.posNo;
    stamped.savingPosOnly = chit.posOnly;
    // Saved without its stamp, a chit would hold money the file still calls unbooked: the
    // next start would offer it again.
    const QString error = WriteCardMoney(stamped);
    if (!error.isEmpty()) {
      db::LogFailure(QStringLiteral("카드승인 저장 표시 실패: ") + error);
      return error;
    }
  }
  return {};
}

void EndCardMoneySave(bool saved, bool unknown) {
  const QSet<QString> ids = g_saves;
  g_saves.clear();
  for (const QString &id : ids) {
    CardMoneyRec *r = FindCardMoney(id);
    if (!r || r->state != CardMoneyState::Saving) continue;
    if (saved) {
      RemoveCardMoney(id);  // a file that stays is ended, or keeps its stamp for the start
    } else if (!unknown) {
      CardMoneyRec back = *r;
      back.state = CardMoneyState::Kept;
      back.savingDate.clear();
      back.savingNo = 0;
      back.savingPos = -1;
      back.savingPosOnly = false;
      const QString error = WriteCardMoney(back);
      if (!error.isEmpty()) db::LogFailure(QStringLiteral("카드승인 기록: ") + error);
    }
  }
}

QString CardMoneyText(const CardMoneyRec &r) {
  const CardRetRec &a = r.card;
  // A cancellation names the receipt it cancels.
  const QString cancels = r.cancelsNo.isEmpty() ? QString()
                                                : QStringLiteral("  취소한 승인번호 : ") + r.cancelsNo +
                                                      QStringLiteral("  승인일자 : ") + r.cancelsDate;
  if (r.kind == CardMoneyKind::CashReceipt)
    return QStringLiteral("현금영수증 승인번호 : ") + a.CmitNo.trimmed() + QStringLiteral("  승인일자 : ") +
           a.CmitDate.trimmed() + QStringLiteral("  금액 : ") + FmtAmt(a.Gum, 0) + cancels;
  if (r.kind == CardMoneyKind::ReceiptRequest)
    return (r.cancelRequest ? QStringLiteral("현금영수증 취소 ") : QStringLiteral("현금영수증 발행 ")) +
           QStringLiteral("요청시각 : ") + r.givenAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
           QStringLiteral("  금액 : ") + FmtAmt(a.Gum, 0) +
           (r.cancelRequest && !r.cancelsNo.isEmpty()
                ? QStringLiteral("  취소할 승인번호 : ") + r.cancelsNo + QStringLiteral("  승인일자 : ") +
                      r.cancelsDate
                : QString());
  if (r.kind == CardMoneyKind::Request) {
    QString text = QStringLiteral("요청시각 : ") + r.givenAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                   QStringLiteral("  금액 : ") + FmtAmt(a.Gum, 0) +
                   (a.CardNo.trimmed().isEmpty()
                        ? QString()
                        : QStringLiteral("  카드번호 : ") + MaskCardNo(a.CardNo.trimmed()));
    // A cancellation names what it cancels, and a refund whose return or collection it is.
    if (r.cancelRequest && !r.cancelsNo.isEmpty())
      text += QStringLiteral("  취소할 승인번호 : ") + r.cancelsNo + QStringLiteral("  승인일자 : ") +
              r.cancelsDate +
              (r.cancelsMeip.isEmpty() ? QString() : QStringLiteral("  카드사 : ") + r.cancelsMeip);
    if (r.refundRequest && !r.owner.isEmpty())
      text += (r.place == CardPlace::Collection ? QStringLiteral("  거래처 : ")
                                                 : QStringLiteral("  반품한 전표 : ")) +
              r.owner;
    return text;
  }
  return QStringLiteral("카드승인번호 : ") + a.CmitNo.trimmed() + QStringLiteral("  승인일자 : ") +
         a.CmitDate.trimmed() + QStringLiteral("  승인금액 : ") + FmtAmt(a.Gum, 0) +
         QStringLiteral("  카드번호 : ") + MaskCardNo(a.CardNo.trimmed());
}

void ResetCardMoney() {
  g_money.clear();
  g_request.clear();
  g_lastRequest = {};
  g_doubtTaken.reset();
  g_saves.clear();
}

}  // namespace orv::chit
