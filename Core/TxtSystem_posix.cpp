// CTxt members that ask the system, answered natively: there is no string table and no Windows
// message formatter; system error texts come from errno.
#include "Core/Txt.h"
#include <cerrno>
#include <cstring>

int CTxt::Format(unsigned, ...) {
    Empty();
    return -1;
}

int CTxt::FormatMessageA(const char*, ...) {
    Empty();
    return -1;
}

int CTxt::FormatMessageA(unsigned, ...) {
    Empty();
    return -1;
}

int CTxt::GetSysErrMsg(const char*) {
    const char* message = std::strerror(errno);
    int n = static_cast<int>(std::strlen(message));
    ReadFromRam(message, n < 999 ? n : 999);  // the system's texts are cut at 1000 bytes with the zero
    return m_length;
}
