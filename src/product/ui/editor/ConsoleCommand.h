#pragma once

#include "base/CheckedValue.h"
#include "base/Path.h"
#include "base/String.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace DSP {
class DSPSetImpl;
class ParamSetImpl;
} // namespace DSP
namespace Util {
class ConfigFile;
}
namespace UI {
class DSPFrame;
class SimpleTimer;
namespace DesignPanel {
class DesignPanel;
}
namespace Native {
class HostWindow;
struct HostWindowStyle;
} // namespace Native
} // namespace UI

namespace ConsoleCommand {

// What the console's "preset" command asks of the preset manager.
enum ConsoleCommandPresetMessage : int { kPresetStatus = 0, kPresetSaveAll = 1, kPresetVerbose = 2 };

// How the console reaches the editor it runs in. UI thread only.
class Delegate {
public:
    virtual UI::DSPFrame* GetFrame() = 0;
    virtual Util::ConfigFile* GetSettings() = 0;
    // A line whose first word names no command, whole.
    virtual void SendUnhandledConsoleCommand(const String& line) = 0;
    virtual void RequestPaletteEditor() = 0;
    // Sets (valid) or clears (invalid) the folder of loose files that
    // overrides the resource archive, and keeps the choice.
    virtual void SetResourceFolder(const checked_value<FolderPath>& folder) = 0;
    virtual String GetVersionInfo() = 0;
    virtual DSP::DSPSetImpl* GetDSPSet() = 0;
    virtual DSP::ParamSetImpl* GetParamSet() = 0;
    // After parameters were set in bulk.
    virtual void RequestRefresh() = 0;
    virtual void SendPresetMessage(const ConsoleCommandPresetMessage& message, bool bFlag) = 0;

protected:
    ~Delegate() = default;
};

// The developer console's commands by name, each with its help text and
// handler, and the dispatch of typed lines. Results are shown in message
// boxes and put on the clipboard. UI thread only.
class Manager {
public:
    // The handler receives the whole line.
    typedef std::function<void(const String& line)> Handler;

    explicit Manager(Delegate& delegate);
    ~Manager();
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    // False, and nothing stored, for a name with a space or one that is
    // taken.
    bool Register(const String& name, const String& help, Handler handler);
    bool HasCommand(const String& name) const { return m_commands.count(name) != 0; }
    // Empty for a name without a command.
    String GetHelp(const String& name) const;
    // In byte order.
    std::vector<String> GetCommandNames() const;

    // Splits the line at every space (empty words kept) and runs the handler
    // of its first word, compared exactly, with the whole line; any other
    // line goes to the delegate. A handler's failure is shown as "Console
    // Command Error", or with pError handed back there instead.
    void Execute(const String& line, String* pError = nullptr);

    // Whether test automation may run the line: nothing that writes a
    // file, changes a persisted setting or names no command. Each word is
    // read as its handler reads it.
    bool IsAutomationSafe(const String& line) const;

    // Queues one information box for the run loop; while one is pending a
    // further one is dropped.
    void ShowDeferredMessage(const String& title, const String& message);
    bool HasDeferredMessage() const { return m_pMessageTimer != nullptr; }
    // Null until the first "design".
    UI::Native::HostWindow* GetDesignHostWindow() const { return m_pDesignHostWindow.get(); }
    UI::DesignPanel::DesignPanel* GetDesignPanel() const { return m_pDesignPanel; }

private:
    struct Command {
        String m_help;
        Handler m_handler;
    };

    void OnDeferredMessageTimer();
    void ShowMessage(const String& title, const String& message, int nKind);
    void PutOnClipboard(const String& text);

    void RunHelp(const String& line);
    void RunVersions(const String& line);
    void RunHotDraw(const String& line);
    void RunPreset(const String& line);
    void RunDesign(const String& line);
    void RunDesignOff(const String& line);
    void RunResourceDir(const String& line);
    // The parameter test commands (ConsoleParamCommands.cpp).
    void RunParam(const String& line);
    void RunDumpParams(const String& line);
    // The filter a parameter command's line selects: 0 session, 1 config,
    // 2 all (ConsoleParamCommands.cpp).
    static int ParamFilterOf(const String& line);

    Delegate& m_delegate;
    std::map<String, Command> m_commands;
    // The design panel lives in its host window's frame, which owns it.
    std::unique_ptr<UI::Native::HostWindow> m_pDesignHostWindow;
    std::unique_ptr<UI::Native::HostWindowStyle> m_pDesignHostWindowStyle;
    UI::DesignPanel::DesignPanel* m_pDesignPanel = nullptr;
    std::unique_ptr<UI::SimpleTimer> m_pMessageTimer;
    String m_pendingTitle;
    String m_pendingMessage;
};

} // namespace ConsoleCommand
