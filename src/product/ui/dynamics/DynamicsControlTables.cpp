/*
 * Fills two constant tables that describe the dynamics panel's sliders and scrub texts. Small
 * helpers set the fields that similar sliders share, and the two Init functions append the rows in
 * a fixed order. A row's position in its vector is the number callers ask for, so adding or moving
 * a row shifts those after it and has to go with the row counts in the header. The tables are
 * built on first use and handed out by reference.
 */
#include "product/ui/dynamics/DynamicsControlTables.h"

#include <vector>

namespace UI {

namespace {

const char* const kCompThresholdTip = "Signal level at which compression begins";
const char* const kGateThresholdTip = "Signal level below which gating/expansion begins";

SliderGroupRow Slider(int nRow, const char* pName, const char* pCaption, const char* pUndo, const char* pUnits,
                       const char* pTip)
{
    SliderGroupRow item;
    item.m_nRow = nRow;
    item.m_name = pName;
    item.m_caption = pCaption;
    item.m_undoFormat = pUndo;
    item.m_units = pUnits;
    item.m_toolTip = pTip;
    return item;
}

// A negative nBand makes the shared row, with %2 left open in the undo format. With 0 to 3 the row
// belongs to that band; m_bPerBand has to be set too, since m_nBand is 0 both in the shared row
// and in the first band's.
SliderGroupRow Threshold(int nRow, bool bComp, int nBand)
{
    SliderGroupRow item =
        Slider(nRow, bComp ? "Compressor Threshold Slider" : "Gate Threshold Slider", "Gain",
               nBand < 0 ? (bComp ? "%1 %2Comp Thresh%3" : "%1 %2Gate Thresh%3") : "", "dB",
               bComp ? kCompThresholdTip : kGateThresholdTip);
    if (nBand >= 0) {
        item.m_nBand = nBand;
        item.m_bPerBand = true;
        // Joined piece by piece because Arg would put the band number into %1; nBand 1 gives "%1
        // Band 2 Comp Thresh%3".
        item.m_undoFormat = String("%1 Band ") + String::Number(nBand + 1) +
                            String(bComp ? " Comp Thresh%3" : " Gate Thresh%3");
    }
    item.m_markerColorKey = "AmountColor";
    // Whole decibels from -100 dB down: "-130.0" would not fit the thumb.
    item.m_readoutLength = checked_value<int32_t>(4);
    return item;
}

SliderGroupRow Ratio(int nRow, bool bComp)
{
    SliderGroupRow item = Slider(nRow, bComp ? "Comp Ratio Slider" : "Gate Ratio Slider", "Ratio",
                                  bComp ? "%1 %2Comp Ratio%3" : "%1 %2Gate Ratio%3", ":1",
                                  bComp ? "Affects how much gain reduction is applied above the threshold"
                                        : "Affects how much gain reduction is applied below the threshold");
    item.m_labelText = ":1";
    item.m_readoutDecimals = checked_value<int32_t>(1);
    item.m_nValueKind = 3;
    item.m_nOrientation = 0;
    // The marker stands at 1.0, the ratio that leaves level differences unchanged.
    item.m_markerValue = checked_value<float>(1.0f);
    item.m_scaleParameter = checked_value<float>(20.0f);
    return item;
}

std::vector<SliderGroupRow> InitSliderGroupRows()
{
    // Rows 0 to 3 are the gains and mixes, 4 the shared compressor threshold, 5 to 8 its bands, 9
    // the compressor ratio; 10 to 15 repeat the last three groups for the gate. The first argument
    // must equal the row's place in the vector, because lookup goes by place and not by m_nRow.
    std::vector<SliderGroupRow> rows;
    rows.push_back(Slider(0, "Global Gain Slider", "Gain", "%1 Global Gain%3", "dB",
                          "Gain of all bands after the dynamics process"));
    // The gain rows fix a marker at 0 dB; the mix rows name a colour key and leave the marker
    // value unset.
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

// One kind of scrub text; in the per-band list below an entry stands for four rows.
struct ScrubGroup {
    const char* pName; // with %1 for the band number
    const char* pLabel;
    const char* pUnit;
    const char* pUndo; // the words after the band in the undo format
    int nDecimals;     // -1: unset
    const char* pTip;  // with %1 for the band number where it names one
};

std::vector<ScrubTextRow> InitScrubTextRows()
{
    std::vector<ScrubTextRow> rows;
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
        ScrubTextRow item;
        // Taken before the push, so the number equals the row's index: 0 to 3 here, 4 to 35 for
        // the bands.
        item.m_nRow = int32_t(rows.size());
        item.m_name = g.pName;
        item.m_label = g.pLabel;
        item.m_unit = item.m_units = g.pUnit;
        item.m_undoFormat = g.pUndo;
        item.m_toolTip = g.pTip;
        rows.push_back(item);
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
        // Rows run by kind and by band within it, row = 4 + 4 * kind + band: the Comp Ratio text
        // of Band 3 (kind 2, band 2) is row 14.
        for (int b = 0; b < 4; ++b) {
            ScrubTextRow item;
            item.m_nRow = int32_t(rows.size());
            item.m_nBand = b;
            item.m_bPerBand = true;
            // Minus one leaves m_decimals unset, which is not the same as zero decimals.
            if (g.nDecimals >= 0)
                item.m_decimals = checked_value<int32_t>(g.nDecimals);
            item.m_bLabelOnLeft = true;
            item.m_bFirstLabelFlag = true;
            item.m_nViewGroup = 2;
            item.m_name = String(g.pName).Arg(b + 1);
            item.m_label = g.pLabel;
            item.m_unit = item.m_units = g.pUnit;
            // With the band number written into the text, %2 is free for the link text: "%1 Band 3
            // Comp Ratio%2".
            item.m_undoFormat = String("%1 Band ") + String::Number(b + 1) + String(g.pUndo) + String("%2");
            const String tip(g.pTip);
            // Just the Gain tip names its band; the others hold no %1 and are used as they are.
            item.m_toolTip = tip.Find("%1").IsValid() ? tip.Arg(b + 1) : tip;
            rows.push_back(item);
        }
    }
    return rows;
}

const std::vector<SliderGroupRow>& SliderRows()
{
    // Built once at the first call; the reference stays good until the program's statics are
    // destroyed.
    static const std::vector<SliderGroupRow> s_rows = InitSliderGroupRows();
    return s_rows;
}

const std::vector<ScrubTextRow>& ScrubRows()
{
    static const std::vector<ScrubTextRow> s_rows = InitScrubTextRows();
    return s_rows;
}

} // namespace

// A row of 16 or more makes at() throw std::out_of_range.
const SliderGroupRow& GetSliderGroupRow(unsigned uRow) { return SliderRows().at(uRow); }

const ScrubTextRow& GetScrubTextRow(unsigned uRow) { return ScrubRows().at(uRow); }

} // namespace UI
