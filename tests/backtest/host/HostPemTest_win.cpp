// The exit manager, the bar exports and the list-view synchronisation driven through KLX_BT.dll as
// a platform drives them: per bar, with fake platform objects, reading back what the library wrote.
#include <gtest/gtest.h>

#include "Core/WinPrelude.h"

#include <commctrl.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Core/FileBytes.h"
#include "Core/Ini.h"
#include "bars/BarMgr.h"
#include "support/ListViewText_win.h"
#include "support/FakePlatform.h"
#include "support/SavedBars.h"

namespace fs = std::filesystem;

namespace {

using ProcBar_Fn = int (*)(const char*, const char*, ELObject*);
using GetFrame_Fn = int (*)(void*, const char*, ELObject*);
using Destroy_Fn = int (*)(void*);
using ExportBM_Fn = int (*)(void*, const char*, int, int, int, int, int, int*, int*, int*, int*, int*, int);
using BTSync_Fn = int (*)(int);

// SetUp deletes this whole tree, so keep nothing else in it and do not run these tests side by
// side on one machine.
const std::string kRoot = "C:/VNTRMgr";

// Loads the DLL for each test and looks up its exports by name. The function pointers are valid
// only until TearDown frees the library.
class HostPem : public ::testing::Test {
protected:
    void SetUp() override {
        std::error_code ec;
        // The error code keeps a failed delete from throwing. Clearing comes before the load, so
        // the library does not find files of an earlier test.
        fs::remove_all(kRoot, ec);
        fs::create_directories(kRoot);
        dll = LoadLibraryA("KLX_BT.dll");
        ASSERT_NE(dll, nullptr) << GetLastError();
        procBar = Resolve<ProcBar_Fn>("KLX_PEM_ProcBar");
        getFrame = Resolve<GetFrame_Fn>("KLX_PEM_GetFrame");
        destroy = Resolve<Destroy_Fn>("KLX_OnDestroy");
        exportBM = Resolve<ExportBM_Fn>("KLX_ExportBM");
        btSync = Resolve<BTSync_Fn>("KLX_BTSync");
        // GetProcAddress gives null for a missing export, so a renamed function stops the test
        // here and not in a call through a null pointer.
        ASSERT_TRUE(procBar && getFrame && destroy && exportBM && btSync);
    }
    void TearDown() override {
        // TearDown also runs after a failed assertion in SetUp, when there may be no library to
        // free.
        if (dll) FreeLibrary(dll);
    }
    template <class F>
    F Resolve(const char* name) {
        // The step through void* avoids compiler warnings about casting between unrelated function
        // types.
        return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
    }

