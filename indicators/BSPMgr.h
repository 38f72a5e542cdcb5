#pragma once
// Buying and selling pressure: the process-wide manager of the studies' instances, one per id
// "prefix/name/key1/key2" (compared ignoring case), and the measure of one bar on an instance.
#include <mutex>
#include <string>

#include "Core/CalcPack.h"
#include "Core/PtrArray.h"
#include "Core/Txt.h"
#include "backtest/ELPlatform.h"

class CBSP {
public:
    explicit CBSP(const char* id) : id(id) {}
    ~CBSP() = default;
    CBSP(const CBSP&) = delete;
    CBSP& operator=(const CBSP&) = delete;

    // Releases the four stacks' storage, then sizes the volume stack with volLen and the result,
    // positive and negative stacks with avgLen.
    void Reset(int avgLen, int volLen);
    void Release();
    // One bar: up and down ticks give rel x balance (returned); style 1..4 feeds the averages.
    float Calc(float upTicks, float downTicks, int style);

    bool IsBound() const { return array || upTicks || downTicks; }
    // Gives the platform its references back (guarded: a dead object is logged, not followed).
    void DropBindings();

    CTxt id;
    int lastBar = -1;          // absolute bar number of the last bind; -1 before the first
    CalcPack volume;           // moving average of up plus down ticks over the volume length
    CalcPack result;           // exponential average of the per-bar result
    CalcPack positive;         // average of the positive results
    CalcPack negative;         // average of the magnitudes of the negative results
    ELArray* array = nullptr;  // "arrBSP", UpTicks, DownTicks: one reference held on each
    ELSeries* upTicks = nullptr;
    ELSeries* downTicks = nullptr;
    const ELObject* boundTo = nullptr;  // the platform object the bindings came from
};

class CBSPMgr {
public:
    CBSPMgr() = default;
    ~CBSPMgr();  // releases the instances (and the platform references they hold)
    CBSPMgr(const CBSPMgr&) = delete;
    CBSPMgr& operator=(const CBSPMgr&) = delete;

    // Index of the instance with this id (ignoring case), else of a new one; -1 when memory runs out.
    int FindOrAdd(const char* id);
    CBSP* GetAt(int index) const { return m_list.GetAt(index); }  // null outside 0 .. size - 1
    int GetSize() const { return m_list.GetSize(); }
    // The instance of a handle (index + 1) that a study got from KLX_BSP; null for any other value.
    CBSP* FromHandle(intptr_t handle) const;

    std::mutex& Lock() { return m_lock; }

private:
    CTypedPtrArray<SPtrArray, CBSP*> m_list;
    std::mutex m_lock;
};
