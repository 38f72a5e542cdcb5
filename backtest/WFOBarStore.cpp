/*
 * Holds one bar file in memory as a vector sorted by date-time. Load picks the path and fills the
 * vector, AddBar changes it, and Save writes the whole of it back to the same path. The binary
 * searches in AddBar and FindBar depend on the order, which Load sets up and AddBar keeps.
 */
#include "backtest/WFOBarStore.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Core/ByteOrder.h"
#include "Core/FileUtil.h"
#include "Core/KLXDateTimeBytes.h"
#include "Core/Log.h"
#include "Core/ReplaceFile.h"
#include "Core/Txt.h"
#include "bars/BarMgrData.h"
#include "backtest/BtPaths.h"

// Five floats of 4 bytes follow the 6 date bytes, so the last ends at 26, which is kRecordSize.
// FromBytes must use the same offsets.
void CWFOBarData::ToBytes(unsigned char* out) const {
    PutDateTime(out, dt);
    PutLEFloat(out + 6, open);
    PutLEFloat(out + 10, high);
    PutLEFloat(out + 14, low);
    PutLEFloat(out + 18, close);
    PutLEFloat(out + 22, volume);
}

void CWFOBarData::FromBytes(const unsigned char* in) {
    GetDateTime(in, dt);
    open = GetLEFloat(in + 6);
    high = GetLEFloat(in + 10);
    low = GetLEFloat(in + 14);
    close = GetLEFloat(in + 18);
    volume = GetLEFloat(in + 22);
}

// Type 1 with interval 5 gives "Intra0005". The name becomes the file name, so changing a format
// cuts off the files already stored.
std::string WFOBarTypeName(int barType, int interval) {
    char text[32] = "";
    switch (barType) {
        case 0: snprintf(text, sizeof text, "Tick%04d", interval); break;
        case 1: snprintf(text, sizeof text, "Intra%04d", interval); break;
        case 2: return "Daily";
        case 3: return "Weekly";
        case 4: return "Monthly";
        case 9: snprintf(text, sizeof text, "KASE%03d", interval); break;
        default: break;
    }
    return text;
}

namespace {
bool Earlier(const CWFOBarData& a, const CKLXDateTime& b) { return CompareBarTime(a.dt, b) < 0; }
}  // namespace

void CWFOBarStore::Clear() { m_bars.clear(); }

// The pointer leads into the vector and holds only until the next AddBar, Load or Clear.
const CWFOBarData* CWFOBarStore::GetBar(int i) const {
    return i >= 0 && i < GetSize() ? &m_bars[static_cast<size_t>(i)] : nullptr;
}

int CWFOBarStore::Load(const char* symbol, int barType, int interval, int verbose, CTxt& msg) {
    // Bars and path go before the symbol is checked, so after a refused symbol Save finds no path
    // and cannot write to the previous file.
    Clear();
    m_path.clear();
    CTxt folder;
    if (BtCleanSymbol(symbol, folder) < 0) {
        msg.Format("Cannot open %s (%s)", "", static_cast<const char*>(folder));
        return 0;
    }
    const std::string dataDir = BtVntrRoot(BtRunDrive()) + "/_DATA_";
    if (verbose > 0) LOGTRACE("VNTR", 1, "DataDir: (%s)", dataDir.c_str());
    const std::string path = dataDir + "/" + static_cast<const char*>(folder) + "/" +
                             WFOBarTypeName(barType, interval) + ".bmd";
    MakeDirs(path.c_str(), 1);
    Clear();
    // Set before the open, so a file that does not exist yet can still be created by a later Save.
    m_path = path;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) {
        msg.Format("Cannot open %s (%s)", path.c_str(), strerror(errno));
        return 0;
    }
    unsigned char record[CWFOBarData::kRecordSize];
    const int size = FileSize(path.c_str());
    // The size only spares reallocations; the number of bars comes from the records actually read.
    if (size > 0) m_bars.reserve(static_cast<size_t>(size / CWFOBarData::kRecordSize));
    while (fread(record, 1, sizeof record, f) == sizeof record) {
        CWFOBarData bar;
        bar.FromBytes(record);
        m_bars.push_back(bar);
    }
    fclose(f);
    // The searches need sorted bars, whatever the order in the file. Records with equal times keep
    // their file order.
    std::stable_sort(m_bars.begin(), m_bars.end(),
                     [](const CWFOBarData& a, const CWFOBarData& b) { return CompareBarTime(a.dt, b.dt) < 0; });
    return GetSize();
}

int CWFOBarStore::AddBar(const CKLXDateTime& dt, float open, float high, float low, float close, float volume) {
    // Bars come in time order: the newest is tried first, then the place is searched in halves.
    auto at = m_bars.end();
    // With bars at 9:31, 9:32 and 9:34, a bar at 9:35 skips the search and goes to the end, while
    // 9:33 finds 9:34 and is put before it.
    if (!m_bars.empty() && CompareBarTime(m_bars.back().dt, dt) >= 0)
        at = std::lower_bound(m_bars.begin(), m_bars.end(), dt, Earlier);
    if (at == m_bars.end() || CompareBarTime(at->dt, dt) != 0) {
        CWFOBarData bar;
        bar.dt = dt;
        // An insert can move the vector's memory, so at is taken anew from its result before the
        // values are set.
        at = m_bars.insert(at, bar);
    }
    at->open = open;
    at->high = high;
    at->low = low;
    at->close = close;
    at->volume = volume;
    return GetSize();
}

int CWFOBarStore::FindBar(const CKLXDateTime& dt) const {
    if (m_bars.empty()) return -2;
    const auto at = std::lower_bound(m_bars.begin(), m_bars.end(), dt, Earlier);
    // lower_bound gives the first bar not earlier than dt, which may be a later one, so equality
    // is tested too.
    if (at == m_bars.end() || CompareBarTime(at->dt, dt) != 0) return -4;
    return static_cast<int>(at - m_bars.begin());
}

int CWFOBarStore::Save(CTxt& msg) {
    if (m_bars.empty() || m_path.empty()) return 0;
    std::vector<unsigned char> bytes(m_bars.size() * CWFOBarData::kRecordSize);
    for (size_t i = 0; i < m_bars.size(); ++i) m_bars[i].ToBytes(&bytes[i * CWFOBarData::kRecordSize]);
    CReplaceFile out;
    // The steps run in order and stop at the first failure, so Commit is reached only after every
    // byte was written.
    if (out.Open(m_path.c_str()) != 0 || !out.Write(bytes.data(), bytes.size()) || out.Commit(true) != 0) {
        msg.Format("Cannot open %s (%s)", m_path.c_str(), out.Reason().c_str());
        return -1;
    }
    return GetSize();
}
