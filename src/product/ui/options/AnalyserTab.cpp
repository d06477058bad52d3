/*
 * Builds an option page whose three check boxes and six buttons are each bound to a parameter of
 * one of two DSP elements. The constructor creates the controls through two small helpers and
 * files them under slot numbers. CollectFocusWindows reads the same slots back to give the
 * keyboard order, and GetBoundParams looks the same parameters up again by name. The button names
 * come from one shared table, while the check box names are written out in both places and have to
 * agree.
 */
#include "product/ui/options/AnalyserTab.h"

#include "dsp/framework/Element.h"
#include "params/BoolParam.h"
#include "params/EnumParam.h"
#include "ui/designkit/OrvaneDialogButton.h"
#include "ui/designkit/OrvaneProperCheckBox.h"

namespace UI {
namespace Dialog {
namespace OptionTab {

namespace {

// The values index both m_buttons and kSpectrumEnums, so the two orders must match: kOverlap is 4,
// and entry 4 of the table is "Spectrum Overlap".
enum ButtonSlot { kType, kAverage, kPeakHoldTime, kWindowSize, kOverlap, kWindowType };
enum CheckBoxSlot { kMiniSpectrum, kPeakHold, kFill };

// GetBoundParams walks the whole table, so an entry added here also joins the bound parameters.
const char* const kSpectrumEnums[] = {"Spectrum Type",        "Spectrum Average Window Size",
                                      "Spectrum Peak Hold Time", "Spectrum Window Size",
                                      "Spectrum Overlap",     "Spectrum Window Type"};

} // namespace

Spectrum::Spectrum(Frame* pFrame, Window* pParent)
    : Base(pFrame, pParent, String("Spectrum"), 7, 6, 0, 3, 0), m_pSpectrumState(FindElement("Spectrum State")),
      m_pSpectrum(FindElement("Spectrum"))
{
    // The element is an argument because the mini spectrum switch belongs to m_pSpectrumState,
    // while the other two switches belong to m_pSpectrum.
    const auto checkBox = [&](unsigned uSlot, DSP::Element* pElement, const char* pName, const char* pLabel,
                              const char* pParam, const char* pToolTip) {
        OrvaneProperCheckBox* pBox = new OrvaneProperCheckBox(pFrame, this, String(pName), String(pLabel),
                                                              BoolOf(pElement, pParam),
                                                              OrvaneProperCheckBox::Options::FillImage());
        pBox->SetToolTip(String(pToolTip));
        m_checkBoxes[uSlot] = pBox;
    };
    // The slot alone picks the parameter, not the widget's name: kWindowSize is 3 and binds
    // "Spectrum Window Size", although the button is called "Window Size Button".
    const auto button = [&](unsigned uSlot, const char* pName, const char* pToolTip) {
        OrvaneDialogButton* pButton =
            new OrvaneDialogButton(pFrame, this, String(pName), EnumOf(m_pSpectrum, kSpectrumEnums[uSlot]));
        pButton->SetToolTip(String(pToolTip));
        m_buttons[uSlot] = pButton;
    };

    MakeBracketSet(String("Spectrum Bracket Set"), String("Spectrum"));
    checkBox(kMiniSpectrum, m_pSpectrumState, "Enable Mini-Spectrum CheckBox", "Enable mini-spectrum",
             "Enable Mini Spectrum", "Turns on/off the spectrum meter that appears on top of multiband modules");
    checkBox(kPeakHold, m_pSpectrum, "Show Peak Hold CheckBox", "Show peak hold", "Spectrum Show Peak Hold",
             "Turns on or off the peak hold display for the spectrum");
    checkBox(kFill, m_pSpectrum, "Fill Spectrum CheckBox", "Fill Spectrum", "Spectrum Fill",
             "Toggles whether Scrall fills the area under the spectrum curve");
    // The caption is split over two labels that read together as "Spectrum type:"; the average and
    // peak hold captions are split likewise.
    MakeLabel(String("Spectrum Type Text"), String("Spectrum"));
    MakeLabel(String("Spectrum Type Second Text"), String("type:"));
    button(kType, "Spectrum Type Button",
           "Changes between a linear display and displays which group frequency bands into bars");
    MakeLabel(String("Average Text"), String("Average"));
    MakeLabel(String("Average Second Text"), String("time:"));
    button(kAverage, "Spectrum Average Window Size Button",
           "Changes between an instantaneous spectrum and various time-averaged spectrum modes");
    MakeLabel(String("Peak Hold Time Text"), String("Peak hold"));
    MakeLabel(String("Peak Hold Time Second Text"), String("time (ms):"));
    button(kPeakHoldTime, "Spectrum Peak Hold Time Button",
           "Select between specific hold times in milliseconds, or Infinite, where the peak is held indefinitely");
    MakeLabel(String("Window Size Text"), String("Window size:"));
    button(kWindowSize, "Window Size Button",
           "Controls the tradeoff between frequency and time resolution in the spectrum");
    MakeLabel(String("Overlap Text"), String("Overlap:"));
    button(kOverlap, "FFT Overlap Button", "Controls how often the spectrum updates");
    MakeLabel(String("Window Type Text"), String("Window:"));
    button(kWindowType, "FFT Window Type Button",
           "Sets the weighting window used for spectrum calculations, controls spectrum smoothing");

    // Loading the layout comes last, when all the controls named above exist.
    SetLayoutName(String("Layout_AnalyserOptionTab"));
    LoadLayoutFile();
}

void Spectrum::CollectFocusWindows(std::vector<Window*>& vWindows)
{
    // Fill comes before peak hold, as the boxes are read on screen.
    Window* const order[] = {m_checkBoxes[kMiniSpectrum], m_checkBoxes[kFill],  m_checkBoxes[kPeakHold],
                             m_buttons[kType],            m_buttons[kPeakHoldTime], m_buttons[kAverage],
                             m_buttons[kWindowSize],      m_buttons[kOverlap],  m_buttons[kWindowType]};
    // Appending keeps whatever the caller has already collected in front of these nine windows.
    vWindows.insert(vWindows.end(), std::begin(order), std::end(order));
}

std::vector<Base::BoundParam> Spectrum::GetBoundParams()
{
    // The list is built afresh on each call. Each name must be looked up in the element the
    // constructor used for it.
    std::vector<BoundParam> vParams;
    AddBound(vParams, BoolOf(m_pSpectrumState, "Enable Mini Spectrum"));
    AddBound(vParams, BoolOf(m_pSpectrum, "Spectrum Show Peak Hold"));
    AddBound(vParams, BoolOf(m_pSpectrum, "Spectrum Fill"));
    // This follows the table's order, with average before peak hold time; the focus order above
    // has those two the other way round.
    for (const char* pName : kSpectrumEnums)
        AddBound(vParams, EnumOf(m_pSpectrum, pName));
    return vParams;
}

} // namespace OptionTab
} // namespace Dialog
} // namespace UI
