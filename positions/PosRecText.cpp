// What a position derives: money and percent values, its texts and the match of two records.
#include <cmath>
#include <cstdlib>
#include <string>

#include "Core/Ini.h"
#include "Core/StrUtil.h"
#include "Core/Txt.h"
#include "positions/PosRec.h"

namespace {

// The length is passed explicitly, so the copy does not rely on a terminator: ParseLine may fill
// the symbol field to its last byte.
std::string SymbolOf(const CPosRec& r) { return std::string(r.symbol, static_cast<size_t>(r.SymbolLen())); }
std::string LabelOf(const CPosRec& r) { return std::string(r.label, static_cast<size_t>(r.LabelLen())); }

// The symbol without its futures '@': the key of the per-root point values.
std::string RootOf(const CPosRec& r) {
    std::string s = SymbolOf(r);
    // Only one leading '@' goes: "@ES" gives "ES", and a symbol without it is returned as it is.
    if (!s.empty() && s[0] == '@') s.erase(0, 1);
    return s;
}

// "%.2f$" for a result of 0 or more, "(%.2f$)" with the amount of a loss.
CTxt ProfitText(float profit) {
    CTxt t;
    if (profit >= 0)
        t.Format("%.2f$", static_cast<double>(profit));
    else
        t.Format("(%.2f$)", static_cast<double>(std::fabs(profit)));
    return t;
}

// The pieces that GetTxt (modes 1 and 2) and GetTipTxt share, so both show the same values. The
// texts are copies; side points to a literal and needs no release.
struct RecordTexts {
    CTxt profit, entry, exit, duration;
    std::string symbol, label;
    const char* side;
    int volume;  // without sign
    double percent;
};

RecordTexts TextsOf(const CPosRec& r) {
    RecordTexts t;
    t.profit = ProfitText(r.profit);
    r.entry.GetTxt(t.entry, 0);
    r.exit.GetTxt(t.exit, 0);
    r.entry.GetDurTxt(t.duration, &r.exit);
    t.symbol = SymbolOf(r);
    t.label = LabelOf(r);
    t.side = r.volume < 0 ? "Short" : "Long";
    t.volume = r.volume < 0 ? -r.volume : r.volume;
    // Null selects the percent of the price move, not the one based on profit and sales value.
    t.percent = r.GetPLPercent(nullptr);
    return t;
}

// In cents, both prices pass through RoundToInt with 100 first, so a difference lost in that
// rounding does not count; otherwise the floats must be exactly equal.
bool SamePrice(float a, float b, bool inCents) {
    return inCents ? RoundToInt(a, 100) == RoundToInt(b, 100) : a == b;
}

}  // namespace

float CPosRec::GetPointValue() const {
    return symbol[0] == '@' ? IniGetFloat("FutuesBigPoints", RootOf(*this).c_str(), 1.0f) : 1.0f;
}

// What was paid to buy: a long position buys at its entry, a short one buys back at its exit. With
// volume -100, entry 12, exit 10 and factor 1 the result is 1000. The fee is not part of it.
float CPosRec::GetCostBasis() const {
    const float factor = GetPointValue();
    if (volume >= 0) return static_cast<float>(volume) * entryPrice * factor;
    // Widened before the negation, because the lowest int has no positive counterpart in int.
    return static_cast<float>(-static_cast<int64_t>(volume)) * exitPrice * factor;
}

// The mirror of GetCostBasis, less the fee: volume -100, entry 12, exit 10 and fee 5 give 1195.
float CPosRec::GetSalesPrice() const {
    const float factor = GetPointValue();
    if (volume >= 0) return static_cast<float>(volume) * exitPrice * factor - fee;
    return static_cast<float>(-static_cast<int64_t>(volume)) * entryPrice * factor - fee;
}

// valueForm is only tested for null and never read through. Null gives the price move in percent
// of the entry, less 0.05: entry 50 and exit 51 give 1.95 for a long position and -2.05 for a
// short one. Otherwise the stored profit is related to the sales value after the fee.
float CPosRec::GetPLPercent(const void* valueForm) const {
    if (!valueForm) {
        // Returns before the division, and without the 0.05 taken off.
        if (entryPrice == 0) return 0;
        float move = exitPrice - entryPrice;
        if (volume < 0) move = -move;
        return move * 100 / entryPrice - 0.05f;
    }
    const float factor = IniGetFloat("SymBigPoints", RootOf(*this).c_str(), 1.0f);
    const float units = static_cast<float>(volume < 0 ? -static_cast<int64_t>(volume) : volume);
    const float value = (volume >= 0 ? units * exitPrice : units * entryPrice) * factor - fee;
    return value == 0 ? 0 : profit * 100 / value;
}

