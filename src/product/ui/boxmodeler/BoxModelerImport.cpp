// The box modeler panel's file operations: "Load...", "Add to Lib" and the
// delete button of the user library ("Imported/" in the impulse folder).
#include "product/ui/boxmodeler/BoxModelerPanel.h"

#include "base/ConfigFile.h"
#include "base/Dir.h"
#include "base/Exception.h"
#include "base/File.h"
#include "dsp/boxmodeler/BoxModeler.h"
#include "dsp/boxmodeler/BoxModelsLoader.h"
#include "platform/OutputFile.h"
#include "product/ui/editor/ModulePrefix.h"
#include "ui/designkit/OrvaneProperPushButton.h"
#include "ui/lists/CategoriesListBox.h"
#include "ui/native/FileDialog.h"
#include "ui/native/MessageBox.h"
#include "ui/widgets/PushButton.h"

#include <algorithm>
#include <cerrno>
#include <exception>

namespace UI {
namespace Panel {

namespace {

// GetModulePrefix turns this into the module's prefix, with which the undo steps pushed from these
// operations begin.
const int kModuleIndex = 3;
const int kErrorKind = 1;
const int kQuestionKind = 3;
// Largest number of bytes moved in one turn of the copy loop: a file of 2500 bytes goes through as
// 1024, 1024 and 452.
const uint32_t kCopyBlock = 1024;
// Names tried before a copy that finds each taken gives up.
const unsigned kMaxNumberedNames = 1000;
// OnLoadImpulse stores the folder of the chosen file under this key and reads it back as the start
// folder of the next dialog.
const char* const kLastFolderKey = "LastImpulseFolder";

// A plain file name: no separator, and neither "." nor "..", so that the
// library folder followed by it stays inside the library.
bool IsPlainFileName(const String& name)
{
    // Both separators are refused on either platform, so "a/b.wav" and "a\b.wav" fail alike. An
    // empty name fails too, since appended to the folder it would name the folder itself.
    const std::string s = name.CString();
    return !s.empty() && s != "." && s != ".." && s.find('/') == std::string::npos && s.find('\\') == std::string::npos;
}

} // namespace

// The dialogs of these file operations take their parent from here, and null gives them none.
void* BoxModeler::GetAlertParent() const
{
    return nullptr;
}

// PostLoad reports through this as well, so failed loads, copies and deletions look the same to
// the user.
void BoxModeler::ShowError(const String& title, const String& text)
{
    Native::Dialog::ShowMessage(GetAlertParent(), title, text, false, kErrorKind);
}

// An impulse folder "/data/ir" gives "/data/ir/Imported/". Without a loader the path is built from
// an empty string, so a caller has to check the loader before using the result.
FolderPath BoxModeler::GetLibraryFolder() const
{
    return FolderPath(m_pModelsLoader ? m_pModelsLoader->GetImpulseFolder() + String("/Imported/") : String());
}

// Makes a file picked by the user the custom impulse. The panel's state is changed before PostLoad
// and put back when it fails, so a bad file leaves the earlier impulse and its swap target in
// place.
void BoxModeler::OnLoadImpulse()
{
    if (!m_pBoxModeler)
        return;
    Util::ConfigFile* pSettings = GetSettings();
    const FolderPath documents = Util::Dir::GetDocumentsFolder();
    FolderPath start = documents;
    if (pSettings) {
        // A remembered folder may have been removed since. It is used only if it still exists, and
        // otherwise the dialog starts in the documents folder.
        const FolderPath last(pSettings->GetString(String(kLastFolderKey), documents.ToString()));
        if (Util::Dir::Exists(last))
            start = last;
    }
    Native::FileDialog::OpenOptions options;
    options.m_initialFolder = start;
    // The description, the patterns and the extensions name the same four file types, the patterns
    // parted by semicolons and the extensions by line breaks. A new type has to be added to all
    // three.
    options.m_sFilterDescription = String("Scrallbox, WAV, AIFF (*.scrallbox, *.wav, *.aif, *.aiff)");
    options.m_sFilterPatterns = String("*.scrallbox;*.wav;*.aif;*.aiff");
    options.m_sExtensions = String(".scrallbox\n.wav\n.aif\n.aiff");
    options.m_sTitle = String("Load Impulse");
    options.m_pParent = GetAlertParent();
    const FilePath chosen = Native::Dialog::OpenFile(options, nullptr);
    // Comes before the test for a cancelled dialog, so the Load button is released whichever way
    // the dialog ended.
    m_vPushButtons[3]->SetKeyHeld(false);
    if (chosen.IsEmpty())
        return;

    // Stored before the load is tried, so the folder is remembered even when the file turns out to
    // be unreadable.
    if (pSettings)
        pSettings->SetString(String(kLastFolderKey), chosen.GetFolder().ToString());
    // Both old values are saved before either is changed. The outgoing impulse then becomes the
    // one that a shift-click on the list swaps back to.
    const FilePath previous = m_PreviousImpulsePath;
    const bool bWasCustom = m_pBoxModeler->IsCustomImpulse();
    m_PreviousImpulsePath = m_pBoxModeler->GetImpulsePath();
    m_pBoxModeler->SetCustomImpulse(true);
    if (!PostLoad(chosen)) {
        m_PreviousImpulsePath = previous;
        m_pBoxModeler->SetCustomImpulse(bWasCustom);
        UpdateFromImpulse();
        return;
    }
    UpdateFromImpulse();
    PushStep(String("%1 Load user file '%2'").Arg(GetModulePrefix(kModuleIndex)).Arg(chosen.GetBaseName()));
}

// On success the destination is rewritten to the name really used, which the caller then loads. On
// failure it is left alone and the user has already seen a message, so the caller just returns.
bool BoxModeler::CopyIntoLibrary(const FilePath& source, FilePath& destination, unsigned uFirstNumber)
{
    // Through the output writer: the copy replaces the destination only
    // when complete (the source may be the destination itself, and a copy
    // cut short must not stand in the library), and a name to be kept
    // beside others is taken only while free, so that nothing that appears
    // there meanwhile, a planted link included, is written through.
    const String writeError = String("Unable to write impulse file %1.\nPlease make sure you have permission\nto "
                                     "write to that directory.")
                                  .Arg(destination.ToString());
    // A name that is free now is opened as a new name, not as a replacement. If a file appears
    // there after this check, opening reports EEXIST and the loop goes on to number 1 instead of
    // overwriting it.
    const bool bReplace = uFirstNumber == 0 && Util::File(destination).Exists();
    const String base = destination.GetFolder().ToString() + destination.GetBaseName();
    const String extension = destination.GetExtension();
    // Starting at 0 the loop tries the plain name and then 1 to 999; starting at 1 it tries 1 to
    // 1000. With base name "Cab" and extension "wav", n = 2 gives "Cab 2.wav".
    for (unsigned n = uFirstNumber; n < uFirstNumber + kMaxNumberedNames; ++n) {
        const FilePath candidate = n == 0 ? destination : FilePath(base + String(" %1.").Arg(n) + extension);
        // Opened anew for each candidate, so that a second attempt reads the source from its
        // beginning.
        Util::File in(source);
        try {
            in.Open(Util::File::kOpenRead);
        } catch (const ::Exception::Base&) {
            ShowError(String("Cannot open file"), String("Unable to read impulse file %1.").Arg(source.ToString()));
            return false;
        }
        Platform::OutputFile out;
        std::string error;
        if (!out.Open(candidate.ToString().CString(), error,
                      bReplace ? Platform::OutputFile::Placing::kReplace : Platform::OutputFile::Placing::kNewName)) {
            // A taken name is the one error that another number can cure. Others, such as a
            // missing permission, end the copy at once.
            if (out.GetErrorNumber() == EEXIST)
                continue;
            ShowError(String("Cannot write file"), writeError);
            return false;
        }
        // Which side failed decides the message; the seam may throw anything.
        bool bReading = false;
        try {
            unsigned char buffer[kCopyBlock];
            for (;;) {
                bReading = true;
                const checked_value<unsigned long long> remaining = in.GetRemaining();
                if (!remaining.m_bValid)
                    HV_THROW(Util::Exception::FileIO(String("Cannot tell the file's size"), source, 2, 0));
                if (remaining.m_val == 0)
                    break;
                // The minimum is taken in 64 bits before narrowing: with 4294967296 bytes left,
                // narrowing first would give a count of 0.
                const uint32_t uCount = uint32_t(std::min<unsigned long long>(remaining.m_val, kCopyBlock));
                in.Read(buffer, uCount);
                bReading = false;
                if (!out.Write(buffer, uCount))
                    HV_THROW(Util::Exception::FileIO(String("Cannot write the copy"), candidate, 2, 0));
                if (m_fnCopyBlockWritten)
                    m_fnCopyBlockWritten();
            }
            bReading = false;
            if (out.Commit(error)) {
                destination = candidate;
                return true;
            }
            // The name can also be taken while the blocks are being written. The whole copy is
            // then made again under the next number.
            if (out.GetErrorNumber() == EEXIST)
                continue;
        } catch (const ::Exception::Base&) {
        } catch (const std::exception&) {
        }
        if (bReading)
            ShowError(String("Cannot open file"), String("Unable to read impulse file %1.").Arg(source.ToString()));
        else
            ShowError(String("Cannot write file"), writeError);
        return false;
    }
    ShowError(String("Cannot write file"), writeError);
    return false;
}

// Copies the custom file into the library and then loads the copy, so that the impulse in use is
// the library's and no longer the user's own file.
void BoxModeler::OnAddToLibrary()
{
    if (!m_pBoxModeler || !m_pModelsLoader)
        return;
    // Category 1, model 0 is the entry that UpdateFromImpulse points at the custom file.
    const FilePath source = m_pModelsLoader->GetModelImpulsePath(1, 0);
    const FolderPath folder = GetLibraryFolder();
    if (!Util::Dir::Exists(folder)) {
        try {
            Util::Dir::Create(folder, true);
        } catch (const ::Exception::Base&) {
        }
        // Success is judged by the folder being there, not by the absence of an exception, so a
        // folder made by another program in the meantime is accepted.
        if (!Util::Dir::Exists(folder)) {
            ShowError(String("Cannot Create Folder"),
                      String("Unable to create imported impulse folder %1.\nPlease make sure you have permission\nto "
                             "write to the directory.")
                          .Arg(folder.ToString()));
            return;
        }
    }
    if (source.IsEmpty() || !Util::File(source).Exists()) {
        ShowError(String("File Not Found"), String("File %1 was not found on disk.").Arg(source.ToString()));
        return;
    }
    const String name = source.GetName();
    if (!IsPlainFileName(name)) {
        ShowError(String("Cannot write file"),
                  String("Unable to write impulse file %1.\nPlease make sure you have permission\nto write to that "
                         "directory.")
                      .Arg(name));
        return;
    }
    FilePath destination = folder + name;
    // 0 replaces the name's file; from 1 on, numbered names are tried.
    unsigned uFirstNumber = 0;
    if (Util::File(destination).Exists()) {
        bool bCancelled = false;
        const bool bYes = Native::Dialog::AskYesNoCancel(
            &bCancelled, GetAlertParent(), String("Overwrite File?"),
            String("Do you want to overwrite '%1' in the impulse library?\n\nPress No to keep both files.").Arg(name),
            true, 0, kQuestionKind);
        if (bCancelled)
            return;
        // Yes replaces the file in the library; No starts at number 1, which keeps both.
        uFirstNumber = bYes ? 0 : 1;
    } else {
        const bool bYes = Native::Dialog::AskYesNo(
            GetAlertParent(), String("Add to Library?"),
            String("Do you want to copy file '%1' to the impulse library?").Arg(source.ToString()), false, 0,
            kQuestionKind);
        if (!bYes)
            return;
    }
    if (!CopyIntoLibrary(source, destination, uFirstNumber))
        return;

    m_pModelsLoader->RescanImpulseFolder();
    m_pModelsLoader->SetCurrentImpulseFile(FilePath());
    m_pBoxModeler->SetCustomImpulse(false);
    if (!PostLoad(destination))
        return;
    m_pDeleteButton->Show();
    PushStep(String("%1 Add '%2' to library").Arg(GetModulePrefix(kModuleIndex)).Arg(destination.GetBaseName()));
}

void BoxModeler::OnDeleteImpulse()
{
    if (!m_pBoxModeler || !m_pModelsLoader)
        return;
    // The first test says that "Imported" is the category shown, the second that the loaded
    // impulse was chosen from the category shown. Both are needed because the user can browse to
    // "Imported" while an impulse from elsewhere is loaded, and the path below is that of the
    // loaded one.
    if (m_pModelList->GetItemText(0, m_uCategory) != String("Imported") || m_uLoadedCategory != m_uCategory)
        return;
    const FilePath path = m_pBoxModeler->GetImpulsePath();
    const String question = String("Do you want to Delete file\n'%1'\nfrom the imported impulse library?\nThis action "
                                   "cannot be undone.\nPresets and Sessions referencing removed impulses will "
                                   "revert to 'none'.\n(The removed file will be kept in the Trash.)")
                                .Arg(path.ToString());
    if (!Native::Dialog::AskYesNo(GetAlertParent(), String("Delete from Library?"), question, false, 0, kQuestionKind))
        return;
    // The library is rescanned only after the file has gone; if the move to the Trash fails, list
    // and impulse stay as they are.
    if (!Util::File::Discard(path.ToString())) {
        ShowError(String("Cannot Delete File"),
                  String("Unable to move impulse file %1 to the Trash.").Arg(path.ToString()));
        return;
    }
    m_pModelsLoader->RescanImpulseFolder();
    m_pModelsLoader->SetCurrentImpulseFile(FilePath());
}

} // namespace Panel
} // namespace UI
