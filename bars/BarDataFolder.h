#pragma once
// The root of the bar data folder on this platform (BarDataFolder_win.cpp, BarDataFolder_posix.cpp):
// "%c:" with the drive letter of the walk-forward manager's machine-wide value DRIVE on Windows,
// an empty text where there are no drives (so the folder lies at the root of the file system).
class CTxt;
int BarDataDriveRoot(CTxt& out);
