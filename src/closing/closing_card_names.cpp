/*
 * Finds the card company's name for a code, where the network type (vanType) picks the table,
 * since one code can mean different companies: "0200" is 국민 for type 0 and 해외카드 for type 5.
 * ClosingCardComName looks the code up alone, and CardSectionName weighs its answer against the
 * name the chit carries. That comparison goes through Folded, so that spellings such as "비씨" and
 * "비씨카드" count as one. The tables are constant, and only GetClosingCardComName reads a setting,
 * giSetVan.
 */
#include "closing/closing_card_names.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "core/pos_settings.h"

namespace orv::closing {
namespace {

// Codes are plain ASCII and names are UTF-8, which is why the functions below decode the two
// differently.
struct CardCom {
  const char *code;
  const char *name;
};

// Rows in this and the other tables must stay in ascending order of code, compared as text,
// because Find searches by halves. A row out of place could be missed, or hide others.
constexpr CardCom kVan0[] = {
    {"0100", "비씨"},
    {"0200", "국민"},
    {"0201", "농협"},
    {"0202", "수협"},
    {"0203", "한미"},
    {"0205", "우리"},
    {"0206", "시티"},
    {"0300", "외환"},
    {"0301", "제주"},
    {"0302", "광주"},
    {"0303", "전북"},
    {"0304", "조흥"},
    {"0309", "주택"},
    {"0310", "하나"},
    {"0400", "삼성"},
    {"0500", "엘지"},
    {"0700", "JCB"},
    {"0800", "현대"},
    {"0900", "롯데아멕스"},
    {"1000", "해외VISA"},
    {"1100", "해외MASTER"},
    {"1200", "롯데백화점"},
    {"1400", "KT월드패스"},
    {"1500", "신한"},
    {"3000", "리더스"},
    {"3002", "캐쉬백"},
};

constexpr CardCom kVan1[] = {
    {"0006", "하나카드"},
    {"0007", "신한카드"},
    {"0008", "외환카드"},
    {"0016", "국민카드"},
    {"0018", "농협카드"},
    {"0026", "비씨카드"},
    {"0027", "현대카드"},
    {"0028", "JCB"},
    {"0029", "엘지카드"},
    {"0031", "삼성카드"},
    {"0047", "롯데카드"},
    {"0048", "해외DIN"},
    {"0049", "해외MST"},
    {"0050", "해외VISA"},
};

// One name may stand under several codes here, as 현대카드 does under 0700 and 1100. CardSectionName
// therefore compares the listed name first: a chit of 0700 named 현대카드 keeps its listed name though
// 1100 carries it too.
constexpr CardCom kVan2[] = {
    {"0100", "비씨카드"},
    {"0103", "기업은행"},
    {"0106", "주택은행"},
    {"0111", "농협중앙회"},
    {"0121", "조흥은행"},
    {"0122", "한빛은행"},
    {"0123", "제일은행"},
    {"0124", "한빛은행"},
    {"0125", "서울은행"},
    {"0131", "대구은행"},
    {"0132", "부산은행"},
    {"0133", "하나은행"},
    {"0136", "한미은행"},
    {"0139", "경남은행"},
    {"0204", "국민카드"},
    {"0207", "수협중앙회"},
    {"0216", "축협중앙회"},
    {"0227", "한미은행"},
    {"0281", "하나은행"},
    {"0283", "평화은행"},
    {"0305", "외환은행"},
    {"0326", "신한카드"},
    {"0329", "주택은행"},
    {"0334", "광주은행"},
    {"0335", "제주은행"},
    {"0337", "전북은행"},
    {"0338", "강원은행"},
    {"0400", "삼성카드"},
    {"0500", "LG카드"},
    {"0600", "JCB카드"},
    {"0700", "현대카드"},
    {"0800", "동양카드"},
    {"0900", "VISA카드"},
    {"1000", "MASTER카드"},
    {"1100", "현대카드"},
    {"1200", "SK카드"},
    {"1300", "롯데카드"},
    {"1400", "현대오일뱅크"},
    {"1500", "인천정유"},
    {"1600", "롯데백화점"},
    {"1700", "현대백화점"},
    {"5001", "클럽퍼펙트"},
    {"5002", "신보람카드"},
    {"9999", "기타"},
};

constexpr CardCom kVan4[] = {
    {"0001", "비씨"},
    {"0002", "신한"},
    {"0003", "삼성"},
    {"0004", "현대"},
    {"0005", "롯데"},
    {"0007", "국민"},
    {"0008", "외환"},
    {"0009", "해외"},
    {"0011", "수협"},
    {"0012", "농협"},
    {"0013", "시티(한미)"},
    {"0014", "평화"},
    {"0015", "시티(구한미)"},
    {"0017", "신협"},
    {"0018", "은련"},
    {"0019", "롯데19"},
    {"0022", "제주"},
    {"0023", "광주"},
    {"0024", "전북"},
    {"0025", "조흥"},
    {"0027", "하나"},
    {"0030", "신세계"},
    {"0044", "카카오페이"},
    {"0076", "제로페이"},
};

constexpr CardCom kVan5[] = {
    {"0170", "국민카드"},
    {"0171", "농협"},
    {"0172", "씨티카드"},
    {"0173", "수협"},
    {"0175", "우리카드"},
    {"0176", "씨티은행"},
    {"0177", "신세계한미"},
    {"0200", "해외카드"},
    {"0203", "해외카드(LG)"},
    {"0300", "신한카드"},
    {"0400", "비씨카드"},
    {"0505", "외환카드"},
    {"0506", "광주은행"},
    {"0507", "제주은행"},
    {"0508", "전북은행"},
    {"0511", "조흥은행"},
    {"0514", "신한은행"},
    {"0516", "주택은행"},
    {"0521", "하나SK카드"},
    {"0522", "산은캐피탈"},
    {"1000", "JCB카드"},
    {"1100", "롯데아멕스카드"},
    {"1200", "현대카드"},
    {"1300", "삼성카드"},
    {"1400", "롯데카드"},
    {"3900", "카카오페이"},
    {"4300", "바코드 계좌이체"},
    {"5100", "크라운베이커리"},
    {"7300", "LG My Point"},
    {"7301", "LG정유"},
    {"7302", "LG 보너스클럽"},
    {"7400", "OK CashBag"},
    {"7500", "드림라이프카드"},
    {"7700", "제로페이"},
    {"7900", "All@카드"},
    {"8002", "뱅크타운(수표조회)"},
    {"8003", "금융결제원(직불)"},
    {"9100", "SECUTEC"},
    {"9200", "KT"},
    {"9300", "INTERBANK"},
    {"9400", "KTF"},
};

// Folding does not join Korean and Latin spellings: "LG카드" on a chit of 0004 folds to "LG", not
// "엘지". No other row here folds to "LG", so the listed "엘지" is still used.
constexpr CardCom kVan7[] = {
    {"0001", "비씨"},
    {"0002", "국민"},
    {"0003", "삼성"},
    {"0004", "엘지"},
    {"0005", "외환"},
    {"0006", "신한"},
    {"0007", "롯데"},
    {"0008", "현대"},
    {"0009", "우리"},
    {"0011", "씨티"},
    {"0012", "조흥"},
    {"0013", "전북"},
    {"0014", "광주"},
    {"0015", "제주"},
    {"0016", "농협"},
    {"0017", "수협"},
    {"0018", "인천정유"},
    {"0019", "농협상품권"},
    {"0020", "KT월드패스"},
};

constexpr CardCom kVan9[] = {
    {"0001", "비씨카드"},
    {"0002", "국민카드"},
    {"0003", "외환카드"},
    {"0005", "신한카드"},
    {"0006", "삼성카드"},
    {"0007", "LG카드"},
    {"0008", "현대카드"},
    {"0011", "축협카드"},
    {"0012", "한미카드"},
    {"0013", "수협카드"},
    {"0015", "우리카드"},
    {"0016", "시티카드"},
    {"0021", "제주비자"},
    {"0022", "광주비자"},
    {"0023", "전북카드"},
    {"0029", "하나카드"},
    {"0031", "해외(JCB)"},
    {"0032", "해외(다이너스)"},
    {"0033", "해외(AMX)"},
    {"0034", "해외(J비자)"},
    {"0035", "해외(마스터)"},
    {"0038", "롯데비자"},
    {"0039", "신세계(한미)"},
};

constexpr CardCom kVan10[] = {
    {"0001", "비씨카드"},
    {"0002", "국민카드"},
    {"0003", "외환카드"},
    {"0004", "삼성카드"},
    {"0005", "신한카드"},
    {"0008", "해외카드(비자,마스터)"},
    {"0009", "현대카드"},
    {"0010", "롯데카드"},
    {"0012", "농협카드"},
    {"0013", "수협카드"},
    {"0014", "씨티카드(한미)"},
    {"0015", "하나SK카드"},
    {"0017", "광주카드"},
    {"0022", "전북카드"},
    {"0023", "제주카드"},
    {"0024", "씨티카드(신세계한미)"},
    {"0028", "해외카드(JCB)"},
    {"0031", "씨티카드"},
    {"3900", "카카오페이"},
    {"7700", "제로페이"},
};

// The code is matched whole and as text, so "100" does not find "0100". An empty result means the
// table has no such code.
template <std::size_t N>
QString Find(const CardCom (&table)[N], const QString &code) {
  const QByteArray key = code.toUtf8();
  const auto *end = std::end(table);
  const auto *it = std::lower_bound(std::begin(table), end, key, [](const CardCom &row, const QByteArray &k) {
    return std::string_view(row.code) < std::string_view(k.constData(), k.size());
  });
  // lower_bound stops at the first code not below the key, which need not be equal: in kVan0
  // "0204" stops at "0205", and without this test would get the name 우리.
  if (it == end || std::string_view(it->code) != std::string_view(key.constData(), key.size())) return {};
  return QString::fromUtf8(it->name);
}

// A company name as names compare: no blanks, Latin letters upper case, no "카드" at the end.
QString Folded(const QString &name) {
  QString n = name.simplified().remove(QLatin1Char(' ')).toUpper();
  // Only an ending is cut, and a name that is nothing but "카드" is kept, so that it does not fold
  // to an empty text. "외환카드" becomes "외환", while "외환은행" stays as it is.
  if (n.endsWith(QStringLiteral("카드")) && n.size() > 2) n.chop(2);
  return n;
}

// Walks every row, as the tables are ordered by code and not by name. The row of the code itself
// is passed over: the question is whether the name belongs to a different code.
template <std::size_t N>
bool OtherCodeNamed(const CardCom (&table)[N], const QString &code, const QString &folded) {
  for (const CardCom &row : table)
    if (QString::fromLatin1(row.code) != code && Folded(QString::fromUtf8(row.name)) == folded) return true;
  return false;
}

// The cases must match those of ClosingCardComName. A type with a table there but none here would
// answer false, and CardSectionName would then keep the listed name whatever the chit says.
bool OtherCodeNamed(int vanType, const QString &code, const QString &folded) {
  switch (vanType) {
    case 0: return OtherCodeNamed(kVan0, code, folded);
    case 1: return OtherCodeNamed(kVan1, code, folded);
    case 2: return OtherCodeNamed(kVan2, code, folded);
    case 4: return OtherCodeNamed(kVan4, code, folded);
    case 5: return OtherCodeNamed(kVan5, code, folded);
    case 7: return OtherCodeNamed(kVan7, code, folded);
    case 9: return OtherCodeNamed(kVan9, code, folded);
    case 10: return OtherCodeNamed(kVan10, code, folded);
    default: return false;
  }
}

}  // namespace

// The listed name wins unless the code is unlisted or the chit's name belongs to another code of
// the same table. For type 1 and code "0007" (신한카드), a chit named "신한" gives "신한카드"; one named
// "삼성" gives "삼성" and sets foreign, as 0031 is 삼성카드; a name found in no row gives "신한카드".
QString CardSectionName(int vanType, const QString &code, const QString &chitName, bool *foreign) {
  const QString listed = ClosingCardComName(vanType, code);
  const QString own = chitName.trimmed();
  const QString folded = Folded(own);
  // With an unlisted code the chit's name is returned even when it is empty, so the result can be
  // empty too.
  const bool other = listed.isEmpty() ||
                     (!own.isEmpty() && Folded(listed) != folded && OtherCodeNamed(vanType, code, folded));
  // foreign may be null, for a caller that needs only the name.
  if (foreign) *foreign = other;
  return other ? own : listed;
}

// Compares the whole folded name: "비씨카드", "BC 카드" and "bc" match, a longer name that merely
// contains one of them does not.
bool IsBcCardName(const QString &name) {
  const QString n = Folded(name);
  return n == QStringLiteral("비씨") || n == QStringLiteral("BC");
}

// A type without a table gives an empty name, which CardSectionName treats like an unlisted code
// and answers with the chit's own name.
QString ClosingCardComName(int vanType, const QString &code) {
  switch (vanType) {
    case 0: return Find(kVan0, code);
    case 1: return Find(kVan1, code);
    case 2: return Find(kVan2, code);
    case 4: return Find(kVan4, code);
    case 5: return Find(kVan5, code);
    case 7: return Find(kVan7, code);
    case 9: return Find(kVan9, code);
    case 10: return Find(kVan10, code);
    default: return {};
  }
}

// Uses the type set at the moment of the call; for chits of another type, call ClosingCardComName
// with that type.
QString GetClosingCardComName(const QString &code) { return ClosingCardComName(giSetVan, code); }

}  // namespace orv::closing
