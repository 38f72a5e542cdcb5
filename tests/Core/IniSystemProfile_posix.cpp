/*
 * Answers without touching a file: a read yields length 0 and empty text, a write reports failure.
 */
#include "IniSystemProfile.h"

namespace inisystem {
bool Available() { return false; }
int Read(const char*, const char*, const char*, const char*, char* out, int size) {
    if (out && size > 0) out[0] = 0;
    return 0;
}
int Write(const char*, const char*, const char*, const char*) { return 0; }
void Forget(const char*) {}
}  // namespace inisystem
