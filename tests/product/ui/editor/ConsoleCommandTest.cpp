// The developer console: its dispatch and help, the parameter test commands
// and the other commands, on a real product instance.

#include "EditorFixture.h"

#include "base/Clipboard.h"
#include "base/ConfigFile.h"
#include "plugin/DrawingDiagnostics.h"
#include "devtools/DesignPanel.h"
#include "product/ui/editor/ConsoleCommand.h"
#include "ui/core/Design.h"
#include "ui/core/Text.h"
#include "ui/native/HostWindow.h"
#include "ui/native/MessageBox.h"

#include <cmath>
#include <sstream>
#include <stdexcept>
// Last: Xlib's macros clash with the headers above.
#include "support/XClipboardSession.h"

namespace {

using EditorTest::EditorFixture;
using EditorTest::TestRoot;
using UI::Window;

std::string ClipboardText()
{
    return Util::Clipboard::GetText(nullptr, 10000000).CString();
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    // getline yields empty pieces between two separators but none after a final one: "a\t\tb"
    // gives three pieces, "a\t" only one. The column counts checked below rely on the empty pieces
    // in the middle being kept.
    std::vector<std::string> vPieces;
    std::stringstream in(text);
    std::string field;
    while (std::getline(in, field, separator))
        vPieces.push_back(field);
    return vPieces;
}

// Runs console lines on an opened editor with message boxes replaced by a script, which records
// each call and answers with queued buttons, so that no test waits for a click. The runner is
// global, so the previous one is put back at the end.
class ConsoleTest : public EditorFixture {
protected:
    ConsoleTest()
    {
        UI::Native::AlertScript::Get().Reset();
        m_pPreviousAlerts = UI::Native::SetAlertRunner(&UI::Native::AlertScript::Get());
    }
    ~ConsoleTest() override { UI::Native::SetAlertRunner(m_pPreviousAlerts); }

    TestRoot& Root()
    {
        // The editor opens on first use and is then kept. A test can therefore prepare its
        // surroundings before its first Run, as the one with the X session does.
        if (!m_pOpened)
            m_pOpened = &OpenRoot();
        return *m_pOpened;
    }
    void Run(const char* pLine) { Root().ExecuteConsoleCommand(String(pLine)); }
    // The messages shown so far, and forgets them.
    std::vector<std::string> TakeMessages()
    {
        std::vector<std::string> vMessages;
        for (const auto& call : UI::Native::AlertScript::Get().GetCalls())
            vMessages.push_back(call.sMessage.CString());
        // The texts are copied out before the reset, which clears the recorded calls. Each check
        // thus sees only the messages since the last one, and a test that wants other details of a
        // call must read them before calling this.
        UI::Native::AlertScript::Get().Reset();
        return vMessages;
    }

