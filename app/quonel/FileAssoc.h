#pragma once
// RegisterFileAssoc: makes the system open a file type with the desktop program - the extension's
// class, the type's description and icon, the open command, the "Open with" entries - and tells
// the shell that associations changed. Every registry access goes through a seam, so the plan of
// keys and values is tested against a fake registry and a refusal (no administrator rights) is
// answered with its code.
#include "Core/Txt.h"

// Results (fixed numbers).
namespace FileAssoc {
enum : int {
    kRegistered = 0,
    kUnchanged = 2,         // registered with the same description and no refresh asked: nothing written
    kNoProgram = -1,        // the program file does not exist, or a per-user key cannot be created
    kUserValue = -2,        // a value of the extension or type key, or of a per-user key, not written
    kMachineKey = -4,       // a machine key cannot be created (no administrator rights)
    kCommandValue = -5,     // a value of the application command or a verb key not written
    kIconKey = -6,
    kIconValue = -7,
    kOpenCommandKey = -8,
};
}  // namespace FileAssoc

class CFileAssocRegistry {
public:
    enum Root { kMachine, kUser };
    virtual ~CFileAssocRegistry() = default;
    // Creates or opens root\path; false when it cannot.
    virtual bool CreateKey(Root root, const char* path) = 0;
    // A text value (name null or empty: the default value) of a key created before; false when
    // it cannot be written.
    virtual bool SetText(Root root, const char* path, const char* name, const char* value) = 0;
    // The default value of a key; false when there is none.
    virtual bool ReadDefault(Root root, const char* path, CTxt& value) = 0;
    virtual bool FileExists(const char* path) = 0;
    virtual void NotifyAssociationsChanged() = 0;
};

// The system's registry and shell (natively: no machine registry, every key creation fails).
CFileAssocRegistry& SystemFileAssocRegistry();

// extension with or without '.'; appWord null or empty: no "Open with" verb; refresh 0 keeps an
// existing registration with the same description. The error text is set only for kNoProgram
// of a missing program file ("Cannot find EXE %s").
int RegisterFileAssoc(const char* extension, const char* programPath, const char* description, CTxt* error,
                      const char* appWord, int refresh, CFileAssocRegistry* registry = nullptr);
