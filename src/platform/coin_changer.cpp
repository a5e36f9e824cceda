/*
 * Simulates the coin changer in memory: queued statuses feed the payouts, and the amounts asked
 * for pile up until a reset.
 */
#include "platform/coin_changer.h"

#include <QDebug>
#include <deque>

namespace orv::coin {

namespace {
std::deque<int16_t> g_statuses;
QList<int16_t> g_calls;

int16_t Simulate(int16_t amount) {
  // Recorded before a status is picked, so busy or refused payouts are listed too.
  g_calls << amount;
  qInfo().noquote() << "coin changer: pay out" << amount;
  if (g_statuses.empty()) return 0;
  const int16_t s = g_statuses.front();
  g_statuses.pop_front();
  return s;
}
}  // namespace

// Keeps no state, so CoinOut answers the same without it.
int CoinOpen(int port) { return port > 0 ? 0 : -1; }

int16_t CoinOut(int16_t amount) { return Simulate(amount); }

void QueueCoinStatus(int16_t status) { g_statuses.push_back(status); }
QList<int16_t> CoinOutCalls() { return g_calls; }
void ResetCoinSimulator() {
  g_statuses.clear();
  g_calls.clear();
}

}  // namespace orv::coin
