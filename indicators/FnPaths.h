#pragma once
// The folders of the indicator library and the one way a symbol or a caller's file name becomes a
// name inside one of them.
//
// Fixed folders lie under the database root "C:/Database" (LoadCol, TOLV, CTA/Data, CLBC/Data and
// the log root ZUNDA); the bar savers write into "<host program folder>/../CSV". Tests move the
// database root into a folder of their own.
#include <string>

// "C:/Database", or the folder set for tests.
std::string FnDatabaseRoot();
// Tests keep every fixed folder below a folder of their own; null returns to "C:/Database".
void FnSetDatabaseRootForTests(const char* folder);

// "<host program folder>/../CSV": the host program's folder as the library sees it (lower-cased,
// a last Debug or Release folder removed), kept from the library's load.
std::string FnSaverFolder();
// Takes the host program's folder again (at the library's load).
void FnKeepHostFolder();

// A symbol as a file name inside one of the folders (MaskPathComponent: separators, colons and
// the characters Windows refuses become '_', device names get a '_' in front). The text written
// into files stays as the caller gave it. An empty symbol stays empty.
std::string FnFileName(const std::string& symbol);
