/*
 * Lets the user pick the signal that drives a compressor or gate detector, and keeps the radio
 * buttons in step with the source parameter of the current band. Changes of band or band count run
 * through two small parameters into Rebind, which looks up the band's source parameter by name and
 * moves the connection to it. A button press goes the other way: it writes the parameter,
 * refreshes the bus list where the host offers one, and then reports the change. The chosen bus
 * name is kept in the global DSP object, not in the panel.
 */
#include "product/ui/dynamics/SidechainPanel.h"

#include "params/EnumParam.h"
#include "params/EnumParamMemory.h"
#include "params/UintParamMemory.h"
#include "plugin/Plugin.h"
#include "product/dsp/DSPSet.h"
#include "product/dsp/Scrall.h"
#include "product/dsp/ScrallDynamics.h"
#include "ui/core/Box.h"
#include "ui/core/Text.h"
#include "ui/designkit/OrvaneProperComboBox.h"
#include "ui/designkit/OrvaneProperRadioButton.h"
#include "ui/widgets/ButtonGroup.h"

#include <algorithm>

namespace UI {

namespace {

// A source's index is at once its button's position, its place in both tables and the value
// written to the source parameter: 0 is external, 1 to 4 are the bands.
const unsigned kSourceCount = 5;
const char* const kCaptions[kSourceCount] = {"External", "Band 1", "Band 2", "Band 3", "Band 4"};
const char* const kToolTips[kSourceCount] = {
    "Trigger %1 using external sidechain bus", "Trigger %1 using the first band's signal",
    "Trigger %1 using the second band's signal", "Trigger %1 using the third band's signal",
    "Trigger %1 using the fourth band's signal"};

} // namespace

SidechainPanel::SidechainPanel(Frame* pFrame, Window* pParent, const String& name,
                               DSP::ScrallDynamics::ScrallDynamics* pDynamics, unsigned uBand, bool bCompressor)
    : Window(pFrame, pParent, name), PluginWindow(this), m_pDynamics(pDynamics), m_bCompressor(bCompressor)
{
    // Stays null when the DSP set is of another type, so every use of it checks first.
    if (DSP::DSPSet* pSet = dynamic_cast<DSP::DSPSet*>(GetDSPSet()))
        m_pGlobal = pSet->GetGlobal().get();
    // The parameter is found by its name alone: uBand 2 for a compressor gives "Band 3 Comp
    // Sidechain Source".
    const String format(m_bCompressor ? "%1 Comp Sidechain Source" : "%1 Gate Sidechain Source");
    m_pSource = m_pDynamics->GetEnumController(format.Arg(String("Band %1").Arg(std::min(uBand, 3u) + 1)));
    m_pBand.reset(new Controller::UintParamMemory(std::min(uBand, 3u), value_range<unsigned>(0u, 3u)));
    // The count starts at 1, so for bands 1 to 3 the Rebind at the end of the constructor returns
    // early. The source looked up and connected here then serves until SetBandCount raises the
    // count.
    m_pBandCount.reset(new Controller::UintParamMemory(1u, value_range<unsigned>(1u, 4u)));
    m_pBand->m_sigValueChanged.connect([this](const unsigned&) { Rebind(); }, *this);
    m_pBandCount->m_sigValueChanged.connect([this](const unsigned&) { Rebind(); }, *this);
    // Held in a member, unlike the connections above, because Rebind has to cut it when the band
    // changes.
    if (m_pSource)
        m_sourceConnection = m_pSource->m_sigValueChanged.connect([this](const unsigned&) { OnSourceChanged(); });
    SetLayoutMode(1);

    m_pBorderBox = new Box(pFrame, this, String("Border Box"), true, 4);
    m_pInteriorBox = new Box(pFrame, this, String("Interior Box"), false, 4);
    m_pButtonGroup = new ButtonGroup(pFrame, this, String("Source ButtonGroup"), true);
    m_pButtonGroup->m_sigSelected.connect([this](unsigned u) { OnButtonChosen(u); }, *this);
    const String detector(m_bCompressor ? "compressor" : "gate");
    Plugin* pPlugin = GetPlugin();
    for (unsigned i = 0; i < kSourceCount; ++i) {
        OrvaneProperRadioButton* pButton =
            new OrvaneProperRadioButton(pFrame, this, String("%1 Source RadioButton").Arg(kCaptions[i]),
                                        String(kCaptions[i]), nullptr, i, checked_value<uint32_t>());
        pButton->SetToolTip(String(kToolTips[i]).Arg(detector));
        m_pButtonGroup->AddButton(pButton, checked_value<unsigned>(i));
        m_buttons.push_back(pButton);
    }
    // Only this button depends on the host. Rebind sets the other four from the band count and
    // leaves this one alone.
    m_buttons[0]->SetEnabled(pPlugin && pPlugin->GetHostInfoFlag());

    // The combo box works on a list owned by the panel, so an empty one has to exist before the
    // box is made.
    m_pBusList.reset(new Controller::EnumParamMemory(0u, std::vector<String>()));
    m_pBusComboBox = new OrvaneProperComboBox(pFrame, this, String("MAS Input Comobox"), String(), m_pBusList.get());
    m_busConnection = m_pBusComboBox->m_sigChanged.connect([this] { OnBusChosen(); });
    m_pBusComboBox->SetLayoutMode(4);
    if (!IsBusHost()) {
        m_pBusComboBox->Hide();
        SetRect(GetRect().left, GetRect().top, 69, 63);
    } else {
        new Text(pFrame, this, String("MAS Label Text"), String("Bus Source:"), checked_value<unsigned>(), 4,
                 checked_value<Point>(Point(66, 12)), checked_value<uint32_t>(),
                 checked_value<String>(String("LabelTextColor")), true);
        m_pBusComboBox->SetNoSelectionText(String("Select Bus"));
        // Ends at 66 + 74 = 140, the panel width set next; without the bus controls 69 is enough.
        m_pBusComboBox->SetRect(66, 28, 74, 20);
        SetRect(GetRect().left, GetRect().top, 140, 63);
    }
    OnPaletteChanged();
    Hide();
    // Shows the stored source even where Rebind returns early.
    OnSourceChanged();
    Rebind();
}

SidechainPanel::~SidechainPanel()
{
    // Both slots capture this, so they are cut before any member is destroyed.
    m_sourceConnection.disconnect();
    m_busConnection.disconnect();
}

bool SidechainPanel::IsBusHost() const
{
    Plugin* pPlugin = GetPlugin();
    return pPlugin && pPlugin->IsMASHost();
}

// Takes a band counted from 0. The value change leads to Rebind through the signal connected in
// the constructor.
void SidechainPanel::SetBand(unsigned uBand) { Controller::SetInEditBracket<unsigned>(*m_pBand, uBand); }

void SidechainPanel::SetBandCount(unsigned uCount) { Controller::SetInEditBracket<unsigned>(*m_pBandCount, uCount); }

void SidechainPanel::ResetSource()
{
    if (m_pSource)
        Controller::SetInEditBracket<unsigned>(*m_pSource, m_pSource->GetDefault());
}

void SidechainPanel::Rebind()
{
    const unsigned uBand = m_pBand->GetValue(), uCount = m_pBandCount->GetValue();
    // A band beyond the count keeps its former source and buttons, and only listeners are told.
    // Band 2 with a count of 2 ends here; band 1 goes on.
    if (uBand >= uCount) {
        m_sigChanged();
        return;
    }
    const String format(m_bCompressor ? "%1 Comp Sidechain Source" : "%1 Gate Sidechain Source");
    m_pSource = m_pDynamics->GetEnumController(format.Arg(String("Band %1").Arg(uBand + 1)));
    // Cut before the null check, so that a band without such a parameter keeps no link to the
    // former band's.
    m_sourceConnection.disconnect();
    if (m_pSource) {
        m_sourceConnection = m_pSource->m_sigValueChanged.connect([this](const unsigned&) { OnSourceChanged(); });
        m_pButtonGroup->SelectIndex(m_pSource->GetValue());
    }
    // With a count of 2, buttons 1 and 2 are enabled and 3 and 4 disabled.
    for (unsigned i = 1; i < kSourceCount; ++i)
        m_buttons[i]->SetEnabled(i - 1 < uCount);
}

void SidechainPanel::OnSourceChanged()
{
    if (m_pSource)
        m_pButtonGroup->SelectIndex(m_pSource->GetValue());
}

void SidechainPanel::OnButtonChosen(unsigned uIndex)
{
    if (!m_pSource || uIndex >= kSourceCount)
        return;
    // Written first, so listeners to the signals below already find the new source in the
    // parameter.
    Controller::SetInEditBracket<unsigned>(*m_pSource, uIndex);
    if (IsBusHost()) {
        // A bus only matters while the external source is chosen.
        m_pBusComboBox->SetEnabled(uIndex == 0);
        std::vector<String> names;
        Plugin* pPlugin = GetPlugin();
        if (!pPlugin || !pPlugin->GetHostSidechainSources(names)) {
            m_pBusComboBox->SetEnabled(false);
            return;
        }
        std::vector<String> choices(1, String("none"));
        choices.insert(choices.end(), names.begin(), names.end());
        // Entry 0 is "none" and also stands for a stored name the host no longer lists. With buses
        // A and B and B stored, the selection is 2.
        unsigned uSelected = 0;
        for (unsigned i = 1; m_pGlobal && i < choices.size(); ++i)
            if (choices[i] == m_pGlobal->m_strSidechainBusName)
                uSelected = i;
        BindBusList(choices, uSelected);
    }
    m_sigUndoText(String("Dyn: %1 Band %2 Sidechain Source Changed to %3")
                      .Arg(m_bCompressor ? "Compressor" : "Gate")
                      .Arg(m_pBand->GetValue() + 1)
                      .Arg(kCaptions[uIndex]));
    m_sigChanged();
}

void SidechainPanel::BindBusList(const std::vector<String>& vChoices, unsigned uSelected)
{
    std::unique_ptr<Controller::EnumParamMemory> pList(new Controller::EnumParamMemory(uSelected, vChoices));
    // The box gets the new list while the old one still exists; the move below then destroys the
    // old one. In the reverse order the box would hold a dangling pointer in between.
    m_pBusComboBox->SetParam(pList.get());
    m_pBusList = std::move(pList);
}

void SidechainPanel::OnBusChosen()
{
    if (!IsBusHost())
        return;
    const String name = m_pBusComboBox->GetText();
    if (Plugin* pPlugin = GetPlugin())
        pPlugin->SelectHostSidechainSource(name);
    // OnButtonChosen looks for this name when it next builds the list, which is how the choice
    // survives a rebuild.
    if (m_pGlobal)
        m_pGlobal->m_strSidechainBusName = name;
}

void SidechainPanel::OnRectChanged()
{
    // No border box means that the constructor has not made the boxes yet.
    if (!m_pBorderBox)
        return;
    m_pBorderBox->SetRect(0, 0, GetWidth(), GetHeight());
    // One pixel in on each side, so the border box shows as a thin frame: 69 by 63 leaves 67 by
    // 61.
    m_pInteriorBox->SetRect(1, 1, std::max(0, GetWidth() - 2), std::max(0, GetHeight() - 2));
}

void SidechainPanel::OnPaletteChanged()
{
    if (!m_pBorderBox)
        return;
    m_pBorderBox->SetColor(GetPaletteColor("DialogForegroundColor").Get() | 0xFF000000u);
    const uint32_t uInterior = GetPaletteColor("DialogBackgroundColor").Get();
    // Colour and opacity are set apart: 0xC0202020 becomes the opaque 0xFF202020 with alpha 192.
    m_pInteriorBox->SetColor(uInterior | 0xFF000000u);
    m_pInteriorBox->SetAlpha(uint8_t(uInterior >> 24));
}

} // namespace UI
