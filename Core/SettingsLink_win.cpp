/*
 * Shows a modal error box with an OK button, kept topmost for LINK_BOX_ERROR_TOPMOST.
 */
#include "Core/SettingsLink.h"
#include "Core/WinPrelude.h"

int LinkDefaultMsgBox(const char* text, const char* title, int kind) {
    UINT style = MB_OK | MB_ICONERROR | (kind == LINK_BOX_ERROR_TOPMOST ? MB_TOPMOST : 0);
    return MessageBoxA(nullptr, text, title ? title : "", style);
}
