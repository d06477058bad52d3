/*
 * Runs the automation hook against a stub server library and reads back, from the stub's own log,
 * what the hook told it. The tests cover which library paths are accepted, the version check, the
 * search for a free port and the forwarding of events. The stub is steered through environment
 * variables, which must be set before Start. The hook is installed globally for the length of a
 * test, so the free functions of TestAutomation reach it.
 */
#include "ui/core/UITestSupport.h"

#include "base/TestAutomation.h"
#include "devtools/TestAutomationHook.h"
#include "ui/native/MessageBox.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using TestAutomation::AutomationHook;

// What a started server is given: the request handlers, in order.
const char* const kRegistrations = "RegisterHandler appAutomationRequest\n"
                                   "RegisterHandler windowAutomationRequest\n"
                                   "RegisterHandler pluginAutomationRequest\n"
                                   "RegisterHandler dualListBoxEnsureVis\n"
                                   "RegisterHandler executeConsoleCommand\n"
                                   "RegisterHandler getWidgetInfo\n"
                                   "RegisterHandler getMenuBarInfo\n"
                                   "RegisterHandler getPluginInfo\n";

// A private folder under the temporary one with a copy of the stub server,
// and the hook installed for the test's length.
class AutomationHookTest : public UITest::FrameTest {
protected:
    AutomationHookTest()
    {
        // mkdtemp replaces the X characters in place, so it needs a writable buffer, and the
        // resulting name is unique to this test.
        std::string pattern = fs::temp_directory_path().string() + "/automation-XXXXXX";
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("no temporary folder");
        m_root = pattern;
        // The library gets a folder of its own, so a test can change the mode of the file and that
        // of its folder separately.
        m_library = m_root / "lib" / "HvTestAutomation.so";
        fs::create_directories(m_library.parent_path());
        fs::copy_file(SCRALL_STUB_SERVER, m_library);
        // The mode is set explicitly, so the starting state does not depend on the mode of the
        // stub that was copied.
        chmod(m_library.c_str(), 0755);
        // Values from the surrounding environment or an earlier test would change the stub's
        // version and ports.
        unsetenv("SCRALL_STUB_VERSION");
        unsetenv("SCRALL_STUB_BUSY_PORTS");
        UI::Native::AlertScript::Get().Reset();
        m_pPreviousAlerts = UI::Native::SetAlertRunner(&UI::Native::AlertScript::Get());
        m_hook.SetLibraryPath(m_library.string());
        TestAutomation::InstallHook(&m_hook);
    }
    ~AutomationHookTest() override
    {
        // Uninstalled first, since the global pointer would otherwise outlast m_hook.
        TestAutomation::InstallHook(nullptr);
        UI::Native::SetAlertRunner(m_pPreviousAlerts);
        unsetenv("SCRALL_STUB_VERSION");
        unsetenv("SCRALL_STUB_BUSY_PORTS");
        std::error_code error;
        // The overloads with an error code are used because a destructor must not throw. Full
        // owner rights on the root come before the removal, which needs them.
        fs::permissions(m_root, fs::perms::owner_all, error);
        fs::remove_all(m_root, error);
    }

    // What the loaded stub was told so far.
    std::string ServerLog() const
    {
        // RTLD_NOLOAD gives a handle only if the library is already in memory, so asking for the
        // log never loads it. canonical throws for a missing file, so this may be called only
        // while the library exists on disk.
        void* pHandle = dlopen(fs::canonical(m_library).c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!pHandle)
            return "(not loaded)";
        const auto log = reinterpret_cast<const char* (*)()>(dlsym(pHandle, "StubServer_Log"));
        // The text is copied before dlclose, after which the returned pointer might no longer be
        // valid.
        const std::string sLog = log ? log() : "";
        dlclose(pHandle);
        return sLog;
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> vMessages;
        for (const auto& call : UI::Native::AlertScript::Get().GetCalls())
            vMessages.push_back(call.sMessage.CString());
        return vMessages;
    }

    fs::path m_root;
    fs::path m_library;
    AutomationHook m_hook;
    UI::Native::AlertRunner* m_pPreviousAlerts = nullptr;
};

TEST_F(AutomationHookTest, OnlyAFileOfTheUserInFoldersOfTheUserIsTrusted)
{
    std::string sResolved;
    EXPECT_TRUE(TestAutomation::ResolveTrustedLibrary(m_library.string(), sResolved));
    EXPECT_EQ(sResolved, fs::canonical(m_library).string());

    // 0775 lets the group write to the file, which is enough to refuse it. The mode is put back so
    // that the next check fails for the folder alone.
    chmod(m_library.c_str(), 0775);
    EXPECT_FALSE(TestAutomation::ResolveTrustedLibrary(m_library.string(), sResolved));
    chmod(m_library.c_str(), 0755);

    chmod(m_library.parent_path().c_str(), 0775);
    EXPECT_FALSE(TestAutomation::ResolveTrustedLibrary(m_library.string(), sResolved));
    chmod(m_library.parent_path().c_str(), 0755);

    // A link to the trusted file, in a folder anybody may write into.
    const fs::path open = m_root / "open";
    fs::create_directories(open);
    // A separate chmod, because the process's umask may remove write bits from a newly created
    // folder.
    chmod(open.c_str(), 0777);
    fs::create_symlink(m_library, open / "HvTestAutomation.so");
    EXPECT_FALSE(TestAutomation::ResolveTrustedLibrary((open / "HvTestAutomation.so").string(), sResolved));
    // The same path through the whole hook: Start fails and the stub never gets into memory.
    m_hook.SetLibraryPath((open / "HvTestAutomation.so").string());
    EXPECT_FALSE(m_hook.Start("PLG:Scrall2"));
    EXPECT_EQ(ServerLog(), "(not loaded)");

    // The same link in a folder of the user's resolves to the file.
    fs::create_symlink(m_library, m_root / "lib" / "link.so");
    EXPECT_TRUE(TestAutomation::ResolveTrustedLibrary((m_root / "lib" / "link.so").string(), sResolved));
    EXPECT_EQ(sResolved, fs::canonical(m_library).string());
    // A folder is refused, and so is a path that is not absolute.
    EXPECT_FALSE(TestAutomation::ResolveTrustedLibrary((m_root / "lib").string(), sResolved));
    EXPECT_FALSE(TestAutomation::ResolveTrustedLibrary("relative/HvTestAutomation.so", sResolved));
}

