// One line of a comma-separated trade list into a position record.
//
// The line is split once; each field is then read where it lies, without a copy of its own, as
// the field reader of the text utilities (strfld) would hand it out: fields counted from 1 between
// the commas, none beyond the count that strfldCount gives (blanks after a last comma are no
// field), at most 9999 characters of a field (99 of one read as an integer). Size and prices must
// be numbers as a whole; the other numbers are read as atof reads them, and date-times as
// CKLXDateTime::SetDT reads "date time" when its first word is written as a date.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "Core/DecimalText.h"
#include "Core/StrUtil.h"
#include "positions/PosRec.h"

namespace {

constexpr int kSymbolChars = 8;        // symbols are cut to their first 8 characters
constexpr int kLabelChars = 9;         // labels keep their terminator
constexpr size_t kFieldChars = 9999;   // characters of a field the field reader keeps
constexpr size_t kNumberChars = 99;    // ... and of a field it reads as an integer
constexpr int kDateTimeChars = 1000;   // characters of a text that SetDT reads
constexpr int kFieldsRead = 15;        // the parser reads no field beyond this

// The fields of one line, found in one pass.
class CLineFields {
public:
    CLineFields(const char* line, size_t length) : m_line(line), m_length(length) {
        size_t first = 0;
        while (first < length && line[first] == ' ') ++first;
        size_t last = length;
        while (last > first && line[last - 1] == ' ') --last;
        int commas = 0;
        for (const char* p = line; (p = static_cast<const char*>(std::memchr(p, ',', length - (p - line))));
             ++p) {
            if (commas < kFieldsRead) m_comma[commas] = static_cast<size_t>(p - line);
            ++commas;
        }
        m_commas = commas;
        m_count = last == first ? 0 : commas + (line[last - 1] != ',' ? 1 : 0);
    }

    int Count() const { return m_count; }
    bool Has(int n) const { return n >= 1 && n <= m_count && n <= kFieldsRead; }

    // Field n (from 1); empty beyond the count.
    std::string_view Get(int n, size_t limit = kFieldChars) const {
        if (n < 1 || n > m_count || n > kFieldsRead) return {};
        const size_t begin = n == 1 ? 0 : m_comma[n - 2] + 1;
        const size_t end = n - 1 < m_commas ? m_comma[n - 1] : m_length;
        const size_t length = end - begin < limit ? end - begin : limit;
        return {m_line + begin, length};
    }

private:
    const char* m_line;
    size_t m_length;
    size_t m_comma[kFieldsRead] = {};
    int m_commas = 0;
    int m_count = 0;
};

// Whether c is among the characters of drop, its terminator included (as strchr finds them),
// without a call per character of every field.
bool IsDropped(const char* drop, char c) {
    for (const char* d = drop;; ++d) {
        if (*d == c) return true;
        if (!*d) return false;
    }
}

// A field with some characters taken out, zero-terminated: in place of the field's own text copy.
class CFieldText {
public:
    CFieldText(std::string_view field, const char* drop) {
        char* out = field.size() < sizeof m_small ? m_small : Big(field.size());
        size_t n = 0;
        for (const char c : field)
            if (!drop || !IsDropped(drop, c)) out[n++] = c;
        out[n] = 0;
        m_text = out;
        m_length = n;
    }
    CFieldText(const CFieldText&) = delete;
    CFieldText& operator=(const CFieldText&) = delete;

    const char* Text() const { return m_text; }
    size_t Length() const { return m_length; }
    char First() const { return m_length > 0 ? m_text[0] : 0; }
    bool IsBlank() const { return std::strspn(m_text, " ") == m_length; }
    // Blanks off both ends.
    void TrimBlanks() {
        while (m_length > 0 && m_text[m_length - 1] == ' ') m_text[--m_length] = 0;
        while (m_length > 0 && m_text[0] == ' ') {
            ++m_text;
            --m_length;
        }
    }
    double Number() const { return DecimalTextToDouble(m_text); }
    // The number the field holds as a whole, blanks around it aside; false for an empty field and
    // for one with anything else in it ("12abc", "nan").
    bool WholeNumber(double& value) const {
        const char* p = m_text;
        while (*p == ' ') ++p;
        const char* end = ReadDecimalDigits(p, value);
        if (!end) {
            char* e = nullptr;
            value = std::strtod(p, &e);
            end = e;
            if (end == p || !std::isfinite(value)) return false;
        }
        while (*end == ' ') ++end;
        return *end == 0;
    }

private:
    char* Big(size_t size) {
        m_big.resize(size + 1);
        return m_big.data();
    }

