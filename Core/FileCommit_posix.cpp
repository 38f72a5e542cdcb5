/*
 * Empties the stdio buffer first, as fsync covers only written data.
 */
#include "Core/FileCommit.h"
#include <unistd.h>

int FlushFileToDisk(FILE* f) {
    if (std::fflush(f) != 0) return -1;
    return fsync(fileno(f)) == 0 ? 0 : -1;
}
