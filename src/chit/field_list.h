#pragma once
// Records described by one list of their fields, so that the clear, the row reader and an
// insert's column and value lists walk the same list and cannot drift apart.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <cstdint>
#include <limits>
#include <span>
#include <variant>

#include "chit/saver_state.h"
#include "core/currency.h"
#include "core/values.h"
#include "platform/db.h"

namespace orv::chit {

template <class R>
struct FieldOf {
  const char *name;
  std::variant<int16_t R::*, int32_t R::*, orv::Currency R::*, QString R::*> member;
};

// A stored number narrowed to a whole field: rounded halves to even, and the program's
// overflow (OverflowError) when it does not fit.
template <class T>
T NarrowWhole(orv::Currency value, const char *field) {
  const int64_t v = value.RoundToInt();
  if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
    throw OverflowError(QString::fromLatin1(field));
  return T(v);
}

// Loads the current row by column name: numbers through NzCur, texts through NzStr.
// A missing column or a number too wide for its field throws; the fields read before
// keep their new values.
template <class R>
void ReadFields(const orv::db::Recordset &rs, R &rec, std::span<const FieldOf<R>> fields) {
  for (const FieldOf<R> &f : fields) {
    const QVariant v = rs.Field(QString::fromLatin1(f.name));
    std::visit(
        [&](auto member) {
          using M = std::remove_reference_t<decltype(rec.*member)>;
          if constexpr (std::is_same_v<M, QString>)
            rec.*member = NzStr(v);
          else if constexpr (std::is_same_v<M, orv::Currency>)
            rec.*member = NzCur(v);
          else
            rec.*member = NarrowWhole<M>(NzCur(v), f.name);
        },
        f.member);
  }
}

// Column names joined by ", ".
template <class R>
QString ColumnList(std::span<const FieldOf<R>> fields) {
  QStringList out;
  for (const FieldOf<R> &f : fields) out << QString::fromLatin1(f.name);
  return out.join(", ");
}

// Values as statement text: whole numbers in decimal, money in plain decimal, texts
// through the literal helper; joined by ",".
template <class R>
QString ValueList(const R &rec, std::span<const FieldOf<R>> fields) {
  QStringList out;
  for (const FieldOf<R> &f : fields) {
    std::visit(
        [&](auto member) {
          using M = std::remove_cvref_t<decltype(rec.*member)>;
          if constexpr (std::is_same_v<M, QString>)
            out << orv::db::SqlText(rec.*member);
          else if constexpr (std::is_same_v<M, orv::Currency>)
            out << (rec.*member).ToPlainText();
          else
            out << QString::number(rec.*member);
        },
        f.member);
  }
  return out.join(",");
}

// One value bound where ValueList writes its text, stored as that text stores it: a whole
// number as a number, money whole as a number and else its plain decimal, a text never NULL
// (an empty one is stored '', as its literal was).
inline QVariant StoredValue(int16_t v) { return qlonglong(v); }
inline QVariant StoredValue(int32_t v) { return qlonglong(v); }
inline QVariant StoredValue(orv::Currency v) { return BindCur(v); }
inline QVariant StoredValue(const QString &v) { return v.isNull() ? QStringLiteral("") : v; }

// ValueList's values in its order, for a statement with a "?" for each field.
template <class R>
QVariantList StoredValues(const R &rec, std::span<const FieldOf<R>> fields) {
  QVariantList out;
  out.reserve(qsizetype(fields.size()));
  for (const FieldOf<R> &f : fields)
    std::visit([&](auto member) { out << StoredValue(rec.*member); }, f.member);
  return out;
}

// "(columns) Values(?,…)" of an insert of the list's fields, a mark for each; of rows rows.
template <class R>
QString InsertTail(std::span<const FieldOf<R>> fields, int rows = 1) {
  QStringList marks;
  for (std::size_t i = 0; i < fields.size(); ++i) marks << QStringLiteral("?");
  const QString row = "(" + marks.join(QLatin1Char(',')) + ")";
  QStringList all;
  for (int i = 0; i < rows; ++i) all << row;
  return "(" + ColumnList<R>(fields) + ") Values" + all.join(QLatin1Char(','));
}

// An insert with a mark for each value. Its text is the same for every row of a table, so a
// connection keeps it prepared (ExecuteKept) and the engine parses it once, not once a row.
struct BoundRow {
  QString sql;
  QVariantList values;
  // The statement and its values, for the day's log.
  QString Logged() const {
    QStringList shown;
    for (const QVariant &v : values) shown << v.toString();
    return sql + QStringLiteral(" : ") + shown.join(QLatin1Char(','));
  }
};

}  // namespace orv::chit
