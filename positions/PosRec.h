#pragma once
// CPosRec: one closed trading position, 56 bytes. The same layout is the record of the binary
// position file, so the field order and widths are fixed; files and other processes see the record
// only through ToBytes / FromBytes (little-endian, whatever the host).
//
// Texts in the record (symbol, label) are zero-terminated when shorter than their field; a field of
// full width has no terminator, so readers use SymbolLen / LabelLen.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Core/KLXDateTime.h"

class CTxt;

class CPosRec final {
public:
    static constexpr int kSymbolSize = 10;
    static constexpr int kLabelSize = 10;
    static constexpr int kRecordSize = 56;

    static constexpr uint8_t kFlagEntryDoubtful = 4;
    static constexpr uint8_t kFlagExitDoubtful = 8;

    // Trade-list kinds of ParseLine.
    static constexpr int kListPlain = 1;     // no recognised header
    static constexpr int kListOwn = 2;       // "Symbol,EntryDate,EntryTime,ExitDate,ExitTime,..."
    static constexpr int kListPlatform = 4;  // "Trade number,Instrument,Account,Strategy,..."

    char symbol[kSymbolSize];  // a leading '@' marks a futures root
    CKLXDateTime entry;
    CKLXDateTime exit;
    uint16_t barNumber;  // entry bar, or the trade number of a platform list
    int32_t volume;      // shares or contracts; negative = short
    float entryPrice;
    float exitPrice;
    float profit;  // profit or loss in account currency
    float fee;     // commission and fees in account currency
    char label[kLabelSize];
    uint8_t flags;  // kFlagEntryDoubtful, kFlagExitDoubtful
    uint8_t reserved;

    CPosRec() { Clear(); }
    void Clear();  // every byte 0

    // Positions live in a record store of their own (PosRecStore.cpp): side by side in large
    // blocks, without a heap allocation each. They are made and deleted as usual.
    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;
    // n new positions into out[0..n-1], all or none; each is deleted on its own. cleared: every
    // byte 0; else no constructor runs and the bytes are left as they are, for a caller that fills
    // each position at once (a file read straight into them: a position is plain bytes, and a
    // constructor's writes would cost a second pass over memory the read is about to fill).
    // Positions made together mostly lie one after the other.
    static void NewMany(std::size_t n, CPosRec** out, bool cleared = true);

    // --- the file form
    void ToBytes(unsigned char out[kRecordSize]) const;
    void FromBytes(const unsigned char in[kRecordSize]) {
        // On a little-endian machine the record in memory is its file form byte for byte (the offsets
        // are checked below), so a whole record is one copy.
        if constexpr (std::endian::native == std::endian::little)
            std::memcpy(static_cast<void*>(this), in, kRecordSize);
        else
            FromBytesPortable(in);
    }

    // --- fields
    int SymbolLen() const;  // characters before the terminator, at most kSymbolSize
    int LabelLen() const;
    void SetSymbol(const char* text);  // at most kSymbolSize characters kept
    void SetLabel(const char* text);
    bool IsShort() const { return volume < 0; }
    bool IsWinner() const { return profit > 0; }  // a result of exactly 0 is a loser

    // One line of a comma-separated trade list of the given kind; a new record the caller owns, or
    // null when the entry or the exit is no valid date-time, or its size or a price is no number
    // (an empty price is 0). refusal (when given) then points at why, as a lasting text.
    static CPosRec* ParseLine(const char* line, int listKind, const char** refusal = nullptr);
    // The same into out (every byte of it written), for line[0..length): true, or false with the
    // reason in refusal. Touches nothing but out, so lines may be read side by side on several threads.
    static bool ParseLine(const char* line, size_t length, int listKind, CPosRec& out, const char** refusal);

    // --- money and percent
    // Money per point of price: [FutuesBigPoints] of the root for a symbol starting with '@' (the
    // key is written with 1 when missing), else 1.
    float GetPointValue() const;
    // Money put in: long volume x entry price, short |volume| x exit price; for a symbol starting
    // with '@' times [FutuesBigPoints] of its root.
    float GetCostBasis() const;
    // Money taken out, less the fee: long volume x exit price, short |volume| x entry price, with
    // the cost basis' futures factor.
    float GetSalesPrice() const;
    float GetFee() const { return fee; }
    // valueForm null: the price move in percent of the entry price less a 0.05 allowance.
    // valueForm not null: profit in percent of the exit value ([SymBigPoints] x volume x price - fee).
    // 0 when the divisor is 0.
    float GetPLPercent(const void* valueForm) const;
    // Profit x 100 / |volume x entry price|, 0 when that is 0.
    float GetReturnPercent() const;

    // --- texts
    // mode 1: one line, 2: tooltip lines, 4: comma-separated report row; decimals below 2 count as 2.
    // Another mode leaves out unchanged. Returns the length of out.
    int GetTxt(CTxt& out, int mode, int decimals) const;
    int GetTipTxt(CTxt& out) const;
    int GetFlagTxt(CTxt& out) const;  // "E?," and "X?," for the doubtful flags
    // 100 less 10 per difference, codes in this order: "S" entry time, "x" exit time, "E" entry
    // price, "X" exit price, "V" volume. Prices in whole cents when this entry price is 5 or more.
    float GetMatchCodes(const CPosRec* other, CTxt& codes) const;

    // ---- position files (PosSetFile.cpp) ----
    // Writes the record scrambled into an open position file: 0, or -1 when fewer than 56 bytes were
    // written. error is not touched.
    int WriteZVM(std::FILE* f, CTxt& error) const;

private:
    void FromBytesPortable(const unsigned char in[kRecordSize]);
};

static_assert(sizeof(CPosRec) == CPosRec::kRecordSize, "a position is 56 bytes");
static_assert(offsetof(CPosRec, symbol) == 0 && offsetof(CPosRec, entry) == 10 &&
                  offsetof(CPosRec, exit) == 16 && offsetof(CPosRec, barNumber) == 22 &&
                  offsetof(CPosRec, volume) == 24 && offsetof(CPosRec, entryPrice) == 28 &&
                  offsetof(CPosRec, exitPrice) == 32 && offsetof(CPosRec, profit) == 36 &&
                  offsetof(CPosRec, fee) == 40 && offsetof(CPosRec, label) == 44 &&
                  offsetof(CPosRec, flags) == 54 && offsetof(CPosRec, reserved) == 55,
              "the fields of a position lie at their file offsets, without padding");
