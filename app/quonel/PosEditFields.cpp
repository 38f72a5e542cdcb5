/*
 * Converts between position records and the texts of an editor, in both directions. Show fills the
 * fields from a record; Read parses them back into one, puts reversed dates in order and has the
 * set sort itself. The recomputed profit uses the same price and volume parsers as Read, so both
 * understand a typed text alike. The bulk changes to commission and size skip the fields and work
 * on the records directly.
 */
#include "app/quonel/PosEditFields.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Core/StrUtil.h"
#include "positions/PosRec.h"
#include "positions/PosSet.h"

// The order must match the cell indexes filled in PosEditGridRow: entry 3 is the volume in both
// places. Moving a column here alone would put values under the wrong caption.
const PosEditColumn kPosEditColumnTable[kPosEditColumns] = {
    {"Seq#", "XXXX", true},
    {"Symbol", "XXM09", false},
    {"Dir", "Short", false},
    {"Volume", "XXMXX", true},
    {"Entry Date", "XX/XX/XXXX XX:XX:XX", false},
    {"Entry Price", "XXXX.XXXXX", true},
    {"Exit Date", "XX/XX/XXXX XX:XX:XX ", true},
    {"Exit Price", "XXXX.XXXXX", true},
    {"PL", "XXXX.XXXXX", true},
    {"Comm", "XXXX.XXXXX", true},
    {"CostBasis", "XXXXXXXX.XX", true},
};

namespace {

// Prices show with 5 decimals in the editor, whatever the set's own decimals.
constexpr int kPriceDecimals = 5;

// The number at the start of a text, as atof reads it: 0 when there is none.
double NumberOf(const char* text) { return text ? std::strtod(text, nullptr) : 0.0; }

// Widens to 64 bits before the sign is flipped, because the lowest 32-bit volume has no positive
// counterpart in 32 bits: -2147483648 becomes 2147483648.
int64_t UnsignedVolume(int32_t volume) { return volume < 0 ? -static_cast<int64_t>(volume) : volume; }

CTxt Money(float value) {
    CTxt t;
    t.Format("%.2f$", static_cast<double>(value));
    return t;
}

CTxt Price(float value) {
    CTxt t;
    t.Format("%.*f", kPriceDecimals, static_cast<double>(value));
    return t;
}

// Shows one side of the position: the picker's date and the time text, then the price.
void ShowSide(const CKLXDateTime& when, float price, CKLXDateTime& date, CTxt& time, CTxt& priceText) {
    if (when.IsValid()) {
        date = when;
        when.GetTxt(time, 9);
    }
    // Written even when the date-time is invalid, so the price shown belongs to the current
    // position in either case.
    priceText = Price(price);
}

}  // namespace

void PosEditGridRow(const CPosRec& p, int row, CTxt (&cells)[kPosEditColumns]) {
    const int64_t size = UnsignedVolume(p.volume);
    cells[0].Format("%d", row + 1);
    cells[1].SetTxtFixLen(p.symbol, p.SymbolLen());
    cells[2] = p.volume < 0 ? "Short" : "Long";
    cells[3].Format("%lld", static_cast<long long>(size));
    p.entry.GetTxt(cells[4], 17);
    cells[5] = Price(p.entryPrice);
    p.exit.GetTxt(cells[6], 17);
    cells[7] = Price(p.exitPrice);
    cells[8] = Money(p.profit);
    cells[9] = Money(p.fee);
    // Uses the unsigned size, so a short position's basis is not negated: 100 short at 25.50 with
    // a point value of 1 shows 2550.00$.
    cells[10] = Money(static_cast<float>(static_cast<double>(size) * p.entryPrice * p.GetPointValue()));
}

float PosEditNumber(const char* text) { return static_cast<float>(NumberOf(text)); }

float PosEditPrice(const char* text) {
    if (!text) return 0;
    double price = NumberOf(text);
    // The first parse stopped at the apostrophe, so only the part after it is still to be added:
    // "99'08" gives 99 + 8 / 32 = 99.25.
    if (const char* apostrophe = std::strchr(text, '\'')) price += NumberOf(apostrophe + 1) / 32.0;
    return static_cast<float>(price);
}

int32_t PosEditVolume(const char* volumeText, const char* direction) {
    CTxt digits = volumeText ? volumeText : "";
    // The commas must go first, as strtoll stops at the first character that is no digit and would
    // read "1,500" as 1.
    digits.RemoveChar(',');
    long long value = std::strtoll(digits, nullptr, 10);
    // A minus sign in the text is dropped, because the direction alone decides the side: "-300"
    // with "Long" gives 300.
    if (value < 0) value = -value;
    // The limit applies before the direction's sign, so a huge short volume ends at -2147483647.
    if (value > INT32_MAX) value = INT32_MAX;
    if (direction && (direction[0] == 'S' || direction[0] == 's')) value = -value;
    return static_cast<int32_t>(value);
}

CKLXDateTime PosEditDateTime(const CKLXDateTime& picker, const char* timeText) {
    CKLXDateTime when = picker;
    if (!timeText || !*timeText) return when;
    if (std::strchr(timeText, '/')) {
        // Parsed into a separate object so that a text that fails leaves the picker's value in
        // when.
        CKLXDateTime typed;
        if (typed.SetDT(timeText) == 0) when = typed;
    } else {
        when.SetTime(timeText);
    }
    return when;
}

