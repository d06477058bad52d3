#pragma once

#include "base/CheckedValue.h"
#include "base/String.h"

#include <array>
#include <vector>

namespace Controller {
class FilterNodeController;
namespace PreFilter {
class ControllerSet;
}
} // namespace Controller

namespace UI {

class FilterShapeSelector;
class Frame;
class OrvaneLabel;
class OrvaneProperPushButton;
class OrvaneScrubText;
class Window;

// One row of a node's controls as both info panels build it: the node
// button, the shape selector and the gain, frequency, Q and resonance
// fields with their unit labels. The windows are children of the parent.
struct FilterNodeRow {
    enum Field : unsigned { kGain = 0, kFreq = 1, kQ = 2, kRez = 3, kFieldCount = 4 };

    // Names hold %1 for the node number (nNumber) where the panel numbers
    // its rows; a number of 0 leaves them as they are.
    FilterNodeRow(Frame* pFrame, Window* pParent, Controller::PreFilter::ControllerSet* pControllers,
                  const String& buttonName, const String& buttonCaption, const String& selectorName,
                  const std::array<const char*, kFieldCount>& fieldNames,
                  const std::array<const char*, kFieldCount>& labelNames,
                  const std::array<const char*, kFieldCount>& fieldTips, unsigned uNumber);

    // The metric placements (0 to 9) relative to the node button.
    void ApplyMetrics(const std::vector<checked_value<int>>& vMetrics) const;
    // Shows the Q or the resonance field with its label, enabling it.
    void ShowWidthField(bool bResonance) const;
    // The focus frame of each field spans value and unit.
    void AlignFocusFrames() const;
    void AppendFocusOrder(std::vector<Window*>& vWindows) const;
    // The row window of the same kind as pWindow, or null.
    Window* SameKind(const FilterNodeRow& other, const Window* pWindow) const;

    OrvaneProperPushButton* m_pButton;
    FilterShapeSelector* m_pSelector;
    std::array<OrvaneScrubText*, kFieldCount> m_fields;
    std::array<OrvaneLabel*, kFieldCount> m_labels;
};

// round(effective alpha of the window x the palette alpha / 255), the
// palette alpha being "LabelTextEnabledAlpha" or "LabelTextDisabledAlpha".
uint8_t GetLabelOpacity(const Window& window, bool bEnabled);


} // namespace UI
