/*
 * Registers a program as the handler of a file extension by writing a fixed series of registry
 * keys. After checking the program file and any existing registration, it writes the machine-wide
 * classes first, then the user's Explorer entries, and finally announces the change. Each step
 * yields 0 or a failure code, and the first failure ends the function; keys written before it stay
 * in place.
 */
#include "app/quonel/FileAssoc.h"
#include "Core/StrUtil.h"

namespace {
using Root = CFileAssocRegistry::Root;
constexpr Root kMachine = CFileAssocRegistry::kMachine;
constexpr Root kUser = CFileAssocRegistry::kUser;

// One step: create the key, then write its values; the first failure gives the step's codes.
struct Writer {
    CFileAssocRegistry& reg;
    int Key(Root root, const CTxt& path, int keyFailure) { return reg.CreateKey(root, path) ? 0 : keyFailure; }
    // Callers pass a null name for the key's default value.
    int Value(Root root, const CTxt& path, const char* name, const char* value, int failure) {
        return reg.SetText(root, path, name, value) ? 0 : failure;
    }
};
}  // namespace

int RegisterFileAssoc(const char* extension, const char* programPath, const char* description, CTxt* error,
                      const char* appWord, int refresh, CFileAssocRegistry* registry) {
    CFileAssocRegistry& reg = registry ? *registry : SystemFileAssocRegistry();
    Writer w{reg};
    const char* ext = extension ? extension : "";
    // The keys below add their own dot, so ".qonl" and "qonl" both lead to the key ".qonl" and the
    // type "qonl.Document".
    if (*ext == '.') ++ext;
    CTxt program = programPath ? programPath : "";
    if (!reg.FileExists(program)) {
        if (error) error->Format("Cannot find EXE %s", static_cast<const char*>(program));
        return FileAssoc::kNoProgram;
    }
    CTxt exe, quoted, type, command, key;
    program.GetFileTxt(5, exe);
    quoted = program;
    quoted.Replace('/', '\\');
    // Format writes into the string it would be reading from, so the argument is a temporary copy.
    // The quotes keep a path with spaces together as one argument.
    quoted.Format("\"%s\"", static_cast<const char*>(CTxt(quoted)));
    type.Format("%s.Document", ext);
    // The doubled percent sign leaves a literal "%1", which the shell replaces with the file's
    // path. For C:/Apps/q.exe the command becomes "C:\Apps\q.exe" "%1".
    command.Format("%s \"%%1\"", static_cast<const char*>(quoted));
    const char* desc = description ? description : "";
    int r;

    // An existing registration with the same description is kept as it is: nothing is written.
    CTxt typeKey, stored;
    typeKey.Format("Software\\Classes\\%s", static_cast<const char*>(type));
    // Only the description is compared, not the stored command. A caller whose program has moved
    // must pass a nonzero refresh to have the keys written again.
    if (refresh == 0 && reg.ReadDefault(kMachine, typeKey, stored) && StrCmpNoCase(stored, desc, 1) == 0)
        return FileAssoc::kUnchanged;

    key.Format("Software\\Classes\\.%s", ext);
    // The extension's default value names the type, and the shell finds the icon and the commands
    // under that type's key.
    if ((r = w.Key(kMachine, key, FileAssoc::kMachineKey)) || (r = w.Value(kMachine, key, nullptr, type, FileAssoc::kUserValue)))
        return r;

    key = typeKey;
    if ((r = w.Key(kMachine, key, FileAssoc::kMachineKey))) return r;
    // Explorer looks only for the presence of AlwaysShowExt, so its empty text is enough to keep
    // the extension visible.
    if ((r = w.Value(kMachine, key, nullptr, desc, FileAssoc::kUserValue)) ||
        (r = w.Value(kMachine, key, "AlwaysShowExt", "", FileAssoc::kUserValue)))
        return r;

    CTxt icon;
    // The 0 selects the first icon in the program file.
    icon.Format("%s,0", static_cast<const char*>(quoted));
    key.Format("Software\\Classes\\%s\\DefaultIcon", static_cast<const char*>(type));
    if ((r = w.Key(kMachine, key, FileAssoc::kIconKey)) || (r = w.Value(kMachine, key, nullptr, icon, FileAssoc::kIconValue)))
        return r;

    key.Format("Software\\Classes\\Applications\\%s\\shell\\open\\Command", static_cast<const char*>(exe));
    if ((r = w.Key(kMachine, key, FileAssoc::kMachineKey)) ||
        (r = w.Value(kMachine, key, nullptr, command, FileAssoc::kCommandValue)))
        return r;

    key.Format("Software\\Classes\\%s\\shell\\open\\command", static_cast<const char*>(type));
    if ((r = w.Key(kMachine, key, FileAssoc::kOpenCommandKey))) return r;
    // A failed write of the type's own open command is reported: the type would open nothing.
    if ((r = w.Value(kMachine, key, nullptr, command, FileAssoc::kCommandValue))) return r;

    // The menu text is optional. It becomes the caption of the open verb and also the name of a
    // second verb with the same command.
    if (appWord && *appWord) {
        CTxt menu;
        menu.Format("&Open with %s", appWord);
        key.Format("Software\\Classes\\%s\\shell\\open", static_cast<const char*>(type));
        if ((r = w.Key(kMachine, key, FileAssoc::kMachineKey)) ||
            (r = w.Value(kMachine, key, nullptr, menu, FileAssoc::kCommandValue)))
            return r;
        key.Format("Software\\Classes\\%s\\shell\\%s", static_cast<const char*>(type), static_cast<const char*>(menu));
        if ((r = w.Key(kMachine, key, FileAssoc::kMachineKey)) ||
            (r = w.Value(kMachine, key, nullptr, menu, FileAssoc::kCommandValue)))
            return r;
        // Extends the key of the verb just created, so this step has to follow it directly.
        key += "\\command";
        if ((r = w.Key(kMachine, key, FileAssoc::kMachineKey)) ||
            (r = w.Value(kMachine, key, nullptr, command, FileAssoc::kCommandValue)))
            return r;
    }

    key = "Software\\Microsoft\\Windows\\ShellNoRoam\\MUICache";
    if ((r = w.Key(kUser, key, FileAssoc::kNoProgram)) || (r = w.Value(kUser, key, command, quoted, FileAssoc::kUserValue)))
        return r;
    key.Format("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.%s\\OpenWithList", ext);
    // The value "a" holds the program name, and MRUList lists such letters in order of use, so the
    // one entry needs both values.
    if ((r = w.Key(kUser, key, FileAssoc::kNoProgram)) || (r = w.Value(kUser, key, "a", exe, FileAssoc::kUserValue)) ||
        (r = w.Value(kUser, key, "MRUList", "a", FileAssoc::kUserValue)))
        return r;
    key.Format("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.%s\\OpenWithProgids", ext);
    if ((r = w.Key(kUser, key, FileAssoc::kNoProgram))) return r;

    // Comes last so that the shell rereads a complete registration; a failure above returns
    // without it.
    reg.NotifyAssociationsChanged();
    return FileAssoc::kRegistered;
}
