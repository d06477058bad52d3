/*
 * Builds the page for the level meters and the bypass gain by looking up three DSP elements by
 * name and tying each control directly to one of their parameters. The constructor fills the slot
 * arrays inherited from the base, and CollectFocusWindows later reads the same slots.
 * GetBoundParams looks the parameters up again by name, and the options dialog uses that list to
 * track changes. The display type is the one value that also leaves the page as a signal, which
 * the dialog passes on.
 */
#include "product/ui/options/IOPanelTab.h"

#include "dsp/framework/Element.h"
#include "params/BoolParam.h"
#include "params/EnumParam.h"
#include "params/FloatParam.h"
#include "ui/designkit/OrvaneDialogButton.h"
#include "ui/designkit/OrvaneProperCheckBox.h"
#include "ui/designkit/OrvaneProperComboBox.h"
#include "ui/designkit/OrvaneProperSliderGroup.h"

namespace UI {
namespace Dialog {
namespace OptionTab {

namespace {

// Indexes into the control arrays of the base class. The constructor writes every slot and
// CollectFocusWindows reads them back, so a slot added here needs a control as well.
enum ButtonSlot { kPeakHoldTime, kRMSTime, kReadoutType };
enum CheckBoxSlot { kEnable, kShowPeakHold, kIntersample };

// This parameter belongs to the "Global" element, while the other meter settings belong to
// "Input/Output Level". The constructor and GetBoundParams must look up the same name.
const char* const kDisplayType = "Global Level Meter Display Type";

} // namespace

// The last four numbers passed to the base agree with the slots filled below: three buttons, one
// slider group, three check boxes and one combo box. Keep them in step when a control is added.
IOPanel::IOPanel(Frame* pFrame, Window* pParent)
    : Base(pFrame, pParent, String("I/O"), 8, 3, 1, 3, 1), m_pGain(FindElement("Gain")),
      m_pLevel(FindElement("Input/Output Level")), m_pGlobal(FindElement("Global"))
{
    const auto checkBox = [&](unsigned uSlot, const char* pName, const char* pLabel, const char* pParam,
                              const char* pToolTip) {
        OrvaneProperCheckBox* pBox = new OrvaneProperCheckBox(pFrame, this, String(pName), String(pLabel),
                                                              BoolOf(m_pLevel, pParam),
                                                              OrvaneProperCheckBox::Options::FillImage());
        pBox->SetToolTip(String(pToolTip));
        m_checkBoxes[uSlot] = pBox;
    };
    const auto button = [&](unsigned uSlot, const char* pName, const char* pParam, const char* pToolTip) {
        OrvaneDialogButton* pButton = new OrvaneDialogButton(pFrame, this, String(pName), EnumOf(m_pLevel, pParam));
        pButton->SetToolTip(String(pToolTip));
        m_buttons[uSlot] = pButton;
    };

    MakeBracketSet(String("I/O Meters Bracket Set"), String("Input/Output Meters"));
    checkBox(kEnable, "Enable CheckBox", "Enable meter", "Enable",
             "Turns on or off the level meters on the right side of Scrall's interface");
    checkBox(kShowPeakHold, "Show Peak Hold CheckBox", "Show peak hold", "Show Peak Hold",
             "Turns on or off the peak hold display for the level meters");
    checkBox(kIntersample, "Detect Inter-sample Peaks CheckBox", "Detect \"True Peaks\"", "Detect Intersample Peaks",
             "Sets whether Scrall uses digital or true analog levels for peak calculations in its I/O meter");
    Controller::EnumParam* pDisplayType = EnumOf(m_pGlobal, kDisplayType);
    OrvaneProperComboBox* pType =
        new OrvaneProperComboBox(pFrame, this, String("Type ComboBox"), String("Type:"), pDisplayType);
    pType->SetToolTip(String("Selects between standard RMS, peak metering types and hybrid RMS+peak metering"));
    m_comboBoxes[0] = pType;
    // The lookup may find nothing, hence the test. Listening to the parameter rather than the
    // combo box means that a value written back by Cancel is announced too; the dialog relays it
    // as m_sigDisplayTypeChanged.
    if (pDisplayType)
        pDisplayType->m_sigValueChanged.connect(
            [this](const unsigned int& uValue) { m_meterDisplayTypeChanged(uValue); }, *this);
    button(kPeakHoldTime, "Peak Hold Time Button", "Peak Hold Time",
           "Select between specific hold times in milliseconds, or Infinite, where the peak is held indefinitely");
    // A two-line caption made of two labels, each with a name of its own; the bypass slider below
    // has its line break inside one string instead.
    MakeLabel(String("Peak Hold Time Label"), String("Peak hold"));
    MakeLabel(String("Peak Hold Time Label 2"), String("time (ms):"));
    button(kRMSTime, "RMS Time Button", "RMS Time",
           "Effective window length for RMS calculations, affects meter fall-off speed");
    MakeLabel(String("RMS Time Label"), String("Integration"));
    MakeLabel(String("RMS Time Label 2"), String("time (ms):"));
    button(kReadoutType, "Readout Type Button", "Readout Type", "Controls the numeric display on top of the meters");
    MakeLabel(String("Readout Type Label"), String("Readout:"));

    MakeBracketSet(String("I/O Gain Bracket Set"), String("Input/Output Gain"));
    OrvaneProperSliderGroup* pBypassGain = new OrvaneProperSliderGroup(
        pFrame, this, String("Bypass Gain Slider"), String("Gain when\nbypassed:"), 1, FloatOf(m_pGain, "Bypass Gain"));
    pBypassGain->SetToolTip(String("This gain is applied when Scrall is bypassed, useful for compensating for any "
                                   "level change introduced by Scrall"));
    m_sliderGroups[0] = pBypassGain;

    // The name has to be set before the load, and both come last, when all the controls exist.
    SetLayoutName(String("Layout_IOPanelOptionTab"));
    LoadLayoutFile();
}

// Appends and never clears: the dialog has already put OK, Cancel and the tabs in the vector, and
// adds "?" and Reset afterwards.
void IOPanel::CollectFocusWindows(std::vector<Window*>& vWindows)
{
    Window* const order[] = {m_checkBoxes[kEnable], m_checkBoxes[kShowPeakHold], m_checkBoxes[kIntersample],
                             m_comboBoxes[0],       m_buttons[kPeakHoldTime],    m_buttons[kRMSTime],
                             m_buttons[kReadoutType], m_sliderGroups[0]};
    vWindows.insert(vWindows.end(), std::begin(order), std::end(order));
}

// Eleven entries for eight controls, so a parameter belongs here even if nothing on the page shows
// it. The dialog's constructor connects to each entry without a null test, so the list must hold
// no null pointer.
std::vector<Base::BoundParam> IOPanel::GetBoundParams()
{
    std::vector<BoundParam> vParams;
    AddBound(vParams, BoolOf(m_pLevel, "Enable"));
    AddBound(vParams, BoolOf(m_pLevel, "Show Peak Hold"));
    AddBound(vParams, BoolOf(m_pLevel, "Detect Intersample Peaks"));
    AddBound(vParams, EnumOf(m_pGlobal, kDisplayType));
    AddBound(vParams, EnumOf(m_pLevel, "Peak/RMS Scale Type"));
    AddBound(vParams, EnumOf(m_pLevel, "K-System Scale Type"));
    AddBound(vParams, EnumOf(m_pLevel, "Peak Hold Time"));
    AddBound(vParams, EnumOf(m_pLevel, "RMS Time"));
    AddBound(vParams, EnumOf(m_pLevel, "Readout Type"));
    AddBound(vParams, FloatOf(m_pGain, "Bypass Gain"));
    AddBound(vParams, BoolOf(m_pGain, "Auto Bypass Gain"));
    return vParams;
}

} // namespace OptionTab
} // namespace Dialog
} // namespace UI
