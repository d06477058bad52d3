#include "product/ui/dynamics/DynamicsControlTables.h"

#include <vector>

namespace UI {

namespace {

const char* const kCompThresholdTip = "Signal level at which compression begins";
const char* const kGateThresholdTip = "Signal level below which gating/expansion begins";

SliderGroupSpec Slider(int nRow, const char* pName, const char* pCaption, const char* pUndo, const char* pUnits,
                       const char* pTip)
{
    SliderGroupSpec spec;
    spec.m_nRow = nRow;
    spec.m_name = pName;
    spec.m_caption = pCaption;
    spec.m_undoFormat = pUndo;
    spec.m_units = pUnits;
    spec.m_toolTip = pTip;
    return spec;
}

SliderGroupSpec Threshold(int nRow, bool bComp, int nBand)
{
    SliderGroupSpec spec =
        Slider(nRow, bComp ? "Compressor Threshold Slider" : "Gate Threshold Slider", "Gain",
               nBand < 0 ? (bComp ? "%1 %2Comp Thresh%3" : "%1 %2Gate Thresh%3") : "", "dB",
               bComp ? kCompThresholdTip : kGateThresholdTip);
    if (nBand >= 0) {
        spec.m_nBand = nBand;
        spec.m_bPerBand = true;
        spec.m_undoFormat = String("%1 Band ") + String::Number(nBand + 1) +
                            String(bComp ? " Comp Thresh%3" : " Gate Thresh%3");
    }
    spec.m_markerColorKey = "AmountColor";
    return spec;
}

SliderGroupSpec Ratio(int nRow, bool bComp)
{
    SliderGroupSpec spec = Slider(nRow, bComp ? "Comp Ratio Slider" : "Gate Ratio Slider", "Ratio",
                                  bComp ? "%1 %2Comp Ratio%3" : "%1 %2Gate Ratio%3", ":1",
                                  bComp ? "Affects how much gain reduction is applied above the threshold"
                                        : "Affects how much gain reduction is applied below the threshold");
    spec.m_labelText = ":1";
    spec.m_readoutDecimals = checked_value<int32_t>(1);
    spec.m_nValueKind = 3;
    spec.m_nOrientation = 0;
    spec.m_markerValue = checked_value<float>(1.0f);
    spec.m_scaleParameter = checked_value<float>(20.0f);
    return spec;
}

std::vector<SliderGroupSpec> InitSliderGroupSpecs()
{
    std::vector<SliderGroupSpec> rows;
    rows.push_back(Slider(0, "Global Gain Slider", "Gain", "%1 Global Gain%3", "dB",
                          "Gain of all bands after the dynamics process"));
    rows.back().m_markerValue = checked_value<float>(0.0f);
    rows.push_back(Slider(1, "Global Mix Percent Slider", "Mix", "%1 Global Mix%3", "%",
                          "Mixes the processed signal of all bands with the original unprocessed signal"));
    rows.back().m_readoutLength = checked_value<int32_t>(3);
    rows.back().m_markerColorKey = "AmountColor";
    rows.push_back(Slider(2, "Band Gain Slider", "Gain", "%1%2 Gain%3", "dB",
                          "Current band's Adjust gain after Dynamics processing"));
    rows.back().m_markerValue = checked_value<float>(0.0f);
    rows.push_back(Slider(3, "Band Mix Percent Slider", "Mix", "%1%2 Mix%3", "%",
                          "Blends the processed signal of the current band with the original unprocessed signal"));
    rows.back().m_readoutLength = checked_value<int32_t>(3);
    rows.back().m_markerColorKey = "AmountColor";
    rows.push_back(Threshold(4, true, -1));
    for (int b = 0; b < 4; ++b)
        rows.push_back(Threshold(5 + b, true, b));
    rows.push_back(Ratio(9, true));
    rows.push_back(Threshold(10, false, -1));
    for (int b = 0; b < 4; ++b)
        rows.push_back(Threshold(11 + b, false, b));
    rows.push_back(Ratio(15, false));
    return rows;
}

struct ScrubGroup {
    const char* pName; // with %1 for the band number
    const char* pLabel;
    const char* pUnit;
    const char* pUndo; // the words after the band in the undo format
    int nDecimals;     // -1: unset
    const char* pTip;  // with %1 for the band number where it names one
};

std::vector<ScrubTextSpec> InitScrubTextSpecs()
{
    std::vector<ScrubTextSpec> rows;
    const ScrubGroup single[4] = {
        {"Comp Attack ScrubText", "Attack", "ms", "%1 %2Comp Attack%3", -1,
         "Determines how quickly processing is applied to a signal that reaches the threshold"},
        {"Comp Release ScrubText", "Release", "ms", "%1 %2Comp Release%3", -1,
         "Determines how quickly processing is stopped after a signal falls below the threshold"},
        {"Gate Attack ScrubText", "Attack", "ms", "%1 %2Gate Attack%3", -1,
         "Determines how quickly the dynamics process reacts to the audio signal."},
        {"Gate Release ScrubText", "Release", "ms", "%1 %2Gate Release%3", -1,
         "Determines how quickly the dynamics process stops reacting to the audio signal."}};
    for (const ScrubGroup& g : single) {
        ScrubTextSpec spec;
        spec.m_nRow = int32_t(rows.size());
        spec.m_name = g.pName;
        spec.m_label = g.pLabel;
        spec.m_unit = spec.m_units = g.pUnit;
        spec.m_undoFormat = g.pUndo;
        spec.m_toolTip = g.pTip;
        rows.push_back(spec);
    }
    const ScrubGroup bands[8] = {
        {"Band %1 Gain ScrubText", "Gain", "dB", " Gain", 1, "Adjust Band %1 gain after Dynamics processing"},
        {"Band %1 Mix ScrubText", "Mix", "%", " Mix", 1,
         "Blends the processed signal of the current band with the original unprocessed signal"},
        {"Band %1 Comp Ratio ScrubText", "Ratio", ":1", " Comp Ratio", 2,
         "Affects how much gain reduction is applied above the threshold"},
        {"Band %1 Comp Attack ScrubText", "Attack", "ms", " Comp Attack", -1,
         "Determines how quickly processing is applied to a signal that reaches the threshold"},
        {"Band %1 Comp Release ScrubText", "Release", "ms", " Comp Release", -1,
         "Determines how quickly processing is stopped after a signal falls below the threshold"},
        {"Band %1 Gate Ratio ScrubText", "Ratio", ":1", " Gate Ratio", 2,
         "Affects how much gain reduction is applied below the threshold"},
        {"Band %1 Gate Attack ScrubText", "Attack", "ms", " Gate Attack", -1,
         "Determines how quickly the dynamics process reacts to the audio signal."},
        {"Band %1 Gate Release ScrubText", "Release", "ms", " Gate Release", -1,
         "Determines how quickly the dynamics process stops reacting to the audio signal."}};
    for (const ScrubGroup& g : bands) {
        for (int b = 0; b < 4; ++b) {
            ScrubTextSpec spec;
            spec.m_nRow = int32_t(rows.size());
            spec.m_nBand = b;
            spec.m_bPerBand = true;
            if (g.nDecimals >= 0)
                spec.m_decimals = checked_value<int32_t>(g.nDecimals);
            spec.m_bLabelOnLeft = true;
            spec.m_bFirstLabelFlag = true;
            spec.m_nViewGroup = 2;
            spec.m_name = String(g.pName).Arg(b + 1);
            spec.m_label = g.pLabel;
            spec.m_unit = spec.m_units = g.pUnit;
            spec.m_undoFormat = String("%1 Band ") + String::Number(b + 1) + String(g.pUndo) + String("%2");
            const String tip(g.pTip);
            spec.m_toolTip = tip.Find("%1").IsValid() ? tip.Arg(b + 1) : tip;
            rows.push_back(spec);
        }
    }
    return rows;
}

const std::vector<SliderGroupSpec>& SliderRows()
{
    static const std::vector<SliderGroupSpec> s_rows = InitSliderGroupSpecs();
    return s_rows;
}

const std::vector<ScrubTextSpec>& ScrubRows()
{
    static const std::vector<ScrubTextSpec> s_rows = InitScrubTextSpecs();
    return s_rows;
}

} // namespace

const SliderGroupSpec& GetSliderGroupSpec(unsigned uRow) { return SliderRows().at(uRow); }

const ScrubTextSpec& GetScrubTextSpec(unsigned uRow) { return ScrubRows().at(uRow); }

} // namespace UI