    HMODULE dll = nullptr;
    ProcBar_Fn procBar = nullptr;
    GetFrame_Fn getFrame = nullptr;
    Destroy_Fn destroy = nullptr;
    ExportBM_Fn exportBM = nullptr;
    BTSync_Fn btSync = nullptr;
};

// There is no open price: RunStrategy uses the close for both.
struct ChartBar {
    double low, high, close;
};

// One strategy pass over the bars: a long position entered at the first bar's close; the stops
// and targets the library wrote per bar.
std::vector<std::pair<float, float>> RunStrategy(ProcBar_Fn procBar, const std::vector<ChartBar>& bars) {
    // Each call is a new strategy object that starts again at bar 1, which is how a recalculation
    // is played.
    fake::Strategy strat;
    strat.maxBarsBack = 1;
    strat.AddArray("arrProcBar", std::vector<float>(50, 0.0f));
    std::vector<std::pair<float, float>> levels;
    for (size_t i = 0; i < bars.size(); ++i) {
        strat.currentBar = static_cast<int32_t>(i + 1);
        // Only the minute tells the bars' times apart, so a run can have at most 30 bars before it
        // passes 59.
        strat.dates.minute = static_cast<int32_t>(30 + i);
        strat.low = bars[i].low;
        strat.high = bars[i].high;
        strat.open = strat.close = bars[i].close;
        // Rewritten for every bar. Element 6 is 0 on the first bar and 1 afterwards; element 9
        // stays at the entry price, the first bar's close.
        const float v[10] = {1, 1, 0, 0, 0, 1, i == 0 ? 0.0f : 1.0f, 0, 1, static_cast<float>(bars[0].close)};
        for (int k = 0; k < 10; ++k) strat.arrays["arrProcBar"]->values[static_cast<size_t>(k)].fltVal = v[k];
        // Elements 2 to 4 (tick, amount, commission) override the file's: tick 1.
        strat.arrays["arrProcBar"]->values[2].fltVal = 1;
        EXPECT_EQ(procBar("HostRamp", "ES", &strat), 0);
        // The library answers in the same array: the stop in element 20 and the target in element
        // 21.
        levels.emplace_back(strat.arrays["arrProcBar"]->values[20].fltVal,
                            strat.arrays["arrProcBar"]->values[21].fltVal);
    }
    EXPECT_EQ(strat.Outstanding(), 0);
    return levels;
}

// Asks for the frames bar by bar through a separate indicator object, as another study on the
// chart would. A bar without a frame is reported as -1, -1, because the array may still hold the
// values of the bar before.
std::vector<std::pair<float, float>> ReadFrames(GetFrame_Fn getFrame, int count) {
    fake::Strategy indic;
    indic.maxBarsBack = 1;
    indic.AddArray("arrPEM", std::vector<float>(10, 0.0f));
    indic.arrays["arrPEM"]->values[0].fltVal = 1;
    indic.arrays["arrPEM"]->values[1].fltVal = 1;
    std::vector<std::pair<float, float>> frames;
    for (int bar = 1; bar <= count; ++bar) {
        indic.currentBar = bar;
        const int found = getFrame(nullptr, "ES", &indic);
        frames.emplace_back(found == 1 ? indic.arrays["arrPEM"]->values[2].fltVal : -1.0f,
                            found == 1 ? indic.arrays["arrPEM"]->values[3].fltVal : -1.0f);
    }
    return frames;
}

TEST_F(HostPem, FramesPerBarAndAfterARecalculation) {
    // The temporary stream is closed at the end of this statement, so the whole file is on disk
    // before the library reads it.
    std::ofstream(kRoot + "/HostRamp.pem", std::ios::binary) << "; ramped stop and fixed target, in ticks\r\nUseTick\r\n"
                                                                "Stop: 8|1\r\nTarget: 20|0\r\n";
    const std::vector<ChartBar> bars = {{99, 101, 100}, {99, 102, 101}, {100, 103, 102}, {101, 104, 103}};
    const auto levels = RunStrategy(procBar, bars);
    // With entry at 100 and a tick of 1, the stop starts from 100 - 8 = 92 and the ramp adds one
    // tick per bar, the first included: 93, 94, 95, 96. The target stays at 100 + 20 = 120.
    const std::vector<std::pair<float, float>> expected = {{93, 120}, {94, 120}, {95, 120}, {96, 120}};
    EXPECT_EQ(levels, expected);
    // Asks for one bar more than the strategy ran, which must have no frame.
    EXPECT_EQ(ReadFrames(getFrame, 5),
              (std::vector<std::pair<float, float>>{{93, 120}, {94, 120}, {95, 120}, {96, 120}, {-1, -1}}));

    // The strategy is recalculated with other exits: the indicator sees the new run's frames only.
    std::ofstream(kRoot + "/HostRamp.pem", std::ios::binary) << "UseTick\r\nStop: 4|0\r\nTarget: 10|0\r\n";
    // Two bars instead of four, with the stop at 100 - 4 and the target at 100 + 10. Bar 3 had a
    // frame in the first run, so finding none now proves that the old frames are gone.
    const auto again = RunStrategy(procBar, {bars[0], bars[1]});
    EXPECT_EQ(again, (std::vector<std::pair<float, float>>{{96, 110}, {96, 110}}));
    EXPECT_EQ(ReadFrames(getFrame, 3), (std::vector<std::pair<float, float>>{{96, 110}, {96, 110}, {-1, -1}}));

    // Bar 1 had a frame just before this call; afterwards it must not be found.
    EXPECT_EQ(destroy(nullptr), 0);
    EXPECT_EQ(ReadFrames(getFrame, 1), (std::vector<std::pair<float, float>>{{-1, -1}}));
}

TEST_F(HostPem, ExportedBarsReadBackBitForBit) {
    const std::string base = kRoot + "/bmbase";
    fs::create_directories(base);
    // Has to be set before the first export, so that the bars land in the folder searched below.
    IniWriteString("Export", "BMBase", base.c_str());
    struct Input {
        int time;
        bttest::ExportedPrices p;
    };
    const Input in[] = {{930, {480000, 480025, 479975, 480010, 120}},
                        {935, {480010, 480075, 480000, 480050, 80}},
                        {940, {480050, 480050, 479900, 479925, 310}}};
    for (int i = 0; i < 3; ++i) {
        // The export takes pointers to modifiable values, so it gets a copy and the expected
        // prices stay untouched.
        bttest::ExportedPrices b = in[i].p;
        // The answer is the number of bars so far. The last argument is 1 for the third bar alone,
        // and the file is read only after that call.
        EXPECT_EQ(exportBM(nullptr, "ES", 1240102, in[i].time, 1, 5, 100, &b.open, &b.high, &b.low, &b.close, &b.volume,
                           i == 2 ? 1 : 0),
                  i + 1);
    }
    // The file's name is not assumed: the symbol's folder must hold exactly one file, and that one
    // is loaded.
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(base + "/ES")) files.push_back(e.path().generic_string());
    ASSERT_EQ(files.size(), 1u);
    CBarMgr reader;
    ASSERT_TRUE(bttest::LoadSavedBars(reader, files[0], 3));
    for (int i = 0; i < 3; ++i) {
        const CBarMgrData* b = reader.GetBar(i);
        bttest::ExpectSavedPrices(*b, in[i].p);
        // The time goes in as hours and minutes and comes back with seconds: 930 x 100 = 93000,
        // giving 20240102093000.
        EXPECT_EQ(b->dt.GetDT(), 20240102000000 + in[i].time * 100);
    }
}

