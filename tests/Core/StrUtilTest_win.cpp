#include <gtest/gtest.h>
#include "Core/WinPrelude.h"
#include "Core/StrUtil.h"
#include <cstdint>

namespace {
// A window handle cut to its low 16 bits, as other programs hand them over.
void* Low16(HWND h) { return reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(h) & 0xFFFF); }
}  // namespace

TEST(StrUtilWindows, AncestorsFoundByTheLow16BitsOfTheirHandles) {
    // A hidden top-level window with two generations of children (needs a display under wine).
    HWND root =
        CreateWindowExA(0, "STATIC", "root", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND middle =
        root ? CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, root, nullptr, nullptr, nullptr)
             : nullptr;
    HWND leaf =
        middle ? CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, middle, nullptr, nullptr, nullptr)
               : nullptr;
    if (!leaf) {
        if (root) DestroyWindow(root);
        GTEST_SKIP() << "no windows can be created here";
    }
    EXPECT_EQ(IsChildWnd(leaf, middle), 1);
    EXPECT_EQ(IsChildWnd(leaf, root), 1);
    EXPECT_EQ(IsChildWnd(leaf, Low16(root)), 1);
    EXPECT_EQ(IsChildWnd(Low16(leaf), root), 1);
    EXPECT_EQ(IsChildWnd(root, leaf), 0);
    EXPECT_EQ(IsChildWnd(leaf, leaf), 0);  // a window is not its own parent
    DestroyWindow(root);
}
