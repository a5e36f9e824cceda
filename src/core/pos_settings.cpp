/*
 * Holds the terminal settings as globals and moves them between memory and the settings store. The
 * table kKeys ties each key's spelling to a typed pointer to its global, and std::visit picks the
 * conversion that fits the type: Loader from stored text, Saver to stored text. Loading, saving,
 * lookup and reset all walk this table, so a setting takes part in them by having a row there. The
 * lookups find a row by the global's address or by a spelling.
 */
#include "core/pos_settings.h"

#include <QVariant>
#include <variant>

#include "core/scrambler.h"
#include "core/values.h"
#include "platform/clock.h"
#include "platform/settings_store.h"

// The start values here are those that ResetPosSettings restores, and also what a load from an
// empty store gives.
QString gsSetMainDB;
QString gsSetPosDB;
int16_t giSetPosNo = 0;
QString gsSetID;
QString gsSetPWD;
int16_t giSetCcBcp = 0;
int16_t giSetCcNot = 0;
int16_t giSetCstAll = 0;
int16_t giSetKeyCheck = 0;
int16_t giSetHandScaner = 0;
int16_t giSetinterval = 0;
QString gsSetScan;
int16_t giSetScanPort = 0;
int16_t giSetScanSets = 0;
int16_t giSetScanXonOff = 0;
QString gsSaupNo;
int16_t giSetPos = 0;
int16_t giSetKey = 0;
int16_t giSetPrint = 0;
QString gsSetPrnPort;
int16_t giSetPrnWait = 0;
int16_t giSetDisp = 0;
int16_t giSetDisPortNo = 0;
int16_t giSetCoin = 0;
int16_t giSetCoinPortNo = 0;
int16_t giSetDraw = 0;
int16_t giSetVan = 0;
int16_t giSetVanDan = 0;
orv::Currency gcSetCdCount;
QString gsSetDanId;
QString gsSetServerIp;
QString gsSetServerPort;
QString gsSetVanAgent;
QString gsSetSerialNo;
QString gsDeSet;
QString gsGMDown;
QString gsSetSupyoHost;
QString gsSetVanHost;
int16_t giSetSignPad = 0;
int16_t giSetSignPortNo = 0;
int16_t giSetSign0 = 0;
QString gsCodeDate;
QString gsCstTsDate;
int16_t giSetAutoUpdate = 0;
int16_t giSetJunPrnNone = 0;
int16_t giSetNoDate = 0;
int16_t giSetLog = 0;
int16_t giSetSound = 0;
int16_t giSetPrnCom = 0;
int16_t giSetOiPrnSu = 0;
int16_t giSetDangaStop = 0;
int16_t giSetMisuNotPrn = 0;
int16_t giSetSignNotUse = 0;
int16_t giSetJulsa = 0;
int16_t giSetSale20 = 0;
int16_t giSetDrawAuto = 0;
orv::Currency giZerdoAllDc;

