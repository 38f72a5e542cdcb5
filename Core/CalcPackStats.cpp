// CalcPack reads by age and slot, extremes, sums, deviation, median and the stochastic value.
#include "Core/CalcPack.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Core/KlxDefs.h"

namespace {

// Adds in double, so two floats near the top of their range do not overflow before the halving.
float MeanOf(float a, float b) { return static_cast<float>((static_cast<double>(a) + b) / 2); }

}  // namespace

// Turns an age (0 is the newest) into a slot. m_writePos is the slot after the newest value, and a
// negative result wraps round: with 5 values and m_writePos 2, back 3 gives -2 and so slot 3.
// Valid for back from 0 to m_count - 1 only.
int CalcPack::SlotBack(int back) const {
    int slot = m_writePos - back - 1;
    return slot < 0 ? slot + m_count : slot;
}

// While the ring fills, slot 0 is the oldest. Once full, the oldest is the slot to be written
// next, except when m_writePos stands just past the end and has yet to wrap to 0.
int CalcPack::OldestSlot() const {
    if (m_count < m_wrap) return 0;
    return m_writePos >= m_wrap ? 0 : m_writePos;
}

// Runs in slot order, since age does not matter to a sum, and in double to limit the rounding over
// many floats.
double CalcPack::SumSlots() const {
    double sum = 0;
    for (int i = 0; i < m_count; ++i) sum += m_values[i];
    return sum;
}

// The mean that the deviation subtracts is the stored float, as the caller passes it.
double CalcPack::SumSquaresAround(double mean) const {
    double sum = 0;
    for (int i = 0; i < m_count; ++i) {
        double d = m_values[i] - mean;
        sum += d * d;
    }
    return sum;
}

// Reads by age. With clamp set, an age beyond the values held gives the oldest one: 9 with 5
// values becomes 4. Otherwise it gives 0 and fails. Because back is unsigned, a negative argument
// arrives as a huge age and takes the same path. Without a stack out is not written.
int CalcPack::GetStackVal(float* out, unsigned long back, int clamp) {
    if (!m_values) {
        Log("GetStackVal: Stack not initialized");
        return 0;
    }
    if (m_count == 0) {
        *out = 0;
        Log("GetStackVal: No Values yet");
        return 0;
    }
    if (back >= static_cast<unsigned long>(m_count)) {
        if (!clamp) {
            *out = 0;
            return 0;
        }
        back = m_count - 1;
    }
    *out = m_values[SlotBack(static_cast<int>(back))];
    return 1;
}

// Reads by raw slot, not by age as GetStackVal does.
float CalcPack::GetVal(int slot) const {
    if (!m_values || slot < 0 || slot >= m_count) return EMPTY_VALUE;
    return m_values[slot];
}

int CalcPack::FindMin(float* out) {
    if (!m_values) {
        Log("MinMax: Stack not initialized");
        return 0;
    }
    float best = 0;
    // The first value seeds the search, so the initial 0 never competes with the data. It remains
    // only for an empty stack, which reports 0 and success.
    for (int i = 0, slot = OldestSlot(); i < m_count; ++i, slot = NextSlot(slot))
        if (i == 0 || m_values[slot] < best) best = m_values[slot];
    *out = best;
    return 1;
}

int CalcPack::FindMax(float* out) {
    if (!m_values) {
        Log("MinMax: Stack not initialized");
        return 0;
    }
    float best = 0;
    for (int i = 0, slot = OldestSlot(); i < m_count; ++i, slot = NextSlot(slot))
        if (i == 0 || m_values[slot] > best) best = m_values[slot];
    *out = best;
    return 1;
}

// Returns a slot, not an age, for an exact float match. Among duplicates, direction 1 finds the
// oldest and any other direction the highest slot. The failures are told apart: -1 no stack, -2 no
// values, -3 not found.
int CalcPack::FindValue(float x, int direction) {
    if (!m_values) {
        Log("MinMax: Stack not initialized");
        return -1;
    }
    if (m_count == 0) return -2;
    if (direction == 1) {
        for (int i = 0, slot = OldestSlot(); i < m_count; ++i, slot = NextSlot(slot))
            if (m_values[slot] == x) return slot;
        return -3;
    }
    // Downward over the slots that hold values: from the top of the ring once it is full, from the
    // newest slot while it fills (the slots above it are still empty).
    for (int slot = m_count - 1; slot >= 0; --slot)
        if (m_values[slot] == x) return slot;
    return -3;
}

float CalcPack::GetSum() {
    if (!m_values) {
        Log("Stoch: Stack not initialized");
        return 0;
    }
    return static_cast<float>(SumSlots());
}

float CalcPack::GetSumPos() {
    if (!m_values) {
        Log("Stoch: Stack not initialized");
        return 0;
    }
    double sum = 0;
    for (int i = 0; i < m_count; ++i)
        if (m_values[i] > 0) sum += m_values[i];
    return static_cast<float>(sum);
}

float CalcPack::GetSumNeg() {
    if (!m_values) {
        Log("Stoch: Stack not initialized");
        return 0;
    }
    double sum = 0;
    for (int i = 0; i < m_count; ++i)
        if (m_values[i] < 0) sum += m_values[i];
    return static_cast<float>(sum);
}

// Zeros count here and not in GetAvgNeg, so each ordinary value enters exactly one of the two
// averages: 4, 0 and -2 give 2 here and -2 there. Without a match the result is 0.
float CalcPack::GetAvgPos() {
    if (!m_values) {
        Log("Stoch: Stack not initialized");
        return 0;
    }
    double sum = 0;
    int n = 0;
    for (int i = 0; i < m_count; ++i)
        if (m_values[i] >= 0) sum += m_values[i], ++n;
    return n ? static_cast<float>(sum / n) : 0.0f;
}

