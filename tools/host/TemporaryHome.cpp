/*
 * Builds a private folder tree and points four home variables into it on construction, keeping
 * their old values so that destruction can put them back and delete the tree.
 */
#include "host/TemporaryHome.h"

#include <cstdlib>
#include <filesystem>

namespace Host {

namespace {

const char* const kIsolatedVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};

} // namespace

TemporaryHome::TemporaryHome(const std::string& sPrefix)
{
    const char* pTemp = std::getenv("TMPDIR");
    std::string sPattern = std::string(pTemp != nullptr && pTemp[0] == '/' ? pTemp : "/tmp") + "/" + sPrefix + "-XXXXXX";
    // An absolute TMPDIR is used, else /tmp. mkdtemp replaces the six X in place, so the string
    // must be writable.
    if (mkdtemp(sPattern.data()) == nullptr)
        return;
    m_sRoot = sPattern;
    for (const char* pName : kIsolatedVariables) {
        const char* pValue = std::getenv(pName);
        m_vSaved.emplace_back(pName, pValue != nullptr ? std::optional<std::string>(pValue) : std::nullopt);
        const std::string sPath = m_sRoot + "/" + pName;
        std::filesystem::create_directory(sPath);
        setenv(pName, sPath.c_str(), 1);
    }
}

TemporaryHome::~TemporaryHome()
{
    for (const auto& saved : m_vSaved) {
        // A variable that was unset before is unset again, not left empty.
        if (saved.second)
            setenv(saved.first.c_str(), saved.second->c_str(), 1);
        else
            unsetenv(saved.first.c_str());
    }
    if (!m_sRoot.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_sRoot, ignored);
    }
}

} // namespace Host
