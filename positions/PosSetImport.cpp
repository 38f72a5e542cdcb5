// The text importer of a position set: the program's own position list, the platform trade lists
// and the strategy export, told apart by their first line and header lines.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "Core/File64.h"
#include "Core/LineReader.h"
#include "Core/Log.h"
#include "Core/ProgressFeed.h"
#include "Core/StrUtil.h"
#include "Core/Ini.h"
#include "positions/PosRec.h"
#include "positions/PosSet.h"
#include "positions/PosSymbolSafe.h"
#include "positions/TradeListFormats.h"
#include "positions/TradeListSemicolon.h"

namespace {

constexpr int kProgressEvery = 100;  // lines between two progress steps and log lines
constexpr int kLineSize = 100000;    // at most 99999 characters of a line are kept, as the line files keep
constexpr int64_t kLargestFile = 0x7FFFFFF0;

// The lines of a text file, read into memory at once and handed out by the buffered line reader
// (the rules of the line files: CR dropped, LF or a zero byte ends a line, Ctrl-Z at the start of
// a line ends the data), without keeping each line as a text of its own.
class CTextFileLines {
public:
    CTextFileLines() : m_line(kLineSize) {}
    CTextFileLines(const CTextFileLines&) = delete;
    CTextFileLines& operator=(const CTextFileLines&) = delete;
    ~CTextFileLines() { bgetlResetRam(); }

    // The number of lines; -1 with "Cannot open %s (%s)" in msg.
    int Load(const char* path, CTxt& msg) {
        errno = 0;
        std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path ? path : "", "rb"), &std::fclose);
        int64_t size = -1;
        if (f && KlxFseek64(f.get(), 0, SEEK_END) == 0) size = KlxFtell64(f.get());
        if (!f || size < 0 || size > kLargestFile || KlxFseek64(f.get(), 0, SEEK_SET) != 0) {
            msg.Format("Cannot open %s (%s)", path ? path : "", std::strerror(errno ? errno : EFBIG));
            return -1;
        }
        try {
            m_data.resize(static_cast<size_t>(size));
        } catch (const std::bad_alloc&) {
            msg.Format("Cannot open %s (%s)", path ? path : "", std::strerror(ENOMEM));
            return -1;
        }
        m_data.resize(std::fread(m_data.data(), 1, m_data.size(), f.get()));
        int count = 0;
        Rewind();
        while (Next()) ++count;
        Rewind();
        return count;
    }
    void Rewind() {
        if (m_data.empty() || bgetlSetRam(m_data.data(), static_cast<int>(m_data.size())) != 0)
            bgetlResetRam();
    }
    // The next line, null after the last one.
    const char* Next() {
        if (m_data.empty() || bgetl(m_line.data(), kLineSize) < 0) return nullptr;
        return m_line.data();
    }

private:
    std::vector<char> m_data;
    std::vector<char> m_line;
};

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
    CTextFileLines lines;
    const int count = lines.Load(path, error);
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
