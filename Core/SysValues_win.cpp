/*
 * Keeps each program's values as texts in its own registry key below HKEY_LOCAL_MACHINE. Every
 * store call builds the path and opens the key afresh, so nothing is cached between calls. An
 * invalid key becomes -1 and a refused write -2.
 */
#include "Core/SysValues.h"
#include "Core/SysValuesStore.h"
#include "Core/ScopedWin.h"
#include <vector>

namespace {
// Opening, creating and deleting must all use this view; otherwise 64-bit code would delete in
// another branch than the one it wrote to.
constexpr REGSAM kView = KEY_WOW64_32KEY;  // the values of the 32-bit programs, also from 64-bit code

std::string KeyPath(const std::string& program) { return "Software\\KLX\\" + program; }

CScopedRegKey OpenKey(const std::string& program, bool create) {
    CScopedRegKey key;
    std::string path = KeyPath(program);
    LONG rc;
    if (create) {
        char keyClass[] = "Application Global Data";
        rc = RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, keyClass, REG_OPTION_NON_VOLATILE,
                             KEY_ALL_ACCESS | kView, nullptr, key.Receive(), nullptr);
    } else {
        rc = RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ | kView, key.Receive());
    }
    if (rc != ERROR_SUCCESS) key.Detach();  // nothing was opened
    return key;
}

// The whole text of a value, however long; false when it is missing or unreadable.
bool ReadText(HKEY key, const char* name, std::string& out) {
    DWORD size = 0;
    // Without a buffer the call reports only the size in bytes.
    if (RegQueryValueExA(key, name, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS) return false;
    // The value can grow between asking its size and reading it, so the read is repeated with the
    // new size, four times at most.
    for (int attempt = 0; attempt < 4; ++attempt) {
        // One byte more than the data, because a registry text may be stored without its
        // terminating zero: for "abc" in 3 bytes, buf[3] is still ours to set.
        std::vector<char> buf(size + 1);
        DWORD got = size;
        LONG rc = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buf.data()), &got);
        if (rc == ERROR_MORE_DATA) {  // it grew in between
            size = got;
            continue;
        }
        if (rc != ERROR_SUCCESS) return false;
        buf[got] = 0;
        out = buf.data();  // up to the terminating zero
        return true;
    }
    return false;
}

bool WriteText(HKEY key, const char* name, const std::string& text) {
    // The size of a REG_SZ value includes the terminating zero, hence the + 1.
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
}
}  // namespace

int StoreGetValue(const std::string& program, const char* valueName, const char* def, int create,
                  std::string& out) {
    CScopedRegKey key = OpenKey(program, create == 1);
    if (!key.IsValid()) return -1;
    if (!ReadText(key, valueName, out)) {
        out = def;
        // With create other than 1 the key is open for reading only, so this write is refused and
        // the default comes back with -2.
        if (!WriteText(key, valueName, out)) return -2;
    }
    return 0;
}

int StoreSetValue(const std::string& program, const char* valueName, const char* text) {
    CScopedRegKey key = OpenKey(program, true);
    if (!key.IsValid()) return -1;
    return WriteText(key, valueName, text) ? 0 : -2;
}

int StoreDeleteKey(const std::string& program) {
    // The call removes the key with its values but fails if the key has subkeys.
    LONG rc = RegDeleteKeyExA(HKEY_LOCAL_MACHINE, KeyPath(program).c_str(), kView, 0);
    return (rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND) ? 0 : -1;
}

void KlxSetMachineValueStore(const char*) {}
