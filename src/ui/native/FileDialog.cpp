/*
 * Turns a caller's options into a Request inside a Session, has the current Runner carry it out,
 * and converts the answered text into paths. During the run the runner reports clicks, format
 * picks and selections to the Session, which forwards them to the caller's callbacks. A format
 * pick also rewrites the request, and the save path reads that request again afterwards to settle
 * the extension. Which runner answers depends on one global pointer, then on the window system, so
 * a replacement must be installed before the dialog is opened.
 */
#include "ui/native/FileDialog.h"

#include "base/TextCodec.h"
#include "platform/ui/Backend.h"
#include "ui/native/Menu.h"
#include "ui/native/PlatformSupport.h"

namespace UI {
namespace Native {
namespace FileDialog {

namespace {

// Not owned: an installed runner has to outlive its installation, since GetRunner dereferences
// this pointer for each dialog.
Runner* g_pInstalledRunner = nullptr;

// Only the success of the decoding counts; the decoded text is dropped.
bool IsValidUTF8(const String& text)
{
    std::u32string decoded;
    return Util::TextCodec::DecodeUTF8(text.CString(), text.Length(), decoded);
}

// A chosen name without one of the allowed extensions gets the first one,
// as a save dialog that offers types does.
String WithAllowedExtension(const String& path, const std::vector<String>& vTypes)
{
    // No types means that every name is allowed, and front() below needs at least one entry.
    if (vTypes.empty())
        return path;
    // A match with any allowed type keeps the name: with "png" and "jpg" allowed, "a.jpg" stays,
    // while "a" becomes "a.png".
    for (const String& type : vTypes) {
        if (path.EndsWith(String(".") + type, false))
            return path;
    }
    return path + "." + vTypes.front();
}

// The first chosen path as a FilePath; empty when cancelled or unreadable.
FilePath FirstPath(const std::vector<String>& vPaths)
{
    if (vPaths.empty() || vPaths.front().IsEmpty() || !IsValidUTF8(vPaths.front()))
        return FilePath();
    return FilePath(vPaths.front());
}

} // namespace

// "*.wav" has its last dot at 1, so the text from 2 on, "wav", is the answer. A pattern without a
// dot comes back whole.
String PatternExtension(const String& pattern)
{
    const checked_value<uint32_t> dot = pattern.FindLast('.');
    return dot.IsValid() ? pattern.Mid(dot.Get() + 1) : pattern;
}

std::vector<String> TypesFromPatterns(const String& patterns)
{
    std::vector<String> vTypes;
    String piece;
    // Runs one step past the last character, where c becomes '\0' and so closes the final piece.
    // "*.png;*.jpg" gives "png" and "jpg"; the empty pieces between neighbouring separators are
    // dropped.
    for (uint32_t u = 0; u <= patterns.Length(); ++u) {
        const char c = u < patterns.Length() ? patterns.CString()[u] : '\0';
        if (c == '*' || c == '.' || c == '\n' || c == ';' || c == '\0') {
            if (!piece.IsEmpty())
                vTypes.push_back(piece);
            piece = String();
        } else {
            piece.Append(c);
        }
    }
    return vTypes;
}

// ".wav\n.aif" gives "wav" and "aif"; a blank line, such as one after a trailing line feed, adds
// nothing.
std::vector<String> TypesFromExtensions(const String& extensions)
{
    std::vector<String> vTypes;
    for (const String& line : extensions.Split('\n')) {
        const String type = line.Replace(String("."), String(""));
        if (!type.IsEmpty())
            vTypes.push_back(type);
    }
    return vTypes;
}

// The widgets are copied, but the user data, the selection instance and the index pointer inside
// them still belong to the caller and must stay valid while the dialog runs.
Session::Session(const std::vector<CheckboxWidget>& vCheckboxes, const OutputOptionsWidget& outputOptions,
                 void* pSelectionInstance, void (*pfnSelectionChanged)(void*, const String&))
    : m_vCheckboxes(vCheckboxes),
      m_outputOptions(outputOptions),
      m_pSelectionInstance(pSelectionInstance),
      m_pfnSelectionChanged(pfnSelectionChanged)
{
}

void Session::OnCheckboxClicked(size_t uIndex, bool bChecked)
{
    if (uIndex >= m_vCheckboxes.size())
        return;
    CheckboxWidget& box = m_vCheckboxes[uIndex];
    if (!box.m_bEnabled)
        return;
    // This changes the session's own copy; the caller learns of the new state through the callback
    // alone.
    box.m_bChecked = bChecked;
    if (box.m_pfnCallback)
        box.m_pfnCallback(box.m_pUserData, bChecked);
}

void Session::OnTypeChanged(unsigned uIndex)
{
    if (uIndex >= m_outputOptions.m_vChoices.size())
        return;
    // Replaces the whole list, so RunSavePanel, which reads it after the run, appends the
    // extension of the format picked last.
    m_request.vAllowedTypes = {PatternExtension(m_outputOptions.m_vChoices[uIndex].m_sPattern)};
    m_request.uSelectedChoice = uIndex;
    if (m_outputOptions.m_pSelectedIndexOut)
        *m_outputOptions.m_pSelectedIndexOut = uIndex;
    if (m_outputOptions.m_pfnTypeChangedCallback)
        m_outputOptions.m_pfnTypeChangedCallback(m_outputOptions.m_pUserData, uIndex);
}

void Session::OnOutputOptionsClicked(void* pParent, void* pSender)
{
    if (m_outputOptions.m_pfnOptionsCallback)
        m_outputOptions.m_pfnOptionsCallback(m_outputOptions.m_pUserData, pParent, pSender);
}

void Session::OnSelectionChanged(const String& path)
{
    if (m_pfnSelectionChanged)
        m_pfnSelectionChanged(m_pSelectionInstance, path);
}

Runner* SetRunner(Runner* pRunner)
{
    Runner* pPrevious = g_pInstalledRunner;
    g_pInstalledRunner = pRunner;
    return pPrevious;
}

// An installed runner wins over both defaults, even in a headless run.
Runner& GetRunner()
{
    if (g_pInstalledRunner)
        return *g_pInstalledRunner;
    if (GetWindowSystem() == kWindowSystemHeadless)
        return Script::Get();
    static ZenityRunner s_zenity;
    return s_zenity;
}

FilePath RunSavePanel(const SaveOptions& options)
{
    Session session(options.m_vCheckboxes, options.m_outputOptions, nullptr, nullptr);
    // A reference, not a copy: changes the session makes during the run show up here.
    Request& request = session.m_request;
    request.kind = Request::Kind::kSave;
    request.sTitle = options.m_sTitle;
    request.initialFolder = options.m_initialFolder;
    request.sFileName = options.m_sFileName;
    for (const CheckboxWidget& box : options.m_vCheckboxes)
        request.vCheckboxLabels.push_back(box.m_sLabel);
    const OutputOptionsWidget& output = options.m_outputOptions;
    request.vChoices = output.m_vChoices;
    request.uSelectedChoice = output.m_uSelectedIndex;
    // Written before the dialog runs, so the caller has a valid starting value even if the user
    // never touches the format; a pick then overwrites it, and cancelling does not restore it.
    if (!output.m_vChoices.empty() && output.m_pSelectedIndexOut)
        *output.m_pSelectedIndexOut = output.m_uSelectedIndex;
    // The filter patterns count only when there are no format choices. An index past the choices
    // leaves the types empty, and then no extension is added.
    if (output.m_vChoices.empty())
        request.vAllowedTypes = TypesFromPatterns(options.m_sFilterPatterns);
    else if (output.m_uSelectedIndex < output.m_vChoices.size())
        request.vAllowedTypes = {PatternExtension(output.m_vChoices[output.m_uSelectedIndex].m_sPattern)};

    std::vector<String> vPaths;
    {
        ModalPanelScope modal;
        vPaths = GetRunner().Run(session);
    }
    if (vPaths.empty())
        return FilePath();
    vPaths.resize(1);
    // Uses the types as they stand after the run: starting at "*.wav" and switching to "*.aif"
    // turns "take" into "take.aif". Undecodable text is left alone here and becomes an empty path
    // in FirstPath.
    if (IsValidUTF8(vPaths.front()))
        vPaths.front() = WithAllowedExtension(vPaths.front(), request.vAllowedTypes);
    return FirstPath(vPaths);
}

Script& Script::Get()
{
    static Script s_script;
    return s_script;
}

// An empty list queues the same answer as a cancel.
void Script::QueuePaths(const std::vector<String>& vPaths)
{
    Answer answer;
    answer.vPaths = vPaths;
    m_answers.push_back(answer);
}

void Script::Reset()
{
    m_answers.clear();
    m_vCalls.clear();
    m_uFailures = 0;
}

std::vector<String> Script::Run(Session& session)
{
    // The request is recorded here too, so an unexpected dialog still appears among the calls.
    if (m_answers.empty()) {
        m_vCalls.push_back(session.m_request);
        ++m_uFailures;
        return std::vector<String>();
    }
    // Copied, because pop_front destroys the queued element.
    const Answer answer = m_answers.front();
    m_answers.pop_front();
    for (const auto& click : answer.vClicks)
        session.OnCheckboxClicked(click.first, click.second);
    if (answer.bPickFormat)
        session.OnTypeChanged(answer.uFormat);
    for (const String& path : answer.vPaths)
        session.OnSelectionChanged(path);
    // Recorded after the scripted clicks and format pick, so the stored request holds the picked
    // format and its type.
    m_vCalls.push_back(session.m_request);
    std::vector<String> vPaths = answer.vPaths;
    if (!session.m_request.bMultiple && vPaths.size() > 1)
        vPaths.resize(1);
    return vPaths;
}

} // namespace FileDialog

namespace Dialog {

FilePath SaveFile(const FolderPath& initialFolder, const String& fileName, const String& filterDescription,
                  const String& filterPatterns, unsigned uInitialFormat, const String& title, void* pParent,
                  unsigned* pSelectedIndexOut, void (*pfnOptions)(void*, void*, void*), void* pUserData)
{
    FileDialog::SaveOptions options;
    options.m_initialFolder = initialFolder;
    options.m_sFileName = fileName;
    options.m_sFilterDescription = filterDescription;
    options.m_sFilterPatterns = filterPatterns;
    options.m_sTitle = title;
    options.m_pParent = pParent;
    options.m_outputOptions.m_pUserData = pUserData;
    options.m_outputOptions.m_pfnOptionsCallback = pfnOptions;
    options.m_outputOptions.m_pSelectedIndexOut = pSelectedIndexOut;
    options.m_outputOptions.m_uSelectedIndex = uInitialFormat;
    // Without the callback the choices stay empty, so filterPatterns decides the types and
    // pSelectedIndexOut is never written.
    if (pfnOptions) {
        options.m_outputOptions.m_vChoices.push_back({"WAVE", "*.wav"});
        options.m_outputOptions.m_vChoices.push_back({"AIFF", "*.aif"});
    }
    return FileDialog::RunSavePanel(options);
}

FilePath OpenFile(const FileDialog::OpenOptions& options, std::vector<FilePath>* pvFiles)
{
    FileDialog::Session session(options.m_vCheckboxes, FileDialog::OutputOptionsWidget(),
                                options.m_pSelectionChangedInstance, options.m_pfnSelectionChangedCallback);
    FileDialog::Request& request = session.m_request;
    request.kind = FileDialog::Request::Kind::kOpen;
    request.sTitle = options.m_sTitle;
    request.initialFolder = options.m_initialFolder;
    request.sFileName = options.m_sFileName;
    request.vAllowedTypes = FileDialog::TypesFromExtensions(options.m_sExtensions);
    // Asking for a list is what allows several files; otherwise only the first path is used.
    request.bMultiple = pvFiles != nullptr;
    for (const FileDialog::CheckboxWidget& box : options.m_vCheckboxes)
        request.vCheckboxLabels.push_back(box.m_sLabel);

    std::vector<String> vPaths;
    {
        ModalPanelScope modal;
        vPaths = FileDialog::GetRunner().Run(session);
    }
    const FilePath first = FileDialog::FirstPath(vPaths);
    // Appends without clearing what the list already holds, and leaves it untouched on cancel.
    // Later entries that are empty or not valid UTF-8 are skipped one by one.
    if (pvFiles && !first.IsEmpty()) {
        for (const String& path : vPaths) {
            if (!path.IsEmpty() && FileDialog::IsValidUTF8(path))
                pvFiles->push_back(FilePath(path));
        }
    }
    return first;
}

FolderPath ChooseFolder(const FolderPath& initialFolder, const String& title, void*)
{
    FileDialog::Session session(std::vector<FileDialog::CheckboxWidget>(), FileDialog::OutputOptionsWidget(),
                                nullptr, nullptr);
    session.m_request.kind = FileDialog::Request::Kind::kFolder;
    session.m_request.sTitle = title;
    session.m_request.initialFolder = initialFolder;
    std::vector<String> vPaths;
    {
        ModalPanelScope modal;
        vPaths = FileDialog::GetRunner().Run(session);
    }
    const FilePath first = FileDialog::FirstPath(vPaths);
    return first.IsEmpty() ? FolderPath() : FolderPath(first.ToString());
}

} // namespace Dialog
} // namespace Native
} // namespace UI
