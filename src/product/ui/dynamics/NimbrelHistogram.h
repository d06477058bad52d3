#pragma once

#include "base/String.h"
#include "ui/core/Window.h"

#include <cstdint>
#include <vector>

namespace DSP {
namespace Meter {
namespace Histogram {
class Histogram;
class HistogramMeterCommand;
} // namespace Histogram
} // namespace Meter
} // namespace DSP

namespace UI {

// A band's input and output level histograms as two sets of bars, one per
// pixel row, growing from the right edge, each set scaled to its own largest
// bin. The counts arrive through a long-lived command per element. UI
// thread only.
class NimbrelHistogram : public Window {
public:
    typedef DSP::Meter::Histogram::Histogram Element;

    NimbrelHistogram(Frame* pFrame, Window* pParent, const String& name, Element* pInput, Element* pOutput,
                     int nMargin, int nWidth, int nHeight);
    ~NimbrelHistogram() override;

    void SetElements(Element* pInput, Element* pOutput);
    void SetBarsVisible(bool bVisible);
    // Inactive, arriving counts are dropped; turning off empties the bars.
    void SetActive(bool bActive);
    // Repaints when new counts arrived since the last call.
    void Refresh();
    // Asks both elements for one bin per plot row.
    void ApplyBinCount();

    unsigned GetBinCount() const { return m_uBinCount; }
    const std::vector<uint32_t>& GetInputBins() const { return m_inputBins; }
    const std::vector<uint32_t>& GetOutputBins() const { return m_outputBins; }

    void Paint(DrawContext& dc) override;
    void OnRectChanged() override;

private:
    void OnBins(std::vector<uint32_t>& bins, bool& bNew, const std::vector<uint32_t>& counts);

    Element* m_pInput;
    Element* m_pOutput;
    DSP::Meter::Histogram::HistogramMeterCommand* m_pInputCommand = nullptr;
    DSP::Meter::Histogram::HistogramMeterCommand* m_pOutputCommand = nullptr;
    std::vector<uint32_t> m_inputBins, m_outputBins;
    uint32_t m_inputColor = 0, m_outputColor = 0, m_backgroundColor = 0;
    int m_nMargin;
    bool m_bBarsVisible = true;
    bool m_bActive = true;
    bool m_bNewInput = false, m_bNewOutput = false;
    unsigned m_uBinCount = 0;
    int m_nPlotWidth = 0;
};

} // namespace UI
