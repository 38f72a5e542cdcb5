/*
 * Keeps a bar series in one of two stores and answers questions about it. Added bars are records
 * in large raw blocks, with a list of pointers to them in bar order; an attached block, when there
 * is one, hides that list from GetBar and GetSize, and so from the searches and summaries built on
 * them. Appending and sorting work on the list alone. An append first makes room in the list, then
 * takes record storage, and reports exhausted memory by its result. Searching by date-time relies
 * on the bars being in time order.
 */
#include "bars/BarMgr.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "Core/Log.h"
#include "Core/StrUtil.h"
#include "bars/BarSettings.h"

CBarMgr::CBarMgr() {
    ReadSettings();
    GetBarDataFolder(m_dataFolder);
}

// The lists hold plain pointers that would not delete their elements themselves, so the full reset
// has to run here.
CBarMgr::~CBarMgr() { Reset(1); }

void CBarMgr::ReadSettings() {
    BarMgrSettings s;
    ReadBarMgrSettings(s);
    m_pivotLeft = s.pivotLeft;
    m_pivotRight = s.pivotRight;
    m_showBars = s.showBars;
    m_smoothLen = s.smoothLen;
    m_maxTLAge = s.maxTLAge;
    m_maxPivAge1 = s.maxPivAge1;
    m_maxPivAge2 = s.maxPivAge2;
}

// --- release

void CBarMgr::Reset(int full) {
    if (full == 1) {
        ReleaseBars();
        ReleaseSmoothing();
    }
    ReleaseLines();
    ReleaseCust();
    ReleasePivots();
    ReleaseDateTimes();
    ZeroWorkArrays();
}

void CBarMgr::ZeroWorkArrays() {
    m_work = 0;
    std::memset(m_workA, 0, sizeof m_workA);
    std::memset(m_workB, 0, sizeof m_workB);
}

void CBarMgr::ReleaseBars() {
    m_bars.RemoveAll();
    m_arena.clear();
    // Both counters must drop to zero with the blocks: TakeStorage then sees no room and
    // allocates, instead of reaching for the last block of an empty vector.
    m_arenaUsed = m_arenaSize = 0;
    m_block.reset();
    m_blockCount = 0;
}

void CBarMgr::ReleaseSmoothing() {
    m_smoothing.RemoveAll();
    m_smoothPack.Release();
}

void CBarMgr::ReleaseLines() {
    for (int i = 0; i < m_lines.GetSize(); ++i) {
        if (CBarMgrLine* line = m_lines[i]) {
            line->Clear();
            delete line;
        }
    }
    m_lines.RemoveAll();
}

void CBarMgr::ReleaseCust() {
    if (!m_custNotOwned) {
        for (int i = 0; i < m_custs.GetSize(); ++i) {
            if (CBarMgrCust* cust = m_custs[i]) {
                cust->Clear();
                delete cust;
            }
        }
    }
    m_custs.RemoveAll();
}

void CBarMgr::ReleasePivots() {
    for (int i = 0; i < m_pivots.GetSize(); ++i) delete m_pivots[i];
    m_pivots.RemoveAll();
    m_pivotCounter[0] = m_pivotCounter[1] = 0;
}

void CBarMgr::ReleaseDateTimes() {
    for (int i = 0; i < m_dateTimes.GetSize(); ++i) delete m_dateTimes[i];
    m_dateTimes.RemoveAll();
}

void CBarMgr::SetFlag(int bits, int on) {
    if (on)
        m_flags |= bits;
    else
        m_flags &= ~bits;
}

// --- bar storage

static_assert(std::is_trivially_destructible<CBarMgrData>::value && alignof(CBarMgrData) == 1,
              "bar records live in raw byte storage and are never destroyed one by one");

