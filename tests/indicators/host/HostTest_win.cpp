// A trading platform of our own: loads KLX_FUNC1.dll by name, resolves every export by name, drives
// the indicators with fake platform objects, reads back the files the library writes, and hands it
// a table of bad arguments that it must survive.
#include <gtest/gtest.h>

#include "Core/WinPrelude.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "support/FakeStudy.h"
#include "Core/FileBytes.h"
#include "support/ExportsList.h"

namespace fs = std::filesystem;

namespace {

using OnCreate_Fn = int (*)(intptr_t);
using BSP_Fn = int (*)(const char*, int, int, char*, ELObject*, int);
using BSPCalc_Fn = int (*)(intptr_t, float, float, int, float*);
using RareAvg_Fn = float (*)(const char*, int, int, float, int, int, int, int, int, int, int);
using TrendRev_Fn = int (*)(int, const char*, int, int, int, int, float, float, int, int, float*, float*);
using FindGemAdd_Fn = int (*)(int, const char*, int, int, int, int*, int*, int*, int*, int*, int);
using FindGemCalc_Fn = int (*)(int, const char*, int, int, int, float*, float*, float*, float*);
using SaveBars_Fn = int (*)(int, const char*, int, int, int, int*, int*, int*, int*, int*, int);
using SaveSlots_Fn = int (*)(const char*, const void*, char*);
using IfRealtime_Fn = int (*)(int, int);
using PrcNorm_Fn = int (*)(float, int*, int*, int*, int*, int*);
using LoadCol_Fn = int (*)(const char*, void*, char*);
using ReadInt_Fn = int (*)(const char*);
using TOLV_Fn = int (*)(const char*, float);
using CTA_Fn = int (*)(const char*, int, int, float, float);
using DRLB_Fn = int (*)(const char*, int, int, int, float, float);
using TickSound_Fn = int (*)(int, int, int, int);
using Speak_Fn = int (*)(const char*, const char*, int);

const std::string kDatabase = "C:/Database";
constexpr int kDate = 1240102;  // 2 January 2024 as the platform passes it

// A page the process may not touch: pointers into it fault.
struct NoAccessPage {
    NoAccessPage() { page = VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_NOACCESS); }
    ~NoAccessPage() { VirtualFree(page, 0, MEM_RELEASE); }
    template <class T>
    T* As() const {
        return static_cast<T*>(page);
    }
    void* page = nullptr;
};

// Closes every message box of the given title that appears while it lives, and counts them.
class BoxCloser {
public:
    explicit BoxCloser(const char* title) : m_title(title), m_worker([this] { Run(); }) {}
    ~BoxCloser() {
        m_stop = true;
        m_worker.join();
    }
    int Closed() const { return m_closed; }

private:
    void Run() {
        while (!m_stop) {
            if (HWND box = FindWindowA(nullptr, m_title)) {
                PostMessageA(box, WM_COMMAND, IDOK, 0);
                ++m_closed;
                while (!m_stop && IsWindow(box)) Sleep(10);
            }
            Sleep(10);
        }
    }
    const char* m_title;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_closed{0};
    std::thread m_worker;
};

class Host : public ::testing::Test {
protected:
    void SetUp() override {
        std::error_code ec;
        fs::remove_all(kDatabase, ec);
        fs::remove_all(CsvFolder(), ec);
        dll = LoadLibraryA("KLX_FUNC1.dll");
        ASSERT_NE(dll, nullptr) << GetLastError();
    }
    void TearDown() override {
        if (dll) FreeLibrary(dll);
    }
    template <class F>
    F Fn(const char* name) {
        FARPROC p = GetProcAddress(dll, name);
        EXPECT_NE(p, nullptr) << name;
        return reinterpret_cast<F>(reinterpret_cast<void*>(p));
    }
    // The savers write beside the platform: "<host folder>/../CSV", the host's folder lower-cased.
    static std::string CsvFolder() { return HostFolder() + "/../CSV"; }
    std::string TodayLog() const {
        SYSTEMTIME now;
        GetLocalTime(&now);
        char day[16];
        snprintf(day, sizeof day, "%04d%02d%02d", now.wYear, now.wMonth, now.wDay);
        return ReadFileBytes(kDatabase + "/ZUNDA/logs/" + day + "/KLX_F1.log");
    }

    HMODULE dll = nullptr;
};

