#pragma once
// Window, dialog and control styles that in-memory dialog templates are written with, for code
// that lays out dialogs without the Windows headers. The values are those of the Windows headers
// (the window layer checks them against windows.h at compile time).
#include <cstdint>

// Window styles.
constexpr uint32_t KLX_WS_POPUP = 0x80000000;
constexpr uint32_t KLX_WS_CHILD = 0x40000000;
constexpr uint32_t KLX_WS_VISIBLE = 0x10000000;
constexpr uint32_t KLX_WS_DISABLED = 0x08000000;
constexpr uint32_t KLX_WS_CAPTION = 0x00C00000;
constexpr uint32_t KLX_WS_BORDER = 0x00800000;
constexpr uint32_t KLX_WS_VSCROLL = 0x00200000;
constexpr uint32_t KLX_WS_SYSMENU = 0x00080000;
constexpr uint32_t KLX_WS_GROUP = 0x00020000;
constexpr uint32_t KLX_WS_TABSTOP = 0x00010000;

// Extended window styles.
constexpr uint32_t KLX_WS_EX_TOPMOST = 0x00000008;
constexpr uint32_t KLX_WS_EX_CONTROLPARENT = 0x00010000;
constexpr uint32_t KLX_WS_EX_APPWINDOW = 0x00040000;

// Dialog styles.
constexpr uint32_t KLX_DS_SETFONT = 0x40;
constexpr uint32_t KLX_DS_CENTER = 0x800;

// Control styles.
constexpr uint32_t KLX_SS_CENTER = 0x1;
constexpr uint32_t KLX_ES_UPPERCASE = 0x8;
constexpr uint32_t KLX_ES_LOWERCASE = 0x10;
constexpr uint32_t KLX_ES_PASSWORD = 0x20;
constexpr uint32_t KLX_ES_AUTOHSCROLL = 0x80;
constexpr uint32_t KLX_ES_NUMBER = 0x2000;
constexpr uint32_t KLX_CBS_DROPDOWN = 0x2;

