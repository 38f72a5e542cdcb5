#pragma once
// The system's open-file dialog for the desktop program.
#include "Core/Txt.h"
#include "Core/WinPrelude.h"

// filter: pairs "name|patterns" ending with "||"; initialName may be empty. The file and its folder
// must exist. true with the chosen path; false when cancelled.
bool QuonelAskOpenFile(HWND owner, const char* filter, const char* initialName, CTxt& path);
