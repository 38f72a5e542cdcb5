// Band types: Bollinger family, ATR band, bands against another series, bands of bands.
#include <cmath>

#include "Core/KlxDefs.h"
#include "bars/BCM.h"
#include "bars/BarCalc.h"

namespace {
// Mean, deviation band half-width: the three bands of a stack after AddMa.
struct Band {
    float upper, mean, lower;
};

// Reads the pack after the caller has pushed the new value with AddMa; nothing is added here, so a
// missing push would give the band of the bar before. With a mean of 100, a deviation of 2 and a
// width of 1.5 the result is 103, 100, 97.
Band BandOf(CalcPack* p, float width) {
    const float s = p->CalcStdDev(1, 1);
    const float mean = p->GetResult();
    return {mean + s * width, mean, mean - s * width};
}

// A difference counted in minimum moves; a minimum move of 0 measures nothing: 0.
float InMoves(float diff, float minMove) { return minMove != 0 ? diff / minMove : 0.0f; }
}  // namespace

// The Bollinger types build on each other: a richer type runs past the return of the simpler one,
// so outputs 0-2 mean the same for all four. Without pack 0 the outputs keep the values of the bar
// before, as m_out lives on between bars.
int CBarCalc::CalcBollinger(CBCMBar* bar) {
    CalcPack* p0 = GetPack(0);
    if (!p0) return 0;
    p0->AddMa(m_source);
    const float s = p0->CalcStdDev(1, 1);
    const float mean = p0->GetResult();
    const float w = s * m_prm[1];
    m_out[0] = mean + w;
    m_out[1] = mean;
    m_out[2] = mean - w;
    if (m_type == kCalcBoll) return 0;

    // Percent of the half-width: with a mean of 100 and a half-width of 4, a high of 104 gives 100
    // (on the upper band) and a low of 98 gives -50. A flat window has no width to divide by and
    // gives 0.
    if (w > 0) {
        m_out[3] = (bar->bar.high - mean) * 100 / w;
        m_out[4] = (bar->bar.low - mean) * 100 / w;
    } else {
        m_out[3] = m_out[4] = 0;
    }
    if (m_type == kCalcBollZScore) return 0;

    const CBCMBar* prev = BarBack(bar, 1);
    if (!prev) return 0;
    // The old edges have to come from the previous bar's slots, because m_out[0] and m_out[2]
    // already hold the new band at this point.
    const float u = prev->GetValue(m_firstSlot), l = prev->GetValue(m_firstSlot + 2);
    const float m = (u + l) * 0.5f;
    if (m > 0) {
        if (m_mgr && m_mgr->m_intervalType == 1) {
            // Per hour of minute bars; an interval of 0 gives no angle: 0.
            const int interval = m_mgr->m_interval;
            // With old edges 101 and 99 and a new upper edge of 101.5, the move of 0.5 gives 0.5 *
            // 2000 / 100 = 10, and on an interval of 5 that becomes 120. Other interval types take
            // the plain percentage below, here 0.5.
            m_out[5] = interval != 0 ? (m_out[0] - u) * 2000 / m * 60 / static_cast<float>(interval) : 0.0f;
            m_out[6] = interval != 0 ? (m_out[2] - l) * 2000 / m * 60 / static_cast<float>(interval) : 0.0f;
        } else {
            m_out[5] = (m_out[0] - u) * 100 / m;
            m_out[6] = (m_out[2] - l) * 100 / m;
        }
    }
    CalcPack* p1 = GetPack(1);
    CalcPack* p2 = GetPack(2);
    if (p1) {
        p1->AddMa(m_out[5]);
        if (p2) p2->AddMa(m_out[6]);
        // The stacks are fed from the first slope on, but their averages are published only once
        // the bar number reaches the capacity; until then outputs 7 and 8 stay as they were.
        if (bar->bar.barNo >= p1->GetCapacity()) {
            m_out[7] = p1->GetResult();
            if (p2) m_out[8] = p2->GetResult();
        }
    }
    if (m_type == kCalcBollAngle) return 0;

    CalcPack* p3 = GetPack(3);
    CalcPack* p4 = GetPack(4);
    // The same two slopes go through a second pair of stacks, so this type offers two averages of
    // each.
    if (p3) {
        p3->AddMa(m_out[5]);
        if (p4) p4->AddMa(m_out[6]);
        if (bar->bar.barNo >= p3->GetCapacity()) {
            m_out[9] = p3->GetResult();
            if (p4) m_out[10] = p4->GetResult();
        }
    }
    return 0;
}

