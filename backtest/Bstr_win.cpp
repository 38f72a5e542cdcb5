#include "backtest/ELPlatform.h"
#include "Core/WinPrelude.h"

#include <oleauto.h>

#include <cstring>
#include <vector>

// The platform may measure or free the texts it receives: they come from the system's allocator.
KlxBstr KlxBstrAlloc(const char* text) {
    if (!text) return nullptr;
    const size_t n = strlen(text);
    std::vector<WCHAR> wide(n + 1);
    for (size_t i = 0; i < n; ++i) wide[i] = static_cast<unsigned char>(text[i]);
    return reinterpret_cast<KlxBstr>(SysAllocStringLen(wide.data(), static_cast<UINT>(n)));
}

void KlxBstrFree(KlxBstr text) { SysFreeString(reinterpret_cast<BSTR>(text)); }
