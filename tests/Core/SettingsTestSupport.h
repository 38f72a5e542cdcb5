#pragma once
// Helpers of the settings, log and machine-value tests: whole files as bytes, and a fixture that
// makes the process act as a program in a fresh temporary folder (its INI file and logs there).
#include <gtest/gtest.h>
#include "Core/Clock.h"
#include "Core/LibraryVariant.h"
#include "Core/Log.h"
#include "Core/MsgBox.h"
#include "Core/ProgramFolder.h"
#include "Core/TempFolder.h"
#include "Core/IniStore.h"
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Points the program path and the machine-value store back into the temporary folder the whole
// test program runs in (ProgramSandbox.cpp); tests that change them call it at their end.
void UseSandbox();

inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteWholeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// Boxes shown during a test: recorded, answered with the answer set.
struct BoxRecord {
    std::string text, caption;
    unsigned style = 0;
};

inline std::vector<BoxRecord>& ShownBoxes() {
    static std::vector<BoxRecord> boxes;
    return boxes;
}

inline int& BoxAnswer() {
    static int answer = KLX_IDOK;
    return answer;
}

inline int RecordingBox(void*, const char* text, const char* caption, unsigned style) {
    ShownBoxes().push_back({text, caption, style});
    return BoxAnswer();
}

// The process as the program "<temp>/Quonel.exe": INI file <temp>/Quonel.ini, logs under <temp>/logs.
class ProgramInTempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        KlxSetProgramPath(folder.File("Quonel.exe").c_str());
        ini = folder.File("Quonel.ini");
        ShownBoxes().clear();
        BoxAnswer() = KLX_IDOK;
        previousBox = KlxSetMsgBox(RecordingBox);
        LogResetState();
    }
    void TearDown() override {
        LogResetState();
        KlxSetMsgBox(previousBox);
        UseSandbox();
        KlxSetLibraryVariant(false);
        KlxUseSystemClock();
    }
    // The INI file as the next reader sees it (the system may keep a parsed copy in memory).
    std::string IniText() {
        IniStoreForget(ini.c_str());
        return ReadWholeFile(ini);
    }

    TempFolder folder;
    std::string ini;
    KlxMsgBoxFn previousBox = nullptr;
};
