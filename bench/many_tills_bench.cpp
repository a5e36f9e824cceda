// Many tills on one main database: N tills, each a process of its own with its own POS
// database (an SQLite file) and its own till number (1..N: 1, 11 and 21 share a last digit),
// save 30-line sales at once through the payment screen's save (CommitSaleChit; every third sale
// by card, its approval kept in the till's card money folder until the save ends it; every second
// card sale saved online is returned at once, as the payment screen returns it: the sale held on
// the main (TakeReturnHold), its refund kept in the folder, the return chit saved with its link) for
// ORV_BENCH_SECONDS (default 20), against one PostgreSQL main (ORVPOS_TEST_PG; N = 1, 5, 10, 30)
// and against the demo's SQLite main.db (N = 1, 2, 5); then once per main with half of them
// offline (SQLite N = 4, PostgreSQL N = 10): those sell on their own database for half the run,
// come back and send their day (SendUnsentData), and sell online to the end. The main's month
// holds 150,000 chits of days 1-14 (ORV_BENCH_CHITS). ORV_BENCH_ONLY=pg or sqlite runs one main,
// ORV_BENCH_N=n that many tills online alone, ORV_BENCH_HALF=n that many half offline alone,
// ORV_BENCH_RETURNS=0 no returns, ORV_BENCH_RELOGIN=t beside each online run a till set up anew
// under till t's number logging in again and again (its empty POS database brings t's day from the
// main; the tills' figures as without, its logins and their bring's time apart).
// The chit numbers follow PosChitNoSeq (ORV_BENCH_SEQ, default 1: the day's highest + 1 on
// the main, the rule every till meets on; 0: the hour, minute and the till's last digit).
// Figures: sales/s, the save's median, 99th percentile and longest (a half-offline run: the
// online saves apart from the offline tills' saves on their own database); online, for cash and
// card sales apart, how long a save held the numbering turn (from the turn, on SQLite from where
// the number is chosen, its write lock being taken at the transaction's begin, to the main
// commit's end) and the whole save, and for the returns the hold, the turn and the save; the retries of the
// chit number's unique key (PostgreSQL: the month's inserts the server counted less the chits it
// holds; SQLite takes the write lock before the number is chosen, so it never retries), and with
// ORV_BENCH_PGBENCH (the path of pgbench) what the server does with the same rule alone beside
// each online PostgreSQL run: pgbench with N clients, each transaction the turn, the day's highest
// number + 1 and 31 rows, the lines several rows a statement as the tills send them
// (ORV_BENCH_PGBENCH_ROWS=1: a row a statement). The check: every sale on the main once, under the number its till saved
// it under (a sale sent later: the number the send gave), on its till, with its own 30 lines;
// each till's POS database with one copy of each of its sales and its 30 lines; no journal row
// on the main its till left unsettled, no save of unknown outcome, no return's hold left on the
// main; an offline till's chits all sent; no approval or refund of a saved chit left in a till's
// folder. A check that fails, a sale its
// save refused, a till that does not run to its end or a send that fails makes the program exit 1.
//   cmake --build build --target many_tills_bench && build/bench/many_tills_bench
//
// Measured 2026-12-14 on the shared 8-core development machine (5 developers building and
// testing meanwhile; the PostgreSQL 15 test server runs with fsync off), ORV_BENCH_SECONDS=15,
// PosChitNoSeq 1:
//   main        N   sales/s  median   p99      max      key retries  refused  lost/doubled/misbooked
//   SQLite      1   72.7     12 ms    42 ms    187 ms   0            0        0/0/0
//   SQLite      2   78.2     19 ms    151 ms   364 ms   0            0        0/0/0
//   SQLite      5   71.8     28 ms    919 ms   2245 ms  0            0        0/0/0
//   SQLite      4*  91.2     13 ms    275 ms   2201 ms  0            0        0/0/0  send 10.1-10.8 s
//   PostgreSQL  1   46.4     18 ms    68 ms    93 ms    0            0        0/0/0
//   PostgreSQL  5   32.1     98 ms    842 ms   1019 ms  1851         0        0/0/0
//   PostgreSQL  10  26.8     207 ms   1509 ms  1913 ms  3555         5        0/0/0
//   PostgreSQL  30  10.6     1433 ms  5550 ms  6027 ms  4516         26       0/0/0
//   PostgreSQL  10* 13.8     18 ms    534 ms   863 ms   3237         0        0/0/0  send 133-164 s
//   (* half of them offline, sending their day after half the run.)
// On PostgreSQL every till took the day's highest number + 1 of the chits committed, so the
// tills met on one number: the one whose insert came second waited for the first one's commit,
// was refused by the key and chose again, and after 50 tries the sale was refused. Now the sale
// chit's save takes its turn on the main before it chooses (gsPanChitInsert), as SQLite's
// write lock makes it:
//   PostgreSQL  10  91.6     100 ms   214 ms   307 ms   0            0        0/0/0
//   PostgreSQL  30  65.0     418 ms   1095 ms  1354 ms  0            0        0/0/0
// (Moving past the number refused instead, without the turn: N = 10 62.1 sales/s, p99 750 ms,
// 8,282 retries, 5 refused.)
// The half-offline run on PostgreSQL, measured again on the same machine under other work (two
// developers' builds and tests beside it, one of them on this server): the send of the day did not
// end within 15 minutes, twice, nor within 23 on two cores (taskset -c 6,7). Each chit's number was
// chosen by asking every taken number of its day for a successor (a fifth of a second a chit on
// this main), and the sends took a turn of their own beside the sales'. Now the send walks the run
// of numbers from the chit's own in the key's order (FirstFreeSql) and numbers under the turn the
// online saves take (kNumberingTurn), taskset -c 4-7:
//   PostgreSQL  10* 97.8     4.4 ms   129 ms   227 ms   7492         0        0/0/0  send 79-81 s
// (Its key retries are the sends' clashes after a wait for the turn: the number was chosen from
// before the other's commit, and the unit goes again under the turn.) SQLite's half-offline run,
// alternating before and after on cores 4-7: send of the day 11.1-13.9 and 16.4-20.6 s before,
// 13.9-15.2 and 12.0-15.0 s after; sales/s and p99 alike.
// Measured again the same day with the sales through the payment screen's save (a third by card),
// the checks above and pgbench beside each online PostgreSQL run, taskset -c 4-7, while six
// developers built the whole program at once (load 25-60 on 8 cores), ORV_BENCH_SECONDS=15.
// The save now reads the names of its point server copy and the numbering rule before the turn,
// drops its settled journal rows before it, and chooses the day's highest + 1 in one question: 38
// statements on the main under the turn, where pgbench's rule takes 33. The send takes the turn
// in a statement of its own before its pick. SQLite's lock wait steps 0.25-1 ms.
//   main        N   sales/s  median   p99      max      key retries  pgbench/s  tills/pgbench
//   SQLite      5   72.0     50 ms    248 ms   586 ms   0
//   PostgreSQL  5   13.9     331 ms   654 ms   770 ms   0            76.7       0.18
//   PostgreSQL  10  17.0     482 ms   1401 ms  1460 ms  0            43.9       0.39
//   PostgreSQL  10  22.7     402 ms   1063 ms  1085 ms  0            43.0       0.53
//   PostgreSQL  30  13.7     1890 ms  3048 ms  3078 ms  0            14.3       0.96
//   PostgreSQL  10* 12.2     204 ms   437 ms   487 ms   0 (send)  offline saves 63.1/s, median
//                   12 ms, p99 68 ms; send of the day 20.3-20.7 s
// Every check passed. On this machine the figures follow the load more than the code (pgbench's
// own rate swung 14-77/s); each till also waits for its POS database's and its card records'
// flushes to disk, where the server runs with fsync off.
// Measured again on a quiet machine (a two-core build and test run beside on cores 0-1), the tills
// on cores 4-7, the server on any, alternating with the code of the morning (9f87bbb, whose tills
// save cash sales through the pair commit alone), ORV_BENCH_SECONDS=15. The save now asks the
// day's highest number by a kept statement and sends the chit's header and rows in one round trip
// (the goods lines several rows a statement), its savepoint and release with them, the pair
// journal's row with the commit: a till holds the turn for four round trips, not 38.
//   main        N   sales/s  median   p99      max      pgbench/s  median  p99     tills/pgbench
//   PostgreSQL  10  288.1    32.7 ms  60.6 ms  148 ms   298.0      32.5    53.0    0.97
//     9f87bbb   10  141.2    68.8 ms  95.5 ms  160 ms
//   PostgreSQL  30  242.7    112 ms   396 ms   672 ms   268.5      104     340     0.90
//     9f87bbb   30  97.6     294 ms   524 ms   746 ms
//   SQLite      5   300.1    11.5 ms  72.4 ms  138 ms   (9f87bbb, cash alone: 437.5, 2.8, 181, 935)
// Earlier runs the same hour: ten tills 0.72-0.97 of pgbench's rate, thirty tills 0.78-1.00, their
// p99 245-430 ms; pgbench's own p99 with the same rule at thirty clients 246-340 ms, so a p99
// under 250 ms at thirty tills is not to be had on this machine whatever the tills do.
// Measured again 2026-12-14 late, with pgbench sending the 30 lines as the tills do (16, 8, 4 and
// 2 rows a statement; until then a row a statement) and a refused sale failing the run, alternating
// with the code of 98b9650 (its benchmark program, on the same library: the save's road is the
// same), tills pinned to cores 4-7, ORV_BENCH_SECONDS=15, while four developers built the whole
// program at once (load 25-27 on 8 cores): not a quiet machine, so these figures say how the two
// compare, not what a quiet machine gives (ten tills 220-299 sales/s, p99 under 110 ms).
//   main        N   sales/s  median   p99      max      pgbench/s  median  p99     tills/pgbench
//   PostgreSQL  10  39.9     211 ms   981 ms   1312 ms  148.3      57.9    216     0.27  (rows together)
//     98b9650   10  52.9     161 ms   551 ms   832 ms   63.8       122     760     0.83  (a row a statement)
//   PostgreSQL  10  54.4     154 ms   622 ms   1006 ms  121.5      67.7    259     0.45  (rows together)
//     98b9650   10  49.4     166 ms   527 ms   699 ms   60.0       138     924     0.82  (a row a statement)
//   SQLite      5   75.2     43.8 ms  311 ms   808 ms
//     98b9650   5   82.2     42.0 ms  233 ms   420 ms
// Every check passed, no sale refused, no key retry, no SQLite save past a second. pgbench with the
// rows together is twice as fast as with a row a statement on this loaded machine, so the tills'
// share of its rate is lower than the earlier 0.7-1.0, which compared against the slower script.
// Measured again 2026-12-15 on a quiet machine (nothing else running), alternating with 98b9650's
// program, tills on cores 4-7, ORV_BENCH_SECONDS=15; five runs of each main and side:
//   main        N   sales/s      median        p99          max           pgbench/s  tills/pgbench
//   PostgreSQL  10  272-341      27-34 ms      43-57 ms     134-208 ms    484-556    0.55-0.70 (rows together)
//     98b9650   10  268-336      28-35 ms      50-59 ms     142-158 ms    303-359    0.82-1.05 (a row a statement)
//   SQLite      5   301-434      7.8-11 ms     57-79 ms     121-182 ms
//     98b9650   5   393-435      7.7-8.4 ms    59-66 ms     117-217 ms
// Half offline (this code): PostgreSQL 10* online 72.2/s, p99 44 ms, send of the day 32.0-32.3 s;
// SQLite 4* online 197/s, p99 28 ms, send 11.0-11.1 s. Every check passed, no sale refused, no key
// retry (the sends' too), no SQLite save past a second. The two sides are alike within the runs'
// spread; pgbench with its rows together runs 1.4-1.6 times the rate of a row a statement.
// Measured again 2026-12-15 with cash and card sales apart: a card sale held the turn 1.7-2.3
// times a cash sale's, its record's stamp written under the turn and synced three times (the
// data, again by QSaveFile's commit, the folder). Now each card money file's data is synced once,
// and the stamp is written whole before the save's transactions with the chit's number 0 and
// room for it, the number alone going in place under the turn (one sync of one block; strace of
// one till: a card sale's record 6 syncs, 1 under the turn, where it took 7, 3 under it).
// Alternating with 6e08788 (this program built on its library, the turn's hook alone added),
// PostgreSQL, ten tills on cores 4-7, ORV_BENCH_SECONDS=15, pgbench beside, while four developers
// built and tested (load 7-23 on 8 cores; pgbench 150-410/s, where a quiet machine gives 480-560);
// the turn's median in ms, cash / card (card/cash), and sales/s:
//   with returns     6e08788  3.3/5.7 (1.72) 109/s   4.5/7.7 (1.71) 68/s    3.4/5.9 (1.74) 101/s
//                    now      3.2/4.0 (1.25) 128/s   4.0/5.0 (1.26) 96/s    6.5/9.5 (1.46) 51/s
//   ORV_BENCH_RETURNS=0  6e08788  7.9/18.4 (2.33) 63/s  9.9/21.6 (2.19) 50/s   9.3/21.9 (2.35) 58/s
//                    now      7.7/11.8 (1.54) 77/s   9.3/14.1 (1.53) 60/s   5.4/7.9 (1.47) 109/s
// A return (now): its hold 50-134 ms (it waits for the turn), its turn 12-30 ms (its sale's
// question, its link, the hold dropped, the refund's number), its save 80-256 ms. Every check
// passed, no sale refused. The sales/s follow the load here; the quiet figures above stand.
// Again at 63fb346, ten tills on cores 4-7, ORV_BENCH_SECONDS=15, load 17-30 (eight developers
// building): card/cash turn 1.36 with returns (11.7/15.9 ms, 26.1 sales/s, pgbench 146/s) and
// 1.39 without (21.8/30.3 ms, 24.6 sales/s, pgbench 55/s). Every check passed.
// Measured 2026-12-16 with the returns giving the card part back to the card and the rest in cash,
// alternating runs of fdf0d43's program (the code before) and this one, built Release, the same
// server (fsync off), ten tills on cores 4-7, ORV_BENCH_SECONDS=15, pgbench beside. The machine was
// shared: another developer built and tested meanwhile (load 3.5-11.5 on 8 cores, given per pair):
//   PostgreSQL, ten tills:
//   load            sales/s median p99  max  turn cash/card return         pgbench/s tills/
//                           ms     ms   ms   ms (ratio)     hold/turn/save           pgbench
//   11      fdf0d43 49.8    114    521  822  8.0/9.6 (1.20) 137/30/217     151       0.33
//           now     50.4    109    368  476  8.1/9.4 (1.16) 138/29/219     150       0.34
//   11-9    fdf0d43 66.6    87     351  508  5.9/7.4 (1.25) 102/22/170     493       0.13
//           now     204.8   27     81   140  2.2/3.0 (1.32) 33/8.7/64      529       0.39
//   5-3.5   fdf0d43 190.3   29     86   136  2.4/3.1 (1.29) 36/9.0/69      466       0.41
//           now     173.1   31     100  171  2.6/3.3 (1.26) 40/11/79       286       0.61
//   9.5-8   fdf0d43 112.7   49     159  245  3.5/4.5 (1.27) 64/14/102      345       0.33
//           now     140.7   40     139  232  2.9/3.9 (1.37) 47/12/81       456       0.31
//   4.7-3.8 fdf0d43 140.0   38     126  212  3.1/3.9 (1.28) 49/13/94       435       0.32
//           now     154.9   36     108  206  2.7/3.6 (1.32) 44/11/79       459       0.34
//   SQLite, five tills, fdf0d43 / now: load 11: 130.1 / 135.3 sales/s, median 21.6 / 21.4 ms,
//   p99 93 / 92 ms, turn 5.0/7.3 (1.45) / 4.8/7.2 (1.49); load 5.9-5.4: 354.1 / 353.2, 7.8 / 8.2 ms,
//   45 / 45 ms, 2.5/3.0 (1.21) / 2.5/3.1 (1.24); load 5-8.5: 129.1 / 120.1, 21.9 / 23.5 ms,
//   86 / 103 ms, 4.8/7.6 (1.57) / 4.8/8.8 (1.86); returns' hold/turn/save 5-13 / 4-12 / 11-35 ms
//   on both sides.
// Every check passed (exit 0), no sale refused, no key retry. The two sides are alike within the
// runs' spread, which the load makes wide (one pair's load fell in its middle); a card sale holds
// the turn 1.16-1.37 times a cash sale's on PostgreSQL (fdf0d43 1.20-1.29), 1.24-1.86 on
// SQLite (fdf0d43 1.21-1.57; its turn from the number's choice): under the twice allowed. This
// program's own return takes the hold and saves (TakeReturnHold, CommitSaleChit) without the
// payment screen, so the screen's new questions (the card part given back before, the doubts of
// the sale) are not in it.
// Measured 2026-12-16 with every return weighed against its chit (the first too) and its card
// part against the approval, alternating with b4074bf's program, PostgreSQL, ten tills on cores
// 3-7, ORV_BENCH_SECONDS=15, pgbench beside, a sanitizer test run on cores 0-2 (load 2.4-3.1):
//            sales/s   median ms  p99 ms  turn cash/card ms (ratio)  return hold/turn/save ms  pgbench/s
//   b4074bf  167-196   31-36      74-90   2.7-3.2/3.1-3.7 (1.17-1.22)  34-41/7.7-9.7/61-70       479-532
//   now      168-222   27-35      69-91   2.3-3.0/2.7-3.6 (1.18-1.20)  31-40/6.9-9.2/57-73       464-542
// Every check passed. Read twice under the turn (the goods and money, then the card part), the
// earlier returns made the return's save 10-30% longer in a first set of pairs; they are read once
// now, and the two sides are alike within the runs' spread.
// With ORV_BENCH_RELOGIN=1 (till 1's number; this code alone), ten tills, no pgbench, alternating
// without / with, the relogin on the tills' cores 4-7; it logged in 91-172 times a run, each time
// bringing till 1's whole day so far (up to 235 chits with their lines and links; median 52-96 ms):
//   load        sales/s without / with   median ms      p99 ms        turn cash/card ms
//   11-14       50.3 / 45.2              110 / 122      436 / 518     7.7/10.7 / 8.7/11.7
//   17-19       43.1 / 49.9              125 / 101      661 / 490     8.4/11.6 / 7.0/10.2
//   19          46.1 / 38.1              114 / 133      590 / 815     7.9/11.5 / 9.7/12.1
//   6-4.8       149.0 / 126.8            34 / 41        154 / 136     2.8/3.5 / 3.2/4.0
//   3.5-3.9     151.2 / 134.6            37 / 40        111 / 126     2.8/3.7 / 3.1/4.1
//   7-9.5       68.5 / 45.5              80 / 115       348 / 543     5.5/6.9 / 8.6/10.3
//   12.5-13     91.3 / 92.7              59 / 54        212 / 240     4.5/5.6 / 4.2/5.1
//   13-12       100.5 / 98.2             52 / 50        201 / 244     3.9/4.8 / 3.7/4.8
// The bring only reads the main (no turn, no lock a save waits for), so what it costs the tills is
// its share of their four cores and of the server: logins without a break the whole run long (an
// eleventh busy process on four cores) took 11-15% of the sales on the two quieter pairs (load
// 3.5-6), the turn 0.3-0.4 ms longer; on the loaded pairs the change went either way (-34% to
// +16%) with the load. A till logs in once a day: 50-100 ms of reads, which no save waits on.
// The relogin moved to core 3 (busy with the other developer's work, 45-52 logins of 140-209 ms)
// gave 78.8, 88.7 and 83.9 sales/s beside 68.5, 91.3 and 100.5 without: alike within the spread.
// Measured 2026-12-17 with every return recording what it gave back of each sold line and by
// each tender (RofGivenLines and RofGivenParts with its link, RhdGivenLines and RhdGivenParts with
// its hold) and the hold's and the save's question reading them back for every earlier return,
// alternating with 0ec57fd's program (the code before; its sales save as this one's), both built
// Release, the same server (fsync off), tills on cores 4-7, ORV_BENCH_SECONDS=15, pgbench beside,
// while other developers built and tested (the load on 8 cores per set). This program's return
// takes its hold without the tenders (the payment screen gives them); its link records them.
//   PostgreSQL, ten tills, sixteen pairs, the side run first alternating:
//   load   side    sales/s median  p99     turn cash/card ms (ratio)      return hold/turn/save pgbench/s
//   23-25  0ec57fd 37-41   135-146 510-618 8.9-10.1/12.9-15.2 (1.45-1.65) 168-199/33-40/266-308 144-166
//          now     34-38   139-160 514-772 9.6-10.6/13.7-16.2 (1.42-1.65) 184-219/35-44/292-363 128-162
//   12-18  0ec57fd 37-62   86-137  278-635 6.1-10.0/9.0-15.4 (1.35-1.75)  116-186/22-38/182-320 158-222
//          now     42-62   89-128  351-564 6.5-9.8/9.1-13.9 (1.32-1.62)   104-172/21-33/181-308 164-250
//   4.4-11 0ec57fd 58-157  33-96   110-412 2.6-7.2/3.6-9.4 (1.23-1.39)    47-104/10-25/86-209   186-406
//          now     72-134  38-77   141-283 3.0-5.4/4.1-7.3 (1.30-1.39)    55-97/12-19/98-165    219-424
//   (median and p99 of the save, and the return's, in ms)
//   SQLite, five tills, three pairs at load 19-25, 0ec57fd / now: 74-85 / 77-86 sales/s, median
//   32-37 / 32-36 ms, p99 139-155 / 140-163 ms, turn card/cash 1.45-1.72 / 1.59-1.69, returns'
//   hold/turn/save 20-24/15-18/49-56 / 20-24/15-17/48-55 ms.
//   PostgreSQL, one till, five pairs at load 8.5-18, 0ec57fd / now: 28-50 / 30-57 sales/s, turn of
//   a cash sale 2.6-3.5 / 2.4-3.5 ms, card/cash 1.44-2.15 / 1.32-2.00 (past twice in two runs of
//   0ec57fd, 2.07 and 2.15 at load 13.6-14.3), returns' hold/turn/save 10-13/12-18/25-52 /
//   12-18/12-17/25-43 ms.
// Every check passed (exit 0), no sale refused, no key retry. Pair by pair the return's save took
// 0.63-1.49 times 0ec57fd's (1.10-1.27 in the four pairs at load 23-25), its turn 0.62-1.50 times,
// a cash sale's save 0.50-1.30 times with the same code: the load moved within the pairs, and the
// two sides are alike within the spread. A return's turn is 3.3-4.2 times a cash sale's before,
// 3.1-4.3 now (3.4-4.0 on both sides at load 4.4-11), above the 2.7-3.3 measured 2026-12-16 at load
// 2.4-3.1; this change does not move it. The server's log of every statement of one till
// (log_min_duration_statement=0) says what the change adds: the hold sends 30 statements where it
// sent 29, the save 51 where 50, the same ones under the turn (the link's and the hold's rows read
// with two more columns, the link written with two more texts of about 320 bytes); the one more is
// a second probe of the month's PanList table (ReadListParts), right after SoldIn's own, before
// the turn: 0.9 ms of the server's time by the median, at one till and at ten. Those probes of a
// table's existence (information_schema, 0.5-2 ms each) are most of the server's work for a
// return: 7 in its hold and 8 in its save, 2 and 4 of them under the turn, where its reads and
// writes of the sale, the link and the hold take 0.1-0.2 ms each (each prepared, run and
// deallocated: three round trips). The second probe is gone since: SoldIn tells ReadListParts the
// table is there, and a return's hold and save send 29 and 50 statements again.
// Measured 2026-12-17 with a table's existence asked once per connection (Connection::TableExists
// keeps a table it found while the session lives), alternating with 0d6b77a's program (the code
// before), both built Release, the same server (fsync off), tills on cores 4-7,
// ORV_BENCH_SECONDS=15, pgbench beside, eight pairs at each N while other developers built and
// tested: the first four at a load of 24-35 on 8 cores (this change's own test run among it),
// the last four at 5.5-26. Ranges over the runs, medians of the four after the slash, in ms:
//   load   N   side     sales/s      return hold     return turn    return save     turn cash/card (ratio)
//   24-35  10  0d6b77a  36-60 / 46   116-181 / 164   28-45 / 35.5   182-332 / 242   5.8-9.2/12.3-14.4 (1.58-2.12)
//              now      38-74 / 51   78-160 / 115    17-32 / 23.0   127-252 / 175   5.4-10.2/10.5-19.9 (1.69-2.97)
//          1   0d6b77a  12-26 / 17   17-26 / 22      21-36 / 31.4   53-99 / 82      3.5-5.1/7.4-16.0 (1.83-4.54)
//              now      14-19 / 17   7-18 / 9.8      18-25 / 22.3   59-83 / 72      3.8-7.7/10.8-15.1 (1.90-2.91)
//   5.5-26 10  0d6b77a  64-118 / 82  64-117 / 91     14-25 / 19.6   117-197 / 153   3.7-5.6/4.6-11.4 (1.24-2.03)
//              now      46-114 / 90  50-95 / 71      11-22 / 13.8   90-182 / 107    4.4-6.8/6.2-12.8 (1.43-1.90)
//          1   0d6b77a  32-50 / 43   12-22 / 13      14-26 / 14.1   28-50 / 34      3.0-4.0/4.1-5.9 (1.36-1.67)
//              now      27-80 / 49   5-16 / 7.4      8-21 / 11.8    15-49 / 26      3.2-5.0/4.0-8.1 (1.25-1.64)
// Pair by pair the return's turn took 0.54-1.01 of 0d6b77a's at ten tills (median 0.78) and
// 0.59-0.99 at one (0.72); pgbench ran 158-319/s at ten clients (the tills 0.19-0.37 of it) and
// 183-438/s at one. Every check passed (exit 0). The server's log of every statement
// (log_statement=all) of a run of one till, 4 s and then 12 s: 0d6b77a asked information_schema
// 662 times more in the 8 s more (200 sales, 33 of them returns), this program not once more: its
// 220 questions are the setup's and each connection's first.
// Measured 2026-12-17 with a return's question asked where its sale chit's save takes the turn
// (its names and the numbering rule read before it, no second turn), the sale's links and holds
// read by kept statements, and its link's rows and its hold's delete deferred to the commit: its own
// statements under the turn took 15 round trips and take 2. Alternating with 0ebe971's program (the
// code before), both RelWithDebInfo, tills on cores 4-7, ORV_BENCH_SECONDS=15, pgbench beside, a test
// run on cores 0-3 and other developers building (load 16-25 on 8 cores), in ms:
//   N   side     sales/s          return turn        return save        cash turn         pgbench/s
//   10  0ebe971  25.8 / 9.6 / 17.0  36.5 / 108 / 91.1  347 / 1076 / 746   15.4 / 40.4 / 25.0  86 / 46 / 57
//       now      26.1 / 12.1 / 23.7 33.5 / 53.4 / 33.3 289 / 642 / 317    18.1 / 39.9 / 21.5  88 / 33 / 94
//   1   0ebe971  14.5 / 14.0 / 22.1 30.3 / 31.2 / 21.3 74 / 78 / 54       9.9 / 8.0 / 5.0     171 / 171 / 226
//       now      12.7 / 12.5 / 18.9 22.7 / 21.7 / 14.0 76 / 74 / 52       11.2 / 11.2 / 5.1   106 / 111 / 172
// Pair by pair a return's turn took 0.37-0.92 of the code before's at ten tills (median 34 against
// 91 ms) and 0.66-0.75 at one (22 against 30 ms); a cash sale's turn alike on both sides. Every check
// passed. The same day at a load of 31-37, this code alone: thirty tills with returns p99 3,570-4,709
// ms, pgbench's 2,857-3,506 ms (the tills 0.45-0.47 of its rate); ten tills, sales alone, 0.42-0.65 of
// pgbench's rate with the lines several rows a statement and 0.87-0.90 with a row a statement
// (ORV_BENCH_PGBENCH_ROWS=1).
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "../tests/chit/sale_fill.h"
#include "bench_shop.h"
#include "bench_support.h"
#include "checkout/sale_commit.h"
#include "chit/card_money.h"
#include "chit/given_back.h"
#include "chit/pair_commit.h"
#include "chit/return_hold.h"
#include "chit/return_of.h"
#include "chit/sale_savers.h"
#include "core/globals.h"
#include "core/pos_settings.h"
#include "core/state.h"
#include "platform/clock.h"
#include "platform/datafolder.h"
#include "platform/dialogs.h"
#include "platform/settings_store.h"
#include "schema/check_tables.h"
#include "schema/month_tables.h"
#include "schema/tables.h"
#include "startup/demo_shop.h"
#include "sync/basSync.h"

