// The results of opening position files, printed completely so that two builds can be compared to
// the last bit: for the test fixtures and for generated lists (a million positions of the program's
// own position list, a varied plain list, a platform trade list, a set with day sequences), each
// opened under several settings, the set after the open, the position file and the position list
// it saves, and a second set loaded from that position file.
//
//   build/bench/bench/PosOpenIdentity <output folder> [scenario name part]
//
// writes one text per scenario into the folder and prints "<scenario> <digest>" lines; two runs
// agree when their lines agree, and `diff -r` of the folders shows where they differ. The input
// files are written by this program itself, without the code under test. (The broker statement's
// message names the converter's report file, stamped with the time of the run: that one line differs
// between any two runs.)
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Core/Ini.h"
#include "Core/IniStore.h"
#include "Core/KlxDefs.h"
#include "Core/ProgramFolder.h"
#include "Core/ProgressFeed.h"
#include "Core/Random.h"
#include "positions/PosRec.h"
#include "positions/PosSet.h"
#include "positions/PosSetDump.h"

namespace fs = std::filesystem;

namespace {

std::string g_inputs;  // folder of the generated lists

int Rand(int below) { return KlxRandomBelow(below); }

struct Civil {
    int y, m, d;
};
Civil FromDays(int z) {  // days since 1970-01-01
    z += 719468;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int y = static_cast<int>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {y + (m <= 2), static_cast<int>(m), static_cast<int>(d)};
}

struct Moment {
    Civil date;
    int h, mi, s;
};
Moment At(long long seconds) {  // seconds since 1970
    const int days = static_cast<int>(seconds / 86400);
    const int rest = static_cast<int>(seconds % 86400);
    return {FromDays(days), rest / 3600, rest / 60 % 60, rest % 60};
}

FILE* Create(const std::string& name) {
    const std::string path = g_inputs + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(2);
    }
    return f;
}

// The program's own position list of n positions over some years, entries every few minutes,
// symbols and labels drawn from lists of the given sizes; with odd records now and then: volume 0,
// a result of 0, no prices, prices below 5, weekend entries, names in other cases.
std::string WriteOwnList(const char* name, int n, int symbols, int labels, int seed, int spacing) {
    KlxSeedRandom(seed);
    FILE* f = Create(name);
    std::fputs("Pos#,Equity,Symbol,EntryDate,EntryTime,ExitDate,ExitTime,Volume,EntryPrice,ExitPrice,"
               "Profit/Loss,Fee,Label\r\n",
               f);
    long long entry = 1262597400;  // 2010-01-04 09:30:00
    double equity = 5000;
    for (int i = 0; i < n; ++i) {
        entry += 30 + Rand(spacing);
        const long long exit = entry + (Rand(50) == 0 ? 0 : 60 + Rand(30000) * 8 + (Rand(40) == 0 ? Rand(3000000) : 0));
        const Moment a = At(entry), b = At(exit);
        char symbol[16], label[16];
        const int s = Rand(symbols);
        std::snprintf(symbol, sizeof symbol, s % 7 == 3 ? "sym%d" : "SYM%d", s);
        if (symbols <= 6) {
            const char* const fixed[] = {"AAPL", "MSFT", "@ES", "@NQ", "IBM", "EURUSD"};
            std::snprintf(symbol, sizeof symbol, "%s", fixed[s]);
        }
        std::snprintf(label, sizeof label, "L%d", Rand(labels));
        int volume = (1 + Rand(500)) * (Rand(2) ? 1 : -1);
        if (Rand(200) == 0) volume = 0;
        float entryPrice = 10 + static_cast<float>(Rand(19000)) / 100;
        if (Rand(100) == 0) entryPrice = static_cast<float>(Rand(500)) / 100;
        float profit = static_cast<float>(Rand(20001) - 9500) / 10;
        if (Rand(30) == 0) profit = 0;
        const float exitPrice = entryPrice + profit / static_cast<float>(volume == 0 ? 1 : volume);
        const float fee = static_cast<float>(Rand(500)) / 100;
        equity += profit;
        char prices[64];
        if (Rand(150) == 0)
            std::snprintf(prices, sizeof prices, ",");
        else
            std::snprintf(prices, sizeof prices, "%.4f,%.4f", entryPrice, exitPrice);
        std::fprintf(f, "%d,%.2f,%s,%02d/%02d/%04d,%02d:%02d:%02d,%02d/%02d/%04d,%02d:%02d:%02d,%d,%s,%.2f,%.2f,%s\r\n",
                     i + 1, equity, symbol, a.date.m, a.date.d, a.date.y, a.h, a.mi, a.s, b.date.m, b.date.d,
                     b.date.y, b.h, b.mi, b.s, volume, prices, profit, fee, label);
    }
    std::fclose(f);
    return g_inputs + "/" + name;
}

