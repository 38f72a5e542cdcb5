/*
 * Overwrites each setting from the BarMgr section, taking the fallback from a freshly built
 * struct, so the defaults stay in the struct's member initialisers.
 */
#include "bars/BarSettings.h"

#include "Core/Ini.h"

void ReadBarMgrSettings(BarMgrSettings& s) {
    const BarMgrSettings d;
    s.pivotLeft = IniGetInt("BarMgr", "PivotLeft", d.pivotLeft);
    s.pivotRight = IniGetInt("BarMgr", "PivotRight", d.pivotRight);
    s.showBars = IniGetInt("BarMgr", "ShowBars", d.showBars);
    s.smoothLen = IniGetInt("BarMgr", "SmoothLen", d.smoothLen);
    s.maxTLAge = IniGetInt("BarMgr", "MaxTLAge", d.maxTLAge);
    s.maxPivAge1 = IniGetInt("BarMgr", "MaxPivAge1", d.maxPivAge1);
    s.maxPivAge2 = IniGetInt("BarMgr", "MaxPivAge2", d.maxPivAge2);
}
