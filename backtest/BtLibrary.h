#pragma once
// The process-wide objects of the backtest library: built when the library loads, destroyed when it
// unloads (the manager's destructor writes DLLDone.txt; the log is closed last).
class CBTDLLMgr;

void BtLibraryLoad();
// processEnding: the process ends (not FreeLibrary). The other threads were stopped wherever they
// were and a lock one of them held is never released: no lock is waited for and nothing another
// thread may have been using is freed; files and the log are flushed where their lock is free.
void BtLibraryUnload(bool processEnding = false);
// The one recorder manager (built on first use when the load did not run).
CBTDLLMgr& BtMgr();

// The process-wide run of the TradeStation recorder (BtRecorderTS.cpp).
void BtTSRunCreate();
void BtTSRunDestroy(bool processEnding = false);  // flushes and closes its files
