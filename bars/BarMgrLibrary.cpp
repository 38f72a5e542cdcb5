// Members of the bar manager that the backtest library's own code uses: its data folder, the
// exact date-time search with a cursor, and the smoothing series fed one value at a time.
#include "Core/KlxDefs.h"
#include "bars/BarFileSystem.h"
#include "bars/BarMgr.h"

int CBarMgr::SetDataFolder(const char* path) {
    if (!BarIsFolder(path)) return -1;
    m_dataFolder = path;
    return 0;
}

int CBarMgr::FindBarFrom(const CKLXDateTime* dt) {
    const int n = GetSize();
    if (n <= 0) return -2;
    CKLXDateTime target;
    if (dt) target = *dt;
    // The cursor is the index after the last hit: consecutive searches for consecutive bars cost
    // one comparison each.
    if (m_lastBarNo > 0) {
        const CBarMgrData* bar = GetBar(m_lastBarNo);
        if (bar && CompareBarTime(bar->dt, target) == 0) return m_lastBarNo++;
    }
    if (CompareBarTime(GetBar(0)->dt, target) > 0) return -2;
    for (int i = 0; i < n; ++i) {
        if (CompareBarTime(GetBar(i)->dt, target) == 0) {
            m_lastBarNo = i + 1;
            return i;
        }
    }
    return -4;
}

int CBarMgr::AddSmoothValue(float value, int index, int length) {
    const int n = GetSize();
    if (m_smoothLenUsed == m_smoothLen && n > 2 && m_smoothing.GetSize() == n) return 1;
    if (length < 2) length = m_smoothLen;
    if (n < 2) {
        m_smoothLen = length;
        m_smoothPack.Init(length);
    }
    const CBarMgrData* bar = GetBar(index);
    if (!bar) return -1;
    if (value == 0) value = bar->close;
    if (value == EMPTY_VALUE) {
        // A missing value is replaced by the average so far; it does not enter the average.
        value = m_smoothPack.GetCount() > 0 ? m_smoothPack.GetResult() : EMPTY_VALUE;
    } else {
        m_smoothPack.AddEma(value);
    }
    m_smoothLenUsed = m_smoothLen;
    const int count = m_smoothing.GetSize();
    if (count >= m_smoothing.GetCapacity())
        m_smoothing.SetSize(count < kMinReserve ? kMinReserve : 2 * count);
    return m_smoothing.Add(value);
}
