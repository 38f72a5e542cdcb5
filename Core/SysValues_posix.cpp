// Machine-wide values without a registry: one file per program in a store folder, one value a
// line as "name=text" with '\\', CR, LF (and '=' in names) escaped. Names compare ignoring case,
// as the registry's do; each change replaces the file at once.
#include "Core/SysValues.h"
#include "Core/AsciiChar.h"
#include "Core/ReplaceFile.h"
#include "Core/SafePath.h"
#include "Core/SysValuesStore.h"
#include "Core/Txt.h"
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Tells a chosen folder, even an empty one, from none chosen; g_store counts only while this is
// true.
bool g_storeSet = false;
std::string g_store;

using Values = std::vector<std::pair<std::string, std::string>>;

// The folder is worked out anew at each call: the chosen one, then XDG_CONFIG_HOME if not empty,
// then HOME, then the current directory.
std::string StoreFolder() {
    if (g_storeSet) return g_store;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return std::string(config) + "/klx";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/.config/klx";
}

// The program's file, or empty when the name would leave the store folder.
std::string ProgramFile(const std::string& program) {
    CTxt err;
    if (CheckPathComponent(program.c_str(), err) < 0) return std::string();
    std::string name = program;
    // Lower-casing lets "Abc" and "ABC" share one file on a file system that tells case apart.
    for (char& c : name) c = AsciiLower(c);
    return StoreFolder() + "/" + name + ".txt";
}

// A name's '=' becomes "\q" so that the first '=' of a line is always the separator: name "a=b"
// with text "c=d" is stored as "a\qb=c=d". Escaped line ends keep each value on one line.
std::string Escape(const std::string& s, bool name) {
    std::string out;
    for (char c : s) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '=' && name)
            out += "\\q";
        else
            out += c;
    }
    return out;
}

// Each escape is consumed as a pair from left to right, so an escaped backslash followed by n
// yields a backslash and n, not a line feed. A lone backslash at the end is kept, and an unknown
// escape yields its second character.
std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        char c = s[++i];
        out += c == 'r' ? '\r' : c == 'n' ? '\n' : c == 'q' ? '=' : c;
    }
    return out;
}

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

// Appends to values, so callers pass an empty list. An empty file is a success with no values;
// false means it could not be opened.
bool Load(const std::string& file, Values& values) {
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return false;
    std::string text;
    char block[4096];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0) text.append(block, n);
    std::fclose(f);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        size_t eq = line.find('=');
        // A line without '=' is skipped, and so is gone from the file after the next Save.
        if (eq != std::string::npos)
            values.emplace_back(Unescape(line.substr(0, eq)), Unescape(line.substr(eq + 1)));
        pos = end + 1;
    }
    return true;
}

bool Save(const std::string& file, const Values& values) {
    std::string text;
    for (const auto& [name, value] : values) text += Escape(name, true) + "=" + Escape(value, false) + "\n";
    return ReplaceFileWith(file.c_str(), text.data(), text.size()) == 0;
}

// Opens the program's values; with create a missing store file is made (empty).
bool OpenValues(const std::string& file, bool create, Values& values) {
    if (file.empty()) return false;
    if (Load(file, values)) return true;
    if (!create) return false;
    // The error code keeps a failure from throwing; whether the store could be made is judged by
    // the Save below.
    std::error_code ec;
    fs::create_directories(fs::path(file).parent_path(), ec);
    return Save(file, values);
}

// Replaces the text of the first entry that matches and keeps that entry's spelling and place:
// putting "PATH" over "Path" leaves "Path" in the file. Lookup also takes the first match, so it
// finds what was put.
void Put(Values& values, const std::string& name, const std::string& text) {
    for (auto& entry : values) {
        if (SameName(entry.first, name)) {
            entry.second = text;
            return;
        }
    }
    values.emplace_back(name, text);
}
}  // namespace

int StoreGetValue(const std::string& program, const char* valueName, const char* def, int create,
                  std::string& out) {
    std::string file = ProgramFile(program);
    Values values;
    if (!OpenValues(file, create == 1, values)) return -1;
    // A value stored as empty text counts as present and is returned with 0, not replaced by the
    // default.
    for (const auto& [name, value] : values) {
        if (SameName(name, valueName)) {
            out = value;
            return 0;
        }
    }
    // Set before any write, so the caller has the default even when the result is -2.
    out = def;
    // Like a key opened for reading only, a store that was not to be created takes no new value.
    if (create != 1) return -2;
    Put(values, valueName, out);
    return Save(file, values) ? 0 : -2;
}

int StoreSetValue(const std::string& program, const char* valueName, const char* text) {
    std::string file = ProgramFile(program);
    Values values;
    // A missing file is first made empty, which separates -1 (no store) from -2 (value not
    // written).
    if (!OpenValues(file, true, values)) return -1;
    Put(values, valueName, text);
    return Save(file, values) ? 0 : -2;
}

int StoreDeleteKey(const std::string& program) {
    std::string file = ProgramFile(program);
    if (file.empty()) return -1;
    std::error_code ec;
    // Removing a missing file sets no error, so it counts as deleted.
    fs::remove(file, ec);
    return ec ? -1 : 0;
}

void KlxSetMachineValueStore(const char* folder) {
    // Null drops the chosen folder and returns to the one from the environment.
    g_storeSet = folder != nullptr;
    g_store = folder ? folder : "";
}
