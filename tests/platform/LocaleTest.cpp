#include "platform/Locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Sets an environment variable for one test and restores it afterwards.
class EnvScope {
public:
    EnvScope(const char* pName, const char* pValue) : m_name(pName) {
        const char* pOld = std::getenv(pName);
        m_bHad = pOld != nullptr;
        if (m_bHad)
            m_old = pOld;
        if (pValue)
            setenv(pName, pValue, 1);
        else
            unsetenv(pName);
    }
    ~EnvScope() {
        if (m_bHad)
            setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    std::string m_old;
    bool m_bHad = false;
};

// Compiles the German locale (decimal comma) into a private folder, so the
// test needs no locale installed system-wide. Empty when localedef or the
// locale sources are missing.
std::string CompileGermanLocale() {
    char folder[] = "/tmp/scrall-locale-XXXXXX";
    if (!mkdtemp(folder))
        return std::string();
    std::string target = std::string(folder) + "/de_DE.UTF-8";
    char* argv[] = {const_cast<char*>("localedef"), const_cast<char*>("-i"), const_cast<char*>("de_DE"),
                    const_cast<char*>("-f"), const_cast<char*>("UTF-8"), const_cast<char*>(target.c_str()),
                    nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int nStatus = -1;
    bool bOk = posix_spawnp(&pid, "localedef", &actions, nullptr, argv, environ) == 0 &&
               waitpid(pid, &nStatus, 0) == pid && WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!bOk) {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
        return std::string();
    }
    return folder;
}

TEST(LocaleTest, ReadsTheUserSeparatorWithoutChangingTheProcessLocale) {
    std::string folder = CompileGermanLocale();
    if (folder.empty())
        GTEST_SKIP() << "localedef or the de_DE locale source is not installed";
    EnvScope path("LOCPATH", folder.c_str());
    EnvScope all("LC_ALL", "de_DE.UTF-8");

    {
#if defined(__SANITIZE_ADDRESS__)
        // glibc's newlocale never frees its copy of LOCPATH; only tests set it.
        __lsan::ScopedDisabler lsanOff;
#endif
        EXPECT_EQ(',', Platform::Locale::ReadUserDecimalSeparator());
    }
    // The process's own numeric locale is still the one it started with.
    EXPECT_STREQ(".", std::localeconv()->decimal_point);
    EXPECT_STREQ("C", std::setlocale(LC_NUMERIC, nullptr));

    std::error_code error;
    std::filesystem::remove_all(folder, error);
}

TEST(LocaleTest, FallsBackToDot) {
    const char* const locales[] = {"C", "POSIX", "xx_NOWHERE.UTF-8"};
    for (const char* pLocale : locales) {
        SCOPED_TRACE(pLocale);
        EnvScope all("LC_ALL", pLocale);
        EXPECT_EQ('.', Platform::Locale::ReadUserDecimalSeparator());
    }
}

} // namespace
