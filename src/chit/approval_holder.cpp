#include "chit/approval_holder.h"

#include "chit/return_of.h"
#include "chit/saved_money.h"
#include "chit/saver_state.h"
#include "core/bound_sql.h"
#include "core/globals.h"
#include "core/values.h"
#include "platform/db.h"
#include "schema/tables.h"

namespace orv::chit {

namespace {

// A saved chit that cancelled the number: the link a return or a collection's refund wrote
// naming it (OrvReturnOf), on any day and of any till.
SavedAnswer LinkCancelling(const QString &no, const QString &what) {
  const std::function<SavedAnswer(db::Connection &, bool)> byLinks = [&](db::Connection &c, bool onMain) -> SavedAnswer {
    if (!c.IsOpen()) return {Saved::CannotTell, {}};
    try {
      if (!schema::ExistsTable(c, QStringLiteral("OrvReturnOf"))) return {};
      const std::optional<ChitAt> chit = ReturnCancellingApproval(c, no);
      if (!chit) return {};
      return {Saved::Yes, SavedRow{chit->date, chit->no, chit->posNo, onMain}};
    } catch (const db::DbError &e) {
      db::LogFailure(what + QStringLiteral(": ") + e.Description);
      return {Saved::CannotTell, {}};
    }
  };
  return PosThenMain<SavedAnswer>(byLinks, [](SavedAnswer &a) -> SavedAnswer & { return a; });
}

}  // namespace

Holder TypedApprovalHolder(const TypedApproval &typed) {
  const QString no = typed.cmitNo.trimmed();
  const HolderStep cancelled = KeptHolder(
      typed.askerId,
      [no](const CardMoneyRec &r) { return r.kind == CardMoneyKind::Refund && r.cancelsNo.trimmed() == no; }, {},
      kCancelledBy + QStringLiteral("카드기록 : "));
  const HolderStep kept = KeptHolder(
      typed.askerId,
      [no](const CardMoneyRec &r) {
        return (r.kind == CardMoneyKind::Approval || r.kind == CardMoneyKind::Refund) && r.card.CmitNo.trimmed() == no;
      },
      {}, QStringLiteral("보관된 카드기록 : "));
  ApprovalOf of;
  of.cmitNo = no;
  of.cmitDate = typed.cmitDate;
  of.anyDay = true;
  of.days = {typed.cmitDate, WorkDateText()};
  of.besidesChargesOf = typed.besidesChargesOf;
  const SavedReach reach{giOnLine != 1, typed.what};
  const HolderStep chitOf = RowHolder([of, reach] { return FindChitOfApproval(of, reach); }, true);
  const HolderStep link = RowHolder([no, what = typed.what] { return LinkCancelling(no, what); }, true,
                                    [](const SavedRow &row) { return kCancelledBy + QStringLiteral("전표 - ") + SavedChitText(row); });
  return NumberHolder({cancelled, kept, link, chitOf});
}

}  // namespace orv::chit
