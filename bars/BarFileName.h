#pragma once
// What the name of a bar file tells: the files the bar manager writes are named
// "<symbol>_<bar-type name>.bmd", dated copies "<symbol>_<bar-type name>_YYYYMMDD.bmd". A symbol may
// hold '_' itself (BRK_B), so the bar-type name is the last part before any all-digit parts.
#include "Core/Txt.h"

struct BarFileNameParts {
    CTxt symbol;       // empty when the name is a bar-type name alone
    CTxt typeWord;     // the bar-type name as written in the file name
    int type = 99;     // BarType
    int interval = 0;  // the digits of the bar-type name (0 for daily, weekly, monthly)
};

// name: the file's name without folder and extension. 1 when it follows the pattern
// [<symbol>_]<bar-type name>[_<digits>]... with a bar-type name exactly as GetBarTypeName mode 1
// writes it (any case); 0 otherwise (parts left empty).
int ParseBarFileName(const char* name, BarFileNameParts& parts);

// 0 when symbol can be a folder and file name as it stands (CheckPathComponent: no "..", no
// separator, no drive or stream colon, no character or device name that Windows refuses, not
// empty); else -1 with the reason in why.
int CheckBarSymbol(const char* symbol, CTxt& why);
