// CTxt as a file path: parts of a path, separators, file names built from a path.
#include "Core/Txt.h"
#include "Core/ProgramPath.h"
#include "Core/StrUtil.h"
#include <cstring>
#include <string>

namespace {
// A path cut the way the C runtime's path splitter cuts it: drive "C:", folder up to and with the
// last separator, name up to the last point, extension from that point on.
struct PathParts {
    // Joined in this order, the four parts give the path back unchanged; InsertToFn and AddToFn
    // build on that.
    std::string drive, folder, name, ext;  // ext with its point
};

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

PathParts SplitPath(const char* path) {
    PathParts parts;
    std::string rest = path ? path : "";
    if (rest.size() >= 2 && rest[1] == ':') {
        parts.drive = rest.substr(0, 2);
        rest.erase(0, 2);
    }
    // The folder is cut off before the point is sought, so a point in a folder name is not taken
    // for an extension: C:/a.b/c gives folder /a.b/, name c and no extension.
    size_t lastSeparator = rest.find_last_of("/\\");
    if (lastSeparator != std::string::npos) {
        parts.folder = rest.substr(0, lastSeparator + 1);
        rest.erase(0, lastSeparator + 1);
    }
    // The last point counts: a.tar.gz has the extension .gz, and .cfg is an extension with an
    // empty name.
    size_t point = rest.rfind('.');
    if (point != std::string::npos) {
        parts.ext = rest.substr(point);
        rest.erase(point);
    }
    parts.name = rest;
    return parts;
}

// Part 3 is the extension without its point, while part 5 keeps the point. Part 7 is the path as
// it stands, and an unknown number gives an empty text.
std::string PathPart(const char* path, int part) {
    PathParts p = SplitPath(path);
    switch (part) {
        case 0:
            return p.drive;
        case 1:
            return p.folder;
        case 2:
            return p.name;
        case 3:
            return p.ext.empty() ? std::string() : p.ext.substr(1);
        case 4:
            return p.drive + p.folder;
        case 5:
            return p.name + p.ext;
        case 6:
            return p.drive + p.folder + p.name;
        case 7:
            return path ? path : "";
        default:
            return std::string();
    }
}
}  // namespace

int CTxt::GetFileTxt(int part, CTxt& out) const {
    // Taken before out is emptied: out may be this very text.
    std::string s = PathPart(m_data, part);
    // Also read before Empty, which would clear the length if out is this text.
    bool emptyPath = m_length <= 0;
    out.Empty();
    if (emptyPath) return 0;
    out.AssignBytes(s.data(), static_cast<int>(s.size()));
    return out.GetLength();
}

int CTxt::GetExeName(CTxt& out, int part) {
    CTxt path;
    if (GetProgramPath(path) < 0) {
        out.Empty();
        return -1;
    }
    // The search below is written with forward slashes, so the separators must be unified first.
    path.Replace('\\', '/');
    // C:/App/Release/x.exe is treated as C:/App/x.exe.
    int release = StrFindNoCase(path.GetData(), "/Release/");
    if (release >= 0) path.RemoveRange(release + 1, 8);  // keeps the separator before it
    return path.GetFileTxt(part, out);
}

int CTxt::MakeFn() {
    for (int i = 0; i < m_length; ++i) {
        if (m_data[i] != '\\') continue;
        if (i + 1 < m_length && m_data[i + 1] == '\\') {
            ++i;  // a doubled backslash (a share name) stays
        } else {
            m_data[i] = '/';
        }
    }
    TrimRight('/');
    return m_length;
}

int CTxt::MakeFnDOS() {
    Replace('/', '\\');
    TrimRight('/');
    TrimRight('\\');
    return m_length;
}

int CTxt::MakeFileName(const char* name, const char* ext) {
    PathParts p = SplitPath(m_data);
    std::string s = p.drive + p.folder;
    if (s.empty() || !IsSeparator(s.back())) s += '/';
    s += name ? name : "";
    s += '.';
    // The text still holds the old path here, so a null ext keeps the old extension.
    s += ext ? std::string(ext) : PathPart(m_data, 3);
    AssignBytes(s.data(), static_cast<int>(s.size()));
    MakeFn();
    return 0;
}

// The extension is given without its point. Returns 1 and leaves the text alone when it already
// has that extension, 0 after a change: a/b.txt with csv becomes a/b.csv.
int CTxt::MakeFileExt(const char* ext) {
    if (!ext) ext = "";
    if (StrCmpNoCase(PathPart(m_data, 3).c_str(), ext, 1) == 0) return 1;
    std::string s = PathPart(m_data, 6) + "." + ext;
    AssignBytes(s.data(), static_cast<int>(s.size()));
    return 0;
}

// Puts the text before the name: C:/d/log.txt with old and dash set becomes C:/d/old-log.txt.
int CTxt::InsertToFn(const char* text, int dash) {
    PathParts p = SplitPath(m_data);
    std::string s = p.drive + p.folder + (text ? text : "") + (dash ? "-" : "") + p.name + p.ext;
    AssignBytes(s.data(), static_cast<int>(s.size()));
    return m_length;
}

// Puts the text between name and extension: C:/d/log.txt with old and dash set becomes
// C:/d/log-old.txt.
int CTxt::AddToFn(const char* text, int dash) {
    PathParts p = SplitPath(m_data);
    std::string s = p.drive + p.folder + p.name + (dash ? "-" : "") + (text ? text : "") + p.ext;
    AssignBytes(s.data(), static_cast<int>(s.size()));
    return m_length;
}

int CTxt::IsSameFileTxt(const char* other, int part) {
    if (!other) return 0;
    if (part == 7) {
        CTxt theirs(other);
        // Whole paths are compared with unified separators. This text is converted too and stays
        // so after the call; the other parts are compared without changing it.
        MakeFn();
        theirs.MakeFn();
        return StrCmpNoCase(m_data ? m_data : "", theirs.m_data ? theirs.m_data : "", 1) == 0 ? 1 : 0;
    }
    return StrCmpNoCase(PathPart(m_data, part).c_str(), PathPart(other, part).c_str(), 1) == 0 ? 1 : 0;
}
