// The binary bar file (bmd): 30-byte records, no header, no trailer; a trailing partial record is
// ignored. Read a block of records at a time, decoded field by field in little-endian order.
// What the format cannot hold is never loaded silently: records without a valid date and time are
// skipped and counted, and a size that is no whole number of records is told, both in the message.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bars/BarFileLoader.h"
#include "bars/BarFileSystem.h"
#include "bars/BarMgr.h"
#include "bars/BarProgress.h"

namespace {
constexpr int kBlockRecords = 8192;

// Bytes in the file, 0 when the size cannot be told.
long long FileBytes(FILE* f) {
    if (std::fseek(f, 0, SEEK_END) != 0) return 0;
    const long long size = std::ftell(f);
    if (std::fseek(f, 0, SEEK_SET) != 0) return 0;
    return size > 0 ? size : 0;
}
}  // namespace

int CBarFileLoader::ReadBinary() {
    m_unit = "record";
    const char* path = m_path;
    FILE* f = BarIsFolder(path) ? nullptr : std::fopen(path, "rb");
    if (!f) {
        const int error = BarIsFolder(path) ? EISDIR : errno;
        m_msg.Format("Cannot open %s (%s)", path, std::strerror(error));
        return CBarMgr::kErrBinaryOpen;
    }
    const long long bytes = FileBytes(f);
    const long long records = bytes / CBarMgrData::kRecordSize;
    const int n = records > 0x7fffffff ? 0x7fffffff : static_cast<int>(records);
    if (const long long rest = bytes % CBarMgrData::kRecordSize) {
        CTxt note;
        note.Format("File size %lld is no multiple of %d: its last %lld bytes are ignored", bytes,
                    CBarMgrData::kRecordSize, rest);
        NoteFile(note);
    }
    // The records are decoded straight into one block of the manager's bar storage.
    CBarMgrData* bars = n > 0 ? m_mgr.NewRecords(n) : nullptr;
    if (n > 0 && (!bars || !m_mgr.ReserveBars(n))) {
        std::fclose(f);
        return OutOfMemory(1);
    }
    std::vector<unsigned char> block(static_cast<size_t>(kBlockRecords) * CBarMgrData::kRecordSize);
    int read = 0, kept = 0;
    while (read < n) {
        const int want = n - read < kBlockRecords ? n - read : kBlockRecords;
        const size_t got = std::fread(block.data(), CBarMgrData::kRecordSize, static_cast<size_t>(want), f);
        for (size_t i = 0; i < got; ++i) {
            CBarMgrData* bar = bars + kept;
            bar->FromBytes(block.data() + i * CBarMgrData::kRecordSize);
            if (!bar->dt.IsValid()) {
                Skip(read + static_cast<int>(i) + 1, "not a valid date and time", "");
                continue;
            }
            m_mgr.m_bars.SetAtGrow(m_mgr.m_bars.GetSize(), bar);
            ++kept;
        }
        read += static_cast<int>(got);
        if (got < static_cast<size_t>(want)) {  // a short read ends the reading
            Stop(read + 1, "the file ended before its size", "");
            break;
        }
    }
    if (kept < n) m_mgr.GiveBackRecords(n - kept);
    std::fclose(f);
    BarProgress(m_mgr, "Loading Bar Data", n - 1, n);
    return 0;
}