    char m_small[128];
    std::string m_big;
    char* m_text = m_small;
    size_t m_length = 0;
};

// A text field cut to at most chars characters, into a record field.
void SetCut(std::string_view field, int chars, char* out, int size) {
    std::memset(out, 0, static_cast<size_t>(size));
    const size_t n = field.size() < static_cast<size_t>(chars) ? field.size() : static_cast<size_t>(chars);
    for (size_t i = 0; i < n && field[i]; ++i) out[i] = field[i];
}

// The date-time of "date time" (or of one field holding both); false unless SetDT reads it and
// the result is valid.
bool ReadDateTime(std::string_view date, std::string_view time, bool joined, CKLXDateTime& dt) {
    int result = 0;
    if (!joined && dt.SetDTPlain(date.data(), static_cast<int>(date.size()), time.data(),
                                 static_cast<int>(time.size()), &result))
        return result >= 0 && dt.IsValid() == 1;
    // Any other form goes through the full reader, which sees at most its first 1000 characters.
    char text[kDateTimeChars + 2];
    // An empty field may have no bytes at all (a null pointer): nothing is copied from it.
    size_t n = date.size() < kDateTimeChars ? date.size() : kDateTimeChars;
    if (n > 0) std::memcpy(text, date.data(), n);
    if (!joined && n < kDateTimeChars) {
        text[n++] = ' ';
        const size_t rest = time.size() < kDateTimeChars - n ? time.size() : kDateTimeChars - n;
        if (rest > 0) std::memcpy(text + n, time.data(), rest);
        n += rest;
    }
    text[n] = 0;
    // SetDT would take the leading digits of a price ("124.62") for a YYMMDD date: the columns of a
    // quote file are no date-time.
    if (!IsDateWordForm(text)) return false;
    return dt.SetDT(text) >= 0 && dt.IsValid() == 1;
}

}  // namespace

CPosRec* CPosRec::ParseLine(const char* line, int kind, const char** refusal) {
    CPosRec rec;
    if (!line || !ParseLine(line, std::strlen(line), kind, rec, refusal)) {
        if (!line && refusal) *refusal = "the line is empty";
        return nullptr;
    }
    return new CPosRec(rec);
}

bool CPosRec::ParseLine(const char* line, size_t length, int kind, CPosRec& out, const char** refusal) {
    const char* unused;
    const char*& why = refusal ? *refusal : unused;
    const CLineFields f(line, length);
    const bool platform = kind == kListPlatform;
    int b = 1;  // field of the symbol
    if (platform)
        b = 2;
    else if (kind != kListOwn && f.Count() >= 12)
        b = 3;  // the program's own position list, written with two leading columns

    CPosRec& rec = out;
    rec.Clear();
    {
        std::string_view symbol = f.Get(b);
        if (symbol.size() > kSymbolChars) symbol = symbol.substr(0, kSymbolChars);
        while (!symbol.empty() && symbol.back() == ' ') symbol.remove_suffix(1);
        while (!symbol.empty() && symbol.front() == ' ') symbol.remove_prefix(1);
        SetCut(symbol, kSymbolSize, rec.symbol, kSymbolSize);
    }

    why = "its entry date and time do not read as a date-time";
    if (platform) {
        if (!ReadDateTime(f.Get(9), {}, true, rec.entry)) return false;
        why = "its exit date and time do not read as a date-time";
        if (!ReadDateTime(f.Get(10), {}, true, rec.exit)) return false;
    } else {
        if (!ReadDateTime(f.Get(b + 1), f.Get(b + 2), false, rec.entry)) return false;
        why = "its exit date and time do not read as a date-time";
        if (!ReadDateTime(f.Get(b + 3), f.Get(b + 4), false, rec.exit)) return false;
    }

    // Size and prices are numbers as a whole: a line of other columns (a daily quote file's) is no
    // position. An empty price is 0, as the position list writes it.
    double size = 0, entryPrice = 0, exitPrice = 0;
    const int sizeField = platform ? 6 : b + 5, entryField = platform ? 7 : b + 6, exitField = platform ? 8 : b + 7;
    why = "its size is not a number";
    if (!CFieldText(f.Get(sizeField), nullptr).WholeNumber(size)) return false;
    const CFieldText entryText(f.Get(entryField), "$,'"), exitText(f.Get(exitField), "$,'");
    why = "its entry price is missing or not a number";
    if (!f.Has(entryField) || (!entryText.IsBlank() && !entryText.WholeNumber(entryPrice))) return false;
    why = "its exit price is missing or not a number";
    if (!f.Has(exitField) || (!exitText.IsBlank() && !exitText.WholeNumber(exitPrice))) return false;
    rec.volume = RoundToInt(static_cast<float>(size), 1);
    rec.entryPrice = static_cast<float>(entryPrice);
    rec.exitPrice = static_cast<float>(exitPrice);

    {
        CFieldText profit(f.Get(platform ? 13 : b + 8), "$,");
        if (profit.First() == '(') {
            const CFieldText bare(std::string_view(profit.Text(), profit.Length()), "()");
            rec.profit = -static_cast<float>(bare.Number());
        } else {
            rec.profit = static_cast<float>(profit.Number());
        }
    }

    {
        CFieldText fee(f.Get(platform ? 15 : b + 9), "$,");
        fee.TrimBlanks();
        if (fee.Length() > 0) {
            rec.fee = static_cast<float>(fee.Number());
            if (!platform) SetCut(f.Get(b + 10), kLabelChars, rec.label, kLabelSize);
        }
    }

    if (kind == kListOwn || platform) SetCut(f.Get(12), kLabelChars, rec.label, kLabelSize);
    if (platform) {
        rec.barNumber = static_cast<uint16_t>(std::atoi(std::string(f.Get(1, kNumberChars)).c_str()));
        const std::string side(f.Get(5));
        if (StrCmpNoCase(side.c_str(), "Short", 1) == 0) rec.volume = -rec.volume;
    }
    return true;
}
