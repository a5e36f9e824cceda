#pragma once
// The card money no chit holds, as the start and the closing name it: how many records, the
// oldest few, and every record in a list the cashier scrolls, by what can be done about each.
// Each cancellation is chosen per record; Enter and Esc close the form keeping everything, so
// keys typed for the next sale never cancel a charge. It fits a 1024x768 screen whatever the
// number of records.
#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QString>
#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

namespace orv::checkout {

class frmKeptCard : public QDialog {
  Q_OBJECT
 public:
  // What the cashier may do about one record from here.
  enum class Act { None, Cancel, Settle };
  struct Line {
    QString text;
    QString id;  // the record's; empty for a line that names no record of its own
    Act act = Act::None;
    QDateTime at;  // when the money was given or asked for; invalid when unknown
    // False for a line that names no money, only a place that could not be read: never counted,
    // so the form still closes once the last record is dealt with.
    bool record = true;
  };
  struct Section {
    QString head;
    QList<Line> lines;
  };
  // The sections as the records stand now: read again after each action.
  using Build = std::function<QList<Section>()>;

  frmKeptCard(const QString &intro, Build build, QWidget *parent = nullptr);

  // Set by the opener: the record's cancellation with the card network; the settling of a
  // request whose result the cashier has checked.
  std::function<void(const QString &id)> onCancel, onSettle;

  QLabel *lblIntro, *lblSummary;
  QListWidget *lstRecords;
  QPushButton *cmdCancel, *cmdSettle, *cmdClose;

  // Every line the form shows, summary and list, for the day's log and the tests.
  QString Text() const;
  // Makes the first record whose line holds the text the chosen one; false without one.
  bool ChooseRecord(const QString &part);
  // Records named, damaged files included (not the lines of a place that could not be read).
  int Count() const { return count_; }

 private:
  void Fill();
  void ChoiceChanged();
  // The list's choice moved to row: off a section's head onto a record.
  void StepOffHead(int row);
  bool IsRecordRow(int row) const;
  void Run(Act act);
  const Line *Chosen() const;

  Build build_;
  QList<Section> sections_;
  int count_ = 0;
  int chosenRow_ = -1;  // the record chosen before the last move
};

}  // namespace orv::checkout
