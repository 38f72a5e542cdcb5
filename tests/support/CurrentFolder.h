#pragma once
// The current folder is the test's folder while it lives (the importers work there).
#include <filesystem>

class CurrentFolder {
public:
    explicit CurrentFolder(const std::filesystem::path& to) : m_old(std::filesystem::current_path()) {
        std::filesystem::current_path(to);
    }
    ~CurrentFolder() { std::filesystem::current_path(m_old); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::filesystem::path m_old;
};
