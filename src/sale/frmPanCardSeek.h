#pragma once
// The chooser among the sale chits of the work date that carry one card approval number, or
// among the tills' sales one slip number names.
#include <QDialog>
#include <cstdint>
#include <vector>

#include "chit/read_back.h"

class QPushButton;
namespace orv {
class Grid;
}

// The query the chooser lists (set by the caller, typed values quoted) and the chit
// number it hands back (0: none chosen).
extern QString gsPanCardSeekSql;
extern int32_t glPanCardSeekChtNo;

class frmPanCardSeek : public QDialog {
  Q_OBJECT
 public:
  // Loads the list; a failing query reaches the caller (orv::db::DbError).
  explicit frmPanCardSeek(QWidget *parent = nullptr);
  // The sales of date that the slip number slipNo names on more than one till, this till's
  // first and under Enter; the number handed back is the chosen chit's as it is read.
  frmPanCardSeek(const QString &date, int32_t slipNo, const std::vector<SlipChit> &chits,
                 QWidget *parent = nullptr);

  orv::Grid *vaSpread1;
  QPushButton *ChtEnterCmd, *ChtExitCmd;

  void Form_Load();
  void Form_Activate();
  void vaSpread1_KeyDown(int &keyCode, int &shift);
  void ChtEnterCmd_Click();
  void ChtExitCmd_Click();
  void FillCardChitList();

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  void Build();
  // The columns and the window widened to the cells' texts.
  void FitToCells();
  std::vector<int32_t> rowNos_;  // the chits' numbers by row, where the rows are given
};
