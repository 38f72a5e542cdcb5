// Date ranges, the download log and the file names around a chart load.
#include "app/remote/HarnixChartText.h"
#include "Core/KLXDateTime.h"
#include "Core/SafePath.h"
#include "Core/StrUtil.h"
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
bool SameNoCase(const std::string& a, const std::string& b) {
    return StrCmpNoCase(a.c_str(), b.c_str(), 1) == 0;
}

std::string TrimBlanks(std::string s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    // Text of blanks only ends here; past this point a last non-blank character exists, so the
    // second search needs no check.
    if (b == std::string::npos) return std::string();
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}
}  // namespace

// The last date is settled first because a number in the first field counts back from it.
int ParseChartDateRange(const char* range, CChartDateRange& out) {
    out = CChartDateRange();
    std::string text = range ? range : "";
    size_t bar = text.find('|');
    std::string first = TrimBlanks(text.substr(0, bar));
    // The test for a missing bar is needed: npos + 1 wraps to 0, and substr would hand the first
    // field back as the last date.
    std::string last = bar == std::string::npos ? std::string() : TrimBlanks(text.substr(bar + 1));

    CKLXDateTime end;
    if (last.empty()) {
        end.SetNow();
    } else if (end.SetDT(last.c_str()) != 0 || end.GetDate() == 0) {
        return -1;
    }
    // Already filled when the first field then fails with -2.
    out.lastYmd = end.GetDate();

    if (std::count(first.begin(), first.end(), '/') == 2) {
        CKLXDateTime start;
        if (start.SetDT(first.c_str()) != 0 || start.GetDate() == 0) return -2;
        out.firstYmd = start.GetDate();
        return 0;
    }
    size_t at = 0;
    while (at < first.size() && std::isdigit(static_cast<unsigned char>(first[at]))) ++at;
    // Neither an empty field nor one starting with a sign or a letter has a leading digit, so both
    // are refused.
    if (at == 0) return -2;
    long n = std::strtol(first.substr(0, at).c_str(), nullptr, 10);
    while (at < first.size() && (first[at] == ' ' || std::isdigit(static_cast<unsigned char>(first[at])))) ++at;
    // Blanks and later digits were skipped, so "10 M" and "10M" agree, and "10" alone means days.
    char unit = at < first.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(first[at]))) : 'D';
    // The cap keeps the products below within int: the largest is 12 * 1000000.
    int count = static_cast<int>(std::min<long>(n, 1000000));
    CKLXDateTime start(end);
    switch (unit) {
        case 'B':
            // "50B" gives 51, lifted to 200; "500B" gives 501. firstYmd stays 0, which tells
            // callers to go by bars.
            out.bars = std::clamp(count + 1, 200, 60000);
            return 0;
        case 'M':
            start.ShiftMonth(-count);
            break;
        case 'W':
            start.ShiftDate(-7 * count);
            break;
        case 'Y':
            start.ShiftMonth(-12 * count);  // repairs 29 February in a year without it
            break;
        default:
            start.ShiftDate(-count);
            break;
    }
    out.firstYmd = start.GetDate();
    return 0;
}

std::string SymbolCachePath(const char* platformFolder, const char* symbol, int barType) {
    std::string sym = symbol ? symbol : "";
    char first = sym.empty() ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(sym[0])));
    // Symbols that start with anything but a letter share the folder "_": "@ES" with bar type 1
    // gives "/Program/Cache/_/@ES.min" below the platform folder.
    if (first < 'A' || first > 'Z') first = '_';
    const char* ext = barType == 0 ? "tik" : (barType >= 2 && barType <= 4) ? "eod" : "min";
    return std::string(platformFolder ? platformFolder : "") + "/Program/Cache/" + first + "/" + sym + "." + ext;
}

std::string SymbolFileName(const char* symbol) {
    std::string out;
    // Every symbol that MaskPathComponent refuses gets the same name "_".
    if (MaskPathComponent(symbol, out) < 0) return std::string(1, '_');
    return out;
}

