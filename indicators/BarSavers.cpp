/*
 * Appends a row to the symbol's file under the state's lock, with the stored row count deciding
 * whether the file is started and the header written.
 */
#include "indicators/BarSavers.h"

#include <cstdio>

#include "Core/FileUtil.h"
#include "Core/StrUtil.h"
#include "indicators/FnPaths.h"

int FnSaveRow(CSaverState& state, const std::string& symbol, const char* extension, bool appendFirst,
              const std::string& header, const std::string& row, int* stage) {
    std::lock_guard<std::mutex> hold(state.lock);
    // After symbols A, B, A the third call is row 1 again, and without appendFirst it empties A's
    // file.
    if (StrCmpNoCase(state.symbol.c_str(), symbol.c_str(), 1) != 0) {
        state.symbol = symbol;
        state.rows = 0;
    }
    if (stage) *stage = 1;
    const int next = state.rows + 1;
    const bool first = next == 1;
    const std::string folder = FnSaverFolder();
    MakeDirs(folder.c_str(), 0);
    const std::string path = folder + "/" + FnFileName(state.symbol) + extension;
    FILE* f = fopen(path.c_str(), first && !appendFirst ? "wb" : "ab");
    if (!f) return -10;
    if (stage) *stage = 4;
    const std::string text = first ? header + row : row;
    const bool written = fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose comes first so that the file is closed even after a short write.
    if (fclose(f) != 0 || !written) return -10;
    if (stage) *stage = 8;
    state.rows = next;
    return next;
}
