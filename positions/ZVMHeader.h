#pragma once
// The binary position file (extension "qonl"): a 512-byte header, then the position records of one
// set (56 bytes each, the layout of CPosRec). Every block (the header, and each record on its own)
// is scrambled on its own with ZVMScramble; the layouts here are those of the plain block.
//
// CZVMHeader in memory is exactly the plain 512-byte block; files see it only through ToBytes /
// FromBytes (little-endian, whatever the host).
#include <cstddef>
#include <cstdint>

#include "Core/KLXDateTime.h"

class CTxt;

// The scramble key shared by every reader and writer of position files: files stay readable only
// by programs with the same key.
constexpr int ZVM_SCRAMBLE_KEY = 7919;

// Scrambles (direction 1, the writer's) or unscrambles (direction 0, the reader's) a block of length
// bytes in place. Byte i moves by s = i + key (a key below 1 counts as 1): encoding adds s to even
// bytes and subtracts it from odd ones, decoding the reverse, all modulo 256. Returns the length.
int ZVMScramble(unsigned char* block, int length, int direction, int key);
// ZVMScramble of each of count blocks of length bytes that lie one after the other in data.
void ZVMScrambleBlocks(unsigned char* data, int count, int length, int direction, int key);

class CZVMHeader {
public:
    static constexpr int kSize = 512;
    static constexpr int kVersionSize = 9;
    static constexpr int kSetNameSize = 70;
    static constexpr int kFillerSize = 300;
    static constexpr int kDescriptionSize = 100;
    static constexpr uint16_t kMarker = 0xFCFF;  // stored as the bytes FF FC
    static constexpr const char* kMagic = "**ZVM***";
    static constexpr const char* kVersionWritten = "1.3a9";
    // Files of a version number (VersionToInt) below this hold the volume as a signed 16-bit value
    // in the low two bytes of the volume field.
    static constexpr int kFirstWideVolumeVersion = 1216010;

    char version[kVersionSize];  // zero-padded version text
    uint8_t hasDescription;      // not 0: description holds a text
    uint8_t reserved1[2];
    int32_t reserved2;
    int32_t count;  // number of position records that follow
    uint16_t marker;
    CKLXDateTime firstTrade;  // earliest entry of the set
    CKLXDateTime lastTrade;   // latest exit of the set
    char magic[8];
    char setName[kSetNameSize];  // zero-terminated when shorter
    uint8_t filler[kFillerSize];
    char description[kDescriptionSize];  // zero-terminated when shorter

    // Zeroes the block, sets the marker and the magic and fills the filler with independent values
    // 0..252 from the C library's generator, seeded with the current time.
    CZVMHeader();

    void ToBytes(unsigned char out[kSize]) const;
    void FromBytes(const unsigned char in[kSize]);

    void SetVersion(const char* text);      // at most kVersionSize characters, zero-padded
    void SetSetName(const char* text);      // at most kSetNameSize characters, zero-padded
    void SetDescription(const char* text);  // sets the flag when the text is not empty
    // The texts as stored, never reading beyond their fields.
    void GetVersion(CTxt& out) const;
    void GetSetName(CTxt& out) const;
    void GetDescription(CTxt& out) const;
    int GetVersionNumber() const;  // VersionToInt of the version text
    bool HasWideVolume() const { return GetVersionNumber() >= kFirstWideVolumeVersion; }
    bool HasMarkerAndMagic() const;
};

static_assert(sizeof(CZVMHeader) == CZVMHeader::kSize, "the position file header is 512 bytes");
static_assert(offsetof(CZVMHeader, hasDescription) == 9 && offsetof(CZVMHeader, reserved2) == 12 &&
                  offsetof(CZVMHeader, count) == 16 && offsetof(CZVMHeader, marker) == 20 &&
                  offsetof(CZVMHeader, firstTrade) == 22 && offsetof(CZVMHeader, lastTrade) == 28 &&
                  offsetof(CZVMHeader, magic) == 34 && offsetof(CZVMHeader, setName) == 42 &&
                  offsetof(CZVMHeader, filler) == 112 && offsetof(CZVMHeader, description) == 412,
              "the header fields lie at their file offsets, without padding");
