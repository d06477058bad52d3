/*
 * Shows a crossover over a live spectrum and lets the user edit it with draggable cutoff handles,
 * typed values, arrow-style key steps, solo and bypass buttons and a band menu. The parameters
 * hold the real state: edits of cutoffs go through PostCutoffs, and handles, readouts and curves
 * are then laid out again from the parameter values. Changes from elsewhere arrive by the
 * parameters' signals and end in the same upkeep methods. The band curves are drawn into a cached
 * picture, which has to be reset when curves, colours or the selected band change. The crossover
 * must know the display frequencies before curves are fetched from it.
 */
#include "product/ui/analyser/MiniAnalyser.h"

#include "base/ByteStream.h"
#include "base/Clipboard.h"
#include "dsp/filters/CrossOver.h"
#include "dsp/filters/CrossOverSetParamsCommand.h"
#include "dsp/filters/CrossoverAdaptation.h"
#include "dsp/framework/DSPSetImpl.h"
#include "params/BoolParam.h"
#include "params/EnumParam.h"
#include "params/FloatParam.h"
#include "platform/Clipboard.h"
#include "plugin/Plugin.h"
#include "plugin/PluginDefinition.h"
#include "product/dsp/Analyser.h"
#include "product/ui/editor/DSPFrame.h"
#include "product/ui/presets/HistoryWindow.h"
#include "product/ui/analyser/NimbrelAnalyserView.h"
#include "ui/core/Box.h"
#include "ui/core/Frame.h"
#include "ui/core/KeyCodes.h"
#include "ui/core/Text.h"
#include "ui/curves/AudioCanvas.h"
#include "ui/curves/FreqScale.h"
#include "ui/curves/MagScale.h"
#include "ui/designkit/OrvaneProperOnOffButton.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Images.h"
#include "ui/graphics/VectorRenderer.h"
#include "ui/lists/DrawnMenu.h"
#include "ui/native/InlineEditor.h"
#include "ui/native/PlatformSupport.h"
#include "ui/widgets/Bitmap.h"
#include "ui/widgets/PulseOverlayTimer.h"

#include <algorithm>
#include <cmath>

namespace UI {

namespace {

// Stand in for a cutoff whose parameter is missing, and serve as the targets of ResetCutoff. They
// ascend, as the layout expects of cutoffs.
const float kDefaultCutoffs[3] = {120.0f, 2000.0f, 10000.0f};
const uint32_t kBorderColor = 0x33FFFFFFu;
const uint32_t kBandDataCode = (uint32_t('H') << 24) | (uint32_t('v') << 16) | (uint32_t('B') << 8) | uint32_t('D');
const uint32_t kMaxPasteBytes = 10000;
const int kChildLayoutMode = 4;
const int kResizeCursorType = 7;

// Writes inside an edit bracket and ignores a null parameter, so callers can pass optional
// parameters unchecked. The write can fire the parameter's change signal, and with it
// UpdateControls, before this returns.
template <typename T, typename P>
void SetThroughEdit(P* pParam, const T& value)
{
    if (pParam != nullptr)
        Controller::SetInEditBracket<T>(*pParam, value);
}

float Clamp(float fHz)
{
    return std::min(std::max(fHz, MiniSpectrum::kMinCutoff), MiniSpectrum::kMaxCutoff);
}

// Scales one 0 to 255 value by another and rounds to the nearest step. For example 128 and 51 give
// (6528 + 127) / 255 = 26, and an alpha of 255 leaves the value as it is.
uint8_t RoundScaled(unsigned uAlpha, unsigned uValue)
{
    return static_cast<uint8_t>((uAlpha * uValue + 127) / 255);
}

// Non-premultiplied source-over of one pixel.
uint32_t Composite(uint32_t uTarget, uint32_t uSource)
{
    // A fully opaque source replaces the target and a fully clear one leaves it. The second early
    // return also keeps the divisor below above zero, since sa is at least 1 from here on.
    const unsigned sa = uSource >> 24;
    if (sa == 255)
        return uSource;
    if (sa == 0)
        return uTarget;
    const unsigned da = uTarget >> 24;
    // S is the part of the target's alpha that still shows through the source. The two weights
    // share 255 in the ratio S to sa: a source alpha of 128 over an opaque target gives S = 127, U
    // = 1, tw = 127 and sw = 128. Over an empty target tw is 0, so the target's colour has no
    // influence.
    const double S = std::round(da * (255.0 - sa) / 255.0);
    const double U = 255.0 / (sa + S);
    const unsigned tw = static_cast<unsigned>(std::lround(S * U));
    const unsigned sw = static_cast<unsigned>(std::lround(U * sa));
    uint32_t uResult = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const unsigned t = (uTarget >> shift) & 0xFF, s = (uSource >> shift) & 0xFF;
        uResult |= std::min(255u, (t * tw + s * sw + 128) / 256) << shift;
    }
    // The result's alpha is computed on its own, not with the colour weights. A source of 96 over
    // an empty target stays 96, and an opaque target stays at 255 whatever is laid over it.
    const unsigned a = static_cast<unsigned>(std::lround(255.0 - (255.0 - da) * (255.0 - sa) / 255.0));
    return uResult | (a << 24);
}

} // namespace

