/*
 * Answers each query afresh from uname, sysconf, the C library or the environment, and keeps no
 * state between calls. The kernel version passes through a text parser that can be called without
 * uname.
 */
#include "platform/SystemInfo.h"

#include <cerrno>
#include <cstdlib>
#include <sys/utsname.h>
#include <unistd.h>

namespace Platform {
namespace SystemInfo {

namespace {

// Reads a run of decimal digits; false when there is none or it overflows.
bool ReadNumber(const char*& pText, int& iOut)
{
    if (*pText < '0' || *pText > '9')
        return false;
    long long llValue = 0;
    while (*pText >= '0' && *pText <= '9') {
        llValue = llValue * 10 + (*pText - '0');
        // Checked after each digit, so llValue stays far below its own limit however long the run
        // is, and the cast to int loses nothing.
        if (llValue > 0x7FFFFFFF)
            return false;
        ++pText;
    }
    iOut = static_cast<int>(llValue);
    return true;
}

bool IsSet(const char* pName)
{
    const char* pValue = std::getenv(pName);
    return pValue != nullptr && *pValue != '\0';
}

} // namespace

bool ParseKernelRelease(const char* pRelease, int& iMajor, int& iMinor, int& iPatch)
{
    int aNumbers[3] = {0, 0, 0};
    const char* p = pRelease;
    if (!ReadNumber(p, aNumbers[0]))
        return false;
    // A later number that is absent or too large ends the reading but not the call: "6.x" gives 6,
    // 0, 0.
    for (int i = 1; i < 3 && *p == '.'; ++i) {
        ++p;
        if (!ReadNumber(p, aNumbers[i]))
            break;
    }
    // Written only once the major number is known, so a failure leaves the caller's values alone.
    iMajor = aNumbers[0];
    iMinor = aNumbers[1];
    iPatch = aNumbers[2];
    return true;
}

bool GetKernelVersion(int& iMajor, int& iMinor, int& iPatch)
{
    struct utsname name;
    if (uname(&name) != 0)
        return false;
    return ParseKernelRelease(name.release, iMajor, iMinor, iPatch);
}

unsigned GetProcessorCount()
{
    const long lCount = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf answers -1 on failure, which becomes 1 here.
    return lCount > 0 ? static_cast<unsigned>(lCount) : 1u;
}

std::string GetProcessName()
{
    return program_invocation_short_name != nullptr ? std::string(program_invocation_short_name) : std::string();
}

int GetProcessId()
{
    return static_cast<int>(getpid());
}

bool HasLoginSession()
{
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

} // namespace SystemInfo
} // namespace Platform
