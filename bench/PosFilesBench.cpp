// Opening 1,000,000 positions, each part against a plain loop over the same data in the same run,
// in rounds that take turns (so that a busy machine slows all of them alike):
//   - open of the position list (CSV) with statistics and all 13 group types, against a bare
//     std::from_chars parse of the same file into 56-byte records;
//   - the statistics and the 13 group types of the opened positions (what every open shares, also
//     after LoadZVM), against the same bare parse and against one plain pass over the records that
//     adds each position's profit to its key of each of the 13 group types;
//   - the position file's records read into a set without statistics and groups (ReadZVM), and
//     LoadZVM with them, against one plain read of the bytes (the two reads take turns in which
//     comes first); SaveZVM against one plain write with the same flush to the disk;
//   - peak memory of an open of 1,000,000 and of 3,000,000 positions, each in a fresh process,
//     against the 56 bytes of each record.
// The table gives the median and the range of each time and of each ratio over the rounds; the
// ratios of the processor time (all threads) are given beside them, since a busy machine stretches
// the wall-clock times unevenly.
//
//   cmake --preset bench && cmake --build --preset bench
//   build/bench/bench/PosFilesBench [rounds] [files]    (files: only the position file's part)
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Core/CivilDays.h"
#include "Core/FileCommit.h"
#include "Core/ProgramFolder.h"
#include "Core/ProgressFeed.h"
#include "positions/PosRec.h"
#include "positions/PosSet.h"
#include "PositionListFile.h"
#include "RoundSeries.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPositions = 1000000;

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }
// Processor time of the process (all its threads) in milliseconds.
double CpuMs() { return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// The file's bytes into a buffer that is already there (allocated and touched): the plain read alone.
size_t ReadInto(const std::string& path, std::vector<char>& ready) {
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    return f ? std::fread(ready.data(), 1, ready.size(), f.get()) : 0;
}

std::vector<char> ReadFile(const std::string& path) {
    std::vector<char> bytes;
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) return bytes;
    std::fseek(f.get(), 0, SEEK_END);
    bytes.resize(static_cast<size_t>(std::ftell(f.get())));
    std::fseek(f.get(), 0, SEEK_SET);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f.get()));
    return bytes;
}

// The bare parse: the file read whole, each line's fields found and read with from_chars straight
// into a 56-byte record (symbol, entry and exit date-times, volume, prices, profit, fee, label).
std::vector<CPosRec> BareParse(const std::string& path) {
    const std::vector<char> bytes = ReadFile(path);
    std::vector<CPosRec> records;
    records.reserve(kPositions);
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p < end && *p != '\n') ++p;  // the header
    auto number = [](const char*& q, const char* stop, auto& v) {
        q = std::from_chars(q, stop, v).ptr;
        if (q < stop) ++q;  // the separator
    };
    while (++p < end) {
        const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        if (!eol) eol = end;
        const char* stop = eol > p && eol[-1] == '\r' ? eol - 1 : eol;
        const char* fields[13];
        int count = 0;
        for (const char* q = p; count < 13;) {
            fields[count++] = q;
            const char* comma = static_cast<const char*>(std::memchr(q, ',', static_cast<size_t>(stop - q)));
            if (!comma) break;
            q = comma + 1;
        }
        if (count == 13) {
            CPosRec& r = records.emplace_back();
            std::memcpy(r.symbol, fields[2], std::min<size_t>(static_cast<size_t>(fields[3] - 1 - fields[2]), 10));
            for (int k = 0; k < 2; ++k) {
                CKLXDateTime& t = k == 0 ? r.entry : r.exit;
                const char* q = fields[3 + 2 * k];
                int mo = 0, d = 0, y = 0, h = 0, mi = 0, s = 0;
                number(q, stop, mo);
                number(q, stop, d);
                number(q, stop, y);
                number(q, stop, h);
                number(q, stop, mi);
                number(q, stop, s);
                t.year = static_cast<uint8_t>(y - 1900);
                t.month = static_cast<uint8_t>(mo);
                t.day = static_cast<uint8_t>(d);
                t.hour = static_cast<uint8_t>(h);
                t.minute = static_cast<uint8_t>(mi);
                t.second = static_cast<uint8_t>(s);
            }
            const char* q = fields[7];
            number(q, stop, r.volume);
            number(q, stop, r.entryPrice);
            number(q, stop, r.exitPrice);
            number(q, stop, r.profit);
            number(q, stop, r.fee);
            std::memcpy(r.label, fields[12], std::min<size_t>(static_cast<size_t>(stop - fields[12]), 9));
        }
        p = eol;
    }
    return records;
}

