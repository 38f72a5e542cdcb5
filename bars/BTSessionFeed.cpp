// The platform's data into a strategy session: recorded to text files (pool mode 2), fed as ticks
// to the managers that build the bars (tick mode), or added as finished bars of every data stream
// (bar mode), each reported to the main manager's bar event interface.
#include <cmath>
#include <cstdio>
#include <string>

#include "Core/Ini.h"
#include "Core/LogDateWindow.h"
#include "Core/Log.h"
#include "Core/SafePath.h"
#include "Core/StrUtil.h"
#include "bars/BCM.h"
#include "bars/BGM.h"
#include "bars/BTSession.h"
#include "bars/BarEventIF.h"

namespace {
const char kDefaultBase[] = "C:/Database/QVD";
constexpr int kReadPerBlock = 8;  // date, time, open, high, low, close, volume, bar number

// A line of values: each value but 0 as its text with the decimals, each followed by ",".
void ValueLine(const float* v, int n, int decimals, CTxt& line) {
    // A zero leaves its cell empty but keeps its comma, so later values stay in their columns:
    // with a zero in the middle of three values, two commas stand side by side.
    line.MakeEmpty();
    CTxt cell;
    for (int i = 0; i < n; ++i) {
        if (v[i] != 0) {
            cell.MakeValueTxt(v[i], decimals);
            line += cell;
        }
        line += ",";
    }
}

void WriteLine(const CTxt& path, const char* mode, const char* name, const CTxt& line) {
    // The callers pass binary modes, so "\r\n" reaches the file unchanged on Windows too.
    std::FILE* f = std::fopen(path, mode);
    if (!f) return;  // a file that cannot be opened is skipped
    std::fprintf(f, "%s,%s,\r\n", name, static_cast<const char*>(line));
    std::fclose(f);
}

// The date-time of a block: date YYYMMDD (years since 1900), time HHMM.
CKLXDateTime BlockTime(const float* block) {
    CKLXDateTime dt;
    // Date 1240315 becomes 20240315 and time 935 becomes 93500. A float holds whole numbers
    // exactly up to 16777216, which the seven-digit date stays below and the eight-digit one would
    // exceed.
    dt.SetDT(static_cast<uint32_t>(static_cast<int32_t>(block[0]) + 19000000),
             static_cast<uint32_t>(static_cast<int32_t>(block[1]) * 100));
    return dt;
}

void Trace(CBGM* pool, int marker) {
    if (pool) pool->Trace(marker);
}
}  // namespace

// The value file is overwritten on each call and so holds the latest values alone, while the data
// file gains one line per call.
int CBTSession::RecordPlatformData(const char* name, const float* values, const float* records, int valueCount,
                                   int recordCount) {
    if (m_mainMgr) m_mainMgr->SetDecimals();
    const int decimals = PoolDecimals();
    CTxt base;
    IniReadTxt("KLXTRD", "Base", kDefaultBase, base);
    // The platform's name goes into the file names: only there is it masked.
    std::string fileName;
    MaskPathComponent(name, fileName);
    CTxt line, path;
    ValueLine(values, valueCount, decimals, line);
    path.Format("%s/TRD_%s_Par.txt", static_cast<const char*>(base), fileName.c_str());
    WriteLine(path, "wb", name, line);
    ValueLine(records, recordCount, decimals, line);
    path.Format("%s/TRD_%s_Data.txt", static_cast<const char*>(base), fileName.c_str());
    WriteLine(path, "ab", name, line);
    return 0;
}

