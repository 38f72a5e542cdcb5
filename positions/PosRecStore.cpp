// Where positions live. A load of a million positions from a position file would otherwise make a
// million heap allocations, more than half of its time; the store carves them from 1 MB blocks.
//
// Builds with AddressSanitizer keep one heap allocation per position, so that a position used after
// its deletion or never deleted is still reported; the store itself is tested on its own.
#include <new>
#include <type_traits>

#include "positions/PosRec.h"
#include "positions/RecordStore.h"

#if defined(__SANITIZE_ADDRESS__)
#define KLX_POSITIONS_ON_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KLX_POSITIONS_ON_HEAP 1
#endif
#endif

// Positions made unfilled are used without a constructor: they must be plain bytes.
static_assert(std::is_trivially_copyable_v<CPosRec> && std::is_trivially_destructible_v<CPosRec>);

#ifndef KLX_POSITIONS_ON_HEAP

namespace {

constexpr std::size_t kPositionsPerBlock = (1u << 20) / sizeof(CPosRec);

CRecordStore& Store() {
    // Never destroyed: positions held by other static objects may still be deleted at exit.
    static CRecordStore* store = new CRecordStore(sizeof(CPosRec), kPositionsPerBlock);
    return *store;
}

}  // namespace

void* CPosRec::operator new(std::size_t) { return Store().Allocate(); }  // final: the size is ours

void CPosRec::operator delete(void* p) noexcept { Store().Free(p); }

void CPosRec::NewMany(std::size_t n, CPosRec** out, bool cleared) {
    Store().AllocateMany(n, reinterpret_cast<void**>(out));
    for (std::size_t i = 0; i < n; ++i) {
        void* room = out[i];
        out[i] = cleared ? ::new (room) CPosRec() : static_cast<CPosRec*>(room);
    }
}

#else

void* CPosRec::operator new(std::size_t size) { return ::operator new(size); }

void CPosRec::operator delete(void* p) noexcept { ::operator delete(p); }

void CPosRec::NewMany(std::size_t n, CPosRec** out, bool cleared) {
    std::size_t made = 0;
    try {
        for (; made < n; ++made)
            out[made] =
                cleared ? new CPosRec() : static_cast<CPosRec*>(CPosRec::operator new(sizeof(CPosRec)));
    } catch (...) {
        while (made > 0) delete out[--made];
        throw;
    }
}

#endif
