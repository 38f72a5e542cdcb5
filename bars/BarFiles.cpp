// Loading and saving a bar manager's bars: LoadSymbol, LoadFile with its common end, SaveBars.
#include <cerrno>
#include <cstring>
#include <exception>
#include <vector>

#include "Core/Clock.h"
#include "Core/FileCommit.h"
#include "Core/Log.h"
#include "Core/ReplaceFile.h"
#include "Core/StrUtil.h"
#include "bars/BarFileLoader.h"
#include "bars/BarFileName.h"
#include "bars/BarFileSystem.h"
#include "bars/BarMgr.h"
#include "bars/BarProgress.h"

namespace {
constexpr int kLoggedLines = 10;  // skipped lines logged one by one; the rest only counted
constexpr int kWriteRecords = 4096;

bool ExtIs(const char* ext, const char* want) { return StrCmpNoCase(ext, want, 1) == 0; }
}  // namespace

// --- LoadSymbol

int CBarMgr::LoadSymbol(const char* symbol, int type, int interval, CTxt& msg) {
    try {
        if (!symbol) symbol = "";
        CTxt typeName;
        // Type and symbol are both checked before any member changes, so a result of -2 or -5
        // leaves the manager with its earlier symbol, type and bars.
        if (GetBarTypeName(type, interval, typeName, 1) < 0) {
            msg.Format("Sym=%s, %s", symbol, static_cast<const char*>(typeName));
            return kErrNoTypeName;
        }
        CTxt why, name;
        if (GetBarSymbolName(symbol, name, why) < 0) {
            msg.Format("Sym=%s cannot be a folder or file name (%s)", symbol, static_cast<const char*>(why));
            return kErrBadSymbol;
        }
        m_symbol = symbol;
        m_barType = type;
        m_interval = interval;
        const char* folder = m_dataFolder;
        const char* base = name;  // the symbol as folder and file names can hold it
        CTxt path;
        path.Format("%s/%s/%s_%s.%s", folder, base, base, static_cast<const char*>(typeName), "bmd");
        BarMakeDirs(path, 1);
        if (!BarFileExists(path)) {
            // A dated copy, or a file in a subfolder, stands in for the plain name.
            CTxt symbolFolder, pattern, found;
            // The pattern has its wildcard right behind the type name, so it also matches what
            // SaveBars writes with stamp 1, such as a name ending in _20240305.bmd. Without a
            // match, path keeps the plain name and LoadFile's result for it is returned.
            symbolFolder.Format("%s/%s", folder, base);
            pattern.Format("%s_%s*.%s", base, static_cast<const char*>(typeName), "bmd");
            if (BarFindFirstFile(symbolFolder, pattern, found)) path = found;
        }
        const int loaded = LoadFile(path, msg, 0);
        // This has to follow the load, because ApplyFileName takes symbol and ID from the file's
        // name, which holds the masked form. A failed load gets the given symbol too. The ID uses
        // the manager's own type and interval, since the file's name may have changed them.
        if (std::strcmp(base, symbol) != 0) {
            // The file's name holds the symbol masked: the manager keeps the symbol as given.
            m_symbol = symbol;
            CTxt typeText;
            GetBarTypeName(m_barType, m_interval, typeText, 1);
            m_id.Format("%s_%s", symbol, static_cast<const char*>(typeText));
        }
        return loaded;
    } catch (const std::exception& e) {
        msg.Format("Cannot load Sym=%s (%s)", symbol ? symbol : "", e.what());
        return kErrMemory;
    }
}

// --- LoadFile

