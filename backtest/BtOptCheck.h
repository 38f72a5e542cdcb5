#pragma once
// IsOpt: whether the bar that the TradeStation recorder is about to record belongs to an
// optimisation that is still running, judged by the "Abort" button that the TradeStation main
// window shows while one runs. Off unless the machine-wide value OptCheck is above 0.
//  0 the check is off, or the button was there at the last check
//  1 the button has gone since the check before; bars dated on or after that date are accepted
// -3 first call with the check on; -4 no TradeStation main window; -5 after an abort a bar dated
//    before the abort date came (the check starts over); -6 no button now and none before
// Windows are looked at most once a second.
class CBTDLLMgr;

int IsOpt(CBTDLLMgr* state, int barDate);
