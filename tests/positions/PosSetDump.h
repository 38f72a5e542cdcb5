#pragma once
// A complete, canonical text of what a position set holds after an open: every record byte for
// byte, the statistics of the set and of every group with each number as its bit pattern, each
// group's members as indexes into the set, the date, symbol and label lists, and the header of the
// last position file read (without its random filler). Two sets print the same text exactly when
// they hold the same results to the last bit.
//
// The text goes to a sink that also keeps a 64-bit FNV-1a digest of it, so that a run over a
// million positions can be compared by its digest and, when the digests differ, by the texts.
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

#include "positions/PosRec.h"
#include "positions/PosSet.h"

class PosDumpSink {
public:
    explicit PosDumpSink(FILE* out = nullptr) : m_out(out) {}

    void Put(const char* text, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            m_digest ^= static_cast<unsigned char>(text[i]);
            m_digest *= 0x100000001B3ull;
        }
        if (m_out) std::fwrite(text, 1, n, m_out);
    }
    void Put(const std::string& text) { Put(text.data(), text.size()); }
    void Printf(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
        char buffer[4096];
        va_list args;
        va_start(args, fmt);
        const int n = std::vsnprintf(buffer, sizeof buffer, fmt, args);
        va_end(args);
        if (n > 0) Put(buffer, static_cast<size_t>(n) < sizeof buffer ? static_cast<size_t>(n) : sizeof buffer - 1);
    }
    uint64_t Digest() const { return m_digest; }

private:
    FILE* m_out;
    uint64_t m_digest = 0xCBF29CE484222325ull;
};

namespace pos_dump_detail {

inline uint64_t Bits(double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

inline void Text(PosDumpSink& sink, const char* tag, const char* text) {
    sink.Printf("%s [%s]\n", tag, text ? text : "(null)");
}

// Values and dates of the three columns, then the members as indexes into the set (-1: a record
// the set does not hold).
inline void Stats(PosDumpSink& sink, const CPosStats& st, const std::unordered_map<const CPosRec*, int>& index) {
    for (int c = 0; c < CPosStats::kColumns; ++c) {
        sink.Printf("  values %d:", c);
        for (int v = 0; v < PosVal::kCount; ++v) sink.Printf(" %016" PRIx64, Bits(st.GetVal(c, v)));
        sink.Printf("\n  dates %d:", c);
        for (int d = 0; d < PosDate::kCount; ++d) sink.Printf(" %" PRId64, st.GetDate(c, d)->GetDT());
        sink.Put("\n", 1);
    }
    sink.Printf("  members %d:", st.GetPosCount());
    for (int i = 0; i < st.GetPosCount(); ++i) {
        const auto it = index.find(st.GetPos(i));
        sink.Printf(" %d", it == index.end() ? -1 : it->second);
    }
    sink.Put("\n", 1);
}

}  // namespace pos_dump_detail

// The set's texts that name files start with folder; it is written as "<folder>" so that runs in
// different folders compare.
inline void DumpPosSet(PosDumpSink& sink, const CPosSet& set, const std::string& folder) {
    using namespace pos_dump_detail;
    auto relative = [&](const CTxt& t) {
        std::string s = static_cast<const char*>(t);
        if (!folder.empty() && s.compare(0, folder.size(), folder) == 0) s = "<folder>" + s.substr(folder.size());
        return s;
    };
    sink.Printf("positions %d decimals %d groups %d\n", set.GetPosCount(), set.GetPriceDecimals(),
                set.GetGroupCount());
    Text(sink, "filePath", relative(set.filePath).c_str());
    Text(sink, "currentFile", relative(set.currentFile).c_str());
    Text(sink, "description", relative(set.description).c_str());
    Text(sink, "setName", set.setName);
    Text(sink, "defaultSymbol", set.defaultSymbol);
    sink.Printf("startingCapital %a pointValue %a\n", static_cast<double>(set.startingCapital),
                static_cast<double>(set.pointValue));

    std::unordered_map<const CPosRec*, int> index;
    index.reserve(static_cast<size_t>(set.GetPosCount()) * 2);
    unsigned char bytes[CPosRec::kRecordSize];
    for (int i = 0; i < set.GetPosCount(); ++i) {
        const CPosRec* p = set.GetPos(i);
        index.emplace(p, i);
        p->ToBytes(bytes);
        char hex[2 * CPosRec::kRecordSize + 1];
        for (int k = 0; k < CPosRec::kRecordSize; ++k) std::snprintf(hex + 2 * k, 3, "%02x", bytes[k]);
        sink.Printf("P %d %s\n", i, hex);
    }
    sink.Put("set statistics\n");
    Stats(sink, set.GetStats(), index);

    const struct {
        const char* name;
        int (CPosSet::*get)(int) const;
    } lists[] = {{"daily", &CPosSet::GetDayDate},     {"weekly", &CPosSet::GetWeekDate},
                 {"monthly", &CPosSet::GetMonthDate}, {"quarterly", &CPosSet::GetQuarterDate},
                 {"yearly", &CPosSet::GetYearDate}};
    for (const auto& l : lists) {
        sink.Printf("%s:", l.name);
        for (int i = 0;; ++i) {
            const int d = (set.*l.get)(i);
            if (d == 0) break;
            sink.Printf(" %d", d);
        }
        sink.Put("\n", 1);
    }
    sink.Put("symbols:");
    for (int i = 0; set.GetSymbolName(i); ++i) sink.Printf(" [%s]", set.GetSymbolName(i));
    sink.Put("\nlabels:");
    for (int i = 0; set.GetLabelName(i); ++i) sink.Printf(" [%s]", set.GetLabelName(i));
    sink.Put("\n", 1);

    for (int g = 0; g < set.GetGroupCount(); ++g) {
        const CPosGroup* grp = set.GetGroup(g);
        sink.Printf("group %d type %d [%s] [%s]\n", g, grp->type, static_cast<const char*>(grp->typeName),
                    static_cast<const char*>(grp->valueText));
        Stats(sink, grp->stats, index);
    }

    // The header of the last position file read, without its random filler.
    const CZVMHeader& h = set.fileHeader;
    unsigned char header[CZVMHeader::kSize];
    h.ToBytes(header);
    std::memset(header + 112, 0, 300);
    sink.Put("header:");
    for (unsigned char b : header) sink.Printf("%02x", b);
    sink.Put("\n", 1);
}

// A file's bytes in hex, 64 to a line; the bytes from..to (exclusive) are left out (the random
// filler of a position file's header).
inline void DumpFileBytes(PosDumpSink& sink, const std::string& path, long skipFrom = -1, long skipTo = -1) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        sink.Printf("file %s missing\n", path.c_str());
        return;
    }
    sink.Put("file\n");
    static const char kHex[] = "0123456789abcdef";
    long at = 0;
    int column = 0;
    char line[129];
    for (int c; (c = std::fgetc(f)) != EOF; ++at) {
        if (at >= skipFrom && at < skipTo) continue;
        line[2 * column] = kHex[c >> 4];
        line[2 * column + 1] = kHex[c & 15];
        if (++column == 64) {
            line[128] = '\n';
            sink.Put(line, 129);
            column = 0;
        }
    }
    sink.Put(line, static_cast<size_t>(2 * column));
    sink.Put("\nend of file\n");
    std::fclose(f);
}