int CBarMgr::LoadFile(const char* path, CTxt& msg, int byLine) {
    try {
        // The old bars go before the name is even examined, so a failure, an unknown extension
        // included, leaves the manager without bars.
        ReleaseBars();
        ReleaseSmoothing();
        m_fileName = path ? path : "";
        CTxt ext;
        m_fileName.GetFileTxt(3, ext);
        CBarFileLoader loader(*this, m_fileName, msg);
        int result;
        // The extension alone picks the reader. A reader puts its bars straight into the manager
        // and reports failure as a negative code; its other results are not passed on, as the
        // caller gets the bar count from Finish.
        if (ExtIs(ext, "vntr1")) {
            result = loader.ReadDefinition();
        } else if (ExtIs(ext, "csv") || ExtIs(ext, "lbd") || ExtIs(ext, "txt")) {
            result = loader.ReadText(byLine);
        } else if (ExtIs(ext, "bmd")) {
            result = loader.ReadBinary();
        } else {
            msg.Format("Unknown File type (%s) in %s", static_cast<const char*>(ext),
                       static_cast<const char*>(m_fileName));
            return kErrFileType;
        }
        if (result < 0) {
            ReleaseBars();  // a failed load leaves no bars, never a part of the file
            return result;
        }
        return loader.Finish();
    } catch (const std::exception& e) {
        // Smoothing values are released again here because an exception can come out of Finish
        // after CalcSmoothing has begun to append them.
        ReleaseBars();
        ReleaseSmoothing();
        msg.Format("Cannot load %s (%s)", path ? path : "", e.what());
        return kErrMemory;
    }
}

// Bars are added with sort 0: sorting after each one would repeat the pass over the whole list, so
// Finish sorts once at the end. AddBar gives a negative index only when memory is exhausted, which
// is why that becomes the out-of-memory result.
int CBarFileLoader::AddParsedBar(const CBarMgrData& bar, int barNo, int replace, int lineNo) {
    const int index =
        m_mgr.AddBar(&bar.dt, bar.open, bar.high, bar.low, bar.close, bar.volume, barNo, 0, replace);
    return index < 0 ? OutOfMemory(lineNo) : index;
}

int CBarFileLoader::OutOfMemory(int lineNo) {
    m_msg.Format("Out of memory at record or line %d of %s", lineNo, static_cast<const char*>(m_path));
    return CBarMgr::kErrMemory;
}

// The first skip is kept for the final message, while the log takes only the first ten, so a file
// full of bad lines cannot flood it. With 12 skips, ten are logged and AppendNotes still reports
// 12.
void CBarFileLoader::Skip(int lineNo, const char* why, const char* text) {
    if (++m_skipped == 1) {
        m_firstSkipped.Format("%s %d: %s", m_unit, lineNo, why);
    }
    if (m_skipped <= kLoggedLines)
        LOGTRACE("BarMgr", 1, "LoadFile %s: %s %d skipped, %s: %.80s", static_cast<const char*>(m_path), m_unit,
                 lineNo, why, text);
}

// Only records the place and the reason; ending the loop is up to the reader that calls it. Bars
// read before that point stay, and AppendNotes tells the user where reading ended.
void CBarFileLoader::Stop(int lineNo, const char* why, const char* text) {
    m_stopped.Format("%s %d: %s", m_unit, lineNo, why);
    LOGTRACE("BarMgr", 1, "LoadFile %s: reading stopped at %s %d, %s: %.80s",
             static_cast<const char*>(m_path), m_unit, lineNo, why, text);
}

void CBarFileLoader::AppendNotes(CTxt& text) const {
    CTxt note;
    if (m_fileNote.IsFilled()) {
        text += "\r\n";
        text += m_fileNote;
    }
    if (m_skipped > 0) {
        note.Format("\r\n%d %ss skipped (first %s)", m_skipped, m_unit, static_cast<const char*>(m_firstSkipped));
        text += note;
    }
    if (m_stopped.IsFilled()) {
        note.Format("\r\nReading stopped at %s", static_cast<const char*>(m_stopped));
        text += note;
    }
}