using orv::Currency;
using orv::db::Connection;

namespace {

int Seconds() {
  const int n = qEnvironmentVariableIntValue("ORV_BENCH_SECONDS");
  return n > 0 ? n : 20;
}
int MonthChits() {
  const int n = qEnvironmentVariableIntValue("ORV_BENCH_CHITS");
  return n > 0 ? n : 150000;
}
// ORV_BENCH_RETURNS=0: no returns, the sales alone (as the runs before the returns were measured).
bool Returns() { return !qEnvironmentVariableIsSet("ORV_BENCH_RETURNS") || qEnvironmentVariableIntValue("ORV_BENCH_RETURNS") != 0; }
int Seq() { return qEnvironmentVariableIsSet("ORV_BENCH_SEQ") ? qEnvironmentVariableIntValue("ORV_BENCH_SEQ") : 1; }
// ORV_BENCH_RELOGIN=t: beside the online tills, a till set up anew under t's number logs in again
// and again (ReloginAsNew); 0 or unset: none.
int ReloginTill() { return qEnvironmentVariableIntValue("ORV_BENCH_RELOGIN"); }

// ------------------------------------------------------------------ one till (a child)

void Say(const QString &line) {
  std::fputs(qPrintable(line + '\n'), stdout);
  std::fflush(stdout);
}

// What a till saved, one line each, kept in its folder: a pipe read by the parent only at the
// end would fill up and stop the till.
FILE *g_out = nullptr;
void Note(const QString &line) { std::fputs(qPrintable(line + '\n'), g_out); }

// The sale in the records: 30 lines of this till's goods (key till*1000 + line), its tag (the
// approval number of a card sale). Every third sale is paid by card: its approval is kept in
// the till's card money folder until the save stamps and ends it.
void FillTillSale(int till, int i) {
  const QString tag = QString("T%1-%2").arg(till).arg(i);
  chittest::FillSale(30, tag, int64_t(till) * 1000);
  gtPanChit.PctPosNo = int16_t(till);
  gtPanList.PclPosNo = int16_t(till);
  if (i % 3 != 0) return;
  orv::chit::CardMoneyRec approval;
  approval.card.CmitNo = tag;
  approval.card.CmitDate = "240315";
  approval.card.Gum = gtPanChit.PctHab;
  approval.card.CardNo = "9410123456781234";
  approval.card.MeipCode = "0100";
  approval.card.MeipName = QStringLiteral("카드사0100");
  if (const QString error = orv::chit::WriteCardMoney(approval); !error.isEmpty())
    throw std::runtime_error("card money: " + error.toStdString());
  orv::chit::HoldInNextSave(approval.id);
  gtPanChit.PctCard = gtPanChit.PctHab;
  gtPanChit.PctMoney = {};
  gtPanChit.PctCmitDate = "240315";
  gtPanChit.PctCardNo = "9410123456781234";
  gtPanChit.PctCDComNo = "0100";
}

// How long this save held the numbering turn: from its first turn (the return's question of its
// sale, else the chit's number; on SQLite where it would take it, its write lock came with the
// transaction's begin) to its main commit's end. 0 when it took none (offline).
QElapsedTimer g_clock;
qint64 g_turnAt = 0, g_turnEnd = 0;
void WatchTheTurn() {
  g_clock.start();
  orv::chit::SetTurnHook([] {
    if (g_turnAt == 0) g_turnAt = g_clock.nsecsElapsed();
  });
  orv::chit::SetPairStepHook([](const char *step) {
    if (g_turnAt != 0 && g_turnEnd == 0 && QLatin1String(step) == QLatin1String("pos-commit"))
      g_turnEnd = g_clock.nsecsElapsed();
  });
}
double TurnMs() { return g_turnAt != 0 && g_turnEnd > g_turnAt ? double(g_turnEnd - g_turnAt) / 1e6 : 0.0; }

// The return of a card sale saved online, as the payment screen makes it: the hold of the sale
// on the main taken before the card cancellation goes, the refund kept in the folder, the return
// chit (its 30 lines given back) saved with its link. "R tag number save-ms online hold-ms turn-ms"
// (its tag the sale's with R), or "F tag error".
Currency Neg(Currency c) { return Currency::FromRaw(-c.raw()); }

void ReturnSale(int till, const QString &tag, int32_t saleNo, Currency sold) {
  const QString rtag = tag + "R";
  chittest::FillSale(30, rtag, int64_t(till) * 1000);
  gtPanChit.PctPosNo = int16_t(till);
  gtPanList.PclPosNo = int16_t(till);
  for (int l = 1; l <= 30; ++l) {
    gtPanGods[l].PcgSu = Neg(gtPanGods[l].PcgSu);
    gtPanGods[l].PcgGum = Neg(gtPanGods[l].PcgGum);
  }
  gtPanChit.PctHab = gtPanChit.PctCard = Neg(sold);
  gtPanChit.PctMoney = {};
  gtPanChit.PctCmitDate = "240315";
  gtPanChit.PctCardNo = "9410123456781234";
  gtPanChit.PctCDComNo = "0100";
  orv::chit::ReturnsSale returns;
  returns.sale.CmitNo = tag;
  returns.sale.CmitDate = "240315";
  returns.sale.Gum = Neg(sold);
  returns.sale.MeipCode = "0100";
  returns.owner = QString("20240315-%1").arg(saleNo);
  returns.chit = {"20240315", saleNo, int16_t(till)};
  returns.chitCard = sold;

  QElapsedTimer t;
  t.start();
  g_turnAt = g_turnEnd = 0;
  const orv::chit::HoldAnswer held =
      orv::chit::TakeReturnHold(returns, orv::chit::GivenBy(gtPanChit, gtPanGods), returns.owner, tag);
  const double holdMs = double(t.nsecsElapsed()) / 1e6;
  if (held.refused()) {
    Note(QString("F %1 %2").arg(rtag, held.refusal.words.simplified()));
    return;
  }
  // The network's refund, kept before the form closes.
  orv::chit::CardMoneyRec refund;
  refund.kind = orv::chit::CardMoneyKind::Refund;
  refund.place = orv::chit::CardPlace::Return;
  refund.card.CmitNo = rtag;
  refund.card.CmitDate = "240315";
  refund.card.Gum = Neg(sold);
  refund.card.CardNo = "9410123456781234";
  refund.card.MeipCode = "0100";
  refund.card.MeipName = QStringLiteral("카드사0100");
  refund.owner = returns.owner;
  refund.cancelsNo = tag;
  refund.cancelsDate = "240315";
  if (const QString error = orv::chit::WriteCardMoney(refund); !error.isEmpty())
    throw std::runtime_error("card money: " + error.toStdString());
  orv::chit::HoldInNextSave(refund.id);

  t.restart();
  g_turnAt = g_turnEnd = 0;
  orv::checkout::CommitRequest req;
  req.wrkDate = "20240315";
  req.returns = returns;
  const orv::checkout::CommitResult out = orv::checkout::CommitSaleChit(req);
  const double ms = double(t.nsecsElapsed()) / 1e6;
  if (out.saved)
    Note(QString("R %1 %2 %3 1 %4 %5").arg(rtag).arg(gtPanChit.PctChtNo).arg(ms, 0, 'f', 2).arg(holdMs, 0, 'f', 2).arg(TurnMs(), 0, 'f', 2));
  else
    Note(QString("F %1 %2").arg(rtag, out.error.simplified()));
}

// Sells until the deadline through the payment screen's save; "S tag number ms online kind
// turn-ms" per sale saved (kind c cash, k card), "F tag error" per sale refused. Every second
// card sale saved online is returned at once (ReturnSale).
void Sell(int till, int &i, qint64 until, const QElapsedTimer &clock) {
  while (clock.elapsed() < until) {
    FillTillSale(till, ++i);
    const bool card = i % 3 == 0;
    QElapsedTimer t;
    t.start();
    g_turnAt = g_turnEnd = 0;
    orv::checkout::CommitRequest req;
    req.wrkDate = "20240315";
    const int online = giOnLine;  // a save that finds the main gone goes offline
    const orv::checkout::CommitResult out = orv::checkout::CommitSaleChit(req);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    const QString tag = QString("T%1-%2").arg(till).arg(i);
    if (!out.saved) {
      Note(QString("F %1 %2").arg(tag, out.error.simplified()));
      continue;
    }
    Note(QString("S %1 %2 %3 %4 %5 %6").arg(tag).arg(gtPanChit.PctChtNo).arg(ms, 0, 'f', 2).arg(online)
             .arg(card ? 'k' : 'c').arg(TurnMs(), 0, 'f', 2));
    if (Returns() && card && i % 6 == 0 && online == 1 && giOnLine == 1)
      ReturnSale(till, tag, gtPanChit.PctChtNo, gtPanChit.PctHab);
  }
}

// argv: --till <n> <folder> <main> <offline 0/1>. Makes its POS database, says "ready",
// sells from the line "go" for the run's seconds.
int RunTill(int till, const QString &folder, const QString &main, bool offline) {
  orv::dialogs::EnterTestMode([](const QString &text) { std::fprintf(stderr, "box: %s\n", qPrintable(text)); });
  orv::dialogs::Script script;
  script.ExpectAllUsed(false);
  orv::datafolder::SetRoot(folder);
  orv::settings_store::SetFilePath(QDir(folder).filePath("OrvZerdo.ini"));
  const QString pos = orv::db::BuildConnectionText("", "SQLite", "", "", QDir(folder).filePath("pos.db"));
  try {
    orv::db::Connection::CreateDatabase(pos);
    orvbench::OpenTill(pos, main);
    giSetPosNo = int16_t(till);
    gsSetPosDB = pos;
    gsSetMainDB = main;
    CheckDBTables();
    CreateMonthTables(2403);
    orv::chit::EnsurePairTables();
    orv::chit::ResetCardMoney();
    if (offline) {
      goDbMain.Open(pos);
      giOnLine = 2;
    }
  } catch (const orv::db::DbError &e) {
    std::fprintf(stderr, "till %d: %s\n", till, e.what());
    return 1;
  }
  g_out = std::fopen(qPrintable(QDir(folder).filePath("sales.txt")), "w");
  WatchTheTurn();
  Say("ready");
  QTextStream in(stdin);
  in.readLine();
  QElapsedTimer clock;
  clock.start();
  const qint64 end = qint64(Seconds()) * 1000;
  int i = 0;
  if (offline) {
    Sell(till, i, end / 2, clock);
    QElapsedTimer t;
    t.start();
    try {
      goDbMain.Open(main);
      giOnLine = 1;
      SendUnsentData(SendProgress{});
      Note(QString("SENT %1").arg(double(t.nsecsElapsed()) / 1e6, 0, 'f', 0));
    } catch (const orv::db::DbError &e) {
      Note(QString("SENDFAIL %1").arg(QString(e.what()).simplified()));
    }
  }
  Sell(till, i, end, clock);
  // An approval left behind would be offered again at the next start.
  for (const orv::chit::CardMoneyRec &r : orv::chit::CardMoney()) Note("LEFT " + r.card.CmitNo);
  std::fclose(g_out);
  Say("END");
  goDbMain.Close();
  goDbPos.Close();
  return 0;
}

// argv: --relogin <till> <folder> <main>. From the line "go" for the run's seconds, logs in again
// and again as a till set up anew under that till's number: each time on an empty POS database (a
// copy of one made at the start), it brings the till's day from the main, as the online login
// does once its journal is settled. The settle and the send are left out: with nothing of its own
// they would only take the live till's journal rows, and a replaced till never runs beside the one
// it replaces. "B chits ms" per login, "BFAIL error" for a bring that failed.
int ReloginAsNew(int till, const QString &folder, const QString &main) {
  orv::dialogs::EnterTestMode([](const QString &text) { std::fprintf(stderr, "box: %s\n", qPrintable(text)); });
  orv::datafolder::SetRoot(folder);
  orv::settings_store::SetFilePath(QDir(folder).filePath("OrvZerdo.ini"));
  const QString empty = QDir(folder).filePath("empty.db"), file = QDir(folder).filePath("pos.db");
  const QString pos = orv::db::BuildConnectionText("", "SQLite", "", "", file);
  try {
    const QString made = orv::db::BuildConnectionText("", "SQLite", "", "", empty);
    orv::db::Connection::CreateDatabase(made);
    orvbench::OpenTill(made, main);
    giSetPosNo = int16_t(till);
    gsSetPosDB = made;
    gsSetMainDB = main;
    CheckDBTables();
    CreateMonthTables(2403);
    orv::chit::EnsurePairTables();
    goDbPos.Close();
  } catch (const orv::db::DbError &e) {
    std::fprintf(stderr, "relogin %d: %s\n", till, e.what());
    return 1;
  }
  gsSetPosDB = pos;
  g_out = std::fopen(qPrintable(QDir(folder).filePath("logins.txt")), "w");
  Say("ready");
  QTextStream in(stdin);
  in.readLine();
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < qint64(Seconds()) * 1000) {
    for (const char *end : {"", "-wal", "-shm"}) QFile::remove(file + end);
    if (!QFile::copy(empty, file)) {
      Note("BFAIL copy");
      break;
    }
    QElapsedTimer t;
    t.start();
    try {
      goDbPos.Open(pos);
      const int brought = orv::chit::BringTillDayFromMain();
      Note(QString("B %1 %2").arg(brought).arg(double(t.nsecsElapsed()) / 1e6, 0, 'f', 2));
    } catch (const orv::db::DbError &e) {
      Note(QString("BFAIL %1").arg(QString(e.what()).simplified()));
    }
    goDbPos.Close();
  }
  std::fclose(g_out);
  Say("END");
  goDbMain.Close();
  return 0;
}

