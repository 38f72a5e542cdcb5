#pragma once
// Helpers of the tests of position files, imports, groups and filters.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "Core/Clock.h"
#include "Core/ProgressFeed.h"
#include "PosTestSupport.h"
#include "positions/PosSet.h"
#include "positions/ZVMHeader.h"
#include "Core/FileBytes.h"

// A set filled with the given positions, sorted, derived and grouped as a loader leaves it.
inline void FillSet(CPosSet& set, const std::vector<PosSpec>& specs) {
    set.Reset();
    for (const PosSpec& s : specs) set.AddPos(new CPosRec(MakePos(s)));
    set.SortPos();
    set.GetStats().Derive();
    CTxt error;
    set.BuildGroups(error, 0);
}

inline std::string PosDataFile(const char* name) { return std::string(KLX_TEST_DATA) + "/positions/" + name; }

// The lines of a text whose every line ends in CR LF (a failure when one does not).
inline std::vector<std::string> CrlfLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
        lines.push_back(text.substr(from, at - from));
    EXPECT_EQ(from, text.size()) << "every line ends in CR LF";
    return lines;
}

// The record's 56 bytes as the file holds them before scrambling.
inline std::string RecordBytes(const CPosRec& p) {
    unsigned char b[CPosRec::kRecordSize];
    p.ToBytes(b);
    return std::string(reinterpret_cast<const char*>(b), sizeof b);
}

inline std::string SymbolOf(const CPosRec& p) {
    return std::string(p.symbol, static_cast<size_t>(p.SymbolLen()));
}
inline std::string LabelOf(const CPosRec& p) {
    return std::string(p.label, static_cast<size_t>(p.LabelLen()));
}

// The tests of the position files run with a fixed clock and without the progress program.
class PosFilesTest : public PosTest {
protected:
    void SetUp() override {
        TirvaloUpdate(nullptr, -200, 2);  // a step this low switches the progress feed off for good
        KlxClockTime t;
        t.year = 2014;
        t.month = 5;
        t.day = 14;
        t.hour = 10;
        KlxSetFixedClock(t);
    }
    void TearDown() override { KlxUseSystemClock(); }

    TempFolder folder;
};

// A position file put together by hand: header fields as given, records as given, each scrambled.
inline std::string HandMadeFile(const char* version, int count, const std::vector<CPosRec>& records,
                                uint16_t marker = CZVMHeader::kMarker, const char* magic = CZVMHeader::kMagic) {
    CZVMHeader h;
    h.SetVersion(version);
    h.count = count;
    h.marker = marker;
    std::memcpy(h.magic, magic, 8);
    h.SetSetName("Hand");
    unsigned char block[CZVMHeader::kSize];
    h.ToBytes(block);
    ZVMScramble(block, CZVMHeader::kSize, 1, ZVM_SCRAMBLE_KEY);
    std::string bytes(reinterpret_cast<char*>(block), sizeof block);
    for (const CPosRec& r : records) {
        unsigned char rec[CPosRec::kRecordSize];
        r.ToBytes(rec);
        ZVMScramble(rec, CPosRec::kRecordSize, 1, ZVM_SCRAMBLE_KEY);
        bytes.append(reinterpret_cast<char*>(rec), sizeof rec);
    }
    return bytes;
}