float CalcPack::GetAvgNeg() {
    if (!m_values) {
        Log("Stoch: Stack not initialized");
        return 0;
    }
    double sum = 0;
    int n = 0;
    for (int i = 0; i < m_count; ++i)
        if (m_values[i] < 0) sum += m_values[i], ++n;
    return n ? static_cast<float>(sum / n) : 0.0f;
}

int CalcPack::AvgChg(float* out) {
    if (!m_values) {
        Log("AvgChg: Stack not initialized");
        return 0;
    }
    // A single value has no change; this also keeps the divisor below at 1 or more.
    if (m_count < 2) {
        *out = 0;
        return 1;
    }
    // The changes between successive values telescope to newest - oldest.
    double newest = m_values[SlotBack(0)], oldest = m_values[OldestSlot()];
    *out = static_cast<float>((newest - oldest) / (m_count - 1));
    return 1;
}

// Walks from the oldest value and stops short of the newest. When nothing matches it still returns
// 1 with first and last untouched, so the caller must preset them.
int CalcPack::GetStraightRun(int sign, float* first, float* last) {
    if (!m_values) {
        Log("MinMax: Stack not initialized");
        return 0;
    }
    if (m_count < 2) return 0;
    bool running = false;
    for (int i = 0, slot = OldestSlot(); i < m_count - 1; ++i, slot = NextSlot(slot)) {
        float v = m_values[slot];
        if (sign != 0) {
            if (v > 0) {
                *first = *last = v;
                break;
            }
        } else if (running ? v <= 0 : v < 0) {
            running = true;
            *first = *last = v;
        }
    }
    return 1;
}

// This stack supplies the lows and highs the other extreme. The place of slot 0 in that range is
// scaled to -100 .. 100: with lowest 10 and highest 20, a value of 15 gives 0 and 20 gives 100.
// The results go into slots 1 to 3 of this stack and replace the values there.
int CalcPack::CalcStoch(const CalcPack* highs) {
    if (!m_values) {
        Log("Stoch: Stack not initialized");
        return 0;
    }
    // Slots 1 to 3 receive the results: a shorter stack has no room for them.
    if (m_capacity < 4) {
        Log("Stoch: Stack too short: %d", m_capacity);
        return 0;
    }
    if (m_count == 0 || !highs || !highs->m_values || highs->m_count == 0) return 0;
    float lowest = *std::min_element(m_values.get(), m_values.get() + m_count);
    float highest = *std::max_element(highs->m_values.get(), highs->m_values.get() + highs->m_count);
    double range = std::fabs(static_cast<double>(highest) - lowest);
    // Has to be taken, like both extremes, before the slots are overwritten below.
    double move = std::fabs(static_cast<double>(m_values[0]) - lowest);
    m_values[2] = lowest;
    m_values[3] = highest;
    // A range of 0 has no position within it and gives the middle value 0.
    m_values[1] = range != 0 ? static_cast<float>((move / range - 0.5) * 200) : 0.0f;
    return 1;
}

// Returns the plain sum of squared deviations, not divided by the count, and leaves the mean in
// m_result, where CalcStdDev can pick it up.
float CalcPack::CalcDevSQ() {
    if (!m_values || m_count < 2) return 0;
    m_result = static_cast<float>(SumSlots() / m_count);
    return static_cast<float>(SumSquaresAround(m_result));
}

float CalcPack::CalcStdErr() { return CalcDevSQ(); }

// A nonzero m_result is reused as the mean unless recalcMean is 1, so it must then belong to the
// values now held. For 2, 4, 6 the squares add up to 8: a sample gives sqrt(8 / 2) = 2, the whole
// population sqrt(8 / 3), about 1.63.
float CalcPack::CalcStdDev(int sample, int recalcMean) {
    if (!m_values || m_count < 2) return 0;
    if (recalcMean == 1 || m_result == 0) m_result = static_cast<float>(SumSlots() / m_count);
    double divisor = sample != 0 ? m_count - 1 : m_count;
    return static_cast<float>(std::sqrt(SumSquaresAround(m_result) / divisor));
}

float CalcPack::CalcMedian() {
    if (!m_values || m_count == 0) return 0;
    // Selected on a copy, so the ring keeps its order for the next adds: O(count) per call.
    if (!m_scratch) {
        // Sized for the full capacity, so one allocation serves every later call however far the
        // ring has filled. If it fails, the median is 0.
        m_scratch.reset(new (std::nothrow) float[m_capacity]);
        if (!m_scratch) return 0;
    }
    float* first = m_scratch.get();
    float* last = first + m_count;
    bool hasNaN = false;
    for (int i = 0; i < m_count; ++i) {
        float v = m_values[i];
        first[i] = v;
        // Only NaN differs from itself.
        hasNaN |= v != v;
    }
    float* upper = first + m_count / 2;
    if (hasNaN) {
        // A strict weak order with NaN among the values (they sort last), so the selection stays
        // inside the copy whatever a caller has added.
        auto less = [](float a, float b) { return a < b || (b != b && a == a); };
        std::nth_element(first, upper, last, less);
        return m_count % 2 ? *upper : MeanOf(*std::max_element(first, upper, less), *upper);
    }
    std::nth_element(first, upper, last);
    // After the selection nothing before upper is greater than it, so for an even count the other
    // middle value is the maximum of that lower part: 7, 1, 5, 3 gives upper 5, lower maximum 3
    // and median 4.
    return m_count % 2 ? *upper : MeanOf(*std::max_element(first, upper), *upper);
}