// Needs a frame and a crossover, which are used without a check; history, scales, adaptation and
// selected band may be null, and the features that depend on them then drop out. The children have
// to exist before the size is set near the end, because the layout run by OnRectChanged touches
// buttons, handles, labels and the shading box.
MiniSpectrum::MiniSpectrum(Frame* pFrame, Window* pParent, const String& name, HistoryWindow* pHistory,
                           FreqScale* pFreqScale, MagScale* pMagScale, PulseOverlayTimer* pPulseTimer,
                           DSP::CrossOver::CrossOver* pCrossover,
                           DSP::CrossoverAdaptation::CrossoverAdaptation* pAdaptation,
                           Controller::Param<checked_value<unsigned>>* pSelectedBand, const String& undoPrefix)
    : Window(pFrame, pParent, name),
      m_pPlugin(nullptr),
      m_pFrame(pFrame),
      m_strUndoPrefix(undoPrefix),
      m_pHistory(pHistory),
      m_pCrossover(pCrossover),
      m_pCrossoverAdaptation(pAdaptation),
      m_pPulseTimer(pPulseTimer),
      m_pFreqScale(pFreqScale),
      m_pMagScale(pMagScale),
      m_resizeCursor(kResizeCursorType, 0),
      m_pSelectedBand(pSelectedBand)
{
    // In a frame that is not a DSPFrame there is no plug-in, and the element lookups below all
    // yield null. The window then still works as a crossover editor, without a live spectrum.
    DSPFrame* pDSPFrame = dynamic_cast<DSPFrame*>(pFrame);
    m_pPlugin = pDSPFrame ? pDSPFrame->GetPlugin() : nullptr;
    DSP::DSPSetImpl* pSet = m_pPlugin ? &m_pPlugin->GetDSPSet() : nullptr;
    std::shared_ptr<DSP::Element> pSpectrum = pSet ? pSet->FindElement(String("Spectrum")) : nullptr;
    m_pSpectrumElement = dynamic_cast<DSP::Meter::SpectrumMeter::NimbrelSpectrum*>(pSpectrum.get());
    std::shared_ptr<DSP::Element> pSpectrumState = pSet ? pSet->FindElement(String("Spectrum State")) : nullptr;
    std::shared_ptr<DSP::Element> pGlobal = pSet ? pSet->FindElement(String("Global")) : nullptr;

    // The plug-in's short name is part of the format's name, so the band data is registered under
    // a name of its own for each short name.
    m_uBandDataFormat = Util::Clipboard::RegisterFormat(
        String("Halvorn_Audio_%1_BandData")
            .Arg(m_pPlugin && m_pPlugin->GetDefinition() ? m_pPlugin->GetDefinition()->GetShortName() : String()),
        kBandDataCode);

    // Parameter names count from 1 while the arrays count from 0, so m_cutoffParams[0] is "Cutoff
    // 1". The child windows created further down are named from 0.
    for (unsigned i = 0; i < 3; ++i)
        m_cutoffParams[i] = m_pCrossover->GetFloatController(String("Cutoff %1").Arg(i + 1));
    m_pQParam = m_pCrossover->GetFloatController(String("Crossover Q"));
    for (unsigned i = 0; i < 4; ++i)
        m_muteParams[i] = m_pCrossover->GetBoolController(String("Band %1 Mute").Arg(i + 1));
    m_pNumBandsParam = m_pCrossover->GetEnumController(String("Number of Bands"));
    m_pTypeParam = m_pCrossover->GetEnumController(String("Type"));
    if (pSpectrumState)
        m_pEnableMiniSpectrumParam = pSpectrumState->GetBoolController(String("Enable Mini Spectrum"));
    if (pGlobal)
        m_pEnableMetersParam = pGlobal->GetBoolController(String("Global Enable Meters"));
    if (m_pCrossoverAdaptation)
        m_pLearnParam = m_pCrossoverAdaptation->GetBoolController(String("Enable"));

    if (m_pSelectedBand)
        m_pSelectedBand->m_sigValueChanged.connect([this](const checked_value<unsigned>&) { OnSelectedBandChanged(); },
                                                   *this);
    for (Controller::BoolParam* pParam : {m_pEnableMiniSpectrumParam, m_pEnableMetersParam})
        if (pParam)
            pParam->m_sigValueChanged.connect([this](const bool&) { UpdateControls(); }, *this);
    // However the count changes (options, preset, state, host, undo), the
    // owner's band controls follow it as they do an inserted band.
    if (m_pNumBandsParam)
        m_pNumBandsParam->m_sigValueChanged.connect(
            [this](const unsigned&) {
                UpdateControls();
                BandsChanged();
            },
            *this);
    for (Controller::BoolParam* pParam : m_muteParams)
        if (pParam)
            pParam->m_sigValueChanged.connect([this](const bool&) { UpdateControls(); }, *this);
    // This connection is not bound to the window's lifetime by a second argument as the others
    // are. It is kept in m_learnConnection, and the destructor has to disconnect it because the
    // lambda holds this.
    if (m_pLearnParam)
        m_learnConnection = m_pLearnParam->m_sigValueChanged.connect([this](const bool&) { UpdateControls(); });
    for (Controller::FloatParam* pParam : m_cutoffParams)
        if (pParam)
            pParam->m_sigValueChanged.connect([this](const float&) { OnCutoffParamChanged(); }, *this);
    // The panel index may be exposed as an enum or as a float parameter, so the enum is tried
    // first and the float second. With neither, mutes are not cleared when the panel changes.
    if (pGlobal) {
        const String panel("Global Last Visible Panel Index");
        if (Controller::EnumParam* pEnum = pGlobal->GetEnumController(panel))
            pEnum->m_sigValueChanged.connect([this](const unsigned&) { OnVisiblePanelChanged(); }, *this);
        else if (Controller::FloatParam* pFloat = pGlobal->GetFloatController(panel))
            pFloat->m_sigValueChanged.connect([this](const float&) { OnVisiblePanelChanged(); }, *this);
    }

    // Without a spectrum element the rate falls back to 48000 Hz, which UpdateMaxFreqShading
    // halves to a limit of 24000 Hz.
    const float fSampleRate = m_pSpectrumElement ? m_pSpectrumElement->GetSampleRate() : 48000.0f;
    m_pAudioCanvas = std::make_unique<AudioCanvas>(fSampleRate);
    SetLayoutMode(1);

    for (unsigned i = 0; i < 4; ++i) {
        OrvaneProperOnOffButton* pBypass = new OrvaneProperOnOffButton(
            pFrame, this, String("Mini-Spectrum Bypass OnOffButton %1").Arg(i), String("B"),
            m_pCrossover->GetBoolController(String("Band %1 Bypass").Arg(i + 1)));
        pBypass->SetToolTip(String("Bypass Band %1").Arg(i + 1));
        pBypass->m_statusPrefix = m_strUndoPrefix + String(" Crossover Band %1 Bypass").Arg(i + 1);
        pBypass->m_bRightClickEnabled = true;
        // The solo switch has no parameter behind it. Its state is derived from the band mutes in
        // UpdateControls, and a click is turned back into mutes by OnSoloClicked.
        OrvaneProperOnOffButton* pSolo = new OrvaneProperOnOffButton(
            pFrame, this, String("Mini-Spectrum Solo Switch %1").Arg(i), String("S"), nullptr);
        pSolo->SetToolTip(String("Solo Band %1").Arg(i + 1));
        pSolo->m_bRightClickEnabled = true;
        for (OrvaneProperOnOffButton* pButton : {pBypass, pSolo}) {
            pButton->SetLayoutMode(kChildLayoutMode);
            pButton->SetPrerenderedCaption(true);
            pButton->SetCaptionFont(1);
            pButton->m_bFocusOnClick = false;
            pButton->SetSize(kButtonSize, kButtonSize);
        }
        // A right click and an Alt click are given the same meaning on both kinds of button: act
        // on the bands relative to this one instead of on this band alone.
        pBypass->m_sigRightClicked.connect([this, i] { OnBypassAltClicked(i); }, *this);
        pBypass->m_sigAltClicked.connect([this, i] { OnBypassAltClicked(i); }, *this);
        pBypass->m_sigStatusText.connect([this](const String& text) { AddUndoStep(text); }, *this);
        pSolo->m_sigClicked.connect([this, i] { OnSoloClicked(i); }, *this);
        pSolo->m_sigRightClicked.connect([this, i] { OnSoloAltClicked(i); }, *this);
        pSolo->m_sigAltClicked.connect([this, i] { OnSoloAltClicked(i); }, *this);
        m_bypassButtons[i] = pBypass;
        m_soloSwitches[i] = pSolo;
    }

    m_pSpectrumView = new NimbrelSpectrumUI(pFrame, this, String("Mini-Spectrum Spectrum"), m_pSpectrumElement,
                                            m_pFreqScale, fSampleRate, m_pMagScale);
    m_pSpectrumView->SetLayoutMode(kChildLayoutMode);
    const checked_value<uint32_t> spectrumColor = GetPaletteColor(String("PrimarySpectrumColor"));
    for (uint32_t& uColor : m_pSpectrumView->m_curveColors)
        uColor = spectrumColor.IsValid() ? spectrumColor.Get() : 0xFFFFFFFFu;
    m_pMaxFreqShadingBox = new Box(pFrame, this, String("MiniSpectrum Max Freq Shading Box"), false, kChildLayoutMode);
    m_pMaxFreqShadingBox->Hide();

    DIBits::Ptr pHandle = GetImageFromResource(String("UI/png/MiniSpectrum_CrossoverHandle.png"), 0.0f);
    // OnPaletteChanged tints the image in place, so the window works on its own clone and the
    // image loaded from the resource keeps its colours. The image may be missing, which leaves
    // m_pHandleImage null.
    m_pHandleImage = pHandle ? DIBits::Clone(*pHandle) : DIBits::Ptr();
    for (unsigned i = 0; i < 3; ++i) {
        Bitmap* pBitmap = new Bitmap(pFrame, this, String("Mini-Spectrum Cutoff Slider %1").Arg(i), m_pHandleImage,
                                     Point(0, 0), kChildLayoutMode);
        // The handles leave the mouse to this window, which does the hit test in HitHandle and
        // runs the drag itself.
        pBitmap->m_bConsumeMouse = false;
        m_handles[i] = pBitmap;
    }

    // The end labels and readouts are children of the parent, as they are placed at the lower edge
    // of this window and reach below it. Two things follow: LayoutBandWidgets has to convert
    // positions to the parent's coordinates, and hiding this window does not hide them, so their
    // visibility is handled explicitly.
    Window* pOwner = pParent;
    for (unsigned i = 0; i < 2; ++i) {
        const float fEnd = m_pFreqScale ? (i == 0 ? m_pFreqScale->GetRange().m_min : m_pFreqScale->GetRange().m_max)
                                        : (i == 0 ? kMinCutoff : kMaxCutoff);
        Text* pLabel = new Text(pFrame, pOwner,
                                String(i == 0 ? "Mini-Spectrum Lower End Label" : "Mini-Spectrum Upper End Label"),
                                FormatFrequency(fEnd), kChildLayoutMode);
        pLabel->SetCacheRendering(true);
        m_endLabels[i] = pLabel;
    }
    for (unsigned i = 0; i < 3; ++i) {
        Text* pReadout = new Text(pFrame, pOwner, String("Mini-Spectrum Readout %1").Arg(i), String(), kChildLayoutMode);
        pReadout->SetCacheRendering(true);
        pReadout->m_sigDoubleClicked.connect([this, i] { EditReadout(i); }, *this);
        m_readouts[i] = pReadout;
    }

    // The spectrum view, the shading box and the handles were created after the buttons, so the
    // buttons are raised again to stay on top of them.
    for (unsigned i = 0; i < 4; ++i) {
        m_bypassButtons[i]->BringToFront(nullptr);
        m_soloSwitches[i]->BringToFront(nullptr);
    }

    const Rect rect = GetRect();
    SetHeight(kHeight);
    SetWidth(kWidth);
    SetRect(rect.left, rect.top, kWidth, kHeight);
    SetTrackMouseMoves(true);

    // The frequencies go first because GetBandResponse is expected to return one value for each
    // display column. The command then gives the crossover the current parameter values, with 5.0
    // as the Q if that parameter is missing.
    SendDisplayFrequencies();
    UpdateBandWidgets();
    UpdateMaxFreqShading();
    m_pCrossover->PostCommand(new DSP::CrossOver::CrossOverSetParamsCommand(
        m_pCrossover, GetBandCount(), CurrentCutoffs(), m_pTypeParam ? m_pTypeParam->GetValue() : 0u, false,
        m_pQParam ? m_pQParam->GetValue() : 5.0f));
    UpdateBandCurves();
    OnPaletteChanged();
    OnSelectedBandChanged();
    UpdateControls();
    OnCutoffParamChanged();
}

MiniSpectrum::~MiniSpectrum()
{
    // The learn signal and the spectrum command can outlive this window, and their slots point to
    // it or to its spectrum view, so they are cut here. Resetting the grabbed handle ends a drag
    // or key edit that is still open.
    m_learnConnection.disconnect();
    m_pGrabbedCutoff.reset();
    if (m_pSpectrumCommand)
        m_pSpectrumCommand->m_sigSpectrum.disconnect_all_slots();
}

// ---- values and mapping

float MiniSpectrum::CutoffValue(unsigned uIndex) const
{
    // An index above 2 throws from at(), so the lookup in the default table is never reached with
    // a bad index.
    Controller::FloatParam* pParam = m_cutoffParams.at(uIndex);
    return pParam ? pParam->GetValue() : kDefaultCutoffs[uIndex];
}