// A list without header in many spellings: dates as YYYYMMDD, M/D/YYYY or YYYY-MM-DD, times as
// HHMMSS, HH:MM:SS or h:mm AM/PM, money with dollar signs, parentheses and apostrophes, fees with
// and without labels, blanks around fields, long symbols, and lines that are no position.
std::string WritePlainList(const char* name, int n, int seed) {
    KlxSeedRandom(seed);
    FILE* f = Create(name);
    long long entry = 946805400;  // 2000-01-02 09:30:00
    const char* const odd[] = {"1e2", "+5", " 7", "0x10", "12abc", "-0", ".5", "5.", "1,5", "", "  ", "inf", "nan"};
    for (int i = 0; i < n; ++i) {
        entry += 600 + Rand(200000);
        const long long exit = entry + Rand(400000);
        const Moment a = At(entry), b = At(exit);
        char date[2][32], time[2][32];
        const Moment* m[2] = {&a, &b};
        for (int k = 0; k < 2; ++k) {
            const Moment& t = *m[k];
            switch (Rand(4)) {
                case 0: std::snprintf(date[k], 32, "%04d%02d%02d", t.date.y, t.date.m, t.date.d); break;
                case 1: std::snprintf(date[k], 32, "%d/%d/%04d", t.date.m, t.date.d, t.date.y); break;
                case 2: std::snprintf(date[k], 32, "%04d-%02d-%02d", t.date.y, t.date.m, t.date.d); break;
                default: std::snprintf(date[k], 32, "%02d/%02d/%02d", t.date.m, t.date.d, t.date.y % 100); break;
            }
            switch (Rand(4)) {
                case 0: std::snprintf(time[k], 32, "%02d%02d%02d", t.h, t.mi, t.s); break;
                case 1: std::snprintf(time[k], 32, "%02d:%02d:%02d", t.h, t.mi, t.s); break;
                case 2: std::snprintf(time[k], 32, "%d:%02d %s", t.h % 12 == 0 ? 12 : t.h % 12, t.mi, t.h < 12 ? "AM" : "PM"); break;
                default: std::snprintf(time[k], 32, "%d:%02d", t.h, t.mi); break;
            }
        }
        if (Rand(60) == 0) std::snprintf(date[Rand(2)], 32, "%s", Rand(2) ? "13/40/2011" : "someday");
        char symbol[32];
        std::snprintf(symbol, sizeof symbol, Rand(20) == 0 ? " ABCDEFGHIJKL%d " : "S%dZ19", Rand(40));
        const int volume = Rand(10) - 3;
        const float price = static_cast<float>(Rand(100000)) / 100;
        char entryPrice[32], exitPrice[32], profit[32], fee[32];
        std::snprintf(entryPrice, 32, Rand(10) == 0 ? "$%.2f" : "%.2f", price);
        std::snprintf(exitPrice, 32, Rand(10) == 0 ? "1'%.1f" : "%.3f", price + 1);
        const float pl = static_cast<float>(Rand(100000) - 50000) / 100;
        if (pl < 0 && Rand(2))
            std::snprintf(profit, 32, "($%.2f)", -pl);
        else
            std::snprintf(profit, 32, Rand(3) == 0 ? "$%.2f" : "%.2f", pl);
        if (Rand(5) == 0) std::snprintf(profit, 32, "%s", odd[Rand(11)]);
        std::snprintf(fee, 32, Rand(3) == 0 ? "" : (Rand(2) ? " $%.2f " : "%.2f"), static_cast<float>(Rand(900)) / 100);
        std::fprintf(f, "%s,%s,%s,%s,%s,%d,%s,%s,%s,%s,Label%d%s\r\n", symbol, date[0], time[0], date[1], time[1],
                     volume, entryPrice, exitPrice, profit, fee, Rand(13), Rand(9) == 0 ? ",extra" : "");
        if (Rand(97) == 0) std::fputs("not,a,position\r\n", f);
        if (Rand(211) == 0) std::fputs("\r\n", f);
    }
    std::fputs("X,20100104,093000,20100104,100000,1,10,11,nan,1,Odd\r\n", f);
    std::fputs("X,20100105,093000,20100105,100000,1,10,11,inf,1,Odd\r\n", f);
    std::fclose(f);
    return g_inputs + "/" + name;
}

