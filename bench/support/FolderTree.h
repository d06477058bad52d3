#pragma once

#include "base/String.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// A temporary tree of N folders, as a preset library grows: ten folders at
// the top, the rest spread below them. Removed with the object.
class FolderTree {
public:
    explicit FolderTree(int64_t n)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "scrall-explorer-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            m_root = pattern;
        char name[32];
        for (int64_t i = 0; i < n; ++i) {
            std::snprintf(name, sizeof(name), "Folder %lld", static_cast<long long>(i % 10));
            std::filesystem::path path = m_root / name;
            if (i >= 10) {
                std::snprintf(name, sizeof(name), "Presets %lld", static_cast<long long>(i));
                path /= name;
            }
            std::filesystem::create_directories(path);
        }
    }
    ~FolderTree()
    {
        std::error_code error;
        std::filesystem::remove_all(m_root, error);
    }
    FolderTree(const FolderTree&) = delete;
    FolderTree& operator=(const FolderTree&) = delete;

    String GetRoot() const { return String(m_root.c_str()); }

private:
    std::filesystem::path m_root;
};
