// Every window of the program on a 1024 × 768 till and on a 1280 × 1024 screen: the window
// with a frame round it inside the screen, each control inside its parent, and no caption,
// figure or cell text cut. The lists and lookups hold the demo shop's rows when they are
// checked, the Del panel a recalled chit, the sale screen its rewrite, and the closing screen
// figures as large as a busy day's.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <cmath>
#include <functional>
#include <memory>

#include "checkout/frmBdlChit.h"
#include "checkout/frmCash.h"
#include "checkout/frmKeptCard.h"
#include "checkout/frmOiReturn.h"
#include "checkout/frmOisang.h"
#include "checkout/frmPrintOnOff.h"
#include "checkout/frmWait.h"
#include "closing/frmCoinComp.h"
#include "closing/frmInitGum.h"
#include "closing/frmInitLog.h"
#include "closing/frmMidInput.h"
#include "closing/frmSelPrint.h"
#include "closing/frmTemSave.h"
#include "closing/frmTerminate.h"
#include "core/currency.h"
#include "core/pos_settings.h"
#include "customer/CstOneMoaFrm.h"
#include "customer/CstPaddFrm.h"
#include "customer/frmCstEdit.h"
#include "display/KeyPadAllFrm.h"
#include "display/PcAnyFrm.h"
#include "goods/GdsEditFrm.h"
#include "goods/XgsViewFrm.h"
#include "goods/frmGdsCode.h"
#include "goods/frmGdsNew.h"
#include "goods/frmHabGum.h"
#include "goods/frmPanSerch.h"
#include "goods/frmTrsIODay.h"
#include "lookup/CstHelpFrm.h"
#include "lookup/DirectGoFrm.h"
#include "lookup/ExtHelpFrm.h"
#include "lookup/GdsHelpFrm.h"
#include "lookup/HelpFrame.h"
#include "lookup/TrsHelpFrm.h"
#include "lookup/frmCust.h"
#include "lookup/frmGdsHelp.h"
#include "lookup/frmTrsHelp.h"
#include "lookup/help_globals.h"
#include "platform/dialogs.h"
#include "print/frmBaDalPrint.h"
#include "print/frmDlvList.h"
#include "print/frmSpeedPrint.h"
#include "sale/chit_recall.h"
#include "sale/frmPanCardSeek.h"
#include "sale/goods_lookup.h"
#include "sale/sale_dialogs.h"
#include "sync/frmDataRebuild.h"
#include "sync/frmMsgReceive.h"
#include "sync/frmMsgRecvCst.h"
#include "sync/frmMsgSendCst.h"
#include "sync/returned_twice.h"
#include "test_money.h"
#include "van/KzScanFrm.h"
#include "van/frmCardCancel.h"
#include "van/frmCardChk.h"
#include "van/frmCardOK.h"
#include "van/frmDisCard.h"
#include "van/frmMoneyChk.h"
#include "van/frmMsgBox.h"
#include "van/frmSupyoChk.h"
#include "../van/sim_process.h"
#include "checkout/frmPrintOnOff.h"
#include "van/van_wait.h"
#include "login_fixture.h"
#include "sale_keys.h"

using namespace orv;

