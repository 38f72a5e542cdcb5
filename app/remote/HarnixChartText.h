#pragma once
// The texts the remote reads and builds around a chart load: the date range a caller asks for, the
// platform's download log, its symbol-cache file and the names of our own chart files. Portable:
// no window is involved.
#include <cstdint>
#include <string>
#include <vector>

class CTxt;

// A date range "<first>|<last>": last is a date text (today when empty); first is a date with three
// '/'-separated parts, or a number n and a unit letter after digits and blanks (any case): B the last
// n+1 bars (200..60000), M n months, W 7n days, Y n years, anything else n calendar days.
struct CChartDateRange {
    int lastYmd = 0;   // YYYYMMDD
    int firstYmd = 0;  // YYYYMMDD; 0 with a bar count
    int bars = 0;      // the bar count of unit B, else 0
};
// 0; -1 when the last date is no date; -2 when the first field is neither a date nor a number.
int ParseChartDateRange(const char* range, CChartDateRange& out);

// The platform's symbol cache: "<folder>/Program/Cache/<C>/<symbol>.<ext>" with C the symbol's
// first character upper-cased ('_' outside A..Z) and ext "tik" (bar type 0), "eod" (2..4) or
// "min". The cache is the platform's own naming: the symbol goes in as it is.
std::string SymbolCachePath(const char* platformFolder, const char* symbol, int barType);

// A symbol as a part of a file name we write ("ES:CME", "../x"): MaskPathComponent's form.
std::string SymbolFileName(const char* symbol);

// The platform's download log ("Logs/archmsgs.log") read from the end of what was read before.
// Lines hold "Downloading, ... request for <symbol>, ..." when a download starts and "Success, ...
// request for <symbol>..." when it ends on the line right after.
class CDownloadLogTail {
public:
    explicit CDownloadLogTail(const char* symbol) : m_symbol(symbol ? symbol : "") {}
    // Reads what was appended since the last read (all of it after a shrink). 0; -1 when the file
    // cannot be opened.
    int Read(const char* path);
    // Feeds text as read from the log (tests, and Read): complete lines are taken, a last line
    // without its end is looked at but read again next time.
    void Feed(const std::string& text, bool final);
    // What the lines read so far say, scanning back from the newest download request:
    //   2 the newest request for our symbol was followed by its success line,
    //   1 the newest request concerns another symbol,
    //   0 keep waiting (a request of ours still running, or no request yet).
    // lineNo receives the request's line number (from 1), 0 when none.
    int Decide(int& lineNo, std::string& found) const;
    int64_t Offset() const { return m_offset; }
    int Lines() const { return m_lines; }

private:
    struct Request {
        int lineNo;
        std::string symbol, line, next;
        bool hasNext;
    };
    void TakeLine(const std::string& line, std::vector<Request>& into, int lineNo) const;
    std::string m_symbol;
    int64_t m_offset = 0;
    int m_lines = 0;
    std::vector<Request> m_requests;  // from the last request of another symbol on
    std::vector<Request> m_pending;   // as m_requests with the unfinished last line
    std::string m_partial;
};

// The symbol a download line names after "request for" (blanks skipped, up to ',' or '(' when
// stopAtParen, trimmed, trailing points removed); empty when the line has no "request for".
std::string DownloadLineSymbol(const char* line, bool stopAtParen);