TEST_F(Host, EveryExportResolvesByNameAtItsOrdinal) {
    const auto expected = ExpectedExports(KLX_FUNC1_EXPORTS_LIST, "win64");
    ASSERT_EQ(expected.size(), 20u);
    for (const auto& [name, ordinal] : expected) {
        FARPROC byName = GetProcAddress(dll, name.c_str());
        FARPROC byOrdinal = GetProcAddress(dll, MAKEINTRESOURCEA(ordinal));
        EXPECT_NE(byName, nullptr) << name;
        EXPECT_EQ(byName, byOrdinal) << name;
    }
    EXPECT_EQ(GetProcAddress(dll, "KLX_OnCreate"), GetProcAddress(dll, "KLX_OnDestroy")) << "one function";
    EXPECT_EQ(Fn<OnCreate_Fn>("KLX_OnDestroy")(0), 0);
    EXPECT_EQ(Fn<OnCreate_Fn>("KLX_OnCreate")(12345), 0);
}

TEST_F(Host, IndicatorsOfAStrategy) {
    // Buying and selling pressure on a study of the platform: the handle comes back in "arrBSP".
    fntest::Study study;
    study.SetParameters(14, 20, 2);
    char prefix[256] = "Chart1";
    ASSERT_EQ(Fn<BSP_Fn>("KLX_BSP")("Pressure", 1, 2, prefix, &study, 0), 0);
    ASSERT_EQ(study.Handle(), 1.0f);
    float pressure = 0;
    EXPECT_EQ(Fn<BSPCalc_Fn>("KLX_BSPCalc")(1, 10, 5, 2, &pressure), 0);
    EXPECT_FLOAT_EQ(pressure, 0.5f);

    // The adaptive average of a steady rise answers from the third bar on and follows the rise.
    auto rareAvg = Fn<RareAvg_Fn>("KLX_RareAvg");
    float last = 0;
    for (int bar = 1; bar <= 30; ++bar) last = rareAvg("ES", 10, 0, 100.0f + bar, kDate, 900 + bar, 0, 0, 2, 5, bar);
    EXPECT_NE(last, 1e9f);
    EXPECT_GT(last, 115.0f);
    EXPECT_LT(last, 131.0f);

    // Trend reversal: a price far above a rising ladder lies above every average.
    auto trend = Fn<TrendRev_Fn>("KLX_TrendReversal");
    float score = 0, spread = 0;
    int rc = 0;
    for (int bar = 1; bar <= 40; ++bar)
        rc = trend(0, "ES", kDate, 900 + bar, 2, 5, 100.0f + bar, 1.0f, 3, 9, &score, &spread);
    EXPECT_EQ(rc, 2);
    EXPECT_FLOAT_EQ(score, 100.0f);

    // The excursion store: 25 points of one day, the moves after the point 20 bars back.
    auto add = Fn<FindGemAdd_Fn>("KLX_FindGemAdd");
    for (int i = 0; i <= 24; ++i) {
        int open = 0, high = 100 + i, low = 90 + i, close = 0, volume = 10;
        ASSERT_EQ(add(0, "ES", kDate, 900 + i, 1, &open, &high, &low, &close, &volume, 20), i + 1);
    }
    float r[4] = {};
    EXPECT_EQ(Fn<FindGemCalc_Fn>("KLX_FindGemCalc")(0, "es", kDate, 924, 0, &r[0], &r[1], &r[2], &r[3]), 20);
    EXPECT_FLOAT_EQ(r[1], 30);  // high 124 above the reference low 94
    EXPECT_FLOAT_EQ(r[2], 20);  // high 124 above the reference high 104
}

