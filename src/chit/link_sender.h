#pragma once
// A return chit's links (OrvReturnOf, OrvReceiptCancel) written offline are in the POS database
// only: the send of the offline day takes them to the main database with the chit, so that a
// return made on this till is found from every till. There they name the chit, and the sale it
// returns, by the numbers the main database gave them where the send gave others.
#include <QString>
#include <cstdint>
#include <memory>

namespace orv::chit {

class LinkSender {
 public:
  // Prepares its statements once. A table missing on either database, or a main database's table
  // of an earlier version, is logged and its links stay on the POS database: the chits still go.
  LinkSender();
  ~LinkSender();
  LinkSender(const LinkSender &) = delete;
  LinkSender &operator=(const LinkSender &) = delete;

  // Inside the send's main transaction: the links of this till's chit of date (yyyymmdd) and
  // number posNo on the POS database, written on the main database for that chit sent as mainNo.
  // Throws the database's error.
  void Send(const QString &date, int32_t posNo, int32_t mainNo);

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace orv::chit