// The file's name tells symbol, bar type and interval when it follows the bar-file pattern; any
// other name leaves what the caller or the reader set, so that the ID (the key under which the set
// of bar managers finds this manager again) never comes from a misread name.
void CBarFileLoader::ApplyFileName() {
    CTxt name;
    m_path.GetFileTxt(2, name);
    BarFileNameParts parts;
    if (ParseBarFileName(name, parts)) {
        if (parts.symbol.IsFilled()) m_mgr.m_symbol = parts.symbol;
        // SetBarType comes first because it sets the interval itself for tick, minute and momentum
        // bars; the parsed interval then has the last word for each type that has one.
        m_mgr.SetBarType(parts.typeWord);
        if (BarTypeHasInterval(parts.type)) m_mgr.m_interval = parts.interval;
    } else {
        // With no bar type known from elsewhere the bars stay untyped, so that case is logged at
        // level 1 and the harmless one at level 2.
        LOGTRACE("BarMgr", m_mgr.m_barType == kBarUnset ? 1 : 2,
                 "LoadFile: the name %s is not <symbol>_<bar type>: Sym=%s, BarType=%d, Int=%d kept",
                 static_cast<const char*>(name), static_cast<const char*>(m_mgr.m_symbol), m_mgr.m_barType,
                 m_mgr.m_interval);
    }
    CTxt typeName;
    // The ID is rebuilt in both cases, so it also follows a symbol or type that the caller or the
    // reader set.
    GetBarTypeName(m_mgr.m_barType, m_mgr.m_interval, typeName, 1);
    m_mgr.m_id.Format("%s_%s", static_cast<const char*>(m_mgr.m_symbol), static_cast<const char*>(typeName));
}

// Common end of the three readers. The order matters: bars are sorted before the average runs over
// them, the file's name is applied before the message quotes ID and symbol, and the notes come
// last because Format replaces the text.
int CBarFileLoader::Finish() {
    const char* path = m_path;
    const int count = m_mgr.GetSize();
    CTxt text;
    text.Format("Sorting %d Data Bars from %s ...", count, path);
    BarProgress(m_mgr, text, count - 1, count);
    // A reader that has already seen its bars arrive in number order sets the flag and saves the
    // check.
    if (!m_numberedInOrder) m_mgr.SortBars();
    CTxt loaded;
    loaded.Format("Loaded %d Data Bars from %s", count, path);
    BarProgress(m_mgr, loaded, count - 1, count);
    // Lengths of 0 and 1 add no series: at length 1 the factor 2 / (1 + 1) is 1, and the average
    // would just repeat the closes.
    if (m_mgr.m_smoothLen > 1) {
        BarProgress(m_mgr, "Adding smoothing Average ...", count - 1, count);
        m_mgr.CalcSmoothing(m_mgr.m_smoothLen, m_msg);
    }
    if (BarProgressOn(m_mgr)) {
        // The smoothing step has overwritten the progress text, so the loaded count is shown once
        // more before the display closes.
        BarProgress(m_mgr, loaded, count - 1, count);
        BarProgressClose(m_mgr);
    }
    ApplyFileName();

    const char* sym = m_mgr.m_symbol;
    // For an empty file both calls return null, GetBar(-1) included, which leads to the short
    // message without dates.
    const CBarMgrData* first = m_mgr.GetBar(0);
    const CBarMgrData* last = m_mgr.GetBar(count - 1);
    if (first && last) {
        m_mgr.m_firstBar = first->dt;
        m_mgr.m_lastBar = last->dt;
        const int type = m_mgr.m_barType;
        const int form = type == kBarDaily || type == kBarWeekly || type == kBarMonthly ? 6 : 9;
        CTxt a, b;
        first->dt.GetTxt(a, form);
        last->dt.GetTxt(b, form);
        m_msg.Format("ID=%s Sym=%s, %d Bars, FirstBar=%s, LastBar=%s, Fn=%s",
                     static_cast<const char*>(m_mgr.m_id), sym, count, static_cast<const char*>(a),
                     static_cast<const char*>(b), path);
    } else {
        m_msg.Format("Sym=%s, %d Bars, Fn=%s", sym, count, path);
    }
    AppendNotes(m_msg);
    return count;
}

// --- SaveBars