namespace {

// The control's name, else its class in its named parent's (a grid's table).
std::string Name(const QWidget *w) {
  if (!w->objectName().isEmpty()) return w->objectName().toStdString();
  const std::string kind = w->metaObject()->className();
  const QWidget *p = w->parentWidget();
  return p && !p->objectName().isEmpty() ? p->objectName().toStdString() + "'s " + kind : kind;
}

bool InScrolledArea(const QWidget *w, const QWidget *window) {
  for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
    if (auto *area = qobject_cast<const QAbstractScrollArea *>(p->parentWidget());
        area && area->viewport() == p)
      return true;
  return false;
}

// What of the window a cashier could not see or read.
std::vector<std::string> Faults(QWidget &window) {
  std::vector<std::string> out;
  const QRect screen = window.screen()->availableGeometry();
  // Offscreen windows have a thin frame; a window manager's has borders and a title bar.
  const bool framed = !(window.windowFlags() & Qt::FramelessWindowHint) &&
                      !(window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
  const QSize frame = framed ? QSize(8, 32) : QSize();
  if (!screen.contains(window.frameGeometry()) || window.width() + frame.width() > screen.width() ||
      window.height() + frame.height() > screen.height())
    out.push_back("window " + std::to_string(window.width()) + "x" +
                  std::to_string(window.height()) + " on " + std::to_string(screen.width()) +
                  "x" + std::to_string(screen.height()));
  // Controls one layout places never cover each other (a squeezed row overlaps them), but
  // for panels put on purpose in one cell of a grid over another control.
  for (QLayout *layout : window.findChildren<QLayout *>()) {
    auto *grid = qobject_cast<QGridLayout *>(layout);
    std::vector<std::pair<QWidget *, QRect>> placed;  // the control and its cells
    for (int i = 0; i < layout->count(); ++i) {
      QWidget *w = layout->itemAt(i)->widget();
      if (!w || !w->isVisible()) continue;
      int row = i, col = 0, rows = 1, cols = 1;
      if (grid) grid->getItemPosition(i, &row, &col, &rows, &cols);
      placed.push_back({w, QRect(col, row, cols, rows)});
    }
    for (size_t i = 0; i < placed.size(); ++i)
      for (size_t j = i + 1; j < placed.size(); ++j)
        if (!placed[i].second.intersects(placed[j].second) &&
            placed[i].first->geometry().intersects(placed[j].first->geometry()))
          out.push_back(Name(placed[i].first) + " overlaps " + Name(placed[j].first));
  }
  for (QWidget *w : window.findChildren<QWidget *>()) {
    if (!w->isVisible() || w->isWindow() || InScrolledArea(w, &window)) continue;
    const QWidget *p = w->parentWidget();
    if (!p->rect().contains(w->geometry()))
      out.push_back(Name(w) + " outside " + Name(p) + " at " + std::to_string(w->x()) + "," +
                    std::to_string(w->y()) + " " + std::to_string(w->width()) + "x" +
                    std::to_string(w->height()) + " of " + std::to_string(p->width()) + "x" +
                    std::to_string(p->height()));
    const QFontMetrics fm = w->fontMetrics();
    if (auto *l = qobject_cast<QLabel *>(w); l && !l->text().isEmpty() &&
                                              l->textFormat() != Qt::RichText &&
                                              !Qt::mightBeRichText(l->text())) {
      const QRect c = l->contentsRect().marginsRemoved(
          QMargins(l->margin(), l->margin(), l->margin(), l->margin()));
      const QSize need = l->wordWrap() ? QSize(0, l->heightForWidth(l->width()))
                                       : fm.size(Qt::TextShowMnemonic, l->text());
      if (need.width() > c.width() || need.height() > c.height() + 2)
        out.push_back(Name(l) + " cuts \"" + l->text().toStdString() + "\" " +
                      std::to_string(need.width()) + "x" + std::to_string(need.height()) +
                      " in " + std::to_string(c.width()) + "x" + std::to_string(c.height()));
    }
    if (auto *e = qobject_cast<QLineEdit *>(w); e && e->isReadOnly() && !e->text().isEmpty()) {
      const int frame = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
      const QMargins m = e->textMargins();
      const int room = e->width() - 2 * frame - m.left() - m.right() - 4;
      if (fm.horizontalAdvance(e->text()) > room)
        out.push_back(Name(e) + " cuts \"" + e->text().toStdString() + "\"");
    }
    if (auto *t = qobject_cast<QTableView *>(w); t && t->model()) {
      // Cells' texts as the style lays them out: a margin each side and the grid line.
      const int margin = t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1;
      const QAbstractItemModel &model = *t->model();
      for (int c = 0; c < model.columnCount(); ++c) {
        if (t->isColumnHidden(c)) continue;
        const QString head = model.headerData(c, Qt::Horizontal).toString();
        if (t->horizontalHeader()->isVisible() &&
            t->horizontalHeader()->fontMetrics().horizontalAdvance(head) + 2 * margin >
                t->columnWidth(c))
          out.push_back(Name(t) + " cuts the heading \"" + head.toStdString() + "\"");
        for (int r = 0; r < std::min(model.rowCount(), 200); ++r) {
          const QModelIndex at = model.index(r, c);
          const QString text = at.data().toString();
          // In the cell's own font (a bold row), as the view draws it.
          const QVariant own = at.data(Qt::FontRole);
          const QFont font = own.isValid() ? own.value<QFont>().resolve(t->font()) : t->font();
          // To the fraction of a pixel: a cell elides a text that overruns it by less.
          if (std::ceil(QFontMetricsF(font).horizontalAdvance(text)) + 2 * margin + 1 > t->columnWidth(c))
            out.push_back(Name(t) + " cuts \"" + text.toStdString() + "\" in column " +
                          std::to_string(c + 1));
        }
      }
    }
    if (auto *b = qobject_cast<QAbstractButton *>(w); b && !b->text().isEmpty()) {
      // A push button's caption within its frame; a check box's after its indicator.
      const bool radio = qobject_cast<QRadioButton *>(b), check = qobject_cast<QCheckBox *>(b);
      const QStyle &st = *b->style();
      const int indicator =
          radio   ? st.pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, b) +
                      st.pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, b)
          : check ? st.pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b) +
                      st.pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b)
                  : 4;
      // Drawn clipped, not elided: what counts is where the ink ends.
      const int need = fm.tightBoundingRect(QString(b->text()).remove('&')).right() + 1 + indicator;
      if (need > b->width())
        out.push_back(Name(b) + " cuts \"" + b->text().toStdString() + "\" " +
                      std::to_string(need) + " in " + std::to_string(b->width()));
    }
  }
  return out;
}

}  // namespace