int CPosEditFields::Show(const CPosRec* p) {
    if (!p) {
        symbol.Empty();
        direction.Empty();
        volume.Empty();
        entryTime.Empty();
        entryPrice.Empty();
        exitTime.Empty();
        exitPrice.Empty();
        profit.Empty();
        commission.Empty();
        pointFactor.Empty();
        entryDate.Reset();
        exitDate.Reset();
        return -1;
    }
    symbol.SetTxtFixLen(p->symbol, p->SymbolLen());
    direction = p->volume < 0 ? "Short" : "Long";
    volume.Format("%lld", static_cast<long long>(UnsignedVolume(p->volume)));
    commission = Money(p->fee);
    profit = Money(p->profit);
    ShowSide(p->entry, p->entryPrice, entryDate, entryTime, entryPrice);
    ShowSide(p->exit, p->exitPrice, exitDate, exitTime, exitPrice);
    pointFactor.Format("%.0f", static_cast<double>(p->GetPointValue()));
    return 0;
}

CTxt CPosEditFields::StoredSymbol() const {
    CTxt stored = symbol;
    stored.Trim(' ');
    stored.MakeUpper();
    stored.MaskNonFilename(1, ":$@.");
    return stored;
}

int CPosEditFields::Read(CPosSet& set, CPosRec* p, CTxt& message, CPosRec** written) const {
    const CTxt stored = StoredSymbol();
    // StoredSymbol has already trimmed the blanks, so a symbol of blanks alone also ends here. The
    // check has to come before the new position is made, or a refused entry would leave an empty
    // record in the set.
    if (stored.IsEmpty()) {
        message = "Symbol missing";
        return -1;
    }
    if (!p) {
        p = new CPosRec();
        set.AddPos(p);
    }
    p->SetSymbol(stored);
    p->volume = PosEditVolume(volume, direction);
    p->entry = PosEditDateTime(entryDate, entryTime);
    p->entryPrice = PosEditPrice(entryPrice);
    p->exit = PosEditDateTime(exitDate, exitTime);
    p->exitPrice = PosEditPrice(exitPrice);
    // An entry later than the exit is swapped with it, so the stored position runs forward in
    // time. Only the date-times change places; each price stays with the field it was typed in.
    if (p->entry.Compare(&p->exit) > 0) {
        const CKLXDateTime entry = p->entry;
        p->entry = p->exit;
        p->exit = entry;
    }
    p->profit = static_cast<float>(NumberOf(profit));
    p->fee = static_cast<float>(NumberOf(commission));
    // Sorting waits until the fields are stored, so that it works on the new values and not on the
    // old ones.
    set.SortPos();
    if (written) *written = p;
    return 0;
}

CTxt CPosEditFields::RecomputedProfit() const {
    // The signed volume makes a falling price a gain for a short: entry 50, exit 48, 100 short,
    // factor 1 and commission 5 give -2 x -100 x 1 - 5 = 195.00$.
    const double move = static_cast<double>(PosEditPrice(exitPrice)) - PosEditPrice(entryPrice);
    const double result = move * PosEditVolume(volume, direction) * NumberOf(pointFactor) - NumberOf(commission);
    return Money(static_cast<float>(result));
}

// The list must hold no null pointers, as each one is written through unchecked.
void PosEditSetCommission(const std::vector<CPosRec*>& positions, float fee) {
    for (CPosRec* p : positions) p->fee = fee;
}

int PosEditScaleSizes(const std::vector<CPosRec*>& positions, float factor, CTxt& message) {
    // The finite test is needed besides the comparison: a NaN is not <= 0 and would pass it.
    if (!std::isfinite(factor) || factor <= 0) {
        message.Format("The size factor must be a number above 0 (not %g).", static_cast<double>(factor));
        return PosEditSize::kBadFactor;
    }
    // Every position is checked before the first one changes.
    for (const CPosRec* p : positions) {
        const double size = static_cast<double>(p->volume) * factor;
        const double profit = static_cast<double>(p->profit) * factor;
        // The 0.51 leaves room for the rounding to a whole number, so a size that passes still
        // fits in 32 bits afterwards. The profit is tested in double, where a product too large
        // for a float can still be compared.
        if (std::fabs(size) + 0.51 > static_cast<double>(INT32_MAX) || std::fabs(profit) > FLT_MAX) {
            message.Format("Factor %.1fx is too large for the position of volume %d: nothing changed.",
                           static_cast<double>(factor), p->volume);
            return PosEditSize::kOutOfRange;
        }
        // Volume 1 times 0.4 rounds to 0 and is refused, while 1 times 0.5 rounds to 1 and passes.
        // A volume that is 0 already is let through, since scaling takes nothing from it.
        if (p->volume != 0 && RoundToIntDbl(static_cast<double>(p->volume) * factor, 1) == 0) {
            message.Format("Factor %.1fx leaves no shares of the position of volume %d: nothing changed.",
                           static_cast<double>(factor), p->volume);
            return PosEditSize::kRoundsToZero;
        }
    }
    for (CPosRec* p : positions) {
        // Must stay the same expression as in the checks above; a different rounding here could
        // store a volume that was never tested.
        p->volume = RoundToIntDbl(static_cast<double>(p->volume) * factor, 1);
        p->profit *= factor;
    }
    return 0;
}
