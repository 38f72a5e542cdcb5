// The window-parent test of the string utilities.
#include "Core/StrUtil.h"
#include "Core/WinPrelude.h"
#include <cstdint>

namespace {
// Windows address a window by the low 16 bits of its handle; other programs hand us such halves.
uintptr_t Low16(const void* h) { return reinterpret_cast<uintptr_t>(h) & 0xFFFF; }
// Deeper than any real window chain; ends a parent chain that loops.
constexpr int kMaxDepth = 1000;
}  // namespace

int IsChildWnd(void* window, void* ancestor) {
    if (Low16(window) == 0) return 0;
    HWND parent = GetParent(static_cast<HWND>(window));
    for (int depth = 0; parent && depth < kMaxDepth; ++depth) {
        if (Low16(parent) == Low16(ancestor)) return 1;
        parent = GetParent(parent);
    }
    return 0;
}
