// CalcPack lifecycle, adding and the accumulating averages.
#include "Core/CalcPack.h"

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "Core/Log.h"

namespace {

// Fills a ring of floats and works out a moving average or a weighted sum as each value comes in.
// Init allocates the slots; without them the adds log a line and return 0. Each add goes through
// Store, which updates the extremes, writes the slot and raises the count up to the wrap length.
// The averaging adds then recompute the result from the values held, except AddEma, which builds
// on the previous result. The variant and the log writer are process-wide and shared by every
// stack.
int g_variant = CalcPack::kProgram;
CalcPack::LogWriter g_logWriter = LOGTRACE;

// Zeroed floats, or null when n is not positive or the memory is not there.
std::unique_ptr<float[]> AllocFloats(int n) {
    if (n <= 0 || static_cast<uint64_t>(n) > SIZE_MAX / sizeof(float)) return nullptr;
    return std::unique_ptr<float[]>(new (std::nothrow) float[n]());
}

}  // namespace

void CalcPack::SetVariant(int variant) { g_variant = variant; }
int CalcPack::GetVariant() { return g_variant; }
void CalcPack::SetLogWriter(LogWriter writer) { g_logWriter = writer; }

void CalcPack::Log(const char* fmt, ...) {
    if (!g_logWriter) return;
    char text[256];
    va_list args;
    va_start(args, fmt);
    vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    // The finished text goes in as an argument, not as the format, so a percent sign in it is not
    // interpreted again. Text beyond 255 characters is cut.
    g_logWriter("CalcPack", 0, "%s", text);
}

CalcPack::~CalcPack() { Release(); }

void CalcPack::FreeArrays() {
    m_values.reset();
    m_weights.reset();
    m_scratch.reset();
}

int CalcPack::Init(int length, int maxLength) {
    if (!m_values || length != m_capacity) {
        // A weight array always has the capacity's size, so it goes with the values.
        FreeArrays();
        // Nothing is held once the values are gone, so no read can reach a missing array.
        m_capacity = m_wrap = m_count = 0;
        if (length <= 0) return 1;
        if (length > maxLength) {
            Log("Excessive Stack Length: %d", length);
            return 0;
        }
        m_values = AllocFloats(length);
        if (!m_values) {
            Log("Out of Memory (Max=%d)", length);
            return 0;
        }
        if (m_weighted) {
            m_weights = AllocFloats(length);
            if (!m_weights) {
                m_values.reset();
                Log("Out of Memory (MaxWgt=%d)", length);
                return 0;
            }
        }
    } else {
        std::memset(m_values.get(), 0, sizeof(float) * m_capacity);
        if (m_weights) std::memset(m_weights.get(), 0, sizeof(float) * m_capacity);
    }
    // Only reached with the value array in place. Init leaves the result and the extremes as they
    // were; the count of 0 makes the next Store start the extremes afresh.
    m_capacity = m_wrap = length;
    m_count = m_writePos = 0;
    return 1;
}

int CalcPack::InitExpWgt(int length, float x) {
    // Must come before Init, which allocates weights only in weighted mode. A stack already of
    // this length without weights skips that allocation, and the first SetWgtVal makes the array.
    // With x = 2 the weight for i = 4 is 4^(-1/2) = 0.5.
    m_weighted = 1;
    if (!Init(length)) return 0;
    for (int i = 1; i <= length; ++i) SetWgtVal(static_cast<float>(std::pow(i, -1.0 / x)), i - 1);
    return 1;
}

void CalcPack::Release() {
    FreeArrays();
    m_weighted = m_count = m_wrap = m_capacity = 0;
    if (g_variant == kProgram) m_result = m_maximum = m_minimum = 0;
}

void CalcPack::Reset(unsigned short length) {
    if (!m_values || m_capacity != length) Init(length);
    m_writePos = m_count = 0;
    m_result = m_maximum = m_minimum = 0;
}

