/*
 * Offers the impulse folder and the maximum impulse length as an option page. The length is a
 * slider bound to a parameter, whereas the folder is read from and written to the box models
 * loader directly. Changing the folder runs from the chooser through SetImpulseFolder, which
 * checks the path before it updates the loader and the label. Without a loader the page is still
 * built, but its folder buttons do nothing.
 */
#include "product/ui/options/ConvolveTab.h"

#include "base/Dir.h"
#include "base/HelpPages.h"
#include "base/Path.h"
#include "dsp/boxmodeler/BoxModelsLoader.h"
#include "dsp/framework/Element.h"
#include "params/FloatParam.h"
#include "product/dsp/DSPSet.h"
#include "ui/core/Frame.h"
#include "ui/core/Text.h"
#include "ui/designkit/OrvaneDialogButton.h"
#include "ui/designkit/OrvaneProperSlider.h"
#include "ui/designkit/OrvaneProperSliderGroup.h"
#include "ui/native/FileDialog.h"

#include <unistd.h>

namespace UI {
namespace Dialog {
namespace OptionTab {

namespace {

// Shared by the slider and GetBoundParams, so both refer to the same parameter.
const char* const kMaxImpulseLength = "Max Impulse Length";
const float kLengthStep = 5000.0f;

} // namespace

Convolve::Convolve(Frame* pFrame, Window* pParent)
    : Base(pFrame, pParent, String("Convolve"), 10, 2, 1, 0, 0), m_pBoxModeler(FindElement("Box Modeler")),
      m_pLoader(nullptr), m_pFolderText(nullptr)
{
    // The cast gives null if the set is absent or of another type, and m_pLoader then stays null.
    // Only a raw pointer is kept, so the page does not prolong the loader's life.
    if (DSP::DSPSet* pSet = dynamic_cast<DSP::DSPSet*>(GetDSPSet()))
        m_pLoader = pSet->GetBoxModelsLoader().get();

    MakeBracketSet(String("Convolve Bracket Set"), String("Convolve"));
    MakeLabel(String("Impulse Folder Label"), String("Impulse folder:"));
    // Kept in a member because SetImpulseFolder rewrites it after a change.
    m_pFolderText = MakeLabel(String("Impulse Folder Text"), m_pLoader ? m_pLoader->GetImpulseFolder() : String());

    OrvaneProperSliderGroup* pLength = new OrvaneProperSliderGroup(
        pFrame, this, String("Box Modeler Max Length Slider"), String("Maximum impulse length (samples)"), 0, nullptr);
    pLength->SetParam(FloatOf(m_pBoxModeler, kMaxImpulseLength));
    // Lengths are whole samples, so the readout shows no decimals.
    pLength->SetReadoutPrecision(0);
    // Six digits need more than the design kit's readout width.
    if (OrvaneProperSlider* pSlider = pLength->GetThemedSlider()) {
        pSlider->GetReadout()->SetWidth(44);
        pSlider->SetReadoutXOffset(pSlider->GetReadoutXOffset());
    }
    pLength->SetUnitsOffset(31, 0);
    pLength->SetToolTip(String("Sets the maximum length for loaded impulses"));
    pLength->m_step = checked_value<float>(kLengthStep);
    m_sliderGroups[0] = pLength;

    const uint32_t uButtonColor = GetPaletteColor(String("DialogForegroundColor")).m_val;
    // Stores the button under its slot for the focus order and returns it so that the click can be
    // connected.
    const auto button = [&](unsigned uSlot, const char* pName, const char* pCaption, const char* pToolTip) {
        OrvaneDialogButton* pButton = new OrvaneDialogButton(pFrame, this, String(pName), String(pCaption));
        pButton->SetToolTip(String(pToolTip));
        pButton->SetColor(uButtonColor);
        m_buttons[uSlot] = pButton;
        return pButton;
    };
    button(0, "Change Impulse Folder Button", "Change folder", "Change the folder where impulse files are stored")
        ->m_sigClicked.connect([this] { onChangeFolder(); }, *this);
    button(1, "Show Impulse Folder Button", "Show folder", "Show the folder where impulse files are currently stored")
        ->m_sigClicked.connect([this] { onShowFolder(); }, *this);

    // As the controls are placed by name, the layout is loaded after the last of them is made.
    SetLayoutName(String("Layout_ConvolveOptionTab"));
    LoadLayoutFile();
}

void Convolve::onChangeFolder()
{
    if (!m_pLoader)
        return;
    const FolderPath chosen = Native::Dialog::ChooseFolder(FolderPath(m_pLoader->GetImpulseFolder()),
                                                           String("Choose an impulse folder"),
                                                           GetFrame()->GetNativeView());
    // An empty answer means that no folder was chosen, and the current one stays. The result of
    // SetImpulseFolder is not used here: a refused folder simply leaves the label unchanged.
    if (!chosen.IsEmpty())
        SetImpulseFolder(chosen);
}

// Returns true only after both the loader and the label have the new folder; on false neither was
// touched. For a directory, R_OK covers listing its names and X_OK reaching the files inside, so
// both are asked for. The null and empty tests come first, before the path is used.
bool Convolve::SetImpulseFolder(const FolderPath& folder)
{
    // The chooser's answer is a user path: only a folder we can list is
    // worth storing, anything else would leave the library empty.
    if (!m_pLoader || folder.IsEmpty() || !Util::Dir::Exists(folder) ||
        ::access(folder.ToString().CString(), R_OK | X_OK) != 0)
        return false;
    const String text = folder.ToString();
    // The loader and the label get the same string, so the page shows exactly the path that was
    // handed over.
    m_pLoader->SetImpulseFolder(text);
    m_pFolderText->SetText(text);
    return true;
}

void Convolve::onShowFolder()
{
    if (m_pLoader)
        Util::RevealInFinder(m_pLoader->GetImpulseFolder());
}

void Convolve::CollectFocusWindows(std::vector<Window*>& vWindows)
{
    // Slot 0 of the buttons changes the folder and slot 1 shows it, matching the numbers given in
    // the constructor.
    vWindows.push_back(m_sliderGroups[0]);
    vWindows.push_back(m_buttons[0]);
    vWindows.push_back(m_buttons[1]);
}

std::vector<Base::BoundParam> Convolve::GetBoundParams()
{
    std::vector<BoundParam> vParams;
    // Only the length is listed. The folder is held by the loader and is no parameter, so code
    // working through this list does not reach it.
    AddBound(vParams, FloatOf(m_pBoxModeler, kMaxImpulseLength));
    return vParams;
}

} // namespace OptionTab
} // namespace Dialog
} // namespace UI
