#pragma once
// Remembers what a transaction made or found (a month's tables, by a key of the caller's)
// once its work is kept: a rollback takes new tables along. Inside the open transaction
// the key counts as known already, so it is not probed again there.
#include <QString>
#include <memory>

namespace orv::db {

class Connection;

class SettledMemo {
 public:
  SettledMemo();
  bool Knows(const QString &key) const;
  // Known from now on, for good once c's transaction commits (at once outside one).
  void Note(Connection &c, const QString &key);
  void Forget();

 private:
  struct State {
    QString kept, pending;
    quint64 round = 0;  // a Forget leaves the answers of earlier notes unheard
  };
  // Shared with the answers still waiting: a session may end after the memo.
  std::shared_ptr<State> state_;
};

}  // namespace orv::db
