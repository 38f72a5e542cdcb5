// One line of a comma-separated trade list into a position record.
#include <cstdlib>
#include <memory>

#include "Core/StrFld.h"
#include "Core/StrUtil.h"
#include "Core/Txt.h"
#include "positions/PosRec.h"

namespace {

constexpr int kSymbolChars = 8;  // symbols are cut to their first 8 characters
constexpr int kLabelChars = 9;   // labels keep their terminator

CTxt Field(const char* line, int n) {
    CTxt t;
    strfldTxt(line, ',', n, n, t);
    return t;
}

double Number(CTxt& t) { return std::atof(static_cast<const char*>(t)); }

// Parses "date time" into dt; false unless the result is a valid date-time.
bool ReadDateTime(CTxt& text, CKLXDateTime& dt) {
    return dt.SetDT(static_cast<const char*>(text)) >= 0 && dt.IsValid() == 1;
}

CTxt DateTimeText(const char* line, int kind, int first, int platformField) {
    if (kind == CPosRec::kListPlatform) {
        CTxt t = Field(line, platformField);
        t.Replace(',', ' ');
        return t;
    }
    CTxt t = Field(line, first);
    t.Add(' ');
    t += Field(line, first + 1);
    return t;
}

void SetLabelFromField(CPosRec& rec, const char* line, int n) {
    CTxt t = Field(line, n);
    t.MakeLength(kLabelChars);
    rec.SetLabel(t);
}

}  // namespace

CPosRec* CPosRec::ParseLine(const char* line, int kind) {
    if (!line) return nullptr;
    const bool platform = kind == kListPlatform;
    int b = 1;  // field of the symbol
    if (platform)
        b = 2;
    else if (kind != kListOwn && strfldCount(line, ',') >= 12)
        b = 3;  // the program's own position list, written with two leading columns

    auto rec = std::make_unique<CPosRec>();

    CTxt symbol = Field(line, b);
    symbol.MakeLength(kSymbolChars);
    symbol.Trim(' ');
    rec->SetSymbol(symbol);

    CTxt when = DateTimeText(line, kind, b + 1, 9);
    if (!ReadDateTime(when, rec->entry)) return nullptr;
    when = DateTimeText(line, kind, b + 3, 10);
    if (!ReadDateTime(when, rec->exit)) return nullptr;

    CTxt t = Field(line, platform ? 6 : b + 5);
    t.RemoveChar(',');
    rec->volume = RoundToInt(static_cast<float>(Number(t)), 1);

    t = Field(line, platform ? 7 : b + 6);
    t.RemoveCharList("$,'");
    rec->entryPrice = static_cast<float>(Number(t));
    t = Field(line, platform ? 8 : b + 7);
    t.RemoveCharList("$,'");
    rec->exitPrice = static_cast<float>(Number(t));

    t = Field(line, platform ? 13 : b + 8);
    t.RemoveCharList("$,");
    if (t.GetLength() > 0 && t[0] == '(') {
        t.RemoveCharList("()");
        rec->profit = -static_cast<float>(Number(t));
    } else {
        rec->profit = static_cast<float>(Number(t));
    }

    t = Field(line, platform ? 15 : b + 9);
    t.RemoveCharList("$,");
    t.Trim(' ');
    if (t.IsFilled()) {
        rec->fee = static_cast<float>(Number(t));
        if (!platform) SetLabelFromField(*rec, line, b + 10);
    }

    if (kind == kListOwn || platform) SetLabelFromField(*rec, line, 12);
    if (platform) {
        rec->barNumber = static_cast<uint16_t>(strfldInt(line, ',', 1));
        CTxt side = Field(line, 5);
        if (StrCmpNoCase(side, "Short", 1) == 0) rec->volume = -rec->volume;
    }
    return rec.release();
}
