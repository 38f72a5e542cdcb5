// CPatRec: the definition folder and reading a definition file.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Core/FileSys.h"
#include "Core/FileUtil.h"
#include "Core/Ini.h"
#include "Core/Log.h"
#include "Core/PatRec.h"
#include "Core/ProgramFolder.h"

namespace {

constexpr size_t kMaxLine = 999;  // characters kept of a definition line

bool IsBlankOrComment(const std::string& line) {
    size_t i = line.find_first_not_of(" \t\r");
    return i == std::string::npos || line[i] == ';';
}

}  // namespace

void CPatRec::GetDefFolder(CTxt& out) {
    CTxt library;
    IniReadTxt("SYS", "Library", "", library);
    std::string folder;
    if (library.IsFilled()) {
        folder = static_cast<const char*>(library);
    } else {
        // Only the last folder name is cut: a program folder /app/bin gives /app/Definitions.
        folder = KlxExeDir();
        const size_t cut = folder.find_last_of("/\\");
        if (cut != std::string::npos) folder.erase(cut);
        folder += "/Definitions";
    }
    // PathToSlash works in place, so it gets a writable copy with its own closing zero.
    std::vector<char> path(folder.begin(), folder.end());
    path.push_back(0);
    PathToSlash(path.data());
    out = path.data();
}

int CPatRec::Init(CTxt& error, int scope1, int scope2) {
    m_points.SetSizeInit(1000, 1000);
    CTxt path = m_fnDef;
    if (OsPathKind(path) != 1) {
        CTxt folder;
        GetDefFolder(folder);
        path.Format("%s/%s", static_cast<const char*>(folder), static_cast<const char*>(m_fnDef));
    }
    FILE* f = std::fopen(path, "rb");
    if (!f) {
        error.Format("PatRecInit: Cannot open %s (%s)", static_cast<const char*>(path), std::strerror(errno));
        return -1;
    }
    // Set before reading, because AddOperand turns Sec and Min spans into bars through these
    // scopes while the lines are parsed.
    m_scope1 = scope1;
    m_scope2 = scope2;
    return ReadDefinition(f, path, error);
}

// The whole file is read first, so a read error is reported before any step is added. Each line
// that ends at an LF then goes to AddStep; steps before a faulty line stay in m_steps.
int CPatRec::ReadDefinition(FILE* f, const char* path, CTxt& error) {
    std::string text;
    char block[4096];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, f)) > 0) text.append(block, got);
    const bool failed = std::ferror(f) != 0;
    // Saved before fclose, which may change errno.
    const int readError = errno;
    std::fclose(f);
    if (failed) {
        error.Format("PatRecInit: Cannot open %s (%s)", path, std::strerror(readError ? readError : EIO));
        return -1;
    }
    size_t pos = 0;
    int lineNo = 0;
    std::string line;
    CTxt msg;
    for (;;) {
        const size_t end = text.find('\n', pos);
        if (end == std::string::npos) break;
        line.assign(text, pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > kMaxLine) line.resize(kMaxLine);
        pos = end + 1;
        // Comments and empty lines count too, so the number matches the file and can serve as the
        // step's output level.
        ++lineNo;
        // Null alone is no fault: AddStep also returns it for a comment, with msg empty.
        if (!AddStep(line.c_str(), lineNo, msg) && msg.IsFilled()) {
            error.Format("Line#%d: %s", lineNo, static_cast<const char*>(msg));
            return -1;
        }
    }
    // The format reads a line only up to its line break: a step on a last line without one is
    // lost, which the user should learn from the log.
    line.assign(text, pos, std::string::npos);
    if (line.size() > kMaxLine) line.resize(kMaxLine);
    // Here pos was just behind the last LF, so a file that ends with one leaves an empty rest and
    // no warning.
    if (!IsBlankOrComment(line))
        LOGTRACE("PatRec", 0, "PatRecInit: Line#%d not read, no line break at its end (%s): %s", lineNo + 1, path,
                 line.c_str());
    return 0;
}