// ------------------------------------------------------------------ the run (the parent)

// Chits of days 1..14 of the month, numbered per day, of ten tills.
void FillMonth(Connection &c) {
  const int perDay = std::max(1, MonthChits() / 14);
  orv::db::Transaction tx(c);
  auto chits = c.Prepare(
      "With Recursive s(i) As (Select 0 Union All Select i+1 From s Where i<?) "
      "Insert Into PanChit2403(PctYear,PctMon,PctDay,PctDate,PctChtNo,PctPosNo,PctPsnKey,PctHab,"
      "PctCard,PctCmitNo,PctCmitDate) Select 2024,3,Cast(? As int),?,i+1,1+i%10,5,15000,"
      "Case When i%2=0 Then 15000 Else 0 End,"
      "Case When i%2=0 Then '4' || ((i*7919+?)%10000000) End,Case When i%2=0 Then ? End From s");
  for (int day = 1; day <= 14; ++day) {
    const QString date = QString("202403%1").arg(day, 2, 10, QChar('0'));
    chits.Bind(0, perDay - 1);
    chits.Bind(1, day);
    chits.Bind(2, date);
    chits.Bind(3, day * 100003);
    chits.Bind(4, date.mid(2));
    chits.Execute();
  }
  tx.Commit();
}

// The demo shop's main database (on the server when pg), its month made and filled.
QString MakeMain(orvbench::Databases &dbs, bool pg, const QString &folder) {
  QDir().mkpath(folder);
  orv::datafolder::SetRoot(folder);
  orv::settings_store::SetFilePath(QDir(folder).filePath("OrvZerdo.ini"));
  orvbench::ResetAll();
  const QString shop = QStringLiteral(ORVPOS_SOURCE_DATA) + "/demo/shop.txt";
  QString error;
  if (!orv::demo::InitDemo(shop, &error)) throw std::runtime_error("demo: " + error.toStdString());
  LoadPosSettings();
  // The demo names main.db in its folder; the tills run in folders of their own.
  QString main = orv::db::BuildConnectionText("", "SQLite", "", "", QDir(folder).filePath("main.db"));
  if (pg) {
    main = dbs.New(true);
    if (!orv::demo::LoadDemoInto(main, shop, &error))
      throw std::runtime_error("demo on PostgreSQL: " + error.toStdString());
  }
  Connection c;
  c.Open(main);
  goDbMain.Open(main);
  goDbPos.Open(gsSetPosDB);
  CheckDBTables();
  orv::schema::EnsureBaseTables(goDbMain);
  CreateMonthTables(2403);
  orv::chit::EnsurePairTables();
  goDbMain.Execute("Delete From OrvRegistry Where RegKey='PosChitNoSeq'");
  goDbMain.Execute("Insert Into OrvRegistry(RegKey, RegInt) Values('PosChitNoSeq', " +
                   QString::number(Seq()) + ")");
  goDbMain.Execute("Delete From PanChit2403");
  goDbMain.Execute("Delete From PanGods2403");
  FillMonth(goDbMain);
  if (pg) goDbMain.Execute("Analyze");
  goDbMain.Close();
  goDbPos.Close();
  c.Close();
  orvbench::ResetAll();
  return main;
}

