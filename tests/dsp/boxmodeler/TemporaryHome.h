#pragma once

#include <cstdlib>
#include <optional>
#include <string>

// Points HOME at a folder of the fixture for the life of the object, so that
// the library's default folder below Documents is never the user's own.
class TemporaryHome {
public:
    explicit TemporaryHome(const std::string& sHome)
    {
        if (const char* pHome = std::getenv("HOME"))
            m_saved = pHome;
        setenv("HOME", sHome.c_str(), 1);
    }
    ~TemporaryHome()
    {
        if (m_saved)
            setenv("HOME", m_saved->c_str(), 1);
        else
            unsetenv("HOME");
    }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

private:
    std::optional<std::string> m_saved;
};
