/*
 * Draws the echoes of a delay as stems over time, with the measured peaks as thin bars inside
 * them. Parameter signals or SetParams store the dry, wet, feedback and delay values, and
 * AutoSelectScale picks a time range that fits them. A new range or size passes through
 * OnRectChanged, which sets the plot edges and gives the stem and measured arrays one entry per
 * column. Recompute then fills those arrays and Paint only reads them, so layout has to come
 * before Recompute. Meter results go into a ring of aged records, from which Recompute picks the
 * one nearest in age to each echo.
 */
#include "product/ui/boxmodeler/ImpulseGraph.h"

#include "dsp/delay/Delay.h"
#include "dsp/delay/DelayImpulseMeterCommand.h"
#include "params/FloatParam.h"
#include "ui/core/Text.h"
#include "ui/graphics/DrawContext.h"

#include <algorithm>
#include <cmath>

namespace UI {

namespace {

// Longest first, so a higher index means a shorter time span. AutoSelectScale relies on this
// descending order, and the label rows below must stay in step with it.
const float kRangeMax[ImpulseGraph::kRangeCount] = {8000.0f, 4000.0f, 2000.0f, 1000.0f, 500.0f, 200.0f};
const char* const kRangeLabels[ImpulseGraph::kRangeCount][5] = {
    {"0", "2000", "4000", "6000", "8000"}, {"0", "1000", "2000", "3000", "4000"}, {"0", "500", "1000", "1500", "2000"},
    {"0", "250", "500", "750", "1000"},    {"0", "125", "250", "375", "500"},     {"0", "50", "100", "150", "200"}};
const char* const kMagLabels[5] = {"0 %", "50", "100", "150", "200"};
// The linear level an echo must exceed, about -46 dB. AutoSelectScale and Paint share it, so the
// echoes that stretch the range are the ones that get drawn.
const float kAudible = 0.005f;
// Limits the stored height of repeated echoes, which would grow without bound at a feedback factor
// above 1.
const float kEchoCap = 10.0f;
const uint32_t kGridColor = 0xffa0aeb8u;
const uint32_t kMeasuredColor = 0xfff71f20u;
const unsigned kDefaultRange = 4;
const unsigned kCommandModifier = 0x20;

// Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3. The argument must be finite and fit
// an int, which callers check before they get here.
int Round(double d)
{
    return static_cast<int>(d >= 0.0 ? d + 0.5 : d - 0.5);
}

float DbToLinear(float fDb)
{
    return fDb < -400.0f ? 0.0f : std::pow(10.0f, fDb / 20.0f);
}

} // namespace

ImpulseGraph::ImpulseGraph(Frame* pFrame, Window* pParent, const String& name,
                           DSP::ScrallElements::Delay::Delay* pDelay, Controller::FloatParam* pDryGain,
                           Controller::FloatParam* pWetGain)
    : Window(pFrame, pParent, name),
      PluginWindow(this),
      m_pDelay(pDelay),
      m_vHistory(kHistorySize),
      m_pDryGain(pDryGain),
      m_pWetGain(pWetGain)
{
    const checked_value<String> labelColor(String("MeterLabelColor"));
    m_pMillisLabel =
        new Text(pFrame, this, String("Impulse Graph Millis Text Label"), String("ms"), checked_value<unsigned>(0u), 1,
                 checked_value<Point>(), checked_value<uint32_t>(), labelColor, true);
    // Each range has its own row of five labels, created once; SetScaleIndex then shows one row
    // and hides the others.
    m_vScaleLabels.resize(kRangeCount);
    for (unsigned i = 0; i < kRangeCount; ++i)
        for (unsigned j = 0; j < 5; ++j)
            m_vScaleLabels[i].push_back(new Text(pFrame, this, String("Impulse Graph Scale Text %1, %2").Arg(i).Arg(j),
                                                 String(kRangeLabels[i][j]), checked_value<unsigned>(0u), 4,
                                                 checked_value<Point>(), checked_value<uint32_t>(), labelColor, true));
    int nWidest = 0;
    for (unsigned i = 0; i < 5; ++i) {
        m_vMagLabels.push_back(new Text(pFrame, this, String("Impulse Graph Magnitude Text %1").Arg(i),
                                        String(kMagLabels[i]), checked_value<unsigned>(0u), 1, checked_value<Point>(),
                                        checked_value<uint32_t>(), labelColor, true));
        nWidest = std::max(nWidest, m_vMagLabels.back()->GetWidth());
    }
    // The label sizes must be known before the SetRect and SetScaleIndex calls below, because
    // OnRectChanged subtracts them from the plot area.
    m_nMagLabelWidth = nWidest - 1;
    m_nScaleLabelHeight = m_vScaleLabels[0][0]->GetHeight() - 1;

    SetRect(GetRect().left, GetRect().top, 200, 75);
    SetScaleIndex(kDefaultRange);
    SetTrackMouseMoves(true);

    if (m_pDelay) {
        m_pMeterCommand = new DSP::ScrallElements::Delay::DelayImpulseMeterCommand(m_pDelay);
        // The handler is connected before the command is posted, so no result can arrive without a
        // listener. The pointer is kept for the destructor to cancel.
        m_pMeterCommand->m_sigPeaks.connect(
            [this](float fDry, float fWet, float fElapsed) { OnMeterResult(fDry, fWet, fElapsed); }, *this);
        m_pDelay->PostCommand(m_pMeterCommand);
        m_pFeedback = m_pDelay->GetFloatController(String("Feedback"));
        m_pDelayParam = m_pDelay->GetFloatController(String("Delay"));
    }
    if (m_pFeedback) {
        // AutoSelectScale reads the member that StoreAndRecompute writes, so the storing handler
        // is connected first. The delay and gain parameters below follow the same order.
        m_pFeedback->m_sigValueChanged.connect([this](const float& f) { StoreAndRecompute(m_fFeedback, f * 0.01f); },
                                               *this);
        m_pFeedback->m_sigValueChanged.connect([this](const float&) { AutoSelectScale(); }, *this);
    }
    if (m_pDelayParam) {
        m_pDelayParam->m_sigValueChanged.connect([this](const float& f) { StoreAndRecompute(m_fDelayMs, f); }, *this);
        m_pDelayParam->m_sigValueChanged.connect([this](const float&) { AutoSelectScale(); }, *this);
    }
    if (m_pDryGain)
        m_pDryGain->m_sigValueChanged.connect([this](const float& f) { StoreAndRecompute(m_fDry, DbToLinear(f)); },
                                              *this);
    if (m_pWetGain)
        m_pWetGain->m_sigValueChanged.connect([this](const float& f) { StoreAndRecompute(m_fWet, DbToLinear(f)); },
                                              *this);
    for (Controller::FloatParam* pGain : {m_pDryGain, m_pWetGain})
        if (pGain)
            pGain->m_sigValueChanged.connect([this](const float&) { AutoSelectScale(); }, *this);

    // The signals report changes only, so the starting values are read here. The closing Recompute
    // leaves the scale alone, which keeps the default 500 ms range until a value changes.
    if (m_pFeedback)
        m_fFeedback = m_pFeedback->GetValue() * 0.01f;
    if (m_pDelayParam)
        m_fDelayMs = m_pDelayParam->GetValue();
    if (m_pDryGain)
        m_fDry = DbToLinear(m_pDryGain->GetValue());
    if (m_pWetGain)
        m_fWet = DbToLinear(m_pWetGain->GetValue());
    Recompute();
}

ImpulseGraph::~ImpulseGraph()
{
    // The element's queues drop the command at their next pump.
    if (m_pMeterCommand)
        m_pMeterCommand->Cancel();
}

Text* ImpulseGraph::GetScaleLabel(unsigned uRange, unsigned uColumn) const
{
    return uRange < kRangeCount && uColumn < 5 ? m_vScaleLabels[uRange][uColumn] : nullptr;
}

// An unchanged value costs nothing. The reference names the member to update, so one function
// serves all four parameters.
void ImpulseGraph::StoreAndRecompute(float& fStored, float fValue)
{
    if (fStored == fValue)
        return;
    fStored = fValue;
    Recompute();
}

// Sets all four values before any drawing data is rebuilt, so no mix of old and new values is ever
// plotted.
void ImpulseGraph::SetParams(float fDry, float fWet, float fFeedback, float fDelayMs)
{
    m_fDry = fDry;
    m_fWet = fWet;
    m_fFeedback = fFeedback;
    m_fDelayMs = fDelayMs;
    AutoSelectScale();
}

// Finds the time of the last audible echo and takes the shortest range longer than that. With a
// 100 ms delay, wet 1 and feedback 0.5, echo 8 is still at about 0.0078 and echo 9 falls to
// 0.0039, so the span is 800 ms and the 1000 ms range is chosen.
void ImpulseGraph::AutoSelectScale()
{
    // A delay that is no positive finite number has no echoes to count (and
    // would never pass the end of the longest range).
    float fLast = 0.0f;
    float fSpan = 0.0f;
    if (std::isfinite(m_fDelayMs) && m_fDelayMs > 0.0f) {
        float fAmplitude = m_fWet;
        for (unsigned n = 1;; ++n) {
            const float t = float(n) * m_fDelayMs;
            // This ends the loop when feedback is 1 or more and the echoes never fade.
            if (t > kRangeMax[0])
                break;
            // Written as a negated comparison so that a NaN amplitude also stops the loop.
            if (!(fAmplitude > kAudible))
                break;
            fLast = t;
            fAmplitude *= m_fFeedback;
        }
        // At least two delay times are kept in view, even if the echoes die out at once.
        fSpan = std::max(fLast, 2.0f * m_fDelayMs);
    }
    // The comparison is strict: a span of exactly 500 ms stays on the 1000 ms range. A span of 0
    // runs on to the shortest range.
    unsigned uIndex = 0;
    while (uIndex + 1 < kRangeCount && kRangeMax[uIndex + 1] > fSpan)
        ++uIndex;
    SetScaleIndex(uIndex);
    // SetScaleIndex returns early when the range is unchanged, so the new values need their own
    // Recompute.
    Recompute();
}

// An index out of range or already in use is ignored. Otherwise the label row, the time limits and
// the layout change together, and OnRectChanged ends in a Recompute.
void ImpulseGraph::SetScaleIndex(unsigned uIndex)
{
    if (uIndex >= kRangeCount || (m_uScaleIndex.m_bValid && m_uScaleIndex.m_val == uIndex))
        return;
    m_uScaleIndex = uIndex;
    for (unsigned i = 0; i < kRangeCount; ++i)
        for (Text* pLabel : m_vScaleLabels[i]) {
            if (i == uIndex)
                pLabel->Show();
            else
                pLabel->Hide();
        }
    m_fTimeMin = 0.0f;
    m_fTimeMax = kRangeMax[uIndex];
    OnRectChanged();
}

void ImpulseGraph::OnRectChanged()
{
    const int W = GetWidth();
    const int H = GetHeight();
    if (W < 2)
        return;
    // GridColumn and PlotWidth work from these edges, so they are set before any label is placed.
    m_nPlotLeft = m_nMarginLeft + 8;
    m_nPlotRight = W - 5 - m_nMarginRight - m_nMagLabelWidth;
    m_nPlotTop = m_nMarginTop - 1;
    m_nPlotBottom = H - 2 - m_nMarginBottom - m_nScaleLabelHeight;
    const int nPlotWidth = PlotWidth();
    for (std::vector<Text*>& row : m_vScaleLabels)
        for (unsigned j = 0; j < row.size(); ++j) {
            Text* pLabel = row[j];
            const int w = pLabel->GetWidth();
            // Column j sits at j quarters of the plot width, on the major grid lines, and the
            // label is centred on it.
            const int x = GridColumn(4u * j) - w / 2;
            // The top margin cancels out, since the plot top is that margin minus 1: the labels
            // end up 7 rows below the plot bottom.
            const int y = m_nPlotBottom + m_nMarginTop - m_nPlotTop + 6;
            pLabel->SetRect(x, y, w, pLabel->GetHeight());
        }
    // Below one column there is no plot to index.
    const size_t uColumns = nPlotWidth > 0 ? size_t(nPlotWidth) : 0u;
    m_vStems.resize(uColumns, 0.0f);
    m_vMeasured.resize(uColumns, 0.0f);
    Recompute();
}

// Rows grow downwards, so a larger value gives a smaller row. The result is clamped to the plot;
// infinity lands on the top row, NaN on the bottom one, as does everything when the magnitude
// range is empty.
int ImpulseGraph::MagToRow(float fValue) const
{
    double dRow = m_nPlotBottom;
    if (m_fMagMax != m_fMagMin)
        dRow = m_nPlotBottom + double(m_nPlotTop - m_nPlotBottom) * (fValue - m_fMagMin) / (m_fMagMax - m_fMagMin);
    if (!std::isfinite(dRow))
        dRow = fValue > m_fMagMin ? m_nPlotTop : m_nPlotBottom;
    dRow = std::min<double>(std::max<double>(dRow, m_nPlotTop), m_nPlotBottom);
    return Round(dRow);
}

// Rebuilds both arrays from the stored values and the history. Column 0 is the dry signal and each
// multiple of the echo column is one repeat.
void ImpulseGraph::Recompute()
{
    std::fill(m_vStems.begin(), m_vStems.end(), 0.0f);
    std::fill(m_vMeasured.begin(), m_vMeasured.end(), 0.0f);
    if (m_vStems.empty()) {
        Invalidate();
        return;
    }
    const MeterRecord& newest = m_vHistory[m_uHistoryNewest];
    m_vStems[0] = m_fDry;
    m_vMeasured[0] = newest.bDryValid ? newest.fDryPeak : 0.0f;

    const int nPlotWidth = PlotWidth();
    double dColumn = m_nPlotLeft;
    if (m_fTimeMax != m_fTimeMin)
        dColumn =
            m_nPlotLeft + double(m_nPlotRight - m_nPlotLeft) * (m_fDelayMs - m_fTimeMin) / (m_fTimeMax - m_fTimeMin);
    // A delay that is no finite number has no echo column: the dry stem alone.
    if (std::isfinite(dColumn) && dColumn < double(m_nPlotLeft + nPlotWidth)) {
        // The column offset of one delay time. If the plot edges are 160 columns apart, 125 ms on
        // the 500 ms range gives 40, with echoes at 40, 80, 120 and so on.
        int o = Round(dColumn) - m_nPlotLeft;
        // A delay too short for the scale would land on column 0 and overwrite the dry stem, so it
        // is moved to column 1.
        if (o == 0)
            o = 1;
        if (o > 0 && o < nPlotWidth) {
            m_vStems[size_t(o)] = m_fWet;
            float fAmplitude = m_fWet;
            for (int k = 2; k * o < nPlotWidth; ++k) {
                fAmplitude *= m_fFeedback;
                // The cap applies to the stored height only; fAmplitude keeps its full value for
                // the next repeat.
                m_vStems[size_t(k * o)] = std::min(fAmplitude, kEchoCap);
            }
            for (int f = 1; f * o < nPlotWidth; ++f) {
                // The first echo shows the newest wet peak, the second the peak from one delay
                // time ago, and so on: at 100 ms, echo 3 looks for a record 200 ms old.
                const float fTarget = float(f - 1) * m_fDelayMs;
                unsigned uIndex = m_uHistoryNewest;
                for (;;) {
                    // Adding kHistorySize before subtracting keeps the unsigned index from
                    // wrapping below zero.
                    const unsigned uOlder = (uIndex + kHistorySize - 1) % kHistorySize;
                    const MeterRecord& older = m_vHistory[uOlder];
                    // Ages rise towards older records, so the walk can stop at the first one that
                    // is no closer to the target. It also stops at an unused slot or after a full
                    // turn of the ring.
                    if (!older.bAgeValid || uOlder == m_uHistoryNewest ||
                        !(std::fabs(older.fAgeMs - fTarget) < std::fabs(m_vHistory[uIndex].fAgeMs - fTarget)))
                        break;
                    uIndex = uOlder;
                }
                if (m_vHistory[uIndex].bWetValid)
                    m_vMeasured[size_t(f * o)] = m_vHistory[uIndex].fWetPeak;
            }
        }
    }
    Invalidate();
}

// Results with no elapsed time, or arriving while the graph is hidden, are dropped and age
// nothing.
void ImpulseGraph::OnMeterResult(float fDryPeak, float fWetPeak, float fElapsedMs)
{
    if (fElapsedMs == 0.0f || !IsVisible())
        return;
    // Existing records are aged before the new one is written, so the newest is always at age 0.
    // After two results 30 ms apart the ages are 30 and 0. Once the ring is full, the slot being
    // written is the oldest.
    for (MeterRecord& record : m_vHistory)
        if (record.bAgeValid)
            record.fAgeMs += fElapsedMs;
    m_uHistoryNewest = (m_uHistoryNewest + 1) % kHistorySize;
    MeterRecord& record = m_vHistory[m_uHistoryNewest];
    record.fDryPeak = fDryPeak;
    record.bDryValid = true;
    record.fWetPeak = fWetPeak;
    record.bWetValid = true;
    record.fAgeMs = 0.0f;
    record.bAgeValid = true;
    Recompute();
}

// Gives the column of a sixteenth of the plot width, rounded down: at 161 columns, i = 4 lies 40
// columns from the left edge.
int ImpulseGraph::GridColumn(unsigned i) const
{
    return m_nPlotLeft + int((unsigned(std::max(0, PlotWidth())) * i) / 16u);
}

void ImpulseGraph::Paint(DrawContext& dc)
{
    Window::Paint(dc);
    const uint8_t uAlpha = GetEffectiveAlpha();
    const int L = m_nPlotLeft;
    const int R = m_nPlotRight;
    const int T = m_nPlotTop;
    const int B = m_nPlotBottom;
    const unsigned PH = unsigned(std::max(0, B - T + 1));
    auto vertical = [&](unsigned i) {
        const int x = GridColumn(i);
        dc.DrawLine(Point(x, T), Point(x, B), kGridColor, false, uAlpha);
    };
    auto horizontal = [&](int y) { dc.DrawLine(Point(L, y), Point(R, y), kGridColor, false, uAlpha); };
    // Multiples of 4 are left to the major lines below, so that no line is drawn twice with a
    // translucent alpha.
    for (unsigned i = 1; i < 16; ++i)
        if (i % 4 != 0)
            vertical(i);
    horizontal(T + int(PH / 4u));
    horizontal(T + int((3u * PH) / 4u));
    for (unsigned i = 0; i <= 16; i += 4)
        vertical(i);
    for (unsigned i = 0; i <= 4; i += 2)
        horizontal(T + int((PH * i) / 4u));

    // Stems are clipped to the inside of the window. The clip rectangle includes the drawing
    // origin, and the saved one must be restored before returning.
    const Rect saved = dc.GetClipRect();
    const Point origin = dc.GetOrigin();
    dc.SetClipRect(Rect::Intersect(
        saved, Rect(origin.x + 9, origin.x + GetWidth() - 1, origin.y + 10, origin.y + GetHeight() - 1)));
    const uint32_t uStemColor = GetPaletteColor(String("ImpulseStemColor")).m_val;
    const int nZero = MagToRow(0.0f);
    for (size_t i = 0; i < m_vStems.size(); ++i) {
        if (!(m_vStems[i] > kAudible))
            continue;
        const int x = L + int(i);
        const int nTop = MagToRow(m_vStems[i]);
        dc.FillRect(Rect(x - 1, x + 2, nTop, nZero - 1), 1, uStemColor, uAlpha);
        // The measured peak scales the predicted stem: a peak of 0.5 on a stem of 0.8 reaches 0.4.
        // The bar starts at least one row below the stem's top, so the stem's colour stays visible
        // above it.
        const int nMeasuredTop = std::max(nTop + 1, MagToRow(m_vMeasured[i] * m_vStems[i]));
        dc.FillRect(Rect(x, x + 1, nMeasuredTop, nZero - 1), 1, kMeasuredColor, uAlpha);
    }
    dc.SetClipRect(saved);
}

bool ImpulseGraph::LeftDown(const Point&, unsigned)
{
    return false;
}

bool ImpulseGraph::LeftUp(const Point&, unsigned)
{
    return false;
}

bool ImpulseGraph::Move(const Point&, unsigned)
{
    return false;
}

// Steps to the next shorter range, or to the next longer one with the modifier held, and wraps at
// both ends. The choice lasts until a parameter change or SetParams selects the scale again.
bool ImpulseGraph::RightDown(const Point&, unsigned uFlags)
{
    const unsigned uIndex = m_uScaleIndex.m_bValid ? m_uScaleIndex.m_val : kDefaultRange;
    SetScaleIndex((uFlags & kCommandModifier) ? (uIndex + kRangeCount - 1) % kRangeCount : (uIndex + 1) % kRangeCount);
    return true;
}

bool ImpulseGraph::Wheel(const Point&, int nDelta, unsigned)
{
    if (nDelta > -120 && nDelta < 120)
        return true;
    // Only whole steps of 120 count and the remainder is dropped: 250 moves two ranges. Unlike the
    // right click, the wheel stops at the first and last range.
    const int nIndex = int(m_uScaleIndex.m_bValid ? m_uScaleIndex.m_val : kDefaultRange) + nDelta / 120;
    SetScaleIndex(unsigned(std::min(std::max(nIndex, 0), int(kRangeCount) - 1)));
    Recompute();
    return true;
}

} // namespace UI
