/*
 * Runs the host's validator on the built bundle, first as it is and then with one fault put in at
 * a time, and checks the result lines it returns. RunValidation is the shared path: it fills the
 * options and calls Host::Validate, and the tests then read name, passed and counted from the
 * lines. Most cases ask for a single check, so the one line that comes back can be tied to its
 * fault. The last two tests run no validation: they cover the argument parser and the help text.
 */
#include "host/Validate.h"
#include "host/ValidateChecks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Host::Validation::Fault;

// An empty vChecks runs the whole set. The default strictness of 6 is enough for that, as the
// count in the first test requires, and stays below 9, where absent named parameters begin to
// count.
std::vector<Host::ValidateLine> RunValidation(const std::vector<std::string>& vChecks, Fault fault, int iStrictness = 6)
{
    Host::ValidateOptions options;
    options.m_sBundle = SCRALL_BUNDLE;
    options.m_iStrictness = iStrictness;
    options.m_vChecks = vChecks;
    options.m_fault = fault;
    return Host::Validate(options, nullptr);
}

TEST(Validate, EveryCheckPassesOnTheBuiltBundle)
{
    const std::vector<Host::ValidateLine> vLines = RunValidation({}, Fault::kNone);
    size_t uChecks = 0;
    for (const Host::ValidateLine& line : vLines) {
        SCOPED_TRACE(line.m_sName + ": " + line.m_sText);
        if (line.m_sName == "named-parameter") {
            // Below the level where they count, absent names are notes.
            EXPECT_FALSE(line.m_bCounted);
            continue;
        }
        EXPECT_TRUE(line.m_bPassed);
        ++uChecks;
    }
    // Passing lines alone would not show that a check was skipped; the count does. The notes were
    // left out above so that they cannot make up for a missing check.
    EXPECT_EQ(uChecks, Host::Validation::GetChecks().size());
}

// Each check must see the broken plug-in answer it is there for.
TEST(Validate, EachCheckFailsOnTheFaultItGuardsAgainst)
{
    struct Case {
        const char* m_pCheck;
        Fault m_fault;
    };
    // Some faults stand under two checks, such as kNaNOutput under processing and automation. Each
    // row runs its check alone, so one check catching the fault cannot hide that the other missed
    // it.
    const Case kCases[] = {
        {"protocol", Fault::kAcceptsWrongMagic},
        {"protocol", Fault::kAcceptsWrongThread},
        {"protocol", Fault::kIgnoresInfoCount},
        {"protocol", Fault::kAcceptsAnyState},
        {"protocol", Fault::kZeroFrameRefused},
        {"description", Fault::kEmptyShortName},
        {"description", Fault::kDefaultAboveMaximum},
        {"open-close", Fault::kCreationFailsLater},
        {"open-close", Fault::kInstancesShare},
        {"process-records", Fault::kSidechainNaN},
        {"process-records", Fault::kContextNaN},
        {"state", Fault::kStateDrift},
        {"state", Fault::kAcceptsAnyState},
        {"processing", Fault::kNaNOutput},
        {"processing", Fault::kDenormalOutput},
        {"silence", Fault::kDCOffset},
        {"format-changes", Fault::kFormatForgetsState},
        {"format-changes", Fault::kFormatRebuildsTwice},
        {"latency", Fault::kLatencyOffByOne},
        {"param-fuzz", Fault::kUnclamped},
        {"param-fuzz", Fault::kAcceptsNonFinite},
        {"automation", Fault::kNaNOutput},
        {"threads", Fault::kRacyReads},
        {"editor", Fault::kEditorCloseIgnored},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.m_pCheck) + ", fault " + std::to_string(int(c.m_fault)));
        const std::vector<Host::ValidateLine> vLines = RunValidation({c.m_pCheck}, c.m_fault);
        // The lines below index vLines[0], so a wrong size has to end the test here; the remaining
        // rows are then not run.
        ASSERT_EQ(vLines.size(), 1u);
        EXPECT_EQ(vLines[0].m_sName, c.m_pCheck);
        EXPECT_FALSE(vLines[0].m_bPassed) << vLines[0].m_sText;
    }
}

// A check named with --check is run below its level too: skipped, the run
// would report nothing and pass.
TEST(Validate, ACheckAskedForRunsBelowItsLevel)
{
    struct Case {
        const char* m_pCheck;
        int m_iStrictness;
        Fault m_fault;
        bool m_bPasses;
    };
    // The first row shows that a sound bundle still passes below the level, the other two that a
    // failure there is still reported.
    const Case kCases[] = {
        {"threads", 5, Fault::kNone, true},
        {"threads", 1, Fault::kRacyReads, false},
        {"latency", 1, Fault::kLatencyOffByOne, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.m_pCheck) + " at strictness " + std::to_string(c.m_iStrictness));
        const std::vector<Host::ValidateLine> vLines = RunValidation({c.m_pCheck}, c.m_fault, c.m_iStrictness);
        ASSERT_EQ(vLines.size(), 1u);
        EXPECT_EQ(vLines[0].m_sName, c.m_pCheck);
        EXPECT_TRUE(vLines[0].m_bCounted);
        EXPECT_EQ(vLines[0].m_bPassed, c.m_bPasses) << vLines[0].m_sText;
    }
}

