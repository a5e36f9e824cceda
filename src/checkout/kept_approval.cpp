#include "checkout/kept_approval.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include "chit/records.h"
#include "core/application.h"
#include "core/bound_sql.h"
#include "core/daily_log.h"
#include "core/globals.h"
#include "core/pos_settings.h"
#include "core/text_format.h"
#include "core/values.h"
#include "platform/datafolder.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "schema/tables.h"
#include "van/card_state.h"
#include "van/frmDisCard.h"

namespace orv::checkout {

namespace {

QList<KeptApprovalRec> g_kept;
// The kind of the daily-log lines of card money that no chit holds.
constexpr int16_t kCardLogKind = 9;
const QString kTitle = QStringLiteral("카드승인 확인");

QString Folder() { return datafolder::Path(QStringLiteral("KeptApprovals")); }

bool SameApproval(const CardRetRec &a, const QString &cmitNo, const QString &cmitDate) {
  return !cmitNo.trimmed().isEmpty() && a.CmitNo.trimmed() == cmitNo.trimmed() &&
         a.CmitDate.trimmed() == cmitDate.trimmed();
}

// One file per approval, named by it: keeping the same approval again writes the same file.
QString FileOf(const CardRetRec &a) {
  const QByteArray key = (a.CmitDate.trimmed() + QLatin1Char('|') + a.CmitNo.trimmed()).toUtf8();
  return Folder() + QLatin1Char('/') +
         QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex()) +
         QStringLiteral(".json");
}

// A rename is durable only once its folder is.
void SyncFolder() {
  const int fd = ::open(QFile::encodeName(Folder()).constData(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

QByteArray ToJson(const KeptApprovalRec &k) {
  const CardRetRec &c = k.card;
  QJsonObject o{{"CmitNo", c.CmitNo},     {"CmitDate", c.CmitDate}, {"Gum", c.Gum.ToPlainText()},
                {"CardNo", c.CardNo},     {"CardName", c.CardName}, {"CardDate", c.CardDate},
                {"MeipCode", c.MeipCode}, {"MeipName", c.MeipName}, {"Halbu", int(c.Halbu)},
                {"GamyNo", c.GamyNo},     {"Spare", c.Spare},       {"WrkDate", k.wrkDate}};
  return QJsonDocument(o).toJson();
}

std::optional<KeptApprovalRec> FromJson(const QByteArray &bytes) {
  const QJsonObject o = QJsonDocument::fromJson(bytes).object();
  KeptApprovalRec k;
  CardRetRec &c = k.card;
  c.CmitNo = o.value("CmitNo").toString();
  if (c.CmitNo.isEmpty()) return std::nullopt;
  c.CmitDate = o.value("CmitDate").toString();
  c.Gum = NzCur(o.value("Gum").toString());
  c.CardNo = o.value("CardNo").toString();
  c.CardName = o.value("CardName").toString();
  c.CardDate = o.value("CardDate").toString();
  c.MeipCode = o.value("MeipCode").toString();
  c.MeipName = o.value("MeipName").toString();
  c.Halbu = int16_t(o.value("Halbu").toInt());
  c.GamyNo = o.value("GamyNo").toString();
  c.Spare = o.value("Spare").toString();
  k.wrkDate = o.value("WrkDate").toString();
  return k;
}

// Written whole or not at all: a temporary file, synced, then renamed over the name.
QString WriteFile(const KeptApprovalRec &k) {
  if (!QDir().mkpath(Folder())) return QStringLiteral("폴더를 만들 수 없습니다: ") + Folder();
  QSaveFile f(FileOf(k.card));
  const QByteArray bytes = ToJson(k);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush() ||
      ::fsync(f.handle()) != 0 || !f.commit())
    return f.fileName() + ": " + f.errorString();
  SyncFolder();
  return {};
}

void RemoveFile(const CardRetRec &a) {
  QFile f(FileOf(a));
  if (f.exists() && !f.remove()) {
    // Left behind, it is dropped at the next start: a chit holds it.
    db::LogFailure(QStringLiteral("카드승인 보관 파일을 지우지 못했습니다: ") + f.fileName());
    return;
  }
  SyncFolder();
}

QString Named(const CardRetRec &a) {
  return QStringLiteral("카드승인번호 : ") + a.CmitNo.trimmed() + QStringLiteral("  승인일자 : ") +
         a.CmitDate.trimmed() + QStringLiteral("  승인금액 : ") + FmtAmt(a.Gum, 0) +
         QStringLiteral("  카드번호 : ") + MaskCardNo(a.CardNo.trimmed());
}

QString LogText(const CardRetRec &a) {
  return QStringLiteral("승인번호 ") + a.CmitNo.trimmed() + " " + a.CmitDate.trimmed() +
         QStringLiteral(" 금액 ") + FmtAmt(a.Gum, 0) + QStringLiteral(" 카드 ") +
         MaskCardNo(a.CardNo.trimmed());
}

const QString kKeptSo = QStringLiteral(
    "같은 판매를 다시 결제하면 이 승인으로 기록하고, 프로그램을 다시 시작하면 취소할 수 있습니다.");
const QString kChoice =
    QStringLiteral("\r\n\r\n예 : 지금 카드승인을 취소합니다.\r\n아니오 : 승인을 보관합니다. ") +
    kKeptSo;

KeptApprovalRec *Find(const CardRetRec &a) {
  for (KeptApprovalRec &k : g_kept)
    if (SameApproval(k.card, a.CmitNo, a.CmitDate)) return &k;
  return nullptr;
}

KeptApprovalRec *OfTheSale() {
  for (KeptApprovalRec &k : g_kept)
    if (k.ofTheSale) return &k;
  return nullptr;
}

void Forget(const CardRetRec &a) {
  RemoveFile(a);
  for (qsizetype i = 0; i < g_kept.size(); ++i)
    if (SameApproval(g_kept[i].card, a.CmitNo, a.CmitDate)) g_kept.removeAt(i--);
}

// Whether a saved chit holds the approval, on the working or the POS database as either can
// answer: the month of the sale it was taken for and the month worked in now. The amount
// counts too: two card companies may give the same number on one day.
bool HeldByChit(const KeptApprovalRec &k) {
  QStringList months;
  if (k.wrkDate.size() == 8) months << k.wrkDate.mid(2, 4);
  const QString now = QString::number(giWrkYear * 100 + giWrkMonth).right(4);
  if (!months.contains(now)) months << now;
  auto held = [&](db::Connection &c, const QString &table) {
    if (!c.IsOpen()) return false;
    try {
      if (orv::schema::ExistsTable(c, table) == 0) return false;
      return QueryBound(c,
                        "Select PctChtNo From " + table +
                            " Where PctCmitNo=? And PctCmitDate=? And PctCard=? And PctHab>0",
                        {k.card.CmitNo.trimmed(), k.card.CmitDate.trimmed(), BindCur(k.card.Gum)})
                 .RecordCount() > 0;
    } catch (const db::DbError &e) {
      db::LogFailure(QStringLiteral("카드승인 전표 확인: ") + e.Description);
      return false;
    }
  };
  for (const QString &m : months)
    if (held(goDbMain, "PanChit" + m) || held(goDbPos, "PanChitT" + m)) return true;
  return false;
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

const QList<KeptApprovalRec> &KeptApprovals() { return g_kept; }
bool HasKeptApproval() { return !g_kept.isEmpty(); }

const CardRetRec *SaleApproval() {
  const KeptApprovalRec *k = OfTheSale();
  return k ? &k->card : nullptr;
}

void KeepApproval(const CardRetRec &approval, const QString &wrkDate) {
  if (approval.CmitNo.trimmed().isEmpty()) return;
  for (KeptApprovalRec &k : g_kept) k.ofTheSale = false;
  if (KeptApprovalRec *k = Find(approval)) {
    k->ofTheSale = true;
    return;
  }
  g_kept.append({approval, wrkDate, true});
  const QString error = WriteFile(g_kept.last());
  if (!error.isEmpty())
    ReportError(QStringLiteral("카드승인을 파일에 보관하지 못했습니다.\r\n") + Named(approval) +
                    "\r\n" + error,
                kTitle);
}

void ChitSaved(const QString &cmitNo, const QString &cmitDate) {
  for (qsizetype i = 0; i < g_kept.size(); ++i) {
    if (SameApproval(g_kept[i].card, cmitNo, cmitDate)) {
      RemoveFile(g_kept[i].card);
      g_kept.removeAt(i--);
    } else {
      g_kept[i].ofTheSale = false;
    }
  }
}

void OfferKeptApproval(Currency total) {
  if (total <= Currency()) return;
  if (const KeptApprovalRec *k = OfTheSale()) {
    if (k->card.Gum <= total) return;
    // Paid otherwise, the sale would leave the customer charged for goods taken off: the
    // approval stays in the card box, where every save refuses it, unless it is cancelled now.
    const KeptApprovalRec kept = *k;
    if (dialogs::AskYesNo(
            QStringLiteral("이 판매의 카드승인 금액이 판매금액 ") + FmtAmt(total, 0) +
                QStringLiteral(" 보다 큽니다.\r\n") + Named(kept.card) +
                QStringLiteral("\r\n\r\n예 : 지금 카드승인을 취소합니다.\r\n아니오 : 판매를 "
                               "승인금액에 맞추거나 판매를 지우세요."),
            kTitle, dialogs::kExclamation))
      CancelKeptApproval(kept);
    return;
  }
  for (KeptApprovalRec &k : g_kept) {
    if (k.card.Gum > total) continue;
    if (dialogs::AskYesNo(QStringLiteral("판매전표 없이 보관된 카드승인이 있습니다.\r\n") +
                              Named(k.card) +
                              QStringLiteral("\r\n이 판매의 카드 결제로 기록하시겠습니까?"),
                          kTitle, dialogs::kQuestion)) {
      k.ofTheSale = true;
      return;
    }
  }
}

void AbandonKeptApproval() {
  KeptApprovalRec *k = OfTheSale();
  if (!k) return;
  k->ofTheSale = false;  // carried from now on, whatever the cashier answers
  const KeptApprovalRec kept = *k;
  // The box tells the cashier even when the line cannot be written.
  TryWriteLog(kCardLogKind,
              QStringLiteral("판매 취소, 저장 안 된 카드승인: ") + LogText(kept.card));
  if (dialogs::AskYesNo(QStringLiteral("카드가 승인되었으나 판매가 저장되지 않았습니다.\r\n") +
                            Named(kept.card) + kChoice,
                        kTitle, dialogs::kExclamation))
    CancelKeptApproval(kept);
}

bool ReleaseSaleApproval(const QString &what) {
  const KeptApprovalRec *k = OfTheSale();
  if (!k) return true;
  const KeptApprovalRec kept = *k;
  if (!dialogs::AskYesNo(
          QStringLiteral("이 판매는 카드가 승인되었습니다.\r\n") + Named(kept.card) +
              QStringLiteral("\r\n카드가 승인된 판매는 ") + what +
              QStringLiteral(" 수 없습니다: 결제하거나 카드승인을 취소하세요.\r\n\r\n"
                             "지금 카드승인을 취소하시겠습니까?"),
          kTitle, dialogs::kExclamation))
    return false;
  return CancelKeptApproval(kept);
}

void TellKeptApprovalsAtStart() {
  const QStringList names =
      QDir(Folder()).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
  for (const QString &name : names) {
    QFile f(Folder() + QLatin1Char('/') + name);
    std::optional<KeptApprovalRec> k;
    if (f.open(QIODevice::ReadOnly)) k = FromJson(f.readAll());
    if (!k) {
      db::LogFailure(QStringLiteral("카드승인 보관 파일을 읽지 못했습니다: ") + f.fileName());
      continue;
    }
    if (!Find(k->card)) g_kept.append(*k);
  }
  for (qsizetype i = 0; i < g_kept.size(); ++i) {
    g_kept[i].ofTheSale = false;
    // The run before ended between a chit's commit and the removal of its approval.
    if (HeldByChit(g_kept[i])) {
      RemoveFile(g_kept[i].card);
      g_kept.removeAt(i--);
    }
  }
  if (g_kept.isEmpty()) return;
  QStringList lines;
  for (const KeptApprovalRec &k : g_kept) {
    lines << Named(k.card);
    TryWriteLog(kCardLogKind, QStringLiteral("보관된 카드승인, 판매전표 없음: ") + LogText(k.card));
  }
  const QList<KeptApprovalRec> told = g_kept;
  if (dialogs::AskYesNo(
          QStringLiteral("카드가 승인되었으나 판매가 저장되지 않은 승인이 있습니다.\r\n") +
              lines.join(QStringLiteral("\r\n")) + kChoice,
          kTitle, dialogs::kExclamation))
    for (const KeptApprovalRec &k : told) CancelKeptApproval(k);
}

QString KeptApprovalLines() {
  if (g_kept.isEmpty()) return {};
  QString text = QStringLiteral(
      "\r\n\r\n판매전표 없이 보관된 카드승인이 있습니다 (다음 시작 때 다시 알립니다):");
  for (const KeptApprovalRec &k : g_kept) text += QStringLiteral("\r\n") + Named(k.card);
  return text;
}

bool CancelKeptApproval(const KeptApprovalRec &kept) {
  if (giSetVan == 3) {
    dialogs::MsgBox(QStringLiteral("카드사용안함 설정이라 카드승인을 취소할 수 없습니다.\r\n") +
                        Named(kept.card) + QStringLiteral("\r\n승인은 보관됩니다. ") + kKeptSo,
                    dialogs::kExclamation, kTitle);
    return false;
  }
  CardRetRec cancel;
  {
    const ReturnLikeState state(kept.card);
    frmDisCard form(QApplication::activeWindow());
    dialogs::ShowModal(form);
    if (giCardOk == 1 && !gtCardRet.CmitNo.isEmpty() && !gtCardRet.CardNo.isEmpty())
      cancel = gtCardRet;
  }
  if (cancel.CmitNo.isEmpty()) {
    dialogs::MsgBox(QStringLiteral("카드승인이 취소되지 않았습니다.\r\n") + Named(kept.card) +
                        QStringLiteral("\r\n승인은 보관됩니다. ") + kKeptSo,
                    dialogs::kExclamation, kTitle);
    return false;
  }
  Forget(kept.card);
  TryWriteLog(kCardLogKind, QStringLiteral("저장 안 된 카드승인 취소: ") + LogText(kept.card) +
                                QStringLiteral(" 취소승인번호 ") + cancel.CmitNo.trimmed() + " " +
                                cancel.CmitDate.trimmed());
  dialogs::MsgBox(QStringLiteral("카드승인이 취소되었습니다.\r\n") + Named(kept.card) +
                      QStringLiteral("\r\n취소승인번호 : ") + cancel.CmitNo.trimmed(),
                  dialogs::kInformation, kTitle);
  return true;
}

void ResetKeptApprovals() { g_kept.clear(); }

}  // namespace orv::checkout
