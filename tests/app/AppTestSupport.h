#pragma once
// Helpers of the desktop program's tests: a program folder of its own per test.
#include <string>

#include "Core/TempFolder.h"

void UseAppSandbox();

// The test runs as the program `programName` in a fresh folder, with no INI file yet.
class AppIniSandbox {
public:
    explicit AppIniSandbox(const char* programName = "Vostrel.exe");
    ~AppIniSandbox();
    AppIniSandbox(const AppIniSandbox&) = delete;
    AppIniSandbox& operator=(const AppIniSandbox&) = delete;
    std::string File(const char* name) const { return m_folder.File(name); }
    std::string Folder() const { return m_folder.Path().generic_string(); }

private:
    TempFolder m_folder;
};
