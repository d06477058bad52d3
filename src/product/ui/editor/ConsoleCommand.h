#pragma once

#include "base/CheckedValue.h"
#include "base/Path.h"
#include "base/String.h"

#include <functional>
#include <map>

namespace DSP {
class DSPSetImpl;
class ParamSetImpl;
} // namespace DSP
namespace Util {
class ConfigFile;
}
namespace UI {
class DSPFrame;
}

namespace ConsoleCommand {

// What the console's "preset" command asks of the preset manager.
enum ConsoleCommandPresetMessage : int { kPresetStatus = 0, kPresetSaveAll = 1, kPresetVerbose = 2 };

// How the console reaches the editor it runs in. UI thread only.
class Delegate {
public:
    virtual UI::DSPFrame* GetFrame() = 0;
    virtual Util::ConfigFile* GetSettings() = 0;
    // A line whose first word names no command (or whose arguments the
    // command does not take), whole.
    virtual void SendUnhandledConsoleCommand(const String& line) = 0;
    virtual void RequestPaletteEditor() = 0;
    virtual void SetResourceFolder(const checked_value<FolderPath>& folder) = 0;
    virtual String GetVersionInfo() = 0;
    virtual DSP::DSPSetImpl* GetDSPSet() = 0;
    virtual DSP::ParamSetImpl* GetParamSet() = 0;
    virtual void RequestRefresh() = 0;
    virtual void SendPresetMessage(const ConsoleCommandPresetMessage& message, bool bFlag) = 0;

protected:
    ~Delegate() = default;
};

// The console's commands by name, each with its help text and handler.
// The editor's own commands ("editpalette", "preset") are registered at
// construction. UI thread only.
class Manager {
public:
    // The handler receives the whole line.
    typedef std::function<void(const String& line)> Handler;

    explicit Manager(Delegate& delegate);
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    // A second registration under a name replaces the first.
    void Register(const String& name, const String& help, Handler handler);
    bool HasCommand(const String& name) const { return m_commands.count(name) != 0; }
    // Empty for a name without a command.
    String GetHelp(const String& name) const;

    // Splits the line at blanks and runs the handler of its first word with
    // the whole line; a line that names no command goes to the delegate.
    void Execute(const String& line);

    // The line's words, blanks (spaces and tabs) between them dropped.
    static std::vector<String> SplitWords(const String& line);

private:
    struct Command {
        String m_help;
        Handler m_handler;
    };

    void RunPreset(const String& line);

    Delegate& m_delegate;
    std::map<String, Command> m_commands;
};

} // namespace ConsoleCommand
