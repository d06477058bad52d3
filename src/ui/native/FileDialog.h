#pragma once

#include "base/Path.h"
#include "base/String.h"

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace UI {
namespace Native {

// File and folder choices: the callers describe a dialog in an options
// record and get a path back, empty when cancelled. The dialog runs modally
// (the run loop goes on meanwhile). On X11 it is zenity's file selection,
// when zenity is installed; headless runs answer from a script queue.
// UI thread only.
namespace FileDialog {

struct CheckboxWidget {
    String m_sLabel;
    void* m_pUserData = nullptr;
    void (*m_pfnCallback)(void* pUserData, bool bChecked) = nullptr;
    bool m_bChecked = false;
    bool m_bEnabled = true;
};

struct OutputFileTypeChoice {
    String m_sDescription; // "WAVE"
    String m_sPattern;     // "*.wav"
};

struct OutputOptionsWidget {
    void* m_pUserData = nullptr;
    void (*m_pfnOptionsCallback)(void* pUserData, void* pParent, void* pSender) = nullptr;
    void (*m_pfnTypeChangedCallback)(void* pUserData, unsigned uIndex) = nullptr;
    std::vector<OutputFileTypeChoice> m_vChoices;
    unsigned* m_pSelectedIndexOut = nullptr;
    unsigned m_uSelectedIndex = 0;
};

struct SaveOptions {
    FolderPath m_initialFolder;
    String m_sFileName;
    String m_sFilterDescription;
    // Such as "*.png"; several separated by ";" or line feeds.
    String m_sFilterPatterns;
    String m_sTitle;
    void* m_pParent = nullptr;
    OutputOptionsWidget m_outputOptions;
    std::vector<CheckboxWidget> m_vCheckboxes;
};

struct OpenOptions {
    FolderPath m_initialFolder;
    String m_sFileName;
    String m_sFilterDescription;
    String m_sFilterPatterns;
    // Extensions with their leading ".", one per line.
    String m_sExtensions;
    String m_sTitle;
    void* m_pParent = nullptr;
    std::vector<CheckboxWidget> m_vCheckboxes;
    void* m_pSelectionChangedInstance = nullptr;
    void (*m_pfnSelectionChangedCallback)(void* pInstance, const String& path) = nullptr;
    bool m_bTreatPackagesAsFolders = false;
};

// The chosen path, or an empty one when cancelled.
FilePath RunSavePanel(const SaveOptions& options);

// The extension of a pattern: its text after the last ".".
String PatternExtension(const String& pattern);
// The file types a save dialog allows by its patterns: the pieces between
// "*", ".", line feeds and ";"; empty allows every type.
std::vector<String> TypesFromPatterns(const String& patterns);
// The file types of an extension list: each line without its dots.
std::vector<String> TypesFromExtensions(const String& extensions);

// One dialog as the window system is asked to run it.
struct Request {
    enum class Kind { kSave, kOpen, kFolder } kind = Kind::kSave;
    String sTitle;
    FolderPath initialFolder;
    String sFileName;
    // The allowed file types (extensions without "."); empty allows all.
    std::vector<String> vAllowedTypes;
    // A save dialog's format choices and the one selected.
    std::vector<OutputFileTypeChoice> vChoices;
    unsigned uSelectedChoice = 0;
    std::vector<String> vCheckboxLabels;
    bool bMultiple = false;
};

// The running dialog's reactions, through which a window system reports
// what the user does before confirming.
class Session {
public:
    Session(const std::vector<CheckboxWidget>& vCheckboxes, const OutputOptionsWidget& outputOptions,
            void* pSelectionInstance, void (*pfnSelectionChanged)(void*, const String&));

    // The new state of check box i; an index past them is ignored.
    void OnCheckboxClicked(size_t uIndex, bool bChecked);
    // The format pop-up: the choice's extension becomes the only allowed
    // type, the index goes out and to the caller's callback.
    void OnTypeChanged(unsigned uIndex);
    void OnOutputOptionsClicked(void* pParent, void* pSender);
    void OnSelectionChanged(const String& path);

    Request m_request;

private:
    std::vector<CheckboxWidget> m_vCheckboxes;
    OutputOptionsWidget m_outputOptions;
    void* m_pSelectionInstance;
    void (*m_pfnSelectionChanged)(void*, const String&);
};

// Runs a dialog and waits; answers the chosen paths (absolute; empty when
// cancelled). Tells the session what the user did on the way.
class Runner {
public:
    virtual ~Runner() = default;
    virtual std::vector<String> Run(Session& session) = 0;
};

// Installs the runner (not owned; null goes back to the window system's
// own: zenity on X11, the script queue headless). Answers the previous one.
Runner* SetRunner(Runner* pRunner);
Runner& GetRunner();

// zenity's file selection, started with posix_spawnp and an argument
// vector; the run loop goes on while it runs. Without zenity the dialog
// answers cancel after a message; with no open view of ours to own it (its
// editor has gone) it answers cancel at once and starts nothing.
class ZenityRunner : public Runner {
public:
    // "zenity" unless a test names another program.
    explicit ZenityRunner(const std::string& sProgram = "zenity") : m_sProgram(sProgram) {}

    // The argument vector for the request, the program's name first; the
    // dialog is kept above the owner window when one is named (not 0).
    static std::vector<std::string> BuildArguments(const Request& request, const std::string& sProgram,
                                                   uint64_t uOwnerWindow = 0);
    // Whether the program is found along PATH (or, with a "/", at its path).
    static bool IsInstalled(const std::string& sProgram);

    std::vector<String> Run(Session& session) override;

private:
    std::string m_sProgram;
};

// Headless dialogs: each takes the next scripted answer and records the
// request as it stood when the answer came. An empty queue cancels and
// counts a failure.
class Script : public Runner {
public:
    struct Answer {
        std::vector<String> vPaths; // empty: cancel
        // Check-box clicks (index, new state), then a format pick.
        std::vector<std::pair<size_t, bool>> vClicks;
        bool bPickFormat = false;
        unsigned uFormat = 0;
    };

    static Script& Get();

    void Queue(const Answer& answer) { m_answers.push_back(answer); }
    void QueuePaths(const std::vector<String>& vPaths);
    void QueueCancel() { m_answers.push_back(Answer()); }

    const std::vector<Request>& GetCalls() const { return m_vCalls; }
    unsigned GetFailureCount() const { return m_uFailures; }
    void Reset();

    std::vector<String> Run(Session& session) override;

private:
    std::deque<Answer> m_answers;
    std::vector<Request> m_vCalls;
    unsigned m_uFailures = 0;
};

} // namespace FileDialog

namespace Dialog {

// An audio export when pfnOptions is given: the format choices ("WAVE",
// "*.wav") and ("AIFF", "*.aif") come with it.
FilePath SaveFile(const FolderPath& initialFolder, const String& fileName, const String& filterDescription,
                  const String& filterPatterns, unsigned uInitialFormat, const String& title, void* pParent,
                  unsigned* pSelectedIndexOut, void (*pfnOptions)(void* pUserData, void* pParent, void* pSender),
                  void* pUserData);
// The first chosen file; with pvFiles several may be chosen and every one
// is appended there.
FilePath OpenFile(const FileDialog::OpenOptions& options, std::vector<FilePath>* pvFiles);
// The chosen folder, ending in "/"; empty when cancelled.
FolderPath ChooseFolder(const FolderPath& initialFolder, const String& title, void* pParent);

} // namespace Dialog
} // namespace Native
} // namespace UI
