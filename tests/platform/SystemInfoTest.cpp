/*
 * Checks the kernel release parser on fixed strings, and the live queries against the running
 * process and its environment. The parser is a plain table test. The login session test changes
 * two display variables, which a ScopedEnv each saves first and restores at the end.
 */
#include "platform/SystemInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

TEST(PlatformSystemInfo, ParsesKernelReleases)
{
    struct Case {
        const char* pRelease;
        bool bOk;
        int iMajor, iMinor, iPatch;
    };
    // The major number must parse: a value too large for int, an empty text or a leading letter
    // fails. After it, parsing stops at the first part that is no number and the rest is 0, so
    // 4.x.1 gives 4, 0, 0.
    const Case aCases[] = {
        {"6.1.0-18-amd64", true, 6, 1, 0},
        {"5.15.133.1-microsoft-standard-WSL2", true, 5, 15, 133},
        {"6.8", true, 6, 8, 0},
        {"4.x.1", true, 4, 0, 0},
        {"99999999999.1.1", false, -1, -1, -1},
        {"", false, -1, -1, -1},
        {"v6.1", false, -1, -1, -1},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.pRelease);
        // Starting at -1 shows that a failed parse leaves the outputs untouched.
        int iMajor = -1, iMinor = -1, iPatch = -1;
        EXPECT_EQ(Platform::SystemInfo::ParseKernelRelease(c.pRelease, iMajor, iMinor, iPatch), c.bOk);
        EXPECT_EQ(iMajor, c.iMajor);
        EXPECT_EQ(iMinor, c.iMinor);
        EXPECT_EQ(iPatch, c.iPatch);
    }
}

TEST(PlatformSystemInfo, AnswersForThisProcess)
{
    int iMajor = 0, iMinor = 0, iPatch = 0;
    EXPECT_TRUE(Platform::SystemInfo::GetKernelVersion(iMajor, iMinor, iPatch));
    EXPECT_GE(iMajor, 2);
    EXPECT_GE(Platform::SystemInfo::GetProcessorCount(), 1u);
    // This ties the test to the executable's name; renaming the test program means changing it
    // here too.
    EXPECT_EQ(Platform::SystemInfo::GetProcessName(), "platform_tests");
    EXPECT_EQ(Platform::SystemInfo::GetProcessId(), static_cast<int>(getpid()));
}

// Restores an environment variable when the test ends.
class ScopedEnv {
public:
    explicit ScopedEnv(const char* pName) : m_sName(pName)
    {
        const char* pValue = std::getenv(pName);
        // Remembers set against unset, so that an empty value is restored as empty and not
        // removed.
        m_bHad = pValue != nullptr;
        if (m_bHad)
            m_sValue = pValue;
    }
    ~ScopedEnv()
    {
        if (m_bHad)
            setenv(m_sName.c_str(), m_sValue.c_str(), 1);
        else
            unsetenv(m_sName.c_str());
    }
    // Leaves the saved value alone, so it can be called once per case.
    void Set(const char* pValue)
    {
        if (pValue)
            setenv(m_sName.c_str(), pValue, 1);
        else
            unsetenv(m_sName.c_str());
    }

private:
    std::string m_sName;
    std::string m_sValue;
    bool m_bHad = false;
};

TEST(PlatformSystemInfo, LoginSessionFollowsDisplayVariables)
{
    struct Case {
        const char* pDisplay;
        const char* pWayland;
        bool bExpected;
    };
    // Either variable is enough, and an empty one counts as unset.
    const Case aCases[] = {
        {nullptr, nullptr, false}, {":0", nullptr, true}, {nullptr, "wayland-0", true},
        {"", "", false},          {"", "wayland-0", true},
    };
    // Made before the loop, so both hold the values from before the first case.
    ScopedEnv display("DISPLAY");
    ScopedEnv wayland("WAYLAND_DISPLAY");
    for (const Case& c : aCases) {
        SCOPED_TRACE(std::string(c.pDisplay ? c.pDisplay : "(unset)") + " / " + (c.pWayland ? c.pWayland : "(unset)"));
        display.Set(c.pDisplay);
        wayland.Set(c.pWayland);
        EXPECT_EQ(Platform::SystemInfo::HasLoginSession(), c.bExpected);
    }
}

} // namespace
