#pragma once
// A local daily bar file for the tests of the program's windows (kept apart: the bar types of the
// bar manager and of the remote share their names).
#include <string>

class CKLXDateTime;

// Weekday bars at 16:00 from first to last (days), each from 1 to 9999 so that every price of a
// trade list fills, saved as the symbol's daily file in folder. The number of bars saved, or a
// negative result with the reason in why.
int SeedWideDailyBars(const std::string& folder, const std::string& symbol, const CKLXDateTime& first,
                      const CKLXDateTime& last, std::string& why);
