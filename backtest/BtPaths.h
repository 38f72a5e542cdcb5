#pragma once
// Names and folders of the run files: the VNTRMgr folder tree, symbol and strategy folder names,
// the bar-type text and the time stamp of a run. Every name is built by joining texts; no name
// goes through a printf format.
#include <string>

class CTxt;
class CKLXDateTime;

// "<drive>:/VNTRMgr", or the folder set for tests in its place.
std::string BtVntrRoot(char drive);
// "C:/VNTRMgr/DLLDone.txt" (under the test folder when one is set).
std::string BtDoneFilePath();
// Tests keep the whole tree in a folder of their own; null returns to "<drive>:/VNTRMgr".
void BtSetVntrRootForTests(const char* folder);

// "C:/Database", the root of the data folders the bar and price exports write (ZV, Thornel), or
// the folder set for tests in its place (null: back to "C:/Database").
std::string BtDatabaseRoot();
void BtSetDatabaseRootForTests(const char* folder);

// The drive of the run folders: the first character of the machine-wide value DRIVE, created with
// the drive of the host program's path (C when it has none).
char BtRunDrive();

// The symbol as a folder and file name, masked as every name from data is (MaskPathComponent of
// Core/SafePath.h: the bar files of the symbol carry the same name). 0, or -1 for a null or empty
// symbol with a reason in out.
int BtCleanSymbol(const char* symbol, CTxt& out);
// The strategy as a folder name, masked as every name from data is (empty for none).
void BtStrategyFolder(const char* strategy, CTxt& out);
// "%04dTicks", "%03dMin", "Daily", "Weekly", "Monthly", "KASE%03dMin", else "Type%d+%d".
void BtBarTypeText(int barType, int interval, CTxt& out);
// "YYYYMMDD_HHMMSS" of a date-time.
void BtTimeStamp(const CKLXDateTime& dt, CTxt& out);
// "<root>/<strategy>/<symbol>".
std::string BtBaseFolder(char drive, const char* strategyFolder, const char* symbolFolder);
// The name part of a path: what follows its last '/' or '\'.
std::string BtNamePart(const std::string& path);
