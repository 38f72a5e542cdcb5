/*
 * Holds a data track's settings, stacks and outputs, and lets the bar in progress be computed
 * again and again without disturbing them. For a tick, FindVal reads the source price and the key
 * and looks for remembered outputs; on a miss the caller computes a clone with CloneToScratch and
 * passes it to AddVal. FindVal and AddVal share m_key, so the lookup has to come first.
 * ReleaseVals forgets the records but keeps their memory for the next bar. The remaining code
 * picks bar prices, names the types and formats outputs as text cells.
 */
#include "bars/BarCalc.h"

#include <cmath>

#include "Core/KLXDateTime.h"
#include "Core/KlxDefs.h"
#include "Core/LogDateWindow.h"
#include "Core/Log.h"
#include "bars/BCM.h"

namespace {
constexpr int kValPresize = 1000;

// Indexed by type number; entry 0 is null because types start at 1. The assert below catches a
// missing name but not two in the wrong order.
const char* const kTypeNames[] = {
    nullptr,
    "EXT",
    "MovAvg",
    "ExpAvg",
    "WgtAvg",
    "AngMa",
    "Boll",
    "BollZScore",
    "BollAngle",
    "BollAngle3",
    "DMI",
    "BSDMI",
    "RSI",
    "RSI2",
    "HakinAshiRange",
    "HakinAshiCnt",
    "HakinAshiCntOpp",
    "HakinAshiAcc",
    "GAPA",
    "GAPT",
    "AngleW",
    "AngleW2",
    "AngleW3",
    "ATR",
    "ATRRng",
    "POCK",
    "BBonBB",
    "MACD",
    "MACD2",
    "MACDT",
    "Stoch",
    "ZZHookP",
    "ZZHookA",
    "ZZ",
    "DC",
    "PivH",
    "PivL",
    "Regr",
    "DeTrend",
    "JurJMA",
    "JurRSX",
    "RareAvg",
    "RareRSI",
    "HLRng",
    "Mom",
    "MADiff",
    "MATrend",
    "ShowTime",
    "PerChg",
    "EBC",
    "MTX",
    "MMBox",
    "DblMMBox",
    "DblMMExp",
    "AngleExp",
    "OutCnt",
};
static_assert(sizeof(kTypeNames) / sizeof(kTypeNames[0]) == kCalcLastType + 1, "one name per type");
}  // namespace

// --- value records

int CBarCalcVal::SetAt(int i, float value) {
    if (i < 0 || i >= kOutputs) return -1;
    std::memcpy(&outputs[i], &value, sizeof value);
    return i;
}

float CBarCalcVal::GetAt(int i) const { return (i < 0 || i >= kOutputs) ? EMPTY_VALUE : outputs[i]; }

// The track supplies the range and the record only the numbers: a first slot of 12 with three
// outputs fills slots 12, 13 and 14.
int CBarCalcVal::CopyTo(CBCMBar* bar, const CBarCalc* track) const {
    if (!bar || !track) return -1;
    for (int i = 0; i < track->m_outputCount && i < kOutputs; ++i)
        bar->SetValue(track->m_firstSlot + i, outputs[i]);
    return 0;
}

void CBarCalcVal::Clear() {
    key = CBarCalcKey();
    std::memset(outputs, 0, sizeof outputs);
}

// Prices are compared exactly, without a tolerance. A NaN never equals itself, so a key holding
// one is never found and its outputs are computed anew.
bool CBarCalcKey::operator==(const CBarCalcKey& o) const {
    for (int i = 0; i < kSlots; ++i)
        if (slots[i] != o.slots[i]) return false;
    return source == o.source && open == o.open && high == o.high && low == o.low && close == o.close &&
           time == o.time;
}

// --- the object

CBarCalc::CBarCalc() { m_vals.reserve(kValPresize); }

CBarCalc::~CBarCalc() {
    Release();
    m_mgr = nullptr;
}

void CBarCalc::Release() {
    ReleasePacks();
    ReleaseVals();
}

void CBarCalc::ReleasePacks() {
    for (int i = 0; i < m_packs.GetSize(); ++i) delete m_packs[i];
    m_packs.RemoveAll();
}

