#pragma once
// Helpers of the bar tests: date-times, whole files as bytes, managers on a temporary data folder,
// and the recorder of log lines (Core/LogRecorder.h).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Core/KLXDateTime.h"
#include "Core/LogRecorder.h"
#include "Core/Log.h"
#include "Core/TempFolder.h"
#include "bars/BarMgr.h"

inline CKLXDateTime DT(uint32_t ymd, uint32_t hms = 0) {
    CKLXDateTime dt;
    dt.SetDT(ymd, hms);
    return dt;
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string Fixture(const char* name) { return std::string(KLX_TEST_DATA) + "/bars/" + name; }

// The files of a folder tree, as paths relative to it with '/' separators.
inline std::vector<std::string> FilesUnder(const std::filesystem::path& root) {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        if (e.is_regular_file()) files.push_back(std::filesystem::relative(e.path(), root).generic_string());
    return files;
}

// A manager without progress output whose data folder is a fresh temporary folder.
class BarMgrInTempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        mgr.SetFlag(CBarMgr::kFlagNoProgress, 1);
        mgr.SetDataFolderPath(data.c_str());
    }
    // Adds daily bars at 16:00 with the given closes, numbered 1, 2, ...
    void AddDailyBars(const std::vector<float>& closes, uint32_t firstYmd = 20190102) {
        CKLXDateTime dt = DT(firstYmd, 160000);
        for (float c : closes) {
            mgr.AddBar(&dt, c, c + 1, c - 1, c, 1000, mgr.GetSize() + 1, 0, 0);
            dt.ShiftDate(1, 0);
        }
    }

    TempFolder folder;
    std::string data = folder.File("data");
    CBarMgr mgr;
};