    UI::Native::AlertRunner* m_pPreviousAlerts = nullptr;
    TestRoot* m_pOpened = nullptr;
};

TEST_F(ConsoleTest, LinesSplitAtEverySpaceAndOnlyTheExactFirstWordRuns)
{
    int nPalette = 0;
    std::vector<std::pair<int, bool>> vPreset;
    std::vector<std::string> vUnhandled;
    Root().m_EditPaletteRequested.connect([&nPalette] { ++nPalette; }, Root());
    Root().m_PresetMessage.connect(
        [&vPreset](const ConsoleCommand::ConsoleCommandPresetMessage& message, bool bFlag) {
            vPreset.emplace_back(int(message), bFlag);
        },
        Root());
    Root().m_UnhandledConsoleCommand.connect([&vUnhandled](const String& line) { vUnhandled.push_back(line.CString()); },
                                             Root());
    // Each row holds a line and what it should cause: how often the palette is requested, which
    // preset messages are sent, and whether the line comes back as unhandled. The first word must
    // match exactly, so a leading space makes it empty and a capital makes it unknown. A tab does
    // not separate words. Later words ignore case and extra spaces. An incomplete "preset" line
    // still belongs to the command, so it is neither acted on nor reported as unhandled.
    const struct {
        const char* pLine;
        int nPalette;
        std::vector<std::pair<int, bool>> vPreset;
        bool bUnhandled;
    } cases[] = {
        {"editpalette", 1, {}, false},
        {"editpalette and more", 1, {}, false},
        {" editpalette", 0, {}, true},
        {"EditPalette", 0, {}, true},
        {"Help", 0, {}, true},
        {"", 0, {}, true},
        {"preset status", 0, {{0, true}}, false},
        {"preset  SAVEALL", 0, {{1, true}}, false},
        {"preset Verbose ON", 0, {{2, true}}, false},
        {"preset verbose   off ", 0, {{2, false}}, false},
        {"preset\tverbose off", 0, {}, true},
        {"preset verbose", 0, {}, false},
        {"preset verbose maybe", 0, {}, false},
        {"preset", 0, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pLine);
        // The handlers stay connected through the whole table, so what they gathered is cleared
        // before each line.
        nPalette = 0;
        vPreset.clear();
        vUnhandled.clear();
        Run(c.pLine);
        EXPECT_EQ(nPalette, c.nPalette);
        EXPECT_EQ(vPreset, c.vPreset);
        EXPECT_EQ(vUnhandled, c.bUnhandled ? std::vector<std::string>{c.pLine} : std::vector<std::string>{});
    }
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(ConsoleTest, HelpListsTheCommandsAndTakesTheNameAfterOneCharacter)
{
    Run("help");
    std::string list = "Type \"help <command>\" for more information on a command:\n";
    // The expected list is built from the console's own names, so a new command does not break
    // this check. The fixed run of four names further down is what shows that the list is in
    // alphabetical order.
    for (const String& name : Root().GetConsole().GetCommandNames())
        list += std::string(name.CString()) + "\n";
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{list});
    EXPECT_NE(list.find("comptodefault\ncomptoseed\ncv\ndefault\n"), std::string::npos);

    Run("help scramble");
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{
                                  "Sets all parameters to random values using the given seed, or time of day as the "
                                  "seed if none is given. Usage: scramble [session|config|all] [nondefault] [random "
                                  "seed] [<repetition count>x]"});
    // The name is all that follows the first space after "help". A second space therefore becomes
    // part of it, and the message quotes it with that space.
    Run("help  scramble");
    // Looks at the recorded call itself, so it has to come before TakeMessages, which clears the
    // calls.
    ASSERT_EQ(UI::Native::AlertScript::Get().GetCalls().size(), 1u);
    EXPECT_EQ(UI::Native::AlertScript::Get().GetCalls()[0].nKind, 2);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"\" scramble\" is not a console command."});
    Run("help ");
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"\"\" is not a console command."});
}

TEST_F(ConsoleTest, RegistrationRefusesTakenNamesAndSpacesAndFailuresAreShown)
{
    ConsoleCommand::Manager& console = Root().GetConsole();
    const String help = console.GetHelp("cv");
    // A name already taken is refused and the first registration stays whole, as the unchanged
    // help text shows.
    EXPECT_FALSE(console.Register("cv", "other", [](const String&) {}));
    EXPECT_EQ(console.GetHelp("cv"), help);
    // Lines are split at spaces and looked up by their first word, so a name with a space in it
    // could not be reached.
    EXPECT_FALSE(console.Register("two words", "", [](const String&) {}));
    EXPECT_FALSE(console.HasCommand("two words"));
    EXPECT_TRUE(console.Register("boom", "", [](const String&) { throw std::runtime_error("bad input"); }));
    // An exception from a handler does not leave the console. It becomes a message with the whole
    // line, arguments included, and the exception's text.
    Run("boom now");
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"\"boom now\" failed: bad input"});
    // From automation the failure is the reply's, not a box.
    String error;
    // With an error string passed in, the same text goes there and no box opens, so a caller
    // without a user in front of it is not held up.
    console.Execute("boom again", &error);
    EXPECT_EQ(std::string(error.CString()), "\"boom again\" failed: bad input");
    EXPECT_TRUE(TakeMessages().empty());
}

// The seed value a row's parameter gets from draw g.
std::string SeedValueOf(const std::vector<std::string>& vRow, float g)
{
    // Works on one split row of the snapshot table: column 1 is the type, columns 4 and 5 the
    // lower and upper limit.
    const float fMin = std::stof(vRow[4]), fMax = std::stof(vRow[5]);
    if (vRow[1] == "Bool")
        return g >= 0.5f ? "1" : "0";
    const float v = g * (fMax - fMin) + fMin;
    // Adding a half before the cut rounds to the nearest choice. For limits 0 and 3 and a draw of
    // 0.56, v is 1.68, and 2.18 is cut to 2.
    if (vRow[1] == "Enum")
        return std::to_string(static_cast<unsigned>(v + 0.5f));
    // Formatted through String so that the digits can be compared with the table's text as they
    // stand.
    return String("%1").Arg(v).CString();
}

