/*
 * One macro list is expanded here into a table of column names and member pointers, through which
 * the shared record is read by name and whole rows are walked in table order.
 */
#include "chit/tem_data.h"

#include <array>

#include "chit/field_list.h"
#include "core/state.h"

TemDataRec gtTemData;

namespace {
using TemField = orv::chit::FieldOf<TemDataRec>;
#define ORV_FIELD_ENTRY(type, name) TemField{#name, &TemDataRec::name},
const TemField kTemFields[] = {ORV_TEM_DATA_FIELDS(ORV_FIELD_ENTRY)};
#undef ORV_FIELD_ENTRY
}  // namespace

void ClearTemDataRecord() { gtTemData = TemDataRec{}; }
// The constant exists so that the registration runs during static initialisation.
static const bool kTemDataReset = orv::state::RegisterReset(&ClearTemDataRecord);

void ReadTemDataRecord(const orv::db::Recordset &rs) {
  orv::chit::ReadFields<TemDataRec>(rs, gtTemData, kTemFields);
}

int TemDataFieldCount() { return int(std::size(kTemFields)); }
std::span<const orv::chit::FieldOf<TemDataRec>> TemDataFields() { return kTemFields; }
