#include "Core/ShortDatePattern.h"
#include "Core/ScopedWin.h"
#include <cstring>

// The value "sShortDate" of the current user's "Control Panel\International"; where that value is
// missing, the user's locale gives the same setting.
int SystemShortDatePattern(char* out, int size) {
    out[0] = 0;
    CScopedRegKey key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\International", 0, KEY_READ, key.Receive()) ==
        ERROR_SUCCESS) {
        DWORD type = 0;
        DWORD bytes = static_cast<DWORD>(size);
        const LONG rc =
            RegQueryValueExA(key, "sShortDate", nullptr, &type, reinterpret_cast<BYTE*>(out), &bytes);
        if (rc == ERROR_SUCCESS && type == REG_SZ && bytes > 0) {
            out[bytes < static_cast<DWORD>(size) ? bytes : size - 1] = 0;
            return static_cast<int>(strlen(out));
        }
        out[0] = 0;
    }
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, out, size) > 0)
        return static_cast<int>(strlen(out));
    out[0] = 0;
    return 0;
}
