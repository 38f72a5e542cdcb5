/*
 * Keeps one flag, false until set, behind a setter and a getter.
 */
#include "Core/LibraryVariant.h"

namespace {
bool g_library = false;
}

void KlxSetLibraryVariant(bool library) { g_library = library; }
bool KlxIsLibraryVariant() { return g_library; }