void CalcPack::SetWrap(unsigned short n) {
    if (!m_values || m_capacity != n) Init(n);
    int wrap = n < m_capacity ? n : m_capacity;
    // The ring counts as full at once, so its zeroed slots take part in the averages: on a new
    // stack, SetWrap(4) and then AddMa(8) give (8 + 0 + 0 + 0) / 4 = 2.
    m_count = m_wrap = wrap < 1 ? 1 : wrap;
}

void CalcPack::Copy(const CalcPack* other) {
    if (!other || other == this) return;
    if (m_capacity != other->m_capacity || m_weighted != other->m_weighted) Release();
    m_writePos = other->m_writePos;
    m_count = other->m_count;
    m_wrap = other->m_wrap;
    m_capacity = other->m_capacity;
    m_result = other->m_result;
    m_maximum = other->m_maximum;
    m_minimum = other->m_minimum;
    m_weighted = other->m_weighted;
    if (!other->m_values) {
        // Nothing to hold: keep the stack readable as "not initialised".
        FreeArrays();
        m_count = m_wrap = m_capacity = 0;
        return;
    }
    if (!m_values) m_values = AllocFloats(m_capacity);
    if (!m_values) {
        FreeArrays();
        m_count = m_wrap = m_capacity = 0;
        return;
    }
    // The values held fill slots 0 to count - 1, so the others need no copy. Weights can be set at
    // any index and are copied over the full capacity.
    std::memcpy(m_values.get(), other->m_values.get(), sizeof(float) * m_count);
    if (m_weighted) {
        if (!other->m_weights) {
            m_weights.reset();
        } else {
            if (!m_weights) m_weights = AllocFloats(m_capacity);
            if (m_weights) std::memcpy(m_weights.get(), other->m_weights.get(), sizeof(float) * m_capacity);
        }
    }
}

// The first steps of every add; the caller has made sure the value array exists.
void CalcPack::Store(float v) {
    // The first value replaces both extremes, so none survives from an earlier filling. After that
    // they only widen: a maximum stays even when its value is overwritten in the ring.
    if (m_count == 0) m_maximum = m_minimum = v;
    if (v > m_maximum) m_maximum = v;
    if (v < m_minimum) m_minimum = v;
    // ">=" rather than "==": a wrap length shortened under the write position restarts at slot 0.
    if (m_writePos >= m_wrap && m_wrap != 0) m_writePos = 0;
    // With wrap length 3, adding 1, 2, 3, 4 leaves the slots 4, 2, 3, the write position 1 and the
    // count 3.
    m_values[m_writePos++] = v;
    if (m_count < m_wrap) ++m_count;
}

int CalcPack::Add(float v) {
    if (!m_values) {
        Log("Add: Stack not initialized");
        return 0;
    }
    Store(v);
    return 1;
}

int CalcPack::AddMa(float v) {
    if (!m_values) {
        Log("AddMA: Stack not initialized");
        return 0;
    }
    Store(v);
    if (g_variant == kLibrarySingle) {
        float sum = 0;
        for (int i = 0; i < m_count; ++i) sum += m_values[i];
        m_result = sum / static_cast<float>(m_count);
    } else {
        m_result = static_cast<float>(SumSlots() / m_count);
    }
    return 1;
}

int CalcPack::AddEma(float v) {
    if (!m_values) {
        Log("AddEMA: Stack not initialized");
        return 0;
    }
    Store(v);
    // The first value seeds the average. Later ones build on m_result, so SetResult or another
    // averaging add in between shifts the series. With capacity 3 the factor is 2 / 4, so adding
    // 10 and then 20 gives 10 and then 15.
    if (m_count == 1) {
        m_result = v;
    } else if (g_variant == kLibrarySingle) {
        m_result = m_result + 2.0f / static_cast<float>(m_capacity + 1) * (v - m_result);
    } else {
        m_result =
            static_cast<float>(m_result + 2.0 / (m_capacity + 1.0) * (static_cast<double>(v) - m_result));
    }
    return 1;
}

