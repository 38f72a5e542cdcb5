// The binary position file (qonl): reading it into a set, writing a set into it, and the position
// list (CSV) of a set.
//
// A read is checked completely before it touches the set: a file whose structure is damaged (short,
// wrong marker or magic, a count its bytes cannot hold) leaves the set as it was. The values of a
// record are the user's data: every record is kept as stored, whatever its dates hold. A write goes
// to a temporary file that replaces the old file only when it is complete, and writes every record
// of the set.
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "Core/File64.h"
#include "Core/Log.h"
#include "Core/ProgressFeed.h"
#include "Core/ReplaceFile.h"
#include "Core/Ini.h"
#include "Core/KLXDateTimeBytes.h"
#include "Core/ParallelParts.h"
#include "positions/PosRec.h"
#include "positions/PosRecList.h"
#include "positions/PosSet.h"
#include "positions/PosSetOutputPath.h"
#include "positions/ZVMHeader.h"

namespace {

constexpr int kRecordSize = CPosRec::kRecordSize;
constexpr size_t kEntryAt = 10, kExitAt = 16;  // the date-times in a record's file form
constexpr int kProgressEvery = 100;    // positions between two progress steps and log lines
constexpr int kRecordsPerRead = 8192;  // records read or written with one call
constexpr const char* kLiveTradingName = "*LiveTrading*";

// The path with its extension replaced by qonl.
CTxt PositionFileName(const char* path) {
    CTxt in(path), name;
    in.GetFileTxt(6, name);
    name += ".qonl";
    return name;
}

CTxt SystemError() {
    CTxt t;
    t.GetSysErrMsg();
    return t;
}

// Whether the six bytes of a date-time are valid without asking the calendar (February taken as 28
// days, so a leap day asks it): most are, and a load asks this twice a position. Tested without
// branches.
inline bool IsPlainDate(const unsigned char* b) {
    static constexpr unsigned char kDays[16] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31, 0, 0, 0};
    return (static_cast<unsigned>(b[1] - 1) < 12u) & (static_cast<unsigned>(b[2] - 1) < kDays[b[1] & 15]) &
           (b[3] < 24) & (b[4] < 60) & (b[5] < 60);
}

// A date-time (its six bytes in a record's file form) a position usually holds: a valid one, or the
// end of a day (24:00:00 of a valid date), which the setters accept.
bool IsUsualDate(const unsigned char* fileForm) {
    CKLXDateTime dt;
    GetDateTime(fileForm, dt);
    if (dt.IsValid() == 1) return true;
    if (dt.hour != 24 || dt.minute != 0 || dt.second != 0) return false;
    CKLXDateTime day = dt;
    day.hour = 0;
    return day.IsValid() == 1;
}

// Turns the file form of a record, as read from the disk into a position's bytes, into the position
// it stands for: unscrambled, its dates checked, its volume read as the file's header says.
class FileFormDecoder {
public:
    explicit FileFormDecoder(bool wideVolume) : m_wideVolume(wideVolume) {
        ZVMScramble(m_delta, kRecordSize, 0, ZVM_SCRAMBLE_KEY);  // what each byte gains
    }
    // False when the position's entry or exit is no usual date-time.
    bool Decode(CPosRec* p) const {
        // Through a copy, which the compiler knows no other pointer reaches: the additions then go
        // many bytes at a time.
        unsigned char b[kRecordSize];
        std::memcpy(b, static_cast<const void*>(p), kRecordSize);
        for (int i = 0; i < kRecordSize; ++i) b[i] = static_cast<unsigned char>(b[i] + m_delta[i]);
        std::memcpy(static_cast<void*>(p), b, kRecordSize);
        // Both plain tests run, then join without a branch: neither has side effects.
        const bool entryPlain = IsPlainDate(b + kEntryAt);
        const bool exitPlain = IsPlainDate(b + kExitAt);
        const bool usual = (entryPlain & exitPlain) || (IsUsualDate(b + kEntryAt) && IsUsualDate(b + kExitAt));
        if constexpr (std::endian::native != std::endian::little) p->FromBytes(b);
        if (!m_wideVolume) p->volume = static_cast<int16_t>(static_cast<uint16_t>(p->volume & 0xFFFF));
        return usual;
    }

private:
    unsigned char m_delta[kRecordSize] = {};
    const bool m_wideVolume;
};

