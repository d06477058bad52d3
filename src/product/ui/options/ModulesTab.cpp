/*
 * Builds the page that gathers settings of the distortion, filter, dynamics and limiter modules,
 * and keeps the linked ones in step. The two band-count combo boxes work on in-memory proxies made
 * by MakeBandsProxy, while the other controls sit directly on a DSP parameter. A chosen count
 * travels from combo box to proxy, through the handler to the crossover, and returns to the proxy
 * as an equal value. The alt-solo Q is linked one way only, from the primary filter to the
 * secondary. Each proxy has to exist before its combo box is built and its handler connected.
 */
#include "product/ui/options/ModulesTab.h"

#include "dsp/framework/Element.h"
#include "params/BoolParam.h"
#include "params/EnumParam.h"
#include "params/EnumParamMemory.h"
#include "params/FloatParam.h"
#include "params/Param.h"
#include "product/ui/editor/ModulePrefix.h"
#include "ui/core/Text.h"
#include "ui/designkit/OrvaneProperCheckBox.h"
#include "ui/designkit/OrvaneProperComboBox.h"
#include "ui/designkit/OrvaneProperSliderGroup.h"

namespace UI {
namespace Dialog {
namespace OptionTab {

namespace {

// Indexes into the base class's control arrays, shared by the constructor and CollectFocusWindows.
// Their order is neither the order of creation nor that of keyboard focus.
enum ComboSlot { kDistortionBands, kDynamicsBands, kThresholdMeter, kGainReductionDraw, kBehavior };
enum CheckBoxSlot { kOversampling, kCurveLevelMeter, kZeroLatency };

const char* const kNumberOfBands = "Number of Bands";

} // namespace

// Members are initialised in the order the class declares them, whatever the order written here,
// so each crossover must stay declared ahead of the count that is looked up from it. The last four
// numbers agree with the slots: no buttons, one slider group, three check boxes and five combo
// boxes.
Modules::Modules(Frame* pFrame, Window* pParent)
    : Base(pFrame, pParent, String("Modules"), 9, 0, 1, 3, 5), m_pDistortion(FindElement("Distortion")),
      m_pDistortionCrossover(FindElement("Distortion Crossover")),
      m_pDistortionCount(EnumOf(m_pDistortionCrossover, kNumberOfBands)),
      m_pPrimaryFilter(FindElement("Primary Filter")), m_pSecondaryFilter(FindElement("Secondary Filter")),
      m_pPrimaryQ(nullptr), m_pSecondaryQ(nullptr), m_pDynamics(FindElement("Dynamics")),
      m_pDynamicsCrossover(FindElement("Dynamics Crossover")),
      m_pDynamicsCount(EnumOf(m_pDynamicsCrossover, kNumberOfBands)), m_pLimiter(FindElement("Limiter"))
{
    // Built with the palette entry, a label takes its alpha too (36 in the
    // built-in palette); the band labels are recoloured opaque.
    const auto dimLabel = [&](const char* pName, const char* pText) {
        new Text(pFrame, this, String(pName), String(pText), checked_value<unsigned>(0u), 1, checked_value<Point>(),
                 checked_value<uint32_t>(), checked_value<String>(String("TouchscreenPrimaryColor")), true);
    };
    // The box gets an empty label of its own because a separate text stands beside it; the status
    // prefix names the setting instead.
    const auto combo = [&](unsigned uSlot, const char* pName, Controller::EnumParam* pParam, const String& status,
                           const char* pToolTip) {
        OrvaneProperComboBox* pBox = new OrvaneProperComboBox(pFrame, this, String(pName), String(), pParam);
        pBox->m_statusPrefix = status;
        pBox->SetToolTip(String(pToolTip));
        m_comboBoxes[uSlot] = pBox;
    };
    const auto checkBox = [&](unsigned uSlot, const char* pName, const char* pLabel, Controller::BoolParam* pParam,
                              const char* pToolTip) {
        OrvaneProperCheckBox* pBox = new OrvaneProperCheckBox(pFrame, this, String(pName), String(pLabel), pParam,
                                                              OrvaneProperCheckBox::Options::FillImage());
        pBox->SetToolTip(String(pToolTip));
        m_checkBoxes[uSlot] = pBox;
    };
    const String dynamicsPrefix = GetModulePrefix(kModuleDynamics);

    // Scrall (the distortion module).
    m_pDistortionBands = MakeBandsProxy(m_pDistortionCrossover);
    // The handler dereferences the proxy, so it is connected only when there is one. The proxy was
    // given its value inside MakeBandsProxy, before this connection, so building the page writes
    // nothing to the crossover.
    if (m_pDistortionBands)
        m_pDistortionBands->m_sigValueChanged.connect([this](const unsigned int&) { onDistortionBandsChanged(); },
                                                      *this);
    MakeBracketSet(String("Scrall Bracket Set"), String("Scrall"));
    MakeLabel(String("Scrall Num Bands Text"), String("Bands:"));
    // A missing crossover leaves the proxy empty, and the combo box is then built with a null
    // parameter.
    combo(kDistortionBands, "Distortion Num Bands ComboBox", m_pDistortionBands.get(),
          String("%1 Num Crossover Bands").Arg(GetModulePrefix(kModuleDistortion)),
          "Sets the number of bands used for processing in the Distortion module when in multi-band mode");
    checkBox(kOversampling, "Oversampling CheckBox", "Oversample algorithms", BoolOf(m_pDistortion, "Oversampling"),
             "Enables or disables oversampling of Scrall algorithms");

    // Filter.
    MakeBracketSet(String("Filter Bracket Set"), String("Filter"));
    m_pPrimaryQ = FloatOf(m_pPrimaryFilter, "Alt Solo Q");
    m_pSecondaryQ = FloatOf(m_pSecondaryFilter, "Alt Solo Q");
    // Created without a parameter and bound only after its status label and unit are set. The
    // slider shows the primary filter's Q alone; the secondary filter gets its value through the
    // handler connected below.
    OrvaneProperSliderGroup* pQ =
        new OrvaneProperSliderGroup(pFrame, this, String("Alt-Solo Q Slider"), String("Alt-solo filter Q"), 0, nullptr);
    pQ->m_statusLabel = String("Filter: Alt-solo Q");
    pQ->m_statusUnit = String();
    pQ->SetToolTip(String("Sets the Q for the alt-solo filter"));
    pQ->SetParam(m_pPrimaryQ);
    m_sliderGroups[0] = pQ;
    // With no primary Q the handler is never connected, which is why onAltSoloQChanged can read
    // m_pPrimaryQ without testing it.
    if (m_pPrimaryQ)
        m_pPrimaryQ->m_sigValueChanged.connect([this](const float&) { onAltSoloQChanged(); }, *this);

    // Dynamics.
    MakeBracketSet(String("Dynamics Bracket Set"), String("Dynamics"));
    dimLabel("Threshold Meter Mode Text", "Threshold meter:");
    combo(kThresholdMeter, "Dynamics Threshold Meter Mode ComboBox", EnumOf(m_pDynamics, "Threshold Meter Mode"),
          dynamicsPrefix + " Threshold Meter Mode", "Sets the meter type display in the threshold control");
    dimLabel("Threshold Gain Reduction Mode", "Gain reduction draw mode:");
    combo(kGainReductionDraw, "Dynamics Gain Reduction Draw Mode ComboBox",
          EnumOf(m_pDynamics, "Gain Reduction Draw Mode"), dynamicsPrefix + " Gain Reduction Draw Mode",
          "Sets the location of the gain reduction meters in relation to the input level meters.");
    checkBox(kCurveLevelMeter, "Dynamics Enable Curve Level Meter CheckBox", "Curve level meter",
             BoolOf(m_pDynamics, "Enable Curve Level Meter"),
             "Turns on or off the level meter on the right in the dynamics module, this shows the level of the signal "
             "used to trigger compression/limiting/gating");
    // Same arrangement as for the distortion bands: proxy first, then the handler, then the combo
    // box that shows the proxy.
    m_pDynamicsBands = MakeBandsProxy(m_pDynamicsCrossover);
    if (m_pDynamicsBands)
        m_pDynamicsBands->m_sigValueChanged.connect([this](const unsigned int&) { onDynamicsBandsChanged(); }, *this);
    MakeLabel(String("Dynamics Num Bands Text"), String("Bands:"));
    combo(kDynamicsBands, "Dynamics Num Bands ComboBox", m_pDynamicsBands.get(),
          dynamicsPrefix + " Num Crossover Bands",
          "Sets the number of bands used for processing in the Dynamics module when in multi-band mode");

    // Limiter.
    MakeBracketSet(String("Limiter Bracket Set"), String("Limiter"));
    dimLabel("Limiter Behavior Text", "Behavior:");
    combo(kBehavior, "Limiter Behavior ComboBox", EnumOf(m_pLimiter, "Behavior"), String("Limiter: Behavior"),
          "Sets the limiter's behavior");
    checkBox(kZeroLatency, "Limiter Zero Latency CheckBox", "Zero latency", BoolOf(m_pLimiter, "Zero Latency"),
             "Enables or disables zero latency mode in the limiter");

    // Loaded last, once every label and control of the page has been created.
    SetLayoutName(String("Layout_ModulesOptionTab"));
    LoadLayoutFile();
}

// Defined here rather than in the header because the header only forward-declares EnumParamMemory,
// and destroying the unique_ptr members needs the complete type.
Modules::~Modules() = default;

// Returns an in-memory copy of the crossover's band count with default and range taken over, or
// null if the crossover has no such parameter. It connects only the direction from crossover to
// proxy; the caller connects the way back.
std::unique_ptr<Controller::EnumParamMemory> Modules::MakeBandsProxy(DSP::Element* pCrossover)
{
    Controller::EnumParam* pCount = EnumOf(pCrossover, kNumberOfBands);
    if (!pCount)
        return nullptr;
    // The labels replace the crossover's own value names; the 4 passed below must equal the length
    // of this array.
    const String names[] = {String("1"), String("2"), String("3"), String("4")};
    auto pProxy = std::make_unique<Controller::EnumParamMemory>(pCount->GetDefault(), pCount->GetRange(), names, 4u);
    // Seeded while nothing listens yet, so the starting value causes no write to the crossover.
    pProxy->SetValue(pCount->GetValue());
    // The proxy follows the crossover; an equal value stops the echo.
    Controller::EnumParamMemory* pRaw = pProxy.get();
    // The raw pointer stays good after the return: moving the unique_ptr into its member leaves
    // the proxy at the same address.
    pCount->m_sigValueChanged.connect([pRaw](const unsigned int& uCount) { pRaw->SetValue(uCount); }, *this);
    return pProxy;
}

// Second half of the loop. If the proxy goes from value 1 to 2, this writes 2 to the crossover,
// whose signal sets the proxy to the 2 it already holds, and the loop ends. If the crossover moves
// first, say to 3, the proxy takes 3 and this writes back the 3 already there.
void Modules::onDistortionBandsChanged()
{
    if (Controller::EnumParam* pCount = EnumOf(m_pDistortionCrossover, kNumberOfBands))
        Controller::SetInEditBracket<unsigned int>(*pCount, m_pDistortionBands->GetValue());
}

// The dynamics twin of onDistortionBandsChanged, with the same round trip between its own proxy
// and crossover.
void Modules::onDynamicsBandsChanged()
{
    if (Controller::EnumParam* pCount = EnumOf(m_pDynamicsCrossover, kNumberOfBands))
        Controller::SetInEditBracket<unsigned int>(*pCount, m_pDynamicsBands->GetValue());
}

// Copies one way. Moving the slider from 2 to 4 sets the secondary filter to 4 as well, but a
// secondary Q changed elsewhere to 3 leaves the slider at 4 until the primary next changes.
void Modules::onAltSoloQChanged()
{
    if (m_pSecondaryQ)
        Controller::SetInEditBracket<float>(*m_pSecondaryQ, m_pPrimaryQ->GetValue());
}

// Focus order is decided here and not by creation: the oversampling box comes before the band
// count, although the constructor builds them the other way round. Entries are appended, since the
// dialog has already filled the front of the vector.
void Modules::CollectFocusWindows(std::vector<Window*>& vWindows)
{
    Window* const order[] = {m_checkBoxes[kOversampling],        m_comboBoxes[kDistortionBands],
                             m_comboBoxes[kThresholdMeter],      m_comboBoxes[kGainReductionDraw],
                             m_checkBoxes[kCurveLevelMeter],     m_comboBoxes[kDynamicsBands],
                             m_comboBoxes[kBehavior]};
    vWindows.insert(vWindows.end(), std::begin(order), std::end(order));
}

// The dialog's constructor connects to each entry, so none may be null and the proxies must
// already exist when this is called.
std::vector<Base::BoundParam> Modules::GetBoundParams()
{
    std::vector<BoundParam> vParams;
    AddBound(vParams, BoolOf(m_pDistortion, "Oversampling"));
    // The proxy is listed in place of the crossover's own parameter; a value restored to it
    // reaches the crossover through the handler. The cast presents it as the plain EnumParam that
    // the other entries use.
    AddBound(vParams, static_cast<Controller::EnumParam*>(m_pDistortionBands.get()));
    AddBound(vParams, m_pPrimaryQ);
    // Writing the primary Q also overwrites the secondary one, so the secondary has an entry of
    // its own to keep a value that differed.
    AddBound(vParams, m_pSecondaryQ);
    AddBound(vParams, EnumOf(m_pDynamics, "Threshold Meter Mode"));
    AddBound(vParams, EnumOf(m_pDynamics, "Gain Reduction Draw Mode"));
    AddBound(vParams, BoolOf(m_pDynamics, "Enable Curve Level Meter"));
    AddBound(vParams, static_cast<Controller::EnumParam*>(m_pDynamicsBands.get()));
    AddBound(vParams, EnumOf(m_pLimiter, "Behavior"));
    AddBound(vParams, BoolOf(m_pLimiter, "Zero Latency"));
    return vParams;
}

} // namespace OptionTab
} // namespace Dialog
} // namespace UI
