#pragma once

#include "base/CheckedValue.h"

#include <cstdint>

// A scoped timer for diagnostics: made at the start of a scope, it prints
// "[PerfLog] <name>: <ms> ms" to standard error at the end of the scope when
// the process-wide threshold allows its level. The threshold comes from the
// preference "PerfLogLevel" of "com.halvorn", read once when the code is
// loaded, never first on the processing thread. A scope is used on the
// thread that made it, the processing thread included: with logging off it
// costs one test and does not read the clock; with logging on it prints
// through stdio, which is for diagnostic runs only.
class PerfLog {
public:
    // Absent: logging off; otherwise scopes of this level or lower print.
    typedef checked_value<int32_t> Threshold;

    // [any] The process-wide threshold, read from the preferences once.
    static const Threshold& GetLevel();
    // [any] The threshold a "PerfLogLevel" value gives: 0 none, 1 level 0,
    // 2 levels up to 1, any other value levels up to 2.
    static Threshold ThresholdForPreference(int32_t iPreference);

    // [any] pName is not copied: it must outlive the scope (a literal).
    PerfLog(const Threshold& threshold, int32_t iLevel, const char* pName);
    // [any] Prints the elapsed time when allowed.
    ~PerfLog();

    PerfLog(const PerfLog&) = delete;
    PerfLog& operator=(const PerfLog&) = delete;

private:
    const Threshold& m_threshold;
    int32_t m_iLevel;
    const char* m_pName;
    double m_dStart;
};