// Checks in stages before feeding: the counts and pointers, then recording mode, which needs no
// manager and returns at once, then the event interface and the block sizes. After a feed the
// result is whatever OnBarFeedDone returns.
int CBTSession::OnBuildBarData(const char* name, const float* values, const float* records, int argument,
                               int valueCount, int recordCount, CTxt* error) {
    CTxt ownError;
    CTxt& err = error ? *error : ownError;
    if (!name) name = "";
    // The platform's blocks are read only as far as their counts say they reach.
    if (valueCount < 0 || recordCount < 0 || (valueCount > 0 && !values) || (recordCount > 0 && !records)) {
        err.Format("OnBuildBarData: Bad counts (Values=%d, Records=%d)", valueCount, recordCount);
        return kBadPlatformData;
    }
    Trace(m_pool, 1006);
    if (m_pool && m_pool->m_mode == 2) return RecordPlatformData(name, values, records, valueCount, recordCount);

    Trace(m_pool, 1007);
    if (!m_mainMgr || !m_mainMgr->m_events) {
        err = "OnProcessDataTracks: Missing IF";
        return kMissingEventIF;
    }
    const int streams = m_tickMode == 1 ? 1 : m_dataStreams;
    // The last block needs only its first 8 floats, so three streams need 10 * 2 + 8 = 28. At
    // least one value is required because values[0] is read below.
    if (valueCount < 1 || streams < 1 || recordCount < kRecordFloats * (streams - 1) + kReadPerBlock) {
        err.Format("OnBuildBarData: Missing data (Values=%d, Records=%d, DataStreams=%d)", valueCount, recordCount,
                   streams);
        return kBadPlatformData;
    }
    // FeedBars finds stream c at index c - 1, so the list must reach that far; ticks are matched
    // by symbol instead.
    if (m_tickMode != 1 && m_managers.GetSize() < streams) {
        err.Format("OnBuildBarData: %d data streams but %d BCM", streams, m_managers.GetSize());
        return kBadPlatformData;
    }
    Trace(m_pool, 1008);
    const int code = static_cast<int>(std::trunc(values[0]));
    m_intraTick = code == 100 || code == 101 ? 1 : 0;
    Trace(m_pool, 1009);

    if (m_tickMode == 1) {
        const int result = FeedTick(name, records, &err);
        // A skipped weekend tick ends the call without OnBarFeedDone.
        if (result == kWeekendSkipped) return result;
    } else {
        FeedBars(records, recordCount, &err);
    }
    return m_mainMgr->m_events->OnBarFeedDone(argument);
}

int CBTSession::FeedTick(const char* name, const float* records, CTxt* error) {
    m_tick.dt = BlockTime(records);
    m_tick.open = records[2];
    m_tick.high = records[3];
    m_tick.low = records[4];
    m_tick.close = records[5];
    m_tick.volume = records[6];
    m_tick.barNo = static_cast<int32_t>(std::trunc(records[7]));
    m_tickFlag = 0;
    // Counted before the weekend test, so skipped ticks are part of the progress number.
    ++m_ticksProcessed;
    // An interval of 0 or below logs no progress (it would divide by zero).
    if (m_tickLogInterval > 0 && m_ticksProcessed % m_tickLogInterval == 0) {
        CTxt text;
        m_tick.GetTxt(text, 1, 4);
        LOGTRACE("KLXTRD", 3, "%7d Ticks processed (%s)", m_ticksProcessed, static_cast<const char*>(text));
    }
    if (m_skipWeekends == 1) {
        const int date = m_tick.dt.GetDate();
        // The weekday is worked out when the date changes and kept in m_weekend for the following
        // ticks of that date.
        if (date != m_lastDate) {
            m_lastDate = date;
            m_weekend = m_tick.dt.GetWeekDay(1) >= 5 ? 1 : 0;
        }
        if (m_weekend == 1) return kWeekendSkipped;
    }
    Trace(m_pool, 7001);
    NewTick(name, &m_tick, error);
    Trace(m_pool, 7002);
    return 0;
}