TEST_F(ConsoleTest, SeedOneDrawsTheGeneratorsFirstValuesIntoTheTable)
{
    Run("snapshot 1");
    const std::vector<std::string> vLines = Split(ClipboardText(), '\n');
    ASSERT_GE(vLines.size(), 5u);
    EXPECT_EQ(vLines[0], "Param snapshot\tFilter = session\tRandom seed = 1");
    EXPECT_EQ(Split(vLines[1], '\t').size(), 13u);
    // The generator's integers are scaled by 32767 to lie between 0 and 1. The three draws are
    // about 0.001, 0.564 and 0.193, so a Bool in the first three rows would expect 0, 1 and 0.
    const float s = 1.0f / 32767.0f;
    const float draws[] = {41 * s, 18467 * s, 6334 * s};
    for (int i = 0; i < 3; ++i) {
        const std::vector<std::string> vRow = Split(vLines[size_t(i) + 2], '\t');
        ASSERT_EQ(vRow.size(), 13u) << vLines[size_t(i) + 2];
        EXPECT_EQ(vRow[3], "param");
        // Column 11 holds the value the seed would give. Columns 7 and 8 must agree, as the
        // snapshot only reports that value and does not set it.
        EXPECT_EQ(vRow[11], SeedValueOf(vRow, draws[i])) << vLines[size_t(i) + 2];
        // A snapshot changes nothing.
        EXPECT_EQ(vRow[8], vRow[7]);
        EXPECT_EQ(vRow[9], "0");
    }
    // The table is on the clipboard as soon as the command returns, but the message waits for the
    // run loop and has to be pumped out first.
    Pump();
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Paste into Excel to see a snapshot of params."});
}

TEST_F(ConsoleTest, ComparingToTheSeedOfAScrambleMatchesEveryParameter)
{
    Run("scramble all nondefault 12345");
    Pump();
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{
                                  "Scrambled params to non-default values successfully. Paste into Excel for details."});
    // Comparing draws the values again from the seed, so it needs the same seed and the same
    // "nondefault" as the scramble. The words may come in another order.
    Run("comptoseed nondefault 12345 session all");
    Pump();
    const std::vector<std::string> vMessages = TakeMessages();
    ASSERT_EQ(vMessages.size(), 1u);
    unsigned uMatches = 0, uTotal = 0;
    ASSERT_EQ(std::sscanf(vMessages[0].c_str(), "%u of %u", &uMatches, &uTotal), 2);
    // Guards the equality below, which "0 of 0" would also satisfy.
    EXPECT_GT(uTotal, 10u);
    EXPECT_EQ(uMatches, uTotal);
    EXPECT_EQ(vMessages[0].find("First mismatch"), std::string::npos);

    Run("default all");
    Run("comptodefault all");
    Pump();
    // Two results in one pass of the run loop: only the first is shown.
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{
                                  "Set params to default values successfully. Paste into Excel for details."});
    // Run a second time on its own, because its first result was never shown and the counts are
    // needed here.
    Run("comptodefault all");
    Pump();
    const std::vector<std::string> vDefaults = TakeMessages();
    ASSERT_EQ(vDefaults.size(), 1u);
    ASSERT_EQ(std::sscanf(vDefaults[0].c_str(), "%u of %u", &uMatches, &uTotal), 2);
    EXPECT_EQ(uMatches, uTotal);
}

TEST_F(ConsoleTest, RefusedRunsChangeNothing)
{
    // A null message means that the line ends without a word: zero repetitions leave nothing to do
    // and nothing to report.
    const struct {
        const char* pLine;
        const char* pMessage;
    } cases[] = {
        {"comptoseed", "When comparing to a seed, a random seed must be given. We have a seed need that you need to "
                       "feed, agreed?"},
        {"scramble 3x 7", "When scrambling params with more than one repetition, don't provide a seed. Your seed "
                          "greed cannot proceed!"},
        {"scramble 4000000000x", "At most 100 repetitions can be run at once."},
        {"scramble 0x", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pLine);
        // A successful run puts its table on the clipboard. A marker set before each line and
        // still there afterwards shows that the line produced none.
        Util::Clipboard::Put(nullptr, checked_value<unsigned>(), std::vector<uint8_t>(), "marker");
        Run(c.pLine);
        Pump();
        EXPECT_EQ(ClipboardText(), "marker");
        EXPECT_EQ(TakeMessages(), c.pMessage ? std::vector<std::string>{c.pMessage} : std::vector<std::string>{});
    }
    // A repetition word that does not parse is no seed either.
    Run("scramble abcx 2x");
    Pump();
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Scrambled params 2 times successfully. Paste into Excel for "
                                                       "details."});
}

