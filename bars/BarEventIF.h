#pragma once
// CBarEventIF: what the supplier of a strategy session hears from the bar calculation engine.
// The slot order is fixed: bar done, setup bar, a slot the engine never calls, setup exit reached,
// bar feed done.
class CBCMBar;
class CSetup;

class CBarEventIF {
public:
    // A bar was completed from ticks (isNew 1), or the session's bar feed added (1) or updated (0)
    // one. From the tick path a negative result stops the tick with that code, the reason standing
    // in the manager's message.
    virtual int OnBarDone(int dataNo, CBCMBar* bar, int isNew) = 0;
    // After an open setup's per-bar step, with its values.
    virtual void OnSetupBar(CSetup* setup, float* values) = 0;
    virtual void OnUnused() = 0;  // never called by the engine
    // A closed setup reached the configured number of bars after its exit.
    virtual void OnSetupExitReached(CSetup* setup) = 0;
    // The end of the session's bar feed: its result is the feed's result.
    virtual int OnBarFeedDone(int argument) = 0;

protected:
    ~CBarEventIF() = default;  // never deleted through this interface
};