// What decoding a run of positions found.
struct DecodeTally {
    int unusual = 0;            // positions whose entry or exit is no usual date-time
    int firstUnusual = 0;       // the number (from 1) of the first of them
    bool fiveDecimals = false;  // a price below the set's five-decimals bound

    void Join(const DecodeTally& later) {
        if (unusual == 0) firstUnusual = later.firstUnusual;
        unusual += later.unusual;
        fiveDecimals = fiveDecimals || later.fiveDecimals;
    }
};

// Decodes positions[from, to); number: the first one's number in the file (from 1).
DecodeTally DecodeRun(const FileFormDecoder& decoder, CPosRec* const* positions, int from, int to, int number,
                      float fiveDecimalsBelow) {
    DecodeTally tally;
    for (int i = from; i < to; ++i) {
        CPosRec* p = positions[i];
        if (!decoder.Decode(p) && tally.unusual++ == 0) tally.firstUnusual = number + (i - from);
        tally.fiveDecimals =
            tally.fiveDecimals || p->entryPrice < fiveDecimalsBelow || p->exitPrice < fiveDecimalsBelow;
    }
    return tally;
}

// DecodeRun of positions[0, n) on several processors when there are many: a million positions take
// their processor some milliseconds, as long as reading them. Where no thread can be had, this one
// does all the work.
DecodeTally DecodeAll(const FileFormDecoder& decoder, CPosRec* const* positions, int n,
                      float fiveDecimalsBelow) {
    constexpr int kPositionsPerPart = 1 << 17, kMaxParts = 8;
    const int wanted = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxParts);
    const int parts = std::clamp(n / kPositionsPerPart, 1, wanted);
    std::vector<DecodeTally> tallies(static_cast<size_t>(parts));
    RunParts(parts, parts, [&](int part) {
        const int from = static_cast<int>(static_cast<int64_t>(n) * part / parts);
        const int to = static_cast<int>(static_cast<int64_t>(n) * (part + 1) / parts);
        tallies[static_cast<size_t>(part)] =
            DecodeRun(decoder, positions, from, to, from + 1, fiveDecimalsBelow);
    });
    DecodeTally all;
    for (const DecodeTally& t : tallies) all.Join(t);
    return all;
}

// Reads the next n records of a position file straight into the positions at out[0..n-1] (made
// unfilled), neighbours in memory with one call: each then holds its record's file form. Returns
// the bytes read, less than n records' when the file ends early.
size_t ReadFileForms(FILE* file, CPosRec* const* out, int n) {
    size_t total = 0;
    for (int i = 0; i < n;) {
        int run = 1;
        while (i + run < n && out[i + run] == out[i] + run) ++run;
        const size_t want = static_cast<size_t>(run) * kRecordSize;
        const size_t got = std::fread(out[i], 1, want, file);
        total += got;
        if (got < want) break;
        i += run;
    }
    return total;
}

}  // namespace

int CPosRec::WriteZVM(FILE* f, CTxt&) const {
    unsigned char block[kRecordSize];
    ToBytes(block);
    ZVMScramble(block, kRecordSize, 1, ZVM_SCRAMBLE_KEY);
    return std::fwrite(block, 1, kRecordSize, f) == static_cast<size_t>(kRecordSize) ? 0 : -1;
}

int CPosSet::LoadZVM(const char* path, CTxt& error, int keepProgress, int verbose) {
    ParkedContent parked;
    return RunRestoring(parked, error, path ? path : static_cast<const char*>(currentFile),
                        [&] { return LoadZVMParked(path, error, keepProgress, verbose, parked); });
}

int CPosSet::LoadZVMParked(const char* path, CTxt& error, int keepProgress, int verbose, ParkedContent& parked) {
    const int count = ReadZVMParked(path, error, keepProgress, verbose, parked);
    if (count < 0) return count;

    SortPos();
    if (DeriveAndBuildGroups(error) < 0) return POSSET_GROUPS_FAILED;

    if (verbose == 1)
        LOGTRACE("LoadZVM", 0, "Done Loading %s (%s)", static_cast<const char*>(filePath),
                 static_cast<const char*>(error));
    currentFile = filePath;
    if (description.IsEmpty()) description = filePath;
    IniWriteString("Vostrel", "CurrFile", currentFile);
    return count;
}