TEST_F(ConsoleTest, ResourceDirTakesOnlyAbsoluteFoldersAndDumpsInsideThem)
{
    // The settings are copied first, so that the refused relative path can be compared with the
    // state before it.
    const Util::ResourceManager::OverrideSettings before = Util::ResourceManager::GetInstance().GetOverride();
    Run("resourcedir sub");
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"\"sub\" is not an absolute path; nothing was changed."});
    EXPECT_EQ(Util::ResourceManager::GetInstance().GetOverride().m_bEnabled, before.m_bEnabled);

    const std::filesystem::path root = m_preferences.GetRoot();
    const std::string sExisting = (root / "existing").string();
    std::filesystem::create_directories(sExisting);
    Run(("resourcedir " + sExisting).c_str());
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_TRUE(Util::ResourceManager::GetInstance().GetOverride().m_bEnabled);
    // The folder is stored with a closing slash, whether or not the line had one.
    EXPECT_EQ(std::string(Util::ResourceManager::GetInstance().GetOverride().m_folder.ToString().CString()),
              sExisting + "/");

    const std::string sNew = (root / "new" / "deeper").string();
    // The answer is queued before the command runs, because the box asking about the missing
    // folder takes it while the command is running.
    UI::Native::AlertScript::Get().QueueButton("No");
    Run(("resourcedir " + sNew).c_str());
    EXPECT_FALSE(std::filesystem::exists(sNew));
    // Drops the question just answered with No, so that the count after the next run covers that
    // run alone.
    TakeMessages();
    UI::Native::AlertScript::Get().QueueButton("Yes");
    Run(("resourcedir " + sNew).c_str());
    EXPECT_EQ(TakeMessages().size(), 1u);
    EXPECT_EQ(std::string(Util::ResourceManager::GetInstance().GetOverride().m_folder.ToString().CString()), sNew + "/");
    size_t uFiles = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sNew))
        uFiles += entry.is_regular_file() ? 1 : 0;
    // The dump writes at most one file for each resource name.
    EXPECT_LE(uFiles, Util::ResourceManager::GetInstance().GetNames().size());

    // Without a folder the command turns the override off. The resource manager is a singleton, so
    // this also keeps the folder from reaching later tests.
    Run("resourcedir");
    EXPECT_FALSE(Util::ResourceManager::GetInstance().GetOverride().m_bEnabled);
}

