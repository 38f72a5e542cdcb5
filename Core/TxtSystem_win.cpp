// CTxt members that ask Windows: the string table, the message formatter, system error texts.
#include "Core/WinPrelude.h"
#include "Core/Txt.h"
#include "Core/SystemTextInserts.h"
#include <new>
#include <string>

namespace {
// The module holding this code: the program, or the library it is linked into, whose string table
// belongs to it.
HMODULE OwnModule() {
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&OwnModule), &module);
    return module;
}

// The string of id, or false when the table has none.
bool LoadTableString(unsigned id, char* buffer, int size) {
    return LoadStringA(OwnModule(), id, buffer, size) > 0;
}

int FormatWithInserts(CTxt& text, const char* source, va_list* args) {
    char* result = nullptr;
    DWORD n = ::FormatMessageA(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER, source, 0, 0,
                               reinterpret_cast<LPSTR>(&result), 0, args);
    if (n == 0 || !result) throw std::bad_alloc();
    text.ReadFromRam(result, static_cast<int>(n));
    LocalFree(result);
    return text.GetLength();
}
}  // namespace

int CTxt::Format(unsigned stringId, ...) {
    char fmt[4096];
    if (!LoadTableString(stringId, fmt, sizeof fmt)) {
        Empty();
        return -1;
    }
    va_list args;
    va_start(args, stringId);
    int n = FormatV(fmt, args);
    va_end(args);
    return n;
}

int CTxt::FormatMessageA(const char* source, ...) {
    va_list args;
    va_start(args, source);
    int n;
    try {
        n = FormatWithInserts(*this, source, &args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
    return n;
}

int CTxt::FormatMessageA(unsigned stringId, ...) {
    char source[4096];
    if (!LoadTableString(stringId, source, sizeof source)) {
        Empty();
        return -1;
    }
    va_list args;
    va_start(args, stringId);
    int n;
    try {
        n = FormatWithInserts(*this, source, &args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
    return n;
}

int CTxt::GetSysErrMsg(const char* insert) {
    DWORD error = GetLastError();
    char buffer[1000];
    DWORD n = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                               buffer, sizeof buffer, nullptr);
    const std::string text = FillSystemTextInserts(std::string(buffer, n), insert);
    ReadFromRam(text.data(), static_cast<int>(text.size()));
    return m_length;
}