// Lookups stop at m_valCount, so the leftover records are invisible until AddVal overwrites them.
void CBarCalc::ReleaseVals() { m_valCount = 0; }

// The unique_ptr frees the stack when Init refuses the capacity; after release the track owns it
// and ReleasePacks deletes it.
CalcPack* CBarCalc::AddPack(int capacity) {
    auto pack = std::make_unique<CalcPack>();
    if (!pack->Init(capacity)) return nullptr;
    CalcPack* p = pack.release();
    m_packs.Add(p);
    return p;
}

CBarCalcVal* CBarCalc::GetVal(int i) const {
    return (i < 0 || i >= m_valCount) ? nullptr : m_vals[static_cast<size_t>(i)].get();
}

float CBarCalc::GetOutput(int i) const { return (i < 0 || i >= kOutputs) ? EMPTY_VALUE : m_out[i]; }

// Kinds the switch does not list fall back to the close. With open 9, high 12, low 8 and close 11,
// the median is 10, the typical price 10.33, the average 10 and the median plus close 21.
float CBarCalc::GetSource(const CBCMBar* bar, int kind) const {
    if (!bar) return EMPTY_VALUE;
    if (kind == kSourceOwn) kind = m_sourceKind;
    const CBarMgrData& b = bar->bar;
    const float o = b.open, h = b.high, l = b.low, c = b.close;
    switch (kind) {
        case kSourceHigh:
            return h;
        case kSourceLow:
            return l;
        case kSourceOpen:
            return o;
        case kSourceSlot:
            return bar->GetValue(m_sourceSlot);
        case kSourceMedian:
            return (h + l) * 0.5f;
        case kSourceTypical:
            return (c + l + h) * 0.33333334f;
        case kSourceAverage:
            return (c + l + h + o) * 0.25f;
        case kSourceMedianPlusClose:
            return (l + h) * 0.5f + c;
        case kSourceOpenClose:
            return (c + o) * 0.5f;
        default:
            return c;
    }
}

// A number outside the table still gets a readable name, for example "Type60".
int CBarCalc::GetCalcTypeName(uint32_t type, CTxt* out) {
    if (!out) return 0;
    if (type >= 1 && type <= kCalcLastType)
        *out = kTypeNames[type];
    else
        out->Format("Type%u", type);
    return out->GetLength();
}

int CBarCalc::GetName(CTxt* out) const {
    if (!out) return 0;
    CTxt name;
    GetCalcTypeName(m_type, &name);
    return out->Format("%s%s", static_cast<const char*>(name), static_cast<const char*>(m_suffix));
}

const CBGMSettings* CBarCalc::GetPool() const { return m_mgr ? &m_mgr->Settings() : nullptr; }

// Leaves out the stacks, the remembered records, m_write and m_source. CloneInto copies the stacks
// itself and sets the write flag afterwards.
void CBarCalc::CopyValues(const CBarCalc* from) {
    if (!from || from == this) return;
    m_type = from->m_type;
    m_sourceKind = from->m_sourceKind;
    m_sourceSlot = from->m_sourceSlot;
    m_firstSlot = from->m_firstSlot;
    m_outputCount = from->m_outputCount;
    m_lastBarNo = from->m_lastBarNo;
    // The assignment is skipped when both suffixes are empty, which spares the tick path a
    // needless string copy.
    if (from->m_suffix.GetLength() > 0 || m_suffix.GetLength() > 0)
        m_suffix = static_cast<const char*>(from->m_suffix);
    std::memcpy(m_prm, from->m_prm, sizeof m_prm);
    std::memcpy(m_out, from->m_out, sizeof m_out);
    m_lastOutput = from->m_lastOutput;
    m_mgr = from->m_mgr;
}