std::vector<float> MiniSpectrum::CurrentCutoffs() const
{
    return {CutoffValue(0), CutoffValue(1), CutoffValue(2)};
}

int MiniSpectrum::ColumnOf(float fHz) const
{
    // A frequency the view cannot map counts as column 0, so layout code always gets a usable
    // number.
    const checked_value<int> column = m_pSpectrumView->FreqToPixel(fHz, true);
    return column.IsValid() ? column.Get() : 0;
}

float MiniSpectrum::FreqOf(int nColumn) const
{
    return m_pSpectrumView->PixelToFreq(nColumn, true);
}

int MiniSpectrum::GetHandleCentre(unsigned uIndex) const
{
    // Inverse of the placement in LayoutBandWidgets, with the same integer division: for a 7 pixel
    // wide handle at column 100 the left edge is 97, and 97 + 3 gives 100 again. It tells where
    // the handle was last laid out, not where the parameter stands now.
    const Bitmap* pHandle = m_handles.at(uIndex);
    return pHandle->GetRect().left + pHandle->GetWidth() / 2;
}

unsigned MiniSpectrum::GetBandCount() const
{
    // The result is held within 1 to 4, the size of the per-band arrays, so callers may index with
    // it and subtract 1 without underflow. Single-band mode overrides the parameter.
    if (m_bSingleBand || !m_pNumBandsParam)
        return 1;
    return std::min(4u, std::max(1u, m_pNumBandsParam->GetValue()));
}

checked_value<unsigned> MiniSpectrum::GetSelectedBand() const
{
    return m_pSelectedBand ? m_pSelectedBand->GetValue() : checked_value<unsigned>();
}

void MiniSpectrum::SetSelectedBand(unsigned uBand)
{
    SetThroughEdit(m_pSelectedBand, checked_value<unsigned>(uBand));
}

void MiniSpectrum::SetMute(unsigned uBand, bool bMute)
{
    SetThroughEdit(m_muteParams.at(uBand), bMute);
}

bool MiniSpectrum::IsLearning() const
{
    return m_pLearnParam && m_pLearnParam->GetValue();
}

void MiniSpectrum::AddUndoStep(const String& text)
{
    if (m_pHistory)
        m_pHistory->AddStep(text);
}

// ---- upkeep of the controls

void MiniSpectrum::UpdateControls()
{
    const unsigned n = GetBandCount();
    if (!m_bSingleBand) {
        const checked_value<unsigned> selected = GetSelectedBand();
        // After a band is removed the selection may lie past the end and moves to the last band:
        // with band 3 selected and n now 3 it becomes 2. No selection at all becomes band 0. The
        // write is made only when needed, so that a selection that fits is left alone.
        if (m_pSelectedBand && (!selected.IsValid() || selected.Get() >= n))
            SetSelectedBand(selected.IsValid() ? n - 1 : 0);
        if (m_pLearnParam)
            ShowExternalSpectrum(m_pLearnParam->GetValue() && m_bSpectrumVisible);
        UpdateBandWidgets();
        bool bAllMuted = true, bAnyMuted = false;
        for (unsigned i = 0; i < n; ++i) {
            const bool bMuted = m_muteParams[i] && m_muteParams[i]->GetValue();
            bAllMuted = bAllMuted && bMuted;
            bAnyMuted = bAnyMuted || bMuted;
        }
        // With each band muted nothing would be heard, so that state is dissolved by clearing all
        // mutes. Each SetMute can re-enter this method through the parameter's signal; the nested
        // run finds a band unmuted and does not come back to this branch.
        if (bAllMuted) {
            for (unsigned i = 0; i < 4; ++i)
                SetMute(i, false);
            bAnyMuted = false;
        }
        // A switch is lit when its band plays while some other band is muted. With three bands and
        // only band 1 muted, switches 0 and 2 are lit; with no mutes all are dark, because then
        // nothing is soloed.
        for (unsigned i = 0; i < 4; ++i)
            m_soloSwitches[i]->SetOn(bAnyMuted && !(m_muteParams[i] && m_muteParams[i]->GetValue()));
    } else {
        UpdateBandWidgets();
    }
    const bool bShow = m_pEnableMetersParam && m_pEnableMetersParam->GetValue() && m_pEnableMiniSpectrumParam &&
                       m_pEnableMiniSpectrumParam->GetValue();
    if (bShow)
        m_pSpectrumView->Show();
    else
        m_pSpectrumView->Hide();
    // Only a window whose parent is visible switches the spectrum element. On a hidden panel the
    // element is left as it is, whatever the two enable parameters say.
    if (m_pSpectrumElement && GetParent() && GetParent()->IsVisible())
        m_pSpectrumElement->SetActive(bShow);
    UpdateBandCurves();
}

void MiniSpectrum::SetSpectrumVisible(bool bVisible)
{
    m_pSpectrumView->SetSpectrumVisible(bVisible);
    m_bSpectrumVisible = bVisible;
    UpdateControls();
}

void MiniSpectrum::UpdateBandWidgets()
{
    const unsigned n = GetBandCount();
    // Handle i and readout i belong to the boundary between bands i and i + 1, so three bands show
    // the first two. The readouts also need this window to be visible, as they are not its
    // children.
    for (unsigned i = 0; i < 3; ++i) {
        if (i + 1 < n)
            m_handles[i]->Show();
        else
            m_handles[i]->Hide();
        if (IsVisible() && i + 1 < n)
            m_readouts[i]->Show();
        else
            m_readouts[i]->Hide();
    }
    for (unsigned i = 0; i < 4; ++i) {
        const bool bShow = !m_bSingleBand && i < n;
        for (Window* pButton : {static_cast<Window*>(m_bypassButtons[i]), static_cast<Window*>(m_soloSwitches[i])}) {
            if (bShow)
                pButton->Show();
            else
                pButton->Hide();
        }
    }
    LayoutBandWidgets();
}

// Fetches each band's response and turns it into y positions inside the one pixel border. The
// cached picture is dropped first, so the next Paint draws the new curves. With one band the
// curves are emptied, which makes BuildResponsePicture skip them.
void MiniSpectrum::UpdateBandCurves()
{
    m_pResponsePicture.reset();
    if (m_bSingleBand || !m_pNumBandsParam || m_pNumBandsParam->GetValue() <= 1) {
        for (std::vector<float>& curve : m_bandCurves)
            curve.clear();
        Invalidate();
        return;
    }
    const float g = float(GetHeight() - 2);
    const unsigned uCount = std::min(4u, m_pNumBandsParam->GetValue());
    std::vector<float> response;
    for (unsigned b = 0; b < uCount; ++b) {
        m_pCrossover->GetBandResponse(b, response);
        std::vector<float>& curve = m_bandCurves[b];
        curve.clear();
        for (float v : response) {
            // Maps a response value to the height: 10.5 gives t = 1 and the top row y = 1, and -16
            // gives t = 0 and the bottom y = height - 1. In a window 102 pixels high a value of 4
            // gives t = 0.755 and y of about 25.5. Values outside that span are clamped to the two
            // ends.
            const float t = ((v - 4.0f) + 20.0f) / 26.5f;
            curve.push_back(std::min(std::max((1.0f - t) * g + 1.0f, 1.0f), float(GetHeight() - 1)));
        }
    }
    Invalidate();
}

// Shades the part of the scale above half the sample rate, where the signal has no content. At 32
// kHz the box starts at the column of 16 kHz. It stays hidden if either end cannot be mapped or if
// half the rate lies at or beyond the end of the scale.
void MiniSpectrum::UpdateMaxFreqShading()
{
    const checked_value<int> x1 = m_pSpectrumView->FreqToPixel(m_pAudioCanvas->m_fRate * 0.5f, false);
    const checked_value<int> x2 =
        m_pSpectrumView->FreqToPixel(m_pFreqScale ? m_pFreqScale->GetRange().m_max : kMaxCutoff, false);
    if (x1.IsValid() && x2.IsValid() && x1.Get() < x2.Get()) {
        m_pMaxFreqShadingBox->SetRect(x1.Get(), 0, x2.Get() - x1.Get() + 1, GetHeight());
        m_pMaxFreqShadingBox->Show();
    } else {
        m_pMaxFreqShadingBox->Hide();
    }
}

void MiniSpectrum::ConnectLearnSpectrum()
{
    if (!m_pCrossoverAdaptation)
        return;
    // Each command carries its own signal, and the slot keeps a bare pointer to the spectrum view.
    // Before the command is replaced or the window goes, its slots have to be disconnected, as
    // SwitchLearning and the destructor do.
    m_pSpectrumCommand = new DSP::CrossoverAdaptation::CrossoverSpectrumCommand(m_pCrossoverAdaptation);
    NimbrelSpectrumUI* pView = m_pSpectrumView;
    m_pSpectrumCommand->m_sigSpectrum.connect(
        [pView](uint32_t uSize, const std::vector<float>& values, uint32_t uPoints, uint32_t uType, bool bValid) {
            pView->OnExternalSpectrum(uSize, values, uPoints, uType, bValid, true);
        },
        *this);
    m_pCrossoverAdaptation->PostCommand(m_pSpectrumCommand);
}

void MiniSpectrum::OnSelectedBandChanged()
{
    m_pResponsePicture.reset();
    Invalidate();
}

void MiniSpectrum::OnCutoffParamChanged()
{
    LayoutBandWidgets();
    UpdateBandCurves();
}

// ---- solo, mute, bypass

