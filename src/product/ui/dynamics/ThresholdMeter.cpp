/*
 * Shows two level bars at the outer edges of a narrow meter, with the gain change beside them and
 * a peak readout below. The base class paints from pixel values alone; DynamicsThresholdMeter
 * fills these in Update, which polls the dynamics through readers of its own and turns factors
 * into decibels and then into rows. Update has to be called repeatedly, since nothing here pushes
 * new readings. The gain change is kept in two forms, one joined to the top of the level bar and
 * one measured from the ends of the scale, and the draw mode picks between them.
 */
#include "product/ui/dynamics/ThresholdMeter.h"

#include "params/BoolParam.h"
#include "params/EnumParam.h"
#include "product/dsp/ScrallDynamics.h"
#include "product/ui/dynamics/DynamicsBandParams.h"
#include "ui/core/Text.h"
#include "ui/graphics/DrawContext.h"
#include "ui/widgets/ValueScale.h"

#include <algorithm>
#include <cmath>

namespace UI {

namespace {

// Multiplies the two opacities as fractions: 128 with 128 gives 64.
uint8_t ScaledAlpha(uint8_t uWindow, uint32_t uColor)
{
    return static_cast<uint8_t>(std::lround(uWindow / 255.0 * double(uColor >> 24)));
}

// 8.685889 is 20 / ln 10, so a factor of 0.5 gives about -6.02 dB. The floor keeps zero and
// negative input away from the logarithm and meets the curve at -400 dB.
float ToDb(float x) { return x < 1e-20f ? -400.0f : std::log(x) * 8.685889f; }

const value_range<float> kMeterRange(-130.0f, 0.0f);

} // namespace

ThresholdMeter::ThresholdMeter(Frame* pFrame, Window* pParent, const String& name, bool bNarrow)
    : Window(pFrame, pParent, name),
      PluginWindow(this),
      m_vUseOverrideColor(2, false),
      m_vLevelPx(2, 0),
      m_vAttachedChangePx(2, 0),
      m_vDetachedChangePx(2, 0),
      m_bNarrow(bNarrow)
{
    m_pPeakReadout = new Text(pFrame, this, String("Peak Readout Text"), String(), checked_value<unsigned>(2u), 4,
                              checked_value<Point>(), checked_value<uint32_t>(), checked_value<String>(), true);
    m_pPeakReadout->SetCacheRendering(true);
    m_pPeakReadout->Hide();
    SetLayoutMode(4);
    SetRect(GetRect().left, GetRect().top, bNarrow ? 25 : 37, 150);
}

void ThresholdMeter::SetInactive(bool bInactive)
{
    if (m_bInactive == bInactive)
        return;
    m_bInactive = bInactive;
    Invalidate();
}

// The lowest 10 rows stay free of bars. At width 37 the level bars take columns 0 to 6 and 30 to
// 36, the change bars 9 to 15 and 21 to 27, and the centre strip is column 18 alone.
void ThresholdMeter::Paint(DrawContext& dc)
{
    const int w = GetWidth(), H = GetHeight();
    const uint8_t A = GetEffectiveAlpha();
    const int l = m_bNarrow ? 4 : 7;
    const uint32_t bg = GetPaletteColor("FrameBackgroundColor").Get();
    const uint32_t inner = GetPaletteColor("FrameInnerBackgroundColor").Get();
    const uint32_t yellow = GetPaletteColor("LevelMeterYellowColor").Get();
    const uint32_t red = GetPaletteColor("LevelMeterRedColor").Get();
    const uint8_t bgAlpha = ScaledAlpha(A, bg), innerAlpha = ScaledAlpha(A, inner);
    // Bars are fainter than the window: alpha 255 gives 155, and below 100 they vanish.
    const uint8_t barAlpha = A < 100 ? 0 : uint8_t(A - 100);
    // Both ends are inclusive, so an empty bar arrives with its end one before its start and is
    // skipped here.
    auto fill = [&dc](int x0, int x1, int y0, int y1, uint32_t uColor, uint8_t uAlpha) {
        if (x1 >= x0 && y1 >= y0)
            dc.FillRect(Rect(x0, x1, y0, y1), 1, uColor, uAlpha);
    };
    for (unsigned i = 0; i < 2; ++i) {
        // The level may have been worked out for another height, so it is limited to the rows
        // there are and written back: at most 140 at height 150.
        m_vLevelPx[i] = std::min(std::max(m_vLevelPx[i], 0), std::max(H - 10, 0));
        const int L = m_vLevelPx[i];
        if (!m_bInactive) {
            const uint32_t bar = m_OverrideColor.IsValid() && m_vUseOverrideColor[i]
                                     ? m_OverrideColor.Get()
                                     : GetPaletteColor("DefaultMeteringColor").Get();
            const int x0 = int(i) * (w - l);
            // At height 150 a level of 40 lights rows 100 to 139 and leaves 0 to 99 to the
            // background.
            fill(x0, x0 + l - 1, H - 10 - L, H - 11, bar, barAlpha);
            fill(x0, x0 + l - 1, 0, H - 11 - L, bg, bgAlpha);
            const int k = i == 0 ? l + 2 : w - 2 - 2 * l;
            fill(k, k + l - 1, 0, H - 11, inner, innerAlpha);
            // Attached, the change starts at the top of the level bar. With level 40 at height
            // 150, -15 is red over rows 100 to 114, cut off at the bar's foot, and +5 is yellow
            // over rows 95 to 99.
            if (m_bAttached) {
                const int v = m_vAttachedChangePx[i];
                if (v < 0)
                    fill(k, k + l - 1, H - 10 - L, H - 11 - L + std::min(-v, L), red, barAlpha);
                else if (v > 0)
                    fill(k, k + l - 1, H - 10 - L - v, H - 11 - L, yellow, barAlpha);
            } else {
                // Detached, a reduction hangs from the top and a boost stands on the bottom: at
                // height 150, -15 covers rows 0 to 14 and +5 rows 135 to 139.
                const int v = m_vDetachedChangePx[i];
                if (v < 0)
                    fill(k, k + l - 1, 0, -v - 1, red, barAlpha);
                else if (v > 0)
                    fill(k, k + l - 1, H - 10 - v, H - 11, yellow, barAlpha);
            }
        }
        if (4 * l + 8 < w)
            fill(2 * l + 4, w - 2 * l - 5, 0, H - 11, bg, bgAlpha);
    }
    Window::Paint(dc);
}

DynamicsThresholdMeter::DynamicsThresholdMeter(Frame* pFrame, Window* pParent, const String& name,
                                               DSP::ScrallDynamics::ScrallDynamics* pDynamics, unsigned uBand,
                                               bool bNarrow)
    : ThresholdMeter(pFrame, pParent, name, bNarrow), m_pDynamics(pDynamics), m_uBand(uBand)
{
    // The reader ids belong to this meter and go back in the destructor, so the dynamics object
    // has to outlive it.
    m_uLevelReader = m_pDynamics->AddCurveMeterReader();
    m_uGainReader = m_pDynamics->AddGainMeterReader();
    m_uPeakReader = m_pDynamics->AddLevelMeterReader();
    m_pDrawMode = m_pDynamics->GetEnumController(String("Gain Reduction Draw Mode"));
    m_OverrideColor = GetPaletteColor("MeterColor");
}

DynamicsThresholdMeter::~DynamicsThresholdMeter()
{
    m_pDynamics->RemoveCurveMeterReader(m_uLevelReader);
    m_pDynamics->RemoveGainMeterReader(m_uGainReader);
    m_pDynamics->RemoveLevelMeterReader(m_uPeakReader);
}

void DynamicsThresholdMeter::SetBand(unsigned uBand)
{
    m_uBand = uBand;
    // Makes the next Update recompute everything, since the pixel values still belong to the
    // former band.
    m_bRefresh = true;
}

// Leaves out the minus sign; the readout's colour tells the two directions apart. -4.5 reads "4.5"
// and 12.4 reads "+12".
String DynamicsThresholdMeter::FormatPeak(float fDb)
{
    const float fMagnitude = std::fabs(fDb);
    return String("%1%2").Arg(fDb > 0.0f ? "+" : "").Arg(fMagnitude, fMagnitude < 10.0f ? 1 : 0);
}

// Clamping first brings the -400 dB of silence to the bottom of the scale.
int DynamicsThresholdMeter::LevelToPixel(float fDb, int nRange)
{
    return ScaleMap::SignedLogValueToPixel(value_range<int32_t>(0, nRange), kMeterRange,
                                           std::min(std::max(fDb, kMeterRange.m_min), kMeterRange.m_max));
}

void DynamicsThresholdMeter::Update()
{
    // These stand in on a forced refresh when a read has nothing to deliver and leaves them alone:
    // empty levels, 0 dB of gain and no peak readout.
    float fFirst = 0.0f, fSecond = 0.0f, fGain = 1.0f, fPeak = 1.0f;
    // The read comes before the ||, so it is carried out even when a refresh is due.
    const bool bFirst = m_pDynamics->ReadCurveMeterFirst(fFirst, m_uBand, m_uLevelReader) || m_bRefresh;
    const bool bSecond = m_pDynamics->ReadCurveMeterSecond(fSecond, m_uBand, m_uLevelReader) || m_bRefresh;
    const bool bGain = m_pDynamics->ReadGainMeter(fGain, m_uBand, m_uGainReader) || m_bRefresh;
    const bool bPeak = m_pDynamics->ReadLevelMeter(fPeak, m_uBand, m_uPeakReader) || m_bRefresh;
    const bool bWasAttached = m_bAttached;
    // Without a draw mode parameter the change is drawn detached.
    m_bAttached = m_pDrawMode && m_pDrawMode->GetValue() == 0;
    m_bRefresh = false;
    if (!bFirst && !bSecond && !bGain && !bPeak && m_bAttached == bWasAttached)
        return;

    const float P = ToDb(fPeak);
    const bool bReadout = std::fabs(P) > 0.01f;
    if (bReadout) {
        m_pPeakReadout->SetText(FormatPeak(P));
        m_pPeakReadout->SetColor(GetPaletteColor(P > 0.0f ? "LevelMeterYellowColor" : "LevelMeterRedColor").Get());
        const int nTextHeight = m_pPeakReadout->GetHeight();
        m_pPeakReadout->SetRect(GetWidth() / 2 - m_pPeakReadout->GetWidth() / 2, GetHeight() - 2 - nTextHeight,
                                m_pPeakReadout->GetWidth(), nTextHeight);
        m_pPeakReadout->Show();
    } else {
        m_pPeakReadout->Hide();
    }

    const int R = m_nBarRange;
    float fLevel0Db;
    int nLevel0, nLevel1;
    if (bFirst) {
        fLevel0Db = ToDb(fFirst);
        nLevel0 = LevelToPixel(fLevel0Db, R);
    } else {
        nLevel0 = m_vLevelPx[0];
        // The gain step below needs the level in decibels, so without a new reading it is
        // recovered from the pixel, to pixel accuracy.
        fLevel0Db = ScaleMap::PixelToSignedLogValue(nLevel0, value_range<int32_t>(0, R), kMeterRange);
    }
    nLevel1 = bSecond ? LevelToPixel(ToDb(fSecond), R) : m_vLevelPx[1];
    int nAttached = m_vAttachedChangePx[0], nDetached = m_vDetachedChangePx[0];
    if (bGain) {
        const float G = ToDb(fGain);
        // The distance between the levels with and without the gain. Both ends are clamped, so at
        // -128 dB a gain of -6 dB shows only the 2 dB left above the bottom.
        nAttached = LevelToPixel(fLevel0Db + G, R) - LevelToPixel(fLevel0Db, R);
        // Measured from an end of the scale: +6 dB is the height of -124 dB above the bottom, -6
        // dB the negative distance of -6 dB from the top.
        nDetached = G > 0.0f ? LevelToPixel(G - 130.0f, R) : LevelToPixel(G, R) - R;
    }
    // Comparing entry 0 of the change vectors is enough, as both entries are assigned the same
    // value. A visible readout counts as a change because its text may differ.
    const bool bChanged = bReadout || nLevel0 != m_vLevelPx[0] || nLevel1 != m_vLevelPx[1] ||
                          nAttached != m_vAttachedChangePx[0] || nDetached != m_vDetachedChangePx[0];
    m_vLevelPx[0] = nLevel0;
    m_vLevelPx[1] = nLevel1;
    m_vAttachedChangePx.assign(2, nAttached);
    m_vDetachedChangePx.assign(2, nDetached);

    const String unit = DynamicsBandParams::GetUnitName(m_uBand);
    auto flag = [this](const String& name) {
        Controller::BoolParam* p = m_pDynamics->GetBoolController(name);
        return p && p->GetValue();
    };
    const bool bSoloInput = flag(String("Solo Input"));
    // Input solo takes the override colour from both bars and sidechain solo gives it to both.
    // Otherwise the first bar follows the compressor's sidechain switch and the second the gate's;
    // a missing parameter counts as off.
    if (bSoloInput || flag(String("Solo Sidechain"))) {
        m_vUseOverrideColor[0] = m_vUseOverrideColor[1] = !bSoloInput;
    } else {
        m_vUseOverrideColor[0] = flag(String("%1 Comp Sidechain Enabled").Arg(unit));
        m_vUseOverrideColor[1] = flag(String("%1 Gate Sidechain Enabled").Arg(unit));
    }
    if (bChanged)
        Invalidate();
}

} // namespace UI
