// The tick path of the bar calculation manager: 1,000,000 ticks (one a second, a random walk in
// quarter points) into 5-minute bars with ten data tracks that the supplier advances on each
// completed bar, against a plain loop that does the same indicators' arithmetic per tick in the
// same run. Heap allocations inside the measured loop are counted per tick.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "RatioReporter.h"
#include "bars/BCM.h"
#include "bars/BarCalc.h"
#include "bars/BarEventIF.h"

namespace {
// Counts every call of the replaced operator new in the whole program, so a measurement has to
// take the difference between two readings.
std::atomic<long long> g_allocations{0};
}

// Not inlined: inlined into a caller, the compiler takes a malloc'ed block given to delete, or free()
// of a new'ed one, for a mismatch.
[[gnu::noinline]] void* operator new(size_t n) {
    ++g_allocations;
    // malloc(0) may return null, which would look like a lack of memory here; asking for one byte
    // avoids that.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Both forms of delete must be replaced along with new, because the blocks come from malloc and
// have to go back through free.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {
constexpr int kTicks = 1000000;
constexpr int kWarmTicks = 86400;  // one day before the measured ticks

// Builds the series once, on the first call, and hands the same ticks to both benchmarks, so they
// work on equal input. The fixed seed makes the series the same in every run.
const std::vector<CBarMgrData>& Ticks() {
    static const std::vector<CBarMgrData> ticks = [] {
        std::vector<CBarMgrData> all(kTicks);
        CKLXDateTime t;
        t.SetDT(20240102, 0);
        uint32_t seed = 12345;
        float price = 4000;
        for (CBarMgrData& tick : all) {
            // The unsigned product wraps modulo 2^32 by definition; the top two bits then pick the
            // step.
            seed = seed * 1664525u + 1013904223u;
            const int step = static_cast<int>(seed >> 30);  // 0..3: down, flat, flat, up
            price += 0.25f * static_cast<float>(step == 0 ? -1 : step == 3 ? 1 : 0);
            tick.dt = t;
            tick.open = tick.high = tick.low = tick.close = price;
            tick.volume = 1;
            t.ShiftTime(1);
        }
        return all;
    }();
    return ticks;
}

// Stands in for the supplier: each completed bar is passed to all tracks of the manager, and the
// other callbacks do nothing. The manager is only pointed to, not owned.
class AdvanceTracks : public CBarEventIF {
public:
    explicit AdvanceTracks(CBCM* mgr) : m_mgr(mgr) {}
    int OnBarDone(int, CBCMBar* bar, int) override {
        for (int i = 0; i < m_mgr->GetTrackCount(); ++i) m_mgr->GetTrack(i)->CalcBar(bar, nullptr, nullptr);
        return 0;
    }
    void OnSetupBar(CSetup*, float*) override {}
    void OnUnused() override {}
    void OnSetupExitReached(CSetup*) override {}
    int OnBarFeedDone(int) override { return 0; }

private:
    CBCM* m_mgr;
};

// Adds one track whose outputs start at slot, then moves slot past them for the next call. In the
// benchmark below the first four tracks take slots 0 to 3, so the kCalcBoll track with 3 outputs
// takes 4 to 6 and kCalcRSI starts at 7. The order of caps is the order of the packs.
void AddTrack(CBCM& mgr, uint32_t type, std::initializer_list<int> caps, std::initializer_list<float> prm,
              int outputs, int& slot) {
    auto* t = new CBarCalc;
    t->m_type = type;
    t->m_firstSlot = slot;
    t->m_outputCount = outputs;
    int i = 0;
    for (float p : prm) t->m_prm[i++] = p;
    for (int cap : caps) t->AddPack(cap);
    mgr.AddTrack(t);
    slot += outputs;
}

void BM_BarCalcTickPath(benchmark::State& state) {
    const std::vector<CBarMgrData>& ticks = Ticks();
    long long allocations = 0;
    for (auto _ : state) {
        // Building the manager, its tracks and the warm-up stay outside the measured time.
        state.PauseTiming();
        auto mgr = std::make_unique<CBCM>();
        mgr->m_interval = 5;
        int slot = 0;
        AddTrack(*mgr, kCalcMovAvg, {20}, {}, 1, slot);
        AddTrack(*mgr, kCalcExpAvg, {20}, {}, 1, slot);
        AddTrack(*mgr, kCalcWgtAvg, {10}, {}, 1, slot);
        AddTrack(*mgr, kCalcATR, {14}, {}, 1, slot);
        AddTrack(*mgr, kCalcBoll, {20}, {0, 2}, 3, slot);
        AddTrack(*mgr, kCalcRSI, {14}, {0, 1.0f / 14}, 4, slot);
        AddTrack(*mgr, kCalcMACD, {12, 26, 9}, {}, 3, slot);
        AddTrack(*mgr, kCalcStoch, {14, 14, 3, 3, 3}, {0, 0, 0, 2, 3}, 4, slot);
        AddTrack(*mgr, kCalcMom, {10}, {}, 1, slot);
        AddTrack(*mgr, kCalcMADiff, {20}, {}, 2, slot);
        AdvanceTracks events(mgr.get());
        mgr->m_events = &events;
        CTxt err;
        int code = 0;
        // Warm the scratch objects and record lists with one day, as a running session has them.
        for (int i = 0; i < kWarmTicks; ++i) mgr->AddTick(&ticks[static_cast<size_t>(i)], &err, &code);
        // Read after the warm-up, so allocations made while the manager starts up don't count.
        const long long before = g_allocations.load();
        state.ResumeTiming();
        for (int i = kWarmTicks; i < kTicks; ++i) mgr->AddTick(&ticks[static_cast<size_t>(i)], &err, &code);
        state.PauseTiming();
        allocations += g_allocations.load() - before;
        benchmark::DoNotOptimize(mgr->GetSize(0));
        // The manager has to go before events, to which it holds a pointer. Left to the end of the
        // scope, events would be destroyed first, as it was declared later. Doing it while timing
        // is paused also keeps the teardown out of the result.
        mgr.reset();
        state.ResumeTiming();
    }
    // Allocations are summed over all iterations, so they are divided by the ticks of all
    // iterations: 3 * 913,600 = 2,740,800.
    const double ticksDone = static_cast<double>(state.iterations()) * (kTicks - kWarmTicks);
    state.counters["allocs_per_tick"] = static_cast<double>(allocations) / ticksDone;
    // The rate flag divides the ticks by the measured time and the invert flag turns that round,
    // which leaves time per tick.
    state.counters["ns_per_tick"] =
        benchmark::Counter(ticksDone, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The same ten indicators' arithmetic per tick, written out plainly over running state.
struct Ring {
    std::vector<float> v;
    // n counts the filled places and stops at the capacity; pos is the place the next Add writes,
    // which in a full ring holds the oldest value.
    int n = 0, pos = 0;
    explicit Ring(int cap) : v(static_cast<size_t>(cap)) {}
    void Add(float x) {
        v[static_cast<size_t>(pos)] = x;
        pos = (pos + 1) % static_cast<int>(v.size());
        if (n < static_cast<int>(v.size())) ++n;
    }
    // back 0 is the newest value, and back must stay below n. Adding twice the size keeps the left
    // side of % from going negative: with capacity 3 and pos 1, back 1 gives (1 - 1 - 1 + 6) % 3 =
    // 2.
    float At(int back) const {
        return v[static_cast<size_t>((pos - 1 - back + 2 * static_cast<int>(v.size())) %
                                     static_cast<int>(v.size()))];
    }
};

// Averages the running value with the completed ones. A full ring leaves out its oldest value so
// that the window keeps its length: with capacity 20, 19 completed values and extra make 20. With
// only 5 stored, the mean is over 6.
float Mean(const Ring& r, float extra) {
    double s = extra;
    const int n = r.n < static_cast<int>(r.v.size()) ? r.n : r.n - 1;
    for (int k = 0; k < n; ++k) s += r.At(k);
    return static_cast<float>(s / (n + 1));
}

// Covers the same measured ticks as the manager's benchmark, but starts at kWarmTicks with empty
// rings instead of a warmed state.
void BM_PlainIndicatorArithmetic(benchmark::State& state) {
    const std::vector<CBarMgrData>& ticks = Ticks();
    for (auto _ : state) {
        Ring closes20(20), closes10(10), tr14(14), highs14(14), lows14(14);
        float ema20 = 0, ema12 = 0, ema26 = 0, sig = 0, rsiUp = 0, rsiAbs = 1, prevClose = 0;
        float sum = 0;
        int64_t barKey = -1;
        float barHigh = 0, barLow = 0, barClose = 0;
        for (int i = kWarmTicks; i < kTicks; ++i) {
            const CBarMgrData& t = ticks[static_cast<size_t>(i)];
            // Integer division puts 300 seconds into one bar, and the day term keeps equal times
            // of different days apart: 420 seconds on day 3 give 1 + 3000 = 3001. The series spans
            // less than twelve days, so no day number comes back.
            const int64_t key = t.dt.GetTimeSec() / 300 + int64_t{t.dt.day} * 1000;
            const float c = t.close;
            if (key != barKey) {
                // The key of -1 marks the first tick, when there is no finished bar to store. The
                // rings and the three averages change only here, so the per-tick formulas below
                // start from completed bars and can be worked out anew on each tick.
                if (barKey >= 0) {
                    closes20.Add(barClose);
                    closes10.Add(barClose);
                    tr14.Add(barHigh - barLow);
                    highs14.Add(barHigh);
                    lows14.Add(barLow);
                    // The weight is 2 / (length + 1), hence 2/21 for 20 bars, 2/13 for 12 and 2/27
                    // for 26.
                    ema20 += 2.0f / 21 * (barClose - ema20);
                    ema12 += 2.0f / 13 * (barClose - ema12);
                    ema26 += 2.0f / 27 * (barClose - ema26);
                    prevClose = barClose;
                }
                barKey = key;
                barHigh = barLow = c;
            }
            barHigh = c > barHigh ? c : barHigh;
            barLow = c < barLow ? c : barLow;
            barClose = c;
            const float ma = Mean(closes20, c);
            float sq = 0;
            for (int k = 0; k < closes20.n; ++k) sq += (closes20.At(k) - ma) * (closes20.At(k) - ma);
            const float sd = std::sqrt(sq / 20);
            // The running close has weight 10 and the completed ones 9 down to 1, so w reaches 55
            // once nine bars are stored; before that it holds just the weights used.
            float wma = c * 10, w = 10;
            for (int k = 0; k < closes10.n && k < 9; ++k) {
                wma += closes10.At(k) * static_cast<float>(9 - k);
                w += static_cast<float>(9 - k);
            }
            // The running bar counts as one of the 14, so at most 13 completed bars are added to
            // it.
            float hh = barHigh, ll = barLow;
            for (int k = 0; k < highs14.n && k < 13; ++k) {
                hh = highs14.At(k) > hh ? highs14.At(k) : hh;
                ll = lows14.At(k) < ll ? lows14.At(k) : ll;
            }
            const float chg = c - prevClose;
            const float up = rsiUp + (chg - rsiUp) / 14, ab = rsiAbs + (std::fabs(chg) - rsiAbs) / 14;
            const float macd = (ema12 + 2.0f / 13 * (c - ema12)) - (ema26 + 2.0f / 27 * (c - ema26));
            // Everything goes into one sum so that the compiler can't drop any of the arithmetic
            // as unused. A flat range (hh equal to ll) adds 0 instead of dividing by zero, and the
            // difference to the oldest stored close is 0 until a bar has been completed.
            sum += ma + 2 * sd + (ema20 + 2.0f / 21 * (c - ema20)) + wma / w + Mean(tr14, barHigh - barLow) +
                   (up / ab + 1) * 50 + macd + (sig + 0.5f * (macd - sig)) +
                   (hh > ll ? (c - ll) / (hh - ll) : 0) + (closes10.n ? c - closes10.At(closes10.n - 1) : 0) +
                   (c - ma);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["ns_per_tick"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * (kTicks - kWarmTicks),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

// A fixed count of 3 iterations takes the place of the library's own choice, so both benchmarks go
// over the ticks equally often.
BENCHMARK(BM_PlainIndicatorArithmetic)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BarCalcTickPath)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    // These strings repeat the names of the benchmark functions above; renaming one means changing
    // it here too.
    RatioReporter reporter("BM_PlainIndicatorArithmetic", "tick path", {"BM_BarCalcTickPath"});
    return reporter.RunAll(argc, argv);
}
