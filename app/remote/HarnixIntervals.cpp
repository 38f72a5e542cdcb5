// Bar-type names and the interval names callers pass to a chart load.
#include "app/remote/Harnix.h"
#include "Core/Ini.h"
#include "Core/StrUtil.h"
#include <cctype>
#include <cstdlib>
#include <string>

namespace {
// Translates between bar-type codes, their names and the interval names given to a chart load. One
// table holds a name and a file-name form for each code, and GetBarTypeName reads it in either
// form. ParseIntervalName goes the other way without the table: it splits a name such as "T/500"
// at the slashes and yields a code and a cleaned value, filling in defaults for missing numbers.
struct CBarTypeForm {
    int code;
    const char* name;
    // Must take the argument type that kind announces, since it goes to Format as a variable
    // argument: %d with 'd', %.2f with 'f', %s with 's'. A form without a conversion, such as
    // "Daily", ignores the value.
    const char* fileForm;  // null: no file-name form
    char kind;             // 'd' value as integer, 'f' as number, 's' as text
};

constexpr CBarTypeForm kBarTypeForms[] = {
    {kBarTick, "Tick", "Tick%05d", 'd'},
    {kBarIntraday, "Intra-day", "Intra%04d", 'd'},
    {kBarDaily, "Daily", "Daily", 'd'},
    {kBarWeekly, "Weekly", "Weekly", 'd'},
    {kBarMonthly, "Monthly", "Monthly", 'd'},
    {5, "Point & Figure", "PF%04d", 'd'},
    {kBarKase, "Kase", "KASE%s", 's'},
    {10, "Line Break", "LinBrk%04d", 'd'},
    {11, "Momemntum", "Mom%.2f", 'f'},
    {12, "Range", "Range%.2f", 'f'},
    {kBarVolume, "Volume", "Volume%05d", 'd'},
    {14, "Renko", nullptr, 'd'},
    {kBarKagi, "Kagi", "KAGI%s", 's'},
};

const CBarTypeForm* BarTypeForm(int code) {
    for (const CBarTypeForm& form : kBarTypeForms)
        if (form.code == code) return &form;
    return nullptr;
}

// Bars per day of the symbol from section (default 10000) divided by the text after '~' (below 1
// counts as 40), at least 10. The symbol is a key to read, never written back.
int DailyVolumeShare(const char* section, const char* symbol, const std::string& afterTilde) {
    // With the default of 10000, "~" alone gives 10000 / 40 = 250; "~5000" gives 2, which is
    // raised to 10.
    CTxt stored;
    IniReadTxt(section, symbol ? symbol : "", "10000", stored);
    int perDay = std::atoi(stored);
    int n = std::atoi(afterTilde.c_str());
    if (n < 1) n = 40;
    int share = perDay / n;
    return share < 10 ? 10 : share;
}

// Text without a number gives 0 here, which ParseIntervalName replaces by its own default.
int CountPerBar(const std::string& value, const char* section, const char* symbol) {
    if (!value.empty() && value[0] == '~') return DailyVolumeShare(section, symbol, value.substr(1));
    return std::atoi(value.c_str());
}
}  // namespace

// A null value asks for the plain name, and an unknown code then gives an empty text and 0. With a
// value the file-name form is built: intraday with "15" gives "Intra0015" and returns 9. An
// unknown code, or one without such a form, returns -1 with the error text in out.
int CHarnix::GetBarTypeName(int barType, const char* value, CTxt& out) {
    out.Empty();
    const CBarTypeForm* form = BarTypeForm(barType);
    if (!value) {
        if (form) out = form->name;
        return out.GetLength();
    }
    if (!form || !form->fileForm) {
        out.Format("Invalid BarType %d (Int %d)", barType, std::atoi(value));
        return -1;
    }
    switch (form->kind) {
        case 's': out.Format(form->fileForm, value); break;
        case 'f': out.Format(form->fileForm, std::atof(value)); break;
        default: out.Format(form->fileForm, std::atoi(value)); break;
    }
    return out.GetLength();
}

int CHarnix::ParseIntervalName(const char* name, const char* symbol, CTxt& value) {
    value.Empty();
    std::string text = name ? name : "";
    if (!text.empty() && text[0] == '(') text.erase(0, 1);
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string fields[3];
    size_t start = 0;
    for (int i = 0; i < 3 && start <= text.size(); ++i) {
        // The third field is not split further, so it keeps any later slashes.
        size_t slash = i < 2 ? text.find('/', start) : std::string::npos;
        fields[i] = text.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    const std::string& kind = fields[0];
    const std::string& val = fields[1];
    if (kind.empty()) return kBarInvalid;
    // Apart from K, the first letter alone decides the type, so "I/5" and "INTRA/5" are the same.
    // On kBarInvalid the value stays empty.
    switch (kind[0]) {
        case 'I': {
            double minutes = std::atof(val.c_str());
            value.Format("%.0f", minutes > 0 ? minutes : 15.0);
            return kBarIntraday;
        }
        case 'T': {
            int ticks = CountPerBar(val, "TickDailyVolume", symbol);
            value.Format("%d", ticks > 0 ? ticks : 100);
            return kBarTick;
        }
        case 'V': {
            int shares = CountPerBar(val, "SharesDailyVolume", symbol);
            value.Format("%d", shares > 0 ? shares : 1000);
            return kBarVolume;
        }
        case 'K':
            if (kind.compare(0, 4, "KASE") == 0 || kind.compare(0, 4, "KAGI") == 0) {
                // The slash is written even without a third field: "KAGI/3" gives "3/".
                // FillFormatDialog cuts the value at it and reads the unit behind it for Kase.
                value.Format("%s/%s", val.c_str(), fields[2].c_str());
                // The third letter tells the two apart, S in KASE and G in KAGI; the comparison
                // above has already ensured it exists.
                return kind[2] == 'S' ? kBarKase : kBarKagi;
            }
            return kBarInvalid;
        case 'D': value = "Daily"; return kBarDaily;
        case 'W': value = "Weekly"; return kBarWeekly;
        case 'M': value = "Monthly"; return kBarMonthly;
        default: return kBarInvalid;
    }
}
