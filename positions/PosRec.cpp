// The position record: clearing, the fixed-width text fields and the little-endian file form.
#include "positions/PosRec.h"

#include <bit>
#include <cstring>

#include "Core/ByteOrder.h"
#include "Core/KLXDateTimeBytes.h"

namespace {

void SetField(char* field, int size, const char* text) {
    // Clearing the whole field first leaves no remains of a longer old text, and a null text gives
    // an empty field. The text must not lie in the field itself, as it would be wiped before the
    // copy.
    std::memset(field, 0, static_cast<size_t>(size));
    if (text) std::memcpy(field, text, static_cast<size_t>(FieldLen(text, size)));
}

}  // namespace

// Works only while the record stays plain bytes; a member that owns memory or a virtual method
// would be overwritten.
void CPosRec::Clear() { std::memset(static_cast<void*>(this), 0, sizeof(CPosRec)); }

void CPosRec::ToBytes(unsigned char out[kRecordSize]) const {
    if constexpr (std::endian::native == std::endian::little) {  // as FromBytes
        std::memcpy(out, static_cast<const void*>(this), kRecordSize);
        return;
    }
    // These offsets must match FromBytesPortable and the offset checks in the header, or hosts of
    // different byte order would disagree about the same file.
    std::memcpy(out + 0, symbol, kSymbolSize);
    PutDateTime(out + 10, entry);
    PutDateTime(out + 16, exit);
    PutLE16(out + 22, barNumber);
    // The unsigned detour keeps the bits: -100 is stored as 4294967196 and the cast on reading
    // gives -100 again.
    PutLE32(out + 24, static_cast<uint32_t>(volume));
    PutLEFloat(out + 28, entryPrice);
    PutLEFloat(out + 32, exitPrice);
    PutLEFloat(out + 36, profit);
    PutLEFloat(out + 40, fee);
    std::memcpy(out + 44, label, kLabelSize);
    out[54] = flags;
    out[55] = reserved;
}

void CPosRec::FromBytesPortable(const unsigned char in[kRecordSize]) {
    std::memcpy(symbol, in + 0, kSymbolSize);
    GetDateTime(in + 10, entry);
    GetDateTime(in + 16, exit);
    barNumber = GetLE16(in + 22);
    volume = static_cast<int32_t>(GetLE32(in + 24));
    entryPrice = GetLEFloat(in + 28);
    exitPrice = GetLEFloat(in + 32);
    profit = GetLEFloat(in + 36);
    fee = GetLEFloat(in + 40);
    std::memcpy(label, in + 44, kLabelSize);
    flags = in[54];
    reserved = in[55];
}

int CPosRec::SymbolLen() const { return FieldLen(symbol, kSymbolSize); }
int CPosRec::LabelLen() const { return FieldLen(label, kLabelSize); }
void CPosRec::SetSymbol(const char* text) { SetField(symbol, kSymbolSize, text); }
void CPosRec::SetLabel(const char* text) { SetField(label, kLabelSize, text); }