namespace {

using Key = PosSettingKey;
using Scrambled = ScrambledSetting;

// In the order the settings are read and written.
const Key kKeys[] = {
    {"gsSetMainDB", Scrambled{&gsSetMainDB}, true},
    {"gsSetPosDB", Scrambled{&gsSetPosDB}, true},
    {"giSetPosNo", &giSetPosNo, true},
    {"gsSetID", &gsSetID, true},
    {"gsSetPWD", &gsSetPWD, true},
    {"giSetCcBcp", &giSetCcBcp, true},
    {"giSetCcNot", &giSetCcNot, true},
    {"giSetCstAll", &giSetCstAll, true},
    {"giSetKeyCheck", &giSetKeyCheck, true},
    {"giSetHandScaner", &giSetHandScaner, true},
    {"giSetinterval", &giSetinterval, true, "giSetInterVal"},
    {"gsSetScan", &gsSetScan, true},
    {"giSetScanPort", &giSetScanPort, true},
    {"giSetScanSets", &giSetScanSets, true},
    {"giSetScanXonOff", &giSetScanXonOff, true},
    {"gsSaupNo", &gsSaupNo, true},
    {"giSetPos", &giSetPos, true},
    {"giSetKey", &giSetKey, true},
    {"giSetPrint", &giSetPrint, true},
    {"gsSetPrnPort", &gsSetPrnPort, true},
    {"giSetPrnWait", &giSetPrnWait, true},
    {"giSetDisp", &giSetDisp, true},
    {"giSetDisPortNo", &giSetDisPortNo, true},
    {"giSetCoin", &giSetCoin, true},
    {"giSetCoinPortNo", &giSetCoinPortNo, true},
    {"giSetDraw", &giSetDraw, true},
    {"giSetVan", &giSetVan, true},
    {"giSetVanDan", &giSetVanDan, true},
    {"gcSetCdCount", &gcSetCdCount, true},
    {"gsSetDanId", &gsSetDanId, true},
    {"gsSetServerIp", &gsSetServerIp, true},
    {"gsSetServerPort", &gsSetServerPort, true},
    {"gsSetVanAgent", &gsSetVanAgent, true},
    {"gsSetSerialNo", &gsSetSerialNo, true},
    {"gsDeSet", &gsDeSet, true},
    {"gsGMDown", &gsGMDown, true},
    {"gsSetSupyoHost", &gsSetSupyoHost, false},
    {"gsSetVanHost", &gsSetVanHost, false},
    {"giSetSignPad", &giSetSignPad, true},
    {"giSetSignPortNo", &giSetSignPortNo, true},
    {"giSetSign0", &giSetSign0, true},
    {"gsCodeDate", &gsCodeDate, true},
    {"gsCstTsDate", &gsCstTsDate, true},
    {"giSetAutoUpdate", &giSetAutoUpdate, true},
    {"giSetJunPrnNone", &giSetJunPrnNone, true},
    {"giSetNoDate", &giSetNoDate, true},
    {"giSetLog", &giSetLog, true},
    {"giSetSound", &giSetSound, true},
    {"giSetPrnCom", &giSetPrnCom, true},
    {"giSetOiPrnSu", &giSetOiPrnSu, true},
    {"giSetDangaStop", &giSetDangaStop, false},
    {"giSetMisuNotPrn", &giSetMisuNotPrn, false},
    {"giSetSignNotUse", &giSetSignNotUse, false},
    {"giSetJulsa", &giSetJulsa, true},
    {"giSetSale20", &giSetSale20, false},
    {"giSetDrawAuto", &giSetDrawAuto, true},
    {"giZerdoAllDc", &giZerdoAllDc, false},
};

// Nearest whole number, halves to the even neighbour; 0 outside the 16-bit range.
int16_t ToInteger(orv::Currency c) {
  // 2.5 gives 2 and 3.5 gives 4, whereas ToLong in options.cpp cuts the fraction off.
  const int64_t whole = c.RoundToInt();
  // Tested after rounding: 32767.4 still fits, but 32767.5 rounds to 32768 and gives 0. Without
  // the test 40000 would wrap to a negative number.
  if (whole < INT16_MIN || whole > INT16_MAX) return 0;
  return int16_t(whole);
}

QString Read(const char *key) { return orv::settings_store::GetSetting(QString::fromLatin1(key)); }

// One overload for each alternative of PosSettingKey::target; a new alternative does not compile
// until Loader and Saver both handle it. The stored text is held by reference, so a Loader must
// not outlive it.
struct Loader {
  const QString &stored;
  // Goes through money first, so a stored "12.5" is accepted for a whole-number setting and rounds
  // to 12.
  void operator()(int16_t *v) const { *v = ToInteger(NzCur(QVariant(stored))); }
  void operator()(orv::Currency *v) const { *v = NzCur(QVariant(stored)); }
  void operator()(QString *v) const { *v = NzStr(QVariant(stored)); }
  // DecodeSetting gives the empty text for what it cannot decode, so a damaged entry, say one of 7
  // digits, loads as "".
  void operator()(Scrambled s) const { *s.text = DecodeSetting(NzStr(QVariant(stored))); }
};

struct Saver {
  QString operator()(int16_t *v) const { return QString::number(*v); }
  QString operator()(orv::Currency *v) const { return v->ToPlainText(); }
  QString operator()(QString *v) const { return *v; }
  QString operator()(Scrambled s) const { return EncodeSetting(*s.text); }
};

}  // namespace

