#include "Core/BigPages.h"

#include <cstdint>

#include <sys/mman.h>

void AdviseBigPages(void* buffer, size_t bytes) {
#ifdef MADV_HUGEPAGE
    constexpr uintptr_t kBigPage = uintptr_t{2} << 20;
    if (!buffer || bytes < 2 * kBigPage) return;
    // Only the whole big pages inside the buffer; the advice is a hint, its failure harmless.
    const uintptr_t start = (reinterpret_cast<uintptr_t>(buffer) + kBigPage - 1) & ~(kBigPage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(buffer) + bytes) & ~(kBigPage - 1);
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
    (void)buffer;
    (void)bytes;
#endif
}
