#pragma once
// The root of the bar data folder on this platform (BarDataFolder_win.cpp, BarDataFolder_posix.cpp):
// "%c:" with the drive letter of the walk-forward manager's machine-wide value DRIVE on Windows,
// the program folder where there are no drives.
class CTxt;
int BarDataDriveRoot(CTxt& out);
