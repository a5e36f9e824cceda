#pragma once
// A return chit's links (OrvReturnOf, OrvReceiptCancel) written offline are in the POS database
// only: the send of the offline day takes them to the main database with the chit, so that a
// return made on this till is found from every till. There they name the chit, and the sale it
// returns, by the numbers the main database gave them where the send gave others. A link the
// main database cannot take when its chit goes (its table missing there, or of an earlier
// version) keeps its chit on this till (LinkSender::Waits) until both go; a link an earlier
// version sent its chit without is noted unsent on the POS database (OrvLinkUnsent) and goes at
// a later send.
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace orv::chit {

class LinkSender {
 public:
  // Prepares its statements once. A table missing on either database, or a main database's table
  // of an earlier version, is logged: the chits still go, and their links there wait.
  LinkSender();
  ~LinkSender();
  LinkSender(const LinkSender &) = delete;
  LinkSender &operator=(const LinkSender &) = delete;

  // Inside the send's main transaction: the links of this till's chit of date (yyyymmdd) and
  // number posNo on the POS database, written on the main database for that chit sent as mainNo.
  // Throws the database's error.
  void Send(const QString &date, int32_t posNo, int32_t mainNo);
  // Whether this till's chit of date and number posNo has a link the main database cannot take
  // now: the chit then waits with it (a return on the main database without its link is one no
  // other till finds). Throws the database's error.
  bool Waits(const QString &date, int32_t posNo);
  // Inside the chit's POS transaction of the send: its links Send cannot write on the main
  // database are noted unsent, with the number the chit went under. Throws the database's error.
  void NoteUnsent(const QString &date, int32_t posNo, int32_t mainNo);

  // A link noted unsent: its table, its chit's date and number on this till and on the main.
  struct Unsent {
    QString table, date;
    int32_t posNo = 0, mainNo = 0;
  };
  // The links noted unsent whose table the main database takes now.
  std::vector<Unsent> UnsentNow();
  // Inside a main transaction: the link written on the main database, as Send writes it; nothing
  // where the POS database no longer holds it. Throws the database's error.
  void SendUnsent(const Unsent &link);
  // Inside a POS transaction: the link's note dropped, once it is on the main database.
  void DropNote(const Unsent &link);

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace orv::chit
