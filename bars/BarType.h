#pragma once
// BarType: the bar-type number of every bar user (bar manager, bar calculation manager, backtest
// library, position charts), its names and its parser.
class CTxt;

enum BarType : int {
    kBarTick = 0,
    kBarMinute = 1,  // intraday bars of a number of minutes
    kBarDaily = 2,
    kBarWeekly = 3,
    kBarMonthly = 4,
    kBarPointFigure = 5,
    kBarKase = 9,
    kBarLineBreak = 10,
    kBarMomentum = 11,
    kBarRange = 12,
    kBarUnset = 99,
};

// The bar type a word names: 99 for null or empty; a word starting with "Mom" (any case) is 11;
// otherwise the upper-cased first letter decides: T 0, I 1, D 2, W 3, M 4, P 5, K 9, L 10, O 11,
// R 12, anything else 99.
int ParseBarType(const char* word);

// The name of a bar type: mode 1 "Tick%04d", "Intra%04d", "Daily", "Weekly", "Monthly", "PF%04d",
// "KASE%04d", "LinBrk%04d", "Mom%04d", "Range%04d" (the interval zero-filled); mode 2 names tick and
// minute bars "%d Ticks" and "%d Minutes" instead. Returns the length; for a type without a name
// out is "Invalid BarType %d (Int %d)" and -1 is returned.
int GetBarTypeName(int type, int interval, CTxt& out, int mode);

// 1 when the type's name shows the interval (every type but daily, weekly and monthly).
int BarTypeHasInterval(int type);

// 1 when word is a bar-type name as GetBarTypeName mode 1 writes it, ignoring case ("Daily",
// "intra0005", "PF0010"): the name's letters, then nothing (daily, weekly, monthly) or one or more
// digits. The type goes to *type and the digits' value to *interval (0 without digits).
int IsBarTypeName(const char* word, int* type, int* interval);

// 1 when word names a bar type in short, as the names of text bar files do ("Day", "D", "I5",
// "Int15", "Week", "Mom3"): the type is the one ParseBarType gives, its leading letters begin that
// type's name (any case; for daily bars also "Day"), and only the interval's digits follow (none
// for daily, weekly and monthly bars). Words that only share a first letter with a name ("Test",
// "Wk", "USD") are not bar types. The type goes to *type and the digits' value to *interval (0
// without digits).
int IsBarTypeWord(const char* word, int* type, int* interval);