void MiniSpectrum::OnSoloClicked(unsigned)
{
    // Every mute write runs UpdateControls, which sets the switches again:
    // read them all first.
    const unsigned n = GetBandCount();
    // With three bands and only switch 1 lit, bands 0 and 2 are muted. With no switch lit, or with
    // all of them lit, no band is muted. Bands beyond the count get their mute cleared, so that no
    // hidden band stays muted.
    std::array<bool, 4> on{};
    bool bAnyOn = false;
    for (unsigned i = 0; i < n; ++i) {
        on[i] = m_soloSwitches[i]->IsOn();
        bAnyOn = bAnyOn || on[i];
    }
    for (unsigned i = 0; i < 4; ++i)
        SetMute(i, i < n && bAnyOn && !on[i]);
}

void MiniSpectrum::OnSoloAltClicked(unsigned uBand)
{
    const unsigned n = GetBandCount();
    // True when the clicked band is muted and no other band in use is. A second click of this kind
    // then undoes the first by clearing all mutes and switches.
    bool bOnlyThis = true;
    for (unsigned i = 0; i < n; ++i)
        bOnlyThis = bOnlyThis && ((m_muteParams[i] && m_muteParams[i]->GetValue()) == (i == uBand));
    if (bOnlyThis && uBand < n) {
        for (unsigned i = 0; i < 4; ++i) {
            SetMute(i, false);
            m_soloSwitches[i]->SetOn(false);
        }
        return;
    }
    for (unsigned i = 0; i < 4; ++i) {
        SetMute(i, i < n && i == uBand);
        if (i < n)
            m_soloSwitches[i]->SetOn(i != uBand);
    }
}

void MiniSpectrum::OnVisiblePanelChanged()
{
    // Solo and mute do not carry over from one panel to another. All four bands are cleared, not
    // just those in use, so that a band inserted later does not come up muted.
    for (unsigned i = 0; i < 4; ++i) {
        m_soloSwitches[i]->SetOn(false);
        SetMute(i, false);
    }
}

void MiniSpectrum::OnBypassAltClicked(unsigned uBand)
{
    const unsigned n = GetBandCount();
    // True when the clicked band plays and the others are bypassed, which is the state this click
    // produces. Repeating the click therefore takes the bypass off all bands; in other cases every
    // band but this one is bypassed.
    bool bOthersBypassed = !m_bypassButtons[uBand]->IsOn();
    for (unsigned i = 0; i < n; ++i)
        if (i != uBand)
            bOthersBypassed = bOthersBypassed && m_bypassButtons[i]->IsOn();
    for (unsigned i = 0; i < n; ++i)
        m_bypassButtons[i]->SetOn(bOthersBypassed ? false : i != uBand);
}

// ---- typed cutoffs

checked_value<float> MiniSpectrum::ParseCutoffText(const String& text)
{
    // The unit is taken off before the multiplier, so "1.5khz" becomes "1.5k", then "1.5" with a
    // factor of 1000, and yields 1500. Text that is no number, or not a finite one, gives an
    // invalid value, which EditReadout takes as a cancelled edit.
    String clean = text.Simplified();
    if (clean.EndsWith(String("hz"), false))
        clean = clean.Left(clean.Length() - 2);
    float fFactor = 1.0f;
    if (clean.EndsWith(String("k"), false)) {
        clean = clean.Left(clean.Length() - 1);
        fFactor = 1000.0f;
    }
    const checked_value<float> value = clean.ToFloat();
    if (!value.IsValid() || !std::isfinite(value.Get()))
        return checked_value<float>();
    return checked_value<float>(value.Get() * fFactor);
}

void MiniSpectrum::EditReadout(unsigned uIndex)
{
    const unsigned n = GetBandCount();
    // A cutoff is in use only if a band lies above it, so with two bands only readout 0 can be
    // edited.
    if (uIndex >= 3 || uIndex + 1 >= n)
        return;
    String text = String("%1").Arg(CutoffValue(uIndex), 0);
    Text* pReadout = m_readouts[uIndex];
    const Rect rect = pReadout->GetFrameRect();
    const Point centre(rect.left + rect.GetWidth() / 2, rect.top + rect.GetHeight() / 2);
    const int nWidth = static_cast<int>(std::lround(pReadout->GetWidth() * 1.2));
    if (!RunInlineEditor(m_pFrame, centre, text, checked_value<int>(nWidth), std::vector<char>(), false, 1))
        return;
    const checked_value<float> parsed = ParseCutoffText(text);
    if (!parsed.IsValid())
        return;
    float v = parsed.Get();
    // The typed value has to leave kMinSpacing columns to its neighbours, or to the ends of the
    // range for the outer cutoffs. With three bands, index 1 is the last cutoff (1 + 2 == 3) and
    // is bounded above by kMaxCutoff. The spacing is measured in columns, so its width in hertz
    // depends on the position on the scale.
    const float fLower = uIndex == 0 ? kMinCutoff : CutoffValue(uIndex - 1);
    const float fUpper = uIndex + 2 == n ? kMaxCutoff : CutoffValue(uIndex + 1);
    const float fLowest = FreqOf(ColumnOf(fLower) + kMinSpacing);
    const float fHighest = FreqOf(ColumnOf(fUpper) - kMinSpacing);
    if (v < fLowest)
        v = fLowest;
    else if (v > fHighest)
        v = fHighest;
    // The limits went through a column and back, and the rounding can put them slightly outside
    // the permitted range, so the value is clamped once more.
    v = Clamp(v);
    std::vector<float> cutoffs = CurrentCutoffs();
    cutoffs[uIndex] = v;
    PostCutoffs(n, cutoffs, checked_value<unsigned>(uIndex), true);
    LayoutBandWidgets();
    UpdateBandCurves();
    UpdateControls();
    Invalidate();
}

// ---- posting, layout, size

void MiniSpectrum::PostCutoffs(unsigned uBands, const std::vector<float>& cutoffs,
                               const checked_value<unsigned>& index, bool bKeepState)
{
    // CutoffsChanging is told first, so it runs before the new values are handed to the crossover.
    // A valid index names the one cutoff that is being moved; an invalid one means that the layout
    // as a whole changes. The list holds three cutoffs even if fewer are in use, and callers read
    // the parameters back right afterwards to lay out the handles.
    CutoffsChanging(uBands, cutoffs, index);
    m_pCrossover->PostCommand(new DSP::CrossOver::CrossOverSetParamsCommand(
        m_pCrossover, uBands, cutoffs, m_pTypeParam ? m_pTypeParam->GetValue() : 0u, bKeepState,
        m_pQParam ? m_pQParam->GetValue() : 5.0f));
}

void MiniSpectrum::SendDisplayFrequencies()
{
    if (GetWidth() < 2)
        return;
    // One frequency for each column inside the border, so a window 300 pixels wide sends 298.
    // BuildResponsePicture relies on this count when it draws value k at x = k + 1.5, the middle
    // of column k + 1.
    std::vector<float> frequencies;
    for (int c = 0; c <= GetWidth() - 3; ++c)
        frequencies.push_back(m_pSpectrumView->PixelToFreq(c, false));
    m_pCrossover->SetResponseFrequencies(1, frequencies);
}

// Places buttons, handles and texts from the current parameter values. Band 0 keeps its buttons at
// the left edge, and each further band has them just right of its lower cutoff. Only handles in
// use are moved, so the position of a hidden handle is out of date.
void MiniSpectrum::LayoutBandWidgets()
{
    const unsigned n = GetBandCount();
    const unsigned c = n - 1;
    const int h = GetHeight(), w = GetWidth();
    m_soloSwitches[0]->SetRect(3, 3, kButtonSize, kButtonSize);
    m_bypassButtons[0]->SetRect(3, h - 3 - kButtonSize, kButtonSize, kButtonSize);
    std::array<int, 3> columns{};
    for (unsigned i = 0; i < 3; ++i)
        columns[i] = ColumnOf(CutoffValue(i));
    for (unsigned i = 1; i <= c && i < 4; ++i) {
        const int p = columns[i - 1];
        m_soloSwitches[i]->SetRect(p + 3, 3, kButtonSize, kButtonSize);
        m_bypassButtons[i]->SetRect(p + 3, h - 3 - kButtonSize, kButtonSize, kButtonSize);
        Bitmap* pHandle = m_handles[i - 1];
        pHandle->SetRect(p - pHandle->GetWidth() / 2, 0, pHandle->GetWidth(), pHandle->GetHeight());
    }
    for (unsigned i = 0; i < c; ++i)
        m_readouts[i]->SetText(FormatFrequency(CutoffValue(i)));

    // The texts live in the parent's coordinates, so the distance between the two windows is added
    // to their positions. Without a parent the offset stays zero.
    Window* pOwner = m_endLabels[0]->GetParent();
    Point offset(0, 0);
    if (pOwner) {
        const Rect mine = GetFrameRect(), theirs = pOwner->GetFrameRect();
        offset = Point(mine.left - theirs.left, mine.top - theirs.top);
    }
    const int ox = offset.x, oy = offset.y;
    Text* pLower = m_endLabels[0];
    Text* pUpper = m_endLabels[1];
    pLower->SetRect(ox + 1, oy + h - 1, pLower->GetWidth(), pLower->GetHeight());
    pUpper->SetRect(ox + w - 1 - pUpper->GetWidth(), oy + h - 1, pUpper->GetWidth(), pUpper->GetHeight());
    // Runs from left to right, because each readout takes its left limit from the one just placed.
    // The right neighbour has not been moved yet in this pass and still stands where the previous
    // layout put it.
    for (unsigned i = 0; i < c; ++i) {
        Text* pReadout = m_readouts[i];
        const int r = pReadout->GetWidth() / 2;
        int L, R;
        if (i > 0)
            L = m_readouts[i - 1]->GetRect().right + 1;
        else
            L = pLower->IsVisible() ? pLower->GetRect().right + 1 : ox;
        if (i + 2 < n)
            R = m_readouts[i + 1]->GetRect().left;
        else
            R = pUpper->IsVisible() ? pUpper->GetRect().left : ox + w;
        // Limits for the readout's centre that leave 5 pixels to what lies on either side. With ox
        // = 10, L = 60 and r = 20, lo is 75, and the left edge becomes 75 + 10 - 20 = 65. If there
        // is too little room for both gaps, the result depends on which limit the cutoff's column
        // meets first.
        const int lo = L + 5 - ox + r, hi = R - 5 - ox - r;
        const int p = columns[i];
        const int centre = p < lo ? lo : std::min(p, hi);
        pReadout->SetRect(centre + ox - r, oy + h - 1, pReadout->GetWidth(), pReadout->GetHeight());
    }
}

