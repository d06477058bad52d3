/*
 * Parses the arguments of the validate command, writes its help, and runs the table of checks
 * against one bundle. Validate first sets up the temporary home and a RunContext shared by the
 * checks, then tries a plain load, then walks GetChecks in table order. A check throws to fail,
 * which becomes a ValidateLine that is printed at once and also kept. Names that checks noted as
 * absent in the context are reported after the loop, so the tally comes last.
 */
#include "host/Validate.h"

#include "host/EndSignals.h"
#include "host/TemporaryHome.h"
#include "host/ValidateChecks.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <memory>
#include <sstream>

namespace Host {

namespace {

using Validation::Check;
using Validation::CheckFailure;
using Validation::GetChecks;
using Validation::RunContext;

// Takes the whole text or nothing: strtoll stops at the first character it cannot use, so "5x"
// leaves pEnd on the x and is refused. iValue may be written even when the answer is false.
bool ParseWhole(const std::string& sText, long long iMin, long long iMax, long long& iValue)
{
    // Without this test an empty text could count as 0, since strtoll stops right at the
    // terminating null.
    if (sText.empty())
        return false;
    char* pEnd = nullptr;
    // strtoll reports overflow through errno but does not clear it, so an old error would
    // otherwise refuse a good number.
    errno = 0;
    iValue = std::strtoll(sText.c_str(), &pEnd, 10);
    return errno == 0 && *pEnd == '\0' && iValue >= iMin && iValue <= iMax;
}

// The text in lines of at most uWidth columns, each after the indent.
std::string Wrap(const std::string& sText, const std::string& sIndent, size_t uWidth)
{
    std::istringstream words(sText);
    std::string sWord;
    std::string sLine;
    std::string sResult;
    while (words >> sWord) {
        // The 1 is the space before the word. With a 7-column indent and a width of 80 a line
        // holds 73 characters of text; a longer single word still gets a line of its own, uncut.
        if (!sLine.empty() && sIndent.size() + sLine.size() + 1 + sWord.size() > uWidth) {
            sResult += sIndent + sLine + "\n";
            sLine.clear();
        }
        sLine += (sLine.empty() ? "" : " ") + sWord;
    }
    if (!sLine.empty())
        sResult += sIndent + sLine + "\n";
    return sResult;
}

void Print(std::FILE* pOut, const ValidateLine& line)
{
    if (pOut == nullptr)
        return;
    const char* pTag = !line.m_bCounted ? "NOTE" : line.m_bPassed ? "PASS" : "FAIL";
    std::fprintf(pOut, "%s  %-16s %s\n", pTag, line.m_sName.c_str(), line.m_sText.c_str());
    // Flushed per line, so that the lines already printed are not lost if the plug-in brings the
    // process down in a later check.
    std::fflush(pOut);
}

} // namespace

bool ParseValidateArguments(int argc, char** argv, int iFirst, ValidateOptions& options, bool& bHelp,
                            std::string& error)
{
    bHelp = false;
    std::vector<std::string> vPositional;
    for (int i = iFirst; i < argc; ++i) {
        const std::string sArgument = argv[i];
        if (sArgument == "--help" || sArgument == "-h") {
            // Help wins at once: what follows is not parsed and the bundle is not asked for, so
            // options may be half filled.
            bHelp = true;
            return true;
        }
        if (sArgument.rfind("--", 0) != 0) {
            vPositional.push_back(sArgument);
            continue;
        }
        if (i + 1 >= argc) {
            error = sArgument + " needs a value";
            return false;
        }
        const std::string sValue = argv[++i];
        long long iValue = 0;
        if (sArgument == "--strictness") {
            if (!ParseWhole(sValue, 1, 10, iValue)) {
                error = "--strictness needs a level from 1 to 10";
                return false;
            }
            options.m_iStrictness = int(iValue);
        } else if (sArgument == "--seed") {
            if (!ParseWhole(sValue, 0, UINT32_MAX, iValue)) {
                error = "--seed needs a whole number from 0 to 4294967295";
                return false;
            }
            options.m_uSeed = uint32_t(iValue);
        } else if (sArgument == "--check") {
            // Names are held against the table here, since a misspelt one would otherwise choose
            // no check and the run would end with 0 failed.
            bool bKnown = false;
            for (const Check& check : GetChecks())
                bKnown |= sValue == check.m_pName;
            if (!bKnown) {
                error = "there is no check named \"" + sValue + "\"";
                return false;
            }
            options.m_vChecks.push_back(sValue);
        } else {
            error = "unknown option " + sArgument;
            return false;
        }
    }
    if (vPositional.size() != 1) {
        error = "validate needs one bundle";
        return false;
    }
    options.m_sBundle = vPositional[0];
    return true;
}

std::string ValidateHelp()
{
    std::ostringstream text;
    text << "usage: scrall-host validate BUNDLE [--strictness 1..10] [--seed N] [--check NAME]...\n"
            "Runs the plug-in in BUNDLE as demanding hosts do and prints one line per check,\n"
            "PASS or FAIL, then \"N passed, M failed\"; the exit code is 1 when a check failed.\n"
            "The plug-in's preferences and data folders point at a temporary folder meanwhile.\n"
            "  --strictness L  run the checks of levels 1 to L (default 5); higher levels run\n"
            "                  more formats and longer\n"
            "  --seed N        seed of the random values, signals and chunks (default 1); a\n"
            "                  failure repeats with the same seed\n"
            "  --check NAME    only this check, also one of a level above L (repeatable)\n"
            "Checks by the level that adds them, with the audio each processes (its time is\n"
            "that audio's cost in the plug-in; threads runs for a fixed time):\n";
    // Ten passes over the table list the checks by level, and in table order within a level.
    for (int iLevel = 1; iLevel <= 10; ++iLevel)
        for (const Check& check : GetChecks())
            if (check.m_iLevel == iLevel)
                text << "  " << iLevel << "  " << check.m_pName << " (" << check.m_pDuration << ")\n"
                     << Wrap(check.m_pSummary, "       ", 80);
    text << "Named settings (every module on, the latency settings) are looked up by host name,\n"
            "then by element parameter name. A name the plug-in does not have gets a NOTE line;\n"
            "from strictness "
         << Validation::kAbsentParamsFailFrom
         << " that line is a FAIL.\n"
            "On the pass-through build level 10 takes about 4 s, 5 s under AddressSanitizer.\n";
    return text.str();
}

std::vector<ValidateLine> Validate(const ValidateOptions& options, std::FILE* pOut)
{
    std::vector<ValidateLine> vLines;
    // A validation run randomises every setting, so the plug-in's
    // preferences, history and preset folders must never be the user's own.
    TemporaryHome home("scrall-validate");
    auto pRun = std::make_unique<RunContext>();
    RunContext& run = *pRun;
    run.m_sBundle = options.m_sBundle;
    run.m_iStrictness = options.m_iStrictness;
    run.m_uSeed = options.m_uSeed;
    run.m_faults.m_fault = options.m_fault;
    if (pOut != nullptr)
        std::fprintf(pOut, "Validating %s at strictness %d, seed %u\n", options.m_sBundle.c_str(),
                     options.m_iStrictness, options.m_uSeed);

    // A bundle that does not load fails once, not once per check.
    std::string sSetupError;
    // Without the folder the bundle is not even loaded, since the plug-in could then write to the
    // user's own folders. Otherwise a temporary PluginUnderTest loads it and is destroyed at the
    // end of the statement; an empty sSetupError means that it went well.
    if (!home.IsReady())
        sSetupError = "can't make a temporary folder for the plug-in's preferences";
    else
        Validation::PluginUnderTest(options.m_sBundle, run.m_faults).Load(sSetupError);
    if (!sSetupError.empty()) {
        ValidateLine line{"setup", false, true, sSetupError};
        Print(pOut, line);
        vLines.push_back(line);
    }
    for (const Check& check : GetChecks()) {
        if (!sSetupError.empty())
            break;
        // A signal that asks the run to end ends it after the check that ran.
        if (const int iSignal = EndSignals::GetPending()) {
            const ValidateLine stopped{"interrupted", false, true, EndSignals::Describe(iSignal)};
            Print(pOut, stopped);
            vLines.push_back(stopped);
            break;
        }
        // A check asked for by name runs whatever the strictness (which
        // still sets how much it does): skipped, it would read as passed.
        const bool bChosen = options.m_vChecks.empty()
                                 ? check.m_iLevel <= options.m_iStrictness
                                 : std::find(options.m_vChecks.begin(), options.m_vChecks.end(), check.m_pName) !=
                                       options.m_vChecks.end();
        if (!bChosen)
            continue;
        ValidateLine line;
        line.m_sName = check.m_pName;
        const auto start = std::chrono::steady_clock::now();
        std::string sDetail;
        // A check passes by returning and fails by throwing. m_bPassed is set after the call, so
        // an exception skips it and the line keeps its initial false.
        try {
            check.m_pRun(run, sDetail);
            line.m_bPassed = true;
            line.m_sText = sDetail;
        } catch (const CheckFailure& failure) {
            line.m_sText = failure.what();
        } catch (const std::exception& unexpected) {
            line.m_sText = std::string("unexpected error: ") + unexpected.what();
        }
        const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        char timing[32];
        std::snprintf(timing, sizeof timing, " (%.2f s)", dSeconds);
        line.m_sText += timing;
        Print(pOut, line);
        vLines.push_back(line);
    }
    // A name sits in m_vAbsent once however many checks missed it, so it adds one line and, from
    // kAbsentParamsFailFrom on, one failure.
    const bool bAbsentCounts = options.m_iStrictness >= Validation::kAbsentParamsFailFrom;
    for (const std::string& sName : run.m_vAbsent) {
        ValidateLine line{"named-parameter", false, bAbsentCounts,
                          "\"" + sName + "\" is absent" +
                              (bAbsentCounts ? std::string()
                                             : " (counts as a failure from strictness " +
                                                   std::to_string(Validation::kAbsentParamsFailFrom) + ")")};
        Print(pOut, line);
        vLines.push_back(line);
    }
    size_t uPassed = 0;
    size_t uFailed = 0;
    // Notes are left out of both sums, so passed and failed may add up to less than the lines
    // returned.
    for (const ValidateLine& line : vLines)
        if (line.m_bCounted)
            ++(line.m_bPassed ? uPassed : uFailed);
    if (pOut != nullptr)
        std::fprintf(pOut, "%zu passed, %zu failed\n", uPassed, uFailed);
    // Destroys the context while home still stands; run must not be used after this.
    pRun.reset();
    return vLines;
}

} // namespace Host