int CPosSet::ReadZVM(const char* path, CTxt& error, int keepProgress, int verbose) {
    ParkedContent parked;
    return RunRestoring(parked, error, path ? path : static_cast<const char*>(currentFile),
                        [&] { return ReadZVMParked(path, error, keepProgress, verbose, parked); });
}

int CPosSet::ReadZVMParked(const char* path, CTxt& error, int keepProgress, int verbose, ParkedContent& parked) {
    const CTxt name = PositionFileName(path ? path : static_cast<const char*>(currentFile));
    if (verbose == 1) LOGTRACE("LoadZVM", 0, "Loading %s", static_cast<const char*>(name));

    errno = 0;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(name, "rb"), &std::fclose);
    if (!file) {
        error.Format("Cannot open %s (%s)", static_cast<const char*>(name),
                     static_cast<const char*>(SystemError()));
        return POSSET_CANNOT_OPEN;
    }
    NotePosSourceFile(name);
    CTxt progressText;
    progressText.Format("Loading File %s", static_cast<const char*>(name));
    if (verbose == 1) TirvaloUpdate(progressText, 0, 100);

    auto fail = [&](int code) {
        if (keepProgress == 0) TirvaloClose();
        return code;
    };
    unsigned char block[CZVMHeader::kSize];
    if (std::fread(block, 1, sizeof block, file.get()) != sizeof block) {
        error = "ReadError";
        return fail(POSSET_FILE_DAMAGED);
    }
    ZVMScramble(block, CZVMHeader::kSize, 0, ZVM_SCRAMBLE_KEY);
    CZVMHeader header;
    header.FromBytes(block);
    if (header.marker != CZVMHeader::kMarker) {
        error.Format("ZVM File corrupt1 %s", static_cast<const char*>(name));
        return fail(POSSET_FILE_DAMAGED);
    }
    if (std::memcmp(header.magic, CZVMHeader::kMagic, sizeof header.magic) != 0) {
        error.Format("ZVM File corrupt2 %s", static_cast<const char*>(name));
        return fail(POSSET_FILE_DAMAGED);
    }
    // The records are what the file holds after its header, whatever the header counts: a count
    // that does not match them is reported, and every whole record is read.
    int64_t fileSize = -1;
    if (KlxFseek64(file.get(), 0, SEEK_END) == 0) fileSize = KlxFtell64(file.get());
    if (fileSize < 0 || KlxFseek64(file.get(), CZVMHeader::kSize, SEEK_SET) != 0) {
        error.Format("Cannot read %s (%s)", static_cast<const char*>(name),
                     static_cast<const char*>(SystemError()));
        return fail(POSSET_FILE_DAMAGED);
    }
    const int64_t available = fileSize - CZVMHeader::kSize;
    const int64_t held = available / kRecordSize;
    const int tail = static_cast<int>(available % kRecordSize);
    if (held > INT32_MAX) {
        error.Format("ZVM Pos count error(%lld) %s", static_cast<long long>(held), static_cast<const char*>(name));
        return fail(POSSET_FILE_DAMAGED);
    }
    const int count = static_cast<int>(held);
    CTxt oddity;  // what did not match, for the message of a load that succeeds
    if (header.count != count) {
        oddity.Format("%s: the header counts %d positions, the file holds %d; %d loaded",
                      static_cast<const char*>(name), header.count, count, count);
    }
    if (tail > 0) {
        CTxt note;
        note.Format("%s%s: its last %d bytes are no whole position and are ignored", oddity.IsFilled() ? "\r\n" : "",
                    static_cast<const char*>(name), tail);
        oddity += note;
    }
    if (header.hasDescription == 0) std::memset(header.description, 0, sizeof header.description);
    const bool wideVolume = header.HasWideVolume();

    // The records are read straight into the positions, which join the set as they are read while
    // what the set held waits aside (parked): a read that fails part way gives it back. They join as
    // read and are decoded once all are in, on several processors; the statistics come with SortPos.
    // With JoinRoot, whose symbols depend on how often a position was added, each is decoded and
    // added at once as always.
    Park(parked);
    const bool counted = joinRoot == 1;
    ReservePositions(count, counted);
    const FileFormDecoder decoder(wideVolume);
    DecodeTally tally;
    PosRecList pending;  // the records of one read until the set holds them
    pending.Reserve(static_cast<size_t>(kRecordsPerRead));
    for (int done = 0; done < count;) {
        const int want = count - done < kRecordsPerRead ? count - done : kRecordsPerRead;
        CPosRec** fresh = pending.AddNew(static_cast<size_t>(want), false);
        const size_t got = ReadFileForms(file.get(), fresh, want);
        const int whole = static_cast<int>(got / kRecordSize);
        pending.KeepFirst(static_cast<size_t>(whole));
        // The reserved list takes them without fail: from here on the set owns them (what it could
        // not take, pending deletes).
        if (counted) {
            tally.Join(DecodeRun(decoder, fresh, 0, whole, done + 1, kFiveDecimalsBelow));
            for (int k = 0; k < whole; ++k) {
                CPosRec* p = fresh[k];
                fresh[k] = nullptr;
                AddPos(p);
            }
        } else {
            ListPositions(fresh, whole);
        }
        pending.items.clear();
        for (int number = (done / kProgressEvery + 1) * kProgressEvery; number <= done + whole;
             number += kProgressEvery) {
            if (verbose == 1) LOGTRACE("LoadZVM", 0, "POS : %9d of %9d", number, count);
            TirvaloUpdate(progressText, number, count);
        }
        if (whole < want) {  // the file shrank while it was read
            error.Format("ZVM Pos read error(%d,%d) %s", static_cast<int>(got % kRecordSize), kRecordSize,
                         static_cast<const char*>(name));
            Unpark(parked);
            return fail(POSSET_FILE_DAMAGED);
        }
        done += whole;
    }
    file.reset();
    if (!counted) tally = DecodeAll(decoder, m_positions.GetData(), count, kFiveDecimalsBelow);
    if (tally.fiveDecimals) m_priceDecimals = 5;
    const int unusual = tally.unusual, firstUnusual = tally.firstUnusual;

    // The file is sound.
    filePath = name;
    fileHeader = header;
    if (header.hasDescription != 0) header.GetDescription(description);
    header.GetSetName(setName);
    if (oddity.IsFilled()) {
        LOGTRACE("LoadZVM", 0, "%s", static_cast<const char*>(oddity));
        error = oddity;
    }
    if (unusual > 0)
        LOGTRACE("LoadZVM", 0, "%d of %d positions hold unusual entry or exit dates (first: position %d) %s",
                 unusual, count, firstUnusual, static_cast<const char*>(name));
    if (verbose == 1) {
        TirvaloUpdate(progressText, count - 1, count);
        LOGTRACE("LoadZVM", 0, "POS : %9d of %9d", count, count);
    }
    if (keepProgress == 0) TirvaloClose();
    return count;
}