TEST_F(AutomationHookTest, OldVersionsAreRefusedWithTheirSignedNumber)
{
    // As an unsigned number -1 would be far above 4, so the comparison and the message must both
    // treat the version as signed.
    for (const char* pVersion : {"3", "-1"}) {
        SCOPED_TRACE(pVersion);
        // Cleared in both rounds, so Messages() holds only the alert of this version.
        UI::Native::AlertScript::Get().Reset();
        setenv("SCRALL_STUB_VERSION", pVersion, 1);
        EXPECT_FALSE(m_hook.Start("PLG:Scrall2"));
        EXPECT_FALSE(m_hook.IsActive());
        EXPECT_EQ(Messages(), std::vector<std::string>{std::string("Unsupported HvTestAutomation DLL version: ") +
                                                       pVersion + ".  Requires 4 or higher\n"});
        // No server was made (the loader may keep the closed library mapped).
        EXPECT_EQ(ServerLog().find("Start"), std::string::npos);
    }
}

TEST_F(AutomationHookTest, TheServerTakesTheFirstFreePortOnce)
{
    setenv("SCRALL_STUB_BUSY_PORTS", "54321", 1);
    EXPECT_TRUE(m_hook.Start("PLG:Scrall2"));
    EXPECT_EQ(m_hook.GetPort(), 54322);
    EXPECT_TRUE(m_hook.Start("PLG:Scrall2"));
    // The first Start tries 54321, finds it busy and moves on to 54322. The second Start adds
    // nothing: no further server, and the handlers are registered once.
    EXPECT_EQ(ServerLog(), std::string("Start PLG:Scrall2 54321\nStart PLG:Scrall2 54322\n") + kRegistrations);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(AutomationHookTest, NoFreePortIsReportedOnceAndNotRetried)
{
    setenv("SCRALL_STUB_BUSY_PORTS", "54321 54322 54323 54324 54325", 1);
    // Start returns true even though no port is free; the missing server shows as port 0 and one
    // alert. The second call must not alert again.
    EXPECT_TRUE(m_hook.Start("PLG:Scrall2"));
    EXPECT_TRUE(m_hook.Start("PLG:Scrall2"));
    EXPECT_EQ(m_hook.GetPort(), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Failed to start server!"});
    // No handlers for a server that does not listen.
    EXPECT_EQ(ServerLog().find("RegisterHandler"), std::string::npos);
}

TEST_F(AutomationHookTest, ReportsReachTheServerOnlyWhileActive)
{
    UI::Window* pTop = new UI::Window(&GetFrame(), nullptr, "Top");
    UI::Window* pPopup = new UI::Window(&GetFrame(), pTop, "Preset Popup");
    UI::Window* pOther = new UI::Window(&GetFrame(), pTop, "Other");
    // Inactive: nothing is loaded, nothing reported.
    fs::remove(m_library);
    TestAutomation::Start("PLG:Scrall2");
    EXPECT_FALSE(m_hook.IsActive());
    // Sent while automation is off, so it must be missing from the log compared at the end.
    TestAutomation::RecordKeyEvent(1, 65, 'a', 0, true);
    fs::copy_file(SCRALL_STUB_SERVER, m_library);
    chmod(m_library.c_str(), 0755);

    TestAutomation::Start("PLG:Scrall2");
    ASSERT_TRUE(m_hook.IsActive());
    // The frame's screen position is added to the mouse position: the expected x is 400 + 12 =
    // 412.
    m_platform.m_frameScreen = UI::Point(400, 280);
    TestAutomation::RecordKeyEvent(1, 65, 'a', 0, true);
    // Three of these calls leave no line in the log: the key event with a final false, the mouse
    // event of type 8, and the hiding of "Other".
    TestAutomation::RecordKeyEvent(0, 66, 'b', 0, false);
    TestAutomation::RecordMouseEvent(0, UI::Point(12, 20), 0x10, true, &GetFrame());
    TestAutomation::RecordMouseEvent(8, UI::Point(12, 20), 0, true, &GetFrame());
    pPopup->Hide();
    pOther->Hide();
    TestAutomation::ReportDialog("Title", "Text");
    TestAutomation::SendEvent("PresetLoaded", "Init", 0);
    TestAutomation::OnCanvasIdle();
    EXPECT_EQ(ServerLog(), std::string("Start PLG:Scrall2 54321\n") + kRegistrations +
                               "ReportEvent KeyboardEvent|KeyRelease|65\n"
                           "ReportEvent MouseEvent|LeftDown(412,301)|16\n"
                           "ReportWindow TITLE?|Preset Popup|Hide\n"
                           "ReportDialog Title|Text|Buttons\n"
                           "ReportEvent PresetLoaded|Init|0\n"
                           "Poll\n");
    // A file gone since: the next start turns automation off.
    fs::remove(m_library);
    EXPECT_FALSE(m_hook.Start("PLG:Scrall2"));
    // An idle call after automation was turned off must be harmless.
    TestAutomation::OnCanvasIdle();
}

} // namespace
