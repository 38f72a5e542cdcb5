#pragma once
// Helpers of the indicator tests: a small bar series, tracks built on a manager, and a run that
// adds the bars one by one and steps the track on each, as a session's bar feed does.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "Core/KLXDateTime.h"
#include "bars/BCM.h"
#include "bars/BarCalc.h"

struct Series {
    std::vector<double> o, h, l, c;
    size_t size() const { return c.size(); }
};

// Opens at the previous close (the first at its close); high and low half a point beyond the body.
inline Series MakeSeries(const std::vector<double>& closes) {
    Series s;
    for (size_t i = 0; i < closes.size(); ++i) {
        const double o = i ? closes[i - 1] : closes[i];
        s.o.push_back(o);
        s.c.push_back(closes[i]);
        s.h.push_back(std::max(o, closes[i]) + 0.5);
        s.l.push_back(std::min(o, closes[i]) - 0.5);
    }
    return s;
}

inline const std::vector<double>& Closes() {
    static const std::vector<double> closes = {10, 11, 12, 11, 13, 14, 13, 15, 16, 15, 17, 18, 16, 15, 17};
    return closes;
}

// A track of the type with stacks of the capacities (0: no stack at that place is skipped, so
// the list ends at the first 0), parameters from prm0 on, outputs from slot 0.
inline CBarCalc* AddTrack(CBCM& mgr, uint32_t type, const std::vector<int>& caps,
                          const std::vector<float>& prm, int outputs = 30, int firstSlot = 0) {
    auto* t = new CBarCalc;
    t->m_type = type;
    t->m_firstSlot = firstSlot;
    t->m_outputCount = outputs;
    for (size_t i = 0; i < prm.size() && i < 10; ++i) t->m_prm[i] = prm[i];
    for (int cap : caps) {
        if (cap <= 0) break;
        t->AddPack(cap);
    }
    mgr.AddTrack(t);
    return t;
}

struct RunResult {
    std::vector<std::array<float, 30>> out;  // outputs after each bar
    std::vector<int> rc;                     // CalcBar's results
};

// Adds bar i (numbered i + 1, daily from 2024-01-02 at 16:00) and steps the track on it.
inline RunResult Feed(CBCM& mgr, CBarCalc* track, const Series& s,
                      const std::function<CBCMBar*(int)>& other = nullptr) {
    RunResult r;
    CKLXDateTime dt;
    dt.SetDT(20240102, 160000);
    for (size_t i = 0; i < s.size(); ++i) {
        const int idx = mgr.AddBar(&dt, static_cast<float>(s.o[i]), static_cast<float>(s.h[i]),
                                   static_cast<float>(s.l[i]), static_cast<float>(s.c[i]), 100,
                                   static_cast<int>(i) + 1, 0);
        r.rc.push_back(
            track->CalcBar(mgr.GetBar(idx), nullptr, other ? other(static_cast<int>(i)) : nullptr));
        std::array<float, 30> o{};
        for (int k = 0; k < 30; ++k) o[static_cast<size_t>(k)] = track->GetOutput(k);
        r.out.push_back(o);
        dt.ShiftDate(1, 0);
    }
    return r;
}

// Plain statistics of the independent computations.
inline double Mean(const std::vector<double>& v, size_t end, size_t n) {
    const size_t from = end + 1 >= n ? end + 1 - n : 0;
    double s = 0;
    for (size_t i = from; i <= end; ++i) s += v[i];
    return s / static_cast<double>(end + 1 - from);
}

inline double SampleSd(const std::vector<double>& v, size_t end, size_t n) {
    const size_t from = end + 1 >= n ? end + 1 - n : 0;
    const size_t count = end + 1 - from;
    if (count < 2) return 0;
    const double m = Mean(v, end, n);
    double q = 0;
    for (size_t i = from; i <= end; ++i) q += (v[i] - m) * (v[i] - m);
    return std::sqrt(q / static_cast<double>(count - 1));
}

inline double TrueRangeAt(const Series& s, size_t i) {
    if (i == 0) return s.h[0] - s.l[0];
    return std::max(s.h[i], s.c[i - 1]) - std::min(s.l[i], s.c[i - 1]);
}

#define EXPECT_CLOSE(expected, actual) \
    EXPECT_NEAR((expected), (actual), 1e-4 * std::max(1.0, std::fabs(static_cast<double>(expected))))
