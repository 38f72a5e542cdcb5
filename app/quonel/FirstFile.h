#pragma once
// The file the desktop program shows first: the file named on the command line; else [Vostrel]
// CurrFile when it names an existing file; else "Stock.qonl" in the program folder. A chosen file
// that does not exist leaves the document empty, and the user is told its path.
#include "Core/Txt.h"

struct QuonelFirstFile {
    CTxt path;                 // the file to open; empty: start with an empty document
    bool fromCommandLine = false;
    CTxt missingMessage;       // "Cannot find file %s" when the fallback does not exist
};

using QuonelFileExistsFn = bool (*)(const char* path);

// exeDir: the program folder with or without a trailing separator. exists null: FileSize >= 0.
QuonelFirstFile ChooseFirstFile(const char* commandLineFile, const char* currFile, const char* exeDir,
                                QuonelFileExistsFn exists = nullptr);