std::string DownloadLineSymbol(const char* line, bool stopAtParen) {
    int at = StrFindNoCase(line, "request for");
    if (at < 0) return std::string();
    // 11 is the length of "request for".
    const char* p = line + at + 11;
    while (*p == ' ' || *p == '\t') ++p;
    std::string sym;
    while (*p && *p != ',' && !(stopAtParen && *p == '(')) sym += *p++;
    sym = TrimBlanks(sym);
    while (!sym.empty() && sym.back() == '.') sym.pop_back();
    // The second trim removes blanks uncovered by dropping the points: "ABC ." becomes "ABC " and
    // then "ABC".
    return TrimBlanks(sym);
}

void CDownloadLogTail::TakeLine(const std::string& line, std::vector<Request>& into, int lineNo) const {
    // Only the line numbered right after a request can be its outcome. The same line may also be a
    // request itself, so the code goes on to test that.
    if (!into.empty() && !into.back().hasNext && into.back().lineNo == lineNo - 1) {
        into.back().next = line;
        into.back().hasNext = true;
    }
    if (StrFindNoCase(line.c_str(), "Downloading,") < 0 || StrFindNoCase(line.c_str(), "request for") < 0) return;
    Request request{lineNo, DownloadLineSymbol(line.c_str(), false), line, std::string(), false};
    // A request of another symbol ends every scan that reaches it: nothing before it matters.
    if (!SameNoCase(request.symbol, m_symbol)) into.clear();
    // Pushed after the clear, so a request for another symbol stays as the first entry, where
    // Decide meets it and stops.
    into.push_back(request);
}

void CDownloadLogTail::Feed(const std::string& text, bool final) {
    std::string all = m_partial + text;
    m_partial.clear();
    size_t start = 0;
    for (size_t nl = all.find('\n'); nl != std::string::npos; nl = all.find('\n', start)) {
        std::string line = all.substr(start, nl - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        TakeLine(line, m_requests, ++m_lines);
        start = nl + 1;
    }
    std::string rest = all.substr(start);
    // m_requests holds requests from complete lines; the unfinished line is tried on this copy, so
    // half a line cannot leave a wrong entry behind.
    m_pending = m_requests;
    if (rest.empty()) return;
    if (final) {
        TakeLine(rest, m_requests, ++m_lines);
        m_pending = m_requests;
    } else {
        // The fragment is looked at under the number it will have when complete, but m_lines does
        // not advance until then.
        m_partial = rest;
        TakeLine(rest, m_pending, m_lines + 1);
    }
}

int CDownloadLogTail::Read(const char* path) {
    // Binary mode keeps the bytes read equal to file positions; text mode on Windows would drop
    // carriage returns and shift m_offset.
    FILE* f = std::fopen(path, "rb");
    if (!f) return -1;
    std::fseek(f, 0, SEEK_END);
    long size = std::ftell(f);
    if (size < m_offset) {  // the platform started a new log: read it from the start
        m_offset = 0;
        m_lines = 0;
        m_requests.clear();
        m_pending.clear();
        m_partial.clear();
    }
    // The unfinished last line is read again with what follows it.
    int64_t from = m_offset;
    // Feed puts m_partial in front of the new text, so a fragment kept here would appear twice.
    m_partial.clear();
    std::fseek(f, static_cast<long>(from), SEEK_SET);
    std::string text;
    char buf[8192];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, got);
    std::fclose(f);
    size_t lastEnd = text.rfind('\n');
    // Moves just past the last line end: from 100, "abc\nde" gives 104, and "de" is read again
    // next time.
    m_offset = from + (lastEnd == std::string::npos ? 0 : static_cast<int64_t>(lastEnd) + 1);
    Feed(text, false);
    return 0;
}

int CDownloadLogTail::Decide(int& lineNo, std::string& found) const {
    lineNo = 0;
    found.clear();
    for (auto it = m_pending.rbegin(); it != m_pending.rend(); ++it) {
        if (!SameNoCase(it->symbol, m_symbol)) return 1;
        lineNo = it->lineNo;
        found = it->line;
        // lineNo and found keep the running request here, unlike the 0 at the end, which clears
        // both.
        if (!it->hasNext) return 0;  // the download is still running
        if (StrFindNoCase(it->next.c_str(), "Success,") >= 0 &&
            SameNoCase(DownloadLineSymbol(it->next.c_str(), true), m_symbol)) {
            // found moves on to the success line while lineNo stays with the request.
            found = it->next;
            return 2;
        }
    }
    // Reached when there is no request, or when each one was followed by a line other than its
    // success.
    lineNo = 0;
    found.clear();
    return 0;
}
