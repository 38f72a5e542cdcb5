// No shell to open documents with outside Windows.
#include "ui/ShellOpen.h"
#include <cerrno>

int KlxShellOpenSystem(const char*) { return -ENOSYS; }