struct Sale {
  int till = 0;
  int number = 0;  // online: the number saved under; offline: 0 (the send numbers it)
};

// What a check found wrong; a run with any fails the program's exit code.
struct Faults {
  int lost = 0, doubled = 0, misbooked = 0;  // on the main
  int copies = 0;    // a saved sale without its one POS copy of 30 lines, or a stray copy
  int journal = 0;   // a journal row on the main its till did not settle, an unknown save
  int holds = 0;     // a return's hold of its sale left on the main after its save
  int unsent = 0;    // an offline chit still unsent after the send
  int cardLeft = 0;  // the approval of a saved card sale still kept
  int broken = 0;    // a till that did not start or run to its end, a send that failed
  int refused = 0;   // a sale its save refused: a till's customer left without a sale
  int Sum() const {
    return lost + doubled + misbooked + copies + journal + holds + unsent + cardLeft + broken + refused;
  }
};

// The server's count of inserts into the month's chits less the chits it holds: the inserts
// the unique key turned away. Read after every till's session ended (their counts are in).
long long KeyRetries(const QString &main) {
  Connection c;
  c.Open(main);
  long long retries = -1;
  for (int round = 0; round < 50; ++round) {
    c.Execute("Select pg_stat_clear_snapshot()");
    const long long ins = c.OpenRecordset("Select n_tup_ins From pg_stat_user_tables Where relname='panchit2403'").Field(0).toLongLong();
    const long long rows = c.OpenRecordset("Select Count(*) From PanChit2403").Field(0).toLongLong();
    if (ins - rows == retries) break;  // two reads alike: the counts are in
    retries = ins - rows;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return retries;
}

// Every sale on the main once, under its number, on its till, with its own 30 lines.
void CheckMain(const QString &main, const std::map<QString, Sale> &sales, Faults &f) {
  Connection c;
  c.Open(main);
  orv::db::LongStatements longer(c, 600);
  std::map<QString, int> seen;
  auto rs = c.OpenRecordset(
      "Select h.PctCmitNo, h.PctChtNo, h.PctPosNo, Count(g.PcgSeqNo), Min(g.PcgGdsKey), "
      "Max(g.PcgGdsKey) From PanChit2403 h Left Join PanGods2403 g On g.PcgYear=h.PctYear And "
      "g.PcgMon=h.PctMon And g.PcgDay=h.PctDay And g.PcgDate=h.PctDate And g.PcgChtNo=h.PctChtNo "
      "Where h.PctDate='20240315' Group By h.PctCmitNo, h.PctChtNo, h.PctPosNo");
  for (; !rs.Eof(); rs.MoveNext()) {
    const QString tag = rs.Field(0).toString().trimmed();
    auto it = sales.find(tag);
    if (it == sales.end()) {
      ++f.misbooked;  // a chit no till saved
      continue;
    }
    if (++seen[tag] > 1) ++f.doubled;
    const Sale &s = it->second;
    const qlonglong lo = qlonglong(s.till) * 1000 + 1, hi = qlonglong(s.till) * 1000 + 30;
    if (rs.Field(2).toInt() != s.till || (s.number != 0 && rs.Field(1).toInt() != s.number) ||
        rs.Field(3).toInt() != 30 || rs.Field(4).toLongLong() != lo || rs.Field(5).toLongLong() != hi)
      ++f.misbooked;
  }
  for (const auto &[tag, s] : sales)
    if (!seen.count(tag)) ++f.lost;
}

// A till's POS database beside the main: one copy of each of its sales with its 30 lines and
// nothing else; every journal row the main keeps for it settled (its mark on the POS) and no save
// of unknown outcome; offline, every chit of its own database sent.
void CheckTill(const QString &main, const QString &folder, int till, bool offline,
               const std::map<QString, Sale> &sales, Faults &f) {
  Connection pos;
  pos.Open(orv::db::BuildConnectionText("", "SQLite", "", "", QDir(folder).filePath("pos.db")));
  std::map<QString, int> copies;
  auto rs = pos.OpenRecordset(
      "Select h.PctCmitNo, Count(g.PcgSeqNo), Min(g.PcgGdsKey), Max(g.PcgGdsKey) From "
      "PanChitT2403 h Left Join PanGodsT2403 g On g.PcgDate=h.PctDate And g.PcgChtNo=h.PctChtNo "
      "Where h.PctDate='20240315' Group By h.PctCmitNo, h.PctChtNo");
  for (; !rs.Eof(); rs.MoveNext()) {
    const QString tag = rs.Field(0).toString().trimmed();
    const auto it = sales.find(tag);
    if (it == sales.end() || it->second.till != till || ++copies[tag] > 1 ||
        rs.Field(1).toInt() != 30 || rs.Field(2).toLongLong() != qlonglong(till) * 1000 + 1 ||
        rs.Field(3).toLongLong() != qlonglong(till) * 1000 + 30)
      ++f.copies;
  }
  for (const auto &[tag, s] : sales)
    if (s.till == till && !copies.count(tag)) ++f.copies;

  QSet<QString> marks;
  for (auto m = pos.OpenRecordset("Select PjdDate, PjdChtNo From OrvPairDone Where PjdPosNo=" +
                                  QString::number(till));
       !m.Eof(); m.MoveNext())
    marks.insert(m.Field(0).toString() + ":" + m.Field(1).toString());
  Connection c;
  c.Open(main);
  for (auto j = c.OpenRecordset("Select PjnDate, PjnChtNo From OrvPairJournal Where PjnPosNo=" +
                                QString::number(till));
       !j.Eof(); j.MoveNext())
    if (!marks.contains(j.Field(0).toString() + ":" + j.Field(1).toString())) ++f.journal;
  f.journal += pos.OpenRecordset("Select Count(*) From OrvPairUnknown").Field(0).toInt();
  if (offline)
    f.unsent += pos.OpenRecordset("Select Count(*) From PanChit2403 Where PctJunsong=0").Field(0).toInt();
}

// What the server does with the tills' rule alone, side by side: pgbench (ORV_BENCH_PGBENCH names
// it) with as many clients for the run's seconds, each transaction the turn, the day's highest
// number + 1 and 31 rows (a chit and its 30 lines) on a day of its own of the same main, the lines
// sent as a till sends them (16, 8, 4 and 2 rows a statement).
// Transactions a second (0 when not run) and the median and 99th percentile of their times,
// from pgbench's log of each transaction.
struct Rule {
  double rate = 0, median = 0, p99 = 0;
};

// The q-quantile of the times (sorted here).
double At(std::vector<double> &ms, double q) {
  std::sort(ms.begin(), ms.end());
  return ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, size_t(double(ms.size()) * q))];
}
Rule PgbenchRate(const QString &main, int clients, const QString &folder) {
  const QString pgbench = qEnvironmentVariable("ORV_BENCH_PGBENCH");
  if (pgbench.isEmpty()) return {};
  QString script = QStringLiteral(
      "BEGIN;\n"
      "SELECT pg_advisory_xact_lock(%1);\n"
      "SELECT Coalesce(Max(PctChtNo), 0) + 1 AS n FROM PanChit2403 WHERE PctYear=2024 AND PctMon=3 "
      "AND PctDay=16 AND PctDate='20240316' AND PctChtNo>=1 AND PctChtNo<=20000 \\gset\n"
      "INSERT INTO PanChit2403(PctYear,PctMon,PctDay,PctDate,PctChtNo,PctPosNo,PctPsnKey,PctHab,"
      "PctMoney,PctCmitNo,PctWrtdate,PctWrttime) VALUES (2024,3,16,'20240316',:n,:client_id,5,45000,"
      "45000,'P',  '20240316','140520');\n").arg(kNumberingTurn);
  int line = 1;
  // ORV_BENCH_PGBENCH_ROWS=1: the lines a row a statement, as the tills sent them before.
  const bool rowEach = qEnvironmentVariableIntValue("ORV_BENCH_PGBENCH_ROWS") == 1;
  const std::vector<int> runs = rowEach ? std::vector<int>(30, 1) : std::vector<int>{16, 8, 4, 2};
  for (const int rows : runs) {
    QStringList values;
    for (int r = 0; r < rows; ++r, ++line)
      values << QStringLiteral("(2024,3,16,'20240316',:n,%1,%2,1,1500,1500)").arg(line).arg(1000 + line);
    script += QStringLiteral(
                  "INSERT INTO PanGods2403(PcgYear,PcgMon,PcgDay,PcgDate,PcgChtNo,PcgSeqNo,PcgGdsKey,"
                  "PcgSu,PcgDanga,PcgGum) VALUES %1;\n")
                  .arg(values.join(','));
  }
  script += "COMMIT;\n";
  const QString file = QDir(folder).filePath("rule.sql");
  QFile out(file);
  if (!out.open(QIODevice::WriteOnly)) return {};
  out.write(script.toUtf8());
  out.close();
  const orv::db::ConnectionText ct = orv::db::ParseConnectionText(main);
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("PGPASSWORD", ct.pwd);
  p.setProcessEnvironment(env);
  const QString logs = QDir(folder).filePath("pgbench");
  QDir().mkpath(logs);
  p.setWorkingDirectory(logs);
  p.start(pgbench, {"-l", "-n", "-M", "prepared", "-c", QString::number(clients), "-j",
                    QString::number(std::min(clients, 8)), "-T", QString::number(Seconds()), "-h",
                    ct.host(), "-p", QString::number(ct.port() ? ct.port() : 5432), "-U", ct.uid,
                    "-f", file, ct.database});
  p.waitForFinished(qint64(Seconds()) * 1000 + 120000);
  const QString said = QString::fromUtf8(p.readAllStandardOutput());
  const QRegularExpressionMatch m = QRegularExpression("tps = ([0-9.]+)").match(said);
  if (!m.hasMatch()) {
    std::fprintf(stderr, "pgbench: %s\n", qPrintable(said + p.readAllStandardError()));
    return {};
  }
  // Each line: client, transaction, its time in microseconds, ...
  std::vector<double> ms;
  for (const QFileInfo &f : QDir(logs).entryInfoList({"pgbench_log.*"}, QDir::Files)) {
    QFile in(f.filePath());
    if (!in.open(QIODevice::ReadOnly)) continue;
    while (!in.atEnd()) {
      const QList<QByteArray> cols = in.readLine().split(' ');
      if (cols.size() > 2) ms.push_back(cols[2].toDouble() / 1000);
    }
  }
  return {m.captured(1).toDouble(), At(ms, 0.5), At(ms, 0.99)};
}

