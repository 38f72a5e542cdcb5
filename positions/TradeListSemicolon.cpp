// The semicolon trade list of a platform strategy export and its settings file.
#include "positions/TradeListSemicolon.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "Core/StrFld.h"
#include "Core/StrUtil.h"
#include "positions/PosRec.h"

namespace {

constexpr const char* kSeparatorRow = ";;;;;;;;;;;;";
constexpr int kEntryFields = 12;  // fields an entry row needs
constexpr int kExitFields = 7;    // fields an exit row needs
constexpr double kMaxQuantity = 2e9;  // a quantity a position's volume holds

bool StartsWith(const char* text, const char* prefix) { return StrCmpNoCase(prefix, text, 2) == 0; }

double Number(const char* text) {
    CTxt t(text);
    t.RemoveCharList("$,");
    return std::atof(t);
}

// A number of a trade row as a whole into value: '$' aside, a leading "(" marks a loss. The list
// is written with the decimal mark of the platform's country: of ',' and '.' the last one in the
// text is the decimal mark and the other groups thousands ("1904,5", "1.234,50", "$1,234.50");
// a mark that comes more than once without the other groups thousands ("1.234.567"), three digits
// a group. False for anything else, which no value may be cut from.
bool ReadRowNumber(const char* text, double& value) {
    std::string t;
    for (const char* p = text; *p; ++p)
        if (*p != '$' && *p != ' ') t += *p;
    bool loss = false;
    if (!t.empty() && t[0] == '(') {
        if (t.back() != ')') return false;
        t = t.substr(1, t.size() - 2);
        loss = true;
    }
    const size_t comma = t.rfind(','), point = t.rfind('.');
    char decimal = 0;
    if (comma != std::string::npos && (point == std::string::npos || comma > point)) decimal = ',';
    if (point != std::string::npos && (comma == std::string::npos || point > comma)) decimal = '.';
    if (decimal && t.find(decimal) != t.rfind(decimal)) decimal = 0;  // only groups of thousands
    // Groups of thousands hold three digits each ("1906,7,5" is no number).
    std::string plain;
    int groupDigits = -1;  // digits since the last mark that groups thousands; -1 before the first
    for (const char c : t) {
        const bool grouping = (c == ',' || c == '.') && c != decimal;
        if ((grouping || c == decimal) && groupDigits >= 0 && groupDigits != 3) return false;
        if (grouping) {
            groupDigits = 0;
            continue;
        }
        if (c == decimal) {
            plain += '.';
            groupDigits = -1;
            continue;
        }
        if (groupDigits >= 0) ++groupDigits;
        plain += c;
    }
    if (groupDigits >= 0 && groupDigits != 3) return false;
    if (plain.empty() || plain.find_first_not_of("0123456789.-+") != std::string::npos) return false;
    char* end = nullptr;
    const double v = std::strtod(plain.c_str(), &end);
    if (end != plain.c_str() + plain.size()) return false;
    value = loss ? -v : v;
    return true;
}

bool ReadDateTime(const char* date, const char* time, CKLXDateTime& out) {
    CTxt text(date);
    text.Add(' ');
    text += time;
    return out.SetDT(static_cast<const char*>(text)) >= 0 && out.IsValid() == 1;
}

const char* Field(const CTxtArray& fields, int n) {
    const char* t = fields.GetAtTxt(n - 1);
    return t ? t : "";
}

}  // namespace

