// KLX_VolDayFac through KLX_BT.dll loaded by name: the daily-volume average comes out as the
// library's own calculation stacks form it (selected when the DLL loads), not as the desktop
// program's.
#include <gtest/gtest.h>

#include "Core/WinPrelude.h"

#include <cstdint>
#include <filesystem>
#include <string>

#include "Core/KLXDateTime.h"
#include "Core/Txt.h"
#include "bars/BarMgr.h"

namespace {

using VolDayFac_Fn = float (*)(int, const char*, int, int, int, int, int, int*, int*, int*, int*, float);

TEST(HostVolDayFac, TheDailyAverageIsTheLibrarys) {
    // 60 days of volumes near two million with fractions, where single and double sums differ.
    const std::string folder = "C:/Database/Thornel/Data";
    std::filesystem::create_directories(folder);
    CBarMgr daily;
    daily.SetSymbol("HOSTVDF");
    daily.SetBarTypeValue(2);
    daily.SetInterval(1);
    daily.SetDataFolderPath(folder.c_str());
    for (int d = 0; d < 60; ++d) {
        const uint32_t date = d < 31 ? 20240101 + d : 20240201 + (d - 31);
        CKLXDateTime dt;
        dt.SetDT(date, 160000);
        const float volume = 2025000.0f + 17.375f * static_cast<float>(d) + 0.625f * static_cast<float>(d % 7);
        daily.AddBar(&dt, 1, 1, 1, 1, volume, d + 1, 0, 0);
    }
    CTxt msg;
    ASSERT_EQ(daily.SaveBars(msg, 0), 60) << static_cast<const char*>(msg);

    HMODULE dll = LoadLibraryA("KLX_BT.dll");
    ASSERT_NE(dll, nullptr) << GetLastError();
    const auto volDayFac = reinterpret_cast<VolDayFac_Fn>(reinterpret_cast<void*>(GetProcAddress(dll, "KLX_VolDayFac")));
    ASSERT_NE(volDayFac, nullptr);
    int p = 100;
    volDayFac(2, "HOSTVDF", 1240228, 1500, 0, 5, 1, &p, &p, &p, &p, 10);
    EXPECT_EQ(volDayFac(2, "HOSTVDF", 1240229, 930, 0, 5, 1, &p, &p, &p, &p, 10), 2025601.5f)
        << "the 64-bit library sums in single precision (the program's double sum gives 2025601.25)";
    FreeLibrary(dll);
    std::error_code ignored;
    for (const auto& e : std::filesystem::directory_iterator(folder, ignored))
        if (e.path().filename().string().rfind("HOSTVDF", 0) == 0) std::filesystem::remove(e.path(), ignored);
}

}  // namespace
