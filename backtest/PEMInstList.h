#pragma once
// The per-chart instances of the platform-bound exit-manager exports: for each instance id
// "<symbol>/<bar type>/<interval>" a bar list, an exit manager bound to it and the list of the
// stop and target frames stored bar by bar (read back by indicators). The three arrays run in
// parallel, one index per instance.
#include <cstdint>

#include "Core/KLXDateTime.h"
#include "Core/PtrArray.h"

class CBarMgr;
class CPosExitMgr;
class CPEMPos;

// The stop and target frame of one bar.
class CJointMgrBar {
public:
    int32_t m_barNo = -1;
    float m_stop = 0;
    float m_target = 0;
    float m_entryPrice = 0;
    CKLXDateTime m_dt;
};

class CJointMgrBL {
public:
    CJointMgrBL() = default;
    ~CJointMgrBL() { RemoveAll(); }
    CJointMgrBL(const CJointMgrBL&) = delete;
    CJointMgrBL& operator=(const CJointMgrBL&) = delete;

    // Stores the position's frame of its current bar; a second frame of the same bar replaces the
    // first (a bar processed twice keeps its last answer).
    CJointMgrBar* AddFrame(const CPEMPos* pos);
    // The frame of the bar: the one after the cursor when it matches (consecutive bars), else
    // searched from the start; the cursor moves to it. Null when none.
    CJointMgrBar* FindFrame(int barNo);
    int FindIndex(int barNo) const;  // -1 when none
    int GetSize() const { return m_frames.GetSize(); }
    void RemoveAll();  // a new run of the instance starts without the previous run's frames

private:
    int m_cursor = -1;
    CTypedPtrArray<SPtrArray, CJointMgrBar*> m_frames;
};

class CPEMInstList {
public:
    CPEMInstList() = default;
    ~CPEMInstList() { ReleaseAll(); }
    CPEMInstList(const CPEMInstList&) = delete;
    CPEMInstList& operator=(const CPEMInstList&) = delete;

    // The index of the instance whose bar list has the id (ignoring case), created when missing.
    int FindOrAdd(const char* id);
    CBarMgr* GetBarMgr(int i) const { return m_bars.GetAt(i); }
    CPosExitMgr* GetExitMgr(int i) const { return m_mgrs.GetAt(i); }
    CJointMgrBL* GetJointList(int i) const { return m_frames.GetAt(i); }
    int GetSize() const { return m_bars.GetSize(); }
    void ReleaseAll();

private:
    CTypedPtrArray<SPtrArray, CBarMgr*> m_bars;
    CTypedPtrArray<SPtrArray, CPosExitMgr*> m_mgrs;
    CTypedPtrArray<SPtrArray, CJointMgrBL*> m_frames;
};
