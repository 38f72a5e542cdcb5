// The portable style constants of dialog layouts are the Windows values.
#include "Core/Graph/DlgStyles.h"
#include "Core/WinPrelude.h"

// Checked at compile time: a constant that differs from its Windows value stops the build instead
// of giving a window the wrong style.
static_assert(KLX_WS_POPUP == WS_POPUP && KLX_WS_CHILD == WS_CHILD && KLX_WS_VISIBLE == WS_VISIBLE);
static_assert(KLX_WS_DISABLED == WS_DISABLED && KLX_WS_CAPTION == WS_CAPTION && KLX_WS_BORDER == WS_BORDER);
static_assert(KLX_WS_VSCROLL == WS_VSCROLL && KLX_WS_SYSMENU == WS_SYSMENU && KLX_WS_GROUP == WS_GROUP);
static_assert(KLX_WS_TABSTOP == WS_TABSTOP);
static_assert(KLX_WS_EX_TOPMOST == WS_EX_TOPMOST && KLX_WS_EX_CONTROLPARENT == WS_EX_CONTROLPARENT &&
              KLX_WS_EX_APPWINDOW == WS_EX_APPWINDOW);
static_assert(KLX_DS_SETFONT == DS_SETFONT && KLX_DS_CENTER == DS_CENTER);
// Control classes reuse the same low style bits for their own meanings, so each of these constants
// is valid only with its own class: SS_ static, CBS_ combo box, ES_ edit.
static_assert(KLX_SS_CENTER == SS_CENTER && KLX_CBS_DROPDOWN == CBS_DROPDOWN);
static_assert(KLX_ES_UPPERCASE == ES_UPPERCASE && KLX_ES_LOWERCASE == ES_LOWERCASE &&
              KLX_ES_PASSWORD == ES_PASSWORD && KLX_ES_AUTOHSCROLL == ES_AUTOHSCROLL && KLX_ES_NUMBER == ES_NUMBER);
