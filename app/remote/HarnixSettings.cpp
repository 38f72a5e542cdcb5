/*
 * Forwards each typed key to the INI read that fits it, all in one section, with the empty string
 * as the default for texts.
 */
#include "app/remote/HarnixSettings.h"
#include "Core/Ini.h"
#include "Core/Txt.h"

int HarnixInt(const CHarnixIntKey& key) { return IniGetInt(kHarnixSection, key.name, key.def); }

int HarnixSwitch(const CHarnixSwitchKey& key) { return IniGetBool(kHarnixSection, key.name, key.def); }

int HarnixText(const char* key, CTxt& out) { return IniReadTxt(kHarnixSection, key, "", out); }
