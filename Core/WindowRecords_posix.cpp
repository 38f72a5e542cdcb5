#include "Core/WindowRecords.h"

// No desktop natively: no windows.
void CollectWindowRecords(std::vector<CWindowRecord>& out, bool) { out.clear(); }
