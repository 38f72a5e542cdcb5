// The text importer of a position set: the program's own position list, the platform trade lists
// and the strategy export, told apart by their first line and header lines.
#include <memory>

#include "Core/Log.h"
#include "Core/ProgressFeed.h"
#include "Core/StrUtil.h"
#include "Core/TextFileLines.h"
#include "Core/Ini.h"
#include "positions/PosRec.h"
#include "positions/PosSet.h"
#include "positions/PosSymbolSafe.h"
#include "positions/TradeListFormats.h"
#include "positions/TradeListSemicolon.h"

namespace {

constexpr int kProgressEvery = 100;  // lines between two progress steps and log lines

}  // namespace

int GetTradeListHeaderType(const char* line) {
    if (!line) return 0;
    if (StrCmpNoCase(TRADE_LIST_HEADER_PLATFORM, line, 2) == 0) return TradeListType::kPlatform;
    if (StrCmpNoCase(TRADE_LIST_HEADER_SEMICOLON, line, 2) == 0) return TradeListType::kSemicolon;
    if (StrCmpNoCase(TRADE_LIST_HEADER_OWN, line, 2) == 0) return TradeListType::kOwn;
    return 0;
}

bool IsBrokerStatementLine(const char* line) { return line && StrFindNoCase(line, "\"Symbol\"") >= 0; }

int CPosSet::ImportText(const char* path, CTxt& error) {
    // The file is read a block at a time, twice: once to count its lines for the progress, once to
    // import them.
    CTextFileLines lines;
    if (lines.Open(path, error) < 0) return -1;
    const int count = lines.CountLines();
    if (count < 0) return -1;
    if (count == 0) {
        error.Format("Input File %s is empty", path ? path : "");
        return -2;
    }
    CTxt first(lines.Next());
    lines.Rewind();
    if (IsBrokerStatementLine(first)) {
        // Broker statements go through the statement converter, which this build does not hold yet.
        error.Format("Broker statements (type IBCSV) cannot be imported yet: %s", path ? path : "");
        return POSSET_NOT_AVAILABLE;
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
        if (ReadStrategyExportSettings(folder, settings, error) < 0) return -1;
        lines.Rewind();
    }

    Reset();
    ReservePositions(count);
    filePath = path;
    CTxt progressText;
    progressText.Format("Loading File %s", static_cast<const char*>(filePath));
    TirvaloUpdate(progressText, 0, 100);
    if (withSettings) {
        if (settings.symbol.IsFilled()) defaultSymbol = settings.symbol;
        if (settings.strategyName.IsFilled()) setName = settings.strategyName;
        if (settings.initialCapital > 0) {
            startingCapital = static_cast<float>(settings.initialCapital);
            GetStats().Reset(startingCapital);
        }
        if (settings.pointValue > 0) pointValue = static_cast<float>(settings.pointValue);
    }

    int type = TradeListType::kPlain;
    std::unique_ptr<CSemicolonTradeList> semicolon;
    int masked = 0;
    for (int i = 0; i < count; ++i) {
        const char* line = lines.Next();
        if (!line) break;
        if ((i + 1) % kProgressEvery == 0) {
            LOGTRACE("LoadZVM", 0, "POS : %9d of %9d", i + 1, count);
            TirvaloUpdate(progressText, i + 1, count);
        }
        const int header = GetTradeListHeaderType(line);
        if (header != 0) {
            type = header;
            if (header == TradeListType::kSemicolon)
                semicolon =
                    std::make_unique<CSemicolonTradeList>(defaultSymbol, i == 0 ? settings.commission : 0);
            continue;
        }
        CPosRec* p = nullptr;
        if (type == TradeListType::kSemicolon)
            p = semicolon->AddRow(line);
        else
            p = CPosRec::ParseLine(line, type);
        if (!p) continue;  // lines that are no position are passed over
        masked += MakePosSymbolSafe(*p);
        AddPos(p);
    }
    if (masked > 0) LOGTRACE("LoadZVM", 0, "Masked %d symbols that were no file names", masked);
    TirvaloUpdate(progressText, count - 1, count);
    LOGTRACE("LoadZVM", 0, "POS : %9d of %9d", count, count);

    SortPos();
    GetStats().Derive();
    if (BuildGroups(error, 0) < 0) return -5;
    LOGTRACE("LoadZVM", 0, "Done Loading %s (%s)", static_cast<const char*>(filePath),
             static_cast<const char*>(error));
    TirvaloClose();
    currentFile = filePath;
    if (description.IsEmpty()) description = filePath;
    IniWriteString("Vostrel", "CurrFile", currentFile);
    return GetPosCount();
}

int CPosSet::ImportIBClipboard(CTxt& error) {
    error = "The clipboard import of broker trades (type IBCSV) is not available yet";
    return POSSET_NOT_AVAILABLE;
}
