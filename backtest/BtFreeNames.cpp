#include "backtest/BtFreeNames.h"

#include <cstdio>

#include "Core/FileSys.h"

int BtCreateNextFile(const std::string& before, int width, const std::string& after, std::string& path,
                     int& sysError) {
    sysError = 0;
    int limit = 1;
    for (int i = 0; i < width && limit < 100000000; ++i) limit *= 10;
    char digits[16];
    for (int n = 1; n < limit; ++n) {
        snprintf(digits, sizeof digits, "%0*d", width, n);
        path = before + digits + after;
        if (OsPathKind(path.c_str()) != 0) continue;  // taken: a cheap look before the create
        FILE* f = OsCreateNewFile(path.c_str(), sysError);
        if (f) {
            fclose(f);
            return n;
        }
        if (OsPathKind(path.c_str()) == 0) return -1;  // free, yet it cannot be made
    }
    path.clear();
    return -1;
}