// Brings the clone to the source track's state and then computes bar on it. Surplus stacks are
// dropped from the end and missing ones added, so existing ones can be overwritten in place.
static void CloneInto(CBarCalc& clone, const CBarCalc& from, CBCMBar* bar, float source, int writeFlag) {
    // Stacks first, in order; a scratch clone keeps its stacks (and their arrays) between ticks.
    while (clone.m_packs.GetSize() > from.m_packs.GetSize()) {
        delete clone.m_packs[clone.m_packs.GetSize() - 1];
        clone.m_packs.RemoveAt(clone.m_packs.GetSize() - 1);
    }
    for (int i = 0; i < from.m_packs.GetSize(); ++i) {
        if (i >= clone.m_packs.GetSize()) clone.m_packs.Add(new CalcPack);
        clone.m_packs[i]->Copy(from.m_packs[i]);
    }
    clone.CopyValues(&from);
    // Must follow CopyValues, which brings over the track's last bar number; with that number
    // kept, CalcBar could take the bar as computed already.
    clone.m_lastBarNo = -1;
    clone.m_write = writeFlag;
    if (from.m_sourceKind == kSourceSlot) {
        // A caller's source counts only for tracks fed from a slot; for the other kinds the
        // argument is ignored.
        if (source == EMPTY_VALUE) source = from.GetSource(bar, kSourceSlot);
        clone.CalcBar(bar, &source, nullptr);
    } else {
        clone.CalcBar(bar, nullptr, nullptr);
    }
}

CBarCalc* CBarCalc::Clone(CBCMBar* bar, float source, int writeFlag) {
    auto clone = std::make_unique<CBarCalc>();
    CloneInto(*clone, *this, bar, source, writeFlag);
    return clone.release();
}

// The result belongs to the track and is overwritten by the next call, so use it before then and
// do not delete it.
CBarCalc* CBarCalc::CloneToScratch(CBCMBar* bar, float source, int writeFlag) {
    if (!m_scratch) m_scratch = std::make_unique<CBarCalc>();
    CloneInto(*m_scratch, *this, bar, source, writeFlag);
    return m_scratch.get();
}

// The range is tested before the cast because converting a float that no int can hold is
// undefined; NaN fails both comparisons. 2.9 gives 2, -2.9 gives -2 and 3e9 gives -1.
int ParamInt(float prm) {
    const float whole = std::trunc(prm);
    return whole > -2147483648.0f && whole < 2147483648.0f ? static_cast<int>(whole) : -1;
}

// Takes m_source as it stands, so FindVal sets that first. A type that starts reading another bar
// input needs it added here, or outputs computed from an older value of that input would be
// returned.
CBarCalcKey CBarCalc::ReadKey(const CBCMBar* bar) const {
    CBarCalcKey key;
    key.source = m_source;
    if (!bar) return key;
    key.open = bar->bar.open;
    key.high = bar->bar.high;
    key.low = bar->bar.low;
    key.close = bar->bar.close;
    // Tick bars take each tick's time: only the types that read it look at it.
    if (m_type == kCalcShowTime || m_type == kCalcPOCK) key.time = bar->bar.dt.GetDT();
    int slots[CBarCalcKey::kSlots] = {-1, -1, -1, -1};
    switch (m_type) {
        case kCalcMMBox:
        case kCalcDblMMBox:
        case kCalcDblMMExp:
            for (int i = 0; i < CBarCalcKey::kSlots; ++i) slots[i] = ParamInt(m_prm[3 + i]);
            break;
        case kCalcAngleExp:
            slots[0] = ParamInt(m_prm[2]);
            slots[1] = ParamInt(m_prm[3]);
            break;
        case kCalcOutCnt:
            slots[0] = ParamInt(m_prm[3]);
            // This parameter counts slots from 1: 4 means slot 3, and 0 or less means no slot.
            slots[1] = m_prm[6] > 0 ? ParamInt(m_prm[6]) - 1 : -1;
            break;
        default:
            break;
    }
    // Unused entries are all 0, so they never make two keys differ.
    for (int i = 0; i < CBarCalcKey::kSlots; ++i) key.slots[i] = slots[i] >= 0 ? bar->GetValue(slots[i]) : 0;
    return key;
}

// Searches from the newest record back. A null bar is looked up with EMPTY_VALUE as its source.
CBarCalcVal* CBarCalc::FindVal(const CBCMBar* bar) {
    m_source = GetSource(bar, kSourceOwn);
    m_key = ReadKey(bar);
    for (int i = m_valCount - 1; i >= 0; --i)
        if (m_vals[static_cast<size_t>(i)]->key == m_key) return m_vals[static_cast<size_t>(i)].get();
    return nullptr;
}

