#pragma once
// The one way windows.h is included: only from *_win.cpp files.
#ifndef _WIN32
#error "Core/WinPrelude.h is for the Windows builds only"
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0601
#endif
#include <windows.h>
