#pragma once

#include "host/ProcessingThread.h"
#include "host/ValidateClient.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Host {
namespace Validation {

// What every check of one validation run shares.
struct RunContext {
    std::string m_sBundle;
    int m_iStrictness = 5;
    uint32_t m_uSeed = 1;
    FaultState m_faults;
    ProcessingThread m_processing;
    // Named parameters the checks looked for and did not find, first seen first.
    std::vector<std::string> m_vAbsent;
};

// A check that does not hold; the message says what was seen.
class CheckFailure : public std::runtime_error {
public:
    explicit CheckFailure(const std::string& sWhy) : std::runtime_error(sWhy) {}
};

struct Check {
    const char* m_pName;
    int m_iLevel;            // the lowest strictness that runs it
    const char* m_pSummary;  // what it does and what higher levels add, for --help
    const char* m_pDuration; // about how long it runs at the lowest level and at 10
    // Throws CheckFailure; sDetail says what passed.
    void (*m_pRun)(RunContext& run, std::string& sDetail);
};

// Every check, in the order of a run.
const std::vector<Check>& GetChecks();

// The level from which an absent named parameter counts as a failure.
const int kAbsentParamsFailFrom = 9;

} // namespace Validation
} // namespace Host
