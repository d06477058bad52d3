// The impulse chooser of the box modeler panel: the two-level library list,
// the name line, the truncation warning and the swaps between impulses.
#include "product/ui/boxmodeler/BoxModelerPanel.h"

#include "base/Exception.h"
#include "dsp/boxmodeler/BoxModeler.h"
#include "dsp/boxmodeler/BoxModelsLoader.h"
#include "params/EnumParam.h"
#include "product/ui/editor/ModulePrefix.h"
#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/core/Text.h"
#include "ui/designkit/OrvaneProperPushButton.h"
#include "ui/lists/CategoriesListBox.h"
#include "ui/native/MessageBox.h"
#include "ui/widgets/PixmapButton.h"
#include "ui/widgets/PushButton.h"

#include <exception>

namespace UI {
namespace Panel {

namespace {

const int kModuleIndex = 3;
// Compared with the text of the list's category row to decide whether the delete button shows.
// OnDeleteImpulse tests for the same text, so the two must stay equal.
const char* const kUserLibraryName = "Imported";

struct ModelLocation {
    unsigned uCategory;
    unsigned uModel;
};

// The library packs both indexes into 64 bits, the category in the low half and the model in the
// high half: 0x0000000500000002 is category 2, model 5.
ModelLocation Locate(const DSP::BoxModelsLoader::BoxModelsLoader& library, const FilePath& path)
{
    const uint64_t uPacked = library.FindModelByPath(path);
    return {unsigned(uPacked & 0xFFFFFFFFu), unsigned(uPacked >> 32)};
}

} // namespace

// Turns a load that throws into a message and a false result. Callers set the custom flag and the
// swap target beforehand, so on false they must put them back themselves.
bool BoxModeler::PostLoad(const FilePath& path)
{
    if (!m_pBoxModeler)
        return false;
    String sError;
    try {
        m_pBoxModeler->PostLoadImpulse(path);
        return true;
    } catch (const ::Exception::Base& e) {
        sError = e.GetMessage();
    } catch (const std::exception& e) {
        sError = String(e.what());
    }
    ShowError(String("File Read Error"), sError);
    return false;
}

// Brings the list, the name line and the buttons into line with the modeler's current impulse. It
// loads nothing, so it can also run after a failed load to restore the display.
void BoxModeler::UpdateFromImpulse()
{
    if (!m_pBoxModeler || !m_pModelsLoader)
        return;
    DSP::BoxModelsLoader::BoxModelsLoader& library = *m_pModelsLoader;
    const FilePath path = m_pBoxModeler->GetImpulsePath();

    // The warning button takes 20 units of the name line: the name is 136 wide beside it and 156
    // without it.
    if (m_pBoxModeler->IsImpulseAtMaxLength()) {
        m_pTruncatedButton->Show();
        m_pImpulseName->SetWidth(136);
    } else {
        m_pImpulseName->SetWidth(156);
        m_pTruncatedButton->Hide();
    }

    ModelLocation at{0, 0};
    bool bUnknown = false;
    const bool bCustom = m_pBoxModeler->IsCustomImpulse();
    if (bCustom) {
        // The library must be told of the file first, because the model info and names of category
        // 1 read just below describe its current impulse file.
        library.SetCurrentImpulseFile(path);
        const DSP::BoxModelsLoader::ModelInfo current = library.GetModelInfo(1, 0);
        const std::vector<String> names = library.GetModelNames(1);
        m_pModelList->SetItemText(0, 1, names.empty() ? String() : names[0]);
        m_pModelList->SetItemHighlighted(0, 1, current.m_bMissing);
        m_pImpulseName->SetText(String("File - %1").Arg(current.m_strName).ToUpper());
        m_pModelList->SetCategoryText(String("File - %1").Arg(current.m_strName));
        at = {1, 0};
    } else {
        at = Locate(library, path);
        // Category 0 stands for no impulse, so a path that has a base name and still lands there
        // is one the library does not know. It is shown as missing further down.
        bUnknown = at.uCategory == 0 && !path.IsEmpty() && !path.GetBaseName().IsEmpty();
    }

    bool bCanAdd = false;
    if (m_uCategory == 1 && at.uModel == 0 && !library.GetModelImpulsePath(1, 0).IsEmpty())
        bCanAdd = !library.GetModelInfo(1, 0).m_bMissing;
    m_vPushButtons[4]->SetEnabled(bCanAdd);

    // The microphone choice is open only for a model that has all variants. For others the three
    // buttons are disabled and none is marked, whatever the parameter says.
    const bool bAllMics = library.GetModelInfo(at.uCategory, at.uModel).m_bAllMicVariants;
    Controller::EnumParam* pMicType = m_pBoxModeler->GetEnumController(String("Mic Type"));
    const unsigned uMicType = pMicType ? pMicType->GetValue() : 0;
    for (unsigned i = 0; i < kMicCount; ++i) {
        m_vPushButtons[i]->SetEnabled(bAllMics);
        m_vPushButtons[i]->SetSelected(bAllMics && i == uMicType);
    }

    const std::vector<String> models = library.GetModelNames(at.uCategory);
    // With the right category already shown, only the selection and the highlight of a missing
    // file need setting. Otherwise the category is switched, and the model list is filled before
    // an item in it is selected.
    if (m_uCategory == at.uCategory) {
        if (at.uCategory > 1) {
            m_pModelList->SetSelection(1, at.uModel, true);
            m_pModelList->ShowList(1);
            m_pModelList->SetItemHighlighted(1, at.uModel, library.GetModelInfo(at.uCategory, at.uModel).m_bMissing);
        } else if (at.uCategory == 1) {
            m_pModelList->SetItemHighlighted(0, 1, library.GetModelInfo(1, 0).m_bMissing);
        }
    } else {
        m_uCategory = m_uLoadedCategory = at.uCategory;
        m_pModelList->SetSelection(0, at.uCategory, true);
        if (at.uCategory > 1) {
            FillModelList(at.uCategory);
            m_pModelList->SetSelection(1, at.uModel, true);
            m_pModelList->ShowList(1);
        } else {
            m_pModelList->ShowList(0);
        }
    }

    // A custom file has had its "File - ..." texts set above. The bound also covers a category
    // without models, for which the texts are left alone.
    if (!bCustom && at.uModel < models.size()) {
        const std::vector<String> categories = library.GetCategoryNames();
        const String category = at.uCategory < categories.size() ? categories[at.uCategory] : String();
        // Category 0 shows its name alone; others show both parts, so category "Imported" with
        // model "Cab" reads "Imported - Cab", in capitals on the name line.
        if (at.uCategory != 0) {
            const String text = String("%1 - %2").Arg(category).Arg(models[at.uModel]);
            m_pImpulseName->SetText(text.ToUpper());
            m_pModelList->SetCategoryText(text);
        } else {
            m_pImpulseName->SetText(category.ToUpper());
            m_pModelList->SetCategoryText(category);
        }
    }

    // Put back to normal on each pass, or the error colour of an earlier missing file would
    // remain.
    m_pImpulseName->SetColor(GetPaletteColor(String("TextColor")).m_val);
    if (bUnknown || (at.uCategory == 1 && library.GetModelInfo(at.uCategory, at.uModel).m_bMissing)) {
        m_pImpulseName->SetText(String("Missing: %1").Arg(path.GetName()));
        m_pImpulseName->SetColor(GetPaletteColor(String("ErrorColor")).m_val);
    }
    // Taken last, so that the tooltip repeats the final text, the "Missing: ..." form included.
    m_pImpulseName->SetToolTip(m_pImpulseName->GetText());

    if (m_pModelList->GetItemText(0, m_uCategory) == String(kUserLibraryName))
        m_pDeleteButton->Show();
    else
        m_pDeleteButton->Hide();
}

// Categories 0 and 1 have no model list, so choosing one loads its model 0 at once. From 2 on, the
// list is opened and nothing is loaded until an item is chosen.
void BoxModeler::OnCategoryChosen(unsigned uCategory)
{
    if (!m_pModelsLoader || uCategory >= m_pModelsLoader->GetCategoryNames().size())
        return;
    if (uCategory == m_uCategory) {
        if (uCategory > 1)
            m_pModelList->ShowList(1);
        // The user may have browsed here without loading anything, so the button shows only if the
        // loaded impulse was chosen from this category too.
        if (m_pModelList->GetItemText(0, uCategory) == String(kUserLibraryName) && m_uLoadedCategory == m_uCategory)
            m_pDeleteButton->Show();
        else
            m_pDeleteButton->Hide();
        return;
    }
    m_uCategory = uCategory;
    m_pDeleteButton->Hide();
    if (uCategory <= 1) {
        m_pModelList->SetCategoryText(String("None"));
        OnModelChosen(0);
        return;
    }
    FillModelList(uCategory);
    m_pModelList->ShowList(1);
}

void BoxModeler::FillCategoryList()
{
    if (!m_pModelsLoader)
        return;
    const std::vector<String> categories = m_pModelsLoader->GetCategoryNames();
    std::vector<bool> vArrows(categories.size());
    // The first two categories have no second level and get no arrow: four categories give false,
    // false, true, true. With fewer than two the loop does not run.
    for (size_t i = 2; i < vArrows.size(); ++i)
        vArrows[i] = true;
    m_pModelList->SetItems(0, categories, vArrows);
}

// Uses the loader without a check; UpdateFromImpulse and OnCategoryChosen have both tested it
// before they call this.
void BoxModeler::FillModelList(unsigned uCategory)
{
    const std::vector<String> models = m_pModelsLoader->GetModelNames(uCategory);
    m_pModelList->SetItems(1, models);
    for (unsigned i = 0; i < models.size(); ++i)
        m_pModelList->SetItemHighlighted(1, i, m_pModelsLoader->GetModelInfo(uCategory, i).m_bMissing);
}

// Loads a model of the category shown. The loaded category, the swap target and the custom flag
// are set first and restored together if the load fails; the display is refreshed here only in
// that case.
void BoxModeler::OnModelChosen(unsigned uModel)
{
    if (!m_pBoxModeler || !m_pModelsLoader)
        return;
    const unsigned uPreviousLoaded = m_uLoadedCategory;
    const FilePath previousPath = m_PreviousImpulsePath;
    const bool bWasCustom = m_pBoxModeler->IsCustomImpulse();
    m_uLoadedCategory = m_uCategory;
    m_PreviousImpulsePath = m_pBoxModeler->GetImpulsePath();

    const std::vector<String> models = m_pModelsLoader->GetModelNames(m_uCategory);
    // An index past the end, as when category 0 has no models, falls back to this name and an
    // empty path.
    String name("Unknown Model");
    FilePath path;
    if (uModel < models.size()) {
        name = models[uModel];
        path = m_pModelsLoader->GetModelImpulsePath(m_uCategory, uModel);
    }
    m_pBoxModeler->SetCustomImpulse(m_uCategory == 1);
    if (!PostLoad(path)) {
        m_uLoadedCategory = uPreviousLoaded;
        m_PreviousImpulsePath = previousPath;
        m_pBoxModeler->SetCustomImpulse(bWasCustom);
        UpdateFromImpulse();
        return;
    }
    PushStep(String("%1 Load '%2'").Arg(GetModulePrefix(kModuleIndex)).Arg(name));
}

void BoxModeler::LoadImpulseFile(const FilePath& path)
{
    if (!m_pBoxModeler || !m_pModelsLoader)
        return;
    const unsigned uCategory = Locate(*m_pModelsLoader, path).uCategory;
    const bool bWasCustom = m_pBoxModeler->IsCustomImpulse();
    m_pBoxModeler->SetCustomImpulse(false);
    m_pBoxModeler->SetCustomImpulse(uCategory == 1);
    if (!PostLoad(path)) {
        m_pBoxModeler->SetCustomImpulse(bWasCustom);
        UpdateFromImpulse();
        return;
    }
    const String prefix = GetModulePrefix(kModuleIndex);
    PushStep(uCategory != 0 ? String("%1 Load file '%2'").Arg(prefix).Arg(path.GetBaseName())
                            : String("%1 Impulse None").Arg(prefix));
}

// Swaps the current impulse with the previous one. With A loaded and B remembered, a click loads B
// and remembers A, and a second click goes back.
void BoxModeler::OnListShiftClick()
{
    if (!m_pBoxModeler)
        return;
    const FilePath target = m_PreviousImpulsePath;
    const FilePath current = m_pBoxModeler->GetImpulsePath();
    m_PreviousImpulsePath = current;
    LoadImpulseFile(target);
    // A load that failed leaves the current impulse, so the swap target stays.
    if (m_pBoxModeler->GetImpulsePath() == current && target != current)
        m_PreviousImpulsePath = target;
}

// An empty path stands for no impulse, as in ResetModule.
void BoxModeler::OnListOptionClick()
{
    LoadImpulseFile(FilePath());
}

// A rescan can shift the indexes, so the old selection is not kept. Both categories go to 0 before
// OnModelChosen, which reads the shown category to find its model.
void BoxModeler::OnLibraryRescanned()
{
    if (!m_pModelsLoader)
        return;
    FillCategoryList();
    m_pModelList->SetItemHighlighted(0, 1, m_pModelsLoader->GetModelInfo(1, 0).m_bMissing);
    m_uCategory = m_uLoadedCategory = 0;
    m_pModelList->SetSelection(0, 0, true);
    m_pModelList->ShowList(0);
    OnModelChosen(0);
}

// Shows the button's tooltip on a click, so the explanation can be had without waiting for the
// pointer to rest.
void BoxModeler::OnTruncatedImpulseClicked()
{
    if (Canvas* pCanvas = GetFrame()->GetCanvas())
        pCanvas->ShowToolTip(m_pTruncatedButton);
}

} // namespace Panel
} // namespace UI
