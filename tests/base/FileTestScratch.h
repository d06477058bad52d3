/*
 * Gives tests a temporary folder, whole-file text helpers and a scoped environment variable. Both
 * classes change the system in the constructor and undo it in the destructor, so an early return
 * from a failed ASSERT also cleans up. Copying is deleted because two copies would undo the same
 * change twice.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// A fresh folder under /tmp for one test, removed with its contents after.
class ScratchFolder {
public:
    ScratchFolder()
    {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array.
        char name[] = "/tmp/scrall-files-XXXXXX";
        const char* pMade = ::mkdtemp(name);
        m_path = pMade ? std::string(pMade) + "/" : std::string();
    }
    ~ScratchFolder()
    {
        // The error_code overload reports a failed removal here instead of throwing out of a
        // destructor.
        std::error_code ec;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder's text, ending in "/".
    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + name; }

private:
    std::string m_path;
};

inline void WriteTextFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

inline std::string ReadTextFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sets one environment variable for a scope and restores it after.
class ScopedEnv {
public:
    // A null pValue unsets the variable. m_bHad tells a variable that was empty from one that was
    // absent.
    ScopedEnv(const char* pName, const char* pValue) : m_name(pName)
    {
        const char* pOld = std::getenv(pName);
        m_bHad = pOld != nullptr;
        if (m_bHad)
            m_old = pOld;
        if (pValue)
            ::setenv(pName, pValue, 1);
        else
            ::unsetenv(pName);
    }
    ~ScopedEnv()
    {
        if (m_bHad)
            ::setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::string m_old;
    bool m_bHad = false;
};