// The n records are always consecutive, so a request that does not fit the newest block starts
// another and leaves the remainder unused. With 8000 of 8192 taken, a request for 500 opens a new
// block; one for 10000 gets a block of exactly that size.
CBarMgrData* CBarMgr::TakeStorage(int n) {
    if (n <= 0) return nullptr;
    try {
        if (m_arenaSize - m_arenaUsed < n) {
            const int size = n > kArenaBlock ? n : kArenaBlock;
            // Growing this vector moves only the owning pointers, never the blocks, so the record
            // addresses held in the bar list stay valid.
            m_arena.reserve(m_arena.size() + 1);
            m_arena.push_back(std::unique_ptr<unsigned char[]>(
                new unsigned char[static_cast<size_t>(size) * sizeof(CBarMgrData)]));
            m_arenaUsed = 0;
            m_arenaSize = size;
        }
        unsigned char* first = m_arena.back().get() + static_cast<size_t>(m_arenaUsed) * sizeof(CBarMgrData);
        m_arenaUsed += n;
        return reinterpret_cast<CBarMgrData*>(first);
    } catch (const std::bad_alloc&) {
        // The counters change only after a successful allocation, so a failure leaves the newest
        // block usable as before.
        return nullptr;
    }
}

CBarMgrData* CBarMgr::NewRecords(int n) {
    CBarMgrData* first = TakeStorage(n);
    if (first)
        for (int i = 0; i < n; ++i) new (first + i) CBarMgrData;
    return first;
}

bool CBarMgr::ReserveBars(int n) {
    const int needed = m_bars.GetSize() + n;
    if (needed <= m_bars.GetCapacity()) return true;
    // The list doubles: its own growth is a fixed step, far too slow for a million bars. Loaders
    // reserve the count they expect at once.
    const int doubled = m_bars.GetCapacity() < kMinReserve ? kMinReserve : 2 * m_bars.GetCapacity();
    // The larger size wins: with 64 slots all in use, one more bar asks for 128, while a loader
    // expecting 1000 asks for 1064 at once.
    return m_bars.SetSize(needed > doubled ? needed : doubled) == 0;
}

int CBarMgr::AppendRecord(const CBarMgrData& bar) {
    if (!ReserveBars(1)) return -1;
    CBarMgrData* slot = TakeStorage(1);
    if (!slot) return -1;
    CBarMgrData* rec = new (slot) CBarMgrData(bar);
    const int index = m_bars.GetSize();
    m_bars.SetAtGrow(index, rec);
    return index;
}

// The records must already be constructed, as only their addresses are added, in batches of up to
// 256: 600 records go as 256, 256 and 88. When a later batch fails, the earlier ones stay in the
// list, and the caller has to release them.
bool CBarMgr::AppendTaken(CBarMgrData* first, int k) {
    if (k <= 0) return true;
    if (!ReserveBars(k)) return false;
    CBarMgrData* items[256];
    for (int done = 0; done < k;) {
        const int n = k - done < 256 ? k - done : 256;
        for (int i = 0; i < n; ++i) items[i] = first + done + i;
        if (m_bars.Append(items, n) < 0) return false;
        done += n;
    }
    m_lastBarTime = first[k - 1].dt;
    return true;
}

// Frees a block attached earlier. Passing null detaches it, and the bars in the list, which are
// left alone here, become visible again.
void CBarMgr::AttachBarBlock(CBarMgrData* block, int count) {
    m_block.reset(block);
    m_blockCount = block && count > 0 ? count : 0;
}

CBarMgrData* CBarMgr::GetBar(int i) const {
    if (i < 0 || i >= GetSize()) return nullptr;
    if (m_block) return &m_block[i];
    return m_bars[i];
}

int CBarMgr::GetSize() const { return m_block ? m_blockCount : m_bars.GetSize(); }

// --- adding, sorting, searching

int CBarMgr::AddBar(const CKLXDateTime* dt, float open, float high, float low, float close, float volume,
                    int barNo, int sort, int replace) {
    CKLXDateTime when;
    if (dt) when = *dt;
    int index = -1;
    if (replace == 1) {
        index = FindBarNo(barNo, 0);
        if (index >= 0) {
            CBarMgrData* bar = GetBar(index);
            if (CompareBarTime(bar->dt, when) != 0) {
                bar->dt = when;
                bar->open = open;
                bar->high = high;
                bar->low = low;
                bar->close = close;
                bar->volume = volume;
            }
        }
    }
    // Also reached with replace 1 when no bar has that number at the two positions tried; the bar
    // is then appended as a new one.
    if (index < 0) {
        CBarMgrData bar;
        bar.dt = when;
        bar.barNo = barNo;
        bar.open = open;
        bar.high = high;
        bar.low = low;
        bar.close = close;
        bar.volume = volume;
        CorrectPrices(bar);
        index = AppendRecord(bar);
        if (index < 0) return -1;
    }
    m_lastBarTime = when;
    if (sort == 1) SortBars();
    return index;
}

