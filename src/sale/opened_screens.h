#pragma once
// The screens the sale screen opens modally from its code column and keys. Each clears the
// lookup result it hands back before it opens, so a closed screen reads as "cancelled".
#include <functional>

class QWidget;

// Choosers: giHelpRet 0 on opening.
void ShowfrmTrsHelp(QWidget *parent);
void ShowfrmCust(QWidget *parent);

// Screens the code column opens.
void ShowfrmMidInput(QWidget *parent);
// giHelpRet 0: no receipt issued; onIssued as frmMoneyChk's.
void ShowfrmMoneyChk(QWidget *parent, std::function<void()> onIssued = {});
void ShowfrmCardCancel(QWidget *parent);
