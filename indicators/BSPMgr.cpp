/*
 * Turns a bar's up and down ticks into a signed pressure value and keeps the instances that carry
 * its averages from call to call. KLX_BSP finds or adds an instance by id and resets it for a new
 * pass; KLX_BSPCalc then reaches it by handle and feeds it one bar, both under the manager's lock.
 * Instances are only appended until the destructor runs, so an index, and the handle made from it,
 * stays valid.
 */
#include "indicators/BSPMgr.h"

#include <new>

#include "Core/Log.h"
#include "Core/StrUtil.h"
#include "backtest/FaultGuard.h"
#include "indicators/CallerMemory.h"
#include "indicators/FnLibrary.h"
#include "indicators/KLX_FUNC1.h"

void CBSP::Release() {
    volume.Release();
    result.Release();
    positive.Release();
    negative.Release();
}

void CBSP::Reset(int avgLen, int volLen) {
    Release();
    volume.Init(volLen);
    result.Init(avgLen);
    positive.Init(avgLen);
    negative.Init(avgLen);
}

// The bar joins the volume average before that average is read. With 30 up, 10 down and an average
// of 20, rel is 2 and balance 1 - 10/30, so x is about 1.33; swapped ticks give -1.33.
float CBSP::Calc(float upTicks, float downTicks, int style) {
    const float total = upTicks + downTicks;
    volume.AddMa(total);
    const float average = volume.GetResult();
    const float rel = average > 0 ? total / average : 1.0f;
    float balance;
    if (upTicks >= downTicks)
        balance = upTicks > 0 ? 1.0f - downTicks / upTicks : 1.0f;
    else
        balance = downTicks > 0 ? -(1.0f - upTicks / downTicks) : -1.0f;
    const float x = rel * balance;
    // Styles 1 and 3 leave the opposite side untouched, so each side averages only its own bars; 2
    // and 4 feed it a zero instead. Any other style returns before result is fed.
    switch (style) {
        case 1:
            if (x > 0) positive.AddEma(x);
            if (x < 0) negative.AddEma(-x);
            break;
        case 2:
            positive.AddEma(x > 0 ? x : 0.0f);
            negative.AddEma(x < 0 ? -x : 0.0f);
            break;
        case 3:
            if (x > 0) positive.AddMa(x);
            if (x < 0) negative.AddMa(-x);
            break;
        case 4:
            positive.AddMa(x > 0 ? x : 0.0f);
            negative.AddMa(x < 0 ? -x : 0.0f);
            break;
        default:
            return x;
    }
    result.AddEma(x);
    return x;
}

namespace {
template <class T>
void GiveBack(T*& p) {
    if (!p) return;
    T* held = p;
    // Cleared before the call, so a Release that faults is not tried again.
    p = nullptr;
    uint32_t fault = 0;
    if (!BtGuarded([&] { held->Release(); }, &fault))
        LOGTRACE("BSPMgr", 1, "Release of a platform object %p: processor fault 0x%08X", static_cast<void*>(held),
                 static_cast<unsigned>(fault));
}
}  // namespace

void CBSP::DropBindings() {
    GiveBack(array);
    GiveBack(upTicks);
    GiveBack(downTicks);
    boundTo = nullptr;
}

CBSPMgr::~CBSPMgr() {
    for (int i = 0; i < m_list.GetSize(); ++i) {
        CBSP* bsp = m_list[i];
        bsp->DropBindings();
        bsp->Release();
        delete bsp;
    }
    m_list.RemoveAll();
}

int CBSPMgr::FindOrAdd(const char* id) {
    for (int i = 0; i < m_list.GetSize(); ++i)
        if (StrCmpNoCase(m_list[i]->id, id, 1) == 0) return i;
    CBSP* bsp = new (std::nothrow) CBSP(id);
    if (!bsp) return -1;
    const int index = m_list.GetSize();
    if (m_list.SetAtGrow(index, bsp) < 0) {
        delete bsp;
        return -1;
    }
    LOGTRACE("BSPMgr", 1, "Added new BSP Instance: ID=%.1000s, Idx=%d, BSP=%p, Mgr=%p", id, index,
             static_cast<void*>(bsp), static_cast<void*>(this));
    return index;
}

CBSP* CBSPMgr::FromHandle(intptr_t handle) const {
    // Checked at full width, before the cast to int could cut a large value down to a valid index.
    if (handle < 1 || handle > m_list.GetSize()) return nullptr;
    return m_list[static_cast<int>(handle - 1)];
}

int KLX_FN_CC KLX_BSPCalc(intptr_t handle, float upTicks, float downTicks, int style, float* result) {
    CBSPMgr& mgr = FnObjects().bspMgr;
    float x = 0;
    {
        std::lock_guard<std::mutex> hold(mgr.Lock());
        CBSP* bsp = mgr.FromHandle(handle);
        if (!bsp) return -1;
        x = bsp->Calc(upTicks, downTicks, style);
    }
    // Written after the lock is gone; on -2 the averages have already taken the bar.
    return FnWriteFloat(result, x) ? 0 : -2;
}
