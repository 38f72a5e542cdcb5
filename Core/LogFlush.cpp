#include "Core/LogFlush.h"

#include "Core/FileCommit.h"

int LogFlushToSystem(FILE* f) { return f && std::fflush(f) == 0 ? 0 : -1; }

int LogCommitToDisk(FILE* f) { return f && FlushFileToDisk(f) == 0 ? 0 : -1; }
