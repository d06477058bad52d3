#pragma once

#include "platform/Preferences.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Points the process-wide preferences at a fresh temporary folder for the
// life of the object (XDG_CONFIG_HOME at <root>/user, XDG_CONFIG_DIRS at
// <root>/system), then puts the environment back and removes the folder.
class TemporaryPreferences {
public:
    explicit TemporaryPreferences(const std::string& sTag)
    {
        std::string pattern = "/tmp/" + sTag + "-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("can't make a temporary preferences folder");
        m_sRoot = pattern;
        for (const char* pName : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"}) {
            const char* pValue = std::getenv(pName);
            m_vSaved.emplace_back(pName, pValue ? std::optional<std::string>(pValue) : std::nullopt);
        }
        setenv("XDG_CONFIG_HOME", (m_sRoot + "/user").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", (m_sRoot + "/system").c_str(), 1);
        Restart();
    }

    ~TemporaryPreferences()
    {
        Restart();
        for (const auto& [sName, value] : m_vSaved) {
            if (value)
                setenv(sName.c_str(), value->c_str(), 1);
            else
                unsetenv(sName.c_str());
        }
        std::error_code error;
        std::filesystem::remove_all(m_sRoot, error);
    }

    TemporaryPreferences(const TemporaryPreferences&) = delete;
    TemporaryPreferences& operator=(const TemporaryPreferences&) = delete;

    const std::string& GetRoot() const { return m_sRoot; }

    // Drops the process-wide store, as a restart of the process would.
    static void Restart() { Platform::Preferences::ResetSharedForTesting(); }

private:
    std::string m_sRoot;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_vSaved;
};