// The checks run in a child of this program with an offscreen screen of each size.
TEST(WindowsFit, OnATillAndALargerScreen) {
  if (qEnvironmentVariableIsSet("ORVPOS_SCREEN_CHILD")) GTEST_SKIP() << "the child's own run";
  for (QSize size : {QSize(1024, 768), QSize(1280, 1024)}) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    QString out;
    EXPECT_TRUE(orvtest::RunOnScreen(size, "WindowsFitChild.*", 1, &out)) << out.toStdString();
  }
}

namespace {

class WindowsFitChild : public orvtest::LoginTest {
 protected:
  void TearDown() override {
    delete mainWindow_;
    mainWindow_ = nullptr;
    agent_.reset();
    files_.reset();
    LoginTest::TearDown();
  }
  // The demo's card network, for a card chit's return.
  std::unique_ptr<vantest::ChildSimFiles> files_;
  std::unique_ptr<vantest::FdkAgentSim> agent_;
};

// A key to the focused control of window w (w itself when the focus is elsewhere).
void PressIn(QWidget &w, Qt::Key key) {
  QWidget *at = QApplication::focusWidget();
  QTest::keyClick(at && at->window() == &w ? at : &w, key);
  QApplication::processEvents();
}

// Every payment screen paid by the cashier's keys: a sale in cash (F2, Enter, Enter), a chit's
// return by Enter on 기 록, its card part cancelled first by F2 in "신용카드 취소"; the receipt
// not printed. screens counts the screens, and each chit saved goes to saved.
void PayByKeys(dialogs::Script &s, int *screens) {
  s.OnForm("frmCash", [screens](QWidget &w) {
    ++*screens;
    QApplication::processEvents();
    auto &cash = static_cast<frmCash &>(w);
    if (giChtEditMode == 2) {
      // Its first activation presses the card key itself where the chit has card money.
      cash.Form_Activate();
      if (w.isVisible()) PressIn(w, Qt::Key_Return);
    } else {
      for (Qt::Key k : {Qt::Key_F2, Qt::Key_Return, Qt::Key_Return}) PressIn(w, k);
    }
    if (w.isVisible()) static_cast<QDialog &>(w).reject();
  });
  s.OnForm("frmDisCard", [](QWidget &w) {
    QApplication::setActiveWindow(&w);
    PressIn(w, Qt::Key_F2);
    if (w.isVisible()) static_cast<QDialog &>(w).reject();
  });
  s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
}

struct Form {
  const char *name;
  std::function<std::unique_ptr<QWidget>()> make;
  // Puts what the window shows at its widest once it is up.
  std::function<void(QWidget &)> fill = {};
  // Grids that hold the demo shop's rows by the time the window is checked.
  QStringList filled = {};
};

// The rows a grid (a Grid or a ListGrid by its name) holds; -1 without one of that name.
int GridRows(const QWidget &window, const QString &name) {
  const auto *grid = window.findChild<QWidget *>(name);
  const auto *view = grid ? grid->findChild<QTableView *>() : nullptr;
  return view && view->model() ? view->model()->rowCount() : -1;
}

// A lookup listing every row (its DirectGoFrm closed unanswered).
void ShowAll(QWidget &w) { static_cast<orv::lookup::HelpFrame &>(w).ShowAll(); }

// A list form read as its opener reads it before showing it.
template <class F>
std::function<std::unique_ptr<QWidget>()> Loaded() {
  return [] {
    auto f = std::make_unique<F>();
    f->Form_Load();
    return f;
  };
}

// A day larger than any till sees, and a goods row with a long barcode and name.
void FillClosing(QWidget &w) {
  auto &screen = static_cast<orv::closing::frmTerminate &>(w);
  orv::closing::ClosingFigures f = screen.Figures();
  f.txtInitGum = W(100000);
  for (orv::Currency *c :
       {&f.txtMidGum, &f.txtPctHab, &f.txtPctMoney, &f.txtPclJa, &f.txtPclTa, &f.txtPctCard,
        &f.txtPctOiSang, &f.txtPctCSobi, &f.txtPclGum05, &f.txtPclGum06, &f.txtOiReturn,
        &f.txtOiMoney, &f.txtOiCard, &f.txtNowMoney, &f.txtRealMoney, &f.txtRealCard,
        &f.txtRealSang, &f.txtPctGum, &f.txtPctBuga, &f.txtPctNtx})
    *c = W(1234567890);
  f.txtBanGum = W(-123456789);
  f.txtBanSu = 9999;
  orv::closing::ClosingGoodsRow long_;
  long_.GcdBarCode = "88012345678901234567";
  long_.GcdName = QStringLiteral("프리미엄 유기농 국산콩 두부 대용량");
  long_.GcdKyg = QStringLiteral("1kg×2");
  long_.PcgGdsKey = W(1);
  long_.PcgSu = W(-12345);
  long_.PcgGum = W(-123456789);
  f.goods.push_back(long_);
  screen.ShowFigures(f);
  screen.tmrTime_Timer();
}

// The box of a day on which many sales were returned on two tills, each return cancelling the
// sale's cash receipt and its card part over the approval (the longest words); with linesOver,
// every line of a long chit and a tender given back past it too.
std::unique_ptr<QWidget> ReturnedTwiceBox(bool atClosing, bool linesOver = false) {
  QList<orv::sync::ReturnedTwice> found;
  for (int i = 0; i < 30; ++i) {
    orv::sync::ReturnedTwice r{{"20261215", 100000 + i, 1}, W(1234567890), {}, W(1234567890), "123456789012"};
    r.returns << orv::sync::ReturnedTwice::Return{{"20261215", 200000 + i, 1}, W(-1234567890), true, W(1234567890)}
              << orv::sync::ReturnedTwice::Return{{"20261215", 300000 + i, 11}, W(-1234567890), true, W(1234567890)};
    for (int line = 0; line < (linesOver ? 40 : 0); ++line)
      r.linesOver << orv::sync::ReturnedTwice::Over{QStringLiteral("프리미엄 유기농 국산콩 두부 대용량 1,234,567"),
                                                    W(12345), W(24690)};
    if (linesOver)
      r.partsOver << orv::sync::ReturnedTwice::Over{QStringLiteral("타상품권"), W(1234567890), W(1234567890)};
    found << r;
  }
  return std::unique_ptr<QWidget>(dialogs::MakeMessageBox(orv::sync::ReturnedTwiceBox(found, atClosing),
                                                          dialogs::kExclamation, QStringLiteral("반품 확인"), nullptr));
}

}  // namespace