void MiniSpectrum::OnRectChanged()
{
    const int w = GetWidth(), h = GetHeight();
    // The size can change before the spectrum view is created in the constructor, and the layout
    // needs the view for its mapping.
    if (w < 2 || !m_pSpectrumView)
        return;
    // The view gets its new size first, since the display frequencies, the handle columns and the
    // shading are all derived from its mapping between pixels and frequencies.
    m_pSpectrumView->SetRect(0, 0, w, h);
    SendDisplayFrequencies();
    m_pResponsePicture.reset();
    SetToolTip(String("Crossover View"));
    LayoutBandWidgets();
    UpdateMaxFreqShading();
    if (m_pMagScale)
        m_pMagScale->SetPixelLength(h);
}

void MiniSpectrum::ShowLabels()
{
    for (Text* pLabel : m_endLabels)
        pLabel->Show();
    for (Text* pReadout : m_readouts)
        pReadout->Show();
    // The loop above also showed the readouts of cutoffs that are not in use; this hides them
    // again through UpdateBandWidgets.
    UpdateControls();
}

void MiniSpectrum::HideLabels()
{
    for (Text* pLabel : m_endLabels)
        pLabel->Hide();
    for (Text* pReadout : m_readouts)
        pReadout->Hide();
    m_pResponsePicture.reset();
}

// ---- painting

void MiniSpectrum::BuildResponsePicture(int w, int h)
{
    DIBits::Ptr pPicture = DIBits::Create(Point(w, h), checked_value<uint32_t>(0u));
    pPicture->m_bAlpha = true;
    const unsigned n = GetBandCount();
    const checked_value<unsigned> selected = GetSelectedBand();
    const uint8_t E = GetEffectiveAlpha();
    MemoryDrawContext scratch("MiniSpectrum Crossover Curve");
    scratch.Resize(Point(w, h));
    std::vector<float> xs, ys;
    for (unsigned b = 0; b < n && b < 4; ++b) {
        const std::vector<float>& curve = m_bandCurves[b];
        if (curve.empty())
            continue;
        const size_t m = curve.size();
        xs.clear();
        ys.clear();
        for (size_t k = 0; k < m; ++k) {
            xs.push_back(float(k) + 1.5f);
            // Points on the floor of the curve are moved below the picture, so that the line
            // leaves through the bottom instead of running along the lower border. The half pixel
            // puts the other points in the middle of their row.
            ys.push_back(curve[k] < float(h - 1) ? curve[k] + 0.5f : float(h) + 1.5f);
        }
        const uint32_t uRGB = m_bandFillColors[b] & 0x00FFFFFFu;
        // Alpha 0 in the band's colour: anti-aliased edges fade towards it.
        scratch.DrawBitmap(*DIBits::Create(Point(w, h), checked_value<uint32_t>(uRGB)), Rect(0, w - 1, 0, h - 1),
                           Point(0, 0), 255);
        const bool bSelected = selected.IsValid() && selected.Get() == b;
        VectorRenderer renderer("MiniSpectrum Bands Curve", &scratch);
        renderer.DrawPolyline(xs.data(), ys.data(), static_cast<unsigned>(m), uRGB | (bSelected ? 0xFF000000u : 0x60000000u),
                              1.7f, 0.8f);
        // Closes the fill for the outer bands. The lowest band ends by dropping off to the right,
        // so its polygon needs the bottom left corner; the highest one needs the bottom right. A
        // middle band drops off on both sides and closes from its last point straight to its
        // first.
        if (b == 0) {
            xs.push_back(1.5f);
            ys.push_back(float(h) + 1.5f);
        } else if (b + 1 == n) {
            xs.push_back(float(m) + 0.5f);
            ys.push_back(float(h) + 1.5f);
        }
        // The selected band's palette alpha is halved before use, the unselected one is taken as
        // it is. A selected alpha of 80 in a fully opaque window gives a fill of 40.
        const unsigned F = bSelected ? (m_uSelectedFillAlpha >> 1) : m_uUnselectedFillAlpha;
        const uint8_t A = RoundScaled(E, F);
        if (A != 0)
            renderer.FillPolygon(xs.data(), ys.data(), static_cast<unsigned>(xs.size()), uRGB | (uint32_t(A) << 24));
        DIBits::Ptr pBand = scratch.GetBitsCopy();
        if (!pBand || pBand->IsEmpty())
            continue;
        for (int y = 0; y < h; ++y) {
            // The stride is added to a pointer to 32 bit pixels, so it counts pixels and not
            // bytes. The two bitmaps can have different strides, hence a row start of its own for
            // each.
            uint32_t* pTarget = pPicture->m_pBits.get() + size_t(y) * size_t(pPicture->m_nStride);
            const uint32_t* pSource = pBand->m_pBits.get() + size_t(y) * size_t(pBand->m_nStride);
            for (int x = 0; x < w; ++x)
                pTarget[x] = Composite(pTarget[x], pSource[x]);
        }
    }
    m_pResponsePicture = pPicture;
}

void MiniSpectrum::Paint(DrawContext& dc)
{
    const int w = GetWidth(), h = GetHeight();
    if (w < 1 || h < 1)
        return;
    // The dots get their strength from the separate alpha argument, so the colour itself is made
    // opaque. At full window alpha uDot is 51.
    const uint8_t uDot = RoundScaled(GetEffectiveAlpha(), 0x33);
    const uint32_t uDotColor = kBorderColor | 0xFF000000u;
    for (int x = 0; x < w; x += 2)
        dc.SetPixel(Point(x, 0), uDotColor, uDot);
    // The start offsets make the dots run on evenly round the corners: each one lies where x + y
    // is even. At a height of 100 the bottom row is y = 99 and starts at x = 1. The side columns
    // leave out the top and bottom rows, which have been drawn already.
    for (int x = (h % 2 == 0) ? 1 : 0; x < w; x += 2)
        dc.SetPixel(Point(x, h - 1), uDotColor, uDot);
    for (int y = 2; y < h - 1; y += 2)
        dc.SetPixel(Point(0, y), uDotColor, uDot);
    for (int y = (w % 2 == 1) ? 2 : 1; y < h - 1; y += 2)
        dc.SetPixel(Point(w - 1, y), uDotColor, uDot);
    // The picture is rebuilt only when it was reset or no longer fits the window, so repaints for
    // the spectrum alone just copy it.
    if (!m_pResponsePicture || m_pResponsePicture->GetSize() != Point(w, h))
        BuildResponsePicture(w, h);
    dc.DrawBitmap(*m_pResponsePicture, Rect(0, w - 1, 0, h - 1), Point(0, 0), 255);
    Window::Paint(dc);
}

