/*
 * Draws a spectrum as a curve, a stereo width shape or bars, and repaints only what a new delivery
 * has moved where it can. Values arrive from the meter or an external source, and UpdateLayout
 * maps their points to pixel columns. Painting turns values and map into a trace, applies the peak
 * holds and strokes it. m_painted keeps the settings behind the last whole picture and m_shown the
 * curve last drawn; together they decide between a partial and a full repaint. Changes outside
 * those settings must raise m_uContent, or the periodic redraw may skip them.
 */
#include "product/ui/analyser/NimbrelAnalyserView.h"

#include "base/Time.h"
#include "params/BoolParam.h"
#include "params/EnumParam.h"
#include "plugin/Plugin.h"
#include "product/dsp/Analyser.h"
#include "product/ui/editor/DSPFrame.h"
#include "ui/curves/FreqScale.h"
#include "ui/curves/MagScale.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/VectorRenderer.h"

#include <algorithm>
#include <iterator>
#include <cmath>

namespace UI {

namespace {

using DSP::Meter::SpectrumMeter::NimbrelSpectrum;
using DSP::Meter::SpectrumMeter::NimbrelSpectrumMeterResult;

// Edges in Hz of the critical bands for type 2. The 26 edges bound 25 bars, each running from one
// edge to the next.
const float kCriticalEdges[26] = {20,   100,  200,  300,  400,  510,  630,  770,   920,   1080,  1270,  1480,  1720,
                                  2000, 2320, 2700, 3150, 3700, 4400, 5300, 6400, 7700, 9500, 12000, 15500, 20000};
// Picked by the "Spectrum Peak Hold Time" value. The last entry, 0, means a peak never falls:
// ApplyHold lets one drop only for a non-zero time.
const uint32_t kHoldTimesMs[6] = {5, 250, 500, 1000, 5000, 0};
// The hold slots besides the columns' own.
const int32_t kStartSlot = -1;
// Both are negative so that they cannot collide with a column number; ApplyHolds maps them to
// their own rows and timers.
const int32_t kEndSlot = -2;
// Past a point this far outside the changed columns its stroke cannot reach
// them: half the line, its miter and its smoothing.
const int kStrokeReach = 4;
// Columns a delivery's repaint is cut into.
const int kStripWidth = 16;

// There is one bar fewer than edges: 31 for type 1, 25 for type 2 and 10 for type 3. Type 0 is the
// curve and has none.
uint32_t EdgeCount(uint32_t uType)
{
    return uType == 1 ? 32 : (uType == 2 ? 26 : (uType == 3 ? 11 : 0));
}

// Replaces the colour's own alpha. The cap at 255 keeps a larger value from losing its top bits in
// the shift.
uint32_t WithAlpha(uint32_t uColour, uint32_t uAlpha)
{
    return (std::min(uAlpha, 255u) << 24) | (uColour & 0x00FFFFFFu);
}

// The cast cuts toward zero, so the half is added away from it: 2.5 gives 3 and -2.5 gives -3.
int32_t RoundHalfAway(double d)
{
    return static_cast<int32_t>(d < 0.0 ? d - 0.5 : d + 0.5);
}

} // namespace

NimbrelSpectrumUI::NimbrelSpectrumUI(Frame* pFrame, Window* pParent, const String& name, NimbrelSpectrum* pMeter,
                                     FreqScale* pFreqScale, float fSampleRate, MagScale* pMagScale)
    : Window(pFrame, pParent, name), m_pMeter(pMeter), m_fSampleRate(fSampleRate), m_pFreqScale(pFreqScale),
      m_pMagScale(pMagScale)
{
    // Without scales from the caller the view makes its own. The rest of the class uses the plain
    // pointer and need not know who owns the scale.
    if (!m_pFreqScale) {
        m_pOwnFreqScale = std::make_unique<FreqScale>(String("Freq Scale"), false);
        m_pOwnFreqScale->m_nSections = 1;
        m_pOwnFreqScale->SetRangeLimits(value_range<float>(20.0f, 20000.0f));
        m_pOwnFreqScale->SetRange(value_range<float>(20.0f, 20000.0f), true);
        m_pOwnFreqScale->SetScaleType(3);
        m_pFreqScale = m_pOwnFreqScale.get();
    }
    if (!m_pMagScale) {
        m_pOwnMagScale = std::make_unique<MagScale>(String("Mag Scale"));
        m_pOwnMagScale->SetRange(value_range<float>(-120.0f, 0.0f), true, false);
        m_pMagScale = m_pOwnMagScale.get();
    }
    const checked_value<uint32_t> primary = GetPaletteColor("PrimarySpectrumColor");
    for (uint32_t& uColour : m_curveColors)
        uColour = primary.IsValid() ? primary.Get() : 0u;
    SetLayoutMode(4);
    // 4097 is the bin count of an 8192 point transform, 8192 / 2 + 1, and also the most
    // OnMeterResults keeps.
    m_mainValues.assign(4097, 0.0f);
    m_secondValues.assign(4097, 0.0f);
    m_maxValues.assign(4097, 0.0f);
    SetRect(GetRect().left, GetRect().top, 200, 75);
    if (m_pMeter) {
        // The channel taken is noted in m_mainChannel, so that UseMainChannel can release it when
        // the display mode asks for another.
        m_pMeter->AcquireChannel(0);
        m_mainChannel = 0u;
        m_pMeter->Start();
        m_pMeter->m_sigResults.connect(
            [this](NimbrelSpectrum* p, const std::vector<NimbrelSpectrumMeterResult*>& results) {
                OnMeterResults(p, results);
            },
            *this);
    }
    OnPaletteChanged();
}

NimbrelSpectrumUI::~NimbrelSpectrumUI()
{
    // Detaching through the meter's stop retires the command under the
    // processing lock, so the next editor's view starts a fresh one. The
    // channel users stay: a stopped meter analyses nothing.
    if (m_pMeter)
        m_pMeter->Stop();
}

// --- Parameters ------------------------------------------------------------

unsigned NimbrelSpectrumUI::GetEnum(const char* pName) const
{
    Controller::EnumParam* p = m_pMeter ? m_pMeter->GetEnumController(pName) : nullptr;
    return p ? p->GetValue() : 0;
}

bool NimbrelSpectrumUI::GetBool(const char* pName) const
{
    Controller::BoolParam* p = m_pMeter ? m_pMeter->GetBoolController(pName) : nullptr;
    return p ? p->GetValue() : false;
}

unsigned NimbrelSpectrumUI::GetDisplayMode() const
{
    // A meter that analyses only the mid channel has nothing for the two-channel displays, so the
    // parameter is overruled with 0.
    if (!m_pMeter || m_pMeter->IsMidOnly())
        return 0;
    return GetEnum("Spectrum Display Mode");
}

// --- Operations --------------------------------------------------------------

void NimbrelSpectrumUI::SetSpectrumVisible(bool bVisible)
{
    if (m_pMeter)
        m_bShowSpectrum = bVisible;
}

void NimbrelSpectrumUI::ResetPeakHold()
{
    // Rows count downward, so a held row at the bottom edge is the quietest and the next value
    // above it takes over.
    std::fill(m_holdRows.begin(), m_holdRows.end(), GetHeight());
    std::fill(m_holdTimers.begin(), m_holdTimers.end(), 0u);
    m_startHoldTimer = m_endHoldTimer = 0;
    ++m_uContent;
    if (m_pMeter)
        m_pMeter->ResetAverages();
}

// The tick's redraw repaints only a picture that can differ from the last
// one: a held peak falls on every paint, the rest follows Drawn.
void NimbrelSpectrumUI::RedrawAll()
{
    if (m_painted.m_uContent == 0 || GetBool("Spectrum Show Peak Hold") || !(GetDrawn() == m_painted))
        Invalidate();
}

bool NimbrelSpectrumUI::Drawn::operator==(const Drawn& other) const
{
    return m_uContent == other.m_uContent && std::equal(std::begin(m_settings), std::end(m_settings), other.m_settings) &&
           std::equal(std::begin(m_flags), std::end(m_flags), other.m_flags) &&
           std::equal(std::begin(m_alphas), std::end(m_alphas), other.m_alphas) &&
           std::equal(std::begin(m_colours), std::end(m_colours), other.m_colours) &&
           std::equal(std::begin(m_size), std::end(m_size), other.m_size) &&
           std::equal(std::begin(m_axes), std::end(m_axes), other.m_axes);
}

// Gathers what the picture depends on apart from the values themselves. A new setting that alters
// the drawing has to be added here and to the comparison, or RedrawAll and InvalidateValues will
// take an outdated picture for a current one.
NimbrelSpectrumUI::Drawn NimbrelSpectrumUI::GetDrawn() const
{
    Drawn drawn;
    drawn.m_uContent = m_uContent;
    drawn.m_settings[0] = GetEnum("Spectrum Peak Hold Time");
    drawn.m_settings[1] = GetDisplayMode();
    drawn.m_settings[2] = m_eSpectrumType;
    drawn.m_settings[3] = m_uPointCount;
    // Shifted by one so that 0 can stand for no channel and stay apart from channel 0.
    drawn.m_settings[4] = m_mainChannel.IsValid() ? m_mainChannel.Get() + 1 : 0;
    drawn.m_flags[0] = GetBool("Spectrum Fill");
    drawn.m_flags[1] = m_bExternal;
    drawn.m_flags[2] = m_bShowSpectrum;
    drawn.m_alphas[0] = m_uActiveAlpha;
    drawn.m_alphas[1] = m_uBackgroundAlpha;
    std::copy(std::begin(m_curveColors), std::end(m_curveColors), drawn.m_colours);
    drawn.m_size[0] = GetWidth();
    drawn.m_size[1] = GetHeight();
    // The axes are compared by where sample points land: 0 and -60 dB on the magnitude scale, 1
    // kHz on the frequency scale. -1 stands for a frequency without a column.
    drawn.m_axes[0] = m_pMagScale->DbToPixel(false, 0.0);
    drawn.m_axes[1] = m_pMagScale->DbToPixel(false, -60.0);
    const checked_value<double> x = m_pFreqScale->FreqToPixelExact(0, 1000.0f);
    drawn.m_axes[2] = x.IsValid() ? x.Get() : -1.0;
    return drawn;
}

void NimbrelSpectrumUI::OnAxisChanged()
{
    UpdateLayout(true);
    Invalidate();
}

checked_value<int> NimbrelSpectrumUI::FreqToPixel(float fHz, bool bClamp) const
{
    return m_pFreqScale->FreqToPixel(0, bClamp, fHz);
}

checked_value<double> NimbrelSpectrumUI::FreqToPixelExact(float fHz) const
{
    return m_pFreqScale->FreqToPixelExact(0, fHz);
}

float NimbrelSpectrumUI::PixelToFreq(int nColumn, bool bClamp) const
{
    return float(m_pFreqScale->PixelToFreq(0, bClamp, nColumn));
}

float NimbrelSpectrumUI::PixelToFreqExact(float fColumn, bool bClamp) const
{
    return float(m_pFreqScale->PixelToFreq(0, bClamp, fColumn));
}

void NimbrelSpectrumUI::SetExternalSpectrum(bool bOn)
{
    if (bOn == m_bExternal)
        return;
    // Silence in the unit in use: 1e-20 as an amplitude is -400 dB, so both fill values land on
    // the same row. The previous source's values are gone before the first new delivery.
    std::fill(m_mainValues.begin(), m_mainValues.end(), m_bValuesInDb ? -400.0f : 1e-20f);
    m_bExternal = bOn;
    ++m_uContent;
}

void NimbrelSpectrumUI::OnExternalSpectrum(unsigned uWindowSize, const std::vector<float>& values,
                                           unsigned uPointCount, unsigned uSpectrumType, bool bUpdateLayout,
                                           bool bValuesInDb)
{
    if (!m_bExternal)
        return;
    m_bValuesInDb = bValuesInDb;
    // Half the window plus one: a window of 2048 has 1025 bins.
    const size_t n = uWindowSize / 2 + 1;
    m_mainValues.resize(n, 0.0f);
    std::copy_n(values.begin(), std::min(n, values.size()), m_mainValues.begin());
    // The layout is rebuilt only on a real change, because UpdateLayout also throws away the held
    // peaks.
    if (uPointCount != 0 && bUpdateLayout && (uPointCount != m_uPointCount || uSpectrumType != m_eSpectrumType)) {
        m_uPointCount = uPointCount;
        m_eSpectrumType = uSpectrumType;
        UpdateLayout(false);
    }
    ++m_uContent;
    Invalidate();
}

void NimbrelSpectrumUI::OnMeterResults(NimbrelSpectrum* pMeter, const std::vector<NimbrelSpectrumMeterResult*>& results)
{
    (void)pMeter;
    if (!m_mainChannel.IsValid() || m_bExternal || results.empty())
        return;
    // Only the newest result of a batch is shown.
    const NimbrelSpectrumMeterResult& result = *results.back();
    const uint32_t P = result.m_uDisplayCount;
    const uint32_t N = result.m_uFFTSize;
    const uint32_t T = GetEnum("Spectrum Type");

    // After processing stops two more deliveries are shown, then the
    // picture stays.
    if (DSPFrame* pFrame = dynamic_cast<DSPFrame*>(GetFrame())) {
        const bool bActive = pFrame->GetPlugin() && pFrame->GetPlugin()->IsProcessingActive();
        if (!bActive) {
            if (m_uIdleDeliveries == 2)
                return;
            ++m_uIdleDeliveries;
        } else {
            m_uIdleDeliveries = 0;
        }
    }

    const size_t n = std::min<size_t>(N / 2 + 1, 4097);
    auto copyChannel = [&](unsigned c, std::vector<float>& into) {
        into.resize(n, 0.0f);
        const std::vector<float>& source = result.m_vChannelValues[c];
        const size_t uCount = std::min(n, source.size());
        std::copy_n(source.begin(), uCount, into.begin());
        // resize keeps the old contents, so bins the source does not cover are cleared to avoid
        // showing an earlier delivery.
        std::fill(into.begin() + long(uCount), into.end(), 0.0f);
    };
    copyChannel(m_mainChannel.Get() < 4 ? m_mainChannel.Get() : 0, m_mainValues);
    m_secondValues.resize(n, 0.0f);
    if (m_pMeter && !m_pMeter->IsMidOnly()) {
        const unsigned uMode = GetEnum("Spectrum Display Mode");
        // Mode 6 needs channel 1 beside the main one. Mode 5 draws a single curve from two
        // channels, so the larger value of each bin is worked out here.
        if (uMode == 6) {
            copyChannel(1, m_secondValues);
        } else if (uMode == 5) {
            copyChannel(3, m_secondValues);
            m_maxValues.resize(std::max(m_maxValues.size(), n), 0.0f);
            for (size_t i = 0; i < n; ++i)
                m_maxValues[i] = std::max(m_secondValues[i], m_mainValues[i]);
        }
    }
    // The point count or type can change from one delivery to the next, and the column map must
    // match before the values are drawn.
    if (P != 0 && (P != m_uPointCount || T != m_eSpectrumType)) {
        m_uPointCount = P;
        m_eSpectrumType = T;
        UpdateLayout(false);
    }
    InvalidateValues();
}

// Each acquire is matched by one release. Returning early for the same channel keeps the meter's
// user count in balance over repeated calls.
void NimbrelSpectrumUI::UseMainChannel(unsigned uChannel)
{
    if (m_mainChannel.IsValid() && m_mainChannel.Get() == uChannel)
        return;
    if (m_pMeter) {
        if (m_mainChannel.IsValid())
            m_pMeter->ReleaseChannel(m_mainChannel.Get());
        m_pMeter->AcquireChannel(uChannel);
    }
    m_mainChannel = uChannel;
}

void NimbrelSpectrumUI::UpdateLayout(bool bUpdateChannels)
{
    ++m_uContent;
    const int w = GetWidth(), h = GetHeight();
    if (w <= 0)
        return;
    if (bUpdateChannels && m_pMeter) {
        const unsigned uMode = GetDisplayMode();
        // Mode 5 pairs channels 2 and 3, so the main channel moves to 2; the other modes use 0.
        UseMainChannel(uMode == 5 ? 2 : 0);
        // The two flags record which extra channels this view holds, so calling this again in the
        // same mode neither acquires nor releases one twice.
        if (uMode == 6 && !m_bSideChannelAdded) {
            m_pMeter->AcquireChannel(1);
            m_bSideChannelAdded = true;
        }
        if (uMode == 5 && !m_bRightChannelAdded) {
            m_pMeter->AcquireChannel(3);
            m_bRightChannelAdded = true;
        }
        if (uMode != 6 && m_bSideChannelAdded) {
            m_pMeter->ReleaseChannel(1);
            m_bSideChannelAdded = false;
        }
        if (uMode != 5 && m_bRightChannelAdded) {
            m_pMeter->ReleaseChannel(3);
            m_bRightChannelAdded = false;
        }
    }
    // Before the first delivery there is nothing to map. The channels above are chosen all the
    // same, and the delivery that brings a point count calls this again.
    if (m_uPointCount == 0)
        return;
    BuildColumnMaps();
    // The 21 spare entries cover columns at and just past the right edge. Twice the height lies
    // below the view, so any visible value replaces it: a height of 75 starts the peaks at row
    // 150.
    m_holdRows.assign(size_t(w) + 21, 2 * h);
    m_startHoldRow = m_endHoldRow = 2 * h;
    m_uLastPaintMs = 0;
    m_holdTimers.assign(size_t(w) + 21, 0u);
}

// Type 1 steps in third octaves and type 3 in octaves from 20 Hz, so 40 Hz is edge 3 of the one
// and edge 1 of the other. The rest read the table, with the edge held to its last entry.
double NimbrelSpectrumUI::BandFrequency(unsigned uEdge) const
{
    if (m_eSpectrumType == 1)
        return 20.0 * std::pow(2.0, uEdge / 3.0);
    if (m_eSpectrumType == 3)
        return 20.0 * std::pow(2.0, double(uEdge));
    return kCriticalEdges[std::min(uEdge, 25u)];
}

// For the curve this gives each bin its column and counts the bins per column, which ComputeTrace
// uses to tell spread-out bins from crowded ones. For bars it stores the columns of the band edges
// instead.
void NimbrelSpectrumUI::BuildColumnMaps()
{
    const int w = GetWidth();
    m_binColumns.assign(m_uPointCount, 0);
    m_columnBinCounts.assign(size_t(w) + 21, 0u);
    if (m_eSpectrumType == 0) {
        const value_range<float> range = m_pFreqScale->GetRange();
        const uint32_t n = m_uPointCount;
        bool bPastTop = false;
        for (uint32_t i = 0; i < n; ++i) {
            // The points share the range up to half the sample rate: at 48000 Hz and 1024 points,
            // bin 10 lies at 24000 * 10 / 1024 = 234.4 Hz.
            const double f = (m_fSampleRate * 0.5) * i / n;
            int32_t c;
            if (f < range.m_min) {
                c = -1;
            } else if (f >= range.m_max) {
                // The first bin past the top gets column w, so the curve can run out of the right
                // edge. Later ones get w + 21, which ends the loop in ComputeTrace before the
                // number is used as an index.
                c = bPastTop ? w + 21 : w;
                bPastTop = true;
            } else {
                const checked_value<int> column = FreqToPixel(float(f), true);
                c = column.IsValid() ? column.Get() : -1;
            }
            m_binColumns[i] = c;
            // bPastTop is already set for the bin that was given column w as the first past the
            // top, so it is not counted among that column's bins.
            if (!bPastTop && c >= 0 && c <= w)
                ++m_columnBinCounts[size_t(c)];
        }
        return;
    }
    const uint32_t uEdges = EdgeCount(m_eSpectrumType);
    m_binColumns.assign(uEdges, 0);
    for (uint32_t k = 0; k < uEdges; ++k) {
        const checked_value<int> column = FreqToPixel(float(BandFrequency(k)), true);
        m_binColumns[k] = column.IsValid() ? column.Get() : 0;
    }
}

// --- Drawing -----------------------------------------------------------------

void NimbrelSpectrumUI::ApplyHold(int32_t& iHeld, uint32_t& uTimer, double dRow, uint32_t uElapsed) const
{
    // Rows count downward, so a smaller or equal row is a new peak and restarts the timer. The
    // limits keep the cast within the integer's range.
    if (dRow <= iHeld) {
        iHeld = int32_t(std::max(-1e9, std::min(1e9, dRow)));
        uTimer = 0;
    } else if (m_uHoldTimeMs != 0 && uTimer > m_uHoldTimeMs) {
        // Once the time is over, the peak falls one row per paint. With a hold of 250 ms and
        // paints 40 ms apart, the timer reaches 280 on the seventh lower value and the eighth
        // moves the peak.
        ++iHeld;
    } else {
        uTimer += uElapsed;
    }
}

// 8.685889 is 20 / ln 10, so an amplitude of 0.5 gives about -6 dB. The negated comparison also
// catches NaN and sends it, like zero and negative amplitudes, to -400 dB.
double NimbrelSpectrumUI::CurveRow(float fValue) const
{
    double dDb;
    if (m_bValuesInDb)
        dDb = fValue;
    else
        dDb = !(fValue >= 1e-20f) ? -400.0 : 8.685889 * std::log(double(fValue));
    return m_pMagScale->DbToPixel(false, dDb);
}

void NimbrelSpectrumUI::Paint(DrawContext& dc)
{
    // Only DrawCurve sets this again, so after bars, the stereo width shape or a hidden spectrum
    // the next delivery repaints everything.
    m_bShownValid = false;
    if (m_bShowSpectrum)
        DrawSpectrum(dc);
    Window::Paint(dc);
    // A part painted with what the whole was painted with keeps it whole.
    const Rect whole = GetFrameRect();
    // A partial paint under other settings leaves a mixed picture. Content 0 marks it as such, and
    // the next redraw covers the whole view.
    if (Rect::Intersect(GetPaintRect(dc), whole) == whole)
        m_painted = GetDrawn();
    else if (!(GetDrawn() == m_painted))
        m_painted.m_uContent = 0;
}

void NimbrelSpectrumUI::DrawSpectrum(DrawContext& dc)
{
    const int h = GetHeight();
    m_uDrawnBars = 0;
    if (m_pMeter) {
        const uint32_t uHold = kHoldTimesMs[std::min(GetEnum("Spectrum Peak Hold Time"), 5u)];
        // Peaks held under the old time start over at the bottom edge.
        if (uHold != m_uHoldTimeMs) {
            m_uHoldTimeMs = uHold;
            std::fill(m_holdRows.begin(), m_holdRows.end(), h);
            std::fill(m_holdTimers.begin(), m_holdTimers.end(), 0u);
            m_startHoldTimer = m_endHoldTimer = 0;
        }
    }
    const uint32_t uNow = uint32_t(Util::Time::GetMilliseconds());
    // The clock is cut to 32 bits and can wrap around; a smaller reading then counts as no time
    // passed.
    const uint32_t uElapsed = uNow >= m_uLastPaintMs ? uNow - m_uLastPaintMs : 0;
    m_uLastPaintMs = uNow;
    if (m_binColumns.empty())
        return;
    if (m_eSpectrumType != 0) {
        // The number is the first of three neighbouring entries in m_curveColors that DrawBandBars
        // uses.
        DrawBandBars(dc, m_eSpectrumType == 1 ? 2 : 5, uElapsed);
        return;
    }
    const unsigned uMode = GetDisplayMode();
    // An external source fills only m_mainValues, so the two-channel displays fall back to the
    // plain curve while it is shown.
    if (uMode == 6 && !m_bExternal) {
        DrawStereoWidth(dc, uElapsed);
        return;
    }
    DrawCurve(dc, uMode == 5 && !m_bExternal ? m_maxValues : m_mainValues, uElapsed, GetBool("Spectrum Fill"));
}

// Builds the curve without touching the held peaks: what should happen to them is recorded as
// steps and reads for ApplyHolds. That lets InvalidateValues work out a curve ahead of its paint,
// and CurrentTrace reuse it, without moving a peak early.
void NimbrelSpectrumUI::ComputeTrace(const std::vector<float>& V, bool bMinMax, Trace& trace) const
{
    trace = Trace();
    // More values than mapped bins means the map does not fit them, and the trace stays invalid.
    if (m_binColumns.empty() || m_columnBinCounts.empty() || m_mainValues.size() > m_binColumns.size())
        return;
    trace.m_bValid = true;
    const int w = GetWidth();
    const uint32_t n = std::min<uint32_t>(m_uPointCount, uint32_t(V.size()));

    // A read of a slot as it stands after the holds applied so far.
    auto read = [&](int32_t iSlot) {
        // Stores the number of steps so far, since a later step may change the same slot.
        trace.reads.push_back(HoldRead{iSlot, uint32_t(trace.holds.size())});
        return int32_t(trace.reads.size() - 1);
    };
    auto hold = [&](int32_t iSlot, double dRow) { trace.holds.push_back(HoldStep{iSlot, dRow}); };
    auto emit = [&](double x, double y, int32_t iRead) {
        // The half moves the point to the centre of its pixel.
        trace.x.push_back(float(x + 0.5));
        trace.y.push_back(float(y + 0.5));
        trace.heldReads.push_back(iRead);
    };
    auto minMaxLine = [&](int c, double yMax, double yMin) {
        // A range line is worth drawing only when the loudest and quietest values fall on
        // different whole rows, as its ends are whole rows.
        if (bMinMax && std::fabs(std::trunc(yMin) - std::trunc(yMax)) >= 1.0)
            trace.lines.push_back(Line{c, int(yMin), int(yMax)});
    };
    auto freqOf = [&](uint32_t i) { return (m_fSampleRate * 0.5) * i / m_uPointCount; };

    // Sparse part: points that have a column each.
    bool bStarted = false, bPending = false;
    // A point waits here until the next one arrives. If crowded columns follow, the dense part
    // takes over the waiting point and emits it first.
    double pendingX = 0, pendingY = 0, lastRow = 0;
    int32_t iPendingHeld = -1;
    uint32_t i = 0;
    int nDenseColumn = -1;
    for (; i < n; ++i) {
        const int32_t c = m_binColumns[i];
        if (c == -1)
            continue;
        // The first column shared by several bins ends this part and starts the dense one. The
        // test for w + 20 has to come first, as larger columns lie outside the counts.
        if (c >= w + 20 || m_columnBinCounts[size_t(c)] > 1) {
            if (c < w + 20)
                nDenseColumn = c;
            break;
        }
        const double y = CurveRow(V[i]);
        if (!bStarted) {
            bStarted = true;
            // The bin just below the axis range supplies the start point, so the curve enters from
            // the left edge instead of beginning at the first visible column. Its peak has its own
            // slot because it has no column.
            if (i > 0) {
                const double yStart = CurveRow(V[i - 1]);
                hold(kStartSlot, yStart);
                const checked_value<double> x = FreqToPixelExact(float(freqOf(i - 1)));
                emit(x.IsValid() ? x.Get() : -1.0, yStart, read(kStartSlot));
                lastRow = yStart;
            }
        }
        if (c == w) {
            // The first point past the axis's top, at its unrounded column.
            if (bPending)
                emit(pendingX, pendingY, iPendingHeld);
            bPending = false;
            hold(kEndSlot, y);
            const checked_value<double> x = FreqToPixelExact(float(freqOf(i)));
            emit(x.IsValid() ? x.Get() : double(w), y, read(kEndSlot));
            lastRow = y;
            continue;
        }
        // The step is recorded before the read further down, so the held curve already includes
        // this value.
        hold(c, y);
        if (bPending)
            emit(pendingX, pendingY, iPendingHeld);
        bPending = true;
        pendingX = c;
        pendingY = y;
        iPendingHeld = read(c);
        lastRow = y;
    }
    int32_t iLastHeld = iPendingHeld;
    if (nDenseColumn >= 0) {
        // Dense part: one point per column, the column's loudest value.
        double prevMin = pendingY;
        // A point taken over from the sparse part has equal loudest and quietest rows, so no range
        // line is drawn for it.
        bool bPrev = bPending;
        int prevColumn = int(pendingX);
        for (int c = nDenseColumn; c <= w; ++c) {
            const uint32_t k = m_columnBinCounts[size_t(c)];
            // An empty column or the end of the values stops the dense part; the end point below
            // then extends the curve to the right edge.
            if (k == 0 || i >= n)
                break;
            float fMax = V[i], fMin = V[i];
            // Takes in all bins of the column. Amplitudes 0.1, 0.5 and 0.2 give a curve point at
            // 0.5 and a range line down to 0.1.
            for (uint32_t j = 0; j < k && i < n; ++j, ++i) {
                fMax = std::max(fMax, V[i]);
                fMin = std::min(fMin, V[i]);
            }
            const double yMax = CurveRow(fMax), yMin = CurveRow(fMin);
            hold(c, yMax);
            if (bPrev) {
                emit(pendingX, pendingY, iPendingHeld);
                // Drawn one column late, like the point itself: pendingY is the previous column's
                // loudest row and prevMin its quietest.
                minMaxLine(prevColumn, pendingY, prevMin);
            }
            bPrev = true;
            prevColumn = c;
            pendingX = c;
            pendingY = yMax;
            prevMin = yMin;
            iPendingHeld = read(c);
        }
        if (bPrev) {
            emit(pendingX, pendingY, iPendingHeld);
            minMaxLine(prevColumn, pendingY, prevMin);
            lastRow = pendingY;
            iLastHeld = iPendingHeld;
        }
    }
    // The end point at the row of the last point (a sparse-only curve does
    // not emit its last point at its own column).
    trace.x.push_back(float(w + 1.5));
    trace.y.push_back(float(lastRow + 0.5));
    trace.heldReads.push_back(iLastHeld);
}

// Replays the recorded steps on the real peaks and collects the held curve's rows. It moves peaks
// and timers on by uElapsed, so running it again for the same paint would age them twice.
void NimbrelSpectrumUI::ApplyHolds(const Trace& trace, uint32_t uElapsed, std::vector<float>& vHeldY)
{
    auto slot = [&](int32_t iSlot) -> std::pair<int32_t*, uint32_t*> {
        if (iSlot == kStartSlot)
            return {&m_startHoldRow, &m_startHoldTimer};
        if (iSlot == kEndSlot)
            return {&m_endHoldRow, &m_endHoldTimer};
        return {&m_holdRows[size_t(iSlot)], &m_holdTimers[size_t(iSlot)]};
    };
    std::vector<double> vReads(trace.reads.size(), 0.0);
    size_t uRead = 0;
    for (size_t uStep = 0; uStep <= trace.holds.size(); ++uStep) {
        // Reads are served between steps: one recorded after 3 steps sees steps 0 to 2 but not
        // step 3. The outer loop runs once more than there are steps, for the reads after the last
        // one.
        for (; uRead < trace.reads.size() && trace.reads[uRead].m_uAfterSteps == uStep; ++uRead)
            vReads[uRead] = *slot(trace.reads[uRead].m_iSlot).first;
        if (uStep == trace.holds.size())
            break;
        const auto held = slot(trace.holds[uStep].m_iSlot);
        ApplyHold(*held.first, *held.second, trace.holds[uStep].m_dRow, uElapsed);
    }
    vHeldY.clear();
    // A point without a read, marked -1, gets row 0.
    for (int32_t iRead : trace.heldReads)
        vHeldY.push_back(float((iRead < 0 ? 0.0 : vReads[size_t(iRead)]) + 0.5));
}

// Returns the stored trace as long as nothing it was made from has changed. The values are known
// only by their address, so new contents must come with a raised m_uDeliveries or m_uContent.
const NimbrelSpectrumUI::Trace& NimbrelSpectrumUI::CurrentTrace(const std::vector<float>& values, bool bMinMax)
{
    const Drawn drawn = GetDrawn();
    if (!(m_trace.m_bValid && m_traceKey.m_drawn == drawn && m_traceKey.m_uDeliveries == m_uDeliveries &&
          m_traceKey.m_pValues == &values && m_traceKey.m_bMinMax == bMinMax)) {
        ComputeTrace(values, bMinMax, m_trace);
        m_traceKey = TraceKey{drawn, m_uDeliveries, &values, bMinMax};
        // Tells DrawCurve that the trace differs from the one it copied last.
        ++m_uTraceSerial;
    }
    return m_trace;
}

void NimbrelSpectrumUI::DrawTrace(DrawContext& dc, const Trace& trace, uint32_t uElapsed, bool bHoldsOnly)
{
    const bool bShowHold = GetBool("Spectrum Show Peak Hold");
    const uint32_t A = m_uActiveAlpha;
    // The live curve drops to half strength while the held one is drawn too, so the two can be
    // told apart.
    const uint32_t uLineAlpha = uint32_t(A * (bShowHold ? 0.5 : 1.0));
    const uint32_t uLine = WithAlpha(m_curveColors[0], uLineAlpha);
    std::vector<float> vHeldY;
    // Comes before the early return, because a call with bHoldsOnly is made just for its effect on
    // the peaks.
    ApplyHolds(trace, uElapsed, vHeldY);
    if (bHoldsOnly)
        return;
    // A vertical line covers its own column only.
    const int nClipLeft = dc.GetClipRect().left - dc.GetOrigin().x;
    // The origin is taken off to turn the clip edges into the view's own columns, the ones the
    // lines use.
    const int nClipRight = dc.GetClipRect().right - dc.GetOrigin().x;
    for (const Line& line : trace.lines)
        if (line.m_nColumn >= nClipLeft && line.m_nColumn <= nClipRight)
            dc.DrawLine(Point(line.m_nColumn, line.m_nMin), Point(line.m_nColumn, line.m_nMax), uLine, false,
                        uint8_t(uLineAlpha * 0.25));
    VectorRenderer renderer("MiniSpectrum Bands Curve", &dc);
    if (trace.x.size() > 1)
        renderer.DrawPolylineOverColumns(trace.x.data(), trace.y.data(), unsigned(trace.x.size()), uLine, 1.05f,
                                         0.75f);
    if (bShowHold && trace.x.size() > 1)
        renderer.DrawPolylineOverColumns(trace.x.data(), vHeldY.data(), unsigned(trace.x.size()),
                                         WithAlpha(m_curveColors[1], A), 1.05f, 0.75f);
}

// Invalidates only the strips where the two curves differ. False means the caller has to repaint
// everything: a trace is invalid, the points sit at other columns, or a row is out of bounds.
bool NimbrelSpectrumUI::InvalidateMoves(const Trace& shown, const Trace& next)
{
    if (!shown.m_bValid || !next.m_bValid || shown.x != next.x)
        return false;
    const size_t n = next.x.size();
    const int w = GetWidth();
    // One strip more than the whole strips that fit, for the remainder: a width of 645 gives 41.
    const size_t uStrips = size_t(std::max(0, w)) / kStripWidth + 1;
    std::vector<float> vLow(uStrips, 0.0f), vHigh(uStrips, -1.0f);
    std::vector<bool> vMarked(uStrips, false);
    bool bFinite = true;
    auto mark = [&](float fLeft, float fRight, float fTop, float fBottom) {
        // Rows that are not finite or far out could not be converted to integers below. One such
        // row gives up the partial repaint altogether.
        bFinite = bFinite && std::isfinite(fLeft + fRight + fTop + fBottom) && std::fabs(fTop) < 1e6f &&
                  std::fabs(fBottom) < 1e6f;
        if (!bFinite)
            return;
        // Widens the span by the stroke's reach and turns it into strips. A change from 20.3 to
        // 40.2 becomes columns 16 to 45, which is strips 1 and 2.
        const int nFirst = std::max(0, int(std::floor(fLeft)) - kStrokeReach) / kStripWidth;
        const int nLast = std::min(w - 1, int(std::ceil(fRight)) + kStrokeReach);
        for (int k = nFirst; k <= nLast / kStripWidth && size_t(k) < uStrips; ++k) {
            // Several changes in one strip are merged into a single range of rows; the first one
            // sets it.
            vLow[size_t(k)] = vMarked[size_t(k)] ? std::min(vLow[size_t(k)], fTop) : fTop;
            vHigh[size_t(k)] = vMarked[size_t(k)] ? std::max(vHigh[size_t(k)], fBottom) : fBottom;
            vMarked[size_t(k)] = true;
        }
    };
    for (size_t i = 0; i < n; ++i) {
        if (shown.y[i] == next.y[i])
            continue;
        // The point's two segments and its join, before and after.
        const size_t uFrom = i > 0 ? i - 1 : 0, uTo = std::min(n - 1, i + 1);
        float fTop = next.y[i], fBottom = next.y[i];
        for (size_t j = uFrom; j <= uTo; ++j) {
            fTop = std::min({fTop, shown.y[j], next.y[j]});
            fBottom = std::max({fBottom, shown.y[j], next.y[j]});
        }
        mark(next.x[uFrom], next.x[uTo], fTop, fBottom);
    }
    // The columns' range lines, old and new: each covers its own column.
    auto markLines = [&](const std::vector<Line>& a, const std::vector<Line>& b) {
        size_t j = 0;
        for (const Line& line : a) {
            // Both lists run from left to right as ComputeTrace builds them, so one pass over each
            // is enough.
            while (j < b.size() && b[j].m_nColumn < line.m_nColumn)
                ++j;
            if (j < b.size() && b[j] == line)
                continue;
            mark(float(line.m_nColumn), float(line.m_nColumn), float(std::min(line.m_nMin, line.m_nMax)),
                 float(std::max(line.m_nMin, line.m_nMax)));
        }
    };
    // Run both ways, so that lines that vanished are wiped and new ones are painted.
    markLines(shown.lines, next.lines);
    markLines(next.lines, shown.lines);
    // Still ahead of the first Invalidate, so a refusal leaves no half-marked picture.
    if (!bFinite)
        return false;
    for (size_t k = 0; k < uStrips; ++k) {
        if (!vMarked[k])
            continue;
        // Strip 2 covers columns 32 to 47; the rows get the stroke's reach on both sides.
        const int nLeft = int(k) * kStripWidth;
        Invalidate(checked_value<Rect>(Rect(nLeft, nLeft + kStripWidth - 1, int(std::floor(vLow[k])) - kStrokeReach,
                                            int(std::ceil(vHigh[k])) + kStrokeReach)));
    }
    return true;
}

// Chooses between repainting the moved strips and the whole view after a delivery.
void NimbrelSpectrumUI::InvalidateValues()
{
    const unsigned uMode = GetDisplayMode();
    // Only a plain curve is repainted where it moved: a filled one, a held
    // one and the other displays change all over.
    if (m_bShownValid && m_painted.m_uContent != 0 && GetDrawn() == m_painted && m_bShowSpectrum &&
        m_eSpectrumType == 0 && uMode != 6 && !m_bExternal && !GetBool("Spectrum Fill") &&
        !GetBool("Spectrum Show Peak Hold")) {
        // This counter is raised and not m_uContent, which would make the painted picture count as
        // outdated and force the full repaint this branch avoids.
        ++m_uDeliveries;
        // Compared with the curve last drawn, not with the last delivery, so several deliveries
        // between two paints are all measured against what is on screen. The paint then finds this
        // trace ready.
        const Trace& next = CurrentTrace(uMode == 5 ? m_maxValues : m_mainValues, true);
        if (InvalidateMoves(m_shown, next))
            return;
    }
    ++m_uContent;
    Invalidate();
}

void NimbrelSpectrumUI::DrawCurve(DrawContext& dc, const std::vector<float>& values, uint32_t uElapsed, bool bFilled)
{
    const Trace& trace = CurrentTrace(values, true);
    if (!trace.m_bValid)
        return;
    DrawTrace(dc, trace, uElapsed, false);
    // The copy is made only for a new trace; repainting the same one skips it.
    if (m_uShownSerial != m_uTraceSerial) {
        m_shown = trace;
        m_uShownSerial = m_uTraceSerial;
    }
    m_bShownValid = true;
    if (!bFilled)
        return;
    // The curve is closed along the bottom edge, down to the right corner and back to the left
    // one, to make an area that can be filled.
    std::vector<float> vX = trace.x, vY = trace.y;
    vX.push_back(float(GetWidth()));
    vY.push_back(float(GetHeight()));
    vX.push_back(0.0f);
    vY.push_back(float(GetHeight()));
    VectorRenderer renderer("MiniSpectrum Bands Curve", &dc);
    renderer.FillPolygon(vX.data(), vY.data(), unsigned(vX.size()),
                         WithAlpha(m_curveColors[0], uint32_t(m_uActiveAlpha * 0.125)));
}

void NimbrelSpectrumUI::DrawStereoWidth(DrawContext& dc, uint32_t uElapsed)
{
    // Two traces are needed per paint, so they bypass the single one CurrentTrace keeps. m_shown
    // stays as it was, and this display gets no partial repaints.
    Trace mid, side;
    ComputeTrace(m_mainValues, false, mid);
    DrawTrace(dc, mid, uElapsed, false);
    ComputeTrace(m_secondValues, false, side);
    // Both curves share the same hold slots. The second call draws nothing; its effect on the
    // peaks shows from the next paint on.
    DrawTrace(dc, side, uElapsed, true);
    const size_t n = std::min(mid.x.size(), side.x.size());
    const double h = GetHeight();
    std::vector<float> bx(2 * n), by(2 * n);
    for (size_t i = 0; i < n; ++i) {
        // The side curve's height above the bottom becomes the width around the mid curve, half to
        // each side. With a height of 75, a side row of 55 and a mid row of 30, d is 20 and the
        // edges lie at rows 40 and 20.
        const double d = h - side.y[i];
        const double y2 = d > 0 ? mid.y[i] + d * 0.5 : mid.y[i];
        bx[i] = side.x[i];
        by[i] = float(y2);
        // The other edge is stored backwards from the end, so that the points run once around the
        // shape.
        bx[2 * n - 1 - i] = side.x[i];
        by[2 * n - 1 - i] = float(mid.y[i] - (y2 - mid.y[i]));
    }
    if (n <= 1)
        return;
    const checked_value<uint32_t> secondary = GetPaletteColor("SecondarySpectrumColor");
    const checked_value<uint32_t> primary = GetPaletteColor("PrimarySpectrumColor");
    const uint32_t uSecondary = secondary.IsValid() ? secondary.Get() : 0u;
    VectorRenderer renderer("MiniSpectrum Bands Curve", &dc);
    renderer.FillPolygon(bx.data(), by.data(), unsigned(bx.size()), WithAlpha(uSecondary, 0x19));
    // The first point is repeated to close the outline, as a polyline does not close itself.
    bx.push_back(bx.front());
    by.push_back(by.front());
    renderer.DrawPolyline(bx.data(), by.data(), unsigned(bx.size()), WithAlpha(uSecondary, m_uBackgroundAlpha), 1.05f,
                          0.8f);
    renderer.DrawPolyline(mid.x.data(), mid.y.data(), unsigned(n),
                          WithAlpha(primary.IsValid() ? primary.Get() : 0u, m_uActiveAlpha), 2.0f, 0.9f);
}

void NimbrelSpectrumUI::DrawBandBars(DrawContext& dc, unsigned uSet, uint32_t uElapsed)
{
    // The hold arrays are indexed by bar here and not by column, so they need at least as many
    // entries as there are edges.
    if (m_binColumns.empty() || m_columnBinCounts.empty() || m_holdRows.size() < m_binColumns.size() ||
        m_holdTimers.size() < m_binColumns.size())
        return;
    const int w = GetWidth(), h = GetHeight();
    const bool bShowHold = GetBool("Spectrum Show Peak Hold");
    for (size_t b = 0; b + 1 < m_binColumns.size() && b < m_mainValues.size(); ++b) {
        const float v = m_mainValues[b];
        const double dDb = v > 1e-7f ? 8.685889 * std::log(double(v)) : -120.0;
        const int32_t y = RoundHalfAway(m_pMagScale->DbToPixel(true, dDb));
        // Done before the bar can be skipped, so the peaks of bars beyond the right edge keep
        // moving too.
        ApplyHold(m_holdRows[b], m_holdTimers[b], y, uElapsed);
        const int x0 = m_binColumns[b];
        if (x0 >= w - 1)
            continue;
        // A bar ends one column before the next begins: edges at 40 and 52 give columns 40 to 51.
        const int x1 = std::min(m_binColumns[b + 1] - 1, w - 1);
        // The held part fills only the rows between the peak and the top of the bar.
        if (bShowHold && m_holdRows[b] < y)
            dc.FillRect(Rect(x0, x1, m_holdRows[b], y - 1), 1, m_curveColors[uSet + 2],
                        uint8_t(m_uActiveAlpha * 0.125));
        dc.FillRect(Rect(x0, x1, y, h), 1, m_curveColors[uSet + 1], uint8_t(std::min(m_uBackgroundAlpha, 255u)));
        dc.FillRect(Rect(x0, x1, y, h), 0, m_curveColors[uSet], uint8_t(std::min(m_uActiveAlpha, 255u)));
        ++m_uDrawnBars;
    }
}

// --- Window ------------------------------------------------------------------

void NimbrelSpectrumUI::OnRectChanged()
{
    if (GetWidth() <= 0 || GetHeight() <= 0)
        return;
    // The scales get their new lengths first, because UpdateLayout asks them for columns. The
    // channels do not depend on the size, so they are left alone.
    m_pFreqScale->SetPixelLength(GetWidth());
    m_pMagScale->SetPixelLength(GetHeight());
    UpdateLayout(false);
}

void NimbrelSpectrumUI::OnPaletteChanged()
{
    // A palette without the entry gives alpha 0, which makes what is drawn with it invisible.
    const checked_value<uint8_t> active = GetPaletteAlpha("SpectrumActiveAlpha");
    const checked_value<uint8_t> background = GetPaletteAlpha("SpectrumBackgroundAlpha");
    m_uActiveAlpha = active.IsValid() ? active.Get() : 0;
    m_uBackgroundAlpha = background.IsValid() ? background.Get() : 0;
}

bool NimbrelSpectrumUI::Move(const Point& point, unsigned uFlags)
{
    m_sigMouseMoved(point, uFlags);
    return false;
}

} // namespace UI
