#pragma once
// Lookups of the system's own settings. Natively, where Linux has no such setting, each answers
// as it answers on Windows when the lookup fails, or from the environment where Linux keeps the
// equivalent.
class CTxt;

// Special folder ids of the shell (CSIDL values) that the system asks for.
constexpr int KLX_FOLDER_DESKTOP = 0x00;
constexpr int KLX_FOLDER_PERSONAL = 0x05;  // the documents folder
constexpr int KLX_FOLDER_DESKTOPDIRECTORY = 0x10;
constexpr int KLX_FOLDER_APPDATA = 0x1A;
constexpr int KLX_FOLDER_LOCAL_APPDATA = 0x1C;
constexpr int KLX_FOLDER_COMMON_APPDATA = 0x23;
constexpr int KLX_FOLDER_WINDOWS = 0x24;
constexpr int KLX_FOLDER_PROGRAM_FILES = 0x26;
constexpr int KLX_FOLDER_PROFILE = 0x28;
constexpr int KLX_FOLDER_PROGRAM_FILESX86 = 0x2A;
constexpr int KLX_FOLDER_PROGRAM_FILES_COMMON = 0x2B;

// The current path of a special folder into out: 0. Failures leave a message in out:
// -1 "GetSystemPath: Could not find Interface (SHFolder.dll missing)",
// -3 "GetSystemPath: Could not find path type %p" (the folder id).
// Natively the folders come from the environment: the Windows variable of the folder when it is
// set (USERPROFILE, APPDATA, LOCALAPPDATA, ProgramData, ProgramFiles, ProgramFiles(x86),
// CommonProgramFiles, windir), else the home folder's equivalent ($HOME, $XDG_CONFIG_HOME or
// ~/.config, $XDG_DATA_HOME or ~/.local/share, ~/Documents, ~/Desktop); a folder without either
// (the program files, say) fails with -3.
int GetSystemPath(int folderId, CTxt& out);

// The offset of US Eastern time from UTC in seconds, as the local machine's daylight-saving state
// gives it: -18000 while the machine keeps standard time, -14400 while it keeps daylight-saving
// time; -18000 when the time-zone data cannot be read. The machine's zone is that of
// Core/TimeZone.h (tests fix it there), at the time of Core/Clock.h.
int GetEasternUtcOffset();
