#pragma once
// A window's tooltip that follows the mouse: shows text for the owner window at (x, y), as the
// mouse move with these keys would show it.
#include "Core/WinPrelude.h"

void ShowTrackingTip(HWND tooltip, HWND owner, const char* text, WPARAM keys, int x, int y);
