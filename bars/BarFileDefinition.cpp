// The bar block of a walk-forward definition file (vntr1): after the line "BARDATA", one bar a line
// in the fixed form "%08d,%06d,%11.4f,%11.4f,%11.4f,%11.4f,%9.0f,%6u" (date, time, open, high, low,
// close, volume, bar number). The fixed comma columns are checked instead of splitting fields.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "Core/StrUtil.h"
#include "bars/BarFileLoader.h"
#include "bars/BarLines.h"
#include "bars/BarMgr.h"
#include "bars/BarNumbers.h"
#include "bars/BarProgress.h"
#include "bars/BarFileSystem.h"

namespace {
constexpr int kDefinitionLineBytes = 84;  // a bar line, for the estimate of the bar count

// The text after the next comma at or after p, or null when the line has no further comma.
const char* AfterComma(const char* p) {
    const char* comma = std::strchr(p, ',');
    return comma ? comma + 1 : nullptr;
}
}  // namespace

int CBarFileLoader::ReadDefinition() {
    const char* path = m_path;
    CBarFileLines lines;
    if (BarIsFolder(path) || !lines.Open(path)) {
        m_msg.Format("Cannot open WFO Definition at %s", path);
        return CBarMgr::kErrOpen;
    }
    const long long bytes = BarFileBytes(path);
    const long long estimate = bytes > 0 ? bytes / kDefinitionLineBytes : 0;
    const int expected = estimate > 0x3fffffff ? 0x3fffffff : static_cast<int>(estimate);
    m_mgr.ReserveBars(expected + expected / 2);

    const std::unique_ptr<char[]> buffer(new char[kLineBuffer + 1]);
    char* line = buffer.get();
    int lineNo = 0;
    bool inBars = false;
    int accepted = 0;
    int length;
    while ((length = lines.Next(line, kLineBuffer + 1)) >= 0) {
        ++lineNo;
        if (!inBars) {
            inBars = StrCmpNoCase(line, "BARDATA", 1) == 0;
            continue;
        }
        const int date = BarToInt(line);
        if (length < 9 || line[8] != ',') {
            Stop(lineNo, "no comma in column 9", line);
            break;
        }
        const int time = BarToInt(line + 9);
        CKLXDateTime dt;
        if (dt.SetDT(static_cast<uint32_t>(date), static_cast<uint32_t>(time)) < 0 || !dt.IsValid()) {
            Skip(lineNo, "not a valid date and time", line);
            continue;
        }
        if (length < 16 || line[15] != ',') {
            Stop(lineNo, "no comma in column 16", line);
            break;
        }
        CBarMgrData bar;
        bar.dt = dt;
        const char* p = line + 16;
        bar.open = BarToFloat(p);
        const char* high = AfterComma(p);
        const char* low = high ? AfterComma(high) : nullptr;
        const char* close = low ? AfterComma(low) : nullptr;
        const char* volume = close ? AfterComma(close) : nullptr;
        const char* number = volume ? AfterComma(volume) : nullptr;
        if (!number) {
            Stop(lineNo, "fewer than eight fields", line);
            break;
        }
        bar.high = BarToFloat(high);
        bar.low = BarToFloat(low);
        bar.close = BarToFloat(close);
        bar.volume = BarToFloat(volume);
        ++accepted;
        int barNo = BarToInt(number);
        if (barNo < 1 || (m_mgr.GetFlags() & CBarMgr::kFlagNumberByPosition)) barNo = accepted;
        const int index = AddParsedBar(bar, barNo, 0, lineNo);
        if (index < 0) return index;
        if (index % 10000 == 0) {
            CTxt text;
            text.Format("Loading Bar Data %s", path);
            BarProgress(m_mgr, text, index - 1, expected);
        }
    }
    lines.Close();
    CTxt text;
    text.Format("Loading Bar Data %s", path);
    BarProgress(m_mgr, text, accepted - 1, accepted);
    return 0;
}
