// Types over value ranges: range boxes scaled by the risk normalisation table, range slopes, and the
// count of closes beyond a level.
#include <mutex>
#include <string>
#include <vector>

#include "Core/KlxDefs.h"
#include "Core/Log.h"
#include "Core/StrFld.h"
#include "Core/StrUtil.h"
#include "Core/Txt.h"
#include "Core/TxtArray.h"
#include "bars/BCM.h"
#include "bars/BarCalc.h"

namespace {
// The risk normalisation table, read once per folder: the range boxes ask for it on every bar
// (and on every tick of the bar in progress) while their factor is not set.
struct RiskNormEntry {
    std::string symbol, interval;
    float factor;
};

struct RiskNormTable {
    std::mutex lock;
    std::string folder = "C:/Database/QVD";
    bool loaded = false;
    bool usable = false;  // more than one line
    std::vector<RiskNormEntry> entries;
};

RiskNormTable& Table() {
    static RiskNormTable table;
    return table;
}

bool SameIgnoringCase(const std::string& a, const char* b) { return StrCmpNoCase(a.c_str(), b, 1) == 0; }

// 1 and the factor of symbol and interval; 0 when the table has no such line; -1 when the table is
// missing or has fewer than two lines (path then names it).
int LookUpRiskFactor(const char* symbol, const char* interval, float* factor, std::string& path) {
    RiskNormTable& t = Table();
    std::lock_guard<std::mutex> guard(t.lock);
    path = t.folder + "/RiskNorm.txt";
    if (!t.loaded) {
        t.loaded = true;
        CTxtArray lines;
        CTxt msg;
        const int n = lines.LoadFromFileBuf(path.c_str(), msg, 0);
        t.usable = n > 1;
        for (int i = 0; t.usable && i < lines.GetSize(); ++i) {
            const char* line = lines.GetAtTxt(i);
            CTxt sym, itv;
            strfldTxt(line, ',', 1, 1, sym);
            sym.Trim();
            strfldTxt(line, ',', 2, 2, itv);
            t.entries.push_back({static_cast<const char*>(sym), static_cast<const char*>(itv),
                                 strfldFlt(line, ',', 3)});
        }
    }
    if (!t.usable) return -1;
    for (const RiskNormEntry& e : t.entries)
        if (SameIgnoringCase(e.symbol, symbol) && SameIgnoringCase(e.interval, interval)) {
            *factor = e.factor;
            return 1;
        }
    return 0;
}

float Max(float a, float b) { return a > b ? a : b; }
float Min(float a, float b) { return a < b ? a : b; }
}  // namespace

void CBarCalc::SetRiskNormFolder(const char* folder) {
    RiskNormTable& t = Table();
    std::lock_guard<std::mutex> guard(t.lock);
    t.folder = folder ? folder : "";
    t.loaded = t.usable = false;
    t.entries.clear();
}

float CBarCalc::RiskFactor() {
    if (m_prm[1] > 0) return m_prm[1];
    CTxt interval;
    const char* symbol = "";
    if (m_mgr) {
        m_mgr->GetIntervalName(&interval, 3);
        symbol = m_mgr->GetSymbol();
    }
    float factor = 0;
    std::string path;
    const int found = LookUpRiskFactor(symbol, interval, &factor, path);
    if (found == 1) m_prm[1] = factor;
    if (found < 0) {
        LOGTRACE("KLXTRD", 1, "MMBox: Cannot find %s", path.c_str());
        m_prm[1] = 1.0f;
    }
    return m_prm[1];
}

