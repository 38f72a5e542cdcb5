#pragma once
// The detailed configuration of the desktop program: the configuration dialog on "Quonel.xml" in
// the program folder, with the program folder as the folder of its help texts and pictures.

// Runs the dialog (select: the parameter to show when the INI file names none, may be null). The
// number of settings changed, or -1 when the definition cannot be loaded: its message is then
// shown in a box titled "Trading Vostrel" with the error icon. Callers reload their settings from
// the INI file when the result is above 0.
int RunDetailedConfig(const char* select = nullptr);
