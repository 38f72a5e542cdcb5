#pragma once
// The import of a daily-quote answer (ImportYahooCSV, ImportGoogleCSV) for the download, which
// also wants the note on the rows the answer gave no bar for, apart from the import's message.
class CBarMgr;
class CTxt;

// As the two imports (dayMonthNameYear: the second service's dates); skippedNote receives
// "%d lines skipped (first line %d: why)", or "" when every row read.
int ImportQuoteFile(CBarMgr& mgr, const char* path, CTxt& msg, int save, int deleteFile, bool dayMonthNameYear,
                    CTxt& skippedNote);
