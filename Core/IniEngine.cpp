#include "Core/IniEngine.h"
#include "Core/AsciiChar.h"
#include "Core/FileLock.h"
#include "Core/ReplaceFile.h"
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {
struct IniKey {
    std::string name;
    bool hasValue = false;
    std::string value;
};

struct IniSection {
    std::string name;
    std::vector<IniKey> keys;
};

struct IniDoc {
    bool utf8Mark = false;
    std::vector<IniSection> sections;  // [0]: the keys before the first section header
};

enum class LoadResult { Loaded, Missing, Unreadable };

const char kUtf8Mark[] = "\xEF\xBB\xBF";
std::string LockPath(const char* file) { return std::string(file) + ".lock"; }

bool IsIniSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == 0x1A; }

std::string_view TrimView(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && IsIniSpace(s[b])) ++b;
    while (e > b && IsIniSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::string Trim(const std::string& s) { return std::string(TrimView(s)); }

std::string TrimLeft(const char* s) {
    while (*s && IsIniSpace(*s)) ++s;
    return s;
}

// Names and values end at a zero byte, as the system's wide-character strings do.
std::string UpToZero(std::string_view s) { return std::string(s.substr(0, s.find('\0'))); }

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

// One line, without copies beyond the name and value kept: files are parsed on every read and write.
void ParseLine(IniDoc& doc, std::string_view raw) {
    std::string_view line = TrimView(raw);
    if (line.empty()) return;
    if (line[0] == '[') {
        size_t close = line.rfind(']');
        if (close != std::string_view::npos) {
            doc.sections.emplace_back();
            doc.sections.back().name = UpToZero(TrimView(line.substr(1, close - 1)));
            return;
        }
    }
    std::vector<IniKey>& keys = doc.sections.back().keys;
    size_t eq = line.find('=');
    std::string name = UpToZero(eq == std::string_view::npos ? line : TrimView(line.substr(0, eq)));
    // The system keeps only the first of consecutive lines with an empty name.
    if (name.empty() && !keys.empty() && keys.back().name.empty()) return;
    keys.emplace_back();
    IniKey& key = keys.back();
    key.name = std::move(name);
    if (eq != std::string_view::npos) {
        key.hasValue = true;
        key.value = UpToZero(TrimView(line.substr(eq + 1)));
    }
}

// false for UTF-16 text (with its byte-order mark), which is not ours to read or rewrite.
bool Parse(IniDoc& doc, const std::string& bytes) {
    doc = IniDoc();
    doc.sections.assign(1, IniSection());
    if (bytes.size() >= 2 &&
        ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF')))
        return false;
    const std::string_view all(bytes);
    size_t pos = 0;
    if (all.substr(0, 3) == kUtf8Mark) {
        doc.utf8Mark = true;
        pos = 3;
    }
    while (pos < all.size()) {
        size_t end = all.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = all.size();
        ParseLine(doc, all.substr(pos, end - pos));
        pos = end + 1;
    }
    return true;
}

bool FolderOfFileExists(const char* file) {
    fs::path parent = fs::path(file).parent_path();
    if (parent.empty()) return true;
    std::error_code ec;
    return fs::is_directory(parent, ec);
}

LoadResult Load(const char* file, IniDoc& doc) {
    doc = IniDoc();
    doc.sections.assign(1, IniSection());
    if (!file || !*file) return LoadResult::Unreadable;
    std::error_code ec;
    fs::file_status status = fs::status(file, ec);
    if (status.type() == fs::file_type::not_found) {
        return FolderOfFileExists(file) ? LoadResult::Missing : LoadResult::Unreadable;
    }
    if (ec || status.type() == fs::file_type::directory) return LoadResult::Unreadable;
    FILE* f = std::fopen(file, "rb");
    if (!f) return LoadResult::Unreadable;
    std::string bytes;
    char block[8192];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0) bytes.append(block, n);
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return LoadResult::Unreadable;
    return Parse(doc, bytes) ? LoadResult::Loaded : LoadResult::Unreadable;
}

std::string Layout(const IniDoc& doc) {
    size_t size = 3;
    for (const IniSection& section : doc.sections) {
        size += section.name.size() + 4;
        for (const IniKey& key : section.keys) size += key.name.size() + key.value.size() + 3;
    }
    std::string out;
    out.reserve(size);
    if (doc.utf8Mark) out += kUtf8Mark;
    for (const IniSection& section : doc.sections) {
        if (!section.name.empty()) {
            out += '[';
            out += section.name;
            out += "]\r\n";
        }
        for (const IniKey& key : section.keys) {
            out += key.name;
            if (key.hasValue) {
                out += '=';
                out += key.value;
            }
            out += "\r\n";
        }
    }
    return out;
}

// Writes the new text beside the file and renames it over the old one.
bool Save(const char* file, const IniDoc& doc) {
    std::string text = Layout(doc);
    return ReplaceFileWith(file, text.data(), text.size()) == 0;
}

IniSection* FindSection(IniDoc& doc, const char* name) {
    std::string wanted = Trim(name);
    for (IniSection& section : doc.sections)
        if (SameName(section.name, wanted)) return &section;
    return nullptr;
}

IniKey* FindKey(IniSection& section, const char* name) {
    std::string wanted = Trim(name);
    for (IniKey& key : section.keys)
        if (SameName(key.name, wanted)) return &key;
    return nullptr;
}

// Copies text into out (size >= 1 bytes), without one pair of enclosing quotes when stripQuotes.
// Like the system, it drops the closing quote only when the buffer holds the text up to it, and
// otherwise the last character that fitted when the text is exactly one character too long.
int CopyEntry(char* out, int size, const char* text, bool stripQuotes) {
    const char* s = text;
    bool quoted = false;
    size_t len = std::strlen(s);
    if (stripQuotes && (s[0] == '\'' || s[0] == '"') && len >= 2 && s[len - 1] == s[0]) {
        quoted = true;
        ++s;
        --len;
    }
    size_t n = len < static_cast<size_t>(size - 1) ? len : static_cast<size_t>(size - 1);
    std::memcpy(out, s, n);
    out[n] = 0;
    if (quoted && static_cast<size_t>(size) >= len && n > 0) out[--n] = 0;
    return static_cast<int>(n);
}

std::string Fallback(const char* def) {
    std::string fallback = def ? def : "";
    while (!fallback.empty() && fallback.back() == ' ') fallback.pop_back();
    return fallback;
}

int ReadDoc(IniDoc& doc, const char* section, const char* key, const std::string& fallback, char* out,
            int size) {
    IniSection* found = FindSection(doc, section);
    IniKey* entry = found ? FindKey(*found, key) : nullptr;
    const char* text = (entry && entry->hasValue) ? entry->value.c_str() : fallback.c_str();
    return CopyEntry(out, size, text, true);
}

// Applies one write (value null: removes the key; key null: the section); true when it changed doc.
bool WriteDoc(IniDoc& doc, const char* section, const char* key, const char* value) {
    bool changed = false;
    if (!key) {
        // Removals compare the names as given, untrimmed; a section: the first of that name.
        for (size_t i = 0; i < doc.sections.size() && !changed; ++i) {
            if (SameName(doc.sections[i].name, section)) {
                doc.sections.erase(doc.sections.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
            }
        }
    } else if (!value) {
        // A key: the first of that name in any section of that name.
        for (IniSection& s : doc.sections) {
            if (changed || !SameName(s.name, section)) continue;
            for (size_t i = 0; i < s.keys.size(); ++i) {
                if (SameName(s.keys[i].name, key)) {
                    s.keys.erase(s.keys.begin() + static_cast<std::ptrdiff_t>(i));
                    changed = true;
                    break;
                }
            }
        }
    } else {
        IniSection* found = FindSection(doc, section);
        if (!found) {
            doc.sections.push_back(IniSection());
            found = &doc.sections.back();
            found->name = TrimLeft(section);
        }
        IniKey* entry = FindKey(*found, key);
        if (!entry) {
            found->keys.push_back(IniKey());
            entry = &found->keys.back();
            entry->name = TrimLeft(key);
        }
        std::string text = TrimLeft(value);
        if (!entry->hasValue || entry->value != text) {
            entry->hasValue = true;
            entry->value = text;
            changed = true;
        }
    }
    return changed;
}
}  // namespace

int IniEngineRead(const char* file, const char* section, const char* key, const char* def, char* out,
                  int size) {
    if (!out || size <= 0) return 0;
    if (!section || !key) {  // listings of sections or keys are not offered
        out[0] = 0;
        return 0;
    }
    std::string fallback = Fallback(def);
    IniDoc doc;
    CFileLock lock;
    // Without a lock file no writer has come yet; a lock that cannot be had leaves an unlocked
    // read, which still sees a whole file.
    if (file && *file) lock.Lock(LockPath(file).c_str(), false, false);
    const LoadResult loaded = Load(file, doc);
    lock.Unlock();
    if (loaded == LoadResult::Unreadable) return CopyEntry(out, size, fallback.c_str(), false);
    return ReadDoc(doc, section, key, fallback, out, size);
}

int IniEngineWrite(const char* file, const char* section, const char* key, const char* value) {
    if (!section || !file || !*file) return 0;
    // Refused before a lock file is made beside it: a missing folder, a folder in place of the file.
    std::error_code ec;
    if (fs::is_directory(file, ec) || !FolderOfFileExists(file)) return 0;
    // A lock file that cannot be made (a folder that refuses new files) leaves the write unlocked;
    // it then fails on its own when it cannot make its temporary file either.
    CFileLock lock;
    lock.Lock(LockPath(file).c_str(), true, true);
    IniDoc doc;
    if (Load(file, doc) == LoadResult::Unreadable) return 0;
    if (!WriteDoc(doc, section, key, value)) return 1;
    return Save(file, doc) ? 1 : 0;
}

int IniTextRead(const std::string& bytes, const char* section, const char* key, const char* def, char* out,
                int size) {
    if (!out || size <= 0) return 0;
    if (!section || !key) {
        out[0] = 0;
        return 0;
    }
    std::string fallback = Fallback(def);
    IniDoc doc;
    if (!Parse(doc, bytes)) return CopyEntry(out, size, fallback.c_str(), false);
    return ReadDoc(doc, section, key, fallback, out, size);
}

int IniTextWrite(std::string& bytes, const char* section, const char* key, const char* value) {
    IniDoc doc;
    if (!section || !Parse(doc, bytes)) return -1;
    if (!WriteDoc(doc, section, key, value)) return 0;
    bytes = Layout(doc);
    return 1;
}
