/*
 * Builds an input/output gain strip and keeps it in step with the gain parameters of a DSP
 * element. A fader move or typed value goes through SetGain, which writes the side's parameters.
 * Their change signals then call UpdateSlider, which moves the fader and rewrites its number. A
 * side can be read as locked gain plus offset or as separate left and right gains, and the writers
 * update both forms together so that switching the lock keeps the levels. User edits end in a text
 * sent through m_sigUndoStep. The level meters share one zoom level, from which the scale marks
 * are rebuilt whenever zoom, scale type or visibility changes.
 */
#include "product/ui/io/IOPanel.h"

#include "base/ConfigFile.h"
#include "dsp/framework/Element.h"
#include "dsp/meters/Level.h"
#include "params/BoolParam.h"
#include "params/EnumParam.h"
#include "params/FloatParam.h"
#include "plugin/Plugin.h"
#include "product/ui/io/IOLevelMeter.h"
#include "product/ui/io/IOLevelMeterFactory.h"
#include "product/ui/io/IOPanelGlyphText.h"
#include "product/ui/io/IOReadoutPanel.h"
#include "product/ui/io/IOSlider.h"
#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/core/Text.h"
#include "ui/designkit/SharedContextMenu.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Images.h"
#include "ui/lists/DrawnMenu.h"
#include "ui/native/InlineEditor.h"
#include "ui/widgets/GlyphText.h"
#include "ui/widgets/OnOffButton.h"

#include <algorithm>
#include <cmath>