// Types 51 to 53. p0 .. p3 take this bar's slots prm3 .. prm6; the range of a pair of series is the
// highest of both less the lowest of both. o10 .. o17 (and o20 .. o27 of type 52's long windows)
// keep the extremes.
int CBarCalc::CalcRangeBox(CBCMBar* bar) {
    CalcPack* p[8];
    for (int i = 0; i < 8; ++i) p[i] = GetPack(i);
    const int windows = m_type == kCalcDblMMBox ? 8 : 4;
    for (int i = 0; i < windows; ++i)
        if (!p[i]) return 0;  // the creator supplies every window; without them nothing is computed
    for (int i = 0; i < 4; ++i) {
        const float v = bar->GetValue(ParamInt(m_prm[3 + i]));
        p[i]->Add(v);
        if (m_type == kCalcDblMMBox) p[4 + i]->Add(v);
    }
    float* o = m_out;
    for (float& x : m_out) x = 0;
    auto extremes = [&](CalcPack** packs, float* e) {
        packs[0]->FindMax(&e[0]);
        packs[1]->FindMax(&e[1]);
        packs[0]->FindMin(&e[2]);
        packs[1]->FindMin(&e[3]);
        packs[2]->FindMax(&e[4]);
        packs[3]->FindMax(&e[5]);
        packs[2]->FindMin(&e[6]);
        packs[3]->FindMin(&e[7]);
    };
    auto firstRange = [](const float* e) { return Max(e[0], e[1]) - Min(e[2], e[3]); };
    auto secondRange = [](const float* e) { return Max(e[4], e[5]) - Min(e[6], e[7]); };
    extremes(p, &o[10]);
    const float factor = RiskFactor();
    const float prm8 = m_prm[8];

    if (m_type == kCalcMMBox) {
        o[0] = firstRange(&o[10]);
        o[1] = secondRange(&o[10]);
        if (factor > 0) o[0] *= factor, o[1] *= factor;
        return 0;
    }
    o[2] = firstRange(&o[10]);
    o[3] = secondRange(&o[10]);
    if (m_type == kCalcDblMMBox) {
        extremes(&p[4], &o[20]);
        o[4] = firstRange(&o[20]);
        o[5] = secondRange(&o[20]);
        if (factor > 0)
            for (int i = 2; i <= 5; ++i) o[i] *= factor;
        // Scaled to the window length prm8; a window length of 0 leaves a range unscaled.
        if (prm8 > 0 && m_prm[0] != 0) o[2] *= prm8 / m_prm[0], o[3] *= prm8 / m_prm[0];
        if (prm8 > 0 && m_prm[2] != 0) o[4] *= prm8 / m_prm[2], o[5] *= prm8 / m_prm[2];
        const float w = m_prm[7];  // percent of the long range
        o[0] = ((100 - w) * o[2] + w * o[4]) * 0.01f;
        o[1] = ((100 - w) * o[3] + w * o[5]) * 0.01f;
        return 0;
    }
    // Type 53: the ranges summed over p4 and p5, then smoothed by p6 and p7.
    if (factor > 0) o[2] *= factor, o[3] *= factor;
    if (prm8 > 0 && m_prm[0] != 0) o[2] *= prm8 / m_prm[0], o[3] *= prm8 / m_prm[0];
    CalcPack* p4 = GetPack(4);
    CalcPack* p5 = GetPack(5);
    CalcPack* p6 = GetPack(6);
    CalcPack* p7 = GetPack(7);
    if (p4) {
        p4->AddWgtSum(o[2], 1);
        o[4] = p4->GetCount() > 0 ? p4->GetResult() / static_cast<float>(p4->GetCount()) : 0;
    }
    if (p5) {
        p5->AddWgtSum(o[3], 1);
        o[5] = p5->GetCount() > 0 ? p5->GetResult() / static_cast<float>(p5->GetCount()) : 0;
    }
    if (p6 && p6->GetCapacity() > 1) {
        p6->AddEma(o[4]);
        o[0] = p6->GetResult();
    } else {
        o[0] = o[4];
    }
    if (p7 && p7->GetCapacity() > 1) {
        p7->AddEma(o[5]);
        o[1] = p7->GetResult();
    } else {
        o[1] = o[5];
    }
    return 0;
}

