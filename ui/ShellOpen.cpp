// The replaceable opener of documents and web addresses.
#include "ui/ShellOpen.h"

namespace {
KlxShellOpenFn g_open = nullptr;
}

int KlxShellOpen(const char* target) { return g_open ? g_open(target) : KlxShellOpenSystem(target); }

KlxShellOpenFn KlxSetShellOpen(KlxShellOpenFn fn) {
    KlxShellOpenFn previous = g_open;
    g_open = fn;
    return previous;
}
