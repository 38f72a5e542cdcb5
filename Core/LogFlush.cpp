/*
 * Moves a log's buffered lines on, to the system alone or as far as the disk, and spots lines that
 * tell of a failure by the words in them.
 */
#include "Core/LogFlush.h"

#include "Core/FileCommit.h"
#include "Core/StrUtil.h"

int LogFlushToSystem(FILE* f) { return f && std::fflush(f) == 0 ? 0 : -1; }

int LogCommitToDisk(FILE* f) { return f && FlushFileToDisk(f) == 0 ? 0 : -1; }

bool CLogFlushRule::IsErrorLine(const char* category, const char* text) {
    // Parts of words count as well: "fail" also finds "failed" and "failure".
    static const char* const kWords[] = {"error", "exception", "crash", "fail", "cannot"};
    if (category && StrCmpNoCase(category, "MessageBox", 1) == 0) return true;
    if (!text) return false;
    for (const char* word : kWords)
        if (StrStrNoCase(text, word) >= 0) return true;
    return false;
}