TEST_F(Host, FilesTheLibraryWritesAndReads) {
    auto csv = Fn<SaveBars_Fn>("KLX_SaveDataToCsv");
    int open = 100, high = 102, low = 98, close = 101, volume = 1500;
    EXPECT_EQ(csv(0, "ES", kDate, 930, 1, &open, &high, &low, &close, &volume, 0), 1);
    EXPECT_EQ(csv(0, "ES", kDate, 931, 1, &open, &high, &low, &close, &volume, 0), 2);
    EXPECT_EQ(ReadFileBytes(CsvFolder() + "/ES.csv"),
              "\"Symbol\",Date,Time,Open,High,Low,Close,Volume\r\n"
              "\"ES\",20240102,093000,100.0000,102.0000,98.0000,101.0000,1500\r\n"
              "\"ES\",20240102,093100,100.0000,102.0000,98.0000,101.0000,1500\r\n");

    // A symbol cannot lead the file out of its folder.
    EXPECT_EQ(csv(0, "..\\..\\evil", kDate, 930, 1, &open, &high, &low, &close, &volume, 0), 1);
    EXPECT_TRUE(fs::exists(CsvFolder() + "/..~5C..~5Cevil.csv"));

    // KLX_LoadCol reads a prepared file of C:/Database/LoadCol; the value comes back in slot 12.
    WriteFileBytes(kDatabase + "/LoadCol/data.csv", "20240102,0930,1.5\r\n20240102,0931,2.5\r\n");
    unsigned char slots[8 * 16] = {};
    auto set = [&](int slot, float v) { memcpy(slots + 8 * slot, &v, sizeof v); };
    set(0, kDate);
    set(1, 930);
    set(7, 1);
    set(11, 3);
    char error[256] = "";
    EXPECT_EQ(Fn<LoadCol_Fn>("KLX_LoadCol")("data.csv", slots, error), 2);
    float value = 0;
    memcpy(&value, slots + 8 * 12, sizeof value);
    EXPECT_FLOAT_EQ(value, 2.5f);

    WriteFileBytes(kDatabase + "/number.txt", "42\r\n");
    EXPECT_EQ(Fn<ReadInt_Fn>("KLX_ReadInt")((kDatabase + "/number.txt").c_str()), 42);
    EXPECT_EQ(Fn<CTA_Fn>("KLX_CTA")("ES", 1, kDate, 1.5f, 2.5f), 1);
    EXPECT_EQ(ReadFileBytes(kDatabase + "/CTA/Data/ES.txt"), "20240102,   1.50000,   1.50000,   2.50000,   2.50000,\r\n");

    // The library's daily log (on by default) under C:/Database/ZUNDA: its lines wait in the
    // writer's buffer until a flush, at the latest when the library unloads.
    FreeLibrary(dll);
    dll = nullptr;
    EXPECT_NE(TodayLog().find("|Found Date=2024-01-02 09:30:00 - Bar#1\r\n"), std::string::npos) << TodayLog();
}

TEST_F(Host, NoMidiDeviceAndNoSpeechEngine) {
    // Wine has neither: each call tries again, returns promptly and does not hang the platform.
    auto tick = Fn<TickSound_Fn>("KLX_TickSound");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tick(0, 45, 100, 12), 0);

    auto speak = Fn<Speak_Fn>("KLX_Speak");
    EXPECT_EQ(speak(nullptr, "hello", 0), -2) << "no command, before any engine";
    EXPECT_EQ(speak("Speak", nullptr, 0), -3) << "no text, before any engine";
    const bool display = getenv("DISPLAY") && *getenv("DISPLAY");
    BoxCloser closer("Voice Initializeion Failure");
    for (int i = 0; i < 2; ++i) EXPECT_EQ(speak("Speak", "hello", 0), -2) << "engine class not registered";
    if (display) {
        EXPECT_EQ(closer.Closed(), 2) << "each failed start shows its box";
    }
}