namespace {
// The list is sorted as an array of pointers, so the comparison receives the address of each slot
// and follows it to the record.
int CompareBarSlots(const void* a, const void* b) {
    return CompareBars(*static_cast<CBarMgrData* const*>(a), *static_cast<CBarMgrData* const*>(b));
}
}  // namespace

void CBarMgr::SortBars() {
    const int n = m_bars.GetSize();
    // Bars are nearly always in order already (files are written numbered 1..n): one pass tells.
    int i = 1;
    while (i < n && CompareBars(m_bars[i - 1], m_bars[i]) <= 0) ++i;
    // The scan stops at the first pair out of order; reaching the end means there is nothing to
    // sort. Otherwise only pointers move, so a record keeps its address while its index may
    // change.
    if (i >= n) return;
    m_bars.Sort(CompareBarSlots);
}

int CBarMgr::FindBar(const CKLXDateTime* dt, int start) const {
    const int n = GetSize();
    if (n <= 0) return -2;
    CKLXDateTime target;
    if (dt) target = *dt;
    // With bars at 10:00, 10:05 and 10:10, a search from 0 for 10:05 gives 1, 10:07 gives 2, 09:00
    // gives -2 and 10:11 gives -4. From start 2, 10:00 gives 2.
    for (int i = start > 0 ? start : 0; i < n; ++i) {
        const int c = CompareBarTime(GetBar(i)->dt, target);
        if (c == 0) return i;
        if (c > 0) return i == 0 ? -2 : i;
    }
    return -4;
}

int CBarMgr::FindBarNo(int barNo, int scanAll) const {
    const int n = GetSize();
    if (n <= 0) return -2;
    // In a series numbered 1..n, bar 5 is at index 4; with one number missing before it, at index
    // 3. Positions below zero are harmless, as GetBar returns null for them.
    for (int i : {barNo - 1, barNo - 2}) {
        const CBarMgrData* bar = GetBar(i);
        if (bar && bar->barNo == barNo) return i;
    }
    if (scanAll != 1) return -3;
    for (int i = 0; i < n; ++i)
        if (GetBar(i)->barNo == barNo) return i;
    return -4;
}

// --- identity and bar type

void CBarMgr::SetID(const char* text) {
    if (text && *text) {
        m_id = text;
        return;
    }
    CTxt name;
    GetBarTypeName(m_barType, m_interval, name, 1);
    m_id.Format("BM_%s_%s", static_cast<const char*>(m_symbol), static_cast<const char*>(name));
}

int CBarMgr::IsID(const char* text) const {
    if (!text) return 0;
    return StrCmpNoCase(text, m_id, 1) == 0 ? 1 : 0;
}

int CBarMgr::SetBarType(const char* word) {
    // The type is overwritten even by an unknown word, so after -1 the manager is unset, while its
    // interval stays.
    m_barType = ParseBarType(word);
    if (m_barType == kBarUnset) {
        LOGTRACE("BarMgr", 1, "LoadDataList: Unknown BarType '%s'", word ? word : "");
        return -1;
    }
    if (m_barType == kBarTick || m_barType == kBarMinute || m_barType == kBarMomentum) {
        const char* p = word;
        while (*p && ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z'))) ++p;
        // The letters are passed over and the digits behind them read: a word ending in 15 gives
        // 15, one without digits gives 0.
        m_interval = std::atoi(p);
    }
    return 0;
}

// --- summaries

int CBarMgr::GetRangeTxt(CTxt& out) {
    const int n = GetSize();
    const CBarMgrData* first = GetBar(0);
    const CBarMgrData* last = GetBar(n - 1);
    const char* sym = m_symbol;
    const char* fn = m_fileName;
    if (first && last) {
        m_firstBar = first->dt;
        m_lastBar = last->dt;
        CTxt a, b;
        // Form 9 is used whatever the bar type, unlike the load message, which takes form 6 for
        // daily, weekly and monthly bars.
        m_firstBar.GetTxt(a, 9);
        m_lastBar.GetTxt(b, 9);
        out.Format("Sym=%s, %d Bars, FirstBar=%s, LastBar=%s, Fn=%s", sym, n, static_cast<const char*>(a),
                   static_cast<const char*>(b), fn);
    } else {
        out.Format("Sym=%s, %d Bars, Fn=%s", sym, n, fn);
    }
    return n;
}
