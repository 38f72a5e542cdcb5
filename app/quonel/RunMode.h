#pragma once
// The run mode of the desktop program, chosen by the base name of its program file (no folder, no
// extension), compared whole and ignoring case: "VNTRPos" the walk-forward position mode, "Dravik"
// the compact always-on-top position window, "VostrelAutoSave" the report auto-save watch without
// a window; any other name the normal mode.
enum class QuonelRunMode { Normal, WalkForward, Compact, AutoSave };

QuonelRunMode ChooseRunMode(const char* baseName);
// The walk-forward and the compact window leave the file types of the system alone.
bool RunModeRegistersFileTypes(QuonelRunMode mode);
const char* RunModeName(QuonelRunMode mode);