int CBarMgr::GetBarFilePath(CTxt& path, int stampDate, CTxt& msg) const {
    const char* sym = m_symbol;
    CTxt typeName;
    if (GetBarTypeName(m_barType, m_interval, typeName, 1) < 0) {
        msg.Format("Missing Bar Details Sym=%s, %s", sym, static_cast<const char*>(typeName));
        // The same condition is -4 here and -2 in LoadSymbol, so callers of the two must not share
        // one check.
        return kErrNoBarDetails;
    }
    CTxt why, name;
    if (GetBarSymbolName(sym, name, why) < 0) {
        msg.Format("Sym=%s cannot be a folder or file name (%s)", sym, static_cast<const char*>(why));
        return kErrBadSymbol;
    }
    const char* folder = m_dataFolder;
    const char* base = name;
    // A date of 0 gives the plain name that LoadSymbol tries first; a dated copy is found only
    // when the plain file does not exist.
    if (stampDate > 0) {
        CTxt stamp;
        stamp.Format("%08d", stampDate);
        path.Format("%s/%s/%s_%s_%s.%s", folder, base, base, static_cast<const char*>(typeName),
                    static_cast<const char*>(stamp), "bmd");
    } else {
        path.Format("%s/%s/%s_%s.%s", folder, base, base, static_cast<const char*>(typeName), "bmd");
    }
    return 0;
}

int CBarMgr::SaveBars(CTxt& msg, int stamp) {
    try {
        const int n = GetSize();
        if (n <= 0) {
            msg = "No Data to save";
            return kErrNoBars;
        }
        if (m_symbol.IsEmpty()) {
            msg = "Missing Symbol";
            return kErrNoSymbol;
        }
        int stampDate = 0;
        if (stamp == 1) {
            const KlxClockTime now = KlxLocalNow();
            // Year 2024, month 3, day 5 give 20240000 + 300 + 5 = 20240305, the eight digits of
            // the stamp.
            stampDate = now.year * 10000 + now.month * 100 + now.day;
        }
        CTxt path;
        const int checked = GetBarFilePath(path, stampDate, msg);
        if (checked < 0) return checked;
        BarMakeDirs(path, 1);

        // The old file stays until the new one is complete: a failed save keeps the symbol's history.
        CReplaceFile file;
        if (file.Open(path) != 0) {
            msg.Format("Cannot open %s (%s)", static_cast<const char*>(path), file.Reason().c_str());
            return kErrOpen;
        }
        std::vector<unsigned char> block(static_cast<size_t>(kWriteRecords) * CBarMgrData::kRecordSize);
        // Cleared so that an error left over from earlier calls is not reported as the cause of a
        // failed write.
        errno = 0;
        bool ok = true;
        // The outer loop has no step of its own: the inner one advances i while it fills the
        // block. 10000 bars go out as writes of 4096, 4096 and 1808 records.
        for (int i = 0; ok && i < n;) {
            size_t used = 0;
            for (; i < n && used < block.size(); ++i, used += CBarMgrData::kRecordSize) {
                // The number is set in a copy, so a save that fails leaves the bars in memory
                // numbered as they were.
                CBarMgrData bar = *GetBar(i);
                bar.barNo = i + 1;
                bar.ToBytes(block.data() + used);
            }
            ok = file.Write(block.data(), used);
        }
        if (ok) ok = FlushFileToDisk(file.Stream()) == 0;  // on the disk before it replaces the old file
        // Read before Abandon, whose own calls could change errno. EIO stands in when the failing
        // call set nothing.
        const int error = errno ? errno : EIO;
        if (!ok) {
            file.Abandon();
            msg.Format("Cannot write %s (%s)", static_cast<const char*>(path), std::strerror(error));
            return kErrOpen;
        }
        // Done only now, when the new data is complete, so a failed write does not touch the old
        // file's attributes.
        BarMakeWritable(path);  // a read-only bar file is replaced all the same
        const int committed = file.Commit();
        if (committed != 0) {
            msg.Format(committed == -2 ? "Cannot replace %s (%s)" : "Cannot write %s (%s)",
                       static_cast<const char*>(path), file.Reason().c_str());
            return kErrOpen;
        }
        // Memory follows the file only after the commit: the bars take the numbers just written,
        // and the file name changes with them.
        for (int i = 0; i < n; ++i) GetBar(i)->barNo = i + 1;
        m_fileName = path;
        msg.Format("Saved %d Bars to: %s", n, static_cast<const char*>(path));
        return n;
    } catch (const std::exception& e) {
        msg.Format("Cannot save Sym=%s (%s)", static_cast<const char*>(m_symbol), e.what());
        return kErrMemory;
    }
}
