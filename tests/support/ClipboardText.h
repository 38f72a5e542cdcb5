#pragma once
// Puts text on the Windows clipboard as a user's copy would (null: an empty clipboard).
#include <gtest/gtest.h>

#include <cstring>

#include "Core/WinPrelude.h"

inline void PutOnClipboard(const char* text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    if (text) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
        std::memcpy(GlobalLock(block), text, std::strlen(text) + 1);
        GlobalUnlock(block);
        SetClipboardData(CF_TEXT, block);
    }
    CloseClipboard();
}