int64_t DaysOf(const CKLXDateTime& t) { return KlxDaysFromCivil(t.GetYear(), t.month, t.day); }

// One plain pass over the records that adds each position's profit to its key of each of the 13
// group types (side, symbol, label, time of day, weekday, duration, month, year, quarter, month of
// the calendar, week, day, day sequence).
double PlainGroupPass(const std::vector<CPosRec>& records) {
    std::unordered_map<std::string, double> bySymbol, byLabel;
    std::unordered_map<int, double> byYear, byQuarter, byMonthly, byWeek, byDay;
    double side[2] = {}, timeOfDay[96] = {}, weekDay[7] = {}, duration[9] = {}, month[12] = {}, daySeq[5] = {};
    static const int64_t kThresholds[] = {15 * 60, 30 * 60, 3600, 7200, 14400, 86400, 172800, 604800};
    for (const CPosRec& r : records) {
        const double pl = r.profit;
        if (r.volume != 0) side[r.volume > 0 ? 0 : 1] += pl;
        bySymbol[std::string(r.symbol, strnlen(r.symbol, 10))] += pl;
        byLabel[std::string(r.label, strnlen(r.label, 10))] += pl;
        timeOfDay[(r.entry.hour * 60 + r.entry.minute) / 15] += pl;
        const int64_t days = DaysOf(r.entry);
        const int wd = static_cast<int>((days % 7 + 10) % 7);
        weekDay[wd] += pl;
        const int64_t seconds = (DaysOf(r.exit) - days) * 86400 + (r.exit.hour - r.entry.hour) * 3600 +
                                (r.exit.minute - r.entry.minute) * 60 + (r.exit.second - r.entry.second);
        int bucket = 0;
        while (bucket < 8 && seconds >= kThresholds[bucket]) ++bucket;
        duration[bucket] += pl;
        month[r.entry.month - 1] += pl;
        const int y = r.entry.GetYear();
        byYear[y] += pl;
        byQuarter[y * 10 + (r.entry.month - 1) / 3] += pl;
        byMonthly[y * 100 + r.entry.month] += pl;
        byWeek[static_cast<int>(days - wd)] += pl;
        byDay[y * 10000 + r.entry.month * 100 + r.entry.day] += pl;
        daySeq[1] += pl;  // from 5000 positions on every position has day sequence 2
    }
    return side[0] + side[1] + timeOfDay[0] + weekDay[0] + duration[0] + month[0] + daySeq[1] +
           static_cast<double>(bySymbol.size() + byLabel.size() + byYear.size() + byQuarter.size() +
                               byMonthly.size() + byWeek.size() + byDay.size());
}

// Peak resident memory of this process (VmHWM) and its resident memory now (VmRSS), in KB.
long StatusKb(const char* key) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    const size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, n) == 0) kb = std::atol(line + n + 1);
    std::fclose(f);
    return kb;
}

// In a fresh process: the memory an open of path takes at its peak, in KB.
int MemoryChild(const char* path) {
    const fs::path folder = fs::path(path).parent_path() / "memory-child";
    fs::create_directories(folder);
    KlxSetProgramPath((folder / "Quonel.exe").generic_string().c_str());
    TirvaloUpdate(nullptr, -200, 2);
    const long before = StatusKb("VmRSS:");
    int count = 0;
    {
        CPosSet set;
        CTxt error;
        set.Open(path, error, 0);
        count = set.GetPosCount();
    }
    std::printf("%d %ld %ld\n", count, before, StatusKb("VmHWM:"));
    return 0;
}

