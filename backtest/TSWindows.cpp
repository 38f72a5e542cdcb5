/*
 * Sends window queries through one table pointer, so callers need not know whether fakes are in
 * use.
 */
#include "backtest/TSWindows.h"

namespace {
const TSWindowOps kSystemOps = {TSFindMainWindow, TSTestMainWindow, TSFindAbortButton};
const TSWindowOps* g_ops = &kSystemOps;
}  // namespace

// Only the address is kept, so the table must outlive its use.
void TSSetWindowOpsForTests(const TSWindowOps* ops) { g_ops = ops ? ops : &kSystemOps; }
const TSWindowOps& TSWindowsInUse() { return *g_ops; }