void MiniSpectrum::OnPaletteChanged()
{
    // A colour that the palette lacks comes back invalid and leaves the previous setting in place,
    // here and for the two alphas below.
    auto color = [this](const char* pKey) { return GetPaletteColor(String(pKey)); };
    const checked_value<uint32_t> soloFill = color("MiniSpectrumSoloButtonFillColor");
    const checked_value<uint32_t> soloOn = color("SoloButtonOnFillColor");
    const checked_value<uint32_t> bypassFill = color("MiniSpectrumBypassButtonFillColor");
    const checked_value<uint32_t> bypassOn = color("BypassActiveColor");
    for (unsigned i = 0; i < 4; ++i) {
        if (soloFill.IsValid())
            m_soloSwitches[i]->SetFillColor(soloFill.Get());
        m_soloSwitches[i]->SetOutlineColor(0xFFFFFFFFu);
        if (soloOn.IsValid())
            m_soloSwitches[i]->m_onFillColor = soloOn;
        if (bypassFill.IsValid())
            m_bypassButtons[i]->SetFillColor(bypassFill.Get());
        m_bypassButtons[i]->SetOutlineColor(0xFFFFFFFFu);
        if (bypassOn.IsValid())
            m_bypassButtons[i]->m_onFillColor = bypassOn;
    }
    const checked_value<uint32_t> shading = color("FilterCurveShadingColor");
    if (shading.IsValid()) {
        // The palette colour carries its opacity in the top byte, which is split off: 0x80FFFFFF
        // becomes opaque white drawn with an alpha of 128.
        m_pMaxFreqShadingBox->SetColor(shading.Get() | 0xFF000000u);
        m_pMaxFreqShadingBox->SetAlpha(static_cast<uint8_t>(shading.Get() >> 24));
    }
    const checked_value<uint32_t> handle = color("MiniSpectrumHandleColor");
    // Changes the pixels of the one image that all three handles were created with, so no handle
    // has to be given a new bitmap.
    if (handle.IsValid() && m_pHandleImage)
        DIBits::Tint(*m_pHandleImage, handle.Get());
    // They lie on the display's light screen: dark, as the frames' texts.
    const checked_value<uint32_t> label = color("FrameBackgroundColor");
    if (label.IsValid()) {
        for (Text* pLabel : m_endLabels)
            pLabel->SetColor(label.Get() | 0xFF000000u);
        for (Text* pReadout : m_readouts)
            pReadout->SetColor(label.Get() | 0xFF000000u);
    }
    const checked_value<uint32_t> fill = color("MiniSpectrumCrossoverFillColor");
    if (fill.IsValid())
        m_bandFillColors.fill(fill.Get());
    const checked_value<uint8_t> selectedAlpha = GetPaletteAlpha(String("MiniSpectrumBandSelectedFillBelowAlpha"));
    if (selectedAlpha.IsValid())
        m_uSelectedFillAlpha = selectedAlpha.Get();
    const checked_value<uint8_t> unselectedAlpha = GetPaletteAlpha(String("MiniSpectrumBandUnselectedFillBelowAlpha"));
    if (unselectedAlpha.IsValid())
        m_uUnselectedFillAlpha = unselectedAlpha.Get();
    m_pResponsePicture.reset();
    Invalidate();
}

void MiniSpectrum::SetButtonPulse(unsigned uKind)
{
    // Only kind 1 connects the pulse timer. Any other value passes null to the buttons in its
    // place.
    PulseOverlayTimer* pTimer = uKind == 1 ? m_pPulseTimer : nullptr;
    for (unsigned i = 0; i < 4; ++i) {
        m_soloSwitches[i]->SetPulseOverlay(pTimer, DIBits::Ptr(), Point(0, 0), Point(0, 0));
        m_bypassButtons[i]->SetPulseOverlay(pTimer, DIBits::Ptr(), Point(0, 0), Point(0, 0));
    }
}

// ---- mouse and keys

checked_value<unsigned> MiniSpectrum::HitHandle(const Point& point) const
{
    // While the adaptation is learning, the handles cannot be picked up, reset or hovered, because
    // Update keeps writing their cutoffs.
    if (IsLearning())
        return checked_value<unsigned>();
    for (unsigned i = 0; i < 3; ++i) {
        const Bitmap* pHandle = m_handles[i];
        if (!pHandle->IsVisible())
            continue;
        const Rect& r = pHandle->GetRect();
        // The grab area is a little wider than the image, by two pixels on the left and one on the
        // right. Where two areas overlap, the lower index wins.
        if (point.x >= r.left - 2 && point.x <= r.right + 1 && point.y >= r.top && point.y <= r.bottom)
            return checked_value<unsigned>(i);
    }
    return checked_value<unsigned>();
}

unsigned MiniSpectrum::BandAt(const Point& point) const
{
    // Band i ends just before the centre of handle i. With centres at 100 and 200, x = 99 lies in
    // band 0, x = 100 in band 1 and x = 250 in band 2.
    const unsigned c = GetBandCount() - 1;
    for (unsigned i = 0; i < c; ++i)
        if (point.x < GetHandleCentre(i))
            return i;
    return c;
}

bool MiniSpectrum::LeftDown(const Point& point, unsigned)
{
    const checked_value<unsigned> hit = HitHandle(point);
    if (hit.IsValid()) {
        const unsigned i = hit.Get();
        m_pFrame->SetFocus(m_handles[i]);
        if (Keyboard::IsAltDown()) {
            // The reset may land on the value the cutoff already had, and an undo step is added
            // only for a real change.
            const float fBefore = CutoffValue(i);
            ResetCutoff(i);
            if (CutoffValue(i) != fBefore)
                PushCutoffUndoStep(i);
            return true;
        }
        SetCursor(m_resizeCursor, true);
        m_dragIndex = i;
        // Remembers where on the handle it was taken, so that it does not jump to the pointer.
        // Taken at 103 with its centre at 100 the offset is 3, and moving the pointer to 120 puts
        // the centre at 117.
        m_dragGrabOffset = point.x - GetHandleCentre(i);
        m_pFrame->SetMouseCapture(this);
        // Held from here until LeftUp, so that the whole drag counts as one edit of the parameter
        // rather than one for each mouse move.
        if (m_cutoffParams[i])
            m_pGrabbedCutoff = Controller::GrabbedParamHandle<float>::Create(m_cutoffParams[i]);
        UpdateControls();
        return true;
    }
    if (m_pSelectedBand) {
        const unsigned uBand = BandAt(point);
        const checked_value<unsigned> selected = GetSelectedBand();
        // A first click selects the band; a click on the band already selected clears the held
        // peaks instead.
        if (selected.IsValid() && selected.Get() == uBand)
            m_pSpectrumView->ResetPeakHold();
        else
            SetSelectedBand(uBand);
    }
    return true;
}

bool MiniSpectrum::Move(const Point& point, unsigned)
{
    if (m_dragIndex.IsValid()) {
        const unsigned i = m_dragIndex.Get();
        const unsigned c = GetBandCount() - 1;
        // The handle stays kMinSpacing columns away from its neighbours, or from the window's
        // edges if it is an outer one. This keeps the cutoffs in ascending order, which BandAt and
        // the other limits depend on. If the room is too small for both limits, the lower one wins
        // for a pointer left of it.
        const int lower = (i == 0 ? 0 : GetHandleCentre(i - 1)) + kMinSpacing;
        const int upper = (i + 1 >= c ? GetWidth() - 1 : GetHandleCentre(i + 1)) - kMinSpacing;
        const int xp = point.x - (m_dragGrabOffset.IsValid() ? m_dragGrabOffset.Get() : 0);
        const int x = xp < lower ? lower : std::min(xp, upper);
        std::vector<float> cutoffs = CurrentCutoffs();
        cutoffs[i] = Clamp(FreqOf(x));
        PostCutoffs(GetBandCount(), cutoffs, checked_value<unsigned>(i), true);
        LayoutBandWidgets();
        UpdateBandCurves();
        Invalidate();
        UpdateControls();
        return true;
    }
    bool bOverButton = false;
    for (unsigned i = 0; i < 4; ++i)
        for (const Window* pButton : {static_cast<const Window*>(m_soloSwitches[i]),
                                      static_cast<const Window*>(m_bypassButtons[i])})
            if (pButton->IsVisible() && point.x >= pButton->GetRect().left && point.x <= pButton->GetRect().right &&
                point.y >= pButton->GetRect().top && point.y <= pButton->GetRect().bottom)
                bOverButton = true;
    if (!bOverButton && HitHandle(point).IsValid())
        SetCursor(m_resizeCursor, true);
    else
        SetCursor(Cursor(), true);
    return true;
}

bool MiniSpectrum::LeftUp(const Point& point, unsigned uFlags)
{
    if (!m_dragIndex.IsValid())
        return true;
    // The undo step is written while the drag index is still known. The index is cleared before
    // Move is called, so that Move takes its hover branch and only sets the cursor; otherwise it
    // would shift the cutoff once more.
    PushCutoffUndoStep(m_dragIndex.Get());
    m_pFrame->ReleaseMouseCapture();
    m_dragIndex = checked_value<unsigned>();
    m_dragGrabOffset = checked_value<int>();
    Move(point, uFlags);
    m_pGrabbedCutoff.reset();
    Invalidate();
    return true;
}

bool MiniSpectrum::LeftDblClk(const Point& point, unsigned)
{
    const checked_value<unsigned> hit = HitHandle(point);
    if (!hit.IsValid())
        return false;
    const float fBefore = CutoffValue(hit.Get());
    ResetCutoff(hit.Get());
    if (CutoffValue(hit.Get()) != fBefore)
        PushCutoffUndoStep(hit.Get());
    return true;
}

bool MiniSpectrum::RightDown(const Point& point, unsigned)
{
    // A menu opened during a drag could remove the band whose handle is being held, so the click
    // is swallowed.
    if (m_dragIndex.IsValid())
        return true;
    // The menu's commands work on the selected band, so the band under the pointer is selected
    // before the menu opens.
    if (m_pSelectedBand)
        SetSelectedBand(m_bSingleBand ? 0 : BandAt(point));
    ShowBandMenu(point);
    return true;
}

// Returns a cutoff to its default unless a neighbour is in the way. If the lower neighbour has
// been moved up to 3000 Hz, the second cutoff cannot go back to 2000 Hz and is put kMinSpacing
// columns to the right of that neighbour. Adding an undo step is left to the caller.
void MiniSpectrum::ResetCutoff(unsigned i)
{
    const unsigned n = GetBandCount();
    float fValue = kDefaultCutoffs[i];
    const int p = ColumnOf(fValue);
    // Set when the lower neighbour has decided the position; the check against the upper neighbour
    // is then skipped, so that it cannot push the cutoff back across the lower one.
    bool bDone = false;
    if (i > 0) {
        const int lower = (m_handles[i - 1]->IsVisible() ? GetHandleCentre(i - 1) : 0) + kMinSpacing;
        if (p < lower) {
            fValue = FreqOf(lower);
            bDone = true;
        }
    }
    if (!bDone && i + 2 < n) {
        const int upper = (m_handles[i + 1]->IsVisible() ? GetHandleCentre(i + 1) : 0) - kMinSpacing;
        if (p > upper)
            fValue = FreqOf(upper);
    }
    std::vector<float> cutoffs = CurrentCutoffs();
    cutoffs[i] = fValue;
    PostCutoffs(n, cutoffs, checked_value<unsigned>(i), true);
    LayoutBandWidgets();
    UpdateBandCurves();
    Invalidate();
}

