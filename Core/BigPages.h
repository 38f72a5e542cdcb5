#pragma once
// Advice to the system that a large buffer is written through soon and kept: where the system
// offers big memory pages for it (Linux's transparent huge pages), it backs the buffer with them,
// so filling a buffer of a hundred megabytes takes a few hundred page faults instead of tens of
// thousands. Elsewhere (Windows, where big pages need a privilege) it does nothing.
#include <cstddef>

void AdviseBigPages(void* buffer, size_t bytes);
