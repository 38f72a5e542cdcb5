// The smoothing series of a bar manager: an exponential average of the closes, one value per bar.
#include "Core/KlxDefs.h"
#include "bars/BarMgr.h"
#include "bars/BarProgress.h"

int CBarMgr::CalcSmoothing(int length, CTxt& /*msg*/) {
    m_smoothPack.Init(length);
    const int n = GetSize();
    const int needed = m_smoothing.GetSize() + n;
    if (needed > m_smoothing.GetCapacity()) m_smoothing.SetSize(needed);
    for (int i = 0; i < n; ++i) {
        if (i % 100 == 0) BarProgress(*this, "Adding smoothing Average", i - 1, n);
        const float close = GetBar(i)->close;
        if (close == EMPTY_VALUE) {
            m_smoothing.Add(close);  // a missing close stays missing and leaves the average alone
            continue;
        }
        m_smoothPack.AddEma(close);
        m_smoothing.Add(m_smoothPack.GetResult());
    }
    m_smoothPack.Release();
    return m_smoothing.GetSize();
}