// The half-width is the average true range times prm1. The centre is the source, or the end of a
// regression line when prm3 is above 0. Output 3 counts bars in a row at an edge (positive at the
// upper, negative at the lower) and output 4 counts bars inside.
int CBarCalc::CalcAtrBand(CBCMBar* bar) {
    CalcPack* p0 = GetPack(0);
    if (!p0) return 0;
    p0->AddMa(TrueRange(bar));
    const float a = p0->GetResult() * m_prm[1];

    float c = m_source;
    if (m_prm[3] > 0) {
        CalcPack* p1 = GetPack(1);
        if (!p1) return 0;
        p1->Add(m_source);
        // Both stacks have taken their value before this return, so they keep filling while the
        // band waits for enough bars.
        if (p1->GetCapacity() >= BarCount()) return 0;
        c = RegressionValue(p1, m_prm[2]);
        if (c == EMPTY_VALUE) {
            // No line through the window (a count of 1 or less): no band.
            m_out[0] = m_out[1] = m_out[2] = EMPTY_VALUE;
            return 0;
        }
    }
    // Saves the previous band before it is overwritten; the run counts below need it to tell
    // whether the previous bar was already outside its own band.
    m_out[10] = m_out[0];
    m_out[11] = m_out[2];
    m_out[0] = c + a;
    m_out[1] = c;
    m_out[2] = c - a;

    const CBCMBar* prev = BarBack(bar, 1);
    if (!prev) return 0;
    // Highs beyond the upper edge on three bars in a row count 1, 2, 3. The upper edge is tested
    // first, so a bar that reaches both edges counts as an upper one.
    if (bar->bar.high >= m_out[0]) {
        if (prev->bar.high > m_out[10]) {
            m_out[4] = 0;
            m_out[3] = m_out[3] + 1;
        } else {
            m_out[3] = 1;
            m_out[4] = 0;
        }
    } else if (bar->bar.low > m_out[2]) {
        m_out[3] = 0;
        m_out[4] = m_out[4] + 1;
    } else if (prev->bar.low >= m_out[11]) {
        m_out[3] = -1;
        m_out[4] = 0;
    } else {
        m_out[4] = 0;
        m_out[3] = m_out[3] - 1;
    }
    return 0;
}

int CBarCalc::CalcBandsAgainst(CBCMBar* bar, CBCMBar* other) {
    CalcPack* p0 = GetPack(0);
    if (!p0) return 0;
    p0->AddMa(m_source);
    const Band own = BandOf(p0, m_prm[2]);
    m_out[10] = own.upper;
    m_out[11] = own.mean;
    m_out[12] = own.lower;
    CalcPack* p1 = GetPack(1);
    // A negative result makes CalcBar leave the bar's slots unwritten, although pack 0 has already
    // taken the source.
    if (!p1) return -2;

    const int mode = static_cast<int>(std::trunc(m_prm[4]));
    if (mode == 4 && !other) other = bar;
    if (!other) return -3;
    const int32_t date = other->bar.dt.GetDate(-2), time = other->bar.dt.GetTime();
    Band theirs;
    // Date and time are compared as integer bits, since a float holds whole numbers exactly only
    // up to 16,777,216 and could make two different stamps look equal.
    if (date == GetIntBits(&m_out[16]) && time == GetIntBits(&m_out[17])) {
        // The other series has not moved on: look at its band with this bar's close added, on a
        // copy, so that the other series' stack keeps its state.
        if (!m_packCopy) m_packCopy = std::make_unique<CalcPack>();
        m_packCopy->Copy(p1);
        m_packCopy->AddMa(bar->bar.close);
        theirs = BandOf(m_packCopy.get(), m_prm[2]);
    } else {
        // The stamp is stored along with the push, so that one bar of the other series enters pack
        // 1 once, however many bars of this series fall within it.
        PutIntBits(&m_out[16], date);
        PutIntBits(&m_out[17], time);
        p1->AddMa(GetSource(other, kSourceOwn));
        theirs = BandOf(p1, m_prm[2]);
    }
    m_out[13] = theirs.upper;
    m_out[14] = theirs.mean;
    m_out[15] = theirs.lower;

    // Mode 2 puts the two upper edges in outputs 0 and 1 and the two lower ones in 2 and 3. Mode 3
    // averages the two bands. The remaining modes measure how far the edges lie apart.
    if (mode == 2) {
        m_out[0] = m_out[10];
        m_out[1] = m_out[13];
        m_out[2] = m_out[12];
        m_out[3] = m_out[15];
    } else if (mode == 3) {
        m_out[0] = (m_out[13] + m_out[10]) / 2;
        m_out[1] = m_out[3] = (m_out[14] + m_out[11]) / 2;
        m_out[2] = (m_out[15] + m_out[12]) / 2;
    } else {
        m_out[0] = InMoves(m_out[10] - m_out[13], MinMove());
        m_out[1] = InMoves(m_out[12] - m_out[15], MinMove());
        if (CalcPack* p2 = GetPack(2)) {
            p2->AddMa(m_out[0]);
            m_out[2] = p2->GetResult();
        }
        if (CalcPack* p3 = GetPack(3)) {
            p3->AddMa(m_out[1]);
            m_out[3] = p3->GetResult();
        }
        // Absolute values keep opposite distances from cancelling: 3 and -2 give 5.
        m_out[4] = std::fabs(m_out[3]) + std::fabs(m_out[2]);
    }
    return 0;
}

// Measures how much the band's own edges vary: each edge is fed into a further stack, and the
// half-width of the band around it is the output.
int CBarCalc::CalcBandsOfBands(CBCMBar*) {
    CalcPack* p0 = GetPack(0);
    if (!p0) return 0;
    p0->AddMa(m_source);
    const Band band = BandOf(p0, m_prm[1]);
    m_out[10] = band.upper;
    m_out[11] = band.mean;
    m_out[12] = band.lower;
    CalcPack* p1 = GetPack(1);
    if (!p1) return -2;
    p1->AddMa(m_out[10]);
    // A deviation of 0.5 with prm1 = 2 and a minimum move of 0.25 gives 4.
    m_out[0] = InMoves(p1->CalcStdDev(1, 1) * m_prm[1], MinMove());
    CalcPack* p2 = GetPack(2);
    if (!p2) return -3;
    p2->AddMa(m_out[12]);
    m_out[1] = InMoves(p2->CalcStdDev(1, 1) * m_prm[1], MinMove());
    m_out[2] = (m_out[1] + m_out[0]) * 0.5f;
    return 0;
}