// A run's save times: count, sales/s over the run, median, 99th percentile, longest.
QString Times(std::vector<double> ms, double seconds) {
  std::sort(ms.begin(), ms.end());  // before the arguments: the longest is the last
  return QString::asprintf("%5lld sales = %6.1f sales/s; save median %6.1f ms, p99 %7.1f ms, max %7.1f ms",
                           (long long)ms.size(), double(ms.size()) / seconds, At(ms, 0.5), At(ms, 0.99),
                           ms.empty() ? 0.0 : ms.back());
}

bool RunTillsOnce(orvbench::Databases &dbs, bool pg, int n, bool halfOffline);

// False when the run's check found a fault or the run could not be made.
bool RunTills(orvbench::Databases &dbs, bool pg, int n, bool halfOffline) {
  try {
    return RunTillsOnce(dbs, pg, n, halfOffline);
  } catch (const std::exception &e) {
    std::fprintf(stderr, "N=%d: %s\n", n, e.what());
    return false;
  }
}

bool RunTillsOnce(orvbench::Databases &dbs, bool pg, int n, bool halfOffline) {
  QTemporaryDir dir;
  const QString main = MakeMain(dbs, pg, dir.filePath("shop"));
  const long long keyBefore = pg ? KeyRetries(main) : 0;
  std::vector<std::unique_ptr<QProcess>> tills;
  for (int t = 1; t <= n; ++t) {
    const QString folder = dir.filePath(QString("till%1").arg(t));
    QDir().mkpath(folder);
    auto p = std::make_unique<QProcess>();
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const bool offline = halfOffline && t % 2 == 0;
    p->start(QCoreApplication::applicationFilePath(),
             {"--till", QString::number(t), folder, main, offline ? "1" : "0"});
    tills.push_back(std::move(p));
  }
  // The relogin goes with the tills, last: the check counts the tills alone.
  const int relogin = !halfOffline && ReloginTill() >= 1 && ReloginTill() <= n ? ReloginTill() : 0;
  if (relogin) {
    const QString folder = dir.filePath("relogin");
    QDir().mkpath(folder);
    auto p = std::make_unique<QProcess>();
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QCoreApplication::applicationFilePath(), {"--relogin", QString::number(relogin), folder, main});
    tills.push_back(std::move(p));
  }
  for (auto &p : tills) {
    while (p->state() != QProcess::NotRunning && !p->canReadLine()) p->waitForReadyRead(1000);
    if (p->readLine().trimmed() != "ready") {
      std::fprintf(stderr, "a till did not start\n");
      for (auto &q : tills) {
        q->kill();
        q->waitForFinished(5000);
      }
      return false;
    }
  }
  QElapsedTimer wall;
  wall.start();
  // Written through at once: a QProcess left to itself writes only while waited on.
  for (auto &p : tills) {
    p->write("go\n");
    p->waitForBytesWritten(5000);
  }
  Faults faults;
  for (auto &p : tills) {
    p->waitForFinished(qint64(Seconds()) * 1000 + 600000);
    if (p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0) ++faults.broken;
  }
  const double seconds = double(wall.elapsed()) / 1000.0;

  // Online saves and an offline till's saves on its own database apart: the latter wait for no
  // other till. Online, cash and card sales and the returns apart, each with its turn.
  std::vector<double> online, local, cashSave, cashTurn, cardSave, cardTurn, retHold, retSave, retTurn;
  std::map<QString, Sale> sales;
  std::vector<QString> left;
  int failed = 0, cards = 0;
  std::vector<double> sendMs;
  for (size_t t = 0; t < size_t(n); ++t) {
    QFile file(dir.filePath(QString("till%1/sales.txt").arg(t + 1)));
    if (!file.open(QIODevice::ReadOnly)) ++faults.broken;
    for (const QByteArray &raw : file.readAll().split('\n')) {
      const QStringList f = QString::fromUtf8(raw).split(' ', Qt::SkipEmptyParts);
      if (f.isEmpty()) continue;
      if (f[0] == "S" && f.size() == 7) {
        const bool on = f[4] == "1", card = f[5] == "k";
        (on ? online : local).push_back(f[3].toDouble());
        sales[f[1]] = {int(t) + 1, on ? f[2].toInt() : 0};
        if (card) ++cards;
        if (on) {
          (card ? cardSave : cashSave).push_back(f[3].toDouble());
          (card ? cardTurn : cashTurn).push_back(f[6].toDouble());
        }
      } else if (f[0] == "R" && f.size() == 7) {
        sales[f[1]] = {int(t) + 1, f[2].toInt()};
        retSave.push_back(f[3].toDouble());
        retHold.push_back(f[5].toDouble());
        retTurn.push_back(f[6].toDouble());
      } else if (f[0] == "F") {
        ++failed;
        if (failed <= 3) std::fprintf(stderr, "refused: %s\n", raw.constData());
      } else if (f[0] == "SENT") {
        sendMs.push_back(f[1].toDouble());
      } else if (f[0] == "SENDFAIL") {
        ++faults.broken;
        std::fprintf(stderr, "send failed: %s\n", raw.constData());
      } else if (f[0] == "LEFT" && f.size() == 2) {
        left.push_back(f[1]);
      }
    }
  }
  for (const QString &tag : left)
    if (sales.count(tag)) ++faults.cardLeft;
  std::vector<double> loginMs, brought;
  if (relogin) {
    QFile file(dir.filePath("relogin/logins.txt"));
    if (!file.open(QIODevice::ReadOnly)) ++faults.broken;
    for (const QByteArray &raw : file.readAll().split('\n')) {
      const QStringList f = QString::fromUtf8(raw).split(' ', Qt::SkipEmptyParts);
      if (f.size() == 3 && f[0] == "B") {
        brought.push_back(f[1].toDouble());
        loginMs.push_back(f[2].toDouble());
      } else if (!f.isEmpty()) {
        ++faults.broken;
        std::fprintf(stderr, "relogin: %s\n", raw.constData());
      }
    }
  }
  faults.refused = failed;

  CheckMain(main, sales, faults);
  {
    Connection c;
    c.Open(main);
    faults.holds = c.OpenRecordset("Select Count(*) From OrvReturnHold").Field(0).toInt();
  }
  for (int t = 1; t <= n; ++t)
    CheckTill(main, dir.filePath(QString("till%1").arg(t)), t, halfOffline && t % 2 == 0, sales, faults);

  std::sort(sendMs.begin(), sendMs.end());
  const long long retries = pg ? KeyRetries(main) - keyBefore : 0;
  const Rule rule = pg && !halfOffline ? PgbenchRate(main, n, dir.path()) : Rule{};
  std::printf("%-10s N=%-2d %s: %s", pg ? "PostgreSQL" : "SQLite", n,
              halfOffline ? "half offline, online saves" : "online", qPrintable(Times(online, seconds)));
  if (halfOffline) std::printf("; offline saves %s", qPrintable(Times(local, seconds)));
  std::printf("; %d by card; key retries %lld; refused %d; lost %d, doubled %d, misbooked %d; "
              "POS copies wrong %d, journal rows unsettled %d, holds left %d, unsent %d, approvals left %d, "
              "tills broken %d",
              cards, retries, failed, faults.lost, faults.doubled, faults.misbooked, faults.copies,
              faults.journal, faults.holds, faults.unsent, faults.cardLeft, faults.broken);
  const auto mid = [](std::vector<double> ms) { return At(ms, 0.5); };
  const auto p99 = [](std::vector<double> ms) { return At(ms, 0.99); };
  std::printf("; online turn/save median (p99) ms: cash %zu %.1f (%.1f) / %.1f (%.1f), card %zu %.1f (%.1f) / "
              "%.1f (%.1f), card/cash turn %.2f",
              cashTurn.size(), mid(cashTurn), p99(cashTurn), mid(cashSave), p99(cashSave), cardTurn.size(),
              mid(cardTurn), p99(cardTurn), mid(cardSave), p99(cardSave),
              mid(cashTurn) > 0 ? mid(cardTurn) / mid(cashTurn) : 0.0);
  if (!retSave.empty())
    std::printf("; returns %zu hold %.1f (%.1f) turn %.1f (%.1f) save %.1f (%.1f)", retSave.size(), mid(retHold),
                p99(retHold), mid(retTurn), p99(retTurn), mid(retSave), p99(retSave));
  if (relogin) {
    std::sort(brought.begin(), brought.end());
    std::printf("; relogins as till %d: %zu, chits brought %.0f..%.0f, bring median %.1f ms, max %.1f ms", relogin,
                loginMs.size(), brought.empty() ? 0.0 : brought.front(), brought.empty() ? 0.0 : brought.back(),
                mid(loginMs), loginMs.empty() ? 0.0 : *std::max_element(loginMs.begin(), loginMs.end()));
  }
  if (halfOffline)
    std::printf("; send of the day %.0f..%.0f ms", sendMs.empty() ? 0.0 : sendMs.front(),
                sendMs.empty() ? 0.0 : sendMs.back());
  if (rule.rate > 0)
    std::printf("; pgbench, the same rule: %.1f/s, median %.1f ms, p99 %.1f ms; the tills %.2f of its rate",
                rule.rate, rule.median, rule.p99, double(online.size()) / seconds / rule.rate);
  std::printf("%s\n", faults.Sum() ? "  CHECK FAILED" : "");
  std::fflush(stdout);
  return faults.Sum() == 0;
}

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  if (argc == 6 && QString(argv[1]) == "--till")
    return RunTill(QString(argv[2]).toInt(), QString::fromLocal8Bit(argv[3]),
                   QString::fromLocal8Bit(argv[4]), QString(argv[5]) == "1");
  if (argc == 5 && QString(argv[1]) == "--relogin")
    return ReloginAsNew(QString(argv[2]).toInt(), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
  orv::dialogs::EnterTestMode([](const QString &text) { std::fprintf(stderr, "box: %s\n", qPrintable(text)); });
  orvbench::Databases dbs("tills");
  bool ok = true;
  // ORV_BENCH_ONLY: "pg" or "sqlite" to run one main alone.
  const QString only = qEnvironmentVariable("ORV_BENCH_ONLY");
  const bool pgToo = only != "sqlite" && orvbench::HavePg();
  if (only != "sqlite" && !pgToo) std::fprintf(stderr, "ORVPOS_TEST_PG is not set: the PostgreSQL main is skipped\n");
  // ORV_BENCH_N: that many tills online alone; ORV_BENCH_HALF: that many, half of them offline.
  const int half = qEnvironmentVariableIntValue("ORV_BENCH_HALF");
  if (const int n = half > 0 ? half : qEnvironmentVariableIntValue("ORV_BENCH_N"); n > 0) {
    if (only != "pg") ok &= RunTills(dbs, false, n, half > 0);
    if (pgToo) ok &= RunTills(dbs, true, n, half > 0);
  } else {
    if (only != "pg") {
      for (int n : {1, 2, 5}) ok &= RunTills(dbs, false, n, false);
      ok &= RunTills(dbs, false, 4, true);
    }
    if (pgToo) {
      for (int n : {1, 5, 10, 30}) ok &= RunTills(dbs, true, n, false);
      ok &= RunTills(dbs, true, 10, true);
    }
  }
  orvbench::ResetAll();
  dbs.DropPg();
  if (!ok) std::fprintf(stderr, "a run's check failed\n");
  return ok ? 0 : 1;
}