bool MiniSpectrum::KeyDown(int nKey, unsigned uModifiers, bool)
{
    checked_value<unsigned> focused;
    for (unsigned i = 0; i < 3 && !focused.IsValid(); ++i)
        if (m_handles[i]->IsFocused())
            focused = i;
    if (!focused.IsValid())
        return false;
    double dStep = 0.0;
    switch (nKey) {
    case 33: dStep = -10.0; break;
    case 34: dStep = 10.0; break;
    case 37: dStep = -1.0; break;
    case 39: dStep = 1.0; break;
    default: return false;
    }
    // The two modifier bits scale the step by 10 and by 0.1, and together they cancel out. The
    // position is kept as a double and mapped by the exact functions, because a step of 0.1 column
    // would vanish in whole pixels.
    if (uModifiers & 0x10)
        dStep *= 10.0;
    if (uModifiers & 0x20)
        dStep *= 0.1;
    const unsigned i = focused.Get();
    const unsigned c = GetBandCount() - 1;
    const double lower = (i == 0 ? 0 : GetHandleCentre(i - 1)) + kMinSpacing;
    const double upper = (i + 1 >= c ? GetWidth() - 1 : GetHandleCentre(i + 1)) - kMinSpacing;
    const checked_value<double> column = m_pSpectrumView->FreqToPixelExact(CutoffValue(i));
    const double xp = (column.IsValid() ? column.Get() : 0.0) + dStep;
    const double x = xp < lower ? lower : (xp > upper ? upper : xp);
    std::vector<float> cutoffs = CurrentCutoffs();
    cutoffs[i] = Clamp(m_pSpectrumView->PixelToFreqExact(float(x), true));
    PostCutoffs(GetBandCount(), cutoffs, checked_value<unsigned>(i), true);
    LayoutBandWidgets();
    UpdateBandCurves();
    Invalidate();
    // Key repeats arrive as further calls, so the parameter is grabbed only by the first one.
    // m_bKeyNudge stays set until KeyUp, which releases the grab and adds a single undo step for
    // the whole run.
    if (!m_bKeyNudge && m_cutoffParams[i])
        m_pGrabbedCutoff = Controller::GrabbedParamHandle<float>::Create(m_cutoffParams[i]);
    m_bKeyNudge = true;
    return true;
}

bool MiniSpectrum::KeyUp(int, unsigned)
{
    if (!m_bKeyNudge)
        return false;
    for (unsigned i = 0; i < 3; ++i) {
        if (!m_handles[i]->IsFocused())
            continue;
        m_bKeyNudge = false;
        m_pGrabbedCutoff.reset();
        PushCutoffUndoStep(i);
        return true;
    }
    return false;
}

void MiniSpectrum::PushCutoffUndoStep(unsigned uIndex)
{
    // Reads the parameter's present value into the text, so it has to be called after the change.
    // For index 1 at 2000 Hz the step reads "Crossover Cutoff 2 2000 Hz" behind the prefix.
    const String what = m_strUndoPrefix + String(" Crossover Cutoff %1").Arg(uIndex + 1);
    AddUndoStep(String("%1 %2 Hz").Arg(what).Arg(CutoffValue(uIndex), 0));
}

void MiniSpectrum::CollectFocusWindows(std::vector<Window*>& vWindows)
{
    // The order of this list follows the bands from left to right. Two bands give bypass 0, solo
    // 0, handle 0, bypass 1 and solo 1.
    const unsigned n = GetBandCount();
    for (unsigned b = 0; b < n; ++b) {
        vWindows.push_back(m_bypassButtons[b]);
        vWindows.push_back(m_soloSwitches[b]);
        if (b + 1 < n)
            vWindows.push_back(m_handles[b]);
    }
}

// ---- band menu

void MiniSpectrum::ShowBandMenu(const Point& point)
{
    // InsertBand uses this point as the place for the new cutoff.
    m_menuPoint = point;
    // The menu belongs to the frame and may hold the items of another window, so it is emptied and
    // filled anew each time. The command numbers given to the items have to match the cases in
    // OnBandMenuCommand.
    Menu* pMenu = dynamic_cast<Menu*>(m_pFrame->GetContextMenu());
    if (!pMenu)
        return;
    pMenu->Clear();
    m_menuConnections.clear();
    const unsigned n = GetBandCount();
    const bool bModule = m_pModuleElement != nullptr;
    bool bData = false;
    if (bModule) {
        // The menu waits for no other program longer than this.
        const Platform::Clipboard::Operation check(Platform::Clipboard::kMenuCheckTime);
        bData = Util::Clipboard::HasData(m_uBandDataFormat);
    }
    auto add = [this, pMenu](const char* pText, unsigned uCommand) {
        std::shared_ptr<Signal<>> pSignal = pMenu->AddItem(String(pText));
        if (pSignal)
            m_menuConnections.emplace_back(pSignal->connect([this, uCommand] { OnBandMenuCommand(uCommand); }, *this));
    };
    if (bModule)
        add("Copy", 0);
    if (bData)
        add("Paste", 1);
    if (!m_bSingleBand && bData)
        add("Paste to All Bands", 2);
    if (!m_bSingleBand && bModule) {
        add("Copy Singleband to This Band", 8);
        add("Copy Singleband to All Bands", 9);
    }
    if (!m_bSingleBand && n <= 3)
        add("Insert Band", 3);
    if (!m_bSingleBand && n > 1)
        add("Remove Band", 4);
    if (!m_bSingleBand)
        add("Crossover Options", 5);
    if (!m_bExternalShown)
        add("Spectrum Options", 6);
    if (n > 1 && !IsModuleBypassed())
        add(IsLearning() ? "Stop Learning" : "Learn", 7);

    pMenu->UpdateSize();
    // A menu that would reach past the right edge is moved left, and the opening point keeps
    // marking the click. In a window of 300 with a menu of 120, a click at 250 puts the menu at
    // 180 and the opening point at 70.
    const int mw = pMenu->GetWidth(), w = GetWidth();
    int left = point.x;
    if (point.x + mw < w) {
        pMenu->SetOpeningPoint(Point(0, 0));
    } else {
        left = w - mw;
        pMenu->SetOpeningPoint(Point(point.x - left, 0));
    }
    const Rect frame = GetFrameRect();
    pMenu->SetRectInFrame(frame.left + left, frame.top + point.y, mw, pMenu->GetHeight());
    pMenu->Show();
}

void MiniSpectrum::PasteInto(const std::vector<uint8_t>& bytes, const checked_value<unsigned>& band)
{
    // A valid band means a paste into that one target, which is the single-band settings if
    // multiband is off. An invalid one means all bands.
    if (band.IsValid()) {
        Util::ByteStream stream(bytes);
        if (IsMultibandActive())
            LoadBandSettings(band.Get(), stream);
        else
            LoadSinglebandSettings(stream);
        return;
    }
    for (unsigned b = 0; b < GetBandCount(); ++b) {
        // Reading moves the stream's position, so each band gets a fresh stream over the same
        // bytes.
        Util::ByteStream stream(bytes);
        LoadBandSettings(b, stream);
    }
}

void MiniSpectrum::OnBandMenuCommand(unsigned uCommand)
{
    const checked_value<unsigned> s = GetSelectedBand();
    switch (uCommand) {
    case 0: {
        if (!s.IsValid() || !m_pModuleElement)
            return;
        Util::ByteStream stream(64);
        if (IsMultibandActive())
            SaveBandSettings(s.Get(), stream);
        else
            SaveSinglebandSettings(stream);
        // An empty stream means that nothing was saved, and the clipboard then keeps what it had.
        if (!stream.GetData().empty())
            Util::Clipboard::Put(this, checked_value<unsigned>(m_uBandDataFormat), stream.GetData(), String());
        return;
    }
    case 1:
    case 2: {
        if (!m_pModuleElement || (uCommand == 1 && !s.IsValid()) || (uCommand == 2 && m_bSingleBand))
            return;
        // The clipboard can change between the opening of the menu and the choice of an item, so
        // the format is checked again. The operation object lives to the end of this case and so
        // spans both the check and the read.
        const Platform::Clipboard::Operation paste(Platform::Clipboard::kPasteTime);
        if (!Util::Clipboard::HasData(m_uBandDataFormat))
            return;
        std::vector<uint8_t> bytes;
        Util::Clipboard::GetData(this, m_uBandDataFormat, bytes, kMaxPasteBytes);
        if (bytes.empty())
            return;
        PasteInto(bytes, uCommand == 1 ? s : checked_value<unsigned>());
        if (m_pPlugin)
            m_pPlugin->PostEditorRefresh();
        return;
    }
    case 8:
    case 9: {
        if (m_bSingleBand || (uCommand == 8 && !s.IsValid()))
            return;
        Util::ByteStream stream(64);
        SaveSinglebandSettings(stream);
        for (unsigned b = 0; b < GetBandCount(); ++b) {
            if (uCommand == 8 && b != s.Get())
                continue;
            // The settings are saved once and read again for each target, which needs the stream
            // set back to its start.
            stream.SetPosition(0);
            LoadBandSettings(b, stream);
        }
        return;
    }
    case 3:
        if (s.IsValid())
            InsertBand(s.Get());
        return;
    case 4:
        if (s.IsValid())
            RemoveBand(s.Get());
        return;
    case 5:
        CrossoverOptionsRequested();
        return;
    case 6:
        SpectrumOptionsRequested();
        return;
    case 7:
        SwitchLearning();
        return;
    default:
        return;
    }
}

