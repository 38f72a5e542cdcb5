/*
 * Decides which file to open at start without opening it: the result holds a path, or a message
 * and an empty path. The command line wins unchecked, then the remembered file, then the default
 * beside the program; the last two must pass the existence check.
 */
#include "app/quonel/FirstFile.h"
#include "Core/FileUtil.h"

namespace {
bool DefaultExists(const char* path) { return path && *path && FileSize(path) >= 0; }
}  // namespace

QuonelFirstFile ChooseFirstFile(const char* commandLineFile, const char* currFile, const char* exeDir,
                                QuonelFileExistsFn exists) {
    if (!exists) exists = DefaultExists;
    QuonelFirstFile choice;
    if (commandLineFile && *commandLineFile) {
        // The shell's open answers for a command-line file itself, with the open's own message.
        choice.path = commandLineFile;
        choice.fromCommandLine = true;
        return choice;
    }
    CTxt candidate;
    if (currFile && *currFile && exists(currFile)) {
        candidate = currFile;
    } else {
        candidate = exeDir ? exeDir : "";
        int n = candidate.GetLength();
        // Adds a separator only where one is needed: "C:\Q" gives "C:\Q/Stock.qonl", and an empty
        // folder gives the relative name "Stock.qonl".
        if (n > 0 && candidate[n - 1] != '/' && candidate[n - 1] != '\\') candidate += "/";
        candidate += "Stock.qonl";
    }
    if (!exists(candidate)) {
        choice.missingMessage.Format("Cannot find file %s", static_cast<const char*>(candidate));
        return choice;
    }
    choice.path = candidate;
    return choice;
}