struct Memory {
    int positions = 0;
    double mb = 0;
};
Memory MeasureMemory(const char* self, const std::string& path) {
    Memory m;
    const std::string command = std::string("'") + self + "' --memory-child '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return m;
    long before = 0, peak = 0;
    if (std::fscanf(pipe, "%d %ld %ld", &m.positions, &before, &peak) == 3) m.mb = (peak - before) * 1024.0 / 1e6;
    pclose(pipe);
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--memory-child") == 0) return MemoryChild(argv[2]);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 8;
    // "files": only the position file's reads, load and save (a quicker run while working on them).
    const bool filesOnly = argc > 2 && std::strcmp(argv[2], "files") == 0;

    const fs::path folder = fs::temp_directory_path() / "klx-posfiles-bench";
    fs::create_directories(folder);
    KlxSetProgramPath((folder / "Quonel.exe").generic_string().c_str());
    TirvaloUpdate(nullptr, -200, 2);  // no progress program
    const std::string csv = (folder / "Positions.csv").generic_string();
    const std::string qonl = (folder / "Positions.qonl").generic_string();
    const std::string copy = (folder / "Copy.qonl").generic_string();
    const std::string plain = (folder / "Plain.bin").generic_string();
    WritePositionList(csv, kPositions);
    {
        CPosSet set;
        CTxt error, message(qonl.c_str());
        set.Open(csv.c_str(), error, 0);
        set.filePath.Empty();
        set.SaveZVM(message, 1, 0);
    }

    Series bare, open, shared, groupPass, read, readNew, load, recordsOnly, save, write;
    Series rOpen, rShared, rSharedPass, rRecords, rRecordsNew, rLoad, rSave, cOpen, cShared, cRecords;
    double checkOpen = 0, checkBare = 0;
    std::vector<char> ready(static_cast<size_t>(fs::file_size(qonl)), 1);
    for (int round = 0; round < rounds; ++round) {
        double c0 = CpuMs();
        auto t0 = Clock::now();
        auto t1 = t0;
        double bareMs = 1, bareCpu = 1, passMs = 1, openMs = 0, sharedMs = 0, openCpu = 0, sharedCpu = 0;
        if (!filesOnly) {
            const std::vector<CPosRec> records = BareParse(csv);
            t1 = Clock::now();
            bareMs = Ms(t0, t1);
            bareCpu = CpuMs() - c0;
            checkBare = 0;
            for (const CPosRec& r : records) checkBare += r.profit;

            t0 = Clock::now();
            const double passSum = PlainGroupPass(records);
            t1 = Clock::now();
            passMs = Ms(t0, t1);
            if (passSum == 0) std::printf("(no groups)\n");

            {
                c0 = CpuMs();
                t0 = Clock::now();
                CPosSet set;
                CTxt error;
                if (set.Open(csv.c_str(), error, 0) < 0 || set.GetPosCount() != kPositions) {
                    std::fprintf(stderr, "open failed: %s\n", static_cast<const char*>(error));
                    return 1;
                }
                t1 = Clock::now();
                openMs = Ms(t0, t1);
                openCpu = CpuMs() - c0;
                checkOpen = set.GetStats().GetVal(0, PosVal::kPL);

                // The shared part again on the same positions: statistics from the first position on,
                // derived, and the 13 group types.
                set.ClearGroups();
                c0 = CpuMs();
                t0 = Clock::now();
                CPosStats& st = set.GetStats();
                st.Reset(static_cast<float>(st.GetVal(0, PosVal::kEquStart)));
                for (int i = 0; i < set.GetPosCount(); ++i)
                    st.Add(set.GetPos(i), set.joinRoot, set.GetPeakOffset());
                st.Derive();
                set.BuildGroups(error, 0);
                t1 = Clock::now();
                sharedMs = Ms(t0, t1);
                sharedCpu = CpuMs() - c0;
            }
        }

        // The plain reads and the records-only read take turns in which comes first. The plain read
        // into a ready buffer is the anchor; the one into a new buffer also pays for the first touch
        // of 56 MB of fresh memory (page faults, costly on a virtual machine).
        std::vector<char> bytes;
        double readMs = 0, readCpu = 0, readNewMs = 0, recordsMs = 0, recordsCpu = 0;
        auto plainRead = [&] {
            double c = CpuMs();
            auto t = Clock::now();
            if (ReadInto(qonl, ready) != ready.size()) std::fprintf(stderr, "plain read short\n");
            readMs = Ms(t, Clock::now());
            readCpu = CpuMs() - c;
            t = Clock::now();
            bytes = ReadFile(qonl);
            readNewMs = Ms(t, Clock::now());
        };
        auto recordsRead = [&] {
            CPosSet set;
            CTxt error;
            const double c = CpuMs();
            const auto t = Clock::now();
            const int got = set.ReadZVM(qonl.c_str(), error, 1, 0);
            recordsMs = Ms(t, Clock::now());
            recordsCpu = CpuMs() - c;
            if (got != kPositions) std::fprintf(stderr, "read failed: %s\n", static_cast<const char*>(error));
            return got == kPositions;
        };
        if (round % 2 == 0) plainRead();
        if (!recordsRead()) return 1;
        if (round % 2 == 1) plainRead();

        double loadMs = 0, saveMs = 0;
        {
            t0 = Clock::now();
            CPosSet set;
            CTxt error;
            if (set.LoadZVM(qonl.c_str(), error, 1, 0) != kPositions) {
                std::fprintf(stderr, "load failed: %s\n", static_cast<const char*>(error));
                return 1;
            }
            t1 = Clock::now();
            loadMs = Ms(t0, t1);
            set.filePath = copy.c_str();
            CTxt message;
            t0 = Clock::now();
            set.SaveZVM(message, 1, 0);
            t1 = Clock::now();
            saveMs = Ms(t0, t1);
        }

        t0 = Clock::now();
        FILE* out = std::fopen(plain.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fflush(out);
        FlushFileToDisk(out);
        std::fclose(out);
        t1 = Clock::now();
        const double writeMs = Ms(t0, t1);

        bare.Add(bareMs);
        open.Add(openMs);
        shared.Add(sharedMs);
        groupPass.Add(passMs);
        read.Add(readMs);
        readNew.Add(readNewMs);
        load.Add(loadMs);
        recordsOnly.Add(recordsMs);
        save.Add(saveMs);
        write.Add(writeMs);
        rOpen.Add(openMs / bareMs);
        rShared.Add(sharedMs / bareMs);
        rSharedPass.Add(sharedMs / passMs);
        rRecords.Add(recordsMs / readMs);
        rRecordsNew.Add(recordsMs / readNewMs);
        rLoad.Add(loadMs / readMs);
        cOpen.Add(openCpu / bareCpu);
        cShared.Add(sharedCpu / bareCpu);
        cRecords.Add(recordsCpu / readCpu);
        rSave.Add(saveMs / writeMs);
        std::fprintf(stderr, "round %d: open %.0f ms, bare parse %.0f ms, ReadZVM %.0f ms, plain read %.1f ms\n",
                     round + 1, openMs, bareMs, recordsMs, readMs);
    }

    std::printf("\n%d positions, %d rounds taking turns: median, range\n", kPositions, rounds);
    std::printf("%-58s %9s %22s\n", "", "median", "range");
    if (!filesOnly) {
        Row("bare from_chars parse into 56-byte records", bare, "ms");
        Row("open position list (import, statistics, 13 group types)", open, "ms");
        Row("  ratio to the bare parse (goal <= 3)", rOpen, "x");
        Row("  ratio of the processor times", cOpen, "x");
        Row("statistics and 13 group types (shared by every open)", shared, "ms");
        Row("  ratio to the bare parse (goal <= 1)", rShared, "x");
        Row("  ratio of the processor times (all threads)", cShared, "x");
        Row("plain pass adding each profit to its 13 group keys", groupPass, "ms");
        Row("  shared part's ratio to that pass", rSharedPass, "x");
    }
    Row("plain read of the position file into a ready buffer", read, "ms");
    Row("plain read of the position file into a new buffer", readNew, "ms");
    Row("read records without statistics and groups (ReadZVM)", recordsOnly, "ms");
    Row("  ratio to the plain read into a ready buffer (goal <= 3)", rRecords, "x");
    Row("  ratio of the processor times", cRecords, "x");
    Row("  ratio to the plain read into a new buffer", rRecordsNew, "x");
    Row("load position file (LoadZVM with statistics and groups)", load, "ms");
    Row("  ratio to the plain read", rLoad, "x");
    Row("save position file (SaveZVM, committed to the disk)", save, "ms");
    Row("plain write of the same bytes (committed to the disk)", write, "ms");
    Row("  ratio (goal <= 3)", rSave, "x");
    if (!filesOnly) {
        std::printf("profit sums: open %.2f, bare parse %.2f\n", checkOpen, checkBare);
        const double records = kPositions * 56.0 / 1e6;  // MB of 10^6 bytes
        const Memory m1 = MeasureMemory(argv[0], csv);
        std::printf("peak memory of an open of %d positions: %.1f MB, %.2f x the %.1f MB of records (goal <= 3)\n",
                    m1.positions, m1.mb, m1.mb / records, records);
        const std::string big = (folder / "Positions3M.csv").generic_string();
        WritePositionList(big, 3 * kPositions);
        const Memory m3 = MeasureMemory(argv[0], big);
        std::printf("peak memory of an open of %d positions: %.1f MB, %.2f x the %.1f MB of records\n",
                    m3.positions, m3.mb, m3.mb / (3 * records), 3 * records);
    }

    std::error_code ignored;
    fs::remove_all(folder, ignored);
    KlxSetProgramPath(nullptr);
    return 0;
}