// The walk-forward manager's text reaches column 1 of the item in its list view.
TEST_F(HostPem, SyncFileWritesIntoTheListView) {
    // Registers the list-view window class; without it the window below cannot be created.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    HWND list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_POPUP | LVS_REPORT, 0, 0, 300, 200, nullptr, nullptr,
                                nullptr, nullptr);
    if (!list) GTEST_SKIP() << "no display for a list view";
    // Column 1 must exist before text can be written into it, so two columns are added.
    for (int c = 0; c < 2; ++c) {
        LVCOLUMNA column = {};
        column.mask = LVCF_WIDTH;
        column.cx = 100;
        SendMessageA(list, LVM_INSERTCOLUMNA, c, reinterpret_cast<LPARAM>(&column));
    }
    for (int r = 0; r < 3; ++r) {
        LVITEMA item = {};
        item.mask = LVIF_TEXT;
        item.iItem = r;
        item.pszText = const_cast<char*>("row");
        SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    char handle[32];
    // The handle is written as hex digits without a prefix; widening it to 64 bits lets one format
    // serve both pointer sizes.
    snprintf(handle, sizeof handle, "%llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(list)));
    // One line each for the window handle, the item and the text. Items count from 0, so 2 is the
    // last of the three rows.
    std::ofstream(kRoot + "/BT_Sync.txt", std::ios::binary) << handle << "\r\n2\r\nPerm 7 of 12 done\r\n";
    EXPECT_EQ(btSync(1), 1);
    EXPECT_EQ(ListViewCell(list, 2, 1), "Perm 7 of 12 done");
    // The sync file is used up by the call, so the same text is not applied twice.
    EXPECT_FALSE(fs::exists(kRoot + "/BT_Sync.txt"));
    DestroyWindow(list);
}

}  // namespace
