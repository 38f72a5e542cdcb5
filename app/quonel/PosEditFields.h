#pragma once
// The position editor's fields and what its buttons do to the positions, without windows: the
// dialog (app/quonel/DlgPosEdit.h) moves these texts and dates to and from its controls.
//
// Texts are read as the user typed them: numbers that do not parse count as 0, a trailing "$" is
// ignored, volumes may hold thousands commas and prices may hold 32nds after an apostrophe.
#include <cstdint>
#include <vector>

#include "Core/KLXDateTime.h"
#include "Core/Txt.h"

class CPosRec;
class CPosSet;

// The columns of the editor's grid.
constexpr int kPosEditColumns = 11;
constexpr int kPosEditEmptyRows = 200;  // rows the grid starts with and keeps at least
struct PosEditColumn {
    const char* caption;
    const char* widthSample;  // the column is this text's width plus 12 pixels
    bool rightAligned;
};
extern const PosEditColumn kPosEditColumnTable[kPosEditColumns];

// The cells of one grid row: row is the 0-based row, shown as row + 1.
void PosEditGridRow(const CPosRec& p, int row, CTxt (&cells)[kPosEditColumns]);

// The number at the start of a text, as atof reads it ("12.50$" is 12.5); 0 when there is none.
float PosEditNumber(const char* text);
// A price text: its number, plus the number after an apostrophe divided by 32 ("112'16" is 112.5).
float PosEditPrice(const char* text);
// A volume text without its commas as a whole number, made positive, negative when the direction
// begins with 'S'. Values beyond the 32-bit range are held at its ends.
int32_t PosEditVolume(const char* volumeText, const char* direction);
// The date-time of a date picker's value and a time text: a text holding '/' sets date and time
// (one that is no date-time leaves the picker's), any other only the time of day (one that is no
// time gives 00:00:00); an empty text leaves the picker's.
CKLXDateTime PosEditDateTime(const CKLXDateTime& picker, const char* timeText);

class CPosEditFields {
public:
    CTxt symbol;
    CTxt direction;  // "Long" or "Short"
    CTxt volume;
    CKLXDateTime entryDate;  // the date picker
    CTxt entryTime;
    CTxt entryPrice;
    CKLXDateTime exitDate;
    CTxt exitTime;
    CTxt exitPrice;
    CTxt profit;
    CTxt commission;
    CTxt pointFactor;

    // Shows p in the fields: 0. Null clears the texts and both dates: -1. An entry or exit that is
    // not a valid date-time leaves its date and time text as they were.
    int Show(const CPosRec* p);

    // The symbol as it is stored: blanks trimmed, upper case, characters that a file name cannot
    // hold (but ":$@.") masked with '_'.
    CTxt StoredSymbol() const;

    // Writes the fields into p, or into a new position added to the set when p is null; then sorts
    // the set. 0 with the position written in *written (may be null); -1 with "Symbol missing" in
    // message when the symbol is empty (nothing changed).
    int Read(CPosSet& set, CPosRec* p, CTxt& message, CPosRec** written = nullptr) const;

    // (exit - entry) x signed volume x point factor - commission, as "%.2f$".
    CTxt RecomputedProfit() const;
};

// The commission of every position given becomes fee.
void PosEditSetCommission(const std::vector<CPosRec*>& positions, float fee);

// Results of the size factor.
namespace PosEditSize {
enum : int {
    kBadFactor = -1,    // the factor is not a number above 0
    kOutOfRange = -2,   // a new volume would not fit, or a profit would be no number
    kRoundsToZero = -3  // a new volume would round to 0 (the position would lose its side)
};
}  // namespace PosEditSize

// Multiplies the volumes (rounded half away from zero) and the profits of the positions by
// factor. 0; or a PosEditSize code with the reason in message, and no position changed.
int PosEditScaleSizes(const std::vector<CPosRec*>& positions, float factor, CTxt& message);