int CBTSession::FeedBars(const float* records, int recordCount, CTxt* error) {
    (void)recordCount;
    (void)error;
    Trace(m_pool, 1010);
    // Streams run from last to first, so when stream 1 is reported the higher streams' bars are
    // already in their managers.
    for (int c = m_dataStreams; c >= 1; --c) {
        Trace(m_pool, 50 + c);
        CBCM* mgr = GetBCM(c - 1);
        if (!mgr || mgr->m_dataNo != c) continue;
        const float* block = records + kRecordFloats * (c - 1);
        const CKLXDateTime dt = BlockTime(block);
        const float open = block[2], high = block[3], low = block[4], close = block[5], volume = block[6];
        const int barNo = static_cast<int>(std::trunc(block[7]));
        const int cursor = mgr->m_options & CBCM::kOptionCursor;
        // Without the cursor option, a bar number below the last one is taken as the data starting
        // over: after bar 500, bar 1 drops the stored bars. An equal number passes, being an
        // update of the same bar. A negative m_lastBarNo also leads to the release.
        if (!cursor && (mgr->m_lastBarNo < 0 || barNo < mgr->m_lastBarNo)) {
            if (PoolVerbose() > 0) {
                CTxt interval;
                mgr->GetIntervalName(&interval, 1);
                LOGTRACE("KLXTRD", 1, "OnBuildBarData: Full Release Strat#%d, Mode=%d, ID=%s, BCM=%s(%p), DataTrack=%d",
                         m_stratNo, m_pool ? m_pool->m_mode : 0, static_cast<const char*>(mgr->m_id),
                         static_cast<const char*>(interval), static_cast<void*>(mgr), mgr->m_dataNo);
            }
            mgr->ReleaseBars();
            mgr->m_lastBarNo = barNo;
        }
        int index = mgr->GetSize(cursor) - 1;
        CBCMBar* bar = mgr->GetBar(index);
        int isNew = 0;
        // Bar 120 sent again overwrites the stored prices and volume instead of adding a second
        // bar 120.
        if (bar && bar->bar.barNo == barNo) {
            bar->bar.open = open;
            bar->bar.high = high;
            bar->bar.low = low;
            bar->bar.close = close;
            bar->bar.volume = volume;
        } else {
            index = mgr->AddBar(&dt, open, high, low, close, volume, barNo, 0);
            bar = mgr->GetBar(index);
            isNew = 1;
        }
        mgr->m_lastBarNo = barNo;
        if (PoolVerbose() > 2 && bar) {
            CTxt text;
            bar->bar.GetTxt(text, 1, 4);
            LOGTRACE("KLXTRD", 1, "AddBar[%5d]: ID=%s, IntraTick=%d, Bar=%s", index,
                     static_cast<const char*>(mgr->m_id), m_intraTick, static_cast<const char*>(text));
        }
        // Nothing is reported inside a bar. If bar 120 came twice with an intra-tick code and then
        // once without, OnBarDone runs once, with isNew 0 because the bar was added earlier.
        if (m_intraTick == 0 && bar) m_mainMgr->m_events->OnBarDone(c, bar, isNew);
    }
    Trace(m_pool, 7000);
    return 0;
}

// Stops at the first negative code, so the managers after that one do not get the tick. Otherwise
// the result is the length of the whole list, not the number of matching symbols.
int CBTSession::NewTick(const char* name, const CBarMgrData* tick, CTxt* error) {
    const int n = m_managers.GetSize();
    if (n == 0) return -1;
    if (!tick) return -1;
    if (m_pool && m_pool->m_tickTrace == 1) {
        CTxt text;
        tick->GetTxt(text, 1, 4);
        const CBCM* first = m_managers[0];
        const CKLXDateTime when = tick->dt;
        LOGTRACEDT(&when, "KLXTRD", 3, "NewTick#%04d: %s", first ? first->m_builder.m_tickCount : 0,
                   static_cast<const char*>(text));
    }
    CTxt ownError;
    for (int i = 0; i < n; ++i) {
        CBCM* mgr = m_managers[i];
        if (!mgr || StrCmpNoCase(mgr->GetSymbol(), name ? name : "", 1) != 0) continue;
        int code = 0;
        const CBCMBar* done = mgr->AddTick(tick, error ? error : &ownError, &code);
        if (code < 0) return code;
        // The flag stays 1 for as long as AddTick hands back no bar.
        mgr->m_intrabar = done ? 0 : 1;
    }
    return n;
}
