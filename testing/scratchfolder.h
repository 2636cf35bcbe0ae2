// A fresh folder under the system's temporary folder, made and removed with
// std::filesystem alone, so that the tests of the suite's own file tools do
// not depend on those tools for their fixture.
#pragma once

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#if defined(_WIN32)
#include "platform/win32.h"
#endif

// Creates prefix_<random number>; *dir gets its path and *root its internal
// form ('/' separators, trailing '/'). False when no folder could be made.
inline bool MakeScratchFolder(const char* prefix, std::filesystem::path* dir, std::string* root)
{
    namespace fs = std::filesystem;
    std::random_device rd;
    const fs::path base = fs::temp_directory_path();
    dir->clear();
    for (int i = 0; i < 100 && dir->empty(); ++i) {
        fs::path p = base / (std::string(prefix) + "_" + std::to_string(rd()));
        std::error_code ec;
        if (fs::create_directory(p, ec))
            *dir = p;
    }
    if (dir->empty())
        return false;
    *root = dir->string();
    std::replace(root->begin(), root->end(), '\\', '/');
    if (root->back() != '/')
        *root += '/';
    return true;
}

// Removes the folder and everything in it, read-only entries included.
inline void RemoveScratchFolder(const std::filesystem::path& dir)
{
    namespace fs = std::filesystem;
    if (dir.empty())
        return;
    std::error_code ec;
    for (auto& e : fs::recursive_directory_iterator(dir, ec)) {
#if defined(_WIN32)
        ::SetFileAttributesA(e.path().string().c_str(), FILE_ATTRIBUTE_NORMAL);
#else
        fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add, ec);
#endif
    }
    fs::remove_all(dir, ec);
}