int ReadStrategyExportSettings(const char* folder, StrategyExportSettings& out, CTxt& error) {
    CTxt path;
    path.Format("%s/Settings.csv", folder ? folder : "");
    CTxtArray lines;
    if (lines.LoadFromFileBuf(path, error, 0) < 0) return -1;
    out = StrategyExportSettings();
    for (int i = 0; i < lines.GetSize(); ++i) {
        const char* line = lines.GetAtTxt(i);
        if (!line) continue;
        if (*line == ' ') ++line;  // one leading blank
        CTxt value;
        strfldTxt(line, ';', 2, 2, value);
        if (StartsWith(line, "Symbol Name;")) {
            value.Trim(' ');
            strfldTxt(value, ' ', 1, 1, out.symbol);
            out.symbol.Trim(' ');
        } else if (StartsWith(line, "Strategy Name;")) {
            value.Trim(' ');
            out.strategyName = value;
        } else if (StartsWith(line, "Initial Capital;")) {
            const double v = Number(value);
            if (v > 1000) out.initialCapital = v;
        } else if (StartsWith(line, "Point Value;")) {
            const double v = Number(value);
            if (v > 1) out.pointValue = v;
        } else if (StartsWith(line, "Commission per Contract;") || StartsWith(line, "Slippage;")) {
            const double v = Number(value);
            if (v > 0) out.commission += v;
        }
    }
    return 0;
}

CSemicolonTradeList::CSemicolonTradeList(const char* symbol, double commission)
    : m_symbol(symbol), m_commission(commission) {}

CPosRec* CSemicolonTradeList::AddRow(const char* row, int line, CTxt& refusal) {
    refusal.Empty();
    if (!row || StartsWith(row, kSeparatorRow)) return nullptr;
    CTxtArray fields;
    fields.LoadFromFields(row, ';', 1);
    if (!StartsWith(Field(fields, 2), "Exit")) {
        m_entry.LoadFromTxtArray(&fields, 0);
        m_entryLine = line;
        return nullptr;
    }
    const CTxtArray& entry = m_entry;
    if (fields.GetSize() < kExitFields || entry.GetSize() < kEntryFields) return nullptr;
    const int barNumber = std::atoi(Field(entry, 2));
    if (barNumber < 1 || std::atoi(Field(fields, 1)) < 1) return nullptr;

    CPosRec p;
    p.SetSymbol(m_symbol);
    if (!ReadDateTime(Field(entry, 5), Field(entry, 6), p.entry)) return nullptr;
    if (!ReadDateTime(Field(fields, 4), Field(fields, 5), p.exit)) return nullptr;
    double entryPrice = 0, tradeQuantity = 0, tradeProfit = 0, exitPrice = 0, exitQuantity = 0;
    const struct {
        const char* text;
        int line;
        const char* name;
        double& value;
    } numbers[] = {
        {Field(entry, 7), m_entryLine, "entry price", entryPrice},
        {Field(entry, 8), m_entryLine, "quantity", tradeQuantity},
        {Field(entry, 9), m_entryLine, "profit", tradeProfit},
        {Field(fields, 6), line, "exit price", exitPrice},
        {Field(fields, 7), line, "exit quantity", exitQuantity},
    };
    for (const auto& n : numbers) {
        if (ReadRowNumber(n.text, n.value)) continue;
        refusal.Format("Line %d: the %s \"%s\" is not a number", n.line, n.name, n.text);
        return nullptr;
    }
    if (exitQuantity != std::trunc(exitQuantity) || std::fabs(exitQuantity) > kMaxQuantity) {
        refusal.Format("Line %d: the exit quantity \"%s\" is not a whole number", line, Field(fields, 7));
        return nullptr;
    }
    p.entryPrice = static_cast<float>(entryPrice);
    p.exitPrice = static_cast<float>(exitPrice);
    p.volume = static_cast<int32_t>(exitQuantity);
    if (StrCmpNoCase(Field(entry, 4), "Short", 1) == 0) p.volume = -p.volume;
    // The trade's share that this exit closes; a trade without a quantity goes to its exit whole.
    const double ratio = tradeQuantity != 0 ? exitQuantity / tradeQuantity : 1.0;
    p.profit = static_cast<float>(tradeProfit * ratio);
    p.fee = static_cast<float>(m_commission * ratio);
    p.barNumber = static_cast<uint16_t>(barNumber);
    return new CPosRec(p);
}
