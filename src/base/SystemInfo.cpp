/*
 * Answers queries about the machine and the process, either by forwarding to Platform::SystemInfo
 * or with a fixed value where Linux has nothing to report. The counter mask is the only state that
 * changes, and it is a lone atomic word, so no query here takes a lock.
 */
#include "base/SystemInfo.h"

#include "platform/SystemInfo.h"

#include <atomic>

namespace Util {

namespace {

std::atomic<uint64_t> g_uCounterMask(0);

String ToText(const std::string& sText)
{
    return sText.empty() ? String() : String(sText.c_str());
}

} // namespace

int System::GetOSVersionCode()
{
    // The codes name OS X releases; a Linux kernel is none of them.
    return 0;
}

bool System::GetOSVersion(int32_t& iMajor, int32_t& iMinor, int32_t& iThird)
{
    // Locals take the numbers first, so a failed read leaves the caller's outputs untouched
    // whatever the platform call wrote.
    int iA = 0, iB = 0, iC = 0;
    if (!Platform::SystemInfo::GetKernelVersion(iA, iB, iC))
        return false;
    iMajor = iA;
    iMinor = iB;
    iThird = iC;
    return true;
}

String System::GetOSVersionString()
{
    int32_t iMajor = 0, iMinor = 0, iThird = 0;
    if (!GetOSVersion(iMajor, iMinor, iThird))
        return String();
    return String("Linux %1.%2.%3").Arg(iMajor).Arg(iMinor).Arg(iThird);
}

unsigned System::GetProcessorCount()
{
    return Platform::SystemInfo::GetProcessorCount();
}

bool System::HasVectorUnit()
{
    return true;
}

String System::GetProcessName()
{
    return ToText(Platform::SystemInfo::GetProcessName());
}

String System::GetHostName()
{
    return GetProcessName();
}

String System::GetHostVersion()
{
    return String();
}

int System::GetProcessId()
{
    return Platform::SystemInfo::GetProcessId();
}

bool System::HasLoginSession()
{
    return Platform::SystemInfo::HasLoginSession();
}

bool System::QueryCounter(int, uint64_t& uOut)
{
    uOut = 0;
    return false;
}

void System::SetCounterMask(uint64_t uMask)
{
    // Relaxed order keeps the word itself whole but orders no other memory, so the mask cannot be
    // used to publish other data.
    g_uCounterMask.store(uMask, std::memory_order_relaxed);
}

uint64_t System::GetCounterMask()
{
    return g_uCounterMask.load(std::memory_order_relaxed);
}

int System::GetLanguageIndex(const String& code)
{
    static const char* const kCodes[] = {"en", "ja", "de", "fr", "it", "es", "ko"};
    const String lower = code.ToLower();
    // The bound and the fallback answer both equal the length of kCodes and must change with it.
    // "JA" is lowered and gives 1; "en-US" equals no entry and gives 7.
    for (int i = 0; i < 7; ++i) {
        if (lower == kCodes[i])
            return i;
    }
    return 7;
}

} // namespace Util
