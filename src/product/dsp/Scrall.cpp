/*
 * Registers the global settings as parameters and keeps the module order in two copies, one for
 * the UI and one for processing. SetFilterGraphIndices is the checked way in: it stores the UI
 * copy, signals the change and posts a command carrying the same order, so the two copies can
 * differ for a while. Saving reads the UI copy, and loading goes through the same setter, so a
 * restored order is checked and announced like an edited one.
 */
#include "product/dsp/Scrall.h"

#include "product/dsp/SetFilterGraphIndicesCommand.h"

#include <algorithm>
#include <cstring>

namespace DSP {
namespace Scrall {

namespace {

// In these tables the position of a name is the parameter's value, so reordering the names changes
// what a stored value means.
const char* const kHistoryDepthNames[] = {"50", "100", "500", "Unlimited"};
const char* const kHighlightNames[] = {"Red", "Blue", "Green", "Yellow", "None"};
const char* const kIndicatorNames[] = {"Solid", "Blinking"};
const char* const kKeyboardNames[] = {"None", "Minimal", "Full"};
const char* const kPanelNames[] = {"FILT1", "SCRALL", "FILT2", "CONV", "DYN", "DLY"};
const char* const kLevelMeterNames[] = {"Peak", "RMS", "Peak+RMS"};

// The identity order: the starting value of both copies, the default state and the reference for
// IsPermutation.
std::vector<uint32_t> DefaultOrder()
{
    std::vector<uint32_t> order(Scrall::kModuleCount);
    for (uint32_t i = 0; i < Scrall::kModuleCount; ++i)
        order[i] = i;
    return order;
}

// Accepts an order only if it holds each index below kModuleCount exactly once. For example, 0, 0,
// 2, 3, 4, 5, 6 fails because its second sorted entry is 0, not 1.
bool IsPermutation(const std::vector<uint32_t>& order)
{
    if (order.size() != Scrall::kModuleCount)
        return false;
    std::vector<uint32_t> sorted(order);
    std::sort(sorted.begin(), sorted.end());
    return sorted == DefaultOrder();
}

// The block: the seven order entries, then zeros, each a little-endian
// 32-bit value.
void WriteOrder(uint8_t* pBuffer, const std::vector<uint32_t>& order)
{
    std::memset(pBuffer, 0, Scrall::kExtraStateSize);
    // Splitting by shifts keeps the layout independent of the machine's byte order: 5 becomes the
    // bytes 5, 0, 0, 0.
    for (size_t i = 0; i < order.size() && i < Scrall::kModuleCount; ++i)
        for (uint32_t b = 0; b < 4; ++b)
            pBuffer[4 * i + b] = uint8_t(order[i] >> (8 * b));
}

} // namespace

// Both copies get their full size here. The later copies require equal sizes and never resize, so
// this size has to stay.
Scrall::Scrall(ElementHost* pHost, ChannelConfig config, float fSampleRate)
    : ElementDispatcher(pHost, "Scrall", config, 0, 0, fSampleRate),
      m_uiOrder(DefaultOrder()),
      m_processingOrder(DefaultOrder())
{
    RegisterParams();
}

Scrall::~Scrall() = default;

void Scrall::RegisterParams()
{
    struct FloatEntry {
        uint32_t uIndex;
        const char* pName;
        float fMin, fMax, fDefault;
    };
    const FloatEntry floats[] = {{kOpacity, "Global Opacity", 20.0f, 100.0f, 100.0f},
                                 {kFPS, "Global FPS", 5.0f, 60.0f, 30.0f},
                                 {kGamma, "Global Gamma", -100.0f, 100.0f, 0.0f},
                                 {kDirtyFlag, "Global Dirty Flag", 0.0f, 1.0f, 0.0f},
                                 {kMixPercent, "Global Mix Percent", 0.0f, 100.0f, 100.0f}};
    // Storage follows the row's position, not uIndex: gamma, row 2, is bound to m_floats[2]. A new
    // row also needs this bound raised and a slot in m_floats.
    for (size_t i = 0; i < 5; ++i) {
        const FloatEntry& e = floats[i];
        RegisterFloatParam(e.uIndex, e.pName, value_range<float>(e.fMin, e.fMax), e.fDefault, &m_floats[i]);
    }

    struct BoolEntry {
        uint32_t uIndex;
        const char* pName;
        bool bDefault;
    };
    const BoolEntry bools[] = {{kBypass, "Global Bypass", false},
                               {kEnableMeters, "Global Enable Meters", true},
                               {kProcessParallelFilters, "Process Parallel Filters", false},
                               {kIOModuleMode, "Global I/O Module Mode", false},
                               {kEnableToolTips, "Global Enable ToolTips", true},
                               {kEnableAnimation, "Global Enable Animation", true},
                               {kEnableAnimatedFocus, "Global Enable Animated Focus", true},
                               {kShowBackgroundGlare, "Global Show Background Glare", false},
                               {kEnableLowLatencyBuffers, "Global Enable Low Latency Buffers", false},
                               {kShowPanelInactiveOverlay, "Global Show Panel Inactive Overlay", true}};
    // The slot is the distance from kBypass, so no bool index may lie below kBypass or beyond the
    // slots of m_bools.
    for (const BoolEntry& e : bools)
        RegisterBoolParam(e.uIndex, e.pName, e.bDefault, &m_bools[e.uIndex - kBypass]);

    struct EnumEntry {
        uint32_t uIndex;
        const char* pName;
        // uMax is the highest value, not a count: 4 goes with the five highlight names.
        unsigned int uMax, uDefault;
        const char* const* ppNames;
        unsigned int* pStorage;
    };
    const EnumEntry enums[] = {
        {kHistoryDepth, "Global History Depth", 3, 1, kHistoryDepthNames, &m_enums[0]},
        {kAutomationHighlightRange, "Global Automation Highlight Range", 4, 4, kHighlightNames, &m_enums[1]},
        {kSoloBypassIndicatorMode, "Global Solo/Bypass Indicator Mode", 1, 1, kIndicatorNames, &m_enums[2]},
        {kKeyboardSupportMode, "Global Keyboard Support Mode", 2, 1, kKeyboardNames, &m_enums[3]},
        {kLastVisiblePanelIndex, "Global Last Visible Panel Index", 5, 1, kPanelNames, &m_enums[4]},
        {kLevelMeterDisplayType, "Global Level Meter Display Type", 2, 2, kLevelMeterNames, &m_enums[5]},
        {kDelayMeterView, "Delay Meter View", 1, 0, nullptr, &m_enums[6]},
        {kScrallMeterView, "Scrall Meter View", 1, 0, nullptr, &m_enums[7]}};
    for (const EnumEntry& e : enums)
        RegisterEnumParam(e.uIndex, e.pName, value_range<unsigned int>(0, e.uMax), e.uDefault, e.ppNames,
                          e.pStorage);

    // Looked up by name, so the spelling must match the registration above, which has to run
    // first. Parameters not listed, such as "Global Mix Percent", keep the persistence they were
    // registered with.
    for (const char* pName :
         {"Global Opacity", "Global FPS", "Global Gamma", "Global Enable Meters", "Global I/O Module Mode",
          "Global Enable ToolTips", "Global Enable Animation", "Global Enable Animated Focus",
          "Global Show Background Glare", "Global Enable Low Latency Buffers", "Global Show Panel Inactive Overlay",
          "Global History Depth", "Global Automation Highlight Range", "Global Solo/Bypass Indicator Mode",
          "Global Keyboard Support Mode"})
        GetParamInfo(pName).SetPersistence(1);
    GetParamInfo("Global Bypass").SetHostNumber(0);
    FinishParamRegistration();
}

void Scrall::SetFilterGraphIndices(const std::vector<uint32_t>& order)
{
    // A refused order leaves the stored one in place, with no signal and no command.
    if (!IsPermutation(order))
        return;
    m_uiOrder = order;
    // Signalled after the store, so a receiver that calls GetFilterGraphIndices reads the new
    // order.
    m_sigOrderChanged();
    PostCommand(new SetFilterGraphIndicesCommand(this, order));
}

void Scrall::GetFilterGraphIndices(std::vector<uint32_t>& order) const
{
    // The caller sizes the vector beforehand; one of another size, an empty one included, comes
    // back unchanged.
    if (order.size() == m_uiOrder.size())
        std::copy(m_uiOrder.begin(), m_uiOrder.end(), order.begin());
}

void Scrall::GetProcessingFilterGraphIndices(std::vector<uint32_t>& order) const
{
    if (order.size() == m_processingOrder.size())
        std::copy(m_processingOrder.begin(), m_processingOrder.end(), order.begin());
}

void Scrall::SetProcessingFilterGraphIndices(const std::vector<uint32_t>& order)
{
    // Overwrites the existing elements, so nothing is allocated. Only the size is tested here; the
    // permutation check belongs to SetFilterGraphIndices.
    if (order.size() == m_processingOrder.size())
        std::copy(order.begin(), order.end(), m_processingOrder.begin());
}

void Scrall::SaveDefaultExtraState(uint8_t* pBuffer, uint32_t uLength)
{
    if (pBuffer != nullptr && uLength == kExtraStateSize)
        WriteOrder(pBuffer, DefaultOrder());
}

void Scrall::SaveExtraState(uint8_t* pBuffer, uint32_t uLength)
{
    // Taking the UI copy means a new order is saved even if the processing copy has not received
    // it yet.
    if (pBuffer != nullptr && uLength == kExtraStateSize)
        WriteOrder(pBuffer, m_uiOrder);
}

void Scrall::LoadExtraState(const uint8_t* pBuffer, uint32_t uLength)
{
    if (pBuffer == nullptr || uLength != kExtraStateSize)
        return;
    // Starts at zero because the bytes are OR-ed in. The cast to uint32_t keeps the shift by 24
    // unsigned for bytes of 128 and above.
    std::vector<uint32_t> order(kModuleCount, 0u);
    for (uint32_t i = 0; i < kModuleCount; ++i)
        for (uint32_t b = 0; b < 4; ++b)
            order[i] |= uint32_t(pBuffer[4 * i + b]) << (8 * b);
    // A block with a repeated or too large index is refused by this call, and the current order
    // stays.
    SetFilterGraphIndices(order);
}

} // namespace Scrall
} // namespace DSP
