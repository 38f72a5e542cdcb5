/*
 * Maps the program's base name to a run mode and answers questions about that mode; a null or
 * unknown name gives the normal mode.
 */
#include "app/quonel/RunMode.h"
#include "Core/StrUtil.h"

QuonelRunMode ChooseRunMode(const char* baseName) {
    if (!baseName) return QuonelRunMode::Normal;
    if (StrCmpNoCase(baseName, "VNTRPos", 1) == 0) return QuonelRunMode::WalkForward;
    if (StrCmpNoCase(baseName, "Dravik", 1) == 0) return QuonelRunMode::Compact;
    if (StrCmpNoCase(baseName, "VostrelAutoSave", 1) == 0) return QuonelRunMode::AutoSave;
    return QuonelRunMode::Normal;
}

bool RunModeRegistersFileTypes(QuonelRunMode mode) {
    return mode == QuonelRunMode::Normal || mode == QuonelRunMode::AutoSave;
}

// Gives back the spelling ChooseRunMode recognises, so the three special names convert both ways;
// "Normal" is merely the fallback's label.
const char* RunModeName(QuonelRunMode mode) {
    switch (mode) {
        case QuonelRunMode::WalkForward: return "VNTRPos";
        case QuonelRunMode::Compact: return "Dravik";
        case QuonelRunMode::AutoSave: return "VostrelAutoSave";
        default: return "Normal";
    }
}
