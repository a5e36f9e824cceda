/*
 * Looks up the descriptive fields of one goods key in the main database and hands them back as a
 * MainGoods. Whether lookups run at all is settled in the constructor and kept in on_, which a
 * database error later turns off for the rest of the object's life. Callers get nullopt in both
 * cases, just as for an unknown key.
 */
#include "closing/main_goods.h"

#include "core/globals.h"
#include "core/values.h"
#include "platform/db.h"

namespace orv::closing {

MainGoodsLookup::MainGoodsLookup()
    : on_(giOnLine == 1 && goDbMain.IsOpen() && !goDbMain.SharesSessionWith(goDbPos)) {}

std::optional<MainGoods> MainGoodsLookup::Find(orv::Currency gdsKey) {
  if (!on_) return std::nullopt;
  try {
    // The left joins keep the goods row when its supplier or a department is missing; those
    // columns then come back null.
    const db::Recordset rs = goDbMain.QueryKept(
        QStringLiteral(
            "Select G.GcdNo, G.GcdBarCode, G.GcdName, G.GcdKyg, G.GcdSel1, T.TcdNo, T.TcdName, "
            "D1.EcdNo As Ecd1No, D1.EcdName As Ecd1Name, D2.EcdNo As Ecd2No, "
            "D2.EcdName As Ecd2Name, D3.EcdNo As Ecd3No, D3.EcdName As Ecd3Name "
            "From GdsCode G Left Join TrsCode T On T.TcdKey = G.GcdMeipKey "
            "Left Join ExtCode D1 On D1.EcdIO = 101 And D1.EcdKey = G.GcdBmn1Key "
            "Left Join ExtCode D2 On D2.EcdIO = 102 And D2.EcdKey = G.GcdBmn2Key "
            "Left Join ExtCode D3 On D3.EcdIO = 103 And D3.EcdKey = G.GcdBmn3Key "
            "Where G.GcdKey = ?"),
        {BindCur(gdsKey)});
    // An unknown key leaves on_ set, so later keys are still looked up.
    if (rs.Eof()) return std::nullopt;
    MainGoods g;
    g.GcdNo = NzStr(rs.Field("GcdNo"));
    g.GcdBarCode = NzStr(rs.Field("GcdBarCode"));
    g.GcdName = NzStr(rs.Field("GcdName"));
    g.GcdKyg = NzStr(rs.Field("GcdKyg"));
    g.GcdSel1 = int(NzCur(rs.Field("GcdSel1")).RoundToInt());
    g.TcdNo = rs.Field("TcdNo");
    g.TcdName = NzStr(rs.Field("TcdName"));
    for (int i = 0; i < 3; ++i) {
      g.EcdNo[size_t(i)] = rs.Field(QStringLiteral("Ecd%1No").arg(i + 1));
      g.EcdName[size_t(i)] = NzStr(rs.Field(QStringLiteral("Ecd%1Name").arg(i + 1)));
    }
    return g;
  } catch (const db::DbError &e) {
    on_ = false;
    db::LogFailure(QStringLiteral("마감 상품명을 메인 DB에서 읽지 못했습니다: ") + e.Description);
    return std::nullopt;
  }
}

}  // namespace orv::closing
