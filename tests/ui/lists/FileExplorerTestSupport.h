#pragma once

// A temporary folder tree for the file explorer's tests.

#include "base/String.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

inline void PrintTo(const String& text, std::ostream* pOut)
{
    *pOut << '"' << text.CString() << '"';
}

namespace ExplorerTest {

class TempTree {
public:
    TempTree()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "scrall-explorer-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            m_root = pattern;
    }
    ~TempTree()
    {
        std::error_code error;
        std::filesystem::remove_all(m_root, error);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    // Paths relative to the root; a file gets its own name as its content.
    void File(const std::string& sRelative, const std::string& sContent = std::string()) const
    {
        const std::filesystem::path path = m_root / sRelative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << (sContent.empty() ? sRelative : sContent);
    }
    void Folder(const std::string& sRelative) const { std::filesystem::create_directories(m_root / sRelative); }
    bool Exists(const std::string& sRelative) const { return std::filesystem::exists(m_root / sRelative); }
    std::string Read(const std::string& sRelative) const
    {
        std::ifstream in(m_root / sRelative);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The full path without a trailing "/", as the rows hold it.
    String Path(const std::string& sRelative = std::string()) const
    {
        return String((sRelative.empty() ? m_root.string() : (m_root / sRelative).string()).c_str());
    }
    const std::filesystem::path& Root() const { return m_root; }

private:
    std::filesystem::path m_root;
};

} // namespace ExplorerTest
