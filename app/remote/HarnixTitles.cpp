// Reading the platform's window titles: the main window's desktop, workspace, symbol and interval,
// a chart frame's symbol and interval, and the bar type an interval text names.
#include "app/remote/Harnix.h"
#include "Core/StrUtil.h"
#include <cstring>
#include <string>

namespace {
// Strips blanks and tabs only; a text made of nothing else becomes empty.
std::string Trimmed(const std::string& s) {
    size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    size_t last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

// Turns the negative "not found" into npos, so that the result can be used like that of
// std::string::find.
size_t FindNoCase(const std::string& text, const char* find) {
    int at = StrFindNoCase(text.c_str(), find);
    return at < 0 ? std::string::npos : static_cast<size_t>(at);
}

// Products that put their name and version before the desktop (compared with case).
const char* const kProductPrefixes[] = {"TradeStation 9.0 - ", "TradeStation 9.1 - ", "TradeStation Version 9.1 - ",
                                        "TradeStation 9.2 - ", "TradeStation 9.5 - "};

// An empty value leaves both out and count alone, so count is the number of fields really filled.
void Put(CTxt& out, const std::string& value, int& count) {
    if (value.empty()) return;
    out = value.c_str();
    ++count;
}
}  // namespace

// Returns how many of the four fields were filled, or -1 or -2 with the error text placed in
// desktop. Example: "TradeStation 9.5 - Desk1 - Work1 - [Chart Analysis - MSFT 5 min [x]]" loses
// its prefix and gives Desk1, Work1, MSFT and "5 min", so 4.
int CHarnix::SplitMainTitle(const char* title, CTxt& desktop, CTxt& workspace, CTxt& symbol, CTxt& interval) {
    desktop.Empty();
    workspace.Empty();
    symbol.Empty();
    interval.Empty();
    const std::string full = title ? title : "";
    std::string rest = full;
    for (const char* prefix : kProductPrefixes)
        if (rest.compare(0, std::strlen(prefix), prefix) == 0) {
            rest.erase(0, std::strlen(prefix));
            break;
        }
    size_t separator = rest.find(" - ");
    if (separator == std::string::npos) {
        desktop.Format("Desktop name is missing (%s)", full.c_str());
        return -1;
    }
    std::string desk = Trimmed(rest.substr(0, rest.find('-')));
    if (StrCmpNoCase("Tradestation 8.", desk.c_str(), 2) == 0) {
        // That field was the product's name: the desktop follows it.
        rest.erase(0, separator + 3);
        // Both values are taken again from the shortened text. The separator may now be npos,
        // which leaves nothing after the desktop and ends in -2 below.
        desk = Trimmed(rest.substr(0, rest.find('-')));
        separator = rest.find(" - ");
    }

    int count = 0;
    std::string remaining;
    const char* marker;
    if (StrCmpNoCase(desk.c_str(), "Chart Analysis", 1) == 0) {
        // A maximised chart and no desktop or workspace before it.
        marker = "Chart Analysis - ";
        // The whole rest is kept because the marker begins in the field just taken as desk. "Chart
        // Analysis - MSFT Daily" fills symbol and interval only and returns 2.
        remaining = rest;
    } else {
        Put(desktop, desk, count);
        std::string after = separator == std::string::npos ? std::string() : rest.substr(separator + 3);
        // Searching without a leading blank also finds the end of a nameless workspace, as in
        // "Desk1 - - [Chart Analysis - ...", which is then left empty and not counted.
        size_t dash = after.find("- ");
        if (dash == std::string::npos) {
            // The message replaces the desktop name stored just above, so desktop holds a name
            // only when the result is not negative.
            desktop.Format("Workspace name is missing (%s)", full.c_str());
            return -2;
        }
        Put(workspace, Trimmed(after.substr(0, dash)), count);
        marker = "[Chart Analysis - ";
        remaining = after.substr(dash + 2);
    }

    // A title without the marker is no error: the fields found so far are returned.
    size_t at = FindNoCase(remaining, marker);
    if (at != std::string::npos) {
        std::string tail = remaining.substr(at + std::strlen(marker));
        size_t blank = tail.find(' ');
        // Without a blank the whole tail is the symbol and the interval stays empty.
        Put(symbol, Trimmed(tail.substr(0, blank)), count);
        if (blank != std::string::npos) {
            std::string more = tail.substr(blank);
            // The interval may contain blanks and runs up to the next '[' or the end of the title.
            Put(interval, Trimmed(more.substr(0, more.find('['))), count);
        }
    }
    return count;
}

// Takes just the first two words after the marker, unlike SplitMainTitle: "Chart Analysis - MSFT 5
// min" gives MSFT and "5". Returns -1 without the marker and 0 when nothing follows it.
int CHarnix::SplitChartTitle(const char* title, CTxt& symbol, CTxt& interval) {
    symbol.Empty();
    interval.Empty();
    const std::string text = title ? title : "";
    const char* marker = "Chart Analysis - ";
    size_t at = FindNoCase(text, marker);
    if (at == std::string::npos) return -1;
    std::string tail = text.substr(at + std::strlen(marker));
    std::string words[2];
    size_t pos = 0;
    for (std::string& word : words) {
        size_t start = tail.find_first_not_of(' ', pos);
        if (start == std::string::npos) break;
        size_t end = tail.find(' ', start);
        word = tail.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // At the end of the text the next search finds nothing, so the loop stops and the second
        // word stays empty.
        pos = end == std::string::npos ? tail.size() : end;
    }
    int count = 0;
    Put(symbol, Trimmed(words[0]), count);
    Put(interval, Trimmed(words[1]), count);
    return count;
}

// The words are looked for anywhere in the text and the first rule that matches wins. Whatever
// matches none, such as "5 min", counts as intraday, as does null.
int CHarnix::BarTypeOfInterval(const char* text) {
    struct Rule {
        const char* word;
        int barType;
    };
    static const Rule kRules[] = {{"Daily", kBarDaily},     {"Weekly", kBarWeekly}, {"Monthly", kBarMonthly},
                                  {"TickBar", kBarTick},    {"ShareBar", kBarVolume}, {"KaseBar", kBarKase}};
    if (!text) return kBarIntraday;
    for (const Rule& rule : kRules)
        if (StrFindNoCase(text, rule.word) >= 0) return rule.barType;
    return kBarIntraday;
}