// Relates the stored profit to volume times entry price, without point value or fee. The absolute
// value keeps the base positive for shorts: volume -100, entry 50 and profit 250 give 5.
float CPosRec::GetReturnPercent() const {
    const float base = std::fabs(static_cast<float>(volume) * entryPrice);
    return base == 0 ? 0 : profit * 100 / base;
}

// Modes 1, 2 and 4 replace out; with another mode it stays unchanged and the length of its present
// text is returned.
int CPosRec::GetTxt(CTxt& out, int mode, int decimals) const {
    if (decimals < 2) decimals = 2;
    // A comma-separated row with padded numbers; unlike modes 1 and 2 it keeps the sign of the
    // volume.
    if (mode == 4) {
        CTxt in, out18;
        entry.GetTxt(in, 18);
        exit.GetTxt(out18, 18);
        out.Format("%s,%s,%s,%5d,%9.*f,%9.*f,%9.2f,%5u", SymbolOf(*this).c_str(),
                   static_cast<const char*>(in), static_cast<const char*>(out18), volume, decimals,
                   static_cast<double>(entryPrice), decimals, static_cast<double>(exitPrice),
                   static_cast<double>(profit), static_cast<unsigned>(barNumber));
        return out.GetLength();
    }
    if (mode != 1 && mode != 2) return out.GetLength();
    const RecordTexts t = TextsOf(*this);
    // Both formats are filled by the one argument list below, so their placeholders must keep the
    // same types and order.
    const char* format =
        mode == 1 ? "PL=%s %.2f%%, Sym=%s, Vol=%d %s, Entry=%s(%.*f), Exit=%s(%.*f), Dur=%s, Bar#=%d(%s)"
                  : "PL=%s %.2f%%\r\nSym=%s\r\nPos=%d %s\r\nEntry=%s(%.*f)\r\nExit=%s(%.*f)\r\nDur=%s\r\n"
                    "Bar#=%d(%s)";
    out.Format(format, static_cast<const char*>(t.profit), t.percent, t.symbol.c_str(), t.volume, t.side,
               static_cast<const char*>(t.entry), decimals, static_cast<double>(entryPrice),
               static_cast<const char*>(t.exit), decimals, static_cast<double>(exitPrice),
               static_cast<const char*>(t.duration), static_cast<int>(barNumber), t.label.c_str());
    return out.GetLength();
}

int CPosRec::GetTipTxt(CTxt& out) const {
    const RecordTexts t = TextsOf(*this);
    CTxt profitText;
    // A loss shows its sign inside the parentheses: "(-12.50)$".
    if (profit >= 0)
        profitText.Format("%.2f$", static_cast<double>(profit));
    else
        profitText.Format("(%.2f)$", static_cast<double>(profit));
    // The volume is signed here although the side follows it, as in "-100 Short", and prices have
    // five decimals whatever the set uses.
    out.Format("%s - %d %s\r\n%s @%10.5f\r\n%s @%10.5f\r\nPL=%s %.2f%%\r\nBar#%d", t.symbol.c_str(), volume,
               t.side, static_cast<const char*>(t.entry), static_cast<double>(entryPrice),
               static_cast<const char*>(t.exit), static_cast<double>(exitPrice),
               static_cast<const char*>(profitText), t.percent, static_cast<int>(barNumber));
    return out.GetLength();
}

// Each marker brings its own comma, so both flags give "E?,X?,"; without either, out is empty and
// the result 0.
int CPosRec::GetFlagTxt(CTxt& out) const {
    out = "";
    if (flags & kFlagEntryDoubtful) out += "E?,";
    if (flags & kFlagExitDoubtful) out += "X?,";
    return out.GetLength();
}

// Starts at 100 and loses 10 for each of five differences, so 50 is the lowest score against a
// record. Codes are appended to what the caller passes in: a different exit price and volume give
// 80 and "XV". Case matters, as "x" is the exit time and "X" the exit price.
float CPosRec::GetMatchCodes(const CPosRec* other, CTxt& codes) const {
    float score = 100;
    if (!other) return 0;  // nothing to match
    // This record's entry price alone decides how both prices are compared, so swapping the two
    // records can change the score when one entry lies below 5.
    const bool inCents = entryPrice >= 5;
    auto differ = [&](bool differs, const char* code) {
        if (!differs) return;
        score -= 10;
        codes += code;
    };
    differ(entry.Compare(&other->entry, 6) != 0, "S");
    differ(exit.Compare(&other->exit, 6) != 0, "x");
    differ(!SamePrice(entryPrice, other->entryPrice, inCents), "E");
    differ(!SamePrice(exitPrice, other->exitPrice, inCents), "X");
    differ(volume != other->volume, "V");
    return score;
}
