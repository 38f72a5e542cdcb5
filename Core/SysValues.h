#pragma once
// Machine-wide values of the system's programs: texts under HKLM "Software\KLX\<program>" in the
// Windows builds (always the 32-bit view of the registry, also from 64-bit code). Natively, where
// there is no registry, each program's values live in a small file "<store>/<program>.txt" of a
// store folder (Core/SysValuesStore: KlxSetMachineValueStore).
//
// program: the name of the program whose values are meant; null means the running program's file
// name without folder and extension (Core/ProgramFolder.h).
class CTxt;

// Empties out, then reads valueName (with read access only, so that a program without
// administrator rights reads the values too): out = its text. When the value is missing out = def
// (empty for null) and, with create 1, a write attempt stores it, creating the program's key when
// it is missing (a refused write is logged); create 0 only opens the key. 0; -1 the program name is
// unknown or its key cannot be created (out = def with create 1) or opened; -2 the default cannot
// be written (out keeps it).
int GetGlobalAppValue(const char* valueName, CTxt& out, const char* def, const char* program = nullptr,
                      int create = 1);
// Writes text to valueName, creating the program's key when needed. 0; -1 no key; -2 not written.
int SetGlobalAppValue(const char* valueName, const char* text, const char* program = nullptr);
// Removes the program's key with all its values (tests, uninstalling). 0, or -1 when it could not
// be removed; a missing key counts as removed.
int DeleteGlobalAppKey(const char* program);

// Natively: the folder of the value files (null: the default, $XDG_CONFIG_HOME/klx or
// $HOME/.config/klx). Ignored in the Windows builds.
void KlxSetMachineValueStore(const char* folder);
