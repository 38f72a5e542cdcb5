// The position record: clearing, the fixed-width text fields and the little-endian file form.
#include "positions/PosRec.h"

#include <bit>
#include <cstring>

#if __has_include("Core/ByteOrder.h")
#include "Core/ByteOrder.h"
namespace {
#else
namespace {

// Little-endian field codecs of the record's file form, until the shared ones are in the build.
void PutLE16(unsigned char* p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
uint16_t GetLE16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (unsigned(p[1]) << 8)); }
void PutLE32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
uint32_t GetLE32(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
void PutLEFloat(unsigned char* p, float v) { PutLE32(p, std::bit_cast<uint32_t>(v)); }
float GetLEFloat(const unsigned char* p) { return std::bit_cast<float>(GetLE32(p)); }
#endif

void PutDateTime(unsigned char* p, const CKLXDateTime& dt) {
    p[0] = dt.year;
    p[1] = dt.month;
    p[2] = dt.day;
    p[3] = dt.hour;
    p[4] = dt.minute;
    p[5] = dt.second;
}
void GetDateTime(const unsigned char* p, CKLXDateTime& dt) {
    dt.year = p[0];
    dt.month = p[1];
    dt.day = p[2];
    dt.hour = p[3];
    dt.minute = p[4];
    dt.second = p[5];
}

int FieldLen(const char* field, int size) {
    const void* end = std::memchr(field, 0, static_cast<size_t>(size));
    return end ? static_cast<int>(static_cast<const char*>(end) - field) : size;
}

void SetField(char* field, int size, const char* text) {
    std::memset(field, 0, static_cast<size_t>(size));
    if (text) std::memcpy(field, text, static_cast<size_t>(FieldLen(text, size)));
}

}  // namespace

void CPosRec::Clear() { std::memset(static_cast<void*>(this), 0, sizeof(CPosRec)); }

void CPosRec::ToBytes(unsigned char out[kRecordSize]) const {
    std::memcpy(out + 0, symbol, kSymbolSize);
    PutDateTime(out + 10, entry);
    PutDateTime(out + 16, exit);
    PutLE16(out + 22, barNumber);
    PutLE32(out + 24, static_cast<uint32_t>(volume));
    PutLEFloat(out + 28, entryPrice);
    PutLEFloat(out + 32, exitPrice);
    PutLEFloat(out + 36, profit);
    PutLEFloat(out + 40, fee);
    std::memcpy(out + 44, label, kLabelSize);
    out[54] = flags;
    out[55] = reserved;
}

void CPosRec::FromBytes(const unsigned char in[kRecordSize]) {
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
