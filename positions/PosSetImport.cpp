// The text importer of a position set: the program's own position list, the platform trade lists
// and the strategy export, told apart by their first line and header lines.
#include <exception>
#include <functional>
#include <memory>

#include "Core/FileUtil.h"
#include "Core/KLXDateTime.h"
#include "Core/Log.h"
#include "Core/ParallelParts.h"
#include "Core/ProgressFeed.h"
#include "Core/StrUtil.h"
#include "Core/TextFileLines.h"
#include "Core/Ini.h"
#include "positions/PosLineBatch.h"
#include "positions/PosRec.h"
#include "positions/PosRecList.h"
#include "positions/PosSet.h"
#include "positions/PosSetOutputPath.h"
#include "positions/TradeListFormats.h"
#include "positions/TradeListSemicolon.h"

namespace {

constexpr int kProgressEvery = 100;  // lines between two progress steps and log lines

// A line without the UTF-8 byte-order mark that editors put at the start of a file.
const char* SkipUtf8Mark(const char* line) {
    if (line && static_cast<unsigned char>(line[0]) == 0xEF && static_cast<unsigned char>(line[1]) == 0xBB &&
        static_cast<unsigned char>(line[2]) == 0xBF)
        return line + 3;
    return line;
}

}  // namespace

int GetTradeListHeaderType(const char* line) {
    if (!line) return 0;
    if (StrCmpNoCase(TRADE_LIST_HEADER_PLATFORM, line, 2) == 0) return TradeListType::kPlatform;
    if (StrCmpNoCase(TRADE_LIST_HEADER_SEMICOLON, line, 2) == 0) return TradeListType::kSemicolon;
    if (StrCmpNoCase(TRADE_LIST_HEADER_OWN, line, 2) == 0) return TradeListType::kOwn;
    return 0;
}

bool IsBrokerStatementLine(const char* line) { return line && StrFindNoCase(line, "\"Symbol\"") >= 0; }

void CPosSet::NoteRefusedRows(int count, const char* what, const char* first, const char* listedIn) {
    m_refusedRows = count;
    m_refusedNotice.Empty();
    if (count <= 0) return;
    m_refusedNotice.Format("%d %s refused and left out of the positions:\r\n%s", count, what, first);
    if (listedIn && *listedIn) {
        CTxt where;
        where.Format("\r\nAll of them are listed in %s", listedIn);
        m_refusedNotice += where;
    }
}

int CPosSet::ImportText(const char* path, CTxt& error) {
    ParkedContent parked;
    return RunRestoring(parked, error, path, [&] { return ImportTextParked(path, error, parked); });
}

