#pragma once

#include "host/ValidateClient.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Host {

struct ValidateOptions {
    std::string m_sBundle;
    int m_iStrictness = 5;              // 1 to 10
    uint32_t m_uSeed = 1;
    std::vector<std::string> m_vChecks; // only these, when not empty
    // A simulated plug-in fault, for the validator's own tests.
    Validation::Fault m_fault = Validation::Fault::kNone;
};

// One line of a run's report.
struct ValidateLine {
    std::string m_sName;
    bool m_bPassed = false;
    bool m_bCounted = true;  // false for notes that do not count at this strictness
    std::string m_sText;
};

// The arguments after "validate"; false with the reason. bHelp asks for the help.
bool ParseValidateArguments(int argc, char** argv, int iFirst, ValidateOptions& options, bool& bHelp,
                            std::string& error);

// What --help prints: usage, the checks by level and how long they run.
std::string ValidateHelp();

// Runs the checks of the options' strictness against the bundle, with the
// plug-in's preferences and data folders pointed at a temporary folder, and
// prints one line per check and "N passed, M failed" to pOut (when not null).
// Answers the lines; the run failed when a counted line did.
std::vector<ValidateLine> Validate(const ValidateOptions& options, std::FILE* pOut);

} // namespace Host
