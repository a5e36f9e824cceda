#include "checkout/frmKeptCard.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/form_keys.h"
#include "platform/keys.h"

namespace orv::checkout {

namespace {

constexpr int kOldestShown = 3;
// A record's line: its section times 100000 plus its place in the section; -1 a head.
constexpr int kLineRole = Qt::UserRole;

}  // namespace

frmKeptCard::frmKeptCard(const QString &intro, Build build, QWidget *parent)
    : QDialog(parent), build_(std::move(build)) {
  setObjectName("frmKeptCard");
  setWindowTitle(QStringLiteral("카드승인 확인"));
  // Room for a few lines of each section; more scroll. Never past a 1024x768 screen.
  setMinimumSize(720, 480);
  setMaximumSize(1000, 720);
  resize(900, 600);

  // Without a window manager there is no frame: the form draws its own edge over the screen.
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto *edge = new QFrame(this);
  edge->setFrameShape(QFrame::Box);
  edge->setLineWidth(2);
  outer->addWidget(edge);
  auto *box = new QVBoxLayout(edge);
  lblIntro = new QLabel(intro, this);
  lblIntro->setObjectName("lblIntro");
  lblIntro->setWordWrap(true);
  lblIntro->setVisible(!intro.isEmpty());
  box->addWidget(lblIntro);
  lblSummary = new QLabel(this);
  lblSummary->setObjectName("lblSummary");
  lblSummary->setWordWrap(true);
  lblSummary->setTextFormat(Qt::PlainText);
  box->addWidget(lblSummary);

  lstRecords = new QListWidget(this);
  lstRecords->setObjectName("lstRecords");
  lstRecords->setWordWrap(true);
  lstRecords->setTextElideMode(Qt::ElideNone);
  lstRecords->setSelectionMode(QAbstractItemView::SingleSelection);
  lstRecords->setResizeMode(QListView::Adjust);
  box->addWidget(lstRecords, 1);

  auto *help = new QLabel(
      QStringLiteral("↑↓ : 기록 선택    F2 : 선택한 승인을 카드사에 취소    F3 : 카드사에 확인한 "
                     "요청의 결과 입력\r\nEnter, Esc : 닫습니다. 남은 기록은 모두 보관되고 다음 "
                     "시작과 영업마감 때 다시 알립니다."),
      this);
  help->setWordWrap(true);
  box->addWidget(help);

  auto *buttons = new QHBoxLayout;
  cmdCancel = new QPushButton(QStringLiteral("선택한 승인 취소(F2)"), this);
  cmdCancel->setObjectName("cmdCancel");
  cmdSettle = new QPushButton(QStringLiteral("확인 결과 입력(F3)"), this);
  cmdSettle->setObjectName("cmdSettle");
  cmdClose = new QPushButton(QStringLiteral("닫기 - 모두 보관(Enter)"), this);
  cmdClose->setObjectName("cmdClose");
  for (QPushButton *b : {cmdCancel, cmdSettle, cmdClose}) {
    b->setAutoDefault(false);
    b->setMinimumHeight(36);
  }
  buttons->addWidget(cmdCancel);
  buttons->addWidget(cmdSettle);
  buttons->addStretch(1);
  buttons->addWidget(cmdClose);
  box->addLayout(buttons);

  connect(cmdCancel, &QPushButton::clicked, this, [this] { Run(Act::Cancel); });
  connect(cmdSettle, &QPushButton::clicked, this, [this] { Run(Act::Settle); });
  connect(cmdClose, &QPushButton::clicked, this, [this] { reject(); });
  connect(lstRecords, &QListWidget::currentRowChanged, this, [this](int row) {
    StepOffHead(row);
    ChoiceChanged();
  });

  // Enter never presses a button here, whichever has the focus: typed for the next sale, it
  // must not cancel a charge.
  orv::formkeys::InstallKeyPreview(
      this, {[this](int &key, int) {
               switch (key) {
                 case keys::vbKeyReturn:
                 case keys::vbKeyEscape:
                   key = 0;
                   reject();
                   return;
                 case keys::vbKeyF1 + 1:
                   key = 0;
                   Run(Act::Cancel);
                   return;
                 case keys::vbKeyF1 + 2:
                   key = 0;
                   Run(Act::Settle);
                   return;
                 default:
                   return;
               }
             },
             {},
             {}});
  Fill();
  lstRecords->setFocus(Qt::OtherFocusReason);
}

void frmKeptCard::Fill() {
  const int row = std::max(lstRecords->currentRow(), 0);
  sections_ = build_ ? build_() : QList<Section>();
  QSignalBlocker quiet(lstRecords);  // the list is rebuilt whole before anything is chosen
  lstRecords->clear();
  count_ = 0;
  QList<const Line *> dated;
  QFont bold = lstRecords->font();
  bold.setBold(true);
  for (int s = 0; s < sections_.size(); ++s) {
    const Section &sec = sections_[s];
    if (sec.lines.isEmpty()) continue;
    auto *head = new QListWidgetItem(sec.head, lstRecords);
    head->setFlags(Qt::ItemIsEnabled);
    head->setFont(bold);
    head->setData(kLineRole, -1);
    for (int i = 0; i < sec.lines.size(); ++i) {
      const Line &l = sec.lines[i];
      auto *item = new QListWidgetItem(QStringLiteral("    ") + l.text, lstRecords);
      item->setData(kLineRole, s * 100000 + i);
      if (l.record) ++count_;
      if (l.at.isValid()) dated << &l;
    }
  }
  std::stable_sort(dated.begin(), dated.end(),
                   [](const Line *a, const Line *b) { return a->at < b->at; });
  // Only lines that name no record (the main cannot be read): no count of records to claim.
  QString summary = count_ > 0 ? QStringLiteral("전표 없이 보관된 카드기록 : %1건").arg(count_) : QString();
  if (!dated.isEmpty()) {
    summary += QStringLiteral("\n가장 오래된 기록:");
    for (int i = 0; i < std::min<int>(kOldestShown, int(dated.size())); ++i)
      summary += QStringLiteral("\n    ") + dated[i]->text;
  }
  if (count_ > 0) summary += QStringLiteral("\n아래 목록에서 기록마다 확인하세요 (모든 기록).");
  lblSummary->setText(summary);
  // The choice stays where it was, on the next record when that one went.
  int pick = -1;
  for (int r = std::min(row, lstRecords->count() - 1); r >= 0 && r < lstRecords->count(); ++r)
    if (lstRecords->item(r)->data(kLineRole).toInt() >= 0) {
      pick = r;
      break;
    }
  if (pick < 0)
    for (int r = lstRecords->count() - 1; r >= 0; --r)
      if (lstRecords->item(r)->data(kLineRole).toInt() >= 0) {
        pick = r;
        break;
      }
  quiet.unblock();
  chosenRow_ = -1;
  lstRecords->setCurrentRow(pick);
  ChoiceChanged();
}

bool frmKeptCard::IsRecordRow(int row) const {
  const QListWidgetItem *item = lstRecords->item(row);
  return item && item->data(kLineRole).toInt() >= 0;
}

void frmKeptCard::StepOffHead(int row) {
  if (row < 0 || IsRecordRow(row)) {
    chosenRow_ = row;
    return;
  }
  // A head is no record: the choice goes on past it the way it was going (↓, PgDn, a click
  // below), back where nothing lies beyond (↑ onto the first head, Home).
  const int step = chosenRow_ >= 0 && row < chosenRow_ ? -1 : 1;
  int to = -1;
  for (int dir : {step, -step}) {
    for (int r = row + dir; to < 0 && r >= 0 && r < lstRecords->count(); r += dir)
      if (IsRecordRow(r)) to = r;
    if (to >= 0) break;
  }
  if (to < 0) return;
  lstRecords->setCurrentRow(to);
  // The first record of a section keeps its head in sight above it.
  if (!IsRecordRow(to - 1) && to > 0) lstRecords->scrollToItem(lstRecords->item(to - 1));
  lstRecords->scrollToItem(lstRecords->item(to));
}

const frmKeptCard::Line *frmKeptCard::Chosen() const {
  const QListWidgetItem *item = lstRecords->currentItem();
  if (!item) return nullptr;
  const int key = item->data(kLineRole).toInt();
  if (key < 0) return nullptr;
  const int s = key / 100000, i = key % 100000;
  if (s >= sections_.size() || i >= sections_[s].lines.size()) return nullptr;
  return &sections_[s].lines[i];
}

void frmKeptCard::ChoiceChanged() {
  const Line *l = Chosen();
  cmdCancel->setEnabled(l && l->act == Act::Cancel);
  cmdSettle->setEnabled(l && l->act == Act::Settle);
}

void frmKeptCard::Run(Act act) {
  const Line *l = Chosen();
  if (!l || l->act != act || l->id.isEmpty()) return;
  const QString id = l->id;
  const auto &run = act == Act::Cancel ? onCancel : onSettle;
  if (run) run(id);
  Fill();
  if (count_ == 0) {  // nothing left to name
    accept();
    return;
  }
  if (isVisible()) {
    activateWindow();
    lstRecords->setFocus(Qt::OtherFocusReason);
  }
}

QString frmKeptCard::Text() const {
  QStringList all;
  if (!lblIntro->text().isEmpty()) all << lblIntro->text();
  all << lblSummary->text();
  for (int r = 0; r < lstRecords->count(); ++r) all << lstRecords->item(r)->text().trimmed();
  return all.join(QStringLiteral("\r\n"));
}

bool frmKeptCard::ChooseRecord(const QString &part) {
  for (int r = 0; r < lstRecords->count(); ++r) {
    QListWidgetItem *item = lstRecords->item(r);
    if (item->data(kLineRole).toInt() >= 0 && item->text().contains(part)) {
      lstRecords->setCurrentRow(r);
      return true;
    }
  }
  return false;
}

}  // namespace orv::checkout
