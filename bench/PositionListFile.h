// The program's own position list written as a user's file, for the benchmarks that open one.
#pragma once

#include <cstdio>
#include <string>

#include "Core/KLXDateTime.h"
#include "Core/Random.h"

// The program's own position list of n positions over some years, entries every few minutes, held
// from a minute to three days, long and short, six symbols and four labels.
inline void WritePositionList(const std::string& path, int n) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fputs("Pos#,Equity,Symbol,EntryDate,EntryTime,ExitDate,ExitTime,Volume,EntryPrice,ExitPrice,Profit/Loss,"
               "Fee,Label\r\n",
               f);
    KlxSeedRandom(2024);
    const char* const symbols[] = {"AAPL", "MSFT", "@ES", "@NQ", "IBM", "EURUSD"};
    const char* const labels[] = {"Breakout", "Fade", "Swing", "Gap"};
    CKLXDateTime entry;
    entry.SetDT(20100104, 93000);
    double equity = 5000;
    for (int i = 0; i < n; ++i) {
        entry.ShiftTime(30 + KlxRandomBelow(300));
        CKLXDateTime exit = entry;
        exit.ShiftTime(60 + KlxRandomBelow(30000) * 8);
        const int volume = (1 + KlxRandomBelow(500)) * (KlxRandomBelow(2) ? 1 : -1);
        const float entryPrice = 10 + static_cast<float>(KlxRandomBelow(19000)) / 100;
        const float profit = static_cast<float>(KlxRandomBelow(20001) - 9500) / 10;
        const float exitPrice = entryPrice + profit / static_cast<float>(volume);
        const float fee = static_cast<float>(KlxRandomBelow(500)) / 100;
        equity += profit;
        std::fprintf(f, "%d,%.2f,%s,%02d/%02d/%04d,%02d:%02d:%02d,%02d/%02d/%04d,%02d:%02d:%02d,%d,%.4f,%.4f,%.2f,%.2f,%s\r\n",
                     i + 1, equity, symbols[KlxRandomBelow(6)], entry.month, entry.day, entry.GetYear(), entry.hour,
                     entry.minute, entry.second, exit.month, exit.day, exit.GetYear(), exit.hour, exit.minute,
                     exit.second, volume, entryPrice, exitPrice, profit, fee, labels[KlxRandomBelow(4)]);
    }
    std::fclose(f);
}
