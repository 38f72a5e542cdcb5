// The semicolon trade list of a platform strategy export and its settings file.
#include "positions/TradeListSemicolon.h"

#include <cstdlib>

#include "Core/StrFld.h"
#include "Core/StrUtil.h"
#include "positions/PosRec.h"

namespace {

constexpr const char* kSeparatorRow = ";;;;;;;;;;;;";
constexpr int kEntryFields = 12;  // fields an entry row needs
constexpr int kExitFields = 7;    // fields an exit row needs

bool StartsWith(const char* text, const char* prefix) { return StrCmpNoCase(prefix, text, 2) == 0; }

double Number(const char* text) {
    CTxt t(text);
    t.RemoveCharList("$,");
    return std::atof(t);
}

// An amount whose leading "(" marks a loss; only '$' is taken out.
double Amount(const char* text) {
    CTxt t(text);
    t.RemoveChar('$');
    if (t.GetLength() > 0 && t[0] == '(') {
        t.RemoveCharList("()");
        return -std::atof(t);
    }
    return std::atof(t);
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

CPosRec* CSemicolonTradeList::AddRow(const char* row) {
    if (!row || StartsWith(row, kSeparatorRow)) return nullptr;
    CTxtArray fields;
    fields.LoadFromFields(row, ';', 1);
    if (!StartsWith(Field(fields, 2), "Exit")) {
        m_entry.LoadFromTxtArray(&fields, 0);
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
    p.entryPrice = static_cast<float>(std::atof(Field(entry, 7)));
    p.exitPrice = static_cast<float>(std::atof(Field(fields, 6)));
    p.volume = std::atoi(Field(fields, 7));
    if (StrCmpNoCase(Field(entry, 4), "Short", 1) == 0) p.volume = -p.volume;
    // The trade's share that this exit closes; a trade without a quantity goes to its exit whole.
    const double tradeQuantity = std::atof(Field(entry, 8));
    const double ratio = tradeQuantity != 0 ? std::atof(Field(fields, 7)) / tradeQuantity : 1.0;
    p.profit = static_cast<float>(Amount(Field(entry, 9)) * ratio);
    p.fee = static_cast<float>(m_commission * ratio);
    p.barNumber = static_cast<uint16_t>(barNumber);
    return new CPosRec(p);
}