int CalcPack::AddWAvg(float v) {
    if (!m_values) {
        Log("AddWAvg: Stack not initialized");
        return 0;
    }
    Store(v);
    double sum = 0, weights = 0;
    for (int k = 0; k < m_count; ++k) {
        // Adding 10, 20, 30 gives (3 * 30 + 2 * 20 + 1 * 10) / 6 = 23.33.
        double w = m_count - k;
        sum += w * m_values[SlotBack(k)];
        weights += w;
    }
    m_result = static_cast<float>(sum / weights);
    return 1;
}

int CalcPack::AddWgtAvg(float v) {
    if (!m_values) {
        Log("AddWgtAvg: Stack not initialized");
        return 0;
    }
    Store(v);
    double sum = 0, weights = 0;
    for (int k = 0; k < m_count; ++k) {
        double w = m_weights && m_weights[k] > 0 ? m_weights[k] : 1.0;
        sum += w * m_values[SlotBack(k)];
        weights += w;
    }
    m_result = static_cast<float>(sum / weights);
    return 1;
}

int CalcPack::AddWgtSum(float v, int order) {
    if (!m_values) {
        Log("AddWAvg: Stack not initialized");
        return 0;
    }
    Store(v);
    double sum = 0;
    for (int k = 0; k < m_count; ++k) {
        // Values 10, 20, 30 with weights 1, 0.5, 0.25 give 30 + 10 + 2.5 = 42.5 for order 1, and
        // 7.5 + 10 + 10 = 27.5 for any other order.
        int index = order == 1 ? k : m_count - 1 - k;
        double w = m_weights ? m_weights[index] : 1.0;
        sum += w * m_values[SlotBack(k)];
    }
    m_result = static_cast<float>(sum);
    return 1;
}

int CalcPack::Fill(float v, int keep) {
    int n = m_capacity - m_count;
    if (n <= 0) return 0;
    if (keep > 0) n -= keep;
    if (m_values)
        for (int i = 0; i < n; ++i) Store(v);
    return n;
}

int CalcPack::SetWgtVal(float w, int index) {
    if (index < 0 || index >= m_capacity) return 0;
    if (!m_weights) {
        m_weights = AllocFloats(m_capacity);
        if (!m_weights) {
            Log("Out of Memory (MaxWgt=%d)", m_capacity);
            return 0;
        }
    }
    if (!m_weighted) std::memset(m_weights.get(), 0, sizeof(float) * m_capacity);
    m_weights[index] = w;
    return 1;
}

float CalcPack::GetWgtVal(int index) const {
    if (!m_weights || index < 0 || index >= m_capacity) return 0;
    return m_weights[index];
}

int CalcPack::SetStackVal(float v, unsigned long back) {
    if (!m_values) {
        Log("SetStackVal: Stack not initialized");
        return 0;
    }
    if (m_count == 0) {
        Log("SetStackVal: No Values yet");
        return 0;
    }
    // The count is at least 1 here, so the cast cannot turn count - 1 into a huge number. Neither
    // the extremes nor the result follow the overwritten value.
    if (back > static_cast<unsigned long>(m_count - 1)) back = m_count - 1;
    m_values[SlotBack(static_cast<int>(back))] = v;
    return 1;
}

int CalcPack::RemoveLastVal(int n) {
    if (!m_values) return -1;
    if (m_count == 0) return -2;
    int steps = n < m_count ? n : m_count;
    for (int i = 0; i < steps; ++i) {
        // Below slot 0 the walk goes on from the last slot held. With slots 5, 6, 7 and position
        // 3, removing 2 leaves 5, 0, 0 and position 1; the zeros still count as values until later
        // adds overwrite them.
        if (--m_writePos < 0) m_writePos = m_count - 1;
        m_values[m_writePos] = 0;
    }
    return 0;
}