void CPosSet::SetHeaderTradePeriod() {
    fileHeader.firstTrade = *GetStats().GetDate(0, PosDate::kFirstEntry);
    fileHeader.lastTrade = *GetStats().GetDate(0, PosDate::kLastExit);
}

CTxt CPosSet::SavedFileName() const {
    return filePath.IsEmpty() ? CTxt() : PositionFileName(filePath);
}

int CPosSet::SaveZVM(CTxt& pathAndMessage, int keepProgress, int verbose) {
    CZVMHeader header;
    if (filePath.IsEmpty()) filePath = static_cast<const char*>(pathAndMessage);
    const CTxt name = PositionFileName(filePath);
    auto finish = [&](int code) {
        if (keepProgress == 0) TirvaloClose();
        return code;
    };

    const int count = GetPosCount();
    CReplaceFile out;
    FILE* f = out.Open(name) == 0 ? out.Stream() : nullptr;
    if (!f) {
        pathAndMessage.Format("Cannot open output %s (%s)", static_cast<const char*>(name),
                              out.Reason().c_str());
        return finish(POSSET_CANNOT_OPEN);
    }
    CTxt progressText;
    progressText.Format("Saving File %s ...", static_cast<const char*>(name));
    if (verbose == 1) TirvaloUpdate(progressText, 0, 100);

    if (setName.IsEmpty()) setName = kLiveTradingName;
    header.SetVersion(CZVMHeader::kVersionWritten);
    header.SetSetName(setName);
    header.count = count;
    header.reserved2 = 0;
    header.firstTrade = *GetStats().GetDate(0, PosDate::kFirstEntry);
    header.lastTrade = *GetStats().GetDate(0, PosDate::kLastExit);
    unsigned char block[CZVMHeader::kSize];
    header.ToBytes(block);
    ZVMScramble(block, CZVMHeader::kSize, 1, ZVM_SCRAMBLE_KEY);
    const size_t written = std::fwrite(block, 1, sizeof block, f);
    if (written != sizeof block) {
        pathAndMessage.Format("Write error1 (%d,%s)", static_cast<int>(written),
                              static_cast<const char*>(name));
        return finish(POSSET_HEADER_NOT_WRITTEN);
    }
    // The records go out scrambled in blocks, as WriteZVM writes each; a short write names the
    // first record not written.
    std::vector<unsigned char> buffer(static_cast<size_t>(count < kRecordsPerRead ? count : kRecordsPerRead) *
                                      kRecordSize);
    for (int done = 0; done < count;) {
        const int n = count - done < kRecordsPerRead ? count - done : kRecordsPerRead;
        for (int k = 0; k < n; ++k) {
            const int i = done + k;
            GetPos(i)->ToBytes(buffer.data() + static_cast<size_t>(k) * kRecordSize);
            if (verbose == 1 && (i + 1) % kProgressEvery == 0) TirvaloUpdate(progressText, i, count);
        }
        ZVMScrambleBlocks(buffer.data(), n, kRecordSize, 1, ZVM_SCRAMBLE_KEY);
        const size_t bytes = static_cast<size_t>(n) * kRecordSize;
        const size_t put = std::fwrite(buffer.data(), 1, bytes, f);
        if (put != bytes) {
            pathAndMessage.Format("Write error2 (%d,%s)", done + static_cast<int>(put / kRecordSize) + 1,
                                  static_cast<const char*>(name));
            return finish(POSSET_RECORD_NOT_WRITTEN);
        }
        done += n;
    }
    if (out.Commit(true) < 0) {
        pathAndMessage.Format("Cannot write %s (%s)", static_cast<const char*>(name), out.Reason().c_str());
        return finish(POSSET_CANNOT_REPLACE);
    }
    pathAndMessage.Format("Saved %d Positions to %s", count, static_cast<const char*>(name));
    m_hiddenPositions = 0;  // the file holds what the set shows
    fileHeader.firstTrade = header.firstTrade;
    fileHeader.lastTrade = header.lastTrade;
    return finish(0);
}

