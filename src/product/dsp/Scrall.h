#pragma once

#include "base/Signal.h"
#include "base/String.h"
#include "dsp/framework/ElementDispatcher.h"

#include <cstdint>
#include <vector>

namespace DSP {
namespace Scrall {

// The product-wide settings: global mix, bypass and filter routing for the
// transform, the module order, and the editor's own options. Processes no
// audio and survives rebuilds of the element set (only its format changes).
class Scrall : public ElementDispatcher {
public:
    enum ParamIndex : uint32_t {
        kOpacity,
        kFPS,
        kGamma,
        kDirtyFlag,
        kBypass,
        kEnableMeters,
        kEnableToolTips,
        kEnableAnimation,
        kEnableAnimatedFocus,
        kShowBackgroundGlare,
        kEnableLowLatencyBuffers,
        kShowPanelInactiveOverlay,
        kProcessParallelFilters,
        kIOModuleMode,
        kHistoryDepth,
        kAutomationHighlightRange,
        kSoloBypassIndicatorMode,
        kKeyboardSupportMode,
        kLastVisiblePanelIndex,
        kLevelMeterDisplayType,
        kScrallMeterView,
        kDelayMeterView,
        kMixPercent,
        kParamCount
    };
    static constexpr uint32_t kModuleCount = 7;
    static constexpr uint32_t kExtraStateSize = 80;

    // [UI]
    Scrall(ElementHost* pHost, ChannelConfig config, float fSampleRate);
    ~Scrall() override;

    // [UI] Takes a new module order when it is a permutation of 0 to 6:
    // emits m_sigOrderChanged and carries the order to the processing side.
    // Anything else is ignored.
    void SetFilterGraphIndices(const std::vector<uint32_t>& order);
    // [UI] Copies the order into a vector of seven entries; leaves any other
    // vector alone.
    void GetFilterGraphIndices(std::vector<uint32_t>& order) const;
    // [processing] The same with the order the processing side runs.
    void GetProcessingFilterGraphIndices(std::vector<uint32_t>& order) const;
    // [processing] From the command that carries a new order.
    void SetProcessingFilterGraphIndices(const std::vector<uint32_t>& order);

    // [UI] Kept when the element set is rebuilt.
    bool CanChangeFormat() const override { return true; }
    // [UI] Seven order entries and thirteen zeros, little-endian 32-bit each.
    uint32_t GetExtraStateSize() const override { return kExtraStateSize; }
    // [UI] Each acts only on a block of exactly kExtraStateSize bytes.
    void SaveDefaultExtraState(uint8_t* pBuffer, uint32_t uLength) override;
    void SaveExtraState(uint8_t* pBuffer, uint32_t uLength) override;
    void LoadExtraState(const uint8_t* pBuffer, uint32_t uLength) override;

    // [UI] The module order changed.
    Signal<> m_sigOrderChanged;
    // [UI] The host's sidechain bus the editor chose last; kept for the
    // instance's life, not in the state.
    String m_strSidechainBusName;

private:
    void RegisterParams();

    std::vector<uint32_t> m_uiOrder;
    std::vector<uint32_t> m_processingOrder;
    bool m_bools[10] = {};
    float m_floats[5] = {};
    unsigned int m_enums[8] = {};
};

} // namespace Scrall
} // namespace DSP
