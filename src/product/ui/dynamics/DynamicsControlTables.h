#pragma once

#include "base/CheckedValue.h"
#include "base/String.h"

#include <cstdint>

namespace UI {

// One slider group of the dynamics panel, as its builders read it.
struct SliderGroupRow {
    int32_t m_nRow = 0;
    int32_t m_nBand = 0;
    bool m_bPerBand = false;
    checked_value<int32_t> m_readoutLength;
    checked_value<int32_t> m_readoutDecimals;
    int32_t m_nValueKind = 0;
    int32_t m_nOrientation = 1;
    checked_value<float> m_markerValue;
    checked_value<float> m_scaleParameter;
    String m_name;
    String m_caption;
    String m_labelText;
    // The module prefix, then the band prefix or the link text, then the
    // link text go into its placeholders.
    String m_undoFormat;
    String m_units;
    String m_markerColorKey;
    String m_toolTip;
};

// One scrub text of the dynamics panel.
struct ScrubTextRow {
    int32_t m_nRow = 0;
    int32_t m_nBand = 0;
    bool m_bPerBand = false;
    checked_value<int32_t> m_decimals;
    bool m_bAutoDecimals = true;
    bool m_bLabelOnLeft = false;
    bool m_bFirstLabelFlag = false;
    bool m_bSecondLabelFlag = false;
    int32_t m_nViewGroup = 1;
    String m_name;
    String m_label;
    String m_unit;
    String m_undoFormat;
    String m_units;
    String m_toolTip;
};

static constexpr unsigned kSliderGroupRows = 16;
static constexpr unsigned kScrubTextRows = 36;

// [any] Rows 0 to 15 and 0 to 35; the tables never change.
const SliderGroupRow& GetSliderGroupRow(unsigned uRow);
const ScrubTextRow& GetScrubTextRow(unsigned uRow);

} // namespace UI
