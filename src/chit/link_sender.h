#pragma once
// A return chit's links (OrvReturnOf, OrvReceiptCancel) written offline are in the POS database
// only: the send of the offline day takes them to the main database with the chit, so that a
// return made on this till is found from every till. There they name the chit, and the sale it
// returns, by the numbers the main database gave them where the send gave others. A link the
// main database cannot take when its chit goes (its table missing there, or of an earlier
// version) keeps its chit on this till (LinkSender::Waits) until both go, the sale it returns
// held on the main meanwhile (LinkSender::HoldWaiting); a link an earlier
// version sent its chit without is noted unsent on the POS database (OrvLinkUnsent) and goes at
// a later send.
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace orv::chit {

class LinkSender {
 public:
  // Prepares its statements once. A table missing on the main database, or one there it cannot
  // write (an earlier version's), is logged: the chits with a link of it then wait (Waits). A table
  // missing on the POS database holds no link to send.
  LinkSender();
  ~LinkSender();
  LinkSender(const LinkSender &) = delete;
  LinkSender &operator=(const LinkSender &) = delete;

  // Inside the send's main transaction: the links of this till's chit of date (yyyymmdd) and
  // number posNo on the POS database, written on the main database for that chit sent as mainNo,
  // and with a return's link this till's hold of the sale it returns dropped (return_hold.h).
  // Throws the database's error.
  void Send(const QString &date, int32_t posNo, int32_t mainNo);
  // Whether this till's chit of date and number posNo has a link the main database cannot take
  // now: the chit then waits with it (a return on the main database without its link is one no
  // other till finds). Throws the database's error.
  bool Waits(const QString &date, int32_t posNo);
  // For a chit that waits: in a transaction of its own on the main database, this till's hold of
  // the sale its return link names, where it holds none yet (return_hold.h), so that no other till
  // gives that sale back again before the link goes. Logs a failure; throws nothing.
  void HoldWaiting(const QString &date, int32_t posNo);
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
