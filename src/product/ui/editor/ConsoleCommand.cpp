/*
 * Runs console lines by looking up their first word in a table of handlers. Execute hands the
 * handler the whole line, so a handler with arguments, such as RunPreset, splits it again. Lines
 * that nothing accepts go to the delegate unchanged.
 */
#include "product/ui/editor/ConsoleCommand.h"

namespace ConsoleCommand {

// The handlers capture this, so a copied or moved manager would still call into the first one.
Manager::Manager(Delegate& delegate) : m_delegate(delegate)
{
    Register(String("editpalette"), String("Opens the palette editor"),
             [this](const String&) { m_delegate.RequestPaletteEditor(); });
    Register(String("preset"), String("preset status | saveall | verbose on|off"),
             [this](const String& line) { RunPreset(line); });
}

void Manager::Register(const String& name, const String& help, Handler handler)
{
    // A name registered twice keeps the later help and handler.
    m_commands[name] = Command{help, std::move(handler)};
}

String Manager::GetHelp(const String& name) const
{
    const auto it = m_commands.find(name);
    return it == m_commands.end() ? String() : it->second.m_help;
}

std::vector<String> Manager::SplitWords(const String& line)
{
    std::vector<String> vWords;
    const char* p = line.CString();
    String word;
    for (; *p != '\0'; ++p) {
        // Runs of blanks yield no empty words, and quotes have no special meaning.
        if (*p == ' ' || *p == '\t') {
            if (!word.IsEmpty())
                vWords.push_back(word);
            word = String();
        } else {
            word.Append(*p);
        }
    }
    if (!word.IsEmpty())
        vWords.push_back(word);
    return vWords;
}

void Manager::Execute(const String& line)
{
    const std::vector<String> vWords = SplitWords(line);
    // A blank line has no first word and is treated like an unknown command.
    const auto it = vWords.empty() ? m_commands.end() : m_commands.find(vWords[0]);
    if (it == m_commands.end()) {
        m_delegate.SendUnhandledConsoleCommand(line);
        return;
    }
    // The handler may register or replace commands, this one among them.
    const Handler handler = it->second.m_handler;
    handler(line);
}

void Manager::RunPreset(const String& line)
{
    const std::vector<String> vWords = SplitWords(line);
    // The word count must match exactly: "preset status now" falls through to the delegate.
    if (vWords.size() == 2 && vWords[1] == "status") {
        m_delegate.SendPresetMessage(kPresetStatus, true);
        return;
    }
    if (vWords.size() == 2 && vWords[1] == "saveall") {
        m_delegate.SendPresetMessage(kPresetSaveAll, true);
        return;
    }
    if (vWords.size() == 3 && vWords[1] == "verbose" && (vWords[2] == "on" || vWords[2] == "off")) {
        m_delegate.SendPresetMessage(kPresetVerbose, vWords[2] == "on");
        return;
    }
    m_delegate.SendUnhandledConsoleCommand(line);
}

} // namespace ConsoleCommand
