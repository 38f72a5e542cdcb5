#pragma once
// CBGM: the pool of the bar calculation managers of one run, with the engine's trace switches and
// the display decimals. CBGMSettings is the part a manager reads; a manager without a pool reads
// its own defaults (no traces, 2 decimals).
#include <cstdint>

#include "Core/PtrArray.h"

class CBCM;

class CBGMSettings {
public:
    int32_t m_verbose = 0;           // 3 or more: the bar release line; above 2: working-set traces
    int32_t m_mode = 0;              // 1: releases are logged; 2: the bar feed writes record files
    int32_t m_setupRanking = 0;      // 1: setups of equal rank are ordered by time
    int32_t m_decimals = 2;          // decimals of prices in dump and trace texts
    int32_t m_newSourceTrace = 0;    // 1: each new source value of a track is logged
    int32_t m_valueTrace = 0;        // 1: each computed track writes a value line
    int32_t m_tickTrace = 0;         // 1: each tick is logged by the session
    int32_t m_setupOrder = 0;        // above 0: setups step oldest first
    int32_t m_exitNoticeDelay = 0;   // above 0: bars after a setup's exit until its notice
    int32_t m_closedSetupState = 0;  // nonzero: closed setups take state 30 instead of 20
    int32_t m_lastTraceMarker = 0;   // marker of the latest Trace
};

class CBGM : public CBGMSettings {
public:
    CBGM() = default;
    ~CBGM();
    CBGM(const CBGM&) = delete;
    CBGM& operator=(const CBGM&) = delete;

    // Takes ownership of mgr and makes this its pool; returns its index.
    int Add(CBCM* mgr);
    // Deletes the managers whose symbol equals name ignoring case, or all of them for a null name;
    // returns how many were deleted. Logs "BGM: Released %d BCM" in mode 1.
    int Release(const char* name);
    // Logs "BGM=%05d Used=%.3fMB" with the working set when the verbose level is above 2; stores
    // the marker.
    void Trace(int marker);
    CBCM* GetBCM(int index) const { return m_managers.GetAt(index); }
    int GetSize() const { return m_managers.GetSize(); }

private:
    CTypedPtrArray<SPtrArray, CBCM*> m_managers;
};
