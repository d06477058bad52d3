/*
 * Draws two level histograms as bars that grow leftwards from the right edge, one bin per pixel
 * row. A resize sets the bin count, ApplyBinCount passes it to both elements, and the counts come
 * back through the commands into OnBins, which stores them for the next Paint. Because a request
 * and its answer are apart in time, Paint checks that the stored bins match the present height
 * before it draws them.
 */
#include "product/ui/dynamics/NimbrelHistogram.h"

#include "dsp/meters/Histogram.h"
#include "params/FloatParam.h"
#include "ui/graphics/DrawContext.h"

#include <algorithm>
#include <cmath>

namespace UI {

namespace {

// Adds the two opacities and takes off 255, so either one at 255 leaves the other unchanged.
// Colour alpha 128 with window alpha 200 gives 73; 100 with 100 gives -55, which is clamped to 0.
uint8_t CombinedAlpha(uint32_t uColor, uint8_t uWindowAlpha)
{
    return static_cast<uint8_t>(std::min(255, std::max(0, int(uColor >> 24) + int(uWindowAlpha) - 255)));
}

} // namespace

NimbrelHistogram::NimbrelHistogram(Frame* pFrame, Window* pParent, const String& name, Element* pInput,
                                   Element* pOutput, int nMargin, int nWidth, int nHeight)
    : Window(pFrame, pParent, name), m_pInput(pInput), m_pOutput(pOutput), m_nMargin(nMargin)
{
    m_inputColor = GetPaletteColor("HistogramInputBarColor").Get();
    m_outputColor = GetPaletteColor("HistogramOutputBarColor").Get();
    m_backgroundColor = GetPaletteColor("HistogramBackgroundColor").Get();
    SetLayoutMode(1);
    SetRect(GetRect().left, GetRect().top, nWidth, nHeight);
    if (m_pInput) {
        m_pInputCommand = new DSP::Meter::Histogram::HistogramMeterCommand(m_pInput);
        // The slot holds this and a reference to the bin vector, so the destructor has to cut it
        // before the members go.
        m_pInputCommand->m_sigCounts.connect(
            [this](const std::vector<uint32_t>& counts) { OnBins(m_inputBins, m_bNewInput, counts); }, *this);
        m_pInput->PostCommand(m_pInputCommand);
    }
    if (m_pOutput) {
        m_pOutputCommand = new DSP::Meter::Histogram::HistogramMeterCommand(m_pOutput);
        m_pOutputCommand->m_sigCounts.connect(
            [this](const std::vector<uint32_t>& counts) { OnBins(m_outputBins, m_bNewOutput, counts); }, *this);
        m_pOutput->PostCommand(m_pOutputCommand);
    }
}

NimbrelHistogram::~NimbrelHistogram()
{
    // Results still on their way are dropped with the commands.
    for (DSP::Meter::Histogram::HistogramMeterCommand* pCommand : {m_pInputCommand, m_pOutputCommand})
        if (pCommand) {
            pCommand->m_sigCounts.disconnect_all_slots();
            pCommand->Cancel();
        }
}

// The plain pointers are kept as well as handed to the commands, because ApplyBinCount, also
// reached from Paint, goes through them. An element must be replaced here before it is destroyed.
void NimbrelHistogram::SetElements(Element* pInput, Element* pOutput)
{
    m_pInput = pInput;
    m_pOutput = pOutput;
    if (m_pInputCommand)
        m_pInputCommand->SetHistogram(pInput);
    if (m_pOutputCommand)
        m_pOutputCommand->SetHistogram(pOutput);
}

void NimbrelHistogram::SetBarsVisible(bool bVisible)
{
    if (m_bBarsVisible == bVisible)
        return;
    m_bBarsVisible = bVisible;
    Invalidate();
}

void NimbrelHistogram::SetActive(bool bActive)
{
    if (m_bActive == bActive)
        return;
    m_bActive = bActive;
    if (!bActive) {
        // The bins are zeroed, not removed: their size still matches the row count, so Paint draws
        // bars of no length and does not ask for the bin count again.
        std::fill(m_inputBins.begin(), m_inputBins.end(), 0u);
        std::fill(m_outputBins.begin(), m_outputBins.end(), 0u);
        Invalidate();
    }
}

void NimbrelHistogram::Refresh()
{
    if (!m_bNewInput && !m_bNewOutput)
        return;
    Invalidate();
    m_bNewInput = m_bNewOutput = false;
}

void NimbrelHistogram::ApplyBinCount()
{
    for (Element* pElement : {m_pInput, m_pOutput})
        if (pElement)
            if (Controller::FloatParam* pBins = pElement->GetFloatController(String("Num Bins")))
                Controller::SetInEditBracket<float>(*pBins, float(m_uBinCount));
}

void NimbrelHistogram::OnBins(std::vector<uint32_t>& bins, bool& bNew, const std::vector<uint32_t>& counts)
{
    // Counts already under way when the display was switched off would otherwise refill the
    // emptied bars.
    if (!m_bActive)
        return;
    bins.assign(counts.begin(), counts.end());
    bNew = true;
    Invalidate();
}

void NimbrelHistogram::OnRectChanged()
{
    // A margin that leaves no room keeps the former bin count and plot width. With margin 4, a
    // height of 108 gives 100 bins.
    if (2 * m_nMargin >= GetWidth() || 2 * m_nMargin >= GetHeight())
        return;
    const unsigned uBins = unsigned(GetHeight() - 2 * m_nMargin);
    if (uBins != m_uBinCount) {
        m_uBinCount = uBins;
        ApplyBinCount();
    }
    m_nPlotWidth = GetWidth() - 2 * m_nMargin;
}

void NimbrelHistogram::Paint(DrawContext& dc)
{
    Window::Paint(dc);
    const uint8_t uAlpha = GetEffectiveAlpha();
    if (m_uBinCount == 0 || m_nPlotWidth <= 0)
        return;
    dc.FillRect(Rect(0, m_nPlotWidth - 1, 0, int(m_uBinCount) - 1), 1, m_backgroundColor | 0xFF000000u,
                CombinedAlpha(m_backgroundColor, uAlpha));
    // After a height change the stored counts still have the old length, and the loop below would
    // read past their end. Only the background shows until counts of the new length arrive.
    if (m_inputBins.size() != m_uBinCount || m_outputBins.size() != m_uBinCount) {
        ApplyBinCount();
        return;
    }
    if (!m_bBarsVisible)
        return;
    // The floor of 1 keeps an all-zero histogram from dividing by zero.
    const uint32_t uInMax = std::max(1u, *std::max_element(m_inputBins.begin(), m_inputBins.end()));
    const uint32_t uOutMax = std::max(1u, *std::max_element(m_outputBins.begin(), m_outputBins.end()));
    const int nRight = m_nPlotWidth + m_nMargin - 1;
    // Rounds to the nearest pixel: 3 of at most 8 on a 100 pixel plot is 37.5, drawn as 38. Rect
    // takes left, right, top and bottom, all inclusive, hence the + 1.
    auto bar = [&](int nRow, uint32_t uCount, uint32_t uMax, uint32_t uColor) {
        const double d = std::min(double(m_nPlotWidth), std::max(0.0, double(m_nPlotWidth) * uCount / uMax));
        const int nLength = static_cast<int>(d + 0.5);
        if (nLength > 0)
            dc.FillRect(Rect(nRight - nLength + 1, nRight, nRow, nRow), 1, uColor | 0xFF000000u,
                        CombinedAlpha(uColor, uAlpha));
    };
    // Bin 0 is the top row. The output bar is painted second and so lies over the input bar of its
    // row.
    for (unsigned i = 0; i < m_uBinCount; ++i) {
        bar(int(i), m_inputBins[i], uInMax, m_inputColor);
        bar(int(i), m_outputBins[i], uOutMax, m_outputColor);
    }
}

} // namespace UI