// For giSetinterval this gives "giSetInterVal", while the load asks for "giSetinterval"; a row
// without savedAs uses one spelling for both.
QString PosSettingKey::Written() const { return QString::fromLatin1(savedAs ? savedAs : name); }

// The address serves as the row's identity. As const void * it can be compared whatever the
// setting's type; a scrambled setting is a struct around its pointer and has to be unwrapped
// first.
const void *PosSettingKey::Global() const {
  return std::visit(
      [](auto v) -> const void * {
        if constexpr (std::is_same_v<decltype(v), Scrambled>)
          return v.text;
        else
          return v;
      },
      target);
}

QString PosSettingKey::StoredText() const { return std::visit(Saver{}, target); }

// Const because it changes the global behind the pointer, not the row itself.
void PosSettingKey::Load(const QString &stored) const { std::visit(Loader{stored}, target); }


// The result points into the static table, so it stays valid for the whole run and is not to be
// freed.
const PosSettingKey *PosSettingKeyOf(const void *global) {
  for (const Key &k : kKeys)
    if (k.Global() == global) return &k;
  return nullptr;
}

// Tries both spellings of a row before going on to the next, and the first row that matches wins.
const PosSettingKey *PosSettingKeyNamed(const QString &name) {
  for (const Key &k : kKeys)
    if (name.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0 ||
        (k.savedAs && name.compare(QLatin1String(k.savedAs), Qt::CaseInsensitive) == 0))
      return &k;
  return nullptr;
}

void LoadPosSettings() {
  // Rows that are not marked saved are loaded too. Each global is overwritten, so a value changed
  // in memory but not yet saved is lost.
  for (const Key &k : kKeys) k.Load(Read(k.name));
}

bool SavePosSettings(const QList<QPair<QString, QString>> &extra) {
  QList<QPair<QString, QString>> out;
  for (const Key &k : kKeys) {
    if (!k.saved) continue;
    out.append({k.Written(), k.StoredText()});
    // Tied to the row's address and not to its position, so "Update" follows this key wherever the
    // row stands. It depends on the row being marked saved, since the test above would otherwise
    // skip the date as well.
    if (k.Global() == &giSetOiPrnSu)
      out.append({QStringLiteral("Update"), orv::clock::Now().toString(QStringLiteral("yyyyMMdd"))});
  }
  out.append({QStringLiteral("gsSetPosVersion"), QString::fromLatin1(kPosVersion)});
  // Added last, so an extra key that repeats an earlier one stands after it in the list.
  out.append(extra);
  return orv::settings_store::SaveSettings(out);
}

bool SavePosSettingsOf(std::initializer_list<const void *> globals) {
  QList<QPair<QString, QString>> out;
  for (const void *g : globals) {
    const Key *k = PosSettingKeyOf(g);
    // One unknown address gives up the whole call before the store is touched, so the keys already
    // collected are not written either. False can therefore mean this or a failed write.
    if (!k) return false;
    // The saved mark is not looked at here: &giSetSale20 is written by this call though
    // SavePosSettings leaves it out. The date and the version are not added.
    out.append({k->Written(), k->StoredText()});
  }
  return orv::settings_store::SaveSettings(out);
}

namespace orv::state {
// Changes memory alone; the store keeps its values, and LoadPosSettings brings them back.
void ResetPosSettings() {
  for (const Key &k : kKeys)
    std::visit(
        [](auto v) {
          using T = decltype(v);
          // The scrambled wrapper has no operator *, so its text is cleared through the member;
          // the other alternatives are plain pointers and get their type's empty value.
          if constexpr (std::is_same_v<T, Scrambled>)
            v.text->clear();
          else
            *v = {};
        },
        k.target);
}
}  // namespace orv::state