// A record left from an earlier bar is reused when there is one; the list grows only when all are
// taken. Clear matters because only the first m_outputCount outputs are written, and old ones
// would otherwise remain behind them.
int CBarCalc::AddVal(const CBarCalc* computed, const CKLXDateTime* time) {
    if (!computed) return -1;
    if (static_cast<size_t>(m_valCount) == m_vals.size()) m_vals.push_back(std::make_unique<CBarCalcVal>());
    CBarCalcVal* rec = m_vals[static_cast<size_t>(m_valCount)].get();
    rec->Clear();
    rec->key = m_key;
    for (int i = 0; i < m_outputCount && i < kOutputs; ++i) rec->SetAt(i, computed->m_out[i]);
    const int index = m_valCount++;

    const CBGMSettings* pool = GetPool();
    // Writes one trace line per new record, so repeated prices answered by FindVal do not show up
    // here.
    if (pool && pool->m_newSourceTrace == 1) {
        CTxt name, line, v;
        GetName(&name);
        line.Format("[%2d]%-8.8s%-10.10s Src=%.*f Val=", m_firstSlot, static_cast<const char*>(name),
                    static_cast<const char*>(m_suffix), 4, static_cast<double>(rec->key.source));
        for (int i = 0; i < m_outputCount && i < kOutputs; ++i) {
            v.Format(i ? ",%.*f" : "%.*f", 4, static_cast<double>(rec->outputs[i]));
            line += v;
        }
        const char* code = m_mgr ? m_mgr->GetIntervalCode() : "";
        if (time)
            LOGTRACEDT(time, "KLXTRD", 3, "%-4.4s: NewSrc%04d Bar=%04d-%02d-%02d %02d:%02d:%02d %s", code,
                       index + 1, time->GetYear(), time->month, time->day, time->hour, time->minute,
                       time->second, static_cast<const char*>(line));
        else
            LOGTRACE("KLXTRD", 3, "%-4.4s: NewSrc%04d %s", code, index + 1, static_cast<const char*>(line));
    }
    return index;
}

// Appends one cell per output and returns their number. The text is emptied even for a null bar,
// which still returns the count.
int CBarCalc::GetCells(const CBCMBar* bar, CTxt* out) const {
    if (!out) return 0;
    out->MakeEmpty();
    if (!bar) return m_outputCount;
    const int decimals = GetPool() ? GetPool()->m_decimals : 2;
    CTxt value, cell;
    for (int i = 0; i < m_outputCount; ++i) {
        const float v = bar->GetValue(m_firstSlot + i);
        value.MakeEmpty();
        if (v == EMPTY_VALUE) {
            // an empty cell
        } else if (m_type >= 14 && m_type <= 17 && i == 0) {
            // Output 0 of these types is shown by its sign alone; exactly 0 leaves the cell blank.
            if (v > 0)
                value = "UP";
            else if (v < 0)
                value = "DOWN";
        } else if ((m_type == 18 || m_type == 19) && i == 0) {
            if (v > 0)
                value = "L Gap";
            else if (v < 0)
                value = "S Gap";
        } else if ((m_type == 18 || m_type == 19) && (i == 1 || i == 6 || i == 7)) {
            // These outputs hold a date as integer bits. As a float number 20240315 could not be
            // kept exactly, since above 16777216 floats skip the odd integers. Zero, negative or
            // refused dates leave the cell blank.
            const int32_t ymd = GetIntBits(&v);
            CKLXDateTime d;
            if (ymd > 0 && d.SetDT(static_cast<uint32_t>(ymd), 0) == 0) d.GetTxt(value, 12);
        } else if (m_type >= 14 && m_type <= 19) {
            value.MakeValueTxt(v, decimals);
        } else {
            value.MakeValueTxt(v, 6);
        }
        // Each cell is padded or cut to 12 characters plus the divider, which keeps the columns
        // aligned.
        cell.Format("%-12.12s|", static_cast<const char*>(value));
        *out += cell;
    }
    return m_outputCount;
}
