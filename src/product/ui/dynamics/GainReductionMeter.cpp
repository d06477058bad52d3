/*
 * Draws a waveform band with gain reduction traces over it for one selected band. The monitor
 * delivers ring buffers per statistic and channel; OnWaveformData unrolls them and stores them in
 * the band's record as pixel rows, which Paint draws without further scaling. Because rows depend
 * on size and range, OnRectChanged resets the gain traces and asks the monitor for a new width,
 * while OnMagScaleChanged converts stored gain rows through m_prevRange, the range they were made
 * with. Legend index, trace colour and channel number are the same index throughout.
 */
#include "product/ui/dynamics/GainReductionMeter.h"

#include "dsp/meters/GainReductionMonitor.h"
#include "params/BoolParamMemory.h"
#include "ui/curves/AudioCanvas.h"
#include "ui/curves/MagRuler.h"
#include "ui/curves/MagScale.h"
#include "ui/designkit/OrvaneAlpha.h"
#include "ui/designkit/OrvaneLegend.h"
#include "ui/designkit/SharedContextMenu.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/VectorRenderer.h"
#include "ui/lists/DrawnMenu.h"

#include <algorithm>

namespace UI {

namespace {

typedef DSP::GainReductionMonitor::GainReductionMonitor Stats;

// Lets the trace getters return a reference even for an index that is out of range.
const std::vector<float> kNoTrace;

} // namespace

// Without a monitor the channel count is 0, so there are no traces and no colours. m_traceVisible
// is sized from m_uChannelCount, which must therefore stay declared before it in the class.
GainReductionMeter::GainReductionMeter(Frame* pFrame, Window* pParent, const String& name, Monitor* pMonitor,
                                       Controller::BoolParamMemory* pShowPre, unsigned uRecordCount)
    : Window(pFrame, pParent, name),
      m_pMonitor(pMonitor),
      m_uRecordCount(uRecordCount),
      m_uChannelCount(pMonitor ? pMonitor->GetDisplayChannelCount() : 0u),
      m_traceVisible(m_uChannelCount, true),
      m_records(uRecordCount),
      m_pShowPre(pShowPre)
{
    m_pAudioCanvas.reset(new AudioCanvas(pMonitor ? float(pMonitor->GetSampleRate()) : 44100.0f));
    m_pMagScale.reset(new MagScale(name + String("Mag Scale")));
    m_pMagScale->SetScaleType(0);
    // The scale can be widened to twice its home range; SetGainRange keeps the same proportion.
    m_pMagScale->SetRangeLimits(value_range<float>(-40.0f, 0.0f));
    m_pMagScale->m_rangeHome = value_range<float>(-20.0f, 0.0f);
    m_pMagScale->m_bHasHomeRange = true;
    m_pMagScale->SetRange(value_range<float>(-20.0f, 0.0f), false, true);
    m_pRuler = new OrvaneMagRuler(m_pAudioCanvas.get(), pFrame, this, name + String("Mag Ruler"), m_pMagScale.get(),
                                  false, 36, true, false, false, true, true);
    m_pRuler->SetShowLabelShadows(false);
    // On the display's light screen: dark, as the frames' texts.
    m_pRuler->SetInkColorKey(String("FrameBackgroundColor"));
    m_pLegend = new OrvaneLegend(pFrame, this, String("Gain Reduction Legend"), false);
    m_pLegend->SetToolTip(String("Show/hide gain reduction trace line(s)"));
    m_pLegend->SetLayoutMode(1);
    // Channel 0 takes the palette's curve colour, the others a half-transparent white.
    for (unsigned c = 0; c < m_uChannelCount; ++c)
        m_traceColors.push_back(c == 0 ? GetPaletteColor("GainReductionCurveColor").Get() : 0x80FFFFFFu);
    SetLayoutMode(1);
    SetRect(GetRect().left, GetRect().top, 100, 100);

    // Connected after the setup above, so the initial range calls do not run OnMagScaleChanged.
    m_pMagScale->m_sigChanged.connect([this] { OnMagScaleChanged(); }, *this);
    m_pLegend->m_sigItemClicked.connect([this](unsigned u) { OnLegendItemClicked(u); }, *this);
    if (m_pMonitor && m_pMonitor->GetCommand())
        m_pMonitor->GetCommand()->m_sigRowData.connect(
            [this](unsigned uRow, std::vector<unsigned> pre, std::vector<unsigned> post, std::vector<unsigned> gain,
                   const std::vector<std::vector<std::vector<float>>>& data) {
                OnWaveformData(uRow, pre, post, gain, data);
            },
            *this);
    // Records hold both the pre and the post envelope, so switching needs a repaint and no new
    // data.
    if (m_pShowPre)
        m_pShowPre->m_sigValueChanged.connect([this](const bool&) { Invalidate(); }, *this);
}

GainReductionMeter::~GainReductionMeter() = default;

// Maps decibels to a row, with the range's maximum at row 0 and its minimum at the bottom. For -20
// to 0 and a height of 200, -5 dB gives 200 - 15 / 20 * 200 = 50. Values outside the range are not
// clamped and land outside the plot.
float GainReductionMeter::GainToRow(float fDb, value_range<float> range) const
{
    const float H = float(PlotHeight());
    // An empty range would divide by zero, so everything goes to the bottom row.
    if (range.m_min == range.m_max)
        return H;
    return H - (fDb - range.m_min) / (range.m_max - range.m_min) * H;
}

// m_prevRange is deliberately not touched here: stored traces are still rows of the old range, and
// OnMagScaleChanged needs it to convert them.
void GainReductionMeter::SetGainRange(float fMin, float fMax)
{
    m_range = value_range<float>(fMin, fMax);
    // For -20 to 0 the limits become -40 to 0.
    m_pMagScale->SetRangeLimits(value_range<float>(2.0f * fMin, 2.0f * fMax));
    m_pMagScale->m_rangeHome = m_range;
    m_pMagScale->m_bHasHomeRange = true;
    m_pMagScale->SetRange(m_range, false, true);
    if (m_pMonitor)
        m_pMonitor->SetGainResetValue(fMax);
}

// Items are matched to channels by the order of the calls, the first to channel 0. Items beyond
// the channel count are dropped.
void GainReductionMeter::AddLegendItem(const String& text)
{
    const size_t uNext = m_pLegend->GetItems().size();
    if (uNext < m_uChannelCount)
        m_pLegend->AddItem(m_traceColors[uNext], text);
}

// Changes the flag alone. The caller repaints and keeps the legend in step, as OnLegendItemClicked
// does.
void GainReductionMeter::SetTraceVisible(unsigned uChannel, bool bVisible)
{
    if (uChannel < m_uChannelCount)
        m_traceVisible[uChannel] = bVisible;
}

bool GainReductionMeter::IsTraceVisible(unsigned uChannel) const
{
    return uChannel < m_uChannelCount && m_traceVisible[uChannel];
}

// Data is stored for bands that are not selected too, so the new band's history appears at once.
// An unknown band leaves the selection as it was.
void GainReductionMeter::SelectBand(unsigned uBand)
{
    if (uBand >= m_uRecordCount || uBand == m_uSelectedBand)
        return;
    m_uSelectedBand = uBand;
    Invalidate();
}

// Affects painting only; records go on filling while the display is off.
void GainReductionMeter::SetDisplayOn(bool bOn)
{
    if (m_bDisplayOn == bOn)
        return;
    m_bDisplayOn = bOn;
    Invalidate();
}

// The values are pixel rows, not decibels, and the reference points into the record, whose vectors
// OnRectChanged rebuilds.
const std::vector<float>& GainReductionMeter::GetGainTrace(unsigned uBand, unsigned uChannel) const
{
    if (uBand >= m_records.size() || uChannel >= m_records[uBand].gain.size())
        return kNoTrace;
    return m_records[uBand].gain[uChannel];
}

const std::vector<float>& GainReductionMeter::GetPostMax(unsigned uBand, unsigned uChannel) const
{
    if (uBand >= m_records.size() || uChannel >= m_records[uBand].postMax.size())
        return kNoTrace;
    return m_records[uBand].postMax[uChannel];
}

void GainReductionMeter::OnRectChanged()
{
    if (!m_pRuler)
        return;
    const size_t W = size_t(PlotWidth());
    m_pMagScale->SetPixelLength(GetHeight());
    m_pMagScale->SetRange(m_range, false, true);
    m_pRuler->SetRect(m_pRuler->GetRect().left, m_pRuler->GetRect().top, m_pRuler->GetWidth(), GetHeight());
    m_pLegend->Layout();
    // Old gain rows were computed for another height, so the traces restart as a flat line at 0 dB
    // until new data arrives.
    const float fZeroRow = GainToRow(0.0f, m_range);
    for (BandRecord& record : m_records) {
        for (auto* pEnvelope : {&record.preMax, &record.preMin, &record.postMax, &record.postMin}) {
            pEnvelope->resize(m_uChannelCount);
            for (std::vector<float>& v : *pEnvelope)
                v.resize(W, 0.0f);
        }
        record.gain.assign(m_uChannelCount, std::vector<float>(W, fZeroRow));
        record.columnColors.resize(W, 0);
    }
    m_prevRange = m_range;
    // Until the monitor hands over data of this width, OnWaveformData drops what it gets.
    if (m_pMonitor)
        m_pMonitor->RequestWidth(uint32_t(W));
}

// data is indexed by statistic, channel and column. Each start is the ring slot that goes to the
// leftmost column, and input, output and gain have separate ones. The checks finish before the
// first write, so a rejected hand-over leaves the record whole.
void GainReductionMeter::OnWaveformData(unsigned uBand, const std::vector<unsigned>& preStarts,
                                        const std::vector<unsigned>& postStarts,
                                        const std::vector<unsigned>& gainStarts,
                                        const std::vector<std::vector<std::vector<float>>>& data)
{
    const unsigned W = unsigned(PlotWidth());
    if (uBand >= m_records.size() || W == 0 || data.size() < Stats::kStatisticCount)
        return;
    // A hand-over made for another width, or short of a channel, is dropped.
    for (unsigned k = 0; k < m_uChannelCount; ++k) {
        if (k >= preStarts.size() || k >= postStarts.size() || k >= gainStarts.size() || preStarts[k] >= W ||
            postStarts[k] >= W || gainStarts[k] >= W)
            return;
        for (unsigned s = 0; s < Stats::kStatisticCount; ++s)
            if (k >= data[s].size() || data[s][k].size() != W)
                return;
    }
    BandRecord& record = m_records[uBand];
    // Holds until OnRectChanged has sized the record for the current width, and keeps the loops
    // below within its vectors.
    if (record.gain.size() < m_uChannelCount || record.columnColors.size() != W)
        return;
    const float H = float(PlotHeight());
    const uint32_t uWaveColor = GetPaletteColor("DefaultWaveformColor").Get();
    // Maps amplitude +1 to row 0 and -1 to the bottom: at height 100, 0 gives row 50. A maximum
    // thus has the smaller row number.
    auto amplitudeRow = [H](float a) { return H - (a + 1.0f) / 2.0f * H; };
    for (unsigned k = 0; k < m_uChannelCount; ++k) {
        unsigned a = preStarts[k], b = postStarts[k], c = gainStarts[k];
        for (unsigned f = 0; f < W && f < record.gain[k].size(); ++f) {
            record.gain[k][f] = GainToRow(data[Stats::kGain][k][c], m_range);
            record.preMax[k][f] = amplitudeRow(data[Stats::kInputMax][k][a]);
            record.preMin[k][f] = amplitudeRow(data[Stats::kInputMin][k][a]);
            record.postMax[k][f] = amplitudeRow(data[Stats::kOutputMax][k][b]);
            record.postMin[k][f] = amplitudeRow(data[Stats::kOutputMin][k][b]);
            record.columnColors[f] = uWaveColor;
            // Each index wraps on its own. With W = 4 and a start of 2, the slots are read as 2,
            // 3, 0, 1.
            a = a + 1 == W ? 0 : a + 1;
            b = b + 1 == W ? 0 : b + 1;
            c = c + 1 == W ? 0 : c + 1;
        }
    }
    m_prevRange = m_range;
    Invalidate();
}

void GainReductionMeter::OnMagScaleChanged()
{
    const value_range<float> next = m_pMagScale->GetRange();
    const float fOldSpan = std::max(0.0f, m_prevRange.m_max - m_prevRange.m_min);
    const float fNewSpan = std::max(0.0f, next.m_max - next.m_min);
    // Same span and same minimum mean the stored rows are still right.
    if (fOldSpan == fNewSpan && m_prevRange.m_min == next.m_min)
        return;
    const float H = float(PlotHeight());
    for (BandRecord& record : m_records)
        for (std::vector<float>& trace : record.gain)
            for (float& y : trace) {
                // Inverts GainToRow with the old range. At height 200 and -20 to 0, row 50 is -20
                // + 20 * (-150 / -200) = -5 dB, which a new range of -40 to 0 puts at row 25. A
                // plot of no height has no such inverse, so the old minimum is used.
                const float fDb = H == 0.0f
                                      ? m_prevRange.m_min
                                      : m_prevRange.m_min + (m_prevRange.m_max - m_prevRange.m_min) * (y - H) / -H;
                y = GainToRow(fDb, next);
            }
    m_range = next;
    m_prevRange = next;
    Invalidate();
}

void GainReductionMeter::OnLegendItemClicked(unsigned uIndex)
{
    std::vector<OrvaneLegend::Item>& items = m_pLegend->GetItems();
    if (uIndex >= items.size() || !items[uIndex].m_pParam)
        return;
    // The new state is worked out once and given to both the legend and the trace flag, so the two
    // agree afterwards. Items without a parameter cannot be toggled.
    const bool bOn = !items[uIndex].m_pParam->GetValue();
    m_pLegend->SetItemOn(uIndex, bOn);
    SetTraceVisible(uIndex, bOn);
    Invalidate();
}

bool GainReductionMeter::RightDown(const Point& point, unsigned)
{
    // Without the pre/post parameter there is nothing to offer, but the click still counts as
    // handled.
    Menu* pMenu = m_pShowPre ? SharedContextMenu::Prepare(GetFrame()) : nullptr;
    if (!pMenu)
        return true;
    m_menuConnections.clear();
    const bool bPre = m_pShowPre->GetValue();
    // The item names the view it switches to, not the one now shown.
    if (std::shared_ptr<Signal<>> pSignal =
            pMenu->AddItem(String(bPre ? "Show Waveform Post-Processing" : "Show Waveform Pre-Processing")))
        m_menuConnections.emplace_back(pSignal->connect(
            [this] {
                // Reads the parameter again when the item is chosen, not the value from when the
                // menu opened.
                Controller::SetInEditBracket<bool>(*m_pShowPre, !m_pShowPre->GetValue());
                Invalidate();
            },
            *this));
    SharedContextMenu::ShowAt(pMenu, this, point);
    return true;
}

void GainReductionMeter::Paint(DrawContext& dc)
{
    // The legend's grey labels need a solid patch of the frame under them;
    // it goes with the legend, not into the panel's frame, where it would
    // stay behind in the other views.
    const uint32_t uPatch = GetPaletteColor("FrameBackgroundColor").Get();
    dc.FillRect(m_pLegend->GetRect(), 1, uPatch, ScaleOrvaneAlpha(GetEffectiveAlpha(), OrvaneColorAlpha(uPatch)));
    const Point savedOrigin = dc.GetOrigin();
    // Shifts the plot one pixel in from the window's corner. The origin is put back before
    // Window::Paint, which must start from the original one.
    dc.SetOrigin(Point(savedOrigin.x + 1, savedOrigin.y + 1));
    const unsigned W = unsigned(PlotWidth());
    if (m_bDisplayOn && W > 0 && m_uSelectedBand < m_records.size()) {
        const BandRecord& record = m_records[m_uSelectedBand];
        const bool bPre = m_pShowPre && m_pShowPre->GetValue();
        const std::vector<std::vector<float>>& tops = bPre ? record.preMax : record.postMax;
        const std::vector<std::vector<float>>& bottoms = bPre ? record.preMin : record.postMin;
        VectorRenderer renderer(String("Gain Reduction Meter Renderer"), &dc);
        // The waveform shows channel 0 alone. The width test skips records not yet laid out for
        // the present size.
        if (!tops.empty() && tops[0].size() == W && !record.columnColors.empty()) {
            const std::vector<float>& top = tops[0];
            const std::vector<float>& bottom = bottoms[0];
            // 2W + 1 points along the top at half-column steps, then back
            // along the bottom.
            std::vector<float> xs, ys;
            // For W = 3 this gives 7 points: both ends repeat the outer columns, odd points are
            // columns 0, 1 and 2, and points 2 and 4 lie between neighbours.
            const unsigned n = 2 * W + 1;
            auto topAt = [&](unsigned p) {
                if (p == 0)
                    return top[0];
                if (p == n - 1)
                    return top[W - 1];
                const unsigned c = (p - 1) / 2;
                // Between two columns the smaller row wins, which is the higher one, so the
                // outline never cuts into a peak. bottomAt takes the larger row for the same
                // reason.
                return p % 2 == 1 ? top[c] : std::min(top[c], top[c + 1]);
            };
            auto bottomAt = [&](unsigned p) {
                // The extra pixel keeps silence visible: with top and bottom both at row 50 the
                // shape still spans 50 to 51.
                if (p == 0)
                    return bottom[0] + 1.0f;
                if (p == n - 1)
                    return bottom[W - 1] + 1.0f;
                const unsigned c = (p - 1) / 2;
                return (p % 2 == 1 ? bottom[c] : std::max(bottom[c], bottom[c + 1])) + 1.0f;
            };
            for (unsigned p = 0; p < n; ++p) {
                xs.push_back(1.0f + 0.5f * float(p));
                ys.push_back(topAt(p));
            }
            // Walks back from n - 1 to 0 to close the outline; testing before the decrement keeps
            // the unsigned counter from wrapping inside the loop.
            for (unsigned p = n; p-- > 0;) {
                xs.push_back(1.0f + 0.5f * float(p));
                ys.push_back(bottomAt(p));
            }
            // Slightly more transparent than the window, stopping at 0 instead of wrapping: 255
            // gives 229, and 20 gives 0.
            const uint8_t uAlpha = GetEffectiveAlpha() < 26 ? 0 : uint8_t(GetEffectiveAlpha() - 26);
            renderer.FillPolygon(xs.data(), ys.data(), unsigned(xs.size()),
                                 (record.columnColors[0] & 0x00FFFFFFu) | (uint32_t(uAlpha) << 24));
        }
        for (unsigned k = 0; k < m_uChannelCount && k < record.gain.size(); ++k) {
            if (!m_traceVisible[k] || record.gain[k].empty())
                continue;
            std::vector<float> xs(record.gain[k].size()), ys(record.gain[k].size());
            for (size_t c = 0; c < xs.size(); ++c) {
                // Half a pixel moves each point to the centre of its column and row.
                xs[c] = float(c) + 0.5f;
                ys[c] = record.gain[k][c] + 0.5f;
            }
            renderer.DrawPolyline(xs.data(), ys.data(), unsigned(xs.size()), m_traceColors[k], 2.0f, 1.0f);
        }
    }
    dc.SetOrigin(savedOrigin);
    Window::Paint(dc);
}

} // namespace UI
