/*
 * Gives option pages a way to save, restore and reset the live parameters they edit, plus helpers
 * that build their frames and labels and look parameters up by name. TakeSnapshot writes the bound
 * values into a byte stream without names or types, and RestoreSnapshot reads them back by
 * position alone, so both depend on GetBoundParams giving the same list in the same order. A
 * derived page adds its own values behind them through the snapshot hooks. Restore and reset both
 * write parameters inside an edit bracket.
 */
#include "product/ui/options/OptionTab.h"

#include "base/ByteStream.h"
#include "base/Exception.h"
#include "dsp/framework/DSPSetImpl.h"
#include "dsp/framework/Element.h"
#include "params/BoolParam.h"
#include "params/EnumParam.h"
#include "params/FloatParam.h"
#include "params/Param.h"
#include "ui/core/BracketSet.h"
#include "ui/core/Text.h"

namespace UI {
namespace Dialog {
namespace OptionTab {

namespace {

const char* const kPrimaryColorKey = "TouchscreenPrimaryColor";

template <typename T>
void SetWrapped(Controller::Param<T>* pParam, const T& value)
{
    Controller::SetInEditBracket(*pParam, value);
}

} // namespace

// The four counts fill the control vectors with null entries, so a page assigns its controls by
// index and a slot stays null until it does.
Base::Base(Frame* pFrame, Window* pParent, const String& caption, unsigned uHelpTopic, unsigned uButtons,
           unsigned uSliderGroups, unsigned uCheckBoxes, unsigned uComboBoxes)
    : Window(pFrame, pParent, String("Option Tab %1").Arg(caption)), PluginWindow(this), m_buttons(uButtons, nullptr),
      m_sliderGroups(uSliderGroups, nullptr), m_checkBoxes(uCheckBoxes, nullptr), m_comboBoxes(uComboBoxes, nullptr),
      m_caption(caption), m_uHelpTopic(uHelpTopic)
{
    // Layout files keep the page's place, never its controls' properties.
    SetLayoutMode(3);
}

Base::~Base() = default;

void Base::OnDialogOpening(const checked_value<unsigned>&, uint32_t, const checked_value<unsigned>&) {}

void Base::OnDialogClosing(const checked_value<unsigned>&, uint32_t, const checked_value<unsigned>&) {}

void Base::OnDialogHidden(const checked_value<unsigned>&, uint32_t, const checked_value<unsigned>&) {}

void Base::TakeSnapshot()
{
    // A new stream drops any earlier snapshot, so a restore goes back to the latest call.
    m_pSnapshot = std::make_unique<Util::ByteStream>(64u);
    try {
        for (const BoundParam& bound : GetBoundParams()) {
            // The stream carries no type tags: RestoreSnapshot has to read a float, a bool or a
            // 32-bit enum value at the very position where it was written here.
            if (Controller::FloatParam* const* ppFloat = std::get_if<Controller::FloatParam*>(&bound))
                *m_pSnapshot << (*ppFloat)->GetValue();
            else if (Controller::BoolParam* const* ppBool = std::get_if<Controller::BoolParam*>(&bound))
                *m_pSnapshot << (*ppBool)->GetValue();
            else
                *m_pSnapshot << static_cast<uint32_t>(std::get<Controller::EnumParam*>(bound)->GetValue());
        }
    } catch (const Util::Exception::DataStreamIO&) {
        // A stream cut short would restore some parameters and not others, so it is dropped and
        // RestoreSnapshot then returns at once.
        m_pSnapshot.reset();
        return;
    }
    OnSnapshotTaken(*m_pSnapshot);
}

void Base::RestoreSnapshot()
{
    if (!m_pSnapshot)
        return;
    // Writing or an earlier restore leaves the position behind the values, so each restore rewinds
    // first.
    m_pSnapshot->SetPosition(0);
    try {
        for (const BoundParam& bound : GetBoundParams()) {
            if (Controller::FloatParam* const* ppFloat = std::get_if<Controller::FloatParam*>(&bound)) {
                float fValue = 0.0f;
                *m_pSnapshot >> fValue;
                SetWrapped<float>(*ppFloat, fValue);
            } else if (Controller::BoolParam* const* ppBool = std::get_if<Controller::BoolParam*>(&bound)) {
                bool bValue = false;
                *m_pSnapshot >> bValue;
                SetWrapped<bool>(*ppBool, bValue);
            } else {
                uint32_t uValue = 0;
                *m_pSnapshot >> uValue;
                SetWrapped<unsigned int>(std::get<Controller::EnumParam*>(bound), uValue);
            }
        }
    } catch (const Util::Exception::DataStreamIO&) {
        // Parameters set before the failed read keep their restored values; later restores do
        // nothing.
        m_pSnapshot.reset();
        return;
    }
    // The stream now stands just behind the last parameter, where OnSnapshotTaken began to write.
    OnSnapshotRestored(*m_pSnapshot);
}

void Base::ResetToDefaults()
{
    for (const BoundParam& bound : GetBoundParams()) {
        std::visit([](auto* pParam) { Controller::SetInEditBracket(*pParam, pParam->GetDefault()); }, bound);
    }
    // Called last, so that an override finds the parameters at their defaults.
    OnReset();
}

BracketSet* Base::MakeBracketSet(const String& name, const String& caption)
{
    BracketSet* pSet = new BracketSet(GetFrame(), this, name, caption);
    pSet->SetCaptionFont(10);
    const checked_value<uint32_t> color = GetPaletteColor(String(kPrimaryColorKey));
    // Without the palette entry the set keeps the colour it was made with.
    if (color.m_bValid)
        pSet->SetColor(color.m_val);
    pSet->SetAlpha(128);
    return pSet;
}

Text* Base::MakeLabel(const String& name, const String& text)
{
    Text* pText = new Text(GetFrame(), this, name, text, 1);
    const checked_value<uint32_t> color = GetPaletteColor(String(kPrimaryColorKey));
    if (color.m_bValid)
        pText->SetColor(color.m_val);
    pText->SetCacheRendering(true);
    return pText;
}

DSP::Element* Base::FindElement(const char* pName) const
{
    DSP::DSPSetImpl* pSet = GetDSPSet();
    return pSet ? pSet->FindElement(String(pName)).get() : nullptr;
}

Controller::FloatParam* Base::FloatOf(DSP::Element* pElement, const char* pName)
{
    // A null element gives null, so a FindElement result can be passed straight in and AddBound
    // skips what is missing.
    return pElement ? pElement->GetFloatController(String(pName)) : nullptr;
}

Controller::BoolParam* Base::BoolOf(DSP::Element* pElement, const char* pName)
{
    return pElement ? pElement->GetBoolController(String(pName)) : nullptr;
}

Controller::EnumParam* Base::EnumOf(DSP::Element* pElement, const char* pName)
{
    return pElement ? pElement->GetEnumController(String(pName)) : nullptr;
}

} // namespace OptionTab
} // namespace Dialog
} // namespace UI
