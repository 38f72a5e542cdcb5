/*
 * Rejects a null or empty name, "..", slashes, backslashes and colons.
 */
#include "Core/SafePath.h"
#include "Core/Txt.h"
#include <cstring>
int CheckPathComponent(const char* name, CTxt& err) {
    if (!name || !*name || strstr(name, "..") || strpbrk(name, "/\\:")) { err = "bad"; return -1; }
    return 0;
}
