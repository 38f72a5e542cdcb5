// The position file header and the block scrambler.
#include "positions/ZVMHeader.h"

#include <cstring>
#include <vector>

#include "Core/ByteOrder.h"
#include "Core/KLXDateTimeBytes.h"
#include "Core/CivilDays.h"
#include "Core/Clock.h"
#include "Core/Random.h"
#include "Core/StrUtil.h"
#include "Core/Txt.h"

namespace {

// Clears the whole field before copying, so a text shorter than the last one leaves no old bytes
// behind it. A text of size or more characters fills the field without a terminating zero, and
// null leaves it all zero.
void SetField(char* field, int size, const char* text) {
    std::memset(field, 0, static_cast<size_t>(size));
    if (text) std::memcpy(field, text, strnlen(text, static_cast<size_t>(size)));
}

// A full field has no terminating zero, so its bytes go through a local buffer that adds one. The
// buffer is as long as the whole header, which is enough for each of its fields.
void GetField(const char* field, int size, CTxt& out) {
    char buf[CZVMHeader::kSize + 1];
    const int n = FieldLen(field, size);
    std::memcpy(buf, field, static_cast<size_t>(n));
    buf[n] = 0;
    out = buf;
}

// Seconds since 1970 of the system clock (fixed in tests), the seed of the filler.
uint32_t ClockSeconds() {
    const KlxClockTime t = KlxUtcNow();
    const int64_t days = KlxDaysFromCivil(t.year, t.month, t.day);
    return static_cast<uint32_t>(days * 86400 + t.hour * 3600 + t.minute * 60 + t.second);
}

}  // namespace

// Only the low eight bits of s count. With key 7919 byte 0 moves by 239 and byte 1 by 240: an
// encoded 0 becomes 239 at byte 0 and 16 at byte 1.
int ZVMScramble(unsigned char* block, int length, int direction, int key) {
    if (!block || length <= 0) return length;
    if (key < 1) key = 1;
    for (int i = 0; i < length; ++i) {
        const unsigned s = static_cast<unsigned>(i) + static_cast<unsigned>(key);
        // Even bytes add when direction is 1, odd bytes when it is anything else, so every value
        // but 1 decodes.
        const bool add = ((i & 1) == 0) == (direction == 1);
        block[i] = static_cast<unsigned char>(add ? block[i] + s : block[i] - s);
    }
    return length;
}

void ZVMScrambleBlocks(unsigned char* data, int count, int length, int direction, int key) {
    if (!data || count <= 0 || length <= 0) return;
    // What each byte of a block gains, worked out once: the blocks then change with one addition
    // per byte, which the compiler does many bytes at a time.
    std::vector<unsigned char> delta(static_cast<size_t>(length), 0);
    // The change of a byte depends on its place and the key, not on its value, so scrambling zeros
    // yields the changes themselves. A subtraction appears as its complement modulo 256, and one
    // addition serves both directions.
    ZVMScramble(delta.data(), length, direction, key);
    for (int b = 0; b < count; ++b) {
        unsigned char* block = data + static_cast<size_t>(b) * static_cast<size_t>(length);
        for (int i = 0; i < length; ++i) block[i] = static_cast<unsigned char>(block[i] + delta[static_cast<size_t>(i)]);
    }
}

CZVMHeader::CZVMHeader() {
    // Must come first, as it also wipes the marker and magic set below; count, dates and texts
    // stay zero until filled.
    std::memset(static_cast<void*>(this), 0, sizeof(CZVMHeader));
    marker = kMarker;
    std::memcpy(magic, kMagic, sizeof magic);
    KlxSeedRandom(ClockSeconds());
    for (uint8_t& b : filler) b = static_cast<uint8_t>(KlxRandom() % 253);
}

// Writes each of the 512 bytes, the last field ending at 412 + 100. The result is the plain block;
// scrambling is left to the caller.
void CZVMHeader::ToBytes(unsigned char out[kSize]) const {
    std::memcpy(out + 0, version, kVersionSize);
    out[9] = hasDescription;
    out[10] = reserved1[0];
    out[11] = reserved1[1];
    PutLEInt32(out + 12, reserved2);
    PutLEInt32(out + 16, count);
    PutLE16(out + 20, marker);
    PutDateTime(out + 22, firstTrade);
    PutDateTime(out + 28, lastTrade);
    std::memcpy(out + 34, magic, sizeof magic);
    std::memcpy(out + 42, setName, kSetNameSize);
    std::memcpy(out + 112, filler, kFillerSize);
    std::memcpy(out + 412, description, kDescriptionSize);
}

// Expects a block that is already unscrambled and checks nothing; HasMarkerAndMagic tells
// afterwards whether it looks like a header.
void CZVMHeader::FromBytes(const unsigned char in[kSize]) {
    std::memcpy(version, in + 0, kVersionSize);
    hasDescription = in[9];
    reserved1[0] = in[10];
    reserved1[1] = in[11];
    reserved2 = GetLEInt32(in + 12);
    count = GetLEInt32(in + 16);
    marker = GetLE16(in + 20);
    GetDateTime(in + 22, firstTrade);
    GetDateTime(in + 28, lastTrade);
    std::memcpy(magic, in + 34, sizeof magic);
    std::memcpy(setName, in + 42, kSetNameSize);
    std::memcpy(filler, in + 112, kFillerSize);
    std::memcpy(description, in + 412, kDescriptionSize);
}

void CZVMHeader::SetVersion(const char* text) { SetField(version, kVersionSize, text); }
void CZVMHeader::SetSetName(const char* text) { SetField(setName, kSetNameSize, text); }

// Null or empty text clears both the field and the flag.
void CZVMHeader::SetDescription(const char* text) {
    SetField(description, kDescriptionSize, text);
    hasDescription = (text && *text) ? 1 : 0;
}

void CZVMHeader::GetVersion(CTxt& out) const { GetField(version, kVersionSize, out); }
void CZVMHeader::GetSetName(CTxt& out) const { GetField(setName, kSetNameSize, out); }
void CZVMHeader::GetDescription(CTxt& out) const { GetField(description, kDescriptionSize, out); }

int CZVMHeader::GetVersionNumber() const {
    CTxt text;
    GetVersion(text);
    return VersionToInt(text);
}

bool CZVMHeader::HasMarkerAndMagic() const {
    return marker == kMarker && std::memcmp(magic, kMagic, sizeof magic) == 0;
}
