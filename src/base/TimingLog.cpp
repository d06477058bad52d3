/*
 * Decides once per process which timing scopes print, then times each scope from constructor to
 * destructor. The preference is turned into a threshold that GetLevel keeps, and every scope
 * compares its own level with the threshold it was given.
 */
#include "base/TimingLog.h"

#include "base/ConfigFile.h"
#include "base/Time.h"

#include <cstdio>

namespace {

PerfLog::Threshold ReadThreshold()
{
    int32_t iPreference = 0;
    {
        Util::ConfigFile prefs(String("com.halvorn"));
        iPreference = prefs.GetInt(String("PerfLogLevel"), 0);
    }
    return PerfLog::ThresholdForPreference(iPreference);
}

// Reads the preference when the code is loaded, so that the first timed
// scope on the processing thread finds it decided.
const PerfLog::Threshold& g_levelAtLoad = PerfLog::GetLevel();

} // namespace

const PerfLog::Threshold& PerfLog::GetLevel()
{
    // A function-local static is set on first use, exactly once even with several threads, so
    // GetLevel also works when another static initializer calls it before g_levelAtLoad is set.
    static const Threshold s_threshold = ReadThreshold();
    return s_threshold;
}

PerfLog::Threshold PerfLog::ThresholdForPreference(int32_t iPreference)
{
    switch (iPreference) {
    case 0:
        // Absent is not the same as 0, which still prints level 0 scopes. Negative preferences
        // reach the default and print the most.
        return Threshold();
    case 1:
        return Threshold(0);
    case 2:
        return Threshold(1);
    default:
        return Threshold(2);
    }
}

PerfLog::PerfLog(const Threshold& threshold, int32_t iLevel, const char* pName)
    : m_threshold(threshold), m_iLevel(iLevel), m_pName(pName), m_dStart(0.0)
{
    // m_threshold is a reference, so the caller's Threshold must outlive the scope, as the static
    // in GetLevel does.
    if (m_threshold.m_bValid)
        m_dStart = Util::Time::GetSeconds();
}

PerfLog::~PerfLog()
{
    if (!m_threshold.m_bValid)
        return;
    // Read before printing, so the output's cost is not counted. A threshold of 1 prints levels 0
    // and 1 but not 2.
    const double dEnd = Util::Time::GetSeconds();
    if (m_threshold.m_val >= m_iLevel)
        std::fprintf(stderr, "[PerfLog] %s: %f ms\n", m_pName, (dEnd - m_dStart) * 1000.0);
}
