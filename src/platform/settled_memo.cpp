/*
 * Keeps two keys, one confirmed by a commit and one still waiting for its transaction, and lets
 * the connection's settle callback turn the second into the first.
 */
#include "platform/settled_memo.h"

#include "platform/db.h"

namespace orv::db {

SettledMemo::SettledMemo() : state_(std::make_shared<State>()) {}

bool SettledMemo::Knows(const QString &key) const {
  return !key.isEmpty() && (key == state_->kept || key == state_->pending);
}

void SettledMemo::Note(Connection &c, const QString &key) {
  state_->pending = key;
  c.WhenSettled([weak = std::weak_ptr<State>(state_), key, round = state_->round](bool kept) {
    const auto s = weak.lock();
    if (!s || s->round != round) return;
    // A later Note may have replaced the pending key, so this answer clears only its own.
    if (s->pending == key) s->pending.clear();
    if (kept) s->kept = key;
  });
}

void SettledMemo::Forget() {
  state_->kept.clear();
  state_->pending.clear();
  ++state_->round;
}

}  // namespace orv::db