TEST_F(WindowsFitChild, EveryWindow) {
  if (!qEnvironmentVariableIsSet("ORVPOS_SCREEN_CHILD")) GTEST_SKIP() << "run by the test above";
  const QSize screen = QGuiApplication::primaryScreen()->size();
  ASSERT_EQ(QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()).toStdString(),
            qEnvironmentVariable("ORVPOS_SCREEN_CHILD").toStdString());
  MakeDemo();
  orv::van::Timeouts() = {10000, 30000, 30000, 30000, 0};  // no pauses; generous under load
  files_ = std::make_unique<vantest::ChildSimFiles>(dir_->path());
  agent_ = std::make_unique<vantest::FdkAgentSim>();  // the main window starts it
  frmMain *m = nullptr;
  OpenSaleScreen(m);
  dialogs::Script s;
  s.OnForm("DirectGoFrm", [](QWidget &f) { f.close(); });  // opened by the customer lookup
  const Form forms[] = {
      {"frmLog", [] { return std::make_unique<frmLog>(); }},
      {"frmPanCardSeek",
       [] {
         const QString date = QDate::currentDate().toString("yyyyMMdd");
         gsPanCardSeekSql = sale::CardChitsSql(date.mid(2, 4), date, "12345678");
         return std::make_unique<frmPanCardSeek>();
       }},
      {"frmPanCardSeek-tills",
       [] {
         // One slip number, this till's sale and another till's.
         const std::vector<SlipChit> chits{{12345, giSetPosNo, "101500", W(-1234567890)},
                                           {23456, 11, "235959", W(1234567890)}};
         return std::make_unique<frmPanCardSeek>(QStringLiteral("20261215"), 12345, chits);
       }},
      {"frmDisCard-return",
       [] {
         // A return's own approval, shown and not editable.
         gtCardRet = CardRetRec{};
         gtCardRet.CmitNo = "123456789012";
         gtCardRet.CmitDate = "261215";
         gtCardRet.Gum = W(-123456789);
         return std::make_unique<frmDisCard>();
       }},
      {"returned-twice-send", [] { return ReturnedTwiceBox(false); }},
      {"returned-twice-closing", [] { return ReturnedTwiceBox(true); }},
      {"returned-twice-lines", [] { return ReturnedTwiceBox(true, true); }},
      {"frmGdsSelect",
       [] {
         gsGdsSelectSql = "SELECT GcdKey AS Key2Pack, GcdKey, GcdNo, GcdBarcode, GcdName, GcdKyg,"
                          " GcdBoxSu, GcdMech, GcdMech2 FROM GdsCode ORDER BY GcdKey";
         return std::make_unique<frmGdsSelect>();
       }},
      {"frmErrDisp", [] { return std::make_unique<frmErrDisp>(); }},
      {"frmKeylist",
       [] {
         return std::make_unique<frmKeylist>(
             QString("SELECT GcdKey, GcdName, GcdMech FROM GdsCode ORDER BY GcdKey"));
       }},
      {"frmCash", [] { return std::make_unique<frmCash>(); }},
      {"frmCash-return",
       [] {
         // A chit's return, which the screen names under "기존 전표 반품 기록".
         RecalledCardChit old;
         old.date = QStringLiteral("20261215");
         old.no = 1234567;
         old.posNo = 11;
         old.total = W(1234567890);
         giChtEditMode = 2;
         gtPanChit.PctHab = W(-1234567890);
         gtPanChit.PctMoney = W(-1234567890);
         auto f = std::make_unique<frmCash>(nullptr, nullptr, OneMoaCalls{}, old);
         f->Form_Load();
         giChtEditMode = 0;
         return f;
       }},
      {"frmBdlChit", Loaded<orv::checkout::frmBdlChit>(), {}, {"vaSpread1"}},
      {"frmOiReturn", [] { return std::make_unique<orv::checkout::frmOiReturn>(); }},
      {"frmKeptCard",
       [] {
         // A broken day: 300 approvals no chit holds.
         using orv::checkout::frmKeptCard;
         return std::make_unique<frmKeptCard>(
             QStringLiteral("영업마감 전에 확인하세요. 전표에 기록되지 않은 카드 금액이 있습니다."), [] {
               frmKeptCard::Section kept{QStringLiteral("카드가 승인되었으나 전표가 저장되지 않은 승인이 "
                                                        "있습니다 (F2로 카드사에 취소할 수 있습니다):"),
                                         {}};
               const QDateTime at(QDate(2026, 12, 12), QTime(9, 0));
               for (int i = 0; i < 300; ++i)
                 kept.lines << frmKeptCard::Line{
                     QStringLiteral("카드승인번호 : %1  승인일자 : 261212  승인금액 : 1,%2  카드번호 : "
                                    "941012******5678")
                         .arg(50000000 + i)
                         .arg(i, 3, 10, QChar('0')),
                     QString::number(i), frmKeptCard::Act::Cancel, at.addSecs(i)};
               return QList<frmKeptCard::Section>{kept};
             });
       }},
      {"frmOisang", Loaded<orv::checkout::frmOisang>(), {}, {"vaSpread1"}},
      {"frmPrintOnOff", [] { return std::make_unique<frmPrintOnOff>(); }},
      {"frmWait", Loaded<orv::checkout::frmWait>(), {}, {"vaSpread1", "vaSpread2"}},
      {"frmTerminate", [] { return std::make_unique<orv::closing::frmTerminate>(); }, FillClosing,
       {"vaSpread1"}},
      {"frmInitGum", [] { return std::make_unique<orv::closing::frmInitGum>(); }},
      {"frmInitLog", [] { return std::make_unique<orv::closing::frmInitLog>(); }},
      {"frmMidInput", [] { return std::make_unique<orv::closing::frmMidInput>(); }},
      {"frmSelPrint", [] { return std::make_unique<frmSelPrint>(); }},
      {"frmTemSave",
       [] { return std::make_unique<orv::closing::frmTemSave>(orv::closing::WorkDateContext()); }},
      {"frmTemLoad", [] { return std::make_unique<orv::closing::frmTemLoad>(); }},
      {"frmCoinComp", [] { return std::make_unique<orv::closing::frmCoinComp>(); }},
      {"frmCstEdit", [] { return std::make_unique<frmCstEdit>(); }},
      {"CstOneMoaFrm", [] { return std::make_unique<CstOneMoaFrm>(QString("DEMO01")); }},
      {"CstPaddFrm", [] { return std::make_unique<CstPaddFrm>(false); }},
      {"KeyPadAllFrm", [] { return std::make_unique<KeyPadAllFrm>(); }},
      {"PcAnyFrm", [] { return std::make_unique<PcAnyFrm>(); }},
      {"frmGdsCode", [] { return std::make_unique<frmGdsCode>(); }},
      {"frmGdsNew", [] { return std::make_unique<frmGdsNew>(); }},
      {"frmHabGum", [] { return std::make_unique<frmHabGum>(); }},
      {"frmPanSerch",
       [] {
         auto f = std::make_unique<frmPanSerch>();
         f->Load();
         return f;
       },
       {}, {"vaSpread1"}},
      {"frmTrsIODay", [] { return std::make_unique<frmTrsIODay>(); }},
      {"GdsEditFrm", [] { return std::make_unique<GdsEditFrm>(); }},
      {"XgsViewFrm", [] { return std::make_unique<XgsViewFrm>(); }},
      {"frmCust", [] { return std::make_unique<frmCust>(); }, {}, {"vaSpread1"}},
      {"frmGdsHelp", [] { return std::make_unique<frmGdsHelp>(); },
       [](QWidget &w) { static_cast<frmGdsHelp &>(w).fcGdsSerch({}); }, {"vaSpread1"}},
      {"frmTrsHelp", [] { return std::make_unique<frmTrsHelp>(); }, {}, {"vaSpread1"}},
      {"CstHelpFrm", [] { return std::make_unique<CstHelpFrm>(); }, ShowAll, {"vaSpread1"}},
      {"DirectGoFrm", [] { return std::make_unique<DirectGoFrm>(); }},
      {"ExtHelpFrm",
       [] {
         giHelpEcdIO = 101;  // the departments
         return std::make_unique<ExtHelpFrm>();
       },
       ShowAll, {"vaSpread1"}},
      {"GdsHelpFrm", [] { return std::make_unique<GdsHelpFrm>(); },
       [](QWidget &w) { static_cast<GdsHelpFrm &>(w).GdsAllsCmd->click(); }, {"vaSpread1"}},
      {"TrsHelpFrm", [] { return std::make_unique<TrsHelpFrm>(); }, {}, {"vaSpread1"}},
      {"frmBaDalPrint", [] { return std::make_unique<frmBaDalPrint>(); }},
      {"frmDlvList", [] { return std::make_unique<frmDlvList>(); }},
      {"frmSpeedPrint", [] { return std::make_unique<frmSpeedPrint>(); }},
      {"frmDataRebuild", [] { return std::make_unique<frmDataRebuild>(); }},
      {"frmMsgReceive", [] { return std::make_unique<frmMsgReceive>(); }},
      {"frmMsgRecvCst", [] { return std::make_unique<frmMsgRecvCst>(); }},
      {"frmMsgSendCst", [] { return std::make_unique<frmMsgSendCst>([](int16_t) {}); }},
      {"frmCardCancel", [] { return std::make_unique<frmCardCancel>(); }},
      {"frmCardChk", [] { return std::make_unique<frmCardChk>(); }},
      {"frmCardOK", [] { return std::make_unique<frmCardOK>(); }},
      {"frmDisCard", [] { return std::make_unique<frmDisCard>(); }},
      {"frmMoneyChk", [] { return std::make_unique<frmMoneyChk>(); }},
      {"frmMsgBox", [] { return std::make_unique<frmMsgBox>(); }},
      {"frmSupyoChk", [] { return std::make_unique<frmSupyoChk>(); }},
      {"KzScanFrm", [] { return std::make_unique<KzScanFrm>(); }},
  };
  // ORVPOS_TEST_SHOTS: a folder to look at the windows in.
  const QString shots = qEnvironmentVariable("ORVPOS_TEST_SHOTS");
  const QString size = QStringLiteral("-%1").arg(screen.width());
  auto check = [&](QWidget &w, const QString &name) {
    if (!shots.isEmpty()) w.grab().save(shots + "/" + name + size + ".png");
    for (const std::string &fault : Faults(w)) ADD_FAILURE() << name.toStdString() << ": " << fault;
  };
  check(*m, "frmMain");
  // The Del panel with a chit of the demo's day recalled into its grid.
  orvtest::SalePress(m, Qt::Key_Delete);
  QTest::keyClicks(m->txtChtNoX, "171210");
  QTest::keyClick(m->txtChtNoX, Qt::Key_Return);
  QApplication::processEvents();
  if (m->vaSpread2->CellValue(1, 1).isEmpty())
    ADD_FAILURE() << "the Del panel's vaSpread2 holds no rows to check";
  if (!m->fraCwt->isVisible() ||
      m->fraChtNoX->geometry().intersects(QRect(m->fraCwt->mapTo(m, QPoint()), m->fraCwt->size())) ||
      QRect(m->fraCwt->mapTo(m, QPoint()), m->fraCwt->size())
          .intersects(QRect(m->vaSpread1->mapTo(m, QPoint()), m->vaSpread1->size())))
    ADD_FAILURE() << "the recalled chit's panel is not beside the grid and the Del panel";
  check(*m, "frmMain-Del");
  // Its rewrite (수정기록): the panel beside the grid with its caption and the chit.
  m->ChtWrite0Opt->setChecked(true);
  m->cmdSave->click();
  QApplication::processEvents();
  if (!m->fraCwt->isVisible() || m->CwtStatLbl->text().isEmpty() || m->CwtChtNoLbl->text().isEmpty())
    ADD_FAILURE() << "the rewrite's panel is not shown";
  check(*m, "frmMain-rewrite");
  m->SetChtEditMode(0);
  m->ClearSaleScreen();
  QApplication::processEvents();
  // The sale window keeps its size after every road that saves: a rewrite paid through both its
  // payment screens, and Del's return of a cash chit and of a card chit. Each leaves the paid
  // figures under the total where the recalled chit's panel stood.
  const QSize designed = m->size();
  const struct {
    const char *name, *chit;
    bool rewrite;
    int screens;
  } roads[] = {{"rewrite", "92020", true, 2}, {"Del-cash", "120010", false, 1}, {"Del-card", "171210", false, 1}};
  for (const auto &r : roads) {
    dialogs::Script pay;
    int screens = 0;
    PayByKeys(pay, &screens);
    orvtest::SalePress(m, Qt::Key_Delete);
    QTest::keyClicks(m->txtChtNoX, r.chit);
    QTest::keyClick(m->txtChtNoX, r.rewrite ? Qt::Key_F1 : Qt::Key_F2);
    QTest::keyClick(m->txtChtNoX, Qt::Key_Return);
    giCashSaved = 0;
    QTest::keyClick(m->cmdSave, Qt::Key_Space);
    QApplication::processEvents();
    if (r.rewrite) {
      if (giChtEditMode != 1) ADD_FAILURE() << r.name << ": no rewrite";
      orvtest::SalePress(m, Qt::Key_Return);  // on the code cell after the lines
    }
    if (giCashSaved != 1 || screens != r.screens || giChtEditMode != 0 || m->fraCwt->isVisible())
      ADD_FAILURE() << r.name << ": saved " << giCashSaved << " by " << screens << " payment screens, mode "
                    << giChtEditMode << "; " << pay.Texts().join(" | ").toStdString();
    QApplication::processEvents();
    check(*m, QStringLiteral("frmMain-paid-") + r.name);
    if (m->size() != designed)
      ADD_FAILURE() << r.name << ": the sale window " << m->width() << "x" << m->height() << ", was "
                    << designed.width() << "x" << designed.height();
  }
  m->ClearSaleScreen();
  QApplication::processEvents();
  for (const Form &f : forms) {
    std::unique_ptr<QWidget> w;
    try {
      w = f.make();
    } catch (const std::exception &e) {
      ADD_FAILURE() << f.name << ": " << e.what();
      continue;
    }
    w->show();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    if (f.fill) {
      f.fill(*w);
      QApplication::processEvents();
    }
    for (const QString &grid : f.filled)
      if (GridRows(*w, grid) <= 0)
        ADD_FAILURE() << f.name << ": " << grid.toStdString() << " holds no rows to check";
    check(*w, QString::fromLatin1(f.name));
    w->hide();
  }
}
