#include "Core/SortRecords.h"

#include <cstdlib>
#include <cstring>

// A three-way partition quicksort that gathers the records equal to the pivot into one block in
// the middle and never compares them again, so that ranges of equal keys cost one pass.

namespace {

// Records up to this size are exchanged byte by byte; larger ones through the swap buffer.
constexpr unsigned kLargestByteSwapRecord = 7;

unsigned char* g_swapBuffer = nullptr;  // never freed: reused by every later sort
unsigned g_swapBufferSize = 0;

void ReserveSwapBuffer(unsigned size) {
    if (size <= kLargestByteSwapRecord) return;
    if (g_swapBuffer && g_swapBufferSize >= size) return;
    std::free(g_swapBuffer);
    g_swapBuffer = static_cast<unsigned char*>(std::malloc(size));
    // Without a buffer the exchanges simply go byte by byte.
    g_swapBufferSize = g_swapBuffer ? size : 0;
}

// The state of one sort; passed down rather than kept globally so that a comparison may sort too.
struct SortRun {
    SortCompareFn cmp;
    size_t es;  // bytes per record

    bool UsesBuffer() const { return es > kLargestByteSwapRecord && g_swapBuffer && g_swapBufferSize >= es; }

    void Swap(unsigned char* a, unsigned char* b) const {
        if (a == b) return;
        if (UsesBuffer()) {
            std::memcpy(g_swapBuffer, a, es);
            std::memcpy(a, b, es);
            std::memcpy(b, g_swapBuffer, es);
            return;
        }
        for (size_t n = 0; n < es; ++n) {
            const unsigned char c = a[n];
            a[n] = b[n];
            b[n] = c;
        }
    }

    // z's record goes to x, y's to z and x's to y. Two of the three may be the same record.
    void Rotate(unsigned char* x, unsigned char* y, unsigned char* z) const {
        if (UsesBuffer()) {
            std::memmove(g_swapBuffer, x, es);
            std::memmove(x, z, es);
            std::memmove(z, y, es);
            std::memmove(y, g_swapBuffer, es);
            return;
        }
        for (size_t n = 0; n < es; ++n) {
            const unsigned char c = x[n];
            x[n] = z[n];
            z[n] = y[n];
            y[n] = c;
        }
    }

    // Sorts the records in [a, l).
    void Sort(unsigned char* a, unsigned char* l) const {
        for (;;) {
            const size_t bytes = static_cast<size_t>(l - a);
            if (bytes <= es) return;
            unsigned char* lp = a + es * (bytes / (2 * es));  // the middle record is the pivot
            unsigned char* hp = lp;                           // [lp, hp]: the records equal to it
            unsigned char* i = a;
            unsigned char* j = l - es;
            for (;;) {
                // Left scan: stop at the first record that belongs right of the pivot block.
                while (i < lp) {
                    const int c = cmp(i, lp);
                    if (c == 0) {
                        lp -= es;
                        Swap(i, lp);
                    } else if (c < 0) {
                        i += es;
                    } else {
                        break;
                    }
                }
                // Right scan: exchange with the left scan's record, or extend the pivot block.
                bool exchanged = false;
                while (j > hp) {
                    const int c = cmp(hp, j);
                    if (c == 0) {
                        hp += es;
                        Swap(hp, j);
                    } else if (c > 0) {
                        if (i == lp) {
                            hp += es;
                            Rotate(i, hp, j);
                            lp += es;
                            i = lp;
                            continue;
                        }
                        Swap(i, j);
                        j -= es;
                        i += es;
                        exchanged = true;
                        break;
                    } else {
                        j -= es;
                    }
                }
                if (exchanged) continue;
                if (i == lp) break;
                // The left scan holds a record for the right side but the right side is done:
                // move it behind the pivot block by shifting the block one record down.
                lp -= es;
                Rotate(j, lp, i);
                hp -= es;
                j = hp;
            }
            // Recurse into the smaller side, loop on the larger one.
            if (lp - a >= l - hp) {
                Sort(hp + es, l);
                l = lp;
            } else {
                Sort(a, lp);
                a = hp + es;
            }
        }
    }
};

}  // namespace

void SortRecords(void* base, int count, unsigned size, SortCompareFn cmp) {
    ReserveSwapBuffer(size);
    if (!base || count < 2 || size == 0 || !cmp) return;
    const SortRun run{cmp, size};
    unsigned char* first = static_cast<unsigned char*>(base);
    run.Sort(first, first + static_cast<size_t>(count) * size);
}

unsigned SortRecordsSwapBufferSize() { return g_swapBufferSize; }