// Bad pointers from the caller: each export returns its error result, and the library goes on.
TEST_F(Host, SurvivesBadArguments) {
    const NoAccessPage bad;
    char* badText = bad.As<char>();
    int* badInt = bad.As<int>();
    float* badFloat = bad.As<float>();
    int v = 1;
    float f = 0;
    char error[256] = "";
    fntest::Study study;
    study.SetParameters(14, 20, 2);

    struct BadCall {
        const char* what;
        std::function<float()> call;
        float expected;
    };
    auto bsp = Fn<BSP_Fn>("KLX_BSP");
    auto calc = Fn<BSPCalc_Fn>("KLX_BSPCalc");
    auto rareAvg = Fn<RareAvg_Fn>("KLX_RareAvg");
    auto trend = Fn<TrendRev_Fn>("KLX_TrendReversal");
    auto add = Fn<FindGemAdd_Fn>("KLX_FindGemAdd");
    auto gem = Fn<FindGemCalc_Fn>("KLX_FindGemCalc");
    auto csv = Fn<SaveBars_Fn>("KLX_SaveDataToCsv");
    auto csv2 = Fn<SaveSlots_Fn>("KLX_SaveDataToCsv2");
    auto txt = Fn<SaveBars_Fn>("KLX_SaveDataToTxt");
    auto norm = Fn<PrcNorm_Fn>("KLX_F_PrcNorm");
    auto loadCol = Fn<LoadCol_Fn>("KLX_LoadCol");
    auto readInt = Fn<ReadInt_Fn>("KLX_ReadInt");
    auto tolv = Fn<TOLV_Fn>("KLX_TOLV");
    auto cta = Fn<CTA_Fn>("KLX_CTA");
    auto drlb = Fn<DRLB_Fn>("KLX_DRLB");
    auto speak = Fn<Speak_Fn>("KLX_Speak");
    const BadCall calls[] = {
        {"BSP null name", [&] { return float(bsp(nullptr, 1, 2, error, &study, 0)); }, -2},
        {"BSP unreadable name", [&] { return float(bsp(badText, 1, 2, error, &study, 0)); }, -2},
        {"BSP null object", [&] { return float(bsp("N", 1, 2, error, nullptr, 0)); }, -9},
        {"BSP object pointing nowhere",
         [&] { return float(bsp("N2", 1, 2, error, reinterpret_cast<ELObject*>(bad.page), 0)); }, -9},
        {"BSPCalc unknown handle", [&] { return float(calc(77, 1, 1, 1, &f)); }, -1},
        {"BSPCalc handle as a pointer",
         [&] { return float(calc(reinterpret_cast<intptr_t>(&study), 1, 1, 1, &f)); }, -1},
        {"RareAvg unreadable symbol", [&] { return rareAvg(badText, 10, 0, 5.0f, kDate, 930, 0, 0, 2, 5, 1); }, 5},
        {"TrendReversal unreadable symbol",
         [&] { return float(trend(0, badText, kDate, 930, 2, 5, 1, 1, 3, 9, &f, &f)); }, -2},
        {"TrendReversal unwritable score",
         [&] { return float(trend(0, "ES", kDate, 930, 2, 5, 1, 1, 3, 9, badFloat, &f)); }, -3},
        {"FindGemAdd unreadable value",
         [&] { return float(add(0, "ES", kDate, 930, 1, &v, badInt, &v, &v, &v, 20)); }, -4},
        {"FindGemCalc unwritable result",
         [&] { return float(gem(0, "ES", kDate, 930, 0, &f, &f, badFloat, &f)); }, -3},
        {"SaveDataToCsv unreadable symbol",
         [&] { return float(csv(0, badText, kDate, 930, 1, &v, &v, &v, &v, &v, 0)); }, -9},
        {"SaveDataToCsv unreadable close",
         [&] { return float(csv(0, "ES", kDate, 930, 1, &v, &v, &v, badInt, &v, 0)); }, -11},
        {"SaveDataToCsv2 unreadable slots", [&] { return float(csv2("ES", bad.page, error)); }, 0},
        {"SaveDataToTxt null volume",
         [&] { return float(txt(0, "ES", kDate, 930, 1, &v, &v, &v, &v, nullptr, 0)); }, -11},
        {"F_PrcNorm unwritable value", [&] { return float(norm(2.0f, &v, &v, badInt, &v, &v)); }, -1},
        {"LoadCol unreadable slots", [&] { return float(loadCol("data.csv", bad.page, error)); }, -9},
        {"LoadCol null name", [&] { return float(loadCol(nullptr, bad.page, error)); }, -9},
        {"ReadInt unreadable path", [&] { return float(readInt(badText)); }, -1},
        {"ReadInt a folder", [&] { return float(readInt("C:/windows")); }, -1},
        {"TOLV unreadable symbol", [&] { return float(tolv(badText, 1.5f)); }, -1},
        {"CTA null symbol", [&] { return float(cta(nullptr, 1, kDate, 1, 2)); }, -9},
        {"DRLB unreadable symbol", [&] { return float(drlb(badText, 1, kDate, 930, 1, 2)); }, -9},
        {"Speak unreadable command", [&] { return float(speak(badText, "x", 0)); }, -2},
        {"Speak unreadable text", [&] { return float(speak("Speak", badText, 0)); }, -3},
    };
    for (const auto& c : calls) EXPECT_EQ(c.call(), c.expected) << c.what;

    // A bad error buffer loses the text, not the platform.
    char prefix[256] = "P";
    EXPECT_EQ(bsp("N3", 1, 2, prefix, &study, 0), 0);
    fntest::Study noArray;
    EXPECT_EQ(bsp("N4", 1, 2, badText, &noArray, 0), -6);

    // The library still works after all of them.
    EXPECT_EQ(calc(static_cast<intptr_t>(study.Handle()), 10, 5, 2, &f), 0);
    EXPECT_FLOAT_EQ(f, 0.5f);
    EXPECT_EQ(v, 1) << "nothing was scaled";
}

}  // namespace
