/*
 * Empties the stdio buffer first, as _commit covers only written data.
 */
#include "Core/FileCommit.h"
#include <io.h>

int FlushFileToDisk(FILE* f) {
    if (std::fflush(f) != 0) return -1;
    return _commit(_fileno(f)) == 0 ? 0 : -1;
}
