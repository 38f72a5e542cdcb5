// Broker trades from the clipboard into the lines of a broker CSV trade file.
#include <cstdlib>
#include <string>

#include "Core/KLXDateTime.h"
#include "Core/StrFld.h"
#include "Core/StrUtil.h"
#include "Core/TxtArray.h"
#include "positions/BrokerClipboard.h"

namespace {

CTxt Field(const char* line, int n) {
    CTxt f;
    strfldTxt(line, '\t', n, 0, f);
    f.Trim();
    return f;
}

// A thousands comma would end atof early: "1,250.50" would read as 1 instead of 1250.5. Text
// without a number gives 0.
double Number(const char* line, int n) {
    CTxt f = Field(line, n);
    f.RemoveChar(',');
    return std::atof(f);
}

// Contracts to shares: the point value of the futures roots the trade window shows.
int FuturesMultiplier(const char* symbol) {
    const struct {
        const char* root;
        int multiplier;
    } roots[] = {{"YM", 5}, {"ES", 50}, {"NQ", 20}};
    for (const auto& r : roots)
        if (StrCmpNoCase(symbol, r.root, 1) == 0) return r.multiplier;
    return 1;
}

// The date and time of a date field: "hh:mm:ss" (today) or "Mon dd hh:mm:ss". false when unreadable.
bool ReadTradeTime(const CTxt& text, CKLXDateTime& dt) {
    CTxtArray words;
    words.LoadFromFields(text, ' ', 1);
    if (words.GetSize() == 0) return false;
    dt.SetNow();
    if (words.GetSize() == 1) return dt.SetTime(words.GetAtTxt(0)) == 0;
    // The text has no year, so the current one is used: "Mar 5" becomes 5-Mar with this year
    // behind it.
    CKLXDateTime now;
    now.SetNow();
    CTxt dayMonthYear;
    dayMonthYear.Format("%s-%s-%d", words.GetAtTxt(1), words.GetAtTxt(0), now.GetYear());
    const int date = CKLXDateTime::GetDateAlpha(dayMonthYear, 3, 2, 1, '-');
    if (!CKLXDateTime::IsDate(static_cast<uint32_t>(date < 0 ? 0 : date)) || dt.SetDT(static_cast<uint32_t>(date), 0) != 0)
        return false;
    std::string time;
    // The words after the day are joined again with spaces, so a time of several words reaches
    // SetTime whole.
    for (int i = 2; i < words.GetSize(); ++i) time += std::string(i > 2 ? " " : "") + words.GetAtTxt(i);
    return dt.SetTime(time.c_str()) == 0;
}

}  // namespace

int BuildBrokerClipboardCsv(const char* text, int timeShiftSec, CTxtArray& out) {
    out.RemoveAll();
    CTxtArray lines;
    lines.LoadFromTxt(text ? text : "");
    CTxt csv;
    for (int i = 0; i < lines.GetSize(); ++i) {
        const char* line = lines.GetAtTxt(i);
        if (!line || strfldCount(line, '\t') < 9) continue;
        const char* side = "BUY";
        double quantity = Number(line, 3);
        const CTxt action = Field(line, 2);
        // A capital S as the first letter makes a sale; any other action stays a purchase and
        // keeps the quantity's sign.
        if (static_cast<const char*>(action)[0] == 'S') {
            side = "SELL";
            quantity = -quantity;
        }
        CTxt symbol, kind;
        const CTxt instrument = Field(line, 4);
        strfldTxt(instrument, ' ', 1, 0, symbol);
        strfldTxt(instrument, ' ', 2, 0, kind);
        symbol.MakeUpper();
        symbol.Trim();
        int commissionField = 10;
        // The commission sits in field 10 for stock and in field 13 for other kinds. Two ES
        // contracts become 100 shares here, which is why the CSV line below carries a multiplier
        // of 1.
        if (StrCmpNoCase(kind, "Stock", 1) != 0) {
            commissionField = 13;
            quantity *= FuturesMultiplier(symbol);
        }
        double price = Number(line, 5);
        int dateField = 8;
        // Written as a negation so that a price that is not a number is caught too. When field 6
        // holds the price instead, the commission is in field 12 and the date in field 9, whatever
        // the kind.
        if (!(price > 0)) {
            price = Number(line, 6);
            if (price > 0) {
                commissionField = 12;
                dateField = 9;
            }
        }
        CKLXDateTime when;
        if (!ReadTradeTime(Field(line, dateField), when)) continue;
        if (timeShiftSec != 0) when.ShiftTime(timeShiftSec);
        if (out.GetSize() == 0) out.Add(BROKER_CLIPBOARD_HEADER);
        // The commission changes sign, so 2.50 is written as -2.50, and a fraction of a share is
        // cut off. Selling 2 ES writes -100 and SELL.
        csv.Format("Acct,%s,1,%d,%.2f,%.2f,%s,%08d,%06d,", static_cast<const char*>(symbol),
                   static_cast<int>(quantity), price, -Number(line, commissionField), side, when.GetDate(),
                   when.GetTime());
        out.Add(csv);
    }
    // The header counts: three trades return 4, none returns 0.
    return out.GetSize();
}
