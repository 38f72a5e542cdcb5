#pragma once
// The lines of a text import a batch at a time. The importer copies each line in with the list
// kind it is read as; the lines of the kinds that the line parser reads are then parsed side by
// side on several threads, each into the record of its own place, and the importer takes records
// and reasons back in the order of the file. So the positions, their order and every message with
// its line number are the same on any number of threads. Lines the importer reads itself (headers,
// and the rows of a semicolon list, which depend on the rows before them) are only kept.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "positions/PosRecList.h"

class CPosLineBatch {
public:
    static constexpr int kLines = 8192;               // lines of a batch at most
    static constexpr size_t kBytes = 1 << 20;         // ... and characters (long lines end it sooner)
    static constexpr int kLinesPerPart = 2048;        // lines a thread takes at a time
    static constexpr int kParallelFromLines = 20000;  // smaller files are read on one thread
    static constexpr int kMaxThreads = 4;

    // Threads that parse a file of `lines` lines: 1 below kParallelFromLines, else up to kMaxThreads
    // as the machine has processors (or the number a test fixed).
    static int ThreadsFor(int lines);
    // Fixes the number of threads for every later import (tests); 0 gives the choice back.
    static void SetThreads(int threads);

    // Empties the batch; the records not taken are deleted.
    void Clear();
    bool Full() const;
    // Appends line[0..length); kind: the list kind the line parser reads it as, 0 for a line the
    // importer reads itself.
    void Add(const char* line, size_t length, int kind);
    int Size() const { return static_cast<int>(m_kind.size()); }
    const char* Line(int i) const { return m_text.data() + m_start[static_cast<size_t>(i)]; }
    int Kind(int i) const { return m_kind[static_cast<size_t>(i)]; }
    // Parsing in parts that may run on several threads at once: PrepareParse makes the records (on
    // the importer's thread: it may throw), ParsePart(0 .. Parts() - 1) each once, then FinishParse
    // throws what a part threw (memory that ran out); the batch then still owns every record.
    void PrepareParse();
    int Parts() const;
    void ParsePart(int part) noexcept;
    void FinishParse();
    // Line i's position, which the caller owns from now on, or null with the parser's reason in why.
    CPosRec* Take(int i, const char** why);

private:
    std::vector<char> m_text;  // the lines, each zero-terminated
    std::vector<size_t> m_start;
    std::vector<int8_t> m_kind;
    std::vector<int> m_record;  // per line: its record in m_records, -1 for none
    std::vector<const char*> m_why;
    PosRecList m_records;  // parsed lines' records, until taken
    std::vector<std::exception_ptr> m_failed;  // per part
};
