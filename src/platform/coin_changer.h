#pragma once
// The coin changer. The device's library answers CoinOut(amount) with a status: -1 busy,
// -2 a refused amount, above 0 a shortage, anything else done. No device exists here: a
// simulator pays everything out (status 0) and remembers each call.
#include <QList>
#include <cstdint>

namespace orv::coin {
int CoinOpen(int port);

int16_t CoinOut(int16_t amount);

// The simulator: statuses to answer in order (0 once they run out), and the calls made.
void QueueCoinStatus(int16_t status);
QList<int16_t> CoinOutCalls();
void ResetCoinSimulator();
}  // namespace orv::coin
using orv::coin::CoinOpen;
using orv::coin::CoinOut;