TEST(Validate, AbsentNamedParametersCountOnlyFromLevelNine)
{
    for (int iStrictness : {8, 9}) {
        SCOPED_TRACE(iStrictness);
        // Without this flag a run that gave no named-parameter line would pass, since the loop
        // would have compared nothing.
        bool bSeen = false;
        // Renamed parameters stand for a bundle that lacks the named settings.
        for (const Host::ValidateLine& line : RunValidation({"latency"}, Fault::kNamesChanged, iStrictness))
            if (line.m_sName == "named-parameter") {
                bSeen = true;
                EXPECT_FALSE(line.m_bPassed);
                EXPECT_EQ(line.m_bCounted, iStrictness >= 9) << line.m_sText;
                EXPECT_NE(line.m_sText.find("is absent"), std::string::npos) << line.m_sText;
            }
        EXPECT_TRUE(bSeen);
    }
}

// A run randomises every setting; the user's preferences must not see it.
TEST(Validate, LeavesTheUsersPreferencesAlone)
{
    std::string sRoot = (std::filesystem::temp_directory_path() / "validate-home-XXXXXX").string();
    // mkdtemp writes the final name into sRoot itself. Failing here is harmless to later tests, as
    // the environment has not been touched yet.
    ASSERT_NE(mkdtemp(sRoot.data()), nullptr);
    const char* pHome = std::getenv("HOME");
    const char* pConfig = std::getenv("XDG_CONFIG_HOME");
    // The text is copied because setenv may invalidate what getenv returned. After that the
    // pointers serve only to tell an unset variable from an empty one.
    const std::string sHome = pHome != nullptr ? pHome : "";
    const std::string sConfig = pConfig != nullptr ? pConfig : "";
    setenv("HOME", sRoot.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (sRoot + "/config").c_str(), 1);

    const std::vector<Host::ValidateLine> vLines = RunValidation({"state", "param-fuzz"}, Fault::kNone);
    // These stay EXPECT: an ASSERT would return before the environment is restored.
    EXPECT_TRUE(std::filesystem::is_empty(sRoot));
    EXPECT_EQ(std::getenv("HOME"), sRoot);
    EXPECT_EQ(std::getenv("XDG_CONFIG_HOME"), sRoot + "/config");

    pHome != nullptr ? setenv("HOME", sHome.c_str(), 1) : unsetenv("HOME");
    pConfig != nullptr ? setenv("XDG_CONFIG_HOME", sConfig.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(sRoot);
    // Asserted only after the restore, for the same reason.
    ASSERT_EQ(vLines.size(), 2u);
    EXPECT_TRUE(vLines[0].m_bPassed && vLines[1].m_bPassed);
}

TEST(Validate, ParsesItsArgumentsAndRefusesBadOnes)
{
    struct Case {
        std::vector<const char*> m_vArgs;
        bool m_bParses;
        int m_iStrictness;
        uint32_t m_uSeed;
    };
    // Refused rows carry zeros that are never compared. The bare "B" row pins the defaults, 5 and
    // 1. 4294967295 is the largest uint32_t, so the seed must be read over its full unsigned
    // range, while "-1" must be refused, not wrapped round to that same value.
    const Case kCases[] = {
        {{"B"}, true, 5, 1},
        {{"B", "--strictness", "10", "--seed", "4294967295"}, true, 10, 4294967295u},
        {{"--strictness", "1", "B"}, true, 1, 1},
        {{"B", "--strictness", "0"}, false, 0, 0},
        {{"B", "--strictness", "11"}, false, 0, 0},
        {{"B", "--strictness", "5x"}, false, 0, 0},
        {{"B", "--seed", "-1"}, false, 0, 0},
        {{"B", "--seed"}, false, 0, 0},
        {{"B", "--check", "nothing"}, false, 0, 0},
        {{"B", "--colour", "red"}, false, 0, 0},
        {{}, false, 0, 0},
        {{"B", "C"}, false, 0, 0},
    };
    for (const Case& c : kCases) {
        // Two leading words stand for the program and its command; parsing starts after them, at
        // index 2.
        std::vector<char*> vArgv = {const_cast<char*>("scrall-host"), const_cast<char*>("validate")};
        std::string sTrace;
        for (const char* pArg : c.m_vArgs) {
            vArgv.push_back(const_cast<char*>(pArg));
            sTrace += std::string(pArg) + " ";
        }
        SCOPED_TRACE(sTrace);
        Host::ValidateOptions options;
        // Starts true so that the test below proves the parser clears it, on refused arguments
        // too.
        bool bHelp = true;
        std::string error;
        const bool bParsed = Host::ParseValidateArguments(int(vArgv.size()), vArgv.data(), 2, options, bHelp, error);
        EXPECT_EQ(bParsed, c.m_bParses) << error;
        EXPECT_FALSE(bHelp);
        if (bParsed && c.m_bParses) {
            EXPECT_EQ(options.m_sBundle, "B");
            EXPECT_EQ(options.m_iStrictness, c.m_iStrictness);
            EXPECT_EQ(options.m_uSeed, c.m_uSeed);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(Validate, HelpNamesEveryCheckAndItsTime)
{
    const std::string sHelp = Host::ValidateHelp();
    for (const Host::Validation::Check& check : Host::Validation::GetChecks()) {
        SCOPED_TRACE(check.m_pName);
        // Name and duration are sought as one piece, so a word like "state" elsewhere in the help
        // does not satisfy it.
        EXPECT_NE(sHelp.find(std::string(check.m_pName) + " (" + check.m_pDuration + ")"), std::string::npos);
    }
}

} // namespace
