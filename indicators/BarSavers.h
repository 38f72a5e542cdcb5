#pragma once
// The bar savers' common course: one row per call appended to "<saver folder>/<symbol><ext>",
// with the header first whenever the symbol became current (the file started anew unless the
// caller asks to append).
#include <mutex>
#include <string>

// The symbol a saver is writing and the rows written for it.
struct CSaverState {
    std::mutex lock;
    std::string symbol;  // as the first call for it spelled it (the file is named after it)
    int rows = 0;
};

// Writes header (on the first row of the symbol) and row. A row counts only once it is in the
// file, so a row that could not be written leaves the next call to start the file with its
// header. The rows written for the symbol, or -10 when the file could not be written.
// stage (may be null) follows the course: 1 symbol taken, 4 file opened, 8 file closed.
int FnSaveRow(CSaverState& state, const std::string& symbol, const char* extension, bool appendFirst,
              const std::string& header, const std::string& row, int* stage);