// The platform trade list: market position Long or Short in any case, times with AM/PM.
std::string WritePlatformList(const char* name, int n, int seed) {
    KlxSeedRandom(seed);
    FILE* f = Create(name);
    std::fputs("Trade number,Instrument,Account,Strategy,Market pos.,Qty,Entry price,Exit price,Entry time,"
               "Exit time,Entry name,Exit name,Profit,Cum. profit,Commission,MAE,MFE,ETD,Bars,\r\n",
               f);
    long long entry = 1388997000;  // 2014-01-06 09:30:00
    for (int i = 0; i < n; ++i) {
        entry += 300 + Rand(20000);
        const long long exit = entry + 60 + Rand(90000);
        const Moment a = At(entry), b = At(exit);
        const float pl = static_cast<float>(Rand(200000) - 100000) / 100;
        char profit[32];
        if (pl < 0)
            std::snprintf(profit, 32, "($%.2f)", -pl);
        else
            std::snprintf(profit, 32, "$%.2f", pl);
        const char* const sides[] = {"Long", "Short", "short", "LONG"};
        std::fprintf(f, "%d,%s,Sim101,Strat,%s,%d,%.2f,%.2f,%d/%d/%04d %d:%02d:%02d %s,%d/%d/%04d %d:%02d:%02d %s,"
                        "Buy%d,Sell,%s,$0.00,$%.2f,$1.00,$2.00,$3.00,4,\r\n",
                     i + 1 + Rand(3) * 70000, Rand(4) ? "ES 03-14" : "NQ 06-14", sides[Rand(4)], 1 + Rand(5),
                     1800 + static_cast<float>(Rand(10000)) / 100, 1800 + static_cast<float>(Rand(10000)) / 100,
                     a.date.m, a.date.d, a.date.y, a.h % 12 == 0 ? 12 : a.h % 12, a.mi, a.s, a.h < 12 ? "AM" : "PM",
                     b.date.m, b.date.d, b.date.y, b.h % 12 == 0 ? 12 : b.h % 12, b.mi, b.s, b.h < 12 ? "AM" : "PM",
                     Rand(5), profit, static_cast<float>(Rand(1000)) / 100);
    }
    std::fclose(f);
    return g_inputs + "/" + name;
}

using Settings = std::vector<std::pair<const char*, std::string>>;  // "Section/Key", value

struct Scenario {
    std::string name;
    std::string file;
    Settings settings;
};

void WriteSettings(const Settings& settings) {
    for (const auto& [where, value] : settings) {
        const std::string w = where;
        const size_t slash = w.find('/');
        IniWriteString(w.substr(0, slash).c_str(), w.substr(slash + 1).c_str(), value.c_str());
    }
}

