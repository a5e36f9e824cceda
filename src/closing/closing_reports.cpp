/*
 * Reads a closing from the POS database into one plain input, lays it out as lines and sends them
 * to the printer. The print functions only pick a report kind; Run does the work for all four and
 * records the call. ReadClosingReport walks the section table twice: once to collect rows with
 * their sort keys, once to hand them on without keys, and between the two it files goods the
 * section statements missed. Section choices and the saved closing's key come from stored
 * settings, POS and cashier from globals.
 */
#include "closing/closing_reports.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "closing/closing_card_names.h"
#include "closing/closing_sections.h"
#include "closing/frmSelPrint.h"
#include "closing/main_goods.h"
#include "core/application.h"
#include "core/bound_sql.h"
#include "core/globals.h"
#include "core/money_ops.h"
#include "core/pos_settings.h"
#include "core/state.h"
#include "core/values.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "platform/settings_store.h"
#include "print/basPrinter.h"

namespace orv::closing {

using namespace orv::money;

namespace {
// A function-local static, so the list exists at its first use whatever order the files' statics
// are set up in.
QStringList &Calls() {
  static QStringList calls;
  return calls;
}
void ClearCalls() { Calls().clear(); }
const bool kClosingReportsReset = orv::state::RegisterReset(&ClearCalls);

using OpenBuilder = SectionSql (*)(const Dialect &, const ClosingContext &, orv::Currency);
using TemBuilder = SectionSql (*)(const Dialect &, const ClosingContext &, orv::Currency,
                                  const SavedClosingKey &);

struct SectionSpec {
  SectionKind kind;
  int key;  // PosSalePrn<key> chooses it; 0 always read
  OpenBuilder open;
  TemBuilder tem;
};

// The order here is the print order. Each kind stands once, since its rows are collected in an
// array indexed by kind.
const SectionSpec kSections[] = {
    {SectionKind::Supplier, 1, &SqlSaleByTrs, &SqlTemSaleByTrs},
    {SectionKind::Bmn1, 2, &SqlSaleByBmn1, &SqlTemSaleByBmn1},
    {SectionKind::Bmn2, 3, &SqlSaleByBmn2, &SqlTemSaleByBmn2},
    {SectionKind::Bmn3, 4, &SqlSaleByBmn3, &SqlTemSaleByBmn3},
    {SectionKind::Returns, 5, &SqlReturnGoods, &SqlTemReturnGoods},
    // Read by code and name: the chits' name tells a code of another network.
    {SectionKind::Card, 6, &SqlCardByComName, &SqlTemCardByComName},
    {SectionKind::CardDetail, 7, &SqlCardByComName, &SqlTemCardByComName},
    {SectionKind::Credit, 0, &SqlOiSangByTrs, &SqlTemOiSangByTrs},
    {SectionKind::Collections, 0, &SqlRGumByTrs, &SqlTemRGumByTrs},
    {SectionKind::Coupon, 0, &SqlCouponGoods, &SqlTemCouponGoods},
};

// Pads or cuts to four characters: "12" gives "0012", "12345" gives "2345".
QString CardCode(const QVariant &v) { return ("0000" + NzStr(v)).right(4); }

SectionRow ReadRow(SectionKind kind, const db::Recordset &rs) {
  SectionRow r;
  switch (kind) {
    case SectionKind::Supplier:
      r.name = NzStr(rs.Field("TcdName"));
      r.amount = NzCur(rs.Field("PcgGum"));
      break;
    case SectionKind::Bmn1:
    case SectionKind::Bmn2:
    case SectionKind::Bmn3:
      r.name = NzStr(rs.Field("EcdName"));
      r.amount = NzCur(rs.Field("PcgGum"));
      break;
    case SectionKind::Returns:
    case SectionKind::Coupon:
      r.name = NzStr(rs.Field("GcdName"));
      r.su = NzCur(rs.Field("PcgSu"));
      r.amount = NzCur(rs.Field("PcgGum"));
      break;
    case SectionKind::Card:
      r.code = CardCode(rs.Field("PctCdComNo"));
      r.name = CardSectionName(giSetVan, r.code, NzStr(rs.Field("PctCdComName")), &r.foreign);
      r.count = NzCur(rs.Field("CardSu"));
      r.amount = NzCur(rs.Field("PctCard"));
      break;
    case SectionKind::CardDetail:
      r.code = CardCode(rs.Field("PctCdComNo"));
      r.name = NzStr(rs.Field("PctCdComName"));
      // Called for the foreign flag alone; the returned name is dropped, so the detail keeps the
      // chits' own name.
      CardSectionName(giSetVan, r.code, r.name, &r.foreign);
      r.count = NzCur(rs.Field("CardSu"));
      r.amount = NzCur(rs.Field("PctCard"));
      break;
    case SectionKind::Credit:
      r.name = NzStr(rs.Field("TcdName"));
      r.amount = NzCur(rs.Field("PctOiSang"));
      break;
    case SectionKind::Collections:
      r.name = NzStr(rs.Field("TcdName"));
      r.amount = NzCur(rs.Field("PctRGum"));
      break;
  }
  return r;
}

bool Ticked(int key) { return SalePrnTicked(key); }

// Coupon must stay the last SectionKind: a kind added after it would index past the arrays sized
// by this.
constexpr size_t kKinds = size_t(SectionKind::Coupon) + 1;

// A goods section's row with the key it is grouped and ordered by (null first).
struct KeyedRow {
  std::optional<orv::Currency> key;
  SectionRow row;
};

std::optional<orv::Currency> KeyOf(const QVariant &v) {
  if (v.isNull()) return std::nullopt;
  return NzCur(v);
}

// Null for card, credit and collection sections, whose rows keep the order of their statement; no
// unlisted goods are merged into those.
const char *KeyColumn(SectionKind kind) {
  switch (kind) {
    case SectionKind::Supplier: return "TcdNo";
    case SectionKind::Bmn1:
    case SectionKind::Bmn2:
    case SectionKind::Bmn3: return "EcdNo";
    case SectionKind::Returns:
    case SectionKind::Coupon: return "PcgGdsKey";
    default: return nullptr;
  }
}

// The statements' order: null key first, then by key, then by folded name.
bool RowBefore(const KeyedRow &a, const KeyedRow &b) {
  // Exactly one key is missing here, and the row without it comes first. Two missing keys fall
  // through to the names.
  if (a.key.has_value() != b.key.has_value()) return !a.key.has_value();
  if (a.key && *a.key != *b.key) return *a.key < *b.key;
  return FoldedName(a.row.name).compare(FoldedName(b.row.name)) < 0;
}

// Adds the amounts to the row of the same key and name, or puts a new row in its place.
void MergeRow(std::vector<KeyedRow> &rows, KeyedRow add) {
  for (KeyedRow &r : rows) {
    // The name is compared as written, not folded, so two spellings under one key stay two rows.
    if (r.key == add.key && r.row.name == add.row.name) {
      r.row.su += add.row.su;
      r.row.amount += add.row.amount;
      return;
    }
  }
  // Goes in front of the first row that sorts after it, or at the end when there is none, so an
  // already sorted list stays sorted.
  auto at = std::find_if(rows.begin(), rows.end(),
                         [&](const KeyedRow &r) { return RowBefore(add, r); });
  rows.insert(at, std::move(add));
}

// Goods the POS copy's GdsCode lacks (registered since its code copy) are in no statement's
// join: their lines are read apart and put into each goods section here, filed as the main
// database files them online; offline, or unknown there, under no supplier or department
// and, among the returns, under their key.
void AddUnlistedGoods(const db::Recordset &in, std::vector<KeyedRow> (&rows)[kKinds],
                      const bool (&read)[kKinds]) {
  MainGoodsLookup main;
  auto put = [&](SectionKind kind, std::optional<orv::Currency> key, const QString &name,
                 orv::Currency su, orv::Currency amount) {
    const size_t i = size_t(kind);
    // A section that was not chosen gets no row from unlisted goods either.
    if (!read[i]) return;
    KeyedRow r{key, {}};
    r.row.name = name;
    r.row.su = su;
    r.row.amount = amount;
    MergeRow(rows[i], std::move(r));
  };
  for (db::Recordset rs = in; !rs.Eof(); rs.MoveNext()) {
    const orv::Currency gdsKey = NzCur(rs.Field("PcgGdsKey"));
    const std::optional<MainGoods> g = main.Find(gdsKey);
    const orv::Currency gum = NzCur(rs.Field("PcgGum"));
    put(SectionKind::Supplier, g ? KeyOf(g->TcdNo) : std::nullopt, g ? g->TcdName : QString(),
        {}, gum);
    const SectionKind levels[] = {SectionKind::Bmn1, SectionKind::Bmn2, SectionKind::Bmn3};
    // The line's whole amount goes into all three levels as well as the supplier, because each
    // section splits the same sales its own way.
    for (size_t l = 0; l < 3; ++l)
      put(levels[l], g ? KeyOf(g->EcdNo[l]) : std::nullopt, g ? g->EcdName[l] : QString(), {},
          gum);
    // Goods unknown to the main database count as returns, not as coupons.
    const bool coupon = g && g->GcdSel1 == 9;
    const QString of = coupon ? QStringLiteral("Cms") : QStringLiteral("Ret");
    // Comes after the supplier and department rows, which the line needs even when it has no
    // return or coupon part.
    if (NzCur(rs.Field(of + "Cnt")).IsZero()) continue;
    // Without a name the key takes its place: key 1234 prints as "1234".
    const QString name = g && !g->GcdName.isEmpty() ? g->GcdName : gdsKey.ToPlainText();
    put(coupon ? SectionKind::Coupon : SectionKind::Returns, gdsKey, name, NzCur(rs.Field(of + "Su")),
        NzCur(rs.Field(of + "Gum")));
  }
}

SavedClosingKey SavedKey() {
  SavedClosingKey k;
  k.TemDate = NzStr(settings_store::GetSetting(QStringLiteral("TemDate")));
  const int64_t no = NzCur(settings_store::GetSetting(QStringLiteral("TemChtNo"))).RoundToInt();
  // A number outside 32 bits becomes 0, which Run takes as no saved closing; a bare cast could
  // turn it into another closing's number.
  k.TemChtNo = (no > INT32_MAX || no < INT32_MIN) ? 0 : int32_t(no);
  return k;
}

void Run(ReportKind kind, const QString &name, const ClosingFigures &f, const ClosingContext &ctx) {
  // Recorded before the checks, so a run that prints nothing or fails is listed too.
  Calls() << name;
  const bool tem = kind == ReportKind::TemStandard || kind == ReportKind::TemByTender;
  if (tem) {
    const SavedClosingKey k = SavedKey();
    if (k.TemDate.isEmpty() || k.TemChtNo == 0) return;
  }
  try {
    // Reading and layout come before PrnClear, so a failing statement leaves the print buffer
    // untouched.
    const ReportInput in = ReadClosingReport(kind, f, ctx);
    const std::vector<ReportLine> lines = LayoutClosingReport(in);
    PrnClear();
    for (const ReportLine &l : lines) {
      // The text is encoded here because it is joined to raw printer bytes; the normal sequence
      // ends the wide print before the next line.
      if (l.wide)
        PrnAddBytes(gsPrnWide + codepage::Encode(l.text) + gsPrnNormal, 0);
      else
        PrnAddLine(l.text, 0);
    }
    PrnFeedCut();
    PrnFlush();
  } catch (const std::exception &) {
    ReportError(std::current_exception(), QStringLiteral("마감출력"));
  }
}

}  // namespace

std::array<orv::Currency, kCoinKinds> ReadCoinCounts() { return StoredCoinCounts(); }

ReportInput ReadClosingReport(ReportKind kind, const ClosingFigures &f, const ClosingContext &ctx) {
  const bool tem = kind == ReportKind::TemStandard || kind == ReportKind::TemByTender;
  const SavedClosingKey saved = tem ? SavedKey() : SavedClosingKey{};
  ReportInput in;
  in.kind = kind;
  in.posNo = giSetPosNo;
  in.pcdNo = gcPcdNo;
  in.pcdName = gsPcdName;
  in.workDate = ctx.msWrkDate;
  in.nowTime = orv::clock::Now().toString(QStringLiteral("hh:mm:ss"));
  in.figures = f;
  in.van = giSetVan;
  const Dialect d = goDbPos.dialect();
  std::vector<KeyedRow> rows[kKinds];
  bool read[kKinds] = {};
  for (const SectionSpec &s : kSections) {
    if (s.key != 0 && !Ticked(s.key)) continue;
    const SectionSql sql = tem ? s.tem(d, ctx, gcLogPsnKey, saved) : s.open(d, ctx, gcLogPsnKey);
    if (sql.IsEmpty()) continue;  // no month table in the window
    const char *keyColumn = KeyColumn(s.kind);
    const size_t i = size_t(s.kind);
    // Set before any row is read, so an empty section can still take unlisted goods.
    read[i] = true;
    for (db::Recordset rs = QueryBound(goDbPos, sql.text, sql.args); !rs.Eof(); rs.MoveNext()) {
      SectionRow row = ReadRow(s.kind, rs);
      // The short card section: one row per code and printed name.
      if (s.kind == SectionKind::Card) {
        // Counts 3 and 2 under code "0012" with the same name become one row of 5; the continue
        // keeps the merged row from being added again.
        auto same = std::find_if(rows[i].begin(), rows[i].end(), [&](const KeyedRow &k) {
          return k.row.code == row.code && k.row.name == row.name && k.row.foreign == row.foreign;
        });
        if (same != rows[i].end()) {
          same->row.count += row.count;
          same->row.amount += row.amount;
          continue;
        }
      }
      rows[i].push_back({keyColumn ? KeyOf(rs.Field(QLatin1String(keyColumn))) : std::nullopt,
                         std::move(row)});
    }
  }
  // Read once the section lists are filled, because its goods are added to rows already there.
  const SectionSql unlisted = tem ? SqlTemUnlistedGoods(d, ctx, gcLogPsnKey, saved)
                                  : SqlUnlistedGoods(d, ctx, gcLogPsnKey);
  if (!unlisted.IsEmpty())
    AddUnlistedGoods(QueryBound(goDbPos, unlisted.text, unlisted.args), rows, read);
  // Walking the table again gives the print order; the keys have done their work and are left
  // behind.
  for (const SectionSpec &s : kSections) {
    const size_t i = size_t(s.kind);
    if (!read[i]) continue;
    ReportSection section{s.kind, {}};
    for (KeyedRow &r : rows[i]) section.rows.push_back(std::move(r.row));
    in.sections.push_back(std::move(section));
  }
  in.coinTable = Ticked(9);
  if (in.coinTable) in.coinCounts = ReadCoinCounts();
  return in;
}

void ShowfrmSelPrint(QWidget *parent) {
  frmSelPrint form(parent);
  // Blocks until the form closes; the choices come back through the settings, not a return value.
  dialogs::ShowModal(form);
}

void PrintTerminate(const ClosingFigures &f, const ClosingContext &ctx) {
  Run(ReportKind::Standard, QStringLiteral("PrintTerminate"), f, ctx);
}
void PrintTerminateByTender(const ClosingFigures &f, const ClosingContext &ctx) {
  Run(ReportKind::ByTender, QStringLiteral("PrintTerminateByTender"), f, ctx);
}
void PrintTemTerminate(const ClosingFigures &f, const ClosingContext &ctx) {
  Run(ReportKind::TemStandard, QStringLiteral("PrintTemTerminate"), f, ctx);
}
void PrintTemTerminateByTender(const ClosingFigures &f, const ClosingContext &ctx) {
  Run(ReportKind::TemByTender, QStringLiteral("PrintTemTerminateByTender"), f, ctx);
}

QStringList TakeReportCalls() {
  QStringList out;
  // The swap hands over the list and leaves the new, empty one in its place.
  out.swap(Calls());
  return out;
}

}  // namespace orv::closing
