#pragma once
// CBTSession: the base of a strategy that trades on bar calculation managers. Managers own and
// delete their sessions through this base, so its destructor is virtual.
#include <cstdint>

class CBTSession {
public:
    CBTSession() = default;
    virtual ~CBTSession();
    CBTSession(const CBTSession&) = delete;
    CBTSession& operator=(const CBTSession&) = delete;

    // 1: the session is fed ticks and its managers build the bars; the managers then do not own it.
    int32_t m_tickMode = 0;

    // Clears the state of the finished run (BTSessionRun.cpp); the run context calls it with 0.
    void ReleaseRun(int full);
    int32_t m_stratBarNo1 = 0;  // a bar number of the strategy, shown by the run context's reset
};
