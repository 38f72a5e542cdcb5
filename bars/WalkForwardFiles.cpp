#include "bars/WalkForwardFiles.h"

#include <mutex>

#include "Core/ByteOrder.h"
#include "Core/FixedText.h"
#include "Core/KLXDateTimeBytes.h"
#include "Core/ProgramPath.h"
#include "Core/RamFile.h"
#include "Core/SysValues.h"
#include "Core/Txt.h"

void WFOEncodeEventHead(const CBTEventRec& r, unsigned char* out) {
    PutLE16(out, r.marker);
    PutDateTime(out + 2, r.dt);
    PutLEInt32(out + 8, r.volume);
    PutLEFloat(out + 12, r.entryPrice);
    PutLEFloat(out + 16, r.exitPrice);
    PutLEFloat(out + 20, r.profit);
    PutLEFloat(out + 24, r.kind);
    PutLEFloat(out + 28, r.result2);
    PutLEInt32(out + 32, r.checkWord);
    PutLEFloat(out + 36, r.cost);
    PutLEFloat(out + 40, r.high);
    PutLEFloat(out + 44, r.low);
    PutLEInt32(out + 48, r.barField);
}

int WFOEncodeEvent(const CBTEventRec& r, int n, unsigned char* out) {
    if (n < 0) n = 0;
    if (n > WFO_MAX_INPUTS) n = WFO_MAX_INPUTS;
    WFOEncodeEventHead(r, out);
    for (int i = 0; i < n; ++i) PutLE32(out + WFO_EVENT_HEAD + 4 * i, r.inputs[i]);
    return WFO_EVENT_HEAD + 4 * n;
}

void WFOWriteDefHeader(CRamFile& f, const CWFODefHeader& h) {
    f.Format("%s\r\n", h.inputNames.c_str());
    f.Format("%d\r\n", h.nNames);
    f.Format("%s\r\n", h.symbol.c_str());
    f.Format("%s\r\n", h.strategy.c_str());
    f.Format("%d,%d\r\n", h.startDate, h.startTime);
    f.Format("%d\r\n", h.line6);
    f.Format("%.2f\r\n", h.costs);
    f.Format("%.5f\r\n", h.minMove);
    f.Format("%.2f\r\n", h.pointValue);
    f.Format("%s\r\n", WFO_VERSION_TEXT);
    f.Format("%d\r\n", h.barType);
    f.Format("%d\r\n", h.interval);
    f.Format("%s\r\n", h.runName.c_str());
    f.Format("%s\r\n", h.path.c_str());
    f.Format("%s\r\n", h.flags.c_str());
    if (!h.fixedLine.empty()) f.Format("%s\r\n", h.fixedLine.c_str());
    f.Format("\r\nBARDATA\r\n");
}

int WFOWriteBarLine(CRamFile& f, const CKLXDateTime& dt, float open, float high, float low, float close,
                    float volume, uint32_t barNo, int d) {
    const int date = dt.IsEmpty() ? 0 : dt.GetDate(-2);
    const unsigned number = static_cast<unsigned>(barNo);
    // The line of every bar of a run: printed by hand, a print of it cost as much as the rest of
    // the recording. A value that is not printed by hand gives the whole line to Format.
    char line[200];
    int at = 0;
    bool byHand = true;
    // One field and the character after it; a field not printed by hand stops the rest.
    auto put = [&](int written, char after) {
        if (!byHand || written < 0) {
            byHand = false;
            return;
        }
        at += written;
        line[at++] = after;
    };
    const int room = static_cast<int>(sizeof line) - 2;  // a field never takes the last two bytes
    put(FormatZeroPadded(line + at, room - at, date, 8), ',');
    put(FormatZeroPadded(line + at, room - at, dt.GetTime(), 6), ',');
    for (float v : {open, high, low, close}) put(FormatFloatFixed(line + at, room - at, v, d, 11), ',');
    put(FormatFloatFixed(line + at, room - at, volume, 0, 9), ',');
    put(FormatUnsigned(line + at, room - at, number, 6), '\r');
    if (byHand) {
        line[at++] = '\n';
        return f.Write(line, at);
    }
    return f.Format("%08d,%06d,%11.*f,%11.*f,%11.*f,%11.*f,%9.0f,%6u\r\n", date, dt.GetTime(), d, open, d, high, d,
                    low, d, close, volume, number);
}

namespace {
std::mutex g_rootLock;  // the test root is set from a test's thread while recorders may read it
std::string g_testRoot;
bool g_hasTestRoot = false;
}  // namespace

std::string WFORoot(char drive) {
    {
        std::lock_guard<std::mutex> hold(g_rootLock);
        if (g_hasTestRoot) return g_testRoot;
    }
    return std::string(1, drive) + ":/VNTRMgr";
}

void WFOSetRootForTests(const char* folder) {
    std::lock_guard<std::mutex> hold(g_rootLock);
    g_hasTestRoot = folder != nullptr;
    g_testRoot = folder ? folder : "";
}

char WFORunDrive() {
    CTxt program;
    char ownDrive[2] = "C";
    if (GetProgramPath(program) > 1 && program.GetAt(1) == ':') ownDrive[0] = program.GetAt(0);
    CTxt value;
    GetGlobalAppValue("DRIVE", value, ownDrive, "VNTRMgr", 1);
    return value.IsFilled() ? value.GetAt(0) : ownDrive[0];
}