TEST_F(ConsoleTest, HotDrawVersionsAndDesignOffSetWhatTheyName)
{
    Run("hotdraw CAPS");
    EXPECT_EQ(DrawingDiagnostics::GetHotDrawMode(), 1u);
    // Neither of these two lines is accepted, the first for its extra word, the second because the
    // value must be 0 or 1. Mode and flag stay as they were.
    Run("hotdraw caps extra");
    Run("hotdraw textonly 2");
    EXPECT_EQ(DrawingDiagnostics::GetHotDrawMode(), 1u);
    EXPECT_FALSE(DrawingDiagnostics::GetDrawingFlag());
    Run("hotdraw  textonly  1");
    EXPECT_TRUE(DrawingDiagnostics::GetDrawingFlag());
    // Mode and flag are separate and shared by the process, so each is switched off by its own
    // line before the test ends.
    Run("hotdraw textonly 0");
    Run("hotdraw off");
    EXPECT_EQ(DrawingDiagnostics::GetHotDrawMode(), 0u);
    EXPECT_FALSE(DrawingDiagnostics::GetDrawingFlag());

    Run("cv");
    EXPECT_EQ(ClipboardText(), std::string(Root().GetVersionInfo().CString()));

    Util::ConfigFile("com.halvorn").SetBool("RuntimeDesignEnable", true);
    Run("designoff");
    // Read with a default of true, so a false can only come from the stored setting and not from a
    // missing one.
    EXPECT_FALSE(Util::ConfigFile("com.halvorn").GetBool("RuntimeDesignEnable", true));
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(ConsoleTest, CvPutsTheVersionsWhereAnotherProgramPastesThem)
{
    // Started before the first Run, which opens the editor, so that the clipboard is used with the
    // virtual server in place. Where none can be started the test is skipped, not failed.
    XClipboardSession desktop;
    std::string sReason;
    if (!desktop.Start(sReason))
        GTEST_SKIP() << "no virtual X server: " << sReason;
    Run("cv");
    std::string sPasted;
    // Reads through xclip, a separate program, so the text has to be offered to other X clients
    // and not just remembered inside this process.
    EXPECT_EQ(desktop.XclipOut(sPasted), 0);
    EXPECT_EQ(sPasted, std::string(Root().GetVersionInfo().CString()));
    EXPECT_FALSE(sPasted.empty());
}

TEST_F(ConsoleTest, DesignTogglesThePanelOfTheEditorsDesignMode)
{
    ConsoleCommand::Manager& console = Root().GetConsole();
    for (int i = 0; i < 3; ++i) {
        // The setting is cleared before each round to show that the command turns it on every
        // time, even in the round that closes the panel.
        Util::ConfigFile("com.halvorn").SetBool("RuntimeDesignEnable", false);
        Run("design");
        EXPECT_TRUE(Util::ConfigFile("com.halvorn").GetBool("RuntimeDesignEnable", false));
        ASSERT_NE(console.GetDesignHostWindow(), nullptr);
        // Rounds 0 and 2 open the panel and round 1 closes it. The host window object remains
        // throughout and only its native view comes and goes. The odd number of rounds leaves the
        // panel open for the checks below.
        EXPECT_EQ(console.GetDesignHostWindow()->GetNativeView() != nullptr, i != 1) << i;
    }
    UI::DesignPanel::DesignPanel* pPanel = console.GetDesignPanel();
    ASSERT_NE(pPanel, nullptr);
    UI::Frame* pPanelFrame = console.GetDesignHostWindow()->GetFrame();
    EXPECT_EQ(pPanelFrame->GetClientWindow(), pPanel);
    // The panel's own frame has design mode disabled, so the panel works on the editor's windows
    // and not on itself.
    EXPECT_TRUE(pPanelFrame->GetDesign().IsDisabled());
    EXPECT_EQ(std::string(pPanel->GetName().CString()), "Design Panel");
    // The panel follows the editor's own design mode.
    Window* pProbe = new Window(Root().GetFrame(), nullptr, "Probe");
    Root().GetFrame()->GetDesign().SelectWindow(pProbe);
    EXPECT_EQ(std::string(pPanel->GetTitle()->GetText().CString()), "Probe");
}

TEST_F(ConsoleTest, AutomationRunsNoLineThatWritesFilesOrPersistedSettings)
{
    const ConsoleCommand::Manager& console = Root().GetConsole();
    // The scope words decide for scramble and default, and the last one counts: "config session"
    // is allowed, adding "all" is not. Comparing to the defaults sets nothing, so "all" is fine
    // there. The perf words are recognised even with the value attached and in capitals, as in
    // "LOG1". A leading space leaves the first word empty, so even " cv" is refused.
    const struct {
        const char* pLine;
        bool bSafe;
    } cases[] = {
        {"cv", true},
        {"help scramble", true},
        {"snapshot all", true},
        {"scramble 7", true},
        {"scramble config session", true},
        {"scramble config session all", false},
        {"default CONFIG", false},
        {"comptodefault all", true},
        {"perf status", true},
        {"perf clearlog", true},
        {"perf LOG1", false},
        {"perf  threshold90", false},
        {"perf showalerts 1", false},
        {"preset status", true},
        {"preset  SAVEALL", false},
        {"preset verbose on", false},
        {"resourcedir", false},
        {"design", false},
        {"designoff", false},
        {"crash2001", false},
        {" cv", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(console.IsAutomationSafe(c.pLine), c.bSafe) << c.pLine;
    String error;
    EXPECT_FALSE(Root().ExecuteAutomationConsoleCommand("resourcedir /tmp", error));
    EXPECT_FALSE(Util::ResourceManager::GetInstance().GetOverride().m_bEnabled);
    // The error string is the one the refused line was given, so it must also be empty after this
    // call if that line filled it.
    EXPECT_TRUE(Root().ExecuteAutomationConsoleCommand("cv", error));
    EXPECT_TRUE(error.IsEmpty());
    EXPECT_EQ(ClipboardText(), std::string(Root().GetVersionInfo().CString()));
}

} // namespace
