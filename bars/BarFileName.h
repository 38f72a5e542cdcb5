#pragma once
// What the name of a bar file tells: the files the bar manager writes are named
// "<symbol>_<bar-type name>.bmd", dated copies "<symbol>_<bar-type name>_YYYYMMDD.bmd". A symbol may
// hold '_' itself (BRK_B), so the bar-type name is the last part before any all-digit parts. Text
// bar files are also named "<symbol>_<short type word>" ("ES_Day.csv", "ES_I5.csv").
#include "Core/Txt.h"

struct BarFileNameParts {
    CTxt symbol;       // empty when the name is a bar-type name alone
    CTxt typeWord;     // the bar-type name as written in the file name
    int type = 99;     // BarType
    int interval = 0;  // the digits of the bar-type name (0 for daily, weekly, monthly)
};

// name: the file's name without folder and extension. 1 when it follows the pattern
// [<symbol>_]<bar-type name>[_<digits>]... with a bar-type name exactly as GetBarTypeName mode 1
// writes it (any case), or <symbol>_<short type word>[_<digits>]... with a symbol without '_' and
// a word of IsBarTypeWord; 0 otherwise (parts left empty).
int ParseBarFileName(const char* name, BarFileNameParts& parts);

// The name that stands for symbol in folder and file names: the symbol itself when it can be one,
// else its mask (MaskPathComponent: "EUR/USD" -> "EUR_USD", "CON" -> "_CON"). The symbol itself stays
// as the data gives it; only paths use the name. 0, or -1 for an empty symbol (the reason in why).
int GetBarSymbolName(const char* symbol, CTxt& name, CTxt& why);