// Type 54 on the slots A = prm2 and B = prm3 of the recent bars: with p0 and p1 the weighted sums
// of their changes against the bar prm6 back, scaled by prm5 / prm6; without stacks the ranges of
// A and B over prm0 bars, scaled by prm5 / prm0.
int CBarCalc::CalcRangeSlope(CBCMBar* bar) {
    const int slotA = ParamInt(m_prm[2]), slotB = ParamInt(m_prm[3]);
    CalcPack* p0 = GetPack(0);
    CalcPack* p1 = GetPack(1);
    if (p0) {
        if (!p1) return 0;
        const int n = p0->GetCapacity();
        p0->Reset(static_cast<unsigned short>(n));
        p1->Reset(static_cast<unsigned short>(n));
        const int k = ParamInt(m_prm[6]);
        if (k < 1) return 0;  // no reference distance to divide by
        const CBCMBar* ref = BarBack(bar, k);
        if (!ref) return 0;
        const float scale = m_prm[5] / static_cast<float>(k);
        for (int i = 0; i < n; ++i) {
            const CBCMBar* b = BarBack(bar, i);
            if (!b) break;
            p0->AddWgtSum((b->GetValue(slotA) - ref->GetValue(slotA)) * scale, 1);
            p1->AddWgtSum((b->GetValue(slotB) - ref->GetValue(slotB)) * scale, 1);
        }
        m_out[0] = p0->GetResult();
        m_out[1] = p1->GetResult();
        return 0;
    }
    const int n = ParamInt(m_prm[0]);
    if (n < 1) return 0;
    bool any = false;
    float maxA = 0, minA = 0, maxB = 0, minB = 0;
    for (int i = 0; i < n; ++i) {
        const CBCMBar* b = BarBack(bar, i);
        if (!b) break;
        const float a = b->GetValue(slotA), v = b->GetValue(slotB);
        if (a == EMPTY_VALUE || v == EMPTY_VALUE) break;
        if (!any) {
            maxA = minA = a, maxB = minB = v;
            any = true;
        }
        maxA = Max(maxA, a), minA = Min(minA, a), maxB = Max(maxB, v), minB = Min(minB, v);
    }
    if (!any || maxA <= 0) return 0;
    m_out[0] = maxA - minA;
    m_out[1] = maxB - minB;
    if (m_prm[5] > 0) {
        const float scale = m_prm[5] / m_prm[0];  // prm0 is at least 1 here
        m_out[0] *= scale, m_out[1] *= scale;
    }
    return 0;
}

// Type 55: a run of closes beyond the level in slot prm3 (prm4 >= 0 above, < 0 below). o2 start bar
// number, o3 confirmations, o4 phase (1 waiting, 2 running, 3 confirmed, 4 exhausted), o0 life,
// o1 bars since the start.
int CBarCalc::CalcCloseCount(CBCMBar* bar) {
    float* o = m_out;
    const CBarMgrData& b = bar->bar;
    const float level = bar->GetValue(ParamInt(m_prm[3]));
    const bool above = m_prm[4] >= 0;
    const bool out = above ? b.close > level : b.close < level;
    const int barNo = b.barNo;
    int c = o[2] > 0 ? barNo - ParamInt(o[2]) + 1 : 0;
    auto drop = [&] {
        o[0] = o[1] = o[2] = o[3] = o[4] = 0;
        c = 0;
    };
    if (out && o[2] <= 0) {
        c = 1;
        o[2] = static_cast<float>(barNo);
        o[3] = 1;
        if (m_prm[5] > 0) {
            o[4] = 1;
        } else {
            o[4] = 2;
            o[0] = m_prm[0] + 1;
        }
    }
    if (o[2] > 0) {
        const int phase = ParamInt(o[4]);
        if (phase == 1) {
            if (ParamInt(m_prm[5]) + 1 < c) {
                drop();
            } else if (out && c > 1) {
                o[3] += 1;
                if (o[3] >= m_prm[7]) o[4] = 3, o[0] = m_prm[0] + 1;
            }
        } else if (phase == 3) {
            if (o[3] >= m_prm[2]) {
                o[4] = 4;
            } else if (out) {
                o[0] += m_prm[1];
                o[3] += 1;
            }
        }
        if (o[2] > 0 && o[4] > 2) {
            o[0] -= 1;
            if (m_prm[6] > 0) {
                const float stop = bar->GetValue(ParamInt(m_prm[6]) - 1);
                if (!above && stop <= b.high) o[0] = -1;
                if (above && stop >= b.low) o[0] = -1;
            }
        }
        if (o[0] < 0) drop();
    }
    o[1] = static_cast<float>(c);
    return 0;
}