int CPosSet::SavePosCSV(const char* path, CTxt& error) {
    CReplaceFile out;
    FILE* f = out.Open(path) == 0 ? out.Stream() : nullptr;
    if (!f) {
        error.Format("Cannot open output %s (%s)", path ? path : "", out.Reason().c_str());
        return POSSET_CANNOT_OPEN;
    }
    std::fputs(
        "Pos#,Equity,Symbol,EntryDate,EntryTime,ExitDate,ExitTime,Volume,EntryPrice,ExitPrice,Profit/Loss,"
        "Fee,Label\r\n",
        f);
    const int decimals = GetPriceDecimals();
    double equity = (flags & kFlagEquityFromZero) ? 0.0 : static_cast<double>(startingCapital);
    char entryPrice[64], exitPrice[64];
    for (int i = 0; i < GetPosCount(); ++i) {
        const CPosRec& p = *GetPos(i);
        equity += static_cast<double>(p.profit);
        entryPrice[0] = exitPrice[0] = 0;
        if (p.entryPrice != 0) std::snprintf(entryPrice, sizeof entryPrice, "%.*f", decimals, p.entryPrice);
        if (p.exitPrice != 0) std::snprintf(exitPrice, sizeof exitPrice, "%.*f", decimals, p.exitPrice);
        std::fprintf(
            f,
            "%d,%.2f,%.*s,%02d/%02d/%04d,%02d:%02d:%02d,%02d/%02d/%04d,%02d:%02d:%02d,%d,%s,%s,%.2f,%.2f,%.*s"
            "\r\n",
            i + 1, equity, p.SymbolLen(), p.symbol, p.entry.month, p.entry.day, p.entry.GetYear(),
            p.entry.hour, p.entry.minute, p.entry.second, p.exit.month, p.exit.day, p.exit.GetYear(),
            p.exit.hour, p.exit.minute, p.exit.second, static_cast<int>(p.volume), entryPrice, exitPrice,
            p.profit, p.fee, p.LabelLen(), p.label);
    }
    if (out.Commit(true) < 0) {
        error.Format("Cannot write %s (%s)", path ? path : "", out.Reason().c_str());
        return POSSET_CANNOT_OPEN;
    }
    return 0;
}
