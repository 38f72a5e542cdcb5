#pragma once
// A benchmark program that reads settings runs as a program in a temporary folder of its own, with
// the defaults, and leaves nothing behind.
#include <filesystem>
#include <string>
#include <system_error>

#include "Core/ProgramFolder.h"

class BenchSandbox {
public:
    explicit BenchSandbox(const char* name) : m_folder(std::filesystem::temp_directory_path() / name) {
        std::filesystem::create_directories(m_folder);
        KlxSetProgramPath((m_folder / "Quonel.exe").generic_string().c_str());
    }
    ~BenchSandbox() {
        KlxSetProgramPath(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    BenchSandbox(const BenchSandbox&) = delete;
    BenchSandbox& operator=(const BenchSandbox&) = delete;

    std::string File(const char* name) const { return (m_folder / name).generic_string(); }

private:
    std::filesystem::path m_folder;
};