// ---- inserting and removing bands

std::vector<std::vector<unsigned char>> MiniSpectrum::SaveAllBandSettings(unsigned uBands)
{
    // Keeps one record for each band, including empty ones, so that the index in the list remains
    // the band number. ApplyBandLayout skips the empty ones.
    std::vector<std::vector<unsigned char>> records;
    for (unsigned b = 0; b < uBands; ++b) {
        Util::ByteStream stream(64);
        SaveBandSettings(b, stream);
        records.push_back(stream.GetData());
    }
    return records;
}

void MiniSpectrum::ApplyBandLayout(unsigned uBands, const std::vector<float>& cutoffs,
                                   const std::vector<std::vector<unsigned char>>& records, const String& sUndoName)
{
    // From here on band numbers mean the new layout, so callers have to save the old bands'
    // settings beforehand. The list must hold at least uBands records, which InsertBand and
    // RemoveBand ensure by adding or erasing exactly one.
    PostCutoffs(uBands, cutoffs, checked_value<unsigned>(), false);
    if (m_pCrossoverAdaptation)
        SetThroughEdit(m_pCrossoverAdaptation->GetEnumController(String("Num Cutoffs")), uBands - 1);
    for (unsigned b = 0; b < uBands; ++b) {
        if (records[b].empty())
            continue;
        Util::ByteStream stream(records[b]);
        LoadBandSettings(b, stream);
    }
    BandsChanged();
    if (m_pPlugin)
        m_pPlugin->PostEditorRefresh();
    AddUndoStep(m_strUndoPrefix + sUndoName);
    UpdateBandCurves();
}

void MiniSpectrum::InsertBand(unsigned s)
{
    const unsigned n = GetBandCount();
    if (m_bSingleBand || n > 3 || s >= n)
        return;
    std::vector<std::vector<unsigned char>> records = SaveAllBandSettings(n);
    // The new band starts as a copy of band s, so both halves of the split band sound alike at
    // first. The records of the bands above move up by one.
    records.insert(records.begin() + s, records[s]);

    std::vector<float> cutoffs = CurrentCutoffs();
    const float lo = s > 0 ? cutoffs[s - 1] : kMinCutoff;
    const float hi = s + 1 < n ? cutoffs[s] : kMaxCutoff;
    const int pmin = ColumnOf(kMinCutoff), pmax = ColumnOf(kMaxCutoff);
    // Leaves room for the cutoffs on both sides, since each needs kMinSpacing columns. Splitting
    // band 1 of 3 leaves one cutoff on each side, so x keeps two spacings from either end of the
    // range.
    const int lower = pmin + kMinSpacing * int(s + 1);
    const int upper = pmax + 2 - kMinSpacing * int(n - s);
    // The menu's click point sets the new cutoff. Without one it goes to the middle of the band
    // that is split.
    int x = m_menuPoint.IsValid() ? m_menuPoint.Get().x : (ColumnOf(lo) + ColumnOf(hi)) / 2;
    x = x < lower ? lower : std::min(x, upper);
    // Neighbours that are too close are pushed aside instead of moving the new cutoff: the nearest
    // to one spacing away, the next one to two.
    if (s > 0 && x - ColumnOf(lo) < kMinSpacing)
        cutoffs[s - 1] = FreqOf(x - kMinSpacing);
    if (s > 1 && x - ColumnOf(CutoffValue(s - 2)) < 2 * kMinSpacing)
        cutoffs[s - 2] = FreqOf(x - 2 * kMinSpacing);
    if (s + 1 < n && ColumnOf(hi) - x < kMinSpacing)
        cutoffs[s] = FreqOf(x + kMinSpacing);
    if (s + 2 < n && ColumnOf(CutoffValue(s + 1)) - x < 2 * kMinSpacing)
        cutoffs[s + 1] = FreqOf(x + 2 * kMinSpacing);
    // The list is kept at three entries. Splitting band 1 of 3 at 500 Hz turns 120, 2000, 10000
    // into 120, 500, 2000, 10000, and the last is dropped. As there were at most three bands
    // before, the dropped entry is one that the new layout does not use.
    cutoffs.insert(cutoffs.begin() + s, FreqOf(x));
    cutoffs.pop_back();
    m_menuPoint = checked_value<Point>();

    ApplyBandLayout(n + 1, cutoffs, records, String(" Crossover: Insert Band"));
    UpdateControls();
}

void MiniSpectrum::RemoveBand(unsigned s)
{
    const unsigned n = GetBandCount();
    if (m_bSingleBand || n < 2 || s >= n)
        return;
    std::vector<std::vector<unsigned char>> records = SaveAllBandSettings(n);
    records.erase(records.begin() + s);

    std::vector<float> cutoffs = CurrentCutoffs();
    // The band goes together with its lower cutoff, so the band below grows over its range. Band 0
    // has no lower cutoff and gives up its upper one, so band 1 then reaches down to the bottom.
    cutoffs.erase(cutoffs.begin() + (s > 0 ? s - 1 : 0));
    const int pmin = ColumnOf(kMinCutoff), pmax = ColumnOf(kMaxCutoff);
    // The list needs a third entry again, though the smaller layout does not use it. It goes into
    // the middle of the widest gap: with the range at columns 0 to 300 and cutoffs at 150 and 225,
    // the search starts with a gap of 75 at 262, then finds the gap of 150 and settles on column
    // 75.
    int gap = pmax - ColumnOf(cutoffs.back());
    int position = ColumnOf(cutoffs.back()) + gap / 2;
    int previous = pmin;
    for (float fCutoff : cutoffs) {
        const int column = ColumnOf(fCutoff);
        const int d = column - previous;
        if (d > gap) {
            gap = d;
            position = previous + d / 2;
        }
        previous = column;
    }
    position = std::max(std::min(position, pmax - kMinSpacing), pmin + kMinSpacing);
    cutoffs.push_back(FreqOf(position));

    ApplyBandLayout(n - 1, cutoffs, records, String(" Crossover: Remove Band"));
    // n is still the old count, so this is true if the highest band was removed. The selection
    // then follows to the band below it.
    if (s + 1 == n)
        SetSelectedBand(s - 1);
    UpdateControls();
}

// ---- learning

void MiniSpectrum::SwitchLearning()
{
    if (!m_pCrossoverAdaptation || !m_pLearnParam)
        return;
    const bool bOn = !m_pLearnParam->GetValue();
    SetThroughEdit(m_pLearnParam, bOn);
    // The old command's slots are cut before the pointer to it is dropped, so that a late result
    // cannot reach the view beside those of the new command.
    if (m_pSpectrumCommand)
        m_pSpectrumCommand->m_sigSpectrum.disconnect_all_slots();
    m_pSpectrumCommand = nullptr;
    ConnectLearnSpectrum();
    ShowExternalSpectrum(bOn && m_bSpectrumVisible);
    AddUndoStep(m_strUndoPrefix +
                String(bOn ? " Crossover: Start learning cutoffs" : " Crossover: Stop learning cutoffs"));
    Invalidate();
}

void MiniSpectrum::ShowExternalSpectrum(bool bOn)
{
    m_bExternalShown = bOn;
    m_pSpectrumView->SetExternalSpectrum(bOn);
}

void MiniSpectrum::SetCutoffParam(unsigned uIndex, float fHz)
{
    SetThroughEdit(m_cutoffParams.at(uIndex), fHz);
}

void MiniSpectrum::Update()
{
    if (IsLearning()) {
        const unsigned n = GetBandCount();
        std::vector<float> cutoffs;
        m_pCrossoverAdaptation->GetLearnedCutoffs(cutoffs);
        // Fills up missing cutoffs so that the indices below are valid for all three handles.
        cutoffs.resize(3, kMaxCutoff);
        // A handle that is being dragged keeps the user's value: the learned one is replaced in
        // the list that CutoffsChanging sees, and the parameter is left out of the writes below.
        if (m_dragIndex.IsValid())
            cutoffs[m_dragIndex.Get()] = CutoffValue(m_dragIndex.Get());
        CutoffsChanging(n, cutoffs, checked_value<unsigned>());
        for (unsigned i = 0; i + 1 < n; ++i)
            if (!(m_dragIndex.IsValid() && m_dragIndex.Get() == i))
                SetCutoffParam(i, cutoffs[i]);
        LayoutBandWidgets();
        UpdateBandCurves();
        // The adaptation ends by itself once it is done. The learn parameter is then switched off
        // here, with the same undo text as a stop by hand.
        if (m_pCrossoverAdaptation->IsDone()) {
            SetThroughEdit(m_pLearnParam, false);
            ShowExternalSpectrum(false);
            AddUndoStep(m_strUndoPrefix + String(" Crossover: Stop learning cutoffs"));
            Invalidate();
        }
    }
    m_pSpectrumView->RedrawAll();
}

} // namespace UI
