// INI files from untrusted input (settings files edited by hand, copied between machines):
// reads and writes of the engine on arbitrary file bytes.
#include "Core/IniEngine.h"
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {
bool Clean(const std::string& s, bool blanksInside) {
    if (s.empty() || s.front() == ' ' || s.back() == ' ') return false;
    for (char c : s) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  (blanksInside && c == ' ');
        if (!ok) return false;
    }
    return true;
}

// 1 a UTF-8 byte-order mark, 2 a UTF-16 one, 0 none.
int LeadingMark(const std::string& s) {
    if (s.rfind("\xEF\xBB\xBF", 0) == 0) return 1;
    if (s.rfind("\xFF\xFE", 0) == 0 || s.rfind("\xFE\xFF", 0) == 0) return 2;
    return 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    int readSize = 1 + data[0] % 40;
    std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    // section \0 key \0 value \0 file bytes
    std::string parts[3];
    size_t pos = 0;
    for (std::string& part : parts) {
        size_t zero = input.find('\0', pos);
        if (zero == std::string::npos) return 0;
        part = input.substr(pos, zero - pos);
        pos = zero + 1;
    }
    std::string file = input.substr(pos);
    const char* section = parts[0].c_str();
    const char* key = parts[1].c_str();
    const char* value = parts[2].c_str();

    char out[64];
    int n = IniTextRead(file, section, key, "dflt", out, readSize);
    if (n < 0 || n >= readSize || std::strlen(out) != static_cast<size_t>(n)) __builtin_trap();

    std::string written = file;
    int rc = IniTextWrite(written, section, key, value);
    // A zero byte in the file cuts a name where the system cuts it, and a byte-order mark that a
    // rewrite moves to the front starts to count: the system's rewrites are not stable then either.
    bool zeroFree = file.find('\0') == std::string::npos;
    bool markKept = LeadingMark(file) == LeadingMark(written);
    if (rc == 1 && zeroFree && markKept && Clean(parts[0], false) && Clean(parts[1], false) &&
        Clean(parts[2], true)) {
        char back[4096];
        IniTextRead(written, section, key, "", back, sizeof back);
        if (parts[2].size() < sizeof back && parts[2] != back) __builtin_trap();
        std::string again = written;
        if (IniTextWrite(again, section, key, value) != 0 || again != written) __builtin_trap();
    }
    std::string removed = file;
    IniTextWrite(removed, section, key, nullptr);
    IniTextWrite(removed, section, nullptr, nullptr);
    return 0;
}