namespace UI {

namespace {

const char* const kZoomKey = "IOLevelMeter.ZoomScale";
const uint32_t kSeparatorColour = 0xFF546C38u;
// These four-entry tables are indexed by the Signal value, so their order must stay left input,
// right input, left output, right output. The slider names also appear in the undo texts.
const int kSliderX[4] = {-7, 37, 71, 115};
const int kReadoutX[4] = {2, 34, 80, 112};
const char* const kSliderNames[4] = {"Left Input Gain", "Right Input Gain", "Left Output Gain", "Right Output Gain"};
const char* const kSliderTips[4] = {"Input Gain L", "Input Gain R", "Output Gain L", "Output Gain R"};
const float kMinus400 = -400.0f;
// One row per zoom level, in dB. -400 is labelled -Inf, and the 1000 entries are padding that
// RebuildScaleMarks pulls down to the top of the scale, where the repeated value ends the loop.
const float kNonLinearMarks[3][16] = {
    {-400, -90, -80, -70, -60, -50, -40, -30, -20, -12, -6, 0, 6, 12, 20, 1000},
    {-400, -50, -40, -30, -20, -15, -10, -6, -3, 0, 3, 6, 9, 12, 15, 20},
    {-400, -30, -20, -15, -10, -6, -3, 0, 3, 6, 9, 12, 15, 20, 1000, 1000},
};

// The floor lies far below the fader's -20 dB end, so a typed gain can go lower than the fader can
// show.
float ClampGain(float f) { return std::min(10.0f, std::max(-144.0f, f)); }
// 30 dB is the full span of a fader, from -20 to +10, so two gains set by the faders always have
// an offset within this range.
float ClampOffset(float f) { return std::min(30.0f, std::max(-30.0f, f)); }
unsigned SideOf(IOPanel::Signal c) { return c < 2 ? 0 : 1; }
bool IsLeft(IOPanel::Signal c) { return c % 2 == 0; }

String OneDecimal(float f)
{
    // A small negative value such as -0.04 formats as "-0.0", so the sign is dropped here.
    const String text = String("%1").Arg(f, 1, checked_value<char>('f'));
    return text == "-0.0" ? String("0.0") : text;
}

// The four images of a strip of four stacked bands, band 1 on top, in the
// order the on/off button takes them.
void SetButtonBands(OnOffButton& button, const DIBits::Ptr& pStrip, int nLeft, int nWidth)
{
    if (!pStrip || nWidth <= 0)
        return;
    // The integer division leaves up to three spare rows at the bottom of the strip unused, and a
    // strip lower than four rows gives no bands at all.
    const int nBand = pStrip->m_nHeight / 4;
    if (nBand <= 0)
        return;
    DIBits::Ptr bands[4];
    // Rect takes left, right, top, bottom with inclusive edges, hence the -1. With 20-row bands, b
    // = 1 crops rows 20 to 39.
    for (int b = 0; b < 4; ++b)
        bands[b] = DIBits::Crop(*pStrip, Rect(nLeft, nLeft + nWidth - 1, b * nBand, (b + 1) * nBand - 1));
    button.SetBitmaps(bands[0], bands[3], bands[2], bands[1]);
}

} // namespace

// The gain element, the level element and the factory may each be null, and the parts that depend
// on them are then skipped or use defaults. The factory is used only during construction and is
// not kept.
IOPanel::IOPanel(Frame* pFrame, Window* pParent, Dialog::Option* pOptions, DSP::Element* pGain,
                 DSP::Meter::Level::Level* pLevel, IOLevelMeterFactory* pFactory)
    : Window(pFrame, pParent, "I/O Panel"), PluginWindow(this), m_pOptions(pOptions), m_pGain(pGain),
      m_pLevel(pLevel)
{
    m_pScanlines = GetImageFromResource("UI/png/IOPanel_Scanlines.png", 0.0f);
    // A value outside ClampGain's range, so that the first UpdateSlider sees a difference and sets
    // the fader and its text.
    m_shownGains.fill(1000.0f);

    for (unsigned c = 0; c < 4; ++c) {
        const Signal channel = Signal(c);
        IOSlider* pSlider = new IOSlider(pFrame, this, String("%1 Slider").Arg(kSliderNames[c]), 1);
        pSlider->SetToolTip(kSliderTips[c]);
        pSlider->SetRect(kSliderX[c], 46, 1, 237);
        pSlider->SetLayoutMode(1);
        pSlider->SetImage("UI/png/Hardware_IOSlider.png");
        pSlider->m_sigUserPositionChanged.connect([this, channel](uint32_t u) { OnSliderPosition(u, channel); },
                                                 *this);
        pSlider->m_sigPressed.connect([this, channel] { OnSliderDragStart(channel); }, *this);
        pSlider->m_sigGestureEnded.connect([this, channel] { OnSliderDragEnd(channel); }, *this);
        pSlider->m_sigReleased.connect([this, channel] { OnSliderEditFinished(channel); }, *this);
        pSlider->m_sigResetRequested.connect([this, channel] { OnSliderReset(channel); }, *this);
        pSlider->m_sigReset.connect([this, channel] { OnSliderReset(channel); }, *this);
        pSlider->m_sigRecall.connect([this, channel] { OnSliderRecall(channel); }, *this);
        m_sliders[c] = pSlider;
    }

    if (m_pGain) {
        const char* const kSides[2] = {"Input", "Output"};
        for (unsigned s = 0; s < 2; ++s) {
            const String side(kSides[s]);
            const Signal left = Signal(2 * s), right = Signal(2 * s + 1);
            // Subscribes to one parameter and refreshes the faders whose shown gain depends on it.
            // The list is captured by value because the callback outlives this loop, and the
            // connection is kept for the destructor to cut.
            auto link = [&](const String& name, std::vector<Signal> channels) {
                if (Controller::FloatParam* p = m_pGain->GetFloatController(name))
                    m_paramConnections.push_back(p->m_sigValueChanged.connect(
                        [this, channels](const float&) {
                            for (Signal c : channels)
                                UpdateSlider(c);
                        },
                        *this));
            };
            // The right gain is locked gain plus offset while the side is locked, so these two
            // parameters refresh both faders. UpdateSlider drops the call for a fader whose gain
            // did not change.
            link(String("Gain %1 Locked").Arg(side), {left, right});
            link(String("Gain %1 Locked Offset").Arg(side), {left, right});
            link(String("Gain %1 Left").Arg(side), {left});
            link(String("Gain %1 Right").Arg(side), {right});
        }
    }
    if (m_pLevel) {
        // The marks hold a label, row and colour computed once, so a change of scale type has to
        // build them anew.
        for (const char* pName : {"Peak/RMS Scale Type", "K-System Scale Type"})
            if (Controller::EnumParam* p = m_pLevel->GetEnumController(pName))
                p->m_sigValueChanged.connect([this](const unsigned&) { RebuildScaleMarks(); }, *this);
    }

    const Rect rect = GetRect();
    SetRect(rect.left, rect.top, 119, 300);
    SetLayoutMode(1);
    // The 7-point slot: in the 11-point one the values fill their cells edge
    // to edge and the left and right numbers run together.
    m_pReadouts = new IOReadoutPanel(pFrame, this, "I/O Readout Panel", 3, true);
    m_pReadouts->SetRect(3, 18, 134, 32);
    // The peak row beside the "Peak" label, the RMS row beside "RMS", left
    // and right of each side over its meter, on either side of the side's
    // separator column (25 and 104 here); the loudness values take the RMS
    // places, which the loudness types leave empty. Channels past the second
    // have no place in this strip.
    const int kReadoutLeft[4] = {0, 26, 79, 105};
    const int kReadoutWidth = 25;
    // The panel's readouts are addressed by fixed index: 0, 1, 6 and 7 for peak, 12, 13, 18 and 19
    // for RMS, 24 and 25 for loudness. For the right output, uSide = 1 and c = 1 give readouts 7
    // and 19 at x = 105.
    for (unsigned uSide = 0; uSide < 2; ++uSide) {
        for (unsigned c = 0; c < 2; ++c) {
            const int x = kReadoutLeft[2 * uSide + c];
            m_pReadouts->GetReadout(6 * uSide + c)->SetRect(x, 2, kReadoutWidth, 12);
            m_pReadouts->GetReadout(12 + 6 * uSide + c)->SetRect(x, 19, kReadoutWidth, 12);
        }
        // Covers both cells and the one-pixel separator column between them: 25 + 1 + 25 = 51.
        m_pReadouts->GetReadout(24 + uSide)->SetRect(kReadoutLeft[2 * uSide], 19, 2 * kReadoutWidth + 1, 12);
    }
    // Without a factory both indices stay invalid. The labels are handed the invalid value as it
    // is, while the gain readouts below fall back to font 0.
    const checked_value<unsigned> letterFont = pFactory ? pFactory->GetLetterFontIndex() : checked_value<unsigned>();
    const checked_value<unsigned> textFont = pFactory ? pFactory->GetTextFontIndex() : checked_value<unsigned>();
    // Paint finds the separator columns from labels 0 to 3, so the L and R entries must stay first
    // and in this order.
    const struct {
        const char* pName;
        const char* pText;
        int x, y;
        bool bLetter;
    } labels[6] = {{"IO panel in L text", "L", 15, 4, true},   {"IO panel in R text", "R", 42, 4, true},
                   {"IO panel out L text", "L", 94, 4, true},  {"IO panel out R text", "R", 121, 4, true},
                   {"IO panel Peak text", "Peak", 60, 20, false}, {"IO panel RMS text", "RMS", 60, 37, false}};
    for (unsigned i = 0; i < 6; ++i)
        m_labels[i] = new Text(pFrame, this, labels[i].pName, labels[i].pText, labels[i].bLetter ? letterFont : textFont,
                               4, checked_value<Point>(Point(labels[i].x, labels[i].y)),
                               checked_value<uint32_t>(0xFFFFFFFFu), checked_value<String>(), true);
    // Static, so the pointer given to the meters stays valid after the constructor returns.
    static const float kRange[2] = {-96.0f, 0.0f};
    // Without a factory both meters stay null. Refreshing, zooming, building marks and painting
    // each test for that and return early.
    if (pFactory) {
        m_pInputMeter = pFactory->CreateMeter(pFrame, this, "Input IOLevelMeter", GetPlugin(), 2, m_pLevel,
                                              m_pReadouts, kRange, 0, 0, false);
        m_pOutputMeter = pFactory->CreateMeter(pFrame, this, "Output IOLevelMeter", GetPlugin(), 2, m_pLevel,
                                               m_pReadouts, kRange, 1, 0, false);
    }
    if (m_pInputMeter)
        m_pInputMeter->SetRect(18, 54, 25, 274);
    if (m_pOutputMeter)
        m_pOutputMeter->SetRect(97, 54, 25, 274);

    // Created under the panel's own parent, which makes it a sibling of the panel and not a child.
    // The owner reaches it through GetButtonsWindow.
    m_pButtonsWindow = new Window(pFrame, pParent, "I/O Buttons Window");
    m_pZoomIn = new OnOffButton(pFrame, m_pButtonsWindow, "Zoom In Button", nullptr);
    m_pZoomOut = new OnOffButton(pFrame, m_pButtonsWindow, "Zoom Out Button", nullptr);
    m_pZoomIn->SetToolTip("Increases the resolution of the Input/Output Meters");
    m_pZoomOut->SetToolTip("Decreases the resolution of the Input/Output Meters");
    // The lock parameter is handed to its button, and OnLockClicked merely reads it to word the
    // undo step.
    Controller::BoolParam* pInputLock = m_pGain ? m_pGain->GetBoolController("Input Lock") : nullptr;
    Controller::BoolParam* pOutputLock = m_pGain ? m_pGain->GetBoolController("Output Lock") : nullptr;
    m_pInputLock = new OnOffButton(pFrame, m_pButtonsWindow, "Input Lock Button", pInputLock);
    m_pOutputLock = new OnOffButton(pFrame, m_pButtonsWindow, "Output Lock Button", pOutputLock);
    m_pInputLock->SetToolTip("Allows for independent adjustment of Left and Right Input Gain");
    m_pOutputLock->SetToolTip("Allows for independent adjustment of Left and Right Output Gain");
    const DIBits::Ptr pZoomStrip = GetImageFromResource("UI/png/Hardware_Zoom_Buttons.png", 0.0f);
    const DIBits::Ptr pLockStrip = GetImageFromResource("UI/png/button_lock.png", 0.0f);
    // The zoom strip holds two columns of bands, zoom out in the left half and zoom in in the
    // right. A missing image gives width 0, which SetButtonBands ignores.
    const int nHalf = pZoomStrip ? pZoomStrip->m_nWidth / 2 : 0;
    SetButtonBands(*m_pZoomIn, pZoomStrip, nHalf, nHalf);
    SetButtonBands(*m_pZoomOut, pZoomStrip, 0, nHalf);
    for (OnOffButton* pLock : {m_pInputLock, m_pOutputLock})
        SetButtonBands(*pLock, pLockStrip, 0, pLockStrip ? pLockStrip->m_nWidth : 0);
    for (OnOffButton* pButton : {m_pZoomIn, m_pZoomOut, m_pInputLock, m_pOutputLock}) {
        pButton->m_bFocusOnClick = false;
        pButton->m_bPressReleaseSignals = true;
        pButton->SetLayoutMode(1);
    }
    // Zooming is a momentary action with no on state to keep, unlike the locks.
    m_pZoomIn->m_bToggleOnClick = false;
    m_pZoomOut->m_bToggleOnClick = false;
    m_pZoomIn->m_sigClicked.connect([this] { Zoom(true); }, *this);
    m_pZoomOut->m_sigClicked.connect([this] { Zoom(false); }, *this);
    m_pInputLock->m_sigClicked.connect([this] { OnLockClicked(0); }, *this);
    m_pOutputLock->m_sigClicked.connect([this] { OnLockClicked(1); }, *this);

    for (unsigned c = 0; c < 4; ++c) {
        const Signal channel = Signal(c);
        const Font* pFont =
            pFrame ? pFrame->GetCanvas()->GetFont(textFont.IsValid() ? textFont : checked_value<unsigned>(0u), false)
                   : nullptr;
        GlyphText* pReadout = new GlyphText(pFrame, this, String("Gain Readout %1").Arg(c), DIBits::Ptr(),
                                            std::vector<Rect>(), std::vector<uint32_t>{0xFFFFFFFFu}, 0, pFont);
        pReadout->SetRect(kReadoutX[c], 369, 25, pReadout->GetHeight());
        pReadout->m_bClickable = true;
        pReadout->SetLayoutMode(1);
        pReadout->m_sigDoubleClicked.connect([this, channel] { OnGainReadoutDoubleClicked(channel); }, *this);
        m_gainReadouts[c] = pReadout;
    }

    // With one channel IsLocked answers true whatever the lock parameters hold, so the buttons
    // show that state and cannot be changed.
    if (GetChannelCount() == 1) {
        for (OnOffButton* pLock : {m_pInputLock, m_pOutputLock}) {
            pLock->SetOn(true);
            pLock->SetEnabled(false);
        }
    }
    int32_t iZoom = 1;
    if (Plugin* pPlugin = GetPlugin())
        iZoom = pPlugin->GetPreferences().GetInt(kZoomKey, 1);
    // A stored level from elsewhere may lie outside the meters' three.
    iZoom = std::min(2, std::max(0, iZoom));
    // The zoom has to be set before RebuildScaleMarks and UpdateZoomButtons, which both read it
    // back from the input meter.
    if (m_pInputMeter && m_pOutputMeter) {
        m_pInputMeter->SetZoom(iZoom);
        m_pOutputMeter->SetZoom(iZoom);
    }
    RebuildScaleMarks();
    UpdateZoomButtons();
    // Comes last because UpdateSlider writes to both the faders and the gain readouts, which must
    // exist by then.
    UpdateAllSliders();
}

IOPanel::~IOPanel()
{
    // The callbacks hold a raw pointer to the panel, and the parameters belong to the element, so
    // the links are cut before any member goes away.
    for (Connection& connection : m_paramConnections)
        connection.disconnect();
    for (auto& pHandle : m_dragHandles)
        pHandle.reset();
    // The marks have this panel as parent but are owned by these pointers, so they are dropped
    // while the panel is still whole.
    m_scaleMarks.clear();
}

// --- Gains -------------------------------------------------------------------

unsigned IOPanel::GetChannelCount() const
{
    // Without a plugin the strip behaves as stereo, and the lock parameters decide.
    Plugin* pPlugin = GetPlugin();
    return pPlugin ? pPlugin->GetChannelCount() : 2;
}

IOPanel::SideParams IOPanel::LookUp(unsigned uSide) const
{
    // The entries stay null when the element or a parameter is missing. Callers that need the
    // whole set test all four before using any.
    SideParams params;
    if (!m_pGain)
        return params;
    const String side(uSide == 0 ? "Input" : "Output");
    params.p[0] = m_pGain->GetFloatController(String("Gain %1 Locked").Arg(side));
    params.p[1] = m_pGain->GetFloatController(String("Gain %1 Locked Offset").Arg(side));
    params.p[2] = m_pGain->GetFloatController(String("Gain %1 Left").Arg(side));
    params.p[3] = m_pGain->GetFloatController(String("Gain %1 Right").Arg(side));
    return params;
}

IOPanel::SideParams IOPanel::ParamsForWrite(unsigned uSide) const
{
    // During a drag on this side the writes go to the parameters whose grab handles are held. The
    // other side is looked up afresh.
    if (m_dragSide.IsValid() && m_dragSide.Get() == uSide)
        return m_dragParams;
    return LookUp(uSide);
}

bool IOPanel::IsLocked(Signal channel) const
{
    // Separate left and right gains exist for two channels only, so any other count is treated as
    // locked, and so is a missing lock parameter.
    if (GetChannelCount() != 2)
        return true;
    Controller::BoolParam* p =
        m_pGain ? m_pGain->GetBoolController(SideOf(channel) == 0 ? "Input Lock" : "Output Lock") : nullptr;
    return p ? p->GetValue() : true;
}

float IOPanel::GetGain(Signal channel) const
{
    // Unlocked sides read the left and right parameters directly. Locked sides read the pair: a
    // locked gain of 3 with an offset of -2 gives 3 on the left and 1 on the right. An incomplete
    // set reads as 0 dB.
    const SideParams params = LookUp(SideOf(channel));
    if (!params.p[0] || !params.p[1] || !params.p[2] || !params.p[3])
        return 0.0f;
    const bool bLocked = IsLocked(channel);
    if (IsLeft(channel))
        return bLocked ? params.p[0]->GetValue() : params.p[2]->GetValue();
    return bLocked ? params.p[0]->GetValue() + params.p[1]->GetValue() : params.p[3]->GetValue();
}

void IOPanel::SetGain(Signal channel, float v)
{
    // An exact comparison that keeps an unchanged gain from opening an edit on the parameters.
    if (GetGain(channel) == v)
        return;
    const SideParams params = ParamsForWrite(SideOf(channel));
    if (!params.p[0] || !params.p[1] || !params.p[2] || !params.p[3])
        return;
    const bool bLocked = IsLocked(channel);
    // The old values are read before the first write, because the new ones are computed from them.
    const float fOffset = params.p[1]->GetValue();
    const float fLeft = params.p[2]->GetValue();
    const float fRight = params.p[3]->GetValue();
    // An entry left invalid marks a parameter that this case does not touch, and the loop below
    // opens no edit for it.
    checked_value<float> values[4];
    // Unlocked left: the right gain stays and the offset absorbs the move. With right at 2 and v =
    // -3, the locked gain and left become -3 and the offset 5, so locking later still gives -3 and
    // 2.
    if (IsLeft(channel) && !bLocked) {
        values[0] = ClampGain(v);
        values[1] = ClampOffset(fRight - v);
        values[2] = ClampGain(v);
    } else if (IsLeft(channel)) {
        // Locked left: the offset stays and the right follows. With an offset of 2 and v = -4, the
        // right becomes -2.
        values[0] = ClampGain(v);
        values[2] = ClampGain(v);
        values[3] = ClampGain(v + fOffset);
    } else if (!bLocked) {
        // Unlocked right: the left stays, so just the offset and the right change. With left at -3
        // and v = 1 the offset becomes 4.
        values[1] = ClampOffset(v - fLeft);
        values[3] = ClampGain(v);
    } else {
        // Locked right: the left is worked back from the offset. With an offset of 2 and v = 0,
        // the locked gain and left become -2.
        values[0] = ClampGain(v - fOffset);
        values[2] = ClampGain(v - fOffset);
        values[3] = ClampGain(v);
    }
    for (unsigned i = 0; i < 4; ++i)
        if (values[i].IsValid())
            Controller::SetInEditBracket<float>(*params.p[i], values[i].Get());
}

void IOPanel::UpdateSlider(Signal channel)
{
    const float g = GetGain(channel);
    // One SetGain can fire several parameter signals, and this stops the repeats that leave the
    // shown gain as it was.
    if (g == m_shownGains[channel])
        return;
    m_shownGains[channel] = g;
    IOSlider* pSlider = m_sliders[channel];
    const double m = pSlider->GetMaximum();
    // Maps -20 to +10 dB onto 0 to the slider's maximum: with a maximum of 200, -5 dB lands on
    // 100. Gains below -20 rest at 0 while the readout still gives the real number.
    const double dPosition = std::round((g + 20.0) / 30.0 * m);
    // Clamped while still a double, since converting a negative value to an unsigned integer is
    // undefined.
    pSlider->SetPosition(uint32_t(std::min(m, std::max(0.0, dPosition))));
    m_gainReadouts[channel]->SetText(g > 0.0f ? String("+") + OneDecimal(g) : OneDecimal(g));
}

void IOPanel::UpdateAllSliders()
{
    for (unsigned c = 0; c < 4; ++c)
        UpdateSlider(Signal(c));
}

void IOPanel::SetSliderGamma(float fGamma)
{
    for (IOSlider* pSlider : m_sliders)
        pSlider->SetGamma(fGamma);
}

void IOPanel::OnSliderPosition(uint32_t uPosition, Signal channel)
{
    const uint32_t m = m_sliders[channel]->GetMaximum();
    const uint32_t p = std::min(uPosition, m);
    // The inverse of the mapping in UpdateSlider. A slider with maximum 0 gives the lowest gain
    // instead of a division by zero.
    float fGain = m == 0 ? -20.0f : -20.0f + 30.0f * float(p) / float(m);
    // Rounds to tenths of a dB. The cast cuts towards zero, so the half must carry the sign of the
    // gain: -12.425 becomes -124.25, then -124.75, then -124, which is -12.4.
    fGain = float(int(fGain * 10.0f + (fGain < 0.0f ? -0.5f : 0.5f))) * 0.1f;
    SetGain(channel, fGain);
}

void IOPanel::OnSliderDragStart(Signal channel)
{
    const unsigned uSide = SideOf(channel);
    // All four parameters of the side are grabbed and not just the dragged one, because SetGain
    // also writes the others. There is one drag slot, so a new drag replaces the previous one.
    m_dragParams = LookUp(uSide);
    m_dragSide = uSide;
    for (unsigned i = 0; i < 4; ++i)
        m_dragHandles[i] = m_dragParams.p[i] ? Controller::GrabbedParamHandle<float>::Create(m_dragParams.p[i])
                                             : Controller::GrabbedParamHandle<float>::Ptr();
    // Taken before the fader moves the gain, so that a recall returns to the level from before the
    // drag.
    RememberGain(channel);
}

void IOPanel::OnSliderDragEnd(Signal channel)
{
    (void)channel;
    // From here ParamsForWrite looks the parameters up again, and releasing the handles ends the
    // grab. The undo step comes separately, from OnSliderEditFinished.
    m_dragParams = SideParams();
    m_dragSide = checked_value<unsigned>();
    for (auto& pHandle : m_dragHandles)
        pHandle.reset();
}

void IOPanel::OnSliderEditFinished(Signal channel) { AddGainUndoStep(channel, false); }

void IOPanel::OnSliderReset(Signal channel)
{
    // Must come before the writes, so that a recall can bring back the gain from before the reset.
    RememberGain(channel);
    const SideParams params = ParamsForWrite(SideOf(channel));
    if (!params.p[0] || !params.p[1] || !params.p[2] || !params.p[3])
        return;
    float values[4];
    // A locked side resets as a whole, which also removes the difference between left and right.
    if (IsLocked(channel)) {
        values[0] = values[1] = values[2] = values[3] = 0.0f;
    } else if (IsLeft(channel)) {
        // The right gain is kept, and with the left at 0 the offset equals it: a right gain of 4
        // gives an offset of 4.
        values[0] = 0.0f;
        values[1] = ClampOffset(params.p[3]->GetValue());
        values[2] = 0.0f;
        values[3] = ClampGain(params.p[3]->GetValue());
    } else {
        // The left gain is kept, and the offset is what brings the right to 0: with left at -6 it
        // becomes 6.
        values[0] = ClampGain(params.p[0]->GetValue());
        values[1] = ClampOffset(0.0f - params.p[2]->GetValue());
        values[2] = ClampGain(params.p[2]->GetValue());
        values[3] = 0.0f;
    }
    for (unsigned i = 0; i < 4; ++i)
        Controller::SetInEditBracket<float>(*params.p[i], values[i]);
    AddGainUndoStep(channel, true);
}

void IOPanel::RememberGain(Signal channel)
{
    const SideParams params = LookUp(SideOf(channel));
    // Reads the left or right parameter even on a locked side, which works because SetGain writes
    // these in locked mode too. If the parameter is missing, the earlier remembered value stays.
    if (Controller::FloatParam* p = params.p[IsLeft(channel) ? 2 : 3])
        m_rememberedGains[channel] = p->GetValue();
}

void IOPanel::OnSliderRecall(Signal channel)
{
    if (!m_rememberedGains[channel].IsValid()) {
        Invalidate();
        return;
    }
    const float r = m_rememberedGains[channel].Get();
    // The current gain is stored before the old one is set, so recalls toggle between two levels:
    // at 2 with -3 remembered, the first goes to -3 and the next back to 2.
    RememberGain(channel);
    SetGain(channel, r);
    AddGainUndoStep(channel, false);
}

void IOPanel::AddGainUndoStep(Signal channel, bool bReset)
{
    // The text is made from the parameters as they stand now, so callers write the gains first. A
    // locked side gives "Input Gain: -3.0 dB / -1.0 dB", or a single number when both match; an
    // unlocked one gives "Left Input Gain: -3.0 dB".
    const bool bLocked = IsLocked(channel);
    const unsigned uSide = SideOf(channel);
    const String name = bLocked ? String(uSide == 0 ? "Input Gain" : "Output Gain") : String(kSliderNames[channel]);
    String description;
    if (bReset) {
        description = String("%1 Reset").Arg(name);
    } else {
        String value;
        if (bLocked) {
            const float l = GetGain(Signal(2 * uSide)), r = GetGain(Signal(2 * uSide + 1));
            value = l != r ? String("%1 dB / %2 dB").Arg(OneDecimal(l)).Arg(OneDecimal(r))
                           : String("%1 dB").Arg(OneDecimal(l));
        } else {
            value = String("%1 dB").Arg(OneDecimal(GetGain(channel)));
        }
        description = String("%1: %2").Arg(name).Arg(value);
    }
    m_sigUndoStep(description);
}

void IOPanel::OnLockClicked(unsigned uSide)
{
    Controller::BoolParam* p = m_pGain ? m_pGain->GetBoolController(uSide == 0 ? "Input Lock" : "Output Lock") : nullptr;
    const bool bLocked = p && p->GetValue();
    m_sigUndoStep(String(uSide == 0 ? "Input Gain %1" : "Output Gain %1").Arg(bLocked ? "Lock" : "Unlock"));
}

void IOPanel::OnGainReadoutDoubleClicked(Signal channel)
{
    GlyphText* pReadout = m_gainReadouts[channel];
    const Rect r = pReadout->GetRect();
    int nCentreX, nWidth;
    // On a locked side the editor covers both readouts, yet the value typed still applies to the
    // channel that was clicked, and the other follows by the offset.
    if (IsLocked(channel)) {
        const Rect left = m_gainReadouts[2 * SideOf(channel)]->GetRect();
        const Rect right = m_gainReadouts[2 * SideOf(channel) + 1]->GetRect();
        nCentreX = (left.left + right.right + 1) / 2;
        nWidth = right.right - left.left - 4;
    } else {
        nCentreX = r.left + (r.right - r.left + 1) / 2;
        nWidth = r.GetWidth() + 20;
    }
    const int nCentreY = r.top + (r.bottom - r.top + 1) / 2;
    // The readout rectangles are relative to the panel, while the editor is placed in frame
    // coordinates.
    const Point centre(GetOrigin().x + nCentreX, GetOrigin().y + nCentreY);
    String text = pReadout->GetText();
    if (!RunInlineEditor(GetFrame(), centre, text, checked_value<int>(nWidth), std::vector<char>(), false, 1))
        return;
    const checked_value<float> value = text.ToFloat();
    // Text that is no number, as well as infinity and NaN, leaves the gain alone and adds no undo
    // step.
    if (!value.IsValid() || !std::isfinite(value.Get()))
        return;
    // SetGain limits the number, so a typed 50 is written as 10. The undo text reads the gain back
    // and so names the stored value, not the typed one.
    SetGain(channel, value.Get());
    AddGainUndoStep(channel, false);
}

// --- Meters, zoom and scale marks --------------------------------------------

void IOPanel::RefreshMeters()
{
    if (!m_pInputMeter || !m_pOutputMeter)
        return;
    m_pInputMeter->UpdateReadings();
    m_pOutputMeter->UpdateReadings();
}

void IOPanel::SetScaleMarksVisible(bool bVisible)
{
    if (bVisible != m_bScaleMarksVisible) {
        // Set before the rebuild, which reads this flag to decide whether to make marks.
        m_bScaleMarksVisible = bVisible;
        RebuildScaleMarks();
    }
    m_bScaleMarksVisible = bVisible;
}

void IOPanel::SetZoomButtonsVisible(bool bVisible)
{
    if (bVisible != m_bButtonsVisible) {
        // Only the zoom buttons follow this flag; the lock buttons in the same window stay as they
        // are.
        for (OnOffButton* pButton : {m_pZoomIn, m_pZoomOut}) {
            if (bVisible)
                pButton->Show();
            else
                pButton->Hide();
        }
    }
    m_bButtonsVisible = bVisible;
}

void IOPanel::UpdateZoomButtons()
{
    if (!m_pInputMeter || !m_pOutputMeter)
        return;
    // The input meter speaks for both, since the constructor and Zoom give the two meters the same
    // level.
    m_pZoomIn->SetEnabled(m_pInputMeter->GetZoom() < 2);
    m_pZoomOut->SetEnabled(m_pInputMeter->GetZoom() != 0);
}

void IOPanel::Zoom(bool bIn)
{
    if (!m_pInputMeter || !m_pOutputMeter)
        return;
    const int32_t L = m_pInputMeter->GetZoom();
    // Stops at 0 and 2, the range that the tables in RebuildScaleMarks are indexed with.
    const int32_t iNew = bIn ? (L < 2 ? L + 1 : L) : (L > 0 ? L - 1 : 0);
    m_pInputMeter->SetZoom(iNew);
    m_pOutputMeter->SetZoom(iNew);
    RebuildScaleMarks();
    UpdateZoomButtons();
    // Stored under the key the constructor reads, so the next panel opens at this level.
    if (Plugin* pPlugin = GetPlugin())
        pPlugin->GetPreferences().SetInt(kZoomKey, iNew);
}

void IOPanel::RebuildScaleMarks()
{
    if (!m_pInputMeter || !m_pOutputMeter)
        return;
    // The old marks go first, so hiding the scale needs nothing more than a repaint.
    m_scaleMarks.clear();
    if (!m_bScaleMarksVisible) {
        Invalidate();
        return;
    }
    const int32_t L = m_pInputMeter->GetZoom();
    Controller::EnumParam* pScale = m_pLevel ? m_pLevel->GetEnumController("Peak/RMS Scale Type") : nullptr;
    const bool bNonLinear = pScale && pScale->GetValue() == 1;
    // Linear scales start at minus the offset and climb by the step: -90, -80 and so on at level
    // 0, -60, -54 at level 1, -30, -27 at level 2.
    static const float kSteps[3] = {10.0f, 6.0f, 3.0f};
    static const float kOffsets[3] = {90.0f, 60.0f, 30.0f};
    const float fTop = m_pInputMeter->GetScaleTop();
    const Rect meter = m_pInputMeter->GetRect();
    checked_value<float> previous;
    for (unsigned d = 0; d < 64; ++d) {
        float v = bNonLinear ? kNonLinearMarks[L][std::min(d, 15u)] : float(d) * kSteps[L] - kOffsets[L];
        // A mark less than 2.5 dB below the top, or above it, moves onto the top. With the top at
        // 14 and 6 dB steps, 12 becomes 14, and the next value, 18, also becomes 14, which ends
        // the loop below as a repeat.
        if (fTop < v + 2.5f)
            v = fTop;
        // The factor is ln(10) / 20, which turns dB into amplitude: -6 dB gives about 0.5.
        const float fAmplitude = v < kMinus400 ? 0.0f : std::exp(v * 0.115129255f);
        const int32_t iRow = m_pInputMeter->AmplitudeToRow(fAmplitude);
        // Rows count upwards from the meter's bottom. A mark too near the upper edge, or equal to
        // the last one, ends the scale.
        if (iRow > meter.bottom - meter.top - 6 || (previous.IsValid() && previous.Get() == v))
            break;
        const std::vector<uint32_t>& colours = m_pInputMeter->GetRowColors();
        // The mark takes the colour of the meter row it stands beside, or 0 when the row lies
        // outside the colour list.
        const uint32_t uColour = iRow >= 0 && size_t(iRow) < colours.size() ? colours[size_t(iRow)] : 0u;
        auto pMark = std::make_shared<IOPanelGlyphText>(GetFrame(), this, String("Scale Mark %1").Arg(d),
                                                        std::vector<uint32_t>{uColour}, 0, 1);
        // The shared pointer owns the mark, so the parent must not delete it as well.
        pMark->SetDeleteWithParent(false);
        // The cast cuts towards zero, so half is added with the sign of the value to round to the
        // nearest whole dB.
        const int32_t iRounded = int32_t(v < 0 ? v - 0.5f : v + 0.5f);
        pMark->SetText(v == kMinus400 ? String("-Inf")
                                      : (v > 0 ? String("+%1").Arg(iRounded) : String("%1").Arg(iRounded)));
        pMark->SetRect(58, meter.bottom - iRow - 3, 25, pMark->GetHeight());
        m_scaleMarks.push_back(pMark);
        previous = v;
        if (v >= 20.0f)
            break;
    }
    Invalidate();
}

// --- Painting and mouse ------------------------------------------------------

void IOPanel::Paint(DrawContext& dc)
{
    if (!m_pInputMeter || !m_pOutputMeter)
        return;
    const Rect readouts = m_pReadouts->GetRect();
    // The dotted separators stand midway between the L and R labels of each side.
    const int x1 = (m_labels[0]->GetRect().left + m_labels[1]->GetRect().left) / 2;
    const int x2 = (m_labels[2]->GetRect().left + m_labels[3]->GetRect().left) / 2;
    for (int x : {x1, x2})
        dc.DrawDottedLine(1, x, readouts.top, readouts.bottom - 1, kSeparatorColour, 255);
    // The separators are drawn before this call and the scanlines after it, so the scanlines lie
    // over whatever the base class paints.
    Window::Paint(dc);
    if (!m_pScanlines)
        return;
    // A quarter of the panel's own alpha, so the lines fade along with it: 255 gives 63.
    const uint8_t uAlpha = uint8_t(GetEffectiveAlpha() / 4);
    for (IOLevelMeter* pMeter : {m_pInputMeter, m_pOutputMeter}) {
        const Rect r = pMeter->GetRect();
        // Eleven columns wide, from 0 to 10, and drawn at 0 and 14, which covers columns 0 to 10
        // and 14 to 24 of a 25-pixel meter. The top seven rows are left out.
        const Rect source(0, 10, 0, r.bottom - r.top - 7);
        dc.DrawBitmap(*m_pScanlines, source, Point(r.left, r.top + 7), uAlpha);
        dc.DrawBitmap(*m_pScanlines, source, Point(r.left + 14, r.top + 7), uAlpha);
    }
}

bool IOPanel::LeftDown(const Point& point, unsigned uFlags)
{
    (void)point;
    (void)uFlags;
    return false;
}

bool IOPanel::LeftDblClk(const Point& point, unsigned uFlags)
{
    (void)point;
    (void)uFlags;
    return false;
}

bool IOPanel::Move(const Point& point, unsigned uFlags)
{
    (void)point;
    (void)uFlags;
    return true;
}

bool IOPanel::RightDown(const Point& point, unsigned uFlags)
{
    (void)uFlags;
    ShowOptionsMenu(point);
    return true;
}

void IOPanel::ShowOptionsMenu(const Point& point)
{
    Menu* pMenu = SharedContextMenu::Prepare(GetFrame());
    if (!pMenu)
        return;
    pMenu->AddItem("I/O Options")->connect([this] { OpenOptions(); }, *this);
    // The size must be updated after the item is added, because the placement below depends on the
    // menu's width.
    pMenu->UpdateSize();
    int x = point.x;
    int nShift = 0;
    // A menu that would pass the panel's right edge is moved left, and the opening point keeps the
    // click position within it. In a 119-pixel panel, a 60-pixel menu clicked at 100 starts at 59
    // with a shift of 41.
    if (x + pMenu->GetWidth() >= GetWidth()) {
        const int nLeft = GetWidth() - pMenu->GetWidth();
        nShift = x - nLeft;
        x = nLeft;
    }
    pMenu->SetOpeningPoint(checked_value<Point>(Point(nShift, 0)));
    pMenu->SetRectInFrame(GetOrigin().x + x, GetOrigin().y + point.y, pMenu->GetWidth(), pMenu->GetHeight());
    pMenu->Show();
}

} // namespace UI