uint64_t RunScenario(const Scenario& sc, const fs::path& out) {
    const fs::path home = fs::temp_directory_path() / "klx-pos-identity" / "home" / sc.name;
    std::error_code ec;
    fs::remove_all(home, ec);
    fs::create_directories(home);
    const std::string folder = home.generic_string();
    KlxSetProgramPath((folder + "/Quonel.exe").c_str());
    IniStoreForget(KlxIniFileName().c_str());
    TirvaloUpdate(nullptr, -200, 2);
    WriteSettings(sc.settings);

    // The list is opened from a copy in the scenario's folder, so that every text naming it agrees.
    const std::string name = fs::path(sc.file).filename().generic_string();
    const std::string source = folder + "/" + name;
    fs::copy_file(sc.file, source, fs::copy_options::overwrite_existing);
    const fs::path settingsFile = fs::path(sc.file).parent_path() / "Settings.csv";
    if (name == "Trades.csv" && fs::exists(settingsFile)) fs::copy_file(settingsFile, home / "Settings.csv");

    FILE* f = std::fopen((out / (sc.name + ".txt")).generic_string().c_str(), "wb");
    PosDumpSink sink(f);
    {
        CPosSet set;
        CTxt error;
        const int result = set.Open(source.c_str(), error, 0);
        sink.Printf("open %d [%s]\n", result, static_cast<const char*>(error));
        DumpPosSet(sink, set, folder);

        CTxt message((folder + "/Saved.qonl").c_str());
        set.filePath.Empty();
        const int saved = set.SaveZVM(message, 1, 0);
        sink.Printf("save %d\n", saved);
        DumpFileBytes(sink, folder + "/Saved.qonl", 112, 412);
        CTxt csvError;
        sink.Printf("list %d\n", set.SavePosCSV((folder + "/Saved.csv").c_str(), csvError));
        DumpFileBytes(sink, folder + "/Saved.csv");
    }
    {
        CPosSet back;
        CTxt error;
        const int loaded = back.LoadZVM((folder + "/Saved.qonl").c_str(), error, 1, 0);
        sink.Printf("load %d [%s]\n", loaded, static_cast<const char*>(error));
        DumpPosSet(sink, back, folder);
    }
    if (f) std::fclose(f);
    IniStoreForget(KlxIniFileName().c_str());
    fs::remove_all(home, ec);
    return sink.Digest();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder> [scenario name part]\n", argv[0]);
        return 2;
    }
    const fs::path out = fs::absolute(argv[1]);
    const std::string only = argc > 2 ? argv[2] : "";
    fs::create_directories(out);
    const fs::path inputs = fs::temp_directory_path() / "klx-pos-identity" / "inputs";
    fs::create_directories(inputs);
    g_inputs = inputs.generic_string();
    // The broker converter leaves its work files in the current folder: they go with the inputs.
    const fs::path startFolder = fs::current_path();
    fs::current_path(inputs);

    const std::string fixtures = std::string(KLX_SOURCE_DIR) + "/tests/data/positions/";
    std::vector<Scenario> scenarios;
    for (const char* fixture : {"OwnListWithHeader.csv", "PlainList.txt", "PlatformTrades.csv", "PositionList.csv",
                                "StrategyExport/Trades.csv", "BrokerStatement.csv"})
        scenarios.push_back({std::string("fixture-") + fs::path(fixture).stem().generic_string(), fixtures + fixture, {}});

    const Settings variants[] = {
        {},
        {{"Vostrel/TOD_LS", "3"}, {"Vostrel/TOD_Incr", "30"}},
        {{"Vostrel/TOD_LS", "2"}, {"Vostrel/TOD_Incr", "7"}, {"Vostrel/JoinRoot", "YES"}},
        {{"Vostrel/AutoFillDateGaps", "YES"}, {"Vostrel/EquSortEndDate", "YES"}},
        {{"SYS/Peak", std::to_string(SYSTEM_MARKER + 3)}, {"Vostrel/EquStartAtZero", "NO"}},
        {{"Vostrel/ConsolidatePositions", "NO"}, {"Vostrel/SizeFactor", "2"}, {"Vostrel/ShiftPosTime", "3600"}},
        {{"Vostrel/StartingCapital", "100000"}, {"Vostrel/BaseRate", "2.5"}, {"Vostrel/TOD_LS", "0"}},
    };
    {
        const std::string daySeq = WriteOwnList("DaySeq.csv", 3000, 5, 7, 7, 40);
        const std::string varied = WriteOwnList("Varied.csv", 200000, 2000, 30000, 11, 300);
        const std::string plain = WritePlainList("Plain.txt", 20000, 13);
        const std::string platform = WritePlatformList("Platform.csv", 20000, 17);
        int k = 0;
        for (const Settings& s : variants) {
            const std::string tag = std::to_string(k++);
            scenarios.push_back({"dayseq-" + tag, daySeq, s});
            scenarios.push_back({"varied-" + tag, varied, s});
            scenarios.push_back({"plain-" + tag, plain, s});
            scenarios.push_back({"platform-" + tag, platform, s});
        }
        scenarios.push_back({"million", WriteOwnList("Million.csv", 1000000, 6, 4, 2024, 300), {}});
    }

    for (const Scenario& sc : scenarios) {
        if (!only.empty() && sc.name.find(only) == std::string::npos) continue;
        const uint64_t digest = RunScenario(sc, out);
        std::printf("%-24s %016" PRIx64 "\n", sc.name.c_str(), digest);
        std::fflush(stdout);
    }
    std::error_code ec;
    fs::current_path(startFolder, ec);
    fs::remove_all(fs::temp_directory_path() / "klx-pos-identity", ec);
    KlxSetProgramPath(nullptr);
    return 0;
}
