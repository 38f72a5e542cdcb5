#pragma once
// The process-wide objects of the backtest library: built when the library loads, destroyed when it
// unloads (the manager's destructor writes DLLDone.txt; the log is closed last).
class CBTDLLMgr;

void BtLibraryLoad();
void BtLibraryUnload();
// The one recorder manager (built on first use when the load did not run).
CBTDLLMgr& BtMgr();

// The process-wide run of the TradeStation recorder (BtRecorderTS.cpp).
void BtTSRunCreate();
void BtTSRunDestroy();  // flushes and closes its files