int CPosSet::ImportTextParked(const char* path, CTxt& error, ParkedContent& parked) {
    // The file is read a block at a time, twice: once to count its lines for the progress, once to
    // import them.
    CTextFileLines lines;
    if (lines.Open(path, error) < 0) return POSSET_CANNOT_OPEN;
    NotePosSourceFile(path);
    const int count = lines.CountLines();
    if (count < 0) return POSSET_CANNOT_OPEN;
    if (count == 0) {
        error.Format("Input File %s is empty", path ? path : "");
        return POSSET_FILE_EMPTY;
    }
    CTxt first(SkipUtf8Mark(lines.Next()));
    lines.Rewind();
    CTxt converterError;  // a broker statement the converter refused: its reason stays with the result
    if (IsBrokerStatementLine(first)) {
        // The converter's position file replaces the set only once it loads: a failed conversion
        // leaves the set as it was.
        CTxt stamp;
        CKLXDateTime::GetFileTimeStamp(stamp);
        CTxt copy;
        copy.Format("IB_%s.csv", static_cast<const char*>(stamp));
        const int copied = FileCopy(path, copy);
        int loaded = 0;
        const int r = copied < 0 ? copied : ImportBrokerCsv(stamp, converterError, &loaded);
        if (copied < 0) converterError.Format("Cannot copy %s to %s (%d)", path, static_cast<const char*>(copy), copied);
        if (r >= 0) {
            error = converterError;
            return loaded;
        }
        // The converter failed: the lines are read as a plain list, and its message stays for the caller.
        lines.Rewind();
        error = converterError;
    }
    // A strategy export's settings file is read before the line reader turns to the trades.
    CTxt fileName;
    CTxt(path).GetFileTxt(5, fileName);
    StrategyExportSettings settings;
    const bool withSettings = GetTradeListHeaderType(first) == TradeListType::kSemicolon &&
                              StrCmpNoCase(fileName, "Trades.csv", 1) == 0;
    if (withSettings) {
        CTxt folder;
        CTxt(path).GetFileTxt(1, folder);
        if (folder.IsEmpty()) folder = ".";
        if (ReadStrategyExportSettings(folder, settings, error) < 0) return POSSET_CANNOT_OPEN;
        lines.Rewind();
    }

    // The positions are gathered before the set is touched: a file without any leaves it as it was.
    CTxt progressText;
    progressText.Format("Loading File %s", path ? path : "");
    TirvaloUpdate(progressText, 0, 100);
    PosRecList found;
    found.Reserve(static_cast<size_t>(count));
    std::unique_ptr<CSemicolonTradeList> semicolon;
    // Why lines were no position: the first line's reason for a file without any, and the trades
    // whose numbers do not read, which are named even when others are positions.
    CTxt firstRefusal, refusal;
    int unreadTrades = 0, firstRefusalLine = 0;
    // The lines go through three stages a batch at a time, a batch in each: read from the file with
    // the kind each is read as (known from the headers before it), parsed side by side, and taken
    // in the file's order on this thread, which alone gathers the positions and the messages and
    // sends the progress. Reading and parsing run on helper threads, kept for the whole file, while
    // this one takes.
    const int threads = CPosLineBatch::ThreadsFor(count);
    int type = TradeListType::kPlain;  // of the lines being read
    int read = 0;
    bool more = true;
    auto readBatch = [&](CPosLineBatch& batch) {
        batch.Clear();
        while (more && read < count && !batch.Full()) {
            int length = 0;
            const char* line = lines.Next(&length);
            if (!line) {
                more = false;
                break;
            }
            if (read == 0) {
                const char* text = SkipUtf8Mark(line);
                length -= static_cast<int>(text - line);
                line = text;
            }
            const int header = GetTradeListHeaderType(line);
            if (header != 0) type = header;
            const bool ownRead = header != 0 || type == TradeListType::kSemicolon;
            batch.Add(line, static_cast<size_t>(length), ownRead ? 0 : type);
            ++read;
        }
        if (read >= count) more = false;
    };
    int taken = 0;
    auto takeBatch = [&](CPosLineBatch& batch) {
        for (int k = 0; k < batch.Size(); ++k) {
            const int i = taken + k;
            const char* line = batch.Line(k);
            if ((i + 1) % kProgressEvery == 0) {
                LOGTRACE("LoadZVM", 0, "POS : %9d of %9d", i + 1, count);
                TirvaloUpdate(progressText, i + 1, count);
            }
            CPosRec* p = nullptr;
            if (batch.Kind(k) != 0) {
                const char* why = nullptr;
                p = batch.Take(k, &why);
                // A first line may be a header of columns this importer does not know: a later line's
                // reason tells more.
                if (!p && *line && (firstRefusal.IsEmpty() || firstRefusalLine == 1)) {
                    firstRefusal.Format("Line %d: %s", i + 1, why);
                    firstRefusalLine = i + 1;
                }
            } else if (const int header = GetTradeListHeaderType(line); header != 0) {
                if (header == TradeListType::kSemicolon)
                    semicolon =
                        std::make_unique<CSemicolonTradeList>(settings.symbol, i == 0 ? settings.commission : 0);
                continue;
            } else {
                p = semicolon->AddRow(line, i + 1, refusal);
                if (refusal.IsFilled()) {
                    LOGTRACE("LoadZVM", 0, "%s: %s", path ? path : "", static_cast<const char*>(refusal));
                    if (unreadTrades++ == 0) firstRefusal = refusal;
                }
            }
            if (p) found.Add(p);  // lines that are no position are passed over
        }
        taken += batch.Size();
    };
    CPosLineBatch batches[3];
    CPosLineBatch* reading = &batches[0];
    CPosLineBatch* parsing = nullptr;
    CPosLineBatch* taking = nullptr;
    CPartsCrew crew(threads - 1);  // after the batches: it ends before them
    while (more || parsing || taking) {
        if (parsing) parsing->PrepareParse();
        const bool reads = more;
        std::exception_ptr readFailed;
        const std::function<void(int)> stage = [&](int part) {
            if (reads && part == 0) {
                try {
                    readBatch(*reading);
                } catch (...) {
                    readFailed = std::current_exception();
                }
                return;
            }
            parsing->ParsePart(part - (reads ? 1 : 0));
        };
        crew.Start((reads ? 1 : 0) + (parsing ? parsing->Parts() : 0), stage);
        try {
            if (taking) takeBatch(*taking);
        } catch (...) {
            crew.Wait();  // the stages use what is about to go
            throw;
        }
        crew.Wait();
        if (readFailed) std::rethrow_exception(readFailed);
        if (parsing) parsing->FinishParse();
        taking = parsing;
        parsing = reads && reading->Size() > 0 ? reading : nullptr;
        for (CPosLineBatch& b : batches)
            if (&b != taking && &b != parsing) reading = &b;
    }
    if (found.Empty()) {
        TirvaloClose();
        error.Format(
            "No positions found in %s\r\n(read as: the position list, the platform trade list, the semicolon "
            "trade list of a strategy export, a plain trade list; none of its %d lines is a position)",
            path ? path : "", count);
        if (firstRefusal.IsFilled()) {
            error += "\r\n";
            error += firstRefusal;
        }
        if (converterError.IsFilled()) {
            error += "\r\n";
            error += converterError;
        }
        return POSSET_NO_POSITIONS;
    }

    Park(parked);
    filePath = path;
    if (withSettings) {
        if (settings.symbol.IsFilled()) defaultSymbol = settings.symbol;
        if (settings.strategyName.IsFilled()) setName = settings.strategyName;
        if (settings.initialCapital > 0) {
            startingCapital = static_cast<float>(settings.initialCapital);
            GetStats().Reset(startingCapital);
        }
        if (settings.pointValue > 0) pointValue = static_cast<float>(settings.pointValue);
    }
    ReservePositions(static_cast<int>(found.Size()));
    for (CPosRec*& p : found.items) {
        // The reserved list takes p without fail: from here on the set owns it.
        CPosRec* taken = p;
        p = nullptr;
        AddPos(taken);
    }
    // Its room goes back before the statistics and groups take theirs (8 MB a million positions).
    std::vector<CPosRec*>().swap(found.items);
    TirvaloUpdate(progressText, count - 1, count);
    LOGTRACE("LoadZVM", 0, "POS : %9d of %9d", count, count);
    if (unreadTrades > 0) {
        error.Format("%d trade(s) of %s refused, their numbers do not read\r\n%s", unreadTrades, path ? path : "",
                     static_cast<const char*>(firstRefusal));
        LOGTRACE("*FLUSH", 0, "Refused trades listed");  // the notice sends the user to the log
        NoteRefusedRows(unreadTrades, "trade(s)", firstRefusal, LogOpenPath().c_str());
    }

    SortPos();
    SetHeaderTradePeriod();
    if (DeriveAndBuildGroups(error) < 0) return POSSET_GROUPS_FAILED;
    LOGTRACE("LoadZVM", 0, "Done Loading %s (%s)", static_cast<const char*>(filePath),
             static_cast<const char*>(error));
    TirvaloClose();
    currentFile = filePath;
    if (description.IsEmpty()) description = filePath;
    IniWriteString("Vostrel", "CurrFile", currentFile);
    return GetPosCount();
}

