/*
 * Gives a test its own folder, with file contents, rights and environment variables to set up and
 * inspect. Names passed to the methods are relative to m_root and go through Path, which joins
 * them with '/'.
 */
#include "ScratchFolder.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

// m_root is read from m_folder, so m_folder must stay declared before it in the class.
ScratchFolder::ScratchFolder() : m_root(m_folder.Path().generic_string()) {}

// This body runs before m_folder is destroyed, so the rights are back by then.
ScratchFolder::~ScratchFolder() {
    // Give back rights that a test took away, so that the folder can be removed.
    std::error_code ec;
    // A folder is visited before its contents, so it gets its rights back before the iterator
    // steps into it. Failures land in ec and do not throw.
    for (auto it = fs::recursive_directory_iterator(m_root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
}

std::string ScratchFolder::Path(const std::string& rel) const {
    return rel.empty() ? m_root : m_root + "/" + rel;
}

std::string ScratchFolder::Write(const std::string& rel, const std::string& bytes) const {
    fs::path p(Path(rel));
    fs::create_directories(p.parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the path is returned.
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return Path(rel);
}

std::string ScratchFolder::Read(const std::string& rel) const {
    std::ifstream in(fs::path(Path(rel)), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool ScratchFolder::Exists(const std::string& rel) const { return fs::exists(fs::path(Path(rel))); }

// Counts direct entries, files and folders alike, and throws when the folder is missing.
int ScratchFolder::CountEntries(const std::string& rel) const {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(fs::path(Path(rel)))) ++n;
    return n;
}

void SetEnvVar(const char* name, const char* value) {
#ifdef _WIN32
    // An empty value removes the variable here, while setenv below keeps it as an empty one.
    _putenv_s(name, value ? value : "");
#else
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
#endif
}

void SetReadOnly(const std::string& path, bool readOnly) {
    std::error_code ec;
    const auto write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    fs::permissions(fs::path(path), write, readOnly ? fs::perm_options::remove : fs::perm_options::add, ec);
}
