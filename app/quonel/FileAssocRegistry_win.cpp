/*
 * Carries out the file association steps on the Windows registry and shell. Creating a key and
 * writing a value share one helper that creates or opens the key, while reading a default value
 * opens it read-only and so creates nothing. No handle outlives a call, and a single instance,
 * built on first use, serves all callers.
 */
#include "Core/FileUtil.h"
#include "Core/ScopedWin.h"
#include "Core/WinPrelude.h"
#include "app/quonel/FileAssoc.h"
#include <cstring>
#include <shlobj.h>

namespace {
// Keys are created with the class text the system's own registrations carry, with full access.
constexpr char kKeyClass[] = "Application Global Data";

class CSystemFileAssocRegistry : public CFileAssocRegistry {
public:
    bool CreateKey(Root root, const char* path) override {
        CScopedRegKey key;
        return Open(root, path, key);
    }
    bool SetText(Root root, const char* path, const char* name, const char* value) override {
        CScopedRegKey key;
        if (!Open(root, path, key)) return false;
        const char* text = value ? value : "";
        // The length counts the closing zero, as REG_SZ data requires: "abc" is stored as 4 bytes,
        // an empty or null value as 1.
        DWORD bytes = static_cast<DWORD>(std::strlen(text) + 1);
        return RegSetValueExA(key, (name && *name) ? name : nullptr, 0, REG_SZ,
                              reinterpret_cast<const BYTE*>(text), bytes) == ERROR_SUCCESS;
    }
    bool ReadDefault(Root root, const char* path, CTxt& value) override {
        HKEY opened = nullptr;
        if (RegOpenKeyExA(root == kMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, path, 0, KEY_READ, &opened) !=
            ERROR_SUCCESS)
            return false;
        CScopedRegKey key(opened);
        char buffer[1000] = {};
        // One byte less than the zeroed buffer, so text of up to 999 bytes stays terminated even
        // if it was stored without its zero. A longer value makes the query fail, and value is
        // left untouched.
        DWORD type = 0, bytes = sizeof buffer - 1;
        if (RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes) != ERROR_SUCCESS)
            return false;
        value = buffer;
        return true;
    }
    bool FileExists(const char* path) override { return path && *path && FileSize(path) >= 0; }
    void NotifyAssociationsChanged() override { SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_FLUSHNOWAIT, nullptr, nullptr); }

private:
    static bool Open(Root root, const char* path, CScopedRegKey& key) {
        HKEY opened = nullptr;
        HKEY base = root == kMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
        LONG result = RegCreateKeyExA(base, path, 0, const_cast<char*>(kKeyClass), REG_OPTION_NON_VOLATILE,
                                      KEY_ALL_ACCESS, nullptr, &opened, nullptr);
        if (result != ERROR_SUCCESS) return false;
        key.Reset(opened);
        return true;
    }
};
}  // namespace

CFileAssocRegistry& SystemFileAssocRegistry() {
    static CSystemFileAssocRegistry registry;
    return registry;
}
